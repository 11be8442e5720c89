// The floor the game is measured against: a bare Qt Widgets window of the game's size with
// one label, built with the game's flags, doing nothing else.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.setFixedSize(500, 366);
  QLabel label(QStringLiteral("A bare Qt window"), &window);
  label.move(20, 20);
  window.show();
  return app.exec();
}
