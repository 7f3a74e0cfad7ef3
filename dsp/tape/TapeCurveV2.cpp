/*
 * Fits the three polynomials that the header's inline curve evaluates, and refreshes them from
 * set(). fcBuild samples each target power at 16 Chebyshev nodes and fcFit turns those samples
 * into power-series coefficients. set then stores the scale and bias and measures the curve at the
 * bias, so the fits must already exist.
 */
#include "tape/TapeCurveV2.h"

#include <cmath>
#include <cstdint>
#include <cstring>

void TapeCurveV2::fcFit(const double* nodes, const double* values, double* out)
{
    // Chebyshev coefficients of the interpolant through the 16 nodes.
    double c[16] = {};
    // Uses orthogonality at the 16 nodes: c_k = (2/16) times the sum of values[i] * T_k(nodes[i]),
    // and c_0 is halved afterwards.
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
        // Doubling T_k shifts its powers up by one, so the constant term of T_{k+1} is just minus
        // that of T_{k-1}.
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
        // Maps node -1..1 onto U = 1..2, the inverse of g = 2U - 3.
        const double u = (3.0 + nodes[i]) / 2.0;
        // Below 1, e = m * 2^k with k < 0 gives e^p = (m/2)^p * 2^(-p(-k-1)). For example, e = 0.3
        // = 1.2 * 2^-2 becomes 0.6^p * 2^-p, hence the halved base here and curve's table index
        // -k-1.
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

#if defined(LUMADRIFT_SSE2_LANES)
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
    if (tape_curve::bitsOf(power) != tape_curve::bitsOf(fitPower))
        fcBuild(power);
    biasOffset = bias;
    invScale = 1.0 / newScale;
    // Computed last because curve reads the refitted polynomials and the new scale.
    biasCurve = curve(bias);
}
