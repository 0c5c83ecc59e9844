// The batch editor's content replacement alone, in process: the documents of
// a folder collected, each opened, its text replaced, saved and closed, as
// the dialog's run does, without the program's start, the dialog or the
// host's steps. Prints the documents saved and the time taken.
// Usage: bat_replace FOLDER FIND REPLACEMENT
#include <chrono>
#include <cstdio>
#include <string>

#include "documents/batch_files.h"
#include "documents/batch_operations.h"
#include "platform/runtime/failure.h"
#include "platform/word/word.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s FOLDER FIND REPLACEMENT\n", argv[0]);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const qdocs::Pairs pairs = {{argv[2], argv[3]}};
  qword::Application app;
  int saved = 0, failed = 0;
  for (const std::string& path : qdocs::CollectDocFiles(argv[1], "*.docx", true)) {
    try {
      qword::Doc doc = app.Open(path);
      for (const std::string& p : qdocs::ChangeFileContent(doc, pairs)) std::fprintf(stderr, "%s: %s\n", path.c_str(), p.c_str());
      doc.Save();
      doc.Close();
      ++saved;
    } catch (const qrt::RuntimeError& e) {
      std::fprintf(stderr, "%s: %s\n", path.c_str(), e.description().c_str());
      ++failed;
    }
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d %d %.1f\n", saved, failed, ms);
  return failed == 0 ? 0 : 1;
}
