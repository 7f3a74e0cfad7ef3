#pragma once

#include "FaderCapLNF.h"
#include "SpriteKnobLNF.h"
#include "SwitchLNF.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The photographic front panel on a 2100 x 880 design canvas shown at scale s:
    owns the controls and the looks that draw them, lays them out, and paints the
    photograph, the VU meter with its needle and the output fader's cap. The
    editor fills in the pictures, binds the controls and writes the two shown values. */
class InnerPanel : public juce::Component
{
public:
    InnerPanel();
    ~InnerPanel() override;

    void paint(juce::Graphics&) override;
    void paintOverChildren(juce::Graphics&) override;
    void resized() override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

    /** Stores the scale and the fader travel for it; neither relays nor repaints. */
    void setScale(float s);

    /** Needle angle in radians (screen y down) for a level in dB: -130 degrees at
        -30 dB and below, -50 degrees at +3 dB and above, linear in between; parked
        at -130 degrees while bypassed. */
    static float needleAngle(float levelDb, bool bypassed) noexcept;

    /** The cap's drawn rectangle for a fader value in 0..1 (pixels, truncated). */
    juce::Rectangle<int> faderCapBounds(float value) const noexcept;

    juce::Image background;
    juce::Image vuOn;
    juce::Image vuOff;
    float scale = 0.45f;

    SpriteKnobLNF knobRed, knobOrange, knobGreen, knobGreen2, knobBlue;
    SwitchLNF switchDrive, switchAuto, switchBypass, switchSmall, switchBig;
    FaderCapLNF faderLnf;

    juce::Slider inputGainKnob, highGainKnob, lowGainKnob, tapeDriveKnob, wowFlutterKnob, wearKnob, biasKnob, blendKnob;
    juce::Slider outputFader;
    juce::TextButton gainModeSwitch, tapeInSwitch, speedSwitch, bypassSwitch, autoGainSwitch;
    juce::TextButton typeButton{"TYPE II"};
    juce::TextButton dbxButton{"DBX OFF"};

    float shownVuDb = -60.0f;
    float shownFader = -1.0f;
    juce::Image faderCap;
    float faderTop = 0.0f;
    float faderBottom = 0.0f;
    float faderX = 0.0f;

private:
    void paintMeterFace(juce::Graphics&, bool bypassed);
    void paintNeedle(juce::Graphics&, bool bypassed);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(InnerPanel)
};
