// Import handler of ITEM DESCRIPTIONS: one item per description, with its
// attributes, the duplicate and variant questions, and recovery per item.
#include <algorithm>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

#include "directives/c_locale.h"
#include "directives/directives_inout.h"
#include "document/attribute.h"
#include "document/char_record_attr.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/char_base_desc.h"
#include "store/master_desc.h"
#include "util/text_util.h"

namespace nivra {

void TDirectivesInOut::ReadItemDescriptions() {
  overwrite = duplicatesForAll = keepAsVariant = variantsForAll = false;
  const uint32_t n = CharacterCount();
  // The characters do not change while items are read: look them up once.
  // Per-item bookkeeping is by character number.
  std::vector<TVOCharBaseDesc*> byNumber(n + 1, nullptr);
  std::vector<uint32_t> mandatory;
  std::vector<uint8_t> implicit(n + 1, 0);
  std::unordered_map<int32_t, uint32_t> numberOf;
  // Only a description that gives a value to a character that controls
  // another needs its applicability worked out.
  std::vector<uint32_t> controlling;
  for (uint32_t i = 1; i <= n; ++i) {
    TVOCharBaseDesc* ch = CharDescByNumber(i);
    byNumber[i] = ch;
    numberOf.emplace(ch->UniqueId(), i);
    if (ch->hdr.flags & kCharMandatory)
      mandatory.push_back(i);
    implicit[i] = ch->hdr.implicitState != -1;
    if (ch->hdr.controlsCount != 0)
      controlling.push_back(i);
  }
  SetRoleBit(kRoleItems);
  SetField(kStatusItemLabel, "Taxon:");

  int state = 0;
  int counter = 0;
  int depth = 0;
  TVOCharBaseDesc* ch = nullptr;
  uint32_t chNumber = 0;
  int32_t itemId = 0;
  bool variant = false;
  // The attributes of the description being read are attrs[0, attrCount):
  // the vector and each attribute's code keep their storage from one
  // description to the next (an import reads thousands of descriptions of
  // hundreds of attributes each).
  std::vector<TAttribute> attrs;
  size_t attrCount = 0;
  // The next attribute, emptied for charId; counted once complete.
  auto nextAttr = [&](int32_t charId) -> TAttribute& {
    if (attrCount == attrs.size())
      attrs.emplace_back();
    TAttribute& a = attrs[attrCount];
    a.Reset(charId);
    return a;
  };
  // The last item finished without error that was not a variant: variants
  // inherit its attributes (read back only when a variant comes).
  int32_t previousMainId = 0;
  // Characters given a value in this description, and those of them with
  // comments only; characters outside the numbering (from an inherited
  // variant) apart.
  std::vector<uint8_t> given(n + 1, 0), commentOnly(n + 1, 0);
  // Where the attribute of a given character stands in attrs.
  std::vector<uint32_t> attrAt(n + 1, 0);
  std::set<int32_t> givenElsewhere;
  auto clearGiven = [&] {
    std::fill(given.begin(), given.end(), 0);
    std::fill(commentOnly.begin(), commentOnly.end(), 0);
    givenElsewhere.clear();
  };
  std::string text;  // the name being collected
  // Where the value starts in the token that gave the character number.
  size_t valueAt = 0;
  double sequence = kSequenceUnknown;
  std::string tok;
  errorItemName.clear();

  auto finishItem = [&]() {
    if (itemId == 0)
      return;
    const int32_t id = itemId;
    itemId = 0;
    TVOItemDesc* item = document.Item(id, true);
    const std::span<const TAttribute> stored(attrs.data(), attrCount);
    attrCount = 0;
    if (variant) {
      // The variant's own value wins over the inherited one: keep the last
      // attribute of each character.
      std::vector<TAttribute> lastOnly;
      std::set<int32_t> seen;
      for (auto it = stored.rbegin(); it != stored.rend(); ++it)
        if (seen.insert(it->charId).second)
          lastOnly.insert(lastOnly.begin(), *it);
      document.SetItemAttributes(item, std::move(lastOnly), true);
    } else {
      document.SetItemAttributes(item, stored);
    }
    if (variant) {
      clearGiven();
      std::set<int32_t> coded, noData;
      document.GetCodedCharacters(item, coded, &noData);
      for (int32_t id : coded) {
        auto num = numberOf.find(id);
        if (num == numberOf.end()) {
          givenElsewhere.insert(id);
        } else {
          given[num->second] = 1;
          commentOnly[num->second] = noData.count(id) != 0;
        }
      }
      if (keepAsVariant)
        item->hdr.flags |= kItemVariant;
      else
        item->hdr.flags &= static_cast<uint8_t>(~kItemVariant);
      item->SetChanged(true);
    }
    std::set<int32_t> withData, inapplicable;
    std::vector<int32_t> controllers(givenElsewhere.begin(), givenElsewhere.end());
    for (uint32_t i : controlling)
      if (given[i])
        controllers.push_back(byNumber[i]->UniqueId());
    if (!controllers.empty()) {
      std::sort(controllers.begin(), controllers.end());
      auto isCoded = [&](int32_t d) {
        if (givenElsewhere.count(d) != 0)
          return true;
        auto num = numberOf.find(d);
        return num != numberOf.end() && given[num->second] != 0;
      };
      // A description read here has its attributes in hand (those of a
      // variant are merged with the inherited ones: read them back).
      auto inHand = [&](int32_t d) -> const TAttribute* {
        auto num = numberOf.find(d);
        if (num == numberOf.end() || !given[num->second])
          return nullptr;
        const TAttribute& a = stored[attrAt[num->second]];
        // An attribute without chunks is not stored.
        return a.chunkCount != 0 ? &a : nullptr;
      };
      document.GetInapplicableCodedCharacters(
          item, controllers, isCoded, withData, inapplicable,
          variant ? TNivraDocument::TAttributeLookup() : TNivraDocument::TAttributeLookup(inHand));
    }
    if (!withData.empty()) {
      document.ClearItemAttributes(id);
      throw TDirInOutEx(kDirDependency, *withData.begin());
    }
    for (uint32_t m : mandatory) {
      if (given[m] && !commentOnly[m])
        continue;
      const int32_t mId = byNumber[m]->UniqueId();
      const bool covered = implicit[m] || inapplicable.count(mId) != 0;
      if (!covered || item->HasAttribute(mId))
        throw TDirInOutEx(kDirMandatoryNotCoded, mId);
    }
    // The checks above read the item's index; the import keeps none.
    item->ReleaseIndex();
  };

  auto handleToken = [&](std::string& t) {
    for (;;) {  // a token may be handled again in the next state
      switch (state) {
        case 4:
          if (!t.starts_with('#'))
            return;
          state = 0;
          [[fallthrough]];
        case 0: {
          clearGiven();
          variant = false;
          ++counter;
          if (!t.starts_with('#'))
            throw TDirInOutEx(kDirBadDelimiter);
          text.clear();
          errorItemName.clear();
          t.erase(0, 1);
          state = 1;
          if (t.starts_with('+')) {
            variant = true;
            t.erase(0, 1);
            attrCount = 0;
            TVOItemDesc* main = previousMainId ? document.Item(previousMainId, false) : nullptr;
            std::vector<TAttribute> inherited;
            if (main != nullptr)
              main->GetAllAttributes(inherited);
            for (TAttribute& a : inherited) {
              if (a.charId != kItemNameCharId) {
                nextAttr(0) = std::move(a);
                ++attrCount;
              }
            }
          }
          if (t.empty())
            return;
          continue;
        }
        case 1: {
          if (t.starts_with('#'))
            throw TDirInOutEx(kDirBadDelimiter);
          bool complete = false;
          if (!t.empty() && t.back() == '/') {
            t.pop_back();
            complete = true;
          }
          AppendTextWord(text, t);
          errorItemName = text;
          if (!complete)
            return;
          const std::string raw = text;
          std::string plain = raw;
          RtfToPlainText(plain);
          CollapseBlanks(plain);
          ShowProgress("Adding taxon: " + plain, false);
          SetField(kStatusItem, std::to_string(counter) + ". " + plain);
          UpdateStatus(false);
          const bool duplicate = document.Store().CountItemsNamed(plain) > 0;
          if (duplicate && !duplicatesForAll) {
            bool all = duplicatesForAll;
            const int answer =
                ui ? ui->AskItem(TItemQuestion::kDuplicate, plain, all) : kAnswerFirst;
            duplicatesForAll = all;
            // Closing the box keeps the existing item, as "&Retain" does.
            overwrite = answer == kAnswerSecond;
          }
          if (duplicate) {
            TVOItemDesc* found = overwrite ? document.FindItemByName(plain, true) : nullptr;
            if (found == nullptr)
              throw TDirInOutEx(kDirTaxonPresent);
            itemId = found->UniqueId();
          } else {
            itemId = document.InsertItem(raw, 0);
            if (itemId == 0)
              throw TDirInOutEx(kDirInternal);
          }
          nextAttr(kItemNameCharId).AppendChunk(TAttrChunk::Text(raw));
          ++attrCount;
          if (variant && !variantsForAll) {
            bool all = variantsForAll;
            const int answer = ui ? ui->AskItem(TItemQuestion::kVariant, plain, all) : kAnswerFirst;
            variantsForAll = all;
            keepAsVariant = answer != kAnswerFirst;
          }
          state = 2;
          return;
        }
        case 2: {
          if (t.starts_with('#')) {
            PushBack(t);
            state = 0;
            const bool wasVariant = variant;
            const int32_t finished = itemId;
            finishItem();
            attrCount = 0;
            if (!wasVariant)
              previousMainId = finished;
            return;
          }
          // "n,value": the value is read from behind the number and comma
          // in place.
          uint32_t num = 0;
          size_t used = ParseNumberPrefix(t, num);
          if (used == 0)
            throw TDirInOutEx(kDirCharComma);
          errorCharNumber = num;
          if (num > n)
            throw TDirInOutEx(kDirCharOutOfRange);
          if (num == 0)
            throw TDirInOutEx(kDirInternal);
          ch = byNumber[num];
          chNumber = num;
          if (given[num])
            throw TDirInOutEx(kDirAttributeTwice, ch->UniqueId());
          given[num] = 1;
          depth = 0;
          // The value is collected in the text the log quotes on an error.
          errorAttributeText.clear();
          if (used == t.size()) {
            if (ch->hdr.implicitState2 != -1) {
              nextAttr(ch->UniqueId()).AppendChunk(TAttrChunk::State(ch->hdr.implicitState2));
              attrAt[num] = static_cast<uint32_t>(attrCount);
              ++attrCount;
              return;
            }
            given[num] = 0;
            throw TDirInOutEx(kDirMissingAttribute);
          }
          if (t[used] == ',') {
            ++used;
            if (used == t.size())
              throw TDirInOutEx(kDirMissingAttribute);
          }
          valueAt = used;
          state = 3;
          continue;
        }
        case 3: {
          const std::string_view part = std::string_view(t).substr(valueAt);
          valueAt = 0;
          if (depth > 0 && part.starts_with('#'))
            throw TDirInOutEx(kDirNoClosingBracket);
          for (char c : part) {
            if (c == '<')
              ++depth;
            else if (c == '>' && --depth < 0)
              throw TDirInOutEx(kDirUnmatchedBracket);
          }
          std::string& value = errorAttributeText;
          if (!value.empty() && !(tokenAtLineStart && value.back() == '<'))
            value.push_back(' ');
          value += part;
          if (depth > 0)
            return;
          TAttribute& a = nextAttr(ch->UniqueId());
          TAttrCharRecord info(*ch);
          a.Parse(value, &info, TAttribute::kModeAttributeText);
          if (IsMultistateType(ch->hdr.type) && a.IsCommentOnly() && ch->hdr.implicitState2 != -1)
            a.AppendChunk(TAttrChunk::State(ch->hdr.implicitState2));
          if (ch->hdr.type != kCharText && a.IsCommentOnly())
            commentOnly[chNumber] = 1;
          attrAt[chNumber] = static_cast<uint32_t>(attrCount);
          ++attrCount;
          state = 2;
          return;
        }
        default:
          return;
      }
    }
  };

  auto recover = [&](const ExceptionBase& ex) {
    ReportImportError(ex);
    --counter;
    attrCount = 0;
    itemId = 0;
    valueAt = 0;
    state = 4;
  };

  for (;;) {
    int r = 0;
    try {
      r = ReadSequencedToken(tok, sequence);
    } catch (const TDirInOutEx& ex) {
      if (ex.type == kDirAborted)
        throw;
      recover(ex);
      continue;
    }
    if (r <= 0)
      break;
    // A '#' that interrupts an unfinished name starts the next item.
    const bool interruptsName = state == 1 && tok.starts_with('#');
    try {
      handleToken(tok);
    } catch (const TDirInOutEx& ex) {
      if (ex.type == kDirAborted)
        throw;
      recover(ex);
      if (interruptsName) {
        PushBack(tok);
      }
    } catch (const TAttributeParseEx& ex) {
      recover(ex);
    }
  }
  if (depth > 0 && state == 3)
    throw TDirInOutEx(kDirNoClosingBracket);
  if (state == 1) {
    // A name never closed by '/' makes no item: reported, counted as an
    // omitted taxon.
    try {
      throw TDirInOutEx(kDirBadDelimiter);
    } catch (const TDirInOutEx& ex) {
      recover(ex);
    }
  }
  try {
    finishItem();
  } catch (const TDirInOutEx& ex) {
    if (ex.type == kDirAborted)
      throw;
    recover(ex);
  } catch (const TAttributeParseEx& ex) {
    recover(ex);
  }
  errorItemName.clear();
  ReadDefault();
  SetField(kStatusItemLabel, "");
  SetField(kStatusItem, "");
}

}  // namespace nivra
