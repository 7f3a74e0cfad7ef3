#pragma once

#include <juce_core/juce_core.h>

// A plug-in window told of parameter changes the parameter tree did not tell
// its listeners of. A format adapter that writes a host's values straight
// into the parameters on the audio thread, so that the sound follows at
// once, tells the open window afterwards on the message thread.
class UnannouncedChangeListener
{
public:
    virtual ~UnannouncedChangeListener() = default;

    virtual void parameterChangedUnannounced(const juce::String& parameterID) = 0;
};
