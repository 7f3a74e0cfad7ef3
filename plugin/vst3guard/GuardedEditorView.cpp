#include "GuardedEditorView.h"

#include <new>

#include "EntryBoundary.h"
#include "HeldInterfaces.h"
#include "HostRunLoopRelay.h"
#include "HostWindowLimits.h"
#include "InterfaceIds.h"

namespace vst3_guard
{
using namespace Steinberg;
using entry_boundary::answerOr;

namespace
{
// Whether a window of the editor can have this size: at least a pixel each
// way, and no larger than the largest editor at the largest host scale.
bool isEditorWindowSize(const ViewRect& rect)
{
    const auto width = (int64)rect.right - rect.left;
    const auto height = (int64)rect.bottom - rect.top;
    return width >= 1 && height >= 1 && width <= host_window_limits::largestWindowWidth
           && height <= host_window_limits::largestWindowHeight;
}
} // namespace

GuardedEditorView::GuardedEditorView(IPlugView* wrapped)
    : view(wrapped)
{
    void* found = nullptr;
    if (view->queryInterface(IPlugViewContentScaleSupport_iid, &found) == kResultOk)
        scaling = static_cast<IPlugViewContentScaleSupport*>(found);
}

GuardedEditorView::~GuardedEditorView()
{
    // The framework's view must never keep a frame that goes with us.
    if (frame.host != nullptr)
        entry_boundary::run([this] { view->setFrame(nullptr); });
    if (scaling != nullptr)
        scaling->release();
    view->release();
    // A relay still here was never taken out of the framework's set (the host
    // released the view without removed()): the framework may go on calling
    // it, so it is left alive, with its reference to the host's run loop.
}

tresult PLUGIN_API GuardedEditorView::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;

    *obj = nullptr;

    if (sameInterface(iid, FUnknown_iid) || sameInterface(iid, IPlugView_iid))
        *obj = static_cast<IPlugView*>(this);
    else if (sameInterface(iid, IPlugViewContentScaleSupport_iid) && scaling != nullptr)
        *obj = static_cast<IPlugViewContentScaleSupport*>(this);
    else
        return kNoInterface;

    addRef();
    return kResultOk;
}

uint32 PLUGIN_API GuardedEditorView::addRef()
{
    return ++references;
}

uint32 PLUGIN_API GuardedEditorView::release()
{
    const auto left = --references;
    if (left == 0)
        delete this;
    return left;
}

tresult PLUGIN_API GuardedEditorView::isPlatformTypeSupported(FIDString type)
{
    return answerOr(kInternalError, [&] { return view->isPlatformTypeSupported(type); });
}

tresult PLUGIN_API GuardedEditorView::attached(void* parent, FIDString type)
{
    return answerOr(kInternalError, [&] { return view->attached(parent, type); });
}

tresult PLUGIN_API GuardedEditorView::removed()
{
#if SMTG_OS_LINUX
    // The framework finds the run loop to take out of its set by asking its
    // frame again; a host that took its frame back first has left the
    // framework none, so it gets ours (which refuses resizes) for the call.
    const bool lendFrame = runLoop != nullptr && frame.host == nullptr;
    if (lendFrame)
        entry_boundary::run([this] { view->setFrame(&frame); });
    removing = true;
    runLoopAskedInRemoved = false;
#endif
    const auto result = answerOr(kInternalError, [&] { return view->removed(); });
#if SMTG_OS_LINUX
    removing = false;
    if (lendFrame)
        entry_boundary::run([this] { view->setFrame(nullptr); });
    if (runLoopAskedInRemoved)
    {
        delete runLoop;
        runLoop = nullptr;
    }
#endif
    return result;
}

tresult PLUGIN_API GuardedEditorView::onWheel(float distance)
{
    return answerOr(kInternalError, [&] { return view->onWheel(distance); });
}

tresult PLUGIN_API GuardedEditorView::onKeyDown(char16 key, int16 keyCode, int16 modifiers)
{
    return answerOr(kInternalError, [&] { return view->onKeyDown(key, keyCode, modifiers); });
}

tresult PLUGIN_API GuardedEditorView::onKeyUp(char16 key, int16 keyCode, int16 modifiers)
{
    return answerOr(kInternalError, [&] { return view->onKeyUp(key, keyCode, modifiers); });
}

tresult PLUGIN_API GuardedEditorView::getSize(ViewRect* size)
{
    return answerOr(kInternalError, [&] { return view->getSize(size); });
}

tresult PLUGIN_API GuardedEditorView::onSize(ViewRect* newSize)
{
    if (newSize != nullptr && !isEditorWindowSize(*newSize))
        return kInvalidArgument;
    return answerOr(kInternalError, [&] { return view->onSize(newSize); });
}

tresult PLUGIN_API GuardedEditorView::onFocus(TBool state)
{
    return answerOr(kInternalError, [&] { return view->onFocus(state); });
}

tresult PLUGIN_API GuardedEditorView::setFrame(IPlugFrame* hostFrame)
{
    frame.host = hostFrame;
    return answerOr(kInternalError, [&] { return view->setFrame(hostFrame != nullptr ? &frame : nullptr); });
}

tresult PLUGIN_API GuardedEditorView::canResize()
{
    return answerOr(kInternalError, [&] { return view->canResize(); });
}

tresult PLUGIN_API GuardedEditorView::checkSizeConstraint(ViewRect* rect)
{
    return answerOr(kInternalError, [&] { return view->checkSizeConstraint(rect); });
}

tresult PLUGIN_API GuardedEditorView::setContentScaleFactor(ScaleFactor factor)
{
    // NaN fails both comparisons.
    if (!(factor >= host_window_limits::minHostScale && factor <= host_window_limits::maxHostScale))
        return kInvalidArgument;
    return answerOr(kInternalError, [&] { return scaling->setContentScaleFactor(factor); });
}

GuardedEditorView::FrameForFramework::FrameForFramework(GuardedEditorView& view)
    : owner(view)
{
}

tresult PLUGIN_API GuardedEditorView::FrameForFramework::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;

    *obj = nullptr;

    if (sameInterface(iid, FUnknown_iid) || sameInterface(iid, IPlugFrame_iid))
    {
        *obj = static_cast<IPlugFrame*>(this);
        addRef();
        return kResultOk;
    }
#if SMTG_OS_LINUX
    if (sameInterface(iid, Linux::IRunLoop_iid))
        return owner.runLoopForFramework(obj);
#endif
    return host != nullptr ? host->queryInterface(iid, obj) : kNoInterface;
}

#if SMTG_OS_LINUX
tresult GuardedEditorView::runLoopForFramework(void** obj)
{
    if (runLoop == nullptr && frame.host != nullptr)
        if (auto* hostLoop = queryFrom<Linux::IRunLoop>(frame.host, Linux::IRunLoop_iid))
        {
            runLoop = new (std::nothrow) HostRunLoopRelay(hostLoop);
            if (runLoop == nullptr)
                hostLoop->release();
        }
    if (runLoop == nullptr)
        return kNoInterface;
    if (removing)
        runLoopAskedInRemoved = true;
    *obj = static_cast<Linux::IRunLoop*>(runLoop);
    return kResultOk;
}
#endif

// The frame lives exactly as long as the view around it, which takes it back
// from the framework's view before it goes: no reference counts of its own.
uint32 PLUGIN_API GuardedEditorView::FrameForFramework::addRef()
{
    return 1;
}

uint32 PLUGIN_API GuardedEditorView::FrameForFramework::release()
{
    return 1;
}

tresult PLUGIN_API GuardedEditorView::FrameForFramework::resizeView(IPlugView* asking, ViewRect* newSize)
{
    if (host == nullptr)
        return kResultFalse;
    return host->resizeView(asking == owner.view ? static_cast<IPlugView*>(&owner) : asking, newSize);
}
} // namespace vst3_guard
