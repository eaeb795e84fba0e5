/*
 * Registers one factory lambda for each of the three editor view kinds; each lambda returns a new
 * view of its matching class.
 */
#include "chareditors/char_editors_install_wx.h"

#include "chareditors/char_edit_view_wx.h"
#include "chareditors/image_settings_view_wx.h"
#include "chareditors/item_edit_view_wx.h"
#include "shell/doc_template_wx.h"
#include "shell/template_table.h"

namespace nivra {

void InstallCharacterEditors() {
  RegisterViewKind(kViewCharEdit, [] { return new TCharEditView(); });
  RegisterViewKind(kViewItemEdit, [] { return new TItemEditView(); });
  RegisterViewKind(kViewImageSettings, [] { return new TImageSettingsView(); });
}

}  // namespace nivra
