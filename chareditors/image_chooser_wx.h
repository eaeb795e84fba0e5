// The one way the images page asks for an image, video or sound file or URL:
// the open dialog with preview of the kind, and the decision under which
// name the choice is stored (its bare title when the data set's image path
// finds that very file, otherwise, when the user agrees, its full path or
// URL). The process's working folder is never changed: relative entries of
// the image path are taken from the data set's folder.
#pragma once

#include <string>

class wxWindow;

namespace nivra {

class TNivraDocument;

// Runs the chooser over `owner`. `name` gives the file to start with (empty:
// none) and receives the name to store. False when nothing was chosen (the
// dialog cancelled, or the data set was never saved: then "Data set not
// saved" is shown).
bool ChooseImageOrSoundFile(wxWindow* owner, std::string& name, TNivraDocument* doc, bool sound);

}  // namespace nivra
