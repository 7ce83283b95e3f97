#include "Application.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <QtGlobal>
#include <utility>

#include "Beep.h"
#include "DesignFont.h"
#include "Exceptions.h"
#include "HintFilter.h"
#include "QtInteraction.h"
#include "Wording.h"

TApplication* Application = nullptr;

namespace {
constexpr int kInitialHintHidePause = 2500;

QString MessageOf(const std::exception& error) {
  if (const auto* own = dynamic_cast<const Exception*>(&error)) return own->Message();
  return QString::fromUtf8(error.what());
}

// The standard error box's text: a message ending in a letter or digit reads as a sentence.
QString WithFullStop(QString message) {
  // Compared by character code: "Done" gets a full stop, while "Done." and "Done!" stay as they
  // are, "!" sorting before ".".
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) message += QLatin1Char('.');
  return message;
}
}  // namespace

TApplication::TApplication()
    : interaction_(std::make_unique<TQtInteraction>()),
      hintFilter_(std::make_unique<THintFilter>(kInitialHintHidePause)),
      title_(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()),
      storeServices_{
          .credentials = [this](const TLoginRequest& request) { return interaction_->Login(request); },
          // Waits on worker threads (a window's tables read at once) show nothing: the
          // pointer belongs to the user's thread.
          .busyWait =
              [this](bool waiting) {
                if (QThread::currentThread() == QCoreApplication::instance()->thread()) interaction_->ShowBusy(waiting);
              },
          .notice = [this](const QString& text) { interaction_->ShowMessage(title_, text); },
      },
      storeServicesInstalled_(InstallStoreServices(storeServices_)),
      beep_(SetBeepHandler([this] { interaction_->Beep(); })) {
  Q_ASSERT(!Application);
  Application = this;
  InstallFontSubstitutes();
}

TApplication::~TApplication() { Application = nullptr; }

// The previous interaction is destroyed by the assignment, so a reference obtained from
// Interaction() earlier must not be kept.
void TApplication::SetInteraction(std::unique_ptr<TInteraction> interaction) {
  Q_ASSERT(interaction);
  interaction_ = std::move(interaction);
}

int TApplication::HintHidePause() const { return hintFilter_->Pause(); }

void TApplication::SetHintHidePause(int milliseconds) { hintFilter_->SetPause(milliseconds); }

void TApplication::HandleException(const std::exception& error) {
  if (dynamic_cast<const EAbort*>(&error)) return;
  QString message = WithFullStop(MessageOf(error));
  if (!nextErrorNote_.isEmpty()) message += QStringLiteral("\n\n") + std::exchange(nextErrorNote_, QString());
  interaction_->ShowError(title_, message);
}

bool TApplication::ConfirmDiscard(const std::exception& error) {
  return interaction_->ConfirmDiscard(title_, WithFullStop(MessageOf(error)));
}

void TApplication::MessageBox(const QString& text, const QString& caption) {
  interaction_->ShowMessage(caption, text);
}

void HandleCurrentException() noexcept {
  try {
    throw;
  } catch (const std::exception& error) {
    if (Application)
      Application->HandleException(error);
    else
      qCritical("%s", error.what());
  } catch (...) {
    if (Application)
      Application->HandleException(Exception(Worded("Unknown error", "Неизвестная ошибка")));
    else
      qCritical("Unknown error");
  }
}
