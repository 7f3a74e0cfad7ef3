#pragma once

#include <pluginterfaces/gui/iplugview.h>

#if SMTG_OS_LINUX
// The run loop one guarded editor view hands the framework's view in place of
// the host's: every call is passed on to the host's run loop.
//
// The framework keeps the run loops of all attached views of the module in
// one set, registers its descriptors (its X connection and its message
// socket, one each for the whole module) with the first loop of that set, and
// on a view's removed() takes out of the set every entry equal to that view's
// loop. A host that gives all its views the same run loop object would thus
// leave the set empty after any one view is removed, and no window of the
// module would see its input again. With a relay of its own for each view the
// set holds one entry per view, and a removed view takes out only its own.
//
// The framework asks the frame for the loop without ever giving the
// reference back, and calls the loop as long as it is in its set, so the
// relay's life is not a count of references (addRef and release do nothing):
// its view deletes it once the framework's removed() has taken it out of the
// set. The relay holds one reference to the host's run loop, given back when
// it is deleted.
namespace vst3_guard
{
class HostRunLoopRelay : public Steinberg::Linux::IRunLoop
{
public:
    // Takes over the caller's reference to `host`.
    explicit HostRunLoopRelay(Steinberg::Linux::IRunLoop* host);
    virtual ~HostRunLoopRelay();

    HostRunLoopRelay(const HostRunLoopRelay&) = delete;
    HostRunLoopRelay& operator=(const HostRunLoopRelay&) = delete;

    // FUnknown: IRunLoop; kNoInterface for any other.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IRunLoop, each passed on to the host's run loop.
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler* handler,
                                                       Steinberg::Linux::FileDescriptor fd) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler* handler) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler,
                                                Steinberg::Linux::TimerInterval milliseconds) override;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

private:
    Steinberg::Linux::IRunLoop* host;
};
} // namespace vst3_guard
#endif
