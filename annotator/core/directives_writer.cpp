// The image-directives writer: one directive kind of the data set back into
// directives text, and that text into a directives file (in place of the
// directive where it was read, appended, or as a new file).
#include "annotator/core/directives_writer.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "annotator/core/dataset_files.h"
#include "annotator/core/directives_parser.h"
#include "annotator/core/local_path.h"
#include "annotator/core/target_file.h"
#include "platform/replace_file.h"
#include "util/ascii.h"

namespace kelvarn {

namespace {

using nivra::IsAsciiSpace;

// Every line the writer emits ends with CR LF, including the bare line from EmptyLine.
constexpr const char* kLineEnd = "\r\n";
// Column where file names start under the taxon and list directives, and where a first figure
// comment's '<' stands.
constexpr int kListIndent = 6;
constexpr int kFontValueIndent = 10;
// Used only when the height provider reports no positive height, either for the chosen font or for
// its default.
constexpr int kDefaultTextHeight = 20;

std::string Blanks(size_t n) {
  return std::string(n, ' ');
}

// Builds output lines of at most `width` characters. Text is appended to the
// current line; when the line grows too long it is broken at the last blank
// that may be broken (not inside a quoted name, not in the leading indent)
// and goes on after the continuation indent. A word longer than a line is
// never cut: it stands whole on a line of its own.
class TLineWriter {
 public:
  TLineWriter(std::string& out, int width) : out_(out), width_(width) {}

  // Indents over 40 are cut to 20, so a long file name cannot leave almost no room on wrapped
  // lines; for example 45 becomes 20, while 40 is kept.
  void SetContinuation(size_t indent) { indent_ = indent > 40 ? 20 : indent; }
  size_t Column() const { return line_.size(); }
  const std::string& Line() const { return line_; }

  // breakable_ holds one flag per character of line_ and must stay the same length. Wrap runs
  // after each append, so the line is broken as soon as a blank lets it.
  void Append(std::string_view text, bool breakable = true) {
    line_.append(text);
    breakable_.insert(breakable_.end(), text.size(), breakable);
    Wrap();
  }

  // Writes the current line (when it holds anything) and starts a new one
  // with `indent` blanks.
  void NewLine(size_t indent) {
    // EndLine writes nothing for an empty line, so calling NewLine twice gives no blank line. The
    // indent blanks are breakable, but BreakAt never breaks inside the leading blanks.
    EndLine();
    Append(Blanks(indent));
  }

  void EndLine() {
    if (!line_.empty())
      Emit(line_.size());
  }

  // Unlike NewLine, this always writes a bare CR LF, even when the current line was already empty.
  void EmptyLine() {
    EndLine();
    out_ += kLineEnd;
  }

 private:
  size_t LeadingBlanks() const {
    size_t i = 0;
    while (i < line_.size() && line_[i] == ' ')
      ++i;
    return i;
  }

  // A break is allowed only at a breakable blank past the leading indent. Breaking in the indent
  // would emit a blank line and make no progress.
  bool BreakAt(size_t i, size_t lead) const { return i > lead && line_[i] == ' ' && breakable_[i]; }

  void Wrap() {
    while (line_.size() > static_cast<size_t>(width_)) {
      const size_t lead = LeadingBlanks();
      size_t at = std::string::npos;
      // The backward search starts at index width_ at most. A break there leaves exactly width_
      // characters before it, which still fit.
      for (size_t i = std::min(line_.size() - 1, static_cast<size_t>(width_)); i > lead; --i) {
        if (BreakAt(i, lead)) {
          at = i;
          break;
        }
      }
      // No blank fits, so a word runs past the width. Breaking at the first blank after it puts
      // the long word alone on its line. For example, an indent of 6, a 320-character URL and "
      // <@text" give one line of 326 characters.
      if (at == std::string::npos) {
        for (size_t i = static_cast<size_t>(width_) + 1; i < line_.size(); ++i) {
          if (BreakAt(i, lead)) {
            at = i;
            break;
          }
        }
      }
      // Line stays overlong; the next Append calls Wrap again and may find a blank by then.
      if (at == std::string::npos)
        return;  // one long word: wait for a blank
      // rest starts at the break blank. Its flags are copied before Emit clears breakable_, so a
      // quoted name moved to the next line stays unbreakable.
      std::string rest = line_.substr(at);
      std::vector<bool> restBreakable(breakable_.begin() + static_cast<long>(at), breakable_.end());
      Emit(at);
      size_t skip = 0;
      while (skip < rest.size() && rest[skip] == ' ')
        ++skip;
      // Leading blanks of the rest are dropped and replaced by the continuation indent. The loop
      // repeats because the rest may still be too long.
      line_ = Blanks(indent_) + rest.substr(skip);
      breakable_.assign(indent_, true);
      breakable_.insert(breakable_.end(), restBreakable.begin() + static_cast<long>(skip),
                        restBreakable.end());
    }
  }

  void Emit(size_t length) {
    std::string text = line_.substr(0, length);
    // Trailing blanks are stripped, so a line broken at a blank never ends with one. Callers take
    // what lies past `length` before calling, because all of line_ is cleared here.
    while (!text.empty() && text.back() == ' ')
      text.pop_back();
    out_ += text;
    out_ += kLineEnd;
    line_.clear();
    breakable_.clear();
  }

  std::string& out_;
  int width_;
  size_t indent_ = 0;
  std::string line_;
  std::vector<bool> breakable_;
};

bool Writable(const TOverlay& o) {
  // Types below kOverlayNone are never written. A kOverlayNone overlay carries its unrecognised
  // keyword in its text, so it is skipped when it has no text.
  if (o.type < kOverlayNone)
    return false;
  if (o.type == kOverlayNone && (!o.text || o.text->empty()))
    return false;
  return true;
}

// An overlay comment as stored ("<...>") written with its inner text escaped.
std::string CommentText(const std::string& comment) {
  // One bracket is removed from each end only when present, so the stored form "<petal>" and a
  // bare "petal" both come out as "<petal>".
  std::string inner = comment;
  if (!inner.empty() && inner.front() == '<')
    inner.erase(0, 1);
  if (!inner.empty() && inner.back() == '>')
    inner.pop_back();
  std::string s = "<" + EscapeText(inner);
  // For example, the inner text "x|" escapes to "x||", which gives "<x|| >".
  if (!s.empty() && s.back() == '|')
    s += ' ';  // so the '>' is not escaped
  return s + ">";
}

std::string ValueToken(const std::string& value) {
  // Quoting is needed when the value is empty, starts with a double quote, or holds any
  // whitespace; "1.5-3" stays bare, "a b" becomes "\"a b\"". Inside quotes, double quotes are
  // escaped too.
  bool quote = value.empty() || value[0] == '"';
  for (char c : value) {
    if (IsAsciiSpace(c))
      quote = true;
  }
  if (!quote)
    return EscapeText(value);
  return "\"" + EscapeText(value, true) + "\"";
}

struct TWriteContext {
  FileInfoBlock& ds;
  TTextHeightProvider& heights;
  TLineWriter& lw;
  // Set by WriteFigureLine for each figure; RenderKind starts it at 0, and HeightAsLines is not
  // used while it is 0.
  int32_t imageHeight;
};

// The height of a box given in lines, as a negative line count.
int32_t HeightAsLines(const TWriteContext& c, const TOverlay& o, int32_t h) {
  const int kind = FontKindOfType(o.type);
  // Feature boxes measure with fonts[2], all other types with fonts[0]. If that font is unset or
  // gives no positive height, the provider's default is used, then 20.
  const auto& font = c.ds.fonts[static_cast<size_t>(kind == kFontFeature ? 2 : 0)];
  int textHeight = font ? c.heights.TextHeight(&*font) : 0;
  if (textHeight <= 0)
    textHeight = c.heights.TextHeight(nullptr);
  if (textHeight <= 0)
    textHeight = kDefaultTextHeight;
  // h is in thousandths of the image height, rounded to pixels with a floor of 2. Border and one
  // pixel are taken off, then pixels are divided by text height with rounding, giving at least 1
  // line. Example: h=100, image 500, border 1, text 20 gives 50 px, then 47, then (10+47)/20 = 2,
  // which returns -2.
  int64_t pixels = static_cast<int64_t>(static_cast<double>(h) * c.imageHeight / 1000.0 + 0.5);
  if (pixels < 2)
    pixels = 2;
  pixels -= 2 * c.heights.BorderHeight() + 1;
  int64_t lines = (textHeight / 2 + pixels) / textHeight;
  if (lines < 1)
    lines = 1;
  return static_cast<int32_t>(-lines);
}

void WriteLocation(TWriteContext& c, TOverlay& o, size_t boxIndex) {
  TBox& b = o.boxes[boxIndex];
  // Box 0 belongs to the overlay itself; further boxes are the extra locations of state and value
  // overlays.
  const bool own = boxIndex == 0;
  std::string x = std::to_string(b.x);
  std::string y = std::to_string(b.y);
  // For units, a coordinate is written as "~" when it is unset in the own box, or unset in the
  // second box when there is one.
  if (own && o.type == kOverlayUnits) {
    const bool behindX = o.boxes.size() > 1 && o.boxes[1].x == kUnset;
    const bool behindY = o.boxes.size() > 1 && o.boxes[1].y == kUnset;
    if (b.x == kUnset || behindX)
      x = "~";
    if (b.y == kUnset || behindY)
      y = "~";
  }
  c.lw.Append(" x=" + x + " y=" + y);
  // Own boxes of the types from kOverlayOk to kOverlayImageNotes are written with x and y only.
  if (own && o.type >= kOverlayOk && o.type <= kOverlayImageNotes)
    return;
  // The converted height is stored back into the box, so the model now holds the line count. Being
  // negative, it fails the h > 0 test, which keeps a later write from converting it again.
  if (own && (o.flags & kOptHeightInLines) && b.h > 0 && c.imageHeight > 0) {
    b.h = HeightAsLines(c, o, b.h);
  }
  c.lw.Append(" w=" + std::to_string(b.w) + " h=" + std::to_string(b.h));
}

void WriteOptions(TWriteContext& c, const TOverlay& o) {
  if (o.flags & kOptNoDataText)
    c.lw.Append(" n");
  if (o.flags & kOptKeepComments)
    c.lw.Append(" c");
  if (o.flags & kOptCentred)
    c.lw.Append(" m");
}

void WriteBoxOptions(TWriteContext& c, const TBox& b) {
  if (b.flags & kBoxPopup)
    c.lw.Append(" p");
  if (b.flags & kBoxOwnColour) {
    char hex[16];
    // Only the colour bits are printed. "%.6lX" pads to at least six hex digits, so 0xFF is
    // written as "0000FF".
    std::snprintf(hex, sizeof hex, "%.6lX", static_cast<unsigned long>(b.flags & kBoxColourMask));
    c.lw.Append(std::string(" f=") + hex);
  }
}

void WriteText(TWriteContext& c, const TOverlay& o, size_t valueColumn, bool evenIfEmpty) {
  // Absent text writes nothing. Empty text is written as a bare "t=" only when evenIfEmpty is set,
  // which WriteOverlay does for text overlays alone.
  if (!o.text || (o.text->empty() && !evenIfEmpty))
    return;
  // The text starts on its own line one column past valueColumn, and wrapped parts go on at that
  // same column.
  c.lw.NewLine(valueColumn + 1);
  c.lw.SetContinuation(valueColumn + 1);
  c.lw.Append("t=" + EscapeText(*o.text));
}

void CloseGroup(TWriteContext& c) {
  // A '|' just before the closing bracket would escape it.
  if (!c.lw.Line().empty() && c.lw.Line().back() == '|')
    c.lw.Append(" ");
  c.lw.Append(">");
}

// One overlay in angle brackets; the line stays open behind the '>'.
void WriteOverlay(TWriteContext& c, TOverlay& o, size_t groupIndent) {
  c.lw.SetContinuation(groupIndent);
  const char* keyword = OverlayKeyword(o.type);
  // Unknown overlays are written back from their text (keyword included) and their comment only;
  // they carry no location.
  if (o.type == kOverlayNone) {
    // The text starts with the keyword that was not recognised.
    c.lw.Append("@" + EscapeText(o.text.value_or("")));
    if (o.comment)
      c.lw.Append(" " + CommentText(*o.comment));
    CloseGroup(c);
    return;
  }
  // Comment overlays carry no keyword; their text follows the '<' directly.
  if (o.type != kOverlayComment)
    c.lw.Append(std::string("@") + keyword);
  // Column right after the keyword; later lines of this overlay are aligned on it, or on a later
  // column where the case moves it.
  size_t valueColumn = c.lw.Column();
  auto writeComment = [&](bool blank) {
    if (!o.comment)
      return;
    // A wrapped comment goes on two columns past valueColumn, and the group indent is restored
    // afterwards for what follows.
    c.lw.SetContinuation(valueColumn + 2);
    c.lw.Append((blank ? " " : "") + CommentText(*o.comment));
    c.lw.SetContinuation(groupIndent);
  };
  switch (o.type) {
    case kOverlayState:
    case kOverlayValue:
    case kOverlayKeyword: {
      // The value comes first, then the comment, as both programs write it.
      c.lw.Append(" ");
      if (o.type == kOverlayKeyword) {
        // The keyword value is always quoted, with its own quotes escaped. The location then
        // starts on a new line at the column just after "@keyword ".
        valueColumn = c.lw.Column();
        c.lw.SetContinuation(valueColumn);
        c.lw.Append("\"" + EscapeText(o.valueText.value_or(""), true) + "\"");
        writeComment(true);
        c.lw.NewLine(valueColumn);
      } else {
        c.lw.Append(o.type == kOverlayState ? std::to_string(o.stateNumber)
                                            : ValueToken(o.valueText.value_or("")));
        // For state and value, valueColumn moves past the value, so each extra box line starts
        // under the column after the value.
        valueColumn = c.lw.Column();
        writeComment(true);
      }
      for (size_t i = 0; i < o.boxes.size(); ++i) {
        if (i > 0)
          c.lw.NewLine(valueColumn);
        c.lw.SetContinuation(groupIndent);
        WriteLocation(c, o, i);
        // Only extra boxes can be marked as ellipses with "e"; the own box carries no shape
        // letter.
        if (i > 0 && o.boxes[i].shape == kShapeEllipse)
          c.lw.Append(" e");
        WriteBoxOptions(c, o.boxes[i]);
      }
      WriteOptions(c, o);
      WriteText(c, o, valueColumn, false);
      break;
    }
    case kOverlayOk:
    case kOverlayCancel:
    case kOverlayNotes:
      // Only the own box is written, and for these types WriteLocation stops after x and y.
      writeComment(true);
      WriteLocation(c, o, 0);
      break;
    case kOverlaySubject:
    case kOverlaySound:
    case kOverlayComment:
      // Subject, sound and comment overlays carry no location; a comment overlay puts no blank
      // after '<' unless it has a comment before its text.
      writeComment(o.type != kOverlayComment);
      if (o.text) {
        c.lw.SetContinuation(valueColumn);
        bool blank = o.type != kOverlayComment || o.comment;
        c.lw.Append((blank ? " " : "") + EscapeText(*o.text));
      }
      break;
    default:  // text, item, feature, units, enter, heading, imagenotes
      writeComment(true);
      WriteLocation(c, o, 0);
      WriteOptions(c, o);
      // Only text overlays get "t=" when their text is empty.
      WriteText(c, o, valueColumn, o.type == kOverlayText);
      break;
  }
  CloseGroup(c);
}

// A file-name line with its overlay group. `lead` is what stands before the
// name; `extraComment` (a later figure's comment) goes first, as a comment
// overlay of its own.
void WriteFigureLine(TWriteContext& c, const std::string& lead, TFigureInfo& figure,
                     const std::optional<std::string>& extraComment) {
  const std::string name = QuoteFileName(figure.fileName.value_or(""));
  // prefixLength is the column right after the file name. Wrapped parts and every overlay after
  // the first start one column past it.
  const size_t prefixLength = lead.size() + name.size();
  c.imageHeight = figure.imageHeight;
  c.lw.SetContinuation(prefixLength + 1);
  c.lw.Append(lead);
  // The file name is appended as unbreakable, so a quoted name holding blanks is never split
  // across lines.
  c.lw.Append(name, false);
  bool first = true;
  auto start = [&]() {
    if (first) {
      // The first group goes on the file-name line; each later one starts its own line.
      c.lw.Append(" <");
    } else {
      c.lw.NewLine(prefixLength + 1);
      c.lw.Append("<");
    }
    first = false;
  };
  // The comment of a figure that is not first in its list cannot stand on a line of its own, so it
  // is written as a separate comment overlay ahead of the others.
  if (extraComment) {
    TOverlay comment;
    comment.type = kOverlayComment;
    comment.text = *extraComment;
    start();
    WriteOverlay(c, comment, prefixLength + 1);
  }
  for (TOverlay& o : figure.overlays) {
    if (!Writable(o))
      continue;
    start();
    WriteOverlay(c, o, prefixLength + 1);
  }
  c.lw.EndLine();
}

// The figures of one list entry as written for taxa and the three lists:
// a first comment on a line of its own, each file name indented by 6.
void WriteIndentedFigures(TWriteContext& c, TFigureList& list) {
  for (size_t i = 0; i < list.size(); ++i) {
    TFigureInfo& f = list[i];
    std::optional<std::string> later;
    if (f.comment) {
      // Only the first figure's comment gets its own "<...>" line, and it is written without
      // escaping. Later figures' comments go through WriteFigureLine.
      if (i == 0) {
        c.lw.SetContinuation(kListIndent);
        c.lw.Append(Blanks(kListIndent) + "<");
        c.lw.Append(*f.comment);
        c.lw.Append(">");
        c.lw.EndLine();
      } else {
        later = f.comment;
      }
    }
    // A figure without a file name writes nothing but a first comment.
    if (f.fileName)
      WriteFigureLine(c, Blanks(kListIndent), f, later);
  }
}

}  // namespace

std::string EscapeText(std::string_view text, bool keywordForm) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A word starts at the text's start or right after whitespace; '*', '#', '<' and '@' are
    // escaped only there. For example, "a#b" is left alone while "#x" becomes "|#x".
    const bool wordStart = i == 0 || IsAsciiSpace(text[i - 1]);
    // A '<' after '<' or '>' is escaped anywhere, so "x<<y" becomes "x<|<y".
    bool escape =
        c == '|' || c == '>' || (c == '<' && i > 0 && (text[i - 1] == '<' || text[i - 1] == '>')) ||
        (wordStart && (c == '*' || c == '#' || c == '<' || c == '@')) || (keywordForm && c == '"');
    if (escape)
      out += '|';
    out += c;
  }
  return out;
}

std::string QuoteFileName(std::string_view name) {
  // Only whitespace causes quoting; "my pic.gif" becomes "\"my pic.gif\"".
  std::string s = ToSlashes(name);
  bool blank = false;
  for (char c : s) {
    if (IsAsciiSpace(c))
      blank = true;
  }
  return blank ? "\"" + s + "\"" : s;
}

std::string EscapeTaxonName(std::string_view name) {
  std::string out;
  size_t i = 0;
  bool firstWord = true;
  // Runs of whitespace are collapsed and leading or trailing whitespace dropped. A name made only
  // of blanks gives an empty result.
  while (i < name.size()) {
    while (i < name.size() && IsAsciiSpace(name[i]))
      ++i;
    if (i >= name.size())
      break;
    size_t j = i;
    while (j < name.size() && !IsAsciiSpace(name[j]))
      ++j;
    std::string word(name.substr(i, j - i));
    i = j;
    // A '*' in the first word is left alone; RenderKind then puts no blank between '#' and the
    // name.
    if (word[0] == '#' || (word[0] == '*' && !firstWord))
      word.insert(0, 1, '|');
    // The trailing '/' is escaped because the writer ends each taxon line with an unescaped '/';
    // for example "a/b/" becomes "a/b|/".
    if (word.back() == '/')
      word.insert(word.size() - 1, 1, '|');
    if (!firstWord)
      out += ' ';
    out += word;
    firstWord = false;
  }
  return out;
}

std::string FileInfoBlock::RenderKind(int kind, TTextHeightProvider& heights) {
  std::string out;
  TLineWriter lw(out, lineWidth);
  // imageHeight starts at 0 and is set per figure before any of its overlays are written.
  TWriteContext c{*this, heights, lw, 0};
  switch (kind) {
    case kKindCharacterImages: {
      bool any = false;
      for (const auto& l : charFigures)
        any = any || !l.empty();
      // With no figure in any list, nothing is written, not even the directive line, and the
      // result is empty.
      if (!any)
        break;
      lw.Append(DirectiveName(kind));
      lw.EndLine();
      for (size_t ch = 0; ch < charFigures.size(); ++ch) {
        TFigureList& list = charFigures[ch];
        if (list.empty())
          continue;
        // Characters are numbered from 1, so index 11 writes "#12.".
        std::string head = "#" + std::to_string(ch + 1) + ".";
        bool written = false;
        for (TFigureInfo& f : list) {
          std::optional<std::string> later;
          if (f.comment) {
            if (!written) {
              lw.SetContinuation(head.size() + 2);
              // A first comment stands on the "#n." line. After it, head turns to blanks, so every
              // file-name line lines up under the number.
              lw.Append(head + " <");
              lw.Append(*f.comment);
              lw.Append(">");
              lw.EndLine();
              head = Blanks(head.size());
              written = true;
            } else {
              later = f.comment;
            }
          }
          if (!f.fileName)
            continue;
          // Only the first file name of a character follows its "#n."; later ones are indented by
          // the number's width plus one.
          std::string lead = written ? Blanks(head.size() + 1) : head + " ";
          WriteFigureLine(c, lead, f, later);
          written = true;
        }
      }
      break;
    }
    case kKindTaxonImages: {
      bool any = false;
      for (const auto& l : itemFigures)
        any = any || !l.empty();
      if (!any)
        break;
      lw.Append(DirectiveName(kind));
      lw.EndLine();
      for (size_t item = 0; item < itemFigures.size(); ++item) {
        if (itemFigures[item].empty())
          continue;
        // Items without a name are skipped even when they have figures.
        auto name = GetItemName(static_cast<int32_t>(item), 0, false);
        if (!name)
          continue;
        std::string escaped = EscapeTaxonName(*name);
        lw.SetContinuation(0);
        // The blank after '#' is left out when the escaped name starts with '*'.
        lw.Append(std::string("#") + (escaped.empty() || escaped[0] != '*' ? " " : "") + escaped +
                  "/");
        lw.EndLine();
        WriteIndentedFigures(c, itemFigures[item]);
        // Each taxon entry ends with an empty line, as do the three lists below; the character
        // directive does not.
        lw.EmptyLine();
      }
      // The items file is closed once every name needed here has been read.
      CloseItemsFile();
      break;
    }
    case kKindStartupImages:
    case kKindCharacterKeywordImages:
    case kKindTaxonKeywordImages: {
      TFigureList& list = *FigureListOfKind(kind);
      if (list.empty())
        break;
      lw.Append(DirectiveName(kind));
      lw.EndLine();
      WriteIndentedFigures(c, list);
      lw.EmptyLine();
      break;
    }
    case kKindOverlayFonts: {
      // If any font is set, all three headings are written; a value line follows only the set
      // ones.
      if (!fonts[0] && !fonts[1] && !fonts[2])
        break;
      static constexpr const char* kComments[3] = {
          "<DEFAULT FONT: used as the default for all text boxes>",
          "<BUTTON FONT: used for the text on push buttons>",
          "<FEATURE FONT: used for feature description text boxes>"};
      lw.Append(DirectiveName(kind));
      lw.EndLine();
      for (int n = 0; n < 3; ++n) {
        lw.SetContinuation(kFontValueIndent);
        lw.Append("  #" + std::to_string(n + 1) + ".  " + kComments[n]);
        lw.EndLine();
        if (fonts[static_cast<size_t>(n)]) {
          lw.Append(Blanks(kFontValueIndent) + fonts[static_cast<size_t>(n)]->Describe());
          lw.EndLine();
        }
      }
      break;
    }
    default:
      break;
  }
  // Flushes any open line. An empty result tells WriteDirective that the directive has nothing to
  // write.
  lw.EndLine();
  return out;
}

int FileInfoBlock::WriteDirective(int kind, TParse& parser, const char* fileName, bool append,
                                  bool noBackup, TTextHeightProvider& heights) {
  // Every failure reports the same message and returns 0. Success returns 1.
  auto fail = [this]() {
    ReportError("Error opening or writing output file!");
    return 0;
  };
  if (kind < 0 || kind >= kDirectiveKindCount)
    return fail();
  TDirectiveLoc& loc = parser.Location(kind);
  // With no file name the directive is rewritten where the parser found it, and append is ignored.
  const bool inPlace = fileName == nullptr;
  std::string target;
  if (inPlace) {
    if (!loc.fileName || loc.start < 1)
      return fail();
    target = *loc.fileName;
    append = false;
  } else {
    target = AbsolutePath(ToSlashes(fileName));
  }

  std::optional<std::string> old;
  // Appending to a file that cannot be read falls through to writing a new file.
  if (inPlace || append) {
    old = ReadWholeFile(target);
    if (inPlace && !old)
      return fail();
  }
  std::string content;
  int64_t start = 1;
  int64_t oldEnd = 0;
  std::string body;
  if (inPlace) {
    // Refuse to write at offsets that no longer describe the file.
    auto stamp = StampOf(target);
    const std::string& data = *old;
    // The file must still have the size and modification time recorded when it was read. The read
    // data must match that size, the range must lie inside the data, and the range's first byte
    // must be the directive's '*'. Otherwise the offsets no longer describe this file.
    if (!stamp || stamp->size != loc.fileSize || stamp->mtimeNs != loc.fileMtimeNs ||
        static_cast<int64_t>(data.size()) != stamp->size || loc.end < loc.start - 1 ||
        static_cast<size_t>(loc.end) > data.size() ||
        data[static_cast<size_t>(loc.start - 1)] != '*') {
      return fail();
    }
    body = RenderKind(kind, heights);
    start = loc.start;
    oldEnd = loc.end;
    // loc.start is 1-based and loc.end is the 1-based offset of the last byte. For example, start
    // 31 keeps bytes 0..29, and everything from index end onward follows the new body.
    content = data.substr(0, static_cast<size_t>(start - 1)) + body +
              data.substr(static_cast<size_t>(oldEnd));
  } else if (append && old) {
    body = RenderKind(kind, heights);
    // Added before an end-of-file byte, so that readers see it.
    size_t eof = old->find(kEndOfFileByte);
    std::string before = old->substr(0, eof);
    std::string after = eof == std::string::npos ? std::string() : old->substr(eof);
    if (!before.empty() && before.back() != '\n')
      before += kLineEnd;
    // For example, "*COMMENT x" (10 bytes) gets CR LF, making 12 bytes, so the directive starts at
    // 13.
    start = static_cast<int64_t>(before.size()) + 1;
    content = before + body + after;
  } else {
    body = RenderKind(kind, heights);
    content = body;
  }
  // With noBackup, an empty backup name is passed. On failure, nothing below runs, so every
  // location still describes the unchanged file.
  if (nivra::ReplaceFileContents(target, content, noBackup ? "" : BackupName(target), ".kv",
                                 *fs_) != 0)
    return fail();

  // oldEnd stays 0 when appending or writing a new file. In place, for example start 31, oldEnd 56
  // and a 40-byte body give newEnd 70 and delta 14, so a directive at 57..60 moves to 71..74.
  const int64_t newEnd = start - 1 + static_cast<int64_t>(body.size());
  auto stamp = StampOf(target);
  const int64_t delta = newEnd - oldEnd;
  for (int k = 0; k < kDirectiveKindCount; ++k) {
    TDirectiveLoc& other = parser.Location(k);
    if (k == kind || !other.fileName || *other.fileName != target)
      continue;
    // A newly written file holds only this directive, so other locations that pointed into it are
    // forgotten.
    if (!inPlace && !append) {
      other.fileName.reset();  // the file now holds only this directive
      other.start = other.end = 0;
      continue;
    }
    // Only directives lying after the replaced range move. Appending adds bytes only past all
    // existing directives, so their offsets stay.
    if (inPlace && other.start - 1 >= oldEnd) {
      other.start += static_cast<int32_t>(delta);
      other.end += static_cast<int32_t>(delta);
    }
    // Every other directive in this file gets the new size and time, so a later in-place rewrite
    // of it passes the check above.
    if (stamp) {
      other.fileSize = stamp->size;
      other.fileMtimeNs = stamp->mtimeNs;
    }
  }
  if (body.empty()) {
    // The directive is gone from the file; there is nothing to rewrite.
    loc.fileName.reset();
    loc.start = loc.end = 0;
  } else {
    loc.fileName = target;
    loc.start = static_cast<int32_t>(start);
    loc.end = static_cast<int32_t>(newEnd);
  }
  // The fresh stamp makes this location valid for the next in-place rewrite.
  loc.errorState = 0;
  if (stamp) {
    loc.fileSize = stamp->size;
    loc.fileMtimeNs = stamp->mtimeNs;
  }
  return 1;
}

}  // namespace kelvarn
