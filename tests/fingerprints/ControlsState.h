#pragma once

#include "FingerprintCases.h"

#include <juce_core/juce_core.h>

namespace fingerprint
{
// The processor's state blob holding these controls and channel model (and
// the default noise seed), as a host would hand it back from a project.
juce::MemoryBlock stateBlobFor(const Controls& controls);
} // namespace fingerprint
