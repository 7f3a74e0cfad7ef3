/*
 * Checks that an http or https address is well formed (scheme, then host and optional port, then
 * path, query and fragment, each by its own helper) and only then hands it to the current opener.
 * The opener is a file-level function pointer that starts as the system-browser launcher and that
 * setWebAddressOpener replaces.
 */
#include "WebLink.h"

namespace ka
{
namespace
{
bool isHostCharacter(juce::juce_wchar c)
{
    // isLetterOrDigit also accepts non-ASCII letters; the bound keeps hosts ASCII.
    return juce::CharacterFunctions::isLetterOrDigit(c) && c < 0x80;
}

bool isValidHost(const juce::String& host)
{
    // At most 253 characters; each dot-separated label has 1 to 63 ASCII letters, digits or inner
    // hyphens.
    if (host.isEmpty() || host.length() > 253)
        return false;

    for (const auto& label : juce::StringArray::fromTokens(host, ".", {}))
    {
        if (label.isEmpty() || label.length() > 63 || label.startsWithChar('-') || label.endsWithChar('-'))
            return false;

        for (auto p = label.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (!isHostCharacter(c) && c != '-')
                return false;
        }
    }

    return true;
}

bool isValidPort(const juce::String& port)
{
    // The length check comes first, so getIntValue never sees a longer number; "0", "65536" and
    // the empty port of "host:" all fail.
    if (port.isEmpty() || port.length() > 5 || !port.containsOnly("0123456789"))
        return false;

    const auto value = port.getIntValue();
    return value >= 1 && value <= 65535;
}

bool isValidPathQueryFragment(const juce::String& rest)
{
    // RFC 3986 unreserved, reserved and '%', less '$' (expanded by a shell even
    // inside double quotes).
    static const juce::String allowed("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                      "-._~:/?#[]@!&'()*+,;=%");

    for (int i = 0; i < rest.length(); ++i)
    {
        const auto c = rest[i];

        if (!allowed.containsChar(c))
            return false;

        if (c == '%')
        {
            // A '%' needs two hex digits after it: for "%2", i + 2 equals the length and the check
            // fails; "%2F" passes, and i then skips both digits.
            if (i + 2 >= rest.length() || juce::CharacterFunctions::getHexDigitValue(rest[i + 1]) < 0
                || juce::CharacterFunctions::getHexDigitValue(rest[i + 2]) < 0)
                return false;

            i += 2;
        }
    }

    return true;
}

void launchInSystemBrowser(const juce::String& address)
{
    juce::URL(address).launchInDefaultBrowser();
}

WebAddressOpener currentOpener = &launchInSystemBrowser;
} // namespace

bool isWellFormedWebAddress(const juce::String& address)
{
    constexpr int maxLength = 2048;

    if (address.isEmpty() || address.length() > maxLength)
        return false;

    juce::String rest;

    if (address.startsWithIgnoreCase("https://"))
        rest = address.substring(8);
    else if (address.startsWithIgnoreCase("http://"))
        rest = address.substring(7);
    else
        return false;

    const auto authorityEnd = rest.indexOfAnyOf("/?#");
    const auto authority = authorityEnd < 0 ? rest : rest.substring(0, authorityEnd);
    const auto tail = authorityEnd < 0 ? juce::String() : rest.substring(authorityEnd);

    if (authority.containsChar('@'))
        return false;

    // Everything after the first colon is the port, so a second colon fails the digit check.
    const auto colon = authority.indexOfChar(':');

    if (colon >= 0 && !isValidPort(authority.substring(colon + 1)))
        return false;

    const auto host = colon >= 0 ? authority.substring(0, colon) : authority;

    return isValidHost(host) && isValidPathQueryFragment(tail);
}

bool openWebAddress(const juce::String& address)
{
    if (!isWellFormedWebAddress(address))
        return false;

    // true means the address was handed to the opener, not that a browser opened.
    currentOpener(address);
    return true;
}

WebAddressOpener setWebAddressOpener(WebAddressOpener opener)
{
    auto previous = currentOpener;
    // Null restores the browser launcher; the returned handler lets a caller put the previous one
    // back.
    currentOpener = opener != nullptr ? opener : &launchInSystemBrowser;
    return previous;
}

} // namespace ka
