// Renders the panel pictures that the plug-in embeds:
//   ostrel_artwork <output folder>
// The committed pictures in resources/images are this program's output; run it
// into that folder after changing the artwork.
#include "ArtworkSet.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: ostrel_artwork <output folder>\n";
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile(juce::String::fromUTF8(argv[1]));
    const auto start = juce::Time::getMillisecondCounterHiRes();
    const bool ok = art_set::renderAll(folder);

    std::cout << (ok ? "rendered " : "FAILED ") << art_set::pictureCount << " pictures into " << folder.getFullPathName()
              << " in " << juce::String((juce::Time::getMillisecondCounterHiRes() - start) / 1000.0, 1) << " s\n";
    return ok ? 0 : 1;
}
