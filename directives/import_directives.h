// The import of picked directives files into a data set, and the saving of
// an action set edited as text: the document operations over the
// directives reader, without their dialogs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "directives/directives_ui.h"

namespace nivra {

class TNivraDocument;
class TVODirFileDesc;

// One picked file: its name inside the import folder (empty: none) and the
// kind word of a new record. Rows 0, 1 and 2 are the specifications,
// characters and items files.
struct TImportRow {
  std::string name;
  uint32_t kind = 0;
};

// What an import run did.
struct TImportResult {
  int filesRead = 0;
  int filesSkipped = 0;
  int failedFiles = 0;  // files with errors (the log footer's count)
  int errorsTotal = 0;
};

// Imports the rows from `folder` in order, into new records or into the
// record of an earlier import of the same name (which keeps its id and
// place). An unchanged file is skipped, and so is a specifications file
// while the data set has characters or items. A failed file leaves no
// record; what its handlers changed in the data set stays. The data set's
// busy flag is held throughout. `ui` may be null.
TImportResult ImportDirectives(TNivraDocument& doc, IDirectivesUi* ui, std::string folder,
                               const std::vector<TImportRow>& rows);

// Reads the edited text at `editedPath` into a new record of `kind`; when
// it reads without error, keeps the old target as its ".bak" backup, copies
// the edited file to `targetPath` and keeps the directives in the record of
// that name (or the new one), which `recordRef` then names. Otherwise
// nothing is kept: false, with `errorText` and, for a reading error, the
// character position of the error in `errorPosition` (-1 otherwise).
bool SaveEditedDirectivesFile(TNivraDocument& doc, IDirectivesUi* ui, TVODirFileDesc*& recordRef,
                              uint32_t kind, const std::string& editedPath,
                              const std::string& targetPath, int32_t& errorPosition,
                              std::string& errorText);

// The import run's log sink of nvrtool and tests: the RTF as plain text
// (paragraphs as line ends, tabs kept, escapes undone, formatting dropped).
std::string ImportLogToText(const std::string& rtf);

}  // namespace nivra
