/*
 * Turns the invoices of a date interval into ledger entries held in memory, and gives the
 * statements that link an entry to its invoice or remove an earlier posting.
 * LoadToKonyvelesCollection selects the invoices, reads their items in batches and calls
 * LoadSzamla for each one, which builds entry, item group, economic-event groups and lines.
 * AddTetelLines writes the lines of an item through FSzamlaTetelParams, a shared record that must
 * be filled before each line. An invoice that fails is logged and leaves no entry, while the
 * others go on.
 */
#include "szamlafeladas.h"

#include "feladastetellist.h"
#include "feladasutils.h"

#include "common/firmconfig.h"
#include "registers/money/kerekit.h"
#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <cmath>

using zef::Currency;
using zef::Variant;

namespace {

Variant Money(Currency AValue) { return Variant(AValue); }
Currency Abs(Currency AValue) { return AValue < Currency() ? -AValue : AValue; }
// A null amount counts as zero, so sums and comparisons need no null test.
Currency ToCurrency(const Variant &AValue) { return AValue.IsNull() ? Currency() : AValue.AsCurrency(); }
QString Text(const Variant &AValue) { return AValue.IsNull() ? QString() : AValue.AsString().trimmed(); }
// An empty account is stored as null; a line with one side empty is normal here.
Variant Fkvsz(const QString &AValue) { return AValue.isEmpty() ? Variant::Null() : Variant(AValue); }
bool Flag(const Variant &AValue) { return !AValue.IsNull() && AValue.AsInteger() != 0; }
// A null flag is written as 0, so the target column gets either 0 or 1.
Variant Flag16(const Variant &AValue) { return Variant(int16_t(Flag(AValue) ? 1 : 0)); }

} // namespace

TSzamlaFeladas::TSzamlaFeladas(zef::TzefDatabaseController *AController) : TCustomDateIntervalFeladas(AController)
{
  FeladasType = TFokonyviFeladasType::ffSzamla;
  // The default lookup, held in a member so that it can be replaced. Without the common data
  // module the id stays null, which AfaBontas takes as no breakdown.
  AfaBontasLookup = [](int AYear, int AKulcs, int AJelleg, int AAfatipus, const QString &AT, const QString &AK) {
    Variant id = Variant::Null();
    if (dm_DataCommon)
      dm_DataCommon->GetAfaBontasIDFromFkvsz(AYear, AKulcs, AJelleg, AAfatipus, AT, AK, id);
    return id;
  };
}

// Gives one of two fixed column names whatever DatumJelleg holds, because SelectSQL puts the
// result into the statement text.
QString TSzamlaFeladas::GetDatumFieldName() const
{
  return DatumJelleg == 1 ? QStringLiteral("SZ_TELJIDO") : QStringLiteral("SZ_KELTE");
}

QString TSzamlaFeladas::GetOrderFieldName() const
{
  return OrderIndex == 1 ? QStringLiteral("SZ_TELJIDO") : OrderIndex == 2 ? QStringLiteral("SZ_KELTE") : QStringLiteral("SZAMLASZAM");
}

// SzamlaTipus is a bit mask in which bit 0 stands for type 1 and bit 3 for type 4: 5 is binary
// 0101 and gives "1, 3". A mask of 0 or above 15 falls back to "1", so the "in (...)" list is
// never empty.
QString TSzamlaFeladas::GetSzamlaTipusok() const
{
  if (SzamlaTipus < 1 || SzamlaTipus > 15)
    return QStringLiteral("1");
  QStringList l;
  for (int b = 0; b < 4; ++b)
    if (SzamlaTipus & (1 << b))
      l << QString::number(b + 1);
  return l.join(QStringLiteral(", "));
}

// For a sale (-1) the two flags matter only with type 1, and both together give 20. For a purchase
// (1) reverse charge is decided first: type 2 gives 4 with it and 3 without it. Every combination
// not named gives 20. AddTetelLines tests the value 3 to find the credit side of a purchase's VAT,
// so a change here changes accounts too.
int TSzamlaFeladas::AfaTipus(int AIrany, int ASzamlaTipus, bool AForditottAfa, bool AHatarozott)
{
  if (AIrany == -1) {
    switch (ASzamlaTipus) {
    case 1:
      return AForditottAfa && AHatarozott ? 20 : AForditottAfa ? 4 : AHatarozott ? 5 : 1;
    case 2:
      return 3;
    case 3:
      return 2;
    case 4:
      return 1;
    default:
      return 20;
    }
  }
  if (AIrany == 1) {
    if (AForditottAfa)
      return ASzamlaTipus >= 1 && ASzamlaTipus <= 4 ? 4 : 20;
    switch (ASzamlaTipus) {
    case 1:
      return AHatarozott ? 5 : 1;
    case 2:
      return 3;
    case 3:
      return 2;
    default:
      return 20;
    }
  }
  return 20;
}

QString TSzamlaFeladas::VeglegesText()
{
  return QStringLiteral("A számla főkönyvi feladása már végleges, nem adható fel újra.");
}

// Extends the stored statement, which must already have a where clause and call the invoice table
// S, since each condition is added with "and". Both selections of a run come from here: the
// invoices that may be posted, and with AVeglegesek those that may not be posted again.
QString TSzamlaFeladas::SelectSQL(bool AVeglegesek) const
{
  QString sql = ShellSQLStore().GetSQL(QStringLiteral("Feladas\\szamlafeladas_sel")).trimmed();
  if (sql.isEmpty())
    ZEF_RAISE(EFeladasException, QStringLiteral("Named statement not found: Feladas\\szamlafeladas_sel"));
  // Only numbers and the fixed column names below go into the text; values are bound.
  if (Irany != 0)
    sql += QStringLiteral("\r\n  and S.IRANY = %1").arg(Irany);
  sql += QStringLiteral("\r\n  and S.SZAMLATIPUS_ID in (%1)").arg(GetSzamlaTipusok());
  // The first branch finds invoices linked to an undeleted entry with ELOROGZITES = 0. The second
  // keeps out an invoice with any link at all. The third, for posting again, keeps out exactly
  // what the first finds, so an invoice whose entry has ELOROGZITES = 1 comes back.
  if (AVeglegesek)
    sql += QStringLiteral("\r\n  and exists (select K.KONYVELES_ID from FELADAS_SZAMLAK F join KONYVELESEK K on "
                          "(K.KONYVELES_ID = F.KONYVELES_ID and K.ELOROGZITES = 0 and K.TOROLT = 0) where F.SZAMLA_ID = "
                          "S.SZAMLA_ID)");
  else if (!UjraFelad)
    sql += QStringLiteral("\r\n  and not exists (select F.SZAMLA_ID from FELADAS_SZAMLAK F  where F.SZAMLA_ID = S.SZAMLA_ID)");
  else
    sql += QStringLiteral("\r\n  and not exists (select K.KONYVELES_ID from FELADAS_SZAMLAK F join KONYVELESEK K on "
                          "(K.KONYVELES_ID = F.KONYVELES_ID and K.ELOROGZITES = 0 and K.TOROLT = 0) where F.SZAMLA_ID = "
                          "S.SZAMLA_ID)");
  sql += QStringLiteral("\r\norder by S.%ORDER_FIELD_NAME%");
  // The names are filled in last because the order by added just above carries a placeholder as
  // well.
  sql.replace(QStringLiteral("%DATE_FIELD_NAME%"), GetDatumFieldName());
  sql.replace(QStringLiteral("%ORDER_FIELD_NAME%"), GetOrderFieldName());
  return sql;
}

TKonyvelesItem &TSzamlaFeladas::ProcessKonyvelesItem(bool AIsKeszpenzes)
{
  TKonyvelesItem &k = TCustomFokonyviFeladas::ProcessKonyvelesItem();
  // The cash journal is used only for a cash invoice and only when one is set; -1 means none, and
  // the ordinary journal takes its place.
  k.Set(u"NAPLO_ID", Variant(AIsKeszpenzes && KpNaploID() != -1 ? KpNaploID() : NaploID()));
  return k;
}

TKonyvelesTetelCsoportItem &TSzamlaFeladas::ProcessKonyvelesTetelCsoportItem(TKonyvelesItem &AItem,
                                                                              const QString &ASzamlaszam)
{
  TKonyvelesTetelCsoportItem &cs = TCustomFokonyviFeladas::ProcessKonyvelesTetelCsoportItem(AItem);
  cs.Set(u"MEGNEVEZES", Variant(QStringLiteral("Feladott számla - ") + ASzamlaszam));
  cs.Set(u"SZAMLASZAM", Variant(ASzamlaszam));
  // The base currency is set here because the amount in base currency of each later line is
  // decided by comparing with it.
  cs.Set(u"BASEPENZNEM_ID", Variant(Uzletiev_PenznemID()));
  return cs;
}

// Writes one line from FSzamlaTetelParams, so accounts, amount and VAT key must be set there
// before the call. The group must already carry ARFOLYAM_BASE, which is read for the conversion.
TKonyvelestetelItem &TSzamlaFeladas::ProcessKonyvelestetelItem(TKTetelGazdesemCsoportItem &AItem,
                                                               const TFeladasTetel &ATetel)
{
  const TSzamlaTetelParams &p = FSzamlaTetelParams;
  TKonyvelestetelItem &t = TCustomFokonyviFeladas::ProcessKonyvelestetelItem(AItem);
  t.Set(u"T_FKVSZ", p.T_FKVSZ);
  t.Set(u"K_FKVSZ", p.K_FKVSZ);
  // The sign is dropped: a negative item is expressed by exchanging the debit and credit accounts,
  // not by a negative amount.
  const Currency osszeg = Abs(ToCurrency(p.FOsszeg));
  t.Set(u"OSSZEG_KONYVEL", Money(osszeg));
  t.Set(u"GYKOD_MUNKASZAM_ID", p.GYKOD_MUNKASZAM_ID);
  t.Set(u"GYKOD_KOLTSEGHELY_ID", p.GYKOD_KOLTSEGHELY_ID);
  t.Set(u"GYKOD_KOLTSEGVISELO_ID", p.GYKOD_KOLTSEGVISELO_ID);
  if (p.KellAFA) {
    t.Set(u"AFAKULCS_ID", p.AFAKulcsID);
    t.Set(u"AFABONTAS_ID", p.AFABontasID);
  }
  const TKonyvelesTetelCsoportItem &cs = AItem.TetelCsoport();
  const Variant base = cs.Get(u"BASEPENZNEM_ID");
  // An invoice in another currency is converted by its own rate divided by the base rate: 100 at
  // rate 390 and base rate 1 gives 39000. A missing rate counts as 1, and so does a base rate of
  // 0, which would otherwise divide by zero.
  if (!base.IsNull() && base.AsInteger() != p.PenznemID) {
    const long double rate = p.Arfolyam.IsNull() ? 1.0L : p.Arfolyam.AsCurrency().ToLongDouble();
    const Variant gb = AItem.Get(u"ARFOLYAM_BASE");
    long double rb = gb.IsNull() ? 1.0L : gb.AsCurrency().ToLongDouble();
    if (rb == 0)
      rb = 1;
    t.Set(u"OSSZEG_BASE", Money(Currency::FromDouble(std::fabs(osszeg.ToLongDouble() * rate / rb))));
  } else
    t.Set(u"OSSZEG_BASE", Money(osszeg));
  // The statistics of goods crossing a border go on the lines of VAT-typed accounts.
  if (!ATetel.FBesorolasiRend_ID.IsNull() && Context().AccountKind) {
    bool vat = false;
    // One account of either side with Afatipus 1 or 2 is enough. The lines are mostly one-sided,
    // so the empty side is passed over before the lookup.
    for (const Variant *a : {&p.T_FKVSZ, &p.K_FKVSZ}) {
      if (a->IsNull() || Text(*a).isEmpty())
        continue;
      const TFeladasAccountKind kind = Context().AccountKind(UzletievID(), Text(*a));
      if (kind.Found && !kind.Afatipus.IsNull() && (kind.Afatipus.AsInteger() == 1 || kind.Afatipus.AsInteger() == 2))
        vat = true;
    }
    if (vat) {
      t.Set(u"BESOROLASIREND_ID", ATetel.FBesorolasiRend_ID);
      // FNSuly is used only when FBSuly is null; a weight of 0 is kept as given.
      t.Set(u"SULYKG", ATetel.FBSuly.IsNull() ? ATetel.FNSuly : ATetel.FBSuly);
    }
  }
  return t;
}

// Finds the VAT breakdown row for a key and a pair of accounts, remembering the answer for the
// run. ANegated asks with the key's negative, so key 5 is looked up as -5, a separate row.
Variant TSzamlaFeladas::AfaBontas(const TSzamlaAdat &ASz, const Variant &AKulcs, bool ANegated, const QString &AT,
                                  const QString &AK)
{
  if (AKulcs.IsNull())
    return Variant::Null();
  const int kulcs = ANegated ? -AKulcs.AsInteger() : AKulcs.AsInteger();
  const auto key = std::make_tuple(UzletievID(), kulcs, ASz.SzamlaJelleg, ASz.AfaTipusValue, AT, AK);
  auto it = FAfaBontasCache.find(key);
  if (it == FAfaBontasCache.end()) {
    const Variant v = AfaBontasLookup ? AfaBontasLookup(UzletievID(), kulcs, ASz.SzamlaJelleg, ASz.AfaTipusValue, AT, AK)
                                      : Variant::Null();
    // A miss is remembered as 0 and given back as null, so a combination without a breakdown is
    // not looked up again for every item.
    it = FAfaBontasCache.emplace(key, v.IsNull() ? 0 : v.AsInteger()).first;
  }
  return it->second == 0 ? Variant::Null() : Variant(it->second);
}

bool TSzamlaFeladas::NettoBontasNegalt(const TSzamlaAdat &ASz, const TFeladasTetel &ATetel) const
{
  // Only a purchase's net asks with the negated key: the breakdown defaults name a sale's
  // rows under the key itself, so a sale under reverse charge or to the EU with a taxed key
  // asking with the negated one found none and its base never reached the VAT return.
  return ASz.Szallito && ATetel.FAfaKulcs_IsNotNulla;
}

// Writes one item as one-sided lines. A sale of net 100 and VAT 27 gives 127 debit on the partner,
// 100 credit on the product account and 27 credit on the VAT account; a purchase has the sides the
// other way round. An item under reverse charge or from the EU can get a further VAT line. The
// caller must hand over FSzamlaTetelParams freshly reset, because the gross line relies on empty
// collection codes.
void TSzamlaFeladas::AddTetelLines(TSzamlaAdat &ASz, TKTetelGazdesemCsoportItem &AGroup, TFeladasTetel &ATetel)
{
  TSzamlaTetelParams &p = FSzamlaTetelParams;
  const TFeladasConfig &cfg = FeladasConfig();
  const bool swap = ATetel.FIsForditaniKellAzFKSZt;
  // The exchange is asked for on each line anew, since the accounts are set again before every
  // line. It must come after they are set and before the line is written.
  auto line = [&] {
    p.Command_FKSZ_felcserel(swap);
    ProcessKonyvelestetelItem(AGroup, ATetel);
  };
  // Gross.
  p.SetOsszeg(Variant(ATetel.FBrutto));
  p.T_FKVSZ = ASz.Vevo ? Fkvsz(ASz.FkszPartner) : Variant::Null();
  p.K_FKVSZ = ASz.Vevo ? Variant::Null() : Fkvsz(ASz.FkszPartner);
  p.KellAFA = false;
  line();
  // Net: only it carries the collection codes.
  p.AFABontasID = Variant::Null();
  p.SetOsszeg(Variant(ATetel.FNetto));
  const QString tNet = ASz.Vevo ? QString() : ATetel.FTermek_FKSZ, kNet = ASz.Vevo ? ATetel.FTermek_FKSZ : QString();
  p.T_FKVSZ = Fkvsz(tNet);
  p.K_FKVSZ = Fkvsz(kNet);
  p.KellAFA = true;
  p.AFAKulcsID = ATetel.FAfaKulcs_ID;
  p.GYKOD_MUNKASZAM_ID = ATetel.FGYKOD_MUNKASZAM_ID;
  p.GYKOD_KOLTSEGHELY_ID = ATetel.FGYKOD_KOLTSEGHELY_ID;
  p.GYKOD_KOLTSEGVISELO_ID = ATetel.FGYKOD_KOLTSEGVISELO_ID;
  // The breakdown is looked up by the net accounts before any exchange, and the VAT lines below
  // use the same pair.
  p.AFABontasID = AfaBontas(ASz, ATetel.FAfaKulcs_ID, NettoBontasNegalt(ASz, ATetel), tNet, kNet);
  line();
  // Without this the VAT lines would carry the collection codes too and the amounts would be
  // counted there twice over.
  p.Clear_Gyujtokodok();
  // A reverse-charge or EU item without VAT of its own gets it computed.
  const int dec = AGroup.TetelCsoport().Get(u"KEREKITES_KONYVEL").IsNull()
                      ? 0
                      : AGroup.TetelCsoport().Get(u"KEREKITES_KONYVEL").AsInteger();
  // Such an item has no VAT in its gross, so the gross serves as the base: 1000 with a 27 percent
  // key gives 270, rounded half up to the decimals of the group. FAfa itself stays zero and the
  // result goes to FAfa_Calc.
  if (ASz.ForditottOrEU && ATetel.FAfa == Currency() && ATetel.FAfaKulcs_IsNotNulla)
    ATetel.FAfa_Calc = Currency::FromDouble(
        Kerekit(dec, kmHalfUp, ATetel.FBrutto.ToLongDouble() * ATetel.FAfaKulcs.ToLongDouble() / 100.0L));
  const bool szallitoForditott = ASz.Szallito && ASz.ForditottOrEU && ATetel.FAfaKulcs_IsNotNulla;
  const Currency afa = ASz.ForditottOrEU && ATetel.FAfa == Currency() && ATetel.FAfa_Calc != Currency()
                           ? ATetel.FAfa_Calc
                           : ATetel.FAfa;
  // An item without VAT of its own gets this line only on a purchase under reverse charge or from
  // the EU with a non-zero key. A sale of that kind ends with its gross and net lines.
  if (ATetel.FAfa != Currency() || szallitoForditott) {
    QString t, k;
    if (ASz.Forditott) {
      t = ASz.Vevo ? ASz.FkszAfa : cfg.Afa->FkvszBeszerzes;
      k = ASz.Vevo ? ASz.FkszForditottAfa : cfg.Specialis->FkvszForditottAFA;
    } else if (ASz.Vevo)
      k = ASz.FkszAfa;
    else {
      t = ASz.FkszAfa;
      // The value 3 on a purchase is the EU case without the reverse-charge flag; it gets the same
      // credit account as reverse charge, which the second VAT line then clears.
      if (ASz.AfaTipusValue == 3)
        k = cfg.Specialis->FkvszForditottAFA;
    }
    p.T_FKVSZ = Fkvsz(t);
    p.K_FKVSZ = Fkvsz(k);
    p.KellAFA = true;
    p.AFAKulcsID = ATetel.FAfaKulcs_ID;
    p.AFABontasID = AfaBontas(ASz, ATetel.FAfaKulcs_ID, false, tNet, kNet);
    p.SetOsszeg(Variant(afa));
    line();
  }
  // The second half of the buyer's own VAT. With 270, the first line debits purchase VAT against
  // the reverse-charge account and this one debits that account against sales VAT, so the account
  // in between ends at zero. The negated key gives the payable side its own breakdown.
  if (szallitoForditott) {
    p.T_FKVSZ = Fkvsz(cfg.Specialis->FkvszForditottAFA);
    p.K_FKVSZ = Fkvsz(cfg.Afa->FkvszErtekesites);
    p.KellAFA = true;
    p.AFAKulcsID = ATetel.FAfaKulcs_ID;
    p.AFABontasID = AfaBontas(ASz, ATetel.FAfaKulcs_ID, true, tNet, kNet);
    p.SetOsszeg(Variant(afa));
    line();
  }
}

// Builds the whole entry of the invoice on the current row of ADs and does not move that row. The
// two account numbers belong to the ordinary and the cash journal and are needed only for the
// rounding line.
void TSzamlaFeladas::LoadSzamla(zef::TzefDataSet &ADs, const QString &ANaploFkvsz, const QString &AKpNaploFkvsz)
{
  auto f = [&](const char *AName) { return ADs.FieldByName(QString::fromLatin1(AName)).Value(); };
  const TFeladasConfig &cfg = FeladasConfig();
  TSzamlaAdat sz;
  sz.ID = f("SZAMLA_ID").AsInteger();
  sz.Szamlaszam = Text(f("SZAMLASZAM"));
  sz.Irany = f("IRANY").AsInteger();
  sz.Tipus = f("SZAMLATIPUS_ID").AsInteger();
  sz.Penznem = f("PENZNEM_ID").AsInteger();
  // Direction -1 is a sale and 1 a purchase; most choices of account side below follow from these
  // two flags.
  sz.Vevo = sz.Irany == -1;
  sz.Szallito = sz.Irany == 1;
  sz.EU = sz.Tipus == 2;
  sz.Forditott = Flag(f("FORDITOTTAFA"));
  sz.ForditottOrEU = sz.Forditott || sz.EU;
  const int jelleg = f("SZAMLAJELLEG_ID").AsInteger();
  sz.StornoOrHelyesbito = jelleg == 2 || jelleg == 3;
  sz.Keszpenzes = Flag(f("KP"));
  sz.Eloleg = Flag(f("ELOLEG"));
  sz.Kerekites = ToCurrency(f("SZ_KEREKITES"));
  sz.FkszAfa = sz.Vevo ? cfg.Afa->FkvszErtekesites : cfg.Afa->FkvszBeszerzes;
  sz.FkszForditottAfa = sz.Forditott && !sz.Vevo ? cfg.Specialis->FkvszForditottAFA : QString();
  sz.FkszPartner = GetPartnerFkvsz(sz.Tipus, sz.Irany, sz.Penznem, f("FIZMOD_ID"), f("FKVSZ_VEVO"), f("FKVSZ_SZALLITO"));
  sz.AfaTipusValue = AfaTipus(sz.Irany, sz.Tipus, sz.Forditott, Flag(f("HATAROZOTT")));
  sz.SzamlaJelleg = sz.Vevo ? 1 : 2;
  sz.Arfolyam = f("ARFOLYAM");
  sz.ArfolyamBase = f("ARFOLYAM_BASE");
  QString megnevezes = QStringLiteral("Feladás OSZ-ból (") + sz.Szamlaszam + u')';
  const QString eredeti = Text(f("EREDETI_SZAMLASZAM"));
  if (sz.StornoOrHelyesbito && !eredeti.isEmpty())
    megnevezes += QStringLiteral(" Eredeti szla.: ") + eredeti;

  // The entry.
  TKonyvelesItem &k = ProcessKonyvelesItem(sz.Keszpenzes);
  k.BizonylatID = Variant(sz.ID);
  k.Set(u"MEGNEVEZES", Variant(megnevezes));
  k.Set(u"KONYVELESDATUMA", f("SZ_KELTE"));
  k.Set(u"BIZONYLATSZAM", Variant(sz.Szamlaszam));
  // An earlier posting is noted on the entry, and GetFeladasTorloSQL later uses these three values
  // to decide what to delete.
  if (!f("KONYVELES_ID").IsNull()) {
    k.BizonylatFeladva = true;
    k.FeladottKonyvelesID = f("KONYVELES_ID");
    k.FeladasElorogzitesben = Flag(f("ELOROGZITES"));
  }
  try {
    // The item group.
    TKonyvelesTetelCsoportItem &cs = ProcessKonyvelesTetelCsoportItem(k, sz.Szamlaszam);
    cs.Set(u"EFTDATUM", f("SZ_TELJIDO"));
    cs.Set(u"AFADATUM", f("SZ_ELTEROAFATELJIDO").IsNull() ? f("SZ_TELJIDO") : f("SZ_ELTEROAFATELJIDO"));
    cs.Set(u"ELKESETTSZAMLA", Flag16(f("UTOLAGOSROGZITES")));
    cs.Set(u"FSZJELLEG", Variant(sz.SzamlaJelleg));
    cs.Set(u"FIZETESIMOD_ID", f("FIZMOD_ID"));
    cs.Set(u"PARTNER_ID", f("PARTNER_ID"));
    cs.Set(u"PBANKSZAMLA_ID", f("P_BANKSZAMLA_ID"));
    cs.Set(u"PENZFORGALMI", Flag16(f("PENZFORGALMI")));
    cs.Set(u"SZ_KELTE", f("SZ_KELTE"));
    cs.Set(u"SZ_FIZHAT", f("SZ_FIZHAT"));
    cs.Set(u"AFATIPUS", Variant(sz.AfaTipusValue));
    cs.Set(u"EREDETISZAMLA_SZAMA", eredeti.isEmpty() ? Variant::Null() : Variant(eredeti));
    cs.Set(u"KONYVELPENZNEM_ID", Variant(sz.Penznem));
    // The period counts only when both ends are given; with one end missing both become
    // SZ_TELJIDO.
    const bool szvt = !f("SZVT_TELJIDO1").IsNull() && !f("SZVT_TELJIDO2").IsNull();
    cs.Set(u"SZVT_TELJIDO1", szvt ? f("SZVT_TELJIDO1") : f("SZ_TELJIDO"));
    cs.Set(u"SZVT_TELJIDO2", szvt ? f("SZVT_TELJIDO2") : f("SZ_TELJIDO"));
    if (!f("ADOZASIFORMA_ID").IsNull()) {
      const int ado = f("ADOZASIFORMA_ID").AsInteger();
      cs.Set(u"KATA_ADOZO", Variant(int16_t(ado == 3 ? 1 : 0)));
      cs.Set(u"EVA_ADOZO", Variant(int16_t(ado == 2 ? 1 : 0)));
    }

    // The items, merged where asked.
    TFeladasTetel_List tetelek(OsszesitesNeve);
    // Normally the batch read by LoadToKonyvelesCollection already holds this invoice. Reading it
    // alone replaces the whole batch.
    if (!FTetelek.RecNos.count(sz.ID))
      LoadTetelek({sz.ID});
    zef::TzefDataSet *ti = FTetelek.Rows.get();
    for (const int rec : FTetelek.RecNos[sz.ID]) {
      if (WizardCancelled())
        break;
      ti->SetRecNo(rec);
      auto g = [&](const char *AName) { return ti->FieldByName(QString::fromLatin1(AName)).Value(); };
      auto t = std::make_unique<TFeladasTetel>();
      t->FID = g("SZAMLATETEL_ID").AsInteger();
      t->FBrutto = ToCurrency(g("BRUTTO"));
      t->FNetto = ToCurrency(g("NETTO"));
      t->FAfa = ToCurrency(g("AFA"));
      t->FAfaKulcs_ID = g("AFAKULCS_ID");
      if (!t->FAfaKulcs_ID.IsNull()) {
        const int id = t->FAfaKulcs_ID.AsInteger();
        // Each VAT key is read once per run. A key not found in the table counts as 0 percent, so
        // the item is treated like one with a zero key.
        auto it = FAfaKulcsMertek.find(id);
        if (it == FAfaKulcsMertek.end()) {
          zef::TzefDataSetPtr r = ReadResult(QStringLiteral("select KULCS from AFAKULCSOK where AFAKULCS_ID = :ID"),
                                             {QStringLiteral("ID")}, {Variant(id)});
          r->First();
          it = FAfaKulcsMertek
                   .emplace(id, r->IsEmpty() ? Currency() : ToCurrency(r->FieldByName(QStringLiteral("KULCS")).Value()))
                   .first;
        }
        t->FAfaKulcs = it->second;
      }
      t->FAfaKulcs_IsNotNulla = t->FAfaKulcs != Currency();
      t->FIsElolegFelhasznalas = !g("ELOLEGSZAMLA_ID").IsNull();
      // Debit and credit change places for a negative ordinary item, and for the use of an advance
      // unless the invoice is a cancelling or correcting one. For an advance the sign of the
      // amount plays no part.
      t->FIsForditaniKellAzFKSZt = (!t->FIsElolegFelhasznalas && t->FBrutto < Currency()) ||
                                   (t->FIsElolegFelhasznalas && !sz.StornoOrHelyesbito);
      t->FIsSzolgaltatas = Flag(g("SZOLGALTATAS"));
      t->FTermek_FKSZ = GetTermekFkvsz(sz.Tipus, sz.Irany, !t->FIsSzolgaltatas, sz.Eloleg, t->FIsElolegFelhasznalas,
                                       g("FKVSZ"), g("TERMEK_FKVSZ"), g("TERMEK_FKVSZ_KOLTSEG"));
      t->FBesorolasiRend_ID = g("BESOROLASIREND_ID");
      t->FBSuly = g("B_SULY");
      t->FNSuly = g("N_SULY");
      t->FMegnevezes = Text(g("MEGNEVEZES"));
      t->FGYKOD_MUNKASZAM_ID = g("GYKOD_MUNKASZAM_ID");
      t->FGYKOD_KOLTSEGHELY_ID = g("GYKOD_KOLTSEGHELY_ID");
      t->FGYKOD_KOLTSEGVISELO_ID = g("GYKOD_KOLTSEGVISELO_ID");
      tetelek.AddOrItemFree(std::move(t));
    }
    for (int i = 0; i < tetelek.Count(); ++i) {
      if (WizardCancelled())
        ZEF_RAISE(EFeladasUserInterrupt, QStringLiteral("Feladást a felhasználó megszakította."));
      TFeladasTetel &t = tetelek[i];
      // A fresh record for each item keeps accounts, VAT key and collection codes of the item
      // before from reaching this one. The rates are put on the group before the lines, which read
      // them.
      FSzamlaTetelParams = TSzamlaTetelParams();
      FSzamlaTetelParams.Kelte = f("SZ_KELTE").AsDateTime();
      FSzamlaTetelParams.Arfolyam = sz.Arfolyam;
      FSzamlaTetelParams.PenznemID = sz.Penznem;
      TKTetelGazdesemCsoportItem &g = ProcessKTetelGazdesemCsoportItem(cs);
      g.Set(u"CSOP_MEGNEVEZES", Variant(t.FMegnevezes));
      g.Set(u"ARFOLYAM_BASE", sz.ArfolyamBase);
      g.Set(u"ARFOLYAM_KONYVEL", sz.Arfolyam);
      AddTetelLines(sz, g, t);
    }
    // A stop during reading only leaves the loop above with part of the items; raising here, still
    // inside the try, removes the entry instead of keeping it incomplete.
    if (WizardCancelled())
      ZEF_RAISE(EFeladasUserInterrupt, QStringLiteral("Feladást a felhasználó megszakította."));

    // The cash rounding of the payable.
    const int dec = cs.Get(u"KEREKITES_KONYVEL").IsNull() ? 0 : cs.Get(u"KEREKITES_KONYVEL").AsInteger();
    const Currency kerekites = Abs(sz.Kerekites);
    // The test uses the rounded value: with 0 decimals a difference of 0.4 gives no line, while 2
    // does.
    if (Kerekit(dec, kmHalfUp, kerekites.ToLongDouble()) > 0) {
      InsKerekites = true;
      TKTetelGazdesemCsoportItem &g = ProcessKTetelGazdesemCsoportItem(cs);
      g.Set(u"CSOP_MEGNEVEZES", Variant(QStringLiteral("Kerekítés")));
      QString t, kk;
      // The amount is already without sign, so the direction of the rounding is passed separately
      // and the accounts are chosen by it.
      GetKerekitesiFkvSzamok(TFokonyviFeladasType::ffSzamla, sz.Irany, sz.Tipus, sz.Penznem, sz.Keszpenzes,
                             sz.Kerekites < Currency(), Fkvsz(ANaploFkvsz), Fkvsz(AKpNaploFkvsz), t, kk);
      // The base version is called on purpose: the one of this class would fill the line from
      // FSzamlaTetelParams, which still holds the last item.
      TKonyvelestetelItem &l = TCustomFokonyviFeladas::ProcessKonyvelestetelItem(g);
      l.Set(u"T_FKVSZ", Fkvsz(t));
      l.Set(u"K_FKVSZ", Fkvsz(kk));
      l.Set(u"OSSZEG_KONYVEL", Money(kerekites));
      Currency base = kerekites;
      if (cs.Get(u"BASEPENZNEM_ID").AsInteger() != cs.Get(u"KONYVELPENZNEM_ID").AsInteger()) {
        const long double rk = sz.Arfolyam.IsNull() ? 1.0L : sz.Arfolyam.AsCurrency().ToLongDouble();
        long double rb = sz.ArfolyamBase.IsNull() ? 1.0L : sz.ArfolyamBase.AsCurrency().ToLongDouble();
        if (rb == 0)
          rb = 1;
        base = Currency::FromDouble(kerekites.ToLongDouble() * rk / rb);
      }
      l.Set(u"OSSZEG_BASE", Money(base));
    }
  } catch (...) {
    // A half-built invoice is not written: its entry (and so its link) goes.
    Konyvelesek().Remove(&k);
    // The reason goes on to LoadToKonyvelesCollection, which logs it or ends the run. k no longer
    // refers to a usable entry here.
    throw;
  }
  // Reached only by a complete invoice, so each one is logged once: here, or as an error by the
  // caller.
  const QString w = TakeWarnings();
  LogRecord(sz.ID, sz.Szamlaszam, w, w.isEmpty() ? TLogStatus::lsProcessed : TLogStatus::lsProcessedWarning);
}

// Reads the items of several invoices at once and notes for each invoice the record numbers of its
// rows. It replaces the batch before it. ASzamlak must not be longer than TetelekPerRead, since
// further ids would not be bound and would look like invoices without items.
void TSzamlaFeladas::LoadTetelek(const std::vector<int> &ASzamlak)
{
  // One statement text for every read: the list always has TetelekPerRead places.
  QString sql = ShellSQLStore().GetSQL(QStringLiteral("Feladas\\szamlafeladastetel_sel"));
  if (sql.isEmpty())
    ZEF_RAISE(EFeladasException, QStringLiteral("Named statement not found: Feladas\\szamlafeladastetel_sel"));
  QStringList names, marks;
  QList<Variant> values;
  for (int i = 0; i < TetelekPerRead; ++i) {
    names << QStringLiteral("I%1").arg(i + 1);
    marks << u':' + names.back();
    // Places left over are bound as null, which matches no row in an "in" list.
    values << (size_t(i) < ASzamlak.size() ? Variant(ASzamlak[size_t(i)]) : Variant::Null());
  }
  sql.replace(QStringLiteral("%SZAMLA_IDS%"), marks.join(QStringLiteral(", ")));
  FTetelek.RecNos.clear();
  FTetelek.Rows = ReadResult(sql, names, values);
  // Every id asked for gets an entry even without rows, so LoadSzamla sees that it was read and
  // does not read it again.
  for (const int id : ASzamlak)
    FTetelek.RecNos[id];
  zef::TzefDataSet &rows = *FTetelek.Rows;
  const zef::TzefField &szamla = rows.FieldByName(QStringLiteral("SZAMLA_ID"));
  for (rows.First(); !rows.Eof(); rows.Next())
    FTetelek.RecNos[szamla.Value().AsInteger()].push_back(rows.RecNo());
}

// Runs the posting: it logs the invoices already final, selects the rest and builds them one by
// one until the end or a stop by the user.
void TSzamlaFeladas::LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo)
{
  // The remembered rates and breakdowns last for one run, so a change in the tables is seen by the
  // next.
  FAfaBontasCache.clear();
  FAfaKulcsMertek.clear();
  auto naploFkvsz = [this](int ANaplo) {
    zef::TzefDataSetPtr ds = ReadResult(QStringLiteral("select FOKONYVISZAM from NAPLOK where NAPLO_ID = :NAPLO_ID"),
                                        {QStringLiteral("NAPLO_ID")}, {Variant(ANaplo)});
    ds->First();
    return ds->IsEmpty() ? QString() : Text(ds->FieldByName(QStringLiteral("FOKONYVISZAM")).Value());
  };
  const QString naplo = naploFkvsz(NaploID());
  const QString kpNaplo = KpNaploID() != -1 ? naploFkvsz(KpNaploID()) : QString();
  const Variant devker = TFirmConfig::Instance().CurrentFirmArfolyamDevKer;
  // Both selections share the same bound values, so the final invoices reported and the ones
  // posted come from the same firm and interval.
  auto select = [&](bool AVeglegesek) {
    return Controller().ExecSQLResult(
        SelectSQL(AVeglegesek),
        {QStringLiteral("CEG_ID"), QStringLiteral("DATUMTOL"), QStringLiteral("DATUMIG"), QStringLiteral("BASEPENZNEM_ID"),
         QStringLiteral("DEVKER_ID")},
        {Variant(Context().CegID), Variant(DatumTol()), Variant(DatumIg()), Variant(Uzletiev_PenznemID()),
         devker.IsNull() ? Variant(0) : devker});
  };
  // Asked to post again, an invoice the ledger has made final is refused by name.
  if (UjraFelad) {
    zef::TzefDataSetPtr v = select(true);
    for (v->First(); !v->Eof(); v->Next())
      LogRecord(v->FieldByName(QStringLiteral("SZAMLA_ID")).Value().AsInteger(),
                Text(v->FieldByName(QStringLiteral("SZAMLASZAM")).Value()), VeglegesText(), TLogStatus::lsError);
  }
  zef::TzefDataSetPtr ds = select(false);
  std::vector<int> szamlak;
  // The ids are collected in a first pass so that a batch can be read ahead; the second pass
  // starts again from the first row, in the same order.
  for (ds->First(); !ds->Eof(); ds->Next())
    szamlak.push_back(ds->FieldByName(QStringLiteral("SZAMLA_ID")).Value().AsInteger());
  FTetelek = TTetelek();
  size_t next = 0;
  for (ds->First(); !ds->Eof() && !WizardCancelled(); ds->Next(), ++next) {
    // next moves together with the row, so it is also the row's place in szamlak. A batch is read
    // at 0, TetelekPerRead, twice that and so on, and the last may be shorter.
    if (next % TetelekPerRead == 0)
      LoadTetelek(std::vector<int>(szamlak.begin() + std::ptrdiff_t(next),
                                   szamlak.begin() + std::ptrdiff_t(std::min(szamlak.size(), next + TetelekPerRead))));
    const int id = ds->FieldByName(QStringLiteral("SZAMLA_ID")).Value().AsInteger();
    const QString szam = Text(ds->FieldByName(QStringLiteral("SZAMLASZAM")).Value());
    if (AShowInfo)
      AShowInfo(QStringLiteral("Feldolgozás alatt: ") + szam);
    // Both belong to one invoice; cleared here, so nothing is carried over from an invoice that
    // failed halfway.
    InsKerekites = false;
    ClearWarnings();
    try {
      LoadSzamla(*ds, naplo, kpNaplo);
    } catch (const EFeladasUserInterrupt &) {
      return;
    } catch (const zef::Exception &e) {
      LogRecord(id, szam, e.Message(), TLogStatus::lsError);
    } catch (const std::exception &e) {
      LogRecord(id, szam, QString::fromUtf8(e.what()), TLogStatus::lsError);
    }
  }
}

// Gives the row that ties the new entry to its invoice, once with the values in the text and once
// with places. The parameters must follow the order of the columns: entry, invoice, user, firm.
std::vector<TFeladasSQL> TSzamlaFeladas::GetFeladasBejegyzoSQL(TKonyvelesItem &AKonyveles)
{
  const int konyveles = AKonyveles.Key();
  const int szamla = AKonyveles.BizonylatID.IsNull() ? 0 : AKonyveles.BizonylatID.AsInteger();
  const int user = Context().UserID, ceg = Context().CegID;
  TFeladasSQL s(QStringLiteral(" insert into FELADAS_SZAMLAK (DATUM, KONYVELES_ID, SZAMLA_ID, USER_ID, CEG_ID) "
                               "values('Now',%1,%2,%3,%4);")
                    .arg(konyveles)
                    .arg(szamla)
                    .arg(user)
                    .arg(ceg));
  s.Bound = QStringLiteral("insert into FELADAS_SZAMLAK (DATUM, KONYVELES_ID, SZAMLA_ID, USER_ID, CEG_ID) "
                           "values('Now', ?, ?, ?, ?);");
  s.Params = {TFeladasParam{QStringLiteral("integer"), Variant(konyveles)},
              TFeladasParam{QStringLiteral("integer"), Variant(szamla)},
              TFeladasParam{QStringLiteral("integer"), Variant(user)}, TFeladasParam{QStringLiteral("integer"), Variant(ceg)}};
  return {s};
}

// Gives the statements that clear an earlier posting before the new one, or nothing for an invoice
// not posted before. The link goes first and the entry it points to second.
std::vector<TFeladasSQL> TSzamlaFeladas::GetFeladasTorloSQL(TKonyvelesItem &AKonyveles)
{
  std::vector<TFeladasSQL> l;
  if (!AKonyveles.BizonylatFeladva)
    return l;
  const int szamla = AKonyveles.BizonylatID.AsInteger();
  TFeladasSQL link(QStringLiteral(" delete from FELADAS_SZAMLAK where (SZAMLA_ID = %1);").arg(szamla));
  link.Bound = QStringLiteral("delete from FELADAS_SZAMLAK where (SZAMLA_ID = ?);");
  link.Params = {TFeladasParam{QStringLiteral("integer"), Variant(szamla)}};
  l.push_back(link);
  // The entry is deleted only if it was read with ELOROGZITES set, and the statement tests the
  // column again when it runs, so an entry made final in the meantime stays.
  if (AKonyveles.FeladasElorogzitesben && !AKonyveles.FeladottKonyvelesID.IsNull()) {
    const int old = AKonyveles.FeladottKonyvelesID.AsInteger();
    TFeladasSQL entry(
        QStringLiteral(" delete from KONYVELESEK where (coalesce(ELOROGZITES, 0) = 1) and (KONYVELES_ID = %1);").arg(old));
    entry.Bound = QStringLiteral("delete from KONYVELESEK where (coalesce(ELOROGZITES, 0) = 1) and (KONYVELES_ID = ?);");
    entry.Params = {TFeladasParam{QStringLiteral("integer"), Variant(old)}};
    l.push_back(entry);
  }
  return l;
}
