// The data set's note of which open editor shows which of its texts.
//
// While the user edits a feature, a state text, the character notes, an
// attribute or an item's name, readers of that text must get what the editor
// shows, not the stored text. The editor windows implement TActiveEditor; the
// document keeps one TActiveEditorRef and the text getters of the character
// text and item records consult it. No window is known here.
#pragma once

#include <cstdint>
#include <string>

namespace nivra {

// Text forms of the record getters. Never renumber: callers pass the numbers.
enum TTextForm : int {
  kTextPlain = 0,   // plain text (markup removed)
  kTextStored = 1,  // the stored form: an RTF fragment in Windows-1252
  kTextUtf8 = 2,    // UTF-8
};

// What an editor shows. Kinds of TActiveEditorRef.
enum TActiveEditorKind : uint32_t {
  kEditorNone = 0,
  kEditorFeature = 1,    // the feature text of a character
  kEditorStateText = 2,  // a state text of a character
  kEditorNotes = 3,      // the character notes
  kEditorItemText = 4,   // an attribute of an item, or (character 0x80000000) its name
};

// The editor side: implemented by the window layer.
class TActiveEditor {
 public:
  virtual ~TActiveEditor() = default;
  // True for a rich-text edit control: it converts its content into every
  // text form itself. Any other control holds plain Windows-1252 text.
  virtual bool IsRichText() const = 0;
  // The editor's current content: for a rich-text control in text form
  // `form` (TTextForm); for any other control its plain text, whatever `form`.
  virtual std::string GetText(int form) const = 0;
  virtual bool IsReadOnly() const = 0;
};

// Which editor shows which text. The editors set it when they open a text and
// set kind 0 when they close.
struct TActiveEditorRef {
  uint32_t kind = kEditorNone;
  int32_t charId = 0;
  int32_t stateId = -1;
  int32_t itemId = 0;
  TActiveEditor* editor = nullptr;  // not owned

  void Set(uint32_t newKind, TActiveEditor* newEditor, int32_t newCharId, int32_t newStateId,
           int32_t newItemId) {
    kind = newKind;
    editor = newEditor;
    charId = newCharId;
    stateId = newStateId;
    itemId = newItemId;
  }

  // The editor when this reference names exactly the text {kind, charId,
  // stateId, itemId} and has an editor; null otherwise.
  TActiveEditor* EditorOf(uint32_t k, int32_t c, int32_t s, int32_t i) const {
    if (editor == nullptr || kind == kEditorNone)
      return nullptr;
    if (kind != k || charId != c || stateId != s || itemId != i)
      return nullptr;
    return editor;
  }
};

}  // namespace nivra
