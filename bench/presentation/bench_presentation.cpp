// Costs of the board drawing and of starting a clip. Aims: Paint under 0.5 ms, DrawParcel
// under 5 us, PlayClip returning within 1 ms, presenting the scaled board under 2 ms at 4x.
// Converting every clip for the device runs beside the start-up, so it should cost little.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>
#include <vector>

#include "assets/morvane_assets.h"
#include "presentation/board.h"
#include "presentation/board_scaler.h"
#include "presentation/board_view.h"
#include "presentation/sound_bank.h"
#include "presentation/wave.h"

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

// The scale in hundredths: 100 is the default window, 400 four times its size.
double ScaleOf(const benchmark::State& s) {
  return static_cast<double>(s.range(0)) / 100;
}

// Whole factors and some in between, up to four times the size.
void Scales(benchmark::internal::Benchmark* b) {
  for (int scale : {100, 200, 250, 300, 384, 400}) b->Arg(scale);
  b->Unit(benchmark::kMicrosecond);
}

// Scaling the whole board to device pixels, as after a resize or a full repaint.
void BM_ScaleBoard(benchmark::State& s) {
  Scene& scene = TheScene();
  const double scale = ScaleOf(s);
  const BoardPlacement p = PlaceBoard(500 * scale, 333 * scale, 500, 333);
  BoardScaler scaler;
  scaler.Configure(500, 333, p.scale, p.width, p.height);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(p.width) * p.height);
  for (auto _ : s) {
    scaler.Render(scene.board.surface(), 0, 0, p.width, p.height, out.data(), p.width);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ScaleBoard)->Apply(Scales);

// Presenting the whole board in a window of that scale: the board changed everywhere (a full
// Paint, not counted), then scaled and drawn into the window's picture.
void BM_PresentBoard(benchmark::State& s) {
  Scene& scene = TheScene();
  const double scale = ScaleOf(s);
  BoardView view(scene.board);
  view.resize(static_cast<int>(500 * scale), static_cast<int>(333 * scale));
  QImage window(view.size(), QImage::Format_RGB32);
  for (auto _ : s) {
    s.PauseTiming();
    scene.board.Paint();
    s.ResumeTiming();
    QPainter painter(&window);
    view.Present(painter, view.rect());
  }
}
BENCHMARK(BM_PresentBoard)->Apply(Scales);

// Presenting one changed cell at 4x, as every step of an animation does.
void BM_PresentCell(benchmark::State& s) {
  Scene& scene = TheScene();
  BoardView view(scene.board);
  view.resize(2000, 1332);
  QImage window(view.size(), QImage::Format_RGB32);
  {
    QPainter painter(&window);
    view.Present(painter, view.rect());
  }
  int code = 0;
  for (auto _ : s) {
    scene.board.DrawParcel(ColumnX(2), SlotY(5), 1 + code++ % 31);
    QPainter painter(&window);
    view.Present(painter, QRect(ColumnX(2) * 4, SlotY(5) * 4, 55 * 4, 20 * 4));
  }
}
BENCHMARK(BM_PresentCell)->Unit(benchmark::kMicrosecond);

// A clock tick in the default window: two special parcels in opposite columns change phase,
// and the shown window repaints through the toolkit's own path, as on screen.
void BM_TickRepaint(benchmark::State& s) {
  Scene& scene = TheScene();
  BoardView view(scene.board);
  view.show();
  QCoreApplication::processEvents();
  int code = 0;
  for (auto _ : s) {
    scene.board.DrawParcel(ColumnX(0), SlotY(3), 50 + code % 16);
    scene.board.DrawParcel(ColumnX(3), SlotY(9), -50 - code % 16);
    ++code;
    QCoreApplication::sendPostedEvents();
  }
  if (view.paintCount() < code) s.SkipWithError("the view did not repaint on every tick");
}
BENCHMARK(BM_TickRepaint)->Unit(benchmark::kMicrosecond);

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

// All the game's clips for a 48 kHz stereo device, as the sound bank converts them on opening.
void BM_ConvertAllClips(benchmark::State& s) {
  InitAssets();
  std::vector<WaveClip> clips;
  for (int n = 1; n <= kClipCount; ++n) {
    QFile file(QStringLiteral(":/clips/clip%1.wav").arg(n, 2, 10, QLatin1Char('0')));
    if (!file.open(QIODevice::ReadOnly)) {
      s.SkipWithError("clips missing from the resources");
      return;
    }
    const QByteArray image = file.readAll();
    clips.push_back(*ParseWave(std::span(reinterpret_cast<const std::uint8_t*>(image.data()),
                                         static_cast<std::size_t>(image.size()))));
  }
  for (auto _ : s) {
    ClipResampler resample(48000, 2);
    for (const WaveClip& clip : clips) benchmark::DoNotOptimize(resample(clip));
  }
}
BENCHMARK(BM_ConvertAllClips)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvane

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
