/*
 * Splits the argument vector into tokens and reads two separate plans from them. One plan is for
 * the file association: names to open and the first regext or unregext option, matched by leading
 * part. The other is for the automation registrar, whose options are matched as whole words. Both
 * compare without regard to case by lowering only the given text against lower-case words. The
 * help check and the usage text look at the raw arguments instead.
 */
#include "shell/command_line.h"

namespace nivra {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Only A-Z is lowered; any other byte, UTF-8 included, compares unchanged.
char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Case-insensitive only because every caller passes `word` in lower case; an empty `part` matches
// any word.
bool IsLeadingPartOf(std::string_view part, std::string_view word) {
  if (part.size() > word.size())
    return false;
  for (size_t i = 0; i < part.size(); ++i) {
    if (Lower(part[i]) != word[i])
      return false;
  }
  return true;
}

// Equal lengths plus a leading-part match means the two words are equal without regard to case.
bool SameWord(std::string_view a, std::string_view lowerWord) {
  return a.size() == lowerWord.size() && IsLeadingPartOf(a, lowerWord);
}

}  // namespace

std::vector<CmdToken> TokenizeArguments(const std::vector<std::string>& args) {
  std::vector<CmdToken> out;
  for (const std::string& a : args) {
    if (a.empty())
      continue;
    if (a[0] == '-') {
      // For "-  reg=1", b skips to 3 and e stops at the '=' at 6, so the option is "reg".
      size_t b = 1;
      while (b < a.size() && IsBlank(a[b]))
        ++b;
      size_t e = b;
      while (e < a.size() && !IsBlank(a[e]) && a[e] != '=' && a[e] != '/')
        ++e;
      out.push_back(CmdToken{ArgKind::kOption, a.substr(b, e - b)});
    } else if (a[0] == '=') {
      out.push_back(CmdToken{ArgKind::kValue, a.substr(1)});
    } else if (a[0] == '"') {
      // Without a closing quote, npos stays as the length and the name runs to the end ("\"open"
      // gives "open"); text after a closing quote is dropped.
      size_t close = a.find('"', 1);
      out.push_back(CmdToken{
          ArgKind::kName, a.substr(1, close == std::string::npos ? std::string::npos : close - 1)});
    } else {
      out.push_back(CmdToken{ArgKind::kName, a});
    }
  }
  return out;
}

CmdOption MatchOption(std::string_view option) {
  // "unregext" is tried first, so an empty option, which is a leading part of both words, selects
  // it; "u" matches only "unregext".
  if (IsLeadingPartOf(option, "unregext"))
    return CmdOption::kUnregext;
  if (IsLeadingPartOf(option, "regext"))
    return CmdOption::kRegext;
  return CmdOption::kNone;
}

CommandLinePlan PlanCommandLine(const std::vector<CmdToken>& tokens) {
  CommandLinePlan plan;
  for (const CmdToken& t : tokens) {
    if (t.kind == ArgKind::kName) {
      if (!t.text.empty())
        plan.filesToOpen.push_back(t.text);
    } else if (t.kind == ArgKind::kOption) {
      CmdOption o = MatchOption(t.text);
      // Options that match neither word, such as "Automation", are passed over; names after the
      // matching option are never opened.
      if (o != CmdOption::kNone) {
        plan.action = o;
        break;
      }
    }
  }
  return plan;
}

RegistrarPlan PlanRegistrar(const std::vector<CmdToken>& tokens) {
  RegistrarPlan plan;
  for (const CmdToken& t : tokens) {
    if (t.kind != ArgKind::kOption)
      continue;
    // "Automation" is checked on every option, while only the first registrar action is kept, so
    // "-UNREGSERVER -RegServer" stays kUnregServer.
    if (SameWord(t.text, "automation")) {
      plan.automation = true;
    } else if (plan.action == RegistrarOption::kNone) {
      if (SameWord(t.text, "regserver"))
        plan.action = RegistrarOption::kRegServer;
      else if (SameWord(t.text, "unregserver"))
        plan.action = RegistrarOption::kUnregServer;
    }
  }
  return plan;
}

const char kUsageText[] =
    "Usage: nivra [FILE.nvr ...] [-regext | -unregext]\n"
    "       nivra -RegServer | -UnregServer\n"
    "       nivra --help\n"
    "\n"
    "Opens the named data sets in the editor.\n"
    "\n"
    "  -regext       write the per-user association of .nvr files with this program\n"
    "                (a MIME package and a desktop entry under $XDG_DATA_HOME), then exit\n"
    "  -unregext     remove that association, then exit\n"
    "  -RegServer    write the per-user D-Bus service file of the automation server,\n"
    "                then exit\n"
    "  -UnregServer  remove that service file, then exit\n"
    "  --help, -h    print this text, then exit\n"
    "\n"
    "Every start rewrites the association and the service file when they name\n"
    "another program. The options need no display.\n";

bool AsksForUsage(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    // Only these exact spellings count: "-help" and "./--help" do not.
    if (a == "--help" || a == "-h")
      return true;
  }
  return false;
}

}  // namespace nivra
