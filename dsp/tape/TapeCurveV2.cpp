#include "tape/TapeCurveV2.h"

#include "blocks/SoftClip.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// Degree-15 power series in Estrin's pairing.
double evaluateEstrin(const double* s, double g)
{
    const double g2 = g * g;
    const double g4 = g2 * g2;
    const double high =
        ((s[15] * g + s[14]) * g2 + (s[13] * g + s[12])) * g4 + ((s[11] * g + s[10]) * g2 + (s[9] * g + s[8]));
    const double low = ((s[7] * g + s[6]) * g2 + (s[5] * g + s[4])) * g4 + ((s[3] * g + s[2]) * g2 + (s[1] * g + s[0]));
    return high * (g4 * g4) + low;
}

uint64_t bitsOf(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}
} // namespace

void TapeCurveV2::fcFit(const double* nodes, const double* values, double* out)
{
    // Chebyshev coefficients of the interpolant through the 16 nodes.
    double c[16] = {};
    for (int k = 0; k < 16; ++k)
    {
        double sum = 0.0;
        for (int i = 0; i < 16; ++i)
        {
            const double t = nodes[i];
            double tPrev = 1.0; // T_0
            double tk = t;      // T_1
            double value = 1.0;
            if (k == 1)
                value = t;
            for (int n = 2; n <= k; ++n)
            {
                const double next = 2.0 * t * tk - tPrev;
                tPrev = tk;
                tk = next;
                value = next;
            }
            sum += values[i] * value;
        }
        c[k] = 0.125 * sum;
    }
    c[0] = c[0] / 2.0;

    // Expand each T_k into powers of g by the same recurrence and sum.
    double tPrev[16] = {1.0};     // T_0
    double tCur[16] = {0.0, 1.0}; // T_1
    for (int j = 0; j < 16; ++j)
        out[j] = c[0] * tPrev[j];
    for (int j = 0; j < 16; ++j)
        out[j] += c[1] * tCur[j];
    for (int k = 2; k < 16; ++k)
    {
        double tNext[16];
        tNext[0] = -tPrev[0];
        for (int j = 1; j < 16; ++j)
            tNext[j] = 2.0 * tCur[j - 1] - tPrev[j];
        for (int j = 0; j < 16; ++j)
        {
            out[j] += c[k] * tNext[j];
            tPrev[j] = tCur[j];
            tCur[j] = tNext[j];
        }
    }
}

void TapeCurveV2::fcBuild(double p)
{
    double nodes[16];
    double low[16], high[16], root[16];
    const double inversePower = -1.0 / p;
    for (int i = 0; i < 16; ++i)
    {
        nodes[i] = std::cos((i + 0.5) * 3.141592653589793 * 0.0625);
        const double u = (3.0 + nodes[i]) / 2.0;
        low[i] = std::pow(0.5 * u, p);
        high[i] = std::pow(u, -p);
        root[i] = std::pow(u, inversePower);
    }
    fcFit(nodes, low, lowPoly);
    fcFit(nodes, high, highPoly);
    fcFit(nodes, root, rootPoly);
    for (int j = 0; j <= 40; ++j)
        pow2Table[j] = std::exp2(-p * j);
    fitPower = p;

#if defined(__SSE2__)
    for (int i = 0; i < 16; ++i)
    {
        for (int lanesAbove = 0; lanesAbove < 4; ++lanesAbove)
            for (int lane = 0; lane < 2; ++lane)
                pairLowHigh[lanesAbove][i][lane] = (lanesAbove >> lane) & 1 ? highPoly[i] : lowPoly[i];
        pairRoot[i][0] = pairRoot[i][1] = rootPoly[i];
    }
    for (int j = 0; j <= 40; ++j)
        twicePow2Table[j] = 2.0 * pow2Table[j];
#endif
}

void TapeCurveV2::set(double newScale, double power, double bias)
{
    scale = newScale;
    if (bitsOf(power) != bitsOf(fitPower))
        fcBuild(power);
    biasOffset = bias;
    invScale = 1.0 / newScale;
    biasCurve = curve(bias);
}

double TapeCurveV2::curve(double x) const
{
    const double e = std::abs(x) * invScale;

    // e = m * 2^k with m in [1, 2), read from the stored double.
    const uint64_t bits = bitsOf(e);
    const int k = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
    const uint64_t mantissaBits = (bits & 0x000fffffffffffffull) | 0x3ff0000000000000ull;
    double m;
    std::memcpy(&m, &mantissaBits, sizeof m);
    int f = k >= 0 ? k : -k - 1;
    if (f > 40)
        f = 40;
    const double g = 2.0 * m - 3.0;

    const bool above = e >= 1.0;
    const double z = above ? evaluateEstrin(highPoly, g) * pow2Table[f] // e^-p
                           : evaluateEstrin(lowPoly, g) * pow2Table[f]; // e^p
    const double r = evaluateEstrin(rootPoly, 2.0 * z - 1.0);           // (1 + z)^(-1/p)
    if (above)
        return (x >= 0.0 ? scale : -scale) * r;
    return x * r;
}

double TapeCurveV2::processMemory(double x, double feedback, double slew, double& prevIn, double& prevOut) const
{
    const double d = fastTanh(100.0 * (x - prevIn));
    const double u = feedback * prevOut + x - slew * d + biasOffset;
    const double y = curve(u) - biasCurve;
    prevIn = x;
    prevOut = y;
    return y;
}
