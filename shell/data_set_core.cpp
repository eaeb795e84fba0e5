/*
 * Holds the factory in a function-local static; MakeDataSetCore returns null until
 * SetDataSetCoreFactory installs one.
 */
#include "shell/data_set_core.h"

namespace nivra {

namespace {

DataSetCoreFactory& Factory() {
  static DataSetCoreFactory f;
  return f;
}

}  // namespace

void SetDataSetCoreFactory(DataSetCoreFactory factory) {
  Factory() = std::move(factory);
}

std::unique_ptr<TDataSetCore> MakeDataSetCore() {
  return Factory() ? Factory()() : std::unique_ptr<TDataSetCore>();
}

}  // namespace nivra
