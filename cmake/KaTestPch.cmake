# Precompiled headers for the test programs: the framework and GoogleTest
# headers, or GoogleTest's alone for the tests of plain C++ code, parsed once
# per tree instead of in every test file.
#
# Each set is compiled by a target of its own that has the same flags and
# definitions as its users (the framework's configuration, the warnings, an
# executable's -fPIE) but depends on nothing that has to be built first, so it
# compiles while the framework does; its one empty object is never linked. A
# user whose flags differ gets -Winvalid-pch's warning instead of a silently
# slower build.

# Test code is compiled as executables are, also where it is an object library
# shared by several test programs.
function(ka_compile_as_test_executable target)
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    if(NOT WIN32) # Windows executables are not compiled position-independent
        target_compile_options(${target} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    endif()
endfunction()

# ka_add_test_pch(<name> LINK <libraries>... HEADERS <headers>...)
function(ka_add_test_pch name)
    cmake_parse_arguments(PARSE_ARGV 1 PCH "" "" "LINK;HEADERS")
    add_library(${name} OBJECT EXCLUDE_FROM_ALL "${KA_PCH_SOURCE}")
    target_link_libraries(${name} PRIVATE ${PCH_LINK} ka_warnings)
    ka_compile_as_test_executable(${name})
    target_precompile_headers(${name} PRIVATE ${PCH_HEADERS})
endfunction()

ka_add_test_pch(ka_test_pch
    LINK ka_juce_headers GTest::gtest
    HEADERS <juce_audio_processors/juce_audio_processors.h> <gtest/gtest.h>)
ka_add_test_pch(ka_gtest_pch LINK GTest::gtest HEADERS <gtest/gtest.h>)

# ka_use_test_pch(<target>...): test code that includes the framework.
function(ka_use_test_pch)
    ka_reuse_pch(ka_test_pch ${ARGN})
endfunction()

# ka_use_gtest_pch(<target>...): test code of plain C++ (no framework).
function(ka_use_gtest_pch)
    ka_reuse_pch(ka_gtest_pch ${ARGN})
endfunction()
