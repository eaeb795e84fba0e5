// Test doubles and fixtures of the directives import: a scripted user
// interface that records what it was told, and a data set with files in a
// scratch folder.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "directives/directives_inout.h"
#include "document/nivra_document.h"
#include "store/char_base_desc.h"
#include "store/dir_file_desc.h"
#include "store/master_desc.h"

namespace nivra::testing_import {

// The message of an import error code.
inline std::string Msg(int code) {
  return TDirInOutEx::TextOf(code);
}

class ScriptedUi : public IDirectivesUi, public TImportLogSink {
 public:
  bool OpenStatus(const std::string&) override {
    if (!withStatus || status)
      return false;
    status = true;
    return true;
  }
  bool HasStatus() const override { return status; }
  void SetField(int field, const std::string& text) override { fields[field] = text; }
  bool Aborted() const override { return aborted; }
  bool PumpMessage() override {
    ++pumps;
    if (cancelAtPump > 0 && pumps >= cancelAtPump)
      aborted = true;
    return false;
  }
  void ShowError(const std::string& m) override { errors.push_back(m); }
  void ShowWarning(const std::string& m) override { warnings.push_back(m); }
  void ShowShowText(const std::string& t) override { showTexts.push_back(t); }
  void Finished() override { ++finished; }
  bool AskSkipCharactersFile() override {
    ++skipQuestions;
    return skipAnswer;
  }
  int AskItem(TItemQuestion q, const std::string& name, bool& all) override {
    questions.push_back({q, name});
    if (tickApplyToAll)
      all = true;
    return q == TItemQuestion::kDuplicate ? duplicateAnswer : variantAnswer;
  }
  TImportLogSink* OpenImportLog() override { return withLog ? this : nullptr; }
  void AppendRtf(const std::string& rtf) override { log += rtf; }

  bool withStatus = true;
  bool withLog = true;
  bool status = false;
  bool aborted = false;
  int cancelAtPump = 0;
  int pumps = 0;
  int finished = 0;
  bool skipAnswer = true;
  int skipQuestions = 0;
  int duplicateAnswer = kAnswerFirst;
  int variantAnswer = kAnswerFirst;
  bool tickApplyToAll = false;
  std::map<int, std::string> fields;
  std::vector<std::string> errors, warnings, showTexts;
  std::vector<std::pair<TItemQuestion, std::string>> questions;
  std::string log;
};

// A scratch folder removed with the object.
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "nvrimportXXXXXX").string();
    path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string p = path_ + "/" + name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

 private:
  std::string path_;
};

// A new data set and one engine over it.
struct Fixture {
  Fixture() {
    doc.SetUpDataset();
    engine = std::make_unique<TDirectivesInOut>(doc, &ui);
  }
  // Imports `text` as file `name` of `program`; returns whether it read.
  bool Import(const std::string& text, uint32_t program = kProgramBrisan,
              const std::string& name = "test.dir") {
    const std::string path = dir.Write(name, text);
    record = doc.CreateDirectivesFile(path, 0, MakeKindWord(program, 0), false);
    std::string read = path;
    return engine->ImportDirFile(record, read, false);
  }
  // The directives of the last import.
  const std::vector<TDir>& Dirs() const { return engine->Directives(); }
  uint32_t Chars() { return static_cast<uint32_t>(doc.Master()->chars().size()); }
  uint32_t ItemCount() { return static_cast<uint32_t>(doc.Master()->items().size()); }
  // The code of the first error reported, from the log ("Error type: ").
  std::string FirstError() const { return ui.errors.empty() ? "" : ui.errors.front(); }

  ScratchDir dir;
  ScriptedUi ui;
  TNivraDocument doc;
  std::unique_ptr<TDirectivesInOut> engine;
  TVODirFileDesc* record = nullptr;
};

}  // namespace nivra::testing_import
