// Reading XML from outside: what gets through to the framework's parser and
// what is refused before it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UntrustedXml.h"

namespace
{
// Builds the entity expansions, the 100000-deep nesting and the value over 1 MiB used below.
juce::String repeated(const juce::String& piece, int times)
{
    return juce::String::repeatedString(piece, times);
}

// Each attribute carries its own leading space, so the result can follow a tag name directly; for
// 3 it gives ` a0="0" a1="1" a2="2"`. The parser accepts 64 of them and refuses 65, so its limit
// sits between the two.
juce::String manyAttributes(int count)
{
    juce::String text;
    for (int i = 0; i < count; ++i)
        text << " a" << i << "=\"" << i << "\"";
    return text;
}

// An XML declaration with a trailing space, put in front of some texts so that a leading
// declaration is covered as well.
const juce::String header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";

// Ten nested internal entities: the framework's parser never finishes this one.
juce::String nestedEntityBomb()
{
    // Each entity a1 to a9 expands to ten references to the one before it. So a1 stands for 10
    // x's, a2 for 100 and a9 for 10^9, which the root's attribute asks for.
    juce::String text = header + "<!DOCTYPE r [<!ENTITY a0 \"x\">";
    for (int i = 1; i < 10; ++i)
        text << "<!ENTITY a" << i << " \"" << repeated("&a" + juce::String(i - 1) + ";", 10) << "\">";
    return text + "]><OstrelParams v=\"&a9;\"/>";
}
} // namespace

TEST(UntrustedXml, AcceptsTheShapeOfOurTrees)
{
    // Every text here must parse; between them they cover the forms of a preset file and of a
    // saved state.
    const juce::String accepted[] = {
        header
            + "<OstrelParams stateVersion=\"2\" model=\"MIXER\"><PARAM id=\"inputGain\" value=\"0.5\"/></OstrelParams>",
        // The pretty-printed form of a preset file, with CR LF line ends.
        header
            + "<?another one?>\r\n\r\n<OstrelParams stateVersion=\"2\">\r\n  <PARAM id=\"bias\" "
              "value=\"0.5\"/>\r\n</OstrelParams>\r\n",
        // Predefined and numeric references, comments, a '>' and "/>" inside values.
        "<OstrelParams a=\"&lt;&amp;&GT;&quot;&apos;&#65;&#x42;\" b='/>' c=\"x>y\"><!-- <deep><deep> "
        "--></OstrelParams>",
        "<OstrelParams><PARAM id=\"a\"></PARAM><PARAM id=\"b\"/></OstrelParams>",
        "<OstrelParams" + manyAttributes(64) + "><PARAM" + manyAttributes(64) + "/></OstrelParams>",
        // White space around '=' and between attributes, single quotes.
        "<OstrelParams a = \"1\"\tb=\r\n'2'><PARAM id='bias' value=\"0.5\" /></OstrelParams>",
    };

    for (const auto& text : accepted)
        EXPECT_NE(untrusted_xml::parseUntrustedXml(text), nullptr) << text;

    // The third text also checks decoding. &#65; and &#x42; give 'A' and 'B', and the upper-case
    // &GT; comes back as '>'.
    const auto xml = untrusted_xml::parseUntrustedXml(accepted[2]);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getStringAttribute("a"), "<&>\"'AB");
    // A "/>" inside a quoted value stays text and does not end the tag.
    EXPECT_EQ(xml->getStringAttribute("b"), "/>");
}

TEST(UntrustedXml, RefusesWhatTheParserCannotBeTrustedWith)
{
    // The description is streamed with a failed expectation, so the report names the case rather
    // than printing its text, which can be up to 1 MiB.
    struct Case
    {
        const char* what;
        juce::String text;
    };
    const Case cases[] = {
        {"nested internal entities", nestedEntityBomb()},
        {"a DOCTYPE alone", "<!DOCTYPE OstrelParams><OstrelParams/>"},
        {"an ENTITY declaration", "<!ENTITY e \"x\"><OstrelParams/>"},
        {"a lower-case doctype", "<!doctype x><OstrelParams/>"},
        {"an external entity reference", "<OstrelParams a=\"&ext;\"/>"},
        {"an undeclared entity that holds markup", "<OstrelParams>&<a><a><a>;</OstrelParams>"},
        {"a numeric reference without its semicolon", "<OstrelParams a=\"&#x\" b=\"/>\"/>"},
        {"a numeric reference to code point 0", "<OstrelParams a=\"&#0;\"/>"},
        {"a numeric reference beyond Unicode", "<OstrelParams a=\"&#x110000;\"/>"},
        {"a numeric reference to a surrogate", "<OstrelParams a=\"&#xD800;\"/>"},
        {"three levels", "<OstrelParams><PARAM><x/></PARAM></OstrelParams>"},
        {"three levels, empty elements", "<OstrelParams><PARAM id=\"a\"><x></x></PARAM></OstrelParams>"},
        {"three levels, unclosed", "<a><b><c>"},
        {"deep nesting", repeated("<a>", 100000)},
        // The parser skips a comment inside a tag, so the "/>" in it would not end the tag.
        {"a comment inside a tag", repeated("<a <!-- /> -->>", 10)},
        {"an attribute twice", "<OstrelParams><PARAM id=\"inputGain\" id=\"bias\" value=\"1\"/></OstrelParams>"},
        {"an attribute twice, once in base64",
         "<OstrelParams><PARAM value=\"1\" base64:value=\"AAAA\"/></OstrelParams>"},
        {"65 attributes", "<OstrelParams" + manyAttributes(65) + "/>"},
        // The parser skips the instruction, steps back before it for the text, and loops.
        {"a processing instruction inside the root", "<OstrelParams><?pi?>text</OstrelParams>"},
        // After "y" the parser ends the tag and reads the value's markup as elements.
        {"markup inside a value", "<OstrelParams><PARAM y z=\"" + repeated("<a>", 1000) + "\"/></OstrelParams>"},
        {"a close tag at the top", "</a><OstrelParams/>"},
        {"an unterminated comment", "<OstrelParams/><!-- "},
        {"an unterminated quote", "<OstrelParams a=\"/>"},
        {"an unterminated tag", "<OstrelParams"},
        {"an attribute without '=' or value", "<OstrelParams model/>"},
        {"junk between attributes", "<OstrelParams stateVersion=\"2\" , model=\"MIXER\"/>"},
        {"white space before the tag name", "< OstrelParams/>"},
        {"not XML", "hello"},
        {"empty", ""},
        {"over 1 MiB", "<OstrelParams a=\"" + repeated("x", 1 << 20) + "\"/>"},
    };

    // Every case must come back as nullptr; no partial tree is expected for any of them.
    for (const auto& c : cases)
        EXPECT_EQ(untrusted_xml::parseUntrustedXml(c.text), nullptr) << c.what;
}

// Texts the framework's parser takes without an error although it stops
// short of their end: the rest of the element, and all that follows it, would
// be dropped without a word (a whole state reset to its defaults, or one
// parameter lost).
TEST(UntrustedXml, RefusesTextsTheParserWouldCutShortSilently)
{
    // Two parameters placed after the point where the framework's parser stops, so that losing
    // them is what the case is about.
    const juce::String params = "<PARAM id=\"inputGain\" value=\"0.25\"/><PARAM id=\"bias\" value=\"0.8\"/>";
    struct Case
    {
        const char* what;
        juce::String text;
    };
    const Case cases[] = {
        {"an unquoted value on the root",
         header + "<OstrelParams stateVersion=\"2\" model=LEGACY>" + params + "</OstrelParams>"},
        {"an unquoted value on a parameter",
         "<OstrelParams stateVersion=\"2\"><PARAM id=\"inputGain\" value=0.25/>" + params + "</OstrelParams>"},
        {"an unquoted value before the end of the tag", "<OstrelParams stateVersion=\"2\" model=MIXER/>"},
        {"no value before '>'", "<OstrelParams stateVersion=\"2\" model=>" + params + "</OstrelParams>"},
        {"no value before \"/>\"", "<OstrelParams>" + params + "<PARAM id=\"wear\" value=/></OstrelParams>"},
        {"no value before the next attribute", "<OstrelParams model= stateVersion=\"2\">" + params + "</OstrelParams>"},
        {"a second root element", "<OstrelParams stateVersion=\"2\"/><OstrelParams>" + params + "</OstrelParams>"},
    };

    for (const auto& c : cases)
    {
        // This line shows that the framework's parser returns a tree for each text. The refusal on
        // the next line therefore comes from the wrapper's own checks, not from a failed parse.
        EXPECT_NE(juce::parseXML(c.text), nullptr) << c.what << ": the framework's parser alone takes it";
        EXPECT_EQ(untrusted_xml::parseUntrustedXml(c.text), nullptr) << c.what;
    }
}

TEST(UntrustedXml, RawBytesEndAtTheFirstZeroAndMustBeUtf8)
{
    // sizeof counts the embedded zero, the junk and the literal's own terminator. Parsing succeeds
    // only because reading stops at the first zero.
    const char withTrailingZero[] = "<OstrelParams a=\"1\"/>\0<junk";
    EXPECT_NE(untrusted_xml::parseUntrustedXml(withTrailingZero, sizeof withTrailingZero), nullptr);

    // The lead byte is followed by a byte that cannot continue it, so the text is not valid UTF-8.
    // Subtracting 1 leaves out the literal's terminator.
    const char invalidUtf8[] = "<OstrelParams a=\"\xC3\x28\"/>";
    EXPECT_EQ(untrusted_xml::parseUntrustedXml(invalidUtf8, sizeof invalidUtf8 - 1), nullptr);

    const char utf8[] = "<OstrelParams a=\"\xC3\xA9\"/>";
    const auto xml = untrusted_xml::parseUntrustedXml(utf8, sizeof utf8 - 1);
    ASSERT_NE(xml, nullptr);
    // The two-byte sequence must come back as the same single character that fromUTF8 makes of it.
    EXPECT_EQ(xml->getStringAttribute("a"), juce::String::fromUTF8("\xC3\xA9"));

    // A null pointer with a non-zero size gives nullptr.
    EXPECT_EQ(untrusted_xml::parseUntrustedXml(nullptr, 10), nullptr);
}

TEST(UntrustedXml, FiniteNumbers)
{
    struct Case
    {
        // A var, so the same function is tested on strings, doubles, ints, bools and a void value.
        juce::var value;
        bool finite;
        double number;
    };
    // Spaces around the number and a leading '+' are accepted; hex, a decimal comma, trailing
    // letters, empty and blank text are not. 3.4e38 passes and 1e39 is refused, so the upper bound
    // lies between them, and the double 1.0e300 is refused too. A bool true counts as 1.
    const Case cases[] = {
        {"0.75", true, 0.75},
        {" -3 ", true, -3.0},
        {"+2", true, 2.0},
        {"1e-05", true, 1e-05},
        {"3.4e38", true, 3.4e38},
        {0.25, true, 0.25},
        {7, true, 7.0},
        {true, true, 1.0},
        {"nan", false, 0},
        {"NaN", false, 0},
        {"inf", false, 0},
        {"-Infinity", false, 0},
        {"0.5abc", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"1e39", false, 0},
        {"0x10", false, 0},
        {"1,5", false, 0},
        {juce::var(), false, 0},
        {std::numeric_limits<double>::quiet_NaN(), false, 0},
        {std::numeric_limits<double>::infinity(), false, 0},
        {1.0e300, false, 0},
    };

    for (const auto& c : cases)
    {
        const auto number = untrusted_xml::finiteNumber(c.value);
        EXPECT_EQ(number.has_value(), c.finite) << c.value.toString();
        // The value is compared only when one is expected and present. A missing one has already
        // failed the check above.
        if (c.finite && number)
        {
            EXPECT_DOUBLE_EQ(*number, c.number) << c.value.toString();
        }
    }
}

TEST(UntrustedXml, DropsValuesThatAreNotFiniteNumbers)
{
    // The root also has value="nan". Among the children, c's 1e400 is out of range, and d has no
    // value at all.
    const auto xml = untrusted_xml::parseUntrustedXml(
        "<OstrelParams value=\"nan\"><PARAM id=\"a\" value=\"nan\"/><PARAM id=\"b\" value=\"0.25\"/>"
        "<PARAM id=\"c\" value=\"1e400\"/><PARAM id=\"d\"/></OstrelParams>");
    ASSERT_NE(xml, nullptr);
    auto tree = juce::ValueTree::fromXml(*xml);

    // Works on the ValueTree, after the XML has been accepted and converted.
    untrusted_xml::dropNonFiniteParameterValues(tree);

    // Children keep their order: index 0 is a, 1 is b, 2 is c and 3 is d.
    EXPECT_FALSE(tree.getChild(0).hasProperty("value"));
    EXPECT_EQ(tree.getChild(1).getProperty("value").toString(), "0.25");
    EXPECT_FALSE(tree.getChild(2).hasProperty("value"));
    EXPECT_FALSE(tree.getChild(3).hasProperty("value"));
    // Only the value property is removed; the child and its id stay.
    EXPECT_EQ(tree.getChild(0).getProperty("id").toString(), "a");
    EXPECT_TRUE(tree.hasProperty("value")) << "only the children are parameters";
}
