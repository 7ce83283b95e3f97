#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "HookGuard.h"
#include "Interaction.h"

// What the program asked of the user or let the user hear.
enum class TAsked { Beep, Error, Message, ConfirmDelete, ConfirmDiscard, Login, Dialog, Progress, Busy, NotBusy };

// One recorded question or sound: its caption and text where it has them (the proposed
// account name for a login, whose request is also kept in loginRequests; a dialog's
// object name; the value a progress showed).
struct TAskedEvent {
  TAsked kind;
  QString caption;
  QString text;
};

// The interaction of the tests: records everything in order and answers from a script,
// never showing a box.
class TRecordingInteraction : public TInteraction {
 public:
  void Beep() override;
  void ShowError(const QString& caption, const QString& message) override;
  void ShowMessage(const QString& caption, const QString& text) override;
  // Takes the next scripted answer; OK when the script is empty.
  bool ConfirmDelete() override;
  // Records the error and takes the next scripted answer; «Вернуться в окно» when the
  // script is empty.
  bool ConfirmDiscard(const QString& caption, const QString& error) override;
  // Takes the next scripted answer; when the script is empty, "tester" / "secret" for a
  // first request and a cancel for a refused one (so a wrong account never loops).
  std::optional<TCredentials> Login(const TLoginRequest& request) override;
  // Takes the next scripted answer, which fills in the dialog as the user would and returns
  // its result; rejects the dialog when the script is empty.
  int ExecDialog(QDialog& dialog) override;
  // Cancels once `value` reaches cancelProgressAt, never when that is unset.
  bool ShowProgress(QProgressDialog& dialog, int value) override;
  // Records Busy or NotBusy.
  void ShowBusy(bool waiting) override;

  // Runs after a busy pointer change is recorded (a test ends the other program's write there).
  std::function<void(bool waiting)> onBusy;
  // Everything asked so far, oldest first.
  std::vector<TAskedEvent> events;
  // Answers to the next delete confirmations, first one first.
  std::deque<bool> confirmDeleteAnswers;
  // Answers to the next questions after a failed save at closing (true: discard and close).
  std::deque<bool> confirmDiscardAnswers;
  // Answers to the next login questions (nothing for a cancel), first one first.
  std::deque<std::optional<TCredentials>> loginAnswers;
  // Every login request, oldest first.
  std::vector<TLoginRequest> loginRequests;
  // Answers to the next dialogs, first one first.
  std::deque<std::function<int(QDialog&)>> dialogAnswers;
  // The progress value at which the user cancels a long job.
  std::optional<int> cancelProgressAt;

  // How many events of `kind` were recorded.
  int Count(TAsked kind) const;
  // The events of `kind`, oldest first.
  std::vector<TAskedEvent> Of(TAsked kind) const;
  // Forgets the record and the script.
  void Clear();
};

// The recorder the test binary's application object uses.
TRecordingInteraction& Recorder();

// The texts of the error boxes the recorder has shown so far, oldest first.
std::vector<QString> Errors();

// Sends the data layer's login question to the application's interaction (the recorder),
// as the program does, until the guard ends; a TestDatabase answers it itself until then.
[[nodiscard]] THookGuard AskLoginThroughTheInteraction();

// The entry of a widget test binary: QApplication, application object with the recorder,
// then every test.
int RunUiTests(int argc, char** argv);
