// The strip, the dialogs and the preset manager as the editor wires them.
#include "EditorTestSupport.h"

using namespace editor_test;
namespace id = param_id;

namespace
{
// Every accessor dereferences the editor, so they are only usable while an editor is open.
struct KitWiring : EditorFixture
{
    KAPresetManager& manager() { return EditorProbe::presetManager(*editor); }
    KASaveOverlay& saveDialog() { return EditorProbe::saveOverlay(*editor); }
    KADeleteOverlay& deleteDialog() { return EditorProbe::deleteOverlay(*editor); }

    // The editor goes first, then the user preset folder, so presets saved by one test are gone
    // before the next one lists them.
    void TearDown() override
    {
        editor.reset();
        KAPresetManager::getUserPresetFolder().deleteRecursively();
    }

    // Returns -1 when the manager lists no preset by that name.
    int indexOf(const juce::String& name) { return manager().getPresetNames().indexOf(name); }

    /** Saves the live state as a user preset through the strip and the dialog. */
    void saveAs(const juce::String& name)
    {
        // The strip's save opens the dialog; calling the dialog's own save then stands for the
        // user typing the name and confirming.
        strip().onSave();
        saveDialog().onSave(name);
    }
};
} // namespace

TEST_F(KitWiring, SelectingAPresetShowsItUnmarkedAndAnEditMarksItWithinATick)
{
    // At least three factory presets, so that index 2 below is a factory preset.
    ASSERT_GT(manager().numFactoryPresets, 2);
    const auto names = strip().getPresetNames();
    EXPECT_EQ(names, manager().getPresetNames());
    EXPECT_EQ(strip().getNumFactoryPresets(), manager().numFactoryPresets);

    strip().onPresetSelected(2);
    // The strip's name and mark are refreshed on a tick, so every check after a change waits for
    // one.
    tick();
    EXPECT_EQ(strip().getCurrentPresetIndex(), 2);
    EXPECT_EQ(StripProbe::presetName(strip()), names[2]);
    EXPECT_FALSE(StripProbe::modified(strip()));

    automate(id::bias, 0.9f);
    tick();
    EXPECT_TRUE(StripProbe::modified(strip()));

    // Init shows preset 0 unmarked at once, with no tick needed.
    strip().onInit();
    EXPECT_EQ(strip().getCurrentPresetIndex(), 0);
    EXPECT_EQ(StripProbe::presetName(strip()), names[0]);
    EXPECT_FALSE(StripProbe::modified(strip()));
}

// A preset whose text is refused changes nothing: the strip keeps the current
// preset with its modified mark, and so does the menu.
TEST_F(KitWiring, ARefusedPresetLeavesTheStripOnTheCurrentOne)
{
    strip().onPresetSelected(2);
    automate(id::bias, 0.9f);
    tick();
    const auto names = strip().getPresetNames();
    // The model attribute is unquoted, so the text is not well-formed XML and the load must be
    // refused.
    manager().presets.push_back({"Broken", "<OstrelParams stateVersion=\"2\" model=LEGACY/>", false});
    const auto broken = indexOf("Broken");

    strip().onPresetSelected(broken);
    tick();
    EXPECT_EQ(strip().getCurrentPresetIndex(), 2);
    EXPECT_EQ(StripProbe::presetName(strip()), names[2]);
    EXPECT_TRUE(StripProbe::modified(strip()));
    // The bias edit survives, so none of the refused preset's values were applied.
    EXPECT_FLOAT_EQ(raw(id::bias), 0.9f);
}

TEST_F(KitWiring, SaveDialogOpensWithTheCurrentNameSelectedAndSavesTheTypedName)
{
    strip().onPresetSelected(1);
    const auto current = manager().getCurrentPresetName();
    strip().onSave();

    EXPECT_TRUE(saveDialog().isVisible());
    EXPECT_EQ(saveDialog().nameEditor.getText(), current);
    // The whole name is highlighted, from 0 to its length, so typing replaces it.
    EXPECT_EQ(saveDialog().nameEditor.getHighlightedRegion(), juce::Range<int>(0, current.length()));

    // An edit before saving makes the strip marked, so the save must also clear the mark.
    automate(id::wear, 0.4f);
    tick();
    saveDialog().onSave("Night Bus");
    EXPECT_FALSE(saveDialog().isVisible());
    EXPECT_EQ(StripProbe::presetName(strip()), "Night Bus");
    EXPECT_FALSE(StripProbe::modified(strip()));
    EXPECT_EQ(manager().getCurrentPresetName(), "Night Bus");
    // User presets are listed after all the factory ones.
    EXPECT_GE(indexOf("Night Bus"), manager().numFactoryPresets);
}

TEST_F(KitWiring, AFailedSaveShowsWhatTheManagerKeptNotTheTypedName)
{
    strip().onPresetSelected(1);
    automate(id::wear, 0.4f);
    tick();

    // A plain file where the preset folder belongs: nothing can be written.
    const auto folder = KAPresetManager::getUserPresetFolder();
    folder.getParentDirectory().createDirectory();
    // The parent exists and a plain file takes the folder's path, so the folder cannot be created.
    ASSERT_TRUE(folder.replaceWithText("in the way"));

    saveAs("Lost");
    EXPECT_FALSE(saveDialog().isVisible());
    EXPECT_EQ(StripProbe::presetName(strip()), manager().getCurrentPresetName());
    EXPECT_NE(StripProbe::presetName(strip()), "Lost");
    EXPECT_TRUE(StripProbe::modified(strip()));

    // Removes the blocking file before TearDown cleans the folder path.
    folder.deleteFile();
}

TEST_F(KitWiring, DeleteAsksFirstAndOnlyForUserPresets)
{
    saveAs("Keep Me");
    const auto userIndex = indexOf("Keep Me");
    ASSERT_GE(userIndex, manager().numFactoryPresets);
    const auto countBefore = manager().getPresetNames().size();

    // Factory presets and indices outside the list open nothing.
    for (const int index : {-1, 0, manager().numFactoryPresets - 1, countBefore, countBefore + 5})
    {
        // The indices are -1, the first and last factory presets, one past the end and further
        // past it.
        strip().onDeleteUserPreset(index);
        EXPECT_FALSE(deleteDialog().isVisible()) << index;
        // A pending index of -1 means no deletion is armed.
        EXPECT_EQ(EditorProbe::pendingDeleteIndex(*editor), -1) << index;
    }

    strip().onDeleteUserPreset(userIndex);
    EXPECT_TRUE(deleteDialog().isVisible());
    EXPECT_EQ(deleteDialog().presetName, "Keep Me");
    EXPECT_EQ(EditorProbe::pendingDeleteIndex(*editor), userIndex);

    // Cancelling disarms the deletion and leaves the list as it was.
    deleteDialog().onCancel();
    EXPECT_FALSE(deleteDialog().isVisible());
    EXPECT_EQ(EditorProbe::pendingDeleteIndex(*editor), -1);
    EXPECT_EQ(manager().getPresetNames().size(), countBefore);

    // The delete is asked again, because cancelling cleared the pending index.
    strip().onDeleteUserPreset(userIndex);
    deleteDialog().onConfirm();
    EXPECT_FALSE(deleteDialog().isVisible());
    EXPECT_EQ(EditorProbe::pendingDeleteIndex(*editor), -1);
    EXPECT_EQ(indexOf("Keep Me"), -1);
    // The deleted preset was current: the first one is now, unmarked.
    EXPECT_EQ(StripProbe::presetName(strip()), manager().getPresetNames()[0]);
    EXPECT_FALSE(StripProbe::modified(strip()));
}

TEST_F(KitWiring, ABFollowsTheManager)
{
    ASSERT_TRUE(strip().abIsA);
    const auto wearBefore = raw(id::wear);

    // Switching to an empty B loads nothing, so the live values stay.
    strip().onToggleAB(); // B is still empty: nothing is loaded
    EXPECT_FALSE(strip().abIsA);
    EXPECT_EQ(raw(id::wear), wearBefore);

    automate(id::wear, 0.9f);
    // Returning to A loads the snapshot A got at the switch, and the live edit at 0.9 is kept as
    // B.
    strip().onToggleAB(); // back to A: its snapshot returns
    EXPECT_TRUE(strip().abIsA);
    EXPECT_FLOAT_EQ(raw(id::wear), wearBefore);

    strip().onToggleAB(); // and B holds the edit
    EXPECT_FLOAT_EQ(raw(id::wear), 0.9f);
}

TEST_F(KitWiring, AReopenedEditorStartsAFreshPresetManager)
{
    // B plus an edit give the manager state that a surviving manager would still hold.
    strip().onToggleAB();
    automate(id::wear, 0.7f);
    tick();
    ASSERT_TRUE(manager().modified);

    // A new editor brings back A, an empty B and no mark, so this state is not kept with the
    // processor.
    editor.reset();
    open();
    EXPECT_FALSE(manager().modified);
    EXPECT_TRUE(manager().abIsA);
    EXPECT_TRUE(manager().slotB.isEmpty());
    EXPECT_TRUE(strip().abIsA);
}
