/*
 * Drives the gain-mode switch the way a real mouse press does, and builds test images.
 * clickGainModeSwitch wraps a synchronous toggle between the armer's mouseDown and mouseUp at the
 * same point on the button. pressGainModeSwitchWithoutClick sends the press at (5, 5) and the
 * release at (-40, -40), with no toggle in between.
 */
#include "EditorTestSupport.h"

#include "KitTestSupport.h"

namespace editor_test
{

void EditorFixture::clickGainModeSwitch()
{
    auto& button = panel().gainModeSwitch;
    auto& armer = EditorProbe::gainModeClickArmer(*editor);
    const auto event = kit_test::mouseAt(button, 5.0f, 5.0f);
    armer.mouseDown(event);
    // Toggles, writes gainMode through the attachment and runs onClick, as a click does.
    button.setToggleState(!button.getToggleState(), juce::sendNotificationSync);
    armer.mouseUp(event);
}

void EditorFixture::pressGainModeSwitchWithoutClick()
{
    auto& button = panel().gainModeSwitch;
    auto& armer = EditorProbe::gainModeClickArmer(*editor);
    armer.mouseDown(kit_test::mouseAt(button, 5.0f, 5.0f));
    armer.mouseUp(kit_test::mouseAt(button, -40.0f, -40.0f));
}

juce::Image solidImage(int width, int height, juce::Colour colour)
{
    // With false the image starts uncleared, and clear then fills every pixel with the colour.
    juce::Image image(juce::Image::ARGB, width, height, false);
    image.clear(image.getBounds(), colour);
    return image;
}

juce::MemoryBlock pngBytes(const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

} // namespace editor_test
