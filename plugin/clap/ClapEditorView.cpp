#include "ClapEditorView.h"

#include <cmath>
#include <cstring>

#include "HostWindowLimits.h"
#include "UnannouncedChangeListener.h"

namespace
{
#if JUCE_WINDOWS
const char* const nativeApi = clap_abi::windowApiWin32;
#else
const char* const nativeApi = clap_abi::windowApiX11;
#endif
} // namespace

// The native child window: holds the editor at the top left and takes its
// size, scale included.
class ClapEditorView::Frame : public juce::Component
{
public:
    Frame(OstrelProcessor& p, double scale, std::function<void(int, int)> onOwnResize)
        : processor(p)
        , editorResized(std::move(onOwnResize))
    {
        setOpaque(true);
        editor.reset(processor.createEditorIfNeeded());
        if (editor != nullptr)
        {
            editor->setScaleFactor((float)scale);
            addAndMakeVisible(*editor);
            editor->setTopLeftPosition(0, 0);
            followEditor();
        }
    }

    ~Frame() override
    {
        if (editor != nullptr)
        {
            juce::PopupMenu::dismissAllActiveMenus();
            processor.editorBeingDeleted(editor.get());
            editor.reset();
        }
    }

    bool hasEditor() const { return editor != nullptr; }

    // Makes this the native child of `parent` (an X11 window id or an HWND).
    // The framework attaches a component to a native parent only when it
    // makes the component's native window: one already on the desktop stays
    // where it is. So for another parent the native window is made anew
    // inside it; the old one goes at once, while its parent, which the host
    // may destroy next, still exists. The components in it (the editor, an
    // open tour or dialog) stay as they are. The same parent again changes
    // nothing.
    void attachTo(void* parent)
    {
        if (isOnDesktop() && parent != attachedTo)
            removeFromDesktop();
        addToDesktop(0, parent);
        attachedTo = parent;
        setVisible(true);
    }

    void parameterChangedUnannounced(const juce::String& parameterID)
    {
        if (auto* listener = dynamic_cast<UnannouncedChangeListener*>(editor.get()))
            listener->parameterChangedUnannounced(parameterID);
    }

    void setScale(double scale)
    {
        if (editor == nullptr)
            return;
        const juce::ScopedValueSetter<bool> hostInitiated(followingHost, true);
        editor->setScaleFactor((float)scale);
        followEditor();
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }

    void childBoundsChanged(juce::Component* child) override
    {
        if (child != editor.get())
            return;
        followEditor();
        if (!followingHost && editorResized)
            editorResized(getWidth(), getHeight());
    }

private:
    void followEditor()
    {
        const auto bounds = editor->getBoundsInParent();
        setSize(bounds.getRight(), bounds.getBottom());
    }

    OstrelProcessor& processor;
    std::function<void(int, int)> editorResized;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    void* attachedTo = nullptr;
    bool followingHost = false;
};

ClapEditorView::ClapEditorView(OstrelProcessor& p, const clap_abi::Host& h)
    : processor(p)
    , host(h)
{
    if (host.getExtension != nullptr)
        hostGui = static_cast<const clap_abi::HostGui*>(host.getExtension(&host, clap_abi::extGui));
}

ClapEditorView::~ClapEditorView()
{
    destroy();
}

bool ClapEditorView::isApiSupported(const char* api, bool isFloating)
{
    return !isFloating && api != nullptr && std::strcmp(api, nativeApi) == 0;
}

const char* ClapEditorView::preferredApi()
{
    return nativeApi;
}

bool ClapEditorView::create(const char* api, bool isFloating)
{
    if (!isApiSupported(api, isFloating) || frame != nullptr)
        return false;

    frame = std::make_unique<Frame>(processor, hostScale,
                                    [this](int width, int height)
                                    {
                                        if (hostGui != nullptr && hostGui->requestResize != nullptr)
                                            hostGui->requestResize(&host, (std::uint32_t)width, (std::uint32_t)height);
                                    });

    if (!frame->hasEditor())
    {
        frame.reset();
        return false;
    }
    return true;
}

void ClapEditorView::destroy()
{
    frame.reset();
}

bool ClapEditorView::setScale(double scale)
{
    // NaN fails both comparisons.
    if (!(scale >= host_window_limits::minHostScale && scale <= host_window_limits::maxHostScale))
        return false;
    hostScale = scale;
    if (frame != nullptr)
        frame->setScale(scale);
    return true;
}

bool ClapEditorView::getSize(std::uint32_t& width, std::uint32_t& height) const
{
    if (frame == nullptr)
        return false;
    width = (std::uint32_t)frame->getWidth();
    height = (std::uint32_t)frame->getHeight();
    return true;
}

bool ClapEditorView::setSize(std::uint32_t width, std::uint32_t height)
{
    // The window keeps the size its scale gives; a host may only confirm it.
    return frame != nullptr && width == (std::uint32_t)frame->getWidth() && height == (std::uint32_t)frame->getHeight();
}

bool ClapEditorView::setParent(const clap_abi::Window& window)
{
    if (frame == nullptr || window.api == nullptr || std::strcmp(window.api, nativeApi) != 0)
        return false;

#if JUCE_WINDOWS
    void* const parent = window.win32;
#else
    void* const parent = (void*)(juce::pointer_sized_uint)window.x11;
#endif
    if (parent == nullptr)
        return false;

    frame->attachTo(parent);
    return true;
}

bool ClapEditorView::show()
{
    if (frame == nullptr)
        return false;
    frame->setVisible(true);
    return true;
}

bool ClapEditorView::hide()
{
    if (frame == nullptr)
        return false;
    frame->setVisible(false);
    return true;
}

void ClapEditorView::parameterChangedUnannounced(const juce::String& parameterID)
{
    if (frame != nullptr)
        frame->parameterChangedUnannounced(parameterID);
}
