#pragma once

#include <QHeaderView>
#include <QLineEdit>
#include <QStringList>

#include "DBGrid.h"
#include "DataControlFixture.h"
#include "GridModel.h"

// A grid in the test window over one table: the departments "Alfa", "Beta", "Gamma" in a
// one-column grid, or two amendments of card 1 in the three-column grid of dates, numbers
// and texts. The grid has the focus once opened.
class GridTest : public DataControlTest {
 protected:
  void OpenDepartments(bool readOnly = false) {
    db.Exec("INSERT INTO Podrazdeleniya (Name_Podrazdeleniya) VALUES ('Gamma'), ('Alfa'), ('Beta')");
    Bind(OpenTable("Podrazdeleniya", "Name_Podrazdeleniya ASC"), {"Name_Podrazdeleniya"}, readOnly);
  }

  void OpenAmendments() {
    db.Exec("INSERT INTO Izmeneniya (ID_GOST, Data_Izmeneniya, Nomer_Izmeneniya, Opisanie_Izmeneniya) VALUES "
            "(1, '2020-01-15 00:00:00', 1, 'Pervoe'), (1, '2021-03-01 00:00:00', 2, 'Vtoroe')");
    Bind(OpenTable("Izmeneniya", "ID_GOST ASC; Nomer_Izmeneniya ASC"),
         {"Data_Izmeneniya", "Nomer_Izmeneniya", "Opisanie_Izmeneniya"}, false);
  }

  // Shows `dataSet` in a grid with a column per field of `fields`, and focuses the grid.
  void Bind(std::unique_ptr<TADOTable> dataSet, const QStringList& fields, bool readOnly) {
    table = std::move(dataSet);
    source.SetDataSet(table.get());
    grid = Place(new TDBGrid);
    grid->setObjectName("DBGrid1");
    for (const QString& name : fields) grid->Columns()->Add()->SetFieldName(name);
    grid->SetReadOnly(readOnly);
    grid->SetDataSource(&source);
    ShowWindow();
    grid->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([this] { return grid->hasFocus(); }));
  }

  // The names stored in the departments table, in name order.
  QStringList StoredDepartments() const {
    QStringList names;
    for (const QVariant& v : db.Column("SELECT Name_Podrazdeleniya FROM Podrazdeleniya ORDER BY 1")) names << v.toString();
    return names;
  }
  // The text the grid shows in displayed row `row`, column `column`.
  QString Cell(int row, int column) const { return grid->model()->index(row, column).data().toString(); }
  // The record indicator of displayed row `row`.
  QString Indicator(int row) const { return grid->model()->headerData(row, Qt::Vertical).toString(); }
  // The in-place editor when it is a line edit.
  QLineEdit* LineEditor() const { return qobject_cast<QLineEdit*>(grid->InplaceEditor()); }
  // Clicks the cell of displayed row `row`, column `column`.
  void ClickCell(int row, int column) {
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, column)).center());
  }

  std::unique_ptr<TADOTable> table;
  TDataSource source;
  TDBGrid* grid = nullptr;
};
