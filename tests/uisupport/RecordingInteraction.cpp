/*
 * Plays the user in widget tests: what the program asks or tells becomes an event, and the answer
 * comes from a queue the test filled beforehand, or from a fixed default when that queue is empty.
 * RunUiTests makes the recorder, hands it to the application object and keeps a plain pointer, so
 * Recorder() gives a test the same object the program talks to. The tests of a binary share it,
 * and Clear() keeps the script and record of one test from reaching the next.
 */
#include "RecordingInteraction.h"

#include <QDialog>
#include <QProgressDialog>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Application.h"
#include "OffscreenScreen.h"
#include "QtApplication.h"
#include "TestHome.h"

namespace {
// Not the owner: the recorder is moved into the application object. Set only while RunUiTests runs
// the tests.
TRecordingInteraction* theRecorder = nullptr;
}  // namespace

void TRecordingInteraction::Beep() { events.push_back({TAsked::Beep, {}, {}}); }

void TRecordingInteraction::ShowError(const QString& caption, const QString& message) {
  events.push_back({TAsked::Error, caption, message});
}

void TRecordingInteraction::ShowMessage(const QString& caption, const QString& text) {
  events.push_back({TAsked::Message, caption, text});
}

bool TRecordingInteraction::ConfirmDelete() {
  events.push_back({TAsked::ConfirmDelete, {}, QStringLiteral("Delete record?")});
  if (confirmDeleteAnswers.empty()) return true;
  const bool answer = confirmDeleteAnswers.front();
  confirmDeleteAnswers.pop_front();
  return answer;
}

bool TRecordingInteraction::ConfirmDiscard(const QString& caption, const QString& error) {
  events.push_back({TAsked::ConfirmDiscard, caption, error});
  if (confirmDiscardAnswers.empty()) return false;
  const bool answer = confirmDiscardAnswers.front();
  confirmDiscardAnswers.pop_front();
  return answer;
}

std::optional<TCredentials> TRecordingInteraction::Login(const TLoginRequest& request) {
  events.push_back({TAsked::Login, {}, request.proposedName});
  loginRequests.push_back(request);
  // Scripted answers come first, for a refused request too; the defaults apply only once the queue
  // is empty.
  if (loginAnswers.empty()) {
    if (request.refused) return std::nullopt;
    return TCredentials{QStringLiteral("tester"), QStringLiteral("secret")};
  }
  const std::optional<TCredentials> answer = loginAnswers.front();
  loginAnswers.pop_front();
  return answer;
}

int TRecordingInteraction::ExecDialog(QDialog& dialog) {
  events.push_back({TAsked::Dialog, dialog.windowTitle(), dialog.objectName()});
  if (dialogAnswers.empty()) return QDialog::Rejected;
  // Taken off first: an answer may open the next dialog itself.
  const auto answer = std::move(dialogAnswers.front());
  dialogAnswers.pop_front();
  return answer(dialog);
}

bool TRecordingInteraction::ShowProgress(QProgressDialog& dialog, int value) {
  events.push_back({TAsked::Progress, dialog.windowTitle(), QString::number(value)});
  // True means go on: with cancelProgressAt at 3, the values 0 to 2 go on, and 3 or more cancels.
  return !cancelProgressAt || value < *cancelProgressAt;
}

void TRecordingInteraction::ShowBusy(bool waiting) {
  events.push_back({waiting ? TAsked::Busy : TAsked::NotBusy, {}, {}});
  // Called after the event is recorded, so the hook already finds it in `events`.
  if (onBusy) onBusy(waiting);
}

int TRecordingInteraction::Count(TAsked kind) const {
  return static_cast<int>(
      std::count_if(events.begin(), events.end(), [kind](const TAskedEvent& e) { return e.kind == kind; }));
}

std::vector<TAskedEvent> TRecordingInteraction::Of(TAsked kind) const {
  std::vector<TAskedEvent> found;
  std::copy_if(events.begin(), events.end(), std::back_inserter(found),
               [kind](const TAskedEvent& e) { return e.kind == kind; });
  return found;
}

void TRecordingInteraction::Clear() {
  events.clear();
  confirmDeleteAnswers.clear();
  confirmDiscardAnswers.clear();
  loginAnswers.clear();
  loginRequests.clear();
  dialogAnswers.clear();
  // The hook goes too, as it may hold references to locals of the test that set it.
  onBusy = {};
  cancelProgressAt.reset();
}

// Valid only while RunUiTests is running the tests; the pointer is null before and after.
TRecordingInteraction& Recorder() { return *theRecorder; }

std::vector<QString> Errors() {
  std::vector<QString> texts;
  for (const TAskedEvent& e : Recorder().Of(TAsked::Error)) texts.push_back(e.text);
  return texts;
}

// Application is looked up at each request, not when the provider is set. The caller has to keep
// the returned guard for as long as the provider is needed.
THookGuard AskLoginThroughTheInteraction() {
  return SetCredentialsProvider([](const TLoginRequest& request) { return Application->Interaction().Login(request); });
}

int RunUiTests(int argc, char** argv) {
  IsolateTestHome();
  // Listing the tests at build time happens without a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Has to follow the default platform set above, as it acts only on "offscreen", and precede the
  // application object, which reads the variable when built.
  ConfigureOffscreenScreen();
  ::testing::InitGoogleTest(&argc, argv);
  // Settings go to a test location, never the user's own connection settings.
  QStandardPaths::setTestModeEnabled(true);
  // Declared before `application`, so it is destroyed after it.
  TQApplication qtApplication(argc, argv);
  TApplication application;
  auto recorder = std::make_unique<TRecordingInteraction>();
  // Taken before the move below, which leaves `recorder` null.
  theRecorder = recorder.get();
  application.SetInteraction(std::move(recorder));
  const int result = RUN_ALL_TESTS();
  theRecorder = nullptr;
  return result;
}
