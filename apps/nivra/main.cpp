// The data-set editor: the application object starts the shell.
#include <wx/app.h>

#include "shell/nivra_app_wx.h"

wxIMPLEMENT_APP(nivra::TNivraApp);
