/*
 * Checks the columns of a data grid (width, title, alignment, colour) and how the grid answers
 * clicks and scrolling. The tests open a table, act through the column objects or through real
 * key, mouse and wheel events, and compare the column objects, the header and model, and the
 * table's current record, which have to agree. Expected widths are computed from the grid's own
 * font, so they hold on any machine.
 */
#include <QApplication>
#include <QFont>
#include <QWheelEvent>
#include <functional>
#include <QScrollBar>

#include "Colors.h"
#include "GridFixture.h"

namespace {

// Width in pixels of `digits` digits "0" in the grid's font, plus the cell's 4 pixels.
int DigitsWidth(const TDBGrid* grid, int digits) { return digits * grid->fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4; }

TEST_F(GridTest, ColumnsWithoutWidthTakeTheFieldsDisplayWidthInDigitsOfTheFont) {
  OpenAmendments();
  // One column gets a width of its own and the other keeps the default, so both rules are checked
  // side by side.
  grid->Columns()->Items(2)->SetWidth(339);
  struct Expected {
    int column, width;
  };
  // With a digit 7 pixels wide, column 0 would be 18 * 7 + 4 = 130 pixels.
  const Expected widths[] = {{0, DigitsWidth(grid, 18)}, {2, 339}};
  for (const Expected& e : widths) {
    EXPECT_EQ(grid->Columns()->Items(e.column)->Width(), e.width) << "column " << e.column;
    EXPECT_EQ(grid->horizontalHeader()->sectionSize(e.column), e.width) << "column " << e.column;
  }

  QFont larger = grid->font();
  larger.setPixelSize(24);
  grid->setFont(larger);
  EXPECT_EQ(grid->horizontalHeader()->sectionSize(0), DigitsWidth(grid, 18)) << "the default follows the font";
  // A width that was set is in pixels and does not grow with the font.
  EXPECT_EQ(grid->horizontalHeader()->sectionSize(2), 339);
}

TEST_F(GridTest, TextColumnDefaultIsItsSizeInDigitsSoTheGridScrollsSideways) {
  OpenDepartments();
  grid->setFixedSize(417, 300);
  // 255 digits at 7 pixels each would make 1789 pixels, far more than the 417 of the grid, so it
  // has to scroll sideways.
  EXPECT_EQ(grid->Columns()->Items(0)->Width(), DigitsWidth(grid, 255));
  EXPECT_EQ(grid->horizontalHeader()->sectionSize(0), DigitsWidth(grid, 255));
  // The scroll bar's range may be updated only once pending layout events have run, hence the
  // wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->horizontalScrollBar()->maximum() > 0; }));
}

TEST_F(GridTest, AWidthDraggedByTheUserStaysWhenTheRowsChange) {
  OpenDepartments();
  grid->horizontalHeader()->resizeSection(0, 150);
  // Changing the rows gives the grid a reason to lay its columns out again. The dragged width
  // survives because the column object holds it too, not just the header.
  Press(Qt::Key_Insert);
  EXPECT_EQ(grid->Columns()->Items(0)->Width(), 150);
  EXPECT_EQ(grid->horizontalHeader()->sectionSize(0), 150);
}

TEST_F(GridTest, TitlesFollowTheFieldsCaptionUnlessSet) {
  OpenAmendments();
  TColumn* number = grid->Columns()->Items(1);
  // Column 1 gets an alignment but no caption, so its title still has to come from the field.
  number->SetTitleAlignment(taLeftJustify);
  TColumn* text = grid->Columns()->Items(2);
  text->SetTitleCaption("Tekst");
  text->SetTitleAlignment(taCenter);
  text->SetColor(DesignColor(16776176));

  QAbstractItemModel* model = grid->model();
  EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("№ Изменения"));
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Tekst");
  EXPECT_EQ(model->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
  EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
  EXPECT_EQ(model->index(0, 2).data(Qt::BackgroundRole).value<QColor>(), DesignColor(16776176));
  // An invalid value means the model has no colour for the cell, and the view paints its own
  // background.
  EXPECT_FALSE(model->index(0, 1).data(Qt::BackgroundRole).isValid()) << "other columns take the grid's white";
  EXPECT_EQ(grid->Color(), clWhite);
}

// Built on the plain control fixture, so that the grid starts without columns of its own.
TEST_F(DataControlTest, AGridWithoutColumnsShowsOneForEachFieldUntilColumnsAreAdded) {
  auto departments = OpenTable("Podrazdeleniya");
  TDataSource source;
  source.SetDataSet(departments.get());
  auto* grid = Place(new TDBGrid);
  grid->SetDataSource(&source);
  ASSERT_EQ(grid->Columns()->Count(), 2);
  EXPECT_EQ(grid->Columns()->Items(0)->FieldName(), "ID_Podrazdeleniya");
  EXPECT_EQ(grid->Columns()->Items(1)->FieldName(), "Name_Podrazdeleniya");

  // The first column added replaces the automatic set: the count goes from 2 to 1, not to 3.
  grid->Columns()->Add()->SetFieldName("Name_Podrazdeleniya");
  ASSERT_EQ(grid->Columns()->Count(), 1);
  EXPECT_EQ(grid->model()->columnCount(), 1);
  EXPECT_EQ(grid->Columns()->Items(0)->TitleCaption(), QString::fromUtf8("Наименование подразделения"));
  // The source and the table are locals and go before TearDown runs, so the grid that shows them
  // has to be deleted here.
  window.reset();
}

TEST_F(GridTest, TitleClickRunsOnTitleClickWithTheColumnAndMovesNothing) {
  OpenAmendments();
  std::vector<TColumn*> clicked;
  grid->OnTitleClick = [&](TColumn* column) { clicked.push_back(column); };
  QHeaderView* titles = grid->horizontalHeader();
  // The middle of the title, well away from the edges, where a press would start dragging the
  // column's width.
  const QPoint onSecond(titles->sectionViewportPosition(1) + titles->sectionSize(1) / 2, titles->height() / 2);
  QTest::mouseClick(titles->viewport(), Qt::LeftButton, {}, onSecond);

  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], grid->Columns()->Items(1));
  EXPECT_EQ(grid->SelectedIndex(), 0);
  EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 0));
  EXPECT_EQ(grid->selectionModel()->selectedIndexes(), QModelIndexList({grid->model()->index(0, 0)}));
  EXPECT_EQ(table->RecNo(), 1);
}

TEST_F(GridTest, AClickOnTheIndicatorMovesToItsRow) {
  OpenAmendments();
  // Goes to the second column first, so the test can tell that the indicator changes the row and
  // keeps the column.
  Press(Qt::Key_Tab);
  QHeaderView* indicator = grid->verticalHeader();
  QTest::mouseClick(indicator->viewport(), Qt::LeftButton, {},
                    QPoint(indicator->width() / 2, indicator->sectionViewportPosition(1) + indicator->sectionSize(1) / 2));
  // This count starts at 0, unlike RecNo, so 1 is the second row.
  EXPECT_EQ(table->DisplayCurrentRow(), 1);
  EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 1));
  EXPECT_EQ(grid->selectionModel()->selectedIndexes(), QModelIndexList({grid->model()->index(1, 1)}));
}

TEST_F(GridTest, DoubleClickRunsOnDblClickOnTheRowItsFirstClickMovedTo) {
  OpenDepartments();
  std::vector<int> recNos;
  grid->OnDblClick = [&](TObject* sender) {
    EXPECT_EQ(sender, grid);
    recNos.push_back(table->RecNo());
  };
  const QPoint onThird = grid->visualRect(grid->model()->index(2, 0)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, onThird);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, onThird);
  // Model row 2 is record 3, and the single entry shows that the two clicks ran the handler just
  // once.
  EXPECT_EQ(recNos, std::vector<int>({3}));
}

}  // namespace

// A grid scrolls by whole rows: wherever the user scrolls, the top row is shown whole, and at
// the end of the list the last row is shown whole too.
TEST_F(GridTest, ScrollingShowsWholeRowsAtTheTopAndAtTheEnd) {
  // Forty rows overflow the small grid, and the leading zero (00 to 39) makes the text order the
  // same as the numeric one.
  for (int i = 0; i < 40; ++i)
    db.Exec("INSERT INTO Podrazdeleniya (Name_Podrazdeleniya) VALUES (?)", {QStringLiteral("Отдел %1").arg(i, 2, 10, QLatin1Char('0'))});
  Bind(OpenTable("Podrazdeleniya", "Name_Podrazdeleniya ASC"), {"Name_Podrazdeleniya"}, false);
  // Room for three and a half rows.
  grid->setFixedHeight(grid->horizontalHeader()->height() + grid->verticalHeader()->defaultSectionSize() * 7 / 2 +
                       2 * grid->frameWidth() + grid->horizontalScrollBar()->sizeHint().height());
  QApplication::processEvents();
  const int last = table->DisplayRowCount() - 1;
  const struct {
    const char* way;
    std::function<void()> scroll;
    bool atTheEnd;
  } ways[] = {
      {"Ctrl+End", [] { Press(Qt::Key_End, Qt::ControlModifier); }, true},
      {"wheel up", [this] {
         // An angle of 120 is one notch of a usual wheel, and a positive value scrolls up.
         QWheelEvent wheel(QPointF(5, 5), grid->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                           Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(grid->viewport(), &wheel);
       }, false},
      {"scroll bar to its end", [this] { grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum()); }, true},
  };
  // The ways share one grid, so their order matters: Ctrl+End leaves it at the end, which gives
  // the wheel room to go up.
  for (const auto& way : ways) {
    SCOPED_TRACE(way.way);
    way.scroll();
    QApplication::processEvents();
    const int top = grid->rowAt(0);
    // A row half scrolled out would have a negative position, such as -10 for a row of 20 pixels.
    EXPECT_EQ(grid->rowViewportPosition(top), 0) << "row " << top << " is cut at the top";
    if (way.atTheEnd) {
      EXPECT_LE(grid->rowViewportPosition(last) + grid->rowHeight(last), grid->viewport()->height());
    }
  }
}
