/*
 * Puts data sets over a test database through editing, inserting, deleting, rereading and
 * cancelling, then compares what the data set shows with what direct SQL finds stored. The two can
 * differ because a data set holds its own copy of the rows: SQL run beside it, or a second data
 * set on the same table, makes that copy stale, which is how the conflicts here are staged. Where
 * controls matter, a TDataSource joins the data set to a RecordingLink, whose event list shows
 * what a bound control would be told.
 */
#include "DamagedTable.h"
#include "DataSetFixture.h"
#include "Exceptions.h"

// The states, the gathering step and leaving a record with a pending change.

TEST_F(DataSetTest, EditPostWritesAtOnceAndReturnsToBrowse) {
  AddCard("ГОСТ 1");
  auto cards = Open("GOST");
  EXPECT_EQ(cards->State(), dsBrowse);
  cards->Edit();
  EXPECT_EQ(cards->State(), dsEdit);
  cards->FieldByName("Opisanie_GOST")->SetAsString("Новое");
  cards->Post();
  EXPECT_EQ(cards->State(), dsBrowse);
  EXPECT_EQ(db.Exec("SELECT Opisanie_GOST FROM GOST").toString(), "Новое");
}

TEST_F(DataSetTest, LinksWriteBeforeOnUpdateDataAndLeavingGathersTwice) {
  AddCard("А");
  AddCard("Б");
  auto cards = Open("GOST", "Name_GOST ASC");
  TDataSource source;
  source.SetDataSet(cards.get());
  RecordingLink link;
  link.SetDataSource(&source);
  QStringList order;
  source.OnUpdateData = [&](TDataSource*) {
    order << "OnUpdateData:" + cards->FieldByName("Opisanie_GOST")->AsString();
  };
  link.editField = cards->FieldByName("Opisanie_GOST");
  cards->Edit();
  // The link writes this text into the field at the first gathering and then clears it, so the
  // second gathering finds "typed" already there. The handler reading "typed" both times shows
  // that links run before it.
  link.pendingText = "typed";
  // Drops whatever attaching the link and Edit logged, so the count below covers the move alone.
  link.events.clear();
  cards->Next();  // leaving: gather, then post, which gathers again
  QStringList updates;
  for (const QString& e : link.events)
    if (e == "link-update") updates << e;
  EXPECT_EQ(updates.size(), 2);
  EXPECT_EQ(order, QStringList({"OnUpdateData:typed", "OnUpdateData:typed"}));
  EXPECT_EQ(db.Exec("SELECT Opisanie_GOST FROM GOST WHERE Name_GOST='А'").toString(), "typed");
  EXPECT_EQ(cards->RecNo(), 2);
}

TEST_F(DataSetTest, LeavingAnUnchangedRecordCancelsWithoutWriting) {
  AddCard("А");
  AddCard("Б");
  auto cards = Open("GOST", "Name_GOST ASC");
  db.Exec("UPDATE GOST SET Opisanie_GOST='elsewhere' WHERE Name_GOST='А'");
  // Edit with no field set counts as unchanged, so there is nothing to save and the stored
  // 'elsewhere' survives.
  cards->Edit();
  cards->Next();  // nothing changed: a post would fail on the changed row, a cancel does not
  EXPECT_EQ(cards->State(), dsBrowse);
  EXPECT_EQ(cards->RecNo(), 2);
  EXPECT_EQ(db.Exec("SELECT Opisanie_GOST FROM GOST WHERE Name_GOST='А'").toString(), "elsewhere");
}

TEST_F(DataSetTest, AFailedGatherStopsTheMoveAndKeepsTheEdit) {
  AddCard("А");
  AddCard("Б");
  auto cards = Open("GOST", "Name_GOST ASC");
  TDataSource source;
  source.SetDataSet(cards.get());
  // The gathering comes before the post and the move, so an exception here leaves Next before
  // either happens: the record number stays 1 and the 77 typed below stays in the field for
  // another try.
  source.OnUpdateData = [](TDataSource*) { throw EVariantError("refused"); };
  cards->Edit();
  cards->FieldByName("Papka_GOST")->SetAsString("77");
  EXPECT_THROW(cards->Next(), EVariantError);
  EXPECT_EQ(cards->State(), dsEdit);
  EXPECT_EQ(cards->FieldByName("Papka_GOST")->AsString(), "77");
  EXPECT_EQ(cards->RecNo(), 1);
}

TEST_F(DataSetTest, UpdateRecordOutsideEditingFails) {
  AddCard("А");
  auto cards = Open("GOST");
  try {
    // Gathering and setting a field both need edit or insert state; in browse state they raise an
    // error and don't start an edit by themselves.
    cards->UpdateRecord();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Dataset not in edit or insert mode");
  }
  EXPECT_THROW(cards->FieldByName("Name_GOST")->SetAsString("x"), EDatabaseError);
}

TEST_F(DataSetTest, InsertStartsAnEmptyRowAtTheCurrentPosition) {
  AddCard("А");
  AddCard("В");
  auto cards = Open("GOST", "Name_GOST ASC");
  int before = 0;
  cards->BeforeInsert = [&](TDataSet* ds) {
    ++before;
    // The handler runs while the state is still dsBrowse, so it sees the data set as it was before
    // the new row.
    EXPECT_EQ(ds->State(), dsBrowse);
  };
  cards->Next();
  cards->Insert();
  EXPECT_EQ(before, 1);
  EXPECT_EQ(cards->State(), dsInsert);
  // A new row has no record number and isn't counted until it is posted, but it is displayed. В
  // was current at display row 1, counting from 0; the new row takes that place and pushes В to
  // row 2, giving 3 rows shown and 2 counted.
  EXPECT_EQ(cards->RecNo(), -1);
  EXPECT_EQ(cards->RecordCount(), 2);
  EXPECT_EQ(cards->DisplayRowCount(), 3);
  EXPECT_EQ(cards->DisplayCurrentRow(), 1);
  EXPECT_TRUE(cards->FieldByName("Name_GOST")->IsNull());
  EXPECT_EQ(Names(*cards), QStringList({"А", "", "В"}));
  // Cancel drops the unposted row and returns to the one that was current at Insert: В, record 2.
  cards->Cancel();
  EXPECT_EQ(cards->DisplayRowCount(), 2);
  EXPECT_EQ(cards->RecNo(), 2);
}

TEST_F(DataSetTest, PostedNewRowGetsItsKeyAndItsSortedPlace) {
  AddCard("Б");
  auto cards = Open("GOST", "Name_GOST ASC");
  // Append only starts the row; the sort order decides where it lands once posted. А goes before Б
  // and stays current, so the record number is 1, not 2. The key given by the database is read
  // back into the row without a requery.
  cards->Append();
  cards->FieldByName("Name_GOST")->SetAsString("А");
  cards->Post();
  EXPECT_EQ(Names(*cards), QStringList({"А", "Б"}));
  EXPECT_EQ(cards->RecNo(), 1);
  EXPECT_EQ(cards->FieldByName("ID_GOST")->Value().toLongLong(), db.Exec("SELECT ID_GOST FROM GOST WHERE Name_GOST='А'").toLongLong());
}

TEST_F(DataSetTest, DeleteRemovesTheRowInTheStoreAndCancelsANewRow) {
  AddCard("А");
  AddCard("Б");
  auto cards = Open("GOST", "Name_GOST ASC");
  cards->Delete();
  EXPECT_EQ(db.Exec("SELECT count(*) FROM GOST").toInt(), 1);
  EXPECT_EQ(Names(*cards), QStringList({"Б"}));
  // In insert state Delete just drops the unposted row, so the stored count stays 1. The next
  // Delete, in browse state, removes the last stored row, and the one after that has nothing to
  // work on.
  cards->Insert();
  cards->Delete();
  EXPECT_EQ(cards->State(), dsBrowse);
  EXPECT_EQ(db.Exec("SELECT count(*) FROM GOST").toInt(), 1);
  cards->Delete();
  try {
    cards->Delete();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Cannot perform this operation on an empty dataset");
  }
}

TEST_F(DataSetTest, AppendRecordPostsAtOnceWithoutGathering) {
  auto cards = Open("GOST", "Name_GOST ASC");
  TDataSource source;
  source.SetDataSet(cards.get());
  int gathered = 0, inserts = 0, scrolls = 0;
  source.OnUpdateData = [&](TDataSource*) { ++gathered; };
  cards->BeforeInsert = [&](TDataSet*) { ++inserts; };
  cards->AfterScroll = [&](TDataSet*) { ++scrolls; };
  // Values go to the fields by position, and the leading null leaves the first field unset. The
  // row is saved within the call, so no gathering runs, and AfterScroll stays silent although the
  // new row becomes current.
  cards->AppendRecord({QVariant(), "!!! Новая запись !!!", "!!! Отредактируйте это поле !!!", "Редактир.", "Редак", 1,
                       "11.11.1111", " ", QVariant()});
  EXPECT_EQ(gathered, 0);
  EXPECT_EQ(inserts, 1);
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(cards->State(), dsBrowse);
  // A single space is kept, neither trimmed nor turned into null. The date is stored year first
  // with a midnight time, which the display text leaves out again.
  EXPECT_EQ(db.Exec("SELECT Vzamen_GOST FROM GOST").toString(), " ");
  EXPECT_EQ(db.Exec("SELECT Data_GOST FROM GOST").toString(), "1111-11-11 00:00:00");
  EXPECT_TRUE(db.Exec("SELECT Kod_OKP FROM GOST").isNull());
  EXPECT_EQ(cards->FieldByName("Data_GOST")->DisplayText(), "11.11.1111");
}

TEST_F(DataSetTest, AppendRecordWithAnUnreadableDateAddsNothing) {
  auto cards = Open("GOST");
  try {
    // The list may be shorter than the row. Its seventh value can't be converted, which stops the
    // call before anything is stored, so the good values ahead of it leave no trace either.
    cards->AppendRecord({QVariant(), "X", "Y", "Z", "W", 1, "11/11/1111"});
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'11/11/1111' is not a valid date");
  }
  EXPECT_EQ(db.Exec("SELECT count(*) FROM GOST").toInt(), 0);
  EXPECT_EQ(cards->RecordCount(), 0);
}

TEST_F(DataSetTest, RequeryReadsNewRowsAndGoesFirstRefreshKeepsPosition) {
  AddCard("А");
  AddCard("Б");
  auto cards = Open("GOST", "Name_GOST ASC");
  // Standing on record 2 tells the two rereads apart: Refresh has to stay there, while Requery
  // goes back to 1.
  cards->Last();
  AddCard("В");
  db.Exec("UPDATE GOST SET Opisanie_GOST='changed' WHERE Name_GOST='Б'");
  int scrolls = 0;
  cards->AfterScroll = [&](TDataSet*) { ++scrolls; };
  cards->Refresh();
  EXPECT_EQ(scrolls, 0);
  EXPECT_EQ(cards->RecordCount(), 2);  // only the rows held
  EXPECT_EQ(cards->RecNo(), 2);
  EXPECT_EQ(cards->FieldByName("Opisanie_GOST")->AsString(), "changed");
  cards->Requery();
  EXPECT_EQ(scrolls, 1);
  EXPECT_EQ(cards->RecordCount(), 3);
  EXPECT_EQ(cards->RecNo(), 1);
}

// A read that fails (here the table is renamed away behind the data set's back) leaves
// the rows shown, the current row, the filter and the state as they were.
TEST_F(DataSetTest, AFailedRereadKeepsTheRowsThePositionAndTheState) {
  for (const char* n : {"А", "Б", "В"}) AddCard(n);
  auto cards = Open("GOST", "Name_GOST ASC");
  cards->SetFiltered(true);
  // This pattern matches all three names, so a filter is in force during the failed rereads
  // without changing the rows expected.
  cards->SetFilter("Name_GOST like '%'");
  cards->Next();
  TDataSource source;
  source.SetDataSet(cards.get());
  RecordingLink link;
  link.SetDataSource(&source);
  db.Exec("ALTER TABLE GOST RENAME TO GOST_away");
  const std::vector<std::pair<const char*, std::function<void()>>> rereads = {{"Requery", [&] { cards->Requery(); }},
                                                                             {"Refresh", [&] { cards->Refresh(); }}};
  for (const auto& [name, reread] : rereads) {
    link.events.clear();
    EXPECT_THROW(reread(), EDatabaseError) << name;
    EXPECT_EQ(cards->State(), dsBrowse) << name;
    EXPECT_EQ(Names(*cards), QStringList({"А", "Б", "В"})) << name;
    EXPECT_EQ(cards->RecNo(), 2) << name;
    EXPECT_EQ(cards->FieldByName("Name_GOST")->AsString(), "Б") << name;
    // Links hear nothing of a failed reread, since nothing they show has changed.
    EXPECT_TRUE(link.events.isEmpty()) << name << ": " << link.events.join(' ').toStdString();
  }
  // Filtering works on the rows held in memory: the table is still renamed here, yet the new
  // filter finds В. Once the name is restored, Requery succeeds and picks up Г, so the failures
  // left the data set usable.
  cards->SetFilter("Name_GOST like 'В%'");
  EXPECT_EQ(Names(*cards), QStringList({"В"}));
  db.Exec("ALTER TABLE GOST_away RENAME TO GOST");
  AddCard("Г");
  cards->SetFiltered(false);
  cards->Requery();
  EXPECT_EQ(Names(*cards), QStringList({"А", "Б", "В", "Г"}));
}

TEST_F(DataSetTest, RequerySettlesThePendingChangeFirst) {
  AddCard("А");
  auto cards = Open("GOST");
  cards->Edit();
  cards->FieldByName("Papka_GOST")->SetAsString("9");
  // Requery in edit state posts first; reading at once would replace the typed 9 with the stored
  // value.
  cards->Requery();
  EXPECT_EQ(db.Exec("SELECT Papka_GOST FROM GOST").toString(), "9");
}

TEST_F(DataSetTest, AChangeMadeMeanwhileElsewhereIsNotOverwritten) {
  AddCard("А");
  auto first = Open("GOST");
  auto second = Open("GOST");
  second->Edit();
  second->FieldByName("Papka_GOST")->SetAsString("2");
  second->Post();
  // Both data sets read the row while Papka_GOST was 1, and the other one has since saved 2. This
  // Post is refused even though the typed 1 equals the value held, and the edit stays open with
  // its text.
  first->Edit();
  first->FieldByName("Papka_GOST")->SetAsString("1");
  EXPECT_THROW(first->Post(), EDatabaseError);
  EXPECT_EQ(first->State(), dsEdit);
  EXPECT_EQ(first->FieldByName("Papka_GOST")->AsString(), "1");
  EXPECT_EQ(db.Exec("SELECT Papka_GOST FROM GOST").toString(), "2");
  // A row deleted meanwhile is refused too, and stays.
  first->Cancel();
  second->Delete();
  EXPECT_THROW(first->Delete(), EDatabaseError);
  EXPECT_EQ(first->RecordCount(), 1);
}

TEST_F(DataSetTest, DisableControlsHoldsNotificationsUntilEnabled) {
  AddCard("А");
  AddCard("Б");
  auto cards = Open("GOST", "Name_GOST ASC");
  TDataSource source;
  source.SetDataSet(cards.get());
  RecordingLink link;
  link.SetDataSource(&source);
  link.events.clear();
  cards->DisableControls();
  cards->Next();
  cards->Prior();
  EXPECT_TRUE(link.events.isEmpty());
  // Next and Prior end where they began, yet one "change" is still sent: the held notifications
  // are merged, not replayed move by move.
  cards->EnableControls();
  EXPECT_EQ(link.events, QStringList({"change"}));
}

// After a save refused because another workstation changed the row, Esc drops the typed
// values and shows the row as now stored, so the change can be typed again.
TEST_F(DataSetTest, CancelAfterARefusedPostShowsTheStoredRecord) {
  for (const char* n : {"А", "Б", "В"}) AddCard(n);
  auto mine = Open("GOST", "Name_GOST ASC");
  auto other = Open("GOST", "Name_GOST ASC");
  TDataSource source;
  source.SetDataSet(mine.get());
  RecordingLink link;
  link.SetDataSource(&source);
  // Runs one refused save from start to end: types a value, requires Post to fail with edit state
  // kept, then cancels. The events are cleared just before Cancel, so later checks see only what
  // Cancel told the link.
  auto refusedEdit = [&](const QString& papka) {
    mine->Edit();
    mine->FieldByName("Papka_GOST")->SetAsString(papka);
    try {
      mine->Post();
      ADD_FAILURE() << "saved";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message(), RowChangedMessage());
    }
    EXPECT_EQ(mine->State(), dsEdit);
    link.events.clear();
    mine->Cancel();
    EXPECT_EQ(mine->State(), dsBrowse);
  };

  // Changed elsewhere: the other workstation's values show, and typing again saves.
  other->Edit();
  other->FieldByName("Papka_GOST")->SetAsString("2");
  other->FieldByName("Opisanie_GOST")->SetAsString("чужое");
  other->Post();
  refusedEdit("1");
  EXPECT_EQ(mine->FieldByName("Papka_GOST")->AsString(), "2");
  EXPECT_EQ(mine->FieldByName("Opisanie_GOST")->AsString(), "чужое");
  EXPECT_TRUE(link.events.contains("change")) << link.events.join(' ').toStdString();
  // This save goes through because Cancel replaced the outdated copy with the stored row.
  mine->Edit();
  mine->FieldByName("Papka_GOST")->SetAsString("3");
  mine->Post();
  EXPECT_EQ(db.Exec("SELECT Papka_GOST FROM GOST WHERE Name_GOST='А'").toString(), "3");

  // Renamed elsewhere: the row moves to its sorted place and stays current.
  other->Refresh();
  // The refresh above is needed because the other data set has just stored 3; a post from the
  // older copy would be refused too.
  other->Edit();
  other->FieldByName("Name_GOST")->SetAsString("Я");
  other->FieldByName("Papka_GOST")->SetAsString("7");
  other->Post();
  refusedEdit("4");
  EXPECT_EQ(Names(*mine), QStringList({"Б", "В", "Я"}));
  EXPECT_EQ(mine->FieldByName("Name_GOST")->AsString(), "Я");
  // The position follows the row, not the number: it was record 1 before the rename and is record
  // 3 after it.
  EXPECT_EQ(mine->RecNo(), 3);

  // Deleted elsewhere: the row goes.
  other->Delete();
  refusedEdit("5");
  EXPECT_EQ(Names(*mine), QStringList({"Б", "В"}));
  // The removed row was the last one, so the position falls back to the new last row.
  EXPECT_EQ(mine->RecNo(), 2);

  // Esc with no refused save reads nothing again.
  db.Exec("UPDATE GOST SET Papka_GOST='elsewhere' WHERE Name_GOST='В'");
  mine->Edit();
  mine->FieldByName("Papka_GOST")->SetAsString("6");
  mine->Cancel();
  // 1 is the value held since the rows were read; 'elsewhere' would show here if Cancel had read
  // the row again.
  EXPECT_EQ(mine->FieldByName("Papka_GOST")->AsString(), "1");
}

// Esc after a save the damaged file refused: the typed values go and the row shows the
// values held, though the store can read nothing back.
TEST_F(DataSetTest, CancelOnADamagedDatabaseDropsTheEditAndShowsTheValuesHeld) {
  for (const char* n : {"А", "Б"}) AddCard(n);
  auto cards = Open("GOST", "Name_GOST ASC");
  // The damage comes after Open, so the rows are already in memory when the store stops working.
  DamageTable(db, "GOST");
  cards->Edit();
  cards->FieldByName("Papka_GOST")->SetAsString("9");
  EXPECT_THROW(cards->Post(), EDatabaseError);
  ASSERT_EQ(cards->State(), dsEdit);
  // After a refused save Cancel tries to reread the row. That read fails here as well, and the
  // error must not escape, or the data set would be stuck in edit state; the held value 1 is shown
  // instead.
  EXPECT_NO_THROW(cards->Cancel());
  EXPECT_EQ(cards->State(), dsBrowse);
  EXPECT_EQ(Names(*cards), QStringList({"А", "Б"}));
  EXPECT_EQ(cards->FieldByName("Papka_GOST")->AsString(), "1");
  EXPECT_EQ(cards->RecNo(), 1);
}
