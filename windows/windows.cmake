# The Windows build (make windows): scengen.exe, statically linked (see
# CMakeLists.txt) so that it is one file with no DLL beside it, and the tool
# that make windows-test needs to check the folder lock across processes.
target_link_libraries(scengen_lib PUBLIC shell32)

add_executable(scengen_hold_lock ${CMAKE_SOURCE_DIR}/windows/hold_folder_lock.cc)
target_link_libraries(scengen_hold_lock PRIVATE scengen_lib)
target_link_options(scengen_hold_lock PRIVATE -static)
