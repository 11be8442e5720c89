#include "presentation/chrome_pictures.h"

#include <QFile>
#include <QImage>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPaintEvent>
#include <algorithm>
#include <cmath>
#include <map>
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

// An icon engine whose pictures are read when a size is asked for: a subclass says which
// picture serves a size; scaling, painting and the other modes follow from that.
class OnDemandEngine : public QIconEngine {
 public:
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    if (size.isEmpty()) return QPixmap();
    QPixmap shown = Picture(size);
    // Never larger than asked for.
    if (shown.width() > size.width() || shown.height() > size.height()) {
      shown = shown.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (mode == QIcon::Normal || shown.isNull()) return shown;
    // Disabled and the other modes as the style makes them from the plain picture.
    return QIcon(shown).pixmap(shown.size(), mode, state);
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal dpr = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap shown = pixmap(rect.size() * dpr, mode, state);
    shown.setDevicePixelRatio(dpr);
    painter->drawPixmap(rect, shown);
  }

 protected:
  // The picture for `size` (device pixels); a larger one is brought down to it.
  virtual QPixmap Picture(const QSize& size) = 0;
};

class SizedPictureEngine : public OnDemandEngine {
 public:
  SizedPictureEngine(QString pattern, QList<int> sizes)
      : pattern_(std::move(pattern)), sizes_(std::move(sizes)) {
    std::sort(sizes_.begin(), sizes_.end());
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

 protected:
  QPixmap Picture(const QSize& size) override {
    if (sizes_.isEmpty()) return QPixmap();
    // The smallest picture at least as large, else the largest. Nothing is kept.
    int chosen = sizes_.back();
    for (int s : sizes_) {
      if (s >= std::max(size.width(), size.height())) {
        chosen = s;
        break;
      }
    }
    return QPixmap::fromImage(ReadPicture(pattern_.arg(chosen)));
  }

 private:
  QString pattern_;
  QList<int> sizes_;
};

// The variants of one chrome picture, each read only once a paint asks for its density:
// a screen of one density never holds the others.
class VariantEngine : public OnDemandEngine {
 public:
  explicit VariantEngine(std::vector<std::pair<int, QString>> variants)
      : variants_(std::move(variants)) {}

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    return variants_.empty() ? QSize() : size.boundedTo(PlainSize() * variants_.back().first);
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const auto& variant : variants_) sizes.append(PlainSize() * variant.first);
    return sizes;
  }

  QIconEngine* clone() const override { return new VariantEngine(*this); }
  bool isNull() override { return variants_.empty() || PlainSize().isEmpty(); }

 protected:
  QPixmap Picture(const QSize& size) override {
    if (variants_.empty()) return QPixmap();
    // The least dense variant at least as large as asked for, else the densest.
    const QSize plain = PlainSize();
    std::size_t chosen = variants_.size() - 1;
    for (std::size_t i = 0; i < variants_.size(); ++i) {
      if (plain.width() * variants_[i].first >= size.width() &&
          plain.height() * variants_[i].first >= size.height()) {
        chosen = i;
        break;
      }
    }
    QPixmap& loaded = loaded_[variants_[chosen].first];
    if (loaded.isNull()) loaded = QPixmap::fromImage(ReadPicture(variants_[chosen].second));
    return loaded;
  }

 private:
  // The least dense variant's size in its density's terms, read from the file's header.
  QSize PlainSize() {
    if (!plain_.isValid() && !variants_.empty()) {
      QImageReader reader(variants_.front().second, "png");
      reader.setAutoDetectImageFormat(false);
      plain_ = reader.size() / variants_.front().first;
    }
    return plain_;
  }

  std::vector<std::pair<int, QString>> variants_;
  std::map<int, QPixmap> loaded_;
  QSize plain_;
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
  auto variants = Variants(path);
  if (variants.empty()) return QIcon();
  return QIcon(new VariantEngine(std::move(variants)));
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
  // Read here all the same, for a label asked its size before it is first shown.
  shownFor_ = devicePixelRatioF();
  setPixmap(ChromePixmap(path_, shownFor_));
}

void TChromeLabel::showEvent(QShowEvent* event) {
  if (pixmap().isNull()) {
    shownFor_ = devicePixelRatioF();
    setPixmap(ChromePixmap(path_, shownFor_));
  }
  QLabel::showEvent(event);
}

void TChromeLabel::hideEvent(QHideEvent* event) {
  setPixmap(QPixmap());
  QLabel::hideEvent(event);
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
