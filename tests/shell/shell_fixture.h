// A whole program on a private settings file and program folder.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "persistence/settings_store.h"
#include "shell/main_form.h"
#include "shell/program.h"
#include "shell/tongdlg.h"

namespace morvane::test {

// Each test gets its own temporary directory holding an empty "bin" program folder and a settings
// path under "config", so no test sees another's settings or files.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    QDir(dir_.path()).mkpath(QStringLiteral("bin"));
    programDir_ = dir_.filePath(QStringLiteral("bin")) + QLatin1Char('/');
    settingsPath_ = dir_.filePath(QStringLiteral("config/V2.ini")).toStdString();
    // Tongue is global, so it is reset here, or a language chosen in one test would carry into the
    // next.
    Tongue = -1;
  }
  // The program and its windows go before the temporary directory is removed.
  void TearDown() override { program_.reset(); }

  SettingsStore Store() const { return SettingsStore(settingsPath_); }
  void Preset(const char* name, const std::string& value) {
    SettingsStore store(settingsPath_);
    ASSERT_TRUE(store.StoreText("common", name, value)) << store.lastError();
  }
  std::string Stored(const char* name) const {
    // "<missing>" tells an absent key apart from a stored empty text.
    return SettingsStore(settingsPath_).LoadText("common", name, "<missing>");
  }

  TProgram& Start() {
    // Building the new program before assigning means an earlier one still exists while this one
    // is built, which is why the tests reset program_ before starting again.
    program_ = std::make_unique<TProgram>(settingsPath_, programDir_);
    return *program_;
  }
  TMainForm& Main() { return *program_->MainForm(); }

  QTemporaryDir dir_;
  QString programDir_;
  std::string settingsPath_;
  std::unique_ptr<TProgram> program_;
};

}  // namespace morvane::test
