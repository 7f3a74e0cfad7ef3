/*
 * Drives a fresh engine the way the processor's callback does. start builds and prepares it with
 * the switches already set. set only stores the controls. Each process call writes every control
 * and both auto gain targets before rendering the block in place.
 */
#include "EngineLayer.h"

#include "AutoGainTargets.h"

namespace fingerprint
{
void EngineLayer::start(const Controls& controls, double sampleRate)
{
    current = controls;
    engine = std::make_unique<OstrelDSP>();
    engine->mixerModel = controls.mixer;
    engine->tapeIn = controls.tapeIn;
    engine->setDbx(controls.dbx);
    engine->bypass = controls.bypass;
    engine->prepare(sampleRate);
}

void EngineLayer::process(float* left, float* right, int numSamples)
{
    const Controls& c = current;
    OstrelDSP& e = *engine;
    e.bypass = c.bypass;
    // Once bypassed and faded to a mix below 1e-4, the block is left as it came in, with no engine
    // call at all.
    if (e.bypass && e.processMix < 1.0e-4)
        return;

    engine_fixture::applyControls(e, c);

    AutoGainControls gainControls;
    gainControls.inputGain = c.inputGain;
    gainControls.tapeDrive = c.tapeDrive;
    gainControls.bias = c.bias;
    gainControls.speed = c.speed;
    gainControls.wear = c.wear;
    gainControls.tapeIn = c.tapeIn;
    gainControls.gainMode = c.gainMode;
    gainControls.dbxOn = c.dbx;
    gainControls.autoGain = c.autoGain;
    Lumadrift::AutoGainLUT::setCompensationTargets(e, gainControls);

    e.processBlock(left, right, numSamples);
}
} // namespace fingerprint
