// The embedded pictures, decoded into the panel and its looks.
#include "OstrelEditor.h"

#include "BinaryData.h"
#include "KnobSpriteCache.h"

#include <thread>
#include <vector>

namespace
{
struct KnobStripSource
{
    SpriteKnobLNF InnerPanel::*lnf;
    const char* colour;
    int colourSize;
    const char* alpha;
    int alphaSize;
};

const KnobStripSource knobStrips[] = {
    {&InnerPanel::knobRed, BinaryData::pot_red_jpg, BinaryData::pot_red_jpgSize, BinaryData::pot_red_a_png,
     BinaryData::pot_red_a_pngSize},
    {&InnerPanel::knobOrange, BinaryData::pot_orange_jpg, BinaryData::pot_orange_jpgSize, BinaryData::pot_orange_a_png,
     BinaryData::pot_orange_a_pngSize},
    {&InnerPanel::knobGreen, BinaryData::pot_green_jpg, BinaryData::pot_green_jpgSize, BinaryData::pot_green_a_png,
     BinaryData::pot_green_a_pngSize},
    {&InnerPanel::knobGreen2, BinaryData::pot_green2_jpg, BinaryData::pot_green2_jpgSize, BinaryData::pot_green2_a_png,
     BinaryData::pot_green2_a_pngSize},
    {&InnerPanel::knobBlue, BinaryData::pot_blue_jpg, BinaryData::pot_blue_jpgSize, BinaryData::pot_blue_a_png,
     BinaryData::pot_blue_a_pngSize},
};

juce::Image picture(const char* data, int size)
{
    return juce::ImageCache::getFromMemory(data, size);
}

void setSwitchImages(SwitchLNF& lnf, const char* offData, int offSize, const char* onData, int onSize)
{
    lnf.offImage = picture(offData, offSize);
    lnf.onImage = picture(onData, onSize);
}

// Decoding the film strips (ten pictures of 25452 x 252) is most of the cost of
// the first window of a process. The sources of strips no open editor holds are
// decoded side by side into the framework's image cache, from which the merges
// then take them; the decoders and the cache are safe to use from any thread.
void decodeMissingStripSourcesInParallel()
{
    std::vector<std::pair<const char*, int>> sources;

    for (const auto& strip : knobStrips)
    {
        if (!isKnobSpriteShared(strip.colour))
        {
            sources.emplace_back(strip.colour, strip.colourSize);
            sources.emplace_back(strip.alpha, strip.alphaSize);
        }
    }

    std::vector<std::thread> decoders;
    decoders.reserve(sources.size());

    for (const auto& [data, size] : sources)
        decoders.emplace_back([data = data, size = size] { juce::ImageCache::getFromMemory(data, size); });

    for (auto& decoder : decoders)
        decoder.join();
}
} // namespace

void OstrelEditor::loadImages()
{
    using namespace BinaryData;

    inner.background = picture(pannello_jpg, pannello_jpgSize);
    inner.vuOn = picture(vu_on_png, vu_on_pngSize);
    inner.vuOff = picture(vu_off_png, vu_off_pngSize);

    decodeMissingStripSourcesInParallel();

    for (const auto& strip : knobStrips)
        loadKnobSprite(inner.*strip.lnf, strip.colour, strip.colourSize, strip.alpha, strip.alphaSize);

    setSwitchImages(inner.switchDrive, switch_drive_clean_png, switch_drive_clean_pngSize, switch_drive_hot_png,
                    switch_drive_hot_pngSize);
    setSwitchImages(inner.switchAuto, switch_auto_off_png, switch_auto_off_pngSize, switch_auto_on_png,
                    switch_auto_on_pngSize);
    // The power switch pictures the machine's power: "on" while the plug-in is not bypassed.
    setSwitchImages(inner.switchBypass, switch_bypass_on_png, switch_bypass_on_pngSize, switch_bypass_off_png,
                    switch_bypass_off_pngSize);
    setSwitchImages(inner.switchSmall, switch_small_off_png, switch_small_off_pngSize, switch_small_on_png,
                    switch_small_on_pngSize);
    setSwitchImages(inner.switchBig, switch_big_off_png, switch_big_off_pngSize, switch_big_on_png,
                    switch_big_on_pngSize);

    inner.faderCap = picture(fader_cap_png, fader_cap_pngSize);
}
