// The editor's side of the kit's contract: the product theme, and for every
// callback of the strip, the dialogs and the preset manager, the preset operation
// it runs and what the strip shows afterwards.
#include "OstrelEditor.h"

namespace
{
ka::StripTheme productTheme()
{
    return {juce::Colour(0xffe49631), juce::Colour(0xffa86f24), "LUMADRIFT", "v2.1.0"};
}
} // namespace

void OstrelEditor::showPresetName()
{
    strip.setPresetName(presetManager->getCurrentPresetName(), presetManager->modified);
}

void OstrelEditor::wirePresetManager()
{
    presetManager = std::make_unique<KAPresetManager>(processorRef.apvts);
    presetManager->initialise();
    presetManager->onChange = [this](bool modified)
    { strip.setPresetName(presetManager->getCurrentPresetName(), modified); };
}

void OstrelEditor::parameterChangedUnannounced(const juce::String& parameterID)
{
    if (presetManager != nullptr)
        presetManager->noteUnannouncedChange(parameterID);
}

void OstrelEditor::wireStrip()
{
    strip.setTheme(productTheme());
    strip.setScale(scale);
    strip.setPresetName(presetManager->getCurrentPresetName(), false);
    addAndMakeVisible(strip);

    strip.getPresetNames = [this] { return presetManager->getPresetNames(); };
    strip.getCurrentPresetIndex = [this] { return presetManager->currentIndex; };
    strip.getNumFactoryPresets = [this] { return presetManager->numFactoryPresets; };
    strip.onPresetSelected = [this](int index)
    {
        presetManager->loadPreset(index);
        showPresetName();
    };
    strip.onDeleteUserPreset = [this](int index) { openDeleteDialog(index); };
    strip.onSave = [this] { openSaveDialog(); };
    strip.onToggleAB = [this]
    {
        presetManager->toggleAB();
        strip.abIsA = presetManager->abIsA;
        strip.repaint();
    };
    strip.onInit = [this]
    {
        presetManager->loadPreset(0);
        showPresetName();
    };
}

void OstrelEditor::wireDialogs()
{
    addChildComponent(saveOverlay);
    saveOverlay.setAlwaysOnTop(true);
    saveOverlay.onSave = [this](const juce::String& name)
    {
        // A refused or failed save leaves the manager's preset current: show that,
        // not the typed name as if it had been stored.
        if (presetManager->saveUserPreset(name))
            strip.setPresetName(name, false);
        else
            showPresetName();

        closeDialog(saveOverlay);
    };
    saveOverlay.onCancel = [this] { closeDialog(saveOverlay); };

    addChildComponent(deleteOverlay);
    deleteOverlay.setAlwaysOnTop(true);
    deleteOverlay.onConfirm = [this] { confirmDelete(); };
    deleteOverlay.onCancel = [this]
    {
        pendingDeleteIndex = -1;
        closeDialog(deleteOverlay);
    };
}

void OstrelEditor::openDeleteDialog(int index)
{
    if (presetManager == nullptr)
        return;

    const auto names = presetManager->getPresetNames();

    if (index < 0 || index >= names.size() || presetManager->presets[(size_t)index].isFactory)
        return;

    pendingDeleteIndex = index;
    deleteOverlay.presetName = names[index];
    deleteOverlay.setVisible(true);
    deleteOverlay.toFront(true);
    // Return and Escape are the dialog's, also when the window gets the
    // keyboard back from the preset menu only after this.
    dialogKeyboard.claim(deleteOverlay);
    deleteOverlay.repaint();
}

void OstrelEditor::confirmDelete()
{
    const auto index = pendingDeleteIndex;
    pendingDeleteIndex = -1;
    closeDialog(deleteOverlay);

    if (index < 0 || !presetManager->deleteUserPreset(index))
        return;

    // Deleting the current preset has made the first preset current.
    showPresetName();
}

void OstrelEditor::openSaveDialog()
{
    saveOverlay.nameEditor.setText(presetManager->getCurrentPresetName(), false);
    saveOverlay.setVisible(true);
    // Typing goes to the name, also when the window gets the keyboard back
    // from the preset menu only after this.
    dialogKeyboard.claim(saveOverlay, &saveOverlay.nameEditor);
    saveOverlay.nameEditor.selectAll();
}

void OstrelEditor::closeDialog(juce::Component& dialog)
{
    dialog.setVisible(false);

    // Both dialogs can be open at once (a delete asked for while a name is
    // being typed): the one left open keeps the keyboard.
    if (saveOverlay.isVisible())
        dialogKeyboard.claim(saveOverlay, &saveOverlay.nameEditor);
    else if (deleteOverlay.isVisible())
        dialogKeyboard.claim(deleteOverlay);
    else
        dialogKeyboard.release();
}
