// Writes the seed inputs that come from the embedded scenario, byte for byte
// as the run writes its description files (Windows-1252, CR LF):
//   COMPILE_DIR/embedded_scenario    line, 0x1E, train (the compile target's form)
//   COMPILE_DIR/embedded_line_only   the line description with no train
//   READER_DIR/embedded_line         the line description (the reader target
//   READER_DIR/embedded_train        reads from the second byte on)
//   CHECK_DIR/...                    the compile seeds again: the check
//                                    target takes the compile's form
//
// usage: fuzz_seeds COMPILE_DIR READER_DIR [CHECK_DIR] (created when missing)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/byte_sink.h"
#include "documents/document_writer.h"
#include "documents/embedded_documents.h"

namespace {

std::string document(EmbeddedDocument which) {
  StringSink sink;
  writeDocumentLines(documentTable(which), sink);
  return sink.data;
}

bool writeSeed(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  if (!out) std::fprintf(stderr, "fuzz_seeds: cannot write '%s'\n", path.c_str());
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s COMPILE_DIR READER_DIR [CHECK_DIR]\n", argv[0]);
    return 1;
  }
  const std::string compileDir = argv[1], readerDir = argv[2], checkDir = argc == 4 ? argv[3] : "";
  std::error_code error;
  for (const std::string& dir : {compileDir, readerDir, checkDir})
    if (!dir.empty()) std::filesystem::create_directories(dir, error);
  const std::string line = document(EmbeddedDocument::Line), train = document(EmbeddedDocument::Train);
  bool ok = true;
  for (const std::string& dir : {compileDir, checkDir}) {
    if (dir.empty()) continue;
    ok = ok && writeSeed(dir + "/embedded_scenario", line + '\x1e' + train) &&
         writeSeed(dir + "/embedded_line_only", line);
  }
  ok = ok &&
       // The reader target takes its first byte as the order of reads:
       // 0x00 reads text fields only, 0x54 one text field, then three
       // 32-bit numbers, in turn.
       writeSeed(readerDir + "/embedded_line", '\x00' + line) &&
       writeSeed(readerDir + "/embedded_train", '\x54' + train);
  return ok ? 0 : 1;
}
