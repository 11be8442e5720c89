// The two languages: the flag `Tongue`, every language-dependent text of the shell, and the
// language choice dialog.
#pragma once

#include <cstdint>

#include <QString>

#include "shell/dialog_base.h"

namespace morvane {

// -1 not chosen yet (the default), 0 English, 1 German. Any value but 1 shows English.
extern std::int32_t Tongue;

// One text in both languages, UTF-8.
struct TextPair {
  const char* german;
  const char* english;
};

// The text for `tongue` (German only for 1).
QString Say(const TextPair& text, std::int32_t tongue);
// The text for the current `Tongue`.
QString Say(const TextPair& text);

// Every text that depends on the language. Fixed texts (captions "Morvane V2.3",
// "Morvane", "OK", the language buttons) live where they are used.
namespace texts {
inline constexpr TextPair kStartHint{"Ich fang neu an.", "I start again."};
inline constexpr TextPair kRulesHint{"Worum geht's da eigentlich?", "What's to do here?"};
inline constexpr TextPair kPauseHint{"Ich brauch eine kurze Pause.", "I need a break."};
inline constexpr TextPair kSoundHint{"Die Geräusche mag ich nicht immer.",
                                     "I dont like the sound always."};
inline constexpr TextPair kHighScoreHint{"Wer sind die Besten?", "Who are the best?"};
inline constexpr TextPair kExitHint{"Ich hab genug!", "I have enough!"};
inline constexpr TextPair kInfoHint{"Wer hat diese Spiele nur verbrochen?",
                                    "Who did these PELMORA?"};
inline constexpr TextPair kPelmoraHint{"Hurra, es gibt noch mehr Pelmora.",
                                       "Hurrah, there are more PELMORA."};
// Written in the language the player would switch to.
inline constexpr TextPair kTongueHint{"I don't speak german.", "Ich spreche nicht englisch."};
inline constexpr TextPair kPauseText{"Spiel angehalten! Linke Maustaste zum weitermachen.",
                                     "Game paused! Press left mouse button to continue."};
inline constexpr TextPair kNextLevel{"Nächste Stufe!", "Next level!"};
inline constexpr TextPair kRestartQuestion{"Willst Du das Spiel wirklich von vorne beginnen?",
                                           "Do you really want to start at the beginning?"};
inline constexpr TextPair kQuitQuestion{"Willst Du wirklich schon aufhören?",
                                        "Do you really want to go?"};
inline constexpr TextPair kYes{"Ja", "Yes"};
inline constexpr TextPair kNo{"Nein", "No"};
inline constexpr TextPair kGameOver{"Das Spiel ist leider aus!", "Sorry, that was it!"};
inline constexpr TextPair kAboutCaption{"Info über ...", "Info about ..."};
inline constexpr TextPair kTongueButton{"Sprache", "Tongue"};
}  // namespace texts

inline constexpr const char* kProgramCaption = "Morvane V2.3";

// The language choice. Each button sets `Tongue` and answers OK (1); the close box answers
// Cancel (2) and leaves `Tongue` as it was.
class TTongueDlg : public TShellDialog {
  Q_OBJECT

 public:
  explicit TTongueDlg(QWidget* mainForm);

  QPushButton* EnglishBtn() const { return englishBtn_; }
  QPushButton* GermanBtn() const { return germanBtn_; }

 private:
  void EnglishBtnClick();
  void GermanBtnClick();

  QPushButton* englishBtn_;
  QPushButton* germanBtn_;
};

}  // namespace morvane
