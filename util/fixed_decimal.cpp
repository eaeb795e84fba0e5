#include "util/fixed_decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace nivra {

namespace {

constexpr uint64_t kPowersOfTen[] = {1,      10,      100,      1000,      10000,
                                     100000, 1000000, 10000000, 100000000, 1000000000};
constexpr int kFastDecimals = 9;
// Values below this have an exact integer mantissa that, times 10^9, fits
// in 128 bits with room for the rounding.
constexpr double kFastLimit = 9007199254740992.0;  // 2^53

// The usual values of descriptions (a few decimals, well below 2^53): the
// exact binary value m / 2^k times 10^d, rounded to an integer, ties to
// even. Returns false for what it does not cover.
bool AppendFast(std::string& out, double value, int decimals) {
  if (decimals > kFastDecimals || !std::isfinite(value))
    return false;
  const double magnitude = std::fabs(value);
  if (magnitude >= kFastLimit)
    return false;
  int exponent = 0;
  const double fraction = std::frexp(magnitude, &exponent);  // magnitude = fraction * 2^exponent
  // magnitude = mantissa / 2^shift, mantissa below 2^53.
  uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
  int shift = 53 - exponent;
  if (shift < 0) {
    mantissa <<= -shift;  // below 2^53 still: magnitude is
    shift = 0;
  }
  const unsigned __int128 scaled =
      static_cast<unsigned __int128>(mantissa) * kPowersOfTen[decimals];  // below 2^83
  unsigned __int128 q = 0;
  if (shift == 0) {
    q = scaled;
  } else if (shift < 128) {
    q = scaled >> shift;
    const unsigned __int128 rest = scaled - (q << shift);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (rest > half || (rest == half && (q & 1) != 0))
      ++q;
  }  // else below 2^83 / 2^128: rounds to 0
  const uint64_t whole = static_cast<uint64_t>(q / kPowersOfTen[decimals]);
  uint64_t part = static_cast<uint64_t>(q % kPowersOfTen[decimals]);
  char buffer[48];
  char* p = buffer;
  if (std::signbit(value))
    *p++ = '-';
  p = std::to_chars(p, buffer + 24, whole).ptr;
  if (decimals > 0) {
    *p++ = '.';
    for (int i = decimals - 1; i >= 0; --i) {
      p[i] = static_cast<char>('0' + part % 10);
      part /= 10;
    }
    p += decimals;
  }
  out.append(buffer, p);
  return true;
}

}  // namespace

void AppendFixedDecimal(std::string& out, double value, int decimals) {
  decimals = std::clamp(decimals, 0, 255);
  if (AppendFast(out, value, decimals))
    return;
  char buffer[400];
  const auto r =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (r.ec == std::errc())
    out.append(buffer, r.ptr);
}

}  // namespace nivra
