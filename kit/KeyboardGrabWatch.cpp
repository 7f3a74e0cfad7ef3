#include "KeyboardGrabWatch.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cstdlib>

 #include <X11/Xlib.h>
#endif

namespace ka
{
#if JUCE_LINUX || JUCE_BSD
// The framework loads the X library at run time and keeps its connection to
// itself; this one is loaded the same way, so the module links no X library.
struct KeyboardGrabWatch::Connection
{
    static std::unique_ptr<Connection> open()
    {
        auto c = std::make_unique<Connection>();
        if (!c->library.open("libX11.so.6"))
            return nullptr;

        c->openDisplay = (decltype(&XOpenDisplay))c->library.getFunction("XOpenDisplay");
        c->closeDisplay = (decltype(&XCloseDisplay))c->library.getFunction("XCloseDisplay");
        c->selectInput = (decltype(&XSelectInput))c->library.getFunction("XSelectInput");
        c->pending = (decltype(&XPending))c->library.getFunction("XPending");
        c->nextEvent = (decltype(&XNextEvent))c->library.getFunction("XNextEvent");
        c->flush = (decltype(&XFlush))c->library.getFunction("XFlush");
        if (c->openDisplay == nullptr || c->closeDisplay == nullptr || c->selectInput == nullptr
            || c->pending == nullptr || c->nextEvent == nullptr || c->flush == nullptr)
            return nullptr;

        // The server the framework's windows are on: its display, with the
        // same default when none is named.
        const auto* named = std::getenv("DISPLAY");
        c->display = c->openDisplay(named != nullptr && *named != 0 ? named : ":0.0");
        if (c->display == nullptr)
            return nullptr;
        return c;
    }

    ~Connection()
    {
        if (display != nullptr)
            closeDisplay(display);
    }

    void watch(void* nativeWindow)
    {
        // Only the focus reports: the framework keeps every other kind of the
        // window's events to itself on its own connection.
        selectInput(display, (::Window)(juce::pointer_sized_uint)nativeWindow, FocusChangeMask);
        flush(display);
    }

    // Reads the reports that have arrived, without waiting for more; true
    // when one of them told of a grab that took the keyboard.
    bool readReports()
    {
        bool grabbed = false;
        while (pending(display) > 0)
        {
            XEvent event{};
            nextEvent(display, &event);
            // Reports about the pointer's window under a focus on the root
            // say nothing about this window's keyboard.
            if (event.type == FocusOut && event.xfocus.mode == NotifyGrab && event.xfocus.detail != NotifyPointer)
                grabbed = true;
        }
        return grabbed;
    }

    juce::DynamicLibrary library;
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XSelectInput) selectInput = nullptr;
    decltype(&XPending) pending = nullptr;
    decltype(&XNextEvent) nextEvent = nullptr;
    decltype(&XFlush) flush = nullptr;
    Display* display = nullptr;
};
#else
// No window system whose focus reports name a grab: nothing to watch.
struct KeyboardGrabWatch::Connection
{
    static std::unique_ptr<Connection> open() { return nullptr; }
    void watch(void*) {}
    bool readReports() { return false; }
};
#endif

KeyboardGrabWatch::KeyboardGrabWatch() = default;

KeyboardGrabWatch::~KeyboardGrabWatch()
{
    stop();
}

void KeyboardGrabWatch::watch(juce::ComponentPeer& peer)
{
    auto* window = peer.getNativeHandle();
    if (window == nullptr || window == watchedWindow)
        return;

    // A window replaced by a new one (the editor moved to another parent)
    // took what was selected on it along.
    if (connection == nullptr)
        connection = Connection::open();
    if (connection != nullptr)
        connection->watch(window);
    watchedWindow = window;
    grabbed = false;
}

void KeyboardGrabWatch::stop()
{
    connection.reset();
    watchedWindow = nullptr;
    grabbed = false;
}

void KeyboardGrabWatch::forget()
{
    if (connection != nullptr)
        connection->readReports();
    grabbed = false;
}

bool KeyboardGrabWatch::keyboardWasGrabbed()
{
    if (connection != nullptr && connection->readReports())
        grabbed = true;
    return grabbed;
}
} // namespace ka
