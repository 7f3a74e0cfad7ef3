/*
 * Tests the two preset dialogs through their public callbacks and, via Probe, their private
 * buttons. SaveFixture wires onSave to a recording vector and onCancel to a counter. Its submit
 * helper sets the name field, submits with Return or OK, then drains the message queue, because
 * both paths report asynchronously. The save tests pin the button layout, which names reach onSave
 * (trimmed) and which are refused, a UTF-8 byte limit, and cancelling. DeleteFixture records
 * confirm and cancel into an event log and checks keys, buttons, layout and how the preset name is
 * drawn.
 */
#include "KitPalette.h"
#include "KitProbe.h"
#include "KitTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

using juce::Rectangle;

namespace
{
struct SaveFixture : testing::Test
{
    // A fresh dialog for each test, since gtest builds a new fixture per test.
    KASaveOverlay dialog;
    // Every name that reached onSave, in order; submit clears it first so that the result of one
    // call can be read on its own.
    std::vector<juce::String> saved;
    // Counts onCancel calls; submitting a name must never raise it.
    int cancelled = 0;

    void SetUp() override
    {
        // The layout values in the tests are measured against this 260 by 88 size.
        dialog.setSize(260, 88);
        // Visible from the start so that the submit tests can check that the dialog does not hide
        // itself.
        dialog.setVisible(true);
        dialog.onSave = [this](const juce::String& name) { saved.push_back(name); };
        dialog.onCancel = [this] { ++cancelled; };
    }

    /** Types the text and submits it with the chosen key or button; returns what
        reached onSave, if anything. */
    std::optional<juce::String> submit(const juce::String& text, bool withReturnKey)
    {
        saved.clear();
        // Passing false sets the text without a change notification, so only the submit step below
        // reacts.
        dialog.nameEditor.setText(text, false);

        if (withReturnKey)
            dialog.nameEditor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        else
            Probe::okButton(dialog).triggerClick();

        kit_test::dispatchPending(); // the editor and the button report asynchronously
        // A single submission must produce at most one onSave call; a second would mean Return or
        // OK fired twice.
        EXPECT_LE(saved.size(), 1u);
        // A refused name leaves saved empty and comes back as nullopt, so callers compare against
        // an optional.
        return saved.empty() ? std::nullopt : std::optional<juce::String>(saved.front());
    }
};
} // namespace

TEST_F(SaveFixture, Layout)
{
    // At width 260 the field spans x 10 to 250, a 10 px margin each side. The 70 px buttons are
    // right-aligned: cancel ends at 250 and OK ends at 172, 8 px left of cancel.
    EXPECT_EQ(dialog.nameEditor.getBounds(), Rectangle<int>(10, 24, 240, 24));
    EXPECT_EQ(Probe::okButton(dialog).getBounds(), Rectangle<int>(102, 56, 70, 22));
    EXPECT_EQ(Probe::cancelButton(dialog).getBounds(), Rectangle<int>(180, 56, 70, 22));
    EXPECT_EQ(Probe::okButton(dialog).getButtonText(), "OK");
    EXPECT_EQ(Probe::cancelButton(dialog).getButtonText(), "ANNULLA");

    // Widening to 400 keeps the margins: the field becomes 380 wide, cancel sits at 400 - 10 - 70
    // = 320, and OK at 320 - 8 - 70 = 242.
    dialog.setSize(400, 88);
    EXPECT_EQ(dialog.nameEditor.getBounds(), Rectangle<int>(10, 24, 380, 24));
    EXPECT_EQ(Probe::okButton(dialog).getBounds(), Rectangle<int>(242, 56, 70, 22));
    EXPECT_EQ(Probe::cancelButton(dialog).getBounds(), Rectangle<int>(320, 56, 70, 22));

    const auto image = kit_test::render(dialog);
    EXPECT_EQ(image.getPixelAt(5, 5), ka::palette::background);
    // The left column at y 40 is expected to be the accent at half alpha over the background,
    // while (5, 5) stays plain background.
    EXPECT_EQ(image.getPixelAt(0, 40), ka::palette::background.overlaidWith(ka::palette::dialogAccent.withAlpha(0.5f)));
}

TEST_F(SaveFixture, NamesReachOnSaveTrimmedAndOnlyWhenSafe)
{
    struct Case
    {
        const char* typed;
        const char* expected;
    }; // expected null: refused
    // Accepted names include inner dots, a leading dot, and names that only begin like a reserved
    // device name (CONSOLE, COM10). Refused names cover blank input, path separators and
    // traversal, dot-only names, a leading tilde, a trailing dot, colons and other reserved
    // punctuation, control characters anywhere, and reserved device names in any case, with or
    // without an extension.
    const Case cases[] = {
        {"My Preset", "My Preset"},
        {"   Padded Name \t ", "Padded Name"},
        {"My.Preset.v2", "My.Preset.v2"},
        {"Init", "Init"}, // a factory name is fine for a user file
        {".hidden", ".hidden"},
        {"CONSOLE", "CONSOLE"},
        {"COM10", "COM10"},
        {"Caf\xc3\xa9 \xe2\x80\x94 n\xc2\xba 1", "Caf\xc3\xa9 \xe2\x80\x94 n\xc2\xba 1"},

        {"", nullptr},
        {"    ", nullptr},
        {"a/b", nullptr},
        {"../../evil", nullptr},
        {"a\\b", nullptr},
        {".", nullptr},
        {"..", nullptr},
        {"~", nullptr},
        {"~root", nullptr},
        {"name.", nullptr},
        {"name .", nullptr},
        {"C:evil", nullptr},
        {"a<b", nullptr},
        {"a>b", nullptr},
        {"a:b", nullptr},
        {"a\"b", nullptr},
        {"a|b", nullptr},
        {"a?b", nullptr},
        {"a*b", nullptr},
        {"tab\tinside", nullptr},
        {"bell\x07", nullptr},
        {"del\x7f", nullptr},
        {"c1\xc2\x85"
         "control",
         nullptr},
        {"CON", nullptr},
        {"con", nullptr},
        {"Prn.txt", nullptr},
        {"AUX.kapreset", nullptr},
        {"nul .x", nullptr},
        {"COM1", nullptr},
        {"com9.a.b", nullptr},
        {"LPT1", nullptr},
        {"lpt9", nullptr},
        {"COM\xc2\xb9", nullptr},
        {"CONOUT$", nullptr},
    };

    for (const auto& c : cases)
    {
        // Quoted so that leading and trailing whitespace shows up in a failure message.
        SCOPED_TRACE(juce::String(juce::CharPointer_UTF8(c.typed)).quoted());
        const auto typed = juce::String(juce::CharPointer_UTF8(c.typed));
        // A null expected value becomes nullopt, meaning the name must not reach onSave.
        const auto expected = c.expected != nullptr
                                  ? std::optional<juce::String>(juce::String(juce::CharPointer_UTF8(c.expected)))
                                  : std::nullopt;

        // Return in the field and the OK button behave alike.
        EXPECT_EQ(submit(typed, true), expected);
        EXPECT_EQ(submit(typed, false), expected);
        EXPECT_TRUE(dialog.isVisible()) << "the dialog never hides itself";
        // Trimming applies only to the value passed to onSave; the field keeps exactly what was
        // typed, spaces and all.
        EXPECT_EQ(dialog.nameEditor.getText(), typed) << "the dialog leaves the text as it was";
    }

    // Neither Return nor OK calls onCancel, whether the name was accepted or refused.
    EXPECT_EQ(cancelled, 0);
}

TEST_F(SaveFixture, OverLongNamesAreRefused)
{
    // 200 one-byte characters are accepted and one more is refused, which puts the limit at 200
    // bytes.
    const auto ascii200 = juce::String::repeatedString("a", 200);
    EXPECT_EQ(submit(ascii200, false), ascii200);
    EXPECT_EQ(submit(ascii200 + "b", false), std::nullopt);

    // The limit counts UTF-8 bytes: 100 two-byte letters fit, 101 do not.
    const auto twoByte = juce::String(juce::CharPointer_UTF8("\xc3\xa9"));
    // 100 × 2 = 200 bytes reach onSave unchanged; 101 × 2 = 202 bytes go over the limit.
    EXPECT_EQ(submit(juce::String::repeatedString(twoByte, 100), false), juce::String::repeatedString(twoByte, 100));
    EXPECT_EQ(submit(juce::String::repeatedString(twoByte, 101), false), std::nullopt);
}

TEST_F(SaveFixture, CancelButtonAndEscape)
{
    // Cancel also reports asynchronously, so the queue is drained before counting.
    Probe::cancelButton(dialog).triggerClick();
    kit_test::dispatchPending();
    EXPECT_EQ(cancelled, 1);

    // Escape in the name field calls nothing of the dialog's own.
    dialog.nameEditor.setText("Name", false);
    dialog.nameEditor.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    kit_test::dispatchPending();
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(saved.empty());

    // Empty callbacks make the buttons do nothing.
    dialog.onSave = nullptr;
    dialog.onCancel = nullptr;
    Probe::okButton(dialog).triggerClick();
    Probe::cancelButton(dialog).triggerClick();
    kit_test::dispatchPending();
    EXPECT_EQ(cancelled, 1);
}

//==============================================================================
namespace
{
struct DeleteFixture : testing::Test
{
    // Never made visible here; layout, keys and rendering are checked on the bare component.
    KADeleteOverlay dialog;
    // Events are expected to appear in log.events under the label given to recorder, in the order
    // the callbacks fire.
    kit_test::EventLog log;

    void SetUp() override
    {
        dialog.setSize(300, 96);
        dialog.onConfirm = log.recorder("confirm");
        dialog.onCancel = log.recorder("cancel");
    }
};
} // namespace

TEST_F(DeleteFixture, Layout)
{
    // At width 300 the 80 px buttons are right-aligned with a 10 px margin: delete sits at 300 -
    // 10 - 80 = 210, and cancel 8 px to its left at 122.
    EXPECT_EQ(Probe::cancelButton(dialog).getBounds(), Rectangle<int>(122, 60, 80, 22));
    EXPECT_EQ(Probe::deleteButton(dialog).getBounds(), Rectangle<int>(210, 60, 80, 22));
    EXPECT_EQ(Probe::deleteButton(dialog).getButtonText(), "DELETE");
    EXPECT_EQ(Probe::cancelButton(dialog).getButtonText(), "ANNULLA");
    // The dialog takes keyboard focus itself, because its keys go to its own keyPressed rather
    // than to a text field.
    EXPECT_TRUE(dialog.getWantsKeyboardFocus());
    EXPECT_TRUE(dialog.presetName.isEmpty());

    const auto image = kit_test::render(dialog);
    // The left column at y 40 shows danger at alpha 0.6 over the background; the point (5, 90)
    // near the bottom is plain background.
    EXPECT_EQ(image.getPixelAt(0, 40), ka::palette::background.overlaidWith(ka::palette::danger.withAlpha(0.6f)));
    EXPECT_EQ(image.getPixelAt(5, 90), ka::palette::background);
}

TEST_F(DeleteFixture, KeysAndButtons)
{
    using juce::KeyPress;
    using juce::ModifierKeys;

    struct Case
    {
        const char* what;
        KeyPress key;
        bool consumed;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Escape", KeyPress(KeyPress::escapeKey), true, {"cancel"}},
        {"Return", KeyPress(KeyPress::returnKey), true, {"confirm"}},
        {"Shift+Return", KeyPress(KeyPress::returnKey, ModifierKeys::shiftModifier, 0), true, {"confirm"}},
        {"Ctrl+Escape", KeyPress(KeyPress::escapeKey, ModifierKeys::ctrlModifier, 0), true, {"cancel"}},
        {"Space", KeyPress(KeyPress::spaceKey), false, {}},
        {"a letter", KeyPress('d'), false, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        log.clear();
        // keyPressed runs the callback synchronously, so the log is checked without a dispatch.
        // Return and Escape are consumed whatever the modifiers; Space and letters return false
        // and fire nothing.
        EXPECT_EQ(dialog.keyPressed(c.key), c.consumed);
        EXPECT_EQ(log.events, c.expected);
    }

    // Consumed even without callbacks.
    dialog.onConfirm = nullptr;
    dialog.onCancel = nullptr;
    EXPECT_TRUE(dialog.keyPressed(KeyPress(KeyPress::returnKey)));
    EXPECT_TRUE(dialog.keyPressed(KeyPress(KeyPress::escapeKey)));

    dialog.onConfirm = log.recorder("confirm");
    dialog.onCancel = log.recorder("cancel");
    log.clear();
    // Button clicks, unlike keys, need the queue drained first; the log order then matches the
    // click order.
    Probe::deleteButton(dialog).triggerClick();
    Probe::cancelButton(dialog).triggerClick();
    kit_test::dispatchPending();
    EXPECT_EQ(log.events, (std::vector<std::string>{"confirm", "cancel"}));
}

TEST_F(DeleteFixture, PresetNameIsQuotedAndCutToItsBox)
{
    // nameBox is where the name is drawn; beyond is the 10 px strip from the box's right edge to
    // the dialog's right edge at 300.
    const Rectangle<int> nameBox(10, 24, 280, 22);
    const Rectangle<int> beyond(290, 24, 10, 22);

    dialog.presetName = {};
    auto image = kit_test::render(dialog);
    // Even an empty name draws the quote marks, so the box is not blank.
    EXPECT_FALSE(kit_test::areaIsUniform(image, nameBox, ka::palette::background)) << "the quote marks";

    // Eight repeats are far wider than 280 px, so the text must be clipped at the box.
    dialog.presetName = juce::String::repeatedString("Very long preset name ", 8);
    image = kit_test::render(dialog);
    EXPECT_FALSE(kit_test::areaIsUniform(image, nameBox.withWidth(40), ka::palette::background));
    // The strip past the box, less its last column, must stay background, which shows the name is
    // cut off at x 290.
    EXPECT_TRUE(kit_test::areaIsUniform(image, beyond.withTrimmedRight(1), ka::palette::background));
}
