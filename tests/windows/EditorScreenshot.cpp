// Opens the Windows module's editor in a window of its own, as a Windows host
// does (the controller's view attached to an HWND), lets it draw, and saves
// what the window shows as a PNG: the panel as Windows users see it.
//
//   windows_editor_screenshot --module=<module file> --png=<output file>
//
// Fails when the editor cannot be opened or the window shows one flat colour
// (nothing drawn).
#include "Vst3Module.h"
#include "Vst3Plugin.h"

#include <pluginterfaces/gui/iplugview.h>

#include <windows.h>

#include <png.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
// Three bytes per pixel, so rgb holds width times height times 3 bytes.
struct Pixels
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb; // rows top to bottom
};

// Default handling only; the editor's own child window does all the drawing.
LRESULT CALLBACK frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// The frame is sized so that its client area, not the outer window, matches the view's reported
// size. Its black background shows wherever the editor does not draw.
HWND createFrame(int clientWidth, int clientHeight)
{
    WNDCLASSW frameClass{};
    frameClass.lpfnWndProc = frameProcedure;
    frameClass.hInstance = GetModuleHandleW(nullptr);
    frameClass.lpszClassName = L"LumadriftScreenshotFrame";
    frameClass.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    RegisterClassW(&frameClass);

    RECT bounds{0, 0, clientWidth, clientHeight};
    // WS_CLIPCHILDREN keeps the frame from painting its background over the attached editor
    // window.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    // Grows the rectangle by the caption and borders of this style. The outer size passed to
    // CreateWindowW then leaves exactly clientWidth by clientHeight inside.
    AdjustWindowRect(&bounds, style, FALSE);
    HWND frame =
        CreateWindowW(frameClass.lpszClassName, L"KA Lumadrift", style | WS_VISIBLE, 0, 0, bounds.right - bounds.left,
                      bounds.bottom - bounds.top, nullptr, nullptr, frameClass.hInstance, nullptr);
    return frame;
}

// Lets the editor's window messages and timers run for a while.
void pumpMessages(std::chrono::milliseconds duration)
{
    // PeekMessageW does not block, so the loop drains whatever is queued and then sleeps 10 ms.
    // This repeats until the steady-clock deadline has passed.
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

// What the frame's client area shows, child windows included.
Pixels capture(HWND frame)
{
    RECT client{};
    GetClientRect(frame, &client);
    Pixels pixels;
    pixels.width = client.right - client.left;
    pixels.height = client.bottom - client.top;

    // Copies from the frame's device context, so what is read is what the window shows on screen.
    HDC source = GetDC(frame);
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = pixels.width;
    info.bmiHeader.biHeight = -pixels.height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    // A 32-bit BI_RGB DIB stores each pixel as blue, green, red and an unused byte, which the loop
    // below reorders.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // bits points at the DIB's pixel memory, which is read directly after the copy.
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, pixels.width, pixels.height, source, 0, 0, SRCCOPY);
    // Makes sure the BitBlt has finished before the pixel memory is read.
    GdiFlush();

    const auto* bgra = static_cast<const unsigned char*>(bits);
    pixels.rgb.resize((size_t)pixels.width * (size_t)pixels.height * 3);
    // Pixel i starts at byte 4i in the DIB and at byte 3i in rgb. DIB byte 2 becomes red and byte
    // 0 becomes blue.
    for (size_t i = 0; i < (size_t)pixels.width * (size_t)pixels.height; ++i)
    {
        pixels.rgb[i * 3 + 0] = bgra[i * 4 + 2];
        pixels.rgb[i * 3 + 1] = bgra[i * 4 + 1];
        pixels.rgb[i * 3 + 2] = bgra[i * 4 + 0];
    }

    // The original object is selected back before the bitmap is deleted, and the DC is released
    // last.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(frame, source);
    return pixels;
}

// Packs each pixel as 0xRRGGBB. Counting stops once 1000 colours are found, so the result never
// exceeds 1000; main prints a '+' when it reaches that.
size_t distinctColours(const Pixels& pixels)
{
    std::set<unsigned> colours;
    for (size_t i = 0; i + 2 < pixels.rgb.size() && colours.size() < 1000; i += 3)
        colours.insert(((unsigned)pixels.rgb[i] << 16) | ((unsigned)pixels.rgb[i + 1] << 8) | pixels.rgb[i + 2]);
    return colours.size();
}

// Uses libpng's simplified API, which requires a zeroed png_image with its version set. A row
// stride of 0 tells it the rows are packed at width times 3 bytes.
bool writePng(const std::string& path, const Pixels& pixels)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)pixels.width;
    image.height = (png_uint_32)pixels.height;
    image.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.rgb.data(), 0, nullptr) != 0;
}

// Returns the text after the first argument, past argv[0], that begins with prefix, or an empty
// string if none does. An empty value such as "--png=" therefore counts as missing.
std::string argumentValue(int argc, char** argv, const char* prefix)
{
    const auto length = std::strlen(prefix);
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix, length) == 0)
            return argv[i] + length;
    return {};
}

// Returns 1 for a failed run, kept apart from 2 for a usage error.
int fail(const std::string& reason)
{
    std::fprintf(stderr, "editor screenshot: %s\n", reason.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    const auto modulePath = argumentValue(argc, argv, "--module=");
    const auto pngPath = argumentValue(argc, argv, "--png=");
    if (modulePath.empty() || pngPath.empty())
    {
        std::fprintf(stderr, "usage: %s --module=<module file> --png=<output file>\n", argv[0]);
        return 2;
    }

    bare_host::Vst3Module module(modulePath);
    if (!module.error().empty())
        return fail(module.error());
    bare_host::Vst3Plugin plugin(*module.factory());
    if (!plugin.error().empty())
        return fail(plugin.error());

    IPlugView* view = plugin.controller->createView(Vst::ViewType::kEditor);
    if (view == nullptr)
        return fail("the controller created no editor view");
    if (view->isPlatformTypeSupported(kPlatformTypeHWND) != kResultTrue)
        return fail("the view does not take an HWND");

    ViewRect size;
    // The frame is built to this size, so the view must report one with both sides positive.
    if (view->getSize(&size) != kResultOk || size.getWidth() <= 0 || size.getHeight() <= 0)
        return fail("the view reports no size");
    std::printf("editor view: %d x %d\n", size.getWidth(), size.getHeight());

    HWND frame = createFrame(size.getWidth(), size.getHeight());
    if (frame == nullptr)
        return fail("no window could be created");
    if (view->attached(frame, kPlatformTypeHWND) != kResultOk)
        return fail("the view could not be attached");

    // The editor loads its images and starts its timers on opening; a second
    // of messages lets it draw and its meter timer tick.
    pumpMessages(std::chrono::milliseconds(1500));
    // Captured while the view is still attached and showing.
    const auto pixels = capture(frame);

    // The view is told it is removed before it is released. The window is destroyed after that,
    // and a short pump lets the destruction messages run.
    view->removed();
    view->release();
    DestroyWindow(frame);
    pumpMessages(std::chrono::milliseconds(100));

    // The PNG is written before the colour check, so a blank image can still be looked at.
    if (!writePng(pngPath, pixels))
        return fail("cannot write " + pngPath);
    const auto colours = distinctColours(pixels);
    std::printf("saved %s (%d x %d, %zu%s colours)\n", pngPath.c_str(), pixels.width, pixels.height, colours,
                colours >= 1000 ? "+" : "");
    // Fewer than 16 distinct colours is taken to mean the editor drew nothing.
    if (colours < 16)
        return fail("the window shows almost nothing (" + std::to_string(colours) + " colours)");
    return 0;
}
