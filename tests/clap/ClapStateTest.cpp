// The state extension: the saved bytes are the processor's blob, a load reads
// the whole stream in whatever pieces the host hands over, and a refused
// blob changes nothing and says so.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClapTestHost.h"
#include "CraftedStates.h"

using clap_test::blobFromText;
using clap_test::Instance;

namespace
{
using Bytes = std::vector<std::uint8_t>;

std::string xmlOf(const Bytes& blob)
{
    return std::string(blob.begin() + 8, blob.end() - 1);
}

// Moves a handful of parameters away from their defaults, outside processing.
void moveAway(Instance& instance)
{
    for (const auto& [name, value] :
         {std::pair{"Drive", 0.42}, {"Speed", 1.0}, {"Bias", 0.3}, {"Bypass", 1.0}, {"Output Level", 0.6}})
        instance.setOutsideProcessing(instance.idOf(name), value);
}
} // namespace

TEST(ClapState, SaveWritesExactlyTheBlob)
{
    Instance instance;
    moveAway(instance);
    const auto saved = instance.save();

    ASSERT_GT(saved.size(), 9u);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 4), "VC2!");
    const std::uint32_t length = saved[4] | saved[5] << 8 | saved[6] << 16 | (std::uint32_t)saved[7] << 24;
    EXPECT_EQ(length + 9, saved.size()) << "no trailer after the blob";
    EXPECT_EQ(saved.back(), 0);

    const auto xml = xmlOf(saved);
    EXPECT_EQ(xml.find('\n'), std::string::npos);
    EXPECT_NE(xml.find("<OstrelParams"), std::string::npos);
    EXPECT_NE(xml.find("id=\"tapeDrive\" value=\"0.42"), std::string::npos) << xml;
}

TEST(ClapState, RoundTripInAnyPieceSize)
{
    Instance source;
    moveAway(source);
    const auto saved = source.save();

    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, saved.size(), std::size_t{1} << 20})
    {
        SCOPED_TRACE(piece);
        Instance restored;
        restored.requests = {};
        EXPECT_TRUE(restored.load(saved, piece));
        EXPECT_EQ(restored.allValues(), source.allValues());
        // The host rereads values and texts after a load.
        EXPECT_EQ(restored.requests.rescans, 1);
        EXPECT_EQ(restored.requests.lastRescanFlags, clap_abi::paramRescanValues | clap_abi::paramRescanText);
    }
}

TEST(ClapState, RefusedBlobsReturnFalseAndChangeNothing)
{
    const std::string validXml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <OstrelParams stateVersion=\"2\" model=\"MIXER\">"
        "<PARAM id=\"tapeDrive\" value=\"0.9\"/></OstrelParams>";
    auto wrongMagic = blobFromText(validXml);
    wrongMagic[0] = 'X';
    auto zeroLength = blobFromText(validXml);
    std::memset(zeroLength.data() + 4, 0, 4);
    auto negativeLength = blobFromText(validXml);
    negativeLength[7] = 0x80;

    const struct
    {
        const char* what;
        Bytes bytes;
    } refused[] = {
        {"empty stream", {}},
        {"eight bytes", Bytes{'V', 'C', '2', '!', 1, 0, 0, 0}},
        {"wrong magic", wrongMagic},
        {"length zero", zeroLength},
        {"length with its top bit set", negativeLength},
        {"not XML", blobFromText("tape tape tape")},
        {"another root element", blobFromText("<Other><PARAM id=\"tapeDrive\" value=\"0.9\"/></Other>")},
        {"a raw VST3 trailer alone", Bytes(64, 0)},
    };

    Instance instance;
    moveAway(instance);
    const auto before = instance.save();
    const auto valuesBefore = instance.allValues();

    for (const auto& r : refused)
    {
        instance.requests = {};
        EXPECT_FALSE(instance.load(r.bytes, 1)) << r.what;
        EXPECT_EQ(instance.allValues(), valuesBefore) << r.what;
        EXPECT_EQ(instance.save(), before) << r.what;
        EXPECT_EQ(instance.requests.rescans, 0) << r.what;
    }

    // The valid form of the same blob is taken.
    EXPECT_TRUE(instance.load(blobFromText(validXml)));
    EXPECT_NEAR(instance.value(instance.idOf("Drive")), 0.9, 1e-6);
}

// The crafted texts the processor's own tests use, through the host's state
// stream: each is taken whole or refused whole, and a refused one (a damaged
// project state) leaves the instance as it was instead of resetting it.
TEST(ClapState, CraftedStatesAreTakenWholeOrRefusedWhole)
{
    for (const auto& c : crafted::stateTexts())
    {
        SCOPED_TRACE(c.what);
        Instance instance;
        moveAway(instance);
        const auto before = instance.save();
        const auto valuesBefore = instance.allValues();

        EXPECT_EQ(instance.load(blobFromText(c.xml)), c.accepted);
        if (!c.accepted)
        {
            EXPECT_EQ(instance.allValues(), valuesBefore);
            EXPECT_EQ(instance.save(), before);
            continue;
        }
        EXPECT_NEAR(instance.value(instance.idOf("Input Gain")), 0.25, 1e-6);
        Instance reloaded;
        EXPECT_TRUE(reloaded.load(instance.save()));
        EXPECT_EQ(reloaded.allValues(), instance.allValues());
    }
}

TEST(ClapState, AStreamThatFailsMidwayIsRefused)
{
    Instance source, target;
    moveAway(source);
    const auto saved = source.save();
    const auto valuesBefore = target.allValues();

    struct Failing
    {
        const Bytes& bytes;
        std::size_t at = 0;
    } failing{saved};
    const clap_abi::InputStream stream{&failing, [](const clap_abi::InputStream* s, void* buffer, std::uint64_t)
                                      {
                                          auto& f = *static_cast<Failing*>(s->ctx);
                                          if (f.at >= 10)
                                              return std::int64_t{-1};
                                          static_cast<std::uint8_t*>(buffer)[0] = f.bytes[f.at++];
                                          return std::int64_t{1};
                                      }};
    EXPECT_FALSE(target.state().load(&target.get(), &stream));
    EXPECT_EQ(target.allValues(), valuesBefore);
}

TEST(ClapState, ALegacyStateChangesTheModelTexts)
{
    Instance instance;
    const auto high = instance.idOf("EQ High");
    char text[32];
    instance.params().valueToText(&instance.get(), high, 1.0, text, sizeof(text));
    EXPECT_STREQ(text, "+10.2 dB");

    EXPECT_TRUE(instance.load(blobFromText("<OstrelParams model=\"LEGACY\"/>")));
    instance.params().valueToText(&instance.get(), high, 1.0, text, sizeof(text));
    EXPECT_STREQ(text, "+15.0 dB");
    EXPECT_NE(instance.requests.lastRescanFlags & clap_abi::paramRescanText, 0u);
}

TEST(ClapState, HostValuesSetWhileProcessingAreSaved)
{
    Instance instance;
    instance.start(48000.0, 256);
    std::vector<float> left(256, 0.0f), right(256, 0.0f);
    const auto drive = instance.idOf("Drive");
    instance.process(left.data(), right.data(), 256, {clap_test::valueEvent(drive, 0.33, 10)});

    // The processor took the value at once; the stored state follows before
    // any main-thread callback has run.
    EXPECT_NEAR(instance.value(drive), 0.33, 1e-6);
    Instance other;
    EXPECT_TRUE(other.load(instance.save()));
    EXPECT_NEAR(other.value(drive), 0.33, 1e-6);

    // And the main-thread callback the plug-in asked for brings the rest along.
    EXPECT_GE(instance.requests.callbacks, 1);
    instance.pumpMainThread();
    EXPECT_EQ(instance.requests.callbacks, 0);
}
