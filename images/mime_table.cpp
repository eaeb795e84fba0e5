/*
 * Finds the name for a MIME type in a table, comparing case-insensitively; the first match wins.
 */
#include "images/mime_table.h"

#include <strings.h>

namespace nivra {

std::string NameForMime(std::span<const TMimeName> table, std::string_view mimeType) {
  // Copied because strcasecmp needs a null-terminated string, and a string_view need not end in
  // one.
  const std::string mime(mimeType);
  for (const TMimeName& e : table)
    if (strcasecmp(mime.c_str(), e.mime) == 0)
      return e.name;
  return "";
}

}  // namespace nivra
