#pragma once

#include "TourContent.h"

/** The guided tour's words for this product; the footer names the plug-in
    format it was loaded as (empty: none). */
ka::TourContent lumadriftTourContent(const juce::String& formatName);
