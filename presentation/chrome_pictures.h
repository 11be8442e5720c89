// Pictures of the window chrome (toolbar, dialogs, splash) for screens of any density.
#pragma once

#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace morvane {

// A picture `name.png` may come with denser variants `name@2x.png` and `name@3x.png` in the
// same folder. Variants that do not exist are left out; the plain picture serves alone.

// An icon of every variant, so the toolbar and the buttons pick the right one on any screen
// (also after moving to another one). A variant is read when a paint first needs it.
QIcon ChromeIcon(const QString& path);
// The same for a strip of two pictures side by side, `cell` wide and high at 1x: the left
// one for the normal state, the right one for the disabled state.
QIcon ChromeStripIcon(const QString& path, QSize cell);

// The picture for a screen of device pixel ratio `dpr`: the least dense variant that is at
// least as dense, else the densest, brought to exactly `dpr` (marked with it), so it is shown
// one picture pixel to one device pixel. A missing picture gives an empty pixmap.
QPixmap ChromePixmap(const QString& path, qreal dpr);

// An icon of square pictures of the given sizes (`pattern` holds %1 for the size), read
// only while a size is asked for and not kept: the window icon is handed to the window
// system once, and a program should not hold every size of it for its whole run.
QIcon SizedPictureIcon(const QString& pattern, const QList<int>& sizes);

// Reads a PNG picture. Named as PNG: an image whose format Qt has to guess makes it load
// every image plugin on the system (and the libraries behind them) just to ask them.
QImage ReadPicture(const QString& file);

// A label showing a chrome picture, chosen anew whenever it is painted at another ratio. The
// picture is read when the label is shown and let go when it is hidden: most of these sit in
// dialogs that are closed nearly all the time.
class TChromeLabel : public QLabel {
  Q_OBJECT

 public:
  TChromeLabel(const QString& path, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QString path_;
  qreal shownFor_ = 0;
};

}  // namespace morvane
