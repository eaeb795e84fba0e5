// main() for window tests: answers --gtest_list_tests without a display,
// starts wx otherwise, turns every wx assertion into a test failure and sends
// wx's log to standard error so that no modal box waits for a click.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdio>

namespace {

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str().data(), line)
      << "wx assertion failed in " << func.utf8_str().data() << ": " << cond.utf8_str().data()
      << " " << msg.utf8_str().data();
}

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests (CTest's discovery) needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  wxSetAssertHandler(FailOnAssert);
  wxApp::SetInstance(new wxApp());
  if (!wxEntryStart(argc, argv)) {
    fprintf(stderr, "cannot start wxWidgets (no display?)\n");
    return 1;
  }
  wxLog::SetActiveTarget(new wxLogStderr);
  if (wxTheApp != nullptr) wxTheApp->CallOnInit();
  int rc = RUN_ALL_TESTS();
  wxEntryCleanup();
  return rc;
}
