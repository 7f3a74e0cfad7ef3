// Real windows (run under Xvfb): the preset menu pops up from the strip, lists
// the presets, and a user row's trash icon hands over to the delete dialog.

#include "KitProbe.h"
#include "KitTestSupport.h"
#include "PresetMenuPlacement.h"

#include <gtest/gtest.h>

namespace
{
// Six factory names followed by two user names, so the user rows get indices 6 and 7.
const juce::StringArray factoryNames{"Init",         "Classic Tape", "Bedroom 4-Track",
                                     "Cassette Dub", "Slow Burn",    "Ghost Town"};
const juce::StringArray userNames{"My Vocal Chain", "Drum Bus Crunch"};

/** The lower part of an editor: a strip along the bottom and the delete dialog
    above it, wired the way the editor wires them. */
struct Host : juce::Component
{
    ka::BottomStrip strip;
    KADeleteOverlay deleteOverlay;
    kit_test::EventLog log;
    // The preset the delete dialog is asking about, or -1 when none. Confirm reports it and cancel
    // resets it.
    int pendingDelete = -1;

    Host()
    {
        addAndMakeVisible(strip);
        // Hidden until a trash click calls onDeleteUserPreset.
        addChildComponent(deleteOverlay);
        deleteOverlay.setAlwaysOnTop(true);

        strip.setTheme({juce::Colour(0xffe49631u), juce::Colour(0xffa86f24u), "LUMADRIFT", "v2.1.0"});
        strip.guideAvailable = true;
        strip.setPresetName("My Vocal Chain", true);
        strip.getPresetNames = []
        {
            auto all = factoryNames;
            all.addArray(userNames);
            return all;
        };
        // The current index is the first user preset, whose row the tests expect marked current.
        strip.getCurrentPresetIndex = [] { return factoryNames.size(); };
        strip.getNumFactoryPresets = [] { return factoryNames.size(); };
        strip.onPresetSelected = [this](int i) { log.events.push_back("select " + std::to_string(i)); };
        strip.onSave = log.recorder("save");
        strip.onDeleteUserPreset = [this](int i)
        {
            log.events.push_back("delete " + std::to_string(i));
            pendingDelete = i;
            // The dialog shows the name at the index the strip reported.
            deleteOverlay.presetName = strip.getPresetNames()[i];
            deleteOverlay.setVisible(true);
            // Bringing the overlay forward and taking focus lets Return and Escape reach it once
            // the menu has closed.
            deleteOverlay.toFront(true);
            deleteOverlay.grabKeyboardFocus();
            deleteOverlay.repaint();
        };
        deleteOverlay.onConfirm = [this]
        {
            log.events.push_back("confirm " + std::to_string(pendingDelete));
            deleteOverlay.setVisible(false);
        };
        deleteOverlay.onCancel = [this]
        {
            log.events.push_back("cancel");
            pendingDelete = -1;
            deleteOverlay.setVisible(false);
        };

        setSize(945, 428);
    }

    void resized() override
    {
        strip.setBounds(0, getHeight() - 32, getWidth(), 32);
        // Centred, with its top 100 pixels above the strip's top and a 4-pixel gap between them.
        deleteOverlay.setBounds((getWidth() - 300) / 2, getHeight() - 32 - 100, 300, 96);
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff35332f)); }
};

struct WindowFixture : testing::Test
{
    // Created per test so a test can destroy the host midway; the reset in TearDown then has
    // nothing left to destroy.
    std::unique_ptr<Host> host = std::make_unique<Host>();

    void SetUp() override
    {
        host->setTopLeftPosition(120, 340);
        // No window style flags: a bare top-level window.
        host->addToDesktop(0);
        host->setVisible(true);
        // Showing can complete asynchronously, so the loop runs until it has.
        ASSERT_TRUE(kit_test::dispatchUntil([this] { return host->isShowing(); }));

        // Like a window the user clicked on: it has the keyboard focus. (Open menus
        // close themselves when no window of the process has it.)
        ASSERT_TRUE(kit_test::dispatchUntil(
            [this]
            {
                host->toFront(true);
                return host->getPeer()->isFocused();
            }));
        // Flushes whatever showing and focusing posted before the test body starts.
        kit_test::dispatchPending();
    }

    void TearDown() override
    {
        // Menus close before the host is destroyed, and the messages from both are then delivered
        // so none reaches the next test.
        juce::PopupMenu::dismissAllActiveMenus();
        host.reset();
        kit_test::dispatchPending();
    }

    static void clickOn(juce::Component& target, juce::Point<int> local)
    {
        // Events go through the peer as the platform would send them, so hit-testing and menu
        // windows react as they would to a real click.
        auto* peer = target.getPeer();
        ASSERT_NE(peer, nullptr);
        const auto inPeer = peer->getComponent().getLocalPoint(&target, local).toFloat();
        const auto send = [peer, inPeer](juce::ModifierKeys mods)
        {
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                   juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
        };
        // Move, press, release at one point; the first move places the pointer before the button
        // goes down.
        send({});
        send(juce::ModifierKeys::leftButtonModifier);
        send({});
    }

    static void pressKey(juce::Component& window, int keyCode)
    {
        // The peer routes the key to whichever component has focus.
        window.getPeer()->handleKeyPress(juce::KeyPress(keyCode));
    }

    /** The open menu's window, if any. */
    static juce::Component* findMenuWindow()
    {
        auto& desktop = juce::Desktop::getInstance();

        // The host is excluded by name and type, so any other showing desktop component is taken
        // to be the menu window.
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent(i);
                c != nullptr && c->isShowing() && c->getName() != "Host" && dynamic_cast<Host*>(c) == nullptr)
                return c;

        return nullptr;
    }

    // Depth-first, so found follows child order within each level.
    template <typename T>
    static void collect(juce::Component& root, std::vector<T*>& found)
    {
        for (auto* child : root.getChildren())
        {
            if (auto* t = dynamic_cast<T*>(child))
                found.push_back(t);

            collect(*child, found);
        }
    }

    // Collects every non-empty accessible title below root. The test reads entry names this way
    // without painting.
    static juce::StringArray accessibleTitles(juce::Component& root)
    {
        juce::StringArray titles;
        std::vector<juce::Component*> all;
        collect(root, all);

        for (auto* c : all)
            if (auto* handler = c->getAccessibilityHandler())
                if (handler->getTitle().isNotEmpty())
                    titles.add(handler->getTitle());

        return titles;
    }

    juce::Component* openMenu()
    {
        // The point (20, 16) lies on the preset name, left of SAVE.
        clickOn(host->strip, {20, 16});
        juce::Component* menu = nullptr;
        // Null if no menu window shows within the default step budget.
        kit_test::dispatchUntil([&menu] { return (menu = findMenuWindow()) != nullptr; });
        return menu;
    }

    static std::vector<ka::BottomStrip::UserPresetMenuItem*> userRows(juce::Component& menu)
    {
        std::vector<ka::BottomStrip::UserPresetMenuItem*> rows;
        collect(menu, rows);
        return rows;
    }
};

void saveScreenshot(juce::Component& window, juce::Component& menu, const juce::String& fileName)
{
    const auto windowArea = window.getScreenBounds();
    const auto menuArea = menu.getScreenBounds();
    // The union covers both, since the menu window may lie outside the host.
    const auto area = windowArea.getUnion(menuArea);

    juce::Image shot(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g(shot);
        g.fillAll(juce::Colours::darkgrey);

        // Each component is painted at its own offset within the union area.
        for (auto [component, bounds] : {std::pair{&window, windowArea}, std::pair{&menu, menuArea}})
        {
            const juce::Graphics::ScopedSaveState state(g);
            g.setOrigin(bounds.getPosition() - area.getPosition());
            g.reduceClipRegion(component->getLocalBounds()); // fillAll() must stay inside
            component->paintEntireComponent(g, true);
        }
    }

    // The folder comes from a build-time definition. It is created if missing, and any earlier
    // file is replaced.
    const juce::File folder(KA_KIT_SCREENSHOT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile(fileName);
    file.deleteFile();
    juce::FileOutputStream stream(file);
    ASSERT_TRUE(stream.openedOk());
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(shot, stream));
}
} // namespace

TEST_F(WindowFixture, MenuListsPresetsAndATrashClickOpensTheDeleteDialogWithFocus)
{
    auto* menu = openMenu();
    ASSERT_NE(menu, nullptr) << "a click left of SAVE opens the menu";

    // Above the strip, at least 220 wide, left-aligned with it.
    const auto stripArea = host->strip.getScreenBounds();
    // The menu's bottom is at or above the strip's top.
    EXPECT_LE(menu->getScreenBounds().getBottom(), stripArea.getY());
    EXPECT_GE(menu->getWidth(), 220);

    const auto titles = accessibleTitles(*menu);
    for (const auto& name : factoryNames)
        EXPECT_TRUE(titles.contains(name)) << name;
    EXPECT_TRUE(titles.contains("Save as..."));

    auto rows = userRows(*menu);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Probe::name(*rows[0]), userNames[0]);
    // The first user row's index equals the factory count (6), and it is current because
    // getCurrentPresetIndex returns that count.
    EXPECT_EQ(Probe::index(*rows[0]), factoryNames.size());
    EXPECT_TRUE(Probe::isCurrent(*rows[0]));
    EXPECT_EQ(Probe::name(*rows[1]), userNames[1]);
    EXPECT_EQ(rows[0]->getHeight(), 30);

    kit_test::dispatchPending();
    saveScreenshot(*host, *menu, "strip-with-preset-menu.png");

    // The trash icon of the second user row.
    auto* row = rows[1];
    // Twelve pixels from the right edge lies inside the trash zone.
    clickOn(*row, {row->getWidth() - 12, row->getHeight() / 2});
    ASSERT_TRUE(kit_test::dispatchUntil([] { return findMenuWindow() == nullptr; })) << "the menu closes";
    kit_test::dispatchPending();

    // The second user row, index 7.
    const auto expectedDelete = "delete " + std::to_string(factoryNames.size() + 1);
    EXPECT_EQ(host->log.events, std::vector<std::string>{expectedDelete});
    ASSERT_TRUE(host->deleteOverlay.isVisible());
    // Passing false requires focus on the overlay itself, not on a child.
    EXPECT_TRUE(host->deleteOverlay.hasKeyboardFocus(false));

    // Return reaches the focused overlay, which confirms index 7.
    pressKey(*host, juce::KeyPress::returnKey);
    EXPECT_EQ(host->log.events.back(), "confirm " + std::to_string(factoryNames.size() + 1));
    EXPECT_FALSE(host->deleteOverlay.isVisible());

    // Again, this time answering with Escape.
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    rows = userRows(*menu);
    ASSERT_EQ(rows.size(), 2u);
    clickOn(*rows[0], {rows[0]->getWidth() - 12, 15});
    ASSERT_TRUE(kit_test::dispatchUntil([] { return findMenuWindow() == nullptr; }));
    kit_test::dispatchPending();
    ASSERT_TRUE(host->deleteOverlay.hasKeyboardFocus(false));
    pressKey(*host, juce::KeyPress::escapeKey);
    EXPECT_EQ(host->log.events.back(), "cancel");
    // delete, confirm, delete, cancel.
    EXPECT_EQ(host->log.events.size(), 4u);
}

// The menu opens above the strip where the screen leaves room for all of it;
// where it does not, it opens beside the point that pressed the name rather
// than sliding down over the strip, so that no row lies under a press still
// held. The height the strip reckons with is the one the framework gives it.
TEST_F(WindowFixture, MenuOpensAboveTheStripOrBesideThePress)
{
    int factoryCount = 0;
    // The expected height comes from the placement helper measuring the same menu with the strip's
    // look-and-feel.
    const auto reckoned = ka::preset_menu_placement::naturalHeight(Probe::buildPresetMenu(host->strip, factoryCount),
                                                                   {}, Probe::menuLnf(host->strip));
    const juce::Point<int> pressInStrip{20, 16};

    struct Case
    {
        const char* where;
        int hostY; // on the 800-pixel-high screen; the strip's top is 396 lower
        bool above;
    };
    // The strip's top is at hostY + 396. At reckoned + 35 - 396 the strip's top is at reckoned +
    // 35, and the menu fits above; one pixel higher, it must open beside the press.
    const Case cases[] = {
        {"low on the screen", 340, true},
        {"at the top of the screen", 0, false},
        {"just high enough for the menu above", reckoned + 4 + 31 - 396, true},
        {"a pixel too low for the menu above", reckoned + 4 + 30 - 396, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        host->setTopLeftPosition(120, c.hostY);
        kit_test::dispatchPending();
        const auto strip = host->strip.getScreenBounds();
        const auto pressed = strip.getPosition() + pressInStrip;

        // Pressed and held: no release follows until the menu has been looked at.
        auto* peer = host->getPeer();
        const auto inPeer = peer->getComponent().getLocalPoint(&host->strip, pressInStrip).toFloat();
        // Only move and press are sent, so the button is still held while the menu's bounds are
        // checked.
        for (auto mods : {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier)})
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, mods,
                                   juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
        juce::Component* menu = nullptr;
        ASSERT_TRUE(kit_test::dispatchUntil([&menu] { return (menu = findMenuWindow()) != nullptr; }));
        const auto area = menu->getScreenBounds();

        EXPECT_EQ(area.getHeight(), reckoned);
        // Whichever placement is taken, the held press must not land on a row.
        EXPECT_FALSE(area.contains(pressed)) << "a row lies under the pressed point";
        if (c.above)
            EXPECT_LE(area.getBottom(), strip.getY());
        else
            EXPECT_TRUE(area.getX() >= pressed.x + 8 || area.getRight() <= pressed.x - 8) << "beside the press";

        juce::PopupMenu::dismissAllActiveMenus();
        // The release comes after the menu is dismissed, so it picks nothing.
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, inPeer, {},
                               juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
        ASSERT_TRUE(kit_test::dispatchUntil([] { return findMenuWindow() == nullptr; }));
        kit_test::dispatchPending();
    }
    EXPECT_TRUE(host->log.events.empty()) << "nothing was chosen";
}

TEST_F(WindowFixture, UserRowNameSelectsAndDismissingCallsNothing)
{
    auto* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    auto rows = userRows(*menu);
    ASSERT_EQ(rows.size(), 2u);

    clickOn(*rows[0], {20, 15});
    ASSERT_TRUE(kit_test::dispatchUntil([] { return findMenuWindow() == nullptr; }));
    kit_test::dispatchPending();
    // Clicking the first user row's name selects its index, 6.
    EXPECT_EQ(host->log.events, std::vector<std::string>{"select " + std::to_string(factoryNames.size())});

    host->log.clear();
    ASSERT_NE(openMenu(), nullptr);
    // Dismissing the menu from code must neither select nor save.
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE(kit_test::dispatchUntil([] { return findMenuWindow() == nullptr; }));
    kit_test::dispatchPending();
    EXPECT_TRUE(host->log.events.empty());
}

TEST_F(WindowFixture, MenuClosesWithTheStripAndCallsNothing)
{
    std::vector<std::string> calls;
    auto& strip = host->strip;
    strip.onPresetSelected = [&calls](int) { calls.push_back("select"); };
    strip.onDeleteUserPreset = [&calls](int) { calls.push_back("delete"); };
    strip.onSave = [&calls] { calls.push_back("save"); };

    ASSERT_NE(openMenu(), nullptr);
    // The host is destroyed with the menu open. The menu must be gone at once and stay gone after
    // pending messages run.
    host.reset();

    EXPECT_EQ(findMenuWindow(), nullptr);
    kit_test::dispatchPending();
    EXPECT_EQ(findMenuWindow(), nullptr);
    EXPECT_TRUE(calls.empty());
}

TEST_F(WindowFixture, PresetNameOpensNoMenuDuringTheTour)
{
    // With the guide state active the name click opens nothing; clearing the state restores the
    // menu.
    host->strip.setGuideState(true, 1, 4, "PREAMP");
    clickOn(host->strip, {20, 16});
    kit_test::dispatchPending();
    EXPECT_EQ(findMenuWindow(), nullptr);

    host->strip.setGuideState(false, 0, 4, "START");
    EXPECT_NE(openMenu(), nullptr);
}

TEST_F(WindowFixture, KeepAliveWakesOnRealMouseMovement)
{
    // A one-pixel child at the bottom-left corner whose timer starts only after mouse movement.
    ka::LogicMouseKeepAlive keepAlive;
    keepAlive.enabled = true;
    host->addAndMakeVisible(keepAlive);
    keepAlive.setBounds(0, host->getHeight() - 1, 1, 1);
    EXPECT_FALSE(Probe::timerRunning(keepAlive));

    // Movement over a nested child of the parent (the strip) reaches the listener.
    auto* peer = host->getPeer();
    // Both points fall inside the strip, which begins at y 396, so these are moves over a
    // different child of the host.
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {400.0f, 410.0f}, {},
                           juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {410.0f, 412.0f}, {},
                           juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
    EXPECT_TRUE(Probe::timerRunning(keepAlive));
    // Once woken, the timer runs every 33 ms.
    EXPECT_EQ(Probe::timerInterval(keepAlive), 33);

    // Removed before the local goes out of scope, because the host outlives it.
    host->removeChildComponent(&keepAlive);
}
