#include "KAPresetManager.h"

#include <algorithm>

#include "FactoryPresets.h"
#include "OstrelProcessor.h"
#include "ParameterIds.h"
#include "PresetStorage.h"

namespace
{
// Every parameter except bypass and autoGain: switching those two never
// marks a preset as modified.
constexpr const char* listenedParameters[] = {
    param_id::inputGain,   param_id::tapeDrive, param_id::wowFlutter, param_id::wear,
    param_id::bias,        param_id::blend,     param_id::lowGain,    param_id::highGain,
    param_id::outputLevel, param_id::gainMode,  param_id::tapeIn,     param_id::speed,
    param_id::tapeType,    param_id::dbxOn,
};
} // namespace

KAPresetManager::KAPresetManager(juce::AudioProcessorValueTreeState& state)
    : apvts(state)
{
}

KAPresetManager::~KAPresetManager()
{
    for (const auto& parameterId : listenedIds)
        apvts.removeParameterListener(parameterId, this);
}

void KAPresetManager::initialise()
{
    loadFactoryPresets();
    scanUserPresets();

    for (const char* parameterId : listenedParameters)
    {
        apvts.addParameterListener(parameterId, this);
        listenedIds.add(parameterId);
    }
}

juce::File KAPresetManager::getUserPresetFolder()
{
    return preset_storage::userPresetFolder();
}

void KAPresetManager::loadFactoryPresets()
{
    for (const auto& row : factoryPresetRows())
        presets.push_back({juce::String::fromUTF8(row.name), makePresetXML(row), true});

    numFactoryPresets = (int)presets.size();
}

void KAPresetManager::scanUserPresets()
{
    for (auto& found : preset_storage::scanFolder(getUserPresetFolder()))
        presets.push_back({found.name, found.text, false, found.file});
}

juce::String KAPresetManager::getCurrentPresetName() const
{
    if (currentIndex < 0 || currentIndex >= (int)presets.size())
        return "Init";

    return presets[(size_t)currentIndex].name;
}

juce::StringArray KAPresetManager::getPresetNames() const
{
    juce::StringArray names;

    for (const auto& preset : presets)
        names.add(preset.name);

    return names;
}

bool KAPresetManager::loadPreset(int index)
{
    if (index < 0 || index >= (int)presets.size())
        return false;

    // A preset whose text is refused applies nothing, so it does not become
    // current either: the name shown and its modified mark keep describing
    // the parameters as they are.
    if (!applyPreset(presets[(size_t)index]))
        return false;

    currentIndex = index;
    clearModified();
    return true;
}

bool KAPresetManager::saveUserPreset(const juce::String& name)
{
    // Names match exactly, letter case included; factory entries never match,
    // so saving under a factory name adds a user preset of that name.
    const auto existing = std::find_if(presets.begin(), presets.end(),
                                       [&name](const KAPreset& p) { return !p.isFactory && p.name == name; });

    // A listed preset is written back to the file it came from.
    const auto target = preset_storage::fileForSave(getUserPresetFolder(), name,
                                                    existing != presets.end() ? existing->file : juce::File());
    if (target == juce::File())
        return false;

    const auto xml = currentStateXml();
    if (!preset_storage::writeFile(target, xml))
        return false;

    if (existing != presets.end())
    {
        existing->xml = xml;
        existing->file = target;
        currentIndex = (int)std::distance(presets.begin(), existing);
    }
    else
    {
        presets.push_back({name, xml, false, target});
        currentIndex = (int)presets.size() - 1;
    }

    clearModified();
    return true;
}

bool KAPresetManager::deleteUserPreset(int index)
{
    if (index < 0 || index >= (int)presets.size() || presets[(size_t)index].isFactory)
        return false;

    if (!preset_storage::deleteFile(presets[(size_t)index].file))
        return false;

    presets.erase(presets.begin() + index);

    if (index == currentIndex)
    {
        currentIndex = 0;
        applyPreset(presets.front());
        clearModified();
    }
    else if (index < currentIndex)
    {
        --currentIndex;
    }

    return true;
}

void KAPresetManager::initAB()
{
    slotA = currentStateXml();
    abIsA = true;
}

void KAPresetManager::toggleAB()
{
    const auto live = currentStateXml();

    if (abIsA)
    {
        slotA = live;
        if (slotB.isNotEmpty())
            applyStateText(slotB);
        abIsA = false;
    }
    else
    {
        slotB = live;
        if (slotA.isNotEmpty())
            applyStateText(slotA);
        abIsA = true;
    }
}

void KAPresetManager::parameterChanged(const juce::String&, float)
{
    if (!loading.load(std::memory_order_acquire))
        dirty.store(true, std::memory_order_release);
}

void KAPresetManager::noteUnannouncedChange(const juce::String& parameterID)
{
    if (listenedIds.contains(parameterID))
        parameterChanged(parameterID, apvts.getRawParameterValue(parameterID)->load());
}

bool KAPresetManager::applyPreset(const KAPreset& preset)
{
    return applyStateText(preset.xml);
}

bool KAPresetManager::applyStateText(const juce::String& xmlText)
{
    // The replacement and the realignment notify the listeners synchronously;
    // `loading` keeps those changes from marking the preset as modified.
    loading.store(true, std::memory_order_release);

    // Text that is refused (a user file is as hostile as a host's blob)
    // leaves every parameter as it was.
    const auto state = preset_storage::parseState(xmlText);
    if (state.isValid())
    {
        replaceParameterState(apvts, state);
    }

    loading.store(false, std::memory_order_release);
    return state.isValid();
}

juce::String KAPresetManager::currentStateXml() const
{
    return copyParameterState(apvts).toXmlString();
}

void KAPresetManager::clearModified()
{
    modified = false;

    if (onChange)
        onChange(false);
}
