// A description file on disk, in the run's folder: read whole, deleted once
// the compiler has read it.
#ifndef SCENGEN_APP_DISK_DESCRIPTION_H_
#define SCENGEN_APP_DISK_DESCRIPTION_H_

#include <string>

#include "compiler/description_source.h"

// Description files larger than this are refused: no real scenario comes
// near it, and reading one whole must not exhaust memory.
constexpr size_t kMaxDescriptionBytes = size_t{64} << 20;

class DiskDescription : public DescriptionSource {
 public:
  explicit DiskDescription(std::string path) : path_(std::move(path)) {}
  bool exists() override;
  std::string read() override;
  void remove() override;
  std::string displayName() const override { return path_; }

 private:
  std::string path_;
};

#endif  // SCENGEN_APP_DISK_DESCRIPTION_H_
