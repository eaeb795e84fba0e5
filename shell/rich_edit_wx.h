// The rich-text control of the editor's fields and text views: the
// toolkit's rich-text control on our own RTF layer, with a default font, the
// bold, italic and underline commands, a search for the find and replace
// dialogs, saving as RTF or plain text, and keyboard input of special
// characters (dead keys and Ctrl+Alt symbols).
#pragma once

#include <wx/fdrepdlg.h>
#include <wx/richtext/richtextctrl.h>

#include "platform/rtf/rtf_model.h"
#include "platform/rtf/rtf_render_wx.h"
#include "platform/rtf/special_keys.h"
#include "platform/rtf/stored_text.h"
#include "shell/command_ids.h"

namespace nivra {

// Command ids of the format commands (Ctrl+B, Ctrl+I, Ctrl+U, and the
// format bar's superscript and subscript).
inline constexpr int kCmBold = cmd::kFormatBold;
inline constexpr int kCmItalics = cmd::kFormatItalic;
inline constexpr int kCmUnderline = cmd::kFormatUnderline;
inline constexpr int kCmSuperscript = cmd::kFormatSuperscript;
inline constexpr int kCmSubscript = cmd::kFormatSubscript;

// The message of a search that finds nothing; %s is the text searched for.
inline constexpr const char* kCannotFindFormat = "Cannot find \"%s\".";
// The message of a failed save; %s is the file name.
inline constexpr const char* kCannotWriteFormat = "Unable to write file %s to disk.";
// The filters of the save dialog: the first writes RTF, the others plain text.
inline constexpr const char* kSaveFilters =
    "Rich Text Format (*.rtf)|*.rtf|Text files (*.txt)|*.txt|All files (*.*)|*.*";

enum class TTextEffect { kBold, kItalic, kUnderline, kSuperscript, kSubscript };

// The effect state of a selection.
inline constexpr int kEffectOff = 0;
inline constexpr int kEffectOn = 1;
inline constexpr int kEffectMixed = 2;

class TRichEdit20 : public wxRichTextCtrl {
 public:
  // A control with the "Arial" 10-point default font. `fileName` is the file
  // that SaveAs offers first.
  TRichEdit20(wxWindow* parent, wxWindowID id, const wxString& fileName = wxString(),
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = wxRE_MULTILINE | wxWANTS_CHARS);
  ~TRichEdit20() override;
  TRichEdit20(const TRichEdit20&) = delete;
  TRichEdit20& operator=(const TRichEdit20&) = delete;

  // Gives the control a new default font; the basic style follows it.
  bool SetFont(const wxFont& font) override;

  // The field's font as an RTF header names it, its base format (font 0 at
  // the font's size) and its font and colour tables (font 0; the automatic
  // colour, black and blue), which stored texts refer to.
  TFieldFont GetFieldFont() const;
  TRtfCharFormat GetBaseFormat() const;
  TRtfDocument FieldTables() const;

  // The content from `from` to `to` (-1: the end) as a model.
  TRtfDocument GetModel(long from = 0, long to = -1) const;
  // Replaces the content without undo history.
  void SetModel(const TRtfDocument& doc, bool keepSelection);
  // Inserts at the caret, replacing the selection.
  void InsertModel(const TRtfDocument& doc);

  // kEffectOff, kEffectOn or kEffectMixed for the selection (at the caret:
  // the typing style).
  int GetEffectState(TTextEffect effect) const;
  // Switches the effect of the selection (or of the typing style). A mixed
  // selection gets the effect. Superscript and subscript exclude each
  // other: switching one on switches the other off.
  void ToggleEffect(TTextEffect effect);

  // Searches for `text` and selects the match. `start` -1 starts from the
  // selection: upward, or downward while replacing, at its start (so that a
  // downward replace finds the selected match again), otherwise at its end.
  // Returns the match's position or -1.
  long Search(long start, const wxString& text, bool matchCase, bool wholeWord, bool upward);

  // Opens the modeless find (or replace) dialog on the control's search
  // data; nothing happens while one is open.
  void CmEditFind();
  void CmEditReplace();
  wxFindReplaceData& GetSearchData() { return searchData_; }
  wxFindReplaceDialog* GetSearchDialog() const { return searchDialog_; }

  // Asks for a file and writes the text to it: RTF when the first filter is
  // chosen, plain text otherwise. A failed write shows a warning and keeps
  // the file name. Returns true when written.
  bool SaveAs();
  // Writes the text to `path` as a complete RTF document or as UTF-8 plain
  // text (one line per paragraph), replacing the file in one step.
  bool WriteToFile(const wxString& path, bool rtf) const;
  const wxString& GetFileName() const { return fileName_; }

  // Feeds one key press to the special-character input; true when the key
  // was taken (a dead key, or a character inserted).
  bool ProcessSpecialKey(const TSpecialKey& key);
  int GetDeadKeyState() const { return special_.DeadKeyState(); }

  // Runs the find dialog's events (public for tests).
  void HandleFindEvent(wxFindDialogEvent& event);

 protected:
  // Inserts `text` as typed: replaces the selection, takes the typing style.
  void InsertTyped(const wxString& text);
  // Tells the user that `text` was not found.
  virtual void ReportNotFound(const wxString& text);

 private:
  void OnChar(wxKeyEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnFormatCommand(wxCommandEvent& event);
  void OnPasteUpdate(wxUpdateUIEvent& event);
  void OpenSearchDialog(bool replace);

  TSpecialCharInput special_;
  wxFindReplaceData searchData_;
  wxFindReplaceDialog* searchDialog_ = nullptr;
  bool replacing_ = false;
  wxString fileName_;
};

// Loads the RTF text `rtf` (a complete document or a stored text) into
// `target`, replacing its content; characters of every script keep their
// code points, so no per-script character set is needed. Returns true.
bool LoadRtfInto(TRichEdit20& target, std::string_view rtf);

// The key press of a character event, as the special-character input sees it.
TSpecialKey SpecialKeyOf(const wxKeyEvent& event);

// The caption of the control's boxes: the application's name.
wxString RichEditCaption();

}  // namespace nivra
