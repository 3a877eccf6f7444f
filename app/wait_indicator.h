// The wait indicator: "Attendere" stands on standard error while the run
// works, when standard error is a terminal, and is erased when it ends.
#ifndef SCENGEN_APP_WAIT_INDICATOR_H_
#define SCENGEN_APP_WAIT_INDICATOR_H_

#include <ostream>

class WaitIndicator {
 public:
  // Shows the word when `enabled`; writes nothing otherwise.
  WaitIndicator(std::ostream& out, bool enabled);
  ~WaitIndicator() { erase(); }
  WaitIndicator(const WaitIndicator&) = delete;
  WaitIndicator& operator=(const WaitIndicator&) = delete;

  // Erases the word (once); call before printing anything else.
  void erase();

 private:
  std::ostream& out_;
  bool shown_;
};

#endif  // SCENGEN_APP_WAIT_INDICATOR_H_
