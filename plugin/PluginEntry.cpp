#include "InstallOstrelEditor.h"
#include "OstrelProcessor.h"

// Entry point the format wrapper calls once per instance.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    installOstrelEditor();
    return new OstrelProcessor();
}
