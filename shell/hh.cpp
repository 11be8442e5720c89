/*
 * Implements the help viewer window and the help layer that owns it. HelpHook routes the context
 * commands to HHHelpContext. On first use that creates one viewer and gives it a FramePlacer whose
 * rule puts it beside the main window through PlaceBeside; it then shows the rules page found in
 * the folders. The viewer is held by a QPointer, so once it is closed and deleted, the next
 * request builds a fresh one.
 */
#include "shell/hh.h"

#include <algorithm>

#include <QApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "shell/frame_placer.h"
#include "shell/hh_funcs.h"

namespace morvane {

THelpViewer::THelpViewer() : QWidget(nullptr, Qt::Window) {
  setObjectName(QStringLiteral("HelpViewer"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Morvane"));
  browser_ = new QTextBrowser(this);
  // Links leaving the rules go to the desktop's browser; the rules' own pages stay here.
  browser_->setOpenExternalLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(640, 520);
  // The window title follows the loaded page's HTML title, and falls back to the program name for
  // a page without one.
  connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
    const QString title = browser_->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Morvane") : title);
  });
}

void THelpViewer::ShowPage(const QString& page, int context) {
  // An empty path means FindRulesPage found nothing; the message names the file that was looked
  // for, and is German only for context 1.
  if (page.isEmpty()) {
    const bool german = context == kContextGerman;
    const QString name = RulesPageName(context);
    browser_->setHtml(
        german ? QStringLiteral("<h2>Seite nicht gefunden</h2><p>Die Spielregeln (%1) sind "
                                "nicht installiert.</p>")
                     .arg(name.toHtmlEscaped())
               : QStringLiteral("<h2>Page not found</h2><p>The rules (%1) are not "
                                "installed.</p>")
                     .arg(name.toHtmlEscaped()));
    setWindowTitle(german ? QStringLiteral("Morvane - Seite nicht gefunden")
                          : QStringLiteral("Morvane - Page not found"));
    return;
  }
  const QUrl url = QUrl::fromLocalFile(page);
  // The same page again is read anew: it may have changed, or a not-found text stands there.
  if (browser_->source() == url) {
    browser_->reload();
  } else {
    browser_->setSource(url);
  }
}

QPoint PlaceBeside(const QRect& mainFrame, const QSize& outer, const QRect& available) {
  const int roomRight = available.left() + available.width() - (mainFrame.left() + mainFrame.width());
  const int roomLeft = mainFrame.left() - available.left();
  int left = 0;
  // Example: available area 0..1920, main frame at 100 with width 800, viewer 640 wide: roomRight
  // is 1020, which is at least 640, so left becomes 900, just right of the main window.
  if (roomRight >= outer.width() || roomRight >= roomLeft) {
    left = mainFrame.left() + mainFrame.width();
  } else {
    left = mainFrame.left() - outer.width();
  }
  const auto clamp = [](int value, int low, int high) { return std::max(low, std::min(value, high)); };
  // The clamp pulls the frame back over the main window by whatever is missing when neither side
  // fits; a viewer wider than the area is pinned to its left edge, because max wins.
  left = clamp(left, available.left(), available.left() + available.width() - outer.width());
  const int top = clamp(mainFrame.top(), available.top(),
                        available.top() + available.height() - outer.height());
  return QPoint(left, top);
}

THookHelpSystem::THookHelpSystem(QStringList folders, QWidget* mainForm)
    : folders_(std::move(folders)), mainForm_(mainForm) {}

THookHelpSystem::~THookHelpSystem() {
  CloseAll();
}

bool THookHelpSystem::HelpHook(unsigned command, int data) {
  switch (command) {
    case kHelpContext:
    case kHelpContextPopup:
    case kHelpSetPopupPos:
      HHHelpContext(data);
      return true;
    default:
      return false;
  }
}

int THookHelpSystem::HHHelpContext(int context) {
  if (viewer_.isNull()) {
    viewer_ = new THelpViewer();
    // Beside the game rather than where the window manager would put it (over the game, in
    // the screen's corner); on Wayland the compositor decides.
    if (mainForm_ != nullptr) {
      QPointer<QWidget> main = mainForm_;
      THelpViewer* viewer = viewer_;
      // The rule holds the main window by QPointer, so if the main window is gone when placement
      // runs again, the viewer keeps its current corner.
      auto* placer = new FramePlacer(viewer, [main, viewer](const QSize& outer) {
        const QScreen* screen = main != nullptr ? main->screen() : viewer->screen();
        const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
        return main != nullptr ? PlaceBeside(main->frameGeometry(), outer, available)
                               : viewer->frameGeometry().topLeft();
      });
      placer->Place();
    }
  }
  viewer_->ShowPage(FindRulesPage(folders_, context), context);
  viewer_->show();
  viewer_->raise();
  viewer_->activateWindow();
  return 0;
}

void THookHelpSystem::CloseAll() {
  if (!viewer_.isNull()) {
    // Deleted at once: the program may be ending and run no more events.
    delete viewer_.data();
  }
}

}  // namespace morvane
