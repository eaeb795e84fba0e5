/*
 * Supplies the default reporter, one static instance that drops every error and answers each
 * question with OK.
 */
#include "annotator/core/error_reporter.h"

namespace kelvarn {

namespace {
class TSilentReporter : public TErrorReporter {
 public:
  void ShowError(const std::string&) override {}
  int AskContinue(const std::string&) override { return kOk; }
};
}  // namespace

TErrorReporter& SilentReporter() {
  static TSilentReporter reporter;
  return reporter;
}

}  // namespace kelvarn
