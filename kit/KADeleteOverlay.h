#pragma once

#include "KitTestAccess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Modeless "DELETE PRESET" confirmation (laid out for 300 x 96): "ANNULLA" or
    Escape cancels, "DELETE" or Return confirms. It neither deletes nor hides itself. */
class KADeleteOverlay : public juce::Component
{
public:
    KADeleteOverlay();

    void paint(juce::Graphics&) override;
    bool keyPressed(const juce::KeyPress&) override;
    void resized() override;

    std::function<void()> onConfirm;
    std::function<void()> onCancel;

    /** Name of the preset to delete; written by the owner before showing the dialog. */
    juce::String presetName;

private:
    friend struct ka::KitTestAccess;

    juce::TextButton deleteButton{"DELETE"};
    juce::TextButton cancelButton{"ANNULLA"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KADeleteOverlay)
};
