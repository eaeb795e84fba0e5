// DescRef: a by-value reference to a record {id, store, must-exist}, and its
// typed lookup. The one place where a dangling or mistyped record id is
// detected.
#pragma once

#include <cstdint>
#include <string>

#include "store/vop.h"
#include "util/exception.h"

namespace nivra {

class TVOCharBaseDesc;
class TVOItemDesc;
class TVOCharTextDesc;
class TVOControllingDesc;
class TVOImageDesc;
class TVODirFileDesc;

// An internal error: a fault of the program, not of the data. Carries its
// full text; shown by the main loop's handler.
class TInternalErrorEx : public ExceptionBase {
 public:
  explicit TInternalErrorEx(std::string text) : text_(std::move(text)) {}
  const char* GetMessageText() const override { return text_.c_str(); }
  int GetSeverity() const override { return 1; }

 private:
  std::string text_;
};

// The type name written into the lookup's error text.
template <typename T>
struct DescRefTypeName;
template <>
struct DescRefTypeName<TVOCharBaseDesc> {
  static constexpr const char* value = "TVOCharBaseDesc *";
};
template <>
struct DescRefTypeName<TVOItemDesc> {
  static constexpr const char* value = "TVOItemDesc *";
};
template <>
struct DescRefTypeName<TVOCharTextDesc> {
  static constexpr const char* value = "TVOCharTextDesc *";
};
template <>
struct DescRefTypeName<TVOControllingDesc> {
  static constexpr const char* value = "TVOControllingDesc *";
};
template <>
struct DescRefTypeName<TVOImageDesc> {
  static constexpr const char* value = "TVOImageDesc *";
};
template <>
struct DescRefTypeName<TVODirFileDesc> {
  static constexpr const char* value = "TVODirFileDesc *";
};

// The text of the error raised for a missing record that must exist.
std::string DescRefErrorText(int32_t id, const char* typeName);

template <typename T>
struct DescRef {
  int32_t id = 0;
  TVop* store = nullptr;  // not owned
  bool mustExist = true;

  DescRef(int32_t id, TVop* store, bool mustExist = true)
      : id(id), store(store), mustExist(mustExist) {}

  // The registered record of class T with this id; null when there is none
  // (or it is of another class) and mustExist is false. Throws
  // TInternalErrorEx naming the id and the type otherwise. Never reads the
  // file.
  T* Get() const {
    TVOAnyDesc* any = store != nullptr ? store->Find(id) : nullptr;
    T* rec = dynamic_cast<T*>(any);
    if (rec == nullptr && mustExist) {
      throw TInternalErrorEx(DescRefErrorText(id, DescRefTypeName<T>::value));
    }
    return rec;
  }
};

}  // namespace nivra
