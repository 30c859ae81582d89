/*
 * Resets a set of credentials and tests it in two ways: IsEmpty trims the values and gives a bare
 * yes or no, IsValid takes them as they are and names what is missing.
 */
#include "restparams.h"

#include "noiutils.h"

#include <QStringList>

// Assigning a fresh object also resets fields added later.
void TRestParams::Clear() { *this = TRestParams(); }

bool TRestParams::IsEmpty() const
{
  for (const QString *v : {&UserName, &UserPassword, &UserSignKey, &UserTAXNumber, &UserExchangeKey})
    if (NOITrim(*v).isEmpty())
      return true;
  return false;
}

// A value of one blank passes here although IsEmpty counts it as missing.
bool TRestParams::IsValid(QString &AError) const
{
  QStringList missing;
  if (UserTAXNumber.isEmpty())
    missing << QStringLiteral("A cég adószáma hiányzik!");
  if (UserName.isEmpty())
    missing << QStringLiteral("A NAV felhasználó nincs megadva!");
  if (UserPassword.isEmpty())
    missing << QStringLiteral("A NAV jeleszó nincs megadva!");
  if (UserSignKey.isEmpty())
    missing << QStringLiteral("A NAV aláírókulcs nincs megadva!");
  if (UserExchangeKey.isEmpty())
    missing << QStringLiteral("A NAV cserekulcs nincs megadva!");
  AError = missing.join(QStringLiteral("\r\n"));
  return missing.isEmpty();
}
