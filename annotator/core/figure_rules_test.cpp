/*
 * Tests the figure-annotation rules against a small data set built from a fixture. The areas
 * covered are overlay checking and completion, display texts, captions and subject menus, state
 * stepping, subject search, figure-list editing and storing, overlay insertion and removal with
 * hotspots, button alignment and full character text. Most tests wrap a ScriptedPrompt in a
 * ScopedPrompt, so every message the code shows is recorded for later comparison. Each test then
 * checks the returned values, the resulting overlay list and the recorded messages in order. The
 * small helpers below all build on Make's default box of 100,100,200,50.
 */
#include "annotator/core/figure_rules.h"

#include <gtest/gtest.h>

#include "annotator/core/test_util.h"
#include "annotator/core/torvex_fixture.h"
#include "platform/scripted_prompt.h"

namespace kelvarn {
namespace {

using testing::MakeBox;
using testing::TempDir;

// Character numbers 0..4 (3 is excluded by the mask): a multistate leaf
// with four states, a numeric length in mm, a multistate colour, the
// excluded one, and a text character. Two items.
struct DataSet {
  // Receives the two files the fixture builds, so that ds can open them by path.
  TempDir dir;
  TCollectingReporter reporter;
  FileInfoBlock ds;
  // The reporter is attached before either file is opened, so diagnostics from the opens go to the
  // collecting reporter. Both opens are expected to return 1.
  DataSet() {
    TTorvexFixture f;
    // The angle brackets in "leaf <form>" are what DescriptionText and FullText later drop or turn
    // into parentheses.
    f.characters = {{"leaf <form>", {"round", "oval", "lobed", "needle"}, "Leaf notes", 1},
                    {"length", {"mm"}, std::nullopt, 3},
                    {"colour", {"red", "blue"}, std::nullopt, 1},
                    {"remarks", {}, std::nullopt, 5}};
    // The false entry at index 3 is what makes IsExcludedCharacter true for character 3 and gives
    // EmptyCaption its "(EXCLUDED)" suffix.
    f.mask = std::vector<bool>{true, true, true, false, true};
    // The nested comment brackets here feed the ItemText cases. Without kOptKeepComments only
    // "Acacia" is left; with it, the brackets go and their words stay.
    f.items = {"Acacia <wattle> <of the <dry> hills>", "Banksia"};
    dir.Write("qchars", f.BuildChars());
    dir.Write("qitems", f.BuildItems());
    ds.SetReporter(&reporter);
    EXPECT_EQ(ds.OpenCharsFile(dir.File("qchars")), 1);
    EXPECT_EQ(ds.OpenItemsFile(dir.File("qitems")), 1);
    ds.ResetFigures();
  }
};

// Every helper below starts from this box. The type is the only thing a caller must give.
TOverlay Make(int32_t type, int32_t x = 100, int32_t y = 100, int32_t w = 200, int32_t h = 50) {
  return TOverlay(type, x, y, w, h, 0, 0);
}
// A number of 0 stands for a missing state number in the checking cases. A number above the
// character's state count stands for an out-of-range one.
TOverlay State(int32_t n) {
  TOverlay o = Make(kOverlayState);
  o.stateNumber = n;
  return o;
}
TOverlay WithValue(int32_t type, const char* value) {
  TOverlay o = Make(type);
  o.valueText = value;
  return o;
}
TOverlay Texted(int32_t type) {
  TOverlay o = Make(type);
  o.text = "t";
  return o;
}
// Width and height are kUnset, so CheckOverlays has to fill them from the button size held in the
// check context.
TOverlay Button(int32_t type, int32_t x = 100, int32_t y = 100) {
  return Make(type, x, y, kUnset, kUnset);
}
// A null name leaves fileName unset. That is the "empty figure" that InsertFigure replaces, that
// SubjectMenuEntries skips, and that FindSubject treats as no figure.
TFigureInfo Figure(const char* name, std::vector<TOverlay> overlays = {}) {
  TFigureInfo f;
  if (name != nullptr)
    f.fileName = name;
  f.overlays = std::move(overlays);
  return f;
}

// Returns the recorded message texts in the order they were shown. Along the way it asserts that
// every message carried the same caption.
std::vector<std::string> Texts(const nivra::ScriptedPrompt& prompt) {
  std::vector<std::string> out;
  for (const auto& r : prompt.Shown()) {
    EXPECT_EQ(r.caption, "KELVARON");
    out.push_back(r.text);
  }
  return out;
}

std::vector<int32_t> Types(const std::vector<TOverlay>& list) {
  std::vector<int32_t> out;
  for (const TOverlay& o : list)
    out.push_back(o.type);
  return out;
}

// Each case runs twice, once reporting only and once removing, with a fresh prompt each time. When
// removing, a failed overlay stays in the list but its type becomes -1, so the list length never
// changes. The position of the -1 shows which of a conflicting pair goes: the first for duplicate
// states, and the later one for second entry boxes, subjects and buttons.
TEST(FigureRules, CheckReportsEachRuleAndRemovesTheFailedOverlay) {
  struct Case {
    const char* name;
    int kind;
    int32_t subject;
    std::vector<TOverlay> overlays;
    std::vector<std::string> messages;
    std::vector<int32_t> typesAfterRemoval;
  };
  // The messages are compared exactly and in order. An empty message list means CheckOverlays must
  // return true and leave every type as it was.
  const std::vector<Case> cases = {
      {"duplicate states: the first goes",
       kFigureCharacter,
       0,
       {State(2), State(2)},
       {"Duplicate state numbers in @state annotation."},
       {-1, kOverlayState}},
      {"state without number",
       kFigureCharacter,
       0,
       {State(0)},
       {"State number must be specified with @state annotation!"},
       {-1}},
      {"state beyond the states",
       kFigureCharacter,
       0,
       {State(5)},
       {"State number out of range after @state annotation."},
       {-1}},
      {"state on a numeric character",
       kFigureCharacter,
       1,
       {State(1)},
       {"@state annotation can only be applied to multi-state characters!"},
       {-1}},
      {"item on a character",
       kFigureCharacter,
       0,
       {Make(kOverlayItem)},
       {"@item annotation can only be applied to items!"},
       {-1}},
      {"feature on an item",
       kFigureItem,
       0,
       {Make(kOverlayFeature)},
       {"@feature annotation can only be applied to characters!"},
       {-1}},
      {"heading outside the startup images",
       kFigureItem,
       0,
       {Make(kOverlayHeading)},
       {"@heading annotation can only be applied to startup image!"},
       {-1}},
      {"heading without a heading",
       kFigureStartup,
       0,
       {Make(kOverlayHeading)},
       {"No heading string available for this data set!"},
       {-1}},
      {"value without a value",
       kFigureCharacter,
       1,
       {Make(kOverlayValue)},
       {"Value or range must be specified with @value annotation!"},
       {-1}},
      {"value on a multistate character",
       kFigureCharacter,
       0,
       {WithValue(kOverlayValue, "3")},
       {"@value annotation can only be applied to numeric characters!"},
       {-1}},
      {"units without an entry box",
       kFigureCharacter,
       1,
       {Make(kOverlayUnits, kUnset, kUnset)},
       {"No enter box to provide location for units box."},
       {-1}},
      {"entry box on a multistate character",
       kFigureCharacter,
       2,
       {Make(kOverlayEnter)},
       {"@enter annotation can only be applied to numeric or text characters!"},
       {-1}},
      {"second entry box: the later goes",
       kFigureCharacter,
       4,
       {Make(kOverlayEnter), Make(kOverlayEnter, 300)},
       {"Only one entry box allowed per image."},
       {kOverlayEnter, -1}},
      {"second subject",
       kFigureStartup,
       0,
       {Texted(kOverlaySubject), Texted(kOverlaySubject)},
       {"Only one menu entry allowed per image."},
       {kOverlaySubject, -1}},
      {"second OK",
       kFigureCharacter,
       0,
       {Button(kOverlayOk), Button(kOverlayOk, 300)},
       {"Only one push button of a kind allowed per image."},
       {kOverlayOk, -1}},
      {"notes and image notes on an item figure",
       kFigureItem,
       0,
       {Button(kOverlayNotes), Button(kOverlayImageNotes, 300)},
       {"Only one push button of a kind allowed per image."},
       {kOverlayImageNotes, -1}},
      {"keyword on a character",
       kFigureCharacter,
       0,
       {WithValue(kOverlayKeyword, "k")},
       {"@keyword annotation can only be applied to character or taxon keyword images!"},
       {-1}},
      {"keyword without its string",
       kFigureCharacterKeywords,
       0,
       {Make(kOverlayKeyword)},
       {"Keyword string must be specified with @keyword annotation!"},
       {-1}},
      {"a sound figure passes",
       kFigureStartup,
       0,
       {Texted(kOverlaySound), Texted(kOverlayText)},
       {},
       {kOverlaySound, kOverlayText}},
  };
  DataSet data;
  for (const Case& c : cases) {
    for (bool remove : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (remove ? " (removing)" : ""));
      nivra::ScriptedPrompt prompt;
      nivra::ScopedPrompt scope(prompt);
      // The two numbers give a known button size, so the trailing measuring callback can stay
      // empty here. The startup context in the next test passes 0,0 instead and relies on the
      // callback.
      TCheckContext context{&data.ds, c.kind, c.subject, 60, 25, {}};
      std::vector<TOverlay> list = c.overlays;
      // CheckOverlays returns true exactly when it shows no message, and that holds whether or not
      // it removes.
      EXPECT_EQ(CheckOverlays(list, remove, context), c.messages.empty());
      EXPECT_EQ(Texts(prompt), c.messages);
      if (remove) {
        EXPECT_EQ(Types(list), c.typesAfterRemoval);
      } else {
        // Without removal the list must still match the input. The one exception is the completion
        // step, which turns notes into image notes on every figure kind except character figures.
        std::vector<int32_t> before = Types(c.overlays);
        // Only the completions change types: notes become image notes.
        for (int32_t& t : before)
          if (t == kOverlayNotes && c.kind != kFigureCharacter)
            t = kOverlayImageNotes;
        EXPECT_EQ(Types(list), before);
      }
    }
  }
}

// Covers the completions CheckOverlays makes on a list that passes the checks.
TEST(FigureRules, CheckCompletesUnitsAndButtons) {
  DataSet data;
  nivra::ScriptedPrompt prompt;
  nivra::ScopedPrompt scope(prompt);
  // Units without a place beside an entry box at x 100, w 200, y 50.
  std::vector<TOverlay> list = {Make(kOverlayUnits, kUnset, kUnset, 80, 40),
                                Make(kOverlayEnter, 100, 50, 200, 40)};
  TCheckContext character{&data.ds, kFigureCharacter, 1, 60, 25, {}};
  // The units box is placed beside the entry box: x = 100 + 200 = 300, and y copies the entry's
  // 50. It also gains a second box whose coordinates stay kUnset.
  ASSERT_TRUE(CheckOverlays(list, true, character));
  ASSERT_EQ(list[0].boxes.size(), 2u);
  EXPECT_EQ(list[0].box().x, 300);
  EXPECT_EQ(list[0].box().y, 50);
  EXPECT_EQ(list[0].boxes[1].x, kUnset);
  EXPECT_EQ(list[0].boxes[1].y, kUnset);

  // Notes on a startup image become image notes; unset sizes take the
  // buttons' size, measured first when unknown.
  int measured = 0;
  // With a zero button size, the callback measures it. One measurement serves both buttons, which
  // is why the count stays at 1.
  TCheckContext startup{&data.ds, kFigureStartup, 0, 0, 0, [&] {
                          ++measured;
                          return std::pair<int32_t, int32_t>{70, 28};
                        }};
  std::vector<TOverlay> buttons = {Button(kOverlayNotes), Button(kOverlayOk, 300)};
  // A width that is already set is kept. Only the kUnset dimensions take the measured 70 and 28.
  buttons[1].box().w = 90;
  ASSERT_TRUE(CheckOverlays(buttons, true, startup));
  EXPECT_EQ(measured, 1);
  EXPECT_EQ(buttons[0].type, kOverlayImageNotes);
  EXPECT_EQ(buttons[0].box().w, 70);
  EXPECT_EQ(buttons[0].box().h, 28);
  EXPECT_EQ(buttons[1].box().w, 90);
  EXPECT_TRUE(prompt.Shown().empty());
}

// Shows how an overlay's flags, text and value combine with the data set's names.
TEST(FigureRules, DisplayTexts) {
  DataSet data;
  data.ds.heading = "Flora";
  auto own = [](int32_t type, uint32_t flags, std::optional<std::string> text,
                std::optional<std::string> value = std::nullopt) {
    TOverlay o = Make(type);
    o.flags = flags;
    o.text = std::move(text);
    o.valueText = std::move(value);
    return o;
  };
  // With no text the heading stands alone. Otherwise the text follows after a space, unless it
  // starts with a comma, as in "Flora, 2nd edition".
  EXPECT_EQ(HeadingText(data.ds, own(kOverlayHeading, 0, std::nullopt)), "Flora");
  EXPECT_EQ(HeadingText(data.ds, own(kOverlayHeading, 0, "of the west")), "Flora of the west");
  EXPECT_EQ(HeadingText(data.ds, own(kOverlayHeading, 0, ", 2nd edition")), "Flora, 2nd edition");
  // kOptNoDataText drops the data-set heading but keeps the joining space, which gives " Mine".
  EXPECT_EQ(HeadingText(data.ds, own(kOverlayHeading, kOptNoDataText, "Mine")), " Mine");
  // The value comes before the keyword text, joined by a space; "!" attaches with no space.
  // kOptNoDataText leaves out the value entirely.
  EXPECT_EQ(KeywordText(own(kOverlayKeyword, 0, "trees", "woody")), "woody trees");
  EXPECT_EQ(KeywordText(own(kOverlayKeyword, kOptNoDataText, "trees", "woody")), "trees");
  EXPECT_EQ(KeywordText(own(kOverlayKeyword, 0, "!", "woody")), "woody!");

  EXPECT_EQ(ItemText(data.ds, 0, own(kOverlayItem, 0, std::nullopt)), "Acacia");
  EXPECT_EQ(ItemText(data.ds, 0, own(kOverlayItem, kOptKeepComments, std::nullopt)),
            "Acacia wattle of the dry hills");
  EXPECT_EQ(ItemText(data.ds, 1, own(kOverlayItem, 0, "(type)")), "Banksia (type)");
  // An item index past the two items gives an empty optional rather than text.
  EXPECT_FALSE(ItemText(data.ds, 7, own(kOverlayItem, 0, std::nullopt)));

  nivra::ScriptedPrompt prompt;
  nivra::ScopedPrompt scope(prompt);
  // The feature name is capitalised and its bracketed part dropped, or kept in parentheses with
  // kOptKeepComments.
  EXPECT_EQ(DescriptionText(data.ds, 0, own(kOverlayFeature, 0, std::nullopt), 0), "Leaf");
  EXPECT_EQ(DescriptionText(data.ds, 0, own(kOverlayFeature, kOptKeepComments, std::nullopt), 0),
            "Leaf (form)");
  // States are prefixed with their 1-based number. Under kOptNoDataText, the overlay's own text
  // replaces the state name.
  EXPECT_EQ(DescriptionText(data.ds, 0, own(kOverlayState, 0, std::nullopt), 2), "2. oval");
  EXPECT_EQ(DescriptionText(data.ds, 0, own(kOverlayState, kOptNoDataText, "egg-shaped"), 2),
            "2. egg-shaped");
  // A value is followed by the character's units after a space. A units overlay gives the units
  // alone.
  EXPECT_EQ(DescriptionText(data.ds, 1, own(kOverlayValue, 0, std::nullopt, "3-5"), 1), "3-5 mm");
  EXPECT_EQ(DescriptionText(data.ds, 1, own(kOverlayUnits, 0, std::nullopt), 1), "mm");
  EXPECT_TRUE(prompt.Shown().empty());
  // Colour has two states, so state 3 fails. It returns nothing and shows exactly one message.
  EXPECT_FALSE(DescriptionText(data.ds, 2, own(kOverlayState, 0, std::nullopt), 3));
  EXPECT_EQ(Texts(prompt), std::vector<std::string>{"State number is too big!"});
}

// Brackets are removed only where they stand apart from letters. Nested pairs go together, "a<b>c"
// is left as it is, and "|>" is kept. A stray trailing ">" is removed along with the trailing
// spaces.
TEST(FigureRules, CommentBracketsGoWhereTheyStandAlone) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<a> b", "a b"},   {"x <a <b>> y", "x a b y"},
      {"a<b>c", "a<b>c"}, {"keep |> this", "keep |> this"},
      {"end >  ", "end"},
  };
  for (auto [in, out] : cases) {
    std::string t = in;
    RemoveCommentBrackets(t);
    EXPECT_EQ(t, out) << in;
  }
}

// The figure already uses states 1, 2 and 9, and character 0 has four states, so 9 takes up none
// of them.
TEST(FigureRules, NextFreeStateWrapsRound) {
  DataSet data;
  const TFigureInfo figure = Figure("a.gif", {State(1), State(2), State(9)});
  struct Case {
    int kind;
    int32_t character;
    int32_t from;
    bool forward;
    int32_t expected;
  };
  // From 2 forward, the next free state is 3. From 1 backward it wraps to 4. From 4 either way it
  // reaches 3, skipping 1 and 2 when going forward. A numeric character or an item figure gives 0.
  for (const Case& c : std::vector<Case>{{kFigureCharacter, 0, 2, true, 3},
                                         {kFigureCharacter, 0, 1, false, 4},
                                         {kFigureCharacter, 0, 4, true, 3},
                                         {kFigureCharacter, 0, 4, false, 3},
                                         {kFigureCharacter, 1, 1, true, 0},
                                         {kFigureItem, 0, 1, true, 0}}) {
    EXPECT_EQ(NextFreeState(data.ds, c.kind, c.character, &figure, c.from, c.forward), c.expected)
        << c.kind << " " << c.character << " " << c.from << " " << c.forward;
  }
  // Character 2 has only two states, and both are taken, so no free state exists and the result is
  // 0.
  const TFigureInfo full = Figure("a.gif", {State(1), State(2)});
  EXPECT_EQ(NextFreeState(data.ds, kFigureCharacter, 2, &full, 1, true), 0);
}

// Checks the captions and the subject menu that are derived from subject overlays.
TEST(FigureRules, CaptionsAndSubjectEntries) {
  DataSet data;
  TOverlay subject = Make(kOverlaySubject);
  subject.text = "Upper && lower \\b side\\b0";
  const TFigureInfo withSubject = Figure("leaf.gif", {subject});
  const TFigureInfo plain = Figure("plain.gif");
  // Character index 2 is shown 1-based as "Character 3". The subject text loses its "\b" and "\b0"
  // codes and the doubled space they leave, and "&&" becomes a single "&".
  EXPECT_EQ(FigureCaption(data.ds, kFigureCharacter, 2, withSubject, "leaf.gif"),
            "Character 3: Upper & lower side");
  EXPECT_EQ(FigureCaption(data.ds, kFigureCharacter, 2, plain, "plain.gif"), "Character 3");
  EXPECT_EQ(FigureCaption(data.ds, kFigureItem, 1, withSubject, ""), "Banksia: Upper & lower side");
  // Item 9 does not exist, so the caption falls back to the file name passed in.
  EXPECT_EQ(FigureCaption(data.ds, kFigureItem, 9, plain, "plain.gif"), "plain.gif");
  EXPECT_EQ(FigureCaption(data.ds, kFigureStartup, 0, plain, ""), "Startup Image");
  EXPECT_EQ(FigureCaption(data.ds, kFigureTaxonKeywords, 0, plain, ""), "Taxon Keywords Image");
  // The boolean chooses the suffix. True gives ". (EXCLUDED)" after the 1-based number, and false
  // on an item gives " (NO IMAGE)" after its name.
  EXPECT_EQ(EmptyCaption(data.ds, kFigureCharacter, 3, true), "Character 4. (EXCLUDED)");
  EXPECT_EQ(EmptyCaption(data.ds, kFigureItem, 1, false), "Banksia (NO IMAGE)");
  EXPECT_TRUE(IsExcludedCharacter(data.ds, kFigureCharacter, 3));
  EXPECT_FALSE(IsExcludedCharacter(data.ds, kFigureCharacter, 2));

  nivra::ScriptedPrompt prompt;
  nivra::ScopedPrompt scope(prompt);
  TOverlay second = subject;
  second.text = "Other";
  // The unnamed figure gets no entry. Ids are 350 plus the figure's position, which gives 350 and
  // 352. Menu texts keep "&&" but lose the format codes. A figure with two subjects shows one
  // message.
  const auto entries =
      SubjectMenuEntries({withSubject, Figure(nullptr), Figure("b.gif", {subject, second})});
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].id, 350);
  EXPECT_EQ(entries[0].text, "Upper && lower side");
  EXPECT_EQ(entries[1].id, 352);
  EXPECT_EQ(Texts(prompt),
            std::vector<std::string>{"Only one menu entry allowed per image (currently)."});
}

// Five subjects, where only subjects 2 and 4 have a named figure. Subject 1's only figure has no
// file name, so it counts as having none.
TEST(FigureRules, SubjectSearchFollowsTheChooserFilter) {
  std::vector<TFigureList> lists(5);
  lists[1] = {Figure(nullptr)};  // first figure without a file name
  lists[2] = {Figure("b.gif")};
  lists[4] = {Figure("d.gif")};
  // The search starts after the given subject and never wraps: going past either end gives -1
  // under any filter.
  EXPECT_EQ(FindSubject(lists, 5, 0, true, kListWithFigures), 2);
  EXPECT_EQ(FindSubject(lists, 5, 2, true, kListWithFigures), 4);
  EXPECT_EQ(FindSubject(lists, 5, 4, true, kListWithFigures), -1);
  EXPECT_EQ(FindSubject(lists, 5, 4, true, kListAll), -1);
  // Searching backward for subjects without figures from 4 finds 3, and from 2 finds 1.
  EXPECT_EQ(FindSubject(lists, 5, 4, false, kListWithoutFigures), 3);
  EXPECT_EQ(FindSubject(lists, 5, 2, false, kListWithoutFigures), 1);
  EXPECT_EQ(FindSubject(lists, 5, 0, false, kListAll), -1);
  // Fewer lists than subjects: the rest have none.
  EXPECT_EQ(FindSubject(lists, 7, 4, true, kListWithoutFigures), 5);
}

// Covers inserting, stepping and cutting figures, then setting the subject text.
TEST(FigureRules, FigureListEdits) {
  DataSet data;
  TFigureSet set(&data.ds, {Figure("a.gif"), Figure("b.gif")}, kFigureCharacter, 0, 0);
  // Inserting with true puts the figure before the current one and makes it current, at number 0.
  set.InsertFigure(Figure("first.gif"), true);
  EXPECT_EQ(set.FigureNumber(), 0);
  EXPECT_EQ(*set.Current()->fileName, "first.gif");
  ASSERT_TRUE(set.StepFigure(true));
  ASSERT_TRUE(set.StepFigure(true));
  EXPECT_FALSE(set.StepFigure(true));
  // After cutting the last figure, the predecessor becomes current. Its number is then 1 of the
  // two that remain, and the set reports a change.
  auto cut = set.CutFigure();  // the last: its predecessor is shown
  ASSERT_TRUE(cut);
  EXPECT_EQ(*cut->fileName, "b.gif");
  EXPECT_EQ(*set.Current()->fileName, "a.gif");
  EXPECT_EQ(set.FigureNumber(), 1);
  EXPECT_TRUE(set.Changed());

  // After an empty figure: it is replaced.
  TFigureSet empty(&data.ds, {Figure(nullptr)}, kFigureCharacter, 1, 0);
  empty.InsertFigure(Figure("new.gif"), false);
  ASSERT_EQ(empty.Figures().size(), 1u);
  EXPECT_EQ(*empty.Figures()[0].fileName, "new.gif");
  // Cutting the only figure leaves nothing to show.
  ASSERT_TRUE(empty.CutFigure());
  EXPECT_EQ(empty.Current(), nullptr);
  EXPECT_FALSE(empty.CutFigure());
  EXPECT_FALSE(empty.SetText(kOverlaySubject, "x"));

  // The subject: set, replaced, removed by an empty text.
  ASSERT_TRUE(set.SetText(kOverlaySubject, "Upper side"));
  ASSERT_TRUE(set.SetText(kOverlaySubject, "Lower side"));
  EXPECT_EQ(set.Current()->overlays.size(), 1u);
  EXPECT_EQ(set.GetText(kOverlaySubject), "Lower side");
  ASSERT_TRUE(set.SetText(kOverlaySubject, ""));
  EXPECT_TRUE(set.Current()->overlays.empty());
  // The figure at index 1 now has no subject, so its menu entry falls back to the file name.
  EXPECT_EQ(SubjectMenuEntries(set.Figures())[1].text, "a.gif");
}

// Checks that the data set's illustrated-subject count and change flags follow StoreFigures.
TEST(FigureRules, StoringKeepsTheCountsOfIllustratedSubjects) {
  DataSet data;
  data.ds.charFigures[2] = {Figure("c.gif")};
  data.ds.CountFigures();
  ASSERT_EQ(data.ds.charsWithFigures, 1);
  // A subject without figures illustrated, then a figure inserted.
  TFigureSet set(&data.ds, {}, kFigureCharacter, 0, 0);
  // A set with no edits stores nothing, so the change flag stays false.
  set.StoreFigures();  // unchanged: nothing stored
  EXPECT_FALSE(data.ds.changed[kKindCharacterImages]);
  set.InsertFigure(Figure("a.gif"), false);
  // Storing the first figure for character 0 raises the count from 1 to 2, marks character images
  // changed and clears the set's own Changed flag.
  set.StoreFigures();
  EXPECT_EQ(data.ds.charsWithFigures, 2);
  EXPECT_TRUE(data.ds.changed[kKindCharacterImages]);
  EXPECT_FALSE(set.Changed());
  // Moving on stores, and every figure cut leaves the count right.
  set.InsertFigure(Figure("b.gif"), false);
  // MoveToSubject stores the edits for subject 0 before it loads subject 2's figures.
  set.MoveToSubject(2);
  EXPECT_EQ(data.ds.charFigures[0].size(), 2u);
  // Cutting subject 2's only figure and storing empties its list, which brings the count back to
  // 1.
  ASSERT_TRUE(set.CutFigure());
  set.StoreFigures();
  EXPECT_TRUE(data.ds.charFigures[2].empty());
  EXPECT_EQ(data.ds.charsWithFigures, 1);
  // The startup list is replaced whole.
  TFigureSet startup(&data.ds, {}, kFigureStartup, 0, 0);
  startup.InsertFigure(Figure("s.gif"), true);
  startup.StoreFigures();
  ASSERT_EQ(data.ds.startupFigures.size(), 1u);
  EXPECT_TRUE(data.ds.changed[kKindStartupImages]);
}

// Builds a figure on numeric character 1 with an entry box, units and a text overlay with ids 2001
// to 2003. CheckOverlays then completes the units beside the entry box. Tests may call SetUp again
// to rebuild the set; the same data set and prompt remain in use.
class InsertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TOverlay enter = Make(kOverlayEnter, 100, 50, 200, 40);
    enter.id = 2001;
    TOverlay units = Make(kOverlayUnits, kUnset, kUnset, 80, 40);
    units.id = 2002;
    TOverlay text = Make(kOverlayText);
    text.id = 2003;
    text.text = "note";
    set = std::make_unique<TFigureSet>(&data.ds, TFigureList{Figure("a.gif", {enter, units, text})},
                                       kFigureCharacter, 1, 0);
    context = TCheckContext{&data.ds, kFigureCharacter, 1, 60, 25, {}};
    ASSERT_TRUE(CheckOverlays(set->Current()->overlays, true, context));
  }
  std::vector<TOverlay>& List() { return set->Current()->overlays; }

  DataSet data;
  nivra::ScriptedPrompt prompt;
  nivra::ScopedPrompt scope{prompt};
  std::unique_ptr<TFigureSet> set;
  TCheckContext context;
};

// A refused insert must leave the overlay with the caller, the list unchanged, and the set
// unchanged.
TEST_F(InsertTest, ASecondEntryBoxIsRefusedAndStaysWithTheCaller) {
  const std::vector<TOverlay> before = List();
  auto overlay = std::make_unique<TOverlay>(Make(kOverlayEnter, 500, 500));
  const auto r = InsertOverlay(*set, overlay, false, false, {}, context);
  EXPECT_EQ(r.kind, TInsertResult::kRefused);
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->box().x, 500);
  EXPECT_EQ(List(), before);
  EXPECT_EQ(Texts(prompt), std::vector<std::string>{"Only one entry box allowed per image."});
  EXPECT_FALSE(set->Changed());
}

// With the units overlay (2002, at index 1) selected, "before" inserts at 1 and "after" at 2.
// keepAnchor sends the overlay to the start or end instead, and so does having no selection. Each
// success empties the caller's pointer.
TEST_F(InsertTest, OverlaysGoBesideTheSelectionOrAtTheEnds) {
  struct Case {
    bool before;
    bool keepAnchor;
    int32_t selected;
    int index;
  };
  for (const Case& c : std::vector<Case>{{true, false, 2002, 1},
                                         {false, false, 2002, 2},
                                         {true, true, 2002, 0},
                                         {false, true, 2002, 3},
                                         {true, false, 0, 0},
                                         {false, false, 0, 3}}) {
    SetUp();
    auto overlay = std::make_unique<TOverlay>(Texted(kOverlayText));
    const auto r = InsertOverlay(*set, overlay, c.before, c.keepAnchor, {c.selected, 0}, context);
    EXPECT_EQ(r.kind, TInsertResult::kOverlay);
    EXPECT_EQ(r.index, c.index) << c.before << c.keepAnchor << c.selected;
    EXPECT_FALSE(overlay);
    EXPECT_EQ(List().size(), 4u);
  }
  // A subject sets the figure's subject.
  auto subject = std::make_unique<TOverlay>(Make(kOverlaySubject));
  subject->text = "Lower side";
  EXPECT_EQ(InsertOverlay(*set, subject, true, false, {}, context).kind, TInsertResult::kSubject);
  EXPECT_EQ(set->GetText(kOverlaySubject), "Lower side");
}

TEST_F(InsertTest, HotspotsJoinOnlyAStateValueOrKeywordOwner) {
  // The selection here is the plain text overlay 2003, which cannot own a hotspot, so the insert
  // is refused and the placing overlay stays with the caller.
  auto hotspot = std::make_unique<TOverlay>(Make(kOverlayPlacing, 600, 600, 100, 100));
  EXPECT_EQ(InsertOverlay(*set, hotspot, false, false, {2003, 0}, context).kind,
            TInsertResult::kRefused);
  ASSERT_TRUE(hotspot);
  EXPECT_FALSE(HasHotspotBoxes(*set->Current()));

  // A value overlay with one hotspot: the new one goes before it.
  TOverlay value = WithValue(kOverlayValue, "3");
  value.id = 2004;
  value.boxes.push_back(MakeBox(10, 10, 50, 50));
  value.boxes.back().linkId = 2005;
  value.boxes.back().flags = kBoxHotspot;
  List().push_back(value);
  // Sets the id counter so that the next link id handed out is 2006.
  set->IdCounter() = 2005;
  // Inserting before link 2005 puts the new hotspot at box index 1, between the owner's main box
  // and the old hotspot. firstHotspot is false because the owner already had one.
  const auto r = InsertOverlay(*set, hotspot, true, false, {2004, 2005}, context);
  ASSERT_EQ(r.kind, TInsertResult::kHotspot);
  EXPECT_FALSE(hotspot);
  EXPECT_EQ(r.overlayId, 2004);
  EXPECT_EQ(r.linkId, 2006);
  EXPECT_EQ(r.beside, 2005);
  EXPECT_FALSE(r.firstHotspot);
  const TOverlay& owner = List().back();
  ASSERT_EQ(owner.boxes.size(), 3u);
  EXPECT_EQ(owner.boxes[1].linkId, 2006);
  EXPECT_TRUE(owner.boxes[1].flags & kBoxHotspot);

  // Removing them one by one gives placing overlays back.
  int32_t ownerId = 0;
  // Removing a hotspot gives back a placing overlay with its original box and reports the owner's
  // id. Once none are left, removal fails and resets the owner id to 0.
  auto removed = RemoveHotspotBox(*set->Current(), 2006, ownerId);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->type, kOverlayPlacing);
  EXPECT_EQ(removed->box().x, 600);
  EXPECT_EQ(ownerId, 2004);
  ASSERT_TRUE(RemoveHotspotBox(*set->Current(), 2005, ownerId));
  EXPECT_FALSE(HasHotspotBoxes(*set->Current()));
  EXPECT_FALSE(RemoveHotspotBox(*set->Current(), 2005, ownerId));
  EXPECT_EQ(ownerId, 0);
}

// After the SetUp completion, the units overlay holds a main box and a derived second box.
TEST_F(InsertTest, RemovingTheEntryBoxDropsTheDerivedMarks) {
  ASSERT_EQ(List()[1].boxes.size(), 2u);
  // Removing the entry box also drops the units' derived box, while its completed x of 300 is
  // kept. A pointer that is no longer in the list is not removed.
  auto removed = RemoveOverlay(*set->Current(), &List()[0]);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->type, kOverlayEnter);
  ASSERT_EQ(List()[0].type, kOverlayUnits);
  EXPECT_EQ(List()[0].boxes.size(), 1u);
  EXPECT_EQ(List()[0].box().x, 300);
  EXPECT_FALSE(RemoveOverlay(*set->Current(), removed.get()));

  // Overlays without ids (never realised) are found by place.
  for (TOverlay& o : List())
    o.id = 0;
  int removedCount = 0;
  // With every id zeroed, overlays are found by position. The counter stops the loop if
  // NextEditableOverlay keeps returning an overlay that is never removed.
  while (TOverlay* o = NextEditableOverlay(*set->Current(), nullptr)) {
    ASSERT_TRUE(RemoveOverlay(*set->Current(), o));
    ASSERT_LT(++removedCount, 10);
  }
  EXPECT_TRUE(List().empty());
}

TEST(FigureRules, ExtraValuesOfThePropertyDialog) {
  DataSet data;
  data.ds.charKeywordSets.Add("woody");
  const TFigureInfo withEnter = Figure("a.gif", {Make(kOverlayEnter)});
  const TFigureInfo without = Figure("a.gif");
  // A state overlay on character 0 gets 4, which is that character's state count. The units and
  // value cases expect 2 with an entry box and 1 without. Keyword figures get a pointer to the
  // data set's character keyword sets.
  EXPECT_EQ(ModifyExtra(data.ds, kFigureCharacter, 0, without, State(1)).value, 4);
  EXPECT_EQ(ModifyExtra(data.ds, kFigureCharacter, 1, withEnter, Make(kOverlayUnits)).value, 2);
  EXPECT_EQ(ModifyExtra(data.ds, kFigureCharacter, 4, without, Make(kOverlayUnits)).value, 1);
  EXPECT_EQ(ModifyExtra(data.ds, kFigureCharacter, 4, without, Make(kOverlayValue)).value, 1);
  EXPECT_EQ(
      ModifyExtra(data.ds, kFigureCharacterKeywords, 0, without, Make(kOverlayKeyword)).keywords,
      &data.ds.charKeywordSets);
}

TEST(FigureRules, ButtonsLineUp) {
  // Three buttons on a diagonal, with ids 1, 2 and 8 so that the returned ids can be matched to
  // the buttons.
  auto buttons = [](int32_t y1, int32_t y2, int32_t y3) {
    TFigureInfo f = Figure("a.gif", {Make(kOverlayOk, 100, y1), Make(kOverlayCancel, 130, y2),
                                     Make(kOverlayNotes, 160, y3)});
    f.overlays[0].id = 1;
    f.overlays[1].id = 2;
    f.overlays[2].id = 8;
    return f;
  };
  TFigureInfo f = buttons(100, 400, 700);
  // Vertical alignment puts all three at x 130 and keeps their y values. It returns the ids of the
  // aligned buttons in list order.
  EXPECT_EQ(AlignButtons(f, kFigureCharacter, 1, 50, 50, false), (std::vector<int32_t>{1, 2, 8}));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(f.overlays[static_cast<size_t>(k)].box().x, 130);
    EXPECT_EQ(f.overlays[static_cast<size_t>(k)].box().y, 100 + 300 * k);
  }
  // Horizontal, crowded, keeping the spacing: spread by one button each.
  f = buttons(500, 510, 520);
  f.overlays[1].box().x = 110;
  f.overlays[2].box().x = 120;
  EXPECT_EQ(AlignButtons(f, kFigureCharacter, 2, 50, 40, true).size(), 3u);
  EXPECT_EQ(f.overlays[0].box().x, 50);
  EXPECT_EQ(f.overlays[1].box().x, 100);
  EXPECT_EQ(f.overlays[2].box().x, 150);
  EXPECT_EQ(f.overlays[2].box().y, 510);
  // Off, or a notes button on an item figure (it takes image notes): too few.
  EXPECT_TRUE(AlignButtons(f, kFigureCharacter, 0, 50, 40, true).empty());
  TFigureInfo g = Figure("a.gif", {Make(kOverlayOk), Make(kOverlayNotes)});
  EXPECT_TRUE(AlignButtons(g, kFigureItem, 1, 50, 40, true).empty());
}

TEST(FigureRules, FullTextListsTheStates) {
  DataSet data;
  // The character is numbered 1-based, with its bracket turned into parentheses. The states are
  // numbered and indented by four spaces, and the lines are joined with CRLF. A numeric character
  // lists its units indented by five spaces.
  EXPECT_EQ(FullText(data.ds, 0),
            "1. leaf (form)\r\n    1. round\r\n    2. oval\r\n    3. lobed\r\n    4. needle");
  EXPECT_EQ(FullText(data.ds, 1), "2. length\r\n     mm");
}

}  // namespace
}  // namespace kelvarn
