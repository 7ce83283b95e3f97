/*
 * Reads a Jet file in a forked child, so that a read without end or without bounds stops the child
 * and not the tests. The child limits its memory and time, reads every table and sends one letter
 * for the outcome, followed by a message, through a pipe. The parent reads until the pipe closes,
 * then collects the child and makes the result from its exit status and what it said.
 */
#include "BoundedRead.h"

#include "Exceptions.h"
#include "JetReader.h"

#include <QFile>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
long long AddressSpaceInUse() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("VmSize:\\s+(\\d+) kB")).match(QString::fromLatin1(status.readAll()));
  return m.hasMatch() ? m.captured(1).toLongLong() * 1024 : 0;
}

void Send(int fd, char end, const QString& message) {
  const QByteArray bytes = end + message.toUtf8();
  // write may take only part of the bytes, so the rest is sent in further rounds.
  for (qsizetype sent = 0; sent < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.constData() + sent, size_t(bytes.size() - sent));
    if (n <= 0) return;
    sent += n;
  }
}

// Never returns into the test program's code. Running out of time ends the child by SIGALRM, which
// the parent reports as Stopped; an allocation refused at the memory limit arrives as
// std::bad_alloc and is sent as 'E'.
[[noreturn]] void ReadInChild(const QString& path, int seconds, long long memory, int fd) {
  // RLIMIT_AS counts the whole address space, including what the child took over from its parent,
  // so that is added to the allowance.
  const rlimit space{rlim_t(AddressSpaceInUse() + memory), rlim_t(AddressSpaceInUse() + memory)};
  ::setrlimit(RLIMIT_AS, &space);
  ::alarm(unsigned(seconds));
  try {
    const TJetReader reader(path);
    for (const QString& table : reader.TableNames()) {
      reader.Columns(table);
      reader.Rows(table);
    }
    // The letter goes out even without a message, as a silent child counts as Stopped.
    Send(fd, 'R', {});
  } catch (const EDatabaseError& e) {
    Send(fd, 'D', e.Message());
  } catch (const Exception& e) {
    Send(fd, 'E', e.Message());
  } catch (const std::exception& e) {
    Send(fd, 'E', QString::fromLocal8Bit(e.what()));
  }
  ::_exit(0);
}
}  // namespace

TBoundedRead ReadJetWithinBounds(const QString& path, int seconds, long long memory) {
  int pipe[2];
  if (::pipe(pipe) != 0) return {TBoundedRead::TEnd::Stopped, QStringLiteral("no pipe")};
  // Empties the output buffers before they are copied into the child.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe[0]);
    ReadInChild(path, seconds, memory, pipe[1]);
  }
  ::close(pipe[1]);
  QByteArray said;
  char buffer[4096];
  // Ends only when every write end is closed, hence the close above. Reading comes before waitpid,
  // since a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status))
    return {TBoundedRead::TEnd::Stopped, QStringLiteral("signal %1 (%2)").arg(WTERMSIG(status)).arg(strsignal(WTERMSIG(status)))};
  if (said.isEmpty()) return {TBoundedRead::TEnd::Stopped, QStringLiteral("the child said nothing")};
  const QString message = QString::fromUtf8(said.mid(1));
  switch (said[0]) {
    case 'R': return {TBoundedRead::TEnd::Read, message};
    case 'D': return {TBoundedRead::TEnd::Refused, message};
    default: return {TBoundedRead::TEnd::OtherError, message};
  }
}
