#pragma once

#include <atomic>
#include <memory>
#include <set>

#include "ClapAbi.h"

#include <juce_events/juce_events.h>

#if JUCE_LINUX || JUCE_BSD
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

// The framework on the host's main thread, for as long as at least one
// instance lives: the first instance sets the framework up and makes the
// host's main thread its message thread, the last one shuts it down.
class FrameworkSession
{
public:
    FrameworkSession();
    ~FrameworkSession();

private:
    JUCE_DECLARE_NON_COPYABLE(FrameworkSession)
};

#if JUCE_LINUX || JUCE_BSD
// On Linux the framework's messages (timers, asynchronous updates, window
// events) wait on file descriptors. A plug-in has no loop of its own, so each
// instance hands those descriptors to its host (posix-fd-support) and lets the
// host call back when one is readable; a host timer (timer-support) also
// drains whatever is pending, for hosts without descriptor support.
class HostDrivenMessageLoop : private juce::LinuxEventLoopInternal::Listener
{
public:
    explicit HostDrivenMessageLoop(const clap_abi::Host&);
    ~HostDrivenMessageLoop() override;

    void onFd(int fd);
    void onTimer(clap_abi::Id timerId);

    // Runs every message and window event that is ready now.
    static void dispatchPending();

private:
    void fdCallbacksChanged() override;
    void syncDescriptors();

    const clap_abi::Host& host;
    const clap_abi::HostPosixFdSupport* fdSupport = nullptr;
    const clap_abi::HostTimerSupport* timerSupport = nullptr;
    clap_abi::Id timerId = clap_abi::invalidId;
    std::set<int> registeredFds;
    std::atomic<bool> descriptorsChanged{false};
};
#endif
