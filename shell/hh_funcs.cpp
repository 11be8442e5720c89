#include "shell/hh_funcs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>

namespace morvane {

QString RulesPageName(int context) {
  return context == kContextGerman ? QStringLiteral("rules-de.html")
                                   : QStringLiteral("rules-en.html");
}

QString FindRulesPage(const QStringList& folders, int context) {
  const QString name = RulesPageName(context);
  for (const QString& folder : folders) {
    const QFileInfo page(QDir(folder), name);
    if (page.isFile() && page.isReadable()) return page.absoluteFilePath();
  }
  return QString();
}

QStringList RulesFolders(const QString& programDir) {
  const QDir dir(programDir);
  return {dir.absolutePath(),
          QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../share/morvane")))};
}

QString LinkAddress(const QString& jump, const QString& caption) {
  const QString address = jump.trimmed();
  if (!address.isEmpty()) return address;
  if (caption.contains(QLatin1Char('@'))) return QStringLiteral("mailto:") + caption;
  return caption;
}

UrlOpener& OpenUrlHandler() {
  static UrlOpener opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return opener;
}

TLinkLabel::TLinkLabel(const QString& caption, const QString& jump, QWidget* parent)
    : QLabel(caption, parent), jump_(jump) {
  setCursor(Qt::PointingHandCursor);
  QFont f = font();
  f.setUnderline(true);
  setFont(f);
  SetPressed(false);
}

void TLinkLabel::SetPressed(bool pressed) {
  QPalette p = palette();
  p.setColor(QPalette::WindowText, pressed ? QColor(Qt::yellow) : QColor(Qt::blue));
  setPalette(p);
}

void TLinkLabel::Trigger() {
  if (!jumpActive_ || !isEnabled()) return;
  const QString address = LinkAddress(jump_, text());
  // An address without a scheme ("www.example.org") is what a browser would take too.
  const QUrl url = QUrl::fromUserInput(address);
  if (address.isEmpty() || !url.isValid() || !OpenUrlHandler()(url)) {
    // One failure is enough: the desktop has no handler, so no further attempts.
    jumpActive_ = false;
    setEnabled(false);
    setCursor(Qt::ArrowCursor);
  }
}

void TLinkLabel::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && jumpActive_) SetPressed(true);
  e->accept();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* e) {
  SetPressed(false);
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Trigger();
  e->accept();
}

}  // namespace morvane
