#include "blocks/EllipticOSChain.h"

namespace EllipticOSChainD
{
// 4x: the first row has a second-order numerator over a first-order
// denominator, the second a first-order numerator (1 + z^-1) over a
// second-order denominator.
const double kSOS4x[6][5] = {
    {0.000228416, 6.5507e-05, 0.000228416, -0.764948142, 0}, {1, 1, 0, -1.523553744, 0.633321141},
    {1, -0.824589152, 1, -1.510265249, 0.7405502},           {1, -1.196569386, 1, -1.500035781, 0.845873457},
    {1, -1.334866744, 1, -1.49927418, 0.923024113},          {1, -1.383916702, 1, -1.512613732, 0.976898483},
};

// 8x: the first row is a true first-order section.
const double kSOS8x[6][5] = {
    {5.853e-05, 5.853e-05, 0, -0.878709416, 0},      {1, -1.044883364, 1, -1.769881184, 0.799043692},
    {1, -1.643675585, 1, -1.79767534, 0.858541608},  {1, -1.776913762, 1, -1.825546207, 0.916439479},
    {1, -1.820911135, 1, -1.847743949, 0.958498006}, {1, -1.835881904, 1, -1.867101739, 0.987628979},
};
} // namespace EllipticOSChainD
