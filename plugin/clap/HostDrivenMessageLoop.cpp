#include "HostDrivenMessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// Main thread only, like every call that creates or destroys an instance.
int liveSessions = 0;
std::unique_ptr<juce::ScopedJuceInitialiser_GUI> framework;
} // namespace

FrameworkSession::FrameworkSession()
{
    if (liveSessions++ == 0)
        framework = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

FrameworkSession::~FrameworkSession()
{
    if (--liveSessions == 0)
        framework.reset();
}

#if JUCE_LINUX || JUCE_BSD
namespace juce
{
// The framework's own step of its Linux message loop (juce_linux_Messaging.cpp):
// dispatches what is ready on its descriptors, false when nothing was.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// Often enough for smooth meters and prompt window updates.
constexpr std::uint32_t timerPeriodMs = 15;
// Bounds one timer tick, so a flood of messages cannot hold the host's thread.
constexpr int maxDispatchesPerTick = 256;
} // namespace

HostDrivenMessageLoop::HostDrivenMessageLoop(const clap_abi::Host& h)
    : host(h)
{
    if (host.getExtension != nullptr)
    {
        fdSupport =
            static_cast<const clap_abi::HostPosixFdSupport*>(host.getExtension(&host, clap_abi::extPosixFdSupport));
        timerSupport =
            static_cast<const clap_abi::HostTimerSupport*>(host.getExtension(&host, clap_abi::extTimerSupport));
    }

    if (timerSupport != nullptr && timerSupport->registerTimer != nullptr
        && !timerSupport->registerTimer(&host, timerPeriodMs, &timerId))
        timerId = clap_abi::invalidId;

    juce::LinuxEventLoopInternal::registerLinuxEventLoopListener(*this);
    syncDescriptors();
}

HostDrivenMessageLoop::~HostDrivenMessageLoop()
{
    juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener(*this);

    if (fdSupport != nullptr && fdSupport->unregisterFd != nullptr)
        for (const int fd : registeredFds)
            fdSupport->unregisterFd(&host, fd);

    if (timerId != clap_abi::invalidId && timerSupport->unregisterTimer != nullptr)
        timerSupport->unregisterTimer(&host, timerId);
}

void HostDrivenMessageLoop::onFd(int fd)
{
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(fd);
    if (descriptorsChanged)
        syncDescriptors();
}

void HostDrivenMessageLoop::onTimer(clap_abi::Id id)
{
    if (id != timerId)
        return;
    dispatchPending();
    if (descriptorsChanged)
        syncDescriptors();
}

void HostDrivenMessageLoop::dispatchPending()
{
    for (int i = 0; i < maxDispatchesPerTick; ++i)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            break;
}

void HostDrivenMessageLoop::fdCallbacksChanged()
{
    // The host's descriptor calls belong to its main thread; a change made on
    // another thread is taken up at the next callback there.
    descriptorsChanged = true;
    if (juce::MessageManager::existsAndIsCurrentThread())
        syncDescriptors();
}

void HostDrivenMessageLoop::syncDescriptors()
{
    descriptorsChanged = false;
    if (fdSupport == nullptr || fdSupport->registerFd == nullptr || fdSupport->unregisterFd == nullptr)
        return;

    const auto current = juce::LinuxEventLoopInternal::getRegisteredFds();
    const std::set<int> wanted(current.begin(), current.end());

    for (auto it = registeredFds.begin(); it != registeredFds.end();)
    {
        if (wanted.count(*it) == 0)
        {
            fdSupport->unregisterFd(&host, *it);
            it = registeredFds.erase(it);
        }
        else
        {
            ++it;
        }
    }

    for (const int fd : wanted)
        if (registeredFds.count(fd) == 0
            && fdSupport->registerFd(&host, fd, clap_abi::posixFdRead | clap_abi::posixFdError))
            registeredFds.insert(fd);
}
#endif
