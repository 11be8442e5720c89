// The common set-up of the core tests: a game on a recording fake and a scripted random.
#pragma once

#include <gtest/gtest.h>

#include "core/game.h"
#include "core/invariants.h"
#include "tests/core/fakes.h"

namespace morvane::test {

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() {
    out.Attach(game.state());
    SetPlaying(game.mutableState());
  }

  // Call after arranging the board: the fake's cells then show the state, the log is empty.
  void Ready() {
    out.Paint();
    out.ClearLog();
    screenTracked_ = true;
  }

  void TearDown() override {
    EXPECT_EQ(CheckInvariants(game.state()), "");
    EXPECT_EQ(rnd.left(), 0u) << "scripted draws left unused";
    if (screenTracked_) {
      EXPECT_EQ(out.CheckScreen(), "");
    }
  }

  GameState& s() { return game.mutableState(); }

  FakeOutward out;
  ScriptedRandom rnd;
  Game game{out, rnd};

 private:
  bool screenTracked_ = false;
};

using Log = std::vector<std::string>;

}  // namespace morvane::test
