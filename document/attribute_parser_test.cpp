/*
 * Tests the attribute text parser from outside: each refused text must give the expected error
 * type and user-visible position, and each accepted text the expected sequence of chunk kinds.
 * Chosen chunks are then checked for their exact text, value and decimals. Other tests cover
 * parsing with no character, long texts, the chunks an error leaves behind, the number reader
 * against strtod, the error messages, and number formatting under a decimal-comma locale that a
 * scoped object sets and restores.
 */
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "document/attribute.h"
#include "tests/support/random_texts.h"

namespace nivra {
namespace {

constexpr int kMode0 = TAttribute::kModeAttributeText;
constexpr int kMode1 = TAttribute::kModeDirectiveValue;

// Characters of every kind, with state ids 101, 102, ... for states 1, 2, ...
TAttrCharInfo Char(int type, int states = 0, bool exclusive = false) {
  std::vector<int32_t> ids;
  for (int i = 1; i <= states; ++i)
    ids.push_back(100 + i);
  // All test characters share character id 7; state number n maps to id 100+n, so "3" parses to
  // state id 103, as ChunkContents checks.
  TAttrCharInfo c(7, type, ids);
  c.exclusive = exclusive;
  return c;
}

const TAttrCharInfo kUnordered = Char(TAttrCharacter::kUnorderedMultistate, 4);
const TAttrCharInfo kOrdered = Char(TAttrCharacter::kOrderedMultistate, 6);
// Same four states as kUnordered but exclusive, so mode 0 refuses a second state while mode 1
// accepts it.
const TAttrCharInfo kExclusive = Char(TAttrCharacter::kUnorderedMultistate, 4, true);
const TAttrCharInfo kInteger = Char(TAttrCharacter::kIntegerNumeric);
const TAttrCharInfo kReal = Char(TAttrCharacter::kRealNumeric);
const TAttrCharInfo kTextChar = Char(TAttrCharacter::kText);
const TAttrCharInfo kUndefinedChar = Char(TAttrCharacter::kUndefined);

// The kinds of the chunks of `a`, in order.
std::vector<uint32_t> Kinds(const TAttribute& a) {
  std::vector<uint32_t> kinds;
  // Walks the encoded chunks with Begin, AtEnd and NextChunk, decoding each only for its kind; an
  // attribute with no chunks gives an empty vector.
  for (TAttrIterator it = a.Begin(); !a.AtEnd(it); a.NextChunk(it)) {
    kinds.push_back(TAttrChunk::Decode(it).kind);
  }
  return kinds;
}

// Any TAttributeParseEx escapes to the test framework, which reports it as a failure of the
// calling test; mode defaults to attribute text.
TAttribute ParseOk(std::string_view text, const TAttrCharacter& c, int mode = kMode0) {
  TAttribute a(c.CharId());
  a.Parse(text, &c, mode);
  return a;
}

// One refused text: the error type and position the parser must report, the position counting only
// what the user sees.
struct ErrorCase {
  const char* text;
  const TAttrCharInfo* character;
  int mode;
  int32_t type;
  int32_t position;
};

// Positions are text indices less the markup counted inside comments: for "<{\b x" the end of text
// is index 6, and "{", "\", "b" and the blank ending the word are four markup characters, giving
// 2.
TEST(AttributeParserTest, Errors) {
  // In the last case each "\'" counts three markup characters (backslash, quote, and one for the
  // hex digits it expects), so six stand against an end position of 5 and the parser clamps the
  // result to 0.
  const ErrorCase cases[] = {
      // 1: no such state, or a state number too large for 32 bits
      {"1/5", &kUnordered, kMode0, 1, 2},
      {"0", &kUnordered, kMode0, 1, 0},
      {"2/4294967297", &kUnordered, kMode0, 1, 2},
      {"99999999999999999999", &kUnordered, kMode1, 1, 0},
      // 2, 3: comment brackets ("3<x" ends at its length, 3)
      {"3>", &kUnordered, kMode0, 2, 1},
      {"3<x", &kUnordered, kMode0, 3, 3},
      {"<a<b>", &kUnordered, kMode0, 3, 5},
      {"<{\\b x", &kUnordered, kMode0, 3, 2},
      // 4: symbols out of place
      {"1 / 3", &kUnordered, kMode0, 4, 1},
      {"1-2-3-4", &kInteger, kMode0, 4, 6},
      {"1.5", &kInteger, kMode0, 4, 1},
      {"1.2.3", &kReal, kMode0, 4, 3},
      {"(-5)", &kReal, kMode0, 4, 1},
      {"2(-5)3", &kReal, kMode0, 4, 5},
      {"2(-5)(", &kReal, kMode0, 4, 5},
      {"-3", &kUnordered, kMode0, 4, 1},
      {"U/1", &kUnordered, kMode0, 4, 1},
      {"2,3", &kUnordered, kMode0, 4, 1},
      {"<a>,,1", &kUnordered, kMode0, 4, 4},
      {"1/", &kUnordered, kMode0, 4, 2},
      {"1-", &kOrdered, kMode0, 4, 2},
      {"/1", &kUnordered, kMode0, 4, 0},
      {"3<c>4", &kUnordered, kMode0, 4, 4},
      {"(1-)2", &kUnordered, kMode0, 4, 0},
      {"1-(-5)", &kReal, kMode0, 4, 2},
      {"(1-)(2-)3", &kReal, kMode0, 4, 4},
      {"(1.5.-)", &kReal, kMode0, 4, 4},
      {"(1)", &kReal, kMode0, 4, 1},
      {"(", &kReal, kMode0, 4, 1},
      {"1(-)", &kReal, kMode0, 4, 3},
      {"1(-2", &kReal, kMode0, 4, 3},
      {"pale", &kTextChar, kMode0, 4, 0},
      {"V1", &kUnordered, kMode0, 4, 1},
      // Mode 1 takes no comments, "&", extremes or markers.
      {"<c>1", &kUnordered, kMode1, 4, 0},
      {"1&2", &kUnordered, kMode1, 4, 1},
      {"(1-)2", &kReal, kMode1, 4, 0},
      {"U", &kUnordered, kMode1, 4, 0},
      {"V", &kUnordered, kMode1, 4, 0},
      {"-", &kUnordered, kMode1, 4, 0},
      {"1\\b", &kUnordered, kMode1, 4, 1},
      // 6: undefined character type
      {"1", &kUndefinedChar, kMode0, 6, 0},
      // 7: exclusive character, mode 0 only
      {"1/3", &kExclusive, kMode0, 7, 2},
      {"2&3", &kExclusive, kMode0, 7, 2},
      // 8: numbers not ascending within a part
      {"3-1", &kInteger, kMode0, 8, 2},
      {"2(-1)", &kReal, kMode0, 8, 3},
      {"(5-)2-1", &kReal, kMode0, 8, 4},
      // 9: markup outside comments
      {"1\\b", &kUnordered, kMode0, 9, 1},
      {"<\\b>1", &kUnordered, kMode0, 9, 2},
      // 10: unbalanced braces inside a comment (index 9 less 4 markup characters)
      {"<{\\b bold>", &kUnordered, kMode0, 10, 5},
      {"<a}>", &kUnordered, kMode0, 10, 2},
      {"<\\'\\'", &kUnordered, kMode0, 3, 0},  // more markup counted than read
  };
  // Every case must throw; a text that parses cleanly is a failure, and a thrown error must also
  // carry severity 4.
  for (const ErrorCase& c : cases) {
    TAttribute a(c.character->CharId());
    try {
      a.Parse(c.text, c.character, c.mode);
      ADD_FAILURE() << "no error for \"" << c.text << "\" mode " << c.mode;
    } catch (const TAttributeParseEx& e) {
      EXPECT_EQ(e.type, c.type) << c.text << " mode " << c.mode;
      EXPECT_EQ(e.position, c.position) << c.text << " mode " << c.mode;
      EXPECT_EQ(e.GetSeverity(), 4);
    }
  }
}

// Mode 1 skips the exclusivity check, so two states of an exclusive character are stored as state,
// or, state.
TEST(AttributeParserTest, ModeOneAcceptsWhatModeZeroRefusesForExclusive) {
  const TAttribute a = ParseOk("1/3", kExclusive, kMode1);
  EXPECT_EQ(Kinds(a), (std::vector<uint32_t>{kChunkState, kChunkOr, kChunkState}));
}

struct KindsCase {
  const char* text;
  const TAttrCharInfo* character;
  std::vector<uint32_t> kinds;
};

TEST(AttributeParserTest, AcceptedForms) {
  // "-3" is a negative number for a numeric character but an error for a multistate one; blank or
  // empty comments add no chunk, blanks around " often " are trimmed, and an empty text gives no
  // chunks.
  const KindsCase cases[] = {
      {"1/3", &kUnordered, {kChunkState, kChunkOr, kChunkState}},
      {"1-2-3", &kInteger, {kChunkValue, kChunkRange, kChunkValue, kChunkRange, kChunkValue}},
      {"1&0.5", &kReal, {kChunkValue, kChunkAnd, kChunkValue}},
      {"(1-)2-3(-5)",
       &kReal,
       {kChunkLowerExtreme, kChunkValue, kChunkRange, kChunkValue, kChunkUpperExtreme}},
      {"-", &kUnordered, {kChunkInapplicable}},
      {"-3", &kInteger, {kChunkValue}},
      {"1/U", &kUnordered, {kChunkState, kChunkOr, kChunkUnknown}},
      {"V/1", &kUnordered, {kChunkVariable, kChunkOr, kChunkState}},
      {"-/V", &kUnordered, {kChunkInapplicable, kChunkOr, kChunkVariable}},
      {"3< often >", &kUnordered, {kChunkState, kChunkText}},
      {"<note>,2", &kUnordered, {kChunkText, kChunkState}},
      {"<{\\b bold}>1", &kUnordered, {kChunkText, kChunkState}},
      {"<\\b{}bold>1", &kUnordered, {kChunkText, kChunkState}},
      {"<>1", &kUnordered, {kChunkState}},
      {"<   >1", &kUnordered, {kChunkState}},
      {"2-4&6", &kOrdered, {kChunkState, kChunkRange, kChunkState, kChunkAnd, kChunkState}},
      {"U", &kTextChar, {kChunkUnknown}},
      {"<pale blue>", &kTextChar, {kChunkText}},
      {"U<why>", &kUnordered, {kChunkUnknown, kChunkText}},
      {"1<a>/<b>2", &kUnordered, {kChunkState, kChunkText, kChunkOr, kChunkText, kChunkState}},
      {"", &kUnordered, {}},
      {"<only>", &kUnordered, {kChunkText}},
      {"1-2", &kInteger, {kChunkValue, kChunkRange, kChunkValue}},
  };
  for (const KindsCase& c : cases) {
    const TAttribute a = ParseOk(c.text, *c.character);
    EXPECT_EQ(Kinds(a), c.kinds) << c.text;
    EXPECT_EQ(a.chunkCount, static_cast<int32_t>(c.kinds.size())) << c.text;
  }
}

TEST(AttributeParserTest, ChunkContents) {
  // Nested brackets stay inside the comment text, so only the outermost pair is removed.
  TAttribute a = ParseOk("3<a <b> c>", kUnordered);
  TAttrIterator it = a.Begin();
  EXPECT_EQ(TAttrChunk::Decode(it).stateId, 103);
  a.NextChunk(it);
  EXPECT_EQ(TAttrChunk::Decode(it).text, "a <b> c");

  // Decimals are kept as typed: 2.50 keeps two although its value is 2.5, the lower extreme -1.5
  // has one, and the minus right after "(" is a sign, not the extreme's dash.
  a = ParseOk("(-1.5-)2.50(-7)", kReal);
  it = a.Begin();
  TAttrChunk c = TAttrChunk::Decode(it);
  EXPECT_EQ(c.kind, kChunkLowerExtreme);
  EXPECT_EQ(c.value, -1.5f);
  EXPECT_EQ(c.decimals, 1);
  a.NextChunk(it);
  c = TAttrChunk::Decode(it);
  EXPECT_EQ(c.value, 2.5f);
  EXPECT_EQ(c.decimals, 2);
  a.NextChunk(it);
  EXPECT_EQ(TAttrChunk::Decode(it).value, 7.0f);

  // A comment keeps the blank that ends its last control word, so that its
  // text written back in brackets reads the same.
  a = ParseOk("3<x \\b  >/4", kUnordered);
  // In "3<x \b  >/4" the trailing blanks are trimmed back to just after "b", then the first of
  // them, index 6, is restored because it ended the control word, leaving "x \b " as the comment.
  EXPECT_EQ(a.Format(&kUnordered), "3<x \\b >/4");
  EXPECT_EQ(ParseOk(a.Format(&kUnordered), kUnordered).code, a.code);

  // The markup of a comment is kept as typed.
  a = ParseOk("<{\\b bold}>1", kUnordered);
  // Braces and control words are not stripped from the stored comment; only the outer brackets go.
  EXPECT_EQ(TAttrChunk::Decode(a.Begin()).text, "{\\b bold}");
}

TEST(AttributeParserTest, WithoutCharacterTheWholeTextIsOneChunk) {
  TAttribute a(kItemNameCharId);
  // Without a character the text is not parsed at all, so the brackets stay in the one text chunk.
  a.Parse("Acacia <x> dealbata", nullptr, kMode1);
  ASSERT_EQ(Kinds(a), (std::vector<uint32_t>{kChunkText}));
  EXPECT_EQ(TAttrChunk::Decode(a.Begin()).text, "Acacia <x> dealbata");

  const std::string longText(65535, 'x');
  TAttribute b;
  // A text of 65535 characters is already stored with the long-text kind, and decodes back
  // unchanged.
  b.Parse(longText, nullptr, kMode0);
  ASSERT_EQ(Kinds(b), (std::vector<uint32_t>{kChunkLongText}));
  EXPECT_EQ(TAttrChunk::Decode(b.Begin()).text, longText);

  TAttribute c;
  c.Parse("", nullptr, kMode0);
  EXPECT_EQ(c.chunkCount, 0);
}

TEST(AttributeParserTest, LongCommentIsLongTextChunk) {
  const std::string body(70000, 'c');
  // A 70000-character comment becomes a long-text chunk that decodes back to its full length.
  const TAttribute a = ParseOk("1<" + body + ">", kUnordered);
  EXPECT_EQ(Kinds(a), (std::vector<uint32_t>{kChunkState, kChunkLongText}));
  TAttrIterator it = a.Begin();
  a.NextChunk(it);
  EXPECT_EQ(TAttrChunk::Decode(it).text.size(), body.size());
}

TEST(AttributeParserTest, ErrorKeepsChunksBeforeIt) {
  TAttribute a(kUnordered.CharId());
  // Chunks appended before the error are not rolled back: state 9 fails after "1/2/" has already
  // written two states and two or-symbols.
  EXPECT_THROW(a.Parse("1/2/9", &kUnordered, kMode0), TAttributeParseEx);
  EXPECT_EQ(Kinds(a), (std::vector<uint32_t>{kChunkState, kChunkOr, kChunkState, kChunkOr}));
}

TEST(AttributeParserTest, ParseNumber) {
  struct Case {
    const char* text;
    float value;
    int decimals;
  } cases[] = {
      {"2.50-", 2.5f, 2}, {"7", 7.0f, 0},       {"-3.25/", -3.25f, 2}, {"5.", 5.0f, 0},
      {".5", 0.5f, 1},    {"12-3.5", 12.0f, 0}, {"", 0.0f, 0},
  };
  // ParseNumber reads only a leading number: "12-3.5" stops at the dash with 12, "5." has no
  // decimals, and an empty text gives 0.
  for (const Case& c : cases) {
    const TParsedNumber n = ParseNumber(c.text);
    EXPECT_EQ(n.value, c.value) << c.text;
    EXPECT_EQ(n.decimals, c.decimals) << c.text;
  }
  // More than 255 digits after the point report 255 decimals.
  EXPECT_EQ(ParseNumber("1." + std::string(300, '0')).decimals, 255);
}

// Numbers read as strtod of the C locale reads them (value as a float,
// length), also the forms the fast reading leaves to strtod.
TEST(AttributeParserTest, ParseNumberReadsAsStrtod) {
  // Fixed forms cover hex, signs, overflow, underflow, inf and nan, a leading blank, bare points,
  // exponents without digits, the float range limits and long mantissas.
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "0x1p3",
                                    "-0X10",
                                    "00x5",
                                    "1e400",
                                    "-1e400",
                                    "1e-400",
                                    "4.9e-324",
                                    "1e-320",
                                    "inf",
                                    "-nan",
                                    " 5",
                                    "+5",
                                    ".",
                                    "-.",
                                    ".e5",
                                    "1.e5",
                                    "1e",
                                    "1e+",
                                    "3.4e38",
                                    "3.5e38",
                                    "1" + std::string(40, '0'),
                                    "0." + std::string(30, '0') + "1",
                                    "5.",
                                    "-.5",
                                    "007.250",
                                    "1.5.5",
                                    "2-7",
                                    "999999999999999",
                                    "9999999999999999",
                                    "0.000000000000000000000000001",
                                    "1." + std::string(22, '0'),
                                    "1." + std::string(22, '0') + "1",
                                    "0.1234567890123456789",
                                    "1234567.000000001"};
  std::mt19937 rng(21);
  testing::AppendRandomTexts(texts, rng, 200000, 24, "01234567890123456789..--eE+xX ina");
  char printed[64];
  for (int i = 0; i < 100000; ++i) {
    // A signed 32-bit value centred on zero, scaled by a power of two from -100 to 99, printed as
    // round-trip %.17g on odd i and with 0 to 11 fixed decimals on even i.
    const double v =
        std::ldexp(static_cast<double>(rng()) - 2147483648.0, static_cast<int>(rng() % 200) - 100);
    if (i % 2 != 0)
      std::snprintf(printed, sizeof printed, "%.17g", v);
    else
      std::snprintf(printed, sizeof printed, "%.*f", static_cast<int>(rng() % 12), v);
    texts.emplace_back(printed);
  }
  for (const std::string& t : texts) {
    char* end = nullptr;
    // The expected result is strtod's double narrowed to float, with strtod's end pointer giving
    // the expected length.
    const float expected = static_cast<float>(std::strtod(t.c_str(), &end));
    const TParsedNumber n = ParseNumber(t);
    // NaN is compared only as NaN, since its sign and payload bits need not match; every other
    // value must match bit for bit.
    if (std::isnan(expected))
      EXPECT_TRUE(std::isnan(n.value)) << t;
    else
      EXPECT_EQ(std::bit_cast<uint32_t>(n.value), std::bit_cast<uint32_t>(expected)) << t;
    EXPECT_EQ(n.length, static_cast<size_t>(end - t.c_str())) << t;
  }
}

TEST(AttributeParseExTest, EveryTypeHasItsMessage) {
  // Types 1 to 11 each have a non-empty message; 0 and 12 lie outside the table and give an empty
  // one.
  for (int32_t t = 1; t <= 11; ++t) {
    EXPECT_STRNE(TAttributeParseEx(t, 0).GetMessageText(), "") << t;
  }
  EXPECT_STREQ(TAttributeParseEx(4, 0).GetMessageText(), "A bad or invalid symbol was found");
  EXPECT_STREQ(TAttributeParseEx(0, -1).GetMessageText(), "");
  EXPECT_STREQ(TAttributeParseEx(12, 0).GetMessageText(), "");
  DiagOutText out;
  // After the report the output must have recorded severity 4.
  TAttributeParseEx(8, 3).Report(out, "Attribute");
  EXPECT_EQ(out.LastSeverity(), 4);
}

// Switches the process to a locale with a decimal comma for one test; the
// window toolkit may do this at start-up.
class CommaLocale {
 public:
  CommaLocale() {
    // The name setlocale returns can be overwritten by the next call, so it is copied into saved_
    // before any change.
    const char* saved = std::setlocale(LC_ALL, nullptr);
    saved_ = saved != nullptr ? saved : "C";
    // Installed locales are tried first; TrySet keeps one only if it really prints 2.5 as "2,5".
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"}) {
      if (TrySet(name))
        return;
    }
    // Build one in a private folder when the system has none installed.
    dir_ = std::filesystem::temp_directory_path() / "nivra_locale_test";
    std::filesystem::create_directories(dir_);
    const std::string cmd =
        "localedef -i de_DE -f UTF-8 '" + (dir_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::filesystem::exists(dir_ / "de_DE.UTF-8") || std::system(cmd.c_str()) == 0) {
      setenv("LOCPATH", dir_.c_str(), 1);
      TrySet("de_DE.UTF-8");
    }
  }
  // Restores the locale saved at construction and drops LOCPATH, so later tests run in the
  // original locale.
  ~CommaLocale() {
    std::setlocale(LC_ALL, saved_.c_str());
    unsetenv("LOCPATH");
  }
  bool active() const { return active_; }

 private:
  bool TrySet(const char* name) {
    if (std::setlocale(LC_ALL, name) == nullptr)
      return false;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f", 2.5);
    active_ = std::string(buffer) == "2,5";
    // A locale that still prints a point is undone at once, so the process is not left in a locale
    // the test will not use.
    if (!active_)
      std::setlocale(LC_ALL, saved_.c_str());
    return active_;
  }
  std::string saved_;
  std::filesystem::path dir_;
  bool active_ = false;
};

TEST(AttributeLocaleTest, NumbersIgnoreTheProcessLocale) {
  CommaLocale comma;
  if (!comma.active())
    GTEST_SKIP() << "no locale with a decimal comma could be made";
  // Under the comma locale, 1.25 and 2.50 are still written as typed, with points.
  TAttribute a = ParseOk("(1.25-)2.50-3(-4.5)", kReal);
  EXPECT_EQ(a.Format(&kReal), "(1.25-)2.50-3(-4.5)");
  EXPECT_EQ(ParseNumber("2.5").value, 2.5f);
  EXPECT_EQ(ParseNumber("2.5").decimals, 1);
  a = TAttribute(kReal.CharId());
  // Chunks built directly with two decimals each print 2.5 as "2.50" whatever their kind; the
  // extremes add their brackets and dash.
  a.AppendChunk(TAttrChunk::Number(kChunkValue, 2.5f, 2));
  a.AppendChunk(TAttrChunk::Number(kChunkLowerExtreme, 2.5f, 2));
  a.AppendChunk(TAttrChunk::Number(kChunkUpperExtreme, 2.5f, 2));
  EXPECT_EQ(a.Format(&kReal), "2.50(2.50-)(-2.50)");
  // A comma is never a decimal separator in attribute text.
  EXPECT_THROW(ParseOk("2,5", kReal), TAttributeParseEx);
}

}  // namespace
}  // namespace nivra
