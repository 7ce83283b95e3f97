/*
 * Checks accounts against a workgroup file and the login dialogue built on that check.
 * CheckAccount either passes or throws; LogOn repeats it with answers from the installed provider
 * until one is accepted or the user cancels. Both share a memory of accepted accounts that lasts
 * for the run and is dropped when a provider is set, so the order of these calls matters in the
 * tests. The last test covers a login that may not ask and must throw instead.
 */
#include "Credentials.h"
#include "Exceptions.h"
#include "TestDatabase.h"
#include "Workgroup.h"

#include <QFile>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {
const QString kWorkgroup = QStringLiteral("Data/data.dm");

// Turns a refusal into its message, so an empty string means the account was accepted. Exceptions
// of other types pass through and fail the test.
QString RefusalOf(const QString& path, const QString& name, const QString& password) {
  try {
    CheckAccount(path, name, password);
  } catch (const EDatabaseError& e) {
    return e.Message();
  }
  return QString();
}

class CredentialsTest : public ::testing::Test {
 protected:
  // Replaces the workgroup file with one where `name` has `password`.
  void Rewrite(const QString& name, const QString& password) const {
    // Starts from an empty workgroup, so accounts of the former file are gone after Save.
    TWorkgroup workgroup;
    workgroup.AddAccount(name, password, TWorkgroup::Strength::Minimal);
    workgroup.Save(kWorkgroup);
  }
  TestDatabase db;
};

TEST_F(CredentialsTest, AcceptsTheAccountAndRefusesOthers) {
  EXPECT_NO_THROW(CheckAccount(kWorkgroup, QStringLiteral("tester"), QStringLiteral("secret")));
  // A wrong password, an unknown name and an empty password give the same message, so it does not
  // reveal which part was wrong.
  const QString refused = QStringLiteral("Not a valid account name or password.");
  EXPECT_EQ(RefusalOf(kWorkgroup, QStringLiteral("tester"), QStringLiteral("wrong")), refused);
  EXPECT_EQ(RefusalOf(kWorkgroup, QStringLiteral("intruder"), QStringLiteral("secret")), refused);
  EXPECT_EQ(RefusalOf(kWorkgroup, QStringLiteral("tester"), QString()), refused);
}

TEST_F(CredentialsTest, MissingWorkgroupFileIsNamed) {
  const QString missing = QStringLiteral("Data/none.dm");
  EXPECT_EQ(RefusalOf(missing, QStringLiteral("tester"), QStringLiteral("secret")),
            QStringLiteral("Cannot open the workgroup information file 'Data/none.dm': the file does not exist."));
}

TEST_F(CredentialsTest, PassedCheckIsRememberedForTheRunOnly) {
  CheckAccount(kWorkgroup, QStringLiteral("tester"), QStringLiteral("secret"));
  // The file now holds another password. The old one still passes from memory, the new one passes
  // by the file, and "secreT" matches neither, since letter case counts.
  Rewrite(QStringLiteral("tester"), QStringLiteral("other"));
  EXPECT_NO_THROW(CheckAccount(kWorkgroup, QStringLiteral("tester"), QStringLiteral("secret")));
  EXPECT_NO_THROW(CheckAccount(kWorkgroup, QStringLiteral("tester"), QStringLiteral("other")));
  EXPECT_FALSE(RefusalOf(kWorkgroup, QStringLiteral("tester"), QStringLiteral("secreT")).isEmpty());

  // Setting a provider, even an empty one, forgets the passed checks. "secret" is then compared
  // with the file again, which holds "other", and is refused.
  const THookGuard none = SetCredentialsProvider({});
  EXPECT_FALSE(RefusalOf(kWorkgroup, QStringLiteral("tester"), QStringLiteral("secret")).isEmpty());
}

TEST_F(CredentialsTest, RemovedFileIsNoticedAfterAPass) {
  CheckAccount(kWorkgroup, QStringLiteral("tester"), QStringLiteral("secret"));
  // A remembered pass does not stand in for the file: its absence is still noticed.
  ASSERT_TRUE(QFile::remove(kWorkgroup));
  EXPECT_TRUE(RefusalOf(kWorkgroup, QStringLiteral("tester"), QStringLiteral("secret")).contains("does not exist"));
}

TEST_F(CredentialsTest, DamagedFileIsRefused) {
  QFile file(kWorkgroup);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a workgroup\n");
  file.close();
  EXPECT_FALSE(RefusalOf(kWorkgroup, QStringLiteral("tester"), QStringLiteral("secret")).isEmpty());
}

// What LogOn asks and returns for a sequence of answers of the login box.
struct LogOnCase {
  const char* name;
  // An empty optional is a cancel. It may stand only at the end, because the test reads the user
  // name of each earlier answer.
  std::vector<std::optional<TCredentials>> answers;  // the box's answers, first one first
  bool accepted;                                       // LogOn returns (else it throws)
};

class LogOnTest : public CredentialsTest, public ::testing::WithParamInterface<LogOnCase> {};

TEST_P(LogOnTest, AsksUntilTheFileAcceptsOrTheUserCancels) {
  const LogOnCase& c = GetParam();
  std::vector<TLoginRequest> requests;
  const THookGuard login = SetCredentialsProvider([&](const TLoginRequest& request) {
    // The request is stored before the answer is picked, so the first call sees size 1 and takes
    // answers[0]. Once the list is used up the provider cancels, which keeps an unexpected further
    // question from looping forever.
    requests.push_back(request);
    return requests.size() <= c.answers.size() ? c.answers[requests.size() - 1] : std::nullopt;
  });

  bool cancelled = false;
  try {
    const TCredentials account = LogOn(kWorkgroup, QStringLiteral("tester"));
    EXPECT_EQ(account.password, QStringLiteral("secret"));
  } catch (const ELoginCancelled& e) {
    cancelled = true;
    EXPECT_EQ(e.Message(), QStringLiteral("Login cancelled: the card index was not opened."));
  }

  EXPECT_EQ(cancelled, !c.accepted);
  // As many questions as answers: LogOn neither stops early nor asks again after being accepted or
  // cancelled.
  ASSERT_EQ(requests.size(), c.answers.size());
  EXPECT_EQ(requests[0].proposedName, QStringLiteral("tester"));
  // The first question follows no failed attempt; each later one must say that the answer before
  // it was refused.
  EXPECT_FALSE(requests[0].refused);
  for (std::size_t i = 1; i < requests.size(); ++i) {
    EXPECT_TRUE(requests[i].refused);
    EXPECT_EQ(requests[i].proposedName, c.answers[i - 1]->userName) << "the name typed last is proposed";
  }

  // An accepted answer is kept for the run; a cancel is not, so the next need asks again.
  const std::size_t asked = requests.size();
  try {
    LogOn(kWorkgroup, QStringLiteral("tester"));
  } catch (const ELoginCancelled&) {
  }
  // After a cancel the second LogOn asks once more and the provider, out of answers, cancels
  // again: for "WrongThenCancel" the count goes from 2 to 3. After an accepted answer it stays as
  // it was.
  EXPECT_EQ(requests.size(), c.accepted ? asked : asked + 1);
}

// The account the test workgroup accepts; the next two differ from it in the password or in the
// name alone.
const TCredentials kRight{QStringLiteral("tester"), QStringLiteral("secret")};
const TCredentials kWrongPassword{QStringLiteral("tester"), QStringLiteral("guess")};
const TCredentials kWrongName{QStringLiteral("tster"), QStringLiteral("secret")};

INSTANTIATE_TEST_SUITE_P(Answers, LogOnTest,
                         ::testing::Values(LogOnCase{"Right", {kRight}, true},
                                           LogOnCase{"WrongThenRight", {kWrongPassword, kWrongName, kRight}, true},
                                           LogOnCase{"Cancel", {std::nullopt}, false},
                                           LogOnCase{"WrongThenCancel", {kWrongPassword, std::nullopt}, false}),
                         [](const ::testing::TestParamInfo<LogOnCase>& info) { return std::string(info.param.name); });

TEST_F(CredentialsTest, WithoutAProviderTheAccountIsRefused) {
  // With nobody to ask, LogOn must fail with the plain refusal. A cancel would claim that a user
  // had answered, so it is caught separately and counted as a failure.
  const THookGuard none = SetCredentialsProvider({});
  try {
    LogOn(kWorkgroup, QStringLiteral("tester"));
    ADD_FAILURE() << "accepted without an answer";
  } catch (const ELoginCancelled&) {
    ADD_FAILURE() << "no one was asked, so no one cancelled";
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Not a valid account name or password."));
  }
}
}  // namespace

// A login on a reading thread never asks: without an accepted account, or with one the store
// now refuses, it hands the login back to the thread that may ask, which then asks as ever.
TEST_F(CredentialsTest, ALoginThatMayNotAskHandsBackWhatItWouldHaveAsked) {
  std::vector<TLoginRequest> requests;
  // Counts the questions and always gives the right account, so the size of requests tells whether
  // anyone was asked.
  const THookGuard login = SetCredentialsProvider([&](const TLoginRequest& request) -> std::optional<TCredentials> {
    requests.push_back(request);
    return kRight;
  });
  bool storeAccepts = true;
  // Stands in for the store's own login: it refuses by throwing ELoginRefused, and the flag lets
  // it refuse even the right account.
  const auto logIn = [&](const TCredentials& account) {
    if (!storeAccepts || account.password != kRight.password) throw ELoginRefused(QStringLiteral("refused"));
  };
  {
    // Asking is barred while this object lives; the braces end that before the next LogOn, which
    // must be able to ask.
    const TLoginWithoutAsking here;
    EXPECT_THROW(LogOn(QStringLiteral("tester"), logIn), ELoginMustAsk) << "no account accepted yet";
  }
  EXPECT_TRUE(requests.empty());
  // Asks once and keeps the accepted account, which the following block then uses without a
  // question.
  LogOn(QStringLiteral("tester"), logIn);
  ASSERT_EQ(requests.size(), 1u);
  {
    const TLoginWithoutAsking here;
    EXPECT_EQ(LogOn(QStringLiteral("tester"), logIn).password, kRight.password) << "the accepted account serves";
    // The kept account is now refused. Since asking is barred, this must surface as ELoginMustAsk,
    // with the provider left uncalled.
    storeAccepts = false;
    EXPECT_THROW(LogOn(QStringLiteral("tester"), logIn), ELoginMustAsk);
  }
  EXPECT_EQ(requests.size(), 1u);
  storeAccepts = true;
  // The account the reading thread found refused is tried again here, and serves.
  LogOn(QStringLiteral("tester"), logIn);
  // Still one question: the refusal did not erase the kept account, so it was tried first and
  // accepted.
  EXPECT_EQ(requests.size(), 1u);
}
