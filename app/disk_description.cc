/*
 * Gives the compiler one description file on disk: whether it exists, its whole text under the
 * kMaxDescriptionBytes cap, and its removal.
 */
#include "app/disk_description.h"

#include "base/platform.h"
#include "compiler/runtime_failure.h"

bool DiskDescription::exists() { return fileExists(path_); }

std::string DiskDescription::read() {
  std::string error;
  std::optional<std::string> content = readWholeFile(file_system_, path_, kMaxDescriptionBytes, &error);
  if (!content) throw RuntimeFailure("cannot read " + path_ + ": " + error);
  return *std::move(content);
}

void DiskDescription::remove() { removeFile(file_system_, path_); }
