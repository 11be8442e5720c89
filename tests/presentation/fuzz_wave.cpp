// libFuzzer entry: the WAVE parser must refuse or accept any bytes without reading past them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "presentation/wave.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto clip = morvane::ParseWave(std::span<const std::uint8_t>(data, size), &error);
  if (clip && clip->samples.size() > size) __builtin_trap();
  return 0;
}
