#pragma once

#include "FingerprintCases.h"
#include "engine/OstrelDSP.h"

#include <memory>

namespace fingerprint
{
// The engine driven the way the processor's audio callback drives it: the
// switches set before prepare, every control and both auto gain targets
// written at each block start, and no engine call at all once a bypass fade
// has finished. Any change to the callback's order must be made here too, or
// the processor's fingerprints stop matching the engine's.
class EngineLayer : public Layer
{
public:
    void start(const Controls& controls, double sampleRate) override;
    void set(const Controls& controls) override { current = controls; }
    void process(float* left, float* right, int numSamples) override;

private:
    std::unique_ptr<OstrelDSP> engine;
    Controls current;
};
} // namespace fingerprint
