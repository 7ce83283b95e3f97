/*
 * Exports the list or prints a report straight from a working folder, with no one at the screen.
 * Both ways install the account as the answer to login requests, open the card index, apply the
 * filter and then write the output. The account guard is made before the tables and so outlives
 * them, and a format or report name is settled before anything is opened.
 */
#include "FolderOutput.h"

#include "OpenedCardIndex.h"
#include "ConnectionSettings.h"
#include "Exceptions.h"
#include "ListExport.h"
#include "ReportPrinting.h"
#include "Reports.h"
#include "Store.h"

#include <QDir>
#include <QGuiApplication>
#include <memory>

namespace {
// The run's account is `account` until the guard ends; the provider before it after.
// Nobody is there to answer again, so a refusal is final.
THookGuard UseFolderAccount(const TCredentials& account) {
  // The account is captured by copy, so the provider does not depend on the caller's request.
  // Returning it again after a refusal would only repeat the failed login.
  return SetCredentialsProvider([account](const TLoginRequest& request) -> std::optional<TCredentials> {
    if (request.refused) throw EDatabaseError(QStringLiteral("Not a valid account name or password."));
    return account;
  });
}

QString ConnectionStringFor(const TFolderOutput& request) {
  // File names are made absolute, so a relative folder is taken from the process's current
  // directory.
  const QDir dir(request.dir);
  return ConnectionSettings{StoreProviderName(), dir.absoluteFilePath(QStringLiteral("Data/Baza.dat")),
                            dir.absoluteFilePath(QStringLiteral("Data/data.dm")), request.account.userName}
      .ToConnectionString();
}

TExportFormat FormatOf(const TFolderOutput& request) {
  // A named format wins over the suffix: csv with an output file list.xlsx writes CSV into that
  // file.
  if (!request.format.isEmpty()) return ExportFormatNamed(request.format);
  if (const auto format = ExportFormatOfPath(request.out)) return *format;
  throw Exception(QStringLiteral("give --format xlsx or csv, or an output file ending in .xlsx or .csv"));
}

// A GUI application on the offscreen platform, made only when the process has none.
class TOffscreenGui {
 public:
  TOffscreenGui() {
    if (QCoreApplication::instance()) return;
    // Qt chooses its platform plugin while the application is constructed, so the variable has to
    // be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application_ = std::make_unique<QGuiApplication>(argc_, argv_);
  }

 private:
  // QGuiApplication keeps a reference to argc and uses argv for as long as it lives. These members
  // are declared before the application, so they are destroyed after it.
  int argc_ = 1;
  char name_[15] = "normfond-admin";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> application_;
};
}  // namespace

TExportOutcome ExportFromFolder(const TFolderOutput& request) {
  const TExportFormat format = FormatOf(request);
  const THookGuard account = UseFolderAccount(request.account);
  TOpenedCardIndex tables(ConnectionStringFor(request));
  tables.FilterByDesignation(request.filter);
  return ExportList(tables.Data(), format, request.out, {},
                    request.raw ? TFormulaTexts::AsStored : TFormulaTexts::Neutralised);
}

int ReportFromFolder(const TFolderOutput& request) {
  const TReportKind kind = ReportKindNamed(request.reportName);
  // Declared ahead of the tables and the report, so that it is destroyed after them.
  TOffscreenGui gui;
  const THookGuard account = UseFolderAccount(request.account);
  TOpenedCardIndex tables(ConnectionStringFor(request));
  tables.FilterByDesignation(request.filter);
  // The card and register reports take their row from the current card, so it is located after the
  // filter is set and before the report is built.
  if (!request.card.isEmpty()) tables.LocateCard(request.card);
  const TReport report = BuildReport(kind, tables.Data(), request.days, QDate::currentDate());
  return SaveReportPdf(report, request.out);
}
