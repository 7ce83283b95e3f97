#pragma once

#include "DataLink.h"
#include "DataSet.h"
#include "DataSource.h"
#include "TableFields.h"
#include "TestDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

// A link that writes down what its data source tells it, and can write a pending edit
// into a field at the gathering step, as a bound control does.
class RecordingLink : public TDataLink {
 public:
  QStringList events;
  TField* editField = nullptr;  // written at UpdateData when pendingText is set
  std::optional<QString> pendingText;

 protected:
  void ActiveChanged() override { events << "active"; }
  void DataSetChanged() override { events << "change"; }
  void DataSetScrolled() override { events << "scroll"; }
  void RecordChanged(TField* f) override { events << "record:" + (f ? f->FieldName() : QString("*")); }
  void EditingChanged() override { events << "state"; }
  void UpdateData() override {
    events << "link-update";
    if (editField && pendingText) {
      editField->SetAsString(*pendingText);
      pendingText.reset();
    }
  }
};

// A test database with helpers to seed rows and open the program's tables.
class DataSetTest : public ::testing::Test {
 protected:
  TestDatabase db;

  // Adds a card and returns its key.
  qlonglong AddCard(const QString& name, const QVariant& title = QString("Наименование"),
                    const QVariant& date = QVariant()) {
    db.Exec("INSERT INTO GOST (Name_GOST, Opisanie_GOST, Klassifikator_GOST, Papka_GOST, ID_Sostoyanie_GOST, Data_GOST) "
            "VALUES (?, ?, 'Т58', '1', 1, ?)",
            {name, title, date});
    return db.Exec("SELECT max(ID_GOST) FROM GOST").toLongLong();
  }
  void AddAmendment(qlonglong card, int number, const QString& text) {
    db.Exec("INSERT INTO Izmeneniya (ID_GOST, Nomer_Izmeneniya, Opisanie_Izmeneniya) VALUES (?, ?, ?)", {card, number, text});
  }

  // Opens `table` with its declared fields and the given order.
  std::unique_ptr<TADOTable> Open(const QString& table, const QString& index = QString(),
                                  TDataSource* master = nullptr) {
    auto ds = std::make_unique<TADOTable>();
    ds->ConnectionString = TestDatabase::ConnectionString();
    DeclareTableFields(ds.get(), table);
    if (!index.isEmpty()) ds->SetIndexFieldNames(index);
    if (master) {
      ds->SetMasterSource(master);
      ds->SetMasterFields("ID_GOST");
    }
    ds->Open();
    return ds;
  }

  // The copies with the department's name looked up in `departments`, as the card window
  // sets them; not opened.
  static std::unique_ptr<TADOTable> CopiesNamingTheirDepartment(TDataSet* departments) {
    auto copies = std::make_unique<TADOTable>();
    copies->ConnectionString = TestDatabase::ConnectionString();
    DeclareTableFields(copies.get(), "Vydacha_Kopiy");
    copies->AddField<TStringField>("Podrazdelenie", 255)
        ->MakeLookup("ID_Podrazdeleniya", departments, "ID_Podrazdeleniya", "Name_Podrazdeleniya");
    return copies;
  }

  // The designations of the rows the data set shows, in order, without moving it for good.
  static QStringList Names(TDataSet& ds, const QString& field = "Name_GOST") {
    QStringList names;
    for (int row = 0; row < ds.DisplayRowCount(); ++row) names << ds.DisplayValue(row, ds.FieldByName(field)).toString();
    return names;
  }
};
