#include "presentation/chrome_pictures.h"

#include <QFile>
#include <QImage>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPaintEvent>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace morvane {

namespace {

// The existing variants of `path`, least dense first: (density, file).
std::vector<std::pair<int, QString>> Variants(const QString& path) {
  std::vector<std::pair<int, QString>> found;
  const int dot = path.lastIndexOf(QLatin1Char('.'));
  const QString stem = dot < 0 ? path : path.left(dot);
  const QString suffix = dot < 0 ? QString() : path.mid(dot);
  for (int n = 1; n <= 3; ++n) {
    const QString file = n == 1 ? path : stem + QStringLiteral("@%1x").arg(n) + suffix;
    if (QFile::exists(file)) found.emplace_back(n, file);
  }
  return found;
}

QPixmap Load(const QString& file, int density) {
  QPixmap pixmap = QPixmap::fromImage(ReadPicture(file));
  if (!pixmap.isNull()) pixmap.setDevicePixelRatio(density);
  return pixmap;
}

class SizedPictureEngine : public QIconEngine {
 public:
  SizedPictureEngine(QString pattern, QList<int> sizes)
      : pattern_(std::move(pattern)), sizes_(std::move(sizes)) {
    std::sort(sizes_.begin(), sizes_.end());
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    if (sizes_.isEmpty() || size.isEmpty()) return QPixmap();
    // The smallest picture at least as large, else the largest, brought to the size asked.
    int chosen = sizes_.back();
    for (int s : sizes_) {
      if (s >= std::max(size.width(), size.height())) {
        chosen = s;
        break;
      }
    }
    QImage image = ReadPicture(pattern_.arg(chosen));
    if (image.isNull()) return QPixmap();
    // Never larger than asked, nor than the largest picture.
    const QSize target = size.boundedTo(image.size());
    if (image.size() != target) {
      image = image.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    if (mode == QIcon::Disabled) {
      QIcon plain(pixmap);
      return plain.pixmap(size, QIcon::Disabled);
    }
    return pixmap;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap shown = pixmap(rect.size() * dpr, mode, state);
    shown.setDevicePixelRatio(dpr);
    painter->drawPixmap(rect, shown);
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    if (sizes_.isEmpty()) return QSize();
    const int side = std::min({size.width(), size.height(), sizes_.back()});
    return QSize(side, side);
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (int s : sizes_) sizes.append(QSize(s, s));
    return sizes;
  }

  QIconEngine* clone() const override { return new SizedPictureEngine(pattern_, sizes_); }
  bool isNull() override { return sizes_.isEmpty(); }

 private:
  QString pattern_;
  QList<int> sizes_;
};

}  // namespace

QIcon SizedPictureIcon(const QString& pattern, const QList<int>& sizes) {
  QList<int> present;
  for (int size : sizes) {
    if (QFile::exists(pattern.arg(size))) present.append(size);
  }
  if (present.isEmpty()) return QIcon();
  return QIcon(new SizedPictureEngine(pattern, present));
}

QImage ReadPicture(const QString& file) {
  QImageReader reader(file, "png");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

QIcon ChromeIcon(const QString& path) {
  QIcon icon;
  for (const auto& [density, file] : Variants(path)) {
    const QPixmap pixmap = Load(file, density);
    if (!pixmap.isNull()) icon.addPixmap(pixmap);
  }
  return icon;
}

QIcon ChromeStripIcon(const QString& path, QSize cell) {
  QIcon icon;
  for (const auto& [density, file] : Variants(path)) {
    const QPixmap strip = QPixmap::fromImage(ReadPicture(file));
    const QSize size = cell * density;
    if (strip.width() < 2 * size.width() || strip.height() < size.height()) continue;
    QPixmap normal = strip.copy(QRect(QPoint(0, 0), size));
    QPixmap disabled = strip.copy(QRect(QPoint(size.width(), 0), size));
    normal.setDevicePixelRatio(density);
    disabled.setDevicePixelRatio(density);
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(disabled, QIcon::Disabled);
  }
  return icon;
}

QPixmap ChromePixmap(const QString& path, qreal dpr) {
  const auto variants = Variants(path);
  if (variants.empty() || !(dpr > 0)) return QPixmap();
  auto chosen = variants.back();
  for (const auto& variant : variants) {
    if (variant.first >= dpr - 1e-6) {
      chosen = variant;
      break;
    }
  }
  QPixmap pixmap = Load(chosen.second, chosen.first);
  if (pixmap.isNull() || std::abs(dpr - chosen.first) < 1e-6) return pixmap;
  // Brought to the screen's ratio here, smoothly, rather than by the painter, which would
  // drop pixels; a whole enlargement of a plain picture stays blocky rather than blurred.
  const QSize logical = pixmap.size() / chosen.first;
  const QSize target(static_cast<int>(std::lround(logical.width() * dpr)),
                     static_cast<int>(std::lround(logical.height() * dpr)));
  const bool wholeEnlargement = dpr > chosen.first && std::abs(dpr - std::round(dpr)) < 1e-6 &&
                                static_cast<int>(std::round(dpr)) % chosen.first == 0;
  QPixmap scaled =
      pixmap.scaled(target, Qt::IgnoreAspectRatio,
                    wholeEnlargement ? Qt::FastTransformation : Qt::SmoothTransformation);
  scaled.setDevicePixelRatio(dpr);
  return scaled;
}

TChromeLabel::TChromeLabel(const QString& path, QWidget* parent) : QLabel(parent), path_(path) {
  shownFor_ = devicePixelRatioF();
  setPixmap(ChromePixmap(path_, shownFor_));
}

void TChromeLabel::paintEvent(QPaintEvent* event) {
  const qreal dpr = devicePixelRatioF();
  if (dpr != shownFor_) {
    // A new screen: the picture for it is set before this paint draws anything.
    shownFor_ = dpr;
    setPixmap(ChromePixmap(path_, dpr));
  }
  QLabel::paintEvent(event);
}

}  // namespace morvane
