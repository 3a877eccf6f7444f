// The five writers of the embedded scenario's documents. Each writes the
// lines of its embedded table, each followed by CR LF, into the sink it is
// handed; where the bytes go (which file, replaced how) is the caller's.
#ifndef SCENGEN_DOCUMENTS_CONTENT_WRITERS_H_
#define SCENGEN_DOCUMENTS_CONTENT_WRITERS_H_

#include "base/byte_sink.h"

// The line description, ROUTE_linea.txt.
void dati_linea(ByteSink& out);
// The train description, ROUTE_TRAIN-.txt.
void dati_treno(ByteSink& out);
// The notes, ROUTE_TRAIN_note.txt.
void dati_note(ByteSink& out);
// The slow-down order, ROUTE_TRAIN_rallentamenti.txt.
void dati_rallentamenti(ByteSink& out);
// The timetable sheet, ROUTE_TRAIN_scheda_treno.txt.
void dati_scheda(ByteSink& out);

#endif  // SCENGEN_DOCUMENTS_CONTENT_WRITERS_H_
