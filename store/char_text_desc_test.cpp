/*
 * Exercises the character-text record, which keeps a feature text, a list of state texts and notes
 * in one data part. The fixture builds records in a fresh document's store and reads them in
 * stored form with no document, so no open editor is consulted. The editor test then registers
 * FakeEditor instances with the document to show when the record asks an editor instead of reading
 * its own bytes. The last test loads a record with a shorter header and records whose lengths
 * cannot be right.
 */
#include "store/char_text_desc.h"

#include <gtest/gtest.h>

#include "store/desc_ref.h"
#include "store/record_testing.h"
#include "store/vop_doc.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

using testing::CreateOldRecord;
using testing::CreateRecord;
using testing::ScopedDir;

// Its text comes back with "#" and the form number appended, so an expectation such as "live#2"
// shows both that the editor was asked and which form was requested.
class FakeEditor : public TActiveEditor {
 public:
  FakeEditor(bool rich, std::string text) : rich_(rich), text_(std::move(text)) {}
  bool IsRichText() const override { return rich_; }
  std::string GetText(int form) const override { return text_ + "#" + std::to_string(form); }
  bool IsReadOnly() const override { return readOnly; }
  bool readOnly = false;

 private:
  bool rich_;
  std::string text_;
};

class CharTextTest : public ::testing::Test {
 protected:
  TVOCharTextDesc* NewText(int32_t owner = 5) {
    return CreateRecord<TVOCharTextDesc, TVOCharTextHeader>(
        vop, [&](TVOCharTextHeader& h) { h.owner = owner; });
  }
  std::vector<std::string> States(TVOCharTextDesc* t) {
    std::vector<std::string> out;
    t->GetStateTexts(out, kTextStored, nullptr);
    return out;
  }
  std::string Notes(TVOCharTextDesc* t) {
    std::string out;
    t->GetNotes(out, kTextStored, nullptr);
    return out;
  }

  TVopDoc doc;
  // Declared after doc because members are initialised in order and this binds to doc's store.
  TNivraVop& vop = doc.Store();
};

TEST_F(CharTextTest, SettersMoveOnlyWhatFollows) {
  TVOCharTextDesc* t = NewText();
  t->WriteAllTexts("feat", {"a", "bb"}, "notes");
  t->SetStateText("x", 5);
  // Setting index 5 on a two-item list pads the gap with empty texts, giving six entries.
  EXPECT_EQ(States(t), (std::vector<std::string>{"a", "bb", "", "", "", "x"}));
  EXPECT_EQ(Notes(t), "notes");
  const int32_t size = t->DataSize();
  t->SetStateText("BB", 1);  // same length: in place
  EXPECT_EQ(t->DataSize(), size);
  EXPECT_EQ(States(t)[1], "BB");
  t->SetFeature("a longer feature");
  t->ResizeStateTexts(1);
  EXPECT_EQ(States(t), (std::vector<std::string>{"a"}));
  EXPECT_EQ(Notes(t), "notes");
  // 4 bytes for the one state-text length, 16 for the feature, 1 for "a" and 5 for "notes":
  // shrinking the list to one text drops the other lengths and texts.
  EXPECT_EQ(t->DataSize(), 4 + 16 + 1 + 5) << "notes follow text 0 directly";
  t->SetStateTexts({"p", "q", "r"});
  t->SetNotes("");
  std::string f, n;
  std::vector<std::string> s;
  t->GetAllTexts(f, s, n, kTextStored, nullptr);
  EXPECT_EQ(f, "a longer feature");
  EXPECT_EQ(s, (std::vector<std::string>{"p", "q", "r"}));
  EXPECT_EQ(n, "");
  std::string out = "stale";
  // Index 3 lies beyond the three texts, so out is emptied rather than left "stale".
  t->GetStateText(out, 3, kTextStored, nullptr);
  EXPECT_EQ(out, "");
}

TEST_F(CharTextTest, TextFormsAndOpenEditor) {
  TVOCharTextDesc* t = NewText(5);
  t->WriteAllTexts("{\\b caf\\'e9}", {"s0"}, "");
  std::string out;
  t->GetFeature(out, kTextPlain, nullptr);
  EXPECT_EQ(out, "caf\xe9");
  t->GetFeature(out, kTextUtf8, nullptr);
  EXPECT_EQ(out, "caf\xc3\xa9");
  t->GetFeature(out, kTextStored, nullptr);
  EXPECT_EQ(out, "{\\b caf\\'e9}");
  t->GetNotes(out, kTextPlain, nullptr);
  EXPECT_EQ(out, "");

  FakeEditor rich(true, "live"), plain(false, "plain");
  // An editor of the feature of character 5 matches the record's owner, so with the document
  // passed the record returns the editor's text in UTF-8 form, form 2.
  doc.ActiveEditor().Set(kEditorFeature, &rich, 5, -1, 0);
  t->GetFeature(out, kTextUtf8, &doc);
  EXPECT_EQ(out, "live#2");
  t->GetFeature(out, kTextUtf8, nullptr);
  EXPECT_EQ(out, "caf\xc3\xa9") << "without a document the record is read";
  doc.ActiveEditor().Set(kEditorFeature, &rich, 6, -1, 0);
  t->GetFeature(out, kTextStored, &doc);
  EXPECT_EQ(out, "{\\b caf\\'e9}") << "another character's editor";
  // State index 0 matches, so the editor's stored form (form 1) replaces state text 0 in the list.
  doc.ActiveEditor().Set(kEditorStateText, &rich, 5, 0, 0);
  std::vector<std::string> states;
  t->GetStateTexts(states, kTextStored, &doc);
  EXPECT_EQ(states, (std::vector<std::string>{"live#1"}));
  doc.ActiveEditor().Set(kEditorStateText, &rich, 5, 3, 0);
  t->GetStateText(out, 3, kTextStored, &doc);
  EXPECT_EQ(out, "") << "an editor of a state beyond the list is not asked";
  doc.ActiveEditor().Set(kEditorNotes, &plain, 5, -1, 0);
  t->GetNotes(out, kTextStored, &doc);
  EXPECT_EQ(out, "") << "only rich-text editors count";
}

TEST_F(CharTextTest, OlderHeaderAndDamagedLengths) {
  ScopedDir dir;
  std::string data;
  PutInt32(&data, 2);  // one state text of two bytes
  data += "fe";
  data += "st";
  // 58 bytes: the notes length and the state-text count are missing, so the
  // length list reads as empty and everything is feature.
  auto* t = CreateOldRecord<TVOCharTextDesc, TVOCharTextHeader>(
      vop, 58,
      [](TVOCharTextHeader& h) {
        h.owner = 9;
        // featureLength 8 covers all eight data bytes, so the whole data part is read as feature
        // text.
        h.featureLength = 8;
      },
      data);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->hdr.stateTextCount, 0);
  EXPECT_EQ(t->hdr.notesLength, 0);
  std::string f;
  t->GetFeature(f, kTextStored, nullptr);
  EXPECT_EQ(f, data);
  t->SetNotes("n");
  const int32_t id = t->UniqueId();
  auto again = testing::CommitAndReopen(vop, dir.File("t.nvr"));
  auto* up = DescRef<TVOCharTextDesc>(id, again.get()).Get();
  // After a change and a commit, the reopened record carries the full header, so its data starts
  // after the slot header and the current header size.
  EXPECT_EQ(up->DataOffset(), kSlotHeaderSize + TVOCharTextHeader::kSize);
  EXPECT_EQ(up->hdr.owner, 9);
  up->GetFeature(f, kTextStored, nullptr);
  EXPECT_EQ(f, data);
  EXPECT_EQ(Notes(up), "n");

  const struct {
    int32_t count, feature, notes;
    int32_t firstLength;
  } bad[] = {{1, 0, 0, 100}, {1, 0, 0, -1}, {0, 100, 0, 0}, {0, 0, -3, 0}, {-1, 0, 0, 0}};
  for (const auto& b : bad) {
    std::string d;
    PutInt32(&d, b.firstLength);
    EXPECT_THROW((CreateRecord<TVOCharTextDesc, TVOCharTextHeader>(
                     vop,
                     [&](TVOCharTextHeader& h) {
                       h.stateTextCount = b.count;
                       h.featureLength = b.feature;
                       h.notesLength = b.notes;
                     },
                     d)),
                 TSlotFileEx);
  }
}

}  // namespace
}  // namespace nivra
