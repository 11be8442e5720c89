// Opening things outside the program: the rules pages for a help context, and addresses by
// the link rule (home page, e-mail) with the desktop's default handler.
#pragma once

#include <functional>

#include <QLabel>
#include <QString>
#include <QUrl>

namespace morvane {

// Help contexts of the rules.
inline constexpr int kContextGerman = 1;
inline constexpr int kContextEnglish = 2;

// The rules page of a context: rules-de.html for 1, rules-en.html for any other.
QString RulesPageName(int context);

// The first existing rules page of `context` in `folders`, in order; empty when none has it.
QString FindRulesPage(const QStringList& folders, int context);

// The folders searched for the rules: beside the executable, then the installed data
// folder <exe dir>/../share/morvane/.
QStringList RulesFolders(const QString& programDir);

// The address a link label opens: its jump text without surrounding spaces, else its
// caption, prefixed with "mailto:" when the caption holds an "@".
QString LinkAddress(const QString& jump, const QString& caption);

// Opens an address with the desktop's default handler and tells `done` whether that worked,
// once that is known (possibly later, from the event loop). Tests swap it.
using UrlDone = std::function<void(bool opened)>;
using UrlOpener = std::function<void(const QUrl&, UrlDone done)>;
UrlOpener& OpenUrlHandler();

// The default opener: the desktop's xdg-open, run in the background. Whether it started says
// nothing (it starts even with no browser installed); its exit status is the outcome.
void OpenWithXdgOpen(const QUrl& url, UrlDone done);

// A label that opens its address when clicked, blue and underlined, yellow while pressed.
// A failed attempt disables it for the rest of the run.
class TLinkLabel : public QLabel {
  Q_OBJECT

 public:
  TLinkLabel(const QString& caption, const QString& jump, QWidget* parent);

  const QString& Jump() const { return jump_; }
  // False once an attempt has failed: the label does nothing from then on.
  bool JumpActive() const { return jumpActive_; }
  // True while the outcome of an attempt is not known yet; clicks meanwhile do nothing.
  bool Opening() const { return opening_; }

  // Opens the address as if the label had been clicked.
  void Trigger();

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void SetPressed(bool pressed);
  void Disable();

  QString jump_;
  bool jumpActive_ = true;
  bool opening_ = false;
};

}  // namespace morvane
