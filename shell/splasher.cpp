#include "shell/splasher.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

#include "presentation/chrome_pictures.h"
#include "shell/dialog_base.h"

namespace morvane {

TSplash::TSplash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("Splash"));
  setWindowTitle(QStringLiteral("Splash"));
  setModal(true);
  setFixedSize(200, 150);
  auto* image1 = new TChromeLabel(QStringLiteral(":/pictures/splash.png"), this);
  image1->setGeometry(0, 0, 201, 151);
  // The picture lets clicks through to the window.
  image1->setAttribute(Qt::WA_TransparentForMouseEvents);

  timer1_.setInterval(3000);
  connect(&timer1_, &QTimer::timeout, this, &TSplash::Click);
  timer1_.start();
}

int TSplash::ShowModal() {
  // Its own loop rather than exec(): a tick or a click may close the splash while it is
  // still being shown, before any loop runs, and must not leave a loop waiting for nothing.
  closed_ = false;
  setResult(0);
  show();
  if (!closed_) {
    QEventLoop loop;
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
  }
  return result();
}

void TSplash::Click() {
  if (!isVisible()) return;
  closed_ = true;
  setResult(2);
  hide();
  if (loop_ != nullptr) loop_->quit();
}

void TSplash::mousePressEvent(QMouseEvent* e) {
  e->accept();
  Click();
}

void TSplash::keyPressEvent(QKeyEvent* e) {
  // No Escape: the splash goes by a click or by its timer only.
  e->accept();
}

void TSplash::showEvent(QShowEvent* e) {
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
  }
  QDialog::showEvent(e);
}

}  // namespace morvane
