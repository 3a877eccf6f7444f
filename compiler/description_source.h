// Where the compiler finds a description file: the file in the run's folder
// (which it deletes once read) or a scenario author's file held in memory
// (which is never deleted or changed).
#ifndef SCENGEN_COMPILER_DESCRIPTION_SOURCE_H_
#define SCENGEN_COMPILER_DESCRIPTION_SOURCE_H_

#include <string>

class DescriptionSource {
 public:
  virtual ~DescriptionSource() = default;
  // Whether the file exists now.
  virtual bool exists() = 0;
  // The whole content. Throws RuntimeFailure when it cannot be read.
  virtual std::string read() = 0;
  // Deletes the file where it still exists. Throws FileError on failure.
  virtual void remove() = 0;
  // The name used in messages.
  virtual std::string displayName() const = 0;
};

// A description held in memory; remove() forgets nothing and deletes nothing.
class MemoryDescription : public DescriptionSource {
 public:
  MemoryDescription(std::string name, std::string content) : name_(std::move(name)), content_(std::move(content)) {}
  bool exists() override { return true; }
  std::string read() override { return content_; }
  void remove() override { removed = true; }
  std::string displayName() const override { return name_; }
  bool removed = false;  // whether the compiler asked to delete it

 private:
  std::string name_;
  std::string content_;
};

#endif  // SCENGEN_COMPILER_DESCRIPTION_SOURCE_H_
