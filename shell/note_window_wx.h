// The small floating window that shows a character's notes, an image's
// notes or a character's description: a read-only descriptive-text field in
// a frame that opens at a third of the screen, centred, and then fits its
// height to the text.
#pragma once

#include <wx/frame.h>

#include <string>

#include "shell/nivra_rich_edit_wx.h"

namespace nivra {

// The child id of the note field in its frame; never renumber.
inline constexpr int kNoteControlId = 100;

class TNoteFrame;

// The read-only field of a note window. Escape closes the window.
class TNivraRichNote : public TNivraRichEdit {
 public:
  TNivraRichNote(wxWindow* parent, wxWindowID id);

  // Loads the note; unless the selection is kept, the field then asks its
  // frame once for the size that shows the whole text.
  void TextToRtf(const std::string& stored, bool keepSelection) override;

  // The height the text needs at the field's current width, in pixels.
  int NaturalTextHeight();

 private:
  void OnNoteCharHook(wxKeyEvent& event);
};

class TNoteFrame : public wxFrame {
 public:
  // A hidden frame with the note field as its client. Closing hides it: the
  // owner keeps the object and destroys it.
  TNoteFrame(wxWindow* parent, const wxString& title);

  TNivraRichNote* GetNote() const { return note_; }

  // The field's request for a client area of `textHeight` pixels of text:
  // the frame keeps its position and width and takes the height of the
  // text, the field's edges and a small margin. Ignored while the frame is
  // itself fitting (a resize never starts another one).
  void RequestResize(int textHeight);
  bool IsFitting() const { return fitting_; }

 private:
  void OnClose(wxCloseEvent& event);

  TNivraRichNote* note_ = nullptr;
  bool fitting_ = false;
};

}  // namespace nivra
