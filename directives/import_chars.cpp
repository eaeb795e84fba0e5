// Import handlers of the character definitions (specifications file),
// CHARACTER NOTES and CHARACTER LIST.
#include <algorithm>
#include <tuple>

#include "directives/c_locale.h"
#include "directives/directives_inout.h"
#include "document/nivra_document.h"
#include "store/char_base_desc.h"
#include "store/char_text_desc.h"
#include "store/controlling_desc.h"
#include "store/master_desc.h"

namespace nivra {

namespace {

// One triple read from APPLICABLE CHARACTERS. Ordering by dependent, then controlling, then state
// puts every entry of one controlling/dependent pair next to each other, with states ascending.
struct DependencyEntry {
  uint32_t controlling = 0;
  uint32_t state = 0;
  uint32_t dependent = 0;
  bool operator<(const DependencyEntry& o) const {
    return std::tie(dependent, controlling, state) < std::tie(o.dependent, o.controlling, o.state);
  }
};

}  // namespace

// Marks the record being imported as holding a role; with no current record it does nothing.
void TDirectivesInOut::SetRoleBit(uint32_t bit) {
  if (currentRecord == nullptr)
    return;
  currentRecord->SetKind(currentRecord->Kind() | bit);
  currentRecord->SetChanged(true);
}

// Undefined characters become unordered and non-exclusive, and unordered, ordered or cyclic
// characters with no states get 2 states. Both are applied to characters 1 to CharacterCount in
// order.
void TDirectivesInOut::ApplyCharacterDefaults() {
  const uint32_t n = CharacterCount();
  for (uint32_t i = 1; i <= n; ++i) {
    TVOCharBaseDesc* ch = CharDescByNumber(i);
    if (ch->hdr.type == kCharUndefined) {
      ch->hdr.type = kCharUnordered;
      ch->hdr.flags &= static_cast<uint8_t>(~kCharExclusive);
      ch->SetChanged(true);
    }
    const int32_t t = ch->hdr.type;
    if ((t == kCharUnordered || t == kCharOrdered || t == kCharCyclic) && ch->hdr.stateCount == 0)
      document.ResetStates(ch, 2);
  }
  defaultsApplied = true;
}

void TDirectivesInOut::ReadMaximumNumberOfItems() {
  // Values outside 0 to kMaxItems are refused before anything is stored.
  const int32_t n = ReadInteger();
  if (n < 0 || n > kMaxItems)
    throw TDirInOutEx(kDirValueOutOfRange);
  maxItems = n;
  ReadDefault();
}

void TDirectivesInOut::ReadMaximumNumberOfStates() {
  // Values outside 0 to kMaxStates are refused before anything is stored.
  const int32_t n = ReadInteger();
  if (n < 0 || n > kMaxStates)
    throw TDirInOutEx(kDirValueOutOfRange);
  maxStates = n;
  ReadDefault();
}

void TDirectivesInOut::ReadNumberOfCharacters() {
  // Refused once any character exists, so a second NUMBER OF CHARACTERS cannot add to them.
  // Characters are then inserted as 1 to n, and an insert returning 0 counts as failure. A count
  // of 0 creates none but still marks the record as a specifications file.
  if (CharacterCount() > 0)
    throw TDirInOutEx(kDirCoreDataPresent);
  const int32_t n = ReadInteger();
  // A negative or absurd count is refused before anything is made.
  if (n < 0 || n > kMaxCharacters)
    throw TDirInOutEx(kDirValueOutOfRange);
  for (int32_t i = 1; i <= n; ++i) {
    if (document.InsertCharacter(static_cast<uint32_t>(i)) == 0)
      throw TDirInOutEx(kDirInternal);
  }
  ReadDefault();
  SetRoleBit(kRoleSpecifications);
}

void TDirectivesInOut::ReadStateCodes() {
  // Always refused as obsolete.
  throw TDirInOutEx(kDirObsolete);
}

// Refused when any character already has a type. Each token is a range followed by ",CODE". A code
// with a leading E sets the exclusive flag, and other codes clear it. For example, a range
// covering characters 3 to 5 with ",EOM" makes all three ordered and exclusive.
void TDirectivesInOut::ReadCharacterTypes() {
  const uint32_t n = CharacterCount();
  for (uint32_t i = 1; i <= n; ++i)
    if (CharDescByNumber(i)->hdr.type != kCharUndefined)
      throw TDirInOutEx(kDirCoreDataPresent);
  struct Code {
    const char* text;
    int32_t type;
    bool exclusive;
  };
  static constexpr Code kCodes[] = {
      {"UM", kCharUnordered, false}, {"EUM", kCharUnordered, true}, {"OM", kCharOrdered, false},
      {"EOM", kCharOrdered, true},   {"IN", kCharInteger, false},   {"RN", kCharReal, false},
      {"TE", kCharText, false},      {"LI", kCharList, false},      {"CY", kCharCyclic, false},
  };
  std::string tok;
  while (ReadToken(tok, 0) > 0) {
    uint32_t lo = 0, hi = 0;
    if (!ParseRange(tok, lo, hi) || hi < lo || hi > n)
      throw TDirInOutEx(kDirBadRange);
    if (!tok.starts_with(','))
      throw TDirInOutEx(kDirBadDelimiter);
    tok.erase(0, 1);
    const Code* code = nullptr;
    for (const Code& c : kCodes)
      if (tok == c.text)
        code = &c;
    if (code == nullptr)
      throw TDirInOutEx(kDirBadCharType);
    for (uint32_t i = lo; i <= hi; ++i) {
      TVOCharBaseDesc* ch = CharDescByNumber(i);
      ch->hdr.type = code->type;
      if (code->exclusive)
        ch->hdr.flags |= kCharExclusive;
      else
        ch->hdr.flags &= static_cast<uint8_t>(~kCharExclusive);
      ch->SetChanged(true);
    }
  }
  ReadDefault();
}

// Refused when an unordered, ordered or cyclic character already has states. Each token is a range
// followed by ",count", and a count above kMaxStates is refused. Undefined characters become
// unordered before the check.
void TDirectivesInOut::ReadNumbersOfStates() {
  const uint32_t n = CharacterCount();
  for (uint32_t i = 1; i <= n; ++i) {
    TVOCharBaseDesc* ch = CharDescByNumber(i);
    const int32_t t = ch->hdr.type;
    if ((t == kCharUnordered || t == kCharOrdered || t == kCharCyclic) && ch->hdr.stateCount > 0)
      throw TDirInOutEx(kDirCoreDataPresent);
  }
  std::string tok;
  while (ReadToken(tok, 0) > 0) {
    uint32_t lo = 0, hi = 0;
    if (!ParseRange(tok, lo, hi) || hi < lo || hi > n)
      throw TDirInOutEx(kDirBadRange);
    if (!tok.starts_with(','))
      throw TDirInOutEx(kDirBadDelimiter);
    tok.erase(0, 1);
    uint32_t count = 0;
    if (!ParseNumber(tok, count) || !tok.empty())
      throw TDirInOutEx(kDirBadData);
    if (count > kMaxStates)
      throw TDirInOutEx(kDirTooManyStates);
    for (uint32_t i = lo; i <= hi; ++i) {
      TVOCharBaseDesc* ch = CharDescByNumber(i);
      if (ch->hdr.type == kCharUndefined) {
        ch->hdr.type = kCharUnordered;
        ch->hdr.flags &= static_cast<uint8_t>(~kCharExclusive);
        ch->SetChanged(true);
      }
      const int32_t t = ch->hdr.type;
      const bool numeric = t == kCharInteger || t == kCharReal;
      // Integer and real characters accept only a count of 1: count 1 gives them one state, count
      // 2 throws kDirNotMultistate.
      if (!(IsMultistateType(t) || (numeric && count == 1)))
        throw TDirInOutEx(kDirNotMultistate, ch->UniqueId());
      document.ResetStates(ch, count);
    }
  }
  ReadDefault();
}

// Each token is a range followed by ",s1" or ",s1:s2". State numbers are turned into state ids,
// and a number the character lacks throws kDirStateOutOfRange.
void TDirectivesInOut::ReadImplicitValues() {
  const uint32_t n = CharacterCount();
  std::string tok;
  while (ReadToken(tok, 0) > 0) {
    uint32_t lo = 0, hi = 0;
    if (!ParseRange(tok, lo, hi) || hi < lo || hi > n)
      throw TDirInOutEx(kDirBadRange);
    if (!tok.starts_with(','))
      throw TDirInOutEx(kDirBadDelimiter);
    tok.erase(0, 1);
    uint32_t s1 = 0, s2 = 0;
    if (!ParseNumber(tok, s1))
      throw TDirInOutEx(kDirBadData);
    if (!tok.empty()) {
      if (tok[0] != ':')
        throw TDirInOutEx(kDirBadDelimiter);
      tok.erase(0, 1);
      if (!ParseNumber(tok, s2) || !tok.empty())
        throw TDirInOutEx(kDirBadData);
    }
    for (uint32_t i = lo; i <= hi; ++i) {
      TVOCharBaseDesc* ch = CharDescByNumber(i);
      if (!IsMultistateType(ch->hdr.type))
        throw TDirInOutEx(kDirNotMultistate, ch->UniqueId());
      const int32_t id1 = ch->StateId(s1);
      if (id1 < 0)
        throw TDirInOutEx(kDirStateOutOfRange, ch->UniqueId());
      ch->hdr.implicitState = id1;
      ch->SetChanged(true);
      // s2 stays 0 when no second value was given, and then no second implicit state is set.
      if (s2 != 0) {
        const int32_t id2 = ch->StateId(s2);
        if (id2 < 0)
          throw TDirInOutEx(kDirStateOutOfRange, ch->UniqueId());
        ch->hdr.implicitState2 = id2;
        ch->SetChanged(true);
      }
    }
  }
  ReadDefault();
}

// Finds the controlling attribute of this character with exactly this set of state ids, or creates
// one. The ids are taken by value and sorted, so {3,1} and {1,3} find the same attribute.
TVOControllingDesc* TDirectivesInOut::FindOrCreateControllingAttribute(
    int32_t charId, std::vector<int32_t> stateIds) {
  std::sort(stateIds.begin(), stateIds.end());
  TVONivraMasterDesc* m = document.Master();
  if (m == nullptr)
    throw TDirInOutEx(kDirFileNotOpen);
  const std::vector<int32_t> list = m->controlling();
  for (int32_t id : list) {
    TVOControllingDesc* ca = document.Controlling(id, false);
    if (ca == nullptr || ca->hdr.controllingChar != charId)
      continue;
    std::vector<int32_t> states;
    ca->GetStates(states);
    if (states == stateIds)
      return ca;
  }
  TVOControllingDesc* ca = document.CreateControllingAttribute(charId, stateIds, 0, "");
  if (ca == nullptr)
    throw TDirInOutEx(kDirInternal);
  return ca;
}

// Parses the "controlling character, states" start of a token: the character number must not
// exceed count and must be multistate, and ':' separates the states. The rest of the token is left
// in tok for the caller.
TVOCharBaseDesc* TDirectivesInOut::ReadControllingStates(std::string& tok, uint32_t count,
                                                         uint32_t& c,
                                                         std::vector<uint32_t>& states) {
  c = 0;
  if (!ParseNumber(tok, c))
    throw TDirInOutEx(kDirBadData);
  if (c > count)
    throw TDirInOutEx(kDirCharOutOfRange);
  TVOCharBaseDesc* cc = CharDescByNumber(c);
  if (!IsMultistateType(cc->hdr.type))
    throw TDirInOutEx(kDirNotMultistate, cc->UniqueId());
  if (!tok.starts_with(','))
    throw TDirInOutEx(kDirBadDelimiter);
  tok.erase(0, 1);
  if (!ParseNumberList(tok, states, ':'))
    throw TDirInOutEx(kDirBadRange);
  return cc;
}

// Entries from every token are gathered before anything is stored. For each controlling/dependent
// pair, the listed states are those where the dependent applies. Every other state of the
// controller gets its own single-state attribute that makes the dependent inapplicable. Example:
// with states 1-3 and only state 1 listed for dependent 5, states 2 and 3 each get an attribute
// holding character 5.
void TDirectivesInOut::ReadApplicableCharacters() {
  const uint32_t n = CharacterCount();
  std::vector<DependencyEntry> entries;
  std::string tok;
  while (ReadToken(tok, 0) > 0) {
    uint32_t c = 0;
    std::vector<uint32_t> states;
    TVOCharBaseDesc* cc = ReadControllingStates(tok, n, c, states);
    for (uint32_t s : states) {
      if (cc->StateId(s) < 0)
        throw TDirInOutEx(kDirStateOutOfRange, cc->UniqueId());
      // A controlling state already used by an earlier token is refused with kDirControllingTwice.
      for (const DependencyEntry& e : entries)
        if (e.controlling == c && e.state == s)
          throw TDirInOutEx(kDirControllingTwice, cc->UniqueId());
    }
    if (!tok.starts_with(':'))
      throw TDirInOutEx(kDirBadDelimiter);
    tok.erase(0, 1);
    std::vector<uint32_t> deps;
    if (!ParseRangeList(tok, deps, 0, n))
      throw TDirInOutEx(kDirBadData);
    for (uint32_t d : deps)
      if (d < 1 || d > n)
        throw TDirInOutEx(kDirCharOutOfRange);
    for (uint32_t s : states)
      for (uint32_t d : deps)
        entries.push_back({c, s, d});
  }
  std::sort(entries.begin(), entries.end());
  size_t i = 0;
  while (i < entries.size()) {
    size_t j = i;
    std::vector<uint32_t> listed;
    while (j < entries.size() && entries[j].controlling == entries[i].controlling &&
           entries[j].dependent == entries[i].dependent) {
      listed.push_back(entries[j].state);
      ++j;
    }
    TVOCharBaseDesc* cc = CharDescByNumber(entries[i].controlling);
    TVOCharBaseDesc* dc = CharDescByNumber(entries[i].dependent);
    std::vector<uint32_t> unlisted;
    cc->GetUnlistedStates(listed, unlisted);
    for (uint32_t s : unlisted) {
      // One attribute per unlisted state, each holding a single state id, so the same attribute is
      // reused across dependents.
      TVOControllingDesc* ca = FindOrCreateControllingAttribute(cc->UniqueId(), {cc->StateId(s)});
      document.AddDependency(ca, dc);
    }
    i = j;
  }
  ReadDefault();
}

// Unlike APPLICABLE CHARACTERS, all states of one token form a single attribute, and every listed
// dependent is added to it.
void TDirectivesInOut::ReadInapplicableCharacters() {
  const uint32_t n = CharacterCount();
  std::string tok;
  while (ReadToken(tok, 0) > 0) {
    uint32_t c = 0;
    std::vector<uint32_t> states;
    TVOCharBaseDesc* cc = ReadControllingStates(tok, n, c, states);
    if (!tok.starts_with(':'))
      throw TDirInOutEx(kDirBadDelimiter);
    tok.erase(0, 1);
    std::vector<uint32_t> deps;
    if (!ParseRangeList(tok, deps, 0, n))
      throw TDirInOutEx(kDirBadData);
    std::vector<int32_t> stateIds;
    for (uint32_t s : states) {
      const int32_t id = cc->StateId(s);
      if (id < 0)
        throw TDirInOutEx(kDirStateOutOfRange, cc->UniqueId());
      stateIds.push_back(id);
    }
    const int32_t ccId = cc->UniqueId();
    TVOControllingDesc* ca = FindOrCreateControllingAttribute(ccId, stateIds);
    for (uint32_t d : deps) {
      if (d > n)
        throw TDirInOutEx(kDirCharOutOfRange);
      document.AddDependency(ca, CharDescByNumber(d));
    }
  }
  ReadDefault();
}

// Sets the mandatory flag on every character of each range; other flags are left alone.
void TDirectivesInOut::ReadMandatoryCharacters() {
  const uint32_t n = CharacterCount();
  std::string tok;
  while (ReadToken(tok, 0) > 0) {
    uint32_t lo = 0, hi = 0;
    if (!ParseRange(tok, lo, hi) || hi < lo || hi > n)
      throw TDirInOutEx(kDirBadRange);
    for (uint32_t i = lo; i <= hi; ++i) {
      TVOCharBaseDesc* ch = CharDescByNumber(i);
      ch->hdr.flags |= kCharMandatory;
      ch->SetChanged(true);
    }
  }
  ReadDefault();
}

// ---- CHARACTER NOTES and CHARACTER LIST --------------------------------

void TDirectivesInOut::ReadCharacterNotes() {
  // Each entry is '#', a range list ending in '.', then note words up to the next token starting
  // with '#'. Every listed character gets the same note. A lone "#" moves on to the next token for
  // the numbers, and is dropped when that token starts with '#' again.
  const uint32_t n = CharacterCount();
  std::string tok;
  int r = ReadToken(tok, 0);
  while (r > 0) {
    if (!tok.starts_with('#'))
      throw TDirInOutEx(kDirBadDelimiter);
    tok.erase(0, 1);
    if (tok.empty()) {
      r = ReadToken(tok, 0);
      if (r <= 0)
        break;
      if (tok.starts_with('#'))
        continue;
    }
    std::vector<uint32_t> numbers;
    if (!ParseRangeList(tok, numbers, '.', n))
      throw TDirInOutEx(kDirBadRange);
    if (tok != ".")
      throw TDirInOutEx(kDirBadDelimiter);
    std::string note;
    note.reserve(1024);
    // The token that stops the words stays in tok and r, so the outer loop starts the next entry
    // with it.
    while ((r = ReadToken(tok, 0)) > 0 && !tok.starts_with('#'))
      AppendTextWord(note, tok);
    for (uint32_t c : numbers) {
      TVOCharBaseDesc* ch = CharDescByNumber(c);
      TTextPair pair;
      TVOCharTextDesc* text = ch->GetTextDesc(pair, &document, 0, 0);
      if (text == nullptr)
        throw TDirInOutEx(kDirInternal);
      text->SetNotes(note);
      // The character's number and id are set as document properties before each notification, so
      // views can tell which character changed.
      document.SetProperty(kPropCharNumber, static_cast<int32_t>(c));
      document.SetProperty(kPropCharId, ch->UniqueId());
      document.NotifyViews(vnCharNotesChanged, TViewNotifyArg{});
    }
  }
  ReadDefault();
}

void TDirectivesInOut::ReadCharacterList() {
  const uint32_t n = CharacterCount();
  // Looks for the first character that already has stored feature or state text. If there is one,
  // SkipFile is consulted, and a true answer leaves the directive without reading any of it.
  for (uint32_t i = 1; i <= n; ++i) {
    const int32_t id = document.CharacterIdAt(i);
    std::string text;
    document.GetCharacterText(text, id, -1, 0, kTextStored);
    bool any = !text.empty();
    const uint32_t states = document.GetStateCount(id);
    for (uint32_t s = 1; s <= states && !any; ++s) {
      document.GetStateTextByNumber(text, id, s, 0, kTextStored);
      any = !text.empty();
    }
    if (!any)
      continue;
    if (SkipFile(fileName, 2, currentRecord))
      return;
    break;
  }
  SetRoleBit(kRoleCharacters);
  SetField(kStatusItemLabel, "Character:");

  int state = 0;
  uint32_t last = 0, lastState = 0;
  TVOCharBaseDesc* ch = nullptr;
  TVOCharTextDesc* text = nullptr;
  std::string feature, stateText;
  std::vector<std::string> stateTexts;
  if (maxStates > 0)
    stateTexts.reserve(static_cast<size_t>(maxStates));
  double sequence = kSequenceUnknown;
  std::string tok;
  // Appends `tok` to `into`; true when the text ended with this token.
  auto slashRule = [](std::string& tok, std::string& into) {
    bool ended = false;
    if (!tok.empty() && tok.back() == '/') {
      tok.pop_back();
      ended = true;
    }
    AppendTextWord(into, tok);
    return ended;
  };
  // State machine: 0 expects '#', 1 the character number and '.', 2 the feature text, 3 the unit
  // text of a numeric character, 4 a state number and '.', 5 that state's text. Texts 2, 3 and 5
  // end at a token ending in '/'.
  while (ReadSequencedToken(tok, sequence) > 0) {
    if (state == 0) {
      if (!tok.starts_with('#'))
        throw TDirInOutEx(kDirBadDelimiter);
      tok.erase(0, 1);
      state = 1;
      // A lone "#" waits for the number in the next token.
      if (tok.empty())
        continue;
    }
    switch (state) {
      case 1: {
        uint32_t num = 0;
        if (!ParseNumber(tok, num) || tok != ".")
          throw TDirInOutEx(kDirCharFullStop);
        // Characters must run 1, 2, 3… with no gap: after 2, only 3 is accepted, and none past the
        // character count.
        if (num != last + 1 || num > n)
          throw TDirInOutEx(kDirCharOutOfRange);
        last = num;
        lastState = 0;
        stateTexts.clear();
        stateText.clear();
        feature.clear();
        ch = CharDescByNumber(num);
        TTextPair pair;
        text = ch->GetTextDesc(pair, &document, 0, 0);
        if (text == nullptr)
          throw TDirInOutEx(kDirInternal);
        state = 2;
        break;
      }
      case 2: {
        if (tok.starts_with('#'))
          throw TDirInOutEx(kDirBadDelimiter);
        if (!slashRule(tok, feature))
          break;
        ShowProgress("Adding character: " + feature, false);
        SetField(kStatusItem, std::to_string(last) + ". " + feature);
        UpdateStatus(false);
        text->SetFeature(feature);
        document.SetProperty(kPropCharId, ch->UniqueId());
        document.SetProperty(kPropCharNumber, static_cast<int32_t>(last));
        document.NotifyViews(vnFeatureChanged, TViewNotifyArg{});
        // The type picks what follows. Unordered and ordered go to state texts, integer and real
        // to the optional unit text, and list or cyclic characters with states to state texts. Any
        // other type goes back to expecting '#', and an undefined type is refused.
        switch (ch->hdr.type) {
          case kCharUndefined:
            throw TDirInOutEx(kDirBadCharType, ch->UniqueId());
          case kCharUnordered:
          case kCharOrdered:
            state = 4;
            break;
          case kCharInteger:
          case kCharReal:
            state = 3;
            break;
          default:
            // List and cyclic characters have state texts too; text
            // characters have none.
            state =
                (ch->hdr.type == kCharList || ch->hdr.type == kCharCyclic) && ch->hdr.stateCount > 0
                    ? 4
                    : 0;
            break;
        }
        break;
      }
      case 3: {
        // A '#' here means the character has no unit text: its states are cleared and the token is
        // pushed back so state 0 reads it.
        if (tok.starts_with('#')) {
          if (ch->hdr.stateCount > 0)
            document.ResetStates(ch, 0);
          PushBack(tok);
          state = 0;
          break;
        }
        if (!slashRule(tok, stateText))
          break;
        // The unit text is stored as the text of state 1, and one state is made first when the
        // character has none.
        if (ch->hdr.stateCount == 0)
          document.ResetStates(ch, 1);
        text->SetStateText(stateText, ch->StateId(1));
        document.SetProperty(kPropCharId, ch->UniqueId());
        document.SetProperty(kPropCharNumber, static_cast<int32_t>(last));
        document.SetProperty(kPropStateId, ch->StateId(1));
        document.SetProperty(kPropStateNumber, 1);
        document.NotifyViews(vnStateTextChanged, TViewNotifyArg{});
        stateText.clear();
        state = 0;
        break;
      }
      case 4: {
        uint32_t s = 0;
        if (!ParseNumber(tok, s) || tok != ".")
          throw TDirInOutEx(kDirStateFullStop, ch->UniqueId());
        // State numbers must run 1, 2, … with no gap and not past the character's state count.
        if (s != lastState + 1 || s > static_cast<uint32_t>(ch->hdr.stateCount))
          throw TDirInOutEx(kDirStateOutOfRange, ch->UniqueId());
        lastState = s;
        state = 5;
        break;
      }
      case 5: {
        if (tok.starts_with('#'))
          throw TDirInOutEx(kDirBadDelimiter);
        if (!slashRule(tok, stateText))
          break;
        stateTexts.push_back(stateText);
        stateText.clear();
        if (stateTexts.size() != lastState)
          throw TDirInOutEx(kDirInternal);
        // Texts are stored together only after the last state; until then the machine goes back
        // for the next state number.
        if (lastState == static_cast<uint32_t>(ch->hdr.stateCount)) {
          // The texts are indexed by state id.
          std::vector<std::string> byId(ch->StateIds().size());
          for (uint32_t k = 1; k <= lastState; ++k) {
            const int32_t id = ch->StateId(k);
            // A state id outside the id-indexed vector is skipped instead of stored.
            if (id >= 0 && static_cast<size_t>(id) < byId.size())
              byId[static_cast<size_t>(id)] = stateTexts[k - 1];
          }
          text->SetStateTexts(byId);
          document.SetProperty(kPropCharId, ch->UniqueId());
          document.SetProperty(kPropCharNumber, static_cast<int32_t>(last));
          document.SetProperty(kPropStateId, -1);
          document.SetProperty(kPropStateNumber, 0);
          document.NotifyViews(vnStateTextChanged, TViewNotifyArg{});
          state = 0;
        } else {
          state = 4;
        }
        break;
      }
      default:
        break;
    }
  }
  // Example: with 10 characters and 8 listed, where character 10 has no coded items but character
  // 9 does, 10 is deleted and 9 stays. The scan stops at the first character with coded items, and
  // kDirCharCountWrong is raised in every case, even after deletions.
  if (CharacterCount() != last) {
    // Only trailing characters that hold no coded data are removed; the
    // others stay, and the mismatch is reported.
    for (uint32_t i = CharacterCount(); i > last; --i) {
      const int32_t id = document.CharacterIdAt(i);
      std::vector<int32_t> coded;
      document.FindItemsCodedForId(coded, id, -1);
      if (!coded.empty())
        break;
      document.DeleteCharacterByNumber(i);
    }
    throw TDirInOutEx(kDirCharCountWrong);
  }
  ReadDefault();
  // The status item fields are cleared only when the whole list was read.
  SetField(kStatusItemLabel, "");
  SetField(kStatusItem, "");
}

}  // namespace nivra
