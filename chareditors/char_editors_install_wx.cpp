#include "chareditors/char_editors_install_wx.h"

namespace nivra {

void InstallCharacterEditors() {
  // "Character edit", "Item edit" and "Image settings" register here once
  // they exist.
}

}  // namespace nivra
