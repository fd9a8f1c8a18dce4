# nuvrel_component(NAME SOURCES ... [DEPS ...]): the library of one component under src/<NAME> (static,
# shared in the test build: NUVREL_SHARED_LIBS), named nuvrel_<NAME>, with src/ as its include root (#include "<component>/<file>.hpp").
function(nuvrel_component name)
  cmake_parse_arguments(arg "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(nuvrel_${name} ${NUVREL_LIBRARY_TYPE} ${arg_SOURCES})
  target_include_directories(nuvrel_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(nuvrel_${name} PUBLIC ${arg_DEPS} PRIVATE ${arg_PRIVATE_DEPS})
endfunction()

# nuvrel_program(NAME SOURCES ... DEPS ...): a program the end-to-end tests start, once or more per case.
# In the test build (NUVREL_SHARED_LIBS) it links the objects of the project's libraries itself, not the
# shared libraries: loading those wrote their five million relocations (mostly the sanitizers' records
# of every checked place) at every start, over half of a start's processor time. Position-dependent
# and linked whole, the program has none to write. Its own units compile in NAME_main, with the usage
# requirements of DEPS.
function(nuvrel_program name)
  cmake_parse_arguments(arg "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT NUVREL_SHARED_LIBS)
    add_executable(${name} ${arg_SOURCES})
    target_link_libraries(${name} PRIVATE ${arg_DEPS})
    return()
  endif()
  add_library(${name}_main OBJECT ${arg_SOURCES})
  target_link_libraries(${name}_main PRIVATE ${arg_DEPS})
  add_executable(${name} $<TARGET_OBJECTS:${name}_main>)
  # Every library's own dependencies are known only once every folder has been read. A deferred call
  # reads its arguments' variables when it runs, so they go in as text.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
                                           CALL nuvrel_link_objects [[${name}]] [[${arg_DEPS}]])")
endfunction()

# nuvrel_link_objects(PROGRAM DEPS ...): links into PROGRAM the objects of every library of the project
# that DEPS reach (with the units the build sorted into object libraries of their own), and the outside
# libraries those need.
function(nuvrel_link_objects program)
  set(queue ${ARGN})
  set(seen "")
  set(objects "")
  set(outside "")
  while(queue)
    list(POP_FRONT queue item)
    # Links declared from another folder come between these markers.
    if(item MATCHES "^::@" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${item}")
    set(own FALSE)
    set(links "")
    if(TARGET "${item}")
      get_target_property(imported "${item}" IMPORTED)
      get_target_property(type "${item}" TYPE)
      if(NOT imported AND type MATCHES "^(SHARED|STATIC|OBJECT)_LIBRARY$")
        set(own TRUE)
        list(APPEND objects "$<TARGET_OBJECTS:${item}>")
        get_target_property(sources "${item}" SOURCES)
        list(FILTER sources INCLUDE REGEX "^\\$<TARGET_OBJECTS:")
        list(APPEND objects ${sources})
        get_target_property(links "${item}" LINK_LIBRARIES)
      elseif(NOT imported AND type STREQUAL "INTERFACE_LIBRARY")
        set(own TRUE)
        get_target_property(links "${item}" INTERFACE_LINK_LIBRARIES)
      endif()
      if(links)
        list(APPEND queue ${links})
      endif()
    endif()
    if(NOT own)
      list(APPEND outside "${item}")
    endif()
  endwhile()
  list(REMOVE_DUPLICATES objects)
  target_sources(${program} PRIVATE ${objects})
  target_link_libraries(${program} PRIVATE ${outside})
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
