// The state a VST3 host stores, and restoring it in a new instance.
#include <gtest/gtest.h>

#include <string>

#include "LoadedPlugin.h"

TEST(HostState, RoundTripsIntoANewInstance)
{
    auto saved = host::createInstance();
    ASSERT_NE(saved, nullptr);
    const auto& params = saved->getParameters();
    ASSERT_EQ(params.size(), 17);

    // Every value except bypass at index 14 differs from its default, so a restored default cannot
    // pass for a restored value.
    const float newValues[] = {0.75f, 0.2f, 0.9f, 1.0f, 0.4f, 0.3f, 0.6f, 0.1f,
                               1.0f,  0.0f, 0.0f, 1.0f, 0.5f, 0.8f, 0.0f, 1.0f};
    for (int i = 0; i < 16; ++i)
        params[i]->setValueNotifyingHost(newValues[i]);

    // The module's own bytes: our blob, then the wrapper's private trailer.
    const auto ownState = host::componentState(*saved);
    // More than the 9 bytes of an empty blob, so some text is present.
    ASSERT_GT(ownState.getSize(), 9u);
    EXPECT_EQ(std::memcmp(ownState.getData(), "VC2!", 4), 0);
    const std::string bytes((const char*)ownState.getData(), ownState.getSize());
    // The wrapper's trailer ends with this 15-character marker.
    EXPECT_EQ(bytes.substr(bytes.size() - 15), "JUCEPrivateData");
    // getXmlFromBinary reads only the prefixed blob and ignores the trailer after it.
    const auto xml = juce::AudioProcessor::getXmlFromBinary(ownState.getData(), (int)ownState.getSize());
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "OstrelParams");

    juce::MemoryBlock blob;
    // The full host state, which carries the component bytes as base64 inside XML.
    saved->getStateInformation(blob);

    auto restored = host::createInstance();
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(blob.getData(), (int)blob.getSize());

    const auto& restoredParams = restored->getParameters();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(restoredParams[i]->getValue(), params[i]->getValue(), 1e-6f) << "parameter " << i;
}
