#pragma once

#include <QString>

// The installation's connection settings, kept in the program's per-user settings file with
// these defaults: provider "Normfond.SQLite", database "Data\Baza.dat", workgroup file
// "Data\data.dm", and the account name the login box proposes (the login name, which is
// also the name `normfond-admin init` gives the first account). The password is
// never a setting: the login box asks for it once per run.
struct ConnectionSettings {
  QString provider;
  QString dataSource;
  QString systemDatabase;
  QString userId;

  // Reads the settings file (QSettings of organisation and application "Normfond").
  static ConnectionSettings Load();
  // Keeps `userId` in the settings file as the account name the login box proposes from now on.
  static void ProposeUserId(const QString& userId);
  // The connection string every data set opens from: Provider, Password (empty: asked),
  // User ID, Data Source, Persist Security Info, Jet OLEDB:System database, in this order.
  QString ToConnectionString() const;
};
