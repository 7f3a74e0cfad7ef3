// Component states a hostile project file can hand the module: our blob
// followed by the framework's private-data trailer, with the trailer (and the
// blob) bent every way that has broken a host before.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CraftedStates.h"

namespace hostile
{
// Builds the hostile component states: each is a description, the bytes to load, and whether
// loading them should change the instance. The helpers encode integers, C strings and the
// framework's private tree, and wrap a tree in a trailer of zero marker, tree, stated length and
// identifier. componentStates appends such trailers to a crafted blob of its own, then bends the
// trailer's length, depth and child counts, truncates the sound state, and puts XML attacks inside
// the blob.
struct ComponentState
{
    std::string what;
    std::string bytes;
    // Also true for many states whose trailer is bent, since the blob ahead of the trailer is
    // still whole and expected to be read.
    bool changesTheInstance; // a sound state that moves the parameters
};

inline const std::string trailerIdentifier = "JUCEPrivateData";

// Writes the low `bytes` bytes, lowest first: littleEndian(0x0102, 3) gives 02 01 00.
inline std::string littleEndian(std::uint64_t value, int bytes)
{
    std::string out;
    for (int k = 0; k < bytes; ++k)
        out.push_back((char)((value >> (8 * k)) & 0xff));
    return out;
}

// The framework's compressed integer: a byte count (top bit: negative), then
// the magnitude's little-endian bytes.
inline std::string compressedInt(std::int64_t value)
{
    if (value == 0)
        return std::string(1, '\0');
    // The magnitude is always written in four bytes, so compressedInt(1) is five bytes: 04 then 01
    // 00 00 00.
    const auto magnitude = (std::uint32_t)(value < 0 ? -value : value);
    return std::string(1, (char)(4 | (value < 0 ? 0x80 : 0))) + littleEndian(magnitude, 4);
}

inline std::string cString(std::string text)
{
    text.push_back('\0');
    return text;
}

// The framework's private tree as it writes it: "Bypass" as a boolean.
inline std::string privateTree(bool bypass)
{
    // The two trees differ only in the single byte chosen by `bypass`, so they have the same
    // length.
    return cString("JUCEPrivateData") + compressedInt(1) + cString("Bypass") + compressedInt(1)
           + std::string(1, (char)(bypass ? 2 : 3)) + compressedInt(0);
}

// zero marker, tree, its length (as given), identifier.
inline std::string trailer(const std::string& tree, std::uint64_t statedLength)
{
    // Framing adds 8 + 8 + 15 = 31 bytes around the tree; the identifier plus its length alone
    // make the 23-byte case below.
    return std::string(8, '\0') + tree + littleEndian(statedLength, 8) + trailerIdentifier;
}

inline std::string honestTrailer(const std::string& tree)
{
    return trailer(tree, tree.size());
}

inline std::vector<ComponentState> componentStates()
{
    const auto own =
        crafted::blob(crafted::state("stateVersion=\"2\" model=\"LEGACY\" editorScale=\"0.5\" noiseSeed=\"7\"",
                                     crafted::param("inputGain", "0.25") + crafted::param("tapeDrive", "0.5")));
    const auto sound = own + honestTrailer(privateTree(false));

    // Each level adds 8 bytes ("n", its terminator, a zero, and a five-byte one) and claims one
    // child; the last node claims none and ends the chain.
    std::string deepTree; // 100000 nested nodes, 1 MiB in all, with an honest length
    for (int i = 0; i < 100000; ++i)
        deepTree += cString("n") + compressedInt(0) + compressedInt(1);
    deepTree += cString("n") + compressedInt(0) + compressedInt(0);

    // Claims 0x7fffffff children while one child follows.
    const auto hugeChildCount = cString("JUCEPrivateData") + compressedInt(0) + compressedInt(0x7fffffff)
                                + cString("child") + compressedInt(0) + compressedInt(0);
    // Each round adds 11 bytes, the same pattern 20000 times after the "Bypass" name.
    std::string nestedArrays = cString("JUCEPrivateData") + compressedInt(1) + cString("Bypass");
    for (int i = 0; i < 20000; ++i)
        nestedArrays += compressedInt(3) + std::string(1, (char)7) + compressedInt(1);

    // The lying lengths keep the tree intact and change only its stated size, so the blob ahead
    // should still load.
    std::vector<ComponentState> states = {
        {"our own state, host bypass off", sound, true},
        {"our own state, host bypass on", own + honestTrailer(privateTree(true)), true},
        {"our blob without a trailer", own, true},
        {"nothing at all", "", false},
        {"only the identifier", trailerIdentifier, false},
        {"23 bytes: a length and the identifier", littleEndian(0x7fffffff, 8) + trailerIdentifier, false},
        {"lying length 2^31", own + trailer(privateTree(false), 1ull << 31), true},
        {"lying length 2^32 + 8", own + trailer(privateTree(false), (1ull << 32) + 8), true},
        {"lying length -1", own + trailer(privateTree(false), ~0ull), true},
        {"lying length 1 MiB beyond the data", own + trailer(privateTree(false), sound.size() + (1u << 20)), true},
        {"lying length one byte long", own + trailer(privateTree(false), privateTree(false).size() + 1), true},
        {"lying length one byte short", own + trailer(privateTree(false), privateTree(false).size() - 1), true},
        {"a length that swallows the blob", own + trailer(privateTree(false), own.size() + privateTree(false).size()),
         true},
        {"an honest trailer 1 MiB deep", own + honestTrailer(deepTree), true},
        {"an honest trailer with 2^31 children", own + honestTrailer(hugeChildCount), true},
        {"an honest trailer of nested arrays", own + honestTrailer(nestedArrays), true},
        {"a trailer whose zero marker is not zero",
         own + std::string(8, '\x7f') + privateTree(true) + littleEndian(privateTree(true).size(), 8)
             + trailerIdentifier,
         true},
        {"a trailer inside a trailer", own + honestTrailer(privateTree(false)) + trailer("", ~0ull), true},
        {"junk that ends in the identifier", std::string(4096, '\xa5') + trailerIdentifier, false},
    };

    // Every prefix here is expected to leave the instance as a fresh one.
    for (std::size_t cut : {1u, 4u, 8u, 9u, 23u, 100u})
        states.push_back({"cut to " + std::to_string(cut) + " bytes", sound.substr(0, cut), false});
    // Losing 15 bytes removes the identifier, 23 also the length, and 31 also the last 8 bytes of
    // the tree.
    for (std::size_t missing : {1u, 15u, 16u, 23u, 31u})
        states.push_back(
            {"missing its last " + std::to_string(missing) + " bytes", sound.substr(0, sound.size() - missing), true});

    // The XML attacks of our own blob, behind a sound trailer.
    for (const auto& text : crafted::stateTexts())
        states.push_back({std::string("XML: ") + text.what, crafted::blob(text.xml) + honestTrailer(privateTree(false)),
                          text.accepted});

    // Each entity holds ten references to the one before, so a9 expands to 10^9 copies of "x".
    std::string entityBomb = crafted::declaration() + "<!DOCTYPE OstrelParams [<!ENTITY a0 \"x\">";
    for (int i = 1; i < 10; ++i)
    {
        entityBomb += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            entityBomb += "&a" + std::to_string(i - 1) + ";";
        entityBomb += "\">";
    }
    entityBomb += "]><OstrelParams model=\"&a9;\"/>";

    std::string deepXml = crafted::declaration();
    // Opens 100000 elements and closes none.
    for (int i = 0; i < 100000; ++i)
        deepXml += "<OstrelParams>";

    std::string manyAttributes = crafted::declaration() + "<OstrelParams";
    for (int i = 0; i < 100000; ++i)
        manyAttributes += " a" + std::to_string(i) + "=\"\"";
    manyAttributes += "/>";

    // All four are expected to be refused, the last one because of an instruction where parameters
    // belong.
    for (const auto& [what, xml] :
         {std::pair<std::string, std::string>{"XML: nested entities", entityBomb},
          {"XML: 100000 levels deep", deepXml},
          {"XML: 100000 attributes", manyAttributes},
          {"XML: an instruction inside the root", crafted::state("stateVersion=\"2\"", "<?x y?>")}})
        states.push_back({what, crafted::blob(xml) + honestTrailer(privateTree(false)), false});

    return states;
}
} // namespace hostile
