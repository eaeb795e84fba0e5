/*
 * Writes and removes the desktop entry and the shared MIME package that tie the data-set file type
 * to the program under a given data directory. QuoteExecArgument makes the program's path fit an
 * Exec line, BuildDesktopEntry wraps it into the entry, and RegisterFileTypes writes both files,
 * rewriting only those whose text has changed. RunAssociationOptions acts only on a command line
 * with a register or unregister option and no files to open, and calls refresh when a file
 * changed.
 */
#include "shell/file_assoc.h"

#include <unistd.h>

#include <string_view>

#include "platform/bus_service_file.h"
#include "platform/process.h"
#include "platform/replace_file.h"
#include "shell/command_line.h"

namespace nivra {

namespace {

// Any of these characters puts the whole argument in double quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

}  // namespace

std::optional<std::string> QuoteExecArgument(const std::string& arg) {
  // An empty argument is quoted so that it still stands as one argument, as "".
  bool quote = arg.empty();
  for (unsigned char c : arg) {
    // A control character gives no result at all, so no Exec line is made from such a path.
    if (c < 0x20 || c == 0x7F)
      return std::nullopt;
    if (kReserved.find(static_cast<char>(c)) != std::string_view::npos)
      quote = true;
  }
  std::string out;
  if (quote)
    out += '"';
  for (char c : arg) {
    // % starts a field code in Exec, so it is doubled inside or outside quotes: 50% becomes 50%%.
    if (c == '%') {
      out += "%%";
      continue;
    }
    // Inside quotes these four get a backslash: /a$b becomes "/a\$b".
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
      out += '\\';
    out += c;
  }
  if (quote)
    out += '"';
  return out;
}

std::optional<std::string> BuildDesktopEntry(const std::string& exePath) {
  std::optional<std::string> exe = QuoteExecArgument(exePath);
  if (!exe)
    return std::nullopt;
  std::string t;
  t += "[Desktop Entry]\n";
  t += "Type=Application\n";
  t += "Name=NIVRA\n";
  t += "Comment=Edit NIVRA data sets\n";
  // The quoted path is escaped once more for the key file, and %f then passes one file to open.
  t += "Exec=" + EscapeKeyFileValue(*exe) + " %f\n";
  t += "MimeType=" + std::string(kDataSetMimeType) + ";\n";
  t += "Terminal=false\n";
  t += "Categories=Science;Biology;\n";
  return t;
}

std::string BuildMimePackage() {
  std::string t;
  t += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  t += "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  t += "  <mime-type type=\"" + std::string(kDataSetMimeType) + "\">\n";
  t += "    <comment>NIVRA project</comment>\n";
  t += "    <glob pattern=\"*.nvr\"/>\n";
  t += "  </mime-type>\n";
  t += "</mime-info>\n";
  return t;
}

std::string MimePackagePath(const std::string& dataDir) {
  return dataDir + "/mime/packages/" + kMimePackageName;
}

std::string DesktopEntryPath(const std::string& dataDir) {
  return dataDir + "/applications/" + kDesktopEntryName;
}

bool RegisterFileTypes(const std::string& dataDir, const std::string& exePath) {
  if (dataDir.empty())
    return false;
  std::optional<std::string> entry = BuildDesktopEntry(exePath);
  // The MIME package is written even when the path gives no entry; the entry is written only when
  // quoting succeeded.
  bool changed =
      WriteFileIfChanged(MimePackagePath(dataDir), BuildMimePackage()) == WriteOutcome::kWritten;
  if (entry)
    changed =
        WriteFileIfChanged(DesktopEntryPath(dataDir), *entry) == WriteOutcome::kWritten || changed;
  return changed;
}

bool UnregisterFileTypes(const std::string& dataDir) {
  if (dataDir.empty())
    return false;
  // Both removals are tried; the result is true when at least one of the files was removed.
  bool a = unlink(MimePackagePath(dataDir).c_str()) == 0;
  bool b = unlink(DesktopEntryPath(dataDir).c_str()) == 0;
  return a || b;
}

void RefreshDesktopCaches(const std::string& dataDir) {
  // Only update-mime-database is run, detached and from /, and only when it is found on the search
  // path.
  const std::string tool =
      FindProgram("update-mime-database", ProgramSearchFromEnvironment(std::string()));
  if (!tool.empty())
    StartDetached({tool, dataDir + "/mime"}, "/");
}

std::optional<int> RunAssociationOptions(const std::vector<std::string>& args,
                                         const std::string& dataDir, const std::string& exePath,
                                         const std::function<void(const std::string&)>& refresh) {
  const CommandLinePlan plan = PlanCommandLine(TokenizeArguments(args));
  // No option, or any file to open, leaves the command line to the normal start.
  if (plan.action == CmdOption::kNone || !plan.filesToOpen.empty())
    return std::nullopt;
  const bool changed = plan.action == CmdOption::kRegext ? RegisterFileTypes(dataDir, exePath)
                                                         : UnregisterFileTypes(dataDir);
  if (changed && refresh)
    refresh(dataDir);
  // 0 tells the caller that the option was handled, whether or not a file changed.
  return 0;
}

}  // namespace nivra
