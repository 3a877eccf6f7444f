// The one failure type of the compiler's runtime: a read past the end of a
// description file, a field that is no number, a value that does not fit its
// field, or a use of the grid outside its cells. The compiler procedure
// catches it at exactly one place and records fault 25.
#ifndef SCENGEN_COMPILER_RUNTIME_FAILURE_H_
#define SCENGEN_COMPILER_RUNTIME_FAILURE_H_

#include <stdexcept>
#include <string>

struct RuntimeFailure : std::runtime_error {
  explicit RuntimeFailure(const std::string& what) : std::runtime_error(what) {}
};

#endif  // SCENGEN_COMPILER_RUNTIME_FAILURE_H_
