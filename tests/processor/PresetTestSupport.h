// Shared by the preset tests: a scratch home folder, a processor without an
// editor, and a preset manager wired the way the editor wires it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "KAPresetManager.h"
#include "OstrelProcessor.h"
#include "ParameterIds.h"

namespace preset_test
{
// Points HOME (and XDG_CONFIG_HOME) at a fresh folder for the life of the
// object, so the per-user preset folder, and anything a faulty save could
// reach through "~", lives inside it. The framework looks HOME up on every
// folder query, so this only has to happen before the first one.
class ScratchHome
{
public:
    ScratchHome()
        : root(juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("ka-preset-test-" + juce::String((int)::getpid()) + "-"
                                 + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64())))
    {
        root.createDirectory();
        saved = {saveVariable("HOME"), saveVariable("XDG_CONFIG_HOME")};
        setVariable("HOME", root.getFullPathName().toRawUTF8());
        setVariable("XDG_CONFIG_HOME", root.getChildFile(".config").getFullPathName().toRawUTF8());
    }

    ~ScratchHome()
    {
        restoreVariable("HOME", saved[0]);
        restoreVariable("XDG_CONFIG_HOME", saved[1]);
        root.deleteRecursively();
    }

    // Where the presets must go, worked out independently of the code under test.
    juce::File presetFolder() const { return root.getChildFile(".config/Kestrovan Audio/Lumadrift/Presets"); }

    juce::File makePresetFolder() const
    {
        const auto folder = presetFolder();
        folder.createDirectory();
        return folder;
    }

    // Every file and folder below the scratch root, hidden ones included, as
    // sorted relative paths.
    juce::StringArray everything() const
    {
        juce::StringArray paths;
        for (const auto& f :
             root.findChildFiles(juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
            paths.add(f.getRelativePathFrom(root));
        paths.sort(false);
        return paths;
    }

    const juce::File root;

private:
    static std::optional<std::string> saveVariable(const char* name)
    {
        if (const char* value = std::getenv(name))
            return std::string(value);
        return std::nullopt;
    }

    static void restoreVariable(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setVariable(name, value->c_str());
        else
#if defined(_WIN32)
            _putenv_s(name, ""); // an empty value removes it
#else
            ::unsetenv(name);
#endif
    }

    // On Windows the framework finds the per-user folders through the shell,
    // not HOME: there the scratch root only keeps HOME-relative writes apart.
    static void setVariable(const char* name, const char* value)
    {
#if defined(_WIN32)
        _putenv_s(name, value);
#else
        ::setenv(name, value, 1);
#endif
    }

    std::vector<std::optional<std::string>> saved;
};

struct PresetTest : testing::Test
{
    juce::ScopedJuceInitialiser_GUI runtime;
    ScratchHome home;
    OstrelProcessor processor;
    std::vector<bool> onChangeCalls;

    // Built the way the editor builds it: initialise, the change callback,
    // then the A side of the compare.
    std::unique_ptr<KAPresetManager> openManager()
    {
        auto manager = std::make_unique<KAPresetManager>(processor.apvts);
        manager->initialise();
        manager->onChange = [this](bool modified) { onChangeCalls.push_back(modified); };
        manager->initAB();
        return manager;
    }

    // What the editor's timer does with the flag.
    static void runEditorTimer(KAPresetManager& manager)
    {
        if (manager.dirty.exchange(false))
        {
            manager.modified = true;
            if (manager.onChange)
                manager.onChange(true);
        }
    }

    float value(const char* id) const { return processor.apvts.getRawParameterValue(id)->load(); }

    void set(const char* id, float plainValue)
    {
        auto* parameter = processor.apvts.getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(plainValue));
    }

    std::vector<float> allValues() const
    {
        std::vector<float> values;
        for (const char* id : param_id::all)
            values.push_back(value(id));
        return values;
    }

    void switchToLegacy()
    {
        processor.apvts.state.setProperty("model", "LEGACY", nullptr);
        processor.applyModelFromState();
        ASSERT_FALSE(processor.mixerModel.load());
    }

    static juce::StringArray userNames(const KAPresetManager& manager)
    {
        juce::StringArray names;
        for (const auto& preset : manager.presets)
            if (!preset.isFactory)
                names.add(preset.name);
        return names;
    }

    static juce::StringArray sorted(juce::StringArray names)
    {
        names.sort(false);
        return names;
    }
};
} // namespace preset_test
