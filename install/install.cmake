# Installation, as for any command-line tool: `make install PREFIX=... DESTDIR=...`
# (or `cmake --install BUILD --prefix PREFIX`) puts
#   PREFIX/bin/scengen
#   PREFIX/share/doc/scengen/README.md and docs/TOPIC.md   the author's manual
#   PREFIX/share/man/man1/scengen.1
#   PREFIX/share/bash-completion/completions/scengen
# CMake lists the files it installed in BUILD/install_manifest.txt; `make
# uninstall` (the uninstall target) removes them.
include(GNUInstallDirs)

# The man page and the completion script are written at build time by a
# program linked against scengen_lib, from the same help texts the
# executable prints. The man page names the folder of the manual, so it is
# written anew when the prefix changes.
set(SCENGEN_INSTALL_FILES ${CMAKE_BINARY_DIR}/install_files)
set(SCENGEN_MAN_PAGE ${SCENGEN_INSTALL_FILES}/scengen.1)
set(SCENGEN_COMPLETION ${SCENGEN_INSTALL_FILES}/scengen.bash)
file(CONFIGURE OUTPUT ${SCENGEN_INSTALL_FILES}/doc_folder.txt CONTENT "${CMAKE_INSTALL_FULL_DOCDIR}\n")

add_executable(scengen_install_files ${CMAKE_SOURCE_DIR}/install/make_install_files.cc)
target_link_libraries(scengen_install_files PRIVATE scengen_lib)
add_custom_command(
  OUTPUT ${SCENGEN_MAN_PAGE} ${SCENGEN_COMPLETION}
  COMMAND scengen_install_files ${SCENGEN_MAN_PAGE} ${SCENGEN_COMPLETION} ${CMAKE_INSTALL_FULL_DOCDIR}
  DEPENDS scengen_install_files ${SCENGEN_INSTALL_FILES}/doc_folder.txt
  COMMENT "Writing the man page and the bash completion"
  VERBATIM)
add_custom_target(scengen_man_and_completion ALL DEPENDS ${SCENGEN_MAN_PAGE} ${SCENGEN_COMPLETION})

# The README keeps its links to docs/TOPIC.md where it is installed.
file(GLOB SCENGEN_MANUAL_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md)
install(TARGETS scengen RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${SCENGEN_MANUAL_FILES} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

# The installed man page names the manual's folder under the prefix actually
# installed to (`cmake --install --prefix` may differ from the configured
# one), so both files are written again when installing.
set(SCENGEN_INSTALLED_FILES ${SCENGEN_INSTALL_FILES}/installed)
install(CODE "
  if(IS_ABSOLUTE \"${CMAKE_INSTALL_DOCDIR}\")
    set(SCENGEN_DOC_FOLDER \"${CMAKE_INSTALL_DOCDIR}\")
  else()
    set(SCENGEN_DOC_FOLDER \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\")
  endif()
  file(MAKE_DIRECTORY \"${SCENGEN_INSTALLED_FILES}\")
  execute_process(
    COMMAND \"$<TARGET_FILE:scengen_install_files>\" \"${SCENGEN_INSTALLED_FILES}/scengen.1\"
            \"${SCENGEN_INSTALLED_FILES}/scengen.bash\" \"\${SCENGEN_DOC_FOLDER}\"
    RESULT_VARIABLE SCENGEN_WRITTEN)
  if(NOT SCENGEN_WRITTEN EQUAL 0)
    message(FATAL_ERROR \"cannot write the man page and the completion into ${SCENGEN_INSTALLED_FILES}\")
  endif()")
install(FILES ${SCENGEN_INSTALLED_FILES}/scengen.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${SCENGEN_INSTALLED_FILES}/scengen.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME scengen)

set(SCENGEN_UNINSTALL_COMMAND ${CMAKE_COMMAND} -DSCENGEN_MANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
  -P ${CMAKE_SOURCE_DIR}/install/uninstall.cmake)
add_custom_target(uninstall COMMAND ${SCENGEN_UNINSTALL_COMMAND} VERBATIM)

if(TARGET scengen_tests)
  add_dependencies(scengen_tests scengen_man_and_completion)
  target_compile_definitions(scengen_tests PRIVATE
    SCENGEN_BUILD_DIR="${CMAKE_BINARY_DIR}"
    SCENGEN_CMAKE="${CMAKE_COMMAND}"
    SCENGEN_MAN_PAGE="${SCENGEN_MAN_PAGE}"
    SCENGEN_COMPLETION="${SCENGEN_COMPLETION}")
endif()
