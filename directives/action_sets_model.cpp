/*
 * Turns directive records into what the action-sets window shows: fixed per-program texts, a title
 * taken from a record's first directive, a role text, and four sorted per-program lists, each with
 * a remembered selection. ActionSetOrder compares rows by a column and falls back to the title
 * with the name added. It gets titles and file times through callbacks, so rows can be ordered
 * with or without a document. TActionSetLists keeps one vector and one selected index per listed
 * program. Build fills the lists, and ClickColumn and Insert keep each vector in the order's
 * sequence.
 */
#include "directives/action_sets_model.h"

#include <algorithm>
#include <cctype>

#include "document/nivra_document.h"
#include "util/text_util.h"
#include "vocabulary/vocabulary.h"

namespace nivra {

namespace {

// Directive numbers of the title directives in their vocabularies.
constexpr uint32_t kBrisanComment = 1;
constexpr uint32_t kBrisanShow = 2;
constexpr uint32_t kTorvexComment = 7;
constexpr uint32_t kTorvexShow = 89;
constexpr uint32_t kZukComment = 6;
constexpr uint32_t kMerlComment = 2;

// std::tolower needs a value representable as unsigned char, so a char with its high bit set is
// cast rather than passed as a negative int.
int Lower(char c) {
  return std::tolower(static_cast<unsigned char>(c));
}

}  // namespace

std::string_view ProgramTabLabel(uint32_t program) {
  static constexpr std::string_view kLabels[] = {"Brisan", "Torvex", "Merl", "Zuk"};
  // Any number from kListedProgramCount up gets an empty view, so callers need no range check.
  return program < kListedProgramCount ? kLabels[program] : std::string_view();
}

std::string_view ProgramSuffix(uint32_t program) {
  static constexpr std::string_view kSuffixes[] = {" (B)", " (T)", " (M)", " (Z)"};
  return program < kListedProgramCount ? kSuffixes[program] : std::string_view();
}

std::string_view ProgramExecutable(uint32_t program) {
  static constexpr std::string_view kNames[] = {"BRISANQW", "TORVEX5", "MERLQW", "ZUKQW"};
  return program < kListedProgramCount ? kNames[program] : std::string_view();
}

std::string StripProgramSuffix(std::string_view entry) {
  const size_t n = entry.size();
  // The shape needs four characters: " (T)" strips to an empty name, while "(B)", with only three,
  // stays whole. The letter between the parentheses is not checked.
  if (n > 3 && entry[n - 1] == ')' && entry[n - 3] == '(' && entry[n - 4] == ' ')
    return std::string(entry.substr(0, n - 4));
  return std::string(entry);
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  // Characters are compared after lowering both, and the first difference decides. When one text
  // is a prefix of the other, the shorter sorts first, e.g. "ab" before "abc".
  for (size_t i = 0; i < n; ++i) {
    const int d = Lower(a[i]) - Lower(b[i]);
    if (d != 0)
      return d < 0 ? -1 : 1;
  }
  if (a.size() == b.size())
    return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Checking sizes first skips the loop for texts of different lengths.
  return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

std::string StoredFileName(std::string_view storedPath) {
  // ':' also cuts, so "A:items" leaves "items". A path with none of the three separators is its
  // own name.
  const size_t cut = storedPath.find_last_of("/\\:");
  return std::string(cut == std::string_view::npos ? storedPath : storedPath.substr(cut + 1));
}

bool IsTitleDirective(uint32_t program, uint32_t number) {
  switch (program) {
    case kProgramBrisan:
      return number == kBrisanShow || number == kBrisanComment;
    case kProgramTorvex:
      return number == kTorvexShow || number == kTorvexComment;
    case kProgramZuk:
      return number == kZukComment;
    case kProgramMerl:
      return number == kMerlComment;
    default:
      return false;
  }
}

std::string TitleFromDirective(const TDir& dir, uint32_t program) {
  // Only the first argument group's text is used, and only for a live title directive of this
  // program.
  if (dir.IsCommentedOut() || !IsTitleDirective(program, dir.Number()) || dir.args.empty())
    return {};
  std::string text = dir.args.front().text;
  RtfToPlainText(text);
  // Line breaks become blanks before collapsing, so a break next to blanks merges with them into
  // one blank.
  for (char& c : text) {
    if (c == '\n' || c == '\r')
      c = ' ';
  }
  CollapseBlanks(text);
  return text;
}

std::string ComposeTitle(std::string title, const std::string& name, bool addName) {
  if (!addName)
    return title;
  // The blank is added only after a title, giving "Title (specs)" but "(specs)".
  if (!title.empty())
    title += ' ';
  title += '(';
  title += name;
  title += ')';
  return title;
}

std::string GetActionSetTitle(const TDirFileInfo& row, TNivraDocument* doc, bool addName) {
  std::string title;
  // With no document or with id 0, no lookup is tried. A missing record leaves the title empty, so
  // only the name part can remain.
  if (row.id != 0 && doc != nullptr) {
    if (TVODirFileDesc* record = doc->DirFile(row.id, false)) {
      TDir first;
      // Only directive 0 is read. A failed read leaves the title empty.
      if (record->DirectiveCount() > 0 && record->ReadDirective(first, 0))
        title = TitleFromDirective(first, ProgramOfKind(record->Kind()));
    }
  }
  return ComposeTitle(std::move(title), row.name, addName);
}

std::string BrisanKeywords(uint32_t number) {
  auto table = BrisanDirectives();
  // Entry 0 and numbers past the table give no keywords.
  if (number == 0 || number >= table.size())
    return {};
  std::string out;
  // Empty words are skipped, so no double blanks appear.
  for (std::string_view w : table[number].words) {
    if (w.empty())
      continue;
    if (!out.empty())
      out += ' ';
    out += w;
  }
  return out;
}

std::string RoleText(uint32_t program, const TDirFileInfo* row, std::string_view actionKeywords) {
  switch (program) {
    case kProgramZuk:
      return "Directives for program ZUK";
    case kProgramMerl:
      return "Directives for program MERL";
    case kProgramTorvex:
      return "Directives for program TORVEX";
    default:
      break;
  }
  std::string text;
  if (row != nullptr) {
    // Roles are tested in the order items, characters, specifications, so a kind with several
    // roles shows the first one found. A kind with none shows the keywords.
    const uint32_t roles = RolesOfKind(row->kind);
    if (roles & kRoleItems)
      text = "(Item descriptions)";
    else if (roles & kRoleCharacters)
      text = "(Character list)";
    else if (roles & kRoleSpecifications)
      text = "(Dataset specifications)";
    else
      text = std::string(actionKeywords);
  }
  // Reached with a null row or empty keywords, so a BRISAN row never shows an empty text.
  if (text.empty())
    text = "Directives for program BRISAN";
  return text;
}

ActionSetOrder ActionSetOrder::ForDocument(TNivraDocument* doc) {
  TimeFn time;
  if (doc != nullptr) {
    // The time callback exists only with a document. Without it, Compare treats the date column
    // like the title column. A row with id 0 or a missing record counts as time 0.
    time = [doc](const TDirFileInfo& row) -> uint64_t {
      TVODirFileDesc* record = row.id != 0 ? doc->DirFile(row.id, false) : nullptr;
      return record != nullptr ? record->FileTime() : 0;
    };
  }
  return ActionSetOrder(
      [doc](const TDirFileInfo& row) { return GetActionSetTitle(row, doc, true); },
      std::move(time));
}

int ActionSetOrder::Compare(const TDirFileInfo& a, const TDirFileInfo& b) const {
  int result = 0;
  // For the title column, result stays 0 here, so the tie-break below is the whole comparison.
  if (column == kColumnDate && time_) {
    const uint64_t ta = time_(a);
    const uint64_t tb = time_(b);
    result = ta < tb ? -1 : (ta > tb ? 1 : 0);
  } else if (column == kColumnName) {
    result = CompareNoCase(a.name, b.name);
  }
  // Ties compare the titles with the name added, so equal titles still order by name, e.g. "T (a)"
  // before "T (b)".
  if (result == 0) {
    if (title_)
      result = CompareNoCase(title_(a), title_(b));
    else
      result = CompareNoCase(ComposeTitle({}, a.name, true), ComposeTitle({}, b.name, true));
  }
  return result;
}

bool ActionSetOrder::Before(const TDirFileInfo& a, const TDirFileInfo& b) const {
  const int r = Compare(a, b);
  // A result of 0 is false in both directions, so equal rows are never Before each other.
  return ascending ? r < 0 : r > 0;
}

void TActionSetLists::Build(const std::vector<TDirFileInfo>& records) {
  // Emptying first makes a second Build replace the rows rather than append to them.
  for (auto& l : lists_)
    l.clear();
  for (const TDirFileInfo& r : records) {
    const uint32_t program = ProgramOfKind(r.kind);
    if (program < kListedProgramCount)
      lists_[program].push_back(r);
  }
  SortAll();
  // Each selection resets to index 0: the first row, or "[empty]" when the list has no rows.
  selection_.fill(0);
}

const std::vector<TDirFileInfo>& TActionSetLists::List(uint32_t program) const {
  static const std::vector<TDirFileInfo> kNone;
  // The static empty vector gives out-of-range programs a reference that stays valid.
  return program < kListedProgramCount ? lists_[program] : kNone;
}

int TActionSetLists::Selection(uint32_t program) const {
  return program < kListedProgramCount ? selection_[program] : 0;
}

void TActionSetLists::SetSelection(uint32_t program, int index) {
  if (program < kListedProgramCount)
    selection_[program] = index;
}

void TActionSetLists::SortAll() {
  for (auto& l : lists_) {
    std::stable_sort(l.begin(), l.end(), [this](const TDirFileInfo& a, const TDirFileInfo& b) {
      return order_.Before(a, b);
    });
  }
}

void TActionSetLists::ClickColumn(int column) {
  // Selections are remembered by record id because sorting moves rows. For the "[empty]" row
  // (index equal to the size) the id stays 0.
  std::array<int32_t, kListedProgramCount> selectedIds{};
  for (uint32_t p = 0; p < kListedProgramCount; ++p) {
    const int s = selection_[p];
    if (s >= 0 && static_cast<size_t>(s) < lists_[p].size())
      selectedIds[p] = lists_[p][s].id;
  }
  if (column == order_.column) {
    order_.ascending = !order_.ascending;
    // Reversing before the stable sort puts rows that still compare equal in the reverse of their
    // previous order too, so a flip mirrors the list.
    for (auto& l : lists_)
      std::reverse(l.begin(), l.end());
  } else {
    order_.column = column;
    order_.ascending = true;
  }
  SortAll();
  for (uint32_t p = 0; p < kListedProgramCount; ++p) {
    // An id of 0 keeps the index as it was, which for "[empty]" is still the list size.
    if (selectedIds[p] == 0)
      continue;
    const int i = IndexOf(p, selectedIds[p]);
    if (i >= 0)
      selection_[p] = i;
  }
}

int TActionSetLists::Insert(const TDirFileInfo& row) {
  const uint32_t program = ProgramOfKind(row.kind);
  if (program >= kListedProgramCount)
    return -1;
  auto& l = lists_[program];
  size_t i = 0;
  // Finds the first row not ordered before the new one, so a new row goes ahead of rows equal to
  // it. By name over "b","d": Before("b","C") holds and Before("d","C") does not, so "C" lands at
  // 1.
  while (i < l.size() && order_.Before(l[i], row))
    ++i;
  l.insert(l.begin() + static_cast<std::ptrdiff_t>(i), row);
  // The remembered selection stays on its row (or on "[empty]").
  if (selection_[program] >= static_cast<int>(i))
    ++selection_[program];
  return static_cast<int>(i);
}

int TActionSetLists::IndexOf(uint32_t program, int32_t id) const {
  if (program >= kListedProgramCount)
    return -1;
  const auto& l = lists_[program];
  for (size_t i = 0; i < l.size(); ++i) {
    if (l[i].id == id)
      return static_cast<int>(i);
  }
  return -1;
}

int TActionSetLists::Remove(uint32_t program, int32_t id) {
  const int i = IndexOf(program, id);
  // The remembered selection is left as it was; the caller decides what to select next.
  if (i >= 0)
    lists_[program].erase(lists_[program].begin() + i);
  return i;
}

}  // namespace nivra
