#include "documents/document_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/file_error.h"
#include "app/file_names.h"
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
  const std::string_view table[] = {"[generale]", "  lead", "trail  ", "", "in   ner", "Validit\xE0 \xBD",
                                    "", kEndMarker, "never written", kEndMarker};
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
  {
    ReplacedFileSet files;
    writeDocument(files, path, table);
    EXPECT_EQ(slurp(path).size(), 5000u + 27u);  // replaced only when the set is committed
    files.commit();
  }
  EXPECT_EQ(slurp(path), "a\r\n\r\nb \r\n");
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"doc.txt"});  // no temporary left behind

  const std::string_view empty[] = {kEndMarker};
  ReplacedFileSet files;
  writeDocument(files, path, empty);
  files.commit();
  EXPECT_EQ(slurp(path), "");
}

TEST(DocumentWriterTest, AFileThatCannotBeWrittenIsAFileError) {
  TestFolder folder;
  const std::string_view table[] = {"a", kEndMarker};
  ReplacedFileSet files;
  EXPECT_THROW(writeDocument(files, folder.file("missing/doc.txt"), table), FileError);
  EXPECT_THROW(dati_linea(files, folder.file("missing"), "Tarsenna"), FileError);
  EXPECT_EQ(folder.entries(), std::vector<std::string>{});
}

struct Writer {
  void (*write)(ReplacedFileSet& files, const std::string& folder);
  const char* fileName;
  EmbeddedDocument document;
  const char* source;  // under documents/text/
};

using Files = ReplacedFileSet;

const Writer kWriters[] = {
    {[](Files& files, const std::string& f) { dati_linea(files, f, "Tarsenna"); }, "Tarsenna_linea.txt",
     EmbeddedDocument::Line, "linea.txt"},
    {[](Files& files, const std::string& f) { dati_treno(files, f, "Tarsenna", "IR 7713"); }, "Tarsenna_IR 7713-.txt",
     EmbeddedDocument::Train, "treno.txt"},
    {[](Files& files, const std::string& f) { dati_note(files, f, "Tarsenna", "IR 7713"); },
     "Tarsenna_IR 7713_note.txt", EmbeddedDocument::Notes, "note.txt"},
    {[](Files& files, const std::string& f) { dati_rallentamenti(files, f, "Tarsenna", "IR 7713"); },
     "Tarsenna_IR 7713_rallentamenti.txt", EmbeddedDocument::SlowdownOrder, "rallentamenti.txt"},
    {[](Files& files, const std::string& f) { dati_scheda(files, f, "Tarsenna", "IR 7713"); },
     "Tarsenna_IR 7713_scheda_treno.txt", EmbeddedDocument::Timetable, "scheda_treno.txt"},
};

// The five writers into one set, committed.
void writeAll(const std::string& folder) {
  ReplacedFileSet files;
  for (const Writer& w : kWriters) w.write(files, folder);
  files.commit();
}

TEST(DocumentWriterTest, FiveWritersFiveFilesUnderTheFileNameRule) {
  TestFolder folder;
  writeAll(folder.path());
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{"Tarsenna_IR 7713-.txt", "Tarsenna_IR 7713_note.txt",
                                                        "Tarsenna_IR 7713_rallentamenti.txt",
                                                        "Tarsenna_IR 7713_scheda_treno.txt", "Tarsenna_linea.txt"}));
  for (const Writer& w : kWriters) {
    std::string content = slurp(folder.file(w.fileName));
    EXPECT_EQ(content, crlfJoined(documentTable(w.document))) << w.fileName;
    EXPECT_EQ(content.find("riferimento fine del file"), std::string::npos) << w.fileName;
    // Every line ends with CR LF, and no CR or LF stands alone.
    size_t crlf = 0, pos = 0;
    while ((pos = content.find("\r\n", pos)) != std::string::npos) ++crlf, pos += 2;
    EXPECT_EQ(std::count(content.begin(), content.end(), '\r'), static_cast<std::ptrdiff_t>(crlf)) << w.fileName;
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), static_cast<std::ptrdiff_t>(crlf)) << w.fileName;
    EXPECT_EQ(crlf, documentTable(w.document).size() - 1) << w.fileName;
  }
  // A trailing blank and an empty first line reach the files as they stand.
  EXPECT_NE(slurp(folder.file("Tarsenna_IR 7713-.txt")).find("\r\norologio,    18              23            30 \r\n"),
            std::string::npos);
  EXPECT_EQ(slurp(folder.file("Tarsenna_IR 7713_rallentamenti.txt")).substr(0, 2), "\r\n");
  EXPECT_TRUE(slurp(folder.file("Tarsenna_linea.txt")).ends_with("\r\n[fine]\r\n"));
  // Only the train description carries the dash before ".txt".
  for (const std::string& name : folder.entries())
    EXPECT_EQ(name.find('-') != std::string::npos, name == "Tarsenna_IR 7713-.txt") << name;
}

TEST(DocumentWriterTest, ARunOverEarlierLongerFilesLeavesOnlyTheNewContent) {
  TestFolder folder;
  for (const Writer& w : kWriters) std::ofstream(folder.file(w.fileName)) << std::string(300000, 'z');
  writeAll(folder.path());
  for (const Writer& w : kWriters)
    EXPECT_EQ(slurp(folder.file(w.fileName)), crlfJoined(documentTable(w.document))) << w.fileName;
  EXPECT_EQ(folder.entries().size(), 5u);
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
