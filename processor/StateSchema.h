#pragma once

#include <optional>

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

// What a parameter state from outside (a host's state blob, a preset file)
// may carry into the instance, and in which form.
//
// Only what this plug-in reads is kept, each value in the form the plug-in
// itself writes: the root keys "stateVersion", "model", "editorScale" and
// "noiseSeed", and one "PARAM" child per known parameter holding "id" and a
// finite "value". So whatever is accepted saves again to a small state that
// loads back to the same values; junk attributes, unknown children and
// oversized texts cannot survive into the next save.
namespace state_schema
{
// The root keys of a parameter state besides its "PARAM" children.
namespace state_key
{
inline const juce::Identifier stateVersion("stateVersion");
inline const juce::Identifier model("model");
inline const juce::Identifier editorScale("editorScale");
inline const juce::Identifier noiseSeed("noiseSeed");
} // namespace state_key

// The canonical parameter tree of a parsed state, of type `stateType`, or an
// invalid tree when the state is refused: a root element whose name is not
// `stateType` in any letter case, or an attribute anywhere whose name starts
// with "base64:" (the framework would read it as binary data under another
// name; this plug-in never writes one).
//
// Kept, in this order: "stateVersion" (always the integer 2) and "model"
// (the channel model the processor derives: "LEGACY" for a state without a
// version or one whose model is exactly "LEGACY", otherwise "MIXER"),
// "editorScale" (when a finite number), "noiseSeed" (when a whole number, as
// its 32-bit pattern), then for each known parameter id the last child element
// carrying it (as the framework's parameter tree would take it), as a "PARAM"
// with its "value" when that is a finite number and without one otherwise (the
// parameter then returns to its default).
juce::ValueTree parameterStateFromXml(const juce::XmlElement& root, const juce::Identifier& stateType);

// A stored seed as a 32-bit pattern: a whole number of any size, taken modulo
// 2^32 (so -1640531535 and 2654435761 are the same seed). Anything else gives
// nothing.
std::optional<juce::uint32> seedFromProperty(const juce::var& value);
} // namespace state_schema
