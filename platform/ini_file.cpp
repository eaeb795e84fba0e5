/*
 * Keeps a profile as an ordered vector of sections, each an ordered vector of lines, so that
 * comments, blank lines and key order survive a parse-and-write cycle. Parse (through Load) fills
 * it, Get, GetInt and Has read it, Set, Remove and RemoveSection edit it, and ToText (through
 * Save) writes it back. All of them find sections and keys with the same ASCII case-blind compare.
 * Comment and blank lines are stored as lines with an empty key and the whole text as the value.
 */
#include "platform/ini_file.h"

#include <cerrno>
#include <charconv>
#include "platform/replace_file.h"
#include "util/file_util.h"

namespace nivra {

namespace {

// Only A to Z are folded, so any other byte, including those of UTF-8 letters, must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z')
      x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z')
      y = static_cast<char>(y - 'A' + 'a');
    if (x != y)
      return false;
  }
  return true;
}

// Carriage returns count as blanks, so a file with CRLF endings parses like one with LF: "[MRU]\r"
// becomes "[MRU]".
std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
    ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
    --e;
  return s.substr(b, e - b);
}

// Cuts at the first CR or LF, so a key or value set by the program never spans two lines of the
// file: "line1\nline2" becomes "line1".
std::string_view OneLine(std::string_view v) {
  size_t cut = v.find_first_of("\r\n");
  return cut == std::string_view::npos ? v : v.substr(0, cut);
}

}  // namespace

// Linear search; the first section whose name matches is returned.
TIniFile::Section* TIniFile::FindSection(std::string_view name) {
  for (auto& s : sections_) {
    if (EqualNoCase(s.name, name))
      return &s;
  }
  return nullptr;
}

const TIniFile::Section* TIniFile::FindSection(std::string_view name) const {
  return const_cast<TIniFile*>(this)->FindSection(name);
}

bool TIniFile::Load(const std::string& path) {
  sections_.clear();
  std::string text;
  int err = 0;
  // A missing file is success with an empty profile. Any other read error returns false, with
  // sections_ already emptied above.
  if (!ReadRegularFile(path, text, &err))
    return err == -ENOENT;
  Parse(text);
  return true;
}

void TIniFile::Parse(std::string_view text) {
  sections_.clear();
  // The unnamed section comes first, so lines before any header belong to it.
  sections_.push_back(Section{});
  Section* current = &sections_.back();
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos)
      eol = text.size();
    std::string_view raw = text.substr(pos, eol - pos);
    // For a last line without '\n', eol is text.size(), so pos passes the end and the loop stops.
    pos = eol + 1;
    std::string_view line = Trim(raw);
    if (line.empty() || line[0] == ';' || line[0] == '#') {
      // Stored verbatim in value with an empty key, so ToText writes the comment back in its
      // place.
      current->lines.push_back(Line{std::string(), std::string(line)});
      continue;
    }
    if (line[0] == '[') {
      size_t close = line.find(']');
      // Without ']' the name runs to the end of the line: "[MRU" names "MRU". For "[MRU]", close
      // is 4 and substr(1, 3) gives "MRU".
      std::string_view name = Trim(
          line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      // A repeated header resumes the earlier section, so its keys merge into it instead of
      // forming a second section with the same name.
      Section* existing = FindSection(name);
      if (existing == nullptr) {
        sections_.push_back(Section{std::string(name), {}});
        existing = &sections_.back();
      }
      current = existing;
      continue;
    }
    size_t eq = line.find('=');
    // A non-comment line without '=' is dropped and is not written back by ToText.
    if (eq == std::string_view::npos)
      continue;
    std::string_view key = Trim(line.substr(0, eq));
    if (key.empty())
      continue;
    std::string_view value = Trim(line.substr(eq + 1));
    bool replaced = false;
    for (auto& l : current->lines) {
      if (!l.key.empty() && EqualNoCase(l.key, key)) {
        l.value = std::string(value);  // the last of duplicate keys wins
        replaced = true;
        break;
      }
    }
    if (!replaced)
      current->lines.push_back(Line{std::string(key), std::string(value)});
  }
  // Blank lines at the end of a section are layout, not content.
  for (auto& s : sections_) {
    // Trailing blank lines are removed because ToText puts exactly one blank line between
    // sections. This way, parsing ToText's output gives the same text again.
    while (!s.lines.empty() && s.lines.back().key.empty() && s.lines.back().value.empty()) {
      s.lines.pop_back();
    }
  }
}

std::string TIniFile::ToText() const {
  std::string out;
  for (const auto& s : sections_) {
    // An unnamed section with no lines is skipped, so a profile built only by Set starts with its
    // first "[name]".
    if (s.name.empty() && s.lines.empty())
      continue;
    if (!out.empty())
      out += '\n';
    // The leading unnamed section is written without a header, so its lines come before the first
    // header, as they were read.
    if (!s.name.empty() || &s != &sections_.front())
      out += "[" + s.name + "]\n";
    for (const auto& l : s.lines) {
      if (l.key.empty()) {
        out += l.value + "\n";
      } else {
        out += l.key + "=" + l.value + "\n";
      }
    }
  }
  return out;
}

bool TIniFile::Save(const std::string& path, std::string* error) const {
  return WriteFileAtomically(path, ToText(), error);
}

std::string TIniFile::Get(std::string_view section, std::string_view key,
                          std::string_view fallback) const {
  const Section* s = FindSection(section);
  if (s != nullptr) {
    for (const auto& l : s->lines) {
      if (!l.key.empty() && EqualNoCase(l.key, key))
        return l.value;
    }
  }
  return std::string(fallback);
}

int TIniFile::GetInt(std::string_view section, std::string_view key, int fallback) const {
  // A missing key gives the empty string, which reaches b == e below and returns fallback.
  std::string v = Get(section, key);
  int out = 0;
  const char* b = v.data();
  const char* e = v.data() + v.size();
  // std::from_chars rejects a leading '+', so it is skipped here to read "+5" as 5. A '-' is
  // handled by from_chars itself.
  if (b != e && *b == '+')
    ++b;
  auto [p, ec] = std::from_chars(b, e, out);
  // The whole value must be the number: "4" gives 4, "4x" fails on p != e, a value beyond int
  // fails with result_out_of_range, and "" or "+" fail on b == e.
  if (ec != std::errc() || p != e || b == e)
    return fallback;
  return out;
}

bool TIniFile::Has(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (s == nullptr)
    return false;
  for (const auto& l : s->lines) {
    if (!l.key.empty() && EqualNoCase(l.key, key))
      return true;
  }
  return false;
}

void TIniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string_view k = Trim(OneLine(key));
  // A key holding '=' would be read back split at that '=', so it is refused and nothing is set.
  if (k.empty() || k.find('=') != std::string_view::npos)
    return;
  std::string_view v = Trim(OneLine(value));
  Section* s = FindSection(section);
  if (s == nullptr) {
    // Adds the unnamed section first so that a new named section is never first, which ToText
    // relies on when it leaves out the header of the first section.
    if (sections_.empty())
      sections_.push_back(Section{});
    // A new section name is cut and trimmed like keys, but FindSection above compares the name
    // untrimmed.
    sections_.push_back(Section{std::string(Trim(OneLine(section))), {}});
    s = &sections_.back();
  }
  for (auto& l : s->lines) {
    if (!l.key.empty() && EqualNoCase(l.key, k)) {
      l.value = std::string(v);
      return;
    }
  }
  // A new key goes at the end of its section, after any comments already there.
  s->lines.push_back(Line{std::string(k), std::string(v)});
}

void TIniFile::SetInt(std::string_view section, std::string_view key, int value) {
  Set(section, key, std::to_string(value));
}

void TIniFile::Remove(std::string_view section, std::string_view key) {
  Section* s = FindSection(section);
  if (s == nullptr)
    return;
  for (auto it = s->lines.begin(); it != s->lines.end(); ++it) {
    if (!it->key.empty() && EqualNoCase(it->key, key)) {
      // Only the first matching line is erased; comment lines never match because their key is
      // empty.
      s->lines.erase(it);
      return;
    }
  }
}

void TIniFile::RemoveSection(std::string_view section) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it) {
    // Only named sections match, so the unnamed section is never removed, and only the first match
    // is erased.
    if (!it->name.empty() && EqualNoCase(it->name, section)) {
      sections_.erase(it);
      return;
    }
  }
}

}  // namespace nivra
