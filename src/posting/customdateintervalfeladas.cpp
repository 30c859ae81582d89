/*
 * Picks the ledger accounts that the lines of a date-interval posting are written with. The
 * choosers for invoice data go from the specific to the general: for partners the cash journal's
 * account comes first on cash-paid documents, then the account the caller hands over, then the
 * settings of the business year. SetKpNaploID resolves the cash journal's account once and keeps
 * it, and the partner choosers read it later, so the journal has to be set before they are asked.
 * The settings come from the year set at the time of the call, so the year must be set even
 * earlier.
 */
#include "customdateintervalfeladas.h"

#include "feladasutils.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"

#include <QLocale>

using zef::Variant;

namespace {
zef::TDateTime DateOnly(zef::TDateTime AValue) { return zef::TDateTime::FromQDate(AValue.ToQDate()); }
QString TextOf(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() ? QString() : AValue.AsString(); }
} // namespace

TCustomDateIntervalFeladas::TCustomDateIntervalFeladas(zef::TzefDatabaseController *AController)
    : TCustomFokonyviFeladas(AController),
      CashPaymentTexts{QStringLiteral("KÉSZPÉNZ"), QStringLiteral("KP"), QStringLiteral("CASH"),
                       QStringLiteral("BARGELD"), QStringLiteral("KÉZPÉNZ")}
{
  IsKPFizmod = [this](int AID) {
    // Asked for every document: in the load's read transaction, not one committed of its own.
    const zef::TzefDataSetPtr ds = ReadResult(QStringLiteral("select KP from FIZETESIMODOK where FIZETESIMOD_ID = :ID"),
                                              {QStringLiteral("ID")}, {Variant(AID)});
    // A payment method that is not in the table counts as not cash.
    if (ds->IsEmpty())
      return false;
    ds->First();
    return ds->Fields(0).AsInteger() != 0;
  };
}

// Without the time of day an interval of one day stays valid: from 15:00 to 08:00 on the same date
// becomes two equal values, which ValidIdoszak accepts.
void TCustomDateIntervalFeladas::SetDatumTol(zef::TDateTime AValue) { FDatumTol = DateOnly(AValue); }
void TCustomDateIntervalFeladas::SetDatumIg(zef::TDateTime AValue) { FDatumIg = DateOnly(AValue); }

void TCustomDateIntervalFeladas::SetKpNaploID(int AValue)
{
  // Setting -1 on a new object ends here with an empty account; GetPartnerFkvsz tests the journal
  // for -1 before it reads the account.
  if (AValue == FKpNaploID)
    return;
  FKpNaploID = AValue;
  QString account;
  if (AValue != -1) {
    const zef::TzefDataSetPtr ds =
        Controller().ExecSQLResult(QStringLiteral("select FOKONYVISZAM from NAPLOK where NAPLO_ID = :NAPLO_ID"),
                                   {QStringLiteral("NAPLO_ID")}, {Variant(AValue)});
    if (!ds->IsEmpty()) {
      ds->First();
      account = TextOf(ds->Fields(0).Value()).trimmed();
    }
  }
  // The account is empty here for no journal, an unknown one or one whose account is blank, so the
  // kept value falls back to the settings and then to 381.
  if (account.isEmpty())
    account = TFeladasUtils::CheckEmpty(FeladasConfig().Penzeszkozok->Penztar, QStringLiteral("381"));
  FKpNaploFOKONYVISZAM = account;
}

bool TCustomDateIntervalFeladas::GetKeszpenzesFizetesiMod(int AFizetesiModID)
{
  return IsKPFizmod && IsKPFizmod(AFizetesiModID);
}

bool TCustomDateIntervalFeladas::GetKeszpenzesFizetesiMod(const QString &AFizetesiModStr) const
{
  // Nothing is trimmed: "kp" matches KP, while "kp " does not.
  const QString upper = QLocale().toUpper(AFizetesiModStr);
  for (const QString &t : CashPaymentTexts)
    if (QLocale().toUpper(t) == upper)
      return true;
  return false;
}

QString TCustomDateIntervalFeladas::GetAFAFkvsz(int ASzamlaIrany)
{
  const TFeladasConfig &c = FeladasConfig();
  return ASzamlaIrany == -1 ? c.Afa->FkvszErtekesites : c.Afa->FkvszBeszerzes;
}

QString TCustomDateIntervalFeladas::PartnerTable(bool AVevo, bool ABelfoldi, bool AHUF)
{
  // Side, place and currency narrow the choice in turn: a foreign supplier in euro gets Szallito,
  // Kulfoldi, FkvszDEV. No default is applied here to an account left empty in the settings.
  const TFeladasConfig &c = FeladasConfig();
  const TFeladasPartnerHely &side = AVevo ? *c.Partner->Vevo : *c.Partner->Szallito;
  const TFeladasDev &place = ABelfoldi ? *side.Belfoldi : *side.Kulfoldi;
  return AHUF ? place.FkvszHUF : place.FkvszDEV;
}

QString TCustomDateIntervalFeladas::GetPartnerFkvsz(int ASzamlaTipus, int AIrany, int APenznemID,
                                                    const Variant &AFizModID, const Variant &AFkvszVevo,
                                                    const Variant &AFkvszSzallito)
{
  // The cash journal outranks even the partner's own account. The journal is tested first, so
  // without one the payment method is not looked up.
  if (FKpNaploID != -1 && AFizModID.IsNumeric() && GetKeszpenzesFizetesiMod(AFizModID.AsInteger()))
    return FKpNaploFOKONYVISZAM;
  const bool vevo = AIrany == -1;
  const Variant &own = vevo ? AFkvszVevo : AFkvszSzallito;
  if (!own.IsNull() && !own.IsEmpty())
    return own.AsString();
  return PartnerTable(vevo, ASzamlaTipus == 1, APenznemID == 1);
}

QString TCustomDateIntervalFeladas::GetPartnerFkvsz(bool AIsKP, bool AIsBelfoldi, bool AIsVevo, bool AIsDevizas,
                                                    const QString &AFKVSZ_Vevo, const QString &AFKVSZ_Szallito)
{
  if (FKpNaploID != -1 && AIsKP)
    return FKpNaploFOKONYVISZAM;
  // Only the account of the document's own side counts: a customer account is ignored on a
  // supplier document.
  if (AIsVevo && !AFKVSZ_Vevo.isEmpty())
    return AFKVSZ_Vevo;
  if (!AIsVevo && !AFKVSZ_Szallito.isEmpty())
    return AFKVSZ_Szallito;
  return PartnerTable(AIsVevo, AIsBelfoldi, !AIsDevizas);
}

QString TCustomDateIntervalFeladas::GetPartnerFkvsz(const IXMLDOMNode &AXMLNode)
{
  const std::optional<QString> penznem = AXMLNode.SelectSingleNodeText(QStringLiteral("nem_kotelezo/penznem"));
  if (penznem) {
    const QString p = penznem->trimmed().toUpper();
    if (p != QLatin1String("HUF") && p != QLatin1String("FT") && p != QLatin1String("FORINT"))
      return FeladasConfig().Partner->Vevo->Belfoldi->FkvszDEV;
  }
  return FeladasConfig().Partner->Vevo->Belfoldi->FkvszHUF;
}

QString TCustomDateIntervalFeladas::GetTermekFkvsz(int ASzamlaTipus, int AIrany, bool ATermek, bool AEloleg,
                                                   bool AElolegFelhasznalas, const Variant &AFkvszTermek,
                                                   const Variant &AFkvszErtekesites, const Variant &AFkvszKoltseg)
{
  if (!AFkvszTermek.IsNull() && !AFkvszTermek.IsEmpty())
    return AFkvszTermek.AsString();
  const bool vevo = AIrany == -1;
  const Variant &own = vevo ? AFkvszErtekesites : AFkvszKoltseg;
  if (!own.IsNull() && !own.IsEmpty())
    return own.AsString();
  const TFeladasConfig &c = FeladasConfig();
  // An advance and its later use share one account, so the use offsets what the advance put there.
  if (AEloleg || AElolegFelhasznalas)
    return vevo ? c.Specialis->Eloleg->FkvszKapott() : c.Specialis->Eloleg->FkvszAdott;
  // Only sales are split by invoice kind; a purchase has one pair of accounts, product and
  // service, whether domestic or not.
  const TFeladasTermekTipus &kind =
      !vevo ? *c.Termek->Beszerzes : ASzamlaTipus == 1 ? *c.Termek->BelfoldiErtekeites : *c.Termek->ExportErtekesites;
  return ATermek ? kind.FkvszTermek : kind.FkvszSzolgaltatas;
}

QString TCustomDateIntervalFeladas::GetTermekFkvsz(const IXMLDOMNode &ATetelXMLNode)
{
  const QString e = ATetelXMLNode.SelectSingleNodeText(QStringLiteral("eloleg")).value_or(QString()).trimmed();
  if (e == QLatin1String("1") || e == QLatin1String("2"))
    return FeladasConfig().Specialis->Eloleg->FkvszKapott();
  return FeladasConfig().Termek->BelfoldiErtekeites->FkvszTermek;
}

void TCustomDateIntervalFeladas::GetKerekitesiFkvSzamok(TFokonyviFeladasType AFokonyviFeladasType, int ASzamlaIrany,
                                                        int ASzamlaTipus, int APenznemID, bool AKeszpenzes,
                                                        bool ANegativKerekites, const Variant &AFkvszNaplo,
                                                        const Variant &AFkvszPenztar, QString &Out_Kerekites_T_FKVSZ,
                                                        QString &Out_Kerekites_K_FKVSZ)
{
  Out_Kerekites_T_FKVSZ.clear();
  Out_Kerekites_K_FKVSZ.clear();
  const TFeladasConfig &c = FeladasConfig();
  QString p, d;
  int irany = ASzamlaIrany;
  Variant naplo = AFkvszNaplo, penztar = AFkvszPenztar;
  if (AFokonyviFeladasType == TFokonyviFeladasType::ffHaziPenztar) {
    p = c.Penzeszkozok->Penztar;
    d = QStringLiteral("381");
    irany = irany == -1 ? 1 : -1; // a receipt counts as an outgoing document
  } else if (AFokonyviFeladasType == TFokonyviFeladasType::ffSzamla) {
    // One of the two given accounts is dropped, so that the choice below sees just the one that
    // fits: the cash desk's for a cash invoice with a cash journal, otherwise the journal's.
    if (AKeszpenzes && FKpNaploID != -1)
      naplo = Variant::Null();
    else
      penztar = Variant::Null();
    if (AKeszpenzes && (penztar.IsNull() || penztar.IsEmpty()) && FKpNaploID != -1) {
      p = c.Penzeszkozok->Penztar;
      d = QStringLiteral("381");
    } else {
      const bool vevo = irany == -1;
      p = PartnerTable(vevo, ASzamlaTipus == 1, APenznemID == 1);
      d = vevo ? QStringLiteral("311") : QStringLiteral("454");
    }
  } else {
    d = QStringLiteral("0");
  }
  QString a;
  if (!naplo.IsNull() && !naplo.IsEmpty())
    a = naplo.AsString();
  else if (!penztar.IsNull() && !penztar.IsEmpty())
    a = penztar.AsString();
  else
    a = p.isEmpty() ? d : p;
  // It is a loss when a negative rounding meets an outgoing document, or a non-negative one an
  // incoming document; otherwise it is a gain. An outgoing invoice (-1) with negative rounding and
  // no account set gives true == true: debit 869, credit 311.
  if (ANegativKerekites == (irany == -1)) {
    Out_Kerekites_T_FKVSZ = TFeladasUtils::CheckEmpty(c.Specialis->KerekitesiVeszteseg, QStringLiteral("869"));
    Out_Kerekites_K_FKVSZ = a;
  } else {
    Out_Kerekites_T_FKVSZ = a;
    Out_Kerekites_K_FKVSZ = TFeladasUtils::CheckEmpty(c.Specialis->KerekitesiNyereseg, QStringLiteral("969"));
  }
}
