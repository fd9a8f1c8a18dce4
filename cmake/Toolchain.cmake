find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # The inode cache keeps ccache from hashing a precompiled header (up to 900 MB) again for every unit
  # that uses it.
  set(CMAKE_C_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
      CCACHE_INODECACHE=true CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()

add_compile_options(-Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 warns on std::expected/std::variant internals it inlines; these are false positives. It also
  # warns on every designated initializer that leaves a field to its default member initializer, which
  # is how this code builds its option structs (GCC 13 no longer does).
  add_compile_options(-Wno-maybe-uninitialized -Wno-missing-field-initializers)
  # Optimised, it also warns inside the standard library's inlined string copies ("literal" + string reaches a
  # memcpy whose bounds it cannot prove): false positives of that release, which the sanitized build checks.
  if(CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    foreach(flag -Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds -Wno-restrict)
      add_compile_options($<$<CONFIG:Release>:${flag}>)
    endforeach()
  endif()
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # Clang (the fuzz build) has GCC's designated-initializer warning under a name of its own; and it reports
  # libstdc++ 12's stable_sort calling its own deprecated get_temporary_buffer at our call sites.
  add_compile_options(-Wno-missing-designated-field-initializers -Wno-deprecated-declarations)
endif()
# The project's own code builds without a warning; third-party headers come in as system headers.
option(NUVREL_WERROR "Treat the project's compiler warnings as errors" OFF)
if(NUVREL_WERROR)
  add_compile_options(-Werror)
endif()

# The test build links the project's libraries as shared libraries, once, instead of copying them into
# every test program (each copy was 400-500 MB under the sanitizers).
option(NUVREL_SHARED_LIBS "Build the project's libraries as shared libraries" OFF)
if(NUVREL_SHARED_LIBS)
  set(NUVREL_LIBRARY_TYPE SHARED)
  # Every unit, programs' too, in one code model: a precompiled header serves only units built like it.
  add_compile_options(-fPIC)
else()
  set(NUVREL_LIBRARY_TYPE STATIC)
endif()

# lld (Debian's lld) links the sanitized programs of the test build with a third of the processor time
# of the default linker. Unlike it, lld refuses a function defined in two units of one library.
option(NUVREL_LLD "Link with lld where it is installed" ON)
find_program(NUVREL_LLD_PROGRAM ld.lld)
if(NUVREL_LLD AND NUVREL_LLD_PROGRAM)
  add_link_options(-fuse-ld=lld)
endif()

# Stack traces name function, file and line from the line tables alone (-g1): the test build keeps no
# more, which makes its objects and programs a fraction of the size of full debug information.
option(NUVREL_LINE_TABLES "Debug information for stack traces only (-g1)" OFF)
if(NUVREL_LINE_TABLES)
  add_compile_options(-g1)
endif()

# A unit of the test build spends most of its time on what its neighbours also parse and instantiate
# (the records' and the interface's headers, GoogleTest) and on loading the precompiled header: batches
# of a target's units compiled as one cost about half as much. A name a file keeps to itself must
# therefore be unique among the files of its folder. Unoptimised, each batch emits its own copy of every
# inline function it uses (most of them the standard library's and GoogleTest's): batches of sixteen
# cost a fifth less than two of eight (the client's codecs: 194 processor seconds and 2.3 GB against
# 251 s); the build still has about two hundred steps to spread over the cores.
option(NUVREL_UNITY "Compile each target's units in batches" OFF)
if(NUVREL_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 16)
  # A unit's own class may hold a type of its anonymous namespace; batched, g++ takes the unit for a
  # header and warns.
  add_compile_options(-Wno-subobject-linkage)
endif()

# The shipped build puts every function and datum in a section of its own, so that the linker leaves
# out what nothing reaches. The pages of code a session touches are what it costs in memory: the
# program's own link also lays the functions a session runs side by side (src/cmd/nuvrel).
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  string(APPEND CMAKE_C_FLAGS_RELEASE " -ffunction-sections -fdata-sections")
  string(APPEND CMAKE_CXX_FLAGS_RELEASE " -ffunction-sections -fdata-sections")
  add_link_options(-Wl,--gc-sections)
endif()

if(NUVREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizers' records of every checked place hold millions of pointers (170 MB in a test
  # program); in a position-independent program each is a relocation written at every start.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
endif()

if(NUVREL_FUZZ)
  # Coverage for the libraries a fuzz target links, not only for the target's own file. Optimised: at
  # -O0 the coverage callbacks in uninlined standard-library calls took a quarter of every run.
  # The standard library's functions go without coverage (fuzz/coverage-ignore.txt). Neither ninja nor
  # ccache reads that file, so its digest is part of the flags: a change to it builds everything again.
  set(ignore "${PROJECT_SOURCE_DIR}/fuzz/coverage-ignore.txt")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${ignore}")
  file(SHA1 "${ignore}" ignoreDigest)
  add_compile_options(-fsanitize=fuzzer-no-link -O2 -fsanitize-coverage-ignorelist=${ignore}
                      -DNUVREL_COVERAGE_IGNORE=${ignoreDigest})
  # A target keeps only the code it reaches, and with it only that code's counters: libFuzzer clears
  # and reads every counter after every input, and the editor's target carried the whole interface's.
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections)
endif()
