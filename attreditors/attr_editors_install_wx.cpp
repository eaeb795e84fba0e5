#include "attreditors/attr_editors_install_wx.h"

#include "attreditors/attr_tree_view_wx.h"
#include "attreditors/grid_frame_wx.h"

namespace nivra {

void InstallAttributeEditors() {
  // The attribute text editor is a pane of the grid and the trees, not a
  // view of its own.
  RegisterAttrGridView();
  RegisterAttrTreeView();
}

}  // namespace nivra
