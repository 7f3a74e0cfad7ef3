#pragma once

#include "EditorProbe.h"
#include "ParameterIds.h"

#include <gtest/gtest.h>

#include <memory>

namespace editor_test
{

/** A processor with its editor, both real; the editor can be closed and reopened. */
struct EditorFixture : testing::Test
{
    OstrelProcessor processor;
    std::unique_ptr<OstrelEditor> editor;

    void SetUp() override { open(); }
    void TearDown() override { editor.reset(); }

    OstrelEditor& open()
    {
        editor = std::make_unique<OstrelEditor>(processor);
        return *editor;
    }

    InnerPanel& panel() { return EditorProbe::inner(*editor); }
    ka::BottomStrip& strip() { return EditorProbe::strip(*editor); }
    void tick() { EditorProbe::tick(*editor); }

    float raw(const char* id) const { return processor.apvts.getRawParameterValue(id)->load(); }

    /** A host-side change of a parameter's normalised value. */
    void automate(const char* id, float normalised)
    {
        processor.apvts.getParameter(id)->setValueNotifyingHost(normalised);
    }

    void useLegacyModel()
    {
        processor.apvts.state.setProperty("model", "LEGACY", nullptr);
        processor.applyModelFromState();
        ASSERT_FALSE(processor.mixerModel.load());
    }

    /** A press on the gain-mode switch that ends in a click, as the framework
        delivers it: the listener sees the press, the switch clicks, the listener
        sees the release. */
    void clickGainModeSwitch();

    /** A press on the gain-mode switch released outside it: no click. */
    void pressGainModeSwitchWithoutClick();
};

/** An image of one colour. */
juce::Image solidImage(int width, int height, juce::Colour colour);

/** PNG bytes of an image. */
juce::MemoryBlock pngBytes(const juce::Image& image);

} // namespace editor_test
