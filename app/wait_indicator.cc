#include "app/wait_indicator.h"

#include <string>

namespace {
constexpr char kWord[] = "Attendere";
}

WaitIndicator::WaitIndicator(std::ostream& out, bool enabled) : out_(out), shown_(enabled) {
  if (shown_) out_ << kWord << std::flush;
}

void WaitIndicator::erase() {
  if (!shown_) return;
  shown_ = false;
  // Carriage return, blanks over the word, carriage return.
  out_ << '\r' << std::string(sizeof(kWord) - 1, ' ') << '\r' << std::flush;
}
