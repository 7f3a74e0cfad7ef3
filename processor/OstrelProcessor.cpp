/*
 * Holds the plug-in's parameters, its engine and its answers to the host: a stereo output fed by a
 * mono or stereo input, no MIDI, a single unnamed-program slot, and an editor built by a maker
 * registered at run time. The constructor caches a raw value pointer for every parameter so that
 * later reads skip the lookup by id, and it marks the state tree with a state version and the
 * MIXER model. prepareToPlay copies the snapping switches into the engine before preparing it.
 * reset only raises a flag, which the next preparation clears.
 */
#include "OstrelProcessor.h"

#include "ParameterIds.h"

OstrelProcessor::OstrelProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true))
    , editorScale(0.45f)
    , mixerModel(true)
    , apvts(*this, nullptr, "OstrelParams", createParams())
{
    resetRequested.store(false);
    // Each pointer is fetched once here, after apvts has created the parameters. Later reads are
    // then a plain atomic load.
    inputGainRaw = apvts.getRawParameterValue(param_id::inputGain);
    lowGainRaw = apvts.getRawParameterValue(param_id::lowGain);
    highGainRaw = apvts.getRawParameterValue(param_id::highGain);
    gainModeRaw = apvts.getRawParameterValue(param_id::gainMode);
    tapeDriveRaw = apvts.getRawParameterValue(param_id::tapeDrive);
    wowFlutterRaw = apvts.getRawParameterValue(param_id::wowFlutter);
    wearRaw = apvts.getRawParameterValue(param_id::wear);
    biasRaw = apvts.getRawParameterValue(param_id::bias);
    speedRaw = apvts.getRawParameterValue(param_id::speed);
    tapeInRaw = apvts.getRawParameterValue(param_id::tapeIn);
    tapeTypeRaw = apvts.getRawParameterValue(param_id::tapeType);
    dbxOnRaw = apvts.getRawParameterValue(param_id::dbxOn);
    outputLevelRaw = apvts.getRawParameterValue(param_id::outputLevel);
    blendRaw = apvts.getRawParameterValue(param_id::blend);
    bypassRaw = apvts.getRawParameterValue(param_id::bypass);
    autoGainRaw = apvts.getRawParameterValue(param_id::autoGain);

    // These are the same stateVersion and model values that makePresetXML writes into the factory
    // preset text.
    apvts.state.setProperty("stateVersion", 2, nullptr);
    apvts.state.setProperty("model", "MIXER", nullptr);
    applyModelFromState();
}

OstrelProcessor::~OstrelProcessor() = default;

const juce::String OstrelProcessor::getName() const
{
    return "KA Lumadrift";
}

void OstrelProcessor::prepareToPlay(double sampleRate, int)
{
    // The switches whose crossfades the engine snaps while preparing; every
    // other control glides from the engine's mirrors from the first block on.
    dsp.tapeIn = tapeInRaw->load() >= 0.5f;
    dsp.setDbx(dbxOnRaw->load() >= 0.5f);
    dsp.bypass = bypassRaw->load() >= 0.5f;
    dsp.prepare(sampleRate);

    // The preparation cleared everything a pending reset would clear.
    resetRequested.store(false);
}

void OstrelProcessor::releaseResources()
{
    dsp.reset();
}

double OstrelProcessor::getTailLengthSeconds() const
{
    // After the input stops, the host keeps running the processor for this many seconds so that
    // the output can finish.
    return 0.3;
}
bool OstrelProcessor::acceptsMidi() const
{
    return false;
}
bool OstrelProcessor::producesMidi() const
{
    return false;
}
bool OstrelProcessor::isMidiEffect() const
{
    return false;
}

void OstrelProcessor::reset()
{
    // Only a flag is raised here, with release ordering; nothing is cleared on this thread.
    // prepareToPlay drops a pending request because preparing already clears the same state.
    resetRequested.store(true, std::memory_order_release);
}

namespace
{
// One maker is shared by every instance in the process. It is atomic so that registering it and
// creating editors on different threads cannot race.
std::atomic<OstrelProcessor::EditorMaker> editorMaker{nullptr};
}

void OstrelProcessor::setEditorMaker(EditorMaker maker) noexcept
{
    editorMaker.store(maker);
}

juce::AudioProcessorEditor* OstrelProcessor::createEditor()
{
    // When no maker has been registered, the host gets JUCE's generic editor, which lists the
    // parameters.
    if (const auto maker = editorMaker.load())
        return maker(*this);
    return new juce::GenericAudioProcessorEditor(*this);
}

bool OstrelProcessor::hasEditor() const
{
    return true;
}
int OstrelProcessor::getNumPrograms()
{
    return 1;
}
int OstrelProcessor::getCurrentProgram()
{
    return 0;
}
void OstrelProcessor::setCurrentProgram(int) {}
// Hosts list the single program by name; presets are handled by the preset
// manager, not through programs, so nothing is stored under this name.
const juce::String OstrelProcessor::getProgramName(int index)
{
    return index == 0 ? "Default" : juce::String();
}
void OstrelProcessor::changeProgramName(int, const juce::String&) {}

bool OstrelProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    // Any non-stereo output is refused first. For example, mono in with stereo out passes, while
    // stereo in with mono out fails here.
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;

    const auto input = layouts.getMainInputChannelSet();
    return input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo();
}
