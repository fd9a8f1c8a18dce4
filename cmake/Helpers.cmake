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

# nuvrel_test(NAME SOURCES ... DEPS ... [LABELS ...] [SHARDS N] [GROUP PROGRAM]): one GoogleTest executable
# registered with ctest as one entry, or as N entries that each run every Nth case (GoogleTest's sharding), never
# one entry per case: starting a large sanitized program costs more than most of its cases. In the batched test
# build a test of a GROUP (the end-to-end ones: e2e_tests) compiles as part of the program PROGRAM
# (nuvrel_group_tests), which its entries run; `ninja NAME` also builds it alone.
function(nuvrel_test name)
  cmake_parse_arguments(arg "" "SHARDS;GROUP" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_DEPS} GTest::gmock GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  set(group "${arg_GROUP}")
  if(NOT group AND "e2e" IN_LIST arg_LABELS)
    set(group e2e_tests)
  endif()
  if(NUVREL_UNITY AND group)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON NUVREL_SHARDS "${arg_SHARDS}"
                                             NUVREL_LABELS "${arg_LABELS}")
    set_property(GLOBAL APPEND PROPERTY nuvrel_test_groups ${group})
    set_property(GLOBAL APPEND PROPERTY nuvrel_grouped_tests ${name})
    set_property(GLOBAL APPEND PROPERTY "nuvrel_group:${group}" ${name})
    return()
  endif()
  nuvrel_gtest_entries(${name} "${arg_SHARDS}" "${arg_LABELS}" ${name})
endfunction()

# nuvrel_copy_unit_settings(UNIT DIR TARGET): the settings the folder DIR gave the source file UNIT, given
# to it in TARGET, a target of another folder (source file settings belong to a folder).
function(nuvrel_copy_unit_settings unit dir target)
  foreach(prop IN ITEMS COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES)
    get_source_file_property(value "${unit}" DIRECTORY "${dir}" ${prop})
    if(value)
      set_source_files_properties("${unit}" TARGET_DIRECTORY ${target} PROPERTIES ${prop} "${value}")
    endif()
  endforeach()
endfunction()

# nuvrel_group_tests(): in the batched test build, the test programs of a group compile as one program in
# batches of sixteen: each alone spent 10-20 processor seconds on what they all share (GoogleTest, the
# interface's or the harness's headers, the JSON library's parser) for a few hundred lines of its own;
# sixteen end-to-end units took 42 s together against 221 s. Each test keeps its ctest entries, which run
# that test's own suites (a suite must therefore belong to one test of its group). Called once every folder
# has been read.
function(nuvrel_group_tests)
  get_property(groups GLOBAL PROPERTY nuvrel_test_groups)
  list(REMOVE_DUPLICATES groups)
  foreach(group IN LISTS groups)
    nuvrel_group_program(${group})
  endforeach()
endfunction()

# nuvrel_group_program(PROGRAM): the program of the group PROGRAM, and its tests' ctest entries.
function(nuvrel_group_program group)
  get_property(tests GLOBAL PROPERTY "nuvrel_group:${group}")
  add_executable(${group})
  set(units "")
  set(owners "")
  foreach(test IN LISTS tests)
    get_target_property(dir ${test} SOURCE_DIR)
    get_target_property(sources ${test} SOURCES)
    set(filter "")
    foreach(src IN LISTS sources)
      if(src MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(path "${src}" ABSOLUTE BASE_DIR "${dir}")
      if(NOT path IN_LIST units)
        list(APPEND units "${path}")
        nuvrel_copy_unit_settings("${path}" "${dir}" ${group})
      endif()
      file(STRINGS "${path}" lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)\\([ \t]*[A-Za-z0-9_]+")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*[A-Z_]+\\([ \t]*([A-Za-z0-9_]+).*" "\\1" suite "${line}")
        if(NOT "${suite}.*" IN_LIST filter)
          get_property(owner GLOBAL PROPERTY "nuvrel_suite:${group}:${suite}")
          if(owner AND NOT owner STREQUAL test)
            message(FATAL_ERROR "test suite ${suite} is in both ${owner} and ${test}: ${group} runs each "
                                "test's suites by name, so a suite belongs to one test")
          endif()
          set_property(GLOBAL PROPERTY "nuvrel_suite:${group}:${suite}" ${test})
          # A parameterised suite's cases are named Prefix/Suite.Case/N.
          list(APPEND filter "${suite}.*" "*/${suite}.*")
        endif()
      endforeach()
    endforeach()
    foreach(prop IN ITEMS COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES LINK_LIBRARIES)
      get_target_property(value ${test} ${prop})
      if(value)
        set_property(TARGET ${group} APPEND PROPERTY ${prop} "${value}")
      endif()
    endforeach()
    get_target_property(needs ${test} MANUALLY_ADDED_DEPENDENCIES)
    if(needs)
      add_dependencies(${group} ${needs})
    endif()
    # `ninja NAME` also builds what NAME's ctest entry runs.
    add_dependencies(${test} ${group})
    list(JOIN filter ":" filter)
    get_target_property(shards ${test} NUVREL_SHARDS)
    get_target_property(labels ${test} NUVREL_LABELS)
    get_target_property(workdir ${test} BINARY_DIR)
    nuvrel_gtest_entries(${test} "${shards}" "${labels}" ${group} --gtest_filter=${filter}
                         WORKING_DIRECTORY ${workdir})
  endforeach()
  target_sources(${group} PRIVATE ${units})
  foreach(prop IN ITEMS COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES LINK_LIBRARIES)
    get_target_property(value ${group} ${prop})
    if(value)
      list(REMOVE_DUPLICATES value)
      set_property(TARGET ${group} PROPERTY ${prop} "${value}")
    endif()
  endforeach()
endfunction()

# nuvrel_gtest_entries(NAME SHARDS LABELS COMMAND...): the ctest entries NAME, or NAME.1ofN ... NAME.NofN,
# of a GoogleTest program run as COMMAND (with WORKING_DIRECTORY at its end if given). Each prints the output
# of every case it runs, so a failure shows its own.
function(nuvrel_gtest_entries name shards labels)
  set(command ${ARGN})
  if(NOT shards OR shards LESS 2)
    add_test(NAME ${name} COMMAND ${command})
    set_tests_properties(${name} PROPERTIES LABELS "${labels}")
    return()
  endif()
  foreach(n RANGE 1 ${shards})
    math(EXPR index "${n} - 1")
    add_test(NAME ${name}.${n}of${shards} COMMAND ${command})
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
