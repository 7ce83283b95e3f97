/*
 * Times loading a workgroup file at three sizes. The file's text comes from one account that is
 * really saved, whose hash is then repeated under numbered names. It is written to a temporary
 * folder before the timed loop, which therefore covers only the loading and the listing of the
 * names.
 */
#include "Benchmarks.h"

#include "Exceptions.h"
#include "Workgroup.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
// A workgroup file of `accounts` accounts, all of one weakest hash (loading checks each
// line's hash and name, never the password).
QByteArray WorkgroupText(int accounts) {
  TWorkgroup one;
  one.AddAccount(QStringLiteral("first"), QStringLiteral("secret"), TWorkgroup::Strength::Minimal);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("data.dm"));
  one.Save(path);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("cannot read %1").arg(path));
  const QByteArray saved = file.readAll();
  // Only one account was saved, so what follows the first tab is its hash; the numbered names
  // (клерк 0, клерк 1 and so on) keep the lines distinct.
  const QByteArray hash = saved.mid(saved.indexOf('\t') + 1).trimmed();
  QByteArray text = saved.left(saved.indexOf('\n') + 1);
  for (int i = 0; i < accounts; ++i) text += QStringLiteral("клерк %1").arg(i).toUtf8() + '\t' + hash + '\n';
  return text;
}

// Reading the workgroup file, as each login does.
void LoadWorkgroup(benchmark::State& state) {
  const int accounts = static_cast<int>(state.range(0));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("data.dm"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(WorkgroupText(accounts)) < 0)
    throw Exception(QStringLiteral("cannot write %1").arg(path));
  // Closing flushes QFile's buffer, so that the load, which goes by the path, finds the whole
  // text.
  file.close();
  for (auto _ : state) benchmark::DoNotOptimize(TWorkgroup::Load(path).AccountNames().size());
  state.SetItemsProcessed(state.iterations() * accounts);
}
}  // namespace

void RegisterWorkgroupBenchmarks() {
  benchmark::RegisterBenchmark("Workgroup/Load", [](benchmark::State& state) { Guarded(state, [&] { LoadWorkgroup(state); }); })
      ->Arg(10000)
      ->Arg(20000)
      ->Arg(100000)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
}
