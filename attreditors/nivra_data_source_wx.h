// The attribute grid's table: rows and columns counted from the master
// record's lists, every cell computed from the data set when it is drawn
// (attreditors/nivra_data_source.h), nothing stored. The grid never
// changes data through the table: all changes go through the document.
#pragma once

#include <wx/grid.h>

#include <cstdint>
#include <functional>

#include "attreditors/nivra_data_source.h"

namespace nivra {

class ExceptionBase;
class TNivraDocument;

class TNivraDataSource : public wxGridTableBase {
 public:
  // `doc` (not owned) may be null: the grid is then empty.
  explicit TNivraDataSource(TNivraDocument* doc);
  ~TNivraDataSource() override;
  TNivraDataSource(const TNivraDataSource&) = delete;
  TNivraDataSource& operator=(const TNivraDataSource&) = delete;

  // The data set goes (a revert): the table shows nothing from now on.
  void ForgetDocument() { doc_ = nullptr; }
  TNivraDocument* Document() const { return doc_; }

  // The counts of the data set (0 without a master record).
  int GetNumberRows() override;
  int GetNumberCols() override;
  // The cell's text (what a copy takes).
  wxString GetValue(int row, int col) override;
  void SetValue(int, int, const wxString&) override {}
  bool IsEmptyCell(int, int) override { return false; }
  // One shared attribute, handed out with a reference each.
  wxGridCellAttr* GetAttr(int row, int col, wxGridCellAttr::wxAttrKind kind) override;
  bool CanHaveAttributes() override { return true; }
  // The grid's own row and column changes change nothing here.
  bool InsertRows(size_t, size_t) override { return true; }
  bool AppendRows(size_t) override { return true; }
  bool DeleteRows(size_t, size_t) override { return true; }
  bool InsertCols(size_t, size_t) override { return true; }
  bool AppendCols(size_t) override { return true; }
  bool DeleteCols(size_t, size_t) override { return true; }

  // The content of (column, row), headings -1 and -2 included. A record
  // the data set cannot give leaves the cell empty and goes to the failure
  // handler. False when the cell is left to the grid's defaults.
  bool Cell(int32_t column, int32_t row, TGridCell& cell);
  // Called for each lookup that failed while a cell was computed (from
  // inside a paint: it must show nothing there).
  void SetFailureHandler(std::function<void(const ExceptionBase&)> handler) {
    onFailure_ = std::move(handler);
  }

  // The attribute every cell gets (its renderer is the grid's cell type).
  void SetCellAttr(wxGridCellAttr* attr);

 private:
  TNivraDocument* doc_;
  wxGridCellAttr* cellAttr_ = nullptr;  // one reference held
  std::function<void(const ExceptionBase&)> onFailure_;
};

}  // namespace nivra
