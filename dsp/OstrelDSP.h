/*
 * Declares OstrelDSP, whose public noiseSeed starts at a fixed 32-bit constant.
 */
#pragma once
#include <cstdint>
class OstrelDSP { public: std::uint32_t noiseSeed = 0x9e3779b1u; };
