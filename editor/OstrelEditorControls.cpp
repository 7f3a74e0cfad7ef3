// Binding the panel's controls to their parameters, and the three bindings that
// need more than an attachment: the tape type button, the dbx button's text and
// the gain-mode swap.
#include "OstrelEditor.h"

#include "ParameterIds.h"

namespace id = param_id;

namespace
{
constexpr int popupHoverTimeoutMs = 2000;
constexpr float legacyHotGainFactor = 0.4f;
} // namespace

void OstrelEditor::makeKnob(juce::Slider& slider, const juce::String& parameterID,
                            std::unique_ptr<SliderAttachment>& attachment, SpriteKnobLNF& lnf)
{
    slider.setSliderStyle(juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    slider.setLookAndFeel(&lnf);
    slider.setPopupDisplayEnabled(true, true, &inner, popupHoverTimeoutMs);
    inner.addAndMakeVisible(slider);
    attachment = std::make_unique<SliderAttachment>(processorRef.apvts, parameterID, slider);
}

void OstrelEditor::makeOutputFader()
{
    auto& fader = inner.outputFader;
    fader.setSliderStyle(juce::Slider::LinearVertical);
    fader.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    // A click on the track leaves the cap; a drag moves it from where it was.
    fader.setSliderSnapsToMousePosition(false);
    fader.setLookAndFeel(&inner.faderLnf);
    fader.setPopupDisplayEnabled(true, true, &inner, popupHoverTimeoutMs);
    inner.addAndMakeVisible(fader);
    outputLevelAttachment = std::make_unique<SliderAttachment>(processorRef.apvts, id::outputLevel, fader);
}

void OstrelEditor::makeSwitch(juce::TextButton& button, const juce::String& parameterID,
                              std::unique_ptr<ButtonAttachment>& attachment, bool initialState, SwitchLNF& lnf)
{
    button.setClickingTogglesState(true);
    button.setToggleState(initialState, juce::dontSendNotification);
    button.setLookAndFeel(&lnf);
    inner.addAndMakeVisible(button);

    if (parameterID.isNotEmpty())
        attachment = std::make_unique<ButtonAttachment>(processorRef.apvts, parameterID, button);
}

void OstrelEditor::makeTypeAndDbxButtons()
{
    // tapeType is a two-valued float: a hidden slider carries it, the button drives the slider.
    tapeTypeProxy.setRange(0.0, 1.0, 1.0);
    tapeTypeProxy.setValue(1.0, juce::dontSendNotification);
    tapeTypeProxy.setVisible(false);
    inner.addChildComponent(tapeTypeProxy);
    tapeTypeAttachment = std::make_unique<SliderAttachment>(processorRef.apvts, id::tapeType, tapeTypeProxy);

    auto& type = inner.typeButton;
    type.setClickingTogglesState(true);
    type.setToggleState(true, juce::dontSendNotification);
    type.setLookAndFeel(&inner.switchBig);
    type.onClick = [this] { typeClicked(); };
    inner.addAndMakeVisible(type);

    auto& dbx = inner.dbxButton;
    dbx.setClickingTogglesState(true);
    dbx.setToggleState(false, juce::dontSendNotification);
    dbx.setLookAndFeel(&inner.switchBig);
    inner.addAndMakeVisible(dbx);
    // The handler goes in before the attachment, whose first update may already
    // turn the button on; the text is then set once more in case it did not notify.
    dbx.onClick = [this] { showDbxText(); };
    dbxAttachment = std::make_unique<ButtonAttachment>(processorRef.apvts, id::dbxOn, dbx);
    showDbxText();

    // Both buttons show the state the editor opens with, not one tick later.
    syncTypeButton();
}

void OstrelEditor::typeClicked()
{
    const auto on = inner.typeButton.getToggleState();
    tapeTypeProxy.setValue(on ? 1.0 : 0.0, juce::sendNotificationSync);
    inner.typeButton.setButtonText(on ? "TYPE II" : "TYPE I");
}

void OstrelEditor::showDbxText()
{
    inner.dbxButton.setButtonText(inner.dbxButton.getToggleState() ? "DBX ON" : "DBX OFF");
}

void OstrelEditor::syncTypeButton()
{
    const auto on = rawValue(id::tapeType) >= 0.5f;

    if (on != inner.typeButton.getToggleState())
    {
        inner.typeButton.setToggleState(on, juce::dontSendNotification);
        inner.typeButton.setButtonText(on ? "TYPE II" : "TYPE I");
    }
}

void OstrelEditor::syncDbxButton()
{
    const auto on = rawValue(id::dbxOn) >= 0.5f;

    if (on != inner.dbxButton.getToggleState())
    {
        inner.dbxButton.setToggleState(on, juce::dontSendNotification);
        showDbxText();
    }
}

void OstrelEditor::swapGainForMode()
{
    // Only a click that began with a press on the switch swaps; automation, preset
    // loads and A/B switches toggle it without.
    if (!gainClickArmed)
        return;

    gainClickArmed = false;

    // The swap belongs to the LEGACY channel model only.
    if (processorRef.mixerModel.load())
        return;

    const auto hot = inner.gainModeSwitch.getToggleState();
    const auto current = rawValue(id::inputGain);
    float target;

    if (hot)
    {
        cleanGain = current;
        target = hasHotGain ? hotGain : juce::jlimit(0.0f, 1.0f, legacyHotGainFactor * current);
    }
    else
    {
        target = cleanGain;
        hotGain = current;
        hasHotGain = true;
    }

    if (auto* inputGain = processorRef.apvts.getParameter(id::inputGain))
    {
        inputGain->beginChangeGesture();
        inputGain->setValueNotifyingHost(target);
        inputGain->endChangeGesture();
    }
}

OstrelEditor::GainModeClickArmer::~GainModeClickArmer() = default;

void OstrelEditor::GainModeClickArmer::mouseDown(const juce::MouseEvent&)
{
    *armedFlag = true;
}

// The switch handles its mouse-up (and with it a click and the swap) before its
// listeners do, so a press that ended in a click has already used the flag; one
// that ended elsewhere must not leave it armed for the next outside toggle.
void OstrelEditor::GainModeClickArmer::mouseUp(const juce::MouseEvent&)
{
    *armedFlag = false;
}
