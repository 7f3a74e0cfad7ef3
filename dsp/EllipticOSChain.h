#pragma once

// Elliptic low-pass cascades for the oversampled sections: an 11th-order
// elliptic low-pass whose passband ends just below the host's Nyquist
// frequency, realised as six second-order sections per factor.
namespace EllipticOSChainD
{
// Rows of (b0, b1, b2, a1, a2), a0 = 1 implied.
extern const double kSOS4x[6][5];
extern const double kSOS8x[6][5];
} // namespace EllipticOSChainD

// Stereo cascade of the elliptic sections (transposed direct form II), left
// and right stored as adjacent lanes. One chain up-samples a section and one
// down-samples it:
//  - up-sampling one host sample at factor n: sub-sample 0 is process(n*xL, n*xR),
//    sub-samples 1..n-1 are process(0, 0);
//  - down-sampling: every oversampled sub-sample goes through process(); the
//    host-rate result is the output for the last sub-sample.
struct EllipticOSChainStereo
{
    int numSections = 0;
    double coeffs[6][5][2] = {}; // section, (b0 b1 b2 a1 a2), lane
    double s1[6][2] = {};
    double s2[6][2] = {};

    // Loads the table of factor 8 (factor 8) or 4 (any other factor) into both
    // lanes and clears the state.
    void prepare(int factor);

    // Clears the state, keeps the coefficients.
    void clear();

    // Runs one stereo sample through the cascade in place.
    void process(double& left, double& right)
    {
        double x[2] = {left, right};
        for (int k = 0; k < numSections; ++k)
        {
            const double(&c)[5][2] = coeffs[k];
            for (int lane = 0; lane < 2; ++lane)
            {
                const double in = x[lane];
                const double y = c[0][lane] * in + s1[k][lane];
                s1[k][lane] = c[1][lane] * in - c[3][lane] * y + s2[k][lane];
                s2[k][lane] = c[2][lane] * in - c[4][lane] * y;
                x[lane] = y;
            }
        }
        left = x[0];
        right = x[1];
    }
};
