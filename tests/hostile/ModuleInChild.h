// One hostile case against a freshly loaded module, in a child process of its
// own with a time limit, and its result printed for the record.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "ChildProcess.h"
#include "RawModule.h"

namespace hostile
{
// The built module's path, from the test program's one argument.
inline const char* modulePath = nullptr;
inline constexpr unsigned timeLimitSeconds = 60;

// Runs `body` against a freshly loaded module in a child process, which has
// `seconds` before it counts as hung.
inline ChildResult withModule(const std::function<bool(IPluginFactory&, std::string&)>& body,
                              unsigned seconds = timeLimitSeconds)
{
    return runInChild(
        [&body](std::string& message)
        {
            LoadedModule module(modulePath);
            if (module.factory == nullptr)
            {
                message = "module not loaded";
                return false;
            }
            return body(*module.factory, message);
        },
        seconds);
}

// Runs `body` on a fresh instance of a freshly loaded module, its component
// and controller connected, in a child process.
inline ChildResult withInstance(const std::function<bool(IPluginFactory&, Instance&, std::string&)>& body)
{
    return withModule(
        [&body](IPluginFactory& factory, std::string& message)
        {
            Instance instance(factory);
            if (!instance.valid())
            {
                message = "no instance";
                return false;
            }
            return body(factory, instance, message);
        });
}

inline void report(const std::string& what, const ChildResult& result)
{
    std::printf("  %-55s %s%s%s\n", what.c_str(), describe(result.outcome), result.message.empty() ? "" : ": ",
                result.message.c_str());
}
} // namespace hostile
