# Sourced by the scripts. cmake_build ARGS...: `cmake --build ARGS...`, quiet when it succeeds. On a terminal one line
# shows the step being built; whatever happens, a failed build prints its whole output, compiler errors included.
cmake_build() {
  local log status=0
  log="$(mktemp)"
  if [ -t 2 ]; then
    local cols
    cols="$(stty size </dev/tty 2>/dev/null | cut -d' ' -f2)"
    cols="${cols:-80}"
    { cmake --build "$@" 2>&1; echo "$?" >"$log.rc"; } | tee "$log" | while IFS= read -r line; do
      case "$line" in \[*) printf '\r\033[K%s' "${line:0:$((cols - 1))}" >&2 ;; esac
    done
    printf '\r\033[K' >&2
    status="$(cat "$log.rc")"
  else
    cmake --build "$@" >"$log" 2>&1 || status=$?
  fi
  [ "$status" -eq 0 ] || cat "$log" >&2
  rm -f "$log" "$log.rc"
  return "$status"
}
