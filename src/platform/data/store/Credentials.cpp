#include "Credentials.h"

#include "Exceptions.h"
#include "Sodium.h"
#include "StoreServices.h"
#include "Workgroup.h"
#include "Wording.h"

#include <QFileInfo>
#include <QVector>

#include <array>
#include <mutex>

#include <sodium.h>

namespace {
// Logins of several threads at once share the account accepted and the checks passed.
std::mutex& Remembered() {
  static std::mutex m;
  return m;
}

// Whether this thread's logins may ask (TLoginWithoutAsking).
thread_local bool withoutAsking = false;

const TCredentialsProvider& Provider() { return StoreServices().credentials; }

// The answer the store accepted, kept for the run.
std::optional<TCredentials>& Accepted() { return StoreServices().accepted; }

// The checks that passed: each password kept only as a hash keyed by RunKey().
QVector<TPassedCheck>& PassedChecks() { return StoreServices().passedChecks; }

// A random key made once per run, so a remembered tag says nothing outside this process.
const unsigned char* RunKey() {
  static const auto key = [] {
    EnsureSodium();
    std::array<unsigned char, crypto_generichash_KEYBYTES> k{};
    randombytes_buf(k.data(), k.size());
    return k;
  }();
  return key.data();
}

QByteArray PasswordTag(const QString& password) {
  QByteArray bytes = password.toUtf8();
  QByteArray tag(crypto_generichash_BYTES, Qt::Uninitialized);
  crypto_generichash(reinterpret_cast<unsigned char*>(tag.data()), static_cast<size_t>(tag.size()),
                     reinterpret_cast<const unsigned char*>(bytes.constData()),
                     static_cast<unsigned long long>(bytes.size()), RunKey(), crypto_generichash_KEYBYTES);
  sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
  return tag;
}

bool PassedBefore(const TPassedCheck& check) {
  const std::lock_guard lock(Remembered());
  for (const TPassedCheck& c : PassedChecks())
    if (c.workgroupPath == check.workgroupPath && c.name == check.name &&
        sodium_memcmp(c.passwordTag.constData(), check.passwordTag.constData(),
                      static_cast<size_t>(check.passwordTag.size())) == 0)
      return true;
  return false;
}

QString RefusedMessage() { return Worded("Not a valid account name or password.", "Имя учётной записи или пароль неверны."); }

// Whether the workgroup file accepts the account; throws when the file cannot be read.
bool Accepts(const QString& workgroupPath, const QString& name, const QString& password) {
  const QFileInfo file(workgroupPath);
  // Checked every time, so a file removed during the run is noticed even after a pass.
  TWorkgroup::RequireFile(workgroupPath);
  TPassedCheck check{file.absoluteFilePath(), name, PasswordTag(password)};
  if (PassedBefore(check)) return true;
  if (!TWorkgroup::Load(workgroupPath).Verify(name, password)) return false;
  const std::lock_guard lock(Remembered());
  PassedChecks().append(std::move(check));
  return true;
}
}  // namespace

THookGuard SetCredentialsProvider(TCredentialsProvider provider) {
  TStoreServices& services = StoreServices();
  return ReplaceHook(services.credentials, std::move(provider), [&services] {
    services.accepted.reset();
    services.passedChecks.clear();
  });
}

TCredentials LogOn(const QString& workgroupPath, const QString& proposedName) {
  return LogOn(proposedName, [&](const TCredentials& account) {
    if (!Accepts(workgroupPath, account.userName, account.password)) throw ELoginRefused(RefusedMessage());
  });
}

TCredentials LogOn(const QString& proposedName, const std::function<void(const TCredentials&)>& logIn) {
  TLoginRequest request{proposedName, false};
  std::optional<TCredentials> answer;
  {
    const std::lock_guard lock(Remembered());
    answer = Accepted();
  }
  for (;;) {
    if (!answer) {
      if (withoutAsking) throw ELoginMustAsk();
      if (!Provider()) throw EDatabaseError(RefusedMessage());
      answer = Provider()(request);
      if (!answer) throw ELoginCancelled();
    }
    try {
      logIn(*answer);
      const std::lock_guard lock(Remembered());
      Accepted() = answer;
      return *answer;
    } catch (const ELoginRefused&) {
      if (withoutAsking) throw ELoginMustAsk();  // the thread that may ask forgets the account
      const std::lock_guard lock(Remembered());
      Accepted().reset();
      request = {answer->userName, true};
      answer.reset();
    }
  }
}

TLoginWithoutAsking::TLoginWithoutAsking() : outer_(withoutAsking) { withoutAsking = true; }

TLoginWithoutAsking::~TLoginWithoutAsking() { withoutAsking = outer_; }

void CheckAccount(const QString& workgroupPath, const QString& name, const QString& password) {
  if (!Accepts(workgroupPath, name, password)) throw EDatabaseError(RefusedMessage());
}
