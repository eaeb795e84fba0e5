/*
 * Unit tests of ParseAnnotation. Each test parses a literal annotation text for a chosen owner and
 * checks either the overlays (kinds, boxes, options, texts, comments and location ids) or the code
 * and position of the TImageParseEx thrown. Two helpers build owners: a character whose states 1
 * to 3 resolve, and an owner of a given kind with no state lookup. Expected positions are indices
 * into the literal, less any rich-text markup before them.
 */
#include "store/annotation_parser.h"

#include <gtest/gtest.h>

#include "util/exception.h"

namespace nivra {
namespace {

// A character with states 1-3 whose ids are 100 + number.
TAnnotationOwner CharacterOwner() {
  // Any other state number finds the character but no state, which makes a state overlay raise
  // error 1.
  TAnnotationOwner owner;
  owner.kind = kOwnerCharacter;
  owner.lookupState = [](int32_t n) {
    TStateLookup r;
    r.characterFound = true;
    if (n >= 1 && n <= 3) {
      r.stateId = 100 + n;
    }
    return r;
  };
  return owner;
}

// No state lookup is set, so a state overlay on such an owner raises error 9.
TAnnotationOwner OwnerOfKind(int32_t kind) {
  TAnnotationOwner owner;
  owner.kind = kind;
  return owner;
}

// A lone box overlay gets the first free id, 256. Its options stay 0 because H is positive.
TEST(AnnotationParserTest, FeatureOverlayGetsId256) {
  auto list = ParseAnnotation("<@feature X=10 Y=20 W=300 H=50>", CharacterOwner());
  ASSERT_EQ(list.size(), 1u);
  const TImageOverlay& o = list[0];
  EXPECT_EQ(o.kind, kOverlayFeature);
  ASSERT_EQ(o.locations.size(), 1u);
  const TOverlayLoc& box = o.locations[0];
  EXPECT_EQ(box.id, 256u);
  EXPECT_EQ(box.shape, kShapeOwnBox);
  EXPECT_EQ(box.x, 10);
  EXPECT_EQ(box.y, 20);
  EXPECT_EQ(box.width, 300);
  EXPECT_EQ(box.height, 50);
  EXPECT_EQ(box.options, 0u);
}

TEST(AnnotationParserTest, ButtonsAndNotes) {
  // Lowercase keys and a comma separator are accepted. The ok button takes only X and Y, so its
  // width and height stay unset.
  auto list = ParseAnnotation("<@ok X=10 Y=20 @notes x=1,y=2>", OwnerOfKind(kOwnerItem));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].kind, kOverlayOk);
  EXPECT_EQ(list[0].locations[0].id, 1u);
  EXPECT_EQ(list[0].locations[0].width, kUnsetCoordinate);
  EXPECT_EQ(list[0].locations[0].height, kUnsetCoordinate);
  // Notes on an item's image are image notes.
  EXPECT_EQ(list[1].kind, kOverlayImageNotes);
  EXPECT_EQ(list[1].locations[0].id, 11u);

  auto ch = ParseAnnotation("<@notes X=1 Y=2>", CharacterOwner());
  EXPECT_EQ(ch[0].kind, kOverlayNotes);
  EXPECT_EQ(ch[0].locations[0].id, 8u);
}

TEST(AnnotationParserTest, StateOverlayWithHotspot) {
  // The second X comes after a complete own box, so it opens a hotspot. E and P then apply to that
  // hotspot, which gets the next id, 257.
  auto list = ParseAnnotation("<@state 2 X=1 Y=2 W=3 H=4 X=5 Y=6 W=7 H=8 E P>", CharacterOwner());
  ASSERT_EQ(list.size(), 1u);
  const TImageOverlay& o = list[0];
  EXPECT_EQ(o.state, 102);
  ASSERT_EQ(o.locations.size(), 2u);
  EXPECT_EQ(o.locations[0].shape, kShapeOwnBox);
  EXPECT_EQ(o.locations[0].id, 256u);
  EXPECT_EQ(o.locations[1].shape, kShapeEllipse);
  EXPECT_EQ(o.locations[1].options, kHotspotBox | kHotspotPopup);
  EXPECT_EQ(o.locations[1].id, 257u);
  EXPECT_EQ(o.locations[1].x, 5);
  EXPECT_EQ(o.locations[1].height, 8);

  // Three boxes, the second with its own colour.
  auto three = ParseAnnotation(
      "<@state 1 X=1 Y=1 W=1 H=1 X=2 Y=2 W=2 H=2 F=ff8000 X=3 Y=3 W=3 H=3>", CharacterOwner());
  ASSERT_EQ(three[0].locations.size(), 3u);
  EXPECT_EQ(three[0].locations[1].options, kHotspotBox | kHotspotOwnColour | 0xFF8000u);
  EXPECT_EQ(three[0].locations[2].options, kHotspotBox);
  EXPECT_EQ(three[0].locations[2].x, 3);
}

TEST(AnnotationParserTest, TextsCommentsAndKinds) {
  // All nine overlays have one place each and none is a button, so their ids run from 256 to 264.
  // The first text is "abc  def " because the comment is cut out between its surrounding blanks.
  auto list = ParseAnnotation(
      "<@text X=1 Y=2 W=3 H=0 T=abc <c <d> e> def @subject Big cat>"
      "<a plain phrase><@value 1.5-3 X=1 Y=2 W=3 H=-2 N C M>"
      "<@units X=~ Y=~ W=5 H=5><@keyword \"big cats\" X=1 Y=1 W=1 H=1>"
      "<@foo bar><@sound  roar.wav><@text X=1 Y=1 W=1 H=1 T=a |<b|> c>",
      CharacterOwner());
  ASSERT_EQ(list.size(), 9u);
  EXPECT_EQ(list[0].text, "abc  def ");
  EXPECT_EQ(list[0].comment, "c <d> e");
  EXPECT_EQ(list[0].locations[0].options, kOptIntegralHeight);
  EXPECT_EQ(list[1].kind, kOverlaySubject);
  EXPECT_EQ(list[1].text, "Big cat");
  EXPECT_EQ(list[2].kind, kOverlayComment);
  EXPECT_EQ(list[2].text, "a plain phrase");
  EXPECT_EQ(list[2].locations.size(), 1u);
  EXPECT_EQ(list[3].kind, kOverlayValue);
  EXPECT_FLOAT_EQ(list[3].lowValue, 1.5f);
  EXPECT_EQ(list[3].lowDecimals, 1);
  EXPECT_FLOAT_EQ(list[3].highValue, 3.0f);
  EXPECT_EQ(list[3].highDecimals, 0);
  EXPECT_EQ(list[3].locations[0].options,
            kOptOmitText | kOptKeepComments | kOptCentre | kOptIntegralHeight);
  EXPECT_EQ(list[4].locations[0].x, kUnsetCoordinate);
  EXPECT_EQ(list[4].locations[0].y, kUnsetCoordinate);
  EXPECT_EQ(list[5].keywordText, "big cats");
  EXPECT_EQ(list[6].kind, kOverlayComment);
  EXPECT_EQ(list[6].text, "@foo bar");
  EXPECT_EQ(list[7].text, "roar.wav");
  EXPECT_EQ(list[8].text, "a <b> c");  // the escape bars are not kept
  // Ids are unique across the image.
  EXPECT_EQ(list[8].locations[0].id, 264u);
}

TEST(AnnotationParserTest, EscapeBarsAreNotStored) {
  // '|' takes the meaning from the '<', '>' or '@' after it and goes; any
  // other bar is text.
  struct Case {
    const char* annotation;
    const char* text;
    const char* comment;
  } cases[] = {
      {"<@text X=1 Y=1 W=1 H=1 T=a |< b |> c |@ d>", "a < b > c @ d", ""},
      {"<@text X=1 Y=1 W=1 H=1 T=a ||> b|| c>", "a |> b|| c", ""},
      {"<@text X=1 Y=1 W=1 H=1 T=ends in a bar| >", "ends in a bar| ", ""},
      {"<@text <a |<note|> |@ here> X=1 Y=1 W=1 H=1 T=x>", "x", "a <note> @ here"},
      {"<@subject Leaf |<upper|> side>", "Leaf <upper> side", ""},
      {"<@sound user|@host.wav>", "user@host.wav", ""},
      {"<|@ not an overlay>", "@ not an overlay", ""},
  };
  for (const Case& c : cases) {
    auto list = ParseAnnotation(c.annotation, CharacterOwner());
    ASSERT_EQ(list.size(), 1u) << c.annotation;
    EXPECT_EQ(list[0].text, c.text) << c.annotation;
    EXPECT_EQ(list[0].comment, c.comment) << c.annotation;
  }
}

TEST(AnnotationParserTest, UnclosedGroupIsDropped) {
  // The second group is never closed, so its overlay is dropped. An empty text yields no overlays.
  auto list = ParseAnnotation("<@text X=1 Y=1 W=1 H=1> <@text X=1", CharacterOwner());
  EXPECT_EQ(list.size(), 1u);
  EXPECT_TRUE(ParseAnnotation("", CharacterOwner()).empty());
}

TEST(AnnotationParserTest, HeadingOnlyOnImagesOfNeither) {
  // kOwnerStartup has the same value as kOwnerNeither; all three kinds are images of neither an
  // item nor a character.
  for (int32_t kind : {kOwnerStartup, kOwnerTaxonKeywords, kOwnerCharacterKeywords}) {
    EXPECT_EQ(ParseAnnotation("<@heading X=1 Y=1 W=1 H=1>", OwnerOfKind(kind)).size(), 1u);
  }
  EXPECT_THROW(ParseAnnotation("<@heading X=1 Y=1 W=1 H=1>", OwnerOfKind(kOwnerItem)),
               TImageParseEx);
}

// Position is the index reported by TImageParseEx, counted without rich-text markup.
struct ErrorCase {
  const char* text;
  int32_t ownerKind;  // -1: a character without a store lookup
  int32_t code;
  int32_t position;
};

TEST(AnnotationParserTest, ErrorCodesAndPositions) {
  // In the rich-text case the markup "\b ", "{", "}" and "\b0 " is 9 characters, so the unfinished
  // box closed at index 48 is reported at 39.
  const ErrorCase cases[] = {
      {"<@state 7 X=1 Y=1 W=1 H=1>", kOwnerCharacter, 1, 8},
      {"<@text X=1 Y=1 W=1 H=1>>", kOwnerCharacter, 2, 23},
      {"<@text X=1 Y=1>", kOwnerCharacter, 5, 14},
      {"<@text X=1 Y=1 W=1 H=1 T=\\b bold{}\\b0  @text X=1>", kOwnerCharacter, 5, 39},
      {"<@text X=1 X=2>", kOwnerCharacter, 6, 11},
      {"<@ok X=1 Y=1 W=3>", kOwnerItem, 6, 13},
      {"<@text X=", kOwnerCharacter, 7, 9},
      {"<@subject   ", kOwnerCharacter, 7, 12},
      {"<@item X=1 Y=1 W=1 H=1>", kOwnerCharacter, 8, 1},
      {"<@feature X=1 Y=1 W=1 H=1>", kOwnerItem, 8, 1},
      {"<@state 1 X=1 Y=1 W=1 H=1>", -1, 9, 1},
      {"<@text X=1 Y=1 W=1 H=1 E>", kOwnerCharacter, 10, 23},
      {"<@text X=a>", kOwnerCharacter, 11, 9},
      {"<@text Q>", kOwnerCharacter, 11, 7},
      {"abc<@text X=1 Y=1 W=1 H=1>", kOwnerCharacter, 11, 0},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Kind -1 gives a character owner with no lookup. kOwnerCharacter gives the one with states
    // 1-3; any other kind gives a bare owner.
    TAnnotationOwner owner = c.ownerKind < 0                  ? OwnerOfKind(kOwnerCharacter)
                             : c.ownerKind == kOwnerCharacter ? CharacterOwner()
                                                              : OwnerOfKind(c.ownerKind);
    try {
      ParseAnnotation(c.text, owner);
      ADD_FAILURE() << "no error";
    } catch (const TImageParseEx& e) {
      EXPECT_EQ(e.type, c.code);
      EXPECT_EQ(e.position, c.position);
    }
  }

  // The owner character cannot be found: 9 at the state number.
  TAnnotationOwner missing = OwnerOfKind(kOwnerCharacter);
  // A default TStateLookup has characterFound false, which raises 9 at the state number, index 8.
  missing.lookupState = [](int32_t) { return TStateLookup{}; };
  try {
    ParseAnnotation("<@state 1 X=1 Y=1 W=1 H=1>", missing);
    ADD_FAILURE() << "no error";
  } catch (const TImageParseEx& e) {
    EXPECT_EQ(e.type, 9);
    EXPECT_EQ(e.position, 8);
  }
}

}  // namespace
}  // namespace nivra
