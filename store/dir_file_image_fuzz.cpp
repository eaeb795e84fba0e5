// Fuzz target: arbitrary bytes loaded as a directives-file record and as an
// image record, then read, edited and rewritten. Only the storage layer's
// exceptions may come out.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "store/dir_file_desc.h"
#include "store/image_desc.h"
#include "store/registry.h"
#include "store/store_messages.h"
#include "store/vop.h"
#include "util/coding.h"
#include "util/exception.h"

namespace {

nivra::TVop& Store() {
  static nivra::TStoreMessageLog* messages = [] {
    auto* log = new nivra::TStoreMessageLog;
    nivra::SetStoreMessages(log);
    nivra::RegisterRecordClass(nivra::kClassDirFile, &nivra::MakeRecord<nivra::TVODirFileDesc>);
    nivra::RegisterRecordClass(nivra::kClassImage, &nivra::MakeRecord<nivra::TVOImageDesc>);
    return log;
  }();
  messages->log.clear();
  // A record whose constructor throws leaves its slot behind in the scratch
  // file: start on a new store now and then so that the file stays small.
  static std::unique_ptr<nivra::TVop> store;
  static int uses = 0;
  if (store == nullptr || ++uses % 500 == 0) {
    store.reset();
    store = std::make_unique<nivra::TVop>();
  }
  return *store;
}

// The first headerSize bytes (zero padded) become the fixed header with the
// class id set; the rest is the data part.
nivra::TVOAnyDesc* Load(nivra::TVop& store, int32_t classId, int32_t headerSize,
                        const uint8_t* data, size_t size) {
  std::string header(static_cast<size_t>(headerSize), '\0');
  const size_t h = std::min(size, static_cast<size_t>(headerSize));
  std::memcpy(header.data(), data, h);
  nivra::EncodeInt32(header.data(), classId);
  // No reference count and no protection, so that the record can be deleted.
  header[nivra::kHdrRefCount] = header[nivra::kHdrRefCount + 1] = header[nivra::kHdrFlags] = 0;
  const char* rest = reinterpret_cast<const char*>(data) + h;
  const int32_t restSize = static_cast<int32_t>(size - h);
  return store.CreateObject(header.data(), headerSize, restSize > 0 ? rest : nullptr, restSize, 0,
                            0);
}

void ExerciseDirFile(nivra::TVODirFileDesc* rec) {
  std::vector<nivra::TDir> dirs;
  rec->ReadDirectives(dirs);
  rec->GetActionDirective();
  nivra::TDir d;
  d.number = 1;
  d.args.emplace_back().text = "comment";
  rec->SetDirective(d, 0);
  rec->SetDirective(d, rec->DirectiveCount());
  rec->DeleteDirective(1);
  rec->CharacterDeleted(nullptr, 3);
  rec->ItemDeleted(nullptr, 4);
  rec->StoreHeader();
  std::vector<nivra::TDir> again;
  rec->ReadDirectives(again);
}

void ExerciseImage(nivra::TVOImageDesc* rec) {
  std::vector<nivra::TImageOverlay> list;
  rec->ReadOverlays(list);
  std::string s;
  rec->GetSubject(s, true);
  nivra::TImageOverlay o(nivra::kOverlayText);
  o.text = "t";
  const uint32_t id = rec->InsertOverlay(o, 256);
  nivra::TOverlayLoc hot;
  hot.shape = nivra::kShapeRectangle;
  rec->InsertLocation(hot, id);
  rec->ReplaceOverlay(list.empty() ? o : list.front(), true);
  rec->DeleteLocation(257);
  rec->DeleteOverlay(id);
  rec->SetFileName("name");
  rec->StoreHeader();
  rec->ReadOverlays(list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nivra::TVop& store = Store();
  for (int which = 0; which < 2; ++which) {
    nivra::TVOAnyDesc* rec = nullptr;
    try {
      if (which == 0) {
        rec = Load(store, nivra::kClassDirFile, nivra::TVODirFileHeader::kSize, data, size);
        if (auto* d = dynamic_cast<nivra::TVODirFileDesc*>(rec)) {
          ExerciseDirFile(d);
        }
      } else {
        rec = Load(store, nivra::kClassImage, nivra::TVOImageHeader::kSize, data, size);
        if (auto* i = dynamic_cast<nivra::TVOImageDesc*>(rec)) {
          ExerciseImage(i);
        }
      }
    } catch (const nivra::ExceptionBase&) {
      // The layer's own exceptions are the expected outcome of bad bytes.
    }
    if (rec != nullptr) {
      store.DeleteObject(rec);
    }
  }
  return 0;
}
