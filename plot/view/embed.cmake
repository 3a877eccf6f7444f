# The page of `scengen view`: its template, style and script are the files
# page.html, page.css and page.js of this folder, built into scengen_lib as
# three raw string literals in a generated source. Nothing is fetched: the
# page must open offline, so it can use nothing that is not in these files.

set(SCENGEN_VIEW_SOURCES
  ${CMAKE_SOURCE_DIR}/plot/view/page.html
  ${CMAKE_SOURCE_DIR}/plot/view/page.css
  ${CMAKE_SOURCE_DIR}/plot/view/page.js)
set(SCENGEN_VIEW_OUTPUT ${CMAKE_BINARY_DIR}/generated/view_page_template.cc)

if(CMAKE_SCRIPT_MODE_FILE)
  # Run as `cmake -DOUTPUT=... -P embed.cmake`: write the source. Each file
  # becomes a list of literals of at most 30000 bytes, cut after a line end:
  # a compiler need not take a literal of more than 65536.
  set(SCENGEN_VIEW_DELIMITER "scengen_page")
  set(SCENGEN_VIEW_PIECE 30000)
  set(SCENGEN_VIEW_NAMES kViewPageHtml kViewPageStyle kViewPageScript)
  set(SCENGEN_VIEW_TEXT "// Generated from plot/view/ by plot/view/embed.cmake: edit those files instead.\n")
  string(APPEND SCENGEN_VIEW_TEXT "#include \"plot/view_page_template.h\"\n")
  foreach(SCENGEN_VIEW_INDEX RANGE 2)
    list(GET SCENGEN_VIEW_INPUTS ${SCENGEN_VIEW_INDEX} SCENGEN_VIEW_FILE)
    list(GET SCENGEN_VIEW_NAMES ${SCENGEN_VIEW_INDEX} SCENGEN_VIEW_NAME)
    file(READ ${SCENGEN_VIEW_FILE} SCENGEN_VIEW_REST)
    string(FIND "${SCENGEN_VIEW_REST}" ")${SCENGEN_VIEW_DELIMITER}\"" SCENGEN_VIEW_CLASH)
    if(NOT SCENGEN_VIEW_CLASH EQUAL -1)
      message(FATAL_ERROR "${SCENGEN_VIEW_FILE} holds the end of the raw string literal it is embedded in")
    endif()
    string(APPEND SCENGEN_VIEW_TEXT "\nconst char* const ${SCENGEN_VIEW_NAME}[] = {\n")
    string(LENGTH "${SCENGEN_VIEW_REST}" SCENGEN_VIEW_LENGTH)
    while(SCENGEN_VIEW_LENGTH GREATER 0)
      set(SCENGEN_VIEW_CUT ${SCENGEN_VIEW_LENGTH})
      if(SCENGEN_VIEW_LENGTH GREATER SCENGEN_VIEW_PIECE)
        string(SUBSTRING "${SCENGEN_VIEW_REST}" 0 ${SCENGEN_VIEW_PIECE} SCENGEN_VIEW_HEAD)
        string(FIND "${SCENGEN_VIEW_HEAD}" "\n" SCENGEN_VIEW_CUT REVERSE)
        if(SCENGEN_VIEW_CUT EQUAL -1)
          message(FATAL_ERROR "${SCENGEN_VIEW_FILE} has a line of more than ${SCENGEN_VIEW_PIECE} bytes")
        endif()
        math(EXPR SCENGEN_VIEW_CUT "${SCENGEN_VIEW_CUT} + 1")
      endif()
      string(SUBSTRING "${SCENGEN_VIEW_REST}" 0 ${SCENGEN_VIEW_CUT} SCENGEN_VIEW_CONTENT)
      string(SUBSTRING "${SCENGEN_VIEW_REST}" ${SCENGEN_VIEW_CUT} -1 SCENGEN_VIEW_REST)
      string(APPEND SCENGEN_VIEW_TEXT "R\"${SCENGEN_VIEW_DELIMITER}(")
      string(APPEND SCENGEN_VIEW_TEXT "${SCENGEN_VIEW_CONTENT}")
      string(APPEND SCENGEN_VIEW_TEXT ")${SCENGEN_VIEW_DELIMITER}\",\n")
      string(LENGTH "${SCENGEN_VIEW_REST}" SCENGEN_VIEW_LENGTH)
    endwhile()
    string(APPEND SCENGEN_VIEW_TEXT "nullptr};\n")
  endforeach()
  file(WRITE ${OUTPUT} "${SCENGEN_VIEW_TEXT}")
  return()
endif()

add_custom_command(
  OUTPUT ${SCENGEN_VIEW_OUTPUT}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${SCENGEN_VIEW_OUTPUT} "-DSCENGEN_VIEW_INPUTS=${SCENGEN_VIEW_SOURCES}"
          -P ${CMAKE_SOURCE_DIR}/plot/view/embed.cmake
  DEPENDS ${SCENGEN_VIEW_SOURCES} ${CMAKE_SOURCE_DIR}/plot/view/embed.cmake
  COMMENT "Embedding the page of scengen view"
  VERBATIM)
target_sources(scengen_lib PRIVATE ${SCENGEN_VIEW_OUTPUT})
