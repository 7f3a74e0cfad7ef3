#include "PresetStorage.h"
#include "StateSchema.h"
#include "UntrustedXml.h"

#include <map>
#include <optional>
#include <utility>

#include <PresetNameRules.h>

#if !JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace preset_storage
{
namespace
{
enum class ReadResult
{
    ok,
    notAPresetFile, // not a regular file, gone, or too large: left out
    unreadable      // a preset file whose bytes could not be read
};

// Which file a path leads to: device and inode (volume and file index on
// Windows), so links to one file are recognised.
using FileIdentity = std::pair<std::uint64_t, std::uint64_t>;

// Reads the whole of a regular file of at most maxPresetFileBytes. Anything
// else is refused before a single byte is read: opening a FIFO for reading
// would wait for a writer forever, and a device or a huge file would never
// end.
ReadResult readRegularFile(const juce::File& file, juce::MemoryBlock& bytes)
{
    bytes.reset();

#if JUCE_WINDOWS
    if (!file.existsAsFile() || file.getSize() > maxPresetFileBytes)
        return ReadResult::notAPresetFile;

    juce::FileInputStream in(file);
    if (!in.openedOk())
        return ReadResult::unreadable;

    in.readIntoMemoryBlock(bytes, (ssize_t)maxPresetFileBytes + 1);
    return (std::int64_t)bytes.getSize() <= maxPresetFileBytes ? ReadResult::ok : ReadResult::notAPresetFile;
#else
    const auto path = file.getFullPathName();
    const auto isSmallRegularFile = [](const struct stat& info)
    { return S_ISREG(info.st_mode) && (std::int64_t)info.st_size <= maxPresetFileBytes; };

    struct stat info
    {
    };
    if (::stat(path.toRawUTF8(), &info) != 0 || !isSmallRegularFile(info))
        return ReadResult::notAPresetFile;

    // Should the entry have been swapped for a FIFO since the check above,
    // the non-blocking open returns at once and the second check refuses it.
    const int fd = ::open(path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return ReadResult::unreadable;

    auto result = ReadResult::ok;

    if (::fstat(fd, &info) != 0 || !isSmallRegularFile(info))
    {
        result = ReadResult::notAPresetFile;
    }
    else
    {
        char chunk[16384];

        for (;;)
        {
            const auto count = ::read(fd, chunk, sizeof(chunk));

            if (count < 0)
            {
                if (errno == EINTR)
                    continue;

                result = ReadResult::unreadable;
                break;
            }

            if (count == 0)
                break;

            bytes.append(chunk, (size_t)count);

            // The file grew while being read.
            if ((std::int64_t)bytes.getSize() > maxPresetFileBytes)
            {
                result = ReadResult::notAPresetFile;
                break;
            }
        }
    }

    ::close(fd);
    return result;
#endif
}

std::optional<FileIdentity> identityOf(const juce::File& file)
{
#if JUCE_WINDOWS
    const auto index = file.getFileIdentifier();
    return index != 0 ? std::optional<FileIdentity>({0, index}) : std::nullopt;
#else
    struct stat info
    {
    };
    if (::stat(file.getFullPathName().toRawUTF8(), &info) != 0)
        return std::nullopt;
    return FileIdentity{(std::uint64_t)info.st_dev, (std::uint64_t)info.st_ino};
#endif
}

bool writeAndSync(const juce::File& file, const juce::MemoryBlock& bytes)
{
    juce::FileOutputStream out(file);

    if (!out.openedOk())
        return false;

    const bool wrote = out.write(bytes.getData(), bytes.getSize());
    out.flush();
    return wrote && out.getStatus().wasOk();
}
} // namespace

juce::File userPresetFolder()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("Kestrovan Audio/Lumadrift/Presets");
}

std::vector<PresetFile> scanFolder(const juce::File& folder)
{
    std::vector<PresetFile> found;

    if (folder.getFullPathName().isEmpty() || !folder.isDirectory())
        return found;

    // Hidden files count too; the order is the file system's.
    const auto candidates = folder.findChildFiles(juce::File::findFiles, false, juce::String("*") + fileExtension);

    // Each file is read once, however many names lead to it.
    std::map<FileIdentity, std::optional<juce::String>> alreadyRead;

    for (const auto& file : candidates)
    {
        const auto identity = identityOf(file);
        std::optional<juce::String> text;

        if (const auto known = identity ? alreadyRead.find(*identity) : alreadyRead.end(); known != alreadyRead.end())
        {
            text = known->second;
        }
        else
        {
            juce::MemoryBlock bytes;
            const auto result = readRegularFile(file, bytes);

            // Nothing for what is not a preset file; empty text for one that
            // could not be read.
            if (result != ReadResult::notAPresetFile)
                text = result == ReadResult::ok
                           ? juce::String::createStringFromData(bytes.getData(), (int)bytes.getSize())
                           : juce::String();

            if (identity)
                alreadyRead.emplace(*identity, text);
        }

        if (text)
            found.push_back({file.getFileNameWithoutExtension(), *text, file});
    }

    return found;
}

juce::File fileForName(const juce::File& folder, const juce::String& name)
{
    if (folder == juce::File() || !ka::isSafePresetName(name))
        return {};

    const auto file = folder.getChildFile(name + fileExtension);

    // A safe name is one plain component, so this always holds; it is the
    // promise that nothing is ever written or deleted outside the folder.
    if (file.getParentDirectory() != folder)
        return {};

    return file;
}

juce::File fileForSave(const juce::File& folder, const juce::String& name, const juce::File& listedFile)
{
    const auto file = fileForName(folder, name);

    if (file != juce::File() && listedFile.getParentDirectory() == folder
        && listedFile.getFileNameWithoutExtension() == name
        && listedFile.getFileExtension().equalsIgnoreCase(fileExtension))
        return listedFile;

    return file;
}

juce::MemoryBlock encodeForFile(const juce::String& xmlText)
{
    juce::MemoryOutputStream out;
    out.writeText(xmlText, false, false, "\r\n");
    return out.getMemoryBlock();
}

bool writeFile(const juce::File& target, const juce::String& xmlText)
{
    if (target == juce::File())
        return false;

    const auto folder = target.getParentDirectory();
    folder.createDirectory();

    if (!folder.isDirectory() || target.isDirectory())
        return false;

    const auto bytes = encodeForFile(xmlText);

    // A file this large would be refused when read back.
    if ((std::int64_t)bytes.getSize() > maxPresetFileBytes)
        return false;

    // The temporary file deletes itself when it was not moved into place.
    juce::TemporaryFile temporary(target, juce::TemporaryFile::useHiddenFile);
    juce::MemoryBlock readBack;

    if (!writeAndSync(temporary.getFile(), bytes) || readRegularFile(temporary.getFile(), readBack) != ReadResult::ok
        || readBack != bytes)
        return false;

    return temporary.overwriteTargetFileWithTemporary();
}

bool deleteFile(const juce::File& file)
{
    if (file == juce::File() || file.isDirectory())
        return false;

    return file.deleteFile();
}

juce::ValueTree parseState(const juce::String& xmlText)
{
    const auto xml = untrusted_xml::parseUntrustedXml(xmlText);
    return xml != nullptr ? state_schema::parameterStateFromXml(*xml, "OstrelParams") : juce::ValueTree();
}
} // namespace preset_storage
