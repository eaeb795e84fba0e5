// Round trips of whole directives files: a fixture set is imported into a
// new data set and exported; the exported files are imported into another
// new data set and exported again. Both exports must be the same bytes, and
// both data sets the same data, every stored text the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "directives/dir_writer.h"
#include "directives/directives_inout.h"
#include "document/char_record_attr.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/controlling_desc.h"
#include "store/desc_ref.h"
#include "store/dir_file_desc.h"
#include "store/image_desc.h"
#include "store/image_info_desc.h"
#include "store/master_desc.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

using testing::ScopedDir;

// One file of a fixture set: its name in the folder, and the program value that becomes the
// record's kind word on import.
struct FixtureFile {
  const char* name;
  uint32_t program;
};

// The fixture sets under tests/: the files of each, in the order they are
// imported (specifications, characters and items first).
struct FixtureSet {
  const char* folder;
  std::vector<FixtureFile> files;
};

// Built once on first use; the second test picks the text fixtures by their index 2.
const std::vector<FixtureSet>& FixtureSets() {
  static const std::vector<FixtureSet> sets = {
      {"tests/export/data",
       {{"specs", kProgramBrisan},
        {"chars", kProgramBrisan},
        {"items", kProgramBrisan},
        {"images", kProgramBrisan},
        {"torvex", kProgramTorvex}}},
      {"tests/import/data",
       {{"specs", kProgramBrisan},
        {"chars", kProgramBrisan},
        {"items", kProgramBrisan},
        {"notes", kProgramBrisan},
        {"images", kProgramBrisan},
        {"fonts", kProgramBrisan}}},
      // Texts that once changed on a round trip: protected '*' and '#', runs
      // of blanks, escaped overlay brackets, unwrapped free texts.
      {"tests/export/texts",
       {{"specs", kProgramBrisan},
        {"chars", kProgramBrisan},
        {"items", kProgramBrisan},
        {"images", kProgramBrisan}}},
  };
  return sets;
}

// Reads the whole file as bytes; a missing file yields an empty string, which is why the round
// trip also checks that each export is not empty.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Gathers the RTF import log into one string that ImportAll searches for failure words and prints
// with any failed assertion.
struct ImportUi : public IDirectivesUi, public TImportLogSink {
  TImportLogSink* OpenImportLog() override { return this; }
  void AppendRtf(const std::string& rtf) override { log += rtf; }
  std::string log;
};

// Imports the files of `folder` into `doc`.
void ImportAll(TNivraDocument& doc, const std::string& folder,
               const std::vector<FixtureFile>& files) {
  ImportUi ui;
  TDirectivesInOut engine(doc, &ui);
  for (const FixtureFile& f : files) {
    const std::string path = folder + "/" + f.name;
    // Each file gets its own directives record named by its full path; ExportAll later matches
    // records by the last part of that path only.
    TVODirFileDesc* rec = doc.CreateDirectivesFile(path, 0, MakeKindWord(f.program, 0), false);
    std::string read = path;
    ASSERT_TRUE(engine.ImportDirFile(rec, read, false)) << f.name << ": " << ui.log;
  }
  // An import can succeed and still log problems, so the log is checked as well.
  EXPECT_EQ(ui.log.find("failed"), std::string::npos) << ui.log;
  EXPECT_EQ(ui.log.find("Error"), std::string::npos) << ui.log;
}

// Exports every record of `doc` named like one of `files` into `folder`.
void ExportAll(TNivraDocument& doc, const std::string& folder,
               const std::vector<FixtureFile>& files) {
  // The writer has no user interface; errors are read back through Message and ErrorsTotal.
  TDirectivesWriter writer(doc, nullptr);
  // Records whose file name is not one of the fixture names are skipped, so only the fixture files
  // are written to `folder`.
  for (int32_t id : doc.Master()->dir_files()) {
    TVODirFileDesc* rec = doc.DirFile(id);
    const std::string name = std::filesystem::path(rec->FileName()).filename().string();
    if (std::none_of(files.begin(), files.end(),
                     [&](const FixtureFile& f) { return name == f.name; }))
      continue;
    std::string target = folder + "/" + name;
    ASSERT_TRUE(writer.ExportFile(rec, target, false)) << name << ": " << writer.Message();
  }
  EXPECT_EQ(writer.ErrorsTotal(), 0) << writer.Message();
}

// The data of a data set as text: characters, items, dependencies, images.
std::string Dump(TNivraDocument& doc) {
  // Characters are given by their numbers rather than their ids, so dumps of two separately
  // imported data sets can be compared.
  std::ostringstream out;
  TVONivraMasterDesc* m = doc.Master();
  for (int32_t id : m->chars()) {
    TVOCharBaseDesc* ch = doc.Character(id);
    out << "char " << doc.CharacterNumber(id) << " type " << ch->hdr.type << " flags "
        << int(ch->hdr.flags) << " states " << ch->hdr.stateCount << " implicit "
        << ch->StateNumber(ch->hdr.implicitState) << ":" << ch->StateNumber(ch->hdr.implicitState2);
    std::string text;
    // State id -1 reads the feature text; kTextStored gives the text as stored, so changes in
    // markup or blanks show up.
    doc.GetCharacterText(text, id, -1, 0, kTextStored);
    out << " [" << text << "]";
    for (uint32_t s = 1; s <= static_cast<uint32_t>(ch->hdr.stateCount); ++s) {
      doc.GetCharacterText(text, id, ch->StateId(s), 0, kTextStored);
      out << " {" << text << "}";
    }
    std::vector<int32_t> images;
    ch->GetImages(images);
    for (int32_t img : images) {
      TVOImageDesc* image = doc.Image(img);
      std::vector<TImageOverlay> overlays;
      image->ReadOverlays(overlays);
      out << "\n  image " << image->FileName();
      for (const TImageOverlay& o : overlays) {
        out << "\n    " << o.kind << " '" << o.text << "' '" << o.comment << "' '" << o.keywordText
            << "' " << o.lowValue << "/" << int(o.lowDecimals) << " " << o.highValue << "/"
            << int(o.highDecimals);
        for (const TOverlayLoc& l : o.locations)
          out << " (" << l.shape << " " << l.options << " " << l.x << " " << l.y << " " << l.width
              << " " << l.height << ")";
      }
    }
    out << "\n";
  }
  for (int32_t id : m->items()) {
    TVOItemDesc* item = doc.Item(id);
    std::vector<TAttribute> attrs;
    item->GetAllAttributes(attrs);
    out << "item " << int(item->hdr.flags);
    for (const TAttribute& a : attrs) {
      // The item name is held as an attribute under a reserved character id and is formatted
      // without a character record.
      if (a.charId == kItemNameCharId) {
        out << " name " << a.Format(nullptr);
        continue;
      }
      TAttrCharRecord info(*doc.Character(a.charId));
      out << " " << doc.CharacterNumber(a.charId) << "=" << a.Format(&info);
    }
    std::vector<int32_t> images;
    item->GetImages(images);
    out << " images " << images.size() << "\n";
  }
  for (int32_t id : m->controlling()) {
    TVOControllingDesc* ca = doc.Controlling(id);
    std::vector<int32_t> states, chars;
    ca->GetStates(states);
    ca->GetControlledChars(chars);
    out << "controlling " << doc.CharacterNumber(ca->hdr.controllingChar) << " states "
        << states.size() << " controls " << chars.size() << "\n";
  }
  // The font lines appear only when the store has an image info record.
  if (TVOImageInfoDesc* info = doc.Store().imageInfo) {
    for (int k = 0; k < kFontCount; ++k) {
      std::string comment;
      TLogFont font;
      info->GetOverlayFont(k, comment, font);
      out << "font " << k << " '" << comment << "' " << font.height << " " << font.weight << " "
          << font.faceName << "\n";
    }
  }
  return out.str();
}

// Every stored text of a data set by a name that says where it is: the
// texts of characters, states, notes, items, attributes, images, overlays,
// fonts, and the texts of stored directives (by file, directive number and
// occurrence). Directives without texts are left out, so that the ones the
// writer adds (DATA BUFFER SIZE) do not count.
std::map<std::string, std::string> StoredTexts(TNivraDocument& doc) {
  std::map<std::string, std::string> out;
  TVONivraMasterDesc* m = doc.Master();
  // Shared by characters and items: images and overlays are keyed by their position from 1, so the
  // keys match between data sets whatever their ids.
  auto images = [&](const std::string& owner, TVOImageHolderDesc* holder) {
    std::vector<int32_t> ids;
    holder->GetImages(ids);
    for (size_t k = 0; k < ids.size(); ++k) {
      TVOImageDesc* image = doc.Image(ids[k]);
      const std::string at = owner + " image " + std::to_string(k + 1);
      out[at + " file"] = image->FileName();
      std::vector<TImageOverlay> overlays;
      image->ReadOverlays(overlays);
      for (size_t j = 0; j < overlays.size(); ++j) {
        const std::string o = at + " overlay " + std::to_string(j + 1);
        out[o + " text"] = overlays[j].text;
        out[o + " comment"] = overlays[j].comment;
        out[o + " keyword"] = overlays[j].keywordText;
      }
    }
  };
  for (int32_t id : m->chars()) {
    TVOCharBaseDesc* ch = doc.Character(id);
    const std::string at = "character " + std::to_string(doc.CharacterNumber(id));
    // Indexing the map creates the entry before the text is written into it, so every feature and
    // state has a key even when its text is empty, and the key sets of both data sets can be
    // compared.
    doc.GetCharacterText(out[at + " feature"], id, -1, 0, kTextStored);
    for (uint32_t s = 1; s <= static_cast<uint32_t>(ch->hdr.stateCount); ++s)
      doc.GetCharacterText(out[at + " state " + std::to_string(s)], id, ch->StateId(s), 0,
                           kTextStored);
    // The notes key is added only when the character's text pair leads to a text record.
    TTextPair pair;
    ch->GetTextDesc(pair, nullptr, 0, 0);
    if (TVOCharTextDesc* texts = DescRef<TVOCharTextDesc>(pair.id, &doc.Store(), false).Get())
      texts->GetNotes(out[at + " notes"], kTextStored, &doc);
    images(at, ch);
  }
  // Items are keyed by their position in the master list, counted from 1.
  uint32_t n = 0;
  for (int32_t id : m->items()) {
    TVOItemDesc* item = doc.Item(id);
    const std::string at = "item " + std::to_string(++n);
    item->GetAttributeText(out[at + " name"], kItemNameCharId, kTextStored, nullptr, 0);
    std::vector<TAttribute> attrs;
    item->GetAllAttributes(attrs);
    for (const TAttribute& a : attrs) {
      if (a.charId == kItemNameCharId)
        continue;
      TAttrCharRecord info(*doc.Character(a.charId));
      out[at + " attribute " + std::to_string(doc.CharacterNumber(a.charId))] = a.Format(&info);
    }
    images(at, item);
  }
  if (TVOImageInfoDesc* info = doc.Store().imageInfo) {
    for (int k = 0; k < kFontCount; ++k) {
      TLogFont font;
      info->GetOverlayFont(k, out["font " + std::to_string(k + 1) + " comment"], font);
      out["font " + std::to_string(k + 1) + " face"] = font.faceName;
    }
  }
  for (int32_t id : m->dir_files()) {
    TVODirFileDesc* rec = doc.DirFile(id);
    const std::string file = std::filesystem::path(rec->FileName()).filename().string();
    std::vector<TDir> dirs;
    rec->ReadDirectives(dirs);
    // Counts occurrences of each directive number, so repeated directives in one file get keys
    // such as "3#1" and "3#2".
    std::map<uint32_t, int> seen;
    for (const TDir& d : dirs) {
      const std::string at = "file " + file + " directive " + std::to_string(d.number) + "#" +
                             std::to_string(++seen[d.number]);
      for (size_t g = 0; g < d.args.size(); ++g) {
        // Empty texts and comments are left out, so directives that carry no text add no keys.
        if (!d.args[g].text.empty())
          out[at + " group " + std::to_string(g + 1) + " text"] = d.args[g].text;
        if (!d.args[g].comment.empty())
          out[at + " group " + std::to_string(g + 1) + " comment"] = d.args[g].comment;
      }
    }
  }
  return out;
}

TEST(ExportRoundTripTest, ImportExportImportGivesTheSameData) {
  for (const FixtureSet& set : FixtureSets()) {
    SCOPED_TRACE(set.folder);
    const std::string fixtures = std::string(NIVRA_SOURCE_DIR) + "/" + set.folder;
    ScopedDir first, second;
    TNivraDocument a;
    // Both data sets start empty; b imports what a exported, so a difference between the exports
    // points to the export or the import.
    ASSERT_TRUE(a.SetUpDataset());
    ImportAll(a, fixtures, set.files);
    ExportAll(a, first.path(), set.files);

    TNivraDocument b;
    ASSERT_TRUE(b.SetUpDataset());
    ImportAll(b, first.path(), set.files);
    ExportAll(b, second.path(), set.files);

    // The dumps compare the structure, and the byte comparison below compares the files written
    // from each data set.
    EXPECT_EQ(Dump(a), Dump(b));
    for (const FixtureFile& f : set.files) {
      EXPECT_EQ(Slurp(first.path() + "/" + f.name), Slurp(second.path() + "/" + f.name)) << f.name;
      EXPECT_FALSE(Slurp(first.path() + "/" + f.name).empty()) << f.name;
    }

    // Byte for byte, text by text.
    const auto before = StoredTexts(a);
    const auto after = StoredTexts(b);
    // A near-empty map would let the comparison below pass without testing anything.
    EXPECT_GT(before.size(), 10u);
    // Checked in both directions: a key lost on the round trip and a key that appears only after
    // it both fail.
    for (const auto& [where, text] : before) {
      const auto it = after.find(where);
      if (it == after.end())
        ADD_FAILURE() << where << " is missing after the round trip";
      else
        EXPECT_EQ(it->second, text) << where;
    }
    for (const auto& [where, text] : after)
      EXPECT_TRUE(before.count(where) != 0) << where << " appeared: " << text;
  }
}

// The texts the round trip must keep are the ones the fixtures give.
TEST(ExportRoundTripTest, TextFixtureStoresWhatTheUserSees) {
  // Index 2 is the tests/export/texts set.
  const FixtureSet& set = FixtureSets()[2];
  TNivraDocument doc;
  ASSERT_TRUE(doc.SetUpDataset());
  ImportAll(doc, std::string(NIVRA_SOURCE_DIR) + "/" + set.folder, set.files);
  auto texts = StoredTexts(doc);
  const std::pair<const char*, const char*> expected[] = {
      {"character 1 feature", "ligule \\i length\\i0  *class"},
      {"character 1 state 1", "#1 first"},
      {"character 1 state 2", "two  blanks"},
      {"character 1 state 3", "*starred"},
      {"character 1 notes", "Two  blanks, a *star and a #hash."},
      {"character 2 state 1", "cm  "},
      {"character 3 feature", "remarks on {\\b here}  more"},
      {"item 1 name", "Poa *annua"},
      {"item 2 name", "Poa  pratensis"},
      {"character 1 image 1 overlay 1 text", "see {\\b here}  more"},
      {"character 1 image 1 overlay 2 text", "a < b > c @ d |> e|| f"},
      {"character 1 image 1 overlay 3 text", "ends in a bar| "},
      {"character 1 image 1 overlay 4 text", "Leaf <upper> side"},
      {"character 1 image 1 overlay 5 comment", "a <note>"},
      {"character 1 image 1 overlay 5 text", "x  y"},
      {"item 1 image 1 overlay 1 text", "*starred and #hashed"},
      {"item 1 image 1 overlay 2 text", "user@host.wav"},
      {"file specs directive 2#1 group 1 text",
       "~ Texts that a round trip keeps: a run  of blanks and a *star"},
      {"file specs directive 1#1 group 1 text",
       "A comment with \\b bold\\b0 text,\ta tab and\n  an indented second line"},
  };
  // A key that is absent is inserted as an empty text by the lookup, so a missing text fails as a
  // mismatch.
  for (const auto& [where, text] : expected)
    EXPECT_EQ(texts[where], text) << where;
}

}  // namespace
}  // namespace nivra
