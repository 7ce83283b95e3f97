#include "CardIndexDataSets.h"
#include "DamagedTable.h"
#include "DataSetFixture.h"
#include "Exceptions.h"
#include "OpenDataSetsInParallel.h"

#include <QThread>

// Opening several data sets at once: the tables are read on worker threads, and every data
// set opens, tells its controls or reports its failure in its own turn, as one after another.

namespace {
// Writes down, in the order it happens, each data set that opens and each failure reported.
class OpeningLog {
 public:
  explicit OpeningLog(CardIndexDataSets& sets) {
    for (TADOTable* ds : sets.InOrder()) {
      auto& watched = watched_.emplace_back(std::make_unique<Watched>(*this, ds->objectName()));
      watched->source.SetDataSet(ds);
      watched->link.SetDataSource(&watched->source);
    }
    lines.clear();  // what attaching the links told them
  }
  // The `failed` of OpenDataSetsInParallel.
  void Failed(TDataSet* ds) {
    try {
      throw;
    } catch (const EDatabaseError& e) {
      lines << ds->objectName() + " failed: " + e.Message();
    }
  }

  QStringList lines;

 private:
  class OpenLink : public TDataLink {
   public:
    OpenLink(OpeningLog& log, QString name) : log_(log), name_(std::move(name)) {}
    void ActiveChanged() override { log_.lines << name_ + " open"; }

   private:
    OpeningLog& log_;
    QString name_;
  };
  struct Watched {
    Watched(OpeningLog& log, const QString& name) : link(log, name) {}
    TDataSource source;
    OpenLink link;
  };
  std::vector<std::unique_ptr<Watched>> watched_;
};

class OpenInParallelTest : public DataSetTest {
 protected:
  void SetUp() override {
    for (const char* name : {"ГОСТ 2", "ГОСТ 1"}) AddAmendment(AddCard(name), 1, "Изменение № 1");
    db.Exec("INSERT INTO Vydacha_Kopiy (ID_GOST, Nomer_Ekzemplyara) VALUES (1, 1)");
  }
  void OpenAll(CardIndexDataSets& sets, OpeningLog& log) {
    const auto order = sets.InOrder();
    OpenDataSetsInParallel({order.begin(), order.end()}, [&log](TDataSet* ds) { log.Failed(ds); });
  }
};
}  // namespace

TEST_F(OpenInParallelTest, EachFailureIsReportedInItsTurnAndTheOthersOpen) {
  // A table missing fails before the reading, a damaged one while it is read on a worker.
  db.Exec("DROP TABLE Izmeneniya");
  db.Exec("DROP TABLE Podrazdeleniya");
  DamageTable(db, "Vydacha_Kopiy");
  TADOTable probe;
  probe.ConnectionString = TestDatabase::ConnectionString();
  probe.TableName = "Vydacha_Kopiy";
  EXPECT_NO_THROW(probe.PrepareRead());  // the damage shows only once the rows are read
  probe.Close();
  CardIndexDataSets sets(TestDatabase::ConnectionString());
  OpeningLog log(sets);
  OpenAll(sets, log);
  ASSERT_EQ(log.lines.size(), 6);
  EXPECT_EQ(log.lines[0], "ADOTable1 open");
  EXPECT_TRUE(log.lines[1].startsWith("ADOTable2 failed: Table 'Izmeneniya' not found")) << log.lines[1].toStdString();
  EXPECT_TRUE(log.lines[2].startsWith("ADOTable3 failed: ")) << log.lines[2].toStdString();
  EXPECT_TRUE(log.lines[2].contains("malformed")) << log.lines[2].toStdString();
  EXPECT_EQ(log.lines[3], "ADOTable4 open");
  EXPECT_TRUE(log.lines[4].startsWith("ADOTable5 failed: Table 'Podrazdeleniya' not found")) << log.lines[4].toStdString();
  EXPECT_EQ(log.lines[5], "ADOTable6 open");
  EXPECT_FALSE(sets.copies->Active());
  EXPECT_TRUE(sets.copies->Fields().size() == 5u);  // declared fields stay declared
  EXPECT_EQ(sets.cards->RecordCount(), 2);
  EXPECT_EQ(sets.cards->FieldByName("Name_GOST")->AsString(), "ГОСТ 1");
  EXPECT_EQ(sets.statuses->RecordCount(), db.Exec("SELECT count(*) FROM Sostoyanie").toInt());
}

TEST_F(OpenInParallelTest, TheDetailsFollowTheFirstCardAsWhenOpenedOneByOne) {
  CardIndexDataSets sets(TestDatabase::ConnectionString());
  OpeningLog log(sets);
  OpenAll(sets, log);
  EXPECT_EQ(log.lines, QStringList({"ADOTable1 open", "ADOTable2 open", "ADOTable3 open", "ADOTable4 open",
                                    "ADOTable5 open", "ADOTable6 open"}));
  EXPECT_EQ(sets.cards->RecNo(), 1);
  EXPECT_EQ(sets.amendments->RecordCount(), 1);
  EXPECT_EQ(sets.amendments->FieldByName("ID_GOST")->Value(), sets.cards->FieldByName("ID_GOST")->Value());
  EXPECT_EQ(sets.copies->RecordCount(), 0);  // the copy is of the other card
  sets.cards->Next();
  EXPECT_EQ(sets.copies->RecordCount(), 1);
}

TEST_F(OpenInParallelTest, ACancelledLoginOpensTheDataSetsBeforeItAndNoneAfter) {
  // The first data set's settings hold the password; the second asks, and the user cancels.
  const THookGuard cancel = SetCredentialsProvider([](const TLoginRequest&) { return std::optional<TCredentials>(); });
  QString asking = TestDatabase::ConnectionString();
  asking.replace("Password=secret", "Password=");
  CardIndexDataSets sets(asking);
  sets.cards->ConnectionString = TestDatabase::ConnectionString();
  OpeningLog log(sets);
  EXPECT_THROW(OpenAll(sets, log), ELoginCancelled);
  EXPECT_EQ(log.lines, QStringList({"ADOTable1 open"}));
  for (TADOTable* ds : sets.InOrder()) EXPECT_EQ(ds->Active(), ds == sets.cards) << ds->objectName().toStdString();
}

TEST_F(OpenInParallelTest, MoreDataSetsThanThreadsEachReadTheirWholeTable) {
  // However many threads the machine runs, every data set is read once and whole.
  std::vector<std::unique_ptr<TADOTable>> owned;
  std::vector<TDataSet*> dataSets;
  for (int i = 0; i < 3 * QThread::idealThreadCount() + 1; ++i) {
    auto& ds = owned.emplace_back(std::make_unique<TADOTable>());
    ds->ConnectionString = TestDatabase::ConnectionString();
    DeclareTableFields(ds.get(), i % 2 ? "GOST" : "Izmeneniya");
    ds->SetIndexFieldNames(i % 2 ? "Name_GOST DESC" : "Opisanie_Izmeneniya");
    dataSets.push_back(ds.get());
  }
  int failures = 0;
  OpenDataSetsInParallel(dataSets, [&failures](TDataSet*) { ++failures; });
  EXPECT_EQ(failures, 0);
  for (size_t i = 0; i < owned.size(); ++i) {
    ASSERT_TRUE(owned[i]->Active());
    EXPECT_EQ(owned[i]->RecordCount(), 2);
    if (i % 2) {
      EXPECT_EQ(Names(*owned[i]), QStringList({"ГОСТ 2", "ГОСТ 1"}));
    }
  }
}

TEST_F(OpenInParallelTest, ClosingADataSetWhoseReadWasPreparedDropsTheRead) {
  TADOTable ds;
  ds.ConnectionString = TestDatabase::ConnectionString();
  ds.TableName = "Kody_OKC";
  ds.PrepareRead();
  EXPECT_FALSE(ds.Fields().empty());
  ds.Close();
  EXPECT_TRUE(ds.Fields().empty());
  ds.ReadAside();
  ds.TakeRead();
  EXPECT_FALSE(ds.Active());
  ds.Open();
  EXPECT_TRUE(ds.Active());
}
