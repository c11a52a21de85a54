#pragma once
// Number text that does not depend on the process locale.
#include <string>

namespace qxcore {

// "%g" as the C runtime prints it ("0.5", "1e+06", "-3"), always with '.'.
std::string FormatG(double v);

// The leading decimal number of text, like atof: leading white space, an
// optional sign, digits with an optional '.', an optional exponent. No hex,
// "inf" or "nan". 0.0 when there is no number; +-HUGE_VAL on overflow.
double ParseDouble(const char* text);

}  // namespace qxcore
