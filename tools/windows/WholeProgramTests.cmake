# Included by tests/CMakeLists.txt in the Windows tree, after GoogleTest.
#
# The Windows test programs run under wine, where every process start costs
# a second or more (several on a busy machine). gtest_discover_tests starts a
# program once to list its tests, at every ctest run, and then once per test,
# which would make the suite take many times longer than on Linux and fail on
# the listing's time limit. In this tree each test program is one ctest test
# instead, named after the program with the usual prefix, and runs all its
# tests in one process; its output names any failed test.
function(gtest_discover_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 ARG
        "NO_PRETTY_TYPES;NO_PRETTY_VALUES"
        "TEST_PREFIX;TEST_SUFFIX;WORKING_DIRECTORY;TEST_LIST;DISCOVERY_TIMEOUT;XML_OUTPUT_DIR;DISCOVERY_MODE"
        "EXTRA_ARGS;PROPERTIES;TEST_FILTER")
    set(name "${ARG_TEST_PREFIX}${target}${ARG_TEST_SUFFIX}")
    if(NOT ARG_WORKING_DIRECTORY)
        set(ARG_WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
    endif()
    add_test(NAME "${name}" COMMAND ${target} ${ARG_EXTRA_ARGS} WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}")
    if(ARG_PROPERTIES)
        set_tests_properties("${name}" PROPERTIES ${ARG_PROPERTIES})
    endif()
    # A time limit given for one test now covers the whole program.
    set_tests_properties("${name}" PROPERTIES TIMEOUT 1500)
endfunction()
