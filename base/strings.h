// Small helpers on text that several parts need.
#ifndef SCENGEN_BASE_STRINGS_H_
#define SCENGEN_BASE_STRINGS_H_

#include <string_view>

// Whether `text` ends with `end`, in exact case.
inline bool endsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

#endif  // SCENGEN_BASE_STRINGS_H_
