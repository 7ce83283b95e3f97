#include <memory>

#include "Application.h"
#include "CoreDumps.h"
#include "Forma.h"
#include "QtApplication.h"

// The program takes no arguments, reads no settings and opens no table at start: each
// child window connects when it is created. It ends with 0 once the main window closes.
int main(int argc, char** argv) {
  TurnOffCoreDumps();  // the password typed at login is held for the run
  TQApplication qtApplication(argc, argv);
  TApplication application;
  auto mainWindow = std::make_unique<TMyForma>();
  mainWindow->show();
  qtApplication.exec();
  return 0;
}
