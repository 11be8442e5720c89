// Random: the core's only source of chance, injected so tests can script it.
#pragma once

#include <cstdint>
#include <random>

namespace morvane {

class Random {
 public:
  virtual ~Random() = default;
  // A uniform integer in [0, n), n >= 1.
  virtual std::int32_t Next(std::int32_t n) = 0;
};

// The program's generator; the shell seeds it once from the clock.
class SeededRandom final : public Random {
 public:
  explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
  std::int32_t Next(std::int32_t n) override {
    return std::uniform_int_distribution<std::int32_t>(0, n - 1)(engine_);
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace morvane
