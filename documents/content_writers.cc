#include "documents/content_writers.h"

#include "app/file_names.h"
#include "documents/document_writer.h"
#include "documents/embedded_documents.h"

void dati_linea(const std::string& folder, const std::string& routeName) {
  writeDocument(pathInFolder(folder, lineDescriptionName(routeName)), documentTable(EmbeddedDocument::Line));
}

void dati_treno(const std::string& folder, const std::string& routeName, const std::string& trainName) {
  writeDocument(pathInFolder(folder, trainDescriptionName(routeName, trainName)),
                documentTable(EmbeddedDocument::Train));
}

void dati_note(const std::string& folder, const std::string& routeName, const std::string& trainName) {
  writeDocument(pathInFolder(folder, notesName(routeName, trainName)), documentTable(EmbeddedDocument::Notes));
}

void dati_rallentamenti(const std::string& folder, const std::string& routeName, const std::string& trainName) {
  writeDocument(pathInFolder(folder, slowdownOrderName(routeName, trainName)),
                documentTable(EmbeddedDocument::SlowdownOrder));
}

void dati_scheda(const std::string& folder, const std::string& routeName, const std::string& trainName) {
  writeDocument(pathInFolder(folder, timetableName(routeName, trainName)),
                documentTable(EmbeddedDocument::Timetable));
}
