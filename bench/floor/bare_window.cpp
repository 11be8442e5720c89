// The floor the game is measured against: a bare Qt Widgets window of the game's size with one
// label, built with the game's flags, doing nothing else. With BARE_REPAINTS_PER_SECOND=n it
// also redraws one parcel-sized cell (55 x 20) n times a second, from a picture in memory: the
// least any program pays to show that many changes, for comparing the game's idle cost with.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

class Cell : public QWidget {
 public:
  explicit Cell(QWidget* parent) : QWidget(parent), picture_(55, 20, QImage::Format_RGB32) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(100, 150, 55, 20);
    Change();
  }
  void Change() {
    picture_.fill(QColor::fromHsv((hue_ += 37) % 360, 200, 200));
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), picture_, event->rect());
  }

 private:
  QImage picture_;
  int hue_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Bare window"));
  window.setFixedSize(500, 366);
  QLabel label(QStringLiteral("A bare Qt window"), &window);
  label.move(20, 20);
  QTimer changes;
  const int perSecond = qEnvironmentVariableIntValue("BARE_REPAINTS_PER_SECOND");
  if (perSecond > 0) {
    auto* cell = new Cell(&window);
    changes.setTimerType(Qt::PreciseTimer);
    QObject::connect(&changes, &QTimer::timeout, cell, &Cell::Change);
    changes.start(1000 / perSecond);
  }
  window.show();
  return app.exec();
}
