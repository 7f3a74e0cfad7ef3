// The parameter bridge on a real processor: what the window does reaches the
// host as gesture and value events, and values from the host reach the sound
// at once and the parameter tree and the window on the main thread.
#include <gtest/gtest.h>

#include <vector>

#include "ClapParameterBridge.h"
#include "ParameterIds.h"

namespace
{
struct Recorded
{
    std::uint16_t type;
    clap_abi::Id id;
    double value;
};

std::vector<Recorded> drain(ClapParameterBridge& bridge)
{
    std::vector<Recorded> events;
    const clap_abi::OutputEvents out{
        &events, [](const clap_abi::OutputEvents* list, const clap_abi::EventHeader* h)
        {
            auto& sink = *static_cast<std::vector<Recorded>*>(list->ctx);
            const auto* value = reinterpret_cast<const clap_abi::ParamValueEvent*>(h);
            const auto* gesture = reinterpret_cast<const clap_abi::ParamGestureEvent*>(h);
            sink.push_back({h->type, h->type == clap_abi::eventParamValue ? value->paramId : gesture->paramId,
                            h->type == clap_abi::eventParamValue ? value->value : 0.0});
            return true;
        }};
    bridge.sendWindowChanges(&out);
    return events;
}

float treeValue(OstrelProcessor& processor, const char* id)
{
    return (float)processor.apvts.copyState().getChildWithProperty("id", id).getProperty("value");
}
} // namespace

TEST(ClapParameterBridge, AWindowGestureReachesTheHostAsBeginValueEnd)
{
    OstrelProcessor processor;
    ClapParameterBridge bridge(processor);
    int flushRequests = 0;
    bridge.onWindowChange = [&] { ++flushRequests; };

    auto& drive = *processor.apvts.getParameter(param_id::tapeDrive);
    drive.beginChangeGesture();
    drive.setValueNotifyingHost(0.25f);
    drive.setValueNotifyingHost(0.5f);
    drive.endChangeGesture();

    const auto id = ClapParameterBridge::idFor(param_id::tapeDrive);
    const auto events = drain(bridge);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, clap_abi::eventParamGestureBegin);
    EXPECT_EQ(events[1].type, clap_abi::eventParamValue);
    EXPECT_FLOAT_EQ((float)events[1].value, 0.25f);
    EXPECT_FLOAT_EQ((float)events[2].value, 0.5f);
    EXPECT_EQ(events[3].type, clap_abi::eventParamGestureEnd);
    for (const auto& e : events)
        EXPECT_EQ(e.id, id);
    EXPECT_EQ(flushRequests, 4) << "each change asks the host for a flush";
    EXPECT_TRUE(drain(bridge).empty()) << "sent once";

    // Changes the plug-in makes on the host's behalf are not echoed back.
    {
        const ClapParameterBridge::Quiet quiet(bridge);
        drive.setValueNotifyingHost(0.9f);
    }
    EXPECT_TRUE(drain(bridge).empty());
}

TEST(ClapParameterBridge, HostValuesReachTheSoundAtOnceAndTheTreeOnTheMainThread)
{
    OstrelProcessor processor;
    ClapParameterBridge bridge(processor);

    struct Listener : juce::AudioProcessorParameter::Listener
    {
        std::vector<float> heard;
        void parameterValueChanged(int, float v) override { heard.push_back(v); }
        void parameterGestureChanged(int, bool) override {}
    } window;
    auto& bias = *processor.apvts.getParameter(param_id::bias);
    bias.addListener(&window);

    clap_abi::ParamValueEvent event{};
    event.header = {sizeof(event), 0, clap_abi::coreEventSpace, clap_abi::eventParamValue, 0};
    event.paramId = ClapParameterBridge::idFor(param_id::bias);
    event.value = 0.8;

    EXPECT_TRUE(bridge.applyInputEvent(event.header)) << "first value: the main thread has work";
    event.value = 0.75;
    EXPECT_FALSE(bridge.applyInputEvent(event.header)) << "already pending";

    EXPECT_FLOAT_EQ(processor.biasRaw->load(), 0.75f) << "the audio callback reads it from the next slice on";
    EXPECT_TRUE(window.heard.empty()) << "nothing but atomics on the audio thread";

    bridge.publishHostChanges();
    EXPECT_FLOAT_EQ(treeValue(processor, param_id::bias), 0.75f);
    ASSERT_EQ(window.heard.size(), 1u);
    EXPECT_FLOAT_EQ(window.heard[0], 0.75f);
    EXPECT_TRUE(drain(bridge).empty()) << "a host value is not sent back to the host";

    // Foreign events and other event types are ignored.
    event.paramId = 12345;
    EXPECT_FALSE(bridge.applyInputEvent(event.header));
    event.paramId = ClapParameterBridge::idFor(param_id::bias);
    event.header.spaceId = 7;
    EXPECT_FALSE(bridge.applyInputEvent(event.header));

    bias.removeListener(&window);
}
