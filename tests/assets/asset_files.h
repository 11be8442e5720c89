// Reading the committed assets from the source tree.
#pragma once

#include <QtGui/QImage>

#include <string>

namespace morvane::test {

inline std::string AssetPath(const std::string& relative) {
  // MORVANE_ASSETS_DIR is not defined here; `relative` is appended after a '/'.
  return std::string(MORVANE_ASSETS_DIR) + "/" + relative;
}

inline QImage LoadAsset(const std::string& relative) {
  // A missing or unreadable file gives a null QImage.
  return QImage(QString::fromStdString(AssetPath(relative)));
}

inline QImage LoadSheet(const char* name) {
  return LoadAsset(std::string("sheets/") + name + ".png").convertToFormat(QImage::Format_RGB32);
}

inline bool IsBlack(QRgb c) {
  // Ignores the alpha byte: only the low 24 colour bits count.
  return (c & 0xFFFFFF) == 0;
}

}  // namespace morvane::test
