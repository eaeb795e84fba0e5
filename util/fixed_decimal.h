// Numbers in fixed notation, as "%.*f" of the C locale writes them.
#pragma once

#include <string>

namespace nivra {

// Appends value with `decimals` digits after the point (0: no point),
// correctly rounded from the exact binary value, ties to even, "-" for a
// negative sign bit (so -0.001 gives "-0.00"), whatever the process locale.
// decimals is clamped to 0..255. A value whose text would pass 400
// characters (a double beyond about 1e140 with many decimals) appends
// nothing.
void AppendFixedDecimal(std::string& out, double value, int decimals);

}  // namespace nivra
