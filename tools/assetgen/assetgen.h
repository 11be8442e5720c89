// The picture generator: every picture of the game, drawn with QPainter from fixed seeds.
#pragma once

#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cstdint>
#include <functional>
#include <string>

namespace morvane::assetgen {

// A small generator of our own: std distributions differ between libraries, this does not.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint32_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
  }
  // Uniform integer in [lo, hi].
  int Int(int lo, int hi) {
    return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1));
  }
  // Uniform real in [0, 1).
  double Unit() { return Next() / 4294967296.0; }
  double Real(double lo, double hi) { return lo + (hi - lo) * Unit(); }

 private:
  std::uint64_t state_;
};

// The one palette of the game: every picture takes its colours from here.
namespace pal {
inline const QColor kRed{214, 45, 48};
inline const QColor kRedDark{140, 22, 28};
inline const QColor kOrange{242, 132, 28};
inline const QColor kYellow{250, 212, 46};
inline const QColor kGold{226, 172, 40};
inline const QColor kGreen{52, 164, 70};
inline const QColor kGreenDark{22, 100, 44};
inline const QColor kCyan{48, 190, 212};
inline const QColor kBlue{44, 92, 204};
inline const QColor kBlueDark{22, 44, 126};
inline const QColor kNavy{26, 34, 84};
inline const QColor kMagenta{200, 48, 168};
inline const QColor kPurple{112, 58, 170};
inline const QColor kPink{244, 142, 176};
inline const QColor kWhite{246, 244, 236};
inline const QColor kPaper{240, 230, 206};
inline const QColor kBlack{24, 22, 26};
inline const QColor kGreyLight{206, 206, 210};
inline const QColor kGrey{152, 152, 158};
inline const QColor kGreyDark{88, 88, 94};
inline const QColor kBrown{122, 74, 40};
}  // namespace pal

// Colour helpers.
QColor Mix(const QColor& a, const QColor& b, double t);
QColor Shade(const QColor& c, double factor);  // < 1 darker, > 1 lighter (towards white)
QRgb Opaque(const QColor& c);

// Draws at `scale` times the size and averages down: thin lines and small shapes stay smooth.
// The painter works in output pixel units. `background` may be transparent.
QImage Supersample(int w, int h, const QColor& background,
                   const std::function<void(QPainter&)>& draw, int scale = 4);

// Fonts come from Debian's font packages, loaded by file so the output never depends on
// what fontconfig would pick.
void LoadFonts();
QFont Font(const char* family, double pixelSize, bool bold, bool italic = false);
// A text outline with its baseline at y = 0 and its left end at x = 0.
QPainterPath TextPath(const char* family, double pixelSize, bool bold, bool italic,
                      const QString& text);
extern const char* const kSans;    // Liberation Sans
extern const char* const kSerif;   // Liberation Serif
extern const char* const kDejaVu;  // DejaVu Sans

// Writes a PNG (opaque images as RGB, others with alpha); exits with a message on failure.
void SavePng(const QImage& image, const std::string& path, bool opaque);
void EnsureDir(const std::string& path);

// Sheet geometry.
inline constexpr int kCellW = 55;
inline constexpr int kCellH = 20;

// The sheets, in the order they are made (pictures use the background's brick).
QImage MakeBackground();
QImage MakeBrick(int w, int h, int originX, int originY);  // the wall, in board coordinates
QImage MakeParcelSheet();
QImage MakePictureSheet(const QImage& background);
QImage MakeDigitSheet();

// Shared drawings.
void DrawEmblemCreature(QPainter& p, const QRectF& box, bool outline);
void DrawGiftHeap(QPainter& p, const QRectF& area, std::uint64_t seed, int paletteIndex);
void DrawTitle(QPainter& p, const QPointF& baselineLeft, double pixelSize);
QImage MakeProgramIcon(int size);

// Outputs under the assets folder.
void WriteSmallPictures(const std::string& assetsDir);  // toolbar, icons, pictures, buttons
void WriteRules(const std::string& assetsDir, const QImage& background, const QImage& parcels,
                const QImage& pictures, const QImage& digits);
QImage MakeBoardMockup(const QImage& background, const QImage& parcels, const QImage& pictures,
                       const QImage& digits, bool german);
void WritePreview(const std::string& previewDir, const std::string& assetsDir,
                  const QImage& background, const QImage& parcels, const QImage& pictures,
                  const QImage& digits);

}  // namespace morvane::assetgen
