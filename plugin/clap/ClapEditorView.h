#pragma once

#include <memory>

#include "ClapAbi.h"
#include "OstrelProcessor.h"

// The plug-in window embedded in a host's window (X11 on Linux, win32 on
// Windows). The editor sits in a frame that is the native child of the
// host's window; the frame follows the editor's size, times the host's scale,
// and asks the host to resize whenever the editor changes its own size (a
// scale button). The editor can be created and destroyed any number of times.
class ClapEditorView
{
public:
    ClapEditorView(OstrelProcessor&, const clap_abi::Host&);
    ~ClapEditorView();

    static bool isApiSupported(const char* api, bool isFloating);
    static const char* preferredApi();

    bool create(const char* api, bool isFloating);
    void destroy();
    // A scale outside the host scales the window follows (HostWindowLimits.h)
    // is refused and the window keeps the one it has.
    bool setScale(double scale);
    bool getSize(std::uint32_t& width, std::uint32_t& height) const;
    bool setSize(std::uint32_t width, std::uint32_t height);
    // Embeds the window in the host's window; called again with another
    // window, moves it there.
    bool setParent(const clap_abi::Window&);
    bool show();
    bool hide();

    // Main thread: tells the open window of a parameter the host changed
    // without the parameter tree telling its listeners (ClapParameterBridge).
    void parameterChangedUnannounced(const juce::String& parameterID);

private:
    class Frame;

    OstrelProcessor& processor;
    const clap_abi::Host& host;
    const clap_abi::HostGui* hostGui = nullptr;
    double hostScale = 1.0;
    std::unique_ptr<Frame> frame;
};
