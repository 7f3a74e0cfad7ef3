#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

// Reading XML that comes from outside the instance: host state blobs and
// preset files, which anyone can hand over.
//
// The framework's XML parser expands entities declared in a DOCTYPE without
// any bound (a nested entity of a few hundred bytes never finishes), treats an
// undeclared entity that holds markup as more markup, and recurses once per
// nesting level. So the text is checked before it reaches the parser, and only
// the shape our parameter trees have (a root element with child elements) gets
// through.
namespace untrusted_xml
{
// Longest text accepted, in UTF-8 bytes.
inline constexpr std::size_t maxUntrustedXmlBytes = 1u << 20;

// Deepest element nesting accepted: the root and its "PARAM" children.
inline constexpr int maxUntrustedXmlDepth = 2;

// Most attributes accepted on one element (the root of a state has four, a
// "PARAM" two). The framework's writer looks every attribute up among those
// already written, so an element with a hundred thousand of them would take
// minutes to save again.
inline constexpr std::size_t maxAttributesPerElement = 64;

// Parses text from outside. Returns null when the text is longer than
// maxUntrustedXmlBytes, is not strict UTF-8 (overlong forms, encoded
// surrogates and code points beyond U+10FFFF are refused), holds a declaration ("<!DOCTYPE", "<!ENTITY" or any
// other "<!" that is not a comment or CDATA), an entity reference other than
// the five predefined ones and numeric character references, a processing
// instruction after the root element has begun, markup that
// nests deeper than maxUntrustedXmlDepth, an element with more than
// maxAttributesPerElement attributes or with one attribute twice, a '<' inside
// a tag or an attribute value, an unterminated comment, tag or quoted value,
// an attribute that is not name="value" or name='value' (an unquoted or
// missing value, a name without '='), anything else inside a tag, a second
// root element, or does not parse as XML. The framework's parser stops at some
// of these without reporting an error and hands back a tree with the rest left
// out; the parsed tree must hold every element and attribute the text has.
std::unique_ptr<juce::XmlElement> parseUntrustedXml(const juce::String& text);

// The same for raw bytes: the text ends at the first zero byte or after
// sizeInBytes bytes; it must be valid UTF-8. The size is checked before any
// string is made, so a huge claimed length costs nothing.
std::unique_ptr<juce::XmlElement> parseUntrustedXml(const void* utf8, std::size_t sizeInBytes);

// The number a property holds, when it is one and is finite also as a 32-bit
// float (parameter values are floats). Text must be a whole decimal number
// ("0.75", "-3", "1e-05", surrounding white space allowed); "nan", "inf",
// "0.5abc", an empty text and numbers beyond the float range give nothing.
std::optional<double> finiteNumber(const juce::var& value);

inline bool isFiniteNumber(const juce::var& value)
{
    return finiteNumber(value).has_value();
}

// Removes the "value" property of every child of a parameter tree whose value
// is not a finite number, so that parameter comes back at its default when the
// tree replaces the live state (the framework would otherwise take NaN or the
// number in front of trailing junk).
void dropNonFiniteParameterValues(juce::ValueTree& parameterTree);
} // namespace untrusted_xml
