// The re-entry guard of the game's event handlers (private to the core).
#pragma once

#include "core/game.h"

namespace morvane {

class Game::Busy {
 public:
  explicit Busy(bool& flag) : flag_(flag), entered_(!flag) { flag_ = true; }
  ~Busy() {
    if (entered_) flag_ = false;
  }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

  // False when another handler is still running further up the stack.
  bool entered() const { return entered_; }

 private:
  bool& flag_;
  bool entered_;
};

}  // namespace morvane
