#include "documents/document_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/file_error.h"
#include "base/platform.h"
#include "documents/content_writers.h"
#include "documents/document_text.h"
#include "documents/embedded_documents.h"
#include "tests/test_folder.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string written(std::span<const std::string_view> table) {
  StringSink sink;
  writeDocumentLines(table, sink);
  return sink.data;
}

// The document of `table` as it must reach the file.
std::string crlfJoined(std::span<const std::string_view> table) {
  std::string out;
  for (std::string_view line : table) {
    if (line == kEndMarker) break;
    out.append(line).append("\r\n");
  }
  return out;
}

TEST(DocumentWriterTest, WritesEachLineAsStoredFollowedByCrLf) {
  const std::string_view table[] = {"[generale]", "  lead",        "trail  ", "", "in   ner", "Validit\xE0 \xBD", "",
                                    kEndMarker,   "never written", kEndMarker};
  EXPECT_EQ(written(table), "[generale]\r\n  lead\r\ntrail  \r\n\r\nin   ner\r\nValidit\xE0 \xBD\r\n\r\n");
}

TEST(DocumentWriterTest, StopsOnlyAtTheExactEndMarker) {
  // Near misses of the marker are ordinary lines.
  const std::string_view table[] = {"Riferimento fine del file", "riferimento fine del file ",
                                    " riferimento fine del file", "riferimento fine del fil", kEndMarker};
  EXPECT_EQ(written(table),
            "Riferimento fine del file\r\nriferimento fine del file \r\n riferimento fine del file\r\n"
            "riferimento fine del fil\r\n");
  const std::string_view onlyMarker[] = {kEndMarker, "after"};
  EXPECT_EQ(written(onlyMarker), "");
}

TEST(DocumentWriterTest, ReplacesALongerEarlierFileWhole) {
  TestFolder folder;
  std::string path = folder.file("doc.txt");
  std::ofstream(path, std::ios::binary) << std::string(5000, 'x') << "riferimento fine del file\r\n";
  const std::string_view table[] = {"a", "", "b ", kEndMarker};
  SystemFileSystem fileSystem;
  {
    ReplacedFileSet files(fileSystem);
    writeDocumentLines(table, files.add(path));
    EXPECT_EQ(slurp(path).size(), 5000u + 27u);  // replaced only when the set is committed
    files.commit();
  }
  EXPECT_EQ(slurp(path), "a\r\n\r\nb \r\n");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"doc.txt"});  // no temporary left behind

  const std::string_view empty[] = {kEndMarker};
  ReplacedFileSet files(fileSystem);
  writeDocumentLines(empty, files.add(path));
  files.commit();
  EXPECT_EQ(slurp(path), "");
}

TEST(DocumentWriterTest, AFileThatCannotBeWrittenIsAFileError) {
  TestFolder folder;
  const std::string_view table[] = {"a", kEndMarker};
  SystemFileSystem fileSystem;
  ReplacedFileSet files(fileSystem);
  EXPECT_THROW(writeDocumentLines(table, files.add(folder.file("missing/doc.txt"))), FileError);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

struct Writer {
  void (*write)(ByteSink& out);
  EmbeddedDocument document;
  const char* source;  // under documents/text/
  const char* name;    // the file it is written to in a run
};

const Writer kWriters[] = {
    {dati_linea, EmbeddedDocument::Line, "linea.txt", "the line description"},
    {dati_treno, EmbeddedDocument::Train, "treno.txt", "the train description"},
    {dati_note, EmbeddedDocument::Notes, "note.txt", "the notes"},
    {dati_rallentamenti, EmbeddedDocument::SlowdownOrder, "rallentamenti.txt", "the slow-down order"},
    {dati_scheda, EmbeddedDocument::Timetable, "scheda_treno.txt", "the timetable sheet"},
};

std::string writtenBy(const Writer& w) {
  StringSink sink;
  w.write(sink);
  return sink.data;
}

TEST(DocumentWriterTest, FiveWritersWriteTheirTablesWithCrLf) {
  for (const Writer& w : kWriters) {
    const std::string content = writtenBy(w);
    EXPECT_EQ(content, crlfJoined(documentTable(w.document))) << w.name;
    EXPECT_EQ(content.find("riferimento fine del file"), std::string::npos) << w.name;
    // Every line ends with CR LF, and no CR or LF stands alone.
    size_t crlf = 0, pos = 0;
    while ((pos = content.find("\r\n", pos)) != std::string::npos) ++crlf, pos += 2;
    EXPECT_EQ(std::count(content.begin(), content.end(), '\r'), static_cast<std::ptrdiff_t>(crlf)) << w.name;
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), static_cast<std::ptrdiff_t>(crlf)) << w.name;
    EXPECT_EQ(crlf, documentTable(w.document).size() - 1) << w.name;
  }
  // A trailing blank and an empty first line reach the files as they stand.
  EXPECT_NE(writtenBy(kWriters[1]).find("\r\norologio,    18              23            30 \r\n"), std::string::npos);
  EXPECT_EQ(writtenBy(kWriters[3]).substr(0, 2), "\r\n");
  EXPECT_TRUE(writtenBy(kWriters[0]).ends_with("\r\n[fine]\r\n"));
}

// The tables built into the program hold exactly the lines of the text files
// in the source tree, byte for byte after the conversion to Windows-1252:
// nothing is lost, added or altered on the way through the generated source.
TEST(DocumentWriterTest, EmbeddedTablesMatchTheirSourceFiles) {
  for (const Writer& w : kWriters) {
    std::string source = slurp(std::string(SCENGEN_SOURCE_DIR) + "/documents/text/" + w.source);
    DocumentTextError error;
    std::optional<std::vector<std::string>> lines = documentLines(source, &error);
    ASSERT_TRUE(lines) << w.source << ":" << error.line << ": " << error.message;
    std::span<const std::string_view> table = documentTable(w.document);
    ASSERT_EQ(table.size(), lines->size() + 1) << w.source;
    for (size_t i = 0; i < lines->size(); ++i) EXPECT_EQ(table[i], (*lines)[i]) << w.source << " line " << i + 1;
    EXPECT_EQ(table.back(), kEndMarker) << w.source;
  }
}

}  // namespace
