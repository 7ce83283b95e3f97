/*
 * A child window whose event handlers first log their name and then do what the test's switches
 * say, so a test can check the order of events and what a refusal or a failure leads to. The log,
 * the numbering, `reference` and `createError` are shared by all windows, so a test that expects
 * "Form1" needs Reset() first.
 */
#include "TestForm.h"

#include <QLineEdit>

#include "Exceptions.h"

TTestForm* TTestForm::reference = nullptr;
QString TTestForm::createError;

namespace {
int created = 0;
}  // namespace

QStringList& TTestForm::Log() {
  static QStringList log;
  return log;
}

void TTestForm::Reset() {
  Log().clear();
  created = 0;
  reference = nullptr;
  createError.clear();
}

TTestForm::TTestForm(QMdiArea* frame) : TForm(frame), Edit1(new QLineEdit(this)) {
  setObjectName(QStringLiteral("Form%1").arg(++created));
  SetCaption(objectName());
  SetBorderIcons(biSystemMenu);
  SetFixedClientSize(300, 200);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  Edit1->setGeometry(10, 10, 120, 21);

  OnCreate = [this](TObject*) {
    Log() << objectName() + QStringLiteral(" Create");
    referenceSetInCreate = reference == this;
    // Static, unlike the other error texts, so that a test can set it before the window exists.
    // The event is logged before the throw.
    if (!createError.isEmpty()) throw EDatabaseError(createError);
  };
  OnCloseQuery = [this](TObject*, bool& canClose) {
    Log() << objectName() + QStringLiteral(" CloseQuery");
    if (!closeQueryError.isEmpty()) throw EDatabaseError(closeQueryError);
    canClose = !refuseClose;
  };
  OnClose = [this](TObject*, TCloseAction& action) {
    Log() << objectName() + QStringLiteral(" Close");
    if (!closeError.isEmpty()) throw EDatabaseError(closeError);
    if (closeAction) action = *closeAction;
  };
  OnDestroy = [this](TObject*) { Log() << objectName() + QStringLiteral(" Destroy"); };
}
