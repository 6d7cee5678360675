#pragma once
// The shortest text of a double that reads back as the same double, written as std::to_chars(first, last, value)
// writes it: the fewest significant digits that round-trip, in fixed notation ("0.25", "1500") or scientific
// ("1e-07", "1.5e+300"), whichever is shorter (fixed on a tie; a whole number in fixed notation has all its exact
// digits); "inf", "-inf" and "nan" for the others. Not every
// C++ library has the floating-point to_chars (the web build's has not), and scenario messages must read the same
// on every platform.

#include <string>

namespace engine {

std::string shortestNumberText(double value);

}  // namespace engine
