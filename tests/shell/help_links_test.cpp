// The rules viewer at its contexts, and the link rule.
#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include "modal_script.h"
#include "shell/hh.h"
#include "shell/hh_funcs.h"
#include "shell/infodlg.h"
#include "shell_fixture.h"

namespace morvane::test {
namespace {

using HelpAndLinks = ShellTest;

// The parent directories are created first. The title appears in both head and body, so either the
// source file name or the page text can identify the page. The ASSERT ends only this helper if the
// file cannot be opened.
void WritePage(const QString& path, const char* title) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray("<html><head><title>") + title + "</title></head><body>" + title +
             "</body></html>");
}

// Swaps the desktop's address opener for a recording one while it lives.
class FakeOpener {
 public:
  // The saved handler is copied before the replacement is installed. The replacement records the
  // address as a string and reports the fixed outcome at once, inside the call.
  explicit FakeOpener(bool succeed) : saved_(OpenUrlHandler()) {
    OpenUrlHandler() = [this, succeed](const QUrl& url, const UrlDone& done) {
      opened.push_back(url.toString());
      done(succeed);
    };
  }
  // Restoring on destruction leaves the next test with the handler that was there before.
  ~FakeOpener() { OpenUrlHandler() = saved_; }
  std::vector<QString> opened;

 private:
  UrlOpener saved_;
};

TEST_F(HelpAndLinks, RulesOpenTheGermanPageOnlyForGerman) {
  WritePage(programDir_ + "rules-de.html", "Regeln");
  WritePage(programDir_ + "rules-en.html", "Rules");
  Start();
  // Only tongue 1 picks the German page. Both -1 and the unused value 5 fall back to the English
  // one.
  const struct {
    std::int32_t tongue;
    const char* page;
  } cases[] = {
      {1, "rules-de.html"}, {0, "rules-en.html"}, {-1, "rules-en.html"}, {5, "rules-en.html"}};
  for (const auto& c : cases) {
    Tongue = c.tongue;
    // Each click goes through the button, as a player would do it, and the viewer is then fetched
    // from the help system again.
    Main().RulesBtn()->click();
    THelpViewer* viewer = Main().HelpSystem()->Viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_FALSE(viewer->isModal());
    EXPECT_EQ(viewer->Browser()->source().fileName(), QString::fromLatin1(c.page)) << c.tongue;
  }
  // The game goes on beside the viewer.
  EXPECT_TRUE(Main().Timer1().isActive());
}

TEST_F(HelpAndLinks, TheRulesWindowOpensBesideTheGameWhereItFits) {
  // In the pure cases every main frame is 504 wide and the viewer is 300 by 400. At x 100, the
  // right edge 604 leaves room, so the viewer goes at 604. At x 200, the right has 1000-704 = 296
  // px and the left 200, so neither fits and the viewer is pinned to the screen's right at 700. At
  // y 500, a height of 400 would overrun 700, so the viewer is raised to 300.
  const QRect screen(0, 0, 1000, 700);
  const QSize viewer(300, 400);
  const struct {
    QRect main;
    QPoint expected;
  } cases[] = {
      {{100, 50, 504, 399}, {604, 50}},    // room on the right
      {{600, 50, 504, 399}, {300, 50}},    // only on the left
      {{100, 500, 504, 399}, {604, 300}},  // right, raised onto the screen
      {{200, 50, 504, 399}, {700, 50}},    // neither side: the right has more room
      {{250, 50, 504, 399}, {0, 50}},      // neither side: the left has more
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceBeside(c.main, viewer, screen), c.expected) << c.main.x() << "," << c.main.y();
  }

  Start();
  Main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
  Main().move(20, 30);
  QTest::qWait(20);
  // On the real window the placement must match PlaceBeside applied to the actual frames and the
  // screen's available area.
  Main().rules();
  THelpViewer* opened = Main().HelpSystem()->Viewer();
  ASSERT_NE(opened, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(opened));
  QTest::qWait(20);
  const QRect frame = opened->frameGeometry();
  EXPECT_EQ(frame.topLeft(), PlaceBeside(Main().frameGeometry(), frame.size(),
                                         Main().screen()->availableGeometry()));
}

TEST_F(HelpAndLinks, InstalledPagesAreFoundAndAMissingPageShowsNotFound) {
  // Only the German page is installed, under share/morvane in the test's directory. Switching to
  // English then has no page to find.
  WritePage(dir_.filePath("share/morvane/rules-de.html"), "Regeln");
  Start();
  Tongue = 1;
  Main().rules();
  EXPECT_EQ(Main().HelpSystem()->Viewer()->Browser()->source().fileName(),
            QStringLiteral("rules-de.html"));
  Tongue = 0;
  Main().rules();
  QTextBrowser* browser = Main().HelpSystem()->Viewer()->Browser();
  EXPECT_EQ(Main().HelpSystem()->Viewer()->windowTitle(),
            QStringLiteral("Morvane - Page not found"));
  EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("not found")))
      << browser->toPlainText().toStdString();
}

TEST_F(HelpAndLinks, ClosingTheProgramClosesTheViewer) {
  Start();
  Main().show();
  Main().rules();
  QPointer<THelpViewer> viewer = Main().HelpSystem()->Viewer();
  ASSERT_FALSE(viewer.isNull());
  // The close asks a question, which the script answers with OK. After that, the QPointer going
  // null shows the viewer object was destroyed, not just hidden.
  ModalScript script({Click("OKBtn")});
  EXPECT_TRUE(Main().close());
  EXPECT_TRUE(viewer.isNull());
}

TEST_F(HelpAndLinks, LinkRuleAddress) {
  // An empty first argument makes a mailto: address from the second. A non-blank first argument is
  // trimmed and used. A whitespace-only first argument returns the second unchanged when it is a
  // web address.
  EXPECT_EQ(LinkAddress(QString(), QStringLiteral("mail@example.com")),
            QStringLiteral("mailto:mail@example.com"));
  EXPECT_EQ(LinkAddress(QStringLiteral("  https://www.example.org/ "), QStringLiteral("a@b")),
            QStringLiteral("https://www.example.org/"));
  EXPECT_EQ(LinkAddress(QStringLiteral("   "), QStringLiteral("www.example.org")),
            QStringLiteral("www.example.org"));
}

TEST_F(HelpAndLinks, AFailedLinkIsDisabledForTheRestOfTheRun) {
  Start();
  // The opener reports failure. The label is then disabled, and the second click makes no second
  // attempt, so the record stays at one address.
  FakeOpener opener(false);
  Main().PelmoraBtn()->click();
  ASSERT_EQ(opener.opened.size(), 1u);
  EXPECT_EQ(opener.opened[0], QString::fromLatin1(kMakerHomePage));
  EXPECT_FALSE(Main().TavrixLabel()->isEnabled());
  Main().PelmoraBtn()->click();
  EXPECT_EQ(opener.opened.size(), 1u);
}

TEST_F(HelpAndLinks, AboutDialogLinksOpenMailAndHomePage) {
  TProgram& program = Start();
  FakeOpener opener(true);
  // Both links are clicked inside the running About dialog, before OK closes it. The record must
  // hold the mail address first, then the home page.
  ModalScript script({[](QWidget* dialog) {
    auto* info = static_cast<TInfoDialog*>(dialog);
    QTest::mouseClick(info->MailLabel(), Qt::LeftButton);
    QTest::mouseClick(info->TavrixUrl(), Qt::LeftButton);
    info->OKBtn()->click();
  }});
  Main().info();
  EXPECT_EQ(opener.opened, (std::vector<QString>{QStringLiteral("mailto:mail@example.com"),
                                                 QString::fromLatin1(kMakerHomePage)}));
  // After a successful open, the mail label stays enabled.
  EXPECT_TRUE(program.InfoDialog()->MailLabel()->isEnabled());
}

// Puts a stand-in xdg-open first on the PATH while it lives; it records the address and
// exits with `status`.
class FakeXdgOpen {
 public:
  // The script appends its first argument to the record file, prints an error line, and exits with
  // the given status. PATH gets the temporary directory in front, so this script is found before
  // any real xdg-open.
  explicit FakeXdgOpen(int status) : savedPath_(qgetenv("PATH")) {
    record_ = dir_.filePath(QStringLiteral("opened"));
    QFile script(dir_.filePath(QStringLiteral("xdg-open")));
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\n"
                                "echo 'xdg-open: no method available' >&2\nexit %2\n")
                     .arg(record_)
                     .arg(status)
                     .toUtf8());
    script.close();
    // Without the owner-execute bit, the shell could not run the script through the PATH lookup.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", dir_.path().toLocal8Bit() + ":" + savedPath_);
  }
  ~FakeXdgOpen() { qputenv("PATH", savedPath_); }
  QStringList Opened() const {
    QFile file(record_);
    // A missing record file means the script never ran, which counts as nothing opened.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

 private:
  QTemporaryDir dir_;
  QByteArray savedPath_;
  QString record_;
};

TEST_F(HelpAndLinks, TheDesktopHandlersExitStatusDecidesWhetherALinkStaysActive) {
  // xdg-open starts whether or not a browser is installed: only its exit tells.
  for (int status : {0, 3}) {
    SCOPED_TRACE(status);
    Start();
    FakeXdgOpen xdgOpen(status);
    TLinkLabel* label = Main().TavrixLabel();
    Main().PelmoraBtn()->click();
    EXPECT_TRUE(label->Opening());
    // The second click comes while the first process still runs, so the record must end with
    // exactly one address.
    Main().PelmoraBtn()->click();  // while the first attempt runs: no second one
    ASSERT_TRUE(QTest::qWaitFor([&] { return !label->Opening(); }, 5000));
    EXPECT_EQ(xdgOpen.Opened(), QStringList{QString::fromLatin1(kMakerHomePage)});
    // Both the enabled state and the jump state follow the exit status alone.
    EXPECT_EQ(label->isEnabled(), status == 0);
    EXPECT_EQ(label->JumpActive(), status == 0);
    // A disabled link does not look like a link any more.
    EXPECT_NE(label->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::blue));
    // The program is reset before the fake's destructor restores PATH, and the next pass starts it
    // again.
    program_.reset();
  }
}

}  // namespace
}  // namespace morvane::test
