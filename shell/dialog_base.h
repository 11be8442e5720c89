// Common ground of the shell's dialogs: fixed frame, pixel fonts, the placement over the
// main window at every activation, and the modal results 1, 2 and 6.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPixmap>
#include <QRect>

class QLabel;
class QPushButton;

namespace morvane {

class FramePlacer;

// Modal results, as the callers compare them.
inline constexpr int kResultOk = 1;
inline constexpr int kResultCancel = 2;
inline constexpr int kResultYes = 6;

// Fonts are sized in pixels so that the fixed layouts keep their proportions on any screen.
// `Arial` is the board's face; the dialogs' face is the plain sans of the desktop.
QFont ArialFont(int pixels, bool bold = false);
QFont DialogFont(int pixels = 11, bool bold = false);

// The program's icon as a pixmap of `size`, for the dialogs' icon images.
QPixmap ProgramIconPixmap(int size);

// Where a dialog with outer size `dialog` goes over `main` (outer frame) whose client
// area is `mainClientHeight` high: centred across, and centred on the client area.
QRect DialogPlacement(const QRect& mainFrame, int mainClientHeight, const QSize& dialog);

// A fixed-size, non-resizable dialog with a close box only, which places itself over the
// main window and picks its texts each time it is shown or activated again.
class TShellDialog : public QDialog {
  Q_OBJECT

 public:
  // `mainForm` may be null (then the dialog keeps its own position).
  TShellDialog(QWidget* mainForm, int clientWidth, int clientHeight);

  // Places the dialog over the main window by the shared rule.
  void PlaceOverMainForm();

 protected:
  // Renews the texts for the current language; called at every activation.
  virtual void ApplyTexts() {}
  // Escape ends the dialog with Cancel only when it has a Cancel-kind button.
  void SetHasCancel(bool hasCancel) { hasCancel_ = hasCancel; }

  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 public slots:
  // The close box and Escape answer Cancel (2), never QDialog's 0.
  void reject() override;

 protected:
  QLabel* AddBevel(const QRect& r);
  QLabel* AddIconImage(const QRect& r);
  // A push button with a 16 x 16 glyph that ends the dialog with `result`; with 0 the
  // caller connects its own handler.
  QPushButton* AddButton(const QRect& r, const char* glyph, int result);

  QWidget* mainForm_;

 private:
  void FormActivate();
  FramePlacer* placer_ = nullptr;
  bool hasCancel_ = false;
};

}  // namespace morvane

namespace morvane {

struct TextPair;

// The layout shared by the restart and quit confirmations: icon, bold question, Yes (6,
// default) and No (2, also Escape and the close box).
class TQuestionDlg : public TShellDialog {
  Q_OBJECT

 public:
  TQuestionDlg(QWidget* mainForm, const QRect& labelRect, const TextPair& question);

  QLabel* Label1() const { return label1_; }
  QPushButton* OKBtn() const { return okBtn_; }
  QPushButton* CancelBtn() const { return cancelBtn_; }

 protected:
  void ApplyTexts() override;

 private:
  const TextPair& question_;
  QLabel* label1_;
  QPushButton* okBtn_;
  QPushButton* cancelBtn_;
};

}  // namespace morvane
