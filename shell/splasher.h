// The splash picture: closes on a click or at the next tick of its own 3-second timer, which
// runs from the splash's creation at program start.
#pragma once

#include <QDialog>
#include <QTimer>

namespace morvane {

class TSplash : public QDialog {
  Q_OBJECT

 public:
  explicit TSplash(QWidget* parent = nullptr);

  // Closes the splash (result 2); does nothing while it is hidden.
  void Click();

  QTimer* Timer1() { return &timer1_; }

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QTimer timer1_;
};

}  // namespace morvane
