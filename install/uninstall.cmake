# [DESTDIR=STAGE] cmake -DSCENGEN_MANIFEST=BUILD/install_manifest.txt -P uninstall.cmake
#
# Removes the files that the last install from a build folder put in place,
# as CMake listed them in its manifest (under DESTDIR, which the manifest
# leaves out: give the one the install had), then the folders
# of scengen's documentation (share/doc/scengen and below) left empty. A
# file already gone is passed over; a file that cannot be removed is an
# error.
if(NOT DEFINED SCENGEN_MANIFEST)
  message(FATAL_ERROR "uninstall: set SCENGEN_MANIFEST to the install manifest of a build folder")
endif()
if(NOT EXISTS "${SCENGEN_MANIFEST}")
  message(FATAL_ERROR "uninstall: ${SCENGEN_MANIFEST} does not exist: nothing was installed from that build folder")
endif()

file(STRINGS "${SCENGEN_MANIFEST}" SCENGEN_INSTALLED)
foreach(SCENGEN_LISTED IN LISTS SCENGEN_INSTALLED)
  set(SCENGEN_FILE "$ENV{DESTDIR}${SCENGEN_LISTED}")
  if(EXISTS "${SCENGEN_FILE}" OR IS_SYMLINK "${SCENGEN_FILE}")
    message(STATUS "Removing ${SCENGEN_FILE}")
    file(REMOVE "${SCENGEN_FILE}")
    if(EXISTS "${SCENGEN_FILE}" OR IS_SYMLINK "${SCENGEN_FILE}")
      message(FATAL_ERROR "uninstall: cannot remove ${SCENGEN_FILE}")
    endif()
  endif()
  get_filename_component(SCENGEN_FOLDER "${SCENGEN_FILE}" DIRECTORY)
  while(SCENGEN_FOLDER MATCHES "/doc/scengen(/.*)?$" AND IS_DIRECTORY "${SCENGEN_FOLDER}")
    file(GLOB SCENGEN_LEFT LIST_DIRECTORIES true "${SCENGEN_FOLDER}/*" "${SCENGEN_FOLDER}/.*")
    if(SCENGEN_LEFT)
      break()
    endif()
    message(STATUS "Removing ${SCENGEN_FOLDER}")
    file(REMOVE_RECURSE "${SCENGEN_FOLDER}")
    get_filename_component(SCENGEN_FOLDER "${SCENGEN_FOLDER}" DIRECTORY)
  endwhile()
endforeach()
