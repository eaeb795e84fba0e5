#include "platform/bus_service_file.h"

#include <glib.h>
#include <unistd.h>

#include "platform/replace_file.h"

namespace nivra {

namespace {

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

// The key-file escape of a value: a backslash is doubled.
std::string EscapeKeyFileValue(const std::string& value) {
  std::string out;
  for (char c : value) {
    if (c == '\\')
      out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

std::optional<std::string> QuoteBusExecArgument(const std::string& arg) {
  if (arg.empty() || !g_utf8_validate(arg.data(), static_cast<gssize>(arg.size()), nullptr))
    return std::nullopt;
  bool quote = false;
  for (unsigned char c : arg) {
    if (c < 0x20 || c == 0x7F)
      return std::nullopt;
    if (!NeedsNoQuotes(c))
      quote = true;
  }
  if (!quote)
    return arg;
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
  t += "Exec=" + EscapeKeyFileValue(*exe) + " " + option + "\n";
  return t;
}

std::string BusServiceFilePath(const std::string& dataDir, const std::string& busName) {
  return dataDir + "/dbus-1/services/" + busName + ".service";
}

bool RegisterBusService(const std::string& dataDir, const std::string& busName,
                        const std::string& exePath, const std::string& option) {
  if (dataDir.empty())
    return false;
  std::optional<std::string> text = BuildBusServiceFile(busName, exePath, option);
  if (!text)
    return false;
  return WriteFileIfChanged(BusServiceFilePath(dataDir, busName), *text) == WriteOutcome::kWritten;
}

bool UnregisterBusService(const std::string& dataDir, const std::string& busName) {
  if (dataDir.empty())
    return false;
  return unlink(BusServiceFilePath(dataDir, busName).c_str()) == 0;
}

}  // namespace nivra
