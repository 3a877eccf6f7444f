// The five writers of the embedded scenario's documents. Each adds its file
// in `folder`, named by the file-name rule, to `files` and writes into it the
// lines of its embedded table, each followed by CR LF; the file replaces the
// earlier one when `files` is committed. Throw FileError.
#ifndef SCENGEN_DOCUMENTS_CONTENT_WRITERS_H_
#define SCENGEN_DOCUMENTS_CONTENT_WRITERS_H_

#include <string>

#include "app/platform.h"

// Writes the line description, ROUTE_linea.txt.
void dati_linea(ReplacedFileSet& files, const std::string& folder, const std::string& routeName);
// Writes the train description, ROUTE_TRAIN-.txt.
void dati_treno(ReplacedFileSet& files, const std::string& folder, const std::string& routeName,
                const std::string& trainName);
// Writes the notes, ROUTE_TRAIN_note.txt.
void dati_note(ReplacedFileSet& files, const std::string& folder, const std::string& routeName,
               const std::string& trainName);
// Writes the slow-down order, ROUTE_TRAIN_rallentamenti.txt.
void dati_rallentamenti(ReplacedFileSet& files, const std::string& folder, const std::string& routeName,
                        const std::string& trainName);
// Writes the timetable sheet, ROUTE_TRAIN_scheda_treno.txt.
void dati_scheda(ReplacedFileSet& files, const std::string& folder, const std::string& routeName,
                 const std::string& trainName);

#endif  // SCENGEN_DOCUMENTS_CONTENT_WRITERS_H_
