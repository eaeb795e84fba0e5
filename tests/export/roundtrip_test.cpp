// Round trips of whole directives files: a fixture set is imported into a
// new data set and exported; the exported files are imported into another
// new data set and exported again. Both exports must be the same bytes, and
// both data sets the same data.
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
#include "store/dir_file_desc.h"
#include "store/image_desc.h"
#include "store/image_info_desc.h"
#include "store/master_desc.h"
#include "tests/support/scoped_dir.h"

namespace nivra {
namespace {

using testing::ScopedDir;

const char* const kFiles[] = {"specs", "chars", "items", "images", "torvex"};

// The program of a fixture file.
uint32_t ProgramOf(const std::string& name) {
  return name == "torvex" ? kProgramTorvex : kProgramBrisan;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct ImportUi : public IDirectivesUi, public TImportLogSink {
  TImportLogSink* OpenImportLog() override { return this; }
  void AppendRtf(const std::string& rtf) override { log += rtf; }
  std::string log;
};

// Imports the files of `folder` (in the order of kFiles) into `doc`.
void ImportAll(TNivraDocument& doc, const std::string& folder) {
  ImportUi ui;
  TDirectivesInOut engine(doc, &ui);
  for (const char* name : kFiles) {
    const std::string path = folder + "/" + name;
    TVODirFileDesc* rec =
        doc.CreateDirectivesFile(path, 0, MakeKindWord(ProgramOf(name), 0), false);
    std::string read = path;
    ASSERT_TRUE(engine.ImportDirFile(rec, read, false)) << name << ": " << ui.log;
  }
  EXPECT_EQ(ui.log.find("failed"), std::string::npos) << ui.log;
  EXPECT_EQ(ui.log.find("Error"), std::string::npos) << ui.log;
}

// Exports every record of `doc` named like one of kFiles into `folder`.
void ExportAll(TNivraDocument& doc, const std::string& folder) {
  TDirectivesWriter writer(doc, nullptr);
  for (int32_t id : doc.Master()->dir_files()) {
    TVODirFileDesc* rec = doc.DirFile(id);
    const std::string name = std::filesystem::path(rec->FileName()).filename().string();
    if (std::find(std::begin(kFiles), std::end(kFiles), name) == std::end(kFiles))
      continue;
    std::string target = folder + "/" + name;
    ASSERT_TRUE(writer.ExportFile(rec, target, false)) << name << ": " << writer.Message();
  }
  EXPECT_EQ(writer.ErrorsTotal(), 0) << writer.Message();
}

// The data of a data set as text: characters, items, dependencies, images.
std::string Dump(TNivraDocument& doc) {
  std::ostringstream out;
  TVONivraMasterDesc* m = doc.Master();
  for (int32_t id : m->chars()) {
    TVOCharBaseDesc* ch = doc.Character(id);
    out << "char " << doc.CharacterNumber(id) << " type " << ch->hdr.type << " flags "
        << int(ch->hdr.flags) << " states " << ch->hdr.stateCount << " implicit "
        << ch->StateNumber(ch->hdr.implicitState) << ":" << ch->StateNumber(ch->hdr.implicitState2);
    std::string text;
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

TEST(ExportRoundTripTest, ImportExportImportGivesTheSameData) {
  const std::string fixtures = std::string(NIVRA_SOURCE_DIR) + "/tests/export/data";
  ScopedDir first, second;
  TNivraDocument a;
  ASSERT_TRUE(a.SetUpDataset());
  ImportAll(a, fixtures);
  ExportAll(a, first.path());

  TNivraDocument b;
  ASSERT_TRUE(b.SetUpDataset());
  ImportAll(b, first.path());
  ExportAll(b, second.path());

  EXPECT_EQ(Dump(a), Dump(b));
  for (const char* name : kFiles) {
    EXPECT_EQ(Slurp(first.path() + "/" + name), Slurp(second.path() + "/" + name)) << name;
    EXPECT_FALSE(Slurp(first.path() + "/" + name).empty()) << name;
  }
}

}  // namespace
}  // namespace nivra
