#pragma once

#include <juce_core/juce_core.h>

namespace ka
{

/** True when a (already trimmed) preset name can be used as exactly one file-name
    component, "<name>.kapreset", on every platform the plug-in ships on.

    The save dialog refuses an unsafe name the same way as a blank one, and the
    preset manager refuses to write or delete with one, so both use this rule:

    - not empty, and no white space at either end (callers trim first);
    - at most 200 bytes of UTF-8, which keeps the file name and the hidden
      temporary file written next to it below the usual 255-byte limit;
    - no control characters (U+0000 to U+001F, U+007F to U+009F);
    - none of  / \ < > : " | ? *   (path separators, drive prefixes, wildcards);
    - not "." or "..", no trailing dot (Windows drops it), no leading "~"
      (home-folder expansion);
    - not a Windows device name, in any letter case, alone or followed by an
      extension or by spaces: CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM0 to COM9,
      LPT0 to LPT9 and COM/LPT followed by a superscript digit one to three.
*/
inline bool isSafePresetName(const juce::String& trimmedName)
{
    constexpr int maxUtf8Bytes = 200;

    if (trimmedName.isEmpty() || trimmedName != trimmedName.trim())
        return false;

    if ((int)trimmedName.getNumBytesAsUTF8() > maxUtf8Bytes)
        return false;

    for (auto p = trimmedName.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c < 0x20 || (c >= 0x7f && c <= 0x9f))
            return false;

        if (juce::String("/\\<>:\"|?*").containsChar(c))
            return false;
    }

    if (trimmedName.startsWithChar('~') || trimmedName.endsWithChar('.'))
        return false; // also covers "." and ".."

    // Windows resolves a device name before any extension and ignores spaces
    // in front of the dot: "con.txt" and "NUL .kapreset" name devices.
    const auto stem = trimmedName.upToFirstOccurrenceOf(".", false, false).trimEnd().toUpperCase();

    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" || stem == "CONOUT$")
        return false;

    if (stem.length() == 4 && (stem.startsWith("COM") || stem.startsWith("LPT")))
    {
        const auto last = stem.getLastCharacter();

        if ((last >= '0' && last <= '9') || last == 0xb9 || last == 0xb2 || last == 0xb3)
            return false;
    }

    return true;
}

} // namespace ka
