#pragma once

// Elliptic low-pass cascades for the oversampled sections: an 11th-order
// elliptic low-pass whose passband ends just below the host's Nyquist
// frequency, realised as six second-order sections per factor. The
// StereoOversampler runs them.
namespace EllipticOSChainD
{
// Rows of (b0, b1, b2, a1, a2), a0 = 1 implied.
extern const double kSOS4x[6][5];
extern const double kSOS8x[6][5];
} // namespace EllipticOSChainD
