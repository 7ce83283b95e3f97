#include "PasswordPrompt.h"

#include "Exceptions.h"
#include "NewPassword.h"
#include "Sodium.h"

#include <QUtf8StringView>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {
// The terminal's settings while echo is off, restored by a signal that ends the program
// mid-prompt so the shell is not left without echo.
int gTty = -1;
termios gSaved{};

void RestoreAndRaise(int signal) {
  tcsetattr(gTty, TCSAFLUSH, &gSaved);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// A byte buffer that wipes itself, and every smaller buffer it outgrows.
class Secret {
 public:
  Secret() { text_.reserve(256); }
  ~Secret() { WipeBytes(text_.data(), text_.capacity()); }
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  void Append(char c) {
    if (text_.size() == text_.capacity()) {
      std::string larger;
      larger.reserve(2 * text_.capacity());
      larger.assign(text_);
      WipeBytes(text_.data(), text_.capacity());
      text_.swap(larger);
    }
    text_.push_back(c);
  }
  void DropLast() {
    text_.back() = 0;
    text_.pop_back();
  }
  const std::string& Text() const { return text_; }
  // The text as a QString; throws when the bytes are not UTF-8 (another terminal encoding),
  // which would otherwise fold different passwords into the same text.
  QString ToQString() const {
    if (!QUtf8StringView(text_.data(), static_cast<qsizetype>(text_.size())).isValidUtf8())
      throw Exception(QStringLiteral("the password is not valid UTF-8 text; set the terminal to UTF-8 and try again"));
    return QString::fromUtf8(text_.data(), static_cast<qsizetype>(text_.size()));
  }

 private:
  std::string text_;
};

// Reads up to a line break or the end of `fd` into `out`, dropping the line break and a
// carriage return before it.
void ReadLine(int fd, Secret& out) {
  char c = 0;
  for (;;) {
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
    out.Append(c);
  }
  c = 0;
  if (!out.Text().empty() && out.Text().back() == '\r') out.DropLast();
}

void Write(int fd, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  if (::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) < 0) return;  // a prompt lost is harmless
}

// Asks once on the terminal `tty` with echo off.
void AskHidden(int tty, const QString& prompt, Secret& out) {
  Write(tty, prompt);
  termios hidden = gSaved;
  hidden.c_lflag &= static_cast<tcflag_t>(~ECHO);
  tcsetattr(tty, TCSAFLUSH, &hidden);
  ReadLine(tty, out);
  tcsetattr(tty, TCSAFLUSH, &gSaved);
  Write(tty, QStringLiteral("\n"));
}

// Runs `ask` with the terminal open and the signals that end the program mid-prompt caught.
template <class Ask>
void OnTerminal(const Ask& ask) {
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (tty < 0 || tcgetattr(tty, &gSaved) != 0) {
    if (tty >= 0) ::close(tty);
    throw Exception(QStringLiteral("no terminal to ask the password on; use --password-stdin"));
  }
  gTty = tty;
  const auto previousInt = std::signal(SIGINT, RestoreAndRaise);
  const auto previousTerm = std::signal(SIGTERM, RestoreAndRaise);
  ask(tty);
  std::signal(SIGINT, previousInt);
  std::signal(SIGTERM, previousTerm);
  ::close(tty);
  gTty = -1;
}

QString AskTwiceOnTerminal(const QString& account) {
  Secret first;
  Secret second;
  OnTerminal([&](int tty) {
    AskHidden(tty, QStringLiteral("New password for '%1': ").arg(account), first);
    if (!first.Text().empty()) AskHidden(tty, QStringLiteral("Repeat the password: "), second);
  });
  if (first.Text().empty()) throw Exception(QStringLiteral("an empty password is refused"));
  if (first.Text() != second.Text()) throw Exception(QStringLiteral("the two passwords do not match"));
  return first.ToQString();
}

QString AskOnceOnTerminal(const QString& account) {
  Secret answer;
  OnTerminal([&](int tty) { AskHidden(tty, QStringLiteral("Password for '%1': ").arg(account), answer); });
  return answer.ToQString();
}
}  // namespace

QString ReadNewPassword(const QString& account, bool fromStdin) {
  QString password;
  if (fromStdin) {
    Secret line;
    ReadLine(STDIN_FILENO, line);
    if (line.Text().empty()) throw Exception(QStringLiteral("an empty password is refused"));
    password = line.ToQString();
  } else {
    password = AskTwiceOnTerminal(account);
  }
  const QString problem = NewPasswordProblem(password);
  if (problem.isEmpty()) return password;
  WipeText(password);
  throw EDatabaseError(problem);
}

QString ReadPassword(const QString& account, bool fromStdin) {
  if (!fromStdin) return AskOnceOnTerminal(account);
  Secret line;
  ReadLine(STDIN_FILENO, line);
  return line.ToQString();
}
