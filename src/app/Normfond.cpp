#include <cstdio>
#include <cstring>
#include <memory>

#include "Application.h"
#include "CoreDumps.h"
#include "Forma.h"
#include "QtApplication.h"
#include "RussianSpeech.h"

// The program speaks Russian, and opens no table at start: each child window connects when it is created. It
// works in the folder it is started in when that holds the card index, else in the one a
// first run opened or made (the desktop folder unless the user chose another); with no
// card index anywhere it offers the first run's dialog over the main window. It
// ends with 0 once the main window closes. Its one argument of its own, --version, answers
// without a display, so that a packaging check can run it.
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("normfond " NORMFOND_VERSION);
    return 0;
  }
  TurnOffCoreDumps();  // the password typed at login is held for the run
  TQApplication qtApplication(argc, argv);
  SpeakRussian();
  TApplication application;
  auto mainWindow = std::make_unique<TMyForma>();  // first: it gives every dialog the program's icon
  mainWindow->show();
  mainWindow->FindCardIndex();
  qtApplication.exec();
  return 0;
}
