// The state blob a host stores in its project, the channel model that comes
// back with it, and blobs from people who mean harm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "CraftedStates.h"
#include "OstrelProcessor.h"
#include "ParameterIds.h"

namespace
{
constexpr juce::uint32 defaultSeed = 0x9e3779b1u;

juce::MemoryBlock blobFromText(const juce::String& xmlText, int storedLengthAdjustment = 0)
{
    juce::MemoryOutputStream out;
    out.write("VC2!", 4);
    out.writeInt((int)xmlText.getNumBytesAsUTF8() + storedLengthAdjustment);
    out.write(xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    out.writeByte(0);
    return out.getMemoryBlock();
}

// The blob layout around text given as raw bytes (which need not be UTF-8).
juce::MemoryBlock blobFromBytes(const std::string& text)
{
    const auto bytes = crafted::blob(text);
    return juce::MemoryBlock(bytes.data(), bytes.size());
}

juce::MemoryBlock rawBlob(juce::uint32 magic, juce::int32 storedLength, const juce::String& xmlText)
{
    juce::MemoryOutputStream out;
    out.writeInt((int)magic);
    out.writeInt(storedLength);
    out.write(xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8());
    out.writeByte(0);
    return out.getMemoryBlock();
}

// A blob whose text holds a byte sequence that is not UTF-8 (a lead byte
// followed by an ASCII character).
juce::MemoryBlock invalidUtf8Blob()
{
    const char text[] = "<OstrelParams stateVersion=\"2\" model=\"\xC3(\"/>";
    juce::MemoryOutputStream out;
    out.write("VC2!", 4);
    out.writeInt((int)sizeof text - 1);
    out.write(text, sizeof text); // with the closing zero
    return out.getMemoryBlock();
}

juce::String hundredThousandAttributes()
{
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += " a" + std::to_string(i) + "=\"\"";
    return juce::String(text);
}

const juce::String declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// A state text with the given root attributes and PARAM children.
juce::String stateText(const juce::String& rootAttributes, const juce::String& params = {},
                       const juce::String& rootName = "OstrelParams")
{
    return declaration + "<" + rootName + " " + rootAttributes + ">" + params + "</" + rootName + ">";
}

juce::String param(const char* id, const juce::String& value)
{
    return juce::String("<PARAM id=\"") + id + "\" value=\"" + value + "\"/>";
}

struct StateBlob : testing::Test
{
    juce::ScopedJuceInitialiser_GUI runtime;

    static std::unique_ptr<OstrelProcessor> makeProcessor() { return std::make_unique<OstrelProcessor>(); }

    static void set(OstrelProcessor& p, const char* id, float value)
    {
        p.apvts.getParameter(id)->setValueNotifyingHost(value);
    }
    static float get(OstrelProcessor& p, const char* id) { return p.apvts.getRawParameterValue(id)->load(); }

    static void load(OstrelProcessor& p, const juce::MemoryBlock& blob)
    {
        p.setStateInformation(blob.getData(), (int)blob.getSize());
    }
    static juce::MemoryBlock save(OstrelProcessor& p)
    {
        juce::MemoryBlock blob;
        p.getStateInformation(blob);
        return blob;
    }

    // Puts an instance away from every default: LEGACY, a scale, a seed and
    // all 16 parameters moved.
    static void moveAwayFromDefaults(OstrelProcessor& p)
    {
        load(p, blobFromText(stateText("model=\"LEGACY\" stateVersion=\"2\" editorScale=\"0.5\" noiseSeed=\"777\"")));
        const float values[] = {0.75f, 0.2f, 0.9f, 1.0f, 0.4f, 0.3f, 0.6f, 0.1f,
                                1.0f,  0.0f, 0.0f, 1.0f, 0.5f, 0.8f, 1.0f, 1.0f};
        for (int i = 0; i < param_id::count; ++i)
            set(p, param_id::all[i], values[i]);
    }

    // Everything a blob can change.
    struct Snapshot
    {
        std::vector<float> parameters;
        bool mixerModel, engineMixerModel;
        float editorScale;
        juce::uint32 seed;
        juce::String tree;

        bool operator==(const Snapshot&) const = default;
    };

    static Snapshot snapshot(OstrelProcessor& p)
    {
        Snapshot s;
        for (const char* id : param_id::all)
            s.parameters.push_back(get(p, id));
        s.mixerModel = p.mixerModel.load();
        s.engineMixerModel = p.dsp.mixerModel.load();
        s.editorScale = p.editorScale;
        s.seed = p.dsp.requestedNoiseSeed();
        s.tree = p.apvts.copyState().toXmlString();
        return s;
    }

    // The output of a quiet tone after a preparation: the tone with the hiss
    // and tape noise of the seeded generators.
    static std::vector<float> hiss(OstrelProcessor& p)
    {
        p.prepareToPlay(44100.0, 512);
        std::vector<float> out;
        juce::MidiBuffer midi;
        for (int block = 0; block < 8; ++block)
        {
            juce::AudioBuffer<float> buffer(2, 512);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample(ch, i, 0.01f * (float)std::sin(0.05 * (block * 512 + i)));
            p.processBlock(buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.insert(out.end(), buffer.getReadPointer(ch), buffer.getReadPointer(ch) + 512);
        }
        return out;
    }
};
} // namespace

TEST_F(StateBlob, FreshInstanceWritesTheFrameworkLayoutOnOneLine)
{
    auto p = makeProcessor();
    const auto blob = save(*p);
    const auto* bytes = static_cast<const char*>(blob.getData());

    ASSERT_GT(blob.getSize(), 9u);
    EXPECT_EQ(std::memcmp(bytes, "VC2!", 4), 0);
    EXPECT_EQ(juce::ByteOrder::littleEndianInt(bytes + 4), (juce::uint32)blob.getSize() - 9);
    EXPECT_EQ(bytes[blob.getSize() - 1], 0);

    const juce::String text = juce::String::fromUTF8(bytes + 8, (int)blob.getSize() - 9);
    EXPECT_FALSE(text.containsAnyOf("\r\n\t"));
    EXPECT_TRUE(text.startsWith(declaration + "<OstrelParams stateVersion=\"2\" model=\"MIXER\" editorScale=\""))
        << text;
    EXPECT_TRUE(text.contains("noiseSeed=\"-1640531535\">")) << text;
    EXPECT_TRUE(text.endsWith("</OstrelParams>"));

    // One PARAM per parameter, at its default.
    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getNumChildElements(), param_id::count);
    for (auto* parameter : p->getParameters())
    {
        const auto& ranged = dynamic_cast<juce::RangedAudioParameter&>(*parameter);
        const auto* element = xml->getChildByAttribute("id", ranged.paramID);
        ASSERT_NE(element, nullptr) << ranged.paramID;
        EXPECT_EQ(element->getTagName(), "PARAM");
        EXPECT_FLOAT_EQ((float)element->getDoubleAttribute("value"), ranged.convertFrom0to1(ranged.getDefaultValue()))
            << ranged.paramID;
    }
    EXPECT_FLOAT_EQ((float)xml->getDoubleAttribute("editorScale"), 0.45f);

    // Saving is repeatable and leaves the live tree without the stored-only keys.
    EXPECT_EQ(save(*p), blob);
    EXPECT_FALSE(p->apvts.state.hasProperty("editorScale"));
    EXPECT_FALSE(p->apvts.state.hasProperty("noiseSeed"));
}

TEST_F(StateBlob, RestoresEverythingInANewInstanceWithTheSameHiss)
{
    auto original = makeProcessor();
    moveAwayFromDefaults(*original);
    set(*original, param_id::bypass, 0.0f); // keep the engine audible and the tape,
    set(*original, param_id::tapeIn, 1.0f); // with its hiss, in
    set(*original, param_id::blend, 0.0f);
    const auto blob = save(*original);

    auto restored = makeProcessor();
    load(*restored, blob);

    EXPECT_EQ(snapshot(*restored), snapshot(*original));
    EXPECT_FALSE(restored->mixerModel.load());
    EXPECT_FLOAT_EQ(restored->editorScale, 0.5f);
    EXPECT_EQ(restored->dsp.requestedNoiseSeed(), 777u);

    const auto originalHiss = hiss(*original);
    EXPECT_EQ(hiss(*restored), originalHiss);

    // The seed matters: a fresh instance with the default seed hisses otherwise.
    auto fresh = makeProcessor();
    load(*fresh, blobFromText(stateText("stateVersion=\"2\" model=\"LEGACY\""))); // same model, default seed
    for (const char* id : param_id::all)
        set(*fresh, id, get(*original, id));
    EXPECT_NE(hiss(*fresh), originalHiss);
}

TEST_F(StateBlob, RejectedBlobsChangeNothing)
{
    const auto valid =
        stateText("stateVersion=\"2\" model=\"MIXER\" editorScale=\"0.4\" noiseSeed=\"5\"", param("inputGain", "0.1"));
    const auto deep = declaration + juce::String::repeatedString("<OstrelParams>", 100000);
    juce::String bomb = declaration + "<!DOCTYPE OstrelParams [<!ENTITY a0 \"x\">";
    for (int i = 1; i < 10; ++i)
    {
        bomb << "<!ENTITY a" << i << " \"";
        for (int k = 0; k < 10; ++k)
            bomb << "&a" << (i - 1) << ";";
        bomb << "\">";
    }
    bomb << "]><OstrelParams model=\"&a9;\"/>";

    struct Case
    {
        const char* what;
        juce::MemoryBlock blob;
    };
    std::vector<Case> cases = {
        {"exactly 8 bytes", juce::MemoryBlock(blobFromText(valid).getData(), 8)},
        {"wrong magic", rawBlob(0x21324357, (juce::int32)valid.getNumBytesAsUTF8(), valid)},
        {"stored length 0", rawBlob(0x21324356, 0, valid)},
        {"stored length with the top bit set", rawBlob(0x21324356, (juce::int32)0x80000010, valid)},
        {"text that is not XML", blobFromText("not xml at all")},
        {"an empty text", rawBlob(0x21324356, 1, "")},
        {"another root element", blobFromText(stateText("stateVersion=\"2\"", param("inputGain", "0.1"), "Other"))},
        {"nested entities", blobFromText(bomb)},
        {"an entity reference", blobFromText(stateText("model=\"&a;\""))},
        {"nesting deeper than the format", blobFromText(stateText("", "<PARAM id=\"inputGain\"><x/></PARAM>"))},
        {"very deep nesting", blobFromText(deep)},
        {"text over 1 MiB", blobFromText(stateText("pad=\"" + juce::String::repeatedString("x", 1 << 20) + "\""))},
        {"invalid UTF-8", invalidUtf8Blob()},
        {"an attribute twice",
         blobFromText(stateText("stateVersion=\"2\"", "<PARAM id=\"speed\" id=\"tapeIn\" value=\"1\"/>"))},
        // Loads quickly, but the next save would take minutes.
        {"a hundred thousand attributes", blobFromText(stateText(hundredThousandAttributes()))},
    };

    for (const auto& c : cases)
    {
        auto p = makeProcessor();
        moveAwayFromDefaults(*p);
        const auto before = snapshot(*p);

        load(*p, c.blob); // a blob that hangs the parser runs into the test's time limit
        EXPECT_EQ(snapshot(*p), before) << c.what;
    }

    // Nothing at all.
    auto p = makeProcessor();
    moveAwayFromDefaults(*p);
    const auto before = snapshot(*p);
    p->setStateInformation(nullptr, 0);
    p->setStateInformation("VC2!", 4);
    EXPECT_EQ(snapshot(*p), before);
}

TEST_F(StateBlob, AcceptedVariantsOfTheLayout)
{
    const auto text = stateText("stateVersion=\"2\" model=\"MIXER\"", param("inputGain", "0.25"));

    // A lower-case root element is the same tree type.
    {
        auto p = makeProcessor();
        load(*p, blobFromText(text.replace("OstrelParams", "ostrelparams")));
        EXPECT_FLOAT_EQ(get(*p, param_id::inputGain), 0.25f);
    }
    // A stored length beyond the data is cut to the data.
    {
        auto p = makeProcessor();
        load(*p, blobFromText(text, 1000));
        EXPECT_FLOAT_EQ(get(*p, param_id::inputGain), 0.25f);
    }
    // A blob without parameters sets every parameter to its default.
    {
        auto p = makeProcessor();
        moveAwayFromDefaults(*p);
        load(*p, blobFromText(stateText("stateVersion=\"2\"")));
        for (auto* parameter : p->getParameters())
            EXPECT_EQ(parameter->getValue(), parameter->getDefaultValue()) << parameter->getName(32);
    }
}

TEST_F(StateBlob, EditorScaleAndSeedKeys)
{
    struct Case
    {
        const char* attributes;
        float scale;       // expected after loading over scale 0.5
        juce::uint32 seed; // expected after loading over seed 777
    };
    const Case cases[] = {
        {"editorScale=\"1.0\"", 0.6f, 777u},
        {"editorScale=\"0.1\"", 0.3375f, 777u},
        {"editorScale=\"0.4\"", 0.4f, 777u},
        {"editorScale=\"nan\"", 0.5f, 777u},
        {"editorScale=\"-inf\"", 0.5f, 777u},
        {"editorScale=\"0.4abc\"", 0.5f, 777u},
        {"noiseSeed=\"0\"", 0.5f, defaultSeed},
        {"noiseSeed=\"12345\"", 0.5f, 12345u},
        {"noiseSeed=\"-1640531535\"", 0.5f, defaultSeed},
        {"noiseSeed=\"-1\"", 0.5f, 0xffffffffu},
        {"noiseSeed=\"4294967297\"", 0.5f, 1u},           // 2^32 + 1
        {"noiseSeed=\"-4294967297\"", 0.5f, 0xffffffffu}, // -(2^32 + 1)
        {"noiseSeed=\"18446744073709551621\"", 0.5f, 5u}, // 2^64 + 5
        {"noiseSeed=\"4294967296\"", 0.5f, defaultSeed},  // 2^32 is 0: the default seed
        {"noiseSeed=\"nan\"", 0.5f, 777u},
        {"noiseSeed=\"12.5\"", 0.5f, 777u},
        {"noiseSeed=\"\"", 0.5f, 777u},
        {"", 0.5f, 777u},
    };

    for (const auto& c : cases)
    {
        auto p = makeProcessor();
        moveAwayFromDefaults(*p);
        load(*p, blobFromText(stateText(juce::String("stateVersion=\"2\" ") + c.attributes)));
        EXPECT_FLOAT_EQ(p->editorScale, c.scale) << c.attributes;
        EXPECT_EQ(p->dsp.requestedNoiseSeed(), c.seed) << c.attributes;
    }
}

TEST_F(StateBlob, WithoutASeedKeyTheNoiseRunsOn)
{
    auto reference = makeProcessor();
    auto restored = makeProcessor();
    const auto firstHiss = hiss(*reference);
    ASSERT_EQ(hiss(*restored), firstHiss);

    // Both continue from where they are; only one gets a blob without a seed.
    load(*restored, blobFromText(stateText("stateVersion=\"2\" model=\"MIXER\"")));
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> a(2, 512), b(2, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            a.setSample(ch, i, 0.01f * (float)std::sin(0.05 * i));
    b.makeCopyOf(a);
    reference->processBlock(a, midi);
    restored->processBlock(b, midi);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(a.getSample(0, i), b.getSample(0, i)) << "sample " << i;
}

TEST_F(StateBlob, ValuesThatAreNotFiniteNumbersFallBackToTheDefault)
{
    struct Case
    {
        const char* value;
        float expected; // inputGain, default 0.5
    };
    const Case cases[] = {
        {"nan", 0.5f},    {"NaN", 0.5f}, {"inf", 0.5f}, {"-inf", 0.5f}, {"1e39", 0.5f},
        {"0.3abc", 0.5f}, {"", 0.5f},    {"0.3", 0.3f}, {"7", 1.0f},    {"-2", 0.0f},
    };

    for (const auto& c : cases)
    {
        auto p = makeProcessor();
        moveAwayFromDefaults(*p);
        load(*p, blobFromText(stateText("stateVersion=\"2\"", param("inputGain", c.value) + param("wear", "0.25"))));
        EXPECT_FLOAT_EQ(get(*p, param_id::inputGain), c.expected) << c.value;
        EXPECT_FLOAT_EQ(get(*p, param_id::wear), 0.25f) << c.value;

        // The saved state carries a number again.
        const auto saved = save(*p);
        const auto xml = juce::AudioProcessor::getXmlFromBinary(saved.getData(), (int)saved.getSize());
        ASSERT_NE(xml, nullptr);
        const auto* element = xml->getChildByAttribute("id", "inputGain");
        ASSERT_NE(element, nullptr);
        EXPECT_FLOAT_EQ((float)element->getDoubleAttribute("value"), c.expected) << c.value;
    }
}

TEST_F(StateBlob, ChannelModelAndItsMigration)
{
    struct Case
    {
        const char* attributes;
        bool mixer;
    };
    const Case cases[] = {
        {"model=\"LEGACY\"", false}, // saved before the MIXER model existed
        {"model=\"MIXER\"", false},
        {"", false},
        {"stateVersion=\"2\" model=\"LEGACY\"", false},
        {"stateVersion=\"2\" model=\"legacy\"", true}, // only the exact spelling selects LEGACY
        {"stateVersion=\"2\"", true},
        {"stateVersion=\"2\" model=\"\"", true},
        {"stateVersion=\"2\" model=\"TAPE\"", true},
        {"stateVersion=\"1\" model=\"LEGACY\"", false},
        {"stateVersion=\"\" model=\"MIXER\"", true}, // the key's presence is what counts
    };

    for (bool startInMixer : {true, false})
        for (const auto& c : cases)
        {
            auto p = makeProcessor();
            if (!startInMixer)
                load(*p, blobFromText(stateText("model=\"LEGACY\"")));
            load(*p, blobFromText(stateText(c.attributes)));

            EXPECT_EQ(p->mixerModel.load(), c.mixer) << c.attributes;
            EXPECT_EQ(p->dsp.mixerModel.load(), c.mixer) << c.attributes;
            const auto& state = p->apvts.state;
            EXPECT_EQ((int)state.getProperty("stateVersion"), 2) << c.attributes;
            EXPECT_EQ(state.getProperty("model").toString(), c.mixer ? "MIXER" : "LEGACY") << c.attributes;

            // A migrated state keeps its model through every later save and load.
            auto next = makeProcessor();
            load(*next, save(*p));
            EXPECT_EQ(next->mixerModel.load(), c.mixer) << c.attributes;
        }
}

TEST_F(StateBlob, SwitchesAndTwoPositionControlsSnapAfterARestore)
{
    struct Case
    {
        const char* id;
        const char* stored;
        float expected;
    };
    const Case cases[] = {
        {"gainMode", "0.7", 1.0f}, {"gainMode", "0.5", 1.0f}, {"gainMode", "0.49", 0.0f}, {"tapeIn", "0.3", 0.0f},
        {"dbxOn", "0.5", 1.0f},    {"autoGain", "0.2", 0.0f}, {"bypass", "0.9", 1.0f},    {"speed", "0.6", 1.0f},
        {"speed", "0.4", 0.0f},    {"speed", "0.5", 1.0f},    {"tapeType", "0.3", 0.0f},  {"tapeType", "0.5", 1.0f},
    };

    for (const auto& c : cases)
    {
        auto p = makeProcessor();
        load(*p, blobFromText(stateText("stateVersion=\"2\"", param(c.id, c.stored))));
        EXPECT_EQ(get(*p, c.id), c.expected) << c.id << " stored as " << c.stored;
        EXPECT_EQ(p->apvts.getParameter(c.id)->getValue(), c.expected) << c.id << " stored as " << c.stored;
    }
}

// Whatever the reader takes must come back from the next save: a session that
// loads but cannot be saved and loaded again is lost. Junk is dropped on the
// way in, and what would change its meaning on the way out is refused.
TEST_F(StateBlob, EveryAcceptedBlobSavesToOneThatLoadsBackToTheSameValues)
{
    const auto values = [](const Snapshot& s)
    { return std::make_tuple(s.parameters, s.mixerModel, s.engineMixerModel, s.editorScale, s.seed); };

    for (const auto& c : crafted::stateTexts())
    {
        auto p = makeProcessor();
        moveAwayFromDefaults(*p);
        const auto before = snapshot(*p);
        load(*p, blobFromBytes(c.xml));

        if (!c.accepted)
        {
            EXPECT_EQ(snapshot(*p), before) << c.what;
            continue;
        }

        ASSERT_FLOAT_EQ(get(*p, param_id::inputGain), 0.25f) << c.what;
        const auto loaded = snapshot(*p);

        const auto saved = save(*p);
        EXPECT_LT(saved.getSize(), 4096u) << c.what << ": only what the plug-in reads is kept";

        auto next = makeProcessor();
        load(*next, saved);
        EXPECT_EQ(values(snapshot(*next)), values(loaded)) << c.what;
        EXPECT_EQ(save(*next), saved) << c.what;
    }
}

// A state restored into an instance that is already prepared and playing,
// with no preparation after it (a host loading a project while its transport
// runs): from the next block on the worn tape hisses with the stored seed,
// as a new instance restored from the same state and then prepared does.
// The running instance (on the default seed until then) carries the state of
// what it played before, so the two outputs agree once that state has died
// away; having played with the tape unworn, it has scheduled no dropout yet,
// so both draw their noise in the same order.
TEST_F(StateBlob, ARestoredSeedReachesARunningInstance)
{
    constexpr double rate = 44100.0;
    constexpr int blockSize = 512;
    const auto silence = [&](OstrelProcessor& p, int blocks)
    {
        std::vector<float> out;
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer(2, blockSize);
        for (int block = 0; block < blocks; ++block)
        {
            buffer.clear();
            p.processBlock(buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.insert(out.end(), buffer.getReadPointer(ch), buffer.getReadPointer(ch) + blockSize);
        }
        return out;
    };
    const auto wornTape = [](const char* model, const char* seed)
    {
        return blobFromText(stateText(juce::String("stateVersion=\"2\" model=\"") + model + "\" noiseSeed=\"" + seed
                                          + "\"",
                                      param("wear", "0.8")));
    };
    // RMS in dB of a - b over the last third of the outputs, relative to b's.
    const auto lateDifferenceDb = [](const std::vector<float>& a, const std::vector<float>& b)
    {
        double difference = 0.0, level = 0.0;
        for (size_t i = b.size() * 2 / 3; i < b.size(); ++i)
        {
            difference += ((double)a[i] - b[i]) * ((double)a[i] - b[i]);
            level += (double)b[i] * b[i];
        }
        return 10.0 * std::log10(difference / level);
    };
    constexpr int before = 43, after = 130; // about 0.5 s, then 1.5 s

    for (const char* model : {"MIXER", "LEGACY"})
    {
        SCOPED_TRACE(model);
        auto fresh = makeProcessor();
        load(*fresh, wornTape(model, "4242"));
        fresh->prepareToPlay(rate, blockSize);
        const auto reference = silence(*fresh, after);
        double power = 0.0;
        for (float x : reference)
            power += (double)x * x;
        ASSERT_GT(std::sqrt(power / (double)reference.size()), 1e-4) << "the worn tape hisses";

        const auto restoredWhileRunning = [&](const char* seed)
        {
            auto running = makeProcessor();
            load(*running, blobFromText(stateText(juce::String("stateVersion=\"2\" model=\"") + model + "\"")));
            running->prepareToPlay(rate, blockSize);
            silence(*running, before);
            load(*running, wornTape(model, seed));
            return silence(*running, after);
        };

        const double sameSeedDb = lateDifferenceDb(restoredWhileRunning("4242"), reference);
        const double otherSeedDb = lateDifferenceDb(restoredWhileRunning("4243"), reference);
        std::printf("%s: restored while running vs fresh, same seed %.1f dB, other seed %.1f dB\n", model, sameSeedDb,
                    otherSeedDb);
        EXPECT_LT(sameSeedDb, -100.0) << "the running instance does not hiss with the restored seed";
        EXPECT_GT(otherSeedDb, -10.0) << "the comparison does not hear the seed";
    }
}
