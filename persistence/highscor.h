// THighscoreDlg: shows the ten best results, names a new one, offers to clear
// the table. Created once; every opening reads the rows from the settings, OK
// writes them back, Cancel writes nothing. When the opening could not read
// them, OK reads them again and ranks the new entry into those.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "persistence/highscore_table.h"
#include "persistence/settings_store.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace morvane {

class THighscoreDlg : public QDialog {
  Q_OBJECT

 public:
  using ErrorSink = std::function<void(const std::string&)>;

  // mainForm becomes the dialog's parent (it is destroyed with it) and is the
  // window it opens over; tongue is read at every activation; errorSink shows
  // a settings failure to the player.
  THighscoreDlg(SettingsStore& store, QWidget* mainForm, const std::int32_t& tongue,
                ErrorSink errorSink);

  // Mode 1 first ranks score as a new result; any other mode only shows the
  // table. Returns 1 (OK) or 2 (Cancel or the close box).
  int ShowModal(std::int32_t score, int mode);

  // Event handlers.
  void Activate();
  void okClick();

  // Controls, named as in the layout.
  QFrame* LMDDrawEdge1;
  QFrame* LMDDrawEdge2;
  QLabel* Image1;
  QFrame* LMDDrawEdge3;
  QCheckBox* ClearBox;
  QLabel* clearlabel;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
  QLineEdit* Edit1;
  std::array<QLabel*, HighscoreTable::kRows> numLabels{};
  std::array<QLabel*, HighscoreTable::kRows> plaLabels{};
  std::array<QLabel*, HighscoreTable::kRows> scoLabels{};

  const HighscoreTable& table() const { return table_; }
  const std::string& PlayerName() const { return playerName_; }
  int EntryRow() const { return entryRow_; }

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Create();
  void ShowRow(int row);

  SettingsStore& store_;
  QWidget* mainForm_;
  const std::int32_t& tongue_;
  ErrorSink errorSink_;
  HighscoreTable table_;
  // False when this opening could not read the rows: the table then shows
  // defaults, which must never be stored over the real rows.
  bool rowsLoaded_ = false;
  std::string playerName_;
  int entryRow_ = -1;
  std::int32_t entryScore_ = 0;
};

}  // namespace morvane
