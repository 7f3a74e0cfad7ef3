// The preset manager driven without an editor: saving, listing, loading,
// overwriting and deleting user presets, refused names, failed writes and
// deletes, hostile preset files, the A/B compare and the modified mark.
#include <cmath>
#include <iterator>
#include <thread>

#include "CraftedStates.h"
#include "PresetTestSupport.h"

namespace id = param_id;
using preset_test::PresetTest;

namespace
{
using UserPresets = PresetTest;
using UnsafeNames = PresetTest;
using HostilePresetFiles = PresetTest;
using ModifiedMark = PresetTest;
using ABCompare = PresetTest;

// The index of the user preset of that name (a factory preset may share it).
int indexOf(const KAPresetManager& manager, const juce::String& name)
{
    for (int i = manager.numFactoryPresets; i < (int)manager.presets.size(); ++i)
        if (manager.presets[(size_t)i].name == name)
            return i;

    ADD_FAILURE() << "no user preset " << name;
    return -1;
}
} // namespace

TEST_F(UserPresets, SaveListLoadAndOverwrite)
{
    const auto manager = openManager();

    set(id::tapeDrive, 0.3f);
    runEditorTimer(*manager);
    ASSERT_TRUE(manager->modified);
    onChangeCalls.clear();

    ASSERT_TRUE(manager->saveUserPreset("Mine"));
    EXPECT_EQ(manager->presets.size(), 19u);
    EXPECT_EQ(manager->currentIndex, 18);
    EXPECT_EQ(manager->getCurrentPresetName(), "Mine");
    EXPECT_FALSE(manager->presets[18].isFactory);
    EXPECT_FALSE(manager->modified);
    EXPECT_EQ(onChangeCalls, std::vector<bool>{false});
    EXPECT_TRUE(home.presetFolder().getChildFile("Mine.kapreset").existsAsFile());

    // Overwriting replaces the entry in place and makes it current.
    manager->loadPreset(2);
    set(id::tapeDrive, 0.6f);
    ASSERT_TRUE(manager->saveUserPreset("Mine"));
    EXPECT_EQ(manager->presets.size(), 19u);
    EXPECT_EQ(manager->currentIndex, 18);

    // Kept as names of their own: another letter case, a factory name, several dots.
    set(id::tapeDrive, 0.1f);
    ASSERT_TRUE(manager->saveUserPreset("mine"));
    EXPECT_EQ(manager->currentIndex, 19);
    set(id::tapeDrive, 0.2f);
    switchToLegacy();
    ASSERT_TRUE(manager->saveUserPreset("Init"));
    EXPECT_EQ(manager->currentIndex, 20);
    EXPECT_TRUE(manager->presets[0].isFactory);
    EXPECT_EQ(manager->presets[0].name, "Init");
    set(id::tapeDrive, 0.4f);
    ASSERT_TRUE(manager->saveUserPreset("v1.2.final"));
    EXPECT_EQ(manager->currentIndex, 21);
    EXPECT_TRUE(home.presetFolder().getChildFile("v1.2.final.kapreset").existsAsFile());

    // Each entry brings its own state back; the factory "Init" switches to
    // MIXER, the user "Init" saved in LEGACY keeps LEGACY.
    manager->loadPreset(0);
    EXPECT_FLOAT_EQ(value(id::tapeDrive), 0.0f);
    EXPECT_TRUE(processor.mixerModel.load());
    manager->loadPreset(20);
    EXPECT_NEAR(value(id::tapeDrive), 0.2f, 1e-6f);
    EXPECT_FALSE(processor.mixerModel.load());
    manager->loadPreset(18);
    EXPECT_NEAR(value(id::tapeDrive), 0.6f, 1e-6f);

    // A new window reads the same presets from disk.
    const auto reopened = openManager();
    EXPECT_EQ(sorted(userNames(*reopened)), sorted({"Mine", "mine", "Init", "v1.2.final"}));
    for (const auto& [name, drive] : {std::pair{"Mine", 0.6f}, {"mine", 0.1f}, {"Init", 0.2f}, {"v1.2.final", 0.4f}})
    {
        reopened->loadPreset(indexOf(*reopened, name));
        EXPECT_NEAR(value(id::tapeDrive), drive, 1e-6f) << name;
    }
}

TEST_F(UserPresets, DeleteKeepsTheCurrentPresetOrFallsBackToInit)
{
    const auto manager = openManager();
    for (const auto& [name, drive] : {std::pair{"A", 0.1f}, {"B", 0.2f}, {"C", 0.3f}})
    {
        set(id::tapeDrive, drive);
        ASSERT_TRUE(manager->saveUserPreset(name));
    }
    ASSERT_EQ(manager->currentIndex, 20);

    // Factory presets and indices outside the list are refused.
    for (int index : {-1, 0, 17, 21})
        EXPECT_FALSE(manager->deleteUserPreset(index)) << index;
    EXPECT_EQ(manager->presets.size(), 21u);

    // An entry before the current one: the same preset stays current.
    ASSERT_TRUE(manager->deleteUserPreset(18));
    EXPECT_FALSE(home.presetFolder().getChildFile("A.kapreset").exists());
    EXPECT_EQ(manager->currentIndex, 19);
    EXPECT_EQ(manager->getCurrentPresetName(), "C");

    // An entry after the current one changes nothing else.
    manager->loadPreset(18);
    ASSERT_TRUE(manager->deleteUserPreset(19));
    EXPECT_EQ(manager->currentIndex, 18);
    EXPECT_EQ(manager->getCurrentPresetName(), "B");

    // The current one: preset 0 is loaded, and nothing is marked modified.
    set(id::wear, 0.5f);
    runEditorTimer(*manager);
    onChangeCalls.clear();
    ASSERT_TRUE(manager->deleteUserPreset(18));
    EXPECT_EQ(manager->currentIndex, 0);
    EXPECT_EQ(manager->presets.size(), 18u);
    EXPECT_NEAR(value(id::inputGain), 0.487f, 1e-6f);
    EXPECT_FLOAT_EQ(value(id::wear), 0.0f);
    EXPECT_FALSE(manager->modified);
    EXPECT_FALSE(manager->dirty.load());
    EXPECT_EQ(onChangeCalls, std::vector<bool>{false});
    EXPECT_EQ(home.presetFolder().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

TEST_F(UserPresets, DeleteRemovesTheFileTheEntryWasReadFrom)
{
    // Names that could not be typed in the save dialog, and a file whose name
    // plus the extension is not its own file name.
    const auto folder = home.makePresetFolder();
    const auto text = openManager()->presets[1].xml;
    // (Built by hand: the framework reads a leading "~" as a home folder.)
    for (const char* fileName : {".kapreset", "~tilde.kapreset", "dot..kapreset", "keep.kapreset"})
        ASSERT_TRUE(juce::File(folder.getFullPathName() + "/" + fileName).replaceWithText(text)) << fileName;

    const auto manager = openManager();
    for (const char* name : {".kapreset", "~tilde", "dot."})
    {
        ASSERT_TRUE(manager->deleteUserPreset(indexOf(*manager, name))) << name;
        EXPECT_EQ(manager->getPresetNames().indexOf(name), -1) << name;
    }

    EXPECT_EQ(sorted(userNames(*manager)), juce::StringArray("keep"));
    EXPECT_EQ(folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*"),
              juce::Array<juce::File>{folder.getChildFile("keep.kapreset")});
}

// The scan lists a file whatever the letter case of its extension, so saving
// under a listed name must land in that file: a second file of the same name
// would list the preset twice from the next window on, either copy loading.
TEST_F(UserPresets, SaveOverwritesTheFileTheEntryWasReadFrom)
{
    const auto folder = home.presetFolder();
    const auto oldText = openManager()->presets[13].xml; // "Full Destruction"
    const auto filesNamedX = [&folder]
    {
        juce::StringArray names;
        for (const auto& file : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*"))
            if (file.getFileNameWithoutExtension() == "X")
                names.add(file.getFileName());
        return names.joinIntoString(" ").toStdString();
    };
    const auto userNamesOf = [](const KAPresetManager& manager)
    { return userNames(manager).joinIntoString(" ").toStdString(); };

    for (const char* fileName : {"X.KAPRESET", "X.Kapreset", "X.kapreset"})
    {
        SCOPED_TRACE(fileName);
        ASSERT_TRUE(folder.deleteRecursively() && folder.createDirectory());
        ASSERT_TRUE(folder.getChildFile(fileName).replaceWithText(oldText));

        const auto manager = openManager();
        ASSERT_EQ(userNamesOf(*manager), "X");
        set(id::tapeDrive, 0.35f);
        set(id::wear, 0.15f);
        const auto saved = allValues();
        ASSERT_TRUE(manager->saveUserPreset("X"));
        EXPECT_EQ(userNamesOf(*manager), "X");
        EXPECT_EQ(filesNamedX(), fileName) << "the listed file, spelled as it was";

        set(id::tapeDrive, 0.9f);
        const auto reopened = openManager();
        EXPECT_EQ(userNamesOf(*reopened), "X");
        for (int i = reopened->numFactoryPresets; i < (int)reopened->presets.size(); ++i)
        {
            ASSERT_TRUE(reopened->loadPreset(i));
            EXPECT_EQ(allValues(), saved) << "entry " << i;
        }

        // Deleting it leaves nothing of that name behind.
        EXPECT_TRUE(reopened->deleteUserPreset(indexOf(*reopened, "X")));
        EXPECT_EQ(filesNamedX(), "");
        EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0) << "the folder is empty again";
    }
}

TEST_F(UserPresets, FailedDeleteKeepsTheEntry)
{
    const auto manager = openManager();
    ASSERT_TRUE(manager->saveUserPreset("Busy"));
    ASSERT_TRUE(manager->saveUserPreset("Other"));

    // The file has since been replaced by a folder with something in it.
    const auto busy = home.presetFolder().getChildFile("Busy.kapreset");
    ASSERT_TRUE(busy.deleteFile());
    ASSERT_TRUE(busy.getChildFile("inside").create());

    EXPECT_FALSE(manager->deleteUserPreset(18));
    EXPECT_EQ(userNames(*manager), juce::StringArray({"Busy", "Other"}));
    EXPECT_EQ(manager->currentIndex, 19);
    EXPECT_TRUE(busy.getChildFile("inside").existsAsFile());

    // A file that is already gone leaves nothing to keep the entry for.
    ASSERT_TRUE(home.presetFolder().getChildFile("Other.kapreset").deleteFile());
    EXPECT_TRUE(manager->deleteUserPreset(19));
    EXPECT_EQ(userNames(*manager), juce::StringArray("Busy"));
}

TEST_F(UserPresets, FailedSaveChangesNothing)
{
    const auto manager = openManager();
    ASSERT_TRUE(manager->saveUserPreset("Taken"));
    const auto takenText = manager->presets[18].xml;
    manager->loadPreset(4);

    set(id::wear, 0.9f);
    runEditorTimer(*manager);
    onChangeCalls.clear();

    const auto expectUnchanged = [&]
    {
        EXPECT_EQ(manager->presets.size(), 19u);
        EXPECT_EQ(manager->presets[18].xml, takenText);
        EXPECT_EQ(manager->currentIndex, 4);
        EXPECT_TRUE(manager->modified);
        EXPECT_TRUE(onChangeCalls.empty());
    };

    // The target is a folder: it stays, and no temporary file is left behind.
    const auto taken = home.presetFolder().getChildFile("Taken.kapreset");
    ASSERT_TRUE(taken.deleteFile());
    ASSERT_TRUE(taken.getChildFile("inside").create());
    const auto before = home.everything();
    EXPECT_FALSE(manager->saveUserPreset("Taken"));
    expectUnchanged();
    EXPECT_EQ(home.everything(), before);

    // The preset folder cannot be made: a file stands where it should be.
    ASSERT_TRUE(home.presetFolder().deleteRecursively());
    ASSERT_TRUE(home.presetFolder().create());
    EXPECT_FALSE(manager->saveUserPreset("Fresh"));
    expectUnchanged();
    EXPECT_TRUE(home.presetFolder().existsAsFile());
}

TEST_F(UnsafeNames, AreRefusedAndWriteNothingAnywhere)
{
    const auto folder = home.makePresetFolder();
    ASSERT_TRUE(folder.getChildFile("sub").createDirectory());
    const auto manager = openManager();
    set(id::bias, 0.8f);
    runEditorTimer(*manager);
    onChangeCalls.clear();
    const auto before = home.everything();

    const juce::String unsafe[] = {
        // empty, or white space at an end (the dialog trims before it asks)
        "",
        " ",
        " lead",
        "trail ",
        "tab\t",
        // paths: separators, parents, the home folder, absolute paths, drives
        "sub/inside",
        "sub\\inside",
        "../escape",
        "../../../../escape",
        "..\\escape",
        home.root.getFullPathName() + "/escape",
        "~",
        "~/escape",
        "~escape",
        ".",
        "..",
        "C:escape",
        "C:\\escape",
        // control characters, C1 included
        "line\nbreak",
        "bell\x07",
        "del\x7f",
        juce::String::fromUTF8("next\xc2\x85line"),
        // characters Windows refuses in file names
        "<a>",
        "a>b",
        "a:b",
        "say \"hi\"",
        "a|b",
        "why?",
        "star*",
        // Windows device names, in any case and with an extension or spaces
        "CON",
        "con",
        "Nul",
        "aux.txt",
        "PRN .x",
        "COM1",
        "lpt9",
        juce::String::fromUTF8("COM\xc2\xb9"),
        "CONIN$",
        // a trailing dot is dropped by Windows
        "dot.",
        "dots..",
        // too long for the file and its temporary name: 201 bytes, and 101 two-byte characters
        juce::String::repeatedString("x", 201),
        juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 101),
    };

    for (const auto& name : unsafe)
    {
        SCOPED_TRACE(("[" + name + "]").toStdString());
        EXPECT_FALSE(manager->saveUserPreset(name));
        EXPECT_EQ(manager->presets.size(), 18u);
        EXPECT_EQ(manager->currentIndex, 0);
        EXPECT_TRUE(manager->modified);
        EXPECT_EQ(home.everything(), before);
    }
    EXPECT_TRUE(onChangeCalls.empty());

    // The longest names allowed still fit with their temporary file.
    for (const auto& name : {juce::String::repeatedString("x", 200),
                             juce::String::repeatedString(juce::String::fromUTF8("\xc3\xa9"), 100)})
    {
        ASSERT_TRUE(manager->saveUserPreset(name));
        EXPECT_TRUE(folder.getChildFile(name + ".kapreset").existsAsFile());
    }
}

// A preset whose text is refused applies nothing, so it must not become the
// current preset either: the strip would show a name the controls do not
// match, marked as unmodified.
TEST_F(HostilePresetFiles, RefusedTextChangesNothingNotEvenTheCurrentPreset)
{
    const auto valid = openManager()->presets[13].xml; // "Full Destruction"
    const juce::String params = "<PARAM id=\"tapeDrive\" value=\"0.9\"/><PARAM id=\"wear\" value=\"0.9\"/>";
    const std::pair<const char*, juce::String> files[] = {
        {"not xml", "just some words"},
        // What the folder scan makes of a file it cannot read.
        {"empty", ""},
        {"junk bytes", juce::String::fromUTF8("\x01\x02\xc3\xa9<<\x7f")},
        {"cut short", valid.substring(0, valid.length() / 2)},
        {"other root", valid.replace("OstrelParams", "OtherParams")},
        {"unquoted model", valid.replace("model=\"MIXER\"", "model=LEGACY")},
        {"unquoted value", valid.replace("value=\"0.5\"", "value=0.5")},
        {"entity bomb", "<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">"
                        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;\">]><OstrelParams model=\"&c;\">"
                            + params + "</OstrelParams>"},
        {"external entity", "<!DOCTYPE p [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><OstrelParams model=\"&x;\">"
                                + params + "</OstrelParams>"},
        {"too deep", "<OstrelParams><PARAM id=\"tapeDrive\" value=\"0.9\"><a><b/></a></PARAM></OstrelParams>"},
    };

    const auto folder = home.makePresetFolder();
    for (const auto& [name, text] : files)
        ASSERT_TRUE(folder.getChildFile(juce::String(name) + ".kapreset").replaceWithText(text));
    // A link to a system file reads as that file's text.
    ASSERT_TRUE(juce::File("/etc/passwd").createSymbolicLink(folder.getChildFile("system file.kapreset"), false));

    const auto manager = openManager();
    ASSERT_EQ(manager->presets.size(), 18u + std::size(files) + 1u);
    ASSERT_TRUE(manager->loadPreset(5));
    switchToLegacy();
    set(id::tapeDrive, 0.15f);
    set(id::speed, 1.0f);
    runEditorTimer(*manager);
    ASSERT_TRUE(manager->modified);
    const auto before = allValues();

    std::vector<juce::String> names{"system file"};
    for (const auto& [name, text] : files)
        names.emplace_back(name);

    for (const auto& name : names)
    {
        SCOPED_TRACE(name);
        onChangeCalls.clear();

        EXPECT_FALSE(manager->loadPreset(indexOf(*manager, name)));

        EXPECT_EQ(allValues(), before);
        EXPECT_FALSE(processor.mixerModel.load());
        EXPECT_EQ(manager->currentIndex, 5);
        EXPECT_EQ(manager->getCurrentPresetName(), manager->presets[5].name);
        EXPECT_TRUE(manager->modified);
        EXPECT_TRUE(onChangeCalls.empty());
    }

    // A sound preset still loads, becomes current and clears the mark.
    EXPECT_TRUE(manager->loadPreset(13));
    EXPECT_EQ(manager->currentIndex, 13);
    EXPECT_FALSE(manager->modified);
    EXPECT_FALSE(manager->loadPreset(-1));
    EXPECT_FALSE(manager->loadPreset((int)manager->presets.size()));
    EXPECT_EQ(manager->currentIndex, 13);
}

// The same texts as preset states (here through the B side of the compare,
// which takes any text): whatever is taken must save as a user preset that
// loads back to the same values.
TEST_F(HostilePresetFiles, EveryAcceptedStateSavesAsAPresetThatLoadsBack)
{
    for (const auto& c : crafted::stateTexts())
    {
        SCOPED_TRACE(c.what);
        set(id::inputGain, 0.6f);
        set(id::tapeDrive, 0.1f);
        const auto before = allValues();

        auto manager = openManager();
        manager->slotB = juce::String::fromUTF8(c.xml.data(), (int)c.xml.size());
        manager->toggleAB();

        if (!c.accepted)
        {
            EXPECT_EQ(allValues(), before);
            continue;
        }

        ASSERT_FLOAT_EQ(value(id::inputGain), 0.25f);
        const auto loaded = allValues();
        const bool mixer = processor.mixerModel.load();
        ASSERT_TRUE(manager->saveUserPreset("resaved"));

        set(id::inputGain, 0.9f);
        auto reopened = openManager();
        reopened->loadPreset(indexOf(*reopened, "resaved"));
        EXPECT_EQ(allValues(), loaded);
        EXPECT_EQ(processor.mixerModel.load(), mixer);
    }
}

TEST_F(HostilePresetFiles, ValuesThatAreNotFiniteNumbersFallBackToDefaults)
{
    const auto folder = home.makePresetFolder();
    ASSERT_TRUE(folder.getChildFile("odd values.kapreset")
                    .replaceWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                     "<OstrelParams stateVersion=\"2\" model=\"MIXER\">"
                                     "<PARAM id=\"tapeDrive\" value=\"nan\"/>"
                                     "<PARAM id=\"wear\" value=\"inf\"/>"
                                     "<PARAM id=\"bias\" value=\"0.8abc\"/>"
                                     "<PARAM id=\"inputGain\" value=\"1e400\"/>"
                                     "<PARAM id=\"blend\" value=\"0.3\"/>"
                                     "</OstrelParams>"));

    const auto manager = openManager();
    for (const char* parameterId : id::all)
        set(parameterId, 0.7f);
    manager->loadPreset(indexOf(*manager, "odd values"));

    EXPECT_FLOAT_EQ(value(id::tapeDrive), 0.0f);
    EXPECT_FLOAT_EQ(value(id::wear), 0.0f);
    EXPECT_FLOAT_EQ(value(id::bias), 0.5f);
    EXPECT_FLOAT_EQ(value(id::inputGain), 0.5f);
    EXPECT_NEAR(value(id::blend), 0.3f, 1e-6f);
    EXPECT_NEAR(value(id::outputLevel), 0.715f, 1e-6f) << "a parameter without an element returns to its default";
    for (const char* parameterId : id::all)
        EXPECT_TRUE(std::isfinite(value(parameterId))) << parameterId;
}

TEST_F(ModifiedMark, RaisedByEveryParameterExceptBypassAndAutoGain)
{
    const auto manager = openManager();

    // Whether the parameter tree tells the manager of the change or a format
    // adapter that wrote a host's value past the tree does.
    for (const char* parameterId : id::all)
    {
        const bool listened = juce::String(parameterId) != id::bypass && juce::String(parameterId) != id::autoGain;
        set(parameterId, value(parameterId) < 0.5f ? 1.0f : 0.0f);
        EXPECT_EQ(manager->dirty.exchange(false), listened) << parameterId;
        manager->noteUnannouncedChange(parameterId);
        EXPECT_EQ(manager->dirty.exchange(false), listened) << parameterId << ", unannounced";
    }

    // Host automation arrives on other threads.
    std::thread([this] { set(id::wear, 0.4f); }).join();
    EXPECT_TRUE(manager->dirty.load());

    runEditorTimer(*manager);
    EXPECT_TRUE(manager->modified);
    EXPECT_EQ(onChangeCalls, std::vector<bool>{true});
}

TEST_F(ModifiedMark, OwnChangesNeverRaiseItAndLoadingOrSavingClearsIt)
{
    const auto manager = openManager();
    ASSERT_TRUE(manager->saveUserPreset("Saved"));

    // Loads that move every parameter: a factory preset, INIT, a user preset.
    for (int index : {13, 0, 18})
    {
        set(id::tapeDrive, 0.55f);
        runEditorTimer(*manager);
        ASSERT_TRUE(manager->modified);
        onChangeCalls.clear();

        manager->loadPreset(index);
        EXPECT_FALSE(manager->dirty.load()) << index;
        EXPECT_FALSE(manager->modified) << index;
        EXPECT_EQ(onChangeCalls, std::vector<bool>{false}) << index;
    }

    // Saving clears the mark.
    set(id::wear, 0.3f);
    runEditorTimer(*manager);
    onChangeCalls.clear();
    ASSERT_TRUE(manager->saveUserPreset("Saved"));
    EXPECT_FALSE(manager->modified);
    EXPECT_EQ(onChangeCalls, std::vector<bool>{false});

    // Out-of-range loads do nothing at all.
    onChangeCalls.clear();
    for (int index : {-1, 19})
        manager->loadPreset(index);
    EXPECT_EQ(manager->currentIndex, 18);
    EXPECT_TRUE(onChangeCalls.empty());
}

// Each side of the compare keeps every parameter: a table of two values for
// each, so that a parameter left out of the swap shows on one side or the other.
TEST_F(ABCompare, TogglesEveryParameterBetweenTwoSnapshotsWithoutTouchingThePresetOrItsMark)
{
    const struct
    {
        const char* id;
        float a, b;
    } sides[] = {
        {id::inputGain, 0.3f, 0.8f},   {id::lowGain, 0.2f, 0.7f},   {id::highGain, 0.9f, 0.4f},
        {id::gainMode, 1.0f, 0.0f},    {id::tapeDrive, 0.2f, 0.7f}, {id::wowFlutter, 0.6f, 0.1f},
        {id::wear, 0.35f, 0.05f},      {id::bias, 0.25f, 0.65f},    {id::speed, 1.0f, 0.0f},
        {id::tapeIn, 0.0f, 1.0f},      {id::tapeType, 0.0f, 1.0f},  {id::dbxOn, 1.0f, 0.0f},
        {id::outputLevel, 0.5f, 0.9f}, {id::blend, 0.45f, 0.15f},   {id::bypass, 1.0f, 0.0f},
        {id::autoGain, 0.0f, 1.0f},
    };
    ASSERT_EQ(std::size(sides), std::size(id::all));

    const auto manager = openManager();
    const auto setSide = [&](bool a)
    {
        for (const auto& side : sides)
            set(side.id, a ? side.a : side.b);
    };
    const auto expectSide = [&](bool a, const char* when)
    {
        for (const auto& side : sides)
            EXPECT_NEAR(value(side.id), a ? side.a : side.b, 1e-6f)
                << side.id << " at side " << (a ? "A" : "B") << "'s value after " << when;
    };

    manager->loadPreset(4);
    setSide(true);
    runEditorTimer(*manager);
    onChangeCalls.clear();

    // B is empty: the first toggle loads nothing, and side B starts from A's values.
    manager->toggleAB();
    EXPECT_FALSE(manager->abIsA);
    expectSide(true, "the first toggle");
    setSide(false);
    ASSERT_TRUE(manager->dirty.exchange(false));

    manager->toggleAB();
    EXPECT_TRUE(manager->abIsA);
    expectSide(true, "the second toggle");
    manager->toggleAB();
    EXPECT_FALSE(manager->abIsA);
    expectSide(false, "the third toggle");
    manager->toggleAB();
    expectSide(true, "the fourth toggle");

    EXPECT_FALSE(manager->dirty.load());
    EXPECT_EQ(manager->currentIndex, 4);
    EXPECT_EQ(manager->getCurrentPresetName(), "Slow Burn");
    EXPECT_TRUE(manager->modified);
    EXPECT_TRUE(onChangeCalls.empty());
}
