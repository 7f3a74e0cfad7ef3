#include "AutoGainTargets.h"

#include "AutoGainLUT.h"

namespace Lumadrift::AutoGainLUT
{
void setCompensationTargets(OstrelDSP& dsp, const AutoGainControls& c)
{
    // int(2 speed + 0.5) clamped to 0..2, without converting a NaN to int.
    const float speedPosition = 2.0f * c.speed + 0.5f;
    const int speedIndex = speedPosition >= 2.0f ? 2 : (speedPosition >= 1.0f ? 1 : 0);

    const auto gains = [&](bool tapeIn, bool hot, bool dbx, float& legacy, float& mixer)
    {
        legacy = compensationGain(lookupDb(tapeIn, hot, c.inputGain, c.tapeDrive, c.bias, speedIndex, c.wear, dbx));
        mixer =
            compensationGain(Mixer::lookupDb(tapeIn, hot, c.inputGain, c.tapeDrive, c.bias, speedIndex, c.wear, dbx));
    };

    // Both models follow the controls in every block, whatever the model and
    // the auto gain switch: the engine crossfades between the models and fades
    // the compensation in and out.
    GainCompensation::Targets targets;
    gains(c.tapeIn, c.gainMode, c.dbxOn, targets.legacy.present, targets.mixer.present);
    for (int hot = 0; hot < 2; ++hot)
    {
        gains(false, hot, false, targets.legacy.tapeOut[hot], targets.mixer.tapeOut[hot]);
        for (int dbx = 0; dbx < 2; ++dbx)
            gains(true, hot, dbx, targets.legacy.tapeIn[dbx][hot], targets.mixer.tapeIn[dbx][hot]);
    }
    targets.on = c.autoGain;
    dsp.setCompensationTargets(targets);
}
} // namespace Lumadrift::AutoGainLUT
