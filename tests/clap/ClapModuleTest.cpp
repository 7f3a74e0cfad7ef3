// The module as a CLAP host scans it: the entry, the factory, the descriptor,
// the audio ports, latency and tail.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClapTestHost.h"

using clap_test::Instance;
using clap_test::Module;

TEST(ClapModule, EntryAndFactoryDescribeOnePlugin)
{
    const auto* entry = Module::get().entry();
    // The entry and the descriptor must report the same CLAP version, 1.2.7; both are checked
    // field by field.
    EXPECT_EQ(entry->clapVersion.major, 1u);
    EXPECT_EQ(entry->clapVersion.minor, 2u);
    EXPECT_EQ(entry->clapVersion.revision, 7u);
    // Only the plug-in factory is offered, so a request for the preset discovery factory gets
    // null.
    EXPECT_EQ(entry->getFactory("clap.preset-discovery-factory"), nullptr);

    const auto* factory = Module::get().factory();
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->getPluginCount(factory), 1u);
    // There is one plug-in, so index 1 is past the end and yields no descriptor.
    EXPECT_EQ(factory->getPluginDescriptor(factory, 1), nullptr);

    const auto* d = factory->getPluginDescriptor(factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->clapVersion.major, 1u);
    EXPECT_EQ(d->clapVersion.minor, 2u);
    EXPECT_EQ(d->clapVersion.revision, 7u);
    EXPECT_STREQ(d->id, "com.kestrovanaudio.lumadrift");
    EXPECT_STREQ(d->name, "KA Lumadrift");
    EXPECT_STREQ(d->vendor, "Kestrovan Audio");
    EXPECT_STREQ(d->url, "");
    EXPECT_STREQ(d->manualUrl, "");
    EXPECT_STREQ(d->supportUrl, "");
    EXPECT_STREQ(d->version, "2.1.0");
    EXPECT_STREQ(d->description, "KA Lumadrift");

    std::vector<std::string> features;
    // The features array ends with a null pointer, which stops this loop.
    for (auto* f = d->features; *f != nullptr; ++f)
        features.emplace_back(*f);
    EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "distortion"}));
}

TEST(ClapModule, FactoryMakesAnInstanceOnlyForItsOwnId)
{
    // A longer id, the same id in capitals, an empty id and a shorter prefix all fail, so only an
    // exact, case-sensitive match makes an instance.
    for (const char* other :
         {"com.kestrovanaudio.lumadrift2", "COM.KESTROVANAUDIO.LUMADRIFT", "", "com.kestrovanaudio"})
    {
        const Instance instance(other);
        EXPECT_FALSE(instance.valid()) << "id \"" << other << "\"";
    }

    const auto* factory = Module::get().factory();
    // The right id with a null host pointer is still refused.
    EXPECT_EQ(factory->createPlugin(factory, nullptr, "com.kestrovanaudio.lumadrift"), nullptr);

    const Instance ours;
    EXPECT_TRUE(ours.valid());
}

TEST(ClapModule, OneStereoMainPortEachWayLatencyZeroTailPointThreeSeconds)
{
    Instance instance;
    ASSERT_TRUE(instance.valid());
    const auto& plugin = instance.get();

    const auto* ports = instance.extension<clap_abi::PluginAudioPorts>(clap_abi::extAudioPorts);
    ASSERT_NE(ports, nullptr);
    for (const bool isInput : {true, false})
    {
        // Each direction has exactly one port, so index 1 must fail.
        ASSERT_EQ(ports->count(&plugin, isInput), 1u);
        clap_abi::AudioPortInfo info{};
        ASSERT_TRUE(ports->get(&plugin, 0, isInput, &info));
        EXPECT_STREQ(info.name, isInput ? "Input" : "Output");
        EXPECT_EQ(info.channelCount, 2u);
        EXPECT_EQ(info.flags & clap_abi::audioPortIsMain, clap_abi::audioPortIsMain);
        EXPECT_STREQ(info.portType, "stereo");
        EXPECT_EQ(info.inPlacePair, 0u) << "in-place capable";
        EXPECT_FALSE(ports->get(&plugin, 1, isInput, &info));
    }

    const auto* latency = instance.extension<clap_abi::PluginLatency>(clap_abi::extLatency);
    const auto* tail = instance.extension<clap_abi::PluginTail>(clap_abi::extTail);
    ASSERT_NE(latency, nullptr);
    ASSERT_NE(tail, nullptr);

    // The tail is 0.3 seconds at every rate: 44100 × 0.3 = 13230, 48000 × 0.3 = 14400 and 96000 ×
    // 0.3 = 28800 samples.
    for (const auto& [rate, samples] : {std::pair{44100.0, 13230u}, {48000.0, 14400u}, {96000.0, 28800u}})
    {
        // The instance is started at each rate before the tail is read, because the tail in
        // samples depends on that rate.
        instance.start(rate, 512);
        EXPECT_EQ(latency->get(&plugin), 0u);
        EXPECT_EQ(tail->get(&plugin), samples) << rate;
    }

    // An extension the plug-in lacks, such as note ports, comes back null.
    EXPECT_EQ(instance.extension<void>("clap.note-ports"), nullptr);
}
