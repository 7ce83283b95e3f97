/*
 * Measures a proposed password in UTF-16 units against the minimum length and turns a shortfall
 * into worded text or an EDatabaseError carrying it.
 */
#include "NewPassword.h"

#include "Exceptions.h"
#include "Wording.h"

QString NewPasswordProblem(const QString& password) {
  if (password.size() >= kShortestPassword) return {};
  return Worded("The password must have at least %1 characters", "Пароль должен быть не короче %1 знаков")
      .arg(kShortestPassword);
}

void CheckNewPassword(const QString& password) {
  const QString problem = NewPasswordProblem(password);
  if (!problem.isEmpty()) throw EDatabaseError(problem);
}
