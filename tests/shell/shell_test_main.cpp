// The shell's tests run on Qt's offscreen platform with a private configuration folder and no
// sound device.
#include <gtest/gtest.h>
#include <QApplication>
#include <QIcon>
#include <QTemporaryDir>

#include "assets/morvane_assets.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("SDL_AUDIODRIVER", "dummy");
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  morvane::InitAssets();
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/morvane-32.png")));
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
