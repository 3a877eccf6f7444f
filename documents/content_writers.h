// The five writers of the embedded scenario's documents. Each replaces its
// file in `folder` whole, named by the file-name rule. Throw FileError.
#ifndef SCENGEN_DOCUMENTS_CONTENT_WRITERS_H_
#define SCENGEN_DOCUMENTS_CONTENT_WRITERS_H_

#include <string>

void dati_linea(const std::string& folder, const std::string& routeName);
void dati_treno(const std::string& folder, const std::string& routeName, const std::string& trainName);
void dati_note(const std::string& folder, const std::string& routeName, const std::string& trainName);
void dati_rallentamenti(const std::string& folder, const std::string& routeName, const std::string& trainName);
void dati_scheda(const std::string& folder, const std::string& routeName, const std::string& trainName);

#endif  // SCENGEN_DOCUMENTS_CONTENT_WRITERS_H_
