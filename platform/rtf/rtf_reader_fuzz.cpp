// Fuzz target of the RTF reader: whatever the input, reading never fails or
// overruns, and the model read survives a write and a second read unchanged,
// both as a complete document and as a stored fragment.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/rtf/rtf_reader.h"
#include "platform/rtf/rtf_writer.h"

namespace {

void Check(const nivra::TRtfDocument& first, const nivra::TRtfDocument& second,
           const std::string& written) {
  if (first == second)
    return;
  std::fprintf(stderr, "round trip changed the model\nfirst:\n%s\nwritten:\n%s\nsecond:\n%s\n",
               nivra::DescribeRtf(first).c_str(), written.c_str(),
               nivra::DescribeRtf(second).c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  nivra::TRtfCharFormat base;
  base.size = 20;

  const nivra::TRtfDocument doc = nivra::ReadRtf(in, base);
  const std::string document = nivra::WriteRtfDocument(doc, base);
  Check(doc, nivra::ReadRtf(document, base), document);

  // As a fragment the tables are not written; the runs must survive.
  nivra::TRtfDocument body;
  body.paragraphs = doc.paragraphs;
  const std::string fragment = nivra::WriteRtfFragment(body, base);
  Check(body, nivra::ReadRtf(fragment, base), fragment);
  return 0;
}
