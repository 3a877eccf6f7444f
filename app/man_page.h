// The man page scengen(1), written in the man macros from the help texts the
// program prints and from the manual's topics, so that it says what --help
// says. The build writes it; `man -l` reads it.
#ifndef SCENGEN_APP_MAN_PAGE_H_
#define SCENGEN_APP_MAN_PAGE_H_

#include <string>

// `docFolder` is where the README and the manual are installed
// (PREFIX/share/doc/scengen), named in FILES.
std::string manPage(const std::string& docFolder);

// `text` for a roff text line: backslashes, hyphens, quotes and accents
// escaped so that they print as typed, characters beyond ASCII as \[uXXXX],
// and a leading '.' kept from being read as a request.
std::string roffText(const std::string& text);

#endif  // SCENGEN_APP_MAN_PAGE_H_
