// The compiled-in presets: their names and order, their exact text, and the
// values each one puts into a processor.
#include "FactoryPresets.h"
#include "PresetTestSupport.h"

namespace id = param_id;
using preset_test::PresetTest;

namespace
{
using FactoryPresets = PresetTest;

// The eighteen factory names in the order the manager must list them. The same array also builds
// the StringArray that getPresetNames is compared with.
const char* const expectedNames[] = {
    "Init",       "Classic Tape",     "Bedroom 4-Track", "Cassette Dub", "Slow Burn",    "Ghost Town",
    "Vocal Air",  "Drum Glue",        "Guitar Rock",     "Bass Fat",     "Synth Mellow", "DBX Squeeze",
    "Tape Crush", "Full Destruction", "Service Manual",  "Line Level",   "Trim Crunch",  "Fader Heat",
};
} // namespace

// Opening a manager makes preset 0 current without applying it, so the processor keeps whatever
// values it already had.
TEST_F(FactoryPresets, ListedFirstInTableOrderAndInitIsCurrentOnOpening)
{
    // Whatever state the host restored, a newly opened window starts at preset 0.
    set(id::tapeDrive, 0.9f);
    // The manager is opened only after tapeDrive is moved to 0.9. That lets the final check tell
    // whether opening applied Init, whose tapeDrive is 0.
    const auto manager = openManager();

    // Both counts are asserted rather than expected, so the loop below never reads past
    // expectedNames or the presets vector.
    ASSERT_EQ(manager->numFactoryPresets, 18);
    ASSERT_EQ(manager->presets.size(), 18u) << "an empty home holds no user presets";
    for (int i = 0; i < 18; ++i)
    {
        EXPECT_EQ(manager->presets[(size_t)i].name, expectedNames[i]) << i;
        EXPECT_TRUE(manager->presets[(size_t)i].isFactory) << i;
    }
    // The list of names the menu shows must match the entries one for one and in the same order.
    EXPECT_EQ(manager->getPresetNames(), juce::StringArray(expectedNames, 18));

    // Preset 0 is current, yet neither the modified flag nor the atomic dirty flag is set, even
    // though tapeDrive differs from Init's value.
    EXPECT_EQ(manager->currentIndex, 0);
    EXPECT_EQ(manager->getCurrentPresetName(), "Init");
    EXPECT_FALSE(manager->modified);
    EXPECT_FALSE(manager->dirty.load());
    EXPECT_FLOAT_EQ(value(id::tapeDrive), 0.9f) << "opening loads nothing";
}

// The comparison is byte for byte. The CRLF line ends, the blank line after the declaration and
// the two-space indent of the framework's XML writer are all part of the expected text.
TEST_F(FactoryPresets, InitTextIsExact)
{
    // Each value is the float of the table widened to a double and written
    // in the framework's shortest form for doubles.
    const juce::String expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                  "\r\n"
                                  "<OstrelParams stateVersion=\"2\" model=\"MIXER\">\r\n"
                                  "  <PARAM id=\"inputGain\" value=\"0.4869999885559082\"/>\r\n"
                                  "  <PARAM id=\"lowGain\" value=\"0.5\"/>\r\n"
                                  "  <PARAM id=\"highGain\" value=\"0.5\"/>\r\n"
                                  "  <PARAM id=\"tapeDrive\" value=\"0.0\"/>\r\n"
                                  "  <PARAM id=\"wowFlutter\" value=\"0.0\"/>\r\n"
                                  "  <PARAM id=\"wear\" value=\"0.0\"/>\r\n"
                                  "  <PARAM id=\"bias\" value=\"0.5\"/>\r\n"
                                  "  <PARAM id=\"blend\" value=\"0.0\"/>\r\n"
                                  "  <PARAM id=\"outputLevel\" value=\"0.7409999966621399\"/>\r\n"
                                  "  <PARAM id=\"gainMode\" value=\"0.0\"/>\r\n"
                                  "  <PARAM id=\"tapeIn\" value=\"1.0\"/>\r\n"
                                  "  <PARAM id=\"speed\" value=\"0.0\"/>\r\n"
                                  "  <PARAM id=\"tapeType\" value=\"1.0\"/>\r\n"
                                  "  <PARAM id=\"dbxOn\" value=\"0.0\"/>\r\n"
                                  "  <PARAM id=\"bypass\" value=\"0.0\"/>\r\n"
                                  "  <PARAM id=\"autoGain\" value=\"0.0\"/>\r\n"
                                  "</OstrelParams>\r\n";

    // Nine floats fill inputGain through outputLevel, then six integers fill gainMode, tapeIn,
    // speed, tapeType, dbxOn and autoGain. Bypass has no argument and is written as 0.0. For
    // example, 0.487f widens to 0.4869999885559082, while 0.5f is exact and prints as 0.5.
    EXPECT_EQ(makePresetXML(0.487f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.741f, 0, 1, 0, 1, 0, 0), expected);
    // The manager's stored text for preset 0 must equal the same string exactly, not merely parse
    // to the same values.
    EXPECT_EQ(openManager()->presets[0].xml, expected);
}

TEST_F(FactoryPresets, ArgumentsLandInTheirOwnParameters)
{
    // Distinct values per argument catch a swapped pair in the parameter order.
    const auto tree = juce::ValueTree::fromXml(
        makePresetXML(0.01f, 0.02f, 0.03f, 0.04f, 0.05f, 0.06f, 0.07f, 0.08f, 0.09f, 1, 0, 1, 0, 1, 1));

    // Listed in the order the XML children are written, which is not the argument order. Bypass
    // sits between dbxOn and autoGain and takes no argument, so with a last argument of 1,
    // autoGain must be 1 while bypass stays 0.
    const std::pair<const char*, float> expected[] = {
        {id::inputGain, 0.01f},   {id::lowGain, 0.02f}, {id::highGain, 0.03f}, {id::tapeDrive, 0.04f},
        {id::wowFlutter, 0.05f},  {id::wear, 0.06f},    {id::bias, 0.07f},     {id::blend, 0.08f},
        {id::outputLevel, 0.09f}, {id::gainMode, 1.0f}, {id::tapeIn, 0.0f},    {id::speed, 1.0f},
        {id::tapeType, 0.0f},     {id::dbxOn, 1.0f},    {id::bypass, 0.0f},    {id::autoGain, 1.0f},
    };

    // Sixteen children, one per host parameter; asserted so the loop cannot index past expected.
    ASSERT_EQ(tree.getNumChildren(), 16);
    for (int i = 0; i < 16; ++i)
    {
        const auto child = tree.getChild(i);
        EXPECT_EQ(child.getType().toString(), "PARAM");
        EXPECT_EQ(child["id"].toString(), expected[i].first) << i;
        // The writer widens each float to a double and writes it in its shortest exact form.
        // Reading it back as a double and narrowing recovers the float exactly, so an exact
        // comparison holds.
        EXPECT_EQ((float)(double)child["value"], expected[i].second) << expected[i].first;
    }
}

// Each row of the preset table is loaded into a processor whose state differs from it in the
// model, in bypass and in autoGain.
TEST_F(FactoryPresets, EachPresetSetsItsTableValuesInTheMixerModel)
{
    const auto manager = openManager();

    for (int i = 0; i < 18; ++i)
    {
        // Row i of factoryPresetRows is taken to be preset i of the manager, the same index passed
        // to loadPreset below.
        const auto& row = factoryPresetRows()[(size_t)i];
        SCOPED_TRACE(row.name);

        // Start every load from a LEGACY instance with everything moved, bypass and auto gain on.
        switchToLegacy();
        // Every parameter goes to 0.333, bypass to 1, and autoGain to the opposite of the row's
        // value. A parameter the load leaves untouched therefore keeps 0.333 or the flipped flag
        // instead of the row's value.
        for (const char* parameterId : id::all)
            set(parameterId, 0.333f);
        set(id::bypass, 1.0f);
        set(id::autoGain, row.autoGain == 0 ? 1.0f : 0.0f);

        manager->loadPreset(i);

        // Integer columns are converted to float because the parameters hold normalised floats.
        // Bypass is expected to be 0 for every row, whatever it was before the load.
        const std::pair<const char*, float> expected[] = {
            {id::inputGain, row.inputGain},
            {id::lowGain, row.lowGain},
            {id::highGain, row.highGain},
            {id::gainMode, (float)row.gainMode},
            {id::tapeDrive, row.tapeDrive},
            {id::wowFlutter, row.wowFlutter},
            {id::wear, row.wear},
            {id::bias, row.bias},
            {id::speed, (float)row.speed},
            {id::tapeIn, (float)row.tapeIn},
            {id::tapeType, (float)row.tapeType},
            {id::dbxOn, (float)row.dbxOn},
            {id::outputLevel, row.outputLevel},
            {id::blend, row.blend},
            {id::bypass, 0.0f},
            {id::autoGain, (float)row.autoGain},
        };
        // Parameters are looked up by id, so the order of this array need not match the host
        // order.
        for (const auto& [parameterId, v] : expected)
            EXPECT_NEAR(value(parameterId), v, 1e-6f) << parameterId;

        // Loading a factory preset switches the processor from LEGACY to MIXER, both in the atomic
        // flag and in the model property of the state tree.
        EXPECT_TRUE(processor.mixerModel.load());
        EXPECT_EQ(processor.apvts.state["model"].toString(), "MIXER");
        // The load also makes the preset current, so both the index and the name follow i.
        EXPECT_EQ(manager->currentIndex, i);
        EXPECT_EQ(manager->getCurrentPresetName(), row.name);
    }
}
