#pragma once

// Where each control the tour explains sits on the panel, in design units of the
// 2100 x 880 canvas. Ids are parameter identifiers, "vu" for the meter and
// "panel.*" for the three sections of the panel.
namespace ldtour
{
struct TargetRect
{
    const char* id;
    int x, y, w, h;
};

inline constexpr TargetRect kRects[] = {
    {"inputGain", 76, 305, 200, 200},   {"highGain", 428, 303, 200, 200},     {"gainMode", 45, 618, 120, 235},
    {"autoGain", 190, 618, 115, 235},   {"lowGain", 428, 606, 200, 200},      {"tapeIn", 879, 165, 155, 46},
    {"speed", 1193, 165, 155, 46},      {"tapeDrive", 788, 305, 200, 200},    {"wowFlutter", 1120, 305, 200, 200},
    {"wear", 790, 606, 200, 200},       {"bias", 1120, 606, 200, 200},        {"vu", 1390, 18, 414, 228},
    {"bypass", 1895, 21, 123, 160},     {"tapeType", 1535, 336, 215, 55},     {"dbxOn", 1535, 445, 215, 55},
    {"blend", 1500, 606, 200, 200},     {"outputLevel", 1862, 249, 200, 571}, {"panel.preamp", 10, 148, 678, 722},
    {"panel.tape", 712, 148, 676, 722}, {"panel.output", 1388, 10, 702, 860},
};
} // namespace ldtour
