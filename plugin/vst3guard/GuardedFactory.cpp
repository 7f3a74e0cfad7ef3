/*
 * Wraps the framework's plugin factory so that hosts receive guarded objects. GetPluginFactory
 * builds or reuses one GuardedFactory per module under factoryLock. createInstance sorts each
 * requested class by its category: edit controllers go into GuardedController, audio components
 * that also offer IAudioProcessor go into GuardedComponent, and every other class passes straight
 * through, as do all information calls. Each host-facing call runs inside answerOr, so an
 * exception becomes a fixed answer. The module's pointer to the live factory holds no reference of
 * its own, and release clears it under the same lock before deleting.
 */
#include "GuardedFactory.h"

#include <cstring>
#include <mutex>

#include <pluginterfaces/vst/ivstcomponent.h>

#include "GuardedComponent.h"
#include "EntryBoundary.h"
#include "GuardedController.h"
#include "HeldInterfaces.h"
#include "InterfaceIds.h"

using namespace Steinberg;

// The framework's VST3 client is compiled with its entry point renamed to
// this (see plugin/CMakeLists.txt); ours below is the one the module exports.
extern "C" IPluginFactory* PLUGIN_API JuceGetPluginFactory();

namespace vst3_guard
{
using entry_boundary::answerOr;

namespace
{
// Orders GetPluginFactory's look-up and creation against release clearing moduleFactory.
std::mutex factoryLock;
// Counts as no reference. It may point at a factory whose count has already reached 0 but whose
// release has not yet taken the lock, which is why GetPluginFactory uses addRefIfAlive rather than
// addRef.
GuardedFactory* moduleFactory = nullptr; // guarded by factoryLock
} // namespace

// Each queryFrom that succeeds adds one reference, given back in the destructor. A null factory2
// or factory3 means the framework's factory lacks that interface, and queryInterface then refuses
// it too.
GuardedFactory::GuardedFactory(IPluginFactory* wrapped)
    : factory(wrapped)
    , factory2(queryFrom<IPluginFactory2>(wrapped, IPluginFactory2_iid))
    , factory3(queryFrom<IPluginFactory3>(wrapped, IPluginFactory3_iid))
{
}

// Gives back the two optional references first and the one taken over from the caller last.
GuardedFactory::~GuardedFactory()
{
    releaseIfHeld(factory3);
    releaseIfHeld(factory2);
    factory->release();
}

bool GuardedFactory::addRefIfAlive()
{
    // Raises the count only from a non-zero value. compare_exchange_weak reloads count when it
    // fails, so a concurrent release that drops the count to 0 ends the loop with false, and a
    // spurious failure just retries. Example: 2 becomes 3 and the call returns true; 0 stays 0 and
    // the call returns false.
    auto count = references.load();
    while (count != 0)
        if (references.compare_exchange_weak(count, count + 1))
            return true;
    return false;
}

tresult PLUGIN_API GuardedFactory::queryInterface(const TUID iid, void** obj)
{
    // The out pointer is checked before it is cleared; every later refusal leaves it null.
    if (obj == nullptr)
        return kInvalidArgument;

    *obj = nullptr;

    // IPluginFactory3 derives from IPluginFactory2, which derives from IPluginFactory, so the one
    // pointer serves every accepted identifier. The newer interfaces are offered only when the
    // framework's factory has them.
    if (sameInterface(iid, FUnknown_iid) || sameInterface(iid, IPluginFactory_iid)
        || (sameInterface(iid, IPluginFactory2_iid) && factory2 != nullptr)
        || (sameInterface(iid, IPluginFactory3_iid) && factory3 != nullptr))
    {
        *obj = static_cast<IPluginFactory3*>(this);
        // The caller owns the reference added here.
        addRef();
        return kResultOk;
    }

    return kNoInterface;
}

uint32 PLUGIN_API GuardedFactory::addRef()
{
    return ++references;
}

uint32 PLUGIN_API GuardedFactory::release()
{
    const auto left = --references;

    // Only the thread that takes the count to 0 deletes the object. moduleFactory is cleared only
    // if it still names this object, because GetPluginFactory may already have replaced it after
    // seeing this count at 0.
    if (left == 0)
    {
        {
            const std::lock_guard lock(factoryLock);
            if (moduleFactory == this)
                moduleFactory = nullptr;
        }
        delete this;
    }

    return left;
}

tresult PLUGIN_API GuardedFactory::getFactoryInfo(PFactoryInfo* info)
{
    // answerOr's first argument is what the host receives if the framework's call throws.
    return answerOr(kInternalError, [&] { return factory->getFactoryInfo(info); });
}
int32 PLUGIN_API GuardedFactory::countClasses()
{
    // A throw answers 0, as if there were no classes.
    return answerOr(0, [&] { return factory->countClasses(); });
}
tresult PLUGIN_API GuardedFactory::getClassInfo(int32 index, PClassInfo* info)
{
    return answerOr(kInternalError, [&] { return factory->getClassInfo(index, info); });
}

tresult PLUGIN_API GuardedFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    // kNotImplemented answers a call made even though the framework's factory lacks
    // IPluginFactory2; the same holds below for IPluginFactory3.
    return answerOr(kInternalError,
                    [&] { return factory2 != nullptr ? factory2->getClassInfo2(index, info) : kNotImplemented; });
}

tresult PLUGIN_API GuardedFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    return answerOr(kInternalError,
                    [&] { return factory3 != nullptr ? factory3->getClassInfoUnicode(index, info) : kNotImplemented; });
}

tresult PLUGIN_API GuardedFactory::setHostContext(FUnknown* context)
{
    return answerOr(kInternalError,
                    [&] { return factory3 != nullptr ? factory3->setHostContext(context) : kNotImplemented; });
}

bool GuardedFactory::isClassOf(FIDString cid, const char* category)
{
    // Asks the framework's factory for its class list on every call and skips any index whose
    // getClassInfo fails. A class matches only when its 16-byte cid equals `cid` and its category
    // string equals `category` exactly. This runs inside createInstance's answerOr, so a throw
    // here is caught there.
    for (int32 i = 0, count = factory->countClasses(); i < count; ++i)
    {
        PClassInfo info{};
        if (factory->getClassInfo(i, &info) == kResultOk && sameInterface(info.cid, reinterpret_cast<const char*>(cid))
            && std::strcmp(info.category, category) == 0)
            return true;
    }

    return false;
}

tresult PLUGIN_API GuardedFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    return answerOr(kInternalError, [&] { return createGuardedInstance(cid, iid, obj); });
}

tresult GuardedFactory::createGuardedInstance(FIDString cid, FIDString iid, void** obj)
{
    // Null arguments are not inspected here; the framework's factory receives them as they are and
    // gives its own answer.
    if (cid == nullptr || iid == nullptr || obj == nullptr)
        return factory->createInstance(cid, iid, obj);

    // Controllers are checked first. A class that is neither a controller nor an audio effect is
    // created unwrapped, exactly as the host asked.
    if (isClassOf(cid, kVstComponentControllerClass))
        return createController(cid, iid, obj);
    if (!isClassOf(cid, kVstAudioEffectClass))
        return factory->createInstance(cid, iid, obj);

    *obj = nullptr;
    void* created = nullptr;
    // Created as IComponent whatever the host named, so the wrapper holds that interface; the
    // host's iid is resolved afterwards.
    const auto result = factory->createInstance(cid, reinterpret_cast<FIDString>(Vst::IComponent_iid), &created);
    // A success that yields no object is reported as kResultFalse, so this path does not return
    // kResultOk with a null pointer.
    if (result != kResultOk || created == nullptr)
        return result != kResultOk ? result : kResultFalse;

    auto* component = static_cast<Vst::IComponent*>(created);
    void* audioProcessor = nullptr;
    // IAudioProcessor serves only as a test for the kind of component GuardedComponent wraps.
    if (component->queryInterface(Vst::IAudioProcessor_iid, &audioProcessor) != kResultOk)
    {
        // Not the component the guard knows: hand it over as it is.
        const auto handedOver = component->queryInterface(reinterpret_cast<const char*>(iid), obj);
        // Drops the creation reference; the host keeps whatever reference its own queryInterface
        // took.
        component->release();
        return handedOver;
    }
    // The probe's reference is given back at once.
    static_cast<Vst::IAudioProcessor*>(audioProcessor)->release();

    auto* guarded = new GuardedComponent(component);
    const auto handedOver = guarded->queryInterface(reinterpret_cast<const char*>(iid), obj);
    // queryInterface has given the host its own reference to iid; this release gives back the one
    // this function held since new.
    guarded->release();
    return handedOver;
}

tresult GuardedFactory::createController(FIDString cid, FIDString iid, void** obj)
{
    *obj = nullptr;
    void* created = nullptr;
    // Created as IEditController whatever iid the host named; the host's interface then comes from
    // GuardedController, not from the framework's controller.
    const auto result = factory->createInstance(cid, reinterpret_cast<FIDString>(Vst::IEditController_iid), &created);
    if (result != kResultOk || created == nullptr)
        return result != kResultOk ? result : kResultFalse;

    auto* guarded = new GuardedController(static_cast<Vst::IEditController*>(created));
    const auto handedOver = guarded->queryInterface(reinterpret_cast<const char*>(iid), obj);
    guarded->release();
    return handedOver;
}
} // namespace vst3_guard

// The module's VST3 entry point: one guarded factory for the module at a
// time, as long as a host holds it.
extern "C" SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
{
    using vst3_guard::GuardedFactory;
    // If anything throws, the host receives a null factory.
    return vst3_guard::answerOr(nullptr,
                                []() -> IPluginFactory*
                                {
                                    // The lock covers both the look-up and the creation, so two
                                    // threads calling at once end up sharing one factory.
                                    const std::lock_guard lock(vst3_guard::factoryLock);

                                    auto*& factory = vst3_guard::moduleFactory;
                                    // A factory whose count has already reached 0 is being
                                    // released on another thread. It is not revived; a new one
                                    // replaces it below.
                                    if (factory != nullptr && factory->addRefIfAlive())
                                        return factory;

                                    // A null from the framework leaves moduleFactory unchanged and
                                    // is passed on to the host.
                                    auto* framework = JuceGetPluginFactory();
                                    if (framework == nullptr)
                                        return nullptr;

                                    // The new wrapper starts with one reference, and that
                                    // reference is the host's.
                                    factory = new GuardedFactory(framework);
                                    return factory;
                                });
}
