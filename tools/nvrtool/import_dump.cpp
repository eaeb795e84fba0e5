/*
 * Implements nvrtool's import and dump commands. Import builds a new data set in memory, feeds
 * each named directives file through ImportDirectives one at a time with ToolUi writing the log to
 * out, completes the standard directives files, and commits to a path that must not yet exist.
 * Dump opens a data set read only and prints its characters, controlling attributes, items, fonts
 * and stored directives in master-list order. It refers to characters and items by their 1-based
 * numbers. In both commands, store messages go to err through StoreMessagesToStream, which, unlike
 * check's class, does not count them.
 */
#include "tools/nvrtool/import_dump.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "directives/import_directives.h"
#include "document/attribute.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/controlling_desc.h"
#include "store/dir_file_desc.h"
#include "store/image_desc.h"
#include "store/image_info_desc.h"
#include "store/master_desc.h"
#include "store/store_messages.h"
#include "tools/nvrtool/commands.h"
#include "vocabulary/vocabulary.h"

namespace nivra::nvrtool {

namespace {

// The log as text on `out`; questions take their first answer, a
// characters file over existing characters is imported.
class ToolUi : public IDirectivesUi, public TImportLogSink {
 public:
  explicit ToolUi(std::ostream& out) : out_(out) {}
  // Answering false imports a characters file even over existing characters.
  bool AskSkipCharactersFile() override { return false; }
  TImportLogSink* OpenImportLog() override { return this; }
  // The RTF log text is turned into plain text before it is written.
  void AppendRtf(const std::string& rtf) override { out_ << ImportLogToText(rtf); }

 private:
  std::ostream& out_;
};

class StoreMessagesToStream : public TStoreMessages {
 public:
  explicit StoreMessagesToStream(std::ostream& err) : err_(err) {}
  void ShowMessage(const std::string& text, const std::string& caption) override {
    err_ << caption << ": " << text << "\n";
  }
  void ReportFailure(const ExceptionBase& ex) override {
    err_ << "failure: " << ex.GetMessageText() << "\n";
  }

 private:
  std::ostream& err_;
};

// Only the all-lowercase form of a program's name matches, because only the table name is lowered.
// Names outside kProgramBrisan..kProgramZuk are never found.
bool ParseProgramName(const std::string& name, uint32_t& program) {
  for (uint32_t p = kProgramBrisan; p <= kProgramZuk; ++p) {
    std::string n(ProgramName(p));
    std::string lower;
    for (char c : n)
      lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (name == lower) {
      program = p;
      return true;
    }
  }
  return false;
}

// Texts shown on one line: line ends as "\n".
std::string OneLine(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out.push_back(c);
  }
  return out;
}

// Uses the classic locale, so the decimal point is always '.', with a fixed number of decimals:
// 2.5 with 2 decimals gives "2.50".
std::string Float(float v, int decimals) {
  std::ostringstream s;
  s.imbue(std::locale::classic());
  s.setf(std::ios::fixed);
  s.precision(decimals);
  s << v;
  return s.str();
}

}  // namespace

int Import(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  // Needs the target and at least one more argument.
  if (args.size() < 2)
    return kExitUsage;
  namespace fs = std::filesystem;
  const std::string target = args[0];
  std::error_code ec;
  // The target must not exist. An error while checking makes exists return false, so it counts as
  // absent.
  if (fs::exists(target, ec)) {
    err << target << ": exists already\n";
    return kExitDamaged;
  }
  StoreMessagesToStream messages(err);
  TStoreMessagesScope scope(&messages);
  RegisterDataSetRecordClasses();
  TNivraDocument doc;
  // Starts from a newly set-up data set that only lives in memory until the commit.
  if (!doc.SetUpDataset()) {
    err << "cannot set up a data set\n";
    return kExitDamaged;
  }
  ToolUi ui(out);
  uint32_t program = kProgramBrisan;
  bool ok = true;
  int fileIndex = 0;
  // "-p NAME" sets the program for the files after it. It takes no role position and does not
  // advance fileIndex.
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "-p") {
      if (i + 1 >= args.size() || !ParseProgramName(args[i + 1], program))
        return kExitUsage;
      ++i;
      continue;
    }
    const fs::path p = fs::absolute(args[i], ec);
    // Roles come from the position, as in the import dialog's first rows;
    // the files after them are the other action sets.
    std::vector<TImportRow> rows(static_cast<size_t>(std::min(fileIndex, 3)) + 1);
    rows.back().name = p.filename().string();
    rows.back().kind = fileIndex < 3 ? MakeKindWord(kProgramBrisan, 0) : MakeKindWord(program, 0);
    const TImportResult r = ImportDirectives(doc, &ui, p.parent_path().string(), rows);
    // Each file must be read exactly once with no failure or skip. A bad file does not stop the
    // later files or the save; it only changes the exit code.
    ok = ok && r.failedFiles == 0 && r.filesSkipped == 0 && r.filesRead == 1;
    ++fileIndex;
  }
  // Saved as the editor first shows it: the standard action sets complete,
  // the files of its own folder recorded relative to it.
  doc.EnsureStandardDirectivesFiles();
  // The path is set before the commit, so the files of the target's folder are recorded relative
  // to it.
  doc.MoveDocPath(target);
  if (!doc.Commit(true)) {
    err << target << ": not saved\n";
    return kExitDamaged;
  }
  // The data set is saved even when an import had problems; only the exit code reports them.
  return ok ? kExitOk : kExitDamaged;
}

int Dump(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1)
    return kExitUsage;
  StoreMessagesToStream messages(err);
  TStoreMessagesScope scope(&messages);
  RegisterDataSetRecordClasses();
  TNivraDocument doc;
  try {
    if (!doc.Open(kDocOpenRead, args[0]) || doc.Master() == nullptr) {
      err << args[0] << ": cannot open\n";
      return kExitDamaged;
    }
    TVONivraMasterDesc& m = *doc.Master();
    // Character ids print as "C<n>" and item ids as "I<n>", taking a zero number to mean "not of
    // that kind". Any other id prints as is, so the id of the second character prints "C2".
    auto ref = [&](int32_t id) {
      if (uint32_t n = doc.CharacterNumber(id))
        return "C" + std::to_string(n);
      if (uint32_t n = doc.ItemNumber(id))
        return "I" + std::to_string(n);
      return std::to_string(id);
    };
    auto imageList = [&](TVOImageHolderDesc* holder) {
      std::vector<int32_t> ids;
      holder->GetImages(ids);
      for (int32_t id : ids) {
        // Passing false lets the lookup return null; those ids are skipped.
        TVOImageDesc* img = doc.Image(id, false);
        if (img == nullptr)
          continue;
        std::vector<TImageOverlay> overlays;
        img->ReadOverlays(overlays);
        out << "  image: " << img->FileName() << " (owner " << ref(img->OwnerId()) << ", "
            << overlays.size() << " overlays)\n";
        for (const TImageOverlay& o : overlays)
          out << "    overlay " << o.kind << ": " << OneLine(o.text) << "\n";
      }
    };

    const std::vector<int32_t> chars = m.chars();
    out << "characters: " << chars.size() << "\n";
    for (size_t i = 0; i < chars.size(); ++i) {
      TVOCharBaseDesc* ch = doc.Character(chars[i]);
      const auto& h = ch->hdr;
      // Implicit states print by state number, or 0 when the stored state id is negative.
      out << "character " << i + 1 << ": type " << h.type << ", flags " << int(h.flags)
          << ", states " << h.stateCount << ", implicit "
          << (h.implicitState < 0 ? 0 : ch->StateNumber(h.implicitState)) << "/"
          << (h.implicitState2 < 0 ? 0 : ch->StateNumber(h.implicitState2)) << "\n";
      std::string text;
      doc.GetCharacterText(text, chars[i], -1, 0, kTextStored);
      out << "  feature: " << OneLine(text) << "\n";
      // States are numbered 1 to stateCount.
      for (uint32_t s = 1; s <= static_cast<uint32_t>(h.stateCount); ++s) {
        doc.GetStateTextByNumber(text, chars[i], s, 0, kTextStored);
        out << "  state " << s << ": " << OneLine(text) << "\n";
      }
      // Notes are read only when the character has a main text pair; empty notes print nothing.
      if (ch->MainTextPair().id != 0) {
        TTextPair pair;
        if (TVOCharTextDesc* t = ch->GetTextDesc(pair, &doc, 0, 0)) {
          t->GetNotes(text, kTextStored, nullptr);
          if (!text.empty())
            out << "  notes: " << OneLine(text) << "\n";
        }
      }
      imageList(ch);
    }
    const std::vector<int32_t> cas = m.controlling();
    out << "controlling attributes: " << cas.size() << "\n";
    for (size_t i = 0; i < cas.size(); ++i) {
      TVOControllingDesc* ca = doc.Controlling(cas[i]);
      std::vector<int32_t> states, controlled;
      ca->GetStates(states);
      ca->GetControlledChars(controlled);
      // The controlling character may not be found. Its states then print as 0.
      TVOCharBaseDesc* cc = doc.Character(ca->hdr.controllingChar, false);
      out << "controlling " << i + 1 << ": " << ref(ca->hdr.controllingChar) << " states";
      for (int32_t s : states)
        out << " " << (cc ? cc->StateNumber(s) : 0);
      out << "; controls";
      for (int32_t c : controlled)
        out << " " << ref(c);
      out << "\n";
    }
    const std::vector<int32_t> items = m.items();
    out << "items: " << items.size() << "\n";
    for (size_t i = 0; i < items.size(); ++i) {
      TVOItemDesc* item = doc.Item(items[i]);
      std::string name;
      doc.GetItemName(name, items[i], 0, kTextStored);
      out << "item " << i + 1 << ": " << OneLine(name) << ", flags " << int(item->hdr.flags)
          << "\n";
      // Attribute lines use the 1-based character number and list only the characters the item has
      // an attribute for.
      for (size_t c = 0; c < chars.size(); ++c) {
        if (!item->HasAttribute(chars[c]))
          continue;
        std::string text;
        item->GetAttributeText(text, chars[c], kTextStored, &doc, 0);
        out << "  " << c + 1 << ": " << OneLine(text) << "\n";
      }
      imageList(item);
    }
    if (TVOImageInfoDesc* info = doc.Store().imageInfo) {
      for (int f = 0; f < kFontCount; ++f) {
        std::string face;
        TLogFont font;
        // A font slot is skipped only when the read answers false and the face text is empty.
        if (!info->GetOverlayFont(f, face, font) && face.empty())
          continue;
        out << "font " << f + 1 << ": " << OneLine(face) << "; " << font.faceName << ", height "
            << font.height << ", weight " << font.weight << ", italic " << int(font.italic)
            << ", pitch and family " << int(font.pitchAndFamily) << ", charset "
            << int(font.charSet) << "\n";
      }
    }
    const std::vector<int32_t> files = m.dir_files();
    out << "directives files: " << files.size() << "\n";
    for (size_t i = 0; i < files.size(); ++i) {
      TVODirFileDesc* f = doc.DirFile(files[i]);
      const std::string name = std::filesystem::path(f->FileName()).filename().string();
      // The kind prints in hex, and std::dec restores decimal for the numbers that follow.
      out << "file " << i + 1 << ": " << name << ", kind 0x" << std::hex << f->Kind() << std::dec
          << "\n";
      std::vector<TDir> dirs;
      f->ReadDirectives(dirs);
      const auto table = f->KeywordTable();
      for (const TDir& d : dirs) {
        out << "  *" << (d.IsCommentedOut() ? "COMMENT " : "");
        // The keyword words are printed only when the directive's number lies inside the file's
        // table; the number is always printed.
        if (d.Number() < table.size()) {
          const TDirectiveDef& row = table[d.Number()];
          for (int w = 0; w < row.WordCount(); ++w)
            out << (w ? " " : "") << row.words[w];
        }
        out << " (" << d.Number() << ")\n";
        for (const TDirArgs& a : d.args) {
          out << "    [";
          if (a.id != 0)
            out << "id " << (a.id == kDirHeaderGroupId ? std::string("header") : ref(a.id)) << "; ";
          // A value prints only when its bits are nonzero. The values list prints as raw bits.
          if (a.value.bits != 0)
            out << "value " << Float(a.value.AsFloat(), a.value.decimals) << "; ";
          if (!a.values.empty()) {
            out << "values";
            for (const TDirValue& v : a.values)
              out << " " << v.bits;
            out << "; ";
          }
          if (!a.attribute.empty())
            out << "attribute " << a.attribute.size() << " bytes; ";
          if (!a.comment.empty())
            out << "comment " << OneLine(a.comment) << "; ";
          out << "text " << OneLine(a.text) << "]\n";
        }
      }
    }
  } catch (const ExceptionBase& e) {
    // Any exception ends the dump as damaged; the lines already written to out stay.
    err << args[0] << ": " << e.GetMessageText() << "\n";
    return kExitDamaged;
  }
  return kExitOk;
}

}  // namespace nivra::nvrtool
