#pragma once

#include <QDialog>
#include <QString>

// What a first run may do when no card index is found.
enum class TFirstRunAction {
  Create,  // a new, empty card index (optionally with the demonstration cards)
  Open,    // a folder that holds a card index already
  Import,  // a new card index made from an old Jet database
};

// What the user chose in the first run's dialog. The account name and password are for
// Create and Import; `folder` for Open; `oldDatabase` for Import; `demo` for Create.
struct TFirstRunChoice {
  TFirstRunAction action = TFirstRunAction::Create;
  QString userName;
  QString password;
  bool demo = false;
  QString folder;
  QString oldDatabase;
};

// What the first run's dialog is opened with: the folder a new card index goes into, and
// the answer before, refused (its password left out), or the account name to propose.
struct TFirstRunRequest {
  QString newFolder;
  TFirstRunChoice previous;
};

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The dialog of a first run without a card index: one of three ways to begin (a new card
// index, an existing folder, an old Jet database), the fields that way needs, and a line
// that says what is still missing while the OK button ("Продолжить") is disabled.
class TFirstRunDialog : public QDialog {
  Q_OBJECT

 public:
  // Opens with the request's answer before filled in (never its password).
  explicit TFirstRunDialog(const TFirstRunRequest& request, QWidget* parent = nullptr);
  // What the user chose, with only the fields of the chosen way filled in.
  TFirstRunChoice Choice() const;

 private:
  QLineEdit* AddLine(const char* name, const QString& label);
  QPushButton* AddBrowse(const char* name, QLineEdit* line);
  TFirstRunAction Action() const;
  // What is missing for the chosen way; empty when the choice can be carried out.
  QString Missing() const;
  // Enables the fields of the chosen way and the OK button when nothing is missing.
  void Update();
  // Puts the focus on the first field the chosen way still needs typed.
  void FocusFirstEmpty();
  void BrowseFolder();
  void BrowseOldDatabase();

  QRadioButton* create_;
  QRadioButton* open_;
  QRadioButton* import_;
  QLineEdit* userName_;
  QLineEdit* password_;
  QLineEdit* passwordAgain_;
  QCheckBox* demo_;
  QLineEdit* folder_;
  QPushButton* browseFolder_;
  QLineEdit* oldDatabase_;
  QPushButton* browseOldDatabase_;
  QLabel* missing_;
  QDialogButtonBox* buttons_;
};
