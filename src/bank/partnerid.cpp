/*
 * Finds the partner behind a statement line and, with the user's consent, stores new identifiers
 * for partners. FindPartner sorts the account text into GIRO, IBAN and SWIFT through
 * TBankPartnerArgs and runs one lookup statement; the two narrower searches call it with the other
 * inputs empty. The three learning methods first run such a search to see who owns the text, then
 * hand the result, with their own statement and wording, to Learn, which warns, asks and stores.
 */
#include "partnerid.h"

#include "banksql.h"

#include "common/firmconfig.h"
#include "posting/bankaccount.h"
#include "zef/common/dialogs.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"

using zef::Variant;

namespace {
Variant TextOrNull(const QString &AText) { return AText.isEmpty() ? Variant::Null() : Variant(AText); }
} // namespace

void TPartnerID::SetDefault()
{
  PARTNER_ID = Variant::Null();
  NEV.clear();
  TIPUS = 0;
  TO_ID = Variant::Null();
}

// Texts for the TIPUS value that the lookup statement returns; 0 is also what SetDefault leaves,
// so a record not filled by a search reads as entered by hand.
QString TPartnerID::TipusToStr(int ATipus)
{
  switch (ATipus) {
  case 0: return QStringLiteral("Kézzel megadott");
  case 1: return QStringLiteral("Név és Közlemény alapján. (Bank import azonosító)");
  case 2: return QStringLiteral("Közlemény alapján. (Bank import azonosító)");
  case 3: return QStringLiteral("Banki GIRO alapján.");
  case 4: return QStringLiteral("Banki IBAN alapján.");
  case 5: return QStringLiteral("Banki SwiftCode alapján.");
  case 6: return QStringLiteral("E-mail alapján.");
  case 7: return QStringLiteral("Partnernév egyezés alapján.");
  case 8: return QStringLiteral("Név alapján. (Bank import azonosító)");
  default: return QStringLiteral("Ismeretlen!");
  }
}

// Trims first so that outer blanks do not affect the kind. IBANs are compacted, while a GIRO or
// SWIFT text goes on as typed. For a text of unknown kind the three fields stay Null and the
// search runs without an account.
TBankPartnerArgs TBankPartnerArgs::FromAccount(const QString &ABankszamla)
{
  TBankPartnerArgs a;
  const QString t = ABankszamla.trimmed();
  switch (TBankAccount::GetBankszamlaTipus(t)) {
  case 1:
    a.Giro = TextOrNull(t);
    a.Iban = TextOrNull(TBankAccount::GiroToIBAN(t));
    break;
  case 2:
    a.Iban = TextOrNull(TBankAccount::Compact(t));
    a.Giro = TextOrNull(TBankAccount::IBANToGiro(t));
    break;
  case 3: a.Iban = TextOrNull(TBankAccount::Compact(t)); break;
  case 4: a.Swift = TextOrNull(t); break;
  default: break;
  }
  return a;
}

// A firm id of 0 or less means the current firm, read once here: a later change of the current
// firm does not reach this object.
TBankPartnerIdentifier::TBankPartnerIdentifier(zef::TzefDatabaseController *AController, int ACegID)
    : FController(AController), FCegID(ACegID > 0 ? ACegID : TFirmConfig::Instance().CurrentFirmID)
{
  Warn = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkCustom); };
  Ask = [](const QString &AText) { return zef::AskYesNo(AText, zef::TzefDialogKind::dkConfirmation); };
}

// Looked up at each use, so without a given connection the main controller must exist when a
// search or a store runs, not when the object is made.
zef::TzefDatabaseController &TBankPartnerIdentifier::Controller() const
{
  return FController ? *FController : *zef::TZefDBControllers::Instance().MainController();
}

bool TBankPartnerIdentifier::FindPartner(const QString &ANev, const QString &AEmail, const QString &ABankszamla,
                                         const QString &AKozlemeny, TPartnerID &APartnerID) const
{
  APartnerID.SetDefault();
  const TBankPartnerArgs a = TBankPartnerArgs::FromAccount(ABankszamla);
  zef::TzefDataSetPtr ds = BankNamedResult(
      Controller(), FCegID, QStringLiteral("Partner\\getpartnerid_FeladasBank"),
      {QStringLiteral("NEV"), QStringLiteral("EMAIL"), QStringLiteral("GIRO"), QStringLiteral("IBAN"),
       QStringLiteral("SWIFT"), QStringLiteral("KOZLEMENY")},
      {TextOrNull(ANev), TextOrNull(AEmail), a.Giro, a.Iban, a.Swift, TextOrNull(AKozlemeny)});
  if (ds->IsEmpty())
    return false;
  // Just the first row counts, so the statement's own order decides between several matches. A row
  // without PARTNER_ID still fills the name and kind but gives false.
  ds->First();
  APartnerID.PARTNER_ID = ds->FieldByName(QStringLiteral("PARTNER_ID")).Value();
  APartnerID.NEV = ds->FieldByName(QStringLiteral("NEV")).AsString();
  APartnerID.TIPUS = int16_t(ds->FieldByName(QStringLiteral("TIPUS")).AsInteger());
  APartnerID.TO_ID = ds->FieldByName(QStringLiteral("TO_ID")).Value();
  return !APartnerID.PARTNER_ID.IsNull();
}

bool TBankPartnerIdentifier::FindPartnerByName(const QString &ANev, TPartnerID &APartnerID) const
{
  return FindPartner(ANev, QString(), QString(), QString(), APartnerID);
}

bool TBankPartnerIdentifier::FindPartnerByEmail(const QString &AEmail, TPartnerID &APartnerID) const
{
  return FindPartner(QString(), AEmail, QString(), QString(), APartnerID);
}

// Shared end of the learning methods. A text found with partner 9 while APartnerID is 7 ends in
// the warning; found with 7, or not found, it goes on to the question. ANewID is written only
// after the statement has returned a row.
bool TBankPartnerIdentifier::Learn(int APartnerID, const QString &AText, const TPartnerID &AFound, bool AFoundAny,
                                   const QString &AWarnLead, const QString &AQuestion, const QString &AItem,
                                   const QStringList &ANames, const QList<Variant> &AValues, Variant &ANewID) const
{
  if (AFoundAny && AFound.PARTNER_ID.AsInteger() != APartnerID) {
    if (Warn)
      Warn(AWarnLead + u'"' + AText + QStringLiteral("\" egy másik partnerhez \"") + AFound.NEV +
           QStringLiteral("\" tartozik"));
    return false;
  }
  // A missing Ask counts as no, so nothing is stored without an answer.
  if (!Ask || !Ask(AQuestion))
    return false;
  zef::TzefDataSetPtr ds = BankNamedResult(Controller(), FCegID, AItem, ANames, AValues);
  if (ds->IsEmpty())
    return false;
  ds->First();
  ANewID = ds->Fields(0).Value();
  return !ANewID.IsNull();
}

bool TBankPartnerIdentifier::LearnBankImpAzon(int APartnerID, const QString &ANev, Variant &ANewID) const
{
  if (ANev.isEmpty())
    return false;
  TPartnerID found;
  const bool any = FindPartnerByName(ANev, found);
  return Learn(APartnerID, ANev, found, any, QStringLiteral("FIGYELEM! Ez a banki import azonosító "),
               QStringLiteral("Hozzárendeljem a partnerhez a nevét mint banki import azonosító?"),
               QStringLiteral("Partner\\addbankimpazon"), {QStringLiteral("PARTNER_ID"), QStringLiteral("BANKIMPAZON")},
               {Variant(APartnerID), Variant(ANev)}, ANewID);
}

bool TBankPartnerIdentifier::LearnBankszamla(int APartnerID, const QString &ABankszamla, Variant &ANewID) const
{
  if (ABankszamla.isEmpty())
    return false;
  TPartnerID found;
  const bool any = FindPartner(QString(), QString(), ABankszamla, QString(), found);
  const QString t = ABankszamla.trimmed();
  const int kind = TBankAccount::GetBankszamlaTipus(t);
  // The text goes into the one parameter of its kind; unlike in the search, no GIRO or IBAN
  // counterpart is derived.
  const QString giro = kind == 1 ? t : QString(), iban = kind == 2 || kind == 3 ? t : QString(),
                swift = kind == 4 ? t : QString();
  return Learn(APartnerID, ABankszamla, found, any, QStringLiteral("FIGYELEM! Ez a banki azonosító "),
               QStringLiteral("Hozzárendeljem a banki azonosító a partnerhez?"),
               QStringLiteral("Partner\\addbankszamlaszam"),
               {QStringLiteral("PARTNER_ID"), QStringLiteral("GIRO"), QStringLiteral("IBAN"), QStringLiteral("SWIFT")},
               {Variant(APartnerID), Variant(giro), Variant(iban), Variant(swift)}, ANewID);
}

bool TBankPartnerIdentifier::LearnEmail(int APartnerID, const QString &AEmail, Variant &APartner) const
{
  if (AEmail.isEmpty())
    return false;
  TPartnerID found;
  const bool any = FindPartnerByEmail(AEmail, found);
  Variant stored;
  if (!Learn(APartnerID, AEmail, found, any, QStringLiteral("FIGYELEM! Ez az E-mail "),
             QStringLiteral("Hozzárendeljem a partnerhez az E-mail címet?"), QStringLiteral("Partner\\addemail"),
             {QStringLiteral("PARTNER_ID"), QStringLiteral("EMAIL")}, {Variant(APartnerID), Variant(AEmail)}, stored))
    return false;
  // The caller gets the partner's id here, not the key that Learn read; that key just shows that
  // the address was stored.
  APartner = Variant(APartnerID);
  return true;
}
