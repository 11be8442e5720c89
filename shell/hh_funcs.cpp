/*
 * Finds the rules page for a help context and opens link addresses through a swappable opener,
 * which is xdg-open by default. TLinkLabel turns a click into an address by LinkAddress and hands
 * the URL to OpenUrlHandler. It then waits for the callback with opening_ set, and a false outcome
 * disables the label for the rest of the run.
 */
#include "shell/hh_funcs.h"

#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

namespace morvane {

QString RulesPageName(int context) {
  return context == kContextGerman ? QStringLiteral("rules-de.html")
                                   : QStringLiteral("rules-en.html");
}

QString FindRulesPage(const QStringList& folders, int context) {
  const QString name = RulesPageName(context);
  for (const QString& folder : folders) {
    const QFileInfo page(QDir(folder), name);
    // Both checks matter: a folder, or an unreadable file, of that name is passed over so that the
    // next folder gets its chance.
    if (page.isFile() && page.isReadable()) return page.absoluteFilePath();
  }
  return QString();
}

QStringList RulesFolders(const QString& programDir) {
  const QDir dir(programDir);
  // Example: program dir /usr/bin gives /usr/bin and /usr/share/morvane, with the .. resolved by
  // cleanPath.
  return {dir.absolutePath(),
          QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../share/morvane")))};
}

QString LinkAddress(const QString& jump, const QString& caption) {
  const QString address = jump.trimmed();
  if (!address.isEmpty()) return address;
  // A blank jump with caption a@b gives mailto:a@b; any other caption is returned as it is, and an
  // empty result later disables the label.
  if (caption.contains(QLatin1Char('@'))) return QStringLiteral("mailto:") + caption;
  return caption;
}

void OpenWithXdgOpen(const QUrl& url, UrlDone done) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
  if (program.isEmpty()) {
    done(false);
    return;
  }
  // No parent: a browser that xdg-open waits for may outlive the game, and ending the game
  // must not end it.
  auto* process = new QProcess();
  process->setProgram(program);
  process->setArguments({url.toString(QUrl::FullyEncoded)});
  // Its complaints ("no method available") are answered by disabling the link.
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(QProcess::nullDevice());
  // The callback is shared by both handlers and cleared after its first call, so done is answered
  // at most once, even if both signals arrive.
  auto report = std::make_shared<UrlDone>(std::move(done));
  QObject::connect(process, &QProcess::finished, process,
                   [process, report](int code, QProcess::ExitStatus status) {
                     if (*report) (*report)(status == QProcess::NormalExit && code == 0);
                     *report = nullptr;
                     process->deleteLater();
                   });
  QObject::connect(process, &QProcess::errorOccurred, process,
                   [process, report](QProcess::ProcessError error) {
                     // Crashes and the other errors also end in finished, which reports them; only
                     // a failed start ends without it.
                     if (error != QProcess::FailedToStart) return;
                     if (*report) (*report)(false);
                     *report = nullptr;
                     process->deleteLater();
                   });
  process->start();
}

UrlOpener& OpenUrlHandler() {
  // Function-local static: tests may assign another opener through the returned reference, and
  // every later Trigger uses it.
  static UrlOpener opener = OpenWithXdgOpen;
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
  // Not in the disabled group: a link that failed is drawn grey, as disabled labels are.
  const QColor colour = pressed ? QColor(Qt::yellow) : QColor(Qt::blue);
  p.setColor(QPalette::Active, QPalette::WindowText, colour);
  p.setColor(QPalette::Inactive, QPalette::WindowText, colour);
  setPalette(p);
}

void TLinkLabel::Trigger() {
  if (!jumpActive_ || !isEnabled() || opening_) return;
  const QString address = LinkAddress(jump_, text());
  // An address without a scheme ("www.example.org") is what a browser would take too.
  const QUrl url = QUrl::fromUserInput(address);
  if (address.isEmpty() || !url.isValid()) {
    Disable();
    return;
  }
  opening_ = true;
  QPointer<TLinkLabel> self(this);
  // The label may be destroyed before xdg-open exits; the QPointer makes a late callback do
  // nothing then.
  OpenUrlHandler()(url, [self](bool opened) {
    if (self == nullptr) return;
    self->opening_ = false;
    if (!opened) self->Disable();
  });
}

void TLinkLabel::Disable() {
  // One failure is enough: the desktop has no handler, so no further attempts.
  jumpActive_ = false;
  setEnabled(false);
  setCursor(Qt::ArrowCursor);
}

void TLinkLabel::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && jumpActive_) SetPressed(true);
  e->accept();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* e) {
  SetPressed(false);
  // A release outside the label cancels the click, though the pressed colour is reset either way.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) Trigger();
  e->accept();
}

}  // namespace morvane
