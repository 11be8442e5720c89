// Costs of the board drawing and of starting a clip. Aims: Paint under 0.5 ms, DrawParcel
// under 5 us, PlayClip returning within 1 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>
#include <memory>

#include "presentation/board.h"
#include "presentation/sound_bank.h"

namespace morvane {
namespace {

struct Scene {
  SpriteSheets sheets = LoadSpriteSheets();
  GameState state;
  std::int32_t tongue = 1;
  Board board{sheets, state, tongue};

  Scene() {
    // A game in full swing: columns half full, a parcel in the hand, the picture half done.
    for (int c = 0; c < kColumns; ++c) {
      state.counts[c] = 7 + c;
      for (int j = 1; j <= state.counts[c]; ++j) state.columns[c][j] = (c * 5 + j * 3) % 31 + 1;
    }
    state.held = 54;
    state.heldColumn = 2;
    state.level = 17;
    state.score = 1234567;
    state.picture = 26;
    state.tileCount = 53;
    for (int t = 0; t < 64; ++t) state.tileOrder[t] = static_cast<std::uint8_t>((t * 37) % 64);
    state.tilesLeft = 30;
    board.Paint();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_Paint(benchmark::State& s) {
  Scene& scene = TheScene();
  for (auto _ : s) {
    scene.board.Paint();
    benchmark::DoNotOptimize(scene.board.surface().bits());
  }
}
BENCHMARK(BM_Paint)->Unit(benchmark::kMicrosecond);

void BM_DrawStatus(benchmark::State& s) {
  Scene& scene = TheScene();
  for (auto _ : s) {
    ++scene.state.score;
    scene.board.DrawStatus();
  }
}
BENCHMARK(BM_DrawStatus)->Unit(benchmark::kMicrosecond);

void BM_DrawParcel(benchmark::State& s) {
  Scene& scene = TheScene();
  int code = 0;
  for (auto _ : s) {
    scene.board.DrawParcel(ColumnX(code & 3), SlotY(1 + code % 14), code % 66);
    ++code;
  }
}
BENCHMARK(BM_DrawParcel);

void BM_DrawPicture(benchmark::State& s) {
  Scene& scene = TheScene();
  scene.state.tilesLeft = scene.state.tileCount;  // the most tiles to cover
  for (auto _ : s) scene.board.DrawPicture();
  scene.state.tilesLeft = 30;
}
BENCHMARK(BM_DrawPicture)->Unit(benchmark::kMicrosecond);

void BM_PlayClip(benchmark::State& s) {
  static SoundBank bank([] { return true; });
  if (!bank.hasDevice()) {
    s.SkipWithError("no audio device (try SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null)");
    return;
  }
  int n = 0;
  for (auto _ : s) bank.PlayClip(1 + n++ % kClipCount);
  bank.PlayClip(0);
}
BENCHMARK(BM_PlayClip);

}  // namespace
}  // namespace morvane

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
