// The attribute editors in the editor program.
#pragma once

namespace nivra {

// Registers the view kinds of the attribute editors ("Attribute edit
// (grid)", "Attribute edit (trees)") that are built. The program calls it
// before InstallDirectivesWindows, which gives a data set its action-sets
// window as first window for as long as the trees are not registered, and
// before the templates are made.
void InstallAttributeEditors();

}  // namespace nivra
