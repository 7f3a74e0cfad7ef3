#include "output/VuMeter.h"

#include <algorithm>
#include <cmath>

void VuMeter::endBlock(int numSamples, double sampleRate, bool mixerCalibration)
{
    if (sampleCount < 1)
        return;

    const double rms = std::sqrt(sumSquares / sampleCount);
    sumSquares = 0.0;
    sampleCount = 0;

    // The -60 floor applies before the model's calibration offset.
    float level = static_cast<float>(rms > 1e-5 ? 20.0 * std::log10(rms) : -60.0);
    level += mixerCalibration ? 20.516752f : 18.0f;
    level = std::clamp(level, -60.0f, 6.0f);

    // Spring (600 /s^2 per dB) with damping 40 /s, integrated in steps below 10 ms.
    const float blockSeconds = static_cast<float>(numSamples) / static_cast<float>(sampleRate);
    const float stepsWanted = 200.0f * blockSeconds;
    // At least one step; never more steps than samples (only rates below 200 Hz
    // would ask for more), which also keeps the conversion in range.
    const float maxSteps = static_cast<float>(std::max(1, numSamples));
    const int steps = stepsWanted >= 1.0f ? static_cast<int>(std::min(stepsWanted, maxSteps)) : 1;
    const float dt = blockSeconds / static_cast<float>(steps);
    for (int s = 0; s < steps; ++s)
    {
        velocity += ((level - positionDb) * 600.0f - 40.0f * velocity) * dt;
        positionDb += velocity * dt;
    }
    positionDb = std::clamp(positionDb, -60.0f, 6.0f);
    levelDb.store(positionDb, std::memory_order_relaxed);
}
