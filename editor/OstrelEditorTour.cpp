// The guided tour: this product's content, where its targets sit on the panel,
// and the strip's guide controls.
#include "OstrelEditor.h"

#include "LumadriftTourContent.h"
#include "StripTheme.h"
#include "TourTargets.h"

namespace
{
// Turns the host wrapper into the format label passed to the tour content; any other wrapper type
// gives an empty string.
juce::String formatName(juce::AudioProcessor::WrapperType type)
{
    switch (type)
    {
        case juce::AudioProcessor::wrapperType_VST3:
            return "VST3";
        case juce::AudioProcessor::wrapperType_AudioUnit:
            return "AU";
        case juce::AudioProcessor::wrapperType_Standalone:
            return "Standalone";
        default:
            return {};
    }
}
} // namespace

void OstrelEditor::buildTour()
{
    tour.setContent(lumadriftTourContent(formatName(processorRef.wrapperType)));
    tour.setAccent(ka::StripTheme::readableOnDark(juce::Colour(0xffe49631)));
    // The tour asks for each target's rectangle by id; an id missing from kRects gets an empty
    // rectangle.
    tour.targetBounds = [this](const juce::String& id) { return tourTargetBounds(id); };
    tour.onChanged = [this] { mirrorTourOnStrip(); };

    strip.guideAvailable = true;
    strip.repaint();
    // The guide button only toggles visibility; prev and next pass page minus or plus one to goTo,
    // which is left to handle the range.
    strip.onGuide = [this]
    {
        if (tour.isVisible())
            tour.hide();
        else
            tour.show();
    };
    strip.onGuidePrev = [this] { tour.goTo(tour.page - 1); };
    strip.onGuideNext = [this] { tour.goTo(tour.page + 1); };

    addChildComponent(tour);
}

// Linear search of kRects, each design unit scaled and rounded separately: inputGain's x of 76 at
// scale 0.45 gives 34.2, drawn at 34.
juce::Rectangle<int> OstrelEditor::tourTargetBounds(const juce::String& id) const
{
    for (const auto& row : ldtour::kRects)
    {
        if (id == row.id)
        {
            const auto s = scale;
            return {juce::roundToInt((float)row.x * s), juce::roundToInt((float)row.y * s),
                    juce::roundToInt((float)row.w * s), juce::roundToInt((float)row.h * s)};
        }
    }

    return {};
}

void OstrelEditor::mirrorTourOnStrip()
{
    const auto& pages = tour.content.pages;
    // Page 0 is the start page titled START, and page n shows pages[n - 1], so the total is
    // pages.size() + 1: five content pages give a count of 6.
    const auto title = tour.page == 0 ? juce::String("START") : pages[(size_t)(tour.page - 1)].title.toUpperCase();
    strip.setGuideState(tour.isVisible(), tour.page, (int)pages.size() + 1, title);
}
