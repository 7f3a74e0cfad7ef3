# Precompiled framework and GoogleTest headers for the test executables that
# include the framework: parsed once per tree instead of in every test file.
#
# The header is compiled by a target of its own that has the same flags and
# definitions as its users (the framework's configuration, the warnings, an
# executable's -fPIE) but depends on nothing that has to be built first, so it
# compiles while the framework does; its one empty object is never linked. A
# user whose flags differ gets -Winvalid-pch's warning instead of a silently
# slower build.

set(KA_TEST_PCH_SOURCE "${CMAKE_CURRENT_BINARY_DIR}/ka_test_pch.cpp")
file(CONFIGURE OUTPUT "${KA_TEST_PCH_SOURCE}" CONTENT "// Carries the precompiled headers only.\n")

add_library(ka_test_pch OBJECT EXCLUDE_FROM_ALL "${KA_TEST_PCH_SOURCE}")
target_link_libraries(ka_test_pch PRIVATE ka_juce_headers GTest::gtest ka_warnings)
set_target_properties(ka_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
if(NOT WIN32) # Windows executables are not compiled position-independent
    target_compile_options(ka_test_pch PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
endif()
target_precompile_headers(ka_test_pch PRIVATE
    <juce_audio_processors/juce_audio_processors.h>
    <gtest/gtest.h>)

# ka_use_test_pch(<executable>...): the listed test executables, which link
# ka_juce, reuse the precompiled headers.
function(ka_use_test_pch)
    foreach(target IN LISTS ARGN)
        target_precompile_headers(${target} REUSE_FROM ka_test_pch)
        target_compile_options(${target} PRIVATE -Winvalid-pch)
    endforeach()
endfunction()
