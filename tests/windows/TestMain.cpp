// windows_vst3_tests and vst3_raw_factory_tests:
//   <program> --module=<module file> [--reference=<Linux rendering>]
#include "TestModule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

namespace bare_host
{
namespace
{
// Both are set once by main before RUN_ALL_TESTS and read by the tests through the accessors
// below. Each stays empty when its option is absent.
std::string modulePath;
std::string referencePath;
} // namespace

const std::string& modulePathUnderTest()
{
    return modulePath;
}

const std::string& linuxReferencePath()
{
    return referencePath;
}
} // namespace bare_host

int main(int argc, char** argv)
{
    // InitGoogleTest runs first and removes the gtest flags it recognises from argv, so the loop
    // below sees only the remaining arguments.
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
    {
        // 9 and 12 are the lengths of the two prefixes. A repeated option keeps its last value.
        if (std::strncmp(argv[i], "--module=", 9) == 0)
            bare_host::modulePath = argv[i] + 9;
        else if (std::strncmp(argv[i], "--reference=", 12) == 0)
            bare_host::referencePath = argv[i] + 12;
    }
    // Only the module is required. Without a reference path, the comparison test skips itself.
    if (bare_host::modulePath.empty())
    {
        std::fprintf(stderr, "usage: %s --module=<module file> [--reference=<Linux rendering>]\n", argv[0]);
        return 2;
    }
    return RUN_ALL_TESTS();
}
