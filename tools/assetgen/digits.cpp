// DigitSheet: white digits on black (the face row) and their exact inverse (the mask row).
#include <algorithm>

#include "tools/assetgen/assetgen.h"

namespace morvane::assetgen {

QImage MakeDigitSheet() {
  QImage face = Supersample(160, 25, QColor(0, 0, 0), [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255));
    for (int d = 0; d < 10; ++d) {
      // Tall bold figures: the font's digits stretched to fill most of the 16 x 25 cell.
      QPainterPath t = TextPath(kSans, 24, true, false, QString::number(d));
      const QRectF b = t.boundingRect();
      QTransform fit;
      const double sy = 20.0 / b.height();
      const double sx = std::min(12.6 / b.width(), sy * 0.92);
      fit.translate(16 * d + 8.0, 12.5);
      fit.scale(sx, sy);
      fit.translate(-b.center().x(), -b.center().y());
      p.drawPath(fit.map(t));
    }
  });
  QImage sheet(160, 50, QImage::Format_RGB32);
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 160; ++x) {
      const int v = qGray(face.pixel(x, y));
      sheet.setPixel(x, y, qRgb(v, v, v));
      sheet.setPixel(x, y + 25, qRgb(255 - v, 255 - v, 255 - v));
    }
  }
  return sheet;
}

}  // namespace morvane::assetgen
