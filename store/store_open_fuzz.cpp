// Opens arbitrary bytes as a data-set file and reads every record: the only
// outcome besides a clean load is one of the storage layer's exceptions.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/temp_file.h"
#include "store/store_messages.h"
#include "store/vop.h"

namespace {

class Quiet : public nivra::TStoreMessages {
 public:
  void ShowMessage(const std::string&, const std::string&) override {}
  void ReportFailure(const nivra::ExceptionBase&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Quiet quiet;
  nivra::TStoreMessagesScope scope(&quiet);
  nivra::TTempFile file("", "NVRFUZZ");
  if (!file.Ok())
    return 0;
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(file.Fd(), data + done, size - done);
    if (n <= 0)
      return 0;
    done += static_cast<size_t>(n);
  }
  file.CloseFd();
  try {
    nivra::TVop store;
    store.Open(file.Path(), true);
    for (const auto& [id, record] : store.records()) {
      int32_t length = 0;
      std::vector<char> bytes = record->ReadRest(length, 0, 0);
      std::vector<int32_t> ids;
      record->GetReferences(ids);
      record->GetChildren(ids);
    }
    store.IsDirty();
  } catch (const nivra::ExceptionBase&) {
  }
  return 0;
}
