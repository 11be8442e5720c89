// morvane_soundgen CLIP_FOLDER [PREVIEW_FILE]
//
// Writes clip01.wav .. clip18.wav into CLIP_FOLDER and a 16-bit preview with every clip in order
// (by default into the build folder). A file whose content would not change is left untouched,
// so regenerating does not make the resources look out of date.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/soundgen/clips.h"
#include "tools/soundgen/dsp.h"
#include "tools/soundgen/riff_wave.h"

#ifndef MORVANE_SOUNDGEN_PREVIEW
#define MORVANE_SOUNDGEN_PREVIEW "clips-preview.wav"
#endif

namespace fs = std::filesystem;
using namespace morvane::soundgen;

namespace {

constexpr int kPreviewRate = 22050;

// Returns false (with a message on stderr) when the file cannot be written.
bool WriteIfChanged(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  {
    std::ifstream in(path, std::ios::binary);
    if (in) {
      const std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
      if (old == bytes) return true;
    }
  }
  // Write beside the target and rename, so an interrupted run never leaves half a clip.
  const fs::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "morvane_soundgen: cannot write %s\n", temp.string().c_str());
      std::error_code ignored;
      fs::remove(temp, ignored);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  if (ec) {
    std::fprintf(stderr, "morvane_soundgen: cannot replace %s: %s\n", path.string().c_str(),
                 ec.message().c_str());
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

// Appends a clip to the preview: 8-bit to 16-bit, and 11025 Hz clips doubled in rate through a
// windowed-sinc interpolator, so that the whole preview plays at one rate and sounds as a good
// resampler would make the clip sound.
void AppendToPreview(std::vector<std::int16_t>& preview, const RenderedClip& clip) {
  const auto& pcm = clip.samples;
  auto at = [&pcm](std::ptrdiff_t i) {
    return i < 0 || i >= static_cast<std::ptrdiff_t>(pcm.size())
               ? 0.0
               : pcm[static_cast<std::size_t>(i)] - 128.0;
  };
  auto push = [&preview](double v) {
    preview.push_back(
        static_cast<std::int16_t>(std::clamp(std::lround(v * 256.0), -32768L, 32767L)));
  };
  const auto n = static_cast<std::ptrdiff_t>(pcm.size());
  for (std::ptrdiff_t i = 0; i < n; ++i) {
    push(at(i));
    if (kPreviewRate / clip.info.rate != 2) continue;
    constexpr int kTaps = 16;  // on each side of the half-way point
    double v = 0.0;
    for (int k = 0; k < kTaps; ++k) {
      const double x = k + 0.5;
      const double sinc = std::sin(kPi * x) / (kPi * x);
      const double window = 0.5 + 0.5 * std::cos(kPi * x / kTaps);
      v += sinc * window * (at(i - k) + at(i + 1 + k));
    }
    push(v);
  }
  preview.insert(preview.end(), kPreviewRate / 2, 0);  // half a second between clips
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: morvane_soundgen CLIP_FOLDER [PREVIEW_FILE]\n");
    return 2;
  }
  const fs::path folder = argv[1];
  const fs::path previewPath = argc == 3 ? fs::path(argv[2]) : fs::path(MORVANE_SOUNDGEN_PREVIEW);
  try {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
      std::fprintf(stderr, "morvane_soundgen: cannot create %s: %s\n", folder.string().c_str(),
                   ec.message().c_str());
      return 1;
    }
    bool ok = true;
    std::vector<std::int16_t> preview;
    for (const ClipInfo& info : ClipTable()) {
      const RenderedClip clip = RenderClip(info.number);
      char name[16];
      std::snprintf(name, sizeof name, "clip%02d.wav", info.number);
      ok = WriteIfChanged(folder / name, ClipFile(clip)) && ok;
      AppendToPreview(preview, clip);
      const double loudness = 20.0 * std::log10(WindowedRms(clip.samples, info.rate));
      Signal asRead;
      for (std::uint8_t v : clip.samples) asRead.push_back((v - 128.0) / 127.0);
      const double weighted = 20.0 * std::log10(WeightedLoudness(asRead, info.rate));
      int lo = 255, hi = 0;
      for (std::uint8_t s : clip.samples) {
        lo = std::min<int>(lo, s);
        hi = std::max<int>(hi, s);
      }
      std::printf("%s  %5d Hz  %5zu bytes  RMS %6.1f dB  weighted %6.1f dB  range %3d..%3d  %s\n",
                  name, info.rate, clip.samples.size(), loudness, weighted, lo, hi, info.name);
    }
    if (!previewPath.parent_path().empty()) fs::create_directories(previewPath.parent_path(), ec);
    ok = WriteIfChanged(previewPath, BuildWave16(kPreviewRate, preview)) && ok;
    if (ok) std::printf("preview: %s\n", previewPath.string().c_str());
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvane_soundgen: %s\n", e.what());
    return 1;
  }
}
