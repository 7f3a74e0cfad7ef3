#include "StateSchema.h"

#include <map>

#include "ParameterIds.h"
#include "UntrustedXml.h"

namespace state_schema
{
namespace
{
const juce::Identifier& stateVersionKey = state_key::stateVersion;
const juce::Identifier& modelKey = state_key::model;
const juce::Identifier& editorScaleKey = state_key::editorScale;
const juce::Identifier& noiseSeedKey = state_key::noiseSeed;
const juce::Identifier parameterType("PARAM");
const juce::Identifier idKey("id");
const juce::Identifier valueKey("value");

bool hasBinaryAttribute(const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (element.getAttributeName(i).startsWith("base64:"))
            return true;

    return false;
}

// The known parameter a child element names, or null.
const char* knownParameterOf(const juce::XmlElement& child)
{
    if (child.isTextElement())
        return nullptr;

    const auto id = child.getStringAttribute(idKey);
    for (const char* parameterId : param_id::all)
        if (id == parameterId)
            return parameterId;

    return nullptr;
}
} // namespace

juce::ValueTree parameterStateFromXml(const juce::XmlElement& root, const juce::Identifier& stateType)
{
    if (!root.getTagName().equalsIgnoreCase(stateType.toString()) || hasBinaryAttribute(root))
        return {};

    for (auto* child : root.getChildIterator())
        if (hasBinaryAttribute(*child))
            return {};

    juce::ValueTree tree(stateType);

    // The channel model as the processor decides it: a state without a version
    // was saved before the MIXER model existed and is LEGACY; with one, only
    // the exact "LEGACY" selects LEGACY. Written out as the processor would.
    const bool legacy = !root.hasAttribute(stateVersionKey) || root.getStringAttribute(modelKey) == "LEGACY";
    tree.setProperty(stateVersionKey, 2, nullptr);
    tree.setProperty(modelKey, legacy ? "LEGACY" : "MIXER", nullptr);

    if (const auto scale = untrusted_xml::finiteNumber(root.getStringAttribute(editorScaleKey)))
        tree.setProperty(editorScaleKey, *scale, nullptr);

    if (root.hasAttribute(noiseSeedKey))
        if (const auto seed = seedFromProperty(root.getStringAttribute(noiseSeedKey)))
            tree.setProperty(noiseSeedKey, (int)*seed, nullptr);

    // The last element naming each parameter counts (as in the framework's
    // tree); they keep their order in the text, so a saved state reads back
    // in the same order.
    std::map<juce::String, const juce::XmlElement*> lastElementFor;
    for (auto* child : root.getChildIterator())
        if (const char* parameterId = knownParameterOf(*child))
            lastElementFor[parameterId] = child;

    for (auto* child : root.getChildIterator())
    {
        const char* parameterId = knownParameterOf(*child);
        if (parameterId == nullptr || lastElementFor[parameterId] != child)
            continue;

        juce::ValueTree parameter(parameterType);
        parameter.setProperty(idKey, parameterId, nullptr);
        if (const auto value = untrusted_xml::finiteNumber(child->getStringAttribute(valueKey)))
            parameter.setProperty(valueKey, *value, nullptr);
        tree.appendChild(parameter, nullptr);
    }

    return tree;
}

std::optional<juce::uint32> seedFromProperty(const juce::var& value)
{
    if (value.isInt() || value.isInt64() || value.isBool())
        return (juce::uint32)(juce::uint64)(juce::int64)value;

    if (!value.isString())
        return std::nullopt;

    const auto text = value.toString().trim();
    auto p = text.getCharPointer();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    if (p.isEmpty())
        return std::nullopt;

    juce::uint32 seed = 0;
    for (; !p.isEmpty(); ++p)
    {
        if (!juce::CharacterFunctions::isDigit(*p))
            return std::nullopt;
        seed = seed * 10u + (juce::uint32)(*p - '0'); // unsigned arithmetic wraps modulo 2^32
    }

    return negative ? 0u - seed : seed;
}
} // namespace state_schema
