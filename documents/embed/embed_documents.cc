// scengen_embed: the build step that turns the document text files into the
// C++ source of the embedded document tables.
//
//   scengen_embed OUTPUT.cc ENUMERATOR FILE [ENUMERATOR FILE ...]
//
// Each FILE becomes the table that documentTable(EmbeddedDocument::ENUMERATOR)
// returns. A file that cannot be embedded (see documentLines) stops the build
// with a message naming the file, the line and the reason, and no output is
// written.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "documents/document_text.h"

namespace {

struct Document {
  std::string enumerator;
  std::string path;
  std::vector<std::string> lines;
};

// A C++ string literal holding exactly `bytes`. Letters, digits, blanks and a
// few harmless punctuation marks stand as themselves, so the generated source
// stays readable; every other byte (quotes, backslashes, bytes above 127, ...)
// is a three-digit octal escape, which can never run into the next character.
std::string cppLiteral(std::string_view bytes) {
  static constexpr std::string_view kPlain =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ,.()[]-_+:'|/";
  std::string out = "\"";
  for (char c : bytes) {
    if (kPlain.find(c) != std::string_view::npos) {
      out += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned char>(c));
      out += escape;
    }
  }
  return out + "\"";
}

// The file's base name with anything that could upset a line comment left out.
std::string commentSafeName(const std::string& path) {
  std::string out;
  for (char c : std::filesystem::path(path).filename().string())
    if (c >= 0x20 && c < 0x7F && c != '\\') out += c;
  return out;
}

std::string generatedSource(const std::vector<Document>& documents) {
  std::ostringstream out;
  out << "// Generated at build time by scengen_embed from the document text files.\n"
      << "// Do not edit: edit the text files in documents/text/ instead.\n"
      << "#include <span>\n#include <string_view>\n\n"
      << "#include \"documents/document_text.h\"\n#include \"documents/embedded_documents.h\"\n\n"
      << "namespace {\n";
  for (const Document& d : documents) {
    out << "\n// " << commentSafeName(d.path) << ": " << d.lines.size() << " lines\n"
        << "constexpr std::string_view k" << d.enumerator << "[] = {\n";
    for (const std::string& line : d.lines) out << "    {" << cppLiteral(line) << ", " << line.size() << "},\n";
    out << "    kEndMarker,\n};\n";
  }
  out << "\n}  // namespace\n\n"
      << "std::span<const std::string_view> documentTable(EmbeddedDocument document) {\n"
      << "  switch (document) {\n";
  for (const Document& d : documents)
    out << "    case EmbeddedDocument::" << d.enumerator << ":\n      return k" << d.enumerator << ";\n";
  out << "  }\n  return {};\n}\n";
  return out.str();
}

bool readFile(const std::string& path, std::string* content) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *content = s.str();
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc % 2 != 0) {
    std::cerr << "usage: scengen_embed OUTPUT.cc ENUMERATOR FILE [ENUMERATOR FILE ...]\n";
    return 2;
  }
  std::string output = argv[1];
  std::vector<Document> documents;
  bool refused = false;
  for (int i = 2; i < argc; i += 2) {
    Document d{argv[i], argv[i + 1], {}};
    std::string text;
    if (!readFile(d.path, &text)) {
      std::cerr << d.path << ": error: cannot read the document\n";
      refused = true;
      continue;
    }
    DocumentTextError error;
    std::optional<std::vector<std::string>> lines = documentLines(text, &error);
    if (!lines) {
      std::cerr << d.path;
      if (error.line > 0) std::cerr << ':' << error.line;
      std::cerr << ": error: " << error.message << "\n";
      refused = true;
      continue;
    }
    d.lines = std::move(*lines);
    documents.push_back(std::move(d));
  }
  if (refused) {
    std::cerr << "scengen_embed: a document cannot be embedded; the program is not built\n";
    return 1;
  }

  std::error_code ec;
  std::filesystem::path target(output);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  std::string temporary = output + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << generatedSource(documents);
    out.close();
    if (!out) {
      std::cerr << "scengen_embed: cannot write " << temporary << "\n";
      std::filesystem::remove(temporary, ec);
      return 1;
    }
  }
  std::filesystem::rename(temporary, target, ec);
  if (ec) {
    std::cerr << "scengen_embed: cannot write " << output << ": " << ec.message() << "\n";
    std::filesystem::remove(temporary, ec);
    return 1;
  }
  return 0;
}
