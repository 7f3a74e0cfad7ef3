/*
 * Builds and shows BottomStrip's preset menu. Factory presets are plain items. User presets are
 * custom rows with a select area and a trash area. A "Save as..." item ends the menu. The menu is
 * placed above or beside the strip and shown asynchronously. Factory items and "Save as..." are
 * acted on in handleMenuResult after the menu closes. User rows call their own select or delete
 * callback on mouse-up and then close the menu. DarkMenuLNF paints plain items, headers and
 * separators in the kit palette.
 */
#include "BottomStrip.h"
#include "KitPalette.h"
#include "KitText.h"
#include "PresetMenuPlacement.h"

#include <cmath>

namespace ka
{
namespace
{
// Preset items use id index + 1, so this id stays distinct from them only while there are at most
// 8999 presets.
constexpr int saveAsItemId = 9000;
constexpr int menuWidth = 220;
constexpr int rowHeight = 30;
// Width in pixels, at the right end of each user row, that acts as the delete button.
constexpr int trashZone = 26;

const juce::String tickMark = juce::String::charToString((juce::juce_wchar)0x2713);

juce::Rectangle<int> menuTextArea(const juce::Rectangle<int>& area)
{
    // Insets the text 12 pixels on each side; the clamps turn a row narrower than 24 pixels into
    // an empty box rather than a negative width.
    return {area.getX() + 12, area.getY(), std::max(0, area.getWidth() - 24), std::max(0, area.getHeight())};
}
} // namespace

//==============================================================================
void BottomStrip::showPresetMenu()
{
    // Without a name list or a selection callback, the menu could show nothing useful, so no menu
    // opens.
    if (!getPresetNames || !onPresetSelected)
        return;

    int factoryCount = 0;
    // factoryCount is filled by the builder and captured by the result lambda below as the split
    // the shown menu was built with.
    auto menu = buildPresetMenu(factoryCount);

    auto options = juce::PopupMenu::Options()
                       .withTargetComponent(this)
                       .withPreferredPopupDirection(juce::PopupMenu::Options::PopupDirection::upwards)
                       .withMinimumWidth(menuWidth)
                       .withMaximumNumColumns(1);

    // Above the strip when the menu fits there, else beside the pointer that
    // pressed the name (the press may still be held).
    namespace placement = preset_menu_placement;
    const auto onScreen = getScreenBounds();
    // The component's scale is passed to the placement only when the look-and-feel says the popup
    // scales with its target; otherwise the area is computed at scale 1.
    const float scale = menuLnf.shouldPopupMenuScaleWithTargetComponent(options)
                            ? juce::Component::getApproximateScaleFactorForComponent(this)
                            : 1.0f;
    // The target area comes from the strip's screen bounds, the current pointer, the menu's
    // natural height, and the screen area around the strip's top-left corner.
    options = options.withTargetScreenArea(
        placement::targetArea(onScreen, placement::pointerPosition(),
                              placement::naturalHeight(menu, options, menuLnf),
                              placement::screenAreaAround(onScreen.getTopLeft()), scale));

    // The strip may be deleted while the menu is open, so the result handler reaches it only
    // through a SafePointer.
    menu.showMenuAsync(options,
                       [safeThis = juce::Component::SafePointer<BottomStrip>(this), factoryCount](int result)
                       {
                           if (auto* strip = safeThis.getComponent())
                           {
                               // The menu was a window of its own. Where no window manager
                               // keeps its pixels, what it covered comes back through the
                               // server's expose event, which the framework can read off the
                               // connection while it paints and then leave unhandled until
                               // the next input arrives: the menu's picture would stay on
                               // screen. Paint the window again instead of waiting for it.
                               strip->getTopLevelComponent()->repaint();
                               strip->handleMenuResult(result, factoryCount);
                           }
                       });
}

juce::PopupMenu BottomStrip::buildPresetMenu(int& factoryCount)
{
    juce::Component::SafePointer<BottomStrip> safeThis(this);

    const auto names = getPresetNames ? getPresetNames() : juce::StringArray();
    const int current = getCurrentPresetIndex ? getCurrentPresetIndex() : -1;
    // Without a factory-count query every name counts as a factory preset, so no USER section is
    // built.
    factoryCount = getNumFactoryPresets ? getNumFactoryPresets() : names.size();

    juce::PopupMenu menu;
    menu.setLookAndFeel(&menuLnf);
    menu.addSectionHeader("FACTORY");

    // Both bounds are checked because the reported factory count can exceed the number of names.
    for (int i = 0; i < factoryCount && i < names.size(); ++i)
        menu.addItem(i + 1, names[i], true, i == current);

    if (factoryCount < names.size())
    {
        menu.addSeparator();
        menu.addSectionHeader("USER");

        // std::max keeps a negative factory count from producing a negative index.
        for (int i = std::max(factoryCount, 0); i < names.size(); ++i)
        {
            // The row callbacks hold a SafePointer rather than this, because the strip may be gone
            // by the time a row is released.
            auto onSelectRow = [safeThis](int index)
            {
                if (auto* strip = safeThis.getComponent())
                    if (strip->onPresetSelected)
                        strip->onPresetSelected(index);
            };

            auto onDeleteRow = [safeThis](int index)
            {
                if (auto* strip = safeThis.getComponent())
                    if (strip->onDeleteUserPreset)
                        strip->onDeleteUserPreset(index);
            };

            // Custom rows also carry id index + 1, so closing the menu from a row returns that id
            // to handleMenuResult.
            menu.addCustomItem(i + 1,
                               std::make_unique<UserPresetMenuItem>(names[i], i, i == current, theme.accent,
                                                                    std::move(onSelectRow), std::move(onDeleteRow)),
                               nullptr, juce::String());
        }
    }

    menu.addSeparator();
    menu.addItem(saveAsItemId, "Save as...", true, false);
    return menu;
}

void BottomStrip::handleMenuResult(int result, int factoryCountWhenBuilt)
{
    // "Save as..." is handled before the range check, since its id lies above every preset id.
    if (result == saveAsItemId)
    {
        if (onSave)
            onSave();
        return;
    }

    // The menu returns 0 when it closes with nothing chosen.
    if (result < 1)
        return; // dismissed

    // User rows act through their own callbacks; only factory ids select here. The
    // count is asked again now, or taken from when the menu was built when the
    // owner has not set the query.
    const int factoryCount = getNumFactoryPresets ? getNumFactoryPresets() : factoryCountWhenBuilt;

    // Example: 3 factory and 2 user presets give ids 1–5. Result 2 selects index 1. Result 4 gives
    // index 3, which is not below 3, so it is ignored because the user row already acted.
    if (result - 1 < factoryCount && onPresetSelected)
        onPresetSelected(result - 1);
}

//==============================================================================
BottomStrip::DarkMenuLNF::DarkMenuLNF() = default;

void BottomStrip::DarkMenuLNF::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.fillAll(palette::background);
    // Alpha 0x4c is about 30 percent, giving a faint accent border.
    g.setColour(accent.withAlpha((juce::uint8)0x4c));
    g.drawRect(0, 0, width, height, 1);
}

int BottomStrip::DarkMenuLNF::getPopupMenuBorderSize()
{
    return 1;
}

juce::Colour BottomStrip::DarkMenuLNF::sectionHeaderColour(juce::Colour accentColour)
{
    // Each colour channel is scaled down and the alpha kept; for example, a channel of 200 becomes
    // 148.
    constexpr float darken = 0.7407407f;
    const auto scaled = [](juce::uint8 channel) { return (juce::uint8)((float)channel * darken); };

    return juce::Colour(scaled(accentColour.getRed()), scaled(accentColour.getGreen()), scaled(accentColour.getBlue()),
                        accentColour.getAlpha());
}

void BottomStrip::DarkMenuLNF::drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                          const juce::String& sectionName)
{
    g.setColour(sectionHeaderColour(accent));
    g.setFont(fonts::get(fonts::MonoSemiBold, 9.0f));
    drawTextWithEllipsis(g, sectionName, menuTextArea(area), juce::Justification::centredLeft);
}

void BottomStrip::DarkMenuLNF::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                 bool isActive, bool isHighlighted, bool isTicked, bool /*hasSubMenu*/,
                                                 const juce::String& text, const juce::String& /*shortcutKeyText*/,
                                                 const juce::Drawable* /*icon*/, const juce::Colour* /*textColour*/)
{
    if (isSeparator)
    {
        g.setColour(palette::divider);
        // A 1-pixel line at the row's vertical middle, inset 8 pixels from each side.
        g.fillRect(area.getX() + 8, area.getY() + area.getHeight() / 2, std::max(0, area.getWidth() - 16), 1);
        return;
    }

    // Only active items take the accent fill; inactive ones use the muted text colour even when
    // highlighted.
    if (isActive && isHighlighted)
    {
        g.setColour(accent);
        g.fillRect(area);
        g.setColour(palette::background);
    }
    else
    {
        g.setColour(isActive ? palette::primaryText : palette::mutedText);
    }

    g.setFont(fonts::get(fonts::MonoRegular, 12.0f));
    drawTextWithEllipsis(g, text, menuTextArea(area), juce::Justification::centredLeft);

    if (isTicked)
        g.drawText(tickMark, menuTextArea(area), juce::Justification::centredRight, false);
}

void BottomStrip::DarkMenuLNF::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                         int /*standardMenuItemHeight*/, int& idealWidth,
                                                         int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 200;
        idealHeight = 8;
        return;
    }

    // Text width plus 48 pixels of padding, limited to 200–420; for example, 150 pixels of text
    // gives 198, raised to 200.
    const auto width = (int)std::ceil(textWidth(fonts::get(fonts::MonoRegular, 12.0f), text));
    idealWidth = juce::jlimit(200, 420, width + 48);
    idealHeight = rowHeight;
}

//==============================================================================
BottomStrip::UserPresetMenuItem::UserPresetMenuItem(const juce::String& presetName, int presetIndex, bool current,
                                                    juce::Colour rowAccent, std::function<void(int)> selectCallback,
                                                    std::function<void(int)> deleteCallback)
    : juce::PopupMenu::CustomComponent(false)
    , name(presetName)
    , index(presetIndex)
    , isCurrent(current)
    , accent(rowAccent)
    , onSelect(std::move(selectCallback))
    , onDelete(std::move(deleteCallback))
{
}

int BottomStrip::UserPresetMenuItem::trashZoneWidth() const
{
    // Never wider than the row, so a row narrower than 26 pixels does not give the icon a negative
    // offset.
    return std::min(getWidth(), trashZone);
}

void BottomStrip::UserPresetMenuItem::getIdealSize(int& idealWidth, int& idealHeight)
{
    const auto width = (int)std::ceil(textWidth(fonts::get(fonts::MonoRegular, 12.0f), name));
    // A larger minimum (220) and padding (70) than plain items, leaving room for the trash zone
    // beside the name.
    idealWidth = juce::jlimit(220, 420, width + 70);
    idealHeight = rowHeight;
}

void BottomStrip::UserPresetMenuItem::mouseMove(const juce::MouseEvent& e)
{
    // The hover flag changes only when the pointer crosses the zone edge, so repaints happen on
    // crossings, not on every move.
    const bool overTrash = e.x >= getWidth() - trashZone;

    if (overTrash != deleteHover)
    {
        deleteHover = overTrash;
        repaint();
    }
}

void BottomStrip::UserPresetMenuItem::mouseExit(const juce::MouseEvent&)
{
    if (deleteHover)
    {
        deleteHover = false;
        repaint();
    }
}

void BottomStrip::UserPresetMenuItem::mouseUp(const juce::MouseEvent& e)
{
    // The callback may reach far (load or delete a preset); keep what is needed
    // afterwards on the stack and check that this row is still there.
    const auto callback = e.x < getWidth() - trashZone ? onSelect : onDelete;
    const int presetIndex = index;
    // The callback is a copy and the index is held on the stack, so both stay valid even if the
    // callback deletes this row.
    juce::Component::SafePointer<UserPresetMenuItem> safeThis(this);

    if (callback)
        callback(presetIndex);

    // Close the whole menu with this row as the chosen item; the result handler
    // ignores user-row ids.
    if (safeThis != nullptr && safeThis->getItem() != nullptr)
        safeThis->triggerMenuItem();
}

void BottomStrip::UserPresetMenuItem::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const int tz = trashZoneWidth();
    const bool highlighted = isItemHighlighted();

    juce::Colour textColour = palette::primaryText;

    // Hovering the trash zone drops the row fill, so the danger-coloured icon stands out against
    // the background.
    if (highlighted && !deleteHover)
    {
        g.fillAll(accent);
        textColour = palette::background;
    }

    g.setColour(textColour);
    g.setFont(fonts::get(fonts::MonoRegular, 12.0f));
    // The name box ends 12 pixels before the trash zone; the tick below uses a box 4 pixels
    // shorter, so it sits just left of that end.
    drawTextWithEllipsis(g, name, {12, 0, std::max(0, w - tz - 24), std::max(0, h)}, juce::Justification::centredLeft);

    if (isCurrent)
        g.drawText(tickMark, juce::Rectangle<int>{12, 0, std::max(0, w - tz - 28), std::max(0, h)},
                   juce::Justification::centredRight, false);

    // Danger while the trash is hovered, background on a highlighted row so the icon shows on the
    // accent fill, muted otherwise.
    g.setColour(deleteHover ? palette::danger : highlighted ? palette::background : palette::mutedText);

    // The icon box is inset 7 pixels inside the trash zone; for a 30-pixel row with a 26-pixel
    // zone, it measures 12 by 16.
    const float bx = (float)(w - tz + 7);
    const float by = 7.0f;
    const float bw = (float)std::max(0, tz - 14);
    const float bh = (float)std::max(0, h - 14);

    struct Stroke
    {
        float x1, y1, x2, y2, thickness;
    };
    // Stroke ends are fractions of the icon box, so the icon scales with the zone and row height.
    static constexpr Stroke trashIcon[] = {
        {0.36f, 0.12f, 0.64f, 0.12f, 1.3f}, // handle top
        {0.36f, 0.12f, 0.36f, 0.27f, 1.3f}, // handle left
        {0.64f, 0.12f, 0.64f, 0.27f, 1.3f}, // handle right
        {0.08f, 0.27f, 0.92f, 0.27f, 1.3f}, // lid
        {0.22f, 0.32f, 0.27f, 0.90f, 1.3f}, // body left
        {0.78f, 0.32f, 0.73f, 0.90f, 1.3f}, // body right
        {0.27f, 0.90f, 0.73f, 0.90f, 1.3f}, // bottom
        {0.42f, 0.42f, 0.43f, 0.80f, 1.0f}, // left rib
        {0.58f, 0.42f, 0.57f, 0.80f, 1.0f}, // right rib
    };

    for (const auto& s : trashIcon)
        g.drawLine(bx + s.x1 * bw, by + s.y1 * bh, bx + s.x2 * bw, by + s.y2 * bh, s.thickness);
}

} // namespace ka
