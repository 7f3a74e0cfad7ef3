#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace ka::fonts
{

/** The four embedded typefaces, usable as an index. */
enum Face
{
    MonoRegular = 0,  // IBM Plex Mono Regular
    MonoSemiBold = 1, // IBM Plex Mono SemiBold
    SansRegular = 2,  // Inter Regular
    DisplayBold = 3   // Space Grotesk Bold
};

constexpr int numFaces = 4;

/** Opens the embedded fonts once. Reach it only through
    juce::SharedResourcePointer<Holder>: one instance per process, made by the first
    pointer and destroyed with the last one. A slot is null when its font could not
    be opened. */
struct Holder
{
    Holder();
    ~Holder();

    std::array<juce::Typeface::Ptr, numFaces> typefaces;

    JUCE_DECLARE_NON_COPYABLE(Holder)
};

/** The face at the given height in pixels (a font height, not a point size). Falls
    back to the installed family of the same name when the embedded font is missing. */
juce::Font get(Face face, float height);

} // namespace ka::fonts
