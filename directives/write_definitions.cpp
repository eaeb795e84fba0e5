// Writers of the directives that define the data set itself: its size, the
// characters with their types, states, implicit values and dependencies,
// the character list and notes, and the item descriptions. They write the
// data set as it is now, not the stored arguments.
#include <algorithm>
#include <map>
#include <set>

#include "directives/dir_writer.h"
#include "document/char_record_attr.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/active_editor.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/controlling_desc.h"
#include "store/desc_ref.h"
#include "store/master_desc.h"
#include "util/text_util.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra {

namespace {

// Data buffer sizes: at least this, and this much per character.
constexpr int64_t kMinDataBuffer = 4000;
constexpr int64_t kDataBufferPerCharacter = 50;

// Codes of CHARACTER TYPES by type (types 1 to 7).
const char* const kTypeCodes[] = {"", "UM", "OM", "IN", "RN", "TE", "LI", "CY"};

TVOCharTextDesc* TextRecordOf(TNivraDocument& doc, TVOCharBaseDesc* ch) {
  std::vector<TTextPair> pairs;
  ch->GetTextPairs(pairs);
  for (const TTextPair& p : pairs) {
    if (p.kind == 0 && p.id != 0)
      return DescRef<TVOCharTextDesc>(p.id, &doc.Store(), false).Get();
  }
  return nullptr;
}

}  // namespace

void TDirectivesWriter::WriteRuns(const std::vector<std::string>& values) {
  TLineBuilder& L = lines_;
  std::string& b = L.Buffer();
  size_t i = 0;
  while (i < values.size()) {
    if (values[i].empty()) {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < values.size() && values[j] == values[i])
      ++j;
    std::vector<int32_t> run;
    for (size_t k = i; k < j; ++k)
      run.push_back(static_cast<int32_t>(k + 1));
    b += ' ';
    L.WriteNumberList(run, kOrdinalPlain, ' ', false);
    b += ',';
    b += values[i];
    i = j;
  }
}

void TDirectivesWriter::WriteDataBufferSize() {
  int64_t stored = 0;
  if (!dir_->args.empty())
    stored = static_cast<int64_t>(dir_->args[0].value.AsFloat());
  const int64_t size =
      std::max({stored, kMinDataBuffer,
                kDataBufferPerCharacter * static_cast<int64_t>(Characters().size())});
  lines_.Buffer() += ' ';
  lines_.AppendNumber(size);
}

void TDirectivesWriter::WriteNumberOfCharacters() {
  lines_.Buffer() += ' ';
  lines_.AppendNumber(static_cast<int64_t>(Characters().size()));
}

void TDirectivesWriter::WriteMaximumNumberOfItems() {
  lines_.Buffer() += ' ';
  lines_.AppendNumber(static_cast<int64_t>(Items().size()));
}

void TDirectivesWriter::WriteMaximumNumberOfStates() {
  int64_t most = 2;
  for (int32_t id : Characters())
    most = std::max<int64_t>(most, doc_.Character(id)->hdr.stateCount);
  lines_.Buffer() += ' ';
  lines_.AppendNumber(most);
}

void TDirectivesWriter::WriteCharacterTypes() {
  // Non-exclusive unordered characters are the default; characters without
  // a type yet cannot be written in a form the reader accepts. Neither is
  // written.
  std::vector<std::string> values;
  for (int32_t id : Characters()) {
    TVOCharBaseDesc* ch = doc_.Character(id);
    const int32_t type = ch->hdr.type;
    const bool exclusive = IsMultistateType(type) && (ch->hdr.flags & kCharExclusive) != 0;
    std::string value;
    if (type >= kCharUnordered && type <= kCharCyclic && (type != kCharUnordered || exclusive))
      value = std::string(exclusive ? "E" : "") + kTypeCodes[type];
    values.push_back(value);
  }
  WriteRuns(values);
}

void TDirectivesWriter::WriteNumbersOfStates() {
  // Two states are the default, but not for list characters, whose states
  // the reader does not default: they are always written.
  std::vector<std::string> values;
  for (int32_t id : Characters()) {
    TVOCharBaseDesc* ch = doc_.Character(id);
    std::string value;
    if (IsMultistateType(ch->hdr.type) && (ch->hdr.stateCount != 2 || ch->hdr.type == kCharList))
      value = std::to_string(ch->hdr.stateCount);
    values.push_back(value);
  }
  WriteRuns(values);
}

void TDirectivesWriter::WriteImplicitValues() {
  std::vector<std::string> values;
  for (int32_t id : Characters()) {
    TVOCharBaseDesc* ch = doc_.Character(id);
    std::string value;
    if (IsMultistateType(ch->hdr.type)) {
      const uint32_t s1 = ch->hdr.implicitState < 0 ? 0 : ch->StateNumber(ch->hdr.implicitState);
      const uint32_t s2 = ch->hdr.implicitState2 < 0 ? 0 : ch->StateNumber(ch->hdr.implicitState2);
      if (s1 != 0) {
        value = std::to_string(s1);
        if (s2 != 0)
          value += ':' + std::to_string(s2);
      }
    }
    values.push_back(value);
  }
  WriteRuns(values);
}

void TDirectivesWriter::WriteMandatoryCharacters() {
  std::vector<int32_t> numbers;
  const auto& chars = Characters();
  for (size_t i = 0; i < chars.size(); ++i) {
    if ((doc_.Character(chars[i])->hdr.flags & kCharMandatory) != 0)
      numbers.push_back(static_cast<int32_t>(i + 1));
  }
  if (numbers.empty())
    return;
  lines_.Buffer() += ' ';
  lines_.WriteNumberList(numbers, kOrdinalPlain, ' ', false);
}

void TDirectivesWriter::WriteDependentCharacters() {
  struct Entry {
    uint32_t charNumber;
    uint32_t lowestState;
    std::vector<uint32_t> states;
    std::vector<int32_t> controlled;
  };
  std::vector<Entry> entries;
  bool warnedEmpty = false;
  bool warnedLabel = false;
  TVONivraMasterDesc* master = doc_.Master();
  if (master == nullptr)
    return;
  for (int32_t id : master->controlling()) {
    TVOControllingDesc* ca = doc_.Controlling(id);
    Entry e;
    ca->GetControlledChars(e.controlled);
    std::string label;
    ca->GetLabel(label);
    if (e.controlled.empty() && !warnedEmpty) {
      warnedEmpty = true;
      Warn(kDirControlsNothing, ca->hdr.controllingChar);
    }
    if (!label.empty() && !warnedLabel) {
      warnedLabel = true;
      Warn(kDirLabelNotExported, ca->hdr.controllingChar);
    }
    if (e.controlled.empty())
      continue;
    TVOCharBaseDesc* ch = doc_.Character(ca->hdr.controllingChar);
    e.charNumber = static_cast<uint32_t>(lines_.OrdinalOf(ch->UniqueId(), kOrdinalCharacter));
    std::vector<int32_t> stateIds;
    ca->GetStates(stateIds);
    for (int32_t s : stateIds)
      e.states.push_back(ch->StateNumber(s));
    std::sort(e.states.begin(), e.states.end());
    e.lowestState = e.states.empty() ? 0 : e.states.front();
    entries.push_back(std::move(e));
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& c) {
    return a.charNumber != c.charNumber ? a.charNumber < c.charNumber
                                        : a.lowestState < c.lowestState;
  });
  std::string& b = lines_.Buffer();
  for (Entry& e : entries) {
    b += ' ';
    lines_.AppendUnsigned(e.charNumber);
    b += ',';
    for (size_t k = 0; k < e.states.size(); ++k) {
      if (k > 0)
        b += '/';
      lines_.AppendUnsigned(e.states[k]);
    }
    b += ':';
    lines_.WriteNumberList(e.controlled, kOrdinalCharacter, ':', true);
  }
}

void TDirectivesWriter::WriteApplicableCharacters() {
  std::string& b = lines_.Buffer();
  const auto& chars = Characters();
  for (size_t i = 0; i < chars.size(); ++i) {
    TVOCharBaseDesc* ch = doc_.Character(chars[i]);
    std::vector<int32_t> controls;
    ch->GetControls(controls);
    if (controls.empty())
      continue;
    const uint32_t k = static_cast<uint32_t>(std::max(ch->hdr.stateCount, 0));
    if (k == 0)
      throw TDirInOutEx(kDirInternal, ch->UniqueId());
    std::set<int32_t> all;
    std::vector<std::set<int32_t>> inapplicable(k + 1);
    for (int32_t caId : controls) {
      TVOControllingDesc* ca = doc_.Controlling(caId);
      std::vector<int32_t> controlled, states;
      ca->GetControlledChars(controlled);
      ca->GetStates(states);
      for (int32_t c : controlled) {
        const uint32_t r = lines_.PositionOf(c, kOrdinalCharacter);
        if (r == 0)
          throw TDirInOutEx(kDirInternal, c);
        all.insert(static_cast<int32_t>(r));
        for (int32_t s : states) {
          const uint32_t sn = ch->StateNumber(s);
          if (sn == 0 || sn > k)
            throw TDirInOutEx(kDirInternal, ch->UniqueId());
          inapplicable[sn].insert(static_cast<int32_t>(r));
        }
      }
    }
    std::vector<std::vector<int32_t>> applicable(k + 1);
    for (uint32_t s = 1; s <= k; ++s) {
      std::set_difference(all.begin(), all.end(), inapplicable[s].begin(), inapplicable[s].end(),
                          std::back_inserter(applicable[s]));
    }
    for (uint32_t s = 1; s <= k; ++s) {
      if (applicable[s].empty())
        continue;
      b += ' ';
      lines_.AppendUnsigned(static_cast<uint32_t>(i + 1));
      b += ',';
      lines_.AppendUnsigned(s);
      for (uint32_t t = s + 1; t <= k; ++t) {
        if (!applicable[t].empty() && applicable[t] == applicable[s]) {
          b += '/';
          lines_.AppendUnsigned(t);
          applicable[t].clear();
        }
      }
      b += ':';
      lines_.WriteNumberList(applicable[s], kOrdinalPlain, ':', false);
    }
  }
}

void TDirectivesWriter::WriteCharacterNotes() {
  TLineBuilder& L = lines_;
  std::string& b = L.Buffer();
  L.FlushLine(0, 2, true, false);
  const auto& chars = Characters();
  for (size_t i = 0; i < chars.size(); ++i) {
    TVOCharTextDesc* text = TextRecordOf(doc_, doc_.Character(chars[i]));
    if (text == nullptr)
      continue;
    std::string notes;
    text->GetNotes(notes, kTextStored, &doc_);
    if (notes.empty())
      continue;
    b += '#';
    L.AppendUnsigned(static_cast<uint32_t>(i + 1));
    b += ". ";
    b += RunningText(notes);
    L.FlushLine(0, 2, true, false);
  }
}

void TDirectivesWriter::WriteCharacterList() {
  TLineBuilder& L = lines_;
  std::string& b = L.Buffer();
  if (ui_ != nullptr)
    ui_->SetCurrentItem("Character:", "");
  const auto& chars = Characters();
  for (size_t i = 0; i < chars.size(); ++i) {
    TVOCharBaseDesc* ch = doc_.Character(chars[i]);
    std::string feature, notes;
    std::vector<std::string> states;
    if (TVOCharTextDesc* text = TextRecordOf(doc_, ch))
      text->GetAllTexts(feature, states, notes, kTextStored, &doc_);
    b += '\n';
    L.FlushLine(0, 2, true, false);
    b += '#';
    L.AppendUnsigned(static_cast<uint32_t>(i + 1));
    b += ". ";
    b += RunningText(feature);
    b += '/';
    L.FlushLine(0, 10, true, false);
    UpdateStatus(false);
    if (ui_ != nullptr) {
      std::string plain = feature;
      RtfToPlainText(plain);
      ShowProgress("Adding character: " + plain);
      ui_->SetCurrentItem("Character:", std::to_string(i + 1) + ". " + plain);
    }
    auto stateText = [&](uint32_t number, std::string* out) {
      const int32_t sid = ch->StateId(number);
      if (sid < 0 || static_cast<size_t>(sid) >= states.size())
        return false;
      *out = RunningText(states[static_cast<size_t>(sid)]);
      return true;
    };
    const int32_t type = ch->hdr.type;
    if ((type == kCharInteger || type == kCharReal) && ch->hdr.stateCount != 0) {
      std::string units;
      if (stateText(1, &units)) {
        b += units;
        b += '/';
        L.FlushLine(7, 10, true, false);
      }
    } else if (IsMultistateType(type)) {
      for (uint32_t s = 1; s <= static_cast<uint32_t>(ch->hdr.stateCount); ++s) {
        std::string text;
        L.AppendUnsigned(s);
        b += ". ";
        if (stateText(s, &text))
          b += text;
        b += '/';
        L.FlushLine(7, 10, true, false);
      }
    }
  }
  if (ui_ != nullptr)
    ui_->SetCurrentItem("", "");
}

namespace {

// The places of characters in a list, by character id: a table indexed by
// id when the ids are small enough, else a sorted list searched.
class TCharPlaces {
 public:
  explicit TCharPlaces(const std::vector<int32_t>& ids) {
    int64_t top = 0;
    for (int32_t id : ids)
      top = std::max<int64_t>(top, id);
    dense_ = top <= static_cast<int64_t>(ids.size()) * 8 + 65536;
    if (dense_)
      first_.assign(static_cast<size_t>(top) + 1, -1);
    for (size_t j = 0; j < ids.size(); ++j) {
      if (dense_ && ids[j] >= 0 && first_[static_cast<size_t>(ids[j])] < 0)
        first_[static_cast<size_t>(ids[j])] = static_cast<int32_t>(j);
      sorted_.emplace_back(ids[j], j);
    }
    std::sort(sorted_.begin(), sorted_.end());
    // Only a list that names a character twice needs the search.
    for (size_t k = 1; k < sorted_.size(); ++k)
      repeated_ = repeated_ || sorted_[k].first == sorted_[k - 1].first;
  }

  // Calls f(place) for every place of id.
  template <typename F>
  void ForEachPlace(int32_t id, F f) const {
    if (dense_ && !repeated_) {
      if (id >= 0 && static_cast<size_t>(id) < first_.size() &&
          first_[static_cast<size_t>(id)] >= 0)
        f(static_cast<size_t>(first_[static_cast<size_t>(id)]));
      return;
    }
    for (auto p = std::lower_bound(sorted_.begin(), sorted_.end(), std::make_pair(id, size_t{0}));
         p != sorted_.end() && p->first == id; ++p) {
      f(p->second);
    }
  }

 private:
  bool dense_ = false;
  bool repeated_ = false;
  std::vector<int32_t> first_;
  std::vector<std::pair<int32_t, size_t>> sorted_;
};

// A character of the list as the item descriptions are written: the record's
// header values the formatting asks for are kept here, and its state numbers
// are looked up in a table by state id (the record searches its list).
class TListedCharacter : public TAttrCharacter {
 public:
  explicit TListedCharacter(TVOCharBaseDesc& record)
      : record_(&record),
        charId_(record.UniqueId()),
        type_(record.hdr.type),
        exclusive_((record.hdr.flags & kCharExclusive) != 0),
        implicitState_(record.hdr.implicitState) {
    const std::vector<int32_t>& ids = record.StateIds();
    int64_t top = -1;
    for (int32_t id : ids)
      top = std::max<int64_t>(top, id);
    const bool small = std::all_of(ids.begin(), ids.end(), [](int32_t id) { return id >= 0; }) &&
                       top < static_cast<int64_t>(ids.size()) * 4 + 64;
    byTable_ = small;
    if (!small)
      return;
    numbers_.assign(static_cast<size_t>(top + 1), 0);
    // The first place of an id counts, as in the record's search.
    for (size_t k = ids.size(); k-- > 0;)
      numbers_[static_cast<size_t>(ids[k])] = static_cast<uint32_t>(k + 1);
  }

  TVOCharBaseDesc& Record() const { return *record_; }

  int32_t CharId() const override { return charId_; }
  int CharType() const override { return type_; }
  bool IsExclusive() const override { return exclusive_; }
  int32_t ImplicitState() const override { return implicitState_; }
  uint32_t StateNumber(int32_t stateId) const override {
    if (!byTable_)
      return record_->StateNumber(stateId);
    return stateId >= 0 && static_cast<size_t>(stateId) < numbers_.size()
               ? numbers_[static_cast<size_t>(stateId)]
               : 0;
  }
  int32_t StateId(uint32_t number) const override { return record_->StateId(number); }

 private:
  TVOCharBaseDesc* record_;
  int32_t charId_;
  int type_;
  bool exclusive_;
  int32_t implicitState_;
  bool byTable_ = false;
  std::vector<uint32_t> numbers_;  // 1 + the first place of each state id, 0: none
};

}  // namespace

void TDirectivesWriter::WriteItemDescriptions() {
  TLineBuilder& L = lines_;
  std::string& b = L.Buffer();
  if (ui_ != nullptr)
    ui_->SetCurrentItem("Taxon:", "");
  const auto& items = Items();
  const auto& chars = Characters();
  // What the item loop asks of every character is read once, not once per
  // item: the character records lie all over memory.
  std::vector<TListedCharacter> listed;
  std::vector<size_t> mandatoryPlaces;
  listed.reserve(chars.size());
  for (size_t j = 0; j < chars.size(); ++j) {
    listed.emplace_back(*doc_.Character(chars[j]));
    if ((listed[j].Record().hdr.flags & kCharMandatory) != 0)
      mandatoryPlaces.push_back(j);
  }
  // Each item's index is walked once beside the character list: every
  // entry finds its character's place through a table by character id.
  TCharPlaces places(chars);
  std::vector<const TItemIndexEntry*> entryAt(chars.size(), nullptr);  // by place
  std::vector<size_t> written;           // the places that have an entry, one item at a time
  std::vector<TItemIndexEntry> entries;  // reused: one item's index at a time
  std::string value;
  std::string text;
  TAttribute attr;   // the item's name
  std::string area;  // reused: one item's attributes, read at once
  for (size_t i = 0; i < items.size(); ++i) {
    TVOItemDesc* item = doc_.Item(items[i]);
    taxonName_.clear();
    item->CopyIndex(entries);
    item->ReadAttributeArea(area);
    // The name's key sorts before every other.
    if (!entries.empty() && entries.front().key == kItemNameCharId) {
      item->ReadAttribute(entries.front(), area, attr);
      if (!attr.AtEnd(attr.Begin()))
        taxonName_ = TAttrChunk::Decode(attr.Begin()).text;
    }
    b += "\n\n";
    L.FlushLine(0, 0, true, true);
    b += '#';
    if ((item->hdr.flags & kItemVariant) != 0)
      b += '+';
    b += ' ';
    b += RunningText(taxonName_);
    b += '/';
    UpdateStatus(false);
    if (ui_ != nullptr) {
      std::string plain = taxonName_;
      RtfToPlainText(plain);
      ShowProgress("Adding taxon: " + plain);
      ui_->SetCurrentItem("Taxon:", std::to_string(i + 1) + ". " + plain);
    }
    L.FlushLine(0, 0, true, true);

    // The places of the item's attributes in list order: the index, sorted
    // by key, usually names them in that order already.
    written.clear();
    for (const TItemIndexEntry& e : entries) {
      // The first entry of a key is the one that counts.
      places.ForEachPlace(e.key, [&](size_t j) {
        if (entryAt[j] == nullptr) {
          entryAt[j] = &e;
          written.push_back(j);
        }
      });
    }
    if (!std::is_sorted(written.begin(), written.end()))
      std::sort(written.begin(), written.end());
    bool first = true;
    // The places written and the mandatory ones, merged in list order.
    for (size_t w = 0, m = 0; w < written.size() || m < mandatoryPlaces.size();) {
      const bool takeWritten =
          w < written.size() && (m == mandatoryPlaces.size() || written[w] <= mandatoryPlaces[m]);
      const size_t j = takeWritten ? written[w] : mandatoryPlaces[m];
      const bool has = takeWritten;
      if (m < mandatoryPlaces.size() && mandatoryPlaces[m] == j) {
        ++m;
        TVOCharBaseDesc* ch = &listed[j].Record();
        if ((ch->hdr.implicitState < 0 || has) && !item->IsCoded(ch)) {
          int32_t responsible = 0;
          if (doc_.IsInapplicable(item, ch, responsible) == kApplicable)
            Warn(kDirMandatoryNotCoded, chars[j]);
        }
      }
      if (!has)
        continue;
      ++w;
      const TListedCharacter& ch = listed[j];
      // The stored code is read in place, chunk by chunk, as far as it is
      // whole (what reading it into an attribute would keep).
      const std::span<const uint8_t> code = item->AttributeCode(*entryAt[j], area);
      if (!first)
        b += ' ';
      first = false;
      L.AppendUnsigned(static_cast<uint32_t>(j + 1));
      const bool textChar = ch.CharType() == kCharText;
      value.clear();
      for (size_t at = 0, size = 0; (size = WholeChunkSize(code, at)) != 0; at += size) {
        const uint32_t kind = code[at];
        if (kind != kChunkText && kind != kChunkLongText) {
          TAttrChunk::AppendFormat(value, TAttrChunk::Decode(code, at), &ch);
          continue;
        }
        // A text in its written form: bare for a text character, else in
        // angle brackets, then tidied.
        text.clear();
        if (!textChar)
          text += '<';
        text += ChunkText(code, at);
        if (!textChar)
          text += '>';
        TidyRtf(text, true);
        if (textChar) {
          b += '<';
          b += text;
          b += '>';
        } else {
          value += text;
        }
      }
      if (!value.empty() && value[0] == '<') {
        int depth = 0;
        for (size_t k = 0; k < value.size(); ++k) {
          if (value[k] == '<') {
            ++depth;
          } else if (value[k] == '>' && --depth == 0) {
            b.append(value, 0, k + 1);
            value.erase(0, k + 1);
            break;
          }
        }
      }
      if (!value.empty()) {
        b += ',';
        b += value;
      }
      L.FlushLine(0, 0, false, true);
    }
    for (size_t j : written)
      entryAt[j] = nullptr;
  }
  taxonName_.clear();
  if (ui_ != nullptr)
    ui_->SetCurrentItem("", "");
}

}  // namespace nivra
