/*
 * Builds the guided tour's words for this product: the two logo halves, subtitle, intro, first
 * steps, then three pages (Preamp, Tape, Output). Each page points at one panel target and lists
 * items keyed by a parameter ID, with a short label and a sentence. The small helpers turn the
 * UTF-8 literals into juce::String, so the typographic characters arrive intact. The footer adds
 * the format name only when one is given.
 */
#include "LumadriftTourContent.h"

namespace
{
// The texts hold typographic characters (minus sign, en dash, the 7/8 fraction).
juce::String text(const char* utf8)
{
    // Decoded explicitly as UTF-8, each escape such as U+2212 stays one character; a juce::String
    // built straight from a char pointer expects ASCII.
    return juce::String::fromUTF8(utf8);
}

ka::TourItem item(const char* id, const char* label, const char* sentence)
{
    // The id has only ASCII characters and is passed as it is; only the label and the sentence go
    // through text().
    return {id, text(label), text(sentence)};
}

ka::TourPage page(const char* title, const char* target, std::vector<ka::TourItem> items)
{
    // Fields not set here keep the defaults of ka::TourPage.
    ka::TourPage p;
    p.title = title;
    p.items = std::move(items);
    // Every page built here gets exactly one target string, such as "panel.preamp".
    p.targets.add(target);
    return p;
}
} // namespace

ka::TourContent lumadriftTourContent(const juce::String& formatName)
{
    ka::TourContent content;
    content.logoFirst = "LUMAD";
    content.logoSecond = "RIFT";
    content.subtitle = "4-track cassette emulator";
    content.intro = "Lumadrift models a 1987 four-track cassette recorder: its mixer, its tape and its transport. "
                    "Use it as subtle analog glue or as full lo-fi destruction.";
    content.steps = {"Load Init: tape in, no drive, flutter or wear.",
                     "Raise DRIVE: nominal at half, +12 dB over at full.", "Add FLUTTER and AGE, a little at a time."};
    // Both intro targets, inputGain and vu, are also item ids on the Preamp and Output pages.
    content.introTargets = {"inputGain", "vu"};

    content.pages.push_back(page("Preamp", "panel.preamp",
                                 {
                                     item("inputGain", "Trim", "Left half cuts; right half trims 0 to +40.1 dB."),
                                     item("highGain", "EQ High",
                                          "Boost or cut at 10 kHz, \u2212"
                                          "10.7 to +10.2 dB."),
                                     item("gainMode", "Drive type", "HOT: fader up, stages run 9.4 dB hotter."),
                                     item("autoGain", "Auto gain",
                                          "Evens out level changes. Tuned for about \u2212"
                                          "18 dBFS."),
                                     item("lowGain", "EQ Low",
                                          "Boost or cut at 100 Hz, \u2212"
                                          "9.1 to +9.5 dB."),
                                 }));

    // Six items here; the Speed sentence uses U+215E and an en dash, both through text().
    content.pages.push_back(page("Tape", "panel.tape",
                                 {
                                     item("tapeIn", "Stop / Rec", "Tape section in or out. GHOST stays on either way."),
                                     item("speed", "Speed",
                                          "1\u215e ips: more hiss and wow, top ends near 8\u2013"
                                          "11 kHz."),
                                     item("tapeDrive", "Drive", "Print level: nominal at half, +12 dB over at full."),
                                     item("wowFlutter", "Flutter / Wow", "Slow wow, fast flutter and a random drift."),
                                     item("wear", "Age", "Dropouts from 15 %, hiss from the middle, lost highs."),
                                     item("bias", "Bias", "Centre is cleanest. Down: grainy, bright. Up: dark."),
                                 }));

    content.pages.push_back(page("Output", "panel.output",
                                 {
                                     item("vu", "VU",
                                          "Averaged output level. 0 VU = \u2212"
                                          "20.5 dBFS RMS."),
                                     item("bypass", "Power", "Full bypass. A project saved off reopens off."),
                                     item("tapeType", "Type", "Ferric: noisier, top near 11 kHz. Chrome: near 13."),
                                     item("dbxOn", "DBX", "Pulls hiss down when quiet, with a faint breath."),
                                     item("blend", "Ghost", "Smear to 50 % (4 ms); 150 ms echo from 25 %."),
                                     item("outputLevel", "Output", "Master: unity at 70 %, +6 dB at full, mute at 0."),
                                 }));

    content.footer = "Lumadrift 2.1.0";

    // With formatName "Standalone", the footer gains " · Standalone" after the version; the middle
    // dot is non-ASCII, so it too goes through text().
    if (formatName.isNotEmpty())
        content.footer << text(" \u00b7 ") << formatName;

    // No public manual or product page yet: the card's links then do nothing.
    content.manualUrl = {};
    // Both links are set empty explicitly, not left to the defaults.
    content.productUrl = {};
    return content;
}
