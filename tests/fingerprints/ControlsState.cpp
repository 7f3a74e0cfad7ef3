/*
 * Builds the XML that a saved processor state would hold for a set of controls. It writes the
 * version and channel model attributes and one PARAM child per host parameter in param_id order.
 * It then packs the XML in the framework's XML-to-binary format.
 */
#include "ControlsState.h"

#include "ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace fingerprint
{
juce::MemoryBlock stateBlobFor(const Controls& controls)
{
    juce::XmlElement root("OstrelParams");
    root.setAttribute("stateVersion", 2);
    root.setAttribute("model", controls.mixer ? "MIXER" : "LEGACY");
    const auto values = parameterValues(controls);
    for (int i = 0; i < param_id::count; ++i)
    {
        auto* param = root.createNewChildElement("PARAM");
        param->setAttribute("id", param_id::all[i]);
        // Nine significant digits give back the same float.
        param->setAttribute("value", juce::String(values[(size_t)i], 9));
    }
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary(root, blob);
    return blob;
}
} // namespace fingerprint
