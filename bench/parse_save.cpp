// A process that does nothing but one parse and one save of a document, as
// the host saves its working copy: the floor a command on that document
// stands on. Used by bench_host: parse_save IN OUT.
#include <cstdio>
#include <exception>

#include "platform/system/memory.h"
#include "platform/word/docx.h"

int main(int argc, char** argv) {
  qsys::TuneHeapForShortRun();  // as the programs start
  if (argc != 3) {
    std::fprintf(stderr, "usage: parse_save IN OUT\n");
    return 2;
  }
  try {
    qword::WriteDocx(*qword::ReadDocx(argv[1]), argv[2], false);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "parse_save: %s\n", e.what());
    return 1;
  }
  return 0;
}
