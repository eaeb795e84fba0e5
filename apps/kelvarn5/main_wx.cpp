// The annotation editor: the application object reads the command line,
// shows the main window and opens the data set once the loop runs.
#include <wx/app.h>

#include "annotator/shell/kelvaron_app_wx.h"

wxIMPLEMENT_APP(kelvarn::TKelvaronApp);
