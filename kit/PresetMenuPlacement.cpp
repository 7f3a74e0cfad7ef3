#include "PresetMenuPlacement.h"

namespace ka::preset_menu_placement
{
namespace
{
constexpr int menuWidth = 220;
constexpr int bandAboveStrip = 4;

// The framework opens a menu upwards only while it clears the top of the
// screen by this much; otherwise it moves it down.
constexpr int framingMargin = 30;

// How far from the pressed point the menu's near edge stays.
constexpr int gapBesidePointer = 8;
} // namespace

int naturalHeight(const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, juce::LookAndFeel& lnf)
{
    int height = 0;

    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        int w = 80, h = 16;

        if (item.customComponent != nullptr)
            item.customComponent->getIdealSize(w, h);
        else
            lnf.getIdealPopupMenuItemSizeWithOptions(item.text, item.isSeparator,
                                                     item.isSectionHeader ? -1 : options.getStandardItemHeight(), w, h,
                                                     options);

        // The framework draws a section header half as high again as its row.
        if (item.isSectionHeader)
            h += h / 2;

        height += juce::jlimit(1, 600, h);
    }

    return height + 2 * lnf.getPopupMenuBorderSizeWithOptions(options);
}

juce::Rectangle<int> targetArea(juce::Rectangle<int> stripOnScreen, juce::Point<int> pressed, int menuHeight,
                                juce::Rectangle<int> screenArea, float scale)
{
    const juce::Rectangle<int> aboveStrip{stripOnScreen.getX(), stripOnScreen.getY() - bandAboveStrip, menuWidth,
                                          bandAboveStrip};
    const double roomAbove = (double)(aboveStrip.getY() - screenArea.getY()) / (double)scale;

    if ((double)menuHeight < roomAbove - framingMargin)
        return aboveStrip;

    // An area of no height: the framework then places the menu to the right
    // of it (or to the left, near the screen's right edge), not over it.
    return {pressed.x - gapBesidePointer, pressed.y, 2 * gapBesidePointer, 0};
}

juce::Point<int> pointerPosition()
{
    auto& desktop = juce::Desktop::getInstance();
    if (const auto* pressing = desktop.getDraggingMouseSource(0))
        return pressing->getScreenPosition().roundToInt();
    return desktop.getMainMouseSource().getScreenPosition().roundToInt();
}

juce::Rectangle<int> screenAreaAround(juce::Point<int> point)
{
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(point))
        return display->safeAreaInsets.subtractedFrom(display->totalArea);
    return {};
}
} // namespace ka::preset_menu_placement
