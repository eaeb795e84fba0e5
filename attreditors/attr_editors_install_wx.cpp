#include "attreditors/attr_editors_install_wx.h"

namespace nivra {

void InstallAttributeEditors() {
  // The attribute grid and the attribute trees register here once they
  // exist; the attribute text editor is a pane of theirs, not a view.
}

}  // namespace nivra
