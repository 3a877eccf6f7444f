// Text as a JSON string literal, for the JSON the program prints and the
// data of the page of `view`.
#ifndef SCENGEN_BASE_JSON_STRING_H_
#define SCENGEN_BASE_JSON_STRING_H_

#include <string>

// `text` as a JSON string literal, quotes included: quote, backslash and
// the control characters escaped, every other byte as it is (UTF-8 passes
// through).
std::string jsonString(const std::string& text);

#endif  // SCENGEN_BASE_JSON_STRING_H_
