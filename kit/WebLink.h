#pragma once

#include <juce_core/juce_core.h>

namespace ka
{

/** True for a plain, well-formed http or https address: scheme, "://", a host name
    (letters, digits, dots and hyphens) with an optional numeric port, then an
    optional path, query and fragment made only of printable ASCII URL characters.
    Anything that a shell would interpret inside double quotes ($ ` " \), white
    space, control or non-ASCII characters, user information ("user@") and broken
    percent escapes are refused: the system launcher hands the address to a shell. */
bool isWellFormedWebAddress(const juce::String& address);

/** Opens the address in the system browser when it is well formed; returns whether
    it was handed on. */
bool openWebAddress(const juce::String& address);

/** Replaces what openWebAddress hands a well-formed address to (the system browser
    by default) and returns the previous handler; null restores the default. Lets
    tests watch link clicks without starting a browser. */
using WebAddressOpener = void (*)(const juce::String&);
WebAddressOpener setWebAddressOpener(WebAddressOpener opener);

} // namespace ka
