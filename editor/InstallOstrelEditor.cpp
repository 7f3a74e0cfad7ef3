/*
 * Installs a factory so that each OstrelProcessor opens an OstrelEditor.
 */
#include "InstallOstrelEditor.h"

#include "OstrelEditor.h"

void installOstrelEditor()
{
    OstrelProcessor::setEditorMaker([](OstrelProcessor& processor) -> juce::AudioProcessorEditor*
                                    { return new OstrelEditor(processor); });
}
