#pragma once

#include <juce_graphics/juce_graphics.h>

/** Family name used by the save and delete dialogs: "IBM Plex Mono" when that family
    resolves to a typeface of exactly that name, else the default monospaced font.
    Worked out once per process. Kit-internal. */
juce::String getStripFontName();
