/*
 * Computes WCAG 2 relative luminance and contrast against the kit background, and uses the two to
 * lighten a product's colour until it reads on that background.
 */
#include "StripTheme.h"
#include "KitPalette.h"

#include <cmath>

namespace ka
{
namespace
{
// Turns an 8-bit sRGB channel into linear light: a straight line for small values, the power curve
// above the threshold (255 gives 1.0).
double linearChannel(juce::uint8 channel)
{
    const double s = channel / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

constexpr double backgroundLuminancePlusOffset = 0.06171121601287127;
constexpr double minimumContrast = 4.5;
constexpr double nearBlackLuminance = 0.02;
constexpr int maxLighteningSteps = 24;
} // namespace

double relativeLuminance(juce::Colour colour)
{
    return 0.2126 * linearChannel(colour.getRed()) + 0.7152 * linearChannel(colour.getGreen())
           + 0.0722 * linearChannel(colour.getBlue());
}

double contrastOnKitBackground(juce::Colour colour)
{
    return (relativeLuminance(colour) + 0.05) / backgroundLuminancePlusOffset;
}

juce::Colour StripTheme::readableOnDark(juce::Colour colour)
{
    // Lightening a near-black colour is skipped; the kit's default accent is returned as it
    // stands.
    if (relativeLuminance(colour) < nearBlackLuminance)
        return palette::defaultAccent;

    auto candidate = colour;
    float amount = 0.0f;

    // Step 0 tests the colour unchanged. Each later step blends 0.04 more white into the original
    // colour, so the blend does not compound. At step 24 the amount is 0.96 and the candidate is
    // returned even if it still falls short.
    for (int step = 0;; ++step)
    {
        if (contrastOnKitBackground(candidate) >= minimumContrast || step == maxLighteningSteps)
            return candidate;

        amount += 0.04f;
        candidate = colour.interpolatedWith(juce::Colours::white, amount);
    }
}

} // namespace ka
