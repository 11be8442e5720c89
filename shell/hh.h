// The help layer: the program's own viewer for the rules pages, opened at a help context.
#pragma once

#include <memory>
#include <vector>

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QTextBrowser;

namespace morvane {

// Help commands that reach the layer; only the context kinds are handled.
inline constexpr unsigned kHelpContext = 1;
inline constexpr unsigned kHelpContextPopup = 8;
inline constexpr unsigned kHelpSetPopupPos = 13;

// A top-level, non-modal window showing one rules page; the game goes on beside it.
class THelpViewer : public QWidget {
  Q_OBJECT

 public:
  THelpViewer();

  // Shows the page of `context` from `page` (a file path), or the not-found page when
  // `page` is empty.
  void ShowPage(const QString& page, int context);
  QTextBrowser* Browser() const { return browser_; }

 private:
  QTextBrowser* browser_;
};

// Where a window of outer size `outer` opens beside `mainFrame` (both outer frames) within
// `available`: right of it, else left of it, level with its top; where neither side has room,
// on the side with more and over the main window only by what is missing. Always on screen.
QPoint PlaceBeside(const QRect& mainFrame, const QSize& outer, const QRect& available);

// The one help layer of the program. Closing it (destruction) closes every viewer window it
// opened.
class THookHelpSystem {
 public:
  // `folders` are searched in order for the rules pages; a viewer opens beside `mainForm`
  // (when given).
  explicit THookHelpSystem(QStringList folders, QWidget* mainForm = nullptr);
  ~THookHelpSystem();
  THookHelpSystem(const THookHelpSystem&) = delete;
  THookHelpSystem& operator=(const THookHelpSystem&) = delete;

  // Handles a help request; true when it was handled (the context kinds), false for any
  // other command.
  bool HelpHook(unsigned command, int data);
  // The application's help request for a context.
  bool HelpContext(int context) { return HelpHook(kHelpContext, context); }

  // Closes every viewer window the layer opened.
  void CloseAll();

  // The viewer window, if one is open; for tests.
  THelpViewer* Viewer() const { return viewer_.data(); }
  const QStringList& Folders() const { return folders_; }

 private:
  int HHHelpContext(int context);

  QStringList folders_;
  QPointer<QWidget> mainForm_;
  QPointer<THelpViewer> viewer_;
};

}  // namespace morvane
