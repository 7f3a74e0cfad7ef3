#pragma once

#include <cstdint>
#include <vector>

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

// User preset files: one "<name>.kapreset" per preset, directly inside the
// per-user preset folder, holding the XML of a parameter tree as UTF-8 without
// byte order mark and with CR LF line ends.
//
// Everything read from the folder is treated as hostile: only regular files
// up to maxPresetFileBytes are read, each at most once, and a preset's text
// becomes a parameter state only through the same checks as a host's state
// blob.
namespace preset_storage
{
inline constexpr const char* fileExtension = ".kapreset";

// A preset of this plug-in is under two kilobytes; the cap leaves room for
// hand-edited files while a folder of a thousand junk files stays cheap to
// scan (the scan runs on the message thread when the editor opens).
inline constexpr std::int64_t maxPresetFileBytes = 64 * 1024;

// "Kestrovan Audio/Lumadrift/Presets" under the framework's per-user
// application-data folder (on Linux "~/.config", or the folder that
// "~/.config/user-dirs.dirs" names for XDG_CONFIG_HOME).
juce::File userPresetFolder();

struct PresetFile
{
    juce::String name; // the file name without its last extension
    juce::String text; // empty when the file could not be read
    juce::File file;
};

// The preset files directly inside `folder`, in the order the file system
// lists them. Directories, FIFOs, devices and files over maxPresetFileBytes
// are left out without being opened for reading. Names that lead to the same
// file (links) are all listed, but the file is read only once.
std::vector<PresetFile> scanFolder(const juce::File& folder);

// The file a preset of this name is stored in, or an invalid juce::File when
// the name is not one safe file-name component (ka::isSafePresetName).
juce::File fileForName(const juce::File& folder, const juce::String& name);

// The file a save under `name` writes: `listedFile`, the file the listed
// preset of that name came from, when it is that name's file in `folder` with
// the extension spelled in another letter case (the scan lists those too);
// otherwise fileForName. Writing beside the listed file instead would leave
// two files, and two presets, of that name.
juce::File fileForSave(const juce::File& folder, const juce::String& name, const juce::File& listedFile);

// The bytes a preset file holds for this text: UTF-8, every line ending CR LF.
juce::MemoryBlock encodeForFile(const juce::String& xmlText);

// Writes the text to `target` through a hidden temporary file next to it,
// which replaces the target only after it has been read back intact. Creates
// the target's folder when missing. True only when the target now holds
// exactly the encoded text; otherwise the target is as it was.
bool writeFile(const juce::File& target, const juce::String& xmlText);

// Removes a preset file. True when nothing is left at that path; false (and
// the path untouched) when it is a directory or could not be removed.
bool deleteFile(const juce::File& file);

// The parameter state a preset text describes, or an invalid tree when the
// text is refused: not well-formed, declarations or unknown entities, too
// large or too deeply nested, a root other than "OstrelParams" (in any letter
// case), or binary ("base64:") attributes. Only the canonical form of what
// the plug-in reads is kept (StateSchema.h): values that are not finite
// numbers are dropped, so those parameters return to their defaults.
juce::ValueTree parseState(const juce::String& xmlText);
} // namespace preset_storage
