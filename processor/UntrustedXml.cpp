#include "UntrustedXml.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace untrusted_xml
{
namespace
{
bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view prefix)
{
    if (text.size() - at < prefix.size())
        return false;

    for (std::size_t k = 0; k < prefix.size(); ++k)
        if (juce::CharacterFunctions::toLowerCase((juce::juce_wchar)(unsigned char)text[at + k])
            != (juce::juce_wchar)prefix[k])
            return false;

    return true;
}

// Length of the reference that starts with the '&' at `at`, or 0 when it is
// not one the parser resolves on the spot: the five predefined entities (the
// parser takes them in any letter case) and numeric references to a character
// (U+0001 to U+10FFFF, surrogates excluded). Any other name would be looked up
// in a DTD or, without one, be handed back as text that the parser reads as
// more markup.
std::size_t characterReferenceLength(std::string_view text, std::size_t at)
{
    for (std::string_view named : {"&amp;", "&quot;", "&apos;", "&lt;", "&gt;"})
        if (startsWithIgnoringCase(text, at, named))
            return named.size();

    std::size_t k = at + 1;
    if (k >= text.size() || text[k] != '#')
        return 0;
    ++k;

    const bool hex = k < text.size() && (text[k] == 'x' || text[k] == 'X');
    if (hex)
        ++k;

    const std::size_t maxDigits = hex ? 8 : 12;
    const std::size_t firstDigit = k;
    std::uint64_t codePoint = 0;

    while (k < text.size() && k - firstDigit < maxDigits
           && (hex ? isHexDigit(text[k]) : (text[k] >= '0' && text[k] <= '9')))
    {
        codePoint = codePoint * (hex ? 16u : 10u)
                    + (std::uint64_t)juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar)text[k]);
        ++k;
    }

    const bool isCharacter = codePoint != 0 && codePoint <= 0x10FFFF && !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
    if (k == firstDigit || k >= text.size() || text[k] != ';' || !isCharacter)
        return 0;

    return k + 1 - at;
}

// Bytes of an element or attribute name as the parser reads them: ASCII
// letters, digits, '_', '-', ':', '.', and any byte of a multi-byte character.
bool isNameByte(char c)
{
    const auto byte = (unsigned char)c;
    return byte >= 0x80 || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
           || c == '_' || c == '-' || c == ':' || c == '.';
}

bool hasOnlyCharacterReferences(std::string_view text)
{
    for (std::size_t at = text.find('&'); at != std::string_view::npos; at = text.find('&', at + 1))
        if (characterReferenceLength(text, at) == 0)
            return false;

    return true;
}

bool isTagWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// How many elements and attributes a text holds, counted by the walk below
// before the parse and counted again in what the parser built after it.
struct MarkupShape
{
    std::size_t elements = 0;
    std::size_t attributes = 0;

    bool operator==(const MarkupShape&) const = default;
};

// Walks the markup the way the framework's parser does and checks that it
// stays within the nesting and the constructs our trees use. Comments,
// processing instructions (before the root only) and CDATA sections are
// skipped to their ends, quoted attribute values to their closing quote, so a
// '>' or "/>" inside them cannot mislead the count.
//
// A start tag must be exactly a name, then attributes of the form
// name = "value" (or 'value'), then '>' or "/>". The parser stops without any
// error at an attribute whose value is not quoted (model=LEGACY) or missing
// (model=>), and keeps what it has read so far: the rest of the element and
// all that follows it would be lost without a word. Only one root element.
// Returns the shape of the text, or nothing when it is refused.
std::optional<MarkupShape> safeMarkupShape(std::string_view text, int maxDepth)
{
    int depth = 0;
    std::size_t at = 0;
    std::vector<std::string_view> attributeNames;
    MarkupShape shape;

    const auto skipPast = [&](std::size_t from, std::string_view terminator)
    {
        const auto end = text.find(terminator, from);
        if (end == std::string_view::npos)
            return false;
        at = end + terminator.size();
        return true;
    };
    const auto skipWhiteSpace = [&text](std::size_t k)
    {
        while (k < text.size() && isTagWhiteSpace(text[k]))
            ++k;
        return k;
    };
    const auto endOfName = [&text](std::size_t k)
    {
        while (k < text.size() && isNameByte(text[k]))
            ++k;
        return k;
    };

    while ((at = text.find('<', at)) != std::string_view::npos)
    {
        const auto rest = text.substr(at);

        if (rest.starts_with("<!--"))
        {
            if (!skipPast(at + 4, "-->"))
                return std::nullopt;
        }
        else if (rest.starts_with("<![CDATA["))
        {
            if (!skipPast(at + 9, "]]>"))
                return std::nullopt;
        }
        else if (rest.starts_with("<!"))
        {
            return std::nullopt; // DOCTYPE, ENTITY and every other declaration
        }
        else if (rest.starts_with("<?"))
        {
            // Only before the root (the XML declaration): inside an element the
            // parser skips a processing instruction, then steps back in front
            // of it to read the text that follows, forever.
            if (shape.elements > 0 || !skipPast(at + 2, "?>"))
                return std::nullopt;
        }
        else if (rest.starts_with("</"))
        {
            if (depth == 0 || !skipPast(at + 2, ">"))
                return std::nullopt;
            --depth;
        }
        else
        {
            // A second root element would be dropped by the parser unseen.
            if (depth == 0 && shape.elements > 0)
                return std::nullopt;
            ++shape.elements;

            std::size_t k = endOfName(at + 1);
            if (k == at + 1)
                return std::nullopt;
            attributeNames.clear();

            for (;;)
            {
                const auto afterWhiteSpace = skipWhiteSpace(k);
                if (afterWhiteSpace >= text.size())
                    return std::nullopt;
                k = afterWhiteSpace;

                if (text[k] == '>' || text.substr(k).starts_with("/>"))
                {
                    // A start tag: runs to "/>" (empty element) or '>' (element with content).
                    const bool hasContent = text[k] == '>';
                    if (depth + 1 > maxDepth)
                        return std::nullopt;
                    if (hasContent)
                        ++depth;
                    at = k + (hasContent ? 1 : 2);
                    break;
                }

                const auto nameEnd = endOfName(k);
                if (nameEnd == k)
                    return std::nullopt; // neither an attribute nor the end of the tag
                auto name = text.substr(k, nameEnd - k);

                k = skipWhiteSpace(nameEnd);
                if (k >= text.size() || text[k] != '=')
                    return std::nullopt;
                k = skipWhiteSpace(k + 1);
                if (k >= text.size() || (text[k] != '"' && text[k] != '\''))
                    return std::nullopt; // a value without quotes, or none at all

                // No '<' inside a value (writers escape it): so every '<' of
                // the text is markup here and for the parser alike.
                const auto closingQuote = text.find(text[k], k + 1);
                if (closingQuote == std::string_view::npos
                    || text.substr(k + 1, closingQuote - k - 1).find('<') != std::string_view::npos)
                    return std::nullopt;
                k = closingQuote + 1;

                // Each attribute once, and no more of them than any of our
                // elements has. A tree reads "base64:name" as "name".
                if (name.starts_with("base64:"))
                    name.remove_prefix(7);
                if (std::find(attributeNames.begin(), attributeNames.end(), name) != attributeNames.end()
                    || attributeNames.size() == maxAttributesPerElement)
                    return std::nullopt;
                attributeNames.push_back(name);
                ++shape.attributes;
            }
        }
    }

    return shape;
}

// The shape of what the parser built (text elements are not counted).
MarkupShape shapeOf(const juce::XmlElement& element)
{
    MarkupShape shape{1, (std::size_t)element.getNumAttributes()};
    for (const auto* child : element.getChildIterator())
        if (!child->isTextElement())
        {
            const auto inner = shapeOf(*child);
            shape.elements += inner.elements;
            shape.attributes += inner.attributes;
        }
    return shape;
}

// Well-formed UTF-8 in the strict sense: no overlong forms, no encoded
// surrogate halves (U+D800 to U+DFFF), nothing above U+10FFFF. A lenient
// decoder lets such a sequence into a string that no writer can put back.
bool isStrictUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();)
    {
        const auto lead = (unsigned char)text[at];
        std::size_t length = 0;
        std::uint32_t codePoint = 0, lowest = 0;

        if (lead < 0x80)
        {
            ++at;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, codePoint = lead & 0x1Fu, lowest = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, codePoint = lead & 0x0Fu, lowest = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, codePoint = lead & 0x07u, lowest = 0x10000;
        else
            return false;

        if (text.size() - at < length)
            return false;

        for (std::size_t k = 1; k < length; ++k)
        {
            const auto continuation = (unsigned char)text[at + k];
            if ((continuation & 0xC0u) != 0x80u)
                return false;
            codePoint = (codePoint << 6) | (continuation & 0x3Fu);
        }

        if (codePoint < lowest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;

        at += length;
    }

    return true;
}

// The shape of a text that may go to the parser, or nothing.
std::optional<MarkupShape> safeXmlTextShape(std::string_view text)
{
    if (text.size() > maxUntrustedXmlBytes || !isStrictUtf8(text) || !hasOnlyCharacterReferences(text))
        return std::nullopt;

    return safeMarkupShape(text, maxUntrustedXmlDepth);
}

std::optional<double> finiteNumberFromText(const juce::String& text)
{
    const auto trimmed = text.trim();
    std::string_view digits(trimmed.toRawUTF8(), trimmed.getNumBytesAsUTF8());

    if (digits.starts_with('+'))
        digits.remove_prefix(1);

    double number = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);

    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;

    if (!std::isfinite(number) || std::abs(number) > (double)FLT_MAX)
        return std::nullopt;

    return number;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml(const juce::String& text)
{
    const auto expected = safeXmlTextShape({text.toRawUTF8(), text.getNumBytesAsUTF8()});
    if (!expected)
        return nullptr;

    // Whatever the parser leaves out without reporting an error shows as an
    // element or attribute fewer than the walk counted.
    auto xml = juce::parseXML(text);
    if (xml == nullptr || shapeOf(*xml) != *expected)
        return nullptr;

    return xml;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml(const void* utf8, std::size_t sizeInBytes)
{
    if (utf8 == nullptr)
        return nullptr;

    const auto* bytes = static_cast<const char*>(utf8);
    const auto* zero = static_cast<const char*>(std::memchr(bytes, 0, sizeInBytes));
    const std::size_t length = zero != nullptr ? (std::size_t)(zero - bytes) : sizeInBytes;

    if (length > maxUntrustedXmlBytes || !juce::CharPointer_UTF8::isValidString(bytes, (int)length))
        return nullptr;

    return parseUntrustedXml(juce::String::fromUTF8(bytes, (int)length));
}

std::optional<double> finiteNumber(const juce::var& value)
{
    if (value.isString())
        return finiteNumberFromText(value.toString());

    if (value.isInt() || value.isInt64() || value.isBool())
        return (double)value;

    if (value.isDouble())
    {
        const double number = value;
        if (std::isfinite(number) && std::abs(number) <= (double)FLT_MAX)
            return number;
    }

    return std::nullopt;
}

void dropNonFiniteParameterValues(juce::ValueTree& parameterTree)
{
    static const juce::Identifier valueKey("value");

    for (auto child : parameterTree)
        if (child.hasProperty(valueKey) && !isFiniteNumber(child.getProperty(valueKey)))
            child.removeProperty(valueKey, nullptr);
}
} // namespace untrusted_xml
