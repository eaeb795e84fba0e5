/*
 * Turns a line-by-line description into a TTorvexFixture: the first word of each line picks the
 * statement and the rest is its text. A pointer to the last stored character lets the state, units
 * and notes lines that follow attach to it, and excluded and item lines clear it. One mask flag
 * per character or excluded line is built alongside and kept only when some character is excluded.
 * Reading stops at the first bad line.
 */
#include "annotator/core/torvex_description.h"

#include <utility>

namespace kelvarn {

namespace {

// The items file's type codes of the description's type words.
int32_t TypeCodeOf(const std::string& word) {
  // Codes 1 and 2 are the multistate types and 3 and 4 the numeric ones, which is how the parser
  // below tells them apart.
  static const std::pair<const char*, int32_t> kTypes[] = {
      {"unordered", 1}, {"ordered", 2}, {"integer", 3}, {"real", 4}, {"text", 5}};
  for (const auto& [name, code] : kTypes) {
    if (word == name)
      return code;
  }
  // Zero, which an empty word also gets, tells the caller that the type is unknown.
  return 0;
}

// Splits "word rest" at the first blank; rest without its leading blanks.
std::pair<std::string, std::string> SplitFirstWord(const std::string& line) {
  const size_t start = line.find_first_not_of(" \t");
  // A line of only blanks or tabs gives two empty strings and is skipped as a blank line.
  if (start == std::string::npos)
    return {};
  const size_t end = line.find_first_of(" \t", start);
  if (end == std::string::npos)
    return {line.substr(start), ""};
  const size_t rest = line.find_first_not_of(" \t", end);
  return {line.substr(start, end - start), rest == std::string::npos ? "" : line.substr(rest)};
}

}  // namespace

bool ParseTorvexDescription(const std::string& text, TTorvexFixture& out, std::string& error) {
  out = TTorvexFixture{};
  std::vector<bool> mask;
  bool anyExcluded = false;
  TFixtureCharacter* current = nullptr;
  size_t pos = 0;
  int lineNumber = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNumber) + ": " + why;
    return false;
  };
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos)
      end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    // Strips the CR of a CR LF line so that no word or text ends in it.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    auto [word, rest] = SplitFirstWord(line);
    if (word.empty() || word[0] == '#')
      continue;
    if (word == "heading") {
      out.charsHeading = rest;
      out.itemsHeading = rest;
    } else if (word == "character") {
      auto [type, description] = SplitFirstWord(rest);
      const int32_t code = TypeCodeOf(type);
      if (code == 0)
        return fail("unknown character type \"" + type + "\"");
      if (description.empty())
        return fail("character without a description");
      out.characters.push_back({description, {}, std::nullopt, code});
      current = &out.characters.back();
      mask.push_back(true);
    } else if (word == "excluded") {
      mask.push_back(false);
      anyExcluded = true;
      current = nullptr;
    } else if (word == "state" || word == "units" || word == "notes") {
      if (current == nullptr)
        return fail("\"" + word + "\" outside a character");
      const bool numeric = current->type == 3 || current->type == 4;
      if (word == "notes") {
        current->notes = rest;
      } else if (word == "state") {
        if (current->type > 2)
          return fail("a state of a character that is not multistate");
        current->states.push_back(rest);
      } else {
        if (!numeric || !current->states.empty())
          return fail("units only once, of a numeric character");
        current->states.push_back(rest);  // stored as the character's one state
      }
    } else if (word == "item") {
      if (rest.empty())
        return fail("item without a name");
      out.items.push_back(rest);
      current = nullptr;
    } else {
      return fail("unknown statement \"" + word + "\"");
    }
  }
  if (anyExcluded)
    out.mask = std::move(mask);
  return true;
}

}  // namespace kelvarn
