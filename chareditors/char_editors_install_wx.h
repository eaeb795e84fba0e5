// The character and taxon editors in the editor program.
#pragma once

namespace nivra {

// Registers the view kinds of the character and taxon editors ("Character
// edit", "Item edit", "Image settings") that are built. The program calls it
// with InstallAttributeEditors, before InstallDirectivesWindows and before
// the templates are made.
void InstallCharacterEditors();

}  // namespace nivra
