// The generic writer: the arguments of a directive written back from its
// stored argument groups, by the argument type of its vocabulary row.
// Stored record ids become the character and item numbers of the data set
// at the time of export.
#include <algorithm>
#include <cfloat>

#include "directives/dir_writer.h"
#include "document/char_record_attr.h"
#include "document/item_desc.h"
#include "document/nivra_document.h"
#include "store/active_editor.h"
#include "store/char_base_desc.h"
#include "util/text_util.h"
#include "vocabulary/dir_inout_ex.h"

namespace nivra {

namespace {

// Takes its argument by value, so the caller's string is left as it was; TidyRtf works on the
// copy.
std::string Tidy(std::string text, bool guardMarkers) {
  TidyRtf(text, guardMarkers);
  return text;
}

// Both 0 and kDirHeaderGroupId mark a header group. Only the second makes WriteEntries quote
// entries with the header's delimiter.
bool IsHeaderId(int32_t id) {
  return id == 0 || id == kDirHeaderGroupId;
}

}  // namespace

// Example: "a   b" with three blanks has a run of 3 at the first blank, giving two "{}" and one
// blank, so the result is "a{}{} b". A blank at position 0 or after a backslash is copied as it
// stands.
std::string TDirectivesWriter::RunningText(std::string text) {
  TidyRtf(text, true);
  if (text.find("  ") == std::string::npos)
    return text;  // no run of blanks: nothing to add
  // The reader joins the words with single blanks: each further blank of a
  // run goes in as "{}", which reads back as a blank that stays with the
  // word before it. Blanks at the very start are lost in any case, and after
  // a backslash the braces would be literal.
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size();) {
    if (text[i] != ' ' || i == 0 || text[i - 1] == '\\') {
      out.push_back(text[i++]);
      continue;
    }
    size_t run = 0;
    while (i + run < text.size() && text[i + run] == ' ')
      ++run;
    for (size_t k = 1; k < run; ++k)
      out += "{}";
    out.push_back(' ');
    i += run;
  }
  return out;
}

// The stored name goes through RunningText so that runs of blanks in it survive being read back
// between '#' and '/'.
std::string TDirectivesWriter::ItemName(TVOItemDesc* item) {
  std::string name;
  item->GetAttributeText(name, kItemNameCharId, kTextStored, nullptr, 0);
  return RunningText(std::move(name));
}

// The row's argument type selects the layout. Each case appends to the line builder's buffer, and
// most write nothing when the directive has no argument groups. Stored ids are turned into the
// current character or item numbers through OrdinalOf or WriteNumberList.
void TDirectivesWriter::WriteGeneric() {
  const int32_t type = row_.argType;
  const std::vector<TDirArgs>& args = dir_->args;
  const bool hasGroup = !args.empty();
  TLineBuilder& L = lines_;
  std::string& b = L.Buffer();
  switch (type) {
    case kArgNone:
    case kArgTranslate:
    case kArgCommandGroup:
      return;
    case kArgComment:
    case kArgText:
      // Comments and plain texts reset the closing indent, then share the free-text path below.
      closingIndent_ = 0;
      [[fallthrough]];
    case kArgOwnHandler:
    case kArgFreeText:
      if (!hasGroup)
        return;
      if (row_.importHandler == DirImportHandler::kReadShow) {
        // SHOW reads its words back joined by single blanks.
        b += ' ';
        b += RunningText(args[0].text);
        return;
      }
      // The reader keeps the text's own spacing and line breaks (a comment
      // without reading rich text): it is written as it stands, unwrapped. A
      // text that begins on the next line needs no blank before it.
      if (args[0].text.empty() || args[0].text[0] != '\n')
        b += ' ';
      b += args[0].text;
      // A verbatim flush keeps the builder from wrapping the text, which would add line breaks
      // that the reader keeps.
      L.FlushVerbatim(true);
      return;
    case kArgFileName:
      if (hasGroup) {
        b += ' ';
        b += args[0].text;
      }
      return;
    case kArgInteger:
    case kArgReal:
      if (hasGroup) {
        b += ' ';
        // The value is written with the decimals stored when it was read.
        L.AppendReal(args[0].value.AsFloat(), args[0].value.decimals);
      }
      return;
    case kArgCharacter:
    case kArgItem:
      if (hasGroup) {
        b += ' ';
        L.AppendNumber(
            L.OrdinalOf(args[0].id, type == kArgCharacter ? kOrdinalCharacter : kOrdinalItem));
      }
      return;
    case kArgCharacterList:
    case kArgItemList:
      if (hasGroup) {
        std::vector<int32_t> ids;
        for (const TDirArgs& g : args)
          ids.push_back(g.id);
        b += ' ';
        L.WriteNumberList(ids, type == kArgCharacterList ? kOrdinalCharacter : kOrdinalItem, ' ',
                          true);
      }
      return;
    case kArgNumberedTexts:
      // One id-0 group whose text is longer than one character is written whole as the argument. A
      // single character is the delimiter header that WriteEntries handles.
      if (args.size() == 1 && args[0].id == 0 && args[0].text.size() > 1) {
        closingIndent_ = 0;
        b += ' ';
        b += Tidy(args[0].text, false);
        return;
      }
      return WriteEntries(type);
    case kArgCharacterTexts:
    case kArgItemTexts:
    case kArgItemTextsBrackets:
      return WriteEntries(type);
    case kArgCharacterIntegers:
    case kArgCharacterReals:
      if (hasGroup)
        WriteValueRuns(kOrdinalCharacter);
      return;
    case kArgItemReals:
      if (hasGroup)
        WriteValueRuns(kOrdinalItem);
      return;
    case kArgCharacterGroups:
      // Each group's values are character ids, written as one list with ':' given as the
      // separator.
      for (const TDirArgs& g : args) {
        std::vector<int32_t> ids;
        for (const TDirValue& v : g.values)
          ids.push_back(v.AsInt());
        b += ' ';
        L.WriteNumberList(ids, kOrdinalCharacter, ':', true);
      }
      return;
    case kArgItemCharacterLists:
      return WriteItemCharacterLists();
    case kArgCharacterStateGroups:
      return WriteCharacterStates();
    case kArgCharacterTriples: {
      std::vector<const TDirArgs*> groups;
      for (const TDirArgs& g : args)
        groups.push_back(&g);
      // Groups are sorted by the current position of their character; the stable sort keeps stored
      // order among equal positions. Each group is written as "n,a:b:c".
      std::stable_sort(groups.begin(), groups.end(), [&](const TDirArgs* a, const TDirArgs* c) {
        return L.PositionOf(a->id, kOrdinalCharacter) < L.PositionOf(c->id, kOrdinalCharacter);
      });
      for (const TDirArgs* g : groups) {
        // A triple group with fewer than three values is an internal error rather than a short
        // line.
        if (g->values.size() < 3)
          throw TDirInOutEx(kDirInternal);
        b += ' ';
        L.AppendNumber(L.OrdinalOf(g->id, kOrdinalCharacter));
        for (int k = 0; k < 3; ++k) {
          b += k == 0 ? ',' : ':';
          L.AppendReal(g->values[k].AsFloat(), g->values[k].decimals);
        }
      }
      return;
    }
    case kArgCharacterColumnGroup:
      for (const TDirArgs& g : args) {
        if (g.values.size() < 2)
          throw TDirInOutEx(kDirInternal);
        b += ' ';
        L.AppendNumber(L.OrdinalOf(g.id, kOrdinalCharacter));
        b += ',';
        // The raw bits of the two values are written as unsigned numbers.
        L.AppendUnsigned(g.values[0].bits);
        b += ':';
        L.AppendUnsigned(g.values[1].bits);
      }
      return;
    case kArgOnOff:
      if (hasGroup) {
        // A negative value writes Off and a positive one On; zero writes nothing.
        const float v = args[0].value.AsFloat();
        if (v < 0)
          b += " Off";
        else if (v > 0)
          b += " On";
      }
      return;
    case kArgTaxonOrKeyword:
      if (hasGroup) {
        if (args[0].id != 0) {
          b += ' ';
          L.AppendNumber(L.OrdinalOf(args[0].id, kOrdinalItem));
        } else {
          L.WriteText(args[0].text, false, true);
        }
      }
      return;
    case kArgCharacterOperands:
    case kArgTaxonOperands:
    case kArgKeywordCharacters:
    case kArgKeywordTaxa:
      return WriteKeywordsAndNumbers(type);
    case kArgSubjectValues:
      if (hasGroup)
        WriteReliabilities();
      return;
    case kArgOperandGroups:
      if (hasGroup)
        WriteOperandGroups();
      return;
    case kArgSubjectAttributes:
      return WriteCharacterValues();
    default:
      return;
  }
}

// The sort key puts header groups first. Numbered texts follow by their own id, and the other
// kinds by the current position of their character or item. After an optional delimiter on the
// directive line, each entry goes on its own line: "#n." for numbered texts, "#ordinal." for
// characters, "# name/" for items.
void TDirectivesWriter::WriteEntries(int32_t type) {
  TLineBuilder& L = lines_;
  std::string& b = L.Buffer();
  std::vector<const TDirArgs*> groups;
  for (const TDirArgs& g : dir_->args)
    groups.push_back(&g);
  const int32_t kind = type == kArgCharacterTexts ? kOrdinalCharacter : kOrdinalItem;
  auto key = [&](const TDirArgs* g) -> int64_t {
    if (g->id == kDirHeaderGroupId)
      return INT64_MIN;
    if (type == kArgNumberedTexts)
      return g->id;
    return IsHeaderId(g->id) ? INT64_MIN : L.PositionOf(g->id, kind);
  };
  std::stable_sort(groups.begin(), groups.end(),
                   [&](const TDirArgs* a, const TDirArgs* c) { return key(a) < key(c); });

  char delimiter = 0;
  size_t first = 0;
  bool quoteEntries = false;
  if (!groups.empty() && IsHeaderId(groups[0]->id)) {
    const TDirArgs& h = *groups[0];
    if (!h.text.empty()) {
      delimiter = h.text[0];
      if (delimiter != 0) {
        b += ' ';
        b += delimiter;
      }
    }
    quoteEntries = h.id == kDirHeaderGroupId;
    first = 1;
  }
  // The directive line is flushed first, so the first entry starts a line of its own.
  L.FlushLine(0, 0, true, false);
  for (size_t i = first; i < groups.size(); ++i) {
    const TDirArgs& g = *groups[i];
    b += '#';
    if (type == kArgNumberedTexts) {
      L.AppendNumber(g.id);
      b += '.';
    } else if (type == kArgCharacterTexts) {
      L.AppendNumber(L.OrdinalOf(g.id, kOrdinalCharacter));
      b += '.';
    } else {
      b += ' ';
      b += ItemName(doc_.Item(g.id));
      b += '/';
    }
    if (!g.comment.empty()) {
      b += " <";
      b += g.comment;
      b += '>';
      // A comment in angle brackets ends its own line before the text is written.
      L.FlushLine(0, 0, true, false);
    }
    if (!g.text.empty()) {
      b += ' ';
      // An entry is wrapped in the delimiter only when the header asks for quoting and the text
      // does not contain the delimiter, which would end it early when read.
      if (delimiter != 0 && quoteEntries && g.text.find(delimiter) == std::string::npos) {
        b += delimiter;
        b += g.text;
        b += delimiter;
      } else {
        b += g.text;
      }
    }
    // The text is read back with its line breaks: wrapping would add some.
    L.FlushVerbatim(true);
  }
}

// Consecutive numbers with equal values share one list followed by ",value". For example,
// characters 1, 2 and 3 at 0.5, then 5 at 0.5, give the runs [1 2 3] and [5], since 5 does not
// follow 3.
void TDirectivesWriter::WriteValueRuns(int32_t kind) {
  TLineBuilder& L = lines_;
  std::string& b = L.Buffer();
  std::vector<const TDirArgs*> groups;
  for (const TDirArgs& g : dir_->args)
    groups.push_back(&g);
  std::stable_sort(groups.begin(), groups.end(), [&](const TDirArgs* a, const TDirArgs* c) {
    return L.PositionOf(a->id, kind) < L.PositionOf(c->id, kind);
  });
  std::vector<int32_t> run;
  float runValue = 0;
  uint8_t runDecimals = 0;
  auto writeRun = [&] {
    if (run.empty())
      return;
    b += ' ';
    // The run already holds converted numbers, so kOrdinalPlain writes them without a further
    // lookup.
    L.WriteNumberList(run, kOrdinalPlain, ' ', false);
    b += ',';
    L.AppendReal(runValue, runDecimals);
    run.clear();
  };
  for (const TDirArgs* g : groups) {
    const int32_t n = L.OrdinalOf(g->id, kind);
    const float v = g->value.AsFloat();
    const bool joins = run.empty() || (n == run.back() + 1 && v == runValue);
    if (!joins)
      writeRun();
    run.push_back(n);
    runValue = v;
    // A run keeps the decimals of its last member.
    runDecimals = g->value.decimals;
  }
  writeRun();
}

// Items are sorted by current position, one per line. Brisan writes the item name between "#" and
// "/"; the other programs write "#number.".
void TDirectivesWriter::WriteItemCharacterLists() {
  TLineBuilder& L = lines_;
  std::string& b = L.Buffer();
  L.FlushLine(0, 2, true, false);
  std::vector<const TDirArgs*> groups;
  for (const TDirArgs& g : dir_->args)
    groups.push_back(&g);
  std::stable_sort(groups.begin(), groups.end(), [&](const TDirArgs* a, const TDirArgs* c) {
    return L.PositionOf(a->id, kOrdinalItem) < L.PositionOf(c->id, kOrdinalItem);
  });
  for (const TDirArgs* g : groups) {
    b += '#';
    if (program_ == kProgramBrisan) {
      b += ' ';
      b += ItemName(doc_.Item(g->id));
      b += "/ ";
    } else {
      L.AppendNumber(L.OrdinalOf(g->id, kOrdinalItem));
      b += ". ";
    }
    std::vector<int32_t> ids;
    for (const TDirValue& v : g->values)
      ids.push_back(v.AsInt());
    L.WriteNumberList(ids, kOrdinalCharacter, ' ', true);
    L.FlushLine(0, 2, true, false);
  }
}

// Groups are sorted by character. The first group of a character writes " n,", and each further
// group of the same character is joined with '/'.
void TDirectivesWriter::WriteCharacterStates() {
  TLineBuilder& L = lines_;
  std::string& b = L.Buffer();
  std::vector<const TDirArgs*> groups;
  for (const TDirArgs& g : dir_->args)
    groups.push_back(&g);
  std::stable_sort(groups.begin(), groups.end(), [&](const TDirArgs* a, const TDirArgs* c) {
    return L.PositionOf(a->id, kOrdinalCharacter) < L.PositionOf(c->id, kOrdinalCharacter);
  });
  int32_t previous = 0;
  for (const TDirArgs* g : groups) {
    TVOCharBaseDesc* ch = doc_.Character(g->id);
    const int32_t n = L.OrdinalOf(g->id, kOrdinalCharacter);
    if (n != previous) {
      b += ' ';
      L.AppendNumber(n);
      b += ',';
      previous = n;
    } else {
      b += '/';
    }
    switch (ch->hdr.type) {
      // State ids become state numbers, which are sorted and joined by '&', so the output does not
      // depend on stored order.
      case kCharUnordered: {
        std::vector<uint32_t> numbers;
        for (const TDirValue& v : g->values)
          numbers.push_back(ch->StateNumber(v.AsInt()));
        std::sort(numbers.begin(), numbers.end());
        for (size_t k = 0; k < numbers.size(); ++k) {
          if (k > 0)
            b += '&';
          L.AppendUnsigned(numbers[k]);
        }
        break;
      }
      case kCharOrdered:
      case kCharList: {
        if (g->values.size() < 2)
          throw TDirInOutEx(kDirInternal);
        uint32_t a = ch->StateNumber(g->values[0].AsInt());
        uint32_t c = ch->StateNumber(g->values[1].AsInt());
        // Ordered and list states are written as a low-high range with the lower number first, or
        // as one number when both ends are equal.
        if (a > c)
          std::swap(a, c);
        L.AppendUnsigned(a);
        if (c != a) {
          b += '-';
          L.AppendUnsigned(c);
        }
        break;
      }
      case kCharInteger:
      case kCharReal: {
        if (g->values.size() < 2)
          throw TDirInOutEx(kDirInternal);
        const float lo = g->values[0].AsFloat();
        const float hi = g->values[1].AsFloat();
        // -FLT_MAX marks an unset lower bound and FLT_MAX an unset upper bound, each written as
        // '~'. For example, unset to 5 gives "~5", 2 to unset gives "2~", 2 to 2 gives "2", and 2
        // to 4 gives "2-4".
        const bool loUnset = lo == -FLT_MAX;
        if (loUnset)
          b += '~';
        else
          L.AppendReal(lo, g->values[0].decimals);
        if (hi == FLT_MAX) {
          b += '~';
        } else if (lo < hi) {
          if (!loUnset)
            b += '-';
          L.AppendReal(hi, g->values[1].decimals);
        }
        break;
      }
      default:
        // Other character types have no state form here, so the character id is reported with the
        // error.
        throw TDirInOutEx(kDirTypeInappropriate, g->id);
    }
  }
}

// Text groups (id 0) are written in stored order as they come. All id groups are collected and
// written after them as one number list. For keyword types, only a text in the first group is
// written quoted.
void TDirectivesWriter::WriteKeywordsAndNumbers(int32_t type) {
  TLineBuilder& L = lines_;
  std::vector<int32_t> ids;
  const bool quoteFirst = type == kArgKeywordCharacters || type == kArgKeywordTaxa;
  for (size_t i = 0; i < dir_->args.size(); ++i) {
    const TDirArgs& g = dir_->args[i];
    if (g.id == 0)
      L.WriteText(g.text, quoteFirst && i == 0, true);
    else
      ids.push_back(g.id);
  }
  if (!ids.empty()) {
    L.Buffer() += ' ';
    const bool chars = type == kArgCharacterOperands || type == kArgKeywordCharacters;
    L.WriteNumberList(ids, chars ? kOrdinalCharacter : kOrdinalItem, ' ', true);
  }
}

void TDirectivesWriter::WriteReliabilities() {
  TLineBuilder& L = lines_;
  std::string& b = L.Buffer();
  std::vector<const TDirArgs*> groups;
  for (const TDirArgs& g : dir_->args)
    groups.push_back(&g);
  // Text groups use position 0 and sort before all characters.
  std::stable_sort(groups.begin(), groups.end(), [&](const TDirArgs* a, const TDirArgs* c) {
    const uint32_t pa = a->id == 0 ? 0 : L.PositionOf(a->id, kOrdinalCharacter);
    const uint32_t pc = c->id == 0 ? 0 : L.PositionOf(c->id, kOrdinalCharacter);
    return pa < pc;
  });
  std::vector<int32_t> run;
  float runValue = 0;
  uint8_t runDecimals = 0;
  auto writeRun = [&] {
    if (run.empty())
      return;
    b += ' ';
    L.WriteNumberList(run, kOrdinalPlain, ' ', false);
    // A negative value means no value, so the run or text is written without ",value".
    if (runValue >= 0) {
      b += ',';
      L.AppendReal(runValue, runDecimals);
    }
    run.clear();
  };
  for (const TDirArgs* g : groups) {
    const float v = g->value.AsFloat();
    if (g->id == 0) {
      L.WriteText(g->text, false, true);
      if (v >= 0) {
        b += ',';
        L.AppendReal(v, g->value.decimals);
      }
      continue;
    }
    const int32_t n = L.OrdinalOf(g->id, kOrdinalCharacter);
    const bool joins = run.empty() || (n == run.back() + 1 && v == runValue);
    if (!joins)
      writeRun();
    run.push_back(n);
    runValue = v;
    runDecimals = g->value.decimals;
  }
  writeRun();
}

// The sign of each group's value moves a three-part state. Options run until a negative value
// opens "(" for taxa; taxa run until a positive value closes ")" for characters. A positive value
// among options, or a non-positive one among characters, stops writing. The group that switches
// the part is itself written in the new part.
void TDirectivesWriter::WriteOperandGroups() {
  TLineBuilder& L = lines_;
  std::string& b = L.Buffer();
  enum Part { kOptions, kTaxa, kCharacters } part = kOptions;
  std::vector<int32_t> ids;
  // A list or text written right after '(' gets no blank in front of it.
  auto endsWithParen = [&] { return !b.empty() && b.back() == '('; };
  auto writeList = [&](int32_t kind) {
    if (ids.empty())
      return;
    if (!endsWithParen())
      b += ' ';
    L.WriteNumberList(ids, kind, ' ', true);
    ids.clear();
  };
  bool stop = false;
  for (const TDirArgs& g : dir_->args) {
    const float v = g.value.AsFloat();
    if (part == kOptions) {
      if (v < 0) {
        b += " (";
        ids.clear();
        part = kTaxa;
      } else if (v > 0) {
        stop = true;
      }
    } else if (part == kTaxa) {
      if (v > 0) {
        writeList(kOrdinalItem);
        b += ')';
        part = kCharacters;
      }
    } else if (v <= 0) {
      stop = true;
    }
    if (stop)
      break;
    if (g.id != 0)
      ids.push_back(g.id);
    else
      L.WriteText(g.text, false, !(part == kTaxa && endsWithParen()));
  }
  // Ids left at the end are written as characters after ')', and otherwise as items. A list still
  // in the taxa part is closed with ')'.
  writeList(part == kCharacters ? kOrdinalCharacter : kOrdinalItem);
  if (part == kTaxa)
    b += ')';
}

// Each character group writes its current number, then its stored attribute code formatted as a
// value with that character's record info. Text characters are formatted without it. A value
// containing a blank is put in double quotes so it reads back as one token.
void TDirectivesWriter::WriteCharacterValues() {
  TLineBuilder& L = lines_;
  std::string& b = L.Buffer();
  for (const TDirArgs& g : dir_->args) {
    if (g.id == 0) {
      L.WriteText(g.text, false, true);
      continue;
    }
    const int32_t n = L.OrdinalOf(g.id, kOrdinalCharacter);
    b += ' ';
    L.AppendNumber(n);
    TVOCharBaseDesc* ch = CharDescByNumber(static_cast<uint32_t>(n));
    TAttribute attr(g.id);
    attr.code.assign(g.attribute.begin(), g.attribute.end());
    attr.Validate();
    TAttrCharRecord info(*ch);
    const std::string value = attr.Format(ch->hdr.type == kCharText ? nullptr : &info);
    if (!value.empty()) {
      b += ',';
      if (value.find(' ') != std::string::npos) {
        b += '"';
        b += value;
        b += '"';
      } else {
        b += value;
      }
    }
  }
}

}  // namespace nivra
