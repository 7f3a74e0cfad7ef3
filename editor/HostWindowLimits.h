#pragma once

// What a host may ask of the plug-in window's size, for every format's window
// code: plain constants, so that the format layers include them without the
// framework.
namespace host_window_limits
{
// The host's display scales the window follows: from a quarter to 500 %, the
// largest scale desktop systems offer. Any other scale is refused and the
// window keeps the one it has.
inline constexpr double minHostScale = 0.25;
inline constexpr double maxHostScale = 5.0;

// The editor's window at its largest scale, before the host's scale (the
// editor checks these against its own geometry).
inline constexpr int largestEditorWidth = 1260;
inline constexpr int largestEditorHeight = 560;

// The largest window a host ever sees: the largest editor at the largest
// host scale, 6300 x 2800 pixels.
inline constexpr int largestWindowWidth = (int)(largestEditorWidth * maxHostScale);
inline constexpr int largestWindowHeight = (int)(largestEditorHeight * maxHostScale);
} // namespace host_window_limits
