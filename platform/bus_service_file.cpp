/*
 * Builds and installs the service file that lets the session bus start the program:
 * BuildBusServiceFile quotes the program path for the bus's Exec splitting, then escapes
 * backslashes for the key-file layer, and RegisterBusService writes the result under
 * dataDir/dbus-1/services only when it differs. Unregistering deletes that file and treats one
 * already gone as done.
 */
#include "platform/bus_service_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/replace_file.h"
#include "util/cp1252.h"

namespace nivra {

namespace {

// Characters the Exec splitting treats as plain, so an argument made only of them needs no quotes.
bool NeedsNoQuotes(unsigned char c) {
  if (c >= 0x80)
    return true;  // part of a UTF-8 sequence: no meaning to the bus's parser
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
    return true;
  switch (c) {
    case '/':
    case '.':
    case '_':
    case '-':
    case '+':
    case ',':
    case ':':
    case '@':
      return true;
    default:
      return false;
  }
}

}  // namespace

// Only the backslash is doubled: a\b becomes a\\b, which the key-file reader turns back into a\b
// before the Exec line is split.
std::string EscapeKeyFileValue(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '\\')
      out += '\\';
    out += c;
  }
  return out;
}

std::optional<std::string> QuoteBusExecArgument(const std::string& arg) {
  // An empty argument, invalid UTF-8 or a control character cannot stand in an Exec line, so
  // nullopt.
  if (arg.empty() || !IsValidUtf8(arg))
    return std::nullopt;
  bool quote = false;
  for (unsigned char c : arg) {
    if (c < 0x20 || c == 0x7F)
      return std::nullopt;
    if (!NeedsNoQuotes(c))
      quote = true;
  }
  // A plain argument such as /usr/bin/nivra comes back unchanged.
  if (!quote)
    return arg;
  // Single quotes wrap the whole argument; an embedded quote closes the quoting, adds an escaped
  // quote and reopens, so it's becomes 'it'\''s'.
  std::string out = "'";
  for (char c : arg) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  out += '\'';
  return out;
}

std::optional<std::string> BuildBusServiceFile(const std::string& busName,
                                               const std::string& exePath,
                                               const std::string& option) {
  std::optional<std::string> exe = QuoteBusExecArgument(exePath);
  if (!exe)
    return std::nullopt;
  std::string t;
  t += "[D-BUS Service]\n";
  t += "Name=" + busName + "\n";
  // Quoting comes before key-file escaping because the reader undoes them in the opposite order.
  t += "Exec=" + EscapeKeyFileValue(*exe) + " " + option + "\n";
  return t;
}

std::string BusServiceFilePath(const std::string& dataDir, const std::string& busName) {
  return dataDir + "/dbus-1/services/" + busName + ".service";
}

bool RegisterBusService(const std::string& dataDir, const std::string& busName,
                        const std::string& exePath, const std::string& option, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error != nullptr)
      *error = why;
    return false;
  };
  if (dataDir.empty())
    return fail("no data folder (neither XDG_DATA_HOME nor HOME is set)");
  std::optional<std::string> text = BuildBusServiceFile(busName, exePath, option);
  if (!text)
    return fail("the program path cannot stand in a service file: " + exePath);
  // Any outcome other than kFailed, including an unchanged file, counts as success.
  return WriteFileIfChanged(BusServiceFilePath(dataDir, busName), *text, error) !=
         WriteOutcome::kFailed;
}

bool UnregisterBusService(const std::string& dataDir, const std::string& busName,
                          std::string* error) {
  // With no data folder nothing could have been registered, so there is nothing to remove.
  if (dataDir.empty())
    return true;
  std::string path = BusServiceFilePath(dataDir, busName);
  // A file that is already missing counts as removed.
  if (unlink(path.c_str()) == 0 || errno == ENOENT)
    return true;
  if (error != nullptr)
    *error = "cannot remove " + path + ": " + std::strerror(errno);
  return false;
}

}  // namespace nivra
