// The host's side of an embedded VST3 editor on Linux, as a host without the
// framework provides it: the run loop that serves the views' file descriptors
// and timers on the host's thread, and the frame a view asks to resize it.
// A frame has a run loop of its own, or one the host shares among all its
// views, as some hosts do. Used only inside a child process.
#pragma once

#include <poll.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <pluginterfaces/gui/iplugview.h>

namespace hostile
{
using namespace Steinberg;

class HostRunLoop : public Linux::IRunLoop
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop_iid) || FUnknownPrivate::iidEqual(iid, FUnknown_iid))
        {
            *obj = static_cast<Linux::IRunLoop*>(this);
            addRef();
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    // Counted, so that a test can tell whether the module gives back every
    // reference it takes; the loop itself lives as long as the host.
    uint32 PLUGIN_API addRef() override { return (uint32)++references; }
    uint32 PLUGIN_API release() override { return (uint32)--references; }

    tresult PLUGIN_API registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        handlers.emplace_back(handler, fd);
        return kResultOk;
    }
    tresult PLUGIN_API unregisterEventHandler(Linux::IEventHandler* handler) override
    {
        handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                      [handler](const auto& entry) { return entry.first == handler; }),
                       handlers.end());
        return kResultOk;
    }
    tresult PLUGIN_API registerTimer(Linux::ITimerHandler* handler, Linux::TimerInterval) override
    {
        timers.push_back(handler);
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer(Linux::ITimerHandler* handler) override
    {
        timers.erase(std::remove(timers.begin(), timers.end(), handler), timers.end());
        return kResultOk;
    }

    // One round of the host's loop: whatever is ready on the registered
    // descriptors (waiting up to 10 ms for it), then every timer once. A
    // handler may register or unregister descriptors while it runs, so the
    // round works on the list as it was when it began.
    void pump()
    {
        const auto polled = handlers;
        std::vector<pollfd> ready;
        for (const auto& entry : polled)
            ready.push_back({entry.second, POLLIN, 0});
        if (::poll(ready.data(), ready.size(), 10) > 0)
            for (std::size_t i = 0; i < ready.size(); ++i)
                if (ready[i].revents != 0 && isRegistered(polled[i]))
                    polled[i].first->onFDIsSet(ready[i].fd);
        for (auto* timer : std::vector<Linux::ITimerHandler*>(timers))
            timer->onTimer();
    }

    // Descriptors registered now.
    std::size_t descriptorCount() const { return handlers.size(); }

    int references = 0; // given out and not yet given back

private:
    using Entry = std::pair<Linux::IEventHandler*, Linux::FileDescriptor>;

    bool isRegistered(const Entry& entry) const
    {
        return std::find(handlers.begin(), handlers.end(), entry) != handlers.end();
    }

    std::vector<Entry> handlers;
    std::vector<Linux::ITimerHandler*> timers;
};

class HostPlugFrame : public IPlugFrame
{
public:
    // A frame with a run loop of its own, or (`shared` not null) one that
    // hands its view the host's one run loop.
    explicit HostPlugFrame(HostRunLoop* shared = nullptr)
        : loop(shared != nullptr ? shared : &ownLoop)
    {
    }

    HostPlugFrame(const HostPlugFrame&) = delete;
    HostPlugFrame& operator=(const HostPlugFrame&) = delete;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, IPlugFrame_iid) || FUnknownPrivate::iidEqual(iid, FUnknown_iid))
        {
            *obj = static_cast<IPlugFrame*>(this);
            return kResultOk;
        }
        if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop_iid))
            return loop->queryInterface(iid, obj);
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    // A resize asked for by the view this frame holds is carried out and
    // confirmed with onSize, as hosts do; one asked for by any other view is
    // refused.
    tresult PLUGIN_API resizeView(IPlugView* asking, ViewRect* newSize) override
    {
        if (asking == nullptr || asking != view || newSize == nullptr)
            return kInvalidArgument;
        ++resizes;
        return view->onSize(newSize);
    }

    // One round of the host's loop.
    void pump() { loop->pump(); }

    IPlugView* view = nullptr; // the view the host holds
    int resizes = 0;           // resizes carried out for it

private:
    HostRunLoop ownLoop;
    HostRunLoop* loop;
};
} // namespace hostile
