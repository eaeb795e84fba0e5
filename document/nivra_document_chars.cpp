// TNivraDocument: characters and their states.
#include <algorithm>

#include "document/char_record_attr.h"
#include "document/item_desc.h"
#include "document/master_lists.h"
#include "document/nivra_document.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/controlling_desc.h"
#include "store/desc_ref.h"
#include "store/dir_file_desc.h"
#include "store/image_desc.h"
#include "store/master_desc.h"
#include "util/text_util.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra {

namespace {

// Removes a state from an attribute kept as byte code in a stored
// directive, with or without its terminating 0 byte.
bool RemoveStateFromCode(TVOCharBaseDesc& ch, std::string& bytes, int32_t stateId) {
  // The flag decides whether the terminating 0 byte added below has to be taken off again. This
  // keeps the stored bytes in the same form as they came in.
  const bool terminated = !bytes.empty() && bytes.back() == '\0';
  TAttribute attr(ch.UniqueId());
  attr.code.assign(bytes.begin(), bytes.end());
  // The attribute code is always handled with a terminating 0 byte. Unterminated input gets one
  // here: for example, bytes "ab" become "ab\0".
  if (!terminated)
    attr.code.push_back(0);
  attr.chunkCount = 0;
  attr.Validate();
  TAttrCharRecord info(ch);
  // When the state cannot be removed, the caller's bytes are left exactly as they were and false
  // is returned.
  if (!attr.RemoveState(&info, stateId))
    return false;
  bytes.assign(attr.code.begin(), attr.code.end());
  // For input without a terminator, the 0 byte added above is stripped again. For example, the
  // "ab\0" case ends as the rewritten bytes without that trailing 0.
  if (!terminated && !bytes.empty())
    bytes.pop_back();
  return true;
}

}  // namespace

// Creates a character record from a default, zero-padded header and puts its id into the master
// character list at the given position. It returns 0 and changes nothing when the store cannot
// create the record.
int32_t TNivraDocument::InsertCharacter(uint32_t position) {
  TVONivraMasterDesc& master = RequireMaster();
  TVOCharBaseHeader h;
  h.Init();
  std::string raw(TVOCharBaseHeader::kSize, '\0');
  h.EncodeTo(raw.data());
  TVOAnyDesc* rec = Store().CreateObject(raw.data(), TVOCharBaseHeader::kSize, nullptr, 0, 0, 0);
  if (rec == nullptr)
    return 0;
  const int32_t id = rec->UniqueId();
  InsertInList(master.chars(), id, position);
  master.SetChanged(true);
  // Props are set before each notification, so listeners read the new id with state -1 and state
  // number 0.
  SetCharProps(id, -1, 0);
  NotifyWithCookie(vnCharInserted);
  return id;
}

// Cascades the deletion of a character through codings, directive files, controlling attributes,
// dependencies, owned texts and owned images, then drops its list entry and record. It returns
// false for id 0, or for an id that is neither a record nor in the master list.
bool TNivraDocument::DeleteCharacter(int32_t id, bool skipCleanUp) {
  if (id == 0)
    return false;
  TVONivraMasterDesc& master = RequireMaster();
  // The number is read before removal, so the deletion notification can report where the character
  // stood.
  const uint32_t number = NumberInList(master.chars(), id);
  TVOCharBaseDesc* ch = Character(id, false);
  // A list entry whose record is missing is still removed below; only the record-based cleanup is
  // skipped.
  if (ch == nullptr && number == 0)
    return false;
  if (ch != nullptr) {
    // skipCleanUp only skips the item codings and the directive files. Controls, dependencies,
    // texts and images are always handled.
    if (!skipCleanUp) {
      Ui().BeginWait();
      // The guard's destructor ends the wait state even if a deletion below throws.
      struct EndWait {
        TVopDocUi& ui;
        ~EndWait() { ui.EndWait(); }
      } endWait{Ui()};
      std::vector<int32_t> coded;
      FindItemsCodedFor(coded, ch, -1);
      for (int32_t itemId : coded)
        DeleteAttribute(Item(itemId), ch);
      // Iterates over a copy of the directive file id list, taken before any file is told about
      // the deletion.
      const std::vector<int32_t> files = master.dir_files();
      for (int32_t fileId : files)
        DirFile(fileId)->CharacterDeleted(this, id);
    }
    // Each list is walked as a copy: the deletions change it.
    std::vector<int32_t> controls;
    ch->GetControls(controls);
    for (int32_t caId : controls) {
      TVOControllingDesc* ca = Controlling(caId);
      // Every control listed on this character must name it as the controlling character. A
      // mismatch means the lists disagree, and it throws an internal directive error instead of
      // deleting another character's attribute.
      if (ca->hdr.controllingChar != id)
        throw TDirInOutEx(kDirInternal, id);
      DeleteControllingAttribute(caId);
    }
    std::vector<int32_t> controlledBy;
    ch->GetControlledBy(controlledBy);
    // Here this character is the dependent: it is only detached from attributes owned by other
    // characters, and those attributes stay.
    for (int32_t caId : controlledBy)
      RemoveDependency(Controlling(caId), ch);
    std::vector<TTextPair> pairs;
    ch->GetTextPairs(pairs);
    for (const TTextPair& p : pairs) {
      TVOCharTextDesc* text = DescRef<TVOCharTextDesc>(p.id, &Store(), false).Get();
      // Only text records owned by this character are deleted. A pair pointing to a record with
      // another owner, or to a missing one, is left alone.
      if (text != nullptr && text->hdr.owner == id)
        Store().DeleteObject(text);
    }
    std::vector<int32_t> images;
    ch->GetImages(images);
    for (int32_t imageId : images) {
      TVOImageDesc* image = Image(imageId, false);
      // Images are deleted only when both the owner id and the owner kind show they belong to this
      // character.
      if (image != nullptr && image->OwnerId() == id && image->OwnerKind() == kImageOwnerCharacter)
        DeleteImage(imageId);
    }
  }
  // An id missing from the master list ends the call with false at this point, and the record is
  // not deleted.
  if (!RemoveFromList(master.chars(), id))
    return false;
  master.SetChanged(true);
  if (ch != nullptr)
    Store().DeleteObject(ch);
  // The deletion notification carries the old id and number, with state id -1 and state number 0,
  // because the character is gone.
  props_.Put(kPropCharId, id);
  props_.Put(kPropCharNumber, static_cast<int32_t>(number));
  props_.Put(kPropStateId, -1);
  props_.Put(kPropStateNumber, 0);
  NotifyWithCookie(vnCharDeleted);
  return true;
}

bool TNivraDocument::DeleteCharacterByNumber(uint32_t number) {
  // Maps the list number to an id and runs the full cleanup.
  return DeleteCharacter(CharacterIdAt(number), false);
}

bool TNivraDocument::MoveCharacter(uint32_t from, uint32_t to) {
  TVONivraMasterDesc& master = RequireMaster();
  // The id is taken before the move. The notification names the moved character together with its
  // former number `from`.
  const int32_t id = IdAtNumber(master.chars(), from);
  if (!MoveInList(master.chars(), from, to))
    return false;
  master.SetChanged(true);
  props_.Put(kPropCharId, id);
  props_.Put(kPropCharNumber, static_cast<int32_t>(from));
  props_.Put(kPropStateId, -1);
  props_.Put(kPropStateNumber, 0);
  NotifyWithCookie(vnCharMoved);
  return true;
}

// Builds a new character at `position` with the source's type, flags, state ids, implicit states,
// copied texts and codings. Each stage is announced in order: type, states, implicit state, texts,
// then one attribute notification per coded item.
int32_t TNivraDocument::CopyCharacter(uint32_t number, uint32_t position) {
  const int32_t sourceId = CharacterIdAt(number);
  // A failed lookup here stops the copy before anything is inserted.
  Character(sourceId);  // must exist
  const int32_t id = InsertCharacter(position);
  if (id == 0)
    return 0;
  // Records are looked up again after each creation: the store may have
  // moved them into the scratch file.
  TVOCharBaseDesc* source = Character(sourceId);
  TVOCharBaseDesc* copy = Character(id);
  SetCharProps(id, -1, 0);
  copy->hdr.type = source->hdr.type;
  copy->hdr.flags = source->hdr.flags;
  copy->SetChanged(true);
  NotifyWithCookie(vnCharTypeChanged);

  // The copy takes the source's state-id list as it is (ids, order and
  // spare ids), so that copied texts and codings name the same states.
  copy->SetStateIds(source->StateIds(), static_cast<uint32_t>(source->hdr.stateCount));
  // Announces each copied state once, with numbers 1 to stateCount and the id found at that
  // number.
  for (uint32_t j = 1; j <= static_cast<uint32_t>(copy->hdr.stateCount); ++j) {
    SetCharProps(id, copy->StateId(j), j);
    NotifyWithCookie(vnStateAdded);
  }

  // The implicit states can be copied unchanged because the copy has the same state ids.
  copy->hdr.implicitState = source->hdr.implicitState;
  copy->hdr.implicitState2 = source->hdr.implicitState2;
  copy->SetChanged(true);
  SetCharProps(id, -1, 0);
  NotifyWithCookie(vnImplicitStateChanged);

  std::vector<TTextPair> sourcePairs;
  source->GetTextPairs(sourcePairs);
  std::vector<TTextPair> pairs;
  // Each source text record is copied into a new record owned by the copy, keeping the pair's
  // kind. The feature text gets the "(copy of) " prefix, while state texts and notes are copied as
  // they are.
  for (const TTextPair& p : sourcePairs) {
    TVOCharTextDesc* from = DescRef<TVOCharTextDesc>(p.id, &Store()).Get();
    std::string feature, notes;
    std::vector<std::string> states;
    from->GetAllTexts(feature, states, notes, kTextStored, nullptr);
    TVOCharTextHeader th;
    th.Init();
    th.owner = id;
    std::string raw(TVOCharTextHeader::kSize, '\0');
    th.EncodeTo(raw.data());
    auto* to = dynamic_cast<TVOCharTextDesc*>(
        Store().CreateObject(raw.data(), TVOCharTextHeader::kSize, nullptr, 0, 0, 0));
    // A text record that cannot be created is left out, so the copy may have fewer pairs than the
    // source.
    if (to == nullptr)
      continue;
    to->WriteAllTexts("(copy of) " + feature, states, notes);
    pairs.push_back(TTextPair{p.kind, to->UniqueId()});
  }
  copy = Character(id);
  copy->SetTextPairs(pairs);
  TextRecordOf(copy);

  // These text notifications go straight to the views with an empty argument, not through
  // NotifyWithCookie.
  NotifyViews(vnFeatureChanged, TViewNotifyArg{});
  NotifyViews(vnCharNotesChanged, TViewNotifyArg{});
  for (uint32_t j = 1; j <= static_cast<uint32_t>(copy->hdr.stateCount); ++j) {
    SetCharProps(id, copy->StateId(j), j);
    NotifyViews(vnStateTextChanged, TViewNotifyArg{});
  }

  std::vector<int32_t> coded;
  // The coded items are found through the source. Each one gets a second attribute with the same
  // coding, retargeted to the copy's id.
  FindItemsCodedFor(coded, Character(sourceId), -1);
  SetCharProps(id, -1, 0);
  for (int32_t itemId : coded) {
    TVOItemDesc* item = Item(itemId);
    TAttribute attr;
    item->GetAttribute(attr, sourceId);
    attr.charId = id;
    item->SetAttribute(attr);
    SetItemProps(itemId);
    NotifyViews(vnAttributeChanged, TViewNotifyArg{});
  }
  return id;
}

// Returns whether the type may change. `reason` names what needed checking: coded items, or a
// controlling attribute (which overrides coded items). It stays kTypeChangeOk when nothing stands
// in the way.
bool TNivraDocument::CanChangeCharacterType(TVOCharBaseDesc* ch, int newType, int& reason) {
  reason = kTypeChangeOk;
  const int type = ch->hdr.type;
  if (newType == type)
    return true;
  // Only types from kCharUndefined to kCharText are accepted as targets; any other value fails
  // with kTypeChangeUnsupported.
  if (newType > kCharText || newType < kCharUndefined) {
    reason = kTypeChangeUnsupported;
    return false;
  }
  std::vector<int32_t> coded;
  if (FindItemsCodedFor(coded, ch, -1))
    reason = kTypeChangeItemsCoded;
  if (ch->hdr.controlsCount > 0)
    reason = kTypeChangeControlling;
  // With nothing coded and no controls, any change within the range is allowed.
  if (reason == kTypeChangeOk)
    return true;
  const bool toMultistate = IsMultistateType(newType);
  // Visits every chunk of every coded item's attribute for this character. The visitor returns -1
  // to go on, or 0 or 1 to stop with that verdict. Once all chunks are seen, the result is 1,
  // meaning allowed.
  auto walk = [&](auto&& visit) {
    for (int32_t itemId : coded) {
      TAttribute attr;
      Item(itemId)->GetAttribute(attr, ch->UniqueId());
      for (TAttrIterator it = attr.Begin(); !attr.AtEnd(it); attr.NextChunk(it)) {
        int verdict = visit(TAttrChunk::Decode(it));
        if (verdict >= 0)
          return verdict;
      }
    }
    return 1;
  };
  switch (type) {
    case kCharUndefined:
    case kCharText:
      // Undefined and text characters may always change type, even with coded items, though
      // `reason` still reports them.
      return true;
    case kCharUnordered:
    case kCharOrdered:
      // A controlling character can only change to another multistate type.
      if (reason == kTypeChangeControlling && !toMultistate)
        return false;
      // Between multistate types, range chunks are allowed but reported as kTypeChangeRanges.
      // Leaving the multistate types is refused as soon as any state chunk is coded. A coding
      // without state chunks, such as a comment only, passes.
      return walk([&](const TAttrChunk& c) {
               if (toMultistate && c.kind == kChunkRange) {
                 reason = kTypeChangeRanges;
                 return 1;
               }
               if (!toMultistate && c.kind == kChunkState)
                 return 0;
               return -1;
             }) != 0;
    case kCharInteger:
    case kCharReal:
      // Value and extreme chunks block any change to a non-numeric type. Real to integer is
      // allowed, but reports kTypeChangeDecimals at the first chunk with decimals.
      return walk([&](const TAttrChunk& c) {
               const bool value = c.kind == kChunkValue || c.kind == kChunkLowerExtreme ||
                                  c.kind == kChunkUpperExtreme;
               if (!value)
                 return -1;
               if (newType != kCharInteger && newType != kCharReal)
                 return 0;
               if (newType == kCharInteger && c.decimals != 0) {
                 reason = kTypeChangeDecimals;
                 return 1;
               }
               return -1;
             }) != 0;
    default:
      // Reached when the current type is outside the known cases.
      reason = kTypeChangeUnsupported;
      return false;
  }
}

// When leaving the multistate types, every state is deleted first through DeleteState, so codings,
// directives, overlays and controls follow. Then both implicit states are cleared to -1 before the
// type is written.
bool TNivraDocument::SetCharacterType(TVOCharBaseDesc* ch, int newType) {
  int reason = 0;
  if (!CanChangeCharacterType(ch, newType, reason))
    return false;
  const int32_t id = ch->UniqueId();
  if (IsMultistateType(ch->hdr.type) && !IsMultistateType(newType)) {
    // The record is looked up again on each pass, because each deletion may move it. The loop
    // stops if a deletion fails, so it cannot spin on an undeletable state.
    while (Character(id)->hdr.stateCount > 0) {
      TVOCharBaseDesc* c = Character(id);
      if (!DeleteState(c, c->StateId(1)))
        break;
    }
    ch = Character(id);
    ch->hdr.implicitState2 = -1;
    ch->hdr.implicitState = -1;
  }
  ch = Character(id);
  ch->hdr.type = newType;
  ch->SetChanged(true);
  SetCharProps(id, -1, 0);
  NotifyWithCookie(vnCharTypeChanged);
  return true;
}

// kCharMandatory toggles freely. kCharExclusive applies only to multistate types: clearing it is
// always allowed, but setting it needs every coded item to name at most one state, with none of
// the unknown, variable or inapplicable flags. Any other flag fails with kTypeChangeUnknownFlag
// and sends nothing.
bool TNivraDocument::ToggleCharacterFlag(TVOCharBaseDesc* ch, int flag, int& reason) {
  reason = kTypeChangeUnknownFlag;
  if (flag == kCharMandatory) {
    ch->hdr.flags ^= kCharMandatory;
    ch->SetChanged(true);
    reason = kTypeChangeOk;
  } else if (flag == kCharExclusive) {
    if (!IsMultistateType(ch->hdr.type)) {
      reason = kTypeChangeUnsupported;
    } else if ((ch->hdr.flags & kCharExclusive) != 0) {
      ch->hdr.flags &= static_cast<uint8_t>(~kCharExclusive);
      ch->SetChanged(true);
      reason = kTypeChangeOk;
    } else {
      reason = kTypeChangeOk;
      std::vector<int32_t> coded;
      FindItemsCodedFor(coded, ch, -1);
      TAttrCharRecord info(*ch);
      for (int32_t itemId : coded) {
        TAttribute attr;
        Item(itemId)->GetAttribute(attr, ch->UniqueId());
        std::set<int32_t> states;
        uint16_t flags = 0;
        attr.GetStates(info, states, flags);
        if (states.size() > 1 ||
            (flags & (kAttrFlagUnknown | kAttrFlagVariable | kAttrFlagInapplicable)) != 0) {
          reason = kTypeChangeMultipleStates;
          break;
        }
      }
      if (reason == kTypeChangeOk) {
        ch->hdr.flags |= kCharExclusive;
        ch->SetChanged(true);
      }
    }
  }
  if (reason != kTypeChangeOk)
    return false;
  // The state prop is set to the flag-change marker, not a real state id, so listeners can tell a
  // flag toggle from a type change.
  SetCharProps(ch->UniqueId(), kPropStateFlagChange, 0);
  NotifyWithCookie(vnCharTypeChanged);
  return true;
}

int TNivraDocument::GetCharacterType(int32_t charId) {
  TVOCharBaseDesc* ch = Character(charId, false);
  // An unknown id reads as kCharUndefined, not as an error.
  return ch != nullptr ? ch->hdr.type : kCharUndefined;
}

void TNivraDocument::GetCharacterText(std::string& out, int32_t charId, int32_t stateId,
                                      unsigned flags, int form) {
  out.clear();
  TVOCharBaseDesc* ch = Character(charId, false);
  if (ch == nullptr)
    return;
  TVOCharTextDesc* text = TextRecordOf(ch);
  // A state id of -1 asks for the feature text; any other id asks for that state's text.
  if (stateId == -1)
    text->GetFeature(out, form, this);
  else
    text->GetStateText(out, stateId, form, this);
  // Comments are filtered according to `flags` after the text is fetched, whichever text was asked
  // for.
  FilterComments(out, flags);
}

bool TNivraDocument::HasNotes(int32_t charId) {
  TVOCharBaseDesc* ch = Character(charId, false);
  if (ch == nullptr)
    return false;
  // Asking never makes a text record (menus ask on every update): without
  // one the character has no notes.
  TTextPair pair;
  // A pair id of 0 means the character has no text record.
  ch->GetTextDesc(pair, nullptr, 0, 0);
  if (pair.id == 0)
    return false;
  std::string notes;
  TextRecordOf(ch)->GetNotes(notes, kTextStored, this);
  return !notes.empty();
}

void TNivraDocument::GetCharacterNotes(std::string& out, int32_t charId, int form) {
  out.clear();
  TVOCharBaseDesc* ch = Character(charId, false);
  if (ch == nullptr)
    return;
  TTextPair pair;
  ch->GetTextDesc(pair, nullptr, 0, 0);
  // `out` stays empty when there is no such character or no text record, so no record is made just
  // to read notes.
  if (pair.id != 0)
    TextRecordOf(ch)->GetNotes(out, form, this);
}

// ---- States ---------------------------------------------------------------------

int32_t TNivraDocument::AddState(TVOCharBaseDesc* ch, uint32_t position) {
  // A null character gives -1 and sends nothing.
  if (ch == nullptr)
    return -1;
  const int32_t stateId = ch->InsertState(position);
  // The notification carries the new state's id and the number it now has.
  SetCharProps(ch->UniqueId(), stateId, ch->StateNumber(stateId));
  NotifyWithCookie(vnStateAdded);
  return stateId;
}

int32_t TNivraDocument::AddStateByNumber(uint32_t charNumber, uint32_t position) {
  // Maps the character number to an id before adding the state.
  return AddState(Character(CharacterIdAt(charNumber)), position);
}

// Refuses -1, null, text characters, and any id whose number is 0 or beyond stateCount (that is,
// ids that are not current states). Multistate types first clean codings, directive byte code and
// state overlays. Controlling attributes are then updated for every type before the record drops
// the state.
bool TNivraDocument::DeleteState(TVOCharBaseDesc* ch, int32_t stateId) {
  if (stateId == -1 || ch == nullptr || ch->hdr.type == kCharText)
    return false;
  const uint32_t stateNumber = ch->StateNumber(stateId);
  if (stateNumber == 0 || stateNumber > static_cast<uint32_t>(ch->hdr.stateCount))
    return false;
  const int32_t id = ch->UniqueId();
  if (IsMultistateType(ch->hdr.type)) {
    std::vector<int32_t> coded;
    FindItemsCodedFor(coded, ch, stateId);
    // The character is looked up again for each item, because each rewrite may move its record.
    for (int32_t itemId : coded)
      RemoveAttributeState(Item(itemId), Character(id), stateId);
    const std::vector<int32_t> files = RequireMaster().dir_files();
    for (int32_t fileId : files) {
      DirFile(fileId)->StateDeleted(this, Character(id), stateId,
                                    [this, id](std::string& bytes, int32_t, int32_t state) {
                                      return RemoveStateFromCode(*Character(id), bytes, state);
                                    });
    }
    std::vector<int32_t> images;
    Character(id)->GetImages(images);
    for (int32_t imageId : images) {
      TVOImageDesc* image = Image(imageId, false);
      if (image == nullptr || image->OwnerId() != id || image->OwnerKind() != kImageOwnerCharacter)
        continue;
      std::vector<TImageOverlay> overlays;
      image->ReadOverlays(overlays);
      for (const TImageOverlay& o : overlays) {
        if (o.kind == kOverlayState && o.state == stateId && !o.locations.empty())
          DeleteOverlay(image, o.locations.front().id, kOverlayState);
      }
    }
  }
  std::vector<int32_t> controls;
  Character(id)->GetControls(controls);
  for (int32_t caId : controls) {
    TVOControllingDesc* ca = Controlling(caId, false);
    if (ca == nullptr || ca->hdr.controllingChar != id)
      continue;
    std::vector<int32_t> states;
    ca->GetStates(states);
    auto it = std::find(states.begin(), states.end(), stateId);
    if (it == states.end())
      continue;
    states.erase(it);
    // The state is dropped from each controlling attribute that names it. If that leaves the list
    // empty, the attribute is deleted after its dependencies are removed, and this comes before
    // the state deletion is announced.
    SetControllingStates(ca, states);
  }
  ch = Character(id);
  if (!ch->DeleteState(stateId))
    return false;
  // Props carry the deleted state's id and its former number.
  SetCharProps(id, stateId, stateNumber);
  NotifyWithCookie(vnStateDeleted);
  return true;
}

bool TNivraDocument::DeleteStateById(int32_t charId, int32_t stateId) {
  return DeleteState(Character(charId), stateId);
}

bool TNivraDocument::DeleteStateByNumber(uint32_t charNumber, uint32_t stateNumber) {
  TVOCharBaseDesc* ch = Character(CharacterIdAt(charNumber));
  // The state number is turned into an id. An out-of-range number then fails DeleteState's own
  // checks.
  return DeleteState(ch, ch->StateId(stateNumber));
}

bool TNivraDocument::MoveState(TVOCharBaseDesc* ch, uint32_t from, uint32_t to) {
  // Fails when the character's own move fails, for example when `from` equals `to`.
  if (ch == nullptr || !ch->MoveState(from, to))
    return false;
  const int32_t id = ch->UniqueId();
  // Props name the state that now stands at `to`.
  SetCharProps(id, ch->StateId(to), to);
  NotifyWithCookie(vnStateMoved);
  const int32_t moved = ch->StateId(to);
  std::vector<int32_t> controls;
  ch->GetControls(controls);
  for (int32_t caId : controls) {
    TVOControllingDesc* ca = Controlling(caId, false);
    // Only attributes of this character that have no own label (length 0) are relabelled. Each one
    // is announced only if it names the moved state.
    if (ca == nullptr || ca->hdr.controllingChar != id || ca->hdr.labelLength != 0)
      continue;
    std::vector<int32_t> states;
    ca->GetStates(states);
    if (std::find(states.begin(), states.end(), moved) == states.end())
      continue;
    props_.Put(kPropContAttrId, caId);
    props_.Put(kPropContAttrNumber, static_cast<int32_t>(ControllingNumber(caId)));
    NotifyWithCookie(vnContAttrLabelChanged);
  }
  return true;
}

bool TNivraDocument::MoveStateById(int32_t charId, int32_t stateId, int32_t targetStateId) {
  TVOCharBaseDesc* ch = Character(charId);
  // Both ids are turned into their current numbers, so the state moves to the position the target
  // state holds now.
  return MoveState(ch, ch->StateNumber(stateId), ch->StateNumber(targetStateId));
}

// Deletes every state one at a time, each with the full DeleteState cascade and notification. It
// then sizes the state list to `n` and raises stateCount one step at a time, so each announcement
// sees a count that includes only the states added so far.
bool TNivraDocument::ResetStates(TVOCharBaseDesc* ch, uint32_t n) {
  const int32_t id = ch->UniqueId();
  while (Character(id)->hdr.stateCount > 0) {
    TVOCharBaseDesc* c = Character(id);
    if (!DeleteState(c, c->StateId(1)))
      break;
  }
  ch = Character(id);
  ch->SetStateCount(n);
  for (uint32_t i = 1; i <= n; ++i) {
    // Raising the count per step means the listener for state i sees stateCount i, not n.
    ch->hdr.stateCount = static_cast<int32_t>(i);
    SetCharProps(id, ch->StateId(i), i);
    NotifyWithCookie(vnStateAdded);
    ch = Character(id);
  }
  return true;
}

// Only multistate characters have an implicit state. -1 clears it; any other id must be a current
// state. Setting the present value returns true and announces nothing.
bool TNivraDocument::SetImplicitState(TVOCharBaseDesc* ch, int32_t stateId) {
  if (ch == nullptr || !IsMultistateType(ch->hdr.type))
    return false;
  if (stateId != -1) {
    const uint32_t n = ch->StateNumber(stateId);
    if (n == 0 || n > static_cast<uint32_t>(ch->hdr.stateCount))
      return false;
  }
  const int32_t former = ch->hdr.implicitState;
  if (former == stateId)
    return true;
  const int32_t id = ch->UniqueId();
  std::vector<int32_t> uncoded;
  // Items with no attribute for this character are collected first. After the change, each gets
  // its own vnAttributeChanged.
  for (int32_t itemId : RequireMaster().items()) {
    if (!Item(itemId)->HasAttribute(id))
      uncoded.push_back(itemId);
  }
  ch->hdr.implicitState = stateId;
  ch->SetChanged(true);
  // The implicit-state notification names the former implicit state, with number 0 when there was
  // none.
  SetCharProps(id, former, former == -1 ? 0 : ch->StateNumber(former));
  NotifyWithCookie(vnImplicitStateChanged);
  SetCharProps(id, -1, 0);
  for (int32_t itemId : uncoded) {
    SetItemProps(itemId);
    NotifyViews(vnAttributeChanged, TViewNotifyArg{});
  }
  return true;
}

uint32_t TNivraDocument::GetStateCount(int32_t charId) {
  TVOCharBaseDesc* ch = Character(charId, false);
  return ch != nullptr ? static_cast<uint32_t>(ch->hdr.stateCount) : 0;
}

uint32_t TNivraDocument::GetStateNumber(int32_t charId, int32_t stateId) {
  TVOCharBaseDesc* ch = Character(charId, false);
  if (ch == nullptr)
    return 0;
  const uint32_t n = ch->StateNumber(stateId);
  // Ids whose number is beyond stateCount give 0, the same as unknown ids.
  return n <= static_cast<uint32_t>(ch->hdr.stateCount) ? n : 0;
}

int32_t TNivraDocument::GetStateId(int32_t charId, uint32_t number) {
  TVOCharBaseDesc* ch = Character(charId, false);
  // An unknown character gives -1. Otherwise the result is whatever StateId returns for that
  // number.
  return ch != nullptr ? ch->StateId(number) : -1;
}

void TNivraDocument::GetStateTextByNumber(std::string& out, int32_t charId, uint32_t number,
                                          unsigned flags, int form) {
  out.clear();
  TVOCharBaseDesc* ch = Character(charId);
  // Number 0 or a number beyond stateCount leaves `out` empty. Any earlier content of `out` is
  // cleared first.
  if (number == 0 || number > static_cast<uint32_t>(ch->hdr.stateCount))
    return;
  GetCharacterText(out, charId, ch->StateId(number), flags, form);
}

}  // namespace nivra
