#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

namespace zef {

// Root of every exception the program raises. Carries the source location where it was
// raised (set by ZEF_RAISE), so a crash report points at the cause.
class Exception : public std::exception
{
public:
  explicit Exception(QString message = QString());
  ~Exception() override = default;

  const QString &Message() const { return FMessage; }
  void SetMessage(const QString &message);
  const char *what() const noexcept override { return FWhat.constData(); }

  const char *File() const { return FFile; }
  int Line() const { return FLine; }
  void SetLocation(const char *file, int line);

  // The class name as the crash report and the error filters see it.
  virtual const char *ClassName() const { return "Exception"; }
  // What a user is told of it: the message, unless the class words a technical text
  // (a database error) otherwise.
  virtual QString UserMessage() const { return FMessage; }

private:
  QString FMessage;
  QByteArray FWhat;
  const char *FFile = nullptr;
  int FLine = 0;
};

template <class E>
[[noreturn]] inline void RaiseAt(E e, const char *file, int line)
{
  e.SetLocation(file, line);
  throw e;
}

// ZEF_RAISE(EZEFException, QStringLiteral("text")) throws with the current file and line.
#define ZEF_RAISE(ExceptionType, ...) ::zef::RaiseAt(ExceptionType(__VA_ARGS__), __FILE__, __LINE__)

#define ZEF_DECLARE_EXCEPTION(Name, Base)                                            \
  class Name : public Base                                                           \
  {                                                                                  \
  public:                                                                            \
    using Base::Base;                                                                \
    const char *ClassName() const override { return #Name; }                         \
  };

// Errors of the run-time layer (conversions, casts, arithmetic), named as the
// callers know them.
ZEF_DECLARE_EXCEPTION(EConvertError, Exception)
ZEF_DECLARE_EXCEPTION(EInvalidCast, Exception)
ZEF_DECLARE_EXCEPTION(EVariantError, Exception)
ZEF_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)
ZEF_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError)
ZEF_DECLARE_EXCEPTION(EDivByZero, Exception)
ZEF_DECLARE_EXCEPTION(EOverflow, Exception)
ZEF_DECLARE_EXCEPTION(EArgumentException, Exception)
ZEF_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
ZEF_DECLARE_EXCEPTION(EAbort, Exception) // silent cancellation by the user
ZEF_DECLARE_EXCEPTION(EInvalidOpException, Exception)
ZEF_DECLARE_EXCEPTION(EListError, Exception)   // unbalanced stack, duplicate key, bad index
ZEF_DECLARE_EXCEPTION(EInOutError, Exception)  // a file that cannot be opened, read or written
ZEF_DECLARE_EXCEPTION(EOSError, Exception)     // the operating system refused a request
ZEF_DECLARE_EXCEPTION(EMathError, Exception)   // floating-point faults
ZEF_DECLARE_EXCEPTION(EZeroDivide, EMathError)
ZEF_DECLARE_EXCEPTION(EInvalidOp, EMathError)

ZEF_DECLARE_EXCEPTION(ENotSupportedException, Exception)
ZEF_DECLARE_EXCEPTION(EStreamError, Exception)
ZEF_DECLARE_EXCEPTION(EFCreateError, EStreamError)
ZEF_DECLARE_EXCEPTION(EFOpenError, EStreamError)
ZEF_DECLARE_EXCEPTION(EAssertionFailed, Exception)

// The framework's base exception (English technical texts).
ZEF_DECLARE_EXCEPTION(EZEFException, Exception)
ZEF_DECLARE_EXCEPTION(EZEFArgumentNullException, EZEFException)
ZEF_DECLARE_EXCEPTION(EZEFInvalidEnumArgumentException, EZEFException)
ZEF_DECLARE_EXCEPTION(EZEFRttiException, EZEFException)

} // namespace zef

// The program's validation exception: Hungarian text shown to the user.
class EORVENAException : public zef::Exception
{
public:
  using Exception::Exception;
  const char *ClassName() const override { return "EORVENAException"; }
};
