// The module as a VST3 host scans and opens it, with no framework in between:
// its exports and exit function, the factory, the two classes in all three
// information forms, the controller's parameter list and program, and the
// component's state. One source for both systems: the Linux module is checked
// by vst3_raw_factory_tests (tests/host), the Windows module under wine by
// windows_vst3_tests; only the class ids' byte order and the names of the
// entry points differ.
#include "TestModule.h"
#include "Vst3Module.h"
#include "Vst3Plugin.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Steinberg;
using bare_host::asciiOf;

namespace
{
#if defined(_WIN32)
constexpr bool windowsModule = true;
#else
constexpr bool windowsModule = false;
#endif

std::string hexBytes(const TUID id)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < 16; ++i)
    {
        const auto b = (unsigned char)id[i];
        if (i > 0)
            out += ' ';
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::string textOf(const char8* text)
{
    return text;
}

std::string textOf(const char16* text)
{
    return asciiOf(text);
}

// The framework's string hash: h = 31 h + c, wrapping at 32 bits.
uint32 stringHash(const char* text)
{
    uint32 h = 0;
    for (; *text != 0; ++text)
        h = 31u * h + (unsigned char)*text;
    return h;
}

struct ExpectedClass
{
    const char* idBytes;
    const char* category;
};

// The class ids are the words 0xABCDEF01, 0x9182FAEB (component) or
// 0x1234ABCD (controller), 'KsvA', 'LmDr'. The Linux module stores them as
// they read; the Windows module in the COM GUID byte order, with the first
// word and the two halves of the second little-endian.
const ExpectedClass expectedClasses[] = {
#if defined(_WIN32)
    {"01 EF CD AB 82 91 EB FA 4B 73 76 41 4C 6D 44 72", "Audio Module Class"},
    {"01 EF CD AB 34 12 CD AB 4B 73 76 41 4C 6D 44 72", "Component Controller Class"},
#else
    {"AB CD EF 01 91 82 FA EB 4B 73 76 41 4C 6D 44 72", "Audio Module Class"},
    {"AB CD EF 01 12 34 AB CD 4B 73 76 41 4C 6D 44 72", "Component Controller Class"},
#endif
};

// What all three information forms carry.
template <typename Info>
void expectCommonClassInfo(const Info& info, const ExpectedClass& expected)
{
    EXPECT_EQ(hexBytes(info.cid), expected.idBytes);
    EXPECT_STREQ(info.category, expected.category);
    EXPECT_EQ(textOf(info.name), "KA Lumadrift");
    EXPECT_EQ(info.cardinality, PClassInfo::kManyInstances);
}

// What the extended and the Unicode forms add, in 8-bit or UTF-16 text.
template <typename Info>
void expectExtendedClassInfo(const Info& info, const ExpectedClass& expected)
{
    expectCommonClassInfo(info, expected);
    EXPECT_EQ(info.classFlags, 0u);
    EXPECT_STREQ(info.subCategories, "Fx|Distortion");
    EXPECT_EQ(textOf(info.vendor), "Kestrovan Audio");
    EXPECT_EQ(textOf(info.version), "2.1.0");
    EXPECT_EQ(textOf(info.sdkVersion), "VST 3.8.0");
}

// A growable in-memory stream, as a host passes to getState.
class ByteStream : public IBStream
{
public:
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        const auto n = (int32)std::min<size_t>((size_t)std::max(numBytes, 0), data.size() - position);
        std::memcpy(buffer, data.data() + position, (size_t)n);
        position += (size_t)n;
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        return kResultOk;
    }
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (position + (size_t)numBytes > data.size())
            data.resize(position + (size_t)numBytes);
        std::memcpy(data.data() + position, buffer, (size_t)numBytes);
        position += (size_t)numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result) override
    {
        const int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? (int64)position : (int64)data.size();
        position = (size_t)std::clamp<int64>(base + pos, 0, (int64)data.size());
        if (result != nullptr)
            *result = (int64)position;
        return kResultOk;
    }
    tresult PLUGIN_API tell(int64* pos) override
    {
        *pos = (int64)position;
        return kResultOk;
    }

    std::vector<char> data;
    size_t position = 0;
};

// Every test ends as a host unloads the module: the factory released and the
// exit function (ModuleExit, ExitDll) reporting success.
class ModuleFactory : public testing::Test
{
protected:
    void SetUp() override
    {
        module = std::make_unique<bare_host::Vst3Module>(bare_host::modulePathUnderTest());
        ASSERT_EQ(module->error(), "");
        factory = module->factory();
    }

    void TearDown() override
    {
        if (module != nullptr && module->error().empty())
        {
            EXPECT_TRUE(module->leave()) << "the module's exit function";
        }
    }

    template <typename Interface>
    Interface* factoryAs(const TUID iid)
    {
        void* object = nullptr;
        return factory->queryInterface(iid, &object) == kResultOk ? static_cast<Interface*>(object) : nullptr;
    }

    std::unique_ptr<bare_host::Vst3Module> module;
    IPluginFactory* factory = nullptr;
};
} // namespace

TEST_F(ModuleFactory, ExportsItsOwnSystemsEntryPointsAndTheFactoryNamesItsVendor)
{
    const struct
    {
        const char* name;
        bool exported;
    } exports[] = {
        {"GetPluginFactory", true}, {"ModuleEntry", !windowsModule}, {"ModuleExit", !windowsModule},
        {"InitDll", windowsModule}, {"ExitDll", windowsModule},
    };
    for (const auto& e : exports)
        EXPECT_EQ(module->symbol(e.name) != nullptr, e.exported) << e.name;

    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Kestrovan Audio");
    EXPECT_STREQ(info.url, "");
    EXPECT_STREQ(info.email, "");
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
}

TEST_F(ModuleFactory, TwoClassesInAllThreeForms)
{
    ASSERT_EQ(factory->countClasses(), 2);
    auto* factory2 = factoryAs<IPluginFactory2>(IPluginFactory2_iid);
    auto* factory3 = factoryAs<IPluginFactory3>(IPluginFactory3_iid);
    ASSERT_NE(factory2, nullptr);
    ASSERT_NE(factory3, nullptr);

    for (int32 i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(expectedClasses[i].category);

        PClassInfo plain{};
        ASSERT_EQ(factory->getClassInfo(i, &plain), kResultOk);
        expectCommonClassInfo(plain, expectedClasses[i]);

        PClassInfo2 extended{};
        ASSERT_EQ(factory2->getClassInfo2(i, &extended), kResultOk);
        expectExtendedClassInfo(extended, expectedClasses[i]);

        PClassInfoW unicode{};
        ASSERT_EQ(factory3->getClassInfoUnicode(i, &unicode), kResultOk);
        expectExtendedClassInfo(unicode, expectedClasses[i]);
    }

    // The component names the controller class by the same bytes.
    bare_host::Vst3Plugin plugin(*factory);
    ASSERT_EQ(plugin.error(), "");
    TUID controllerId{};
    ASSERT_EQ(plugin.component->getControllerClassId(controllerId), kResultOk);
    EXPECT_EQ(hexBytes(controllerId), expectedClasses[1].idBytes);

    factory3->release();
    factory2->release();
}

TEST_F(ModuleFactory, ControllerListsTheSixteenParametersThenTheHostBypass)
{
    bare_host::Vst3Plugin plugin(*factory);
    ASSERT_EQ(plugin.error(), "");

    // Identifier, title and VST3 parameter number: the identifier's string
    // hash with the top bit cleared. Hosts store these numbers with their
    // automation, so they are pinned here as well as derived. The last is the
    // host bypass the wrapper adds ('byps'), which has no identifier.
    const struct
    {
        const char* identifier;
        const char* title;
        Vst::ParamID number;
    } expected[] = {
        {"inputGain", "Input Gain", 1706566249u},
        {"lowGain", "EQ Low", 356096243u},
        {"highGain", "EQ High", 461831233u},
        {"gainMode", "Gain Mode", 271917506u},
        {"tapeDrive", "Drive", 1616599432u},
        {"wowFlutter", "Flutter", 1466065533u},
        {"wear", "Age", 3645311u},
        {"bias", "Bias", 3023545u},
        {"speed", "Speed", 109641799u},
        {"tapeIn", "Tape In", 1266515431u},
        {"tapeType", "Tape Type", 1645926268u},
        {"dbxOn", "DBX", 95389497u},
        {"outputLevel", "Output Level", 1305086723u},
        {"blend", "Ghost", 93823057u},
        {"bypass", "Bypass", 773352680u},
        {"autoGain", "Auto Gain", 1438330318u},
        {nullptr, "Bypass", 0x62797073u},
    };
    ASSERT_EQ(plugin.controller->getParameterCount(), 17);
    for (int32 i = 0; i < 17; ++i)
    {
        const auto& e = expected[i];
        Vst::ParameterInfo info{};
        ASSERT_EQ(plugin.controller->getParameterInfo(i, info), kResultOk);
        EXPECT_EQ(asciiOf(info.title), e.title) << "index " << i;
        EXPECT_EQ(info.id, e.number) << e.title;
        if (e.identifier != nullptr)
        {
            EXPECT_EQ(info.id, stringHash(e.identifier) & 0x7fffffffu) << e.identifier;
        }
        EXPECT_EQ((info.flags & Vst::ParameterInfo::kIsBypass) != 0, e.identifier == nullptr) << e.title;
    }
}

// Hosts and the SDK's validator list the programs the controller publishes;
// each needs a name.
TEST_F(ModuleFactory, TheSingleProgramIsNamedDefault)
{
    bare_host::Vst3Plugin plugin(*factory);
    ASSERT_EQ(plugin.error(), "");
    void* obj = nullptr;
    ASSERT_EQ(plugin.controller->queryInterface(Vst::IUnitInfo_iid, &obj), kResultOk);
    auto* units = static_cast<Vst::IUnitInfo*>(obj);

    ASSERT_EQ(units->getProgramListCount(), 1);
    Vst::ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
    ASSERT_EQ(list.programCount, 1);
    Vst::String128 name{};
    ASSERT_EQ(units->getProgramName(list.id, 0, name), kResultOk);
    EXPECT_EQ(asciiOf(name), "Default");
    units->release();
}

TEST_F(ModuleFactory, ComponentStateIsOurBlobThenTheWrapperTrailer)
{
    bare_host::Vst3Plugin plugin(*factory);
    ASSERT_EQ(plugin.error(), "");

    ByteStream stream;
    ASSERT_EQ(plugin.component->getState(&stream), kResultOk);
    const std::string bytes(stream.data.begin(), stream.data.end());
    ASSERT_GT(bytes.size(), 9u);
    EXPECT_EQ(bytes.substr(0, 4), "VC2!");

    uint32 length = 0;
    std::memcpy(&length, bytes.data() + 4, 4);
    ASSERT_LT(8u + length, bytes.size());
    const std::string xml = bytes.substr(8, length);
    EXPECT_EQ(bytes[8 + length], '\0');
    EXPECT_EQ(xml.find('\n'), std::string::npos);
    EXPECT_NE(xml.find("<OstrelParams"), std::string::npos);
    EXPECT_NE(xml.find("stateVersion=\"2\""), std::string::npos);
    EXPECT_NE(xml.find("model=\"MIXER\""), std::string::npos);

    const std::string trailer = "JUCEPrivateData";
    EXPECT_EQ(bytes.substr(bytes.size() - trailer.size()), trailer);

    // The same bytes restore into a fresh component.
    bare_host::Vst3Plugin other(*factory);
    ASSERT_EQ(other.error(), "");
    stream.position = 0;
    EXPECT_EQ(other.component->setState(&stream), kResultOk);
}
