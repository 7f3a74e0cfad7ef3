// Test host: a JUCE application that runs the GoogleTest suite on the message
// thread once the framework is up, then quits with the suite's result.
#include <gtest/gtest.h>

#include "LoadedPlugin.h"

class HostTestApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Lumadrift test host"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String&) override
    {
        std::vector<std::string> args{"vst3_host_tests"};
        for (const auto& arg : getCommandLineParameterArray())
        {
            if (arg.startsWith("--plugin="))
                host::setModulePath(arg.fromFirstOccurrenceOf("=", false, false).unquoted());
            else
                args.push_back(arg.toStdString());
        }

        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        int argc = (int)argv.size();
        testing::InitGoogleTest(&argc, argv.data());

        // Run after the message loop has started, so tests can pump it.
        juce::MessageManager::callAsync(
            [this]
            {
                const int result = RUN_ALL_TESTS();
                setApplicationReturnValue(result);
                quit();
            });
    }

    void shutdown() override {}
};

START_JUCE_APPLICATION(HostTestApplication)
