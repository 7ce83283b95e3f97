#include "FirstRun.h"

#include "Application.h"
#include "ConnectionSettings.h"
#include "DemoData.h"
#include "Exceptions.h"
#include "FirstRunDialog.h"
#include "ImportWriter.h"
#include "JetImport.h"
#include "JetReader.h"
#include "NewPassword.h"
#include "ProgressWindow.h"
#include "Schema.h"
#include "Sodium.h"
#include "StoreServices.h"
#include "WorkingFolder.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>

namespace {
const QString kImportCaption = QStringLiteral("Перенос картотеки");
// Warnings listed in the question before an import; the rest are counted.
constexpr int kWarningsShown = 15;
constexpr std::chrono::milliseconds kProgressTick{50};

using TFill = std::function<void(const QString& database)>;

// Makes a new card index in `folder` with one account and makes the folder current; the
// database is given to `fill` before it gets its name.
void CreateIn(const QString& folder, const TFirstRunChoice& choice, const TFill& fill) {
  CheckNewPassword(choice.password);
  MakeCardIndexFolder(folder);
  const QString previous = QDir::currentPath();
  QDir::setCurrent(folder);
  try {
    const TCardIndexFiles files = CardIndexFiles().value();
    CreateCardIndex(files.database, files.workgroup, choice.userName, choice.password,
                    TWorkgroup::Strength::Interactive, fill);
  } catch (...) {
    QDir::setCurrent(previous);
    throw;
  }
}

QString WarningsQuestion(const TJetImport& import) {
  const QVector<TImportWarning>& warnings = import.Warnings();
  QStringList lines{QStringLiteral("В старой базе данных есть значения, которые переносятся не так, как записаны "
                                   "(%1):")
                        .arg(warnings.size())};
  // With 18 warnings, 15 are listed and the line after them says 3 more; with exactly 15 that line
  // is left out.
  for (qsizetype i = 0; i < std::min<qsizetype>(warnings.size(), kWarningsShown); ++i)
    lines.append(warnings[i].Line());
  if (warnings.size() > kWarningsShown) lines.append(QStringLiteral("…и ещё %1.").arg(warnings.size() - kWarningsShown));
  lines.append(QStringLiteral("Перенести их так, как сказано в предупреждениях?"));
  return lines.join(QLatin1Char('\n'));
}

// Writes the imported tables into the new database, with the entry of the table of changes
// naming `oldFile` and the account `account` made, and checks that every row read is there.
void WriteEveryRow(const QString& database, const TJetImport& import, const QString& oldFile, const QString& account) {
  QStringList disagreeing;
  for (const TImportCount& count :
       WriteImport(database, ImportedTables(import, oldFile, account)))
    if (count.read != count.written) disagreeing.append(count.table);
  if (!disagreeing.isEmpty())
    throw EDatabaseError(QStringLiteral("Записанные в %1 строки не совпадают с прочитанными")
                             .arg(disagreeing.join(QStringLiteral(", "))));
}

// Asks whether the values the warnings name are to be imported as the warnings say.
bool AcceptWarnings(const TJetImport& import) {
  QMessageBox box(QMessageBox::Question, kImportCaption, WarningsQuestion(import), QMessageBox::Yes | QMessageBox::No,
                  QApplication::activeWindow());
  box.setObjectName(QStringLiteral("ImportWarnings"));
  box.button(QMessageBox::Yes)->setText(QStringLiteral("Перенести"));
  box.button(QMessageBox::No)->setText(QStringLiteral("Вернуться"));
  // Enter alone goes back, so accepting changed values takes a deliberate press.
  box.setDefaultButton(QMessageBox::No);
  return Application->Interaction().ExecDialog(box) == QMessageBox::Yes;
}

// Reads the old card index on a thread of its own while a progress window, whose Stop
// ends the reading, keeps the program responsive.
std::unique_ptr<TJetImport> ReadOld(const TOpenOldDatabase& openOld, const QString& path) {
  TJetImportTask task(openOld, path);
  QProgressDialog progress(QStringLiteral("Чтение старой базы данных…"), QStringLiteral("Стоп"), 0, 0,
                           QApplication::activeWindow());
  SetUpProgressWindow(progress, QStringLiteral("ImportProgress"), kImportCaption);
  for (int tick = 0; !task.Done(kProgressTick); ++tick)
    if (!Application->Interaction().ShowProgress(progress, tick)) task.Cancel();
  progress.close();
  return task.Take();
}

void Import(const QString& folder, const TFirstRunChoice& choice, const TOpenOldDatabase& openOld) {
  const TJetImport import = std::move(*ReadOld(openOld, choice.oldDatabase));
  if (!import.Warnings().isEmpty() && !AcceptWarnings(import)) throw EAbort();
  CreateIn(folder, choice,
           [&](const QString& database) { WriteEveryRow(database, import, choice.oldDatabase, choice.userName); });
}

void Carry(const TFirstRunChoice& choice, const QString& newFolder, const TOpenOldDatabase& openOld) {
  switch (choice.action) {
    case TFirstRunAction::Open:
      OpenWorkingFolder(choice.folder);
      return;
    case TFirstRunAction::Create:
      CreateIn(newFolder, choice, choice.demo ? TFill(FillDemo) : TFill());
      return;
    case TFirstRunAction::Import:
      Import(newFolder, choice, openOld);
      return;
  }
}

// The account the user just made is the run's account, as if the login box had accepted it,
// so its password, typed twice a moment ago, is not asked a third time, and the login box of
// the runs to come proposes its name. Another folder's workgroup file judges its own
// accounts: the account accepted before is forgotten.
void TakeTheRunsAccount(const TFirstRunChoice& choice) {
  TStoreServices& services = StoreServices();
  services.passedChecks.clear();
  if (choice.action == TFirstRunAction::Open) {
    services.accepted.reset();
    return;
  }
  services.accepted = TCredentials{choice.userName, choice.password};
  ConnectionSettings::ProposeUserId(choice.userName);
}
}  // namespace

std::unique_ptr<TJetSource> OpenJetFile(const QString& path, std::stop_token stop) {
  return std::make_unique<TJetReader>(path, QStringLiteral("CP1251"), std::move(stop));
}

TFirstRunOutcome OfferFirstRun(const TOpenOldDatabase& openOld, const std::function<bool()>& leave) {
  TFirstRunRequest request;
  request.newFolder = DesktopFolder();
  request.previous.userName = ConnectionSettings::Load().userId;
  for (;;) {
    TFirstRunDialog dialog(request, QApplication::activeWindow());
    if (Application->Interaction().ExecDialog(dialog) != QDialog::Accepted) return TFirstRunOutcome::Cancelled;
    TFirstRunChoice choice = dialog.Choice();
    if (leave && !leave()) {
      WipeText(choice.password);
      return TFirstRunOutcome::Cancelled;
    }
    const bool done = Guarded([&] { Carry(choice, request.newFolder, openOld); });
    const bool opened = choice.action == TFirstRunAction::Open;
    if (done) TakeTheRunsAccount(choice);
    WipeText(choice.password);
    if (done) return opened ? TFirstRunOutcome::Opened : TFirstRunOutcome::Created;
    request.previous = choice;
  }
}
