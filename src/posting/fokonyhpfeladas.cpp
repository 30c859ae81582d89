/*
 * Posts the accounting entries of a ledger and period into a cash desk as vouchers, inside one
 * transaction. Execute drives the run: it optionally removes earlier vouchers, reads the entries,
 * checks them, builds the vouchers in memory and finally writes them one by one. The account check
 * has to precede the building, because it fills the desk account that the line query binds.
 * SetTransaction must have been called before Execute. A failure or a cancel undoes the whole run
 * and is passed on to the caller.
 */
#include "fokonyhpfeladas.h"

#include "partnerdata.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "registers/registerui.h"
#include "shell/shellsql.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

using zef::Currency;
using zef::TzefDataSet;
using zef::TzefDataSetPtr;
using zef::Variant;

namespace {

// The partner name used for entries without a partner. InsertTesztPartner and FillVoucher look it
// up by this exact text, so both must keep using the same constant.
const QString kNincs = QStringLiteral("<Nincs>");

// Names are relative to the Feladas group of the SQL store; statements from other groups are
// fetched from the store directly.
QString Sql(const char *AName) { return ShellSQLStore().GetSQL(QStringLiteral("Feladas\\") + QString::fromLatin1(AName)); }

Variant NullIfEmpty(const zef::TzefField &AField) { return AField.IsNull() ? Variant::Null() : AField.Value(); }

// An id column: null for null and for 0.
Variant IdOrNull(const zef::TzefField &AField)
{
  return AField.IsNull() || AField.AsInteger() == 0 ? Variant::Null() : Variant(AField.AsInteger());
}

// A null amount counts as zero, so it can be added up without a test at the call.
Currency Amount(const zef::TzefField &AField) { return AField.IsNull() ? Currency() : AField.AsCurrency(); }

// A null gives an invalid date, which the date checks below test with isValid before they compare.
QDate DateOf(const zef::TzefField &AField) { return AField.IsNull() ? QDate() : AField.AsDateTime().ToQDate(); }

} // namespace

TFokonyHpFeladas::TFokonyHpFeladas(zef::TzefDatabaseController *AController) : FController(AController)
{
  // Firm, site and user are taken once, at construction; a later change of the current firm or
  // user does not reach this object by itself.
  CegID = TFirmConfig::Instance().CurrentFirmID;
  TelephelyID = TFirmConfig::Instance().CurrentTelephelyID;
  KiallitoID = TAppconfig::Instance().CurrentUserID;
  SendEvent = [](const QString &AName) { TRegisterUi::SendEvent(AName); };
}

void TFokonyHpFeladas::SetTransaction(zef::TzefTransaction *ATransaction)
{
  // A null is ignored, so a transaction set earlier stays in use.
  if (ATransaction)
    FTransaction = ATransaction;
}

void TFokonyHpFeladas::Show(const TShowInfoEvent &AShow, const QString &AText) const
{
  if (AShow)
    AShow(AText);
}

Variant TFokonyHpFeladas::Scalar(const QString &AName, const QString &AField, const QStringList &ANames,
                                 const QList<Variant> &AValues)
{
  // Reads one column of the first row. No row and a null column both come back as null, so callers
  // cannot tell these cases apart.
  TzefDataSetPtr ds = FController->ExecSQLResult(AName, ANames, AValues, FTransaction);
  if (ds->IsEmpty())
    return Variant::Null();
  ds->First();
  return NullIfEmpty(ds->FieldByName(AField));
}

void TFokonyHpFeladas::Execute(const TShowInfoEvent &AShowInfoProcedure, int &AFeladottCount)
{
  // This stands before the try block, so a missing transaction raises without a rollback or events
  // and leaves the caller's count as it was.
  if (!FTransaction)
    ZEF_RAISE(EFeladasException, QStringLiteral("A feladásnak nincs tranzakciója!"));
  THazipenztarBase vouchers;
  const QStringList period{QStringLiteral("NAPLO_ID"), QStringLiteral("DATUMTOL"), QStringLiteral("DATUMIG")};
  const QList<Variant> periodValues{Variant(NaploID), Variant(zef::TDateTime::FromQDate(IdoszakTol)),
                                    Variant(zef::TDateTime::FromQDate(IdoszakIg))};
  // The events go out only once the entries have been read. A run that fails during the removal
  // sends none; one that fails later still sends them, after the rollback.
  bool read = false;
  auto events = [&] {
    if (!read || !SendEvent)
      return;
    for (const char *e : {"PENZTARAK", "PENZTARBIZONYLATOK", "PENZTARBIZONYLATTETELEK", "HPTETELGAZDESEMCSOPORTOK"})
      SendEvent(QString::fromLatin1(e));
  };
  // A transaction that is already active is joined, not nested: the commit or rollback below then
  // also covers what the caller did in it before.
  if (!FController->IsTransactionActive(FTransaction))
    FController->StartTransaction(FTransaction);
  try {
    bool removed = false;
    if (Ujrafeladas) {
      Show(AShowInfoProcedure, QStringLiteral("Könyvelési tételek ellenőrzése..."));
      TzefDataSetPtr del = FController->ExecSQLResult(Sql("hp_select_konyvelesek_del"), period, periodValues, FTransaction);
      QList<int> done;
      for (del->First(); !del->Eof(); del->Next()) {
        const int k = del->FieldByName(QStringLiteral("KONYVELES_ID")).AsInteger();
        // The query may return the same entry on several rows, but it is removed once: rows 7, 7
        // and 9 lead to two deletes.
        if (done.contains(k))
          continue;
        done << k;
        FController->ExecSQL(Sql("hp_delete_penztarbiz"), {QStringLiteral("KONYVELES_ID")}, {Variant(k)}, FTransaction,
                             zef::TzefTransactionEnd::deNone);
      }
      // Removed vouchers no longer count in the desk's balance, even when no new one comes.
      removed = !done.isEmpty();
    }
    // Read after the removal and in the same transaction, so the query already sees the vouchers
    // as deleted.
    TzefDataSetPtr entries = FController->ExecSQLResult(Sql("hp_select_konyvelesek"), period, periodValues, FTransaction);
    read = true;
    try {
      // The order matters: the two checks raise before a voucher is built, and the second one also
      // sets the desk account ExecuteToCollection needs.
      CheckValidKonyvelesDATA(*entries, AShowInfoProcedure, PenztarID);
      CheckFokonyviszamokNaploPenztar(NaploID, PenztarID, AShowInfoProcedure);
      ExecuteToCollection(*entries, vouchers, AFeladottCount, AShowInfoProcedure);
      // The negation binds first: with 3 vouchers !3 is false, which equals 0, so the condition
      // holds; with none it depends on removed alone. The statement runs before the new vouchers
      // are written.
      if (!vouchers.Penztarbizonylatok->Count() == 0 || removed)
        FController->ExecSQL(Sql("hp_check_nyitopenztar"), {QStringLiteral("PENZTAR_ID")}, {Variant(PenztarID)},
                             FTransaction, zef::TzefTransactionEnd::deNone);
      for (const TPenztarbizonylatokItems *v : *vouchers.Penztarbizonylatok) {
        // A cancel between two vouchers raises, and the rollback below also takes back those
        // already written.
        if (FCancelled)
          ZEF_RAISE(EFeladasUserInterrupt, QStringLiteral("A feladást a felhasználó megszakította."));
        ExecuteToDatabase(v->GetExecuteBlockSQL());
      }
    } catch (const EFeladasUserInterrupt &) {
      // Passed on unchanged, so the caller can tell a cancel from an error; the handlers after it
      // would wrap it in the error text.
      throw;
    } catch (const zef::Exception &e) {
      // Raised inside the outer try, so the catch-all below still rolls back before the caller
      // sees this error.
      ZEF_RAISE(EFeladasException, QStringLiteral("Hiba a feladás során!\r\nRészletek: %1").arg(e.Message()));
    } catch (const std::exception &e) {
      ZEF_RAISE(EFeladasException, QStringLiteral("Hiba a feladás során!\r\nRészletek: %1").arg(QString::fromUtf8(e.what())));
    }
    // The commit is inside the outer try as well, so a failing commit is treated like any other
    // error of the run.
    FController->CommitTransaction(FTransaction, true);
  } catch (...) {
    // Nothing of a failed run stays: the removed vouchers come back, no new one is kept.
    if (FController->IsTransactionActive(FTransaction))
      FController->RollbackTransaction(FTransaction, true);
    // ExecuteToCollection counts lines before anything is written, so the count has to be reset
    // when nothing was kept.
    AFeladottCount = 0;
    events();
    throw;
  }
  events();
}

void TFokonyHpFeladas::CheckValidKonyvelesDATA(TzefDataSet &AKonyvelesekDS, const TShowInfoEvent &AShowInfoProcedure,
                                               int APenztarID)
{
  Show(AShowInfoProcedure, QStringLiteral("Pénztár adatainak ellenőrzése..."));
  TzefDataSetPtr p = FController->ExecSQLResult(ShellSQLStore().GetSQL(QStringLiteral("Penztar\\penztarinfo_sel")),
                                                {QStringLiteral("PENZTAR_ID")}, {Variant(APenztarID)}, FTransaction);
  p->First();
  // A desk without an opening date is refused like a missing one, since the entries could not be
  // checked against it.
  if (p->IsEmpty() || p->FieldByName(QStringLiteral("PENZTAR_NYITASA")).IsNull())
    ZEF_RAISE(EFeladasException, QStringLiteral("Nincs pénztár megadva!"));
  const QDate nyitas = DateOf(p->FieldByName(QStringLiteral("PENZTAR_NYITASA")));
  Show(AShowInfoProcedure, QStringLiteral("Könyvelés adatainak ellenőrzése..."));
  QString lines;
  // Collects every entry that is too early before raising, so the user sees the full list at once.
  // The loop leaves the data set at its end, and ExecuteToCollection starts again with First.
  for (AKonyvelesekDS.First(); !AKonyvelesekDS.Eof(); AKonyvelesekDS.Next()) {
    const QDate kelte = DateOf(AKonyvelesekDS.FieldByName(QStringLiteral("SZ_KELTE")));
    // The opening day itself is allowed: with an opening on 2024.03.01 an entry of 2024.02.29 is
    // listed and one of 2024.03.01 is not. An entry without a date passes.
    if (kelte.isValid() && kelte < nyitas)
      lines += QStringLiteral("Bizonylatszám: ") + AKonyvelesekDS.FieldByName(QStringLiteral("BIZONYLATSZAM")).AsString() +
               QStringLiteral(" [kelte: ") + kelte.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral("]\r\n");
  }
  if (!lines.isEmpty())
    ZEF_RAISE(EFeladasException,
              QStringLiteral("A feladás nem folytatható, mert a következő bizonylat(ok) a pénztár nyitási dátuma [%1] elé "
                             "készült(ek): \r\n\n")
                      .arg(nyitas.toString(QStringLiteral("yyyy.MM.dd"))) +
                  lines);
}

void TFokonyHpFeladas::CheckFokonyviszamokNaploPenztar(int ANaploID, int APenztarID, const TShowInfoEvent &AShowInfoProcedure)
{
  // Cleared first, so the early return below cannot leave the accounts of a previous run in place.
  FPenztarFkvsz = Variant::Null();
  FNaploFkvsz = Variant::Null();
  Show(AShowInfoProcedure, QStringLiteral("Napló és Pénztár főkönyviszámok ellenőrzése..."));
  // One negative id is enough to skip both lookups; the two accounts then stay null and nothing is
  // compared.
  if (ANaploID < 0 || APenztarID < 0)
    return;
  FNaploFkvsz = Scalar(Sql("hp_naplofkvsz_sel"), QStringLiteral("FOKONYVISZAM"), {QStringLiteral("NAPLO_ID")},
                       {Variant(ANaploID)});
  FPenztarFkvsz = Scalar(Sql("hp_penztarfkvsz_sel"), QStringLiteral("FOKONYVISZAM"), {QStringLiteral("PENZTAR_ID")},
                         {Variant(APenztarID)});
  // An empty stored account counts as none.
  if (!FNaploFkvsz.IsNull() && FNaploFkvsz.AsString().trimmed().isEmpty())
    FNaploFkvsz = Variant::Null();
  if (!FPenztarFkvsz.IsNull() && FPenztarFkvsz.AsString().trimmed().isEmpty())
    FPenztarFkvsz = Variant::Null();
  // Two accounts are accepted when their texts are equal, and one may be missing. "381" with "381"
  // passes, "381" with "3811" raises.
  if (!FNaploFkvsz.IsNull() && !FPenztarFkvsz.IsNull() && FNaploFkvsz.AsString() != FPenztarFkvsz.AsString())
    ZEF_RAISE(EFeladasException,
              QStringLiteral("A kiválasztott naplóban (%1) és a pénztárban (%2) is van beállítva főkönyvi szám! Ebben az "
                             "esetben törölni kell a kiválasztott pénztár főkönyviszámot!")
                  .arg(FNaploFkvsz.AsString(), FPenztarFkvsz.AsString()));
}

// Inserts a partner when the firm has none under the kNincs name. It runs before the vouchers are
// built, because FillVoucher makes the same lookup for entries without a partner.
void TFokonyHpFeladas::InsertTesztPartner()
{
  const Variant id = Scalar(Sql("hp_getpartnerid"), QStringLiteral("PARTNER_ID"),
                            {QStringLiteral("CEG_ID"), QStringLiteral("PARTNER_NEV")}, {Variant(CegID), Variant(kNincs)});
  // An id below 1 counts as not found, just like a null.
  if (!id.IsNull() && id.AsInteger() >= 1)
    return;
  // The next code as every partner insert of the postings computes it: no stored code
  // (empty, letters, beyond the integer range) can make it fail.
  const Variant kod = Scalar(QStringLiteral("select ") + PartnerNextKodSelect(QStringLiteral(":CEG_ID")) +
                                 QStringLiteral(" as KOD from RDB$DATABASE"),
                             QStringLiteral("KOD"), {QStringLiteral("CEG_ID")}, {Variant(CegID)});
  FController->ExecSQL(Sql("hp_tesztpartner_ins"), {QStringLiteral("CEG_ID"), QStringLiteral("PARTNERKOD")},
                       {Variant(CegID), Variant(kod.AsString())}, FTransaction, zef::TzefTransactionEnd::deNone);
}

void TFokonyHpFeladas::ExecuteToDatabase(const THpBlock &ABlock)
{
  // The block runs inside the run's transaction and is not committed on its own, so a later
  // failure can still take it back.
  FController->ExecSQL(ABlock.SQL, ABlock.Names, ABlock.Values, FTransaction, zef::TzefTransactionEnd::deNone);
}

// Builds a voucher in memory for each entry that is not skipped: it adds up the lines to find the
// direction, fills the header and then adds the lines. The direction must be known first, because
// the sign of the amounts in AddLines depends on it.
void TFokonyHpFeladas::ExecuteToCollection(TzefDataSet &AKonyvelesekDS, THazipenztarBase &AHazipenztar,
                                           int &AFeladottCount, const TShowInfoEvent &AShowInfoProcedure)
{
  InsertTesztPartner();
  AFeladottCount = 0;
  int counter = 0;
  const Variant z = Scalar(ShellSQLStore().GetSQL(QStringLiteral("Penztar\\getmaxpenztarzaras")), QStringLiteral("ZARAS"),
                           {QStringLiteral("PENZTAR_ID")}, {Variant(PenztarID)});
  const QDate zaras = z.IsNull() ? QDate() : z.AsDateTime().ToQDate();
  const int total = AKonyvelesekDS.RecordCount();
  for (AKonyvelesekDS.First(); !AKonyvelesekDS.Eof(); AKonyvelesekDS.Next()) {
    if (FCancelled)
      ZEF_RAISE(EFeladasUserInterrupt, QStringLiteral("A feladást a felhasználó megszakította."));
    const QDate kelte = DateOf(AKonyvelesekDS.FieldByName(QStringLiteral("SZ_KELTE")));
    // Entries dated up to and including the last closing are skipped: after a closing on 31 March
    // one of that day is left out and one of 1 April is posted. Without a closing or without an
    // entry date nothing is skipped.
    if (zaras.isValid() && kelte.isValid() && kelte <= zaras)
      continue;
    TzefDataSetPtr lines = FController->ExecSQLResult(
        Sql("hp_select_konyvelestetelek"), {QStringLiteral("KONYVELESTETELCSOPORT_ID"), QStringLiteral("NAPLOFKVSZ")},
        {Variant(AKonyvelesekDS.FieldByName(QStringLiteral("KONYVELESTETELCSOPORT_ID")).AsInteger()), FPenztarFkvsz},
        FTransaction);
    // An entry without lines is passed over before Add, so no empty voucher gets into the
    // collection.
    if (lines->IsEmpty())
      continue;
    Currency debit, credit;
    for (lines->First(); !lines->Eof(); lines->Next()) {
      const Currency a = Amount(lines->FieldByName(QStringLiteral("OSSZEG_KONYVEL")));
      // The debit account is tested first, so a line with both accounts counts as debit; one with
      // neither counts on no side.
      if (!lines->FieldByName(QStringLiteral("T_FKVSZ")).IsNull())
        debit += a;
      else if (!lines->FieldByName(QStringLiteral("K_FKVSZ")).IsNull())
        credit += a;
    }
    const zef::TzefField &jellegField = AKonyvelesekDS.FieldByName(QStringLiteral("FSZJELLEG"));
    const int jelleg = jellegField.IsNull() ? 0 : jellegField.AsInteger();
    // Kinds 1 to 3 give 1 when debit is at least credit: 100 against 40 gives 1, 40 against 100
    // gives -1, and equal sums give 1. A missing or other kind gives -1 whatever the sums are.
    const int irany = jelleg >= 1 && jelleg <= 3 && debit >= credit ? 1 : -1;
    TPenztarbizonylatokItems &v = AHazipenztar.Add();
    FillVoucher(v, AKonyvelesekDS, irany);
    // Skipped entries stay in the total, so with 10 entries and 3 skipped the progress ends at
    // 7/10.
    ++counter;
    Show(AShowInfoProcedure, QStringLiteral("Várjon türelemmel az importálás befejeztéig... (%1/%2)\r\nKönyvelés biz. sz.: %3")
                                 .arg(counter)
                                 .arg(total)
                                 .arg(AKonyvelesekDS.FieldByName(QStringLiteral("BIZONYLATSZAM")).AsString()));
    // Counts source lines, not vouchers: lines that AddLines later combines into one item still
    // count separately.
    AFeladottCount += lines->RecordCount();
    AddLines(v, *lines, AKonyvelesekDS);
  }
}

// Fills the header from the record E currently stands on and does not move it, as the caller is
// still looping over that data set.
void TFokonyHpFeladas::FillVoucher(TPenztarbizonylatokItems &V, TzefDataSet &E, int AIrany)
{
  auto f = [&E](const char *AName) -> const zef::TzefField & { return E.FieldByName(QString::fromLatin1(AName)); };
  V.KonyvelesID = Variant(f("KONYVELES_ID").AsInteger());
  V.InFrom = Variant(2);
  V.CegID = Variant(CegID);
  V.TelephelyID = Variant(TelephelyID);
  V.UzletievID = Variant(f("UZLETIEV_ID").AsInteger());
  V.PenztarID = Variant(PenztarID);
  V.Utolagos = Variant(0);
  V.Irany = Variant(AIrany);
  V.Kelte = zef::TDateTime::FromQDate(DateOf(f("SZ_KELTE")));
  const int jelleg = f("FSZJELLEG").IsNull() ? 0 : f("FSZJELLEG").AsInteger();
  // Only kind 3 carries the entry's own number over; the other kinds leave the voucher number
  // empty.
  V.Bizonylatszam = jelleg == 3 ? f("BIZONYLATSZAM").AsString() : QString();
  V.Tipus = Variant(2);
  if (f("PARTNER_ID").IsNull()) {
    // Without a partner the voucher gets the id found under the kNincs name, which
    // InsertTesztPartner has looked after at the start of the run.
    V.T_PartnerID = Scalar(Sql("hp_getpartnerid"), QStringLiteral("PARTNER_ID"),
                           {QStringLiteral("CEG_ID"), QStringLiteral("PARTNER_NEV")}, {Variant(CegID), Variant(kNincs)});
    V.T_Megnevezes = kNincs;
  } else {
    V.T_PartnerID = Variant(f("PARTNER_ID").AsInteger());
    V.T_Megnevezes = Scalar(Sql("hp_getpartnernev"), QStringLiteral("NEV"), {QStringLiteral("PARTNER_ID")},
                            {V.T_PartnerID})
                         .AsString();
  }
  V.Melleklet = Variant(0);
  V.Lezarva = Variant(0);
  V.KiallitoID = Variant(KiallitoID);
  V.UtalvanyozoID = Scalar(Sql("hp_utalvanyozo_id"), QStringLiteral("UTALVANYOZO_ID"), {QStringLiteral("PENZTAR_ID")},
                           {Variant(PenztarID)});
  // A null becomes 0 for these columns, whereas the settlement currency and its rounding keep
  // null, so a missing settlement currency stays visible.
  auto i = [&](const char *AName) { return f(AName).IsNull() ? 0 : f(AName).AsInteger(); };
  V.BasePenznemID = i("BASEPENZNEM_ID");
  V.KonyvelPenznemID = i("KONYVELPENZNEM_ID");
  V.KiegyPenznemID = IdOrNull(f("KIEGYPENZNEM_ID"));
  V.Kerekites_HUF = i("KEREKITES_HUF");
  V.Kerekites_Base = i("KEREKITES_BASE");
  V.Kerekites_Konyvel = i("KEREKITES_KONYVEL");
  V.Kerekites_Kiegy = f("KEREKITES_KIEGY").IsNull() ? Variant::Null() : Variant(f("KEREKITES_KIEGY").AsInteger());
}

// Sums the entry's lines into groups of one item. It needs V.Irany, so FillVoucher has to run
// first.
void TFokonyHpFeladas::AddLines(TPenztarbizonylatokItems &V, TzefDataSet &L, const TzefDataSet &E)
{
  auto f = [&L](const char *AName) -> const zef::TzefField & { return L.FieldByName(QString::fromLatin1(AName)); };
  const Variant dev = Scalar(Sql("hp_penztardev"), QStringLiteral("PENZNEM_ID"), {QStringLiteral("PENZTAR_ID")},
                             {Variant(PenztarID)});
  // A desk without a stored currency is handled as currency 1, the one for which the code below
  // uses rate 1 without a lookup.
  const int penztarDev = dev.IsNull() ? 1 : dev.AsInteger();
  const int irany = V.Irany.AsInteger();
  THptetelgazdesemcsoportokItem *group = nullptr;
  Variant previous = Variant::Null();
  bool first = true;
  for (L.First(); !L.Eof(); L.Next()) {
    const Variant csoport(f("KTETELGAZDESEMCSOPORT_ID").AsInteger());
    const Variant esemeny = f("GAZDASAGIESEMENY_ID").IsNull() ? Variant::Null() : Variant(f("GAZDASAGIESEMENY_ID").AsInteger());
    // The group is chosen anew only when the line group id changes. For ids 5, 5, 6 the second
    // line stays in the first group, and the third looks for a group with its own event. A line
    // without an event gets a new group at such a change. Lines must therefore arrive ordered by
    // group id for this to keep them together.
    if (first || csoport.AsInteger() != previous.AsInteger())
      group = esemeny.IsNull() ? nullptr : V.GetByGazdEsemID(esemeny);
    first = false;
    previous = csoport;
    if (!group) {
      group = &V.Add();
      group->GazdasagiesemenyID = esemeny;
      group->Csop_megnevezes = f("CSOP_MEGNEVEZES").AsString().left(59);
      const zef::TzefField &afatipus = f("AFATIPUS");
      // The reference number comes from one of two columns, depending on the line's VAT type; a
      // missing type takes the invoice number column.
      group->Szamlaszam = !afatipus.IsNull() && TKonyvelesTipus::GetEloirasOrKiegy(afatipus.AsInteger())
                              ? f("KOTESSZAM").AsString()
                              : f("SZAMLASZAM").AsString();
      group->Arfolyam_base = Amount(f("ARFOLYAM_BASE"));
      group->Arfolyam_konyvel = Amount(f("ARFOLYAM_KONYVEL"));
      group->Arfolyam_kiegy = f("ARFOLYAM_KIEGY").IsNull() ? Variant::Null() : Variant(f("ARFOLYAM_KIEGY").AsCurrency());
      group->Szoveg = E.FieldByName(QStringLiteral("BIZONYLATSZAM")).AsString().left(29);
      const int konyvelDev = f("KONYVELPENZNEM_ID").IsNull() ? 1 : f("KONYVELPENZNEM_ID").AsInteger();
      // If the desk and the booking currency differ, the rates copied from the line above are
      // replaced. Desk 1 with booking 2 gives rate 1; desk 2 with booking 1 gives the firm's rate
      // for currency 2 on the line's date.
      if (penztarDev != konyvelDev) {
        Currency rate(1);
        if (penztarDev != 1) {
          const Variant r = Scalar(QStringLiteral("select OUT_ARFOLYAM from SP_CEG_ARFOLYAM(:CEG_ID, :PENZNEM_ID, :DATUM)"),
                                   QStringLiteral("OUT_ARFOLYAM"),
                                   {QStringLiteral("CEG_ID"), QStringLiteral("PENZNEM_ID"), QStringLiteral("DATUM")},
                                   {Variant(CegID), Variant(penztarDev),
                                    Variant(zef::TDateTime::FromQDate(DateOf(f("SZ_KELTE"))))});
          // A missing or zero rate leaves the rate at 1.
          if (!r.IsNull() && r.AsCurrency() != Currency())
            rate = r.AsCurrency();
        }
        group->Arfolyam_konyvel = rate;
        group->Arfolyam_kiegy = Variant(rate);
      }
      // Creates the group's single item, which the code below reaches with Items(0), so this must
      // happen before a line is added up.
      group->Add();
    }
    TPenztarbizonylattetelekItem &t = *group->Penztarbizonylattetelek->Items(0);
    int s = irany;
    t.GazdasagiesemenytetelID = IdOrNull(f("GAZDASAGIESEMENYTETEL_ID"));
    // The line's own account stays on its side and the counter account fills the other. The sign
    // is turned for a line without a debit account: with direction -1 a credit of 100 adds 100,
    // and a debit of 30 in the same group then lowers the sum to 70.
    if (!f("T_FKVSZ").IsNull()) {
      t.T_fkvsz = f("T_FKVSZ").AsString();
      t.K_fkvsz = f("FKVSZ_ELLEN").AsString();
    } else {
      t.T_fkvsz = f("FKVSZ_ELLEN").AsString();
      t.K_fkvsz = f("K_FKVSZ").AsString();
      s = -s;
    }
    const Currency sign(s);
    t.Osszeg_base += sign * Amount(f("OSSZEG_BASE"));
    t.Osszeg_konyvel += sign * Amount(f("OSSZEG_KONYVEL"));
    if (!f("OSSZEG_KIEGY").IsNull())
      t.Osszeg_kiegy += sign * Amount(f("OSSZEG_KIEGY"));
    // While the amounts add up over the lines, these codes and the accounts above are replaced, so
    // the item ends with those of its last line.
    t.GyKod_MunkaszamID = IdOrNull(f("GYKOD_MUNKASZAM_ID"));
    t.GyKod_KoltseghelyID = IdOrNull(f("GYKOD_KOLTSEGHELY_ID"));
    t.GyKod_KoltsegviseloID = IdOrNull(f("GYKOD_KOLTSEGVISELO_ID"));
    // The item holds the running sums, so copying them after each line keeps the group's totals
    // equal to its item.
    group->Osszeg_base = t.Osszeg_base;
    group->Osszeg_konyvel = t.Osszeg_konyvel;
    group->Osszeg_kiegy = t.Osszeg_kiegy;
    // No rounding takes place here; the booking amount is taken over as it is.
    group->Osszeg_kerekitve = t.Osszeg_konyvel;
  }
}
