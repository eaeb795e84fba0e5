#include "store/store_messages.h"

#include "platform/prompt.h"

namespace nivra {

namespace {

// Shows both kinds through the program's prompt, as the diagnostic output
// would: the failure's caption and body, the warning icon, one OK button.
class PromptMessages : public TStoreMessages {
 public:
  void ShowMessage(const std::string& text, const std::string& caption) override {
    AskUser(text, caption, PromptButtons::kOk, PromptIcon::kError);
  }
  void ReportFailure(const ExceptionBase& ex) override {
    struct Out : DiagOutput {
      void Output(const char* text, const char* title, int severity) override {
        DiagMessage m = FormatDiagMessage(text, title, severity);
        AskUser(m.body, m.caption, PromptButtons::kOk, PromptIcon::kWarning);
      }
    } out;
    ex.Report(out, nullptr);
  }
};

PromptMessages gDefault;
TStoreMessages* gSink = &gDefault;

}  // namespace

TStoreMessages& StoreMessages() {
  return *gSink;
}

TStoreMessages* SetStoreMessages(TStoreMessages* sink) {
  TStoreMessages* old = gSink;
  gSink = sink != nullptr ? sink : &gDefault;
  return old;
}

}  // namespace nivra
