#include "ClapParameterBridge.h"

#include <cmath>

#include "ParameterIds.h"

namespace
{
// Switches and the two-position controls: a host offers them as two settings.
bool hasTwoSettings(const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    return range.interval > 0.0f && juce::roundToInt((range.end - range.start) / range.interval) == 1;
}

void copyText(const juce::String& text, char* destination, std::size_t capacity)
{
    if (capacity > 0)
        text.copyToUTF8(destination, capacity);
}

// The parameter tree hears of changes to its own state through a private
// base; the C-style cast is the conversion the language allows to it.
juce::ValueTree::Listener* ownListenerOf(juce::AudioProcessorValueTreeState& tree)
{
    return (juce::ValueTree::Listener*)&tree;
}
} // namespace

ClapParameterBridge::ClapParameterBridge(OstrelProcessor& p)
    : processor(p)
{
    const auto& all = processor.getParameters();
    jassert(all.size() == count);

    for (int i = 0; i < count && i < all.size(); ++i)
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(all[i]);
        parameters[(std::size_t)i] = parameter;
        rawValues[(std::size_t)i] = processor.apvts.getRawParameterValue(parameter->paramID);
        ids[(std::size_t)i] = idFor(parameter->paramID.toRawUTF8());
    }

    processor.addListener(this);
}

ClapParameterBridge::~ClapParameterBridge()
{
    processor.removeListener(this);
}

clap_abi::Id ClapParameterBridge::idFor(const char* identifier) noexcept
{
    // Our identifiers are ASCII, so each byte is one code point.
    std::uint32_t hash = 0;
    for (auto* c = identifier; *c != 0; ++c)
        hash = 31u * hash + (std::uint32_t)(unsigned char)*c;
    return hash;
}

int ClapParameterBridge::indexOf(clap_abi::Id id) const noexcept
{
    for (int i = 0; i < count; ++i)
        if (ids[(std::size_t)i] == id && parameters[(std::size_t)i] != nullptr)
            return i;
    return -1;
}

bool ClapParameterBridge::info(std::uint32_t index, clap_abi::ParamInfo& out) const
{
    if (index >= (std::uint32_t)count || parameters[index] == nullptr)
        return false;

    const auto& parameter = *parameters[index];
    out = {};
    out.id = ids[index];
    out.flags = clap_abi::paramIsAutomatable;
    if (hasTwoSettings(parameter))
        out.flags |= clap_abi::paramIsStepped;
    // The plug-in's own bypass switch is the one the host's bypass button drives.
    if (parameter.paramID == param_id::bypass)
        out.flags |= clap_abi::paramIsBypass;
    out.cookie = nullptr;
    copyText(parameter.getName(clap_abi::nameSize), out.name, sizeof(out.name));
    out.minValue = 0.0;
    out.maxValue = 1.0;
    out.defaultValue = parameter.getDefaultValue();
    return true;
}

bool ClapParameterBridge::value(clap_abi::Id id, double& out) const
{
    const int index = indexOf(id);
    if (index < 0)
        return false;
    out = parameters[(std::size_t)index]->getValue();
    return true;
}

bool ClapParameterBridge::valueToText(clap_abi::Id id, double value, char* text, std::uint32_t capacity) const
{
    const int index = indexOf(id);
    if (index < 0 || text == nullptr || capacity == 0 || !std::isfinite(value))
        return false;

    // The same call the VST3 side makes for its host's parameter display.
    const auto shown = parameters[(std::size_t)index]->getText((float)juce::jlimit(0.0, 1.0, value), (int)capacity);
    copyText(shown, text, capacity);
    return true;
}

bool ClapParameterBridge::textToValue(clap_abi::Id id, const char* text, double& out) const
{
    const int index = indexOf(id);
    if (index < 0 || text == nullptr)
        return false;

    out = juce::jlimit(0.0f, 1.0f, parameters[(std::size_t)index]->getValueForText(juce::String::fromUTF8(text)));
    return true;
}

bool ClapParameterBridge::applyInputEvent(const clap_abi::EventHeader& header) noexcept
{
    if (header.spaceId != clap_abi::coreEventSpace || header.type != clap_abi::eventParamValue
        || header.size < sizeof(clap_abi::ParamValueEvent))
        return false;

    const auto& event = reinterpret_cast<const clap_abi::ParamValueEvent&>(header);
    const int index = indexOf(event.paramId);
    if (index < 0 || !std::isfinite(event.value))
        return false;

    // The host's value takes the place of a window change not sent yet; the
    // mark goes before the value is stored (see PendingWindowChanges). Then
    // the parameter's own value, and the plain value the audio callback
    // reads, as the parameter tree would set it; all plain atomic operations.
    pending.hostValueArriving(index);
    auto& parameter = *parameters[(std::size_t)index];
    auto& plain = *rawValues[(std::size_t)index];
    const auto value = (float)juce::jlimit(0.0, 1.0, event.value);
    const bool newValue = parameter.getValue() != value;
    const float plainBefore = plain.load();
    parameter.setValue(value);
    const float plainNow = parameter.convertFrom0to1(parameter.getValue());
    plain.store(plainNow);

    // Changes counted as the framework's VST3 wrapper and the parameter tree
    // count them: a value the parameter already has is none at all, nothing
    // to publish; a new value whose plain value stays (one that snaps to the
    // step the parameter is on) is none for the tree's listeners.
    if (!newValue)
        return false;
    const auto bits = newValueBit(index) | (plainNow != plainBefore ? plainChangeBit(index) : 0u);
    return hostChangedMask.fetch_or(bits, std::memory_order_acq_rel) == 0;
}

void ClapParameterBridge::sendWindowChanges(const clap_abi::OutputEvents* out) noexcept
{
    if (out == nullptr || out->tryPush == nullptr)
        return;

    using Event = PendingWindowChanges<count>::Event;
    pending.sendAll(
        [this, out](int index, Event kind)
        {
            const auto id = ids[(std::size_t)index];
            if (kind == Event::value)
            {
                clap_abi::ParamValueEvent event{};
                event.header = {sizeof(event), 0, clap_abi::coreEventSpace, clap_abi::eventParamValue, 0};
                event.paramId = id;
                event.noteId = -1;
                event.portIndex = event.channel = event.key = -1;
                event.value = parameters[(std::size_t)index]->getValue();
                return out->tryPush(out, &event.header);
            }

            clap_abi::ParamGestureEvent event{};
            const auto type =
                kind == Event::gestureBegin ? clap_abi::eventParamGestureBegin : clap_abi::eventParamGestureEnd;
            event.header = {sizeof(event), 0, clap_abi::coreEventSpace, type, 0};
            event.paramId = id;
            return out->tryPush(out, &event.header);
        });
}

void ClapParameterBridge::publishHostChanges()
{
    const auto changed = hostChangedMask.exchange(0, std::memory_order_acq_rel);
    if (changed == 0)
        return;

    {
        const Quiet quietWhilePublishing(*this);
        for (int i = 0; i < count; ++i)
        {
            if ((changed & newValueBit(i)) == 0)
                continue;

            auto& parameter = *parameters[(std::size_t)i];
            const float normalised = parameter.getValue();

            // The tree first (what the state stores), then the listeners (the
            // window's controls). The parameter already holds the value, so
            // the tree's own listener, which sets a parameter to the tree's
            // value when they differ, is left out: they differ only if the
            // host has set a newer value on the audio thread since, and that
            // must stay.
            processor.apvts.state.getChildWithProperty("id", parameter.paramID)
                .setPropertyExcludingListener(ownListenerOf(processor.apvts), "value",
                                              parameter.convertFrom0to1(normalised), nullptr);
            parameter.sendValueChangedMessageToListeners(normalised);
        }
    }

    if (onHostChange)
        for (int i = 0; i < count; ++i)
            if ((changed & plainChangeBit(i)) != 0)
                onHostChange(parameters[(std::size_t)i]->paramID);
}

void ClapParameterBridge::noteWindowChange(int index, WindowMark mark)
{
    if (quiet || index < 0 || index >= count)
        return;

    (pending.*mark)(index);
    if (onWindowChange)
        onWindowChange();
}

void ClapParameterBridge::audioProcessorParameterChanged(juce::AudioProcessor*, int index, float)
{
    // The framework has stored the new value before it tells its listeners.
    noteWindowChange(index, &PendingWindowChanges<count>::valueChanged);
}

void ClapParameterBridge::audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index)
{
    noteWindowChange(index, &PendingWindowChanges<count>::gestureBegan);
}

void ClapParameterBridge::audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index)
{
    noteWindowChange(index, &PendingWindowChanges<count>::gestureEnded);
}
