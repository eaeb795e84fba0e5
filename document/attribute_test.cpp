/*
 * Tests the byte coding of attributes and the queries built on it. A TAttribute keeps its chunks
 * in `code`, closed by one 0 byte, and keeps their number in `chunkCount`. The tests build
 * attributes in two ways: by parsing attribute text against a character info, or by appending
 * chunks by hand. They check the byte layout, round trips, inserting and erasing, how Validate
 * repairs bad code, formatting, the simple-form, state and comment-only queries, and RemoveState.
 * Every helper attribute belongs to character 7, so a character info with another id stands for a
 * different character.
 */
#include "document/attribute.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace nivra {
namespace {

// Builds character 7 of `type` whose state ids run 101, 102, … 100+states. With 6 states, state
// text "3" therefore means id 103, as the GetStates expectations show.
TAttrCharInfo CharInfo(int type, int states = 0) {
  std::vector<int32_t> ids;
  for (int i = 1; i <= states; ++i)
    ids.push_back(100 + i);
  return TAttrCharInfo(7, type, ids);
}

const TAttrCharInfo kUnordered6 = CharInfo(TAttrCharacter::kUnorderedMultistate, 6);
const TAttrCharInfo kOrdered6 = CharInfo(TAttrCharacter::kOrderedMultistate, 6);
const TAttrCharInfo kIntegerChar = CharInfo(TAttrCharacter::kIntegerNumeric);
const TAttrCharInfo kRealChar = CharInfo(TAttrCharacter::kRealNumeric);
const TAttrCharInfo kTextCharInfo = CharInfo(TAttrCharacter::kText);

// Parses in attribute-text mode under the character's own id. Parse's result is not checked, so a
// case that fails to parse is caught only by the later expectations.
TAttribute Parsed(std::string_view text, const TAttrCharacter& c) {
  TAttribute a(c.CharId());
  a.Parse(text, &c, TAttribute::kModeAttributeText);
  return a;
}

// Appends chunks in the given order, which lets tests build orders the parser refuses, such as
// four values in a range or range ends that are not states.
TAttribute FromChunks(const std::vector<TAttrChunk>& chunks) {
  TAttribute a(7);
  for (const TAttrChunk& c : chunks)
    a.AppendChunk(c);
  return a;
}

// Turns ints into bytes so that tables can mix byte values with character literals such as 'a'.
std::vector<uint8_t> Bytes(std::initializer_list<int> bytes) {
  std::vector<uint8_t> v;
  for (int b : bytes)
    v.push_back(static_cast<uint8_t>(b));
  return v;
}

TEST(AttributeCodeTest, EmptyAttribute) {
  TAttribute a(7);
  EXPECT_EQ(a.code, Bytes({0}));
  EXPECT_EQ(a.chunkCount, 0);
  EXPECT_TRUE(a.Begin() == a.End());
  EXPECT_EQ(a.Format(&kUnordered6), "");
  EXPECT_TRUE(a.IsCommentOnly());
  std::set<int32_t> states;
  // Flags start at 1 so that the expectation below shows GetStates clears them even when it fails.
  uint16_t flags = 1;
  EXPECT_FALSE(a.GetStates(kUnordered6, states, flags));
  EXPECT_EQ(flags, 0);
}

TEST(AttributeCodeTest, ByteLayout) {
  TAttribute a(7);
  a.AppendChunk(TAttrChunk::Text("ab"));
  a.AppendChunk(TAttrChunk::State(0x01020304));
  a.AppendChunk(TAttrChunk::Number(kChunkValue, 2.5f, 2));
  a.AppendChunk(TAttrChunk::Symbol(kChunkOr));
  // Text "ab" is kind 1, a little-endian 16-bit length (2, 0), then the bytes. State 0x01020304 is
  // kind 2 with four little-endian bytes 4, 3, 2, 1. The number is kind 3, then 2.5f as the bytes
  // 0, 0, 0x20, 0x40, then 2 decimals. kChunkOr is the single byte 9, and the final 0 ends the
  // code.
  EXPECT_EQ(a.code, Bytes({1, 2, 0, 'a', 'b', 2, 4, 3, 2, 1, 3, 0, 0, 0x20, 0x40, 2, 9, 0}));
  EXPECT_EQ(a.chunkCount, 4);

  TAttribute b(7);
  b.AppendChunk(TAttrChunk::Text(std::string(65535, 'x')));  // too long for 16 bits
  // A long text has a 5-byte header (the kind plus a 32-bit length), then 65535 bytes, then the
  // terminator.
  ASSERT_EQ(b.code.size(), 5u + 65535u + 1u);
  EXPECT_EQ(b.code[0], kChunkLongText);
  EXPECT_EQ(b.code[1], 0xFF);
  EXPECT_EQ(b.code[2], 0xFF);
  EXPECT_EQ(b.code[3], 0);
  EXPECT_EQ(b.code[4], 0);
  // 65534 characters still fit the short kind, so Text switches to the long kind from 65535
  // characters up.
  EXPECT_EQ(TAttrChunk::Text(std::string(65534, 'x')).kind, kChunkText);

  // A kind 1 chunk built by hand with a longer text never wraps its length.
  TAttrChunk bad;
  bad.kind = kChunkText;
  bad.text = std::string(65537, 'y');
  TAttribute c(7);
  c.AppendChunk(bad);
  EXPECT_FALSE(c.Validate());
  // The 65537-byte length is clamped to 65535 when written, not reduced to 65537 mod 65536 = 1, so
  // the decoded text has 65535 bytes.
  EXPECT_EQ(TAttrChunk::Decode(c.Begin()).text.size(), 65535u);
}

TEST(AttributeCodeTest, EveryKindRoundTrips) {
  std::vector<TAttrChunk> chunks = {
      TAttrChunk::Text("comment"),
      TAttrChunk::State(-5),
      TAttrChunk::Number(kChunkValue, -1.25f, 3),
      TAttrChunk::Number(kChunkLowerExtreme, 1e30f, 0),
      TAttrChunk::Number(kChunkUpperExtreme, 0.5f, 1),
      TAttrChunk::Text(std::string(70000, 'L')),
  };
  // The loop assumes the symbol kinds are numbered consecutively from kChunkVariable to
  // kChunkRange.
  for (uint32_t kind = kChunkVariable; kind <= kChunkRange; ++kind) {
    chunks.push_back(TAttrChunk::Symbol(kind));
  }
  const TAttribute a = FromChunks(chunks);
  EXPECT_EQ(a.chunkCount, static_cast<int32_t>(chunks.size()));
  TAttrIterator it = a.Begin();
  for (const TAttrChunk& want : chunks) {
    ASSERT_FALSE(a.AtEnd(it));
    const TAttrChunk got = TAttrChunk::Decode(it);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.value, want.value);
    EXPECT_EQ(got.decimals, want.decimals);
    EXPECT_EQ(got.stateId, want.stateId);
    a.NextChunk(it);
  }
  EXPECT_TRUE(it == a.End());
  a.NextChunk(it);  // at the end it does not move
  EXPECT_TRUE(it == a.End());
}

TEST(AttributeCodeTest, InsertKeepsOrderAndEraseRemoves) {
  TAttribute a(7);
  a.AppendChunk(TAttrChunk::State(103));
  TAttrIterator it = a.Begin();
  // InsertChunk puts the new chunk before `it` and returns an iterator still on the chunk that was
  // there. Inserting repeatedly in front of state 103 therefore builds 1 / 2 / 3 in reading order.
  it = a.InsertChunk(it, TAttrChunk::State(101));
  it = a.InsertChunk(it, TAttrChunk::Symbol(kChunkOr));
  it = a.InsertChunk(it, TAttrChunk::State(102));
  it = a.InsertChunk(it, TAttrChunk::Symbol(kChunkOr));
  EXPECT_EQ(TAttrChunk::Decode(it).stateId, 103);  // the chunk the first iterator stood on
  EXPECT_EQ(a.InsertChunk(it, TAttrChunk()), it);  // kind 0 inserts nothing
  EXPECT_EQ(a.Format(&kUnordered6), "1/2/3");
  EXPECT_EQ(a.chunkCount, 5);

  TAttribute b = a;
  // State 101 fills bytes 0–4, so offset 5 is the first "/". Offset 7 falls inside state 102
  // (bytes 6–10) and is widened to the next chunk start, 11. Bytes 5–10 go, which removes two
  // chunks.
  b.EraseChunks(TAttrIterator{5, &b}, 7);  // from the first "/" to the boundary after 7
  EXPECT_EQ(b.Format(&kUnordered6), "1/3");
  EXPECT_EQ(b.chunkCount, 3);
  b.EraseChunks(TAttrIterator{0, &b}, 100);  // beyond the end: nothing
  EXPECT_EQ(b.chunkCount, 3);
  // Erasing state 101 leaves the "/" that followed it at the front.
  b.EraseChunk(b.Begin());
  EXPECT_EQ(b.Format(&kUnordered6), "/3");
  // Erasing at End is a no-op, so the count stays 2.
  b.EraseChunk(b.End());
  EXPECT_EQ(b.chunkCount, 2);
}

TEST(AttributeCodeTest, ValidateRepairs) {
  struct Case {
    std::vector<uint8_t> in;
    std::vector<uint8_t> out;
    // Expected chunkCount after Validate recounts from zero.
    int32_t chunks;
    // Whether Validate should report that it changed the code.
    bool repaired;
  } cases[] = {
      {Bytes({9, 0}), Bytes({9, 0}), 1, false},
      {Bytes({2, 1, 0, 0, 0, 1, 5, 0, 'a', 'b'}), Bytes({2, 1, 0, 0, 0, 0}), 1,
       true},                                                              // text past end
      {Bytes({2, 1, 0, 0, 0, 9}), Bytes({2, 1, 0, 0, 0, 9, 0}), 2, true},  // no terminator
      {Bytes({9, 13, 2, 1, 0, 0, 0}), Bytes({9, 0}), 1, true},             // unknown kind
      {Bytes({9, 0, 7, 7}), Bytes({9, 0}), 1, true},                       // bytes after the end
      {Bytes({3, 0, 0, 0x20}), Bytes({0}), 0, true},                       // short payload
      {Bytes({12, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}), Bytes({0}), 0, true},  // huge long text
      {Bytes({1, 0}), Bytes({0}), 0, true},                                // cut length field
      {Bytes({}), Bytes({0}), 0, true},
  };
  for (const Case& c : cases) {
    TAttribute a(7);
    // The raw bytes go in with a zero count, so the expected count can only come from Validate
    // recounting.
    a.code = c.in;
    a.chunkCount = 0;
    EXPECT_EQ(a.Validate(), c.repaired);
    EXPECT_EQ(a.code, c.out);
    EXPECT_EQ(a.chunkCount, c.chunks);
    // Walking the code as stored by whole chunks visits the chunks that the
    // repaired code holds, decoded the same.
    std::vector<int32_t> walked, kept;
    // WholeChunkSize returns 0 at the terminator or at a chunk that is cut off or of unknown kind.
    // Walking the raw input therefore stops where Validate cuts. For bytes 2, 1, 0, 0, 0, 9 it
    // visits offsets 0 and 5, the same offsets the repaired code keeps.
    for (size_t at = 0, size = 0; (size = WholeChunkSize(c.in, at)) != 0; at += size) {
      walked.push_back(static_cast<int32_t>(at));
      // Decodes once from the raw vector and once through an iterator on the repaired attribute.
      // Formatting without a character compares the two decodings.
      EXPECT_EQ(TAttrChunk::Format(TAttrChunk::Decode(c.in, at), nullptr),
                TAttrChunk::Format(TAttrChunk::Decode(TAttrIterator{static_cast<int32_t>(at), &a}),
                                   nullptr));
    }
    for (TAttrIterator it = a.Begin(); !a.AtEnd(it); a.NextChunk(it))
      kept.push_back(it.offset);
    EXPECT_EQ(walked, kept);
  }
}

TEST(AttributeFormatTest, ChunkForms) {
  // Numbers keep their decimals ("4.20"). A lower extreme formats as "(x-)" and an upper extreme
  // as "(-x)".
  const TAttribute a = Parsed("(2.5-)3-4.20(-7)", kRealChar);
  EXPECT_EQ(a.Format(&kRealChar), "(2.5-)3-4.20(-7)");
  EXPECT_EQ(Parsed("2<often>/4", kUnordered6).Format(&kUnordered6), "2<often>/4");
  // For a text character the comment is shown without its angle brackets.
  EXPECT_EQ(Parsed("<pale blue>", kTextCharInfo).Format(&kTextCharInfo), "pale blue");
  EXPECT_EQ(Parsed("1/3", kUnordered6).Format(nullptr), "/");  // states need a character
  EXPECT_EQ(Parsed("V/-/U", kUnordered6).Format(&kUnordered6), "V/-/U");
  EXPECT_EQ(Parsed("1&3", kUnordered6).Format(&kUnordered6), "1&3");

  EXPECT_EQ(TAttrChunk::Format(TAttrChunk::Number(kChunkValue, 2.5f, 2), &kRealChar), "2.50");
  EXPECT_EQ(TAttrChunk::Format(TAttrChunk::Number(kChunkLowerExtreme, 2.5f, 2), &kRealChar),
            "(2.50-)");
  EXPECT_EQ(TAttrChunk::Format(TAttrChunk::Number(kChunkUpperExtreme, 2.5f, 2), &kRealChar),
            "(-2.50)");
  // Id 999 is not among 101–106, so it formats as state number 0.
  EXPECT_EQ(TAttrChunk::Format(TAttrChunk::State(999), &kUnordered6), "0");
  EXPECT_EQ(TAttrChunk::Format(TAttrChunk::Text("x"), nullptr), "x");
  // Plain text formats bare, but under a numeric character it is bracketed as a comment.
  EXPECT_EQ(TAttrChunk::Format(TAttrChunk::Text("x"), &kIntegerChar), "<x>");
}

// For multistate characters, states joined by "/" in non-decreasing order are simple ("1/1" yes,
// "3/1" no). Ranges, "&", comments and U are not. For numeric characters, up to three ascending
// values joined by "-" are simple. For text characters, plain text is simple but text holding
// braces and a backslash is not.
TEST(AttributeQueryTest, IsSimpleForm) {
  struct Case {
    const char* text;
    const TAttrCharInfo* character;
    bool simple;
  } cases[] = {
      {"1/3/4", &kUnordered6, true},
      {"1/1", &kUnordered6, true},
      {"", &kUnordered6, true},
      {"3/1", &kUnordered6, false},
      {"1-3", &kOrdered6, false},
      {"1&3", &kUnordered6, false},
      {"1/3<often>", &kUnordered6, false},
      {"U", &kUnordered6, false},
      {"1-2-3", &kIntegerChar, true},
      {"3", &kRealChar, true},
      {"1&2", &kIntegerChar, false},
      {"(1-)2", &kRealChar, false},
      {"<plain text>", &kTextCharInfo, true},
      {"<{\\b bold}>", &kTextCharInfo, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Parsed(c.text, *c.character).IsSimpleForm(*c.character), c.simple) << c.text;
  }
  // Orders that the parser refuses, built by hand.
  auto values = [](std::initializer_list<float> vs) {
    TAttribute a(7);
    for (float v : vs) {
      if (a.chunkCount > 0)
        a.AppendChunk(TAttrChunk::Symbol(kChunkRange));
      a.AppendChunk(TAttrChunk::Number(kChunkValue, v, 0));
    }
    return a;
  };
  EXPECT_FALSE(values({1, 2, 3, 4}).IsSimpleForm(kIntegerChar));
  EXPECT_FALSE(values({3, 1}).IsSimpleForm(kIntegerChar));
  // Another character's attribute is never simple.
  EXPECT_FALSE(Parsed("1", kUnordered6).IsSimpleForm(TAttrCharInfo(8, 1, {101})));
  TAttribute undefinedType(7);
  // An empty attribute of an undefined-type character counts as simple.
  EXPECT_TRUE(undefinedType.IsSimpleForm(TAttrCharInfo(7, TAttrCharacter::kUndefined)));
}

TEST(AttributeQueryTest, GetStatesAndHasState) {
  std::set<int32_t> states;
  uint16_t flags = 0;
  EXPECT_TRUE(Parsed("3-6", kOrdered6).GetStates(kOrdered6, states, flags));
  EXPECT_EQ(states, (std::set<int32_t>{103, 104, 105, 106}));
  EXPECT_TRUE(Parsed("6-3", kOrdered6).GetStates(kOrdered6, states, flags));
  EXPECT_EQ(states, (std::set<int32_t>{103, 104, 105, 106}));
  // On an unordered character "-" spans nothing, so only the two end states are returned.
  EXPECT_TRUE(Parsed("3-6", kUnordered6).GetStates(kUnordered6, states, flags));
  EXPECT_EQ(states, (std::set<int32_t>{103, 106}));
  // V, - and U give no states; GetStates answers false but reports them as flags.
  EXPECT_FALSE(Parsed("V/-/U", kUnordered6).GetStates(kUnordered6, states, flags));
  EXPECT_EQ(flags, kAttrFlagUnknown | kAttrFlagVariable | kAttrFlagInapplicable);
  EXPECT_FALSE(Parsed("1", kUnordered6).GetStates(TAttrCharInfo(8, 1, {101}), states, flags));
  // A real value is not a state, so GetStates fails.
  EXPECT_FALSE(Parsed("1.5", kRealChar).GetStates(kRealChar, states, flags));

  // A range whose end is not a state adds nothing between its ends.
  TAttribute odd =
      FromChunks({TAttrChunk::State(999), TAttrChunk::Symbol(kChunkRange), TAttrChunk::State(104)});
  EXPECT_TRUE(odd.GetStates(kOrdered6, states, flags));
  // 999 has no position among the states, so only the two ends are added.
  EXPECT_EQ(states, (std::set<int32_t>{999, 104}));

  const TAttribute range = Parsed("2-5", kOrdered6);
  // The third argument makes states strictly inside an ordered range count. 104 lies inside 2-5,
  // while 105 is an end and counts either way.
  EXPECT_TRUE(range.HasState(kOrdered6, 104, true, nullptr));
  EXPECT_FALSE(range.HasState(kOrdered6, 104, false, nullptr));
  EXPECT_FALSE(range.HasState(kOrdered6, 106, true, nullptr));
  EXPECT_TRUE(range.HasState(kOrdered6, 105, false, nullptr));
  EXPECT_FALSE(Parsed("2-5", kUnordered6).HasState(kUnordered6, 104, true, nullptr));

  // The implicit state answers for an empty attribute.
  TAttrCharInfo implicit = kUnordered6;
  implicit.implicitState = 107;
  TAttribute empty(7);
  EXPECT_TRUE(empty.GetStates(implicit, states, flags));
  EXPECT_EQ(states, (std::set<int32_t>{107}));
  bool fromImplicit = false;
  EXPECT_TRUE(empty.HasState(implicit, 107, false, &fromImplicit));
  EXPECT_TRUE(fromImplicit);
  // The implicit state answers only when the caller passes a flag to receive that origin; without
  // it, an empty attribute has no state.
  EXPECT_FALSE(empty.HasState(implicit, 107, false, nullptr));
  EXPECT_FALSE(Parsed("1", implicit).HasState(implicit, 107, false, &fromImplicit));
  // A coded attribute never uses the implicit state, and the out flag is reset to false.
  EXPECT_FALSE(fromImplicit);
}

TEST(AttributeQueryTest, IsCommentOnly) {
  EXPECT_TRUE(Parsed("<a><b>", kUnordered6).IsCommentOnly());
  EXPECT_FALSE(Parsed("<a>1", kUnordered6).IsCommentOnly());
}

// An ordered range end moves inward to the next state ("2-5" without 102 becomes "3-5"; "5-2"
// without 105 becomes "4-2"). A two-state range collapses to one state. An unordered range keeps
// only its other end ("1&2-4" becomes "1&4"). Separators next to a removed state go with it.
TEST(AttributeRemoveStateTest, Table) {
  struct Case {
    const char* text;
    const TAttrCharInfo* character;
    int32_t state;
    const char* after;
  } cases[] = {
      {"1/2/3", &kUnordered6, 102, "1/3"},
      {"1/2", &kUnordered6, 102, "1"},
      {"2/3", &kUnordered6, 102, "3"},
      {"2/2", &kUnordered6, 102, ""},
      {"1&2", &kUnordered6, 102, "1"},
      {"2&3", &kUnordered6, 102, "3"},
      {"1&2-4", &kUnordered6, 102, "1&4"},
      {"1-4", &kUnordered6, 101, "4"},
      {"1&2-4", &kOrdered6, 102, "1&3-4"},
      {"2-5", &kOrdered6, 102, "3-5"},
      {"2-5", &kOrdered6, 105, "2-4"},
      {"2-3", &kOrdered6, 102, "3"},
      {"2-3", &kOrdered6, 103, "2"},
      {"1-2-3", &kOrdered6, 102, "1-3"},
      {"1/2-4/6", &kOrdered6, 104, "1/2-3/6"},
      {"5-2", &kOrdered6, 105, "4-2"},
      {"2-2", &kOrdered6, 102, ""},
  };
  for (const Case& c : cases) {
    TAttribute a = Parsed(c.text, *c.character);
    EXPECT_TRUE(a.RemoveState(c.character, c.state)) << c.text;
    EXPECT_EQ(a.Format(c.character), c.after) << c.text << " without " << c.state;
    // Zeroing the count and validating again recounts from the bytes, so RemoveState must keep
    // chunkCount in step with the code it rewrites.
    TAttribute check = a;
    check.chunkCount = 0;
    check.Validate();
    EXPECT_EQ(check.chunkCount, a.chunkCount) << c.text;
  }
}

TEST(AttributeRemoveStateTest, AlwaysEnds) {
  // Range ends that are not states of the character.
  TAttribute a =
      FromChunks({TAttrChunk::State(999), TAttrChunk::Symbol(kChunkRange), TAttrChunk::State(103)});
  EXPECT_TRUE(a.RemoveState(&kOrdered6, 103));
  EXPECT_TRUE(a.RemoveState(&kOrdered6, 999));
  EXPECT_EQ(a.chunkCount, 0);

  // A trailing range symbol with no second end is removed together with the state.
  a = FromChunks({TAttrChunk::State(103), TAttrChunk::Symbol(kChunkRange)});
  EXPECT_TRUE(a.RemoveState(&kOrdered6, 103));
  EXPECT_EQ(a.chunkCount, 0);

  // A character whose state list names the same id twice.
  const TAttrCharInfo twice(7, TAttrCharacter::kOrderedMultistate, {101, 102, 102, 104});
  a = Parsed("2-4", twice);
  EXPECT_TRUE(a.RemoveState(&twice, 102));
  EXPECT_FALSE(a.HasState(twice, 102, false, nullptr));

  a = Parsed("1/2", kUnordered6);
  // A missing character, a negative id, a state not coded (105) and a non-multistate character all
  // answer false and leave "1/2" unchanged.
  EXPECT_FALSE(a.RemoveState(nullptr, 102));
  EXPECT_FALSE(a.RemoveState(&kUnordered6, -1));
  EXPECT_FALSE(a.RemoveState(&kUnordered6, 105));
  EXPECT_FALSE(a.RemoveState(&kIntegerChar, 102));
  EXPECT_EQ(a.Format(&kUnordered6), "1/2");
}

}  // namespace
}  // namespace nivra
