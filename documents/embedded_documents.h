// The documents built into the program: the embedded scenario's five, and the
// starter pair of descriptions for a new route. Their tables are generated at
// build time from the text files in documents/text/.
#ifndef SCENGEN_DOCUMENTS_EMBEDDED_DOCUMENTS_H_
#define SCENGEN_DOCUMENTS_EMBEDDED_DOCUMENTS_H_

#include <span>
#include <string_view>

enum class EmbeddedDocument {
  Line,           // the line description (documents/text/linea.txt)
  Train,          // the train description (treno.txt)
  Notes,          // the notes (note.txt)
  SlowdownOrder,  // the slow-down order (rallentamenti.txt)
  Timetable,      // the timetable sheet (scheda_treno.txt)
  StarterLine,    // the line description that `scengen new` writes (starter_linea.txt)
  StarterTrain,   // the train description that `scengen new` writes (starter_treno.txt)
};

// The table of `document`: its lines in Windows-1252, without line ends, in
// order, then the end marker as the last element.
std::span<const std::string_view> documentTable(EmbeddedDocument document);

#endif  // SCENGEN_DOCUMENTS_EMBEDDED_DOCUMENTS_H_
