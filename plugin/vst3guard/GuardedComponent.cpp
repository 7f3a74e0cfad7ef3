/*
 * Wraps the framework's component and forwards each IComponent, IAudioProcessor, IConnectionPoint
 * and process-context call inside answerOr, each with a fallback result. It keeps its own
 * reference count and holds the interfaces it queried until it is destroyed. After each call that
 * can change the buses or the sample size, it teaches them to its BlockAdmission, so process can
 * refuse blocks that do not fit. Admitted blocks have non-finite parameter points withheld and are
 * split into pieces no larger than the announced maximum. State is checked on the way in and on
 * the way out, and connection peers are exchanged for the framework's points behind them.
 */
#include "GuardedComponent.h"

#include <vector>

#include "BlockSplitter.h"
#include "EntryBoundary.h"
#include "FrameworkConnectionPoints.h"
#include "HeldInterfaces.h"
#include "InterfaceIds.h"
#include "PrivateDataTrailer.h"
#include "StateStream.h"

namespace vst3_guard
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using entry_boundary::answerOr;

// Takes over the caller's reference to the wrapped component and releases it in the destructor.
// The other three interfaces are queried from the component and may be null; queryInterface offers
// each one only when it is present.
GuardedComponent::GuardedComponent(IComponent* wrapped)
    : UnitInfoPassedOn(*wrapped)
    , component(wrapped)
    , processor(queryFrom<IAudioProcessor>(wrapped, IAudioProcessor_iid))
    , connection(queryFrom<IConnectionPoint>(wrapped, IConnectionPoint_iid))
    , contextRequirements(queryFrom<IProcessContextRequirements>(wrapped, IProcessContextRequirements_iid))
{
    // Buses are learned at once, so admits has counts to compare against even before initialize.
    admission.learnBuses(*component);
    // Registered so that a guarded controller connecting to this object hands the framework this
    // object's framework point directly.
    if (connection != nullptr)
        framework_connection_points::enter(this, connection);
}

GuardedComponent::~GuardedComponent()
{
    // The pair leaves the registry before the framework's point is released, so behind cannot hand
    // out a point that is being let go.
    framework_connection_points::leave(this);
    releaseIfHeld(contextRequirements);
    releaseIfHeld(connection);
    releaseIfHeld(processor);
    component->release();
}

tresult PLUGIN_API GuardedComponent::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;

    *obj = nullptr;

    // Every optional interface is offered only when the wrapped component supplied it. Calls
    // through it, such as the processor calls below, therefore reach a non-null pointer.
    if (sameInterface(iid, FUnknown_iid) || sameInterface(iid, IPluginBase_iid) || sameInterface(iid, IComponent_iid))
        *obj = static_cast<IComponent*>(this);
    else if (sameInterface(iid, IAudioProcessor_iid) && processor != nullptr)
        *obj = static_cast<IAudioProcessor*>(this);
    else if (sameInterface(iid, IConnectionPoint_iid) && connection != nullptr)
        *obj = static_cast<IConnectionPoint*>(this);
    else if (sameInterface(iid, IUnitInfo_iid) && hasUnits())
        *obj = static_cast<IUnitInfo*>(this);
    else if (sameInterface(iid, IProcessContextRequirements_iid) && contextRequirements != nullptr)
        *obj = static_cast<IProcessContextRequirements*>(this);
    else
        return kNoInterface;

    // A successful query adds a reference, which the caller must release.
    addRef();
    return kResultOk;
}

uint32 PLUGIN_API GuardedComponent::addRef()
{
    return ++references;
}

uint32 PLUGIN_API GuardedComponent::release()
{
    // The object deletes itself when the count reaches 0, and it must not be touched afterwards.
    const auto left = --references;
    if (left == 0)
        delete this;
    return left;
}

tresult PLUGIN_API GuardedComponent::initialize(FUnknown* context)
{
    return answerOr(kInternalError,
                    [&]() -> tresult
                    {
                        const auto result = component->initialize(context);
                        // initialize can create the buses, so they are learned again, whatever the
                        // result.
                        admission.learnBuses(*component);
                        return result;
                    });
}
tresult PLUGIN_API GuardedComponent::terminate()
{
    return answerOr(kInternalError, [&] { return component->terminate(); });
}

tresult PLUGIN_API GuardedComponent::getControllerClassId(TUID classId)
{
    return answerOr(kInternalError, [&] { return component->getControllerClassId(classId); });
}
tresult PLUGIN_API GuardedComponent::setIoMode(IoMode mode)
{
    return answerOr(kInternalError, [&] { return component->setIoMode(mode); });
}
int32 PLUGIN_API GuardedComponent::getBusCount(MediaType type, BusDirection dir)
{
    return answerOr(0, [&] { return component->getBusCount(type, dir); });
}

tresult PLUGIN_API GuardedComponent::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus)
{
    return answerOr(kInternalError, [&] { return component->getBusInfo(type, dir, index, bus); });
}

tresult PLUGIN_API GuardedComponent::getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo)
{
    return answerOr(kInternalError, [&] { return component->getRoutingInfo(inInfo, outInfo); });
}

tresult PLUGIN_API GuardedComponent::activateBus(MediaType type, BusDirection dir, int32 index, TBool state)
{
    return answerOr(kInternalError,
                    [&]() -> tresult
                    {
                        const auto result = component->activateBus(type, dir, index, state);
                        // activateBus can change the channel counts the component reports, so they
                        // are learned again; its result is returned unchanged.
                        admission.learnBuses(*component);
                        return result;
                    });
}

tresult PLUGIN_API GuardedComponent::setActive(TBool state)
{
    return answerOr(kInternalError, [&] { return component->setActive(state); });
}

tresult PLUGIN_API GuardedComponent::setState(IBStream* state)
{
    return answerOr(kInternalError,
                    [&]() -> tresult
                    {
                        if (state == nullptr)
                            return kInvalidArgument;

                        // The whole stream is read into memory first. A stream that cannot be read
                        // to its end is refused with kResultFalse before the framework sees any of
                        // it.
                        std::vector<std::uint8_t> bytes;
                        if (!readWholeStream(*state, bytes))
                            return kResultFalse;

                        // The framework is handed only the first bytesToPassOn bytes of what was
                        // read, through a memory stream.
                        MemoryStateStream checked(bytes.data(), bytesToPassOn(bytes.data(), bytes.size()));
                        return component->setState(&checked);
                    });
}

tresult PLUGIN_API GuardedComponent::getState(IBStream* state)
{
    // A null stream goes to the framework unchanged, and the framework decides the result.
    if (state == nullptr)
        return answerOr(kInternalError, [&] { return component->getState(state); });

    return answerOr(kInternalError,
                    [&]
                    {
                        // KeptBytesStream writes through to the host's stream. A success from the
                        // framework becomes kResultFalse when not every byte was kept.
                        KeptBytesStream counted(*state);
                        const auto result = component->getState(&counted);
                        return result == kResultOk && !counted.keptEveryByte() ? (tresult)kResultFalse : result;
                    });
}

tresult PLUGIN_API GuardedComponent::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                        SpeakerArrangement* outputs, int32 numOuts)
{
    return answerOr(kInternalError,
                    [&]() -> tresult
                    {
                        // Negative counts, more buses than the component has, and a null array for
                        // a non-zero count are all refused before the framework reads the arrays.
                        if (numIns < 0 || numOuts < 0 || numIns > component->getBusCount(kAudio, kInput)
                            || numOuts > component->getBusCount(kAudio, kOutput) || (numIns > 0 && inputs == nullptr)
                            || (numOuts > 0 && outputs == nullptr))
                            return kResultFalse;

                        const auto result = processor->setBusArrangements(inputs, numIns, outputs, numOuts);
                        admission.learnBuses(*component);
                        return result;
                    });
}

tresult PLUGIN_API GuardedComponent::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
    return answerOr(kInternalError, [&] { return processor->getBusArrangement(dir, index, arr); });
}

tresult PLUGIN_API GuardedComponent::canProcessSampleSize(int32 symbolicSampleSize)
{
    return answerOr(kInternalError, [&] { return processor->canProcessSampleSize(symbolicSampleSize); });
}

uint32 PLUGIN_API GuardedComponent::getLatencySamples()
{
    return answerOr(0, [&] { return processor->getLatencySamples(); });
}

tresult PLUGIN_API GuardedComponent::setupProcessing(ProcessSetup& setup)
{
    return answerOr(kInternalError,
                    [&]() -> tresult
                    {
                        // A size of 0 or less, or one above maxAnnouncedBlockSize, is refused
                        // before the framework prepares its buffers for it.
                        if (setup.maxSamplesPerBlock <= 0 || setup.maxSamplesPerBlock > maxAnnouncedBlockSize)
                            return kResultFalse;

                        const auto result = processor->setupProcessing(setup);
                        // Both values are stored only when the framework accepts the set-up, so a
                        // refused set-up leaves the previous maximum and sample size in force.
                        if (result == kResultOk)
                        {
                            // Release pairs with the acquire in process on the audio thread.
                            announcedMaxBlockSize.store(setup.maxSamplesPerBlock, std::memory_order_release);
                            admission.learnSampleSize(setup.symbolicSampleSize);
                        }
                        return result;
                    });
}

tresult PLUGIN_API GuardedComponent::setProcessing(TBool state)
{
    return answerOr(kInternalError, [&] { return processor->setProcessing(state); });
}

tresult PLUGIN_API GuardedComponent::process(ProcessData& data)
{
    return answerOr(kInternalError,
                    [&]() -> tresult
                    {
                        // A block that does not fit returns kResultFalse, and the framework never
                        // sees it.
                        if (!admission.admits(data))
                            return kResultFalse;

                        // The copy carries the filtered changes while the host's ProcessData keeps
                        // its own. The copy's outputs still point at the host's bus array, so the
                        // silence flags that processInPieces writes reach the host.
                        ProcessData checked = data;
                        // finiteChanges is reused for each block, and over resets it for this one.
                        checked.inputParameterChanges = finiteChanges.over(data.inputParameterChanges);
                        return processInPieces(*processor, checked,
                                               announcedMaxBlockSize.load(std::memory_order_acquire));
                    });
}

uint32 PLUGIN_API GuardedComponent::getTailSamples()
{
    return answerOr(0, [&] { return processor->getTailSamples(); });
}

tresult PLUGIN_API GuardedComponent::connect(IConnectionPoint* other)
{
    // behind exchanges a guarded peer for the framework's point, so the framework links its halves
    // directly; any other peer passes through unchanged.
    return answerOr(kInternalError, [&] { return connection->connect(framework_connection_points::behind(other)); });
}
tresult PLUGIN_API GuardedComponent::disconnect(IConnectionPoint* other)
{
    return answerOr(kInternalError, [&] { return connection->disconnect(framework_connection_points::behind(other)); });
}
tresult PLUGIN_API GuardedComponent::notify(IMessage* message)
{
    // The framework reads the attributes of a message without looking.
    if (message != nullptr && message->getAttributes() == nullptr)
        return kInvalidArgument;
    // A null message passes the check above and goes to the framework unchanged.
    return answerOr(kInternalError, [&] { return connection->notify(message); });
}

uint32 PLUGIN_API GuardedComponent::getProcessContextRequirements()
{
    // Reachable through this interface only when contextRequirements was supplied, as
    // queryInterface checks.
    return answerOr(0, [&] { return contextRequirements->getProcessContextRequirements(); });
}
} // namespace vst3_guard
