/*
 * Holds the parts of a statement line that need more than plain storing, and the checks over a
 * whole statement. Setting a line's currency may fill its rate through one lookup shared by the
 * program, so the lookup is installed before reading and a line's date is set before its currency.
 * Finished lines go to the list, which owns them.
 */
#include "bankitem.h"

#include <utility>

namespace {
TBankRateLookup &rateLookup()
{
  // Built on first use, so it can be set from any start-up code; until then it is an empty
  // function, which SetDevizanem tests before calling.
  static TBankRateLookup lookup;
  return lookup;
}

bool isBlankOrControl(QChar c)
{
  return c.unicode() <= 0x20;
}
} // namespace

QString BankEncodingName(TBankEncoding AEncoding)
{
  switch (AEncoding) {
  case be1250:
    return QStringLiteral("win1250");
  case be852:
    return QStringLiteral("ibm852");
  case beUtf8:
    return QStringLiteral("utf-8");
  default:
    return QString();
  }
}

void SetBankRateLookup(TBankRateLookup ALookup)
{
  rateLookup() = std::move(ALookup);
}

// The cut to 100 comes before the trimming, so 120 characters with 3 leading blanks end as 97.
// Blanks inside the name stay, and a name of blanks only becomes empty.
void TBankItem::SetPartnerNev(const QString &AValue)
{
  QString s = AValue.left(100);
  qsizetype b = 0, e = s.size();
  while (b < e && isBlankOrControl(s[b]))
    ++b;
  while (e > b && isBlankOrControl(s[e - 1]))
    --e;
  FPartnerNev = s.mid(b, e - b);
}

void TBankItem::SetDevizanem(const QString &AValue)
{
  if (AValue == FDevizanem)
    return;
  FDevizanem = AValue;
  // Forint lines carry no rate, and without a value date there is no day to look one up for.
  if (FDevizanem == QLatin1String("HUF") || FErtekNap.IsNull() || FErtekNap.IsEmpty()) {
    FArfolyam = zef::Variant::Null();
    return;
  }
  if (FArfolyam.IsNull() && rateLookup())
    FArfolyam = rateLookup()(FDevizanem, FErtekNap.AsDateTime());
}

// A new line starts as HUF, so a rate set before the foreign currency is dropped; set the currency
// first.
void TBankItem::SetArfolyam(const zef::Variant &AValue)
{
  FArfolyam = FDevizanem == QLatin1String("HUF") ? zef::Variant::Null() : AValue;
}

int TBankItemList::Add(std::unique_ptr<TBankItem> AItem)
{
  // The amount must be set before the line is added, since a refused line is destroyed on return.
  if (!AItem || AItem->Osszeg() == zef::Currency())
    return -1;
  FItems.push_back(std::move(AItem));
  return int(FItems.size()) - 1;
}

QString BankMoneyText(zef::Currency AValue)
{
  return AValue.ToString(2, u',', QChar(0xA0));
}

QStringList StatementAccounts(const std::vector<TBankStatementInfo> &AStatements)
{
  QStringList accounts;
  for (const TBankStatementInfo &s : AStatements)
    if (!s.Szamlaszam.trimmed().isEmpty() && !accounts.contains(s.Szamlaszam.trimmed()))
      accounts << s.Szamlaszam.trimmed();
  return accounts;
}

QString TBankItemList::BalanceError() const
{
  for (const TBankStatementInfo &s : Statements) {
    // A statement lacking either balance cannot be checked and is passed over. Opening 1000 with
    // lines of 250 and closing 1200 fails, as 1250 is not 1200; the first such statement gives the
    // message.
    if (!s.Nyito || !s.Zaro || *s.Nyito + s.Forgalom == *s.Zaro)
      continue;
    return QStringLiteral("A kivonat egyenlegei nem egyeznek: nyitó egyenleg %1 + a tételek %2 = %3, de a záró egyenleg %4!")
        .arg(BankMoneyText(*s.Nyito), BankMoneyText(s.Forgalom), BankMoneyText(*s.Nyito + s.Forgalom),
             BankMoneyText(*s.Zaro));
  }
  return QString();
}
