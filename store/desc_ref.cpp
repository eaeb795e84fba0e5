/*
 * Builds the text of the internal error raised when a record that must exist is missing; the id is
 * printed unsigned, so -1 reads as 4294967295.
 */
#include "store/desc_ref.h"

namespace nivra {

std::string DescRefErrorText(int32_t id, const char* typeName) {
  std::string s =
      "INTERNAL ERROR: A descriptor was requested, but its ID was not found in the "
      "database!\r\n\r\n";
  s += "DEBUGGING INFORMATION:\r\n";
  s += "     The ID being sought was ";
  s += std::to_string(static_cast<uint32_t>(id));
  s += "\r\n";
  s += "     The typeid being sought was ";
  s += typeName;
  s += "\r\n\r\n";
  return s;
}

}  // namespace nivra
