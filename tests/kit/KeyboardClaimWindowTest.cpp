// A real window (under Xvfb) whose keyboard goes to another window and comes
// back, through the framework's own focus-loss and focus-gain handling: a
// claimed dialog keeps the keyboard against the framework's hand-back to the
// control that had it before, and gives it up when it closes.

#include "KeyboardClaim.h"
#include "KitTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// A panel of controls that, like the editor's panel, lets a claim take the
// keyboard back at once when the framework hands it to one of its controls.
struct Panel : juce::Component
{
    bool takesBack = false;
    juce::TextButton control{"switch"};

    Panel()
    {
        control.setClickingTogglesState(true);
        addAndMakeVisible(control);
    }

    void resized() override { control.setBounds(10, 10, 80, 30); }

    void focusOfChildComponentChanged(FocusChangeType cause) override
    {
        if (takesBack && cause == focusChangedDirectly && hasKeyboardFocus(true))
            ka::KeyboardClaim::takeBack();
    }
};

struct Dialog : juce::Component
{
    juce::TextEditor name;
    juce::TextButton ok{"OK"};

    Dialog()
    {
        addAndMakeVisible(name);
        addAndMakeVisible(ok);
    }

    void resized() override
    {
        name.setBounds(10, 10, 180, 24);
        ok.setBounds(10, 40, 60, 22);
    }
};

struct Window : juce::Component
{
    Panel panel;
    Dialog save, remove;

    Window()
    {
        addAndMakeVisible(panel);
        addChildComponent(save);
        addChildComponent(remove);
        setSize(400, 300);
    }

    void resized() override
    {
        panel.setBounds(0, 0, 400, 200);
        save.setBounds(100, 200, 200, 70);
        remove.setBounds(100, 200, 200, 70);
    }
};

struct KeyboardClaimWindow : testing::Test
{
    std::unique_ptr<Window> window = std::make_unique<Window>();
    ka::KeyboardClaim claim, laterClaim;

    void SetUp() override
    {
        window->setTopLeftPosition(100, 100);
        window->addToDesktop(0);
        window->setVisible(true);
        ASSERT_TRUE(kit_test::dispatchUntil(
            [this]
            {
                window->toFront(true);
                return window->getPeer()->isFocused();
            }));
        kit_test::dispatchPending();

        // The user clicked the switch last; then the keyboard went to another
        // window (the preset menu's, with the click that chose an item).
        window->panel.control.grabKeyboardFocus();
        ASSERT_TRUE(window->panel.control.hasKeyboardFocus(false));
        window->getPeer()->handleFocusLoss();
        ASSERT_EQ(juce::Component::getCurrentlyFocusedComponent(), nullptr);
    }

    void TearDown() override
    {
        claim.release();
        laterClaim.release();
        window.reset();
        kit_test::dispatchPending();
    }

    void openSaveDialog()
    {
        window->save.setVisible(true);
        claim.claim(window->save, &window->save.name);
    }

    /** The window gets the keyboard back: the framework hands it to the switch. */
    void windowGetsTheKeyboardBack() { window->getPeer()->handleFocusGain(); }
};
} // namespace

TEST_F(KeyboardClaimWindow, TheDialogGetsTheKeyboardBackAfterTheFrameworksHandBack)
{
    openSaveDialog();
    windowGetsTheKeyboardBack();
    EXPECT_TRUE(window->panel.control.hasKeyboardFocus(false)) << "the framework's hand-back this guards against";

    kit_test::dispatchPending();
    EXPECT_TRUE(window->save.name.hasKeyboardFocus(false));
}

TEST_F(KeyboardClaimWindow, APanelThatTakesBackMakesItImmediate)
{
    window->panel.takesBack = true;
    openSaveDialog();
    windowGetsTheKeyboardBack();
    // Before any queued message: keys that came with the window's keyboard reach the name.
    EXPECT_TRUE(window->save.name.hasKeyboardFocus(false));
}

TEST_F(KeyboardClaimWindow, FocusMayMoveWithinTheDialogButNotOutOfIt)
{
    openSaveDialog();
    windowGetsTheKeyboardBack();
    kit_test::dispatchPending();

    window->save.ok.grabKeyboardFocus(); // Tab to OK
    kit_test::dispatchPending();
    EXPECT_TRUE(window->save.ok.hasKeyboardFocus(false));

    window->panel.control.grabKeyboardFocus(); // a click on the switch while the dialog is open
    kit_test::dispatchPending();
    EXPECT_TRUE(window->save.name.hasKeyboardFocus(false));
}

TEST_F(KeyboardClaimWindow, ClosingLeavesNoControlWithTheKeyboardOrHandsItToTheDialogStillOpen)
{
    openSaveDialog();
    windowGetsTheKeyboardBack();
    kit_test::dispatchPending();

    // A second dialog on top of the first, then closed: the first gets the keyboard again.
    window->remove.setVisible(true);
    laterClaim.claim(window->remove);
    EXPECT_TRUE(window->remove.hasKeyboardFocus(true));
    window->remove.setVisible(false);
    laterClaim.release();
    EXPECT_TRUE(window->save.name.hasKeyboardFocus(false));

    // The last dialog closed: hiding hands the focus to the switch, the claim takes it away.
    window->save.setVisible(false);
    claim.release();
    kit_test::dispatchPending();
    EXPECT_EQ(juce::Component::getCurrentlyFocusedComponent(), nullptr);

    // Released claims no longer act.
    window->panel.control.grabKeyboardFocus();
    kit_test::dispatchPending();
    EXPECT_TRUE(window->panel.control.hasKeyboardFocus(false));
}
