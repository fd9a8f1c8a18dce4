# nuvrel_component(NAME SOURCES ... [DEPS ...]): the library of one component under src/<NAME> (static,
# shared in the test build: NUVREL_SHARED_LIBS), named nuvrel_<NAME>, with src/ as its include root (#include "<component>/<file>.hpp").
function(nuvrel_component name)
  cmake_parse_arguments(arg "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(nuvrel_${name} ${NUVREL_LIBRARY_TYPE} ${arg_SOURCES})
  target_include_directories(nuvrel_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(nuvrel_${name} PUBLIC ${arg_DEPS} PRIVATE ${arg_PRIVATE_DEPS})
endfunction()

# nuvrel_test(NAME SOURCES ... DEPS ... [LABELS ...] [SHARDS N]): one GoogleTest executable registered with
# ctest as one entry, or as N entries that each run every Nth case (GoogleTest's sharding), never one
# entry per case: starting a large sanitized program costs more than most of its cases.
function(nuvrel_test name)
  cmake_parse_arguments(arg "" "SHARDS" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_DEPS} GTest::gmock GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  nuvrel_gtest_entries(${name} "${arg_SHARDS}" "${arg_LABELS}")
endfunction()

# nuvrel_gtest_entries(NAME SHARDS LABELS): the ctest entries of the GoogleTest program NAME: NAME itself,
# or NAME.1ofN ... NAME.NofN. Each prints the output of every case it runs, so a failure shows its own.
function(nuvrel_gtest_entries name shards labels)
  if(NOT shards OR shards LESS 2)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
    return()
  endif()
  foreach(n RANGE 1 ${shards})
    math(EXPR index "${n} - 1")
    add_test(NAME ${name}.${n}of${shards} COMMAND ${name})
    set_tests_properties(${name}.${n}of${shards} PROPERTIES LABELS "${labels}"
                         ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# nuvrel_bench(NAME SOURCES ... DEPS ...): one Google Benchmark program under bench/.
function(nuvrel_bench name)
  cmake_parse_arguments(arg "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endfunction()

# Reads the "// <tag>: lib lib ..." line at the top of a source file: the libraries a bench or
# fuzz program links, so that adding one needs no edit of a shared CMakeLists.txt.
function(nuvrel_declared_deps file tag out)
  file(STRINGS "${file}" lines LIMIT_COUNT 5 REGEX "^// ${tag}:")
  set(deps "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^// ${tag}:[ ]*" "" rest "${line}")
    separate_arguments(more UNIX_COMMAND "${rest}")
    list(APPEND deps ${more})
  endforeach()
  set(${out} ${deps} PARENT_SCOPE)
endfunction()
