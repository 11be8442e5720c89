// morvane_assetgen ASSETS_DIR PREVIEW_DIR: draws every picture of the game and the rules pages.
#include <QtGui/QGuiApplication>

#include <cstdio>
#include <string>

#include "tools/assetgen/assetgen.h"

int main(int argc, char** argv) {
  // Anything other than exactly two paths prints the usage and exits with status 2, before Qt is
  // started.
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ASSETS_DIR PREVIEW_DIR\n", argv[0]);
    return 2;
  }
  // Drawing needs fonts but no screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The application object has to exist before fonts are loaded or any text is painted, so it
  // comes right after the platform is set.
  QGuiApplication app(argc, argv);
  using namespace morvane::assetgen;
  LoadFonts();
  const std::string assets = argv[1], preview = argv[2];
  EnsureDir(assets + "/sheets");
  const QImage background = MakeBackground();
  const QImage parcels = MakeParcelSheet();
  // The picture sheet is drawn on top of the background image, so the background must be built
  // first.
  const QImage pictures = MakePictureSheet(background);
  const QImage digits = MakeDigitSheet();
  SavePng(background, assets + "/sheets/background.png", true);
  SavePng(parcels, assets + "/sheets/parcels.png", true);
  SavePng(pictures, assets + "/sheets/pictures.png", true);
  SavePng(digits, assets + "/sheets/digits.png", true);
  WriteSmallPictures(assets);
  // The rules pages and the preview receive the sheets already in memory, the same images that
  // were just saved.
  WriteRules(assets, background, parcels, pictures, digits);
  WritePreview(preview, assets, background, parcels, pictures, digits);
  std::printf("assetgen: wrote the pictures to %s and the preview to %s\n", assets.c_str(),
              preview.c_str());
  return 0;
}
