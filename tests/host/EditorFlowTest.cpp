// What a producer does in the built module's window on the first day, with
// real clicks and keys: save through the preset menu or the SAVE button,
// delete from the menu's trash icon, pick a factory preset, compare A/B, INIT,
// and walk the guided tour with the arrow keys. Each flow is a short script;
// what must follow is checked on disk (a private preset folder) and in the
// parameters the host sees. The dialogs and the tour must keep the keyboard
// even when the window gets it back from the preset menu's own window, and
// let it go where the user sends it: to another instance's window, or to
// another program's with a click or with Alt+Tab.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <map>

#include "BottomStrip.h"
#include "EditorWindowFixture.h"
#include "FactoryPresets.h"
#include "KitProbe.h"
#include "ParameterIds.h"
#include "PresetStorage.h"
#include "WindowKeyboardHold.h"
#include "XServerAccess.h"

using namespace editor_window;

namespace
{
// The window sits low on the screen so that the whole preset menu, which opens
// upwards from the strip, fits above it.
const juce::Point<int> windowPosition{0, 800};
// A second instance's window, above the first one.
const juce::Point<int> otherWindowPosition{0, 330};
constexpr int width = 945, height = 428; // scale M
constexpr int panelHeight = height - stripHeight;

// Panel controls at scale 0.45.
const juce::Point<int> powerSwitch{880, 45};
const juce::Point<int> dbxButton{738, 212};
const juce::Point<int> driveKnob{400, 182};

// The dialogs keep their pixel size and sit centred above the strip.
const juce::Rectangle<int> saveDialog{(width - 260) / 2, panelHeight - 92, 260, 88};
const juce::Rectangle<int> deleteDialog{(width - 300) / 2, panelHeight - 100, 300, 96};

int indexOf(const char* id)
{
    for (int i = 0; i < param_id::count; ++i)
        if (juce::String(param_id::all[i]) == id)
            return i;
    return -1;
}

// The user's home for this run: a fresh folder, so that presets are written
// and deleted there and never in the real user's folder.
struct PrivateHome : testing::Environment
{
    void SetUp() override
    {
        home = juce::File::createTempFile("lumadrift-home");
        ASSERT_TRUE(home.createDirectory());
        setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }

    void TearDown() override { home.deleteRecursively(); }

    juce::File home;
};
const auto* const privateHome = testing::AddGlobalTestEnvironment(new PrivateHome);

juce::File presetFolder()
{
    return preset_storage::userPresetFolder();
}

juce::File presetFile(const juce::String& name)
{
    return preset_storage::fileForName(presetFolder(), name);
}

/** The strip as the editor draws it at scale M, painted here from the kit. */
juce::Image expectedStrip(const juce::String& presetName, bool modified)
{
    ka::BottomStrip strip;
    strip.setTheme({juce::Colour(0xffe49631), juce::Colour(0xffa86f24), "LUMADRIFT", "v2.1.0"});
    strip.setScale(0.45f);
    strip.guideAvailable = true;
    strip.setPresetName(presetName, modified);
    strip.setSize(width, stripHeight);
    return strip.createComponentSnapshot(strip.getLocalBounds(), true, 1.0f);
}

juce::Rectangle<int> stripNameArea()
{
    ka::BottomStrip strip;
    strip.setSize(width, stripHeight);
    strip.layoutControls();
    return Probe::nameBounds(strip);
}

unsigned long hostWindowOf(const OpenWindow& w)
{
    return (unsigned long)(juce::pointer_sized_uint)w.window->getPeer()->getNativeHandle();
}

/** True when the plug-in's own window inside the host's window has the keyboard. */
bool pluginHasKeyboard(const OpenWindow& w)
{
    const auto focused = x_server::focusedWindow();
    return focused != hostWindowOf(w) && x_server::isInside(focused, hostWindowOf(w));
}

struct Flows : EditorWindow
{
    std::unique_ptr<OpenWindow> window;
    // A second instance, as producers run several: its own plug-in and window.
    std::unique_ptr<juce::AudioPluginInstance> otherPlugin;
    std::unique_ptr<OpenWindow> otherWindow;
    std::vector<juce::Rectangle<int>> windowsBeforeMenu;
    juce::Rectangle<int> menu;
    std::chrono::steady_clock::time_point menuSeen;

    void SetUp() override {}

    void TearDown() override
    {
        closeWindows();
        presetFolder().deleteRecursively();
    }

    void closeWindows()
    {
        otherWindow.reset();
        otherPlugin.reset();
        window.reset();
    }

    void openSecondInstance()
    {
        otherPlugin = host::createInstance();
        ASSERT_NE(otherPlugin, nullptr);
        otherWindow = std::make_unique<OpenWindow>(*otherPlugin, otherWindowPosition);
        ASSERT_TRUE(hasSize(*otherWindow, width, height));
    }

    /** A click into a window, after which the window manager gives the host's
        window that holds it the keyboard, as it does with a click into a
        window that lacks it. */
    void clickAndFocus(OpenWindow& w, juce::Point<int> at)
    {
        click(w, at);
        x_server::giveKeyboardTo(hostWindowOf(w));
    }

    /** Checks, for many times the span in which a window would take the
        keyboard back, that the keyboard stays inside `holder`; often enough
        to see two windows that trade it between their checks. */
    static void keyboardStaysIn(unsigned long holder, const char* what)
    {
        constexpr int checksPerSpan = 5;
        for (int i = 0; i < 40 * checksPerSpan; ++i)
        {
            pump(ka::WindowKeyboardHold::checkIntervalMs / checksPerSpan);
            if (!x_server::isInside(x_server::focusedWindow(), holder))
            {
                ADD_FAILURE() << what;
                return;
            }
        }
    }

    float value(const char* id) { return parameter(indexOf(id)).getValue(); }

    juce::Image stripImage() { return stripImage(*window); }

    static juce::Image stripImage(const OpenWindow& w)
    {
        return x_server::grab(w.screenBounds().withTrimmedTop(panelHeight));
    }

    static bool sameArea(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        return a.getWidth() == b.getWidth() && differingPixels(a, b, area) == 0;
    }

    /** Waits until the strip shows this preset name as the editor would draw it. */
    bool stripShows(const juce::String& name, bool modified) { return stripShows(*window, name, modified); }

    static bool stripShows(const OpenWindow& w, const juce::String& name, bool modified)
    {
        const auto expected = expectedStrip(name, modified);
        return waitUntil([&] { return sameArea(stripImage(w), expected, stripNameArea()); },
                         "the strip to show \"" + name.toStdString() + "\"");
    }

    static bool dialogShown(const OpenWindow& w, juce::Rectangle<int> dialog)
    {
        // A dialog is filled with the kit background just inside its outline.
        const auto image = x_server::grab(w.screenBounds());
        return image.getPixelAt(dialog.getX() + 4, dialog.getY() + 60) == juce::Colour(0xff1c1c1e)
               && image.getPixelAt(dialog.getRight() - 4, dialog.getY() + 4) == juce::Colour(0xff1c1c1e);
    }

    bool waitForDialog(juce::Rectangle<int> dialog, bool shown, const std::string& what)
    {
        return waitForDialog(*window, dialog, shown, what);
    }

    static bool waitForDialog(const OpenWindow& w, juce::Rectangle<int> dialog, bool shown, const std::string& what)
    {
        return waitUntil([&] { return dialogShown(w, dialog) == shown; }, what);
    }

    // ---- the preset menu -------------------------------------------------

    static constexpr juce::Point<int> presetName{100, height - stripHeight / 2};

    void openMenu()
    {
        windowsBeforeMenu = x_server::topLevelWindows();
        click(*window, presetName);
        ASSERT_NO_FATAL_FAILURE(waitForMenu());
    }

    /** Presses the preset name and keeps the button down until the menu shows. */
    void pressAndHoldName()
    {
        windowsBeforeMenu = x_server::topLevelWindows();
        x_server::moveTo(window->screenBounds().getPosition() + presetName);
        pump(30);
        x_server::leftButton(true);
        ASSERT_NO_FATAL_FAILURE(waitForMenu());
    }

    bool menuIsOpen() const
    {
        const auto shown = x_server::topLevelWindows();
        return std::find(shown.begin(), shown.end(), menu) != shown.end();
    }

    void waitForMenu()
    {
        ASSERT_TRUE(waitUntil(
            [&]
            {
                for (const auto& w : x_server::topLevelWindows())
                    if (std::find(windowsBeforeMenu.begin(), windowsBeforeMenu.end(), w) == windowsBeforeMenu.end())
                    {
                        menu = w;
                        menuSeen = std::chrono::steady_clock::now();
                        return true;
                    }
                return false;
            },
            "the preset menu's window to map"));
        // And to be painted: its last row, "Save as...", shows the menu's dark background.
        ASSERT_TRUE(waitUntil(
            [&]
            {
                const auto image = x_server::grab(menu);
                return image.getPixelAt(menu.getWidth() - 8, menu.getHeight() - 8) == juce::Colour(0xff1c1c1e);
            },
            "the preset menu to be painted"));
    }

    // The menu's rows, from the look-and-feel: a 1-pixel border, section
    // headers one and a half rows high, rows of 30 pixels, separators of 8.
    static constexpr int border = 1, header = 45, row = 30, separator = 8;

    juce::Point<int> menuPoint(int x, int y) const { return menu.getPosition() + juce::Point<int>(x, y); }

    juce::Point<int> factoryRow(int index) const { return menuPoint(60, border + header + row * index + row / 2); }

    juce::Point<int> userRowTrash(int factoryCount, int userIndex) const
    {
        return menuPoint(menu.getWidth() - border - 13,
                         border + header + row * factoryCount + separator + header + row * userIndex + row / 2);
    }

    juce::Point<int> saveAsRow() const { return menuPoint(60, menu.getHeight() - border - row / 2); }

    /** Moves the pointer to a point of the open menu (screen coordinates) and
        waits until the menu lights the row under it (or its trash icon). */
    void pointInMenu(juce::Point<int> screenPoint, juce::Image& lit)
    {
        const auto unlit = x_server::grab(menu);
        x_server::moveTo(screenPoint);
        ASSERT_TRUE(waitUntil([&] { return differingPixels(unlit, x_server::grab(menu), unlit.getBounds()) > 0; },
                              "the menu to light what is under the pointer"));
        lit = x_server::grab(menu);
    }

    /** Clicks a point of the open menu (screen coordinates) and waits until it closes. */
    void chooseInMenu(juce::Point<int> screenPoint, const juce::String& screenshotName = {})
    {
        juce::Image lit;
        ASSERT_NO_FATAL_FAILURE(pointInMenu(screenPoint, lit));
        if (screenshotName.isNotEmpty())
            saveScreenshot(lit, screenshotName);

        // The framework takes a button release in the first quarter second
        // after a menu opened for the end of the click that opened it, and
        // ignores it. A person's click comes later; so does this one.
        const auto openFor = std::chrono::steady_clock::now() - menuSeen;
        if (openFor < std::chrono::milliseconds(300))
            pump((int)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::milliseconds(300) - openFor).count());
        x_server::leftButton(true);
        pump(30);
        x_server::leftButton(false);
        ASSERT_TRUE(waitUntil([&] { return !menuIsOpen(); }, "the preset menu to close"));
        // Without a window manager the server leaves the menu's picture on
        // screen until the editor paints the area again; it must not wait
        // for the pointer to move.
        const int menuArea = menu.getWidth() * menu.getHeight();
        ASSERT_TRUE(waitUntil([&] { return differingPixels(lit, x_server::grab(menu), lit.getBounds()) * 2 > menuArea; },
                              "the editor to paint where the menu was"));
    }

    juce::Point<int> stripControl(juce::Rectangle<int> (*bounds)(const ka::BottomStrip&)) const
    {
        ka::BottomStrip strip;
        strip.setSize(width, stripHeight);
        strip.layoutControls();
        return bounds(strip).getCentre() + juce::Point<int>(0, panelHeight);
    }

    /** Clicks a switch and waits until its parameter has moved. */
    void clickSwitch(juce::Point<int> at, const char* id)
    {
        const auto before = value(id);
        click(*window, at);
        ASSERT_TRUE(waitUntil([&] { return value(id) != before; }, std::string("the switch of ") + id + " to move"));
    }

    /** Types into the open dialog; the picture shows what the dialog holds. */
    void typeInto(juce::Rectangle<int> dialog, const std::string& text, const juce::String& screenshotName)
    {
        typeInto(*window, dialog, text, screenshotName);
    }

    void typeInto(OpenWindow& w, juce::Rectangle<int> dialog, const std::string& text, const juce::String& screenshotName)
    {
        const auto before = x_server::grab(w.screenBounds());
        x_server::type(text);
        // The dialog redraws when the typed text reaches it (more than a
        // caret's few pixels); the picture is kept either way, so that a
        // failing run shows where the keys went.
        constexpr int caretPixels = 2 * 20;
        waitUntil([&] { return differingPixels(before, x_server::grab(w.screenBounds()), dialog) > caretPixels; },
                  "the dialog to show the typed text");
        screenshot(w, screenshotName);
    }

    std::vector<float> allValues()
    {
        std::vector<float> values;
        for (auto* p : plugin->getParameters())
            values.push_back(p->getValue());
        return values;
    }

    /** True when every parameter holds the factory table's row. */
    bool holdsFactoryRow(int index)
    {
        const auto& r = factoryPresetRows()[(size_t)index];
        namespace id = param_id;
        const std::map<const char*, float> expected{
            {id::inputGain, r.inputGain},   {id::lowGain, r.lowGain},         {id::highGain, r.highGain},
            {id::tapeDrive, r.tapeDrive},   {id::wowFlutter, r.wowFlutter},   {id::wear, r.wear},
            {id::bias, r.bias},             {id::blend, r.blend},             {id::outputLevel, r.outputLevel},
            {id::gainMode, (float)r.gainMode}, {id::tapeIn, (float)r.tapeIn}, {id::speed, (float)r.speed},
            {id::tapeType, (float)r.tapeType}, {id::dbxOn, (float)r.dbxOn},   {id::autoGain, (float)r.autoGain},
            {id::bypass, 0.0f}};
        for (const auto& [name, v] : expected)
            if (std::abs(value(name) - v) > 1.0e-4f)
                return false;
        return true;
    }

    void dragDrive(int up) { drag(*window, driveKnob, driveKnob - juce::Point<int>(0, up)); }

    bool waitForValue(const char* id, float expected)
    {
        return waitUntil([&] { return std::abs(value(id) - expected) < 1.0e-4f; },
                         std::string(id) + " to return to " + std::to_string(expected));
    }
};

juce::Point<int> saveButtonPoint(const Flows& f) { return f.stripControl([](const ka::BottomStrip& s) { return Probe::saveBounds(s); }); }
juce::Point<int> abButtonPoint(const Flows& f) { return f.stripControl([](const ka::BottomStrip& s) { return Probe::abBounds(s); }); }
juce::Point<int> initButtonPoint(const Flows& f) { return f.stripControl([](const ka::BottomStrip& s) { return Probe::initBounds(s); }); }
juce::Point<int> guideButtonPoint(const Flows& f) { return f.stripControl([](const ka::BottomStrip& s) { return Probe::guideBounds(s); }); }

constexpr int factoryCount = numFactoryPresetRows;

struct Flow
{
    const char* name;
    std::vector<const char*> userPresets; // files on disk before the window opens
    std::function<void(Flows&)> run;      // the clicks and keys, then what must follow
};

// Saving through the menu after a switch was the last control clicked: the
// dialog must have the keyboard although the menu's own window had it last.
void saveAsFromTheMenu(Flows& f)
{
    namespace id = param_id;
    ASSERT_NO_FATAL_FAILURE(f.clickSwitch(powerSwitch, id::bypass));
    ASSERT_NO_FATAL_FAILURE(f.clickSwitch(powerSwitch, id::bypass));
    const auto before = f.allValues();

    ASSERT_NO_FATAL_FAILURE(f.openMenu());
    ASSERT_NO_FATAL_FAILURE(f.chooseInMenu(f.saveAsRow(), "flow-menu-save-as"));
    ASSERT_TRUE(f.waitForDialog(saveDialog, true, "the save dialog to open"));
    f.typeInto(saveDialog, "My Mix", "flow-save-as-typed");
    x_server::tapKey(XK_Return);

    EXPECT_TRUE(waitUntil([] { return presetFile("My Mix").existsAsFile(); }, "\"My Mix\" to be saved"));
    EXPECT_TRUE(f.waitForDialog(saveDialog, false, "the save dialog to close"));
    EXPECT_TRUE(f.stripShows("My Mix", false));
    EXPECT_EQ(f.allValues(), before) << "a key reached a control";
}

// The trash icon of a user preset row opens the delete dialog, which answers
// Return (delete) or Escape (keep) after a switch was the last control clicked.
void deleteFromTheMenu(Flows& f, bool confirm)
{
    namespace id = param_id;
    ASSERT_TRUE(presetFile("Old Take").existsAsFile());
    ASSERT_NO_FATAL_FAILURE(f.clickSwitch(dbxButton, id::dbxOn));
    const auto before = f.allValues();

    ASSERT_NO_FATAL_FAILURE(f.openMenu());
    ASSERT_NO_FATAL_FAILURE(f.chooseInMenu(f.userRowTrash(factoryCount, 0), "flow-menu-trash"));
    ASSERT_TRUE(f.waitForDialog(deleteDialog, true, "the delete dialog to open"));
    f.screenshot(*f.window, "flow-delete-dialog");
    x_server::tapKey(confirm ? XK_Return : XK_Escape);

    EXPECT_TRUE(f.waitForDialog(deleteDialog, false, "the delete dialog to close"));
    if (confirm)
        EXPECT_TRUE(waitUntil([] { return !presetFile("Old Take").exists(); }, "\"Old Take\" to be deleted"));
    else
        EXPECT_TRUE(presetFile("Old Take").existsAsFile());
    EXPECT_EQ(f.allValues(), before) << "a key reached a control";
}

void saveWithTheStripButton(Flows& f)
{
    namespace id = param_id;
    ASSERT_NO_FATAL_FAILURE(f.clickSwitch(dbxButton, id::dbxOn));
    ASSERT_TRUE(f.stripShows("Init", true)); // modified: SAVE is offered
    const auto before = f.allValues();

    f.click(*f.window, saveButtonPoint(f));
    ASSERT_TRUE(f.waitForDialog(saveDialog, true, "the save dialog to open"));
    f.typeInto(saveDialog, "Bus Glue", "flow-save-button-typed");
    x_server::tapKey(XK_Return);

    EXPECT_TRUE(waitUntil([] { return presetFile("Bus Glue").existsAsFile(); }, "\"Bus Glue\" to be saved"));
    EXPECT_TRUE(f.stripShows("Bus Glue", false));
    EXPECT_EQ(f.allValues(), before);
}

void factoryPresetFromTheMenu(Flows& f)
{
    constexpr int row = 3;
    ASSERT_NO_FATAL_FAILURE(f.openMenu());
    ASSERT_NO_FATAL_FAILURE(f.chooseInMenu(f.factoryRow(row)));
    EXPECT_TRUE(waitUntil([&] { return f.holdsFactoryRow(row); }, "the parameters of the factory row"));
    EXPECT_TRUE(f.stripShows(factoryPresetRows()[row].name, false));
}

void compareAB(Flows& f)
{
    namespace id = param_id;
    f.dragDrive(60);
    ASSERT_TRUE(waitUntil([&] { return f.value(id::tapeDrive) > 0.05f; }, "the drive knob to turn"));
    const auto onA = f.value(id::tapeDrive);

    f.click(*f.window, abButtonPoint(f)); // to B, which starts empty: nothing loads
    f.dragDrive(40);
    ASSERT_TRUE(waitUntil([&] { return f.value(id::tapeDrive) > onA + 0.05f; }, "the drive knob to turn on B"));
    const auto onB = f.value(id::tapeDrive);

    f.click(*f.window, abButtonPoint(f));
    EXPECT_TRUE(f.waitForValue(id::tapeDrive, onA));
    f.click(*f.window, abButtonPoint(f));
    EXPECT_TRUE(f.waitForValue(id::tapeDrive, onB));
}

void initialise(Flows& f)
{
    namespace id = param_id;
    f.dragDrive(60);
    ASSERT_NO_FATAL_FAILURE(f.clickSwitch(dbxButton, id::dbxOn));
    ASSERT_FALSE(f.holdsFactoryRow(0));

    f.click(*f.window, initButtonPoint(f));
    EXPECT_TRUE(waitUntil([&] { return f.holdsFactoryRow(0); }, "the parameters of \"Init\""));
    EXPECT_TRUE(f.stripShows("Init", false));
}

// The tour opened right after the window got the keyboard back from the
// menu's window: its keys are its own, and after Escape the keyboard reaches
// the save dialog and no control.
void tourByKeys(Flows& f)
{
    namespace id = param_id;
    ASSERT_NO_FATAL_FAILURE(f.clickSwitch(dbxButton, id::dbxOn));
    ASSERT_NO_FATAL_FAILURE(f.openMenu());
    ASSERT_NO_FATAL_FAILURE(f.chooseInMenu(f.factoryRow(1)));
    ASSERT_TRUE(waitUntil([&] { return f.holdsFactoryRow(1); }, "the parameters of the factory row"));
    ASSERT_TRUE(f.stripShows(factoryPresetRows()[1].name, false));
    const auto closed = f.stripImage();
    const auto before = f.allValues();
    const juce::Rectangle<int> guideLine{0, 0, 400, stripHeight};

    f.click(*f.window, guideButtonPoint(f));
    ASSERT_TRUE(waitUntil([&] { return !Flows::sameArea(f.stripImage(), closed, guideLine); }, "the tour to open"));
    const auto intro = f.stripImage();

    x_server::tapKey(XK_Right);
    ASSERT_TRUE(waitUntil([&] { return !Flows::sameArea(f.stripImage(), intro, guideLine); },
                          "the right arrow key to turn the tour's page"));
    const auto second = f.stripImage();
    f.screenshot(*f.window, "flow-tour-page-2");
    x_server::tapKey(XK_Right);
    ASSERT_TRUE(waitUntil([&] { return !Flows::sameArea(f.stripImage(), second, guideLine); },
                          "the right arrow key to turn the page again"));
    x_server::tapKey(XK_Left);
    ASSERT_TRUE(waitUntil([&] { return Flows::sameArea(f.stripImage(), second, guideLine); },
                          "the left arrow key to turn back"));
    x_server::tapKey(XK_Escape);
    ASSERT_TRUE(waitUntil([&] { return Flows::sameArea(f.stripImage(), closed, guideLine); },
                          "Escape to close the tour"));

    // Keys after the tour move no control; the next dialog gets the typing.
    x_server::tapKey(XK_Return);
    x_server::tapKey(XK_space);
    ASSERT_NO_FATAL_FAILURE(f.openMenu());
    ASSERT_NO_FATAL_FAILURE(f.chooseInMenu(f.saveAsRow()));
    ASSERT_TRUE(f.waitForDialog(saveDialog, true, "the save dialog to open"));
    f.typeInto(saveDialog, "After Tour", "flow-after-tour-typed");
    x_server::tapKey(XK_Return);
    EXPECT_TRUE(waitUntil([] { return presetFile("After Tour").existsAsFile(); }, "\"After Tour\" to be saved"));
    EXPECT_EQ(f.allValues(), before) << "a key reached a control";
}

// A host whose toolkit moves the keyboard to a window of its own around the
// plug-in's after a click in it, and a window manager that gives the keyboard
// to the host's main window when the preset menu's window closes: the dialog
// must get it back, so the typed name and Return reach it, not the host.
struct HostThatTakesTheKeyboard
{
    explicit HostThatTakesTheKeyboard(Flows& f)
        : hostWindow(hostWindowOf(*f.window))
    {
    }

    bool pluginHasKeyboard() const
    {
        const auto focused = x_server::focusedWindow();
        return focused != hostWindow && focused != aroundThePlugin.id && x_server::isInside(focused, hostWindow);
    }

    const unsigned long hostWindow;
    x_server::HostOwnWindow aroundThePlugin{hostWindow, {0, 0, 1, 1}};
    x_server::HostOwnWindow mainWindow{0, {1000, 100, 300, 200}};
};

void saveAfterTheHostTookTheKeyboard(Flows& f, bool throughTheMenu)
{
    namespace id = param_id;
    HostThatTakesTheKeyboard host(f);
    ASSERT_NO_FATAL_FAILURE(f.clickSwitch(dbxButton, id::dbxOn));
    ASSERT_TRUE(f.stripShows("Init", true));
    const auto before = f.allValues();

    if (throughTheMenu)
    {
        ASSERT_NO_FATAL_FAILURE(f.openMenu());
        ASSERT_NO_FATAL_FAILURE(f.chooseInMenu(f.saveAsRow()));
    }
    else
    {
        f.click(*f.window, saveButtonPoint(f));
    }
    ASSERT_TRUE(f.waitForDialog(saveDialog, true, "the save dialog to open"));
    (throughTheMenu ? host.mainWindow : host.aroundThePlugin).takeKeyboard();

    ASSERT_TRUE(waitUntil([&] { return host.pluginHasKeyboard(); }, "the plug-in's window to take the keyboard back"));
    f.typeInto(saveDialog, "Host Moved", throughTheMenu ? "flow-host-moved-menu-typed" : "flow-host-moved-typed");
    x_server::tapKey(XK_Return);
    EXPECT_TRUE(waitUntil([] { return presetFile("Host Moved").existsAsFile(); }, "\"Host Moved\" to be saved"));
    EXPECT_TRUE(f.stripShows("Host Moved", false));
    EXPECT_EQ(f.allValues(), before) << "a key reached a control";
}

// A click into another window while the dialog shows sends the keyboard there,
// and it stays; a click back into the dialog brings the typing back. With no
// dialog open, the host keeps the keyboard it takes.
void clickElsewhereWhileTheDialogShows(Flows& f)
{
    namespace id = param_id;
    HostThatTakesTheKeyboard host(f);
    ASSERT_NO_FATAL_FAILURE(f.clickSwitch(dbxButton, id::dbxOn));
    f.click(*f.window, saveButtonPoint(f));
    ASSERT_TRUE(f.waitForDialog(saveDialog, true, "the save dialog to open"));

    x_server::moveTo({1100, 200});
    x_server::leftButton(true);
    x_server::leftButton(false);
    host.mainWindow.takeKeyboard(); // what a window manager does with the click
    Flows::keyboardStaysIn(host.mainWindow.id, "the dialog took the keyboard from the window the user clicked");

    // Back into the name: the framework takes the keyboard for the click.
    f.click(*f.window, saveDialog.getPosition() + juce::Point<int>(130, 36));
    ASSERT_TRUE(waitUntil([&] { return host.pluginHasKeyboard(); }, "the click to bring the keyboard back"));
    x_server::tapKey(XK_End);
    f.typeInto(saveDialog, " Two", "flow-click-back-typed");
    x_server::tapKey(XK_Return);
    EXPECT_TRUE(waitUntil([] { return presetFile("Init Two").existsAsFile(); }, "\"Init Two\" to be saved"));
    EXPECT_TRUE(f.waitForDialog(saveDialog, false, "the save dialog to close"));

    host.mainWindow.takeKeyboard();
    Flows::keyboardStaysIn(host.mainWindow.id, "the window took the keyboard from the host with no dialog open");
}

// The user leaves the dialog without a click, the pointer resting over the
// plug-in: with Alt+Tab (the window manager grabs the keyboard for it) right
// after the dialog opened, or the keyboard moves to another window long after
// the last press in ours. Neither is the host's reaction to a click, and the
// keyboard stays where it went.
void leaveTheDialogWithoutAClick(Flows& f, bool withAltTab)
{
    namespace id = param_id;
    HostThatTakesTheKeyboard host(f);
    ASSERT_NO_FATAL_FAILURE(f.clickSwitch(dbxButton, id::dbxOn));
    f.click(*f.window, saveButtonPoint(f));
    ASSERT_TRUE(f.waitForDialog(saveDialog, true, "the save dialog to open"));

    if (withAltTab)
    {
        host.mainWindow.takeKeyboardWithAltTab();
        Flows::keyboardStaysIn(host.mainWindow.id, "the dialog took back the keyboard the user sent away with Alt+Tab");
    }
    else
    {
        pump(ka::WindowKeyboardHold::reactionSpanMs + 500);
        host.mainWindow.takeKeyboard();
        Flows::keyboardStaysIn(host.mainWindow.id,
                               "the dialog took back the keyboard that went away long after the last click");
    }
    EXPECT_TRUE(f.dialogShown(*f.window, saveDialog));
}

// Two instances, as producers run them. The user opens the tour in one window,
// then clicks into the other: the keys go to the other window, and the tour's
// page stays.
void tourInOneWindowWhileTheUserIsInTheOther(Flows& f)
{
    namespace id = param_id;
    ASSERT_NO_FATAL_FAILURE(f.openSecondInstance());
    const juce::Rectangle<int> guideLine{0, 0, 400, stripHeight};
    const auto closed = f.stripImage();
    f.click(*f.window, guideButtonPoint(f));
    ASSERT_TRUE(waitUntil([&] { return !Flows::sameArea(f.stripImage(), closed, guideLine); }, "the tour to open"));
    const auto intro = f.stripImage();

    f.clickAndFocus(*f.otherWindow, dbxButton);
    Flows::keyboardStaysIn(hostWindowOf(*f.otherWindow), "the tour's window took the keyboard from the window the user clicked");
    x_server::tapKey(XK_Right);
    for (int i = 0; i < 20; ++i)
        pump(ka::WindowKeyboardHold::checkIntervalMs);
    EXPECT_TRUE(Flows::sameArea(f.stripImage(), intro, guideLine)) << "a key pressed for the other window turned the tour's page";
    f.screenshot(*f.window, "flow-two-instances-tour");
}

// One window's save dialog is open; the user goes on in the other window:
// clicks a switch there (whose window has no dialog) and types, or opens that
// window's dialog too and types a name. What is typed reaches the window the
// user used last, all of it; the first dialog stays open, as it was.
void saveDialogInOneWindowWhileTheUserIsInTheOther(Flows& f, bool otherDialogToo)
{
    namespace id = param_id;
    ASSERT_NO_FATAL_FAILURE(f.openSecondInstance());
    ASSERT_NO_FATAL_FAILURE(f.clickSwitch(dbxButton, id::dbxOn));
    ASSERT_TRUE(f.stripShows("Init", true));
    f.click(*f.window, saveButtonPoint(f));
    ASSERT_TRUE(f.waitForDialog(saveDialog, true, "the first window's save dialog to open"));

    auto& other = *f.otherWindow;
    f.clickAndFocus(other, dbxButton);
    if (otherDialogToo)
    {
        ASSERT_TRUE(Flows::stripShows(other, "Init", true));
        f.clickAndFocus(other, saveButtonPoint(f));
        Flows::keyboardStaysIn(hostWindowOf(other), "the two windows' dialogs traded the keyboard");
        ASSERT_TRUE(Flows::waitForDialog(other, saveDialog, true, "the other window's save dialog to open"));
        ASSERT_TRUE(waitUntil([&] { return pluginHasKeyboard(other); }, "the other window's dialog to have the keyboard"));
        f.typeInto(other, saveDialog, "Duo B", "flow-two-instances-typed");
        x_server::tapKey(XK_Return);
        EXPECT_TRUE(Flows::stripShows(other, "Duo B", false)) << "the other window did not save what was typed into it";
        EXPECT_TRUE(Flows::waitForDialog(other, saveDialog, false, "the other window's dialog to close"));
    }
    else
    {
        Flows::keyboardStaysIn(hostWindowOf(other), "the dialog took the keyboard from the window the user clicked");
        x_server::type("zzz");
        x_server::tapKey(XK_Return);
        for (int i = 0; i < 20; ++i)
            pump(ka::WindowKeyboardHold::checkIntervalMs);
        EXPECT_FALSE(presetFile("zzz").exists()) << "what was typed for the other window was saved by the dialog";
    }
    EXPECT_TRUE(f.dialogShown(*f.window, saveDialog)) << "the first window's dialog took keys meant for the other";
    EXPECT_TRUE(f.stripShows("Init", true));
    EXPECT_EQ(presetFolder().findChildFiles(juce::File::findFiles, false).size(), otherDialogToo ? 1 : 0)
        << "letters split between the two dialogs";
}

const Flow flows[] = {
    {"a switch, then the menu's Save as..., a typed name, Return", {}, saveAsFromTheMenu},
    {"a switch, then a user preset's trash icon, Return deletes", {"Old Take"},
     [](Flows& f) { deleteFromTheMenu(f, true); }},
    {"a switch, then a user preset's trash icon, Escape keeps it", {"Old Take"},
     [](Flows& f) { deleteFromTheMenu(f, false); }},
    {"a switch, then the strip's SAVE button, a typed name, Return", {}, saveWithTheStripButton},
    {"a factory preset picked from the menu", {}, factoryPresetFromTheMenu},
    {"A/B brings back each side's values", {}, compareAB},
    {"INIT loads the first factory preset", {}, initialise},
    {"the tour walked with the arrow keys and closed with Escape", {}, tourByKeys},
    {"SAVE, then the host takes the keyboard; typing still reaches the dialog", {},
     [](Flows& f) { saveAfterTheHostTookTheKeyboard(f, false); }},
    {"Save as..., then the window manager gives the keyboard to the host; typing still reaches the dialog", {},
     [](Flows& f) { saveAfterTheHostTookTheKeyboard(f, true); }},
    {"a click into another window while the dialog shows keeps the keyboard there", {},
     clickElsewhereWhileTheDialogShows},
    {"Alt+Tab to another window while the dialog shows keeps the keyboard there", {},
     [](Flows& f) { leaveTheDialogWithoutAClick(f, true); }},
    {"the keyboard moving away long after the last click stays away", {},
     [](Flows& f) { leaveTheDialogWithoutAClick(f, false); }},
    {"two instances: the tour in one, a click and a key in the other", {}, tourInOneWindowWhileTheUserIsInTheOther},
    {"two instances: a dialog in one, a click and typing in the other", {},
     [](Flows& f) { saveDialogInOneWindowWhileTheUserIsInTheOther(f, false); }},
    {"two instances: a dialog in each, typing into the one used last", {},
     [](Flows& f) { saveDialogInOneWindowWhileTheUserIsInTheOther(f, true); }},
};
} // namespace

TEST_F(Flows, WhatAProducerDoesOnTheFirstDay)
{
    for (const auto& flow : flows)
    {
        SCOPED_TRACE(flow.name);
        presetFolder().deleteRecursively();
        for (const auto* name : flow.userPresets)
            ASSERT_TRUE(preset_storage::writeFile(presetFile(name), makePresetXML(factoryPresetRows()[2])));

        plugin = host::createInstance();
        ASSERT_NE(plugin, nullptr);
        window = std::make_unique<OpenWindow>(*plugin, windowPosition);
        ASSERT_TRUE(hasSize(*window, width, height));
        flow.run(*this);
        closeWindows();
    }
}

// A press on the preset name, held for a moment and released where it was,
// chooses nothing, even where the screen leaves too little room for the whole
// menu above the strip: the edits and the modified mark stay, and the menu
// stays open for a choice, which then works as ever. Run on a 1000 x 700
// screen with the window at its top (its own ctest entry).
TEST_F(Flows, AHeldPressOnThePresetNameChoosesNothing)
{
    namespace id = param_id;
    const auto* screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->totalArea, juce::Rectangle<int>(0, 0, 1000, 700)) << "the screen this case is made for";

    presetFolder().deleteRecursively();
    plugin = host::createInstance();
    ASSERT_NE(plugin, nullptr);
    window = std::make_unique<OpenWindow>(*plugin, juce::Point<int>{0, 0});
    ASSERT_TRUE(hasSize(*window, width, height));

    ASSERT_NO_FATAL_FAILURE(clickSwitch(dbxButton, id::dbxOn));
    ASSERT_TRUE(stripShows("Init", true));
    const auto edited = allValues();
    const auto pressed = window->screenBounds().getPosition() + presetName;

    // Held about as long as a person hesitates; the framework takes a release
    // more than a quarter second after the menu opened for a choice of the
    // row under the pointer.
    const auto holdAndRelease = [&]
    {
        ASSERT_NO_FATAL_FAILURE(pressAndHoldName());
        EXPECT_FALSE(menu.contains(pressed)) << "a row of the menu lies under the pressed point";
        pump(900);
        x_server::leftButton(false);
    };

    ASSERT_NO_FATAL_FAILURE(holdAndRelease());
    // The menu lights the row the pointer moves to only after it has handled
    // the release: had the release chosen something, the menu would be gone.
    juce::Image lit;
    ASSERT_NO_FATAL_FAILURE(pointInMenu(factoryRow(3), lit));
    saveScreenshot(x_server::grab(window->screenBounds().getUnion(menu)), "flow-held-press-menu");
    EXPECT_TRUE(menuIsOpen()) << "the release closed the menu";
    EXPECT_EQ(allValues(), edited) << "the release chose a preset";

    x_server::tapKey(XK_Escape);
    ASSERT_TRUE(waitUntil([&] { return !menuIsOpen(); }, "Escape to close the menu"));
    EXPECT_TRUE(stripShows("Init", true));
    EXPECT_EQ(allValues(), edited);

    // The same menu after a held press still chooses by a click on a row.
    constexpr int row = 3;
    ASSERT_NO_FATAL_FAILURE(holdAndRelease());
    ASSERT_NO_FATAL_FAILURE(chooseInMenu(factoryRow(row)));
    EXPECT_TRUE(waitUntil([&] { return holdsFactoryRow(row); }, "the parameters of the factory row"));
    EXPECT_TRUE(stripShows(factoryPresetRows()[row].name, false));
}
