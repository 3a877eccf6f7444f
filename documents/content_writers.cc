/*
 * Five writers, each looking up one embedded document's table by its enumerator and handing it to
 * writeDocumentLines, which stops at the table's end marker.
 */
#include "documents/content_writers.h"

#include "documents/document_writer.h"
#include "documents/embedded_documents.h"

void dati_linea(ByteSink& out) { writeDocumentLines(documentTable(EmbeddedDocument::Line), out); }

void dati_treno(ByteSink& out) { writeDocumentLines(documentTable(EmbeddedDocument::Train), out); }

void dati_note(ByteSink& out) { writeDocumentLines(documentTable(EmbeddedDocument::Notes), out); }

void dati_rallentamenti(ByteSink& out) { writeDocumentLines(documentTable(EmbeddedDocument::SlowdownOrder), out); }

void dati_scheda(ByteSink& out) { writeDocumentLines(documentTable(EmbeddedDocument::Timetable), out); }
