// The five writers of the embedded scenario's documents. Each replaces its
// file in `folder` whole, named by the file-name rule, with the lines of its
// embedded table, each followed by CR LF. Throw FileError.
#ifndef SCENGEN_DOCUMENTS_CONTENT_WRITERS_H_
#define SCENGEN_DOCUMENTS_CONTENT_WRITERS_H_

#include <string>

// Writes the line description, ROUTE_linea.txt.
void dati_linea(const std::string& folder, const std::string& routeName);
// Writes the train description, ROUTE_TRAIN-.txt.
void dati_treno(const std::string& folder, const std::string& routeName, const std::string& trainName);
// Writes the notes, ROUTE_TRAIN_note.txt.
void dati_note(const std::string& folder, const std::string& routeName, const std::string& trainName);
// Writes the slow-down order, ROUTE_TRAIN_rallentamenti.txt.
void dati_rallentamenti(const std::string& folder, const std::string& routeName, const std::string& trainName);
// Writes the timetable sheet, ROUTE_TRAIN_scheda_treno.txt.
void dati_scheda(const std::string& folder, const std::string& routeName, const std::string& trainName);

#endif  // SCENGEN_DOCUMENTS_CONTENT_WRITERS_H_
