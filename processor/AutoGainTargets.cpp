#include "AutoGainTargets.h"

#include "AutoGainLUT.h"

namespace Lumadrift::AutoGainLUT
{
void setCompensationTargets(OstrelDSP& dsp, const AutoGainControls& c)
{
    // int(2 speed + 0.5) clamped to 0..2, without converting a NaN to int.
    const float speedPosition = 2.0f * c.speed + 0.5f;
    const int speedIndex = speedPosition >= 2.0f ? 2 : (speedPosition >= 1.0f ? 1 : 0);

    const auto setTargets = [&](LinearRamp& legacy, LinearRamp& mixer, bool tapeIn, bool hot, bool dbx)
    {
        legacy.setTargetValue(
            compensationGain(lookupDb(tapeIn, hot, c.inputGain, c.tapeDrive, c.bias, speedIndex, c.wear, dbx)));
        mixer.setTargetValue(
            compensationGain(Mixer::lookupDb(tapeIn, hot, c.inputGain, c.tapeDrive, c.bias, speedIndex, c.wear, dbx)));
    };

    // Both models follow the controls in every block, whatever the model and
    // the auto gain switch: the engine crossfades between the models and fades
    // the compensation in and out.
    setTargets(dsp.autoGainLegacy, dsp.autoGainMixer, c.tapeIn, c.gainMode, c.dbxOn);

    auto& legacy = dsp.legacyAtSwitchPosition;
    auto& mixer = dsp.mixerAtSwitchPosition;
    for (int hot = 0; hot < 2; ++hot)
    {
        setTargets(legacy.tapeOut[hot], mixer.tapeOut[hot], false, hot, false);
        for (int dbx = 0; dbx < 2; ++dbx)
            setTargets(legacy.tapeIn[dbx][hot], mixer.tapeIn[dbx][hot], true, hot, dbx);
    }
    dsp.compensateAtEverySwitchPosition = true;

    dsp.autoGain = c.autoGain;
    dsp.autoGainAmount.setTargetValue(c.autoGain ? 1.0f : 0.0f);
}
} // namespace Lumadrift::AutoGainLUT
