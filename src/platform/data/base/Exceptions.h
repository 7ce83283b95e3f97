#pragma once

#include <QString>
#include <exception>

// Root of every error the program raises and shows in the standard error box.
class Exception : public std::exception {
 public:
  // `message` is shown to the user as it stands (the error box adds the full stop).
  explicit Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
  // The user-facing text.
  const QString& Message() const { return message_; }
  const char* what() const noexcept override { return utf8_.constData(); }

 private:
  QString message_;
  QByteArray utf8_;
};

// A refusal of the data layer or the database: open, post, delete, closed data set.
class EDatabaseError : public Exception {
 public:
  using Exception::Exception;
};

// Typed text that does not convert to the field's kind.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A value read as a kind it does not hold (a Null read as text).
class EVariantError : public Exception {
 public:
  using Exception::Exception;
};

// A silent abort: the action stops and no box is shown.
class EAbort : public Exception {
 public:
  EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};
