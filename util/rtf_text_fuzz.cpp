// Stored texts come from data sets and directives files of unknown origin:
// every conversion must end, stay in bounds and give well-formed output.
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/text_util.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);

  std::string plain = input;
  const bool plainSkipped = nivra::RtfToPlainText(plain);
  std::string utf8 = input;
  const bool utf8Skipped = nivra::RtfToUtf8(utf8);
  if (plainSkipped != utf8Skipped)
    __builtin_trap();
  // The UTF-8 form is one the wide conversion reads back.
  if (nivra::Utf8ToWide(utf8, nullptr, 0) < 0)
    __builtin_trap();

  std::string s = input;
  nivra::TidyRtf(s, true);
  s = input;
  nivra::FilterComments(s, nivra::kFilterRemoveAll);
  s = input;
  nivra::FilterComments(s, nivra::kFilterUnwrapLeading);
  s = input;
  nivra::CollapseBlanks(s);
  s = input;
  nivra::EscapeRtfSpecialChars(s, (size & 1) != 0);
  std::u16string wide;
  nivra::Utf8ToWide(utf8, wide);
  s = input;
  nivra::AddUnicodeEscapes(s, wide);
  return 0;
}
