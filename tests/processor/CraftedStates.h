// Parameter-state texts from people who mean harm or from broken writers, each
// of which the framework's reader takes but whose naive re-save does not load
// back. Shared by the state blob and preset tests (and the raw VST3 checks),
// so the plain standard library only.
#pragma once

#include <string>
#include <vector>

namespace crafted
{
struct StateText
{
    const char* what;
    std::string xml;
    bool accepted; // false: the whole text must be refused
};

inline std::string declaration()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
}

inline std::string param(const std::string& id, const std::string& value)
{
    return "<PARAM id=\"" + id + "\" value=\"" + value + "\"/>";
}

inline std::string state(const std::string& rootAttributes, const std::string& children)
{
    std::string text = declaration();
    text.append("<OstrelParams ").append(rootAttributes).append(">").append(children).append("</OstrelParams>");
    return text;
}

// The state blob layout around a text: "VC2!", the text's length (32 bits,
// little-endian), the text, a zero byte.
inline std::string blob(const std::string& text)
{
    std::string out = "VC2!";
    for (int k = 0; k < 4; ++k)
        out.push_back((char)((text.size() >> (8 * k)) & 0xff));
    out += text;
    out.push_back('\0');
    return out;
}

// Filler that keeps a text just under the 1 MiB every reader accepts.
inline std::string filler(std::size_t bytes, char c = 'x')
{
    return std::string(bytes, c);
}

inline std::vector<StateText> stateTexts()
{
    constexpr std::size_t nearlyOneMiB = (1u << 20) - 400;
    const std::string moved = param("inputGain", "0.25") + param("tapeDrive", "0.5");

    std::string manyChildren;
    while (manyChildren.size() < nearlyOneMiB - 200)
        manyChildren += param("inputGain", "0.75") + "<PARAM id=\"unknownThing\" value=\"1\"/>";
    manyChildren += param("inputGain", "0.25");

    std::string escapedOnSave; // control characters, each written back as "&#1;"
    escapedOnSave.append(300000, '\x01');

    return {
        {"a plain state", state("stateVersion=\"2\" model=\"LEGACY\"", moved), true},
        // The framework decodes the value as binary data named "stateVersion";
        // with a value that is not Base64 it keeps the whole name instead.
        {"a binary attribute named like the version", state("base64:stateVersion=\"AgAAAA==\" model=\"MIXER\"", moved),
         false},
        {"a binary attribute that is not Base64", state("base64:stateVersion=\"!!\" model=\"MIXER\"", moved), false},
        {"a binary attribute on a parameter", state("stateVersion=\"2\"", "<PARAM id=\"wear\" base64:value=\"AAAA\"/>"),
         false},
        {"an encoded surrogate in a parameter id",
         state("stateVersion=\"2\"", param("input\xED\xA0\x80Gain", "0.3") + moved), false},
        {"an overlong encoding of a slash", state("stateVersion=\"2\" junk=\"\xC0\xAF\"", moved), false},
        {"a junk attribute just under 1 MiB",
         state("stateVersion=\"2\" junk=\"" + filler(nearlyOneMiB - 200) + "\"", moved), true},
        {"just under 1 MiB of PARAM children", state("stateVersion=\"2\"", manyChildren), true},
        {"characters that grow when written again", state("stateVersion=\"2\" junk=\"" + escapedOnSave + "\"", moved),
         true},
        {"a number written with half a mebibyte of digits",
         state("stateVersion=\"2\"", param("inputGain", "0.25" + filler(500000, '0')) + param("tapeDrive", "0.5")),
         true},
        {"unknown children and text", state("stateVersion=\"2\"", "some text<Other a=\"1\"/>" + moved + "<x>y</x>"),
         true},
        {"a child of another type naming a parameter",
         state("stateVersion=\"2\"", "<Knob id=\"inputGain\" value=\"0.25\"/>" + param("tapeDrive", "0.5")), true},
        {"a model text just under 1 MiB",
         state("stateVersion=\"2\" model=\"" + filler(nearlyOneMiB - 200) + "\"", moved), true},
        // The framework's parser stops at an attribute value without quotes
        // (or without any value) and hands back what it has read so far: a
        // root without its parameters (every one back to its default), or a
        // parameter without its value. A damaged state is refused whole.
        {"an unquoted model on the root", state("stateVersion=\"2\" model=LEGACY", moved), false},
        {"an unquoted version before the model", state("model=\"LEGACY\" stateVersion=2", moved), false},
        {"an unquoted parameter value",
         state("stateVersion=\"2\"", param("bias", "0.8") + "<PARAM id=\"wear\" value=0.5/>" + moved), false},
        {"a parameter value missing",
         state("stateVersion=\"2\"", param("bias", "0.8") + "<PARAM id=\"wear\" value=/>" + moved), false},
        {"a second root element", state("stateVersion=\"2\"", moved) + "<OstrelParams/>", false},
        {"scale and seed written as huge texts",
         state("stateVersion=\"2\" editorScale=\"0.5" + filler(400000, '0') + "\" noiseSeed=\"" + filler(400000, '1')
                   + "\"",
               moved),
         true},
    };
}
} // namespace crafted
