// Parses and formats one million attribute texts of each typical shape and
// prints the rate. Goal: at least one million attributes a second each way.
//   usage: attribute_bench [count]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/attribute.h"

namespace {

using nivra::TAttrCharacter;
using nivra::TAttrCharInfo;
using nivra::TAttribute;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

struct Shape {
  const char* text;
  const TAttrCharInfo* character;
};

}  // namespace

int main(int argc, char** argv) {
  const long count = argc > 1 ? std::atol(argv[1]) : 1000000;
  const TAttrCharInfo multistate(7, TAttrCharacter::kUnorderedMultistate, {11, 12, 13, 14});
  const TAttrCharInfo real(8, TAttrCharacter::kRealNumeric);
  const Shape shapes[] = {
      {"1/3<rarely>/2", &multistate},
      {"2-4.5(-6)", &real},
      {"<long text comment>", &multistate},
  };
  size_t sink = 0;
  for (const Shape& s : shapes) {
    TAttribute a(s.character->CharId());
    auto start = Clock::now();
    for (long i = 0; i < count; ++i) {
      a.Reset(s.character->CharId());
      a.Parse(s.text, s.character, TAttribute::kModeAttributeText);
      sink += a.code.size();
    }
    const double parse = Seconds(start);
    start = Clock::now();
    for (long i = 0; i < count; ++i)
      sink += a.Format(s.character).size();
    const double format = Seconds(start);
    std::printf("%-22s parse %6.2f M/s   format %6.2f M/s   (\"%s\")\n", s.text,
                count / parse / 1e6, count / format / 1e6, a.Format(s.character).c_str());
  }
  // The shape "1/3<rarely> 2" has a blank outside the comment: it is refused.
  {
    long refused = 0;
    const auto start = Clock::now();
    for (long i = 0; i < count; ++i) {
      TAttribute a(multistate.CharId());
      try {
        a.Parse("1/3<rarely> 2", &multistate, TAttribute::kModeAttributeText);
      } catch (const nivra::TAttributeParseEx&) {
        ++refused;
      }
    }
    std::printf("%-22s refuse %5.2f M/s   (%ld refused)\n", "1/3<rarely> 2",
                count / Seconds(start) / 1e6, refused);
  }
  return sink == 0;
}
