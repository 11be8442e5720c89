// The splash picture: closes on a click or at the next tick of its own 3-second timer, which
// runs from the splash's creation at program start.
#pragma once

#include <QDialog>
#include <QTimer>

class QEventLoop;

namespace morvane {

class TSplash : public QDialog {
  Q_OBJECT

 public:
  explicit TSplash(QWidget* parent = nullptr);

  // Shows the splash modally until a click or the next tick closes it; returns 2.
  int ShowModal();
  // Closes the splash (result 2); does nothing while it is hidden.
  void Click();

  QTimer* Timer1() { return &timer1_; }

 public slots:
  // A close request from the window manager closes it like a click.
  void reject() override { Click(); }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QTimer timer1_;
  QEventLoop* loop_ = nullptr;
  bool closed_ = false;
};

}  // namespace morvane
