// How the storage layer tells the user something without a window of its
// own: a plain message box (text and caption, one OK button) and failures
// that arise where nothing can be thrown (a destructor). The window layer
// may install an implementation; the default shows both through the
// program's prompt (platform/prompt.h).
#pragma once

#include <string>

#include "util/exception.h"

namespace nivra {

class TStoreMessages {
 public:
  virtual ~TStoreMessages() = default;
  // A modal box with the text, the caption and an OK button.
  virtual void ShowMessage(const std::string& text, const std::string& caption) = 0;
  // A failure that could not be thrown, reported as the exception would be.
  virtual void ReportFailure(const ExceptionBase& ex) = 0;
};

// The process-wide sink; never null.
TStoreMessages& StoreMessages();
// Installs a sink (not owned); null restores the default. Returns the old one.
TStoreMessages* SetStoreMessages(TStoreMessages* sink);

// Collects messages, for tests and tools.
class TStoreMessageLog : public TStoreMessages {
 public:
  void ShowMessage(const std::string& text, const std::string& caption) override {
    log += caption + ": " + text + "\n";
    ++count;
  }
  void ReportFailure(const ExceptionBase& ex) override {
    log += std::string("failure: ") + ex.GetMessageText() + "\n";
    ++count;
  }
  std::string log;
  int count = 0;
};

// Installs a sink for the lifetime of the scope.
class TStoreMessagesScope {
 public:
  explicit TStoreMessagesScope(TStoreMessages* sink) : old_(SetStoreMessages(sink)) {}
  ~TStoreMessagesScope() { SetStoreMessages(old_); }
  TStoreMessagesScope(const TStoreMessagesScope&) = delete;
  TStoreMessagesScope& operator=(const TStoreMessagesScope&) = delete;

 private:
  TStoreMessages* old_;
};

}  // namespace nivra
