// User preset files on disk: where they live, their bytes, and a scan that
// survives whatever else lies in the folder.
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "PresetStorage.h"
#include "PresetTestSupport.h"

namespace id = param_id;
using preset_test::PresetTest;

namespace
{
using PresetFolder = PresetTest;
using PresetFileFormat = PresetTest;
using PresetScan = PresetTest;

void writeBytes(const juce::File& file, const std::string& bytes)
{
    ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size())) << file.getFullPathName();
}

std::string bytesOf(const juce::File& file)
{
    juce::MemoryBlock block;
    EXPECT_TRUE(file.loadFileAsData(block));
    return std::string((const char*)block.getData(), block.getSize());
}
} // namespace

TEST_F(PresetFolder, IsUnderTheUserConfigFolder)
{
    EXPECT_EQ(KAPresetManager::getUserPresetFolder(), home.presetFolder());

    // A user-dirs file naming an existing folder for XDG_CONFIG_HOME moves it there.
    const auto elsewhere = home.root.getChildFile("elsewhere");
    ASSERT_TRUE(elsewhere.createDirectory());
    ASSERT_TRUE(home.root.getChildFile(".config").createDirectory());
    ASSERT_TRUE(
        home.root.getChildFile(".config/user-dirs.dirs").replaceWithText("XDG_CONFIG_HOME=\"$HOME/elsewhere\"\n"));
    EXPECT_EQ(KAPresetManager::getUserPresetFolder(), elsewhere.getChildFile("Kestrovan Audio/Lumadrift/Presets"));
}

TEST_F(PresetFileFormat, IsUtf8WithoutBomWithCrLfAndLoadsBack)
{
    set(id::tapeDrive, 0.25f);
    set(id::speed, 1.0f);
    set(id::dbxOn, 1.0f);
    const auto saved = allValues();

    const auto manager = openManager();
    const juce::String name = juce::String::fromUTF8("Grüße ½ speed");
    ASSERT_TRUE(manager->saveUserPreset(name));

    const auto file = home.presetFolder().getChildFile(name + ".kapreset");
    ASSERT_TRUE(file.existsAsFile());
    const auto bytes = bytesOf(file);

    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n", 0), 0u) << "no byte order mark";
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (bytes[i] == '\n')
        {
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at " << i;
        }
        if (bytes[i] == '\r')
        {
            ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at " << i;
        }
    }
    EXPECT_EQ(juce::String::fromUTF8(bytes.data(), (int)bytes.size()), manager->presets.back().xml);

    // Only the preset file is left in the folder: the temporary file went into place.
    EXPECT_EQ(home.presetFolder().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);

    // A new window lists it, and loading it brings the values back.
    set(id::tapeDrive, 0.9f);
    set(id::speed, 0.0f);
    set(id::dbxOn, 0.0f);
    const auto reopened = openManager();
    ASSERT_EQ(userNames(*reopened), juce::StringArray(name));
    reopened->loadPreset(18);
    EXPECT_EQ(allValues(), saved);
}

TEST_F(PresetScan, ListsNamesAsWrittenAfterTheFactoryPresets)
{
    const auto folder = home.makePresetFolder();
    const auto validText = openManager()->presets[5].xml; // any well-formed preset

    for (const char* fileName : {"My.Preset.kapreset", ".kapreset", "Init.kapreset", "case.kapreset", "CASE.kapreset",
                                 ".hidden.kapreset", "notes.txt", "other.KAPRESET.bak"})
        writeBytes(folder.getChildFile(fileName), validText.toStdString());

    const auto manager = openManager();
    ASSERT_EQ(manager->numFactoryPresets, 18);
    for (int i = 18; i < (int)manager->presets.size(); ++i)
        EXPECT_FALSE(manager->presets[(size_t)i].isFactory);

    // The file system's order is kept; only the set of names is fixed.
    EXPECT_EQ(sorted(userNames(*manager)), sorted({"My.Preset", ".kapreset", "Init", "case", "CASE", ".hidden"}));
    EXPECT_EQ(manager->presets[0].name, "Init");
    EXPECT_TRUE(manager->presets[0].isFactory);
}

TEST_F(PresetScan, SkipsWhatIsNotASmallRegularFileWithoutHanging)
{
    namespace fs = std::filesystem;
    const auto folder = home.makePresetFolder();
    const auto validText = openManager()->presets[3].xml.toStdString();
    const auto path = [&folder](const char* name)
    { return fs::path(folder.getChildFile(name).getFullPathName().toStdString()); };

    writeBytes(folder.getChildFile("good.kapreset"), validText);
    ASSERT_TRUE(folder.getChildFile("folder.kapreset").createDirectory());
    ASSERT_TRUE(folder.getChildFile("folder.kapreset/inner.kapreset").replaceWithText(validText));
    ASSERT_EQ(::mkfifo(path("pipe.kapreset").c_str(), 0600), 0) << "opening a FIFO for reading waits for a writer";
    fs::create_symlink("/dev/zero", path("endless.kapreset"));
    fs::create_symlink(path("nowhere"), path("dangling.kapreset"));

    // Sparse: costs no disk space, but would take gigabytes to read.
    {
        std::ofstream(path("huge.kapreset"));
    }
    fs::resize_file(path("huge.kapreset"), std::uintmax_t(4) << 30);

    // The size cap is exactly one mebibyte of file.
    std::string atCap = validText;
    atCap.resize((std::size_t)preset_storage::maxPresetFileBytes, ' ');
    writeBytes(folder.getChildFile("at-cap.kapreset"), atCap);
    writeBytes(folder.getChildFile("over-cap.kapreset"), atCap + " ");

    const auto manager = openManager();
    EXPECT_EQ(sorted(userNames(*manager)), sorted({"good", "at-cap"}));

    // The one that was read can be loaded.
    const auto good = manager->getPresetNames().indexOf("good");
    manager->loadPreset(good);
    EXPECT_NEAR(value(id::tapeDrive), 0.25f, 1e-6f);
}

namespace
{
// Bytes this process has read through read() and its kin so far (Linux).
std::int64_t bytesReadByProcess()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t count = -1;
    while (io >> key >> count)
        if (key == "rchar:")
            return count;
    return -1;
}
} // namespace

// A folder full of large files, or of many names for one file, costs no more
// than the few kilobytes a preset is: big files are left unread and a file
// reached under several names is read once.
TEST_F(PresetScan, ReadsEachFileOnceAndNothingOfLargeFiles)
{
    namespace fs = std::filesystem;
    const auto folder = home.makePresetFolder();
    const auto path = [&folder](const juce::String& name)
    { return fs::path(folder.getChildFile(name).getFullPathName().toStdString()); };
    const auto validText = openManager()->presets[3].xml.toStdString();

    for (int i = 0; i < 200; ++i)
    {
        const auto name = juce::String("big") + juce::String(i) + ".kapreset";
        {
            std::ofstream(path(name)) << validText;
        }
        fs::resize_file(path(name), std::uintmax_t(1) << 20);
    }

    std::string nearCap = validText;
    nearCap.resize((std::size_t)preset_storage::maxPresetFileBytes, ' ');
    writeBytes(folder.getChildFile("shared.kapreset"), nearCap);
    for (int i = 0; i < 100; ++i)
        fs::create_symlink(path("shared.kapreset"), path(juce::String("link") + juce::String(i) + ".kapreset"));

    const auto before = bytesReadByProcess();
    ASSERT_GE(before, 0) << "no /proc/self/io";
    const auto found = preset_storage::scanFolder(folder);
    const auto read = bytesReadByProcess() - before;

    EXPECT_EQ(found.size(), 101u) << "every name of the shared file, none of the big ones";
    for (const auto& preset : found)
        EXPECT_EQ(preset.text.length(), (int)nearCap.size()) << preset.name;
    EXPECT_LT(read, 2 * preset_storage::maxPresetFileBytes) << "read once, not " << found.size() << " times";
}
