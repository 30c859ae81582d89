#pragma once

#include "rtti.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace zef {

// How a user's login password is stored. The ordinals are stored with the user row.
enum class TPasswordEncodeType : int {
  etSimple = 0, // the scrambled hex form (old; readable back, upgraded at the next login)
  etSha = 1,    // SHA-512 of the UTF-16LE text, 128 upper-case hex digits (unsalted; upgraded)
  etPbkdf2 = 2, // salted, iterated PBKDF2-HMAC-SHA512: the form new passwords get
};
ZEF_DECLARE_ENUM(TPasswordEncodeType)

// Encodes and checks login passwords.
//
// The etPbkdf2 form is self-describing text:
//   PBKDF2$SHA512$<iterations>$<salt hex>$<hash hex>
// iterations in decimal; salt (16 random bytes) and hash (64 bytes) as upper-case hex;
// the password enters as its UTF-8 bytes. Raising kPbkdf2Iterations later needs no
// migration: each stored value carries its own count, and PasswordNeedsUpgrade tells the
// login code to re-encode it.
class TPasswordCoder
{
public:
  static constexpr int kPbkdf2Iterations = 210000;
  static constexpr int kPbkdf2SaltBytes = 16;
  static constexpr int kPbkdf2HashBytes = 64;
  // Stored counts above this are refused, so a tampered row cannot stall the login.
  static constexpr int kPbkdf2MaxIterations = 10000000;

  static QString EncodePassword(const QString &APlaintText, TPasswordEncodeType APasswordEncodeType);
  // The PBKDF2 form with a given count and salt (known-answer checks, stored-form rebuilds).
  static QString EncodePbkdf2(const QString &APlainText, int AIterations, const QByteArray &ASalt);
  // True when APlainText is the password that AStored holds in the given form. A malformed
  // stored value is simply no match. Compared in constant time.
  static bool VerifyPassword(const QString &APlainText, const QString &AStored, TPasswordEncodeType AType);
  // The form the login code should re-encode after a successful check.
  static bool PasswordNeedsUpgrade(const QString &AStored, TPasswordEncodeType AType);
};

} // namespace zef
