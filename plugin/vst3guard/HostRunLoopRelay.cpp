/*
 * Forwards each IRunLoop call unchanged to the host's run loop, so the framework sees a distinct
 * run loop object per view while all registrations still land in the host's loop.
 */
#include "HostRunLoopRelay.h"

#if SMTG_OS_LINUX
#include "InterfaceIds.h"

namespace vst3_guard
{
using namespace Steinberg;

HostRunLoopRelay::HostRunLoopRelay(Linux::IRunLoop* hostLoop)
    : host(hostLoop)
{
}

HostRunLoopRelay::~HostRunLoopRelay()
{
    // Gives back the one host reference taken over in the constructor. The owning view decides
    // when that happens, not the counts below.
    host->release();
}

tresult PLUGIN_API HostRunLoopRelay::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;

    if (sameInterface(iid, FUnknown_iid) || sameInterface(iid, Linux::IRunLoop_iid))
    {
        *obj = static_cast<Linux::IRunLoop*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API HostRunLoopRelay::addRef()
{
    return 1;
}

uint32 PLUGIN_API HostRunLoopRelay::release()
{
    return 1;
}

tresult PLUGIN_API HostRunLoopRelay::registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd)
{
    return host->registerEventHandler(handler, fd);
}

tresult PLUGIN_API HostRunLoopRelay::unregisterEventHandler(Linux::IEventHandler* handler)
{
    return host->unregisterEventHandler(handler);
}

tresult PLUGIN_API HostRunLoopRelay::registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
{
    return host->registerTimer(handler, milliseconds);
}

tresult PLUGIN_API HostRunLoopRelay::unregisterTimer(Linux::ITimerHandler* handler)
{
    return host->unregisterTimer(handler);
}
} // namespace vst3_guard
#endif
