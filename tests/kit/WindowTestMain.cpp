#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    // A bare X server (Xvfb without a window manager) lacks the ICCCM atoms a
    // window manager would have registered; the framework's X11 code only looks
    // them up and fails with BadAtom when they are missing. Register them, and
    // keep this connection open so that the server keeps them.
    Display* display = XOpenDisplay(nullptr);

    if (display == nullptr)
    {
        std::fprintf(stderr, "No X display: run these tests under an X server (tests/fixtures/run-with-xvfb.sh).\n");
        return 1;
    }

    for (const char* name :
         {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING"})
        XInternAtom(display, name, False);

    XSync(display, False);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    XCloseDisplay(display);
    return result;
}
