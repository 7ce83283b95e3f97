/*
 * Gives the PostgreSQL tests the administrator's target for normfond-admin and a check of a
 * clerk's login.
 */
#include "AdminOnPostgres.h"

#include "DataSet.h"
#include "Exceptions.h"
#include "PgTestServer.h"
#include "TableFields.h"

QString AdminTarget(const PgTestDatabase& db) { return QStringLiteral("postgres:") + TestServer().AdminDataSource(db.Name()); }

bool WorksAs(const PgTestDatabase& db, const QString& user, const QString& password) {
  TADOTable cards;
  cards.ConnectionString = db.ConnectionString(user, password);
  DeclareTableFields(&cards, QStringLiteral("GOST"));
  try {
    cards.Open();
    // The key is left null for the server to number. The card stays, so each success adds one.
    cards.AppendRecord({QVariant(), QStringLiteral("ГОСТ 1"), QStringLiteral("Наименование")});
    return true;
  } catch (const EDatabaseError&) {
    return false;
  }
}
