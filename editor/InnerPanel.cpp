#include "InnerPanel.h"

#include "KeyboardClaim.h"
#include "PanelGeometry.h"

using namespace panel_geometry;

InnerPanel::InnerPanel()
{
    // Timer repaints touch only the meter and fader areas of the cached panel.
    setBufferedToImage(true);
}

InnerPanel::~InnerPanel() = default;

void InnerPanel::setScale(float s)
{
    scale = s;
    faderTop = 249.0f * s;
    faderBottom = 820.0f * s;
    faderX = 1962.0f * s;
}

void InnerPanel::resized()
{
    const auto s = scale;

    inputGainKnob.setBounds(knobRect(175.83f, 405.0f, s));
    highGainKnob.setBounds(knobRect(527.5f, 403.33f, s));
    tapeDriveKnob.setBounds(knobRect(888.33f, 405.0f, s));
    wowFlutterKnob.setBounds(knobRect(1220.0f, 405.0f, s));
    lowGainKnob.setBounds(knobRect(527.5f, 705.83f, s));
    wearKnob.setBounds(knobRect(890.0f, 705.83f, s));
    biasKnob.setBounds(knobRect(1220.0f, 705.83f, s));
    blendKnob.setBounds(knobRect(1600.0f, 705.83f, s));

    // The slider covers 100..880; the cap it shows travels between 249 and 820.
    outputFader.setBounds(truncatedRect(1862.0f, 100.0f, 200.0f, 780.0f, s));
    tapeInSwitch.setBounds(truncatedRect(879.0f, 165.0f, 155.0f, 46.0f, s));
    speedSwitch.setBounds(truncatedRect(1193.0f, 165.0f, 155.0f, 46.0f, s));
    gainModeSwitch.setBounds(roundedRect(45.0f, 618.3f, 120.0f, 235.0f, s));
    autoGainSwitch.setBounds(roundedRect(190.0f, 618.3f, 115.0f, 235.0f, s));
    bypassSwitch.setBounds(roundedRect(1895.0f, 20.8f, 122.5f, 160.0f, s));
    typeButton.setBounds(truncatedRect(1535.0f, 336.0f, 215.0f, 55.0f, s));
    dbxButton.setBounds(truncatedRect(1535.0f, 445.0f, 215.0f, 55.0f, s));

    setScale(s);
}

void InnerPanel::paint(juce::Graphics& g)
{
    if (background.isValid())
        g.drawImage(background, 0, 0, truncated((float)designWidth, scale), truncated((float)designHeight, scale), 0, 0,
                    background.getWidth(), background.getHeight(), false);
    else
        g.fillAll(juce::Colour(0xff3c3a36));

    const auto bypassed = bypassSwitch.getToggleState();
    paintMeterFace(g, bypassed);
    paintNeedle(g, bypassed);
}

void InnerPanel::paintMeterFace(juce::Graphics& g, bool bypassed)
{
    const auto& face = bypassed ? vuOff : vuOn;

    if (!face.isValid())
        return;

    // Edges on whole device pixels, so the face stays sharp at every density.
    const auto k = juce::jmax(0.5f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto snap = [k](int logical) { return std::round((float)logical * k) / k; };

    const auto x0 = truncated(1390.0f, scale);
    const auto y0 = truncated(18.0f, scale);
    const auto x1 = x0 + truncated(414.0f, scale);
    const auto y1 = y0 + truncated(228.0f, scale);
    const auto left = snap(x0), top = snap(y0), right = snap(x1), bottom = snap(y1);

    g.drawImageTransformed(
        face,
        juce::AffineTransform::scale((right - left) / (float)face.getWidth(), (bottom - top) / (float)face.getHeight())
            .translated(left, top),
        false);
}

float InnerPanel::needleAngle(float levelDb, bool bypassed) noexcept
{
    constexpr float restAngle = -2.268928f; // -130 degrees: -30 dB
    constexpr float sweep = 1.3962634f;     // 80 degrees from -30 dB to +3 dB

    if (bypassed || !(levelDb >= -30.0f))
        return restAngle;

    if (levelDb > 3.0f)
        return restAngle + sweep;

    return (levelDb + 30.0f) / 33.0f * sweep + restAngle;
}

void InnerPanel::paintNeedle(juce::Graphics& g, bool bypassed)
{
    const auto s = scale;
    const juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(truncatedRect(1403.0f, 29.0f, 391.0f, 202.0f, s));

    const auto angle = needleAngle(shownVuDb, bypassed);
    const juce::Point<float> pivot(1599.0f * s, 337.0f * s);
    const juce::Point<float> direction(std::cos(angle), std::sin(angle));

    // The pivot sits below the visible window, so only the needle's upper part shows.
    g.setColour(juce::Colour(0xff1a1208));
    g.drawLine(juce::Line<float>(pivot - direction * (15.0f * s), pivot + direction * (260.0f * s)), 1.5f * s);

    g.setColour(juce::Colour(0xff2a2010));
    g.fillEllipse(1599.0f * s - 4.0f * s, 337.0f * s - 4.0f * s, 8.0f * s, 8.0f * s);
}

juce::Rectangle<int> InnerPanel::faderCapBounds(float value) const noexcept
{
    const auto w = (float)faderCap.getWidth() * scale;
    const auto h = (float)faderCap.getHeight() * scale;
    const auto y = faderTop + (faderBottom - faderTop - h) * (1.0f - value);
    const auto x = faderX - 0.5f * w;
    return {(int)x, (int)y, (int)w, (int)h};
}

void InnerPanel::paintOverChildren(juce::Graphics& g)
{
    if (!faderCap.isValid())
        return;

    const auto area = faderCapBounds((float)outputFader.getValue());
    g.drawImage(faderCap, area.getX(), area.getY(), area.getWidth(), area.getHeight(), 0, 0, faderCap.getWidth(),
                faderCap.getHeight(), false);
}

void InnerPanel::focusOfChildComponentChanged(FocusChangeType cause)
{
    // A switch given the keyboard neither by a click nor by Tab: the framework
    // handing it back to the control that had it when the window lost the
    // keyboard (to the preset menu's window, say). An open dialog or the tour
    // takes it back at once, before any key that came with it is delivered.
    if (cause == focusChangedDirectly && hasKeyboardFocus(true))
        ka::KeyboardClaim::takeBack();
}
