#pragma once

#include <QString>

namespace ventrale {

// The ECMAScript Number-to-String text of x: the shortest digits that read back as the same
// double, plain from 1e-6 up to below 1e21 and in exponent form outside ("1e-7", "1.5e+21"),
// "NaN", "Infinity" and "-Infinity" for the non-finite values.
QString ecmaNumberText(double x);

} // namespace ventrale
