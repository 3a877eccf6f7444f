#include "documents/content_writers.h"

#include "app/file_names.h"
#include "documents/document_writer.h"
#include "documents/embedded_documents.h"

void dati_linea(ReplacedFileSet& files, const std::string& folder, const std::string& routeName) {
  writeDocument(files, pathInFolder(folder, lineDescriptionName(routeName)), documentTable(EmbeddedDocument::Line));
}

void dati_treno(ReplacedFileSet& files, const std::string& folder, const std::string& routeName,
                const std::string& trainName) {
  writeDocument(files, pathInFolder(folder, trainDescriptionName(routeName, trainName)),
                documentTable(EmbeddedDocument::Train));
}

void dati_note(ReplacedFileSet& files, const std::string& folder, const std::string& routeName,
               const std::string& trainName) {
  writeDocument(files, pathInFolder(folder, notesName(routeName, trainName)), documentTable(EmbeddedDocument::Notes));
}

void dati_rallentamenti(ReplacedFileSet& files, const std::string& folder, const std::string& routeName,
                        const std::string& trainName) {
  writeDocument(files, pathInFolder(folder, slowdownOrderName(routeName, trainName)),
                documentTable(EmbeddedDocument::SlowdownOrder));
}

void dati_scheda(ReplacedFileSet& files, const std::string& folder, const std::string& routeName,
                 const std::string& trainName) {
  writeDocument(files, pathInFolder(folder, timetableName(routeName, trainName)),
                documentTable(EmbeddedDocument::Timetable));
}
