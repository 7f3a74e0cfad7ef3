// The module as a VST3 host sees it before any framework is involved: its
// exports, the factory and class information, and the controller's parameter
// list, read through the VST3 interface headers alone.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <vector>

#include "RawVst3Module.h"

using namespace Steinberg;

namespace
{
const char* modulePath = nullptr;

// Keeps only code units below 128 and turns each other unit into '?', so a non-ASCII name can
// never compare equal to an ASCII literal by accident.
std::string fromUtf16(const char16* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out.push_back(*text < 128 ? (char)*text : '?');
    return out;
}

// Formats the 16 id bytes as two upper-case hex digits each, separated by single spaces (47
// characters), so a mismatch shows up in the failure message as readable bytes.
std::string bytes(const TUID id)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < 16; ++i)
    {
        const auto b = (unsigned char)id[i];
        out += digits[b >> 4];
        out += digits[b & 15];
        if (i < 15)
            out += ' ';
    }
    return out;
}

// The framework's string hash: h = 31 h + c, wrapping at 32 bits.
uint32 stringHash(const char* text)
{
    // Each byte counts as unsigned (0 to 255). For "bias" the steps are 98, 3143, 97530, 3023545.
    uint32 h = 0;
    for (; *text != 0; ++text)
        h = 31u * h + (unsigned char)*text;
    return h;
}

// A growable in-memory stream, as a host passes to getState.
class ByteStream : public IBStream
{
public:
    // Offers no other interface, so the component sees only the plain stream calls below.
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override
    {
        *obj = nullptr;
        return kNoInterface;
    }
    // There is no reference count: the stream lives on the test's stack, and its scope alone
    // decides its lifetime.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // A negative count reads nothing, and a count past the end is cut to the bytes left, so a
        // read at the end succeeds with zero bytes.
        const auto n = (int32)std::min<size_t>((size_t)std::max(numBytes, 0), data.size() - position);
        std::memcpy(buffer, data.data() + position, (size_t)n);
        position += (size_t)n;
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        return kResultOk;
    }
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        // Writing past the end grows the buffer; writing after a seek back into the data
        // overwrites it in place.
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
        // Any mode other than set or current counts from the end. The sum is clamped to [0, size],
        // so a seek can never extend the data.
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

    // Holds everything written so far. position is the shared cursor for read, write, seek and
    // tell.
    std::vector<char> data;
    size_t position = 0;
};

class Module
{
public:
    // RTLD_NOW resolves every symbol at load time, so an unresolved symbol fails here and shows in
    // SetUp's dlerror message rather than later in a test.
    Module()
        : handle(dlopen(modulePath, RTLD_NOW | RTLD_LOCAL))
    {
    }
    ~Module()
    {
        if (handle != nullptr)
            dlclose(handle);
    }
    // Returns null when the load failed, so symbol checks fail instead of crashing.
    void* symbol(const char* name) const { return handle != nullptr ? dlsym(handle, name) : nullptr; }
    void* handle;
};

class RawFactory : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(module.handle, nullptr) << dlerror();
        // ModuleEntry gets the library handle and must succeed before GetPluginFactory is called,
        // which is the order a Linux host uses.
        auto entry = (bool (*)(void*))module.symbol("ModuleEntry");
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry(module.handle));
        auto getFactory = (IPluginFactory * (*)()) module.symbol("GetPluginFactory");
        ASSERT_NE(getFactory, nullptr);
        factory = getFactory();
        ASSERT_NE(factory, nullptr);
    }

    void TearDown() override
    {
        if (factory != nullptr)
            factory->release();
        // The factory is released before ModuleExit runs, and ModuleExit is called only when it is
        // exported.
        if (auto exitFn = (bool (*)())module.symbol("ModuleExit"))
        {
            EXPECT_TRUE(exitFn());
        }
    }

    template <typename Interface>
    Interface* query(const TUID iid)
    {
        void* obj = nullptr;
        // A successful query adds a reference, which the caller must release.
        if (factory->queryInterface(iid, &obj) != kResultOk)
            return nullptr;
        return static_cast<Interface*>(obj);
    }

    Module module;
    IPluginFactory* factory = nullptr;
};

struct ExpectedClass
{
    const char* idBytes;
    const char* category;
};

// Order matches the factory's class indices 0 and 1.
const ExpectedClass expectedClasses[] = {
    {"AB CD EF 01 91 82 FA EB 4B 73 76 41 4C 6D 44 72", "Audio Module Class"},
    {"AB CD EF 01 12 34 AB CD 4B 73 76 41 4C 6D 44 72", "Component Controller Class"},
};
} // namespace

TEST_F(RawFactory, ExportsAndFactoryInformation)
{
    EXPECT_NE(module.symbol("GetPluginFactory"), nullptr);
    EXPECT_NE(module.symbol("ModuleEntry"), nullptr);
    EXPECT_NE(module.symbol("ModuleExit"), nullptr);

    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Kestrovan Audio");
    EXPECT_STREQ(info.url, "");
    EXPECT_STREQ(info.email, "");
    EXPECT_EQ(info.flags, 16);
}

TEST_F(RawFactory, TwoClassesInAllThreeForms)
{
    ASSERT_EQ(factory->countClasses(), 2);
    auto* factory2 = query<IPluginFactory2>(IPluginFactory2_iid);
    auto* factory3 = query<IPluginFactory3>(IPluginFactory3_iid);
    ASSERT_NE(factory2, nullptr);
    ASSERT_NE(factory3, nullptr);

    for (int32 i = 0; i < 2; ++i)
    {
        // Labels failures inside this loop with the class being checked.
        SCOPED_TRACE(expectedClasses[i].category);

        PClassInfo plain{};
        ASSERT_EQ(factory->getClassInfo(i, &plain), kResultOk);
        EXPECT_EQ(bytes(plain.cid), expectedClasses[i].idBytes);
        EXPECT_STREQ(plain.category, expectedClasses[i].category);
        EXPECT_STREQ(plain.name, "KA Lumadrift");
        EXPECT_EQ(plain.cardinality, 0x7fffffff);

        PClassInfo2 extended{};
        ASSERT_EQ(factory2->getClassInfo2(i, &extended), kResultOk);
        EXPECT_EQ(bytes(extended.cid), expectedClasses[i].idBytes);
        EXPECT_STREQ(extended.category, expectedClasses[i].category);
        EXPECT_STREQ(extended.name, "KA Lumadrift");
        EXPECT_EQ(extended.classFlags, 0u);
        EXPECT_STREQ(extended.subCategories, "Fx|Distortion");
        EXPECT_STREQ(extended.vendor, "Kestrovan Audio");
        EXPECT_STREQ(extended.version, "2.1.0");
        EXPECT_STREQ(extended.sdkVersion, "VST 3.8.0");

        PClassInfoW unicode{};
        ASSERT_EQ(factory3->getClassInfoUnicode(i, &unicode), kResultOk);
        EXPECT_EQ(bytes(unicode.cid), expectedClasses[i].idBytes);
        EXPECT_STREQ(unicode.category, expectedClasses[i].category);
        EXPECT_EQ(fromUtf16(unicode.name), "KA Lumadrift");
        EXPECT_STREQ(unicode.subCategories, "Fx|Distortion");
        EXPECT_EQ(fromUtf16(unicode.vendor), "Kestrovan Audio");
        EXPECT_EQ(fromUtf16(unicode.version), "2.1.0");
        EXPECT_EQ(fromUtf16(unicode.sdkVersion), "VST 3.8.0");
    }

    factory3->release();
    factory2->release();
}

// A component and its controller, connected as a host connects them.
class ConnectedPair
{
public:
    // Adopts the four pointers from rawvst3::hookUp. Any of them may be null, so callers check
    // valid() first.
    explicit ConnectedPair(IPluginFactory& factory)
    {
        const auto pair = rawvst3::hookUp(factory);
        component = pair.component;
        controller = pair.controller;
        componentPoint = pair.componentPoint;
        controllerPoint = pair.controllerPoint;
    }

    ~ConnectedPair()
    {
        // Tears down in reverse: the points are disconnected both ways and released first, then
        // the controller and then the component are terminated and released.
        if (componentPoint != nullptr && controllerPoint != nullptr)
        {
            componentPoint->disconnect(controllerPoint);
            controllerPoint->disconnect(componentPoint);
        }
        for (auto* point : {componentPoint, controllerPoint})
            if (point != nullptr)
                point->release();
        if (controller != nullptr)
        {
            controller->terminate();
            controller->release();
        }
        if (component != nullptr)
        {
            component->terminate();
            component->release();
        }
    }

    bool valid() const { return component != nullptr && controller != nullptr && componentPoint && controllerPoint; }

    Vst::IComponent* component = nullptr;
    Vst::IEditController* controller = nullptr;
    Vst::IConnectionPoint* componentPoint = nullptr;
    Vst::IConnectionPoint* controllerPoint = nullptr;
};

TEST_F(RawFactory, ComponentStateIsOurBlobThenTheWrapperTrailer)
{
    ConnectedPair pair(*factory);
    ASSERT_TRUE(pair.valid());

    ByteStream stream;
    ASSERT_EQ(pair.component->getState(&stream), kResultOk);
    // Expected layout: a 4-byte tag, a 4-byte length in host byte order, an XML text of that
    // length, a NUL byte, and a trailer at the very end.
    const std::string bytes(stream.data.begin(), stream.data.end());
    ASSERT_GT(bytes.size(), 9u);
    EXPECT_EQ(bytes.substr(0, 4), "VC2!");

    uint32 length = 0;
    std::memcpy(&length, bytes.data() + 4, 4);
    // Ensures the NUL after the XML lies inside the data. For example, a length of 100 puts the
    // XML at bytes 8 to 107 and the NUL at byte 108, so the size must be at least 109.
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
    ConnectedPair other(*factory);
    ASSERT_TRUE(other.valid());
    // getState left the cursor at the end; without this rewind, setState would read nothing.
    stream.position = 0;
    EXPECT_EQ(other.component->setState(&stream), kResultOk);
}

TEST_F(RawFactory, ControllerListsSeventeenParameterNumbers)
{
    ConnectedPair pair(*factory);
    ASSERT_TRUE(pair.valid());
    auto* controller = pair.controller;

    const char* ids[] = {"inputGain",   "lowGain", "highGain", "gainMode", "tapeDrive", "wowFlutter",
                         "wear",        "bias",    "speed",    "tapeIn",   "tapeType",  "dbxOn",
                         "outputLevel", "blend",   "bypass",   "autoGain"};
    // Indices 0 to 15 follow the names list, including a hashed parameter named bypass. Index 16
    // is a separate parameter with a fixed id.
    ASSERT_EQ(controller->getParameterCount(), 17);
    for (int32 i = 0; i < 16; ++i)
    {
        Vst::ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
        // Only the hash's low 31 bits form the id, so the expected value is masked the same way.
        EXPECT_EQ(info.id, stringHash(ids[i]) & 0x7fffffffu) << ids[i];
    }
    Vst::ParameterInfo bypass{};
    ASSERT_EQ(controller->getParameterInfo(16, bypass), kResultOk);
    EXPECT_EQ(bypass.id, 0x62797073u);
    EXPECT_EQ(fromUtf16(bypass.title), "Bypass");
    EXPECT_NE(bypass.flags & Vst::ParameterInfo::kIsBypass, 0);
}

// Hosts and the SDK's validator list the programs the controller publishes;
// each needs a name.
TEST_F(RawFactory, TheSingleProgramIsNamedDefault)
{
    ConnectedPair pair(*factory);
    ASSERT_TRUE(pair.valid());
    void* obj = nullptr;
    // The interface comes from the controller, and the reference it adds is released at the end of
    // the test.
    ASSERT_EQ(pair.controller->queryInterface(Vst::IUnitInfo_iid, &obj), kResultOk);
    auto* units = static_cast<Vst::IUnitInfo*>(obj);

    ASSERT_EQ(units->getProgramListCount(), 1);
    Vst::ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
    ASSERT_EQ(list.programCount, 1);
    Vst::String128 name{};
    // The program is looked up by the list's id, not by its index.
    ASSERT_EQ(units->getProgramName(list.id, 0, name), kResultOk);
    EXPECT_EQ(fromUtf16(name), "Default");
    units->release();
}

int main(int argc, char** argv)
{
    // modulePath is passed along with a usage text. Every Module reads it when it is built, so it
    // must hold the path before any fixture is set up.
    return rawvst3::runTestsOnModule(argc, argv, modulePath, "path of the module .so");
}
