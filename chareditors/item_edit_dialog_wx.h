// The item editor: one item (taxon) of the open data set at a time, its
// number, its name, its variant flag and, on the one tab "Images", its
// images and sounds (chareditors/images_page_wx.h). The item list
// (TNivraItemList) takes the name's place to choose an item by name and to
// reorder the items by dragging. Going past the last item appends a blank
// item; leaving a blank item without a name deletes it again; empty and
// duplicate names are refused (chareditors/item_edit_rules.h).
//
// Every change goes through the data-set document, except the variant
// flag, which the editor writes into the item record itself before it
// announces it. The name field announces every change to the other views at
// once (the document's open-editor record makes readers take its content)
// and stores the name when it loses the focus.
#pragma once

#include <wx/panel.h>

#include <cstdint>
#include <string>

#include "chareditors/char_edit_dialog_wx.h"
#include "chareditors/editor_parts_wx.h"
#include "chareditors/editor_view_wx.h"
#include "shell/drag_list_wx.h"

class wxCheckBox;
class wxNotebook;
class wxSpinButton;
class wxSpinEvent;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;

namespace nivra {

class TFormatBar;
class TImagesPage;
class TItemEditDialog;
class TNivraDocument;
class TNivraRichEdit;
class TRichEdit20;
class TVOItemDesc;

// Window ids the tests and the user's keys reach.
enum TItemEditIds : int {
  kItemNameId = 102,
  kItemNumberId = 104,
  kItemSpinId = 105,
  kItemTabsId = 106,
  kItemSelectId = 108,
  kItemListId = 109,
  kItemVariantId = 111,
};

// The item list: one row per item ("n. name") and an extra row for a new
// item ("n. [new]", grey), drawn from the data set at each paint; the
// current item's row shows the name field's live text.
class TNivraItemList : public TDragList {
 public:
  TNivraItemList(wxWindow* parent, wxWindowID id, TItemEditDialog* dialog, TNivraDocument* doc);

  // The text of `row` as it is drawn (UTF-8) and whether it is a "[new]" row.
  std::string RowText(int row, bool* isNew = nullptr) const;
  // Hiding the list cancels a running drag.
  bool Show(bool show = true) override;

 protected:
  void DrawRow(wxDC& dc, const wxRect& rect, size_t n) const override;
  wxCoord OnMeasureItem(size_t n) const override;
  bool OnBeginDrag(int row, const wxPoint& client) override;
  wxString DragLabel(int row) const override;
  void OnDrop(int dragged, const TDropTarget& target, wxWindow* over,
              const wxPoint& screen) override;
  void OnMoveKeys(int row, int steps) override;

 private:
  uint32_t Count() const;
  // The number of items a row may be moved among: a new item keeps the
  // last place.
  uint32_t MovableCount() const;

  TItemEditDialog* dialog_;
  TNivraDocument* doc_;
  int rowHeight_;
};

class TItemEditDialog : public TRecordEditorPanel {
 public:
  TItemEditDialog(wxWindow* parent, TNivraDocument* doc);
  ~TItemEditDialog() override;

  // ---- TEditorPanel
  // Shows the item of document property 7 (an id that is not listed: the
  // first item) and gives the name field the focus.
  bool Start() override;
  void PrepareClose() override;
  void Forget() override;
  void OnNotify(int32_t code, const TViewNotifyArg& arg) override;
  bool HoldsUnstoredText() const override;

  // Makes item `id` current (0, or an id not listed: the first; with no
  // item a blank one is made at position 1).
  bool ShowItem(int32_t id);
  // The name check; false when the user was told what is wrong (the name
  // field then has the focus).
  bool CheckItem(bool deleteEmpty);
  // The item list shown (the name field hidden) or the other way round.
  void ShowItemList(bool show);
  bool ItemListShown() const;

  int32_t ItemId() const { return itemId_; }
  // The current item's record, null when none (or closing).
  TVOItemDesc* Item() const;
  uint32_t CurrentNumber() const;
  // The current item holds at most its name.
  bool IsBlankItem() const;
  bool IsNewItem() const { return newItem_; }
  // The name field's text, plain and blank-collapsed, is empty.
  bool NameFieldEmpty() const;
  // The rich-text field of the editor that has the focus, or null.
  TRichEdit20* FocusedField() const;

  wxTextCtrl* NumberField() const { return number_; }
  TNivraRichEdit* NameField() const { return name_; }
  wxCheckBox* VariantBox() const { return variant_; }
  TNivraItemList* ItemList() const { return list_; }
  TImagesPage* ImagesPage() const { return images_; }
  wxNotebook* Tabs() const { return tabs_; }

 private:
  // Stores the fields whose typing is pending; false when the name's text
  // is invalid (it is reported).
  bool SettleFields() override;
  bool CheckRecord(bool deleteEmpty) override { return CheckItem(deleteEmpty); }
  TDragList* RecordList() const override;
  bool RecordListShown() const override { return ItemListShown(); }
  void ShowRecordList(bool show) override { ShowItemList(show); }
  void CommitName();
  // The document's open-editor record names the name field.
  void NoteEditor();
  void AnnounceName();
  bool SentFromInside(const void* sender) const;
  void SetNumberText(uint32_t number);
  void ResyncNumber();
  void SetSpinRange();
  void SelectItemRow();
  void OnNumberText(wxCommandEvent& event);
  void OnListSelect(wxCommandEvent& event);
  void OnNameChange(wxCommandEvent& event);
  void OnNameSetFocus(wxFocusEvent& event);
  void OnNameKillFocus(wxFocusEvent& event);
  void OnVariant(wxCommandEvent& event);

  int32_t itemId_ = 0;
  bool newItem_ = false;

  wxStaticText* nameLabel_ = nullptr;
  wxTextCtrl* number_ = nullptr;
  wxSpinButton* spin_ = nullptr;
  TNivraRichEdit* name_ = nullptr;
  TNivraItemList* list_ = nullptr;
  wxCheckBox* variant_ = nullptr;
  wxNotebook* tabs_ = nullptr;
  TImagesPage* images_ = nullptr;
  TFormatBar* bar_ = nullptr;
  TFieldEditorRef nameRef_;
};

}  // namespace nivra
