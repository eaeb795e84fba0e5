// The per-user D-Bus service file through which the session bus starts a
// program on demand: "$XDG_DATA_HOME/dbus-1/services/<name>.service".
//
// The bus reads the file in two layers: a key file whose values take
// backslash escapes ("\\" for one backslash; any other escape makes the bus
// reject the whole file), and then an Exec line split by shell-like quoting
// (single quotes keep everything literally, '#' at the start of a word begins
// a comment). No shell ever runs the line.
#pragma once

#include <optional>
#include <string>

namespace nivra {

// A value as the desktop's key files write it (service files here, desktop
// entries of the file association too): each backslash is doubled.
std::string EscapeKeyFileValue(const std::string& value);

// One argument of an Exec line, before the key-file escape: the argument as
// it stands when it holds only letters, digits, bytes of non-ASCII letters and
// "/._-+,:@", else in single quotes with each single quote written "'\''".
// Nothing for an empty argument, one with a control character (it cannot
// stand on one line) or one that is not valid UTF-8 (the bus rejects such a
// file).
std::optional<std::string> QuoteBusExecArgument(const std::string& arg);

// The service file's text for `busName`, started as `exePath` followed by
// `option`:
//   [D-BUS Service]
//   Name=<busName>
//   Exec=<quoted exePath> <option>
// Nothing when the path cannot be written into an Exec line (see above).
// REQUIRES: `option` needs no quoting.
std::optional<std::string> BuildBusServiceFile(const std::string& busName,
                                               const std::string& exePath,
                                               const std::string& option);

// Where the service file of `busName` lies under the user's data folder.
std::string BusServiceFilePath(const std::string& dataDir, const std::string& busName);

// Writes the service file under `dataDir` (creating folders) unless it
// already holds the right text. Returns true when the file is right
// afterwards. False, with the reason in `error` when given, when `dataDir` is
// empty, when the path cannot stand in an Exec line (no file is written then,
// an old one is left as it was) or when the file cannot be written.
bool RegisterBusService(const std::string& dataDir, const std::string& busName,
                        const std::string& exePath, const std::string& option,
                        std::string* error = nullptr);

// Removes the service file. True when it is gone afterwards (also when there
// was none); false, with the reason in `error`, when it cannot be removed.
bool UnregisterBusService(const std::string& dataDir, const std::string& busName,
                          std::string* error = nullptr);

}  // namespace nivra
