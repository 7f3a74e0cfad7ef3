// The host's side of an embedded VST3 editor on Linux, as a host without the
// framework provides it: the frame a view asks to resize it, and the run loop
// that serves the view's file descriptors and timers on the host's thread.
// Used only inside a child process.
#pragma once

#include <poll.h>

#include <algorithm>
#include <utility>
#include <vector>

#include <pluginterfaces/gui/iplugview.h>

namespace hostile
{
using namespace Steinberg;

class HostPlugFrame : public IPlugFrame, public Linux::IRunLoop
{
public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override
    {
        if (FUnknownPrivate::iidEqual(iid, IPlugFrame_iid) || FUnknownPrivate::iidEqual(iid, FUnknown_iid))
            *obj = static_cast<IPlugFrame*>(this);
        else if (FUnknownPrivate::iidEqual(iid, Linux::IRunLoop_iid))
            *obj = static_cast<Linux::IRunLoop*>(this);
        else
        {
            *obj = nullptr;
            return kNoInterface;
        }
        return kResultOk;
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

    // One round of the host's loop: whatever is ready on the view's
    // descriptors (waiting up to 10 ms for it), then every timer once.
    void pump()
    {
        std::vector<pollfd> ready;
        for (const auto& entry : handlers)
            ready.push_back({entry.second, POLLIN, 0});
        if (::poll(ready.data(), ready.size(), 10) > 0)
            for (std::size_t i = 0; i < ready.size() && i < handlers.size(); ++i)
                if (ready[i].revents != 0)
                    handlers[i].first->onFDIsSet(ready[i].fd);
        for (auto* timer : std::vector<Linux::ITimerHandler*>(timers))
            timer->onTimer();
    }

    IPlugView* view = nullptr; // the view the host holds
    int resizes = 0;           // resizes carried out for it

private:
    std::vector<std::pair<Linux::IEventHandler*, Linux::FileDescriptor>> handlers;
    std::vector<Linux::ITimerHandler*> timers;
};
} // namespace hostile
