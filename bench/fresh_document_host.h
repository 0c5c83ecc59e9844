#pragma once
// The running Word of an in-process benchmark: a new application with one
// empty document at every attach, so each round starts afresh.
#include <memory>
#include <string>

#include "core/word_connection.h"
#include "platform/word/word.h"

namespace benchhost {

class FreshDocumentHost : public qcore::WordHost {
 public:
  std::unique_ptr<qword::Application> app;
  qword::Application& Attach() override {
    app = std::make_unique<qword::Application>();
    app->SetTemplateLoader([](const std::string&) { return qword::Document{}; });
    app->AddDocument("");
    return *app;
  }
  qword::Application& Start() override { return Attach(); }
  void Commit() override {}
};

}  // namespace benchhost
