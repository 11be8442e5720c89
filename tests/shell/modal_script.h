// Answers the modal dialogs a test action opens, in order, and records which ones appeared.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace morvane::test {

class ModalScript {
 public:
  using Answer = std::function<void(QWidget* dialog)>;

  // Each step answers the next modal dialog that opens.
  explicit ModalScript(std::vector<Answer> steps) : steps_(std::move(steps)) { Schedule(); }

  // Object names of the dialogs seen, in order.
  const std::vector<std::string>& seen() const { return seen_; }
  bool done() const { return next_ == steps_.size(); }

 private:
  // A fresh single-shot timer each time, so polling goes on inside a dialog that an answer
  // opens (a running timer is not fired again while its own handler runs).
  void Schedule() {
    QTimer::singleShot(5, &context_, [this] { Poll(); });
  }

  void Poll() {
    Schedule();
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible() || modal == last_) return;
    last_ = modal;
    seen_.push_back(modal->objectName().toStdString());
    if (next_ < steps_.size()) {
      Answer step = steps_[next_++];
      step(modal);
    }
  }

  std::vector<Answer> steps_;
  std::size_t next_ = 0;
  std::vector<std::string> seen_;
  QPointer<QWidget> last_;
  QObject context_;
};

// Clicks the child button with this object name.
inline ModalScript::Answer Click(const char* button) {
  return [name = QString::fromLatin1(button)](QWidget* dialog) {
    auto* b = dialog->findChild<QAbstractButton*>(name);
    if (b != nullptr) {
      b->click();
    } else {
      ADD_FAILURE() << "no button " << name.toStdString() << " in "
                    << dialog->objectName().toStdString();
      dialog->close();  // never leave a test hanging in a dialog
    }
  };
}

// Closes the dialog as its close box does.
inline ModalScript::Answer CloseBox() {
  return [](QWidget* dialog) { dialog->close(); };
}

// Runs `inspect`, then answers with `answer`.
inline ModalScript::Answer Inspect(std::function<void(QWidget*)> inspect,
                                   ModalScript::Answer answer) {
  return [inspect = std::move(inspect), answer = std::move(answer)](QWidget* dialog) {
    inspect(dialog);
    answer(dialog);
  };
}

}  // namespace morvane::test
