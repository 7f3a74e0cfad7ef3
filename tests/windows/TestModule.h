#pragma once
// The module under test and the optional Linux reference rendering, as given
// on the command line of windows_vst3_tests or vst3_raw_factory_tests.
#include <string>

namespace bare_host
{
const std::string& modulePathUnderTest();
const std::string& linuxReferencePath();
} // namespace bare_host
