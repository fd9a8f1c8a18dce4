# Precompiled headers (cmake/pch/): one per kind of unit (Units.cmake) and per tests or not, each made
# once by a target of its own and reused by every target of its kind, which all share the same flags.
# ccache still caches both the headers and the units that use them (Toolchain.cmake).
# -DNUVREL_PCH=OFF builds without them, which also shows an include a unit forgot.
option(NUVREL_PCH "Precompile the headers most units parse" ON)

function(nuvrel_pch_holder name header)
  add_library(${name} OBJECT "${PROJECT_SOURCE_DIR}/cmake/pch/holder.cpp")
  target_precompile_headers(${name} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/pch/${header}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE fmt::fmt ${ARGN})
endfunction()

if(NUVREL_PCH)
  nuvrel_pch_holder(nuvrel_pch_plain std.hpp)
  nuvrel_pch_holder(nuvrel_pch_records records.hpp)
  if(NUVREL_TESTS)
    nuvrel_pch_holder(nuvrel_pch_test_plain test.hpp GTest::gmock GTest::gtest)
    nuvrel_pch_holder(nuvrel_pch_test_records test_records.hpp GTest::gmock GTest::gtest)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # ccache needs this to cache a unit compiled against a precompiled header.
    add_compile_options(-fpch-preprocess)
  endif()
endif()
