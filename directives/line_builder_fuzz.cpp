// Fuzz target of the output line builder: arbitrary text flushed in pieces
// with arbitrary indents and modes. Every line must end in CR LF, and apart
// from white space (and the "<" ">" pairs that comment-aware breaking adds)
// the output must hold exactly the text given.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "directives/line_builder.h"

namespace {

class StringSink : public nivra::TLineSink {
 public:
  bool Write(std::string_view bytes) override {
    text.append(bytes);
    return true;
  }
  std::string text;
};

bool IsWhite(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string Visible(const std::string& s, bool dropBrackets) {
  std::string out;
  for (char c : s) {
    if (IsWhite(c) || (dropBrackets && (c == '<' || c == '>')))
      continue;
    out += c;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  nivra::TLineBuilder b;
  StringSink sink;
  b.Open(&sink);
  const bool commentAware = (data[0] & 1) != 0;
  std::string given;
  size_t i = 1;
  while (i < size) {
    // A control byte: indents, line end, and the length of the next piece.
    const uint8_t ctl = data[i++];
    const int first = ctl & 7;
    const int cont = (ctl >> 3) & 7;
    const bool lineEnd = (ctl & 0x40) != 0;
    const size_t n = std::min<size_t>(size - i, (ctl & 0x80) ? 200 : 40);
    std::string piece(reinterpret_cast<const char*>(data + i), n);
    i += n;
    given += piece;
    b.Append(piece);
    b.FlushLine(first, cont, lineEnd, commentAware);
  }
  b.Close();
  const std::string& out = sink.text;
  for (size_t k = 0; k < out.size(); ++k) {
    if (out[k] == '\n' && (k == 0 || out[k - 1] != '\r'))
      std::abort();
    if (out[k] == '\r' && (k + 1 >= out.size() || out[k + 1] != '\n'))
      std::abort();
  }
  if (Visible(out, commentAware) != Visible(given, commentAware))
    std::abort();
  return 0;
}
