/*
 * Posts the invoices of a web invoice CSV file as ledger entries. ExecuteInnerProcedure wraps the
 * base class's run and records the file afterwards; LoadToKonyvelesCollection reads the file and
 * hands each invoice to LoadSzamla. That builds the entry, its item group and one group per line,
 * and AddWebKonyvelestetelek turns each line into debit and credit items following a posting
 * scheme. VevoSzamlak selects sales or purchases throughout, and the partner's ID and the rates
 * must be set before the lines are posted.
 */
#include "webszamlafeladas.h"

#include "kulsofeladas.h"

#include "posting/memdata.h"

#include "common/feladasconfig.h"
#include "common/firmconfig.h"
#include "registers/money/afakulcsok.h"
#include "registers/money/dm_penznemcache.h"
#include "zef/common/zeftokencsv.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QDate>

using zef::Currency;
using zef::Variant;

namespace {
Currency Abs(Currency A) { return A < Currency() ? -A : A; }
// The default also covers null and non-numeric values.
int Num(const Variant &A, int ADefault) { return A.IsNumeric() ? A.AsInteger() : ADefault; }
bool IsUnknown(zef::TDateTime A) { return A.Value() == TWebSzamla::UnknownDate; }
bool IsEmptyDate(zef::TDateTime A) { return A.Value() == 0; }
} // namespace

// ---- the posting -------------------------------------------------------------------------------

TWebSzamlaFeladas::TWebSzamlaFeladas(zef::TzefDatabaseController *AController) : TCustomFokonyviFeladas(AController)
{
  FeladasType = TFokonyviFeladasType::ffWebSzamla;
  CashPaymentTexts = {QStringLiteral("KÉSZPÉNZ"), QStringLiteral("KP"), QStringLiteral("CASH"), QStringLiteral("BARGELD"),
                      QStringLiteral("KÉZPÉNZ")};
  // The setting is read at each call, not at construction, so a later change of the current firm
  // takes effect; without a numeric value the mode is 0.
  AfaFizmod = [] {
    const Variant v = TFirmConfig::Instance().CurrentFirmAFAFIZMOD_ID;
    return v.IsNumeric() ? v.AsInteger() : 0;
  };
  AfaBontasLookup = FeladasAfaBontasLookup();
}

TWebSzamlaFeladas::~TWebSzamlaFeladas() = default;

void TWebSzamlaFeladas::SetMegnevezes(const QString &AValue)
{
  // Blank text falls back to the default name; other text is kept with its spaces.
  FMegnevezes = AValue.trimmed().isEmpty() ? DefaultMegnevezes() : AValue;
}

TMemData_Partner &TWebSzamlaFeladas::MemData_Partner()
{
  // Created at first use and then shared by the invoices this object posts.
  if (!FMemData_Partner)
    FMemData_Partner = std::make_unique<TMemData_Partner>(*this);
  return *FMemData_Partner;
}

int TWebSzamlaFeladas::GetAfaTipusFromKod(const QString &AKod) { return WebSzamlaAfaTipusFromKod(AKod); }

void TWebSzamlaFeladas::ReadWebSzamlaCSV(const TShowInfoEvent &AShowInfo)
{
  // Replaces the invoices of an earlier read.
  Szamlak = ReadWebSzamlaFile(CSVFile, OsszevontTetel, AShowInfo);
}

Variant TWebSzamlaFeladas::GetAfaKulcsFromKod(const QString &AKod, zef::TDateTime ADatum)
{
  namespace K = AfaKulcs;
  if (AKod == QLatin1String("TAM") || AKod == QLatin1String("MAA"))
    return Variant(K::TAM);
  if (AKod == QLatin1String("AAM"))
    return Variant(K::AAM);
  // The key of these two codes depends on the direction: TAM for sales, Afa27 for purchases.
  if (AKod == QLatin1String("F.AFA") || AKod == QLatin1String("EU"))
    return Variant(VevoSzamlak ? K::TAM : K::Afa27);
  if (AKod == QLatin1String("EUK") || AKod == QLatin1String("TEHK"))
    return Variant(K::Export);
  if (AKod == QLatin1String("K.AFA"))
    return Variant(K::AfaANettoban);
  if (AKod == QLatin1String("TAHK"))
    return Variant(K::ATK);
  if (AKod == QLatin1String("EUKT"))
    return Variant(K::EAM);
  if (AKod == QLatin1String("EUT"))
    return Variant(K::EUFADE);
  if (AKod == QStringLiteral("ÁKK") || AKod == QLatin1String("0"))
    return Variant(K::NI);
  // A code without a fixed key, such as a plain rate, is looked up by its text for the given date.
  return GetAFAKulcsIDFromText(AKod, QString(), ADatum, QString());
}

TKontirType TWebSzamlaFeladas::GetWebKontirType(const TWebSzamla &ASzamla, const TWebTetel &ATetel) const
{
  // The order of the tests is the precedence: type ES first, then a deducted advance, then the VAT
  // type. A deducted advance on a reverse charge invoice is therefore posted as a returned
  // advance. Export has no scheme of its own here; GetSzerepFkvsz gives it a different revenue
  // account.
  if (ASzamla.Szamlatipus == QLatin1String("ES"))
    return VevoSzamlak ? TKontirType::ktKapottEloleg : TKontirType::ktFizetettEloleg;
  if (ATetel.ElolegVissza)
    return VevoSzamlak ? TKontirType::ktKapottElolegVissza : TKontirType::ktFizetettElolegVissza;
  if (ASzamla.AfaTipus == 4)
    return VevoSzamlak ? TKontirType::ktFADErtekesites : TKontirType::ktFADBeszerzes;
  if (ASzamla.AfaTipus == 3)
    return VevoSzamlak ? TKontirType::ktEUErtekesites : TKontirType::ktEUBeszerzes;
  return VevoSzamlak ? TKontirType::ktErtekesites : TKontirType::ktBeszerzes;
}

// Gives false and an empty account only for the role fkvnull. For other roles the configured or
// invoice account is chosen first, customer and supplier accounts may then be replaced, and a
// fixed number is used if the result is blank.
bool TWebSzamlaFeladas::GetSzerepFkvsz(TFKVSZType ARole, const TWebSzamla &ASzamla, const TWebTetel &ATetel, QString &AFkvsz)
{
  const TFeladasConfig &cfg = FeladasConfig();
  // Domestic needs both: an empty or Hungarian country, and a VAT type other than 2 and 3.
  const bool belfoldi = (ASzamla.Orszag.trimmed().isEmpty() || ASzamla.Orszag.trimmed().toUpper() == QStringLiteral("MAGYARORSZÁG")) &&
                        ASzamla.AfaTipus != 2 && ASzamla.AfaTipus != 3;
  const bool deviza = ASzamla.Deviza != QLatin1String("HUF");
  // Picks one of four accounts, by domestic or foreign partner and by forint or foreign currency.
  auto dev = [&](const TFeladasPartnerHely &AHely) {
    const TFeladasDev &d = belfoldi ? *AHely.Belfoldi : *AHely.Kulfoldi;
    return deviza ? d.FkvszDEV : d.FkvszHUF;
  };
  QString r, fallback;
  switch (ARole) {
  case TFKVSZType::fkvnull: AFkvsz.clear(); return false;
  case TFKVSZType::fkvVevo: r = ASzamla.PartnerFkvsz.isEmpty() ? dev(*cfg.Partner->Vevo) : ASzamla.PartnerFkvsz; fallback = QStringLiteral("311"); break;
  case TFKVSZType::fkvSzallito: r = dev(*cfg.Partner->Szallito); fallback = QStringLiteral("454"); break;
  case TFKVSZType::fkvArbevetel:
    // An account given on the line comes before the configured ones.
    r = !ATetel.NettoFkvsz.isEmpty() ? ATetel.NettoFkvsz
        : ASzamla.AfaTipus == 2      ? cfg.Termek->ExportErtekesites->FkvszTermek
                                     : cfg.Termek->BelfoldiErtekeites->FkvszTermek;
    fallback = QStringLiteral("911");
    break;
  case TFKVSZType::fkvKoltseg: r = cfg.Termek->Beszerzes->FkvszTermek; fallback = QStringLiteral("511"); break;
  case TFKVSZType::fkvFizAfa: r = !ATetel.AfaFksz.isEmpty() ? ATetel.AfaFksz : cfg.Afa->FkvszErtekesites; fallback = QStringLiteral("467"); break;
  case TFKVSZType::fkvVisszAfa: r = cfg.Afa->FkvszBeszerzes; fallback = QStringLiteral("466"); break;
  case TFKVSZType::fkvKapottEloleg: r = cfg.Specialis->Eloleg->FkvszKapott(); fallback = QStringLiteral("453"); break;
  case TFKVSZType::fkvAdottEloleg: r = cfg.Specialis->Eloleg->FkvszAdott; fallback = QStringLiteral("353"); break;
  case TFKVSZType::fkvForditottAfa: r = cfg.Specialis->FkvszForditottAFA; fallback = QStringLiteral("368"); break;
  }
  if (ARole == TFKVSZType::fkvVevo || ARole == TFKVSZType::fkvSzallito) {
    // A cash invoice goes to the cash account only when a cash journal is set. Otherwise the
    // partner's registered account comes first, then the journal's, and only then what the switch
    // above chose, including a customer account from the file.
    if (!KPNaploID || !ASzamla.IsKeszpenzes(CashPaymentTexts)) {
      auto it = FPartnerFkvsz.find(ASzamla.PartnerID);
      if (it == FPartnerFkvsz.end()) {
        zef::TzefDataSetPtr ds = NamedResult(QStringLiteral("Partner\\partnerfkvsz_Sel"), {QStringLiteral("PARTNER_ID")},
                                             {Variant(ASzamla.PartnerID)});
        std::pair<QString, QString> a;
        if (!ds->IsEmpty()) {
          ds->First();
          a = {ds->FieldByName(QStringLiteral("FKVSZ_VEVO")).AsString().trimmed(),
               ds->FieldByName(QStringLiteral("FKVSZ_SZALLITO")).AsString().trimmed()};
        }
        // A partner without accounts is stored too, as two empty texts, so the query runs once per
        // partner. The key is PartnerID, which LoadSzamla must have filled in before.
        it = FPartnerFkvsz.emplace(ASzamla.PartnerID, a).first;
      }
      const QString own = ARole == TFKVSZType::fkvVevo ? it->second.first : it->second.second;
      if (!own.isEmpty())
        r = own;
      else if (!NaploFkvsz.isEmpty())
        r = NaploFkvsz;
    } else
      r = !KPNaploFkvsz.isEmpty() ? KPNaploFkvsz : cfg.Penzeszkozok->Penztar;
  }
  AFkvsz = r.trimmed().isEmpty() ? fallback : r.trimmed();
  return true;
}

Currency TWebSzamlaFeladas::AfaKulcsMertek(const Variant &AAfakulcsID)
{
  if (!AAfakulcsID.IsNumeric())
    return Currency();
  // Keys may arrive negated for the payable side of self-assessed VAT; the rate belongs to the
  // positive ID.
  const int id = std::abs(AAfakulcsID.AsInteger());
  auto it = FAfaKulcsok.find(id);
  if (it == FAfaKulcsok.end()) {
    zef::TzefDataSetPtr r = Controller().ExecSQLResult(QStringLiteral("select KULCS from AFAKULCSOK where AFAKULCS_ID = :ID"),
                                                       {QStringLiteral("ID")}, {Variant(id)});
    Currency k;
    if (!r->IsEmpty()) {
      r->First();
      k = r->Fields(0).IsNull() ? Currency() : r->Fields(0).AsCurrency();
    }
    // A missing key or a null rate is remembered as 0, so it is not queried again.
    it = FAfaKulcsok.emplace(id, k).first;
  }
  return it->second;
}

TKonyvelestetelItem &TWebSzamlaFeladas::AddWebKonyvelestetel(TKTetelGazdesemCsoportItem &AGroup, const QString &AT,
                                                             const QString &AK, const Variant &AAfakulcs,
                                                             const Variant &AAfabontas, Currency ABase, Currency AKonyvel,
                                                             Currency AOsszeg)
{
  TKonyvelestetelItem &t = TCustomFokonyviFeladas::ProcessKonyvelestetelItem(AGroup);
  t.Set(u"T_FKVSZ", AT.isEmpty() ? Variant::Null() : Variant(AT));
  t.Set(u"K_FKVSZ", AK.isEmpty() ? Variant::Null() : Variant(AK));
  // A zero base rate is replaced by 1 to avoid dividing by zero. The base amount is amount *
  // AKonyvel / ABase: 100 at a rate of 400 with a base rate of 1 gives 40000.
  const long double rb = ABase == Currency() ? 1.0L : ABase.ToLongDouble();
  t.Set(u"OSSZEG_BASE", Variant(Currency::FromDouble(AOsszeg.ToLongDouble() * AKonyvel.ToLongDouble() / rb)));
  t.Set(u"OSSZEG_KONYVEL", Variant(AOsszeg));
  t.Set(u"AFAKULCS_ID", AAfakulcs);
  t.Set(u"AFABONTAS_ID", AAfabontas);
  return t;
}

void TWebSzamlaFeladas::AddWebKonyvelestetelek(TKTetelGazdesemCsoportItem &AGroup, const TWebSzamla &ASzamla,
                                               const TWebTetel &ATetel)
{
  const int mode = AfaFizmod ? AfaFizmod() : 0;
  // Modes 4 and 5 use the exempt schemes, except for a sale whose lines add up to a non-zero VAT
  // amount; that one keeps the normal scheme so its VAT is posted.
  const bool exempt = (mode == 4 || mode == 5) && !(VevoSzamlak && ASzamla.AFA() != Currency());
  const TKontir kontir = TKontirUtils::GetKontir(exempt);
  const TKonyvelesTetelCsoportItem &cs = AGroup.TetelCsoport();
  Currency rk(1), rb(1);
  // With equal currencies both rates stay 1, so the base amount equals the posted amount.
  if (Num(cs.Get(u"KONYVELPENZNEM_ID"), 1) != Num(cs.Get(u"BASEPENZNEM_ID"), 1)) {
    rk = AGroup.Get(u"ARFOLYAM_KONYVEL").IsNull() ? Currency(1) : AGroup.Get(u"ARFOLYAM_KONYVEL").AsCurrency();
    rb = AGroup.Get(u"ARFOLYAM_BASE").IsNull() ? Currency(1) : AGroup.Get(u"ARFOLYAM_BASE").AsCurrency();
  }
  const zef::TDateTime kelte = cs.Get(u"SZ_KELTE").AsDateTime();
  // Purchases of VAT type 3 or 4, where the buyer assesses the VAT.
  const bool supplier34 = !VevoSzamlak && (ASzamla.AfaTipus == 3 || ASzamla.AfaTipus == 4);
  const QString beszerzes = FeladasConfig().Termek->Beszerzes->FkvszTermek;
  for (const TKontirRecord &row : kontir[size_t(GetWebKontirType(ASzamla, ATetel))]) {
    QString t, k;
    GetSzerepFkvsz(row.Tartozik, ASzamla, ATetel, t);
    GetSzerepFkvsz(row.Kovetel, ASzamla, ATetel, k);
    // An exempt purchase takes its key from the firm's mode, whatever code the line carries.
    Variant v = exempt && !VevoSzamlak ? Variant(AfaKulcs::ByAfaFizmod(mode))
                                       : GetAfaKulcsFromKod(ATetel.Afakulcs, kelte);
    Currency amount;
    switch (row.CurrencyType) {
    case TCurrencyType::ctNetto: amount = ATetel.Netto; break;
    case TCurrencyType::ctAfa:
      // The VAT of such a purchase is calculated from the line's gross amount instead of taken
      // from the file: a rate of 27 on 1000 gives 270.
      amount = supplier34 ? Currency::FromDouble(AfaKulcsMertek(v).ToLongDouble() * ATetel.Brutto.ToLongDouble() / 100.0L)
                          : ATetel.Afa;
      break;
    case TCurrencyType::ctBrutto: amount = ATetel.Brutto; break;
    }
    // The sign is turned because the returned-advance scheme already stands for the reversal:
    // -1000 in the file is posted as 1000.
    if (ATetel.ElolegVissza)
      amount = -amount;
    // Instead of negative amounts, type SS swaps the sides: -1000 on debit 311, credit 911 becomes
    // 1000 on debit 911, credit 311. This must follow the sign change above, since it takes the
    // absolute value.
    if (ASzamla.Szamlatipus == QLatin1String("SS")) {
      amount = Abs(amount);
      std::swap(t, k);
    }
    Variant b = Variant::Null();
    // Rows outside the VAT return carry neither a key nor a breakdown.
    if (row.AfaSor == TAfaSor::asNone)
      v = Variant::Null();
    else if (!v.IsNull()) {
      int key = v.AsInteger();
      // The payable row gets the negated key, which tells it apart from the deductible row of the
      // same rate. A zero rate keeps its positive key.
      if (supplier34 && AfaKulcsMertek(v) != Currency() && row.AfaSor == TAfaSor::asFizetendo)
        key = -key;
      // The copies serve the breakdown lookup only; the item is still posted with t and k. The
      // side facing the VAT account is replaced by the purchase account: with 466 and 511
      // configured, 466/368 is looked up as 466/511. If the debit side is no VAT account, the
      // debit side is replaced.
      QString lt = t, lk = k;
      if (supplier34 && !lt.isEmpty() && !lk.isEmpty()) {
        const TFeladasConfig &cfg = FeladasConfig();
        const bool afaFkvsz = lt.compare(cfg.Afa->FkvszErtekesites, Qt::CaseInsensitive) == 0 ||
                              lt.compare(cfg.Afa->FkvszBeszerzes, Qt::CaseInsensitive) == 0;
        (afaFkvsz ? lk : lt) = beszerzes;
      }
      if (AfaBontasLookup)
        b = AfaBontasLookup(UzletievID(), key, VevoSzamlak ? 1 : 2, ASzamla.AfaTipus, lt, lk);
    }
    // Zero amounts are dropped only for rows with a VAT key; rows without one are posted even at
    // zero.
    if (v.IsNull() || amount != Currency())
      AddWebKonyvelestetel(AGroup, t, k, v, b, rb, rk, amount);
  }
}

// Builds the complete entry of one invoice. Missing due and fulfilment dates are replaced with a
// warning, while a missing issue date, or a cancellation between lines, raises an exception.
void TWebSzamlaFeladas::LoadSzamla(TWebSzamla &ASz)
{
  // The partner first: found, or made with this entry.
  TPartnerDATA p;
  p.Clear();
  // Blank text is passed on as null, so that it counts as not given.
  auto v = [](const QString &A) { return A.trimmed().isEmpty() ? Variant::Null() : Variant(A); };
  p.SetMegnevezes(v(ASz.Nev));
  p.SetAdoszam(v(ASz.Adoszam));
  p.SetEUAdoszam(v(ASz.AdoszamEU));
  p.SetIranyitoszam(v(ASz.Irsz));
  p.SetHelyseg(v(ASz.Helyseg));
  p.SetUtca(v(ASz.Utca));
  const bool cash = ASz.IsKeszpenzes(CashPaymentTexts);
  // The entry must exist before the partner lookup, which receives it.
  TKonyvelesItem &k = TCustomFokonyviFeladas::ProcessKonyvelesItem();
  ASz.PartnerID = MemData_Partner().GetID(&k, p);
  // Both values are read after GetID, because p was cleared above and this method does not set
  // them itself.
  ASz.AdozasiForma = Num(p.FAdozasiforma_ID, 1);
  ASz.PenzForgalmi = Num(p.FPenzforgalmi, 0) != 0;
  // The cash journal is used only if one is set and the payment is cash; the same condition
  // selects the cash account in GetSzerepFkvsz.
  k.Set(u"NAPLO_ID", Variant(KPNaploID && cash ? *KPNaploID : NaploID()));
  k.Set(u"KONYVELESDATUMA", Variant(zef::TDateTime::FromQDate(QDate::currentDate())));
  k.Set(u"BIZONYLATSZAM", Variant(ASz.Szamlaszam));
  k.Set(u"MEGNEVEZES", Variant(FMegnevezes + QStringLiteral(" (") + ASz.Szamlaszam + u')'));

  TKonyvelesTetelCsoportItem &cs = TCustomFokonyviFeladas::ProcessKonyvelesTetelCsoportItem(k);
  cs.Set(u"MEGNEVEZES", Variant(QStringLiteral("Előírás")));
  cs.Set(u"ELKESETTSZAMLA", Variant(int16_t(0)));
  // An empty issue date is an error: a date of 1899 would go into the VAT return.
  if (IsEmptyDate(ASz.Kelte))
    ZEF_RAISE(EFeladasException, QStringLiteral("A számla kelte nincs megadva!"));
  // The issue date has to be settled first, because it stands in for a missing due date and
  // fulfilment date and also selects the exchange rate. An unreadable one becomes today's date.
  zef::TDateTime kelte = ASz.Kelte;
  if (IsUnknown(kelte)) {
    kelte = zef::TDateTime::FromQDate(QDate::currentDate());
    AddWarning(QStringLiteral("A számla kelte nem ismert, ezért a mai dátummal kerül importálásra!"));
  }
  cs.Set(u"SZ_KELTE", Variant(kelte));
  if (IsUnknown(ASz.Fizhat) || IsEmptyDate(ASz.Fizhat)) {
    cs.Set(u"SZ_FIZHAT", Variant(kelte));
    AddWarning(QStringLiteral("A fizetési határidő nem ismert, ezért a számla kelte dátumával kerül importálásra!"));
  } else
    cs.Set(u"SZ_FIZHAT", Variant(ASz.Fizhat));
  zef::TDateTime eft = ASz.Teljido;
  if (IsUnknown(eft) || IsEmptyDate(eft)) {
    eft = kelte;
    AddWarning(QStringLiteral("A teljesítés ideje nem ismert, ezért a számla kelte dátumával kerül importálásra!"));
  }
  // The fulfilment date also serves as the VAT date, so a replaced value affects both.
  cs.Set(u"EFTDATUM", Variant(eft));
  cs.Set(u"AFADATUM", Variant(eft));
  cs.Set(u"FSZJELLEG", Variant(VevoSzamlak ? 1 : 2));
  cs.Set(u"AFATIPUS", Variant(ASz.AfaTipus));
  cs.Set(u"FIZETESIMOD_ID", Variant(MemData_FizMod().GetID(k, ASz.Fizmod, cash)));
  cs.Set(u"PARTNER_ID", Variant(ASz.PartnerID));
  cs.Set(u"EREDETISZAMLA_SZAMA", ASz.EredetiSzamlaSzama.isEmpty() ? Variant::Null() : Variant(ASz.EredetiSzamlaSzama));
  cs.Set(u"SZAMLASZAM", Variant(ASz.Szamlaszam));
  cs.Set(u"KATA_ADOZO", Variant(int16_t(ASz.AdozasiForma == 3 ? 1 : 0)));
  cs.Set(u"EVA_ADOZO", Variant(int16_t(ASz.AdozasiForma == 2 ? 1 : 0)));
  const Variant firm = TFirmConfig::Instance().CurrentFirmPENZFORGALMI;
  // Set when either the partner or the current firm uses cash accounting.
  cs.Set(u"PENZFORGALMI", Variant(int16_t(ASz.PenzForgalmi || (firm.IsNumeric() && firm.AsInteger() != 0) ? 1 : 0)));
  const int penznem = Tdm_PENZNEMCACHE::GetPenznemCache().GetPenznemID(ASz.Deviza, false);
  // An unknown currency is booked as currency 1, the forint, with the amounts unconverted; the
  // warning asks for correction by hand.
  cs.Set(u"KONYVELPENZNEM_ID", Variant(penznem > 0 ? penznem : 1));
  if (penznem <= 0)
    AddWarning(QStringLiteral("Hiányzó pénznem adat: %1. Helyette %2 lett megadva a könyvelés pénznemének, kézi "
                              "módosítás szükséges!")
                   .arg(ASz.Deviza, QStringLiteral("HUF")));
  const int base = Uzletiev_PenznemID() < 1 ? 1 : Uzletiev_PenznemID();
  cs.Set(u"BASEPENZNEM_ID", Variant(base));
  const int konyvel = penznem > 0 ? penznem : 1;
  // A foreign-currency invoice without its rate (or with 0) takes the day's rate or
  // fails: a rate of 1 would book its amounts as forints.
  const Currency rk = konyvel == 1 ? Currency(1)
                      : ASz.Arfolyam && *ASz.Arfolyam > Currency() ? *ASz.Arfolyam
                                                                   : FeladasKellArfolyam(*this, konyvel, kelte);
  // The invoice's rate is looked up for the issue date, the base currency's for the fulfilment
  // date. When both currencies are the same, both rates are equal, so their quotient is 1 and the
  // amount is unchanged.
  const Currency rb = konyvel != base ? FeladasKellArfolyam(*this, base, eft) : rk;
  for (const auto &[key, t] : ASz.Tetelek) {
    // Raising instead of returning keeps an entry with only some of its lines from looking
    // finished.
    if (WizardCancelled())
      ZEF_RAISE(EFeladasUserInterrupt, QStringLiteral("Feladást a felhasználó megszakította."));
    TKTetelGazdesemCsoportItem &g = TCustomFokonyviFeladas::ProcessKTetelGazdesemCsoportItem(cs);
    // A merged line holds only the name of its first row, so the group is named after its posting
    // type and VAT code instead.
    g.Set(u"CSOP_MEGNEVEZES", Variant(OsszevontTetel ? KontirTypeName(GetWebKontirType(ASz, *t)) + QStringLiteral(" (") +
                                                           t->Afakulcs + u')'
                                                     : t->Megnevezes));
    // The rates must be in the group before the next call, which reads them back from it and takes
    // a null as 1.
    g.Set(u"ARFOLYAM_KONYVEL", Variant(rk));
    g.Set(u"ARFOLYAM_BASE", Variant(rb));
    AddWebKonyvelestetelek(g, ASz, *t);
  }
}

void TWebSzamlaFeladas::ExecuteInnerProcedure(const TShowInfoEvent &AShowInfo)
{
  // The hash is taken before the run, so it describes the file as it was at the start.
  FileHash = TFeladasFajl::Hash(CSVFile);
  TCustomFokonyviFeladas::ExecuteInnerProcedure(AShowInfo);
  // Only a run that was not cancelled is recorded; an exception from the base class skips this as
  // well.
  if (!WizardCancelled())
    TFeladasFajl::RogzitFutas(*this, CSVFile, FileHash);
}

void TWebSzamlaFeladas::LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo)
{
  ReadWebSzamlaCSV(AShowInfo);
  // Partner accounts may have changed since an earlier run, so they are queried again.
  FPartnerFkvsz.clear();
  int n = 0;
  for (const auto &[id, sz] : Szamlak) {
    // Cancelling between two invoices simply ends the loop, unlike inside LoadSzamla, where an
    // entry is half built.
    if (WizardCancelled())
      break;
    ++n;
    if (AShowInfo)
      AShowInfo(QStringLiteral("Feldolgozás alatt: ") + sz->Szamlaszam);
    // Warnings belong to one invoice and must not carry over to the next.
    ClearWarnings();
    TFeladasBizonylat bizonylat(*this, &MemData_Partner());
    // LoadSzamla is passed as a callback, so its exceptions arise inside this call; a false result
    // ends the loop and leaves the remaining invoices unposted.
    const bool goOn = FeladasBizonylatFutas(*this, bizonylat, n, sz->Szamlaszam, [&] { LoadSzamla(*sz); });
    if (!goOn)
      break;
  }
}
