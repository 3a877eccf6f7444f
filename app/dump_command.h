// scengen dump: one of the three binary files decoded into readable text or
// JSON: cells with their kind by name and their values, entries with their
// fields, plan points.
#ifndef SCENGEN_APP_DUMP_COMMAND_H_
#define SCENGEN_APP_DUMP_COMMAND_H_

#include <ostream>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "base/file_system.h"

// Decodes `bytes`, the content of the file `options.file` (its kind told by
// its name), onto `out`. Returns false and sets `error` when the name gives
// no kind or the content is malformed; nothing is written then.
bool dumpBinaryFile(const DumpOptions& options, std::string_view bytes, std::ostream& out, std::string* error);

// Reads the file and dumps it. Returns the exit status: 0, or 1 when the file
// cannot be read or decoded (reported on `err`).
int runDumpCommand(FileSystem& fileSystem, const DumpOptions& options, std::ostream& out, std::ostream& err);

#endif  // SCENGEN_APP_DUMP_COMMAND_H_
