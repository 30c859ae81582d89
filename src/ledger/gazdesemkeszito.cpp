/*
 * Writes and recalculates the posting lines that belong to an item group: from an event's
 * template, from a single amount, through the settlement procedure, or by splitting VAT off an
 * existing line. The methods load rows, hand them to TKonyvelesOsszeg or TAfaKonyveles for the
 * arithmetic, and store the results. Amounts are worked out in the posting currency and carried
 * over to the base and settlement currencies by a TDevizaKor. All statements run in the caller's
 * transaction, which is started here when needed but not committed, so the caller decides whether
 * the steps stand together.
 */
#include "gazdesemkeszito.h"
#include "ledgervalues.h"

#include "afakonyveles.h"

#include "common/firmconfig.h"
#include "shell/shellsql.h"
#include "zef/common/varianthelper.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Currency;
using zef::Variant;

namespace {

using ledgervalues::isNull;

// A column the statement did not select reads as null, just like an empty one. A mistyped name
// therefore raises nothing; the helpers below simply return their default.
Variant field(zef::TzefDataSet &ADS, const char *AName)
{
  zef::TzefField *f = ADS.FindField(QString::fromLatin1(AName));
  return f ? f->Value() : Variant::Null();
}
int intField(zef::TzefDataSet &ADS, const char *AName, int ADefault = 0)
{
  const Variant v = field(ADS, AName);
  return isNull(v) ? ADefault : v.AsInteger();
}
QString strField(zef::TzefDataSet &ADS, const char *AName) { return field(ADS, AName).AsString().trimmed(); }
// Null counts as zero; use field() where the two must be told apart.
Currency moneyField(zef::TzefDataSet &ADS, const char *AName)
{
  const Variant v = field(ADS, AName);
  return isNull(v) ? Currency() : v.AsCurrency();
}
// Keeps a missing rate apart from a rate of zero, so the caller can choose the substitute.
std::optional<TRate> rateField(zef::TzefDataSet &ADS, const char *AName)
{
  const Variant v = field(ADS, AName);
  if (isNull(v))
    return std::nullopt;
  return TRate::FromVariant(v);
}
Variant rateVar(const std::optional<TRate> &ARate) { return ARate ? ARate->ToVariant() : Variant::Null(); }
// Accounts that are not filled in are stored as null, not as empty text.
Variant textOrNull(const QString &AText) { return AText.isEmpty() ? Variant::Null() : Variant(AText); }

QStringList names(std::initializer_list<const char *> ANames)
{
  QStringList l;
  for (const char *n : ANames)
    l << QString::fromLatin1(n);
  return l;
}

// The item group with its entry and journal as the builders read it.
const char *const kCsoportSQL =
    "select C.KONYVELESTETELCSOPORT_ID, C.KONYVELES_ID, C.FSZJELLEG, C.AFATIPUS, C.PARTNER_ID, C.SZ_KELTE, "
    "C.KONYVELPENZNEM_ID, C.BASEPENZNEM_ID, C.KIEGYPENZNEM_ID, C.KEREKITES_KONYVEL, C.KEREKITES_BASE, "
    "C.KEREKITES_KIEGY, C.KEREKITES_HUF, K.UZLETIEV_ID, K.CEG_ID, coalesce(N.NAPLOTIPUS_ID, -1) as NAPLOTIPUS_ID, "
    "N.FOKONYVISZAM as NAPLOFKVSZ from KONYVELESTETELCSOPORTOK C join KONYVELESEK K on K.KONYVELES_ID = "
    "C.KONYVELES_ID left join NAPLOK N on N.NAPLO_ID = K.NAPLO_ID where C.KONYVELESTETELCSOPORT_ID = :ID";

} // namespace

// Config reads the shared cache unless it is replaced. The controller and the transaction are kept
// by reference and must outlive this object.
TGazdEsemKeszito::TGazdEsemKeszito(zef::TzefDatabaseController &AController, zef::TzefTransaction &ATransaction)
  : Config([](int AUzletievID) -> const TFeladasConfig & { return TFeladasConfigCache::Instance().Get(AUzletievID); }),
    FController(AController), FTr(ATransaction)
{
}

// Runs a query in the caller's transaction and stands on the first row, so single-row callers can
// read the fields at once after testing IsEmpty. ANames and AValues are paired by position.
zef::TzefDataSetPtr TGazdEsemKeszito::Sql(const QString &ASQL, const QStringList &ANames, const QList<Variant> &AValues)
{
  if (!FController.IsTransactionActive(&FTr))
    FController.StartTransaction(&FTr);
  zef::TzefDataSetPtr ds = FController.ExecSQLResult(ASQL, ANames, AValues, &FTr);
  ds->First();
  return ds;
}

zef::TzefDataSetPtr TGazdEsemKeszito::Named(const QString &AName, const QStringList &ANames,
                                            const QList<Variant> &AValues)
{
  const QString sql = ShellSQLStore().GetSQL(AName);
  // A missing statement is reported by its name here, rather than reaching the database as empty
  // text.
  if (sql.isEmpty())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Named statement not found: ") + AName);
  return Sql(sql, ANames, AValues);
}

void TGazdEsemKeszito::Exec(const QString &ASQL, const QStringList &ANames, const QList<Variant> &AValues)
{
  if (!FController.IsTransactionActive(&FTr))
    FController.StartTransaction(&FTr);
  // deNone leaves the transaction open after the statement, so the steps that follow belong to the
  // same unit of work.
  FController.ExecSQL(ASQL, ANames, AValues, &FTr, zef::TzefTransactionEnd::deNone);
}

// Finds the rate of a currency for a day, or nothing when there is none. Currency 1 is the unit
// and gets exactly 1 without a lookup; after that GetArfolyam, if set, replaces the database.
std::optional<TRate> TGazdEsemKeszito::Rate(int APenznemID, zef::TDateTime ADatum)
{
  if (APenznemID == 1)
    return TRate::FromRaw(TRate::Scale);
  if (GetArfolyam)
    return GetArfolyam(APenznemID, ADatum);
  // Takes the newest rate not later than the day: with rates for the 3rd and the 5th, the 4th gets
  // that of the 3rd. A CegID of 0 means the current firm, while for ArfolyamDevKerID only a
  // negative value falls back to the firm's setting, 0 being a usable value.
  zef::TzefDataSetPtr ds = Sql(QStringLiteral("select first 1 ARFOLYAM from ARFOLYAMOK where CEG_ID = :C and PENZNEM_ID = "
                                              ":P and DEVKER_ID = :D and DATUM <= cast(:DATUM as date) order by DATUM desc"),
                               names({"C", "P", "D", "DATUM"}),
                               {Variant(CegID ? CegID : TFirmConfig::Instance().CurrentFirmID), Variant(APenznemID),
                                Variant(ArfolyamDevKerID >= 0 ? ArfolyamDevKerID
                                                              : zef::TVariantHelper::ToInteger(
                                                                    TFirmConfig::Instance().CurrentFirmArfolyamDevKer, 0)),
                                Variant(ADatum)});
  if (ds->IsEmpty() || ds->Fields(0).IsNull())
    return std::nullopt;
  return TRate::FromVariant(ds->Fields(0).Value());
}

// Looks an account up in the chart of the given year. Letezik tells a missing account from one
// that exists with type 0; an empty number is answered without a query.
TGazdEsemKeszito::TSzamla TGazdEsemKeszito::Szamla(int AUzletievID, const QString &AFkvsz)
{
  TSzamla s;
  if (AFkvsz.isEmpty())
    return s;
  zef::TzefDataSetPtr ds = Sql(QStringLiteral("select S.TIPUS, S.AFATIPUS from SZAMLATUKROK S join UZLETIEVEK U on "
                                              "U.UZLETIEV_ID = S.UZLETIEV_ID and U.CEG_ID = S.CEG_ID where "
                                              "S.UZLETIEV_ID = :EV and S.FOKONYVISZAMLA = :F"),
                               names({"EV", "F"}), {Variant(AUzletievID), Variant(AFkvsz)});
  if (ds->IsEmpty())
    return s;
  s.Letezik = true;
  s.Tipus = intField(*ds, "TIPUS");
  s.Afatipus = intField(*ds, "AFATIPUS");
  return s;
}

// Creates an event group under the item group, with its lines, and returns the new group's key.
// The currencies and roundings come from the item group, the rates from the request or the rate
// table. Without an event one line with no accounts is written, otherwise one line for each
// template row.
int TGazdEsemKeszito::MakeGazdEsemDetailsNew(int AKTCsoportID, const TReszletek &AR)
{
  zef::TzefDataSetPtr cs = Sql(QString::fromLatin1(kCsoportSQL), names({"ID"}), {Variant(AKTCsoportID)});
  if (cs->IsEmpty())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("A tételcsoport (ID: %1) nem található!").arg(AKTCsoportID));
  const int ev = intField(*cs, "UZLETIEV_ID"), jt = intField(*cs, "NAPLOTIPUS_ID");
  const int fsz = intField(*cs, "FSZJELLEG"), afatipus = intField(*cs, "AFATIPUS");
  // This is the test for a settlement group; it decides below whether lines get a settlement
  // amount and whether the given collecting codes go to all of them.
  const bool kiegyCsoport = (fsz == 1 || fsz == 2) && afatipus == 20;
  const QString naploFkvsz = strField(*cs, "NAPLOFKVSZ");
  const zef::TDateTime kelte = isNull(field(*cs, "SZ_KELTE")) ? zef::TDateTime() : field(*cs, "SZ_KELTE").AsDateTime();

  TDevizaKor kor;
  kor.KonyvelPenznemID = intField(*cs, "KONYVELPENZNEM_ID", 1);
  kor.BasePenznemID = intField(*cs, "BASEPENZNEM_ID", 1);
  // Left unset for null, so that having no settlement currency differs from having one.
  if (!isNull(field(*cs, "KIEGYPENZNEM_ID")))
    kor.KiegyPenznemID = intField(*cs, "KIEGYPENZNEM_ID");
  kor.KerekitesKonyvel = intField(*cs, "KEREKITES_KONYVEL");
  kor.KerekitesBase = intField(*cs, "KEREKITES_BASE");
  kor.KerekitesHuf = intField(*cs, "KEREKITES_HUF");
  if (!isNull(field(*cs, "KEREKITES_KIEGY")))
    kor.KerekitesKiegy = intField(*cs, "KEREKITES_KIEGY");

  // The rates: given ones stay; the others on the invoice date, derived from one another
  // where the currencies are one.
  const int tplPenznem = isNull(AR.GazdEsemPenznemID) ? kor.KonyvelPenznemID : AR.GazdEsemPenznemID.AsInteger();
  // The template's amounts may be in a currency of their own; if the event names none, it is the
  // posting currency. With no rate for the day the factor is 1.
  const TRate tplRate = tplPenznem != 1 ? Rate(tplPenznem, kelte).value_or(TRate::FromRaw(TRate::Scale))
                                        : TRate::FromRaw(TRate::Scale);
  // The order matters: the posting rate comes first because the base rate may copy it, and the
  // settlement rate may copy either. With posting currency 2, base 1 and settlement 2, rK is
  // looked up, rB stays empty and rS takes rK, so equal currencies cannot end up with different
  // rates.
  std::optional<TRate> rK = AR.Arfolyam_Konyvel, rB = AR.Arfolyam_Base, rS = AR.Arfolyam_Kiegy;
  if (kor.KonyvelPenznemID != 1 && !rK)
    rK = Rate(kor.KonyvelPenznemID, kelte);
  if (kor.BasePenznemID != 1 && !rB)
    rB = kor.BasePenznemID == kor.KonyvelPenznemID ? rK : Rate(kor.BasePenznemID, kelte);
  if (kor.KiegyPenznemID && *kor.KiegyPenznemID != 1 && !rS)
    rS = *kor.KiegyPenznemID == kor.KonyvelPenznemID ? rK
         : *kor.KiegyPenznemID == kor.BasePenznemID  ? rB
                                                      : Rate(*kor.KiegyPenznemID, kelte);
  // The calculation needs a value, so an absent rate becomes a default TRate here, while the row
  // inserted below keeps it as null.
  kor.ArfolyamKonyvel = rK.value_or(TRate());
  kor.ArfolyamBase = rB.value_or(TRate());
  kor.ArfolyamKiegy = rS.value_or(TRate());

  // The key is drawn before the insert because the lines refer to it and the caller gets it back.
  const int ge = int(FController.GetNextGeneratorValue(QStringLiteral("GEN_KTETELGAZDESEMCSOPORT_ID")));
  const QString ins = ShellSQLStore().GetSQL(QStringLiteral("Konyveles\\newktetelgazdesemcsoport"));
  if (ins.isEmpty())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Named statement not found: Konyveles\\newktetelgazdesemcsoport"));
  Exec(ins,
       names({"KTETELGAZDESEMCSOPORT_ID", "KONYVELESTETELCSOPORT_ID", "GAZDASAGIESEMENY_ID", "CSOP_MEGNEVEZES",
              "ARFOLYAM_BASE", "ARFOLYAM_KONYVEL", "ARFOLYAM_KIEGY"}),
       {Variant(ge), Variant(AKTCsoportID), AR.GazdEsemID, AR.GazdEsemText, rateVar(rB), rateVar(rK), rateVar(rS)});

  // Only a settlement group carries settlement amounts.
  TDevizaKor sorKor = kor;
  // Only the copy used for the lines loses the currency; the group's row above has already stored
  // its settlement rate.
  if (!kiegyCsoport)
    sorKor.KiegyPenznemID.reset();

  const QString insLine = QStringLiteral(
      "insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, GAZDASAGIESEMENYTETEL_ID, T_FKVSZ, "
      "K_FKVSZ, AFAKULCS_ID, AFABONTAS_ID, BESOROLASIREND_ID, SULYKG, OSSZEG_BASE, OSSZEG_KONYVEL, OSSZEG_KIEGY, "
      "GYKOD_MUNKASZAM_ID, GYKOD_KOLTSEGHELY_ID, GYKOD_KOLTSEGVISELO_ID) values (gen_id(GEN_KONYVELESTETEL_ID, 1), :GE, "
      ":GT, :T, :K, :AK, :AB, null, null, :OB, :OK, :OS, :M1, :M2, :M3)");
  // The values in both inserts below must follow this order; the base amount stands before the
  // posting amount.
  const QStringList lineNames = names({"GE", "GT", "T", "K", "AK", "AB", "OB", "OK", "OS", "M1", "M2", "M3"});
  const auto kiegyVar = [](const std::optional<Currency> &A) { return A ? Variant(*A) : Variant::Null(); };

  // No event means no template: the given amount goes, rounded, into a single line whose accounts
  // stay open. A base amount given by the caller replaces the converted one.
  if (isNull(AR.GazdEsemID)) {
    TSorOsszeg o = TKonyvelesOsszeg::Sor(sorKor, TKonyvelesOsszeg::Round(AR.Osszeg_Konyvel, kor.KerekitesKonyvel));
    if (AR.Osszeg_Base)
      o.Base = TKonyvelesOsszeg::Round(*AR.Osszeg_Base, kor.KerekitesBase);
    Exec(insLine, lineNames,
         {Variant(ge), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null(),
          Variant(o.Base), Variant(o.Konyvel), kiegyVar(o.Kiegy), Variant::Null(), Variant::Null(), Variant::Null()});
    return ge;
  }

  // The template is read into memory first, because the amounts are worked out for all rows
  // together. tpls, sorok and osszegek share their order, and the loop below pairs them by index.
  zef::TzefDataSetPtr tpl = Named(QStringLiteral("Gazdesem\\tetelinfo"), names({"GAZDASAGIESEMENY_ID"}), {AR.GazdEsemID});
  struct TTpl
  {
    Variant ID, Afakulcs, Afabontas, M1, M2, M3;
    TSablonSor Sor;
  };
  std::vector<TTpl> tpls;
  for (tpl->First(); !tpl->Eof(); tpl->Next()) {
    TTpl t;
    t.ID = field(*tpl, "GAZDASAGIESEMENYTETEL_ID");
    t.Afakulcs = field(*tpl, "AFAKULCS_ID");
    t.Afabontas = field(*tpl, "AFABONTAS_ID");
    t.M1 = field(*tpl, "GYKOD_MUNKASZAM_ID");
    t.M2 = field(*tpl, "GYKOD_KOLTSEGHELY_ID");
    t.M3 = field(*tpl, "GYKOD_KOLTSEGVISELO_ID");
    t.Sor.T_FKVSZ = strField(*tpl, "T_FKVSZ");
    t.Sor.K_FKVSZ = strField(*tpl, "K_FKVSZ");
    t.Sor.Ertek = moneyField(*tpl, "ERTEK");
    tpls.push_back(t);
  }
  std::vector<TSablonSor> sorok;
  for (const TTpl &t : tpls)
    sorok.push_back(t.Sor);
  const std::vector<TSorOsszeg> osszegek = TKonyvelesOsszeg::SablonOsszegek(
      sorok, AR.PercentMode, AR.Osszeg_Konyvel, sorKor, tplPenznem, tplRate, AR.Osszeg_Base);

  // The journal's own account stands for its kind of account; else the partner's account
  // for a customer or supplier account.
  const auto substitute = [&](const QString &AFkvsz) {
    // A side without an account stays empty; nothing is substituted for it.
    if (AFkvsz.isEmpty())
      return AFkvsz;
    const int tipus = Szamla(ev, AFkvsz).Tipus;
    // A journal of type 1, 2, 5 or 6 with an account of its own settles the matter here: account
    // types 1, 2, 3 and 4 belong to them in that order. In a type 5 journal an account of type 3
    // becomes the journal's, while one of type 1 keeps the template's number and the partner's
    // account is not considered.
    if (!naploFkvsz.isEmpty() && (jt == 1 || jt == 2 || jt == 5 || jt == 6)) {
      if ((tipus == 1 && jt == 1) || (tipus == 2 && jt == 2) || (tipus == 3 && jt == 5) || (tipus == 4 && jt == 6))
        return naploFkvsz;
      return AFkvsz;
    }
    // Reached only for other journals or for one without an account; the caller must have asked
    // for the overwrite and given a partner account.
    if (AR.PartnerFKVSZ_Overwrite && !isNull(AR.PartnerFKSZ) && fsz != 3 && (tipus == 1 || tipus == 2))
      return AR.PartnerFKSZ.AsString().trimmed();
    return AFkvsz;
  };
  const bool codesGiven = !isNull(AR.GYKOD_Munkaszam) || !isNull(AR.GYKOD_Koltseghely) || !isNull(AR.GYKOD_Koltsegviselo);
  for (size_t i = 0; i < tpls.size(); ++i) {
    const TTpl &t = tpls[i];
    Variant m1 = t.M1, m2 = t.M2, m3 = t.M3;
    // Once any one code is given, the template's codes no longer count: a line gets all three
    // given values, empty ones included, or none. It gets them when the caller wants them
    // everywhere, in a settlement group, or when either of its accounts has Afatipus 1 or 2.
    if (codesGiven) {
      bool all = AR.GyujtokodToAll || kiegyCsoport;
      if (!all)
        for (const QString &a : {t.Sor.T_FKVSZ, t.Sor.K_FKVSZ}) {
          if (a.isEmpty())
            continue;
          // The test looks at the template's own accounts, before any substitution, and here an
          // unknown account stops the whole operation.
          const TSzamla sz = Szamla(ev, a);
          if (!sz.Letezik)
            ZEF_RAISE(zef::EZEFException, QStringLiteral("A(z) \"%1\" főkönyvi szám nem található!").arg(a));
          all = all || sz.Afatipus == 1 || sz.Afatipus == 2;
        }
      m1 = all ? AR.GYKOD_Munkaszam : Variant::Null();
      m2 = all ? AR.GYKOD_Koltseghely : Variant::Null();
      m3 = all ? AR.GYKOD_Koltsegviselo : Variant::Null();
    }
    const TSorOsszeg &o = osszegek[i];
    Exec(insLine, lineNames,
         {Variant(ge), t.ID, textOrNull(substitute(t.Sor.T_FKVSZ)), textOrNull(substitute(t.Sor.K_FKVSZ)), t.Afakulcs,
          t.Afabontas, Variant(o.Base), Variant(o.Konyvel), kiegyVar(o.Kiegy), m1, m2, m3});
  }
  return ge;
}

// Stores the settlements and lets the database procedure post them. SP_FK_KIEGYENLITES gets only
// three keys, so the list is put into KIEGYENLITES_TMP beforehand, in the same transaction.
void TGazdEsemKeszito::MakeGazdEsemKiegyenlites(int AKonyvelesID, int AKTCsoportID, int AGazdEsemID,
                                               const QList<TKiegyRecord> &AKiegyList, bool AModosit,
                                               const Variant &ATelephelyID)
{
  zef::TzefDataSetPtr cs = Sql(QString::fromLatin1(kCsoportSQL), names({"ID"}), {Variant(AKTCsoportID)});
  // If the group is not found, the currency is 1 and the journal type -1, which matches none of
  // the types tested below.
  const int konyvelPenznem = cs->IsEmpty() ? 1 : intField(*cs, "KONYVELPENZNEM_ID", 1);
  const int jt = cs->IsEmpty() ? -1 : intField(*cs, "NAPLOTIPUS_ID");
  for (const TKiegyRecord &k : AKiegyList)
    Exec(QStringLiteral("insert into KIEGYENLITES_TMP (KONYVELESTETELCSOPORT_ID, PARTNER_ID, SZAMLASZAM, OSSZEG_KONYVEL, "
                        "OSSZEG_ELOIR, ARFOLYAM_KONYVEL, ARFOLYAM_ELOIR, KONYVELPENZNEM_ID, ELOIRPENZNEM_ID, DATUM, "
                        "KATA_ADOZO, KEREKIT_ELOIR, KEREKIT_KONYVEL) values (:CS, :P, :SZ, :OK, :OE, :AK, :AE, :PK, "
                        ":PE, :D, :KATA, :KE, :KK)"),
         names({"CS", "P", "SZ", "OK", "OE", "AK", "AE", "PK", "PE", "D", "KATA", "KE", "KK"}),
         {Variant(k.KonyvelesTetelCsoportID), k.PartnerID, textOrNull(k.Kotesszam), Variant(k.Osszeg_Konyvel),
          Variant(k.Osszeg_Eloir), k.Arfolyam_Konyvel.ToVariant(), k.Arfolyam_Eloir.ToVariant(), Variant(konyvelPenznem),
          Variant(k.EloirDevizanemID), Variant(k.TeljDatum), Variant(int16_t(k.Kata_Adozo ? 1 : 0)),
          Variant(int16_t(k.Kerekit_Eloir)), Variant(int16_t(k.Kerekit_Konyvel))});
  // When an entry is modified, the group's old lines must be gone before the procedure writes new
  // ones. An entry without a journal has type -1 from the query's coalesce, so it is not taken for
  // type 0.
  if (AModosit && (jt == 0 || jt == 5 || jt == 6)) {
    zef::TzefDataSetPtr n = Sql(QStringLiteral("select count(*) from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK G on "
                                               "G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID where "
                                               "G.KONYVELESTETELCSOPORT_ID = :CS"),
                                names({"CS"}), {Variant(AKTCsoportID)});
    if (n->Fields(0).AsInteger() > 0)
      Named(QStringLiteral("Konyveles\\deleteformodify"), names({"KONYVELESTETELCSOPORT_ID"}), {Variant(AKTCsoportID)});
  }
  Exec(QStringLiteral("execute procedure SP_FK_KIEGYENLITES(:K, :G, :T)"), names({"K", "G", "T"}),
       {Variant(AKonyvelesID), Variant(AGazdEsemID), ATelephelyID});
}

// Splits the VAT off one line. TAfaKonyveles::Split decides from the accounts, the rate and the
// kind of document; if it gives nothing, or the line does not exist, the result is false and
// nothing is changed. Otherwise the old line stays as the partner's side and the new lines join it
// in the same event group.
bool TGazdEsemKeszito::MakeAfaKonyveles(int ALineID)
{
  zef::TzefDataSetPtr l = Sql(
      QStringLiteral("select T.*, A.KULCS, G.KONYVELESTETELCSOPORT_ID from KONYVELESTETELEK T join KTETELGAZDESEMCSOPORTOK "
                     "G on G.KTETELGAZDESEMCSOPORT_ID = T.KTETELGAZDESEMCSOPORT_ID left join AFAKULCSOK A on "
                     "A.AFAKULCS_ID = T.AFAKULCS_ID where T.KONYVELESTETEL_ID = :ID"),
      names({"ID"}), {Variant(ALineID)});
  if (l->IsEmpty())
    return false;
  zef::TzefDataSetPtr cs = Sql(QString::fromLatin1(kCsoportSQL), names({"ID"}), {field(*l, "KONYVELESTETELCSOPORT_ID")});
  const int ev = intField(*cs, "UZLETIEV_ID");
  TAfaKonyvelesInput in;
  in.FszJelleg = intField(*cs, "FSZJELLEG");
  in.AfaTipus = intField(*cs, "AFATIPUS");
  in.NaploTipus = intField(*cs, "NAPLOTIPUS_ID", -1);
  in.T_FKVSZ = strField(*l, "T_FKVSZ");
  in.K_FKVSZ = strField(*l, "K_FKVSZ");
  in.HasAfakulcs = !isNull(field(*l, "AFAKULCS_ID"));
  in.Osszeg = moneyField(*l, "OSSZEG_KONYVEL");
  in.Kerekites = intField(*cs, "KEREKITES_KONYVEL");
  // The VAT rate is joined loosely, so a line without a VAT key gets zero here; HasAfakulcs tells
  // that from a real rate of zero.
  in.Kulcs = moneyField(*l, "KULCS");
  const TSzamla t = Szamla(ev, in.T_FKVSZ), k = Szamla(ev, in.K_FKVSZ);
  in.TTipus = t.Tipus;
  in.KTipus = k.Tipus;
  in.TAfatipus = t.Afatipus;
  in.KAfatipus = k.Afatipus;
  in.Afabontas = field(*l, "AFABONTAS_ID");
  const TFeladasConfig &cfg = Config(ev);
  in.FkvszErtekesites = cfg.Afa->FkvszErtekesites;
  in.FkvszBeszerzes = cfg.Afa->FkvszBeszerzes;
  in.FkvszForditottAFA = cfg.Specialis->FkvszForditottAFA;
  const int afakulcs = in.HasAfakulcs ? field(*l, "AFAKULCS_ID").AsInteger() : 0;
  // Without GetAfaBontas the new lines simply get no VAT breakdown.
  in.Bontas = [&](const QString &ASplit, const QString &AA2) {
    return GetAfaBontas ? GetAfaBontas(ev, afakulcs, 2, in.AfaTipus, ASplit, AA2) : Variant::Null();
  };
  const std::optional<TAfaKonyvelesResult> res = TAfaKonyveles::Split(in);
  if (!res)
    return false;
  const int ge = intField(*l, "KTETELGAZDESEMCSOPORT_ID");
  // The rates stored with the group are used, so the new lines convert like the existing ones.
  const TDevizaKor kor = DevizaKor(ge);
  // Clears the VAT key and breakdown as well, since these now belong to the new lines. The old
  // line's amounts are not touched by this statement.
  Exec(QStringLiteral("update KONYVELESTETELEK set T_FKVSZ = :T, K_FKVSZ = :K, AFAKULCS_ID = null, AFABONTAS_ID = null "
                      "where KONYVELESTETEL_ID = :ID"),
       names({"T", "K", "ID"}), {textOrNull(res->Partner.T_FKVSZ), textOrNull(res->Partner.K_FKVSZ), Variant(ALineID)});
  for (const TAfaSor &s : res->Uj) {
    // The split gives posting-currency amounts; the other two are derived for each new line.
    const TSorOsszeg o = TKonyvelesOsszeg::Sor(kor, s.Osszeg);
    Exec(QStringLiteral("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, "
                        "AFAKULCS_ID, AFABONTAS_ID, OSSZEG_KONYVEL, OSSZEG_BASE, OSSZEG_KIEGY) values "
                        "(gen_id(GEN_KONYVELESTETEL_ID, 1), :GE, :T, :K, :AK, :AB, :OK, :OB, :OS)"),
         names({"GE", "T", "K", "AK", "AB", "OK", "OB", "OS"}),
         {Variant(ge), textOrNull(s.T_FKVSZ), textOrNull(s.K_FKVSZ), field(*l, "AFAKULCS_ID"), s.Afabontas,
          Variant(o.Konyvel), Variant(o.Base), o.Kiegy ? Variant(*o.Kiegy) : Variant::Null()});
  }
  return true;
}

// Moves the VAT lines of the given line's event group into a group of their own.
void TGazdEsemKeszito::MakeAfaSzetbontas(int ALineID, int ATotalRowCountInGroup)
{
  zef::TzefDataSetPtr g = Sql(QStringLiteral("select KTETELGAZDESEMCSOPORT_ID from KONYVELESTETELEK where "
                                             "KONYVELESTETEL_ID = :ID"),
                              names({"ID"}), {Variant(ALineID)});
  if (g->IsEmpty())
    return;
  const Variant ge = g->Fields(0).Value();
  zef::TzefDataSetPtr rows = Named(QStringLiteral("Konyveles\\recalcgazdesemgroup_getdata"),
                                   names({"KTETELGAZDESEMCSOPORT_ID"}), {ge});
  // The keys are collected before anything moves, because the updates change the very group being
  // read. A line counts as VAT when either of its accounts has Afatipus 3 or 4.
  QList<int> afa;
  for (rows->First(); !rows->Eof(); rows->Next()) {
    const int t = intField(*rows, "T_AFATIPUS"), k = intField(*rows, "K_AFATIPUS");
    if (t == 3 || t == 4 || k == 3 || k == 4)
      afa << intField(*rows, "KONYVELESTETEL_ID");
  }
  // Does nothing when there is no VAT line or when the move would leave nothing behind: one VAT
  // line of three is moved, one of one stays.
  if (afa.isEmpty() || afa.size() >= ATotalRowCountInGroup)
    return;
  // The statement supplies the key of the new group in its first field.
  zef::TzefDataSetPtr uj = Named(QStringLiteral("Konyveles\\afaszetbont"), names({"KTETELGAZDESEMCSOPORT_ID"}), {ge});
  const Variant ujID = uj->Fields(0).Value();
  // The lines move by bound key, one at a time.
  for (const int id : afa)
    Exec(QStringLiteral("update KONYVELESTETELEK set KTETELGAZDESEMCSOPORT_ID = :G where KONYVELESTETEL_ID = :ID"),
         names({"G", "ID"}), {ujID, Variant(id)});
}

// Rebuilds the currency setting of an existing event group: currencies and roundings from the item
// group, rates as they were stored with the event group. Later recalculations thus keep the
// original rates even if the rate table has changed since. An unknown group gives the default
// setting.
TDevizaKor TGazdEsemKeszito::DevizaKor(int AKTetelGazdEsemCsoportID)
{
  zef::TzefDataSetPtr ds = Sql(
      QStringLiteral("select C.KONYVELPENZNEM_ID, C.BASEPENZNEM_ID, C.KIEGYPENZNEM_ID, C.KEREKITES_KONYVEL, "
                     "C.KEREKITES_BASE, C.KEREKITES_KIEGY, C.KEREKITES_HUF, G.ARFOLYAM_KONYVEL, G.ARFOLYAM_BASE, "
                     "G.ARFOLYAM_KIEGY from KTETELGAZDESEMCSOPORTOK G join KONYVELESTETELCSOPORTOK C on "
                     "C.KONYVELESTETELCSOPORT_ID = G.KONYVELESTETELCSOPORT_ID where G.KTETELGAZDESEMCSOPORT_ID = :G"),
      names({"G"}), {Variant(AKTetelGazdEsemCsoportID)});
  TDevizaKor kor;
  if (ds->IsEmpty())
    return kor;
  kor.KonyvelPenznemID = intField(*ds, "KONYVELPENZNEM_ID", 1);
  kor.BasePenznemID = intField(*ds, "BASEPENZNEM_ID", 1);
  if (!isNull(field(*ds, "KIEGYPENZNEM_ID")))
    kor.KiegyPenznemID = intField(*ds, "KIEGYPENZNEM_ID");
  kor.KerekitesKonyvel = intField(*ds, "KEREKITES_KONYVEL");
  kor.KerekitesBase = intField(*ds, "KEREKITES_BASE");
  kor.KerekitesHuf = intField(*ds, "KEREKITES_HUF");
  if (!isNull(field(*ds, "KEREKITES_KIEGY")))
    kor.KerekitesKiegy = intField(*ds, "KEREKITES_KIEGY");
  kor.ArfolyamKonyvel = rateField(*ds, "ARFOLYAM_KONYVEL").value_or(TRate());
  kor.ArfolyamBase = rateField(*ds, "ARFOLYAM_BASE").value_or(TRate());
  kor.ArfolyamKiegy = rateField(*ds, "ARFOLYAM_KIEGY").value_or(TRate());
  return kor;
}

// Writes the three amounts together, so they cannot drift apart; without a settlement amount its
// column becomes null.
void TGazdEsemKeszito::UpdateLine(int AID, const TSorOsszeg &AOsszeg)
{
  Exec(QStringLiteral("update KONYVELESTETELEK set OSSZEG_KONYVEL = :OK, OSSZEG_BASE = :OB, OSSZEG_KIEGY = :OS where "
                      "KONYVELESTETEL_ID = :ID"),
       names({"OK", "OB", "OS", "ID"}),
       {Variant(AOsszeg.Konyvel), Variant(AOsszeg.Base), AOsszeg.Kiegy ? Variant(*AOsszeg.Kiegy) : Variant::Null(),
        Variant(AID)});
}

// Adjusts the other lines of an event group after one line's amount was changed. The new amount is
// read from the table, so it must be saved before the call. Depending on the template and on the
// make-up of the group, one of three calculations is used, or the group is left as it is.
void TGazdEsemKeszito::GazdEsemRecalc(int ALineID)
{
  zef::TzefDataSetPtr g = Sql(QStringLiteral("select T.KTETELGAZDESEMCSOPORT_ID, T.GAZDASAGIESEMENYTETEL_ID, T.OSSZEG_KONYVEL, "
                                             "G.GAZDASAGIESEMENY_ID, GE.PERCENTMODE from KONYVELESTETELEK T join "
                                             "KTETELGAZDESEMCSOPORTOK G on G.KTETELGAZDESEMCSOPORT_ID = "
                                             "T.KTETELGAZDESEMCSOPORT_ID left join GAZDASAGIESEMENYEK GE on "
                                             "GE.GAZDASAGIESEMENY_ID = G.GAZDASAGIESEMENY_ID where T.KONYVELESTETEL_ID = :ID"),
                              names({"ID"}), {Variant(ALineID)});
  if (g->IsEmpty())
    return;
  const int ge = intField(*g, "KTETELGAZDESEMCSOPORT_ID");
  const Currency uj = moneyField(*g, "OSSZEG_KONYVEL");
  // Both the group and the edited line must come from a template; a line without a template row in
  // such a group is treated as free.
  const bool sablon = !isNull(field(*g, "GAZDASAGIESEMENY_ID")) && !isNull(field(*g, "GAZDASAGIESEMENYTETEL_ID"));
  const bool percent = intField(*g, "PERCENTMODE") == 1;
  const TDevizaKor kor = DevizaKor(ge);
  zef::TzefDataSetPtr rows = Named(QStringLiteral("Konyveles\\recalcgazdesemgroup_getdata"),
                                   names({"KTETELGAZDESEMCSOPORT_ID"}), {Variant(ge)});
  std::vector<TRecalcSor> sorok;
  std::vector<std::pair<int, Currency>> sablonSorok;
  int score = 0;
  bool editedNoVatSide = false;
  for (rows->First(); !rows->Eof(); rows->Next()) {
    TRecalcSor s;
    s.ID = intField(*rows, "KONYVELESTETEL_ID");
    const int t = intField(*rows, "T_AFATIPUS"), k = intField(*rows, "K_AFATIPUS");
    // The higher Afatipus of the two sides gives the role: 0 is gross, 1 and 2 the base, 3 and 4
    // the VAT. A line with 0 and 3 is therefore a VAT line.
    const int kind = std::max(t, k);
    s.Szerep = kind == 0 ? TSorSzerep::srBrutto : kind <= 2 ? TSorSzerep::srAlap : TSorSzerep::srAfa;
    s.Osszeg = moneyField(*rows, "OSSZEG_KONYVEL");
    s.Kulcs = moneyField(*rows, "KULCS");
    if (s.ID == ALineID)
      editedNoVatSide = t == 0 || k == 0;
    // Each kind has its own decimal digit in the score, counting lines that have a rate and one
    // side without VAT type. Kinds 1 and 3 once each give 1 + 10 = 11, kinds 2 and 4 give 100 +
    // 1000 = 1100; two lines of kind 1 with one of kind 3 give 12 and do not match.
    if (s.Kulcs != Currency() && (t == 0 || k == 0)) {
      static const int kScore[] = {0, 1, 100, 10, 1000};
      if (kind >= 1 && kind <= 4)
        score += kScore[kind];
    }
    sorok.push_back(s);
    if (!isNull(field(*rows, "GAZDASAGIESEMENYTETEL_ID")))
      sablonSorok.emplace_back(s.ID, moneyField(*rows, "ERTEK"));
  }
  std::vector<std::pair<int, Currency>> ujak;
  bool korrekcio = false;
  // LocalRecalc is kept for a template group of exactly three lines with one matching base and VAT
  // pair. Everything else goes to the native or the percentage calculation.
  if (!sablon || !(sorok.size() == 3 && (score == 11 || score == 1100))) {
    if (!sablon) {
      // A free line starts a recalculation only if one of its sides has Afatipus 0.
      if (!editedNoVatSide)
        return;
      const auto r = TKonyvelesOsszeg::NativeRecalc(sorok, ALineID, uj, kor.KerekitesKonyvel);
      if (!r)
        return;
      ujak = *r;
    } else {
      // A template with fixed amounts has no proportions to follow, so its other lines stay as
      // they are.
      if (!percent)
        return;
      ujak = TKonyvelesOsszeg::SablonRecalc(sablonSorok, ALineID, uj, kor.KerekitesKonyvel);
    }
    // Set for these two ways only; after LocalRecalc the base amounts are not corrected.
    korrekcio = true;
  } else {
    ujak = TKonyvelesOsszeg::LocalRecalc(sorok, ALineID, uj, kor.KerekitesKonyvel);
  }
  // The calculations return posting amounts by line key; the base and settlement amounts are
  // derived again from the stored rates.
  for (const auto &u : ujak)
    UpdateLine(u.first, TKonyvelesOsszeg::Sor(kor, u.second));
  if (korrekcio)
    BaseOsszegKorrekcio(ge);
}

// The procedure gets only the group's key, so the recalculated lines must already be written when
// it is called.
void TGazdEsemKeszito::BaseOsszegKorrekcio(int AKTetelGazdEsemCsoportID)
{
  Exec(QStringLiteral("execute procedure SP_FK_BASEOSSZEGKORREKCIO(:G)"), names({"G"}), {Variant(AKTetelGazdEsemCsoportID)});
}
