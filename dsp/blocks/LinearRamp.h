#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

// Linear gain ramp in single precision: a new target is reached in a fixed
// number of equal steps. Arithmetic as the host framework's linear smoothed
// value (so a processor may treat the two alike), with two differences:
//  - a target approximately equal to the present target (within FLT_MIN
//    absolutely or FLT_EPSILON relatively) is ignored instead of restarting
//    the ramp;
//  - a target that is not finite is ignored, so a NaN cannot poison the ramp.
class LinearRamp
{
public:
    LinearRamp() = default;
    explicit LinearRamp(float initialValue)
        : currentValue(initialValue)
        , target(initialValue)
    {
    }

    // Ramp length of floor(rampLengthInSeconds * sampleRate) steps; the ramp
    // jumps to its target.
    void reset(double sampleRate, double rampLengthInSeconds)
    {
        // Converted without overflow: a NaN or negative length gives no ramp,
        // an absurdly long one the longest an int can count.
        const double steps = std::floor(rampLengthInSeconds * sampleRate);
        reset(steps >= 2147483647.0 ? 2147483647 : steps > 0.0 ? static_cast<int>(steps) : 0);
    }

    void reset(int numSteps)
    {
        stepsToTarget = numSteps;
        setCurrentAndTargetValue(target);
    }

    void setCurrentAndTargetValue(float newValue)
    {
        target = currentValue = newValue;
        countdown = 0;
    }

    void setTargetValue(float newValue)
    {
        if (!std::isfinite(newValue) || approximatelyEqual(newValue, target))
            return;
        if (stepsToTarget <= 0)
        {
            setCurrentAndTargetValue(newValue);
            return;
        }
        target = newValue;
        countdown = stepsToTarget;
        step = (target - currentValue) / static_cast<float>(countdown);
    }

    float getNextValue()
    {
        if (!isSmoothing())
            return target;
        --countdown;
        if (isSmoothing())
            currentValue += step;
        else
            currentValue = target;
        return currentValue;
    }

    bool isSmoothing() const { return countdown > 0; }
    float getCurrentValue() const { return currentValue; }
    float getTargetValue() const { return target; }

private:
    static bool approximatelyEqual(float a, float b)
    {
        const float diff = std::abs(a - b);
        return diff <= FLT_MIN || diff <= FLT_EPSILON * std::max(std::abs(a), std::abs(b));
    }

    float currentValue = 0.0f;
    float target = 0.0f;
    float step = 0.0f;
    int countdown = 0;
    int stepsToTarget = 0;
};
