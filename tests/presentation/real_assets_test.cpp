// Checks on the game's real sheets and clips, as compiled into the program.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <string>
#include <vector>

#include "assets/morvane_assets.h"
#include "presentation/board.h"
#include "presentation/wave.h"

namespace morvane {
namespace {

// The real sheets are loaded once for the whole suite and freed after its last test. Every message
// the loader reports goes into reports_, so the first test can require that loading reported
// nothing.
struct RealSheets : testing::Test {
  static void SetUpTestSuite() {
    sheets_ =
        new SpriteSheets(LoadSpriteSheets([](const std::string& m) { reports_.push_back(m); }));
  }
  static void TearDownTestSuite() {
    delete sheets_;
    sheets_ = nullptr;
  }
  static inline SpriteSheets* sheets_ = nullptr;
  static inline std::vector<std::string> reports_;
};

TEST_F(RealSheets, AllFourLoadWithTheirSizes) {
  // The message shows the first report when there is one, and the conditional keeps front() away
  // from an empty vector.
  EXPECT_TRUE(reports_.empty()) << (reports_.empty() ? "" : reports_.front());
  EXPECT_EQ(sheets_->background.width(), 500);
  EXPECT_EQ(sheets_->parcels.height(), 320);
  EXPECT_EQ(sheets_->pictures.width(), 120);
  EXPECT_EQ(sheets_->pictures.height(), 7200);
  EXPECT_EQ(sheets_->digits.height(), 50);
}

// After the seven vanish frames, in order, nothing of any parcel is left.
TEST_F(RealSheets, TheSevenVanishFramesLeaveAnyCellBlack) {
  GameState state;
  std::int32_t tongue = 0;
  Board board(*sheets_, state, tongue);
  // Each code, positive or negative, is drawn at the same cell origin, 121,116. The box checked
  // below is 55 by 20 pixels, columns 121 to 175 and rows 116 to 135.
  for (int code : {1,  2,  7,  15, 16, 23, 31, 32, 33,  34,  35,  36,  37,  50,  53,  54, 55,
                   56, 57, 58, 59, 60, 61, 62, 63, -50, -53, -54, -55, -56, -60, -62, -65}) {
    board.DrawParcel(121, 116, code);
    // Frames 9 through 15 are the seven vanish frames, drawn in order over the same cell.
    for (int k = 9; k <= 15; ++k) board.DrawVanishFrame(k, 121, 116);
    for (int y = 116; y < 136; ++y)
      for (int x = 121; x < 176; ++x)
        ASSERT_EQ(board.surface().Pixel(x, y), 0u) << "code " << code << " at " << x << "," << y;
  }
}

TEST_F(RealSheets, AnEmptyBoardPaintsAsTheBackground) {
  GameState state;
  state.level = 1;
  std::int32_t tongue = 1;
  Board board(*sheets_, state, tongue);
  board.Paint();
  for (int y = 0; y < kBoardHeight; ++y) {
    for (int x = 0; x < kBoardWidth; ++x) {
      // Paint draws over two regions, so they are skipped. The first is the status column from
      // kStatusX to 476, reaching 28 rows past kScoreY. The second is a 120-by-120 square at
      // 354,190.
      const bool status = x >= kStatusX && x < 476 && y >= kLevelCaptionY && y < kScoreY + 28;
      const bool dispatch = x >= 354 && x < 474 && y >= 190 && y < 310;
      if (status || dispatch) continue;
      ASSERT_EQ(board.surface().Pixel(x, y), sheets_->background.Pixel(x, y)) << x << "," << y;
    }
  }
}

// On the plaque, a digit's white face pixels stay white, and where only the mask shifted
// 3 pixels right and down is black, the board is black: the shadow.
TEST_F(RealSheets, DigitShadowsLieThreePixelsRightAndDown) {
  GameState state;
  std::int32_t tongue = 0;
  Board board(*sheets_, state, tongue);
  board.Paint();
  for (int d = 0; d <= 9; ++d) {
    board.DrawNumber(d, kScoreY);
    int shadow = 0;
    for (int py = 0; py < 28; ++py) {
      for (int px = 0; px < 19; ++px) {
        // In the digits sheet each digit is 16 columns wide, with its face in rows 0 to 24 and its
        // mask from row 25 down. The box checked is 19 by 28 because the shadow reaches 3 pixels
        // past the face. For digit 4, the face starts at column 64.
        const std::uint32_t face = px < 16 && py < 25 ? sheets_->digits.Pixel(16 * d + px, py) : 0;
        const bool maskBlack =
            px >= 3 && py >= 3 && sheets_->digits.Pixel(16 * d + px - 3, 25 + py - 3) == 0;
        // The number is expected at column 453 on the board, starting at row kScoreY.
        const std::uint32_t got = board.surface().Pixel(453 + px, kScoreY + py);
        if (face == 0xFFFFFF) {
          ASSERT_EQ(got, 0xFFFFFFu) << d << " " << px << "," << py;
        } else if (face == 0 && maskBlack) {
          ASSERT_EQ(got, 0u) << d << " " << px << "," << py;
          ++shadow;
        } else if (face == 0 && !maskBlack && (px < 3 || py < 3)) {
          // Left of and above the shadow: the plaque shows through.
          ASSERT_EQ(got, sheets_->background.Pixel(453 + px, kScoreY + py));
        }
      }
    }
    // More than ten shadow pixels per digit are required, so the shadow branch cannot pass simply
    // by never being reached.
    EXPECT_GT(shadow, 10) << d;
  }
}

// Every clip of the game reads with its rate and length, extra chunks and all.
TEST(RealClips, ParseWithTheirRatesAndLengths) {
  InitAssets();
  const int rates[] = {22050, 22050, 22050, 22050, 22050, 22050, 11025, 11025, 11025,
                       22050, 22050, 22050, 22050, 11025, 11025, 11025, 11025, 11025};
  const std::size_t lengths[] = {949,  1341, 409,   160,   10181, 10241, 4313, 951,  12964,
                                 4590, 753,  38926, 10090, 6648,  5379,  5234, 6514, 20645};
  for (int n = 1; n <= 18; ++n) {
    // The argument pads n to two digits, so the resource names run from clip01.wav to clip18.wav.
    QFile file(QStringLiteral(":/clips/clip%1.wav").arg(n, 2, 10, QLatin1Char('0')));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << n;
    const QByteArray bytes = file.readAll();
    std::string error;
    const auto clip = ParseWave(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                          static_cast<std::size_t>(bytes.size())),
                                &error);
    ASSERT_TRUE(clip) << n << ": " << error;
    EXPECT_EQ(clip->rate, rates[n - 1]) << n;
    EXPECT_EQ(clip->channels, 1) << n;
    EXPECT_EQ(clip->bitsPerSample, 8) << n;
    // Lengths are in sample bytes. At 8-bit mono that is one byte per sample, so clip 12's 38926
    // bytes at 22050 Hz last about 1.77 seconds.
    EXPECT_EQ(clip->samples.size(), lengths[n - 1]) << n;
  }
}

}  // namespace
}  // namespace morvane
