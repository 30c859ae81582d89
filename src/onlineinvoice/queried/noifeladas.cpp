/*
 * Turns queried invoices into ledger entries ready for posting. LoadToKonyvelesCollection walks
 * the list and logs the outcome of each invoice; LoadSzamla builds one entry with one item group,
 * and AddLines adds the amounts of each line on the T and K account sides. NOIAfaKulcsID chooses
 * the VAT key of a line and AfaBontas the matching breakdown id. An invoice is posted whole or not
 * at all: on any exception its entry and the master rows made for it are taken back. The lookups
 * are replaceable functions, each tested for presence before it is called.
 */
#include "noifeladas.h"

#include "common/firmconfig.h"
#include "posting/memdata.h"
#include "posting/memdatapartner.h"
#include "posting/partnerdata.h"
#include "registers/money/dm_penznemcache.h"
#include "shell/dm_datacommon.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

using zef::Currency;
using zef::Variant;

namespace {

// The test for self-assessed VAT, shared by the choice of key, the sign of the key in AfaBontas
// and the extra items in AddLines. A type added here changes all three.
bool IsEUOrForditott(TImportAFATipus AType)
{
  return AType == TImportAFATipus::atEUAfa || AType == TImportAFATipus::atForditottAdozas;
}

Variant DateOrNull(zef::TDateTime ADate) { return NOIDateIsSet(ADate) ? Variant(ADate) : Variant::Null(); }

// Null, empty and blank values all come out as an empty string, so account numbers can be compared
// without regard to outer spaces.
QString Text(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() ? QString() : AValue.AsString().trimmed(); }

Variant Account(const Variant &AValue)
{
  const QString t = Text(AValue);
  return t.isEmpty() ? Variant::Null() : Variant(t);
}

Variant TextOrNull(const QString &AText) { return AText.trimmed().isEmpty() ? Variant::Null() : Variant(AText.trimmed()); }

// The message on one line: CR LF pairs first, then lone CRs and LFs become spaces.
QString OneLine(QString AText)
{
  // Pairs have to go first: replaced one by one, a CR LF would leave two spaces.
  AText.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  AText.replace(u'\r', u' ');
  AText.replace(u'\n', u' ');
  return AText;
}

// A missing or zero rate counts as 1. AddLines divides by this result, so it must never be zero.
Currency Rate4(const Variant &AValue)
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return Currency(1);
  const Currency c = AValue.AsCurrency();
  return c == Currency() ? Currency(1) : c;
}

} // namespace

bool NOIIsAfaMentesCeg(const Variant &AAfaFizmod, const TImportInvoice &AInvoice)
{
  if (!AAfaFizmod.IsNumeric())
    return false;
  const int m = AAfaFizmod.AsInteger();
  // An incoming invoice passes on the firm's mode alone, while an outgoing one must also have no
  // VAT in HUF. Any mode other than 4 or 5, or one that is not a number, gives false.
  return (m == 4 || m == 5) &&
         (AInvoice.Direction == TInvoiceDirection::idInBound || AInvoice.InvoiceVatAmountHUF == Currency());
}

// The rules are tried in order and the first match wins, so moving one changes the keys of lines
// that fit several. The result is Null when a rate has to be looked up and ARateKey is not set.
Variant NOIAfaKulcsID(const TImportInvoice &AInvoice, const TCustomImportInvoiceLine &ALine, const Variant &AAfaFizmod,
                      const std::function<Variant(int, zef::TDateTime)> &ARateKey)
{
  const bool incoming = AInvoice.Direction == TInvoiceDirection::idInBound;
  // Stands before the self-assessment rule, so a reverse-charge purchase of such a firm also gets
  // the key of the firm's mode.
  if (incoming && NOIIsAfaMentesCeg(AAfaFizmod, AInvoice))
    return Variant(AfaKulcs::ByAfaFizmod(AAfaFizmod.AsInteger()));
  // Self-assessed VAT of a reverse-charge or EU purchase: at the line's own rate when it
  // names one, else at 27 %. Such a line carries no rate of its own in the data, so the
  // plain 0 % rule would book the VAT the buyer owes under a 0 % key.
  if (incoming && (ALine.VatDomesticReverseCharge || IsEUOrForditott(AInvoice.GetAfaTipus()))) {
    if (ALine.VatPercentage > 0)
      return ARateKey ? ARateKey(ALine.VatPercentage, AInvoice.InvoiceIssueDate) : Variant::Null();
    return Variant(AfaKulcs::Afa27);
  }
  // A margin-scheme line has no rate either: without this it would fall on the plain 0 % key.
  if (ALine.MarginSchemeIndicator != TMarginSchemeIndicator::miNone)
    return Variant(AfaKulcs::Kulonbozeti);
  const TVatExemption ve = ALine.VatExemption_Case();
  const TVatOutOfScope vos = ALine.VatOutofScope_Case();
  // Needs both reasons to be absent. An exemption that is present but unknown does not match here
  // and ends at the last return.
  if (ALine.VatPercentage == 0 && ve == TVatExemption::veNONE && vos == TVatOutOfScope::vosNONE)
    return Variant(AfaKulcs::Nulla);
  // A rate with a VAT amount is an ordinary taxed line. With a rate but zero VAT the line goes on
  // to the reasons below.
  if (ALine.VatPercentage > 0 && ALine.LineVatAmount != Currency())
    return ARateKey ? ARateKey(ALine.VatPercentage, AInvoice.InvoiceIssueDate) : Variant::Null();
  // The out-of-scope reason comes before the exemption, so a line that carries both is keyed by
  // the former.
  switch (vos) {
  case TVatOutOfScope::vosATK: return Variant(AfaKulcs::ATK);
  case TVatOutOfScope::vosEUFAD37: return Variant(AfaKulcs::EUMentes);
  case TVatOutOfScope::vosEUFADE: return Variant(AfaKulcs::EUFADE);
  case TVatOutOfScope::vosEUE: return Variant(AfaKulcs::EUE);
  case TVatOutOfScope::vosHO:
  case TVatOutOfScope::vosUNKNOWN: return Variant(AfaKulcs::Export);
  case TVatOutOfScope::vosNONE: break;
  }
  switch (ve) {
  case TVatExemption::veAAM: return Variant(AfaKulcs::AAM);
  case TVatExemption::veTAM: return Variant(AfaKulcs::TAM);
  case TVatExemption::veKBAET: return Variant(AfaKulcs::KBAET);
  case TVatExemption::veKBAUK: return Variant(AfaKulcs::KBAUK);
  case TVatExemption::veEAM: return Variant(AfaKulcs::EAM);
  case TVatExemption::veNAM: return Variant(AfaKulcs::NAM);
  case TVatExemption::veNONE:
  case TVatExemption::veUNKNOWN: break;
  }
  // Reached by an unknown exemption, or by a line with a rate, no VAT amount and no reason: 27 %
  // with 0 VAT ends up here.
  return Variant(AfaKulcs::TAM);
}

void NOIPartnerData(const TImportInvoicePartner &AParty, TPartnerDATA &AData)
{
  AData.Clear();
  // This exact name stands for an unnamed private person. The other fields of the party are
  // ignored then, and the general private person is used.
  if (AParty.Name == QStringLiteral("<Magánszemély>")) {
    AData.SetGeneralPrivatePerson();
    return;
  }
  const Variant n = Variant::Null();
  // The arguments go by position. A Null marks a field for which the invoice party supplies
  // nothing, and blank texts become Null as well.
  AData.Create(TextOrNull(AParty.Name), TextOrNull(AParty.TaxNumber), TextOrNull(AParty.EUTaxNumber),
               TextOrNull(AParty.ThirdStateTaxNumber), n, TextOrNull(AParty.CountryCode), TextOrNull(AParty.PostalCode),
               TextOrNull(AParty.City), TextOrNull(AParty.StreetName), n, TextOrNull(AParty.PublicPlaceCategory),
               TextOrNull(AParty.Number), TextOrNull(AParty.Building), TextOrNull(AParty.Staircase),
               TextOrNull(AParty.Floor), TextOrNull(AParty.Door), n, n, n, n, n);
}

// ---- TNOIFeladas ------------------------------------------------------------------------------

TNOIFeladas::TNOIFeladas(zef::TzefDatabaseController *AController) : TCustomFokonyviFeladas(AController)
{
  FeladasType = TFokonyviFeladasType::ffNOI;
  // Without the data module the default lookups answer Null, which the callers take as "not
  // found".
  AfaBontasLookup = [](int AYear, int AKulcs, int AJelleg, int AAfatipus, const QString &AT, const QString &AK) {
    Variant id = Variant::Null();
    if (dm_DataCommon)
      dm_DataCommon->GetAfaBontasIDFromFkvsz(AYear, AKulcs, AJelleg, AAfatipus, AT, AK, id);
    return id;
  };
  ArfolyamLookup = [](int APenznem, zef::TDateTime ADatum) {
    return dm_DataCommon ? dm_DataCommon->GetArfolyam(APenznem, ADatum, true) : Variant::Null();
  };
  // An unknown code has to come back as -1, the value LoadSzamla tests before it falls back.
  PenznemLookup = [](const QString &ACode) { return Tdm_PENZNEMCACHE::GetPenznemCache().GetPenznemID(ACode, false); };
  FirmPenzforgalmi = [] { return TFirmConfig::Instance().CurrentFirmPENZFORGALMI; };
}

TNOIFeladas::~TNOIFeladas() = default;

QString TNOIFeladas::NoDataText() { return QStringLiteral("A NAV nem adta vissza a számla adatait!"); }

// Made on first use and then kept, so all invoices of the run share one table. The marks and
// rollbacks of LoadSzamla refer to that same table.
TMemData_Partner &TNOIFeladas::MemData_Partner()
{
  if (!FMemData_Partner)
    FMemData_Partner = std::make_unique<TMemData_Partner>(*this);
  return *FMemData_Partner;
}

void TNOIFeladas::LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo)
{
  if (!Szamlak)
    return;
  int n = 0;
  for (const auto &item : Szamlak->Items()) {
    // Counts skipped items too, so the number in the log stays the position in the list.
    ++n;
    if (WizardCancelled())
      return;
    auto *szamla = dynamic_cast<TOrvenaImportInvoice *>(item.get());
    if (!szamla)
      continue;
    if (szamla->NoData) {
      LogRecord(n, szamla->InvoiceNumber, NoDataText(), TLogStatus::lsError);
      continue;
    }
    // Warnings left by a dropped invoice must not show up in the record of the next one.
    ClearWarnings();
    try {
      // A failed invoice is logged and the loop goes on with the next. A user interrupt ends the
      // run without an error record, and the entries finished before it stay.
      LoadSzamla(n, *szamla, AShowInfo);
    } catch (const EFeladasUserInterrupt &) {
      return;
    } catch (const zef::Exception &e) {
      LogRecord(n, szamla->InvoiceNumber, OneLine(e.Message()), TLogStatus::lsError);
      if (WizardCancelled())
        return;
    } catch (const std::exception &e) {
      LogRecord(n, szamla->InvoiceNumber, OneLine(QString::fromUtf8(e.what())), TLogStatus::lsError);
      if (WizardCancelled())
        return;
    }
  }
}

void TNOIFeladas::LoadSzamla(int AIndex, TOrvenaImportInvoice &ASzamla, const TShowInfoEvent &AShowInfo)
{
  if (AShowInfo)
    AShowInfo(QStringLiteral("Feldolgozás alatt: ") + ASzamla.InvoiceNumber);
  LogRecord(AIndex, ASzamla.InvoiceNumber, QString(), TLogStatus::lsProcessing);

  // Master rows made for this invoice are forgotten again when its entry is dropped.
  const TMemData_Partner::TMark partnerMark = MemData_Partner().Mark();
  const int fizmodMark = MemData_FizMod().Count();
  const bool vevo = ASzamla.Direction == TInvoiceDirection::idOutbound;
  TKonyvelesItem &k = ProcessKonyvelesItem();
  // Kept from before the partner step, because drop has to restore these values.
  const int customerID = ASzamla.CustomerID, adozasiForma = ASzamla.AdozasiFormaID;
  // Every early way out after the entry is made has to call this. It removes the entry itself, so
  // k must not be used afterwards.
  const auto drop = [&] {
    Konyvelesek().Remove(&k);
    MemData_Partner().Rollback(partnerMark);
    MemData_FizMod().TruncateTo(fizmodMark);
    // A partner made for this entry is not written: the invoice forgets it too.
    ASzamla.CustomerID = customerID;
    ASzamla.AdozasiFormaID = adozasiForma;
  };
  try {
    // Zero means the partner is not known yet, so one is made from the data of the invoice.
    if (ASzamla.CustomerID == 0) {
      TPartnerDATA pd;
      NOIPartnerData(ASzamla.GetPartner(false), pd);
      // An incoming invoice of a small business gives its new partner tax form 3, the value that
      // sets KATA_ADOZO further down.
      if (!vevo && ASzamla.SmallBusiness)
        pd.FAdozasiforma_ID = Variant(3);
      ASzamla.CustomerID = MemData_Partner().GetID(&k, pd);
      ASzamla.AdozasiFormaID = pd.FAdozasiforma_ID.IsNumeric() ? pd.FAdozasiforma_ID.AsInteger() : 0;
    }
    k.Set(u"UZLETIEV_ID", Variant(UzletievID()));
    k.Set(u"BIZONYLATSZAM", Variant(ASzamla.InvoiceNumber));
    k.Set(u"MEGNEVEZES", Variant(QStringLiteral("Feladás NAV online számla (") + ASzamla.InvoiceNumber + u')'));
    if (!KPNaploID.IsNull() && ASzamla.PaymentMethod == TPaymentMethod::pmCash)
      k.Set(u"NAPLO_ID", KPNaploID);
    k.BizonylatID = Variant(AIndex);

    // The search includes the partner, so it has to follow the step that fills CustomerID. With
    // UjraFelad set the search is skipped and the invoice is posted again.
    if (!UjraFelad && ExistsInLedger(ASzamla)) {
      drop();
      LogRecord(AIndex, ASzamla.InvoiceNumber,
                QStringLiteral("A számla nem került újra feladásra, mert megtalálható a könyvelésben!"),
                TLogStatus::lsProcessedWarning);
      return;
    }

    // The item group.
    TKonyvelesTetelCsoportItem &cs = ProcessKonyvelesTetelCsoportItem(k);
    cs.Set(u"MEGNEVEZES", Variant(QStringLiteral("Előírás")));
    cs.Set(u"EFTDATUM", DateOrNull(ASzamla.InvoiceDeliveryDate));
    cs.Set(u"AFADATUM", DateOrNull(ASzamla.InvoiceDeliveryDate));
    cs.Set(u"ELKESETTSZAMLA", Variant(int16_t(0)));
    cs.Set(u"SZVT_TELJIDO1", DateOrNull(ASzamla.InvoiceDeliveryPeriodStart));
    cs.Set(u"SZVT_TELJIDO2", DateOrNull(ASzamla.InvoiceDeliveryPeriodEnd));
    cs.Set(u"SZ_KELTE", DateOrNull(ASzamla.InvoiceIssueDate));
    cs.Set(u"SZ_FIZHAT", DateOrNull(ASzamla.PaymentDate));
    // 1 is an outgoing and 2 an incoming invoice; ExistsInLedger and AfaBontas use the same pair.
    cs.Set(u"FSZJELLEG", Variant(vevo ? 1 : 2));
    // The enum value is shifted by one, and the shifted number is also what AddLines hands to the
    // breakdown lookup.
    const int afaTipus = int(ASzamla.GetAfaTipus()) + 1;
    cs.Set(u"AFATIPUS", Variant(afaTipus));
    cs.Set(u"PARTNER_ID", Variant(ASzamla.CustomerID));
    cs.Set(u"FIZETESIMOD_ID", Variant(FizetesiModID(k, ASzamla)));
    if (!ASzamla.OriginalInvoiceNumber.trimmed().isEmpty())
      cs.Set(u"EREDETISZAMLA_SZAMA", Variant(ASzamla.OriginalInvoiceNumber.trimmed()));
    cs.Set(u"SZAMLASZAM", Variant(ASzamla.InvoiceNumber));
    cs.Set(u"KATA_ADOZO", Variant(int16_t(ASzamla.AdozasiFormaID == 3 ? 1 : 0)));
    cs.Set(u"EVA_ADOZO", Variant(int16_t(ASzamla.AdozasiFormaID == 2 ? 1 : 0)));
    const Variant firmPf = FirmPenzforgalmi ? FirmPenzforgalmi() : Variant::Null();
    // Either the supplier's mark on the invoice or the setting of the firm is enough.
    const bool pf = ASzamla.CashAccounting || (!firmPf.IsNull() && !firmPf.IsEmpty() && firmPf.AsBoolean());
    cs.Set(u"PENZFORGALMI", Variant(int16_t(pf ? 1 : 0)));
    const QString code = ASzamla.CurrencyCode().trimmed();
    int penznem = PenznemLookup ? PenznemLookup(code) : -1;
    // An unknown currency does not stop the invoice: it is booked with id 1 and a warning, which
    // also turns the final log status into a warning.
    if (penznem == -1) {
      penznem = 1;
      AddWarning(QStringLiteral("Hiányzó pénznem adat: %1. Helyette %2 lett megadva a könyvelés pénznemének, kézi "
                                "módosítás szükséges!")
                     .arg(code, QStringLiteral("HUF")));
    }
    // Both currency ids have to be set before the lines are added, since AddLines reads them back
    // from the group.
    cs.Set(u"KONYVELPENZNEM_ID", Variant(penznem));
    cs.Set(u"BASEPENZNEM_ID", Variant(Uzletiev_PenznemID() < 1 ? 1 : Uzletiev_PenznemID()));

    for (TCustomImportInvoiceLine *line : ASzamla.GetLines(OsszevontTetel)) {
      // Raised rather than returned, so that the handler below also takes back the half-built
      // entry.
      if (WizardCancelled())
        ZEF_RAISE(EFeladasUserInterrupt, QStringLiteral("Feladást a felhasználó megszakította."));
      AddLines(ASzamla, cs, *line, afaTipus);
    }
  } catch (...) {
    // A half-built invoice goes whole: its entry, the rows it would have made, and so
    // the next run may post it.
    drop();
    throw;
  }
  const QString w = TakeWarnings();
  LogRecord(AIndex, ASzamla.InvoiceNumber, w, w.isEmpty() ? TLogStatus::lsProcessed : TLogStatus::lsProcessedWarning);
}

// Looks for the same direction, partner and number in the firm's books. The partner is part of the
// search because two suppliers may use one number. A row with a Null group id counts as not found.
bool TNOIFeladas::ExistsInLedger(const TOrvenaImportInvoice &ASzamla)
{
  const bool vevo = ASzamla.Direction == TInvoiceDirection::idOutbound;
  zef::TzefDataSetPtr ds = NamedResult(
      QStringLiteral("Feladas\\checkszamlaexists"),
      {QStringLiteral("CEG_ID"), QStringLiteral("FSZJELLEG"), QStringLiteral("PARTNER_ID"), QStringLiteral("SZAMLASZAM")},
      {Variant(Context().CegID), Variant(vevo ? 1 : 2), Variant(ASzamla.CustomerID), Variant(ASzamla.InvoiceNumber)});
  ds->First();
  return !ds->Eof() && !ds->FieldByName(QStringLiteral("KONYVELESTETELCSOPORT_ID")).IsNull();
}

int TNOIFeladas::FizetesiModID(TKonyvelesItem &AEntry, const TOrvenaImportInvoice &ASzamla)
{
  // Without a usable method on the invoice, the partner's own method is taken if the partner is
  // known and has one, else the general default.
  if (ASzamla.PaymentMethodInvalid) {
    int id = EmptyAsFizmodID;
    if (Szamlak) {
      const auto it = Szamlak->KnowPartners().find(ASzamla.CustomerID);
      if (it != Szamlak->KnowPartners().end() && it->second->Fizetesimod_ID.IsNumeric())
        id = it->second->Fizetesimod_ID.AsInteger();
    }
    return id;
  }
  switch (ASzamla.PaymentMethod) {
  case TPaymentMethod::pmCash: return MemData_FizMod().GetID(AEntry, QStringLiteral("Készpénz"), true);
  case TPaymentMethod::pmCard: return MemData_FizMod().GetID(AEntry, QStringLiteral("Bankkártya"), false);
  // Everything other than cash and card is booked as a transfer.
  default: return MemData_FizMod().GetID(AEntry, QStringLiteral("Átutalás"), false);
  }
}

Currency TNOIFeladas::KulcsRate(int AKulcsID, int ALinePercentage)
{
  // Self-assessed VAT is at the line's own rate; a line that names none is at its key's.
  if (ALinePercentage > 0)
    return Currency(ALinePercentage);
  auto it = FKulcsRates.find(AKulcsID);
  if (it == FKulcsRates.end()) {
    zef::TzefDataSetPtr r =
        Controller().ExecSQLResult(QStringLiteral("select KULCS from AFAKULCSOK where AFAKULCS_ID = :ID"),
                                   {QStringLiteral("ID")}, {Variant(AKulcsID)});
    r->First();
    Currency rate;
    // A missing key or a Null rate leaves the rate at zero. That zero is cached too, so the query
    // runs once for each key.
    if (!r->Eof() && !r->FieldByName(QStringLiteral("KULCS")).IsNull())
      rate = r->FieldByName(QStringLiteral("KULCS")).Value().AsCurrency();
    it = FKulcsRates.emplace(AKulcsID, rate).first;
  }
  return it->second;
}

Variant TNOIFeladas::AfaBontas(const TOrvenaImportInvoice &ASzamla, const Variant &AKulcs, int AAfaTipus, bool ANegate,
                               const Variant &AT, const Variant &AK)
{
  if (AKulcs.IsNull() || !AfaBontasLookup)
    return Variant::Null();
  int kulcs = AKulcs.AsInteger();
  const bool incoming = ASzamla.Direction == TInvoiceDirection::idInBound;
  // The lookup tells the two sides of self-assessed VAT apart by the sign of the key: id 7 is
  // searched as -7. Passing 0 to KulcsRate asks for the key's own rate, and a key at zero rate
  // keeps its sign.
  if (ANegate && incoming && IsEUOrForditott(ASzamla.GetAfaTipus()) && KulcsRate(kulcs, 0) != Currency())
    kulcs = -kulcs;
  const Variant id = AfaBontasLookup(UzletievID(), kulcs, incoming ? 2 : 1, AAfaTipus, Text(AT), Text(AK));
  // An id of 0 means no breakdown, the same as Null.
  return id.IsNull() || (id.IsNumeric() && id.AsInteger() == 0) ? Variant::Null() : id;
}

// Makes one event group for the line and its items inside it. An outgoing line puts the gross on
// the T side and the net and VAT on the K side; an incoming one is the mirror image, with two more
// items for self-assessed VAT.
void TNOIFeladas::AddLines(const TOrvenaImportInvoice &ASzamla, TKonyvelesTetelCsoportItem &AGroup,
                           const TCustomImportInvoiceLine &ALine, int AAfaTipus)
{
  TKTetelGazdesemCsoportItem &g = ProcessKTetelGazdesemCsoportItem(AGroup);
  g.Set(u"CSOP_MEGNEVEZES", Variant(ALine.LineDescription));
  const QString code = ASzamla.CurrencyCode().trimmed();
  // An invoice without a currency code counts as HUF and gets no booking rate.
  const bool devizas = !code.isEmpty() && code.toUpper() != QLatin1String("HUF");
  // The rate is held as a whole number, so it is divided by its scale, in long double to keep the
  // decimals.
  if (devizas)
    g.Set(u"ARFOLYAM_KONYVEL", Variant(Currency::FromDouble(static_cast<long double>(ASzamla.ExchangeRate.Raw()) /
                                                        TInvoiceDataRate::Scale)));
  const int konyvel = AGroup.Get(u"KONYVELPENZNEM_ID").AsInteger();
  const int base = AGroup.Get(u"BASEPENZNEM_ID").AsInteger();
  const bool kulonbozo = konyvel != base;
  if (kulonbozo) {
    // EFTDATUM is Null when the invoice has no delivery date; the issue date then decides the base
    // rate.
    const zef::TDateTime datum = AGroup.Get(u"EFTDATUM").IsNull() ? ASzamla.InvoiceIssueDate
                                                                   : AGroup.Get(u"EFTDATUM").AsDateTime();
    g.Set(u"ARFOLYAM_BASE", ArfolyamLookup ? ArfolyamLookup(base, datum) : Variant::Null());
  } else
    g.Set(u"ARFOLYAM_BASE", g.Get(u"ARFOLYAM_KONYVEL"));
  // In one currency both factors are 1 and the two amounts agree. Otherwise the amount is
  // multiplied by the booking rate and divided by the base rate: 100 at 400 against 1 gives 40000,
  // and 40000 at 1 against 400 gives 100.
  const Currency e = kulonbozo ? Rate4(g.Get(u"ARFOLYAM_KONYVEL")) : Currency(1);
  const Currency b = kulonbozo ? Rate4(g.Get(u"ARFOLYAM_BASE")) : Currency(1);

  auto add = [&](const Variant &AT, const Variant &AK, const Variant &AKulcs, const Variant &ABontas, Currency AAmount) {
    TKonyvelestetelItem &t = ProcessKonyvelestetelItem(g);
    t.Set(u"T_FKVSZ", Account(AT));
    t.Set(u"K_FKVSZ", Account(AK));
    t.Set(u"AFAKULCS_ID", AKulcs);
    t.Set(u"AFABONTAS_ID", ABontas);
    t.Set(u"OSSZEG_KONYVEL", Variant(AAmount));
    const long double v = FeladasRoundTo(AAmount.ToLongDouble() * e.ToLongDouble() / b.ToLongDouble(), -4);
    t.Set(u"OSSZEG_BASE", Variant(Currency::FromDouble(v)));
  };

  const Variant null = Variant::Null();
  const Variant G = ASzamla.GrossAccountNumber;
  const Variant N = ALine.LineNetAccountNumber, P = ALine.LineVatAccountNumberPayable,
                R = ALine.LineVatAccountNumberReclaimable, F = ALine.LineVatAccountNumberReverse;
  const QString n = Text(N), p = Text(P), r = Text(R);
  // True when the net account is itself one of the VAT accounts. The net and the VAT then go into
  // one item under a key of their own, and no key is worked out for the line.
  const bool netAsVat = (!p.isEmpty() && n == p) || (!r.isEmpty() && n == r);
  Variant kulcs = null;
  if (!netAsVat)
    kulcs = NOIAfaKulcsID(ASzamla, ALine, FirmAfaFizmod ? FirmAfaFizmod() : Variant::Null(),
                          [this](int ARate, zef::TDateTime ADatum) {
                            return GetAFAKulcsID(QString(), QString(), ADatum, Currency(ARate));
                          });
  const Currency net = ALine.LineNetAmount, vat = ALine.LineVatAmount, gross = ALine.LineGrossAmount;
  const bool eu = IsEUOrForditott(ASzamla.GetAfaTipus());
  if (ASzamla.Direction == TInvoiceDirection::idOutbound) {
    add(G, null, null, null, gross);
    if (netAsVat)
      add(null, N, Variant(AfaKulcs::AfaANettoban), null, net + vat);
    else {
      add(null, N, kulcs, AfaBontas(ASzamla, kulcs, AAfaTipus, true, null, N), net);
      // A line without VAT gets no VAT item. With one the sides balance: 127 gross against 100 net
      // and 27 VAT.
      if (vat != Currency())
        add(null, P, kulcs, AfaBontas(ASzamla, kulcs, AAfaTipus, true, null, P), vat);
    }
    return;
  }
  add(null, G, null, null, gross);
  if (netAsVat) {
    add(N, null, Variant(AfaKulcs::AfaANettoban), null, net + vat);
    return;
  }
  // The negated key is asked for only when the VAT is self-assessed; an ordinary purchase searches
  // with the plain key.
  add(N, null, kulcs, AfaBontas(ASzamla, kulcs, AAfaTipus, eu, N, null), net);
  if (eu) {
    // Without a key the rate is zero, and the two items below are still made, with zero amounts.
    const Currency rate = kulcs.IsNull() ? Currency() : KulcsRate(kulcs.AsInteger(), ALine.VatPercentage);
    // The tax is worked out from the gross of the line, as the data carries no self-assessed
    // amount: 1000 at 27 gives 270.
    const Currency h =
        Currency::FromDouble(FeladasRoundTo(rate.ToLongDouble() * gross.ToLongDouble() / 100.0L, -4));
    // The reverse account stands on the K side here and on the T side of the next item, so it
    // cancels out and leaves the tax as reclaimable against payable. Both items search the
    // breakdown by the net account; the second negates the key.
    add(R, F, kulcs, AfaBontas(ASzamla, kulcs, AAfaTipus, false, N, null), h);
    add(F, P, kulcs, AfaBontas(ASzamla, kulcs, AAfaTipus, true, N, null), h);
  } else if (vat != Currency())
    add(R, null, kulcs, AfaBontas(ASzamla, kulcs, AAfaTipus, false, R, null), vat);
}
