// What the attribute text editor asks of the window that hosts it (the grid
// frame, the attribute tree frame). The editor finds its host as the
// nearest enclosing window that implements this interface.
#pragma once

class wxWindow;

namespace nivra {

class TAttrEditHost {
 public:
  virtual ~TAttrEditHost() = default;

  // A control of the editor (its text field or its state list) gained or
  // lost the focus.
  virtual void OnEditorFocus(bool gained, wxWindow* control) = 0;
  // Enter was pressed in the editor, after its text was stored: move to the
  // next attribute, along the items (`items`, the editor's direction shows
  // "Taxa") or along the characters, backwards with Shift held. True when
  // the host made a step (the host then sets the editor's new attribute).
  virtual bool MoveToNext(bool items, bool backwards) = 0;
};

}  // namespace nivra
