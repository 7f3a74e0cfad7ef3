#include "OstrelEditor.h"

#include "HostWindowLimits.h"
#include "PanelGeometry.h"
#include "ParameterIds.h"

using namespace panel_geometry;
namespace id = param_id;

namespace
{
constexpr int stripHeight = 32;
constexpr int timerIntervalMs = 33;
constexpr int saveDialogWidth = 260, saveDialogHeight = 88;
constexpr int deleteDialogWidth = 300, deleteDialogHeight = 96;

// The smallest scale (0.3375) has no room for the tour.
constexpr float smallestScaleLimit = 0.3385f;

// The format layers bound the sizes a host may ask for by the largest window
// of the editor, which they know only from these constants.
constexpr float largestScale = ka::BottomStrip::scaleValues.back();
static_assert(truncated((float)designWidth, largestScale) == host_window_limits::largestEditorWidth);
static_assert(truncated((float)designHeight, largestScale) + stripHeight == host_window_limits::largestEditorHeight);
} // namespace

OstrelEditor::OstrelEditor(OstrelProcessor& p)
    : juce::AudioProcessorEditor(p)
    , processorRef(p)
{
    loadImages();
    inner.setScale(inner.scale);

    makeKnob(inner.inputGainKnob, id::inputGain, inputGainAttachment, inner.knobRed);
    makeKnob(inner.highGainKnob, id::highGain, highGainAttachment, inner.knobOrange);
    makeKnob(inner.lowGainKnob, id::lowGain, lowGainAttachment, inner.knobOrange);
    makeKnob(inner.tapeDriveKnob, id::tapeDrive, tapeDriveAttachment, inner.knobGreen);
    makeKnob(inner.wowFlutterKnob, id::wowFlutter, wowFlutterAttachment, inner.knobGreen2);
    makeKnob(inner.wearKnob, id::wear, wearAttachment, inner.knobGreen2);
    makeKnob(inner.biasKnob, id::bias, biasAttachment, inner.knobGreen);
    makeKnob(inner.blendKnob, id::blend, blendAttachment, inner.knobBlue);
    makeOutputFader();

    makeSwitch(inner.gainModeSwitch, id::gainMode, gainModeAttachment, false, inner.switchDrive);
    makeSwitch(inner.tapeInSwitch, id::tapeIn, tapeInAttachment, true, inner.switchSmall);
    makeSwitch(inner.speedSwitch, id::speed, speedAttachment, false, inner.switchSmall);
    makeSwitch(inner.bypassSwitch, id::bypass, bypassAttachment, false, inner.switchBypass);
    makeSwitch(inner.autoGainSwitch, id::autoGain, autoGainAttachment, false, inner.switchAuto);

    cleanGain = rawValue(id::inputGain);
    inner.gainModeSwitch.addMouseListener(&gainModeClickArmer, false);
    inner.gainModeSwitch.onClick = [this] { swapGainForMode(); };

    makeTypeAndDbxButtons();
    addAndMakeVisible(inner);

    wirePresetManager();
    wireStrip();
    presetManager->initAB();
    wireDialogs();
    strip.onScaleSelected = [this](float s) { scaleSelected(s); };

    scale = processorRef.editorScale;
    inner.setScale(scale);
    strip.setScale(scale);

    buildTour();
    addAndMakeVisible(keepAlive);

    setSize(truncated((float)designWidth, scale), truncated((float)designHeight, scale) + stripHeight);
    startTimer(timerIntervalMs);
}

OstrelEditor::~OstrelEditor()
{
    // The looks live in the panel: no control may still point at one when the
    // panel goes.
    for (juce::Component* control : std::initializer_list<juce::Component*>{
             &inner.inputGainKnob, &inner.highGainKnob, &inner.lowGainKnob, &inner.tapeDriveKnob, &inner.wowFlutterKnob,
             &inner.wearKnob, &inner.biasKnob, &inner.blendKnob, &inner.outputFader, &inner.gainModeSwitch,
             &inner.tapeInSwitch, &inner.speedSwitch, &inner.bypassSwitch, &inner.autoGainSwitch, &inner.typeButton,
             &inner.dbxButton})
        control->setLookAndFeel(nullptr);

    // The armer is destroyed before the switch it listens to.
    inner.gainModeSwitch.removeMouseListener(&gainModeClickArmer);
}

void OstrelEditor::paint(juce::Graphics&) {}

void OstrelEditor::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto panelWidth = truncated((float)designWidth, scale);
    const auto panelHeight = truncated((float)designHeight, scale);

    inner.setBounds(0, 0, panelWidth, panelHeight);
    strip.setBounds(0, juce::jmax(0, height - stripHeight), width, stripHeight);
    tour.setBounds(0, 0, width, juce::jmax(0, height - stripHeight));
    // The dialogs keep their pixel size and sit centred just above the strip.
    saveOverlay.setBounds((panelWidth - saveDialogWidth) / 2, panelHeight - 92, saveDialogWidth, saveDialogHeight);
    deleteOverlay.setBounds((panelWidth - deleteDialogWidth) / 2, panelHeight - 100, deleteDialogWidth,
                            deleteDialogHeight);
    keepAlive.setBounds(0, height - 1, 1, 1);
}

float OstrelEditor::rawValue(const char* parameterID) const
{
    const auto* value = processorRef.apvts.getRawParameterValue(parameterID);
    return value != nullptr ? value->load() : 0.0f;
}

void OstrelEditor::timerCallback()
{
    // A resized window is repainted before its native window takes the new
    // size, and so only over its old area; the rest is left to the window
    // system's exposure events, which a host resizing the same windows from
    // its own connection can make arrive while the old size still holds (on
    // a loaded machine a window grown to the large scale kept only its old
    // area painted). The first tick at a new size repaints the window whole.
    if (const auto* peer = getPeer(); peer != nullptr && peer->getBounds() != windowLastRepaintedWhole)
    {
        windowLastRepaintedWhole = peer->getBounds();
        repaint();
    }

    if (presetManager != nullptr && presetManager->dirty.exchange(false))
    {
        presetManager->modified = true;

        if (presetManager->onChange)
            presetManager->onChange(true);
    }

    blinkPhase = !blinkPhase;

    const auto level = processorRef.dsp.meterLevelDb();
    const auto bypassed = inner.bypassSwitch.getToggleState();

    if (bypassed != lastBypassShown)
    {
        lastBypassShown = bypassed;
        inner.shownVuDb = level;
        inner.repaint(meterRepaintRect(scale));
    }
    else if (std::abs(level - inner.shownVuDb) > 0.02f)
    {
        // A moving needle repaints on every second tick only.
        inner.shownVuDb = level;

        if (blinkPhase)
            inner.repaint(meterRepaintRect(scale));
    }

    const auto faderValue = (float)inner.outputFader.getValue();

    if (std::abs(faderValue - inner.shownFader) > 0.001f)
    {
        inner.shownFader = faderValue;
        inner.repaint(faderRepaintRect(scale));
    }

    syncTypeButton();
    syncDbxButton();
}

void OstrelEditor::scaleSelected(float s)
{
    if (s < smallestScaleLimit && tour.isVisible())
        tour.hide();

    scale = s;
    inner.setScale(s);
    strip.setScale(s);
    processorRef.editorScale = s;
    setBounds(getX(), getY(), truncated((float)designWidth, s), truncated((float)designHeight, s) + stripHeight);
}
