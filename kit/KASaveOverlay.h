#pragma once

#include "KitTestAccess.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Modeless "SAVE PRESET" dialog (laid out for 260 x 88): a name field, "OK" and
    "ANNULLA". It neither saves nor hides itself; the owner does both. */
class KASaveOverlay : public juce::Component
{
public:
    KASaveOverlay();

    void paint(juce::Graphics&) override;
    void resized() override;

    /** Called with the trimmed name, only when it is not empty and can name a preset
        file safely; any other text leaves the dialog as it is. */
    std::function<void(const juce::String&)> onSave;
    std::function<void()> onCancel;

    /** The owner sets its text, focus and selection before showing the dialog. */
    juce::TextEditor nameEditor;

private:
    friend struct ka::KitTestAccess;

    void submit();

    juce::TextButton okButton{"OK"};
    juce::TextButton cancelButton{"ANNULLA"};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KASaveOverlay)
};
