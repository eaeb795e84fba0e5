// TNivraDocument: items and their attributes.
#include <algorithm>

#include "document/char_record_attr.h"
#include "document/item_desc.h"
#include "document/master_lists.h"
#include "document/nivra_document.h"
#include "store/char_base_desc.h"
#include "store/desc_ref.h"
#include "store/dir_file_desc.h"
#include "store/image_desc.h"
#include "store/master_desc.h"
#include "util/text_util.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra {

namespace {

// Item records are made with room for their name and a little more.
constexpr int32_t kItemNameExtra = 12;
constexpr int32_t kItemReserve = 100;

TAttribute NameAttribute(const std::string& name) {
  TAttribute attr(kItemNameCharId);
  attr.AppendChunk(TAttrChunk::Text(name));
  return attr;
}

}  // namespace

int32_t TNivraDocument::InsertItem(const std::string& name, uint32_t position) {
  TVONivraMasterDesc& master = RequireMaster();
  TVOItemHeader h;
  h.Init();
  std::string raw(TVOItemHeader::kSize, '\0');
  h.EncodeTo(raw.data());
  const auto extra = static_cast<int32_t>(std::min<size_t>(name.size(), INT32_MAX / 2));
  auto* item = dynamic_cast<TVOItemDesc*>(Store().CreateObject(
      raw.data(), TVOItemHeader::kSize, nullptr, 0, 0, extra + kItemNameExtra + kItemReserve));
  if (item == nullptr)
    return 0;
  SetItemName(item, name, false);
  const int32_t id = item->UniqueId();
  InsertInList(master.items(), id, position);
  master.SetChanged(true);
  SetItemProps(id);
  NotifyWithCookie(vnItemInserted);
  return id;
}

bool TNivraDocument::DeleteItem(int32_t id, bool skipCleanUp) {
  if (id == 0)
    return false;
  TVONivraMasterDesc& master = RequireMaster();
  const uint32_t number = NumberInList(master.items(), id);
  TVOItemDesc* item = Item(id, false);
  if (item == nullptr && number == 0)
    return false;
  if (item != nullptr) {
    std::vector<int32_t> images;
    item->GetImages(images);
    for (int32_t imageId : images) {  // a copy: DeleteImage changes the list
      TVOImageDesc* image = Image(imageId, false);
      // Only images whose owner is this item, with the item owner kind, are deleted. An image
      // listed on the item but owned by something else stays.
      if (image != nullptr && image->OwnerId() == id && image->OwnerKind() == kImageOwnerItem)
        DeleteImage(imageId);
    }
  }
  if (!skipCleanUp) {
    // The local EndWait object ends the wait state in its destructor, so BeginWait stays balanced
    // even when a directives file throws.
    Ui().BeginWait();
    struct EndWait {
      TVopDocUi& ui;
      ~EndWait() { ui.EndWait(); }
    } endWait{Ui()};
    // The directives files are walked over a copy of the id list, and each drops its references to
    // the item, as the test's EXCLUDE ITEMS directive shows. With skipCleanUp these stored
    // directives keep the id.
    const std::vector<int32_t> files = master.dir_files();
    for (int32_t fileId : files)
      DirFile(fileId)->ItemDeleted(this, id);
  }
  if (!RemoveFromList(master.items(), id))
    return false;
  master.SetChanged(true);
  if (item != nullptr)
    Store().DeleteObject(item);
  // The properties report the id and the number the item had before removal, since afterwards
  // neither can be looked up from the list.
  props_.Put(kPropItemId, id);
  props_.Put(kPropItemNumber, static_cast<int32_t>(number));
  NotifyWithCookie(vnItemDeleted);
  return true;
}

bool TNivraDocument::DeleteItemByNumber(uint32_t number) {
  return DeleteItem(ItemIdAt(number), false);
}

// Works with 1-based numbers. The id is read before the move because afterwards from names another
// item, and the notification reports that old number.
bool TNivraDocument::MoveItem(uint32_t from, uint32_t to) {
  TVONivraMasterDesc& master = RequireMaster();
  const int32_t id = IdAtNumber(master.items(), from);
  // A refused move (in the test: equal numbers, number 0, or a number past the count) returns
  // before anything is marked changed or sent.
  if (!MoveInList(master.items(), from, to))
    return false;
  master.SetChanged(true);
  props_.Put(kPropItemId, id);
  props_.Put(kPropItemNumber, static_cast<int32_t>(from));
  NotifyWithCookie(vnItemMoved);
  return true;
}

// Copies every attribute but the name into a new item named "Copy of X", then "Copy (2) of X" and
// so on. The source goes through the checking Item overload, and the test expects TInternalErrorEx
// for a number past the list.
int32_t TNivraDocument::CopyItem(uint32_t number, uint32_t position) {
  TVOItemDesc* source = Item(ItemIdAt(number));
  std::vector<TAttribute> attrs;
  source->GetAllAttributes(attrs);
  std::string sourceName = "(unknown)";
  auto nameIt = std::find_if(attrs.begin(), attrs.end(),
                             [](const TAttribute& a) { return a.charId == kItemNameCharId; });
  if (nameIt != attrs.end()) {
    // The source name is the first chunk's text when that chunk is plain or long text. An empty
    // name attribute or another chunk kind leaves "(unknown)".
    if (!nameIt->AtEnd(nameIt->Begin())) {
      const TAttrChunk first = TAttrChunk::Decode(nameIt->Begin());
      if (first.kind == kChunkText || first.kind == kChunkLongText)
        sourceName = first.text;
    }
    // The old name attribute is removed here so that only the new one is stored on the copy.
    attrs.erase(nameIt);
  }
  std::string candidate;
  for (int i = 1;; ++i) {
    candidate = "Copy ";
    if (i > 1)
      candidate += "(" + std::to_string(i) + ") ";
    candidate += "of " + sourceName;
    std::string plain = candidate;
    // Names may hold RTF, so uniqueness is judged on plain text. With "Copy of A" taken, i = 2
    // tries "Copy (2) of A", and the loop ends at the first count of 0.
    RtfToPlainText(plain);
    if (Store().CountItemsNamed(plain) == 0)
      break;
  }
  // The new name goes in front of the copied codings, and they are stored with sorting requested.
  attrs.insert(attrs.begin(), NameAttribute(candidate));
  const int32_t id = InsertItem(candidate, position);
  // A failed insertion returns 0 without touching attributes.
  if (id != 0)
    SetItemAttributes(Item(id), std::move(attrs), true);
  return id;
}

// Drops every coding but keeps the first name attribute. It then announces a whole-item change
// with character 0, state -1 and number 0.
bool TNivraDocument::ClearItemAttributes(int32_t id) {
  if (id == 0)
    return false;
  TVOItemDesc* item = Item(id);
  std::vector<TAttribute> attrs;
  item->GetAllAttributes(attrs);
  std::vector<TAttribute> kept;
  for (TAttribute& a : attrs) {
    if (a.charId == kItemNameCharId) {
      kept.push_back(std::move(a));
      break;
    }
  }
  item->SetAllAttributes(std::move(kept), true);
  SetItemProps(id);
  SetCharProps(0, -1, 0);
  props_.Put(kPropCharNumber, 0);
  NotifyViews(vnAttributeChanged, TViewNotifyArg{});
  return true;
}

bool TNivraDocument::SetItemName(TVOItemDesc* item, const std::string& name, bool announce) {
  // The record keeps the data set's name index in order itself (and raises
  // TDirInOutEx 21 when it is missing from it).
  item->SetAttribute(NameAttribute(name));
  // When announced, both character properties take the kPropItemName marker and the state
  // properties -1 and 0, so views see the change as one to the name.
  if (announce) {
    SetItemProps(item->UniqueId());
    props_.Put(kPropCharId, kPropItemName);
    props_.Put(kPropCharNumber, kPropItemName);
    props_.Put(kPropStateId, -1);
    props_.Put(kPropStateNumber, 0);
    NotifyViews(vnAttributeChanged, TViewNotifyArg{});
  }
  return true;
}

void TNivraDocument::GetItemName(std::string& out, int32_t itemId, unsigned commentFlags,
                                 int form) {
  // Cleared first, so an item without a name yields an empty string. In the test, form kTextStored
  // returns "{\b New} name" unchanged, while kTextPlain returns the text without markup.
  out.clear();
  Item(itemId)->GetAttributeText(out, kItemNameCharId, form, this, commentFlags);
}

// With asIs false the test finds the stored name "Old  name", with two spaces, by "Old name".
TVOItemDesc* TNivraDocument::FindItemByName(const std::string& name, bool asIs) {
  return FindItemRecordByName(Store(), name, asIs);
}

// Adds the state to, or removes it from, a multistate coding kept as states joined by or. It
// returns false and changes nothing when the item-text editor is open on this item and character,
// when the type is not multistate, when the state is not one of the character's, or when the
// coding is not in simple form, such as the range "1-3".
bool TNivraDocument::ToggleAttributeState(TVOItemDesc* item, TVOCharBaseDesc* ch, int32_t stateId) {
  if (item == nullptr || ch == nullptr)
    return false;
  const TActiveEditorRef& editor = ActiveEditor();
  if (editor.kind == kEditorItemText && editor.charId == ch->UniqueId() && editor.stateId == -1 &&
      editor.itemId == item->UniqueId() && editor.editor != nullptr)
    return false;
  const uint32_t n = ch->StateNumber(stateId);
  if (!IsMultistateType(ch->hdr.type))
    return false;
  // A state the character does not have would leave a dangling coding.
  if (n == 0 || n > static_cast<uint32_t>(ch->hdr.stateCount))
    return false;
  TAttrCharRecord info(*ch);
  const bool exclusive = (ch->hdr.flags & kCharExclusive) != 0;

  TAttribute attr(ch->UniqueId());
  std::vector<int32_t> states;
  bool replaced = false;  // another state, or the implicit value, gave way
  if (item->GetAttribute(attr, ch->UniqueId())) {
    if (!attr.IsSimpleForm(info))
      return false;
    for (TAttrIterator it = attr.Begin(); !attr.AtEnd(it); attr.NextChunk(it)) {
      const TAttrChunk c = TAttrChunk::Decode(it);
      if (c.kind == kChunkState)
        states.push_back(c.stateId);
    }
  } else if (ch->hdr.implicitState != -1) {
    // With no coding but an implicit state, the new coding displaces the implicit value, so the
    // change is reported for the whole attribute.
    replaced = true;
  }
  auto at = std::find(states.begin(), states.end(), stateId);
  if (exclusive) {
    // At most one state: the toggled state alone, or nothing.
    const bool coded = at != states.end();
    // Other states besides the toggled one make this a replacement. For example, "1/3/5" toggling
    // 4 becomes "4", and toggling 3 becomes empty.
    if (states.size() > (coded ? 1u : 0u))
      replaced = true;
    states.clear();
    if (!coded)
      states.push_back(stateId);
  } else if (at != states.end()) {
    states.erase(at);
  } else {
    // Additions go before the first state with a higher number, keeping number order. For example,
    // "1/3" toggling 2 stops at 3 and gives "1/2/3".
    auto before = std::find_if(states.begin(), states.end(),
                               [&](int32_t s) { return ch->StateNumber(s) > n; });
    states.insert(before, stateId);
  }
  TAttribute result(ch->UniqueId());
  // The chunks run state, or, state, and so on.
  for (size_t i = 0; i < states.size(); ++i) {
    if (i > 0)
      result.AppendChunk(TAttrChunk::Symbol(kChunkOr));
    result.AppendChunk(TAttrChunk::State(states[i]));
  }
  item->SetAttribute(result);  // an empty attribute is deleted
  SetItemProps(item->UniqueId());
  // The state properties name the toggled state only when it alone was added or removed. A
  // replacement or an emptied attribute reports state -1 and number 0.
  if (replaced || states.empty())
    SetCharProps(ch->UniqueId(), -1, 0);
  else
    SetCharProps(ch->UniqueId(), stateId, n);
  NotifyViews(vnAttributeChanged, TViewNotifyArg{});
  return true;
}

// Removes one state through the attribute's own RemoveState and reports that state. A missing
// attribute or a refusal from RemoveState returns false with nothing stored.
bool TNivraDocument::RemoveAttributeState(TVOItemDesc* item, TVOCharBaseDesc* ch, int32_t stateId) {
  if (item == nullptr || ch == nullptr || !IsMultistateType(ch->hdr.type))
    return false;
  TAttribute attr;
  if (!item->GetAttribute(attr, ch->UniqueId()))
    return false;
  TAttrCharRecord info(*ch);
  const uint32_t n = ch->StateNumber(stateId);
  if (!attr.RemoveState(&info, stateId))
    return false;
  item->SetAttribute(attr);
  SetItemProps(item->UniqueId());
  SetCharProps(ch->UniqueId(), stateId, n);
  NotifyViews(vnAttributeChanged, TViewNotifyArg{});
  return true;
}

// Because Parse throws before anything is stored, no view hears of a refused text such as state 7
// of three. An empty text stores an empty attribute, which reads as "(none)". The caller's arg
// reaches the views unchanged.
bool TNivraDocument::SetAttributeText(TVOItemDesc* item, TVOCharBaseDesc* ch, std::string_view text,
                                      const TViewNotifyArg& arg) {
  TAttrCharRecord info(*ch);
  TAttribute attr(ch->UniqueId());
  attr.Parse(text, &info, TAttribute::kModeAttributeText);  // throws: nothing stored
  item->SetAttribute(attr);
  SetItemProps(item->UniqueId());
  SetCharProps(ch->UniqueId(), -1, 0);
  NotifyViews(vnAttributeChanged, arg);
  return true;
}

bool TNivraDocument::DeleteAttribute(TVOItemDesc* item, TVOCharBaseDesc* ch) {
  // Reports the whole attribute, state -1 and number 0, as changed.
  item->DeleteAttribute(ch->UniqueId());
  SetItemProps(item->UniqueId());
  SetCharProps(ch->UniqueId(), -1, 0);
  NotifyViews(vnAttributeChanged, TViewNotifyArg{});
  return true;
}

bool TNivraDocument::SetItemAttributes(TVOItemDesc* item, std::vector<TAttribute> attrs,
                                       bool sort) {
  // A null item counts as success but sends nothing. This overload moves the attributes in and may
  // sort them, while the span overload leaves their order to the record.
  if (item == nullptr)
    return true;
  item->SetAllAttributes(std::move(attrs), sort);
  AnnounceItemAttributes(item);
  return true;
}

bool TNivraDocument::SetItemAttributes(TVOItemDesc* item, std::span<const TAttribute> attrs) {
  if (item == nullptr)
    return true;
  item->SetAllAttributes(attrs);
  AnnounceItemAttributes(item);
  return true;
}

void TNivraDocument::AnnounceItemAttributes(TVOItemDesc* item) {
  SetItemProps(item->UniqueId());
  // Character 0 with state -1 and number 0 tells views that the item's attributes changed as a
  // whole.
  SetCharProps(0, -1, 0);
  props_.Put(kPropCharNumber, 0);
  NotifyViews(vnAttributeChanged, TViewNotifyArg{});
}

// Collects, in master-list order, every item with an attribute for the character. A stateId other
// than -1 keeps only codings that include it, which the test shows holds for state 2 inside "1-3".
// An attribute holding only a comment still counts for -1.
bool TNivraDocument::FindItemsCodedFor(std::vector<int32_t>& out, TVOCharBaseDesc* ch,
                                       int32_t stateId) {
  out.clear();
  TVONivraMasterDesc* master = Master();
  if (ch == nullptr || master == nullptr)
    return false;
  TAttrCharRecord info(*ch);
  const std::vector<int32_t> items = master->items();
  for (int32_t id : items) {
    TVOItemDesc* item = Item(id);
    TAttribute attr;
    if (!item->GetAttribute(attr, ch->UniqueId()))
      continue;
    if (stateId != -1 && !attr.HasState(info, stateId, true, nullptr))
      continue;
    out.push_back(id);
  }
  return !out.empty();
}

bool TNivraDocument::FindItemsCodedForId(std::vector<int32_t>& out, int32_t charId,
                                         int32_t stateId) {
  out.clear();
  if (charId == 0)
    return false;
  return FindItemsCodedFor(out, Character(charId), stateId);
}

// Fills coded with every character the item has an attribute for. noData gets those of them whose
// coding IsCoded rejects, such as a comment alone. Characters that no longer exist stay in coded
// but are left out of noData.
bool TNivraDocument::GetCodedCharacters(TVOItemDesc* item, std::set<int32_t>& coded,
                                        std::set<int32_t>* noData) {
  coded.clear();
  if (noData != nullptr)
    noData->clear();
  if (item == nullptr)
    return false;
  item->GetCodedChars(coded);
  if (noData != nullptr) {
    for (int32_t id : coded) {
      TVOCharBaseDesc* ch = Character(id, false);
      if (ch != nullptr && !item->IsCoded(ch))
        noData->insert(id);
    }
  }
  return !coded.empty();
}

}  // namespace nivra
