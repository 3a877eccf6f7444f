#include "documents/content_writers.h"

// The embedded documents arrive with their own change; until then the
// writers are in place and write nothing.
void dati_linea(const std::string&, const std::string&) {}
void dati_treno(const std::string&, const std::string&, const std::string&) {}
void dati_note(const std::string&, const std::string&, const std::string&) {}
void dati_rallentamenti(const std::string&, const std::string&, const std::string&) {}
void dati_scheda(const std::string&, const std::string&, const std::string&) {}
