/*
 * Runs a program to its end and measures its cost. The child is spawned with a pipe as its
 * standard input, fed the whole input and then waited for; the wait also yields its processor time
 * and peak memory. The wall clock starts just before the spawn, so feeding the input counts too.
 */
#include "ChildRun.h"

#include "Exceptions.h"

#include <QElapsedTimer>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace {
// A pipe whose ends are closed with the object unless taken.
struct Pipe {
  // -1 marks an end that is not open, so the destructor cannot close a descriptor number that has
  // since been reused.
  int ends[2] = {-1, -1};
  Pipe() {
    if (pipe(ends) != 0) throw Exception(QStringLiteral("cannot make a pipe for a program's input"));
  }
  ~Pipe() {
    for (int end : ends)
      if (end >= 0) close(end);
  }
  void Close(int which) {
    close(ends[which]);
    ends[which] = -1;
  }
};

// Writes all of `bytes` to `fd`; a reader that went away ends the writing.
void WriteAll(int fd, const QByteArray& bytes) {
  for (qsizetype done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.constData() + done, size_t(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += n;
  }
}
}  // namespace

ChildRun RunMeasured(const QString& program, const QStringList& args, const QByteArray& input) {
  std::vector<QByteArray> words{program.toLocal8Bit()};
  for (const QString& arg : args) words.push_back(arg.toLocal8Bit());
  std::vector<char*> argv;
  // These pointers lead into the buffers of words, which must stay unchanged until the spawn
  // returns.
  for (QByteArray& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  Pipe in;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.ends[0], STDIN_FILENO);
  // If the child kept its copy of the write end, it would never see the end of its input.
  posix_spawn_file_actions_addclose(&actions, in.ends[1]);
  posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  QElapsedTimer timer;
  timer.start();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw Exception(QStringLiteral("cannot start %1").arg(program));
  in.Close(0);
  WriteAll(in.ends[1], input);
  // Has to come before the wait: a child that reads to the end of its input would otherwise never
  // exit.
  in.Close(1);

  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0)
    if (errno != EINTR) throw Exception(QStringLiteral("cannot wait for %1").arg(program));
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
  // Linux gives ru_maxrss in KiB, so 2048 becomes 2,097,152 bytes.
  const ChildRun run{timer.elapsed() / 1000.0, seconds(usage.ru_utime) + seconds(usage.ru_stime),
                     qint64(usage.ru_maxrss) * 1024};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw Exception(QStringLiteral("%1 %2 failed").arg(program, args.value(0)));
  return run;
}
