#pragma once

#include <QString>
#include <exception>
#include <memory>

#include "HookGuard.h"
#include "Interaction.h"
#include "MdiFrame.h"
#include "StoreServices.h"

class THintFilter;

// The application object: creates the forms, holds the title and the hint hide pause,
// and shows every error that escapes a handler in the standard error box. Exactly one
// exists while the program runs (after the QApplication); it is reached as `Application`.
class TApplication {
 public:
  // Registers itself as `Application`, installs the Qt interaction, routes the default
  // beep to the current interaction, and installs its store services, which route the
  // login question, the notices and the busy pointer there.
  TApplication();
  // Puts back the beep and the store services there were before, and clears `Application`.
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // Replaces what the user sees and answers (tests install a recorder).
  void SetInteraction(std::unique_ptr<TInteraction> interaction);
  // The current interaction.
  TInteraction& Interaction() const { return *interaction_; }

  // Caption of the standard error box; the executable's file name unless set.
  const QString& Title() const { return title_; }
  // Replaces the title.
  void SetTitle(const QString& title) { title_ = title; }

  // Milliseconds a shown hint stays up (2500 at start).
  int HintHidePause() const;
  // Sets the time for every hint shown from now on, in every window.
  void SetHintHidePause(int milliseconds);

  // Shows `error` in the standard error box (message, full stop added when its last
  // character sorts after ".", Title() as caption); an EAbort shows nothing.
  void HandleException(const std::exception& error);
  // Adds `note` as a paragraph of its own under the message of the next error box
  // HandleException shows, and of that one only; an empty note adds nothing.
  void NoteUnderNextError(const QString& note) { nextErrorNote_ = note; }
  // Shows `error`, a save that failed while a window was closing, worded as the standard
  // error box words it, and asks whether to close and discard the changes; true if so.
  bool ConfirmDiscard(const std::exception& error);
  // Shows `text` in a box captioned `caption` with OK and no icon, modal for the program.
  void MessageBox(const QString& text, const QString& caption);

  // Creates a form of class T in the main window (its constructor builds the components
  // and opens the data sets), stores it in `reference`, then runs its OnCreate and shows it.
  template <class T>
  void CreateForm(T*& reference) {
    T* form = new T(MdiArea());
    reference = form;
    form->AfterConstruction();
  }
  // The same for a form kept in no reference; returns it.
  template <class T>
  T* CreateForm() {
    T* form = nullptr;
    CreateForm(form);
    return form;
  }

 private:
  std::unique_ptr<TInteraction> interaction_;
  std::unique_ptr<THintFilter> hintFilter_;
  QString title_;
  QString nextErrorNote_;
  TStoreServices storeServices_;
  // Last, so that they end first, while what the hooks reach is still there.
  THookGuard storeServicesInstalled_;
  THookGuard beep_;
};

// The one application object, null outside its lifetime.
extern TApplication* Application;

// Shows the exception being handled (inside a catch block) through
// Application->HandleException; anything not derived from std::exception as an unknown error.
void HandleCurrentException() noexcept;

// Runs `body` as an entry point from Qt into our code: an escaping error goes to
// Application->HandleException and goes no further. True when the body ran to its end.
template <class Body>
bool Guarded(Body&& body) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    HandleCurrentException();
    return false;
  }
}
