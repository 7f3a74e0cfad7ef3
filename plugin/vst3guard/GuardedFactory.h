#pragma once

#include <atomic>

#include <pluginterfaces/base/ipluginbase.h>

// The module's factory as hosts see it: the framework's factory, with the
// audio components it creates wrapped in GuardedComponent and the edit
// controllers in GuardedController. Every class and its information pass
// straight through, so the module's identity is exactly the framework's. No
// exception leaves any call: one thrown behind it is answered with
// kInternalError (or 0).
namespace vst3_guard
{
class GuardedFactory : public Steinberg::IPluginFactory3
{
public:
    // Takes over the caller's reference to `factory`; holds one for the caller.
    explicit GuardedFactory(Steinberg::IPluginFactory* factory);
    virtual ~GuardedFactory();

    GuardedFactory(const GuardedFactory&) = delete;
    GuardedFactory& operator=(const GuardedFactory&) = delete;

    // One more reference unless the last one is already gone (then false).
    bool addRefIfAlive();

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override;
    Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString cid, Steinberg::FIDString iid,
                                                 void** obj) override;

    Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index, Steinberg::PClassInfo2* info) override;

    Steinberg::tresult PLUGIN_API getClassInfoUnicode(Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
    Steinberg::tresult PLUGIN_API setHostContext(Steinberg::FUnknown* context) override;

private:
    // createInstance, behind its exception boundary.
    Steinberg::tresult createGuardedInstance(Steinberg::FIDString cid, Steinberg::FIDString iid, void** obj);
    // Whether `cid` is one of the factory's classes of `category`.
    bool isClassOf(Steinberg::FIDString cid, const char* category);
    // A framework controller of class `cid`, guarded, as interface `iid`.
    Steinberg::tresult createController(Steinberg::FIDString cid, Steinberg::FIDString iid, void** obj);

    Steinberg::IPluginFactory* factory;
    Steinberg::IPluginFactory2* factory2 = nullptr;
    Steinberg::IPluginFactory3* factory3 = nullptr;
    std::atomic<Steinberg::uint32> references{1};
};
} // namespace vst3_guard
