#pragma once

#include <atomic>

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/gui/iplugviewcontentscalesupport.h>

// The editor view a host gets from our controller: the framework's view, with
// the sizes and scales a host hands it checked first. The framework takes any
// content scale (0, NaN or 1e9 give windows of 0 or 2^31 - 1 pixels, which an
// attached editor then crashes or stalls drawing) and any size from onSize,
// though the editor cannot be resized. A scale outside the range the CLAP
// window follows, or a size no window of the editor can have, is refused with
// kInvalidArgument and the window keeps its size; every other call passes
// straight through. The view offers IPlugView and, where the framework's view
// does, IPlugViewContentScaleSupport as its own, and nothing else: no
// interface a host gets from it leads to the framework's view.
//
// The framework's view asks the host's frame to resize it, naming itself;
// hosts carry that out only for the view they hold, so the framework is given
// a frame of ours that names this view instead. On Linux that frame hands the
// framework a run loop of this view's own that passes every call on to the
// host's (HostRunLoopRelay.h tells why), so that a host serving all views from
// one run loop keeps every other window working when one view is removed.
namespace vst3_guard
{
#if SMTG_OS_LINUX
class HostRunLoopRelay;
#endif

class GuardedEditorView : public Steinberg::IPlugView, public Steinberg::IPlugViewContentScaleSupport
{
public:
    // Takes over the caller's reference to `view`. The new object holds one
    // reference for the caller.
    explicit GuardedEditorView(Steinberg::IPlugView* view);
    virtual ~GuardedEditorView();

    GuardedEditorView(const GuardedEditorView&) = delete;
    GuardedEditorView& operator=(const GuardedEditorView&) = delete;

    // FUnknown: IPlugView and, where the framework's view offers it,
    // IPlugViewContentScaleSupport; kNoInterface for any other.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IPlugView
    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onWheel(float distance) override;
    Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                            Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode,
                                          Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
    // kInvalidArgument, the window kept as it is, for a size below one pixel
    // or beyond the largest window (host_window_limits).
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult PLUGIN_API canResize() override;
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;

    // IPlugViewContentScaleSupport: kInvalidArgument, the scale kept as it
    // is, for a scale outside the host scales the window follows.
    Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

private:
    // The host's frame as the framework's view sees it: resize requests name
    // this view, the Linux run loop is this view's relay, and every other
    // interface is the host's.
    class FrameForFramework : public Steinberg::IPlugFrame
    {
    public:
        explicit FrameForFramework(GuardedEditorView& owner);

        Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
        Steinberg::uint32 PLUGIN_API addRef() override;
        Steinberg::uint32 PLUGIN_API release() override;
        Steinberg::tresult PLUGIN_API resizeView(Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

        Steinberg::IPlugFrame* host = nullptr;

    private:
        GuardedEditorView& owner;
    };

#if SMTG_OS_LINUX
    // The relay the frame hands the framework, made from the host's run loop
    // the first time the framework asks for one.
    Steinberg::tresult runLoopForFramework(void** obj);

    // The relay from the framework's attached() until a removed() in which
    // the framework asked for it again (and so took it out of its set); null
    // outside those times. A view released while the framework may still hold
    // its relay leaves the relay alive.
    HostRunLoopRelay* runLoop = nullptr;
    bool removing = false;              // inside the framework's removed()
    bool runLoopAskedInRemoved = false; // the framework asked for the relay there
#endif

    Steinberg::IPlugView* view;
    Steinberg::IPlugViewContentScaleSupport* scaling = nullptr; // may be null
    FrameForFramework frame{*this};
    std::atomic<Steinberg::uint32> references{1};
};
} // namespace vst3_guard
