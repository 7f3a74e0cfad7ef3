#pragma once

#include <juce_core/juce_core.h>

// What a user reads for a parameter value (host parameter lists, automation
// lanes, the editor's value bubbles) and how typed text turns back into a
// value. Values are the normalised 0..1 parameter values; every parser returns
// a value in 0..1 (exactly 0 or 1 for a two-position control).
//
// Parsers keep only the characters "0123456789.+-" of the text and read what
// is left as a number (0 when there is none); keyword tests ("inf", "HOT",
// "Type II", ...) look at the whole text.
//
// The input gain and the two EQ controls read differently in the two channel
// models, so their functions take the model; the parameters' attribute
// functions pass the processor's current model at each call.
struct LDParamText
{
    // "+1.5 dB", "-3.0 dB"; "0.0 dB" for anything within 0.05 dB of zero.
    static juce::String db1(double dB);

    // Tape speed: "3.75 ips" / "1.875 ips".
    static juce::String speedText(float value);
    static float speedValue(const juce::String& text);

    // Tape type: "Type I" / "Type II".
    static juce::String typeText(float value);
    static float typeValue(const juce::String& text);

    // "0%" to "100%".
    static juce::String pctText(float value);
    static float pctValue(const juce::String& text);

    // Bias offset from the centre: "-100%" to "+100%", "0%" at 0.5.
    static juce::String biasText(float value);
    static float biasValue(const juce::String& text);

    // Output fader: "-inf dB" below 0.05, "-60.0 dB" to "+6.0 dB" above,
    // "0.0 dB" at 0.715.
    static juce::String faderText(float value);
    static float faderValue(const juce::String& text);

    // MIXER tone stack: low shelf gain at 100 Hz, high shelf gain at 10 kHz,
    // relative to the centre setting.
    static juce::String eqLowTextMixer(float value);
    static float eqLowValueMixer(const juce::String& text);
    static juce::String eqHighTextMixer(float value);
    static float eqHighValueMixer(const juce::String& text);

    // LEGACY EQ: -15 dB to +15 dB, linear in the control.
    static juce::String eqTextLegacy(float value);
    static float eqValueLegacy(const juce::String& text);

    // Input gain. Below the centre both models follow a cube law (0 dB at 0.5,
    // "-inf dB" at the bottom); above it MIXER shows the trim stage's gain (up
    // to +40.1 dB) and LEGACY keeps the cube law (up to +18.1 dB).
    static juce::String inputGainText(float value, bool mixerModel);
    static float inputGainValue(const juce::String& text, bool mixerModel);

    // Gain mode switch: "HOT" / "CLEAN".
    static juce::String gainModeText(bool hot);
    static bool gainModeValue(const juce::String& text);
};
