/*
 * Settles charges by calling a stored procedure once per record inside one transaction and turning
 * its result codes into texts. Kiegyenlit opens the transaction, runs Execute for each record,
 * writes the outcome into the caller's records, then commits and sends the event. A refusal
 * arrives as a code and does not stop the batch, whereas an exception rolls back the work of the
 * whole batch.
 */
#include "kpkiegyenlites.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

using zef::Variant;

QString TKPKiegyenlites::ErrorText(int ACode)
{
  // The code is used directly as the index, so the order must match the procedure's codes, and the
  // upper bound of 5 below must change with the table.
  static const char *const texts[] = {"Lekönyvelve",
                                      "Nem készpénzes előírás vagy valaki törölte!",
                                      "A könyvelés összege 0, azért nem lehet kiegyenlíteni!",
                                      "A könyvelés közben ki lett egyenlítve!",
                                      "Nincs olyan pénztár napló, ahol ki lehetne egyenlíteni az előírást!",
                                      "A kerekítési főkönyvi szám nem létezik vagy nem könyvelhető!"};
  if (ACode < 0 || ACode > 5)
    return QString();
  return QString::fromUtf8(texts[ACode]);
}

TKPKiegyenlitesResult TKPKiegyenlites::Execute(zef::TzefDatabaseController &AController,
                                               zef::TzefTransaction *ATransaction, int AKonyvelesID,
                                               const QString &AKerekitesiVeszteseg, const QString &AKerekitesiNyereseg)
{
  // An empty rounding account is passed as Null rather than as an empty text.
  zef::TzefDataSetPtr ds = AController.ExecSQLResult(
      QStringLiteral("select OUT_KONYVELES_ID, OUT_SORSZAM, OUT_NAPLO_ID, OUT_NAPLONEV, OUT_ERRORCODE from "
                     "SP_FK_KPKIEGYENLITES(:IN_KONYVELES_ID, :IN_FKVSZ_KEREK_VESZT, :IN_FKVSZ_KEREK_NYER)"),
      {QStringLiteral("IN_KONYVELES_ID"), QStringLiteral("IN_FKVSZ_KEREK_VESZT"), QStringLiteral("IN_FKVSZ_KEREK_NYER")},
      {Variant(AKonyvelesID), AKerekitesiVeszteseg.isEmpty() ? Variant::Null() : Variant(AKerekitesiVeszteseg),
       AKerekitesiNyereseg.isEmpty() ? Variant::Null() : Variant(AKerekitesiNyereseg)},
      ATransaction);
  TKPKiegyenlitesResult r;
  ds->First();
  // Without a row the result keeps ErrorCode 0, the same as a posted entry, so callers must test
  // HasRow before they read the code.
  if (ds->Eof())
    return r;
  r.HasRow = true;
  r.KonyvelesID = ds->FieldByName(QStringLiteral("OUT_KONYVELES_ID")).Value();
  r.Sorszam = ds->FieldByName(QStringLiteral("OUT_SORSZAM")).Value();
  r.NaploID = ds->FieldByName(QStringLiteral("OUT_NAPLO_ID")).Value();
  r.NaploNev = ds->FieldByName(QStringLiteral("OUT_NAPLONEV")).Value();
  const Variant code = ds->FieldByName(QStringLiteral("OUT_ERRORCODE")).Value();
  r.ErrorCode = code.IsNull() || code.IsEmpty() ? 0 : code.AsInteger();
  return r;
}

int TKPKiegyenlites::Kiegyenlit(zef::TzefDatabaseController &AController, std::vector<TKPKiegynlitesRecord> &ARecords,
                                const QString &AKerekitesiVeszteseg, const QString &AKerekitesiNyereseg,
                                const std::function<void(const QString &)> &ASendEvent)
{
  std::unique_ptr<zef::TzefTransaction> tr =
      AController.CreateTransaction(QStringLiteral("tr_KPKIEGYENLITES"), zef::TzefTransactionKind::tkWait);
  AController.StartTransaction(tr.get());
  int counter = 0;
  try {
    for (TKPKiegynlitesRecord &rec : ARecords) {
      const TKPKiegyenlitesResult r =
          Execute(AController, tr.get(), rec.KONYVELES_ID, AKerekitesiVeszteseg, AKerekitesiNyereseg);
      // A record without a result row keeps its earlier outcome fields and is not counted.
      if (!r.HasRow)
        continue;
      rec.NAPLOSORSZAM = r.Sorszam.IsNull() ? Variant::Null() : Variant(r.Sorszam.AsInteger());
      rec.NAPLONEV = r.NaploNev.IsNull() ? Variant::Null() : Variant(r.NaploNev.AsString());
      rec.INFORMATION = ErrorText(r.ErrorCode);
      // Codes 0, 2, 4 and 5 in one run give a count of 2.
      if (r.ErrorCode != 2 && r.ErrorCode != 4)
        ++counter;
    }
    AController.CommitTransaction(tr.get(), true);
  } catch (...) {
    // This undoes the database work but not the outcome fields already written into ARecords, so
    // after an exception they must not be read as results.
    AController.RollbackTransaction(tr.get(), true);
    throw;
  }
  // Sent after the commit, so that a listener which reads the entries again finds the committed
  // state.
  if (ASendEvent)
    ASendEvent(QStringLiteral("KONYVELES"));
  return counter;
}
