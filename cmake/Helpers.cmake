# nuvrel_component(NAME SOURCES ... [DEPS ...]): the static library of one component under src/<NAME>,
# named nuvrel_<NAME>, with src/ as its include root (#include "<component>/<file>.hpp").
function(nuvrel_component name)
  cmake_parse_arguments(arg "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(nuvrel_${name} STATIC ${arg_SOURCES})
  target_include_directories(nuvrel_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(nuvrel_${name} PUBLIC ${arg_DEPS} PRIVATE ${arg_PRIVATE_DEPS})
endfunction()

# nuvrel_test(NAME SOURCES ... DEPS ... [LABELS ...]): one GoogleTest executable registered with ctest.
function(nuvrel_test name)
  cmake_parse_arguments(arg "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_DEPS} GTest::gmock GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  # Listing the tests of a large sanitized program takes longer than the default 5 s on a busy machine.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 PROPERTIES LABELS "${arg_LABELS}")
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
