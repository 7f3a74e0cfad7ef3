// The Windows module as a VST3 host scans it: entry points, the factory, the
// two classes in all three information forms with their class ids in the
// Windows (COM GUID) byte order, and the controller's parameter list.
#include "TestModule.h"
#include "Vst3Module.h"
#include "Vst3Plugin.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <memory>
#include <string>

using namespace Steinberg;
using bare_host::asciiOf;

namespace
{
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

struct ExpectedClass
{
    const char* idBytes;
    const char* category;
};

// 0xABCDEF01, 0x9182FAEB / 0x1234ABCD, 'KsvA', 'LmDr': the first word and the
// two halves of the second little-endian, the codes as they read.
const ExpectedClass expectedClasses[] = {
    {"01 EF CD AB 82 91 EB FA 4B 73 76 41 4C 6D 44 72", "Audio Module Class"},
    {"01 EF CD AB 34 12 CD AB 4B 73 76 41 4C 6D 44 72", "Component Controller Class"},
};

class WindowsFactory : public testing::Test
{
protected:
    void SetUp() override
    {
        module = std::make_unique<bare_host::Vst3Module>(bare_host::modulePathUnderTest());
        ASSERT_EQ(module->error(), "");
        factory = module->factory();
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

TEST_F(WindowsFactory, EntryPointsReportSuccessAndTheFactoryItsVendor)
{
    EXPECT_EQ(module->symbol("ModuleEntry"), nullptr) << "the Linux entry points belong to the Linux module";

    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Kestrovan Audio");
    EXPECT_STREQ(info.url, "");
    EXPECT_STREQ(info.email, "");
    EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);

    EXPECT_TRUE(module->leave()) << "ExitDll";
}

TEST_F(WindowsFactory, TwoClassesInAllThreeFormsWithWindowsByteOrder)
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
        EXPECT_EQ(hexBytes(plain.cid), expectedClasses[i].idBytes);
        EXPECT_STREQ(plain.category, expectedClasses[i].category);
        EXPECT_STREQ(plain.name, "KA Lumadrift");
        EXPECT_EQ(plain.cardinality, PClassInfo::kManyInstances);

        PClassInfo2 extended{};
        ASSERT_EQ(factory2->getClassInfo2(i, &extended), kResultOk);
        EXPECT_EQ(hexBytes(extended.cid), expectedClasses[i].idBytes);
        EXPECT_STREQ(extended.category, expectedClasses[i].category);
        EXPECT_STREQ(extended.name, "KA Lumadrift");
        EXPECT_EQ(extended.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ(extended.classFlags, 0u);
        EXPECT_STREQ(extended.subCategories, "Fx|Distortion");
        EXPECT_STREQ(extended.vendor, "Kestrovan Audio");
        EXPECT_STREQ(extended.version, "2.1.0");
        EXPECT_STREQ(extended.sdkVersion, "VST 3.8.0");

        PClassInfoW unicode{};
        ASSERT_EQ(factory3->getClassInfoUnicode(i, &unicode), kResultOk);
        EXPECT_EQ(hexBytes(unicode.cid), expectedClasses[i].idBytes);
        EXPECT_STREQ(unicode.category, expectedClasses[i].category);
        EXPECT_EQ(asciiOf(unicode.name), "KA Lumadrift");
        EXPECT_EQ(unicode.cardinality, PClassInfo::kManyInstances);
        EXPECT_EQ(unicode.classFlags, 0u);
        EXPECT_STREQ(unicode.subCategories, "Fx|Distortion");
        EXPECT_EQ(asciiOf(unicode.vendor), "Kestrovan Audio");
        EXPECT_EQ(asciiOf(unicode.version), "2.1.0");
        EXPECT_EQ(asciiOf(unicode.sdkVersion), "VST 3.8.0");
    }

    // The component names the controller class by the same Windows bytes.
    bare_host::Vst3Plugin plugin(*factory);
    ASSERT_EQ(plugin.error(), "");
    TUID controllerId{};
    ASSERT_EQ(plugin.component->getControllerClassId(controllerId), kResultOk);
    EXPECT_EQ(hexBytes(controllerId), expectedClasses[1].idBytes);

    factory3->release();
    factory2->release();
}

TEST_F(WindowsFactory, ControllerListsTheSixteenParametersThenTheHostBypass)
{
    bare_host::Vst3Plugin plugin(*factory);
    ASSERT_EQ(plugin.error(), "");

    // Title and VST3 parameter number (the identifier's string hash, top bit
    // cleared); hosts store these numbers with their automation.
    const struct
    {
        const char* title;
        Vst::ParamID number;
    } expected[] = {
        {"Input Gain", 1706566249u},   {"EQ Low", 356096243u},   {"EQ High", 461831233u},    {"Gain Mode", 271917506u},
        {"Drive", 1616599432u},        {"Flutter", 1466065533u}, {"Age", 3645311u},          {"Bias", 3023545u},
        {"Speed", 109641799u},         {"Tape In", 1266515431u}, {"Tape Type", 1645926268u}, {"DBX", 95389497u},
        {"Output Level", 1305086723u}, {"Ghost", 93823057u},     {"Bypass", 773352680u},     {"Auto Gain", 1438330318u},
        {"Bypass", 0x62797073u},
    };
    ASSERT_EQ(plugin.controller->getParameterCount(), 17);
    for (int32 i = 0; i < 17; ++i)
    {
        Vst::ParameterInfo info{};
        ASSERT_EQ(plugin.controller->getParameterInfo(i, info), kResultOk);
        EXPECT_EQ(asciiOf(info.title), expected[i].title) << "index " << i;
        EXPECT_EQ(info.id, expected[i].number) << expected[i].title;
        EXPECT_EQ((info.flags & Vst::ParameterInfo::kIsBypass) != 0, i == 16) << expected[i].title;
    }
}
