#include "util/fixed_decimal.h"

#include <algorithm>
#include <bit>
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
  // magnitude = mantissa / 2^shift, mantissa below 2^53, from the bits of
  // the double (the implicit leading 1 of a normal number put back).
  const uint64_t bits = std::bit_cast<uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  if (biased != 0)
    mantissa |= uint64_t{1} << 52;
  int shift = 1075 - std::max(biased, 1);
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
  uint64_t whole = 0;
  uint64_t part = 0;
  if (q >> 64 == 0) {
    // The usual case, in the cheaper 64-bit division.
    whole = static_cast<uint64_t>(q) / kPowersOfTen[decimals];
    part = static_cast<uint64_t>(q) % kPowersOfTen[decimals];
  } else {
    whole = static_cast<uint64_t>(q / kPowersOfTen[decimals]);
    part = static_cast<uint64_t>(q % kPowersOfTen[decimals]);
  }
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
  out.append(buffer, static_cast<size_t>(p - buffer));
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
