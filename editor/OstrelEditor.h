#pragma once

#include "InnerPanel.h"

#include "BottomStrip.h"
#include "KADeleteOverlay.h"
#include "KAPresetManager.h"
#include "KeyboardClaim.h"
#include "KASaveOverlay.h"
#include "LogicMouseKeepAlive.h"
#include "OstrelProcessor.h"
#include "TourOverlay.h"
#include "UnannouncedChangeListener.h"

#include <memory>

struct OstrelEditorTestAccess;

/** The plug-in window: the photographic panel with its controls above the
    bottom strip, the preset dialogs and the guided tour. Binds every control to
    its parameter, wires the strip to its own preset manager, ties the window size
    to the editor scale, and runs a 33 ms timer for the meter, the fader cap, the
    modified mark and the TYPE and DBX buttons. */
class OstrelEditor : public juce::AudioProcessorEditor, public UnannouncedChangeListener, private juce::Timer
{
public:
    explicit OstrelEditor(OstrelProcessor& p);
    ~OstrelEditor() override;

    void paint(juce::Graphics&) override;
    void resized() override;

    // Marks the preset modified as a change in the window would.
    void parameterChangedUnannounced(const juce::String& parameterID) override;

    /** Arms the gain-mode swap on a mouse press on the switch and disarms it when
        that press ends, so only a real click swaps the input gain. */
    class GainModeClickArmer : public juce::MouseListener
    {
    public:
        explicit GainModeClickArmer(bool* flag)
            : armedFlag(flag)
        {
        }
        ~GainModeClickArmer() override;

        void mouseDown(const juce::MouseEvent&) override;
        void mouseUp(const juce::MouseEvent&) override;

        bool* armedFlag;
    };

private:
    friend struct OstrelEditorTestAccess;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    void timerCallback() override;

    // Construction (OstrelEditorImages.cpp, OstrelEditorControls.cpp,
    // OstrelEditorKitWiring.cpp, OstrelEditorTour.cpp).
    void loadImages();
    void makeKnob(juce::Slider& slider, const juce::String& parameterID, std::unique_ptr<SliderAttachment>& attachment,
                  SpriteKnobLNF& lnf);
    void makeOutputFader();
    void makeSwitch(juce::TextButton& button, const juce::String& parameterID,
                    std::unique_ptr<ButtonAttachment>& attachment, bool initialState, SwitchLNF& lnf);
    void makeTypeAndDbxButtons();
    void wirePresetManager();
    void wireStrip();
    void wireDialogs();
    void buildTour();

    // Handlers.
    void swapGainForMode();
    void typeClicked();
    void showDbxText();
    void syncTypeButton();
    void syncDbxButton();
    void scaleSelected(float s);
    void showPresetName();
    void openDeleteDialog(int index);
    void confirmDelete();
    void openSaveDialog();
    void closeDialog(juce::Component& dialog);
    juce::Rectangle<int> tourTargetBounds(const juce::String& id) const;
    void mirrorTourOnStrip();

    float rawValue(const char* parameterID) const;

    OstrelProcessor& processorRef;
    InnerPanel inner;
    ka::BottomStrip strip;
    KASaveOverlay saveOverlay;
    KADeleteOverlay deleteOverlay;
    ka::TourOverlay tour;
    int pendingDeleteIndex = -1;
    ka::KeyboardClaim dialogKeyboard; // the open dialog's keys stay its own
    std::unique_ptr<KAPresetManager> presetManager;
    float scale = 0.45f;

    std::unique_ptr<SliderAttachment> inputGainAttachment, highGainAttachment, lowGainAttachment, tapeDriveAttachment,
        wowFlutterAttachment, wearAttachment, biasAttachment, blendAttachment, outputLevelAttachment;
    std::unique_ptr<ButtonAttachment> gainModeAttachment, tapeInAttachment, speedAttachment, bypassAttachment,
        autoGainAttachment;
    juce::Slider tapeTypeProxy;
    std::unique_ptr<SliderAttachment> tapeTypeAttachment;
    std::unique_ptr<ButtonAttachment> dbxAttachment;

    float cleanGain = 0.5f;
    float hotGain = 0.2f;
    bool hasHotGain = false;
    bool gainClickArmed = false;
    GainModeClickArmer gainModeClickArmer{&gainClickArmed};
    bool lastBypassShown = false;
    bool blinkPhase = false;
    juce::Rectangle<int> windowLastRepaintedWhole; // the native window's size at the last whole repaint
    ka::LogicMouseKeepAlive keepAlive;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OstrelEditor)
};
