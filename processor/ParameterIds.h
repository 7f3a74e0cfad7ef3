#pragma once

// Identifiers of the 16 host parameters, in host order. They are stored in
// host projects and preset files, so they never change.
namespace param_id
{
inline constexpr const char* inputGain = "inputGain";
inline constexpr const char* lowGain = "lowGain";
inline constexpr const char* highGain = "highGain";
inline constexpr const char* gainMode = "gainMode";
inline constexpr const char* tapeDrive = "tapeDrive";
inline constexpr const char* wowFlutter = "wowFlutter";
inline constexpr const char* wear = "wear";
inline constexpr const char* bias = "bias";
inline constexpr const char* speed = "speed";
inline constexpr const char* tapeIn = "tapeIn";
inline constexpr const char* tapeType = "tapeType";
inline constexpr const char* dbxOn = "dbxOn";
inline constexpr const char* outputLevel = "outputLevel";
inline constexpr const char* blend = "blend";
inline constexpr const char* bypass = "bypass";
inline constexpr const char* autoGain = "autoGain";

inline constexpr const char* all[] = {inputGain,   lowGain, highGain, gainMode, tapeDrive, wowFlutter,
                                      wear,        bias,    speed,    tapeIn,   tapeType,  dbxOn,
                                      outputLevel, blend,   bypass,   autoGain};
inline constexpr int count = 16;
} // namespace param_id
