// Morvane: the program's entry. No arguments, no files of its own.
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "assets/morvane_assets.h"
#include "persistence/settings_store.h"
#include "presentation/board_view.h"
#include "presentation/chrome_pictures.h"
#include "shell/compositor_guard.h"
#include "shell/main_form.h"
#include "shell/program.h"
#include "shell/server_frames.h"

int main(int argc, char** argv) {
  morvane::ConfigureBoardScaling();
  QApplication app(argc, argv);
  morvane::PreferServerFrames();
  morvane::TCompositorGuard::InstallIfNeeded(app);
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Morvane"));
  // On X11 the name is the class in WM_CLASS, which ties the window to the desktop entry
  // (its StartupWMClass) as the app id does on Wayland.
  QCoreApplication::setApplicationName(QStringLiteral("org.example.Morvane"));
  // The main window's close sequence decides when the program ends, not the last window.
  QApplication::setQuitOnLastWindowClosed(false);

  morvane::InitAssets();
  QApplication::setWindowIcon(morvane::SizedPictureIcon(QStringLiteral(":/icons/morvane-%1.png"),
                                                         {16, 22, 24, 32, 48, 64, 128, 256}));

  const QString programDir = QCoreApplication::applicationDirPath() + QDir::separator();
  morvane::TProgram program(morvane::SettingsStore::DefaultPath(), programDir);
  QObject::connect(program.MainForm(), &morvane::TMainForm::Finished, &app, &QApplication::quit,
                   Qt::QueuedConnection);
  // The sound device opens beside the game from then on; the first arrival is seconds away.
  QObject::connect(program.MainForm(), &morvane::TMainForm::OnScreen, program.MainForm(),
                   &morvane::TMainForm::OpenSounds);
  program.MainForm()->ShowFirst();
  return app.exec();
}
