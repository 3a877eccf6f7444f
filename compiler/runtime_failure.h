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
  // A read failure knows the place of the field (1-based line and column).
  RuntimeFailure(const std::string& what, int line, int column, std::string lineText)
      : std::runtime_error(what), line(line), column(column), lineText(std::move(lineText)) {}
  int line = 0;  // 0 when the failure has no place in a file
  int column = 0;
  std::string lineText;  // the bytes of that line, as in the file
};

#endif  // SCENGEN_COMPILER_RUNTIME_FAILURE_H_
