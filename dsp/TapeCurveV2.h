#pragma once

// Static magnetisation curve of the tape, y = x * (1 + |x/a|^p)^(-1/p): linear
// for small x, approaching +-a, with the knee's hardness set by p. The powers
// are replaced by three degree-15 polynomial fits (rebuilt only when p
// changes) and a table of powers of two, so a sample costs no pow call.
struct TapeCurveV2
{
    double lowPoly[16] = {};   // (U/2)^p on U in [1, 2], in g = 2U - 3
    double highPoly[16] = {};  // U^(-p)
    double rootPoly[16] = {};  // U^(-1/p)
    double pow2Table[41] = {}; // 2^(-p j), j = 0..40
    double scale = 0.5;        // a, the curve's limit
    double fitPower = 0.0;
    double invScale = 2.0;
    double biasOffset = 0.0; // added to the curve's input
    double biasCurve = 0.0;  // curve(biasOffset), removed from the output

    // Power-series coefficients of the degree-15 Chebyshev interpolant through
    // the 16 points (nodes[i], values[i]).
    static void fcFit(const double* nodes, const double* values, double* out);

    // Refits the polynomials and the power table for power p.
    void fcBuild(double p);

    // New scale, power and bias; refits only when the power's bit pattern changed.
    void set(double newScale, double power, double bias);

    // The static curve.
    double curve(double x) const;

    // One sample of the curve with input memory: the previous output fed back
    // by `feedback`, a slew term against the change from the previous input,
    // and the bias offset, whose static output is removed.
    double processMemory(double x, double feedback, double slew, double& prevIn, double& prevOut) const;
};
