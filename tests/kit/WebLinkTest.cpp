/*
 * Checks ka::isWellFormedWebAddress against a table of accepted and rejected addresses, then
 * checks that ka::openWebAddress hands only accepted ones to a replaceable opener. The second test
 * swaps in recordOpened, which appends to the file-local list opened. It clears the list first and
 * puts the earlier opener back before comparing.
 */
#include "WebLink.h"

#include <gtest/gtest.h>

TEST(WebLink, OnlyPlainHttpAndHttpsAddressesAreWellFormed)
{
    struct Case
    {
        const char* address;
        bool ok;
    };
    const Case cases[] = {
        {"https://example.com", true},
        {"http://example.com/manual/lumadrift.pdf", true},
        {"HTTPS://Example.COM:8443/a/b?x=1&y=%20z#top", true},
        {"https://sub-domain.example.co.uk/path_(1)/~user", true},

        {"", false},
        {"example.com", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.com", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/$(reboot)", false},
        {"https://example.com/`id`", false},
        {"https://example.com/\"; rm -rf ~; \"", false},
        {"https://example.com/a\\b", false},
        {"https://example.com/%zz", false},
        {"https://example.com/%4", false},
        {"https://user@example.com", false},
        {"https://example.com:0", false},
        {"https://example.com:99999", false},
        {"https://example.com:", false},
        {"https://-bad.example.com", false},
        {"https://example..com", false},
        {"https://example.com/\n", false},
        {"https://exämple.com", false},
    };

    for (const auto& c : cases)
    {
        // The address is quoted in the trace so a failure shows which case it was, even for the
        // empty case or one with leading whitespace.
        SCOPED_TRACE(juce::String::fromUTF8(c.address).quoted());
        EXPECT_EQ(ka::isWellFormedWebAddress(juce::String::fromUTF8(c.address)), c.ok);
    }

    // A path of 3000 characters is rejected, so length alone can make an otherwise valid address
    // fail.
    EXPECT_FALSE(ka::isWellFormedWebAddress("https://example.com/" + juce::String::repeatedString("a", 3000)));
}

namespace
{
juce::StringArray opened;
void recordOpened(const juce::String& address)
{
    opened.add(address);
}
} // namespace

TEST(WebLink, OpeningHandsOnlyWellFormedAddressesToTheLauncher)
{
    opened.clear();
    // The returned opener is put back once the calls are done, so later code does not keep
    // recording into opened.
    const auto previous = ka::setWebAddressOpener(&recordOpened);

    EXPECT_TRUE(ka::openWebAddress("https://example.com/manual"));
    EXPECT_FALSE(ka::openWebAddress("https://example.com/$(id)"));
    EXPECT_FALSE(ka::openWebAddress(""));

    ka::setWebAddressOpener(previous);
    // Only the first address reaches the recorder; the two rejected ones return false and add
    // nothing.
    EXPECT_EQ(opened, juce::StringArray("https://example.com/manual"));
}
