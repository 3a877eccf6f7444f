# The embedded documents. At build time scengen_embed turns each text file of
# documents/text/ into a table of Windows-1252 lines in a generated source of
# scengen_lib (see documents/embedded_documents.h). It refuses a document that
# cannot be written as it stands (more than 1000 lines, a character without a
# Windows-1252 byte, a CR, invalid UTF-8, a line equal to the end marker), and
# the build then fails with a message naming the file and the line. Editing a
# text file regenerates the tables on the next build.

# Each document: the enumerator of EmbeddedDocument, then its text file.
set(SCENGEN_EMBEDDED_DOCUMENTS
  Line          linea.txt
  Train         treno.txt
  Notes         note.txt
  SlowdownOrder rallentamenti.txt
  Timetable     scheda_treno.txt
  StarterLine   starter_linea.txt
  StarterTrain  starter_treno.txt)

# The conversion is the program's own (documents/document_text.cc with the
# Windows-1252 table of base/windows1252.cc), so what the build accepts is
# exactly what the writers can write.
# It runs at build time: a cross build takes it from a native build of the
# same sources, SCENGEN_EMBED_TOOL (make windows builds it in build/release).
if(CMAKE_CROSSCOMPILING)
  if(NOT SCENGEN_EMBED_TOOL)
    message(FATAL_ERROR "a cross build needs -DSCENGEN_EMBED_TOOL=PATH, the scengen_embed of a native build")
  endif()
  add_executable(scengen_embed IMPORTED)
  set_target_properties(scengen_embed PROPERTIES IMPORTED_LOCATION ${SCENGEN_EMBED_TOOL})
  set(SCENGEN_EMBED_TOOL_FILE ${SCENGEN_EMBED_TOOL})
else()
  add_executable(scengen_embed
    ${CMAKE_SOURCE_DIR}/documents/embed/embed_documents.cc
    ${CMAKE_SOURCE_DIR}/documents/document_text.cc
    ${CMAKE_SOURCE_DIR}/base/windows1252.cc)
  target_include_directories(scengen_embed PRIVATE ${CMAKE_SOURCE_DIR})
  set(SCENGEN_EMBED_TOOL_FILE)
endif()

set(SCENGEN_EMBED_OUTPUT ${CMAKE_BINARY_DIR}/generated/embedded_documents.cc)
set(SCENGEN_EMBED_ARGS)
set(SCENGEN_EMBED_INPUTS)
list(LENGTH SCENGEN_EMBEDDED_DOCUMENTS SCENGEN_EMBED_COUNT)
math(EXPR SCENGEN_EMBED_LAST "${SCENGEN_EMBED_COUNT} - 1")
foreach(SCENGEN_EMBED_INDEX RANGE 0 ${SCENGEN_EMBED_LAST} 2)
  math(EXPR SCENGEN_EMBED_NEXT "${SCENGEN_EMBED_INDEX} + 1")
  list(GET SCENGEN_EMBEDDED_DOCUMENTS ${SCENGEN_EMBED_INDEX} SCENGEN_EMBED_ENUMERATOR)
  list(GET SCENGEN_EMBEDDED_DOCUMENTS ${SCENGEN_EMBED_NEXT} SCENGEN_EMBED_FILE)
  set(SCENGEN_EMBED_PATH ${CMAKE_SOURCE_DIR}/documents/text/${SCENGEN_EMBED_FILE})
  list(APPEND SCENGEN_EMBED_ARGS ${SCENGEN_EMBED_ENUMERATOR} ${SCENGEN_EMBED_PATH})
  list(APPEND SCENGEN_EMBED_INPUTS ${SCENGEN_EMBED_PATH})
endforeach()

add_custom_command(
  OUTPUT ${SCENGEN_EMBED_OUTPUT}
  COMMAND scengen_embed ${SCENGEN_EMBED_OUTPUT} ${SCENGEN_EMBED_ARGS}
  DEPENDS scengen_embed ${SCENGEN_EMBED_TOOL_FILE} ${SCENGEN_EMBED_INPUTS}
  COMMENT "Embedding the scenario documents"
  VERBATIM)
target_sources(scengen_lib PRIVATE ${SCENGEN_EMBED_OUTPUT})
