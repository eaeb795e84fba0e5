/*
 * Adapts a TNivraDocument to a wxGridTableBase. Row and column counts come from GridRowCount and
 * GridColumnCount, floored at zero, and each cell is computed on request through GetGridCell. A
 * lookup exception blanks only its own cell and goes to the failure handler. One wxGridCellAttr is
 * shared: the table keeps one reference and adds one for each GetAttr caller.
 */
#include "attreditors/nivra_data_source_wx.h"

#include <algorithm>

#include "document/nivra_document.h"
#include "util/exception.h"

namespace nivra {

TNivraDataSource::TNivraDataSource(TNivraDocument* doc) : doc_(doc) {}

TNivraDataSource::~TNivraDataSource() {
  if (cellAttr_ != nullptr)
    cellAttr_->DecRef();
}

void TNivraDataSource::SetCellAttr(wxGridCellAttr* attr) {
  // Taking the new reference before dropping the old one keeps the attribute alive when the same
  // pointer is set again.
  if (attr != nullptr)
    attr->IncRef();
  if (cellAttr_ != nullptr)
    cellAttr_->DecRef();
  cellAttr_ = attr;
}

int TNivraDataSource::GetNumberRows() {
  return doc_ != nullptr ? std::max(GridRowCount(*doc_), 0) : 0;
}

int TNivraDataSource::GetNumberCols() {
  return doc_ != nullptr ? std::max(GridColumnCount(*doc_), 0) : 0;
}

bool TNivraDataSource::Cell(int32_t column, int32_t row, TGridCell& cell) {
  if (doc_ == nullptr)
    return false;
  try {
    return GetGridCell(*doc_, column, row, cell);
  } catch (const ExceptionBase& e) {
    cell = TGridCell{};
    if (onFailure_)
      onFailure_(e);
    return false;
  }
}

wxString TNivraDataSource::GetValue(int row, int col) {
  TGridCell cell;
  if (!Cell(col, row, cell))
    return wxString();
  return wxString::FromUTF8(cell.text.data(), cell.text.size());
}

wxGridCellAttr* TNivraDataSource::GetAttr(int, int, wxGridCellAttr::wxAttrKind) {
  if (cellAttr_ != nullptr)
    cellAttr_->IncRef();
  return cellAttr_;
}

}  // namespace nivra
