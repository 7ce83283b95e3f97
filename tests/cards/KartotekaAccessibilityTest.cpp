#include "KartotekaFixture.h"
#include "Typing.h"

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>

// What a screen reader learns of the focus in the card index window: exactly one object of
// the accessibility tree is focused, the one with the keyboard, and a grid's open cell
// editor is a child of its grid, named after its column.

namespace {

// Every object under `root` that reports the focused state.
void CollectFocused(QAccessibleInterface* root, QList<QAccessibleInterface*>& focused) {
  if (root->state().focused) focused << root;
  for (int i = 0; i < root->childCount(); ++i)
    if (QAccessibleInterface* child = root->child(i)) CollectFocused(child, focused);
}

// The names of `interfaces`, for a failure's message.
std::string Names(const QList<QAccessibleInterface*>& interfaces) {
  QStringList names;
  for (QAccessibleInterface* i : interfaces)
    names << (i->object() ? i->object()->objectName() : QStringLiteral("cell")) + QLatin1Char(' ') + i->text(QAccessible::Name);
  return names.join(QStringLiteral("; ")).toStdString();
}

}  // namespace

class KartotekaAccessibilityTest : public KartotekaTest {
 protected:
  TKartoteka* w = nullptr;

  void SetUp() override {
    KartotekaTest::SetUp();
    const qlonglong card = AddCard("ГОСТ 1");
    AddCard("ГОСТ 2");
    db->Exec("INSERT INTO Izmeneniya (ID_GOST, Data_Izmeneniya, Nomer_Izmeneniya, Opisanie_Izmeneniya) "
             "VALUES (?, '2001-01-01', 5, 'пятое')",
             {card});
    db->Exec("INSERT INTO Podrazdeleniya (ID_Podrazdeleniya, Name_Podrazdeleniya) VALUES (3, 'Архив')");
    db->Exec("INSERT INTO Vydacha_Kopiy (ID_GOST, ID_Podrazdeleniya, Data_Vydachi, Nomer_Ekzemplyara) "
             "VALUES (?, 3, '2001-01-01', 5)",
             {card});
    w = OpenWindow();
    ASSERT_NE(w, nullptr);
  }
  // The one focused object of the window's tree; fails unless there is exactly one.
  QAccessibleInterface* TheFocused() const {
    QList<QAccessibleInterface*> focused;
    CollectFocused(QAccessible::queryAccessibleInterface(main), focused);
    EXPECT_EQ(focused.size(), 1) << Names(focused);
    return focused.size() == 1 ? focused.front() : nullptr;
  }
  // The child of `grid`'s accessible table that is `widget`, or null.
  static QAccessibleInterface* ChildOf(TDBGrid* grid, QWidget* widget) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(grid);
    for (int i = table->childCount() - 1; i >= 0; --i)
      if (QAccessibleInterface* child = table->child(i); child && child->object() == widget) return child;
    return nullptr;
  }
};

TEST_F(KartotekaAccessibilityTest, OnlyTheControlWithTheKeyboardIsFocused) {
  for (QWidget* control : std::initializer_list<QWidget*>{w->Edit1, w->DBEdit_Opisanie, w->DBLookup_Sostoyanie}) {
    SCOPED_TRACE(control->objectName().toStdString());
    Focus(control);
    QAccessibleInterface* focused = TheFocused();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->object(), control);
  }
}

// In a grid the focus is its current cell, which a screen reader reads.
TEST_F(KartotekaAccessibilityTest, AGridWithTheKeyboardIsFocusedInItsCurrentCell) {
  for (TDBGrid* grid : {w->DBGrid1, w->DBGrid2, w->DBGrid3}) {
    SCOPED_TRACE(grid->objectName().toStdString());
    Focus(grid);
    grid->SetSelectedIndex(0);
    QAccessibleInterface* focused = TheFocused();
    ASSERT_NE(focused, nullptr);
    QAccessibleTableCellInterface* cell = focused->tableCellInterface();
    ASSERT_NE(cell, nullptr) << Names({focused});
    EXPECT_EQ(cell->table()->object(), grid);
    EXPECT_EQ(cell->rowIndex(), grid->currentIndex().row());
    EXPECT_EQ(cell->columnIndex(), 0);
    EXPECT_EQ(focused->text(QAccessible::Name), grid->currentIndex().data().toString());
  }
}

struct EditorCase {
  const char* grid;
  int column;
  const char* name;
  bool lookup;
};

void PrintTo(const EditorCase& c, std::ostream* os) { *os << c.grid << " " << c.column; }

class KartotekaCellEditorAccessibilityTest : public KartotekaAccessibilityTest,
                                             public ::testing::WithParamInterface<EditorCase> {};

TEST_P(KartotekaCellEditorAccessibilityTest, AnOpenCellEditorIsAFocusedChildOfItsGridNamedAfterItsColumn) {
  const EditorCase& c = GetParam();
  auto* grid = w->findChild<TDBGrid*>(QString::fromLatin1(c.grid));
  ASSERT_NE(grid, nullptr);
  Focus(grid);
  grid->SetSelectedIndex(c.column);
  grid->SetEditorMode(true);
  QApplication::processEvents();
  QWidget* editor = grid->InplaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(qobject_cast<QComboBox*>(editor) != nullptr, c.lookup);
  EXPECT_TRUE(editor->hasFocus());

  QAccessibleInterface* child = ChildOf(grid, editor);
  ASSERT_NE(child, nullptr) << "the editor is in the tree";
  EXPECT_EQ(child->parent()->object(), grid);
  EXPECT_EQ(child->parent()->indexOfChild(child), QAccessible::queryAccessibleInterface(grid)->childCount() - 1);
  EXPECT_EQ(child->text(QAccessible::Name), QString::fromUtf8(c.name));
  EXPECT_EQ(TheFocused(), child);

  grid->SetEditorMode(false);
  EXPECT_EQ(ChildOf(grid, editor), nullptr) << "a closed editor is gone from the tree";
}

INSTANTIATE_TEST_SUITE_P(Grids, KartotekaCellEditorAccessibilityTest,
                         ::testing::Values(EditorCase{"DBGrid1", 0, "Обозначение", false},
                                           EditorCase{"DBGrid2", 2, "Изменение", false},
                                           EditorCase{"DBGrid3", 0, "Структурное подразделение", true}));
