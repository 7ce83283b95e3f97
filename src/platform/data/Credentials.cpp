#include "Credentials.h"

#include "Exceptions.h"
#include "Sodium.h"
#include "Workgroup.h"

#include <QFileInfo>
#include <QVector>

#include <array>

#include <sodium.h>

namespace {
// One account check that passed: the password is kept only as a hash keyed by RunKey().
struct PassedCheck {
  QString workgroupPath;
  QString name;
  QByteArray passwordTag;
};

TCredentialsProvider& Provider() {
  static TCredentialsProvider provider;
  return provider;
}

// The provider's answer once asked: nothing yet, or the answer (itself empty for a cancel).
std::optional<std::optional<TCredentials>>& Answer() {
  static std::optional<std::optional<TCredentials>> answer;
  return answer;
}

QVector<PassedCheck>& PassedChecks() {
  static QVector<PassedCheck> checks;
  return checks;
}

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

bool PassedBefore(const PassedCheck& check) {
  for (const PassedCheck& c : PassedChecks())
    if (c.workgroupPath == check.workgroupPath && c.name == check.name &&
        sodium_memcmp(c.passwordTag.constData(), check.passwordTag.constData(),
                      static_cast<size_t>(check.passwordTag.size())) == 0)
      return true;
  return false;
}
}  // namespace

TCredentialsProvider CredentialsProvider() { return Provider(); }

void SetCredentialsProvider(TCredentialsProvider provider) {
  Provider() = std::move(provider);
  Answer().reset();
  PassedChecks().clear();
}

std::optional<TCredentials> RunCredentials(const QString& proposedName) {
  if (Answer()) return *Answer();
  if (!Provider()) return std::nullopt;
  Answer() = Provider()(proposedName);
  return *Answer();
}

void CheckAccount(const QString& workgroupPath, const QString& name, const QString& password) {
  const QFileInfo file(workgroupPath);
  // Checked every time, so a file removed during the run is noticed even after a pass.
  if (!file.exists())
    throw EDatabaseError(
        QStringLiteral("Cannot open the workgroup information file '%1': the file does not exist.").arg(workgroupPath));
  PassedCheck check{file.absoluteFilePath(), name, PasswordTag(password)};
  if (PassedBefore(check)) return;
  if (!TWorkgroup::Load(workgroupPath).Verify(name, password))
    throw EDatabaseError(QStringLiteral("Not a valid account name or password."));
  PassedChecks().append(std::move(check));
}
