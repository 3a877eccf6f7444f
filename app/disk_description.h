// A description file on disk, in the run's folder: read whole, deleted once
// the compiler has read it.
#ifndef SCENGEN_APP_DISK_DESCRIPTION_H_
#define SCENGEN_APP_DISK_DESCRIPTION_H_

#include <string>

#include "base/file_system.h"
#include "compiler/description_source.h"

// Description files larger than this are refused: no real scenario comes
// near it, and reading one whole must not exhaust memory.
constexpr size_t kMaxDescriptionBytes = size_t{64} << 20;

class DiskDescription : public DescriptionSource {
 public:
  // Reads and deletes through `fileSystem`, which must outlive this.
  DiskDescription(FileSystem& fileSystem, std::string path) : file_system_(fileSystem), path_(std::move(path)) {}
  bool exists() override;
  std::string read() override;
  void remove() override;
  std::string displayName() const override { return path_; }

 private:
  FileSystem& file_system_;
  std::string path_;
};

#endif  // SCENGEN_APP_DISK_DESCRIPTION_H_
