#pragma once

// Second- and first-order filter sections of the chain. Both run direct form I
// and add 1e-20 to every output (which so enters the feedback) to keep the
// recursion away from subnormal numbers; the offset is not subtracted again.

struct BiquadCoeffs
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0; // a0 = 1 is implied
};

struct BiquadState
{
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;

    double process(double x, const BiquadCoeffs& c)
    {
        const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2 + 1e-20;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void clear() { *this = BiquadState{}; }
};

struct FirstOrderCoeffs
{
    double b0 = 1.0, b1 = 0.0, a1 = 0.0;
};

struct FirstOrderState
{
    double x1 = 0.0, y1 = 0.0;

    double process(double x, const FirstOrderCoeffs& c)
    {
        const double y = c.b0 * x + c.b1 * x1 - c.a1 * y1 + 1e-20;
        x1 = x;
        y1 = y;
        return y;
    }

    void clear() { *this = FirstOrderState{}; }
};
