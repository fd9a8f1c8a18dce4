#include <cstdio>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "cmd/nuvrel/run.hpp"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // glibc gives every thread that allocates an arena of its own; the program's many short-lived
  // workers left megabytes held in arenas nothing used again. Two serve it as well.
  mallopt(M_ARENA_MAX, 2);
  // glibc raises its threshold for mapping a block apart each time such a block is freed, so that
  // after the first long thread the next one's answer, records and rows came from the arenas, and
  // stayed with the process once freed. A fixed threshold gives them back when they are freed.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  std::vector<std::string> args(argv + 1, argv + argc);
  return nuvrel::cmd::run(args, stdout, stderr);
}
