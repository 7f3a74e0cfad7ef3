#pragma once

// Compensation tables of the automatic gain, in dB. The first index of every
// table is the gain mode (0 = CLEAN, 1 = HOT).
//
// Axes: a drive step k and a LEGACY input step k stand for the control value
// k/15; a MIXER input step k stands for the input level Mixer::kInputDb[k];
// a bias or wear step k stands for the control value k/7; the speed index is
// 0 for 3.75 ips and 2 for 1.875 ips (the middle entry equals the last).
//
// The four [2][16][16] tape-in tables ([gain mode][drive step][input step])
// are measured on the engine by tools/autogain and written to
// AutoGainTapeInTables.cpp; the rows fixed in advance are below, and the
// calibration keeps them exactly.
namespace Lumadrift::AutoGainLUT
{
extern const float kCompDb_tapeOn[2][16][16];
extern const float kCompDb_tapeOn_dbx[2][16][16];

inline constexpr float kCompDb_tapeOff[2][16] = {
    {18.0f, 18.0f, 18.0f, 18.0f, 17.7071f, 11.9511f, 7.1741f, 3.1387f, -0.3059f, -3.3913f, -6.1476f, -8.5631f,
     -10.6407f, -12.2944f, -13.5498f, -14.5313f},
    {18.0f, 18.0f, 18.0f, 11.6258f, 1.3452f, -6.1131f, -10.9871f, -13.5815f, -14.76f, -15.2486f, -15.4187f, -15.4564f,
     -15.4422f, -15.4087f, -15.3701f, -15.3308f},
};

inline constexpr float kSpeedOffsetDb[2][3] = {{0.0f, 0.0047f, 0.0047f}, {0.0f, 0.6917f, 0.6917f}};
inline constexpr float kSpeedOffsetDb_dbx[2][3] = {{0.0f, 0.0108f, 0.0108f}, {0.0f, 0.7376f, 0.7376f}};

inline constexpr float kBiasOffsetDb[2][8] = {
    {0.1914f, -0.3335f, -0.4574f, -0.2365f, 0.3858f, 1.2905f, 2.2258f, 3.104f},
    {1.4229f, 0.5144f, 0.0098f, -0.099f, 0.3756f, 1.3593f, 2.5028f, 3.7332f},
};
inline constexpr float kBiasOffsetDb_dbx[2][8] = {
    {0.9071f, 0.3209f, 0.025f, -0.0458f, 0.1765f, 0.6826f, 1.2877f, 1.9519f},
    {2.3232f, 1.3203f, 0.5972f, 0.1326f, 0.1267f, 0.6275f, 1.36f, 2.3199f},
};

inline constexpr float kWearOffsetDb[2][8] = {
    {0.0f, 0.0728f, 0.1631f, 0.292f, 0.6057f, 0.964f, 1.4296f, 2.1601f},
    {0.0f, 0.5068f, 1.0736f, 1.8598f, 3.0234f, 4.3195f, 5.765f, 7.4935f},
};
inline constexpr float kWearOffsetDb_dbx[2][8] = {
    {0.0f, 0.0637f, 0.1492f, 0.2773f, 0.4995f, 0.7981f, 1.2039f, 1.8822f},
    {0.0f, 0.5323f, 1.1311f, 1.9658f, 3.0628f, 4.3327f, 5.7399f, 7.4075f},
};

namespace Mixer
{
// Input level in dB at each MIXER input step; step 5 (0 dB) is unity, inputGain 0.5.
inline constexpr float kInputDb[16] = {-20.0089f, -14.0152f, -8.998f,  -6.0108f, -2.9781f, 0.0f,
                                       3.0086f,   5.9833f,   9.0019f,  12.0064f, 14.9968f, 18.0156f,
                                       22.0383f,  26.9523f,  33.0012f, 40.0244f};

extern const float kCompDb_tapeOn[2][16][16];
extern const float kCompDb_tapeOn_dbx[2][16][16];

inline constexpr float kCompDb_tapeOff[2][16] = {
    {18.0f, 14.1469f, 9.1296f, 6.1423f, 3.1095f, 0.1313f, -2.8439f, -5.6289f, -8.1274f, -10.2347f, -11.8591f, -13.0174f,
     -14.0496f, -14.8121f, -15.3977f, -16.2204f},
    {18.0f, 14.1469f, 9.1296f, 6.1424f, 3.1133f, 0.2433f, -2.2049f, -3.9373f, -5.1554f, -6.0161f, -6.6723f, -7.1533f,
     -7.5653f, -7.8423f, -8.0552f, -8.484f},
};

inline constexpr float kSpeedOffsetDb[2][3] = {{0.0f, 0.1283f, 0.1283f}, {0.0f, 0.5178f, 0.5178f}};
inline constexpr float kSpeedOffsetDb_dbx[2][3] = {{0.0f, 0.0295f, 0.0295f}, {0.0f, 0.4346f, 0.4346f}};

inline constexpr float kBiasOffsetDb[2][8] = {
    {-0.1943f, -0.7021f, -0.744f, -0.3578f, 0.5321f, 1.7535f, 2.9962f, 4.1007f},
    {0.7042f, -0.0543f, -0.3679f, -0.2392f, 0.4862f, 1.6697f, 2.9508f, 4.1894f},
};
inline constexpr float kBiasOffsetDb_dbx[2][8] = {
    {0.7444f, 0.1617f, -0.0959f, -0.0938f, 0.2308f, 0.8366f, 1.5211f, 2.2372f},
    {1.6912f, 0.843f, 0.2994f, 0.0308f, 0.1818f, 0.7446f, 1.4639f, 2.3125f},
};

inline constexpr float kWearOffsetDb[2][8] = {
    {0.0f, 0.0886f, 0.1925f, 0.338f, 0.7804f, 1.2364f, 1.8089f, 2.6668f},
    {0.0f, 0.3322f, 0.708f, 1.2347f, 2.158f, 3.1613f, 4.3147f, 5.7703f},
};
inline constexpr float kWearOffsetDb_dbx[2][8] = {
    {0.0f, 0.0722f, 0.1667f, 0.3077f, 0.5779f, 0.9203f, 1.3761f, 2.1168f},
    {0.0f, 0.3302f, 0.7116f, 1.256f, 2.0319f, 2.9526f, 4.0204f, 5.3791f},
};
} // namespace Mixer

// Rows of the tape-in tables that are fixed in advance (input steps 0 to 15).
// The calibration writes them unchanged into the measured tables.
struct FixedTapeInRow
{
    bool mixerModel;
    bool dbx;
    int gainMode;
    int driveStep;
    float values[16];
};

inline constexpr FixedTapeInRow kFixedTapeInRows[] = {
    {false,
     false,
     0,
     0,
     {18.0f, 18.0f, 18.0f, 18.0f, 17.4367f, 11.6829f, 6.9122f, 2.8923f, -0.5191f, -3.5396f, -6.1839f, -8.4503f,
      -10.385f, -11.9337f, -13.1173f, -14.0384f}},
    {false,
     false,
     0,
     15,
     {18.0f, 18.0f, 18.0f, 18.0f, 16.9965f, 11.8542f, 8.2533f, 5.8383f, 4.234f, 3.1158f, 2.3348f, 1.7868f, 1.3849f,
      1.0921f, 0.8796f, 0.7196f}},
    {false,
     false,
     1,
     0,
     {18.0f, 18.0f, 18.0f, 11.3578f, 1.1106f, -6.2002f, -10.8478f, -13.2958f, -14.4013f, -14.8522f, -15.0084f,
      -15.0459f, -15.038f, -15.0132f, -14.9837f, -14.9533f}},
    {true,
     false,
     0,
     0,
     {18.0f, 13.8243f, 8.8103f, 5.828f, 2.8061f, -0.1497f, -3.0792f, -5.7791f, -8.1513f, -10.1043f, -11.5765f,
      -12.5872f, -13.4372f, -14.0229f, -14.4445f, -14.9651f}},
    {true,
     false,
     1,
     15,
     {18.0f, 16.2818f, 13.7306f, 12.6352f, 11.7968f, 11.1901f, 10.7481f, 10.5028f, 10.4127f, 10.395f, 10.4063f,
      10.4178f, 10.4256f, 10.4152f, 10.3394f, 10.1856f}},
};

// Bounds of the tape-in tables: the cap at the quiet end of the input axis
// and the lowest entry of each table.
inline constexpr float kCompCapDb = 18.0f;
inline constexpr float kLowestTapeOnDb = -15.0459f;
inline constexpr float kLowestTapeOnDbxDb = -12.0565f;
inline constexpr float kLowestMixerTapeOnDb = -14.9651f;
inline constexpr float kLowestMixerTapeOnDbxDb = -10.225f;
} // namespace Lumadrift::AutoGainLUT
