#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ka::preset_menu_placement
{
/** The menu's height in pixels when the screen does not limit it, as the
    framework lays it out with this look-and-feel: every row at its ideal
    height and the border above and below. */
int naturalHeight(const juce::PopupMenu&, const juce::PopupMenu::Options&, juce::LookAndFeel&);

/** Where the menu attaches, in screen pixels.

    Normally a band 4 pixels high over the strip's top edge, from which the
    menu opens upwards. When the whole menu does not fit between that band
    and the top of the screen, the framework would slide it down over the
    strip, and a row would lie under the pointer that pressed the preset
    name: the release of a press held there for a moment would choose that
    row. Then the band has no height and passes through the pressed point,
    and the framework opens the menu beside it, so that the pointer stays off
    every row until the user moves it there.

    `scale` is the factor the framework divides screen areas by for this menu
    (the target component's scale). */
juce::Rectangle<int> targetArea(juce::Rectangle<int> stripOnScreen, juce::Point<int> pressed, int menuHeight,
                                juce::Rectangle<int> screenArea, float scale);

/** Where the pointer is on screen: the one held down, if any (the press that
    opens the menu), as the framework last saw it. */
juce::Point<int> pointerPosition();

/** The screen area the framework keeps a menu attached at this point inside. */
juce::Rectangle<int> screenAreaAround(juce::Point<int> point);
} // namespace ka::preset_menu_placement
