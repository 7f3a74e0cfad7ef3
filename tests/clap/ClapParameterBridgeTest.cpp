// The parameter bridge on a real processor: what the window does reaches the
// host as gesture and value events, and values from the host reach the sound
// at once and the parameter tree and the window on the main thread.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ClapParameterBridge.h"
#include "ClapTestHost.h"
#include "ParameterIds.h"

namespace
{
float treeValue(OstrelProcessor& processor, const char* id)
{
    return (float)processor.apvts.copyState().getChildWithProperty("id", id).getProperty("value");
}

// A processor with the bridge on it, and what a host makes of the events the
// bridge sends it.
struct Bridged
{
    OstrelProcessor processor;
    ClapParameterBridge bridge{processor};
    clap_test::HostSide host;

    Bridged()
    {
        for (const char* id : param_id::all)
            bridge.value(ClapParameterBridge::idFor(id), host.values[ClapParameterBridge::idFor(id)]);
    }

    juce::RangedAudioParameter& parameter(const char* id) { return *processor.apvts.getParameter(id); }

    // What a process or a flush sends, into an output list with room for
    // `room` events; every value sent is the parameter's value at that moment.
    std::vector<clap_test::OutputEvent> send(std::size_t room = 1000)
    {
        struct Limited
        {
            std::vector<clap_test::OutputEvent> events;
            clap_abi::OutputEvents all;
            std::size_t room;
        } list{{}, {}, room};
        list.all = clap_test::collectorFor(list.events);
        const clap_abi::OutputEvents out{&list, [](const clap_abi::OutputEvents* self, const clap_abi::EventHeader* h)
                                         {
                                             auto& l = *static_cast<Limited*>(self->ctx);
                                             return l.events.size() < l.room && l.all.tryPush(&l.all, h);
                                         }};
        bridge.sendWindowChanges(&out);
        const auto& events = list.events;
        int older = 0;
        for (const auto& e : events)
        {
            double now = -1.0;
            bridge.value(e.id, now);
            older += e.type == clap_abi::eventParamValue && e.value != now ? 1 : 0;
        }
        EXPECT_EQ(older, 0) << "values other than the parameters' values of the moment went out";
        host.take(events);
        return events;
    }

    // A value from the host, as a process or a flush hands it in.
    void hostSets(const char* id, double value)
    {
        const auto event = clap_test::valueEvent(ClapParameterBridge::idFor(id), value);
        host.send({event});
        bridge.applyInputEvent(event.header);
    }

    // A state load as the plug-in makes one: the state's values are set
    // quietly, not as window changes, and the host reads every value again
    // (the rescan the plug-in asks for after a load).
    void loadsState(const char* id, double value)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation(blob);
        const auto state = juce::AudioProcessor::getXmlFromBinary(blob.getData(), (int)blob.getSize());
        ASSERT_NE(state, nullptr);
        auto* entry = state->getChildByAttribute("id", id);
        ASSERT_NE(entry, nullptr) << id;
        entry->setAttribute("value", value);
        juce::AudioProcessor::copyXmlToBinary(*state, blob);
        {
            const ClapParameterBridge::Quiet loadedValuesAreNotWindowChanges(bridge);
            ASSERT_TRUE(processor.restoreState(blob.getData(), (int)blob.getSize()));
        }
        for (const char* each : param_id::all)
            bridge.value(ClapParameterBridge::idFor(each), host.values[ClapParameterBridge::idFor(each)]);
    }

    // Every parameter: the host holds the plug-in's value, and no gesture is
    // left open or was sent out of turn.
    void expectHostAgrees()
    {
        for (const char* id : param_id::all)
        {
            double value = -1.0;
            bridge.value(ClapParameterBridge::idFor(id), value);
            EXPECT_NEAR(host.values[ClapParameterBridge::idFor(id)], value, 1e-6) << id;
        }
        EXPECT_TRUE(host.gesturesOpen.empty());
        for (const auto& fault : host.gestureFaults)
            ADD_FAILURE() << fault;
    }
};
} // namespace

// Every parameter dragged in the window for a long while, with no process or
// flush in between: the host gets every gesture and every last value.
TEST(ClapParameterBridge, WindowChangesWithoutProcessingAllReachTheHostWithTheirLastValues)
{
    Bridged b;
    int flushRequests = 0;
    b.bridge.onWindowChange = [&] { ++flushRequests; };

    constexpr int steps = 100;
    for (const char* id : param_id::all)
    {
        auto& p = b.parameter(id);
        const float from = p.getDefaultValue(), to = from < 0.5f ? 1.0f : 0.0f;
        p.beginChangeGesture();
        for (int step = 1; step <= steps; ++step)
            p.setValueNotifyingHost(from + (to - from) * (float)step / (float)steps);
        p.endChangeGesture();
    }
    EXPECT_EQ(flushRequests, param_id::count * (steps + 2)) << "each change asks the host for a flush";

    const auto events = b.send();
    b.expectHostAgrees();
    int begins = 0;
    for (const auto& e : events)
        begins += e.type == clap_abi::eventParamGestureBegin ? 1 : 0;
    EXPECT_EQ(begins, param_id::count) << "one gesture for each parameter";
    EXPECT_TRUE(b.send().empty()) << "sent once";

    // Changes the plug-in makes on the host's behalf are not echoed back.
    {
        const ClapParameterBridge::Quiet quiet(b.bridge);
        b.parameter(param_id::tapeDrive).setValueNotifyingHost(0.9f);
    }
    EXPECT_TRUE(b.send().empty());
}

// A host whose output list fills up: what it did not take goes out with the
// next send, the gestures still in turn.
TEST(ClapParameterBridge, WhatTheHostHadNoRoomForGoesOutWithTheNextSend)
{
    for (const std::size_t room : {0u, 1u, 2u, 5u, 47u})
    {
        SCOPED_TRACE(room);
        Bridged b;
        for (const char* id : param_id::all)
        {
            auto& p = b.parameter(id);
            p.beginChangeGesture();
            p.setValueNotifyingHost(p.getDefaultValue() < 0.5f ? 1.0f : 0.0f);
            p.endChangeGesture();
        }
        EXPECT_EQ(b.send(room).size(), room);
        EXPECT_EQ(b.send().size(), 3 * param_id::count - room);
        b.expectHostAgrees();
    }
}

// One parameter's gestures, window values, host values and state loads
// between the sends of a process or a flush (|): what goes out is the
// parameter's value as it is, never one older than the host's own or the
// state's, and gestures that begin and end in turn.
TEST(ClapParameterBridge, WindowChangesGoOutAsTheParameterIsAndNeverOverTheHostsValue)
{
    const struct
    {
        const char* what;
        const char* script; // b, v, e: the window's gesture begin, value, end; h: a host value;
                            // l: a state load; |: a send
        const char* sent;   // B, V, E: gesture begin, value, gesture end; |: the end of a send
    } cases[] = {
        {"a drag between two sends", "bvvve|", "BVE|"},
        {"a drag across sends", "bv|vv|e|", "BV|V|E|"},
        {"two drags between two sends", "bvebve|", "BVE|"},
        {"a drag ended and begun again between sends", "bv|ebv|e|", "BV|V|E|"},
        {"a change without a gesture", "vv|", "V|"},
        {"a host value after a window value not yet sent", "vh|", "|"},
        {"a window value after a host value", "hv|", "V|"},
        {"a host value inside a drag", "bvh|e|", "B|E|"},
        {"a host value in the middle of a drag", "bvhve|", "BVE|"},
        {"a host value after a drag", "bve|bvvhe|", "BVE|BE|"},
        {"a state load after a window value not yet sent", "vl|", "V|"},
        {"a state load inside a drag", "bvl|e|", "BV|E|"},
        {"a state load inside a drag across sends", "bv|vl|ve|", "BV|V|VE|"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bridged b;
        auto& ghost = b.parameter(param_id::blend);
        std::string sent;
        double next = 0.1;
        for (const char* step = c.script; *step != 0; ++step)
        {
            switch (*step)
            {
                case 'b':
                    ghost.beginChangeGesture();
                    break;
                case 'e':
                    ghost.endChangeGesture();
                    break;
                case 'v':
                    ghost.setValueNotifyingHost((float)(next += 0.05));
                    break;
                case 'h':
                    b.hostSets(param_id::blend, next += 0.05);
                    break;
                case 'l':
                    b.loadsState(param_id::blend, next += 0.05);
                    break;
                case '|':
                    for (const auto& e : b.send())
                        sent += e.type == clap_abi::eventParamGestureBegin ? 'B'
                                : e.type == clap_abi::eventParamGestureEnd ? 'E'
                                                                           : 'V';
                    sent += '|';
                    break;
                default:
                    FAIL() << "unknown step " << *step;
            }
        }
        EXPECT_EQ(sent, c.sent);
        b.expectHostAgrees();
    }
}

TEST(ClapParameterBridge, HostValuesReachTheSoundAtOnceAndTheTreeOnTheMainThread)
{
    Bridged b;
    auto& processor = b.processor;
    auto& bridge = b.bridge;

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
    EXPECT_TRUE(b.send().empty()) << "a host value is not sent back to the host";

    // Foreign events and other event types are ignored.
    event.paramId = 12345;
    EXPECT_FALSE(bridge.applyInputEvent(event.header));
    event.paramId = ClapParameterBridge::idFor(param_id::bias);
    event.header.spaceId = 7;
    EXPECT_FALSE(bridge.applyInputEvent(event.header));

    bias.removeListener(&window);
}

// The host sets a parameter twice in a row; the second value arrives on the
// audio thread while the main thread is publishing the first, just as the
// parameter tree takes it. The second value stays the parameter's, reaches
// the tree with the next publishing, and the host is sent nothing.
TEST(ClapParameterBridge, AHostValueArrivingWhileTheOneBeforeIsPublishedStays)
{
    Bridged b;
    b.hostSets(param_id::blend, 0.3);

    // Stands in for the audio thread: the parameter's entry in the tree hears
    // of a change before the tree's own listener does.
    struct NextHostValue : juce::ValueTree::Listener
    {
        Bridged& bridged;
        bool arrived = false;
        explicit NextHostValue(Bridged& b)
            : bridged(b)
        {
        }
        void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override
        {
            if (!std::exchange(arrived, true))
                bridged.hostSets(param_id::blend, 0.7);
        }
    } next(b);
    auto entry = b.processor.apvts.state.getChildWithProperty("id", param_id::blend);
    entry.addListener(&next);
    b.bridge.publishHostChanges();
    entry.removeListener(&next);
    ASSERT_TRUE(next.arrived);

    EXPECT_FLOAT_EQ(b.parameter(param_id::blend).getValue(), 0.7f);
    EXPECT_FLOAT_EQ(b.processor.blendRaw->load(), 0.7f) << "the sound";
    b.bridge.publishHostChanges();
    EXPECT_FLOAT_EQ(treeValue(b.processor, param_id::blend), 0.7f);
    EXPECT_TRUE(b.send().empty());
    b.expectHostAgrees();
}

// As the main thread publishes the host's values it is told, once each, of
// the parameters the host changed. A value that snaps to the step a
// parameter is on is no change; a value it already has is not even passed
// on to the parameter tree's listeners (the preset's modified mark), as the
// framework's VST3 wrapper passes on none.
TEST(ClapParameterBridge, TheMainThreadIsToldOfEachParameterTheHostChanged)
{
    Bridged b;
    std::vector<std::string> told;
    b.bridge.onHostChange = [&](const juce::String& id) { told.push_back(id.toStdString()); };
    struct : juce::AudioProcessorValueTreeState::Listener
    {
        std::set<std::string> heard;
        void parameterChanged(const juce::String& id, float) override { heard.insert(id.toStdString()); }
    } tree;
    for (const char* id : param_id::all)
        b.processor.apvts.addParameterListener(id, &tree);
    const auto own = [&](const char* id) { return (double)b.parameter(id).getValue(); };

    b.hostSets(param_id::bias, own(param_id::bias));
    b.hostSets(param_id::outputLevel, own(param_id::outputLevel));
    b.hostSets(param_id::dbxOn, 0.2); // a switch: still off
    b.hostSets(param_id::tapeDrive, 0.3);
    b.hostSets(param_id::tapeDrive, 0.6);
    const double wear = own(param_id::wear);
    b.hostSets(param_id::wear, 0.4);
    b.hostSets(param_id::wear, wear); // there and back: changed all the same
    b.bridge.publishHostChanges();

    EXPECT_EQ(std::set<std::string>(told.begin(), told.end()),
              (std::set<std::string>{param_id::tapeDrive, param_id::wear}));
    EXPECT_EQ(told.size(), 2u) << "once each";
    for (const char* unchanged : {param_id::bias, param_id::outputLevel})
        EXPECT_EQ(tree.heard.count(unchanged), 0u) << unchanged << ": a value it had reached the tree's listeners";

    told.clear();
    b.bridge.publishHostChanges();
    EXPECT_TRUE(told.empty()) << "told again";

    for (const char* id : param_id::all)
        b.processor.apvts.removeParameterListener(id, &tree);
}
