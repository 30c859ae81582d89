/*
 * Runs the two follow-up bookings after an entry has been posted: exchange-rate differences and
 * cash settlement. Both first resolve the entry's business year and its posting settings, and
 * return without touching the ledger when the settings are absent or the feature is off. Otherwise
 * each opens its own transaction, commits or rolls back, and only then announces the serial
 * numbers through the callbacks, so a message never refers to work that was undone.
 */
#include "konyvelesfollowups.h"

#include "arfolyamdifferencia.h"
#include "kpkiegyenlites.h"
#include "naplosorszam.h"

#include "common/feladasconfig.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

using zef::Variant;

// The defaults are wrapped in lambdas so a caller can replace either callback; the follow-ups test
// both before calling, so an emptied one just silences that announcement.
TKonyvelesFollowUps::TKonyvelesFollowUps()
  : OnShowSorszam([](const QString &ACaption, const QString &ANaplo, const QString &ASorszamok) {
      ShowNaploSorszam(ACaption, ANaplo, ASorszamok);
    }),
    OnShowCustom([](const QString &ACaption, const QString &AText) { ShowCustom(ACaption, AText); })
{
}

// Built on the first call and shared from then on, so a Config or callback set on it affects each
// user of the default instance.
TKonyvelesFollowUps &TKonyvelesFollowUps::Default()
{
  static TKonyvelesFollowUps instance;
  return instance;
}

bool TKonyvelesFollowUps::HasConfig(const Tbl_KONYVELES &ASender) const
{
  // Must hold before ConfigOf is called; the callers ensure this by treating a missing
  // configuration as year 0.
  return Config || ASender.ConfigStore() != nullptr;
}

const TFeladasConfig &TKonyvelesFollowUps::ConfigOf(Tbl_KONYVELES &ASender, int AUzletievID) const
{
  return Config ? Config(AUzletievID) : ASender.FeladasConfig(AUzletievID);
}

int TKonyvelesFollowUps::UzletievOf(Tbl_KONYVELES &ASender, int AKonyvelesID)
{
  zef::TzefDataSetPtr ds = ASender.Controller()->ExecSQLResult(
      QStringLiteral("select UZLETIEV_ID from KONYVELESEK where KONYVELES_ID = :ID"), {QStringLiteral("ID")},
      {Variant(AKonyvelesID)});
  ds->First();
  // A missing entry and a null year both give 0, which the callers take as nothing to do.
  return ds->Eof() || ds->Fields(0).IsNull() ? 0 : ds->Fields(0).AsInteger();
}

void TKonyvelesFollowUps::CalcArfolyamKulonbozet(Tbl_KONYVELES &ASender, int AKonyvelesID, bool AShowNaploSorszam)
{
  const int ev = HasConfig(ASender) ? UzletievOf(ASender, AKonyvelesID) : 0;
  if (ev == 0)
    return;
  const TFeladasConfig &cfg = ConfigOf(ASender, ev);
  if (!cfg.Specialis->AutoArfolyamKulonbozet || cfg.Specialis->ArfolyamDiffNaploID.IsNull() ||
      cfg.Specialis->ArfolyamDiffNaploID.IsEmpty())
    return;
  zef::TzefDatabaseController &c = *ASender.Controller();
  std::vector<TArfolyamDiff> records;
  // Looked up before a transaction is created, so an entry without differences costs no
  // transaction.
  if (!TArfolyamDifferencia::GetArfolyamDifRecord(ev, AKonyvelesID, records, &c))
    return;
  const QString nyereseg = cfg.Specialis->ArfolyamNyereseg, veszteseg = cfg.Specialis->ArfolyamVeszteseg;
  std::unique_ptr<zef::TzefTransaction> tr =
      c.CreateTransaction(QStringLiteral("tr_ARFOLYAMDIF"), zef::TzefTransactionKind::tkWait);
  c.StartTransaction(tr.get());
  QString sorszamok, naplo;
  try {
    TArfolyamDifferencia::ArfolyamDiffKonyvel(
        tr.get(), records, ev, nyereseg, veszteseg, true,
        [&](const TArfolyamDiffResult &AResult) {
          // Each result is prefixed with a separator: 12 and 13 build ", 12, 13", and mid(2) later
          // cuts the first two characters, leaving "12, 13".
          sorszamok += QStringLiteral(", ") + QString::number(AResult.OUT_SORSZAM);
          naplo = AResult.OUT_NAPLOMEGNEV;
        },
        &c);
    c.CommitTransaction(tr.get(), true);
  } catch (...) {
    // The rollback comes before the rethrow, so the caller sees the error with this transaction
    // already closed.
    c.RollbackTransaction(tr.get(), true);
    throw;
  }
  if (!sorszamok.isEmpty() && AShowNaploSorszam && OnShowSorszam)
    OnShowSorszam(QStringLiteral("Árfolyam különbözet"), naplo, sorszamok.mid(2));
}

void TKonyvelesFollowUps::MakeKPKiegyenlites(Tbl_KONYVELES &ASender, int AKonyvelesID, bool AShowNaploSorszam)
{
  const int ev = HasConfig(ASender) ? UzletievOf(ASender, AKonyvelesID) : 0;
  if (ev == 0)
    return;
  const TFeladasConfig &cfg = ConfigOf(ASender, ev);
  if (!cfg.Penzeszkozok->AutoKPKiegyenlites)
    return;
  zef::TzefDatabaseController &c = *ASender.Controller();
  std::unique_ptr<zef::TzefTransaction> tr =
      c.CreateTransaction(QStringLiteral("tr_KPKIEGYENLITES"), zef::TzefTransactionKind::tkWait);
  c.StartTransaction(tr.get());
  // Declared outside the try block because the announcements read it after the commit.
  TKPKiegyenlitesResult r;
  try {
    r = TKPKiegyenlites::Execute(c, tr.get(), AKonyvelesID, cfg.Specialis->KerekitesiVeszteseg,
                                 cfg.Specialis->KerekitesiNyereseg);
    c.CommitTransaction(tr.get(), true);
  } catch (...) {
    c.RollbackTransaction(tr.get(), true);
    throw;
  }
  if (!r.HasRow || !AShowNaploSorszam)
    return;
  if (!r.Sorszam.IsNull() && OnShowSorszam)
    OnShowSorszam(QStringLiteral("KP. kiegyenlítés"), r.NaploNev.IsNull() ? QString() : r.NaploNev.AsString(),
                  QString::number(r.Sorszam.AsInteger()));
  if (ASender.SendEvent)
    ASender.SendEvent(QStringLiteral("KONYVELES"));
  if (r.ErrorCode != 0 && OnShowCustom)
    OnShowCustom(QStringLiteral("KP. kiegyenlítés: Hiba!"), TKPKiegyenlites::ErrorText(r.ErrorCode));
}
