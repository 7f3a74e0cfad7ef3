#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace ka
{

/** One control explained on a tour page. */
struct TourItem
{
    juce::String id;    // target id, resolved by the overlay's targetBounds
    juce::String label; // short name, drawn upper-case
    juce::String text;  // one explanatory sentence
};

/** One content page of the tour. */
struct TourPage
{
    juce::String title;          // drawn upper-case
    juce::String text;           // optional paragraph under the title
    std::vector<TourItem> items; // display order; item i is numbered i + 1
    juce::StringArray targets;   // panel sections lit by the page
};

/** A product's tour: the intro page's words and the content pages. */
struct TourContent
{
    juce::String logoFirst, logoSecond;
    juce::String subtitle;
    juce::String intro;
    juce::StringArray steps;
    juce::StringArray introTargets;
    std::vector<TourPage> pages;
    juce::String footer;
    juce::String manualUrl;  // empty: the link does nothing
    juce::String productUrl; // empty: the link does nothing
};

} // namespace ka
