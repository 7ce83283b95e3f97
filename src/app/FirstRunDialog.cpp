/*
 * Builds the first run's dialog and turns its widgets into a TFirstRunChoice. The three radio
 * buttons are the single source of the chosen way: Action reads them, and Update, Missing and
 * Choice all start from it. Each change of a radio button or a text runs Update, which enables the
 * matching fields, shows the first gap Missing finds and unlocks the OK button only when there is
 * none. Choice then copies just the values the chosen way uses, so texts left in disabled fields
 * never reach the caller.
 */
#include "FirstRunDialog.h"

#include "NewPassword.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Application.h"

namespace {
// The field that belongs to the choice above it, set in under the choice's text; a path
// field with its browse button.
QHBoxLayout* Indented(QWidget* field, QWidget* browse = nullptr) {
  constexpr int kIndent = 24;
  auto* row = new QHBoxLayout;
  row->addSpacing(kIndent);
  // Only a line edit gets a visible label, taken from its accessible name, so that name must be
  // set before the row is built. The demo check box carries its own text and passes through
  // without one.
  if (auto* line = qobject_cast<QLineEdit*>(field)) {
    auto* label = new QLabel(line->accessibleName(), line->parentWidget());
    label->setBuddy(line);
    row->addWidget(label);
  }
  row->addWidget(field, 1);
  if (browse) row->addWidget(browse);
  return row;
}

QRadioButton* Radio(const char* name, const QString& text, QWidget* parent) {
  // Radio buttons exclude one another only while they share a parent. All three are given the
  // dialog, and moving one into a group box would let two be checked at once.
  auto* radio = new QRadioButton(text, parent);
  radio->setObjectName(QString::fromLatin1(name));
  return radio;
}
}  // namespace

TFirstRunDialog::TFirstRunDialog(const TFirstRunRequest& request, QWidget* parent)
    : QDialog(parent),
      create_(Radio("Create", QStringLiteral("Создать новую картотеку в папке %1").arg(request.newFolder), this)),
      open_(Radio("Open", QStringLiteral("Открыть папку, в которой уже есть картотека"), this)),
      import_(Radio("Import", QStringLiteral("Перенести картотеку из старой базы данных (Access, Jet)"), this)),
      demo_(new QCheckBox(QStringLiteral("Заполнить демонстрационными карточками"), this)),
      missing_(new QLabel(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
  setObjectName(QStringLiteral("FirstRunDialog"));
  setWindowTitle(QStringLiteral("Картотека ГОСТ-ов: первый запуск"));
  setWindowModality(Qt::ApplicationModal);
  auto* intro = new QLabel(QStringLiteral("Картотека не найдена. Выберите, с чего начать:"), this);
  intro->setObjectName(QStringLiteral("Intro"));
  demo_->setObjectName(QStringLiteral("Demo"));
  missing_->setObjectName(QStringLiteral("Missing"));
  buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Продолжить"));
  buttons_->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OK"));
  buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
  buttons_->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Cancel"));
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  userName_ = AddLine("UserName", QStringLiteral("Имя:"));
  password_ = AddLine("Password", QStringLiteral("Пароль:"));
  passwordAgain_ = AddLine("PasswordAgain", QStringLiteral("Пароль ещё раз:"));
  folder_ = AddLine("Folder", QStringLiteral("Папка:"));
  oldDatabase_ = AddLine("OldDatabase", QStringLiteral("Файл:"));
  // AddBrowse reads the line's accessible name for its own, so both path lines have to exist by
  // now.
  browseFolder_ = AddBrowse("BrowseFolder", folder_);
  browseOldDatabase_ = AddBrowse("BrowseOldDatabase", oldDatabase_);
  for (QLineEdit* password : {password_, passwordAgain_}) password->setEchoMode(QLineEdit::Password);

  auto* account = new QGroupBox(QStringLiteral("Учётная запись новой картотеки"), this);
  account->setObjectName(QStringLiteral("Account"));
  auto* accountFields = new QFormLayout(account);
  // Adding the three account lines to this form moves them from the dialog into the group box. The
  // labels are the accessible names AddLine stored.
  for (QLineEdit* line : {userName_, password_, passwordAgain_}) accountFields->addRow(line->accessibleName(), line);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(intro);
  layout->addWidget(create_);
  layout->addLayout(Indented(demo_));
  layout->addWidget(open_);
  layout->addLayout(Indented(folder_, browseFolder_));
  layout->addWidget(import_);
  layout->addLayout(Indented(oldDatabase_, browseOldDatabase_));
  layout->addWidget(account);
  layout->addWidget(missing_);
  layout->addWidget(buttons_);

  // Exactly one button gets checked. Create is the fallback, which is also the default action of a
  // request that carries no earlier answer.
  const TFirstRunChoice& previous = request.previous;
  (previous.action == TFirstRunAction::Open     ? open_
   : previous.action == TFirstRunAction::Import ? import_
                                                : create_)
      ->setChecked(true);
  userName_->setText(previous.userName);
  demo_->setChecked(previous.demo);
  folder_->setText(previous.folder);
  oldDatabase_->setText(previous.oldDatabase);
  // The signals are connected after the earlier answer is filled in, so Update does not run on a
  // half-filled dialog; the explicit call below does it once. Later, a switch emits toggled for
  // both the button released and the one chosen. The double run does no harm, because Update works
  // everything out anew from the widgets.
  for (QRadioButton* radio : {create_, open_, import_}) connect(radio, &QRadioButton::toggled, this, [this] { Update(); });
  for (QLineEdit* line : {userName_, password_, passwordAgain_, folder_, oldDatabase_})
    connect(line, &QLineEdit::textChanged, this, [this] { Update(); });
  // The Tab key would otherwise follow the order of creation, in which the button box comes before
  // every text field. This list follows the layout from top to bottom; each pair of neighbours is
  // linked in turn, so a new field must be put in at its visible place.
  QWidget* order[] = {create_, demo_, open_, folder_, browseFolder_, import_, oldDatabase_, browseOldDatabase_,
                      userName_, password_, passwordAgain_, buttons_};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  connect(browseFolder_, &QPushButton::clicked, this, [this] { Guarded([this] { BrowseFolder(); }); });
  connect(browseOldDatabase_, &QPushButton::clicked, this, [this] { Guarded([this] { BrowseOldDatabase(); }); });
  // Update has to come before the focus is set, since Qt ignores setFocus on a disabled widget and
  // Update is what enables the chosen way's fields.
  Update();
  FocusFirstEmpty();
}

void TFirstRunDialog::FocusFirstEmpty() {
  const TFirstRunAction action = Action();
  // Create has no path to give, so its entry is null and the loop skips it.
  QLineEdit* path = action == TFirstRunAction::Open ? folder_ : action == TFirstRunAction::Import ? oldDatabase_ : nullptr;
  // The password is never filled in beforehand, so it ends the search even without the emptiness
  // test. For example, an Import answer that comes back with its file and account name puts the
  // cursor in the password; with the file blank, the cursor goes to the file.
  for (QLineEdit* line : {path, userName_, password_})
    if (line && (line->text().isEmpty() || line == password_)) {
      line->setFocus();
      return;
    }
}

QLineEdit* TFirstRunDialog::AddLine(const char* name, const QString& label) {
  auto* line = new QLineEdit(this);
  line->setObjectName(QString::fromLatin1(name));
  line->setAccessibleName(label);
  return line;
}

QPushButton* TFirstRunDialog::AddBrowse(const char* name, QLineEdit* line) {
  auto* button = new QPushButton(QStringLiteral("Обзор…"), this);
  button->setObjectName(QString::fromLatin1(name));
  button->setAccessibleName(QStringLiteral("Обзор: ") + line->accessibleName());
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then open a
  // file chooser instead of pressing the OK button.
  button->setAutoDefault(false);
  return button;
}

TFirstRunAction TFirstRunDialog::Action() const {
  if (open_->isChecked()) return TFirstRunAction::Open;
  return import_->isChecked() ? TFirstRunAction::Import : TFirstRunAction::Create;
}

// Reports one gap at a time, in the order the fields are filled in. Open needs a folder and
// returns before the account checks; Import needs its file and then passes through the same
// account checks as Create. Paths and the name are trimmed before the test, so blanks alone count
// as missing, as they would be empty in Choice too. The password is compared exactly as typed,
// spaces included.
QString TFirstRunDialog::Missing() const {
  const TFirstRunAction action = Action();
  if (action == TFirstRunAction::Open)
    return folder_->text().trimmed().isEmpty() ? QStringLiteral("Укажите папку с картотекой.") : QString();
  if (action == TFirstRunAction::Import && oldDatabase_->text().trimmed().isEmpty())
    return QStringLiteral("Укажите файл старой базы данных.");
  if (userName_->text().trimmed().isEmpty()) return QStringLiteral("Введите имя учётной записи.");
  if (password_->text().isEmpty()) return QStringLiteral("Введите пароль.");
  if (password_->text().size() < kShortestPassword)
    return QStringLiteral("Пароль должен быть не короче %1 знаков.").arg(kShortestPassword);
  if (password_->text() != passwordAgain_->text()) return QStringLiteral("Пароли не совпадают.");
  return {};
}

void TFirstRunDialog::Update() {
  const TFirstRunAction action = Action();
  const bool account = action != TFirstRunAction::Open;
  for (QWidget* field : std::initializer_list<QWidget*>{userName_, password_, passwordAgain_}) field->setEnabled(account);
  demo_->setEnabled(action == TFirstRunAction::Create);
  folder_->setEnabled(action == TFirstRunAction::Open);
  browseFolder_->setEnabled(action == TFirstRunAction::Open);
  oldDatabase_->setEnabled(action == TFirstRunAction::Import);
  browseOldDatabase_->setEnabled(action == TFirstRunAction::Import);
  // One call to Missing serves both the message and the button, so the button cannot be disabled
  // without a reason on show.
  const QString missing = Missing();
  missing_->setText(missing);
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(missing.isEmpty());
}

void TFirstRunDialog::BrowseFolder() {
  const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Папка с картотекой"), folder_->text());
  // A cancelled chooser returns an empty string, and the typed path is then kept. A chosen one
  // goes in through setText, whose textChanged signal runs Update.
  if (!folder.isEmpty()) folder_->setText(folder);
}

void TFirstRunDialog::BrowseOldDatabase() {
  const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Старая база данных"), oldDatabase_->text(),
                                                    QStringLiteral("Базы данных Access (*.mdb *.dat);;Все файлы (*)"));
  if (!file.isEmpty()) oldDatabase_->setText(file);
}

// Fields the chosen way does not use keep the defaults of TFirstRunChoice: Open returns with no
// account, Create with no old database, Import with `demo` false. The trimming matches the tests
// in Missing, and the password is handed over untouched.
TFirstRunChoice TFirstRunDialog::Choice() const {
  TFirstRunChoice choice;
  choice.action = Action();
  if (choice.action == TFirstRunAction::Open) {
    choice.folder = folder_->text().trimmed();
    return choice;
  }
  choice.userName = userName_->text().trimmed();
  choice.password = password_->text();
  if (choice.action == TFirstRunAction::Create) choice.demo = demo_->isChecked();
  else choice.oldDatabase = oldDatabase_->text().trimmed();
  return choice;
}
