/*
 * Carries a posting from source documents to database rows in three stages: the load fills a tree
 * of entries, MakeInsertSQLs rounds the tree and flattens it into one statement list, and
 * ExecuteSQLBlocks sends that list in execute blocks. Marker lines in the list connect the last
 * two stages, showing where a document begins and ends and what its number is. A document that
 * fails is taken back whole, and success is logged only by CommitWritten. The list's bookkeeping
 * holds pointers to the entries, so the tree must stay unchanged while the blocks run. A cancel
 * request sets a flag that the stages poll.
 */
#include "customfokonyvifeladas.h"

#include "feladasutils.h"
#include "memdata.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "registers/money/afakulcsok.h"
#include "registers/money/dm_penznemcache.h"
#include "shell/shellsql.h"
#include "zef/common/ansicodepage.h"
#include "zef/common/exceptiontext.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QLocale>
#include <algorithm>
#include <mutex>

using zef::Variant;

namespace {

// The living posting objects, for the wizard's cancel request.
std::mutex &RegistryLock()
{
  // A static inside the function is made at first use, so the lock exists whatever order the
  // program's globals are built in.
  static std::mutex m;
  return m;
}
std::vector<TCustomFokonyviFeladas *> &Registry()
{
  // Holds plain pointers without owning them: the constructor adds, the destructor removes, and
  // both do so under RegistryLock.
  static std::vector<TCustomFokonyviFeladas *> r;
  return r;
}

const QString BlockBegin = QStringLiteral("/* BLOCK BEGIN */");
const QString BlockEnd = QStringLiteral("/* BLOCK END */");
const QString BlockKeyLead = QStringLiteral("/* BLOCK KEY <<");

// A document number in a marker line: no control character and no end of comment.
QString MarkerText(QString AText)
{
  for (QChar &c : AText)
    if (c.category() == QChar::Other_Control)
      c = u' ';
  AText.replace(QStringLiteral("*/"), QStringLiteral("* /"));
  // The number stands between << and >> in its marker, so a number such as A>>B is written as A>
  // >B.
  AText.replace(QStringLiteral(">>"), QStringLiteral("> >"));
  return AText;
}

// Characters the database's code page cannot hold are replaced, as they would be there.
QString ThroughCodePage(const QString &AText) { return zef::ThroughAnsi(AText); }

// The name of the block's n-th parameter ("P1", ...); the usual ones made once.
QString ParamName(int AIndex)
{
  // Counting starts at 1, so entry 0 stays empty and is not used. A number from 2048 up is put
  // together on the spot.
  static const std::vector<QString> names = [] {
    std::vector<QString> n(2048);
    for (size_t i = 1; i < n.size(); ++i)
      n[i] = u'P' + QString::number(i);
    return n;
  }();
  return size_t(AIndex) < names.size() ? names[size_t(AIndex)] : u'P' + QString::number(AIndex);
}

long double Num(const Variant &AValue, long double ADefault)
{
  // A missing or non-numeric value takes the default; the rates below pass 1, so an absent rate
  // leaves an amount unscaled.
  return AValue.IsNull() || AValue.IsEmpty() || !AValue.IsNumeric() ? ADefault : AValue.AsExtended();
}

} // namespace

// The texts a block was made of, by their buffers: the entry holds them, so while it
// lives no other text can take the same buffer, and the same buffers make the same block.
struct TCustomFokonyviFeladas::TBlockShape
{
  QStringList Texts; // per statement its bound form (or its text), then the parameter types
  std::vector<size_t> Used; // per statement the parameters its markers took
  QString SQL;
  QStringList Names;
  bool Matches(const std::vector<const TFeladasSQL *> &ABuffer) const
  {
    // Compares buffer addresses and lengths instead of characters, which keeps the test cheap.
    // Equal texts in different buffers count as a mismatch, and that costs no more than building
    // the block once again.
    qsizetype i = 0;
    const auto same = [&](const QString &AText) {
      if (i >= Texts.size())
        return false;
      const QString &t = Texts[i++];
      return t.constData() == AText.constData() && t.size() == AText.size();
    };
    for (const TFeladasSQL *s : ABuffer) {
      if (!same(s->IsBound() ? s->Bound : s->Text))
        return false;
      if (s->IsBound())
        for (const TFeladasParam &p : s->Params)
          if (!same(p.SQLType))
            return false;
    }
    // Refuses a buffer that matches only the beginning of the recorded texts, such as two
    // statements against a shape made of three.
    return i == Texts.size();
  }
};

QString FokonyviFeladasTypeText(TFokonyviFeladasType AType)
{
  switch (AType) {
  case TFokonyviFeladasType::ffNoneType: return QStringLiteral("ismeretlen");
  case TFokonyviFeladasType::ffHaziPenztar: return QStringLiteral("Házipénztár adatok főkönyvi");
  case TFokonyviFeladasType::ffSzamla: return QStringLiteral("Számla adatok főkönyvi");
  case TFokonyviFeladasType::ffBerKulso: return QStringLiteral("Bér (külső) adatok főkönyvi");
  case TFokonyviFeladasType::ffBefEszk: return QStringLiteral("Befektetett eszköz adatok főkönyvi");
  case TFokonyviFeladasType::ffXML: return QStringLiteral("XML adatok főkönyvi");
  case TFokonyviFeladasType::ffNAVXML: return QStringLiteral("NAVXML adatok főkönyvi");
  case TFokonyviFeladasType::ffWebSzamla: return QStringLiteral("ORVENASZÁMLA adatok főkönyvi");
  case TFokonyviFeladasType::ffSzamlaKulso: return QStringLiteral("Számla (külső) adatok főkönyvi");
  case TFokonyviFeladasType::ffBank: return QStringLiteral("Banki tételek főkönyvi");
  case TFokonyviFeladasType::ffNOI: return QStringLiteral("NAV Online számla adatok főkönyvi");
  case TFokonyviFeladasType::ffOPG: return QStringLiteral("NAV pénztárgép adatok főkönyvi");
  }
  return QString();
}

QString InsertNewItemEventName(TInsertNewItem AItem)
{
  switch (AItem) {
  case TInsertNewItem::FizetesiMod: return QStringLiteral("FIZETESIMODOK");
  case TInsertNewItem::Gyujtokod: return QStringLiteral("GYUJTOKODOK");
  case TInsertNewItem::KozterJelleg: return QStringLiteral("KOZTERJELLEGEK");
  case TInsertNewItem::Partner: return QStringLiteral("PARTNEREK");
  // An address has no event of its own; GetSendEventNames leaves out empty names.
  case TInsertNewItem::PartnerCim: return QString();
  case TInsertNewItem::Orszag: return QStringLiteral("ORSZAGOK");
  case TInsertNewItem::PBankszamla: return QStringLiteral("PBANKSZAMLAK");
  }
  return QString();
}

void TWizardCancelMessage::Send()
{
  // The lock is held over the whole loop, so no object can leave the registry while its flag is
  // being set. The running posting notices the flag at its next check, not at once.
  std::lock_guard lock(RegistryLock());
  for (TCustomFokonyviFeladas *f : Registry())
    f->FWizardCancelled = true;
}

// ---- construction -------------------------------------------------------------------------

TCustomFokonyviFeladas::TCustomFokonyviFeladas(zef::TzefDatabaseController *AController)
    : FController(AController), FKeys(AController)
{
  // The context and the sources are set before the object is registered, so a cancel request from
  // another thread finds this part of it complete.
  InitContext();
  ConfigSource = [](int AYear) -> TFeladasConfig & { return TFeladasConfigCache::Instance().Get(AYear); };
  FirmAfaFizmod = [] { return TFirmConfig::Instance().CurrentFirmAFAFIZMOD_ID; };
  std::lock_guard lock(RegistryLock());
  Registry().push_back(this);
}

TCustomFokonyviFeladas::~TCustomFokonyviFeladas()
{
  std::lock_guard lock(RegistryLock());
  auto &r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void TCustomFokonyviFeladas::InitContext()
{
  // The function members capture this and read through it when called, while firm, user and site
  // are copied here once: an object made before a change of firm goes on with the earlier one.
  FContext.NextKey = [this](const QString &AGenerator) { return FKeys.Next(AGenerator); };
  FContext.CegID = TFirmConfig::Instance().CurrentFirmID;
  FContext.UserID = TAppconfig::Instance().CurrentUserID;
  const int site = TFirmConfig::Instance().CurrentTelephelyID;
  FContext.TelephelyID = site > 0 ? Variant(site) : Variant::Null();
  FContext.FokonyvTizedes = [](int APenznem, int AJelleg) {
    return int(Tdm_PENZNEMCACHE::GetPenznemCache().GetFokonyvTizedes(APenznem, AJelleg));
  };
  FContext.ValtoTizedes = [](int APenznem) { return int(Tdm_PENZNEMCACHE::GetPenznemCache().GetValtoTizedes(APenznem)); };
  FContext.KerekitesHibasAfa = TFirmConfig::Instance().LedgerConfig().KerekitesHibasAfaEseten;
  // The chart of accounts on the run's own controller: a worker must not reach the
  // main thread's caches.
  // Asked for every line: each account is read once per run (the chart does not change
  // while a run writes).
  FContext.AccountKind = [this](int AYear, const QString &AFkvsz) {
    // An account that does not exist is remembered as well, with Found false, so it costs one
    // query per run and not one per line. ExecuteInnerProcedure empties the map.
    const auto key = std::make_pair(AYear, AFkvsz);
    const auto known = FAccountKinds.find(key);
    if (known != FAccountKinds.end())
      return known->second;
    TFeladasAccountKind k;
    zef::TzefDataSetPtr ds = FController->ExecSQLResult(
        QStringLiteral("select TIPUS, AFATIPUS from SZAMLATUKROK where CEG_ID = :CEG_ID and UZLETIEV_ID = :UZLETIEV_ID "
                       "and FOKONYVISZAMLA = :FKVSZ"),
        {QStringLiteral("CEG_ID"), QStringLiteral("UZLETIEV_ID"), QStringLiteral("FKVSZ")},
        {Variant(FContext.CegID), Variant(AYear), Variant(AFkvsz)});
    if (!ds->IsEmpty()) {
      ds->First();
      k.Found = true;
      k.Tipus = ds->FieldByName(QStringLiteral("TIPUS")).Value();
      k.Afatipus = ds->FieldByName(QStringLiteral("AFATIPUS")).Value();
    }
    FAccountKinds.emplace(key, k);
    return k;
  };
}

zef::TzefTransaction *TCustomFokonyviFeladas::Transaction() const
{
  // A transaction given from outside wins. The own one is created at the first request, hence the
  // const_cast in a const getter, and StartRunTransaction starts it when it is needed.
  if (FTransaction)
    return FTransaction;
  auto *self = const_cast<TCustomFokonyviFeladas *>(this);
  if (!self->FOwnTransaction)
    self->FOwnTransaction = FController->CreateTransaction(QStringLiteral("tr_FELADAS"));
  return self->FOwnTransaction.get();
}

TFeladasConfig &TCustomFokonyviFeladas::FeladasConfig() { return ConfigSource(FUzletievID); }

void TCustomFokonyviFeladas::SetUzletievID(int AValue)
{
  // Renews what hangs on the year: the settings, its currency, the journal cache and the VAT
  // breakdown list. Setting the same year again does none of this.
  if (AValue == FUzletievID)
    return;
  FUzletievID = AValue;
  (void)FeladasConfig();
  const zef::TzefDataSetPtr ds = FController->ExecSQLResult(
      QStringLiteral("select PENZNEM_ID from UZLETIEVEK where UZLETIEV_ID = :UZLETIEV_ID"),
      {QStringLiteral("UZLETIEV_ID")}, {Variant(AValue)});
  // Currency 1 (HUF) stands when the year has no row or its currency is not a number.
  FUzletiev_PenznemID = 1;
  if (!ds->IsEmpty()) {
    ds->First();
    const Variant p = ds->FieldByName(QStringLiteral("PENZNEM_ID")).Value();
    if (p.IsNumeric())
      FUzletiev_PenznemID = p.AsInteger();
  }
  FContext.UzletievPenznemID = FUzletiev_PenznemID;
  // A journal cache not built yet needs nothing here, because MemData_Naplo() hands it the current
  // year when it creates it.
  if (FMemData_Naplo)
    FMemData_Naplo->SetUzletievID(AValue);
  if (IsUseAfaBontasok)
    LoadAfaBontasok(AValue);
}

zef::TzefDataSetPtr TCustomFokonyviFeladas::NamedResult(const QString &AName, const QStringList &ANames,
                                                        const QList<Variant> &AValues)
{
  const QString sql = ShellSQLStore().GetSQL(AName);
  if (sql.isEmpty())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Named statement not found: ") + AName);
  return ReadResult(sql, ANames, AValues);
}

zef::TzefDataSetPtr TCustomFokonyviFeladas::ReadResult(const QString &ASQL, const QStringList &ANames,
                                                       const QList<Variant> &AValues)
{
  zef::TzefTransaction *tr = nullptr;
  // While the load runs, its reads share one read-only transaction, which is started again if an
  // earlier run ended it. At other times no transaction is passed on.
  if (FLoading) {
    if (!FReadTransaction)
      FReadTransaction =
          FController->CreateTransaction(QStringLiteral("tr_FELADAS_OLVAS"), zef::TzefTransactionKind::tkReadOnly);
    if (!FController->IsTransactionActive(FReadTransaction.get()))
      FController->StartTransaction(FReadTransaction.get());
    tr = FReadTransaction.get();
  }
  return FController->ExecSQLResult(ASQL, ANames, AValues, tr);
}

void TCustomFokonyviFeladas::EndReadTransaction()
{
  // Does nothing when the load read nothing through ReadResult. The transaction object itself is
  // kept, ready for the next load.
  if (FReadTransaction && FController->IsTransactionActive(FReadTransaction.get()))
    FController->CommitTransaction(FReadTransaction.get(), true);
}

// ---- caches ---------------------------------------------------------------------------------

TMemData_Naplo &TCustomFokonyviFeladas::MemData_Naplo()
{
  if (!FMemData_Naplo) {
    FMemData_Naplo = std::make_unique<TMemData_Naplo>(*this);
    FMemData_Naplo->SetUzletievID(FUzletievID);
  }
  return *FMemData_Naplo;
}

TMemData_FizMod &TCustomFokonyviFeladas::MemData_FizMod()
{
  if (!FMemData_FizMod)
    FMemData_FizMod = std::make_unique<TMemData_FizMod>(*this);
  return *FMemData_FizMod;
}

TMemData_Gyujtokod &TCustomFokonyviFeladas::MemData_Gyujtokod()
{
  if (!FMemData_Gyujtokod)
    FMemData_Gyujtokod = std::make_unique<TMemData_Gyujtokod>(*this);
  return *FMemData_Gyujtokod;
}

TMemData_KozterJelleg &TCustomFokonyviFeladas::MemData_KozterJelleg()
{
  if (!FMemData_KozterJelleg)
    FMemData_KozterJelleg = std::make_unique<TMemData_KozterJelleg>(*this);
  return *FMemData_KozterJelleg;
}

TMemData_OrszagV02 &TCustomFokonyviFeladas::MemData_OrszagV02()
{
  if (!FMemData_OrszagV02)
    FMemData_OrszagV02 = std::make_unique<TMemData_OrszagV02>(*this);
  return *FMemData_OrszagV02;
}

// ---- warnings, events, log --------------------------------------------------------------

void TCustomFokonyviFeladas::AddWarning(const QString &AText)
{
  // The separator goes in front of the text, so the search looks for the whole item and a warning
  // raised for ten lines is shown once.
  const QString item = QStringLiteral("; ") + AText;
  if (!FWarningText.contains(item))
    FWarningText += item;
}

QString TCustomFokonyviFeladas::TakeWarnings()
{
  // Hands the warnings over and empties the store, so the next document starts without them: "; a;
  // b" is returned as "a; b".
  QString w = FWarningText;
  FWarningText.clear();
  if (w.startsWith(QStringLiteral("; ")))
    w.remove(0, 2);
  return w;
}

QString TCustomFokonyviFeladas::GetSendEventNames() const
{
  QStringList names;
  for (const TInsertNewItem i : FInsertNewItems) {
    const QString n = InsertNewItemEventName(i);
    if (!n.isEmpty())
      names << n;
  }
  return names.join(u';');
}

void TCustomFokonyviFeladas::LogRecord(int ARecID, const QString &AUniqueID, const QString &AInfo, TLogStatus AStatus)
{
  // Only a success is held back, and only the first one for the entry. Errors, and records made
  // outside the load, go to the log directly.
  if (FLoading && (AStatus == TLogStatus::lsProcessed || AStatus == TLogStatus::lsProcessedWarning) &&
      FKonyvelesek.Count() > 0 && !FKonyvelesek.Last().LogAttached) {
    // The document became the last entry: it is done only once its block has committed.
    TKonyvelesItem &k = FKonyvelesek.Last();
    k.LogAttached = true;
    k.LogUniqueID = AUniqueID;
    k.LogStatus = int(AStatus);
    k.LogInfo = AInfo;
    FLog.LogRecord(ARecID, AUniqueID, QString(), TLogStatus::lsProcessing);
    return;
  }
  FLog.LogRecord(ARecID, AUniqueID, AInfo, AStatus);
}

QStringList TCustomFokonyviFeladas::InsertSQLTexts() const
{
  QStringList l;
  for (const TFeladasSQL &s : FInsertSQLs)
    l << s.Text;
  return l;
}

// ---- the virtual operations -------------------------------------------------------------

void TCustomFokonyviFeladas::DoProgress()
{
  if (OnProgress)
    OnProgress(*this);
}

TKonyvelesItem &TCustomFokonyviFeladas::ProcessKonyvelesItem()
{
  TKonyvelesItem &k = FKonyvelesek.Add();
  // One moment serves both time fields, so a new row has the same creation and modification time.
  const Variant now(FContext.Moment());
  k.Set(u"CEG_ID", Variant(FContext.CegID));
  k.Set(u"CREATED", now);
  k.Set(u"UZLETIEV_ID", Variant(FUzletievID));
  k.Set(u"ELOROGZITES", Variant(int16_t(1)));
  k.Set(u"NAPLO_ID", Variant(FNaploID));
  k.Set(u"TOROLT", Variant(int16_t(0)));
  k.Set(u"UTOLSOMODUSER_ID", Variant(FContext.UserID));
  k.Set(u"UTOLSOMODTIME", now);
  return k;
}

TKonyvelesTetelCsoportItem &TCustomFokonyviFeladas::ProcessKonyvelesTetelCsoportItem(TKonyvelesItem &ANewKonyvelesItem)
{
  // These three defaults just add an empty child; the values are filled in by whoever calls them
  // or overrides them.
  return ANewKonyvelesItem.AddTetelCsoport();
}

TKTetelGazdesemCsoportItem &TCustomFokonyviFeladas::ProcessKTetelGazdesemCsoportItem(TKonyvelesTetelCsoportItem &AItem)
{
  return AItem.AddGazdesemCsoport();
}

TKonyvelestetelItem &TCustomFokonyviFeladas::ProcessKonyvelestetelItem(TKTetelGazdesemCsoportItem &AItem)
{
  return AItem.AddTetel();
}

void TCustomFokonyviFeladas::LoadToKonyvelesCollection(const TShowInfoEvent &) {}

// Asked only for entries with BizonylatFeladva set; the empty list adds no statement to the
// document.
std::vector<TFeladasSQL> TCustomFokonyviFeladas::GetFeladasTorloSQL(TKonyvelesItem &) { return {}; }

std::vector<TFeladasSQL> TCustomFokonyviFeladas::GetFeladasBejegyzoSQL(TKonyvelesItem &) { return {}; }

void TCustomFokonyviFeladas::Execute(const TShowInfoEvent &AShowInfo)
{
  // The flag is lowered only here, at the start of a run, so a cancel request sent before Execute
  // has no effect on it.
  FWizardCancelled = false;
  ExecuteInnerProcedure(AShowInfo);
}

void TCustomFokonyviFeladas::ExecuteInnerProcedure(const TShowInfoEvent &AShowInfo)
{
  // Everything left from an earlier run goes first, including the account kinds, since the chart
  // of accounts may have changed between two runs.
  FKonyvelesek.Clear();
  FInsertSQLs.clear();
  FDocuments.clear();
  FLog.Clear();
  FWarningText.clear();
  FAccountKinds.clear();
  FLoading = true;
  try {
    LoadToKonyvelesCollection(AShowInfo);
  } catch (...) {
    // FLoading has to fall on this path too; otherwise LogRecord would go on holding back
    // successes and ReadResult would go on using the load's transaction.
    FLoading = false;
    try {
      EndReadTransaction();
    } catch (const zef::Exception &) {
      // read only: the load's own error is the one to report
    }
    throw;
  }
  FLoading = false;
  // Ended before the first write, so the read transaction does not stay open through the whole
  // posting.
  EndReadTransaction();
  // A cancel during the load ends the run before any statement is made, and one during the
  // statement making ends it before anything is written.
  if (!FWizardCancelled)
    MakeInsertSQLs(AShowInfo);
  if (!FWizardCancelled)
    ExecuteSQLBlocks(AShowInfo, 1);
}

// ---- the statement list ----------------------------------------------------------------------

void TCustomFokonyviFeladas::MakeInsertSQLs(const TShowInfoEvent &AShowInfo)
{
  // Each document's statements go in the order the database needs them: its preparatory
  // statements, the removal of an earlier posting, the entry itself, then item groups,
  // economic-event groups and lines, parents before children, and last the account summary and the
  // closing statements.
  FInsertSQLs.clear();
  FDocuments.clear();
  QString calc = ShellSQLStore().GetSQL(QStringLiteral("Konyveles\\calckonyveles_kontirbrutto")).trimmed();
  // Trailing semicolons are cut because one is added below; two in a row would leave an empty
  // statement in the block.
  while (calc.endsWith(u';'))
    calc.chop(1);
  if (calc.isEmpty())
    calc = QStringLiteral("execute procedure SP_FK_CALCKONYVKONTIRBR(:KONYVELES_ID)");
  // Made once, outside the loop: all documents of the run share this buffer, and
  // TBlockShape::Matches recognises a shape by its buffers.
  const QString calcBound = QString(calc).replace(QStringLiteral(":KONYVELES_ID"), QStringLiteral("?"), Qt::CaseInsensitive) + u';';
  const QString integer = QStringLiteral("integer");
  int ordinal = 0;
  for (TKonyvelesItem *k : FKonyvelesek) {
    ++ordinal;
    // Only spacing between documents in the listed text; the executor skips blank lines.
    if (!FInsertSQLs.empty())
      FInsertSQLs.emplace_back(QStringLiteral("\r\n"));
    FInsertSQLs.emplace_back(BlockBegin);
    // The n-th begin marker belongs to the n-th element here, which is how the executor finds the
    // entry. The two additions must stay paired.
    FDocuments.push_back(k);
    for (const TFeladasSQL &s : k->NecessarySQLs)
      FInsertSQLs.push_back(s);
    if (k->BizonylatFeladva)
      for (TFeladasSQL &s : GetFeladasTorloSQL(*k))
        FInsertSQLs.push_back(std::move(s));
    TSQLGenStatus status = TSQLGenStatus::gsOK;
    QString warnings, bizonylatszam;
    // Warnings and status are passed on through all statements of the document and judged once, at
    // its end.
    FInsertSQLs.push_back(k->MakeInsertSQL(QStringLiteral("BIZONYLATSZAM"), &bizonylatszam, warnings, status));
    if (!bizonylatszam.isEmpty()) {
      FInsertSQLs.emplace_back(QStringLiteral("/* BLOCK KEY <<%1>> */").arg(MarkerText(bizonylatszam)));
      if (AShowInfo)
        AShowInfo(QStringLiteral("Adatbázisba írás előkészítés:  (%1/%2)\r\n\"%3\"")
                      .arg(ordinal)
                      .arg(FInsertSQLs.size())
                      .arg(bizonylatszam));
    }
    // The rounding pass of each item group.
    TFeladasConfig &cfg = FeladasConfig();
    // All rounding of a document comes before the loop that makes the inserts, because it changes,
    // adds and removes the items those inserts are made from.
    for (TKonyvelesTetelCsoportItem *cs : k->KonyvelesTetelCsoport) {
      TRoundData rd;
      rd.UpdateValues(*cs);
      for (TKTetelGazdesemCsoportItem *g : cs->KTetelGazdesemCsoportok) {
        g->RoundingCheck(FUzletievID, rd, status, warnings);
        if (FWizardCancelled)
          return;
      }
      TKTetelGazdesemCsoportCollection &groups = cs->KTetelGazdesemCsoportok;
      // Drops a last group whose single line has no amount, a missing amount counting as zero.
      // Another group has to remain, since the rates for a rounding line are taken from the first
      // one.
      if (groups.Count() >= 2 && groups.Last().Konyvelestetelek.Count() == 1 &&
          Num(groups.Last().Konyvelestetelek.First().Get(u"OSSZEG_KONYVEL"), 0) == 0)
        groups.Remove(&groups.Last());
      // The difference between the exact and the rounded total of the item group. With two
      // decimals, 100.00 against 99.99 gives 0.01, and a line for 0.01 is added. Rounding the
      // difference removes binary noise, so the comparison with zero is reliable.
      const long double d = FeladasRoundTo(rd.SumKonyvel - rd.SumRoundKonyvel, rd.TizedesKonyvel);
      if (d != 0 && groups.Count() > 0) {
        const Variant rk = groups.First().Get(u"ARFOLYAM_KONYVEL"), rb = groups.First().Get(u"ARFOLYAM_BASE");
        TKTetelGazdesemCsoportItem &r = cs->AddGazdesemCsoport();
        r.Set(u"ARFOLYAM_KONYVEL", rk);
        r.Set(u"ARFOLYAM_BASE", rb);
        r.Set(u"CSOP_MEGNEVEZES", Variant(QStringLiteral("Könyvelés kerekítés")));
        // Must come before the accounts are read below: the line's amount is written without a
        // sign, so a difference of -0.02 becomes 0.02 with the direction carried by the accounts.
        if (d < 0)
          rd.ExchangeOfFKVSZ();
        TKonyvelestetelItem &t = r.AddTetel();
        const QString loss = TFeladasUtils::CheckEmpty(cfg.Specialis->KerekitesiVeszteseg, QStringLiteral("869"));
        const QString gain = TFeladasUtils::CheckEmpty(cfg.Specialis->KerekitesiNyereseg, QStringLiteral("969"));
        t.Set(u"T_FKVSZ", rd.FBrutto_T_FKVSZ.IsNull() ? Variant(loss) : rd.FBrutto_T_FKVSZ);
        t.Set(u"K_FKVSZ", rd.FBrutto_K_FKVSZ.IsNull() ? Variant(gain) : rd.FBrutto_K_FKVSZ);
        const long double abs = d < 0 ? -d : d;
        t.Set(u"OSSZEG_KONYVEL", Variant(zef::Currency::FromDouble(abs)));
        // Converts through both rates: 0.02 at a ledger rate of 400 and a base rate of 1 gives 8,
        // rounded to the base currency's decimals. A missing rate counts as 1.
        t.Set(u"OSSZEG_BASE",
              Variant(zef::Currency::FromDouble(FeladasRoundTo(abs * Num(rk, 1) / Num(rb, 1), rd.TizedesBase))));
      }
    }
    for (TKonyvelesTetelCsoportItem *cs : k->KonyvelesTetelCsoport) {
      FInsertSQLs.push_back(cs->MakeInsertSQL(QString(), nullptr, warnings, status));
      for (TKTetelGazdesemCsoportItem *g : cs->KTetelGazdesemCsoportok) {
        FInsertSQLs.push_back(g->MakeInsertSQL(QString(), nullptr, warnings, status));
        for (TKonyvelestetelItem *t : g->Konyvelestetelek)
          FInsertSQLs.push_back(t->MakeInsertSQL(QString(), nullptr, warnings, status));
        if (FWizardCancelled)
          return;
      }
    }
    // The account summary; the statement of the store with the entry's key (bound, so
    // that documents of one shape run one prepared block).
    TFeladasSQL calcSQL(QString(calc).replace(QStringLiteral(":KONYVELES_ID"), QString::number(k->Key()), Qt::CaseInsensitive) +
                        u';');
    // The text carries the key itself and is what InsertSQLTexts lists; the block is built from
    // the bound form with the key as its parameter.
    calcSQL.Bound = calcBound;
    calcSQL.Params = {TFeladasParam{integer, Variant(int(k->Key()))}};
    FInsertSQLs.push_back(std::move(calcSQL));
    for (TFeladasSQL &s : GetFeladasBejegyzoSQL(*k))
      FInsertSQLs.push_back(std::move(s));
    FInsertSQLs.emplace_back(BlockEnd);
    // A value was cut to fit, so the document is to end as a warning. The notice goes where its
    // log record is waiting: on the entry, on its deferred records, or, if there is neither, on a
    // record made here under the negated key. Information already there is kept in front.
    if (status == TSQLGenStatus::gsTrunc) {
      QString w = warnings;
      if (w.startsWith(QStringLiteral("; ")))
        w.remove(0, 2);
      if (k->LogAttached) {
        k->LogStatus = int(TLogStatus::lsProcessedWarning);
        k->LogInfo = k->LogInfo.isEmpty() ? w : k->LogInfo + QStringLiteral("; ") + w;
      } else if (!k->DeferredLogs.empty()) {
        for (TKonyvelesItem::TDeferredLog &l : k->DeferredLogs) {
          l.Status = int(TLogStatus::lsProcessedWarning);
          l.Info = l.Info.isEmpty() ? w : l.Info + QStringLiteral("; ") + w;
        }
      } else {
        k->LogAttached = true;
        k->LogUniqueID = bizonylatszam;
        k->LogStatus = int(TLogStatus::lsProcessedWarning);
        k->LogInfo = w;
        FLog.LogRecord(-k->Key(), bizonylatszam, QString(), TLogStatus::lsProcessing);
      }
    }
  }
}

// ---- the block executor ----------------------------------------------------------------------

QString TCustomFokonyviFeladas::BlockErrorText(const QString &AError, const QString &ADocument)
{
  return QStringLiteral("HIBA a kötegelt adatok futtatása közben!\r\n\r\n%1\r\n\r\nBizonylatszám: %2").arg(AError, ADocument);
}

struct TCustomFokonyviFeladas::TStep
{
  // With more than one document to a step, these are kept or taken back together.
  std::vector<TKonyvelesItem *> Documents;
  bool Open = false; // blocks of the step ran under its savepoint, more are to come
};

void TCustomFokonyviFeladas::RunBlock(const std::vector<const TFeladasSQL *> &ABuffer)
{
  // Documents of one shape (most of a run) take the block made for the first of them;
  // only the values are gathered again.
  for (const std::unique_ptr<TBlockShape> &b : FBlockShapes)
    if (b->Matches(ABuffer)) {
      QList<Variant> values;
      values.reserve(b->Names.size());
      // Values are collected in the order the names were given out, statement by statement.
      // Parameters beyond the markers have no name in the block, so only the first Used[i] of each
      // statement are taken.
      for (size_t i = 0; i < ABuffer.size(); ++i)
        for (size_t p = 0; p < b->Used[i]; ++p)
          values << BlockValue(ABuffer[i]->Params[p].Value);
      FExecutedBlocks << b->SQL;
      FController->ExecSQL(b->SQL, b->Names, values, Transaction(), zef::TzefTransactionEnd::deNone);
      return;
    }
  // Run for every new shape: the text is written once, into room reserved for it.
  qsizetype bodySize = 0, params = 0;
  // The sizes are estimates for reserving room; a wrong one costs a reallocation and nothing else.
  for (const TFeladasSQL *s : ABuffer) {
    bodySize += (s->IsBound() ? s->Bound.size() : s->Text.size()) + 2;
    if (s->IsBound())
      params += qsizetype(s->Params.size());
  }
  QString header, body;
  header.reserve(params * 40);
  body.reserve(bodySize + params * 6);
  QStringList names;
  QList<Variant> values;
  names.reserve(params);
  values.reserve(params);
  auto shape = std::make_unique<TBlockShape>();
  int n = 0;
  bool first = true;
  for (const TFeladasSQL *s : ABuffer) {
    if (!first)
      body += QLatin1String("\r\n");
    first = false;
    shape->Texts << (s->IsBound() ? s->Bound : s->Text);
    // A statement without parameters has its values in its text, so the whole text goes through
    // the code page.
    if (!s->IsBound()) {
      shape->Used.push_back(0);
      body += ThroughCodePage(s->Text.trimmed());
      continue;
    }
    for (const TFeladasParam &par : s->Params)
      shape->Texts << par.SQLType;
    const QStringView bound(s->Bound);
    qsizetype from = 0;
    size_t p = 0;
    // Turns each ? into a numbered parameter: "values (?, ?)" becomes "values (:P1, :P2)", and the
    // header declares P1 and P2 with their types. A ? inside a quoted text would be taken for a
    // marker as well, so bound forms must pass such texts as parameters.
    for (qsizetype i = 0; i < bound.size() && p < s->Params.size(); ++i) {
      if (bound[i] != u'?')
        continue;
      body += bound.mid(from, i - from);
      from = i + 1;
      const TFeladasParam &par = s->Params[p++];
      // The number runs on through the whole block, not per statement, so no two parameters share
      // a name.
      const QString name = ParamName(++n);
      if (!header.isEmpty())
        header += QLatin1String(",\r\n");
      header += name;
      header += u' ';
      header += par.SQLType;
      header += QLatin1String(" = :");
      header += name;
      names << name;
      values << BlockValue(par.Value);
      body += u':';
      body += name;
    }
    body += bound.mid(from);
    shape->Used.push_back(p);
  }
  QString sql;
  sql.reserve(header.size() + body.size() + 48);
  // A block without parameters must leave out the parentheses as well; an empty list is a syntax
  // error.
  if (header.isEmpty())
    sql += QLatin1String("execute block \r\nas \r\nbegin \r\n");
  else {
    sql += QLatin1String("execute block (\r\n");
    sql += header;
    sql += QLatin1String(") \r\nas \r\nbegin \r\n");
  }
  sql += body;
  sql += QLatin1String(" \r\nend");
  shape->SQL = sql;
  shape->Names = names;
  // Keeps the cache small, and with it the texts the shapes hold on to. After 32 shapes it starts
  // empty and the next documents fill it again.
  if (FBlockShapes.size() >= 32)
    FBlockShapes.clear();
  FBlockShapes.push_back(std::move(shape));
  // Noted before it runs, so a block the database refuses is in the list too.
  FExecutedBlocks << sql;
  FController->ExecSQL(sql, names, values, Transaction(), zef::TzefTransactionEnd::deNone);
}

Variant TCustomFokonyviFeladas::BlockValue(const Variant &AValue)
{
  // Only texts can hold characters the code page lacks. If the conversion returns the same buffer,
  // nothing was replaced and the original value is used.
  if (!AValue.IsStr())
    return AValue;
  const QString text = AValue.AsString(), held = ThroughCodePage(text);
  return held.constData() == text.constData() ? AValue : Variant(held);
}

// Each document goes back alone when it fails: a document of one block by the savepoint
// the engine sets for every statement, one of several blocks under the savepoint
// FELADAS_BIZONYLAT. The transaction itself (with AutoTransaction) is committed every
// BatchDocuments documents and at the end, and only then are its documents logged done.
void TCustomFokonyviFeladas::StartRunTransaction()
{
  // Without AutoTransaction the transaction belongs to the caller: it is neither started here nor
  // committed or rolled back as a whole later.
  zef::TzefTransaction *tr = Transaction();
  if (AutoTransaction && !FController->IsTransactionActive(tr))
    FController->StartTransaction(tr);
}

void TCustomFokonyviFeladas::BeginStep()
{
  // The transaction has to be running before a savepoint can be set in it.
  StartRunTransaction();
  FController->ExecSQL(QStringLiteral("savepoint FELADAS_BIZONYLAT"), Transaction(), zef::TzefTransactionEnd::deNone);
}

void TCustomFokonyviFeladas::CommitStep(TStep &AStep)
{
  // The step succeeded, so its savepoint is dropped while its rows stay in the transaction. A step
  // of one block set none.
  if (AStep.Open)
    FController->ExecSQL(QStringLiteral("release savepoint FELADAS_BIZONYLAT only"), Transaction(),
                         zef::TzefTransactionEnd::deNone);
  FWritten.insert(FWritten.end(), AStep.Documents.begin(), AStep.Documents.end());
  AStep.Documents.clear();
  AStep.Open = false;
  // With BatchDocuments 50 the fiftieth document triggers the commit; zero or less counts as 1.
  // Without AutoTransaction the call comes after each step and only writes the log.
  if (!AutoTransaction || int(FWritten.size()) >= std::max(1, BatchDocuments))
    CommitWritten();
}

void TCustomFokonyviFeladas::CommitWritten()
{
  zef::TzefTransaction *tr = Transaction();
  // The commit comes before the log records. If it raises, nothing has been logged as done and
  // FWritten is still full, which FailRun relies on.
  if (AutoTransaction && FController->IsTransactionActive(tr))
    FController->CommitTransaction(tr, true);
  for (TKonyvelesItem *k : FWritten)
    if (k->LogAttached)
      FLog.LogRecord(k->BizonylatID.IsNumeric() ? k->BizonylatID.AsInteger() : -k->Key(), k->LogUniqueID, k->LogInfo,
                     TLogStatus(k->LogStatus));
  for (TKonyvelesItem *k : FWritten)
    for (const TKonyvelesItem::TDeferredLog &l : k->DeferredLogs)
      FLog.LogRecord(l.RecID, l.UniqueID, l.Info, TLogStatus(l.Status));
  // Emptied so that the closing call at the end of the run does not log the same documents twice.
  FWritten.clear();
}

void TCustomFokonyviFeladas::AbandonStep(TStep &AStep)
{
  // A step that is not open has run at most one block, and the engine undoes a failed statement by
  // itself, so there is nothing to take back.
  if (AStep.Open)
    FController->ExecSQL(QStringLiteral("rollback to savepoint FELADAS_BIZONYLAT"), Transaction(),
                         zef::TzefTransactionEnd::deNone);
  AStep.Open = false;
}

void TCustomFokonyviFeladas::LogFailed(const std::vector<TKonyvelesItem *> &ADocuments, const QString &AReason)
{
  for (TKonyvelesItem *k : ADocuments) {
    for (const TKonyvelesItem::TDeferredLog &l : k->DeferredLogs)
      FLog.LogRecord(l.RecID, l.UniqueID, AReason, TLogStatus::lsError);
    // The deferred records above already report this entry; a further one is written only if it
    // has a record attached or has no deferred ones.
    if (!k->DeferredLogs.empty() && !k->LogAttached)
      continue;
    // The attached record's name comes first, then the document number, and an entry without
    // either appears by its key, such as #57.
    const QString id = k->LogAttached ? k->LogUniqueID : k->Get(u"BIZONYLATSZAM").AsString();
    FLog.LogRecord(k->BizonylatID.IsNumeric() ? k->BizonylatID.AsInteger() : -k->Key(),
                   id.isEmpty() ? QStringLiteral("#%1").arg(k->Key()) : id, AReason, TLogStatus::lsError);
  }
}

void TCustomFokonyviFeladas::FailRun(TStep &AStep, const QString &AReason)
{
  // The failing document goes back to its savepoint; the documents written before it stay
  // (committed when the run owns its transaction), and the run ends with the error.
  std::vector<TKonyvelesItem *> failed = std::move(AStep.Documents);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  AStep.Documents.clear();
  try {
    AbandonStep(AStep);
    CommitWritten();
  } catch (const zef::Exception &) {
    // Nothing of the batch could be kept: it goes as a whole.
    zef::TzefTransaction *tr = Transaction();
    // A transaction of the caller is left as it is; the exception raised below tells the caller to
    // deal with it.
    if (AutoTransaction && FController->IsTransactionActive(tr))
      FController->RollbackTransaction(tr, true);
    // The batch's earlier documents are lost with it, so they are put in front of the failing one
    // and all are logged as errors in the order they were written.
    failed.insert(failed.begin(), FWritten.begin(), FWritten.end());
    FWritten.clear();
  }
  LogFailed(failed, AReason);
  // Master rows the failed document made are not there: the caches read their tables again.
  if (FMemData_FizMod)
    FMemData_FizMod->DataLoad(true);
  if (FMemData_Gyujtokod)
    FMemData_Gyujtokod->DataLoad(true);
  if (FMemData_KozterJelleg)
    FMemData_KozterJelleg->DataLoad(true);
  // The run always leaves this method by this exception, after the log and the caches have been
  // brought in line with the database.
  ZEF_RAISE(EFeladasException, AReason);
}

void TCustomFokonyviFeladas::ExecuteSQLBlocks(const TShowInfoEvent &AShowInfo, int AInsertCount)
{
  FExecutedBlocks.clear();
  FBlockShapes.clear();
  FWritten.clear();
  if (FInsertSQLs.empty())
    return;
  AInsertCount = std::max(1, AInsertCount);
  // Points into FInsertSQLs, so the list must not grow or shrink until the run is over.
  std::vector<const TFeladasSQL *> buffer;
  // The first three measure the block being collected: its group inserts, its characters and the
  // bytes of its parameters. finished counts the documents completed in the step, and document
  // starts at -1 because each begin marker raises it before use.
  int groups = 0, textSize = 0, messageSize = 0, finished = 0, document = -1;
  QString current;
  TStep step;
  // ALast: the step ends with this block (a step of one block needs no savepoint).
  const auto flush = [&](bool ALast) {
    if (buffer.empty())
      return;
    // The savepoint is set before the first of several blocks. Open is raised before the block
    // runs, so a failure in that very block is already taken back to the savepoint.
    if (!step.Open) {
      if (ALast)
        StartRunTransaction();
      else {
        BeginStep();
        step.Open = true;
      }
    }
    RunBlock(buffer);
    buffer.clear();
    groups = textSize = messageSize = 0;
  };
  const auto append = [&](const TFeladasSQL &s) {
    int bytes = 0;
    for (const TFeladasParam &p : s.Params)
      bytes += p.MessageBytes();
    // Allows about 40 characters for a parameter's declaration in the block header and 2 for the
    // line break.
    const int text = int((s.IsBound() ? s.Bound.size() + s.Params.size() * 40 : s.Text.size())) + 2;
    // Tested before the statement is added: with a limit of 100, 90 collected and 20 to come, the
    // 90 are sent first. A single statement over the limit still goes, in a block without others
    // before it.
    if (!buffer.empty() && (textSize + text > MaxBlockText || messageSize + bytes > MaxBlockMessage))
      flush(false);
    buffer.push_back(&s);
    textSize += text;
    messageSize += bytes;
  };
  const int total = int(FInsertSQLs.size());
  try {
    for (int i = 0; i < total; ++i) {
      const TFeladasSQL &s = FInsertSQLs[size_t(i)];
      const QStringView line = QStringView(s.Text).trimmed();
      if (FWizardCancelled) {
        // Nothing more runs; the open document goes back to its savepoint, so nothing
        // half-written can become permanent, and the whole documents before it are kept.
        step.Documents.clear();
        AbandonStep(step);
        CommitWritten();
        return;
      }
      if (line == BlockBegin) {
        ++document;
        if (document < int(FDocuments.size()))
          step.Documents.push_back(FDocuments[size_t(document)]);
        // A new step starts with an empty buffer. When a step takes several documents, the buffer
        // may still hold the earlier ones and has to be left alone.
        if (finished == 0 && !step.Open) {
          buffer.clear();
          groups = textSize = messageSize = 0;
        }
        continue;
      }
      if (line.startsWith(BlockKeyLead)) {
        // The last >> closes the key, so a number that itself ends in > keeps it: <<A>>> gives A>.
        const int a = line.indexOf(QStringLiteral("<<")) + 2, b = line.lastIndexOf(QStringLiteral(">>"));
        current = b > a ? line.mid(a, b - a).toString() : QString();
        continue;
      }
      if (line == BlockEnd) {
        // No statement of the document was collected or run, so it does not count as finished and
        // is not logged as done.
        if (buffer.empty() && !step.Open) {
          step.Documents.clear();
          continue;
        }
        // With a count of 1 each document is a step; with 3, the third end marker sends and closes
        // the step for all three.
        if (++finished >= AInsertCount) {
          if (AShowInfo)
            AShowInfo(QStringLiteral("Adatbázisba írás alatt:  (%1/%2)\r\n\"%3\"").arg(i + 1).arg(total).arg(current));
          flush(true);
          CommitStep(step);
          finished = 0;
        }
        continue;
      }
      // Recognised by the beginning of the generated text. The block is closed before a group that
      // would exceed the limit, so with a limit of 2 the third group opens a new block, and its
      // lines follow it there.
      if (line.startsWith(QStringLiteral("insert into KTETELGAZDESEMCSOPORTOK"))) {
        if (groups >= MaxGazdesemPerBlock)
          flush(false);
        append(s);
        ++groups;
        continue;
      }
      if (!line.isEmpty())
        append(s);
    }
    // Closes a last step that did not reach the count: of five documents taken two at a time, the
    // fifth ends here.
    if (!buffer.empty() || step.Open) {
      flush(true);
      CommitStep(step);
    }
    // Commits the last incomplete batch: with 120 documents in batches of 50, the remaining 20.
    CommitWritten();
  } catch (const EFeladasException &) {
    // This type already carries its final wording, so it is not wrapped a second time.
    throw;
  } catch (const zef::Exception &e) {
    // The user reads the database's refusal worded as the error filter words it; the
    // engine's text goes to the log.
    FailRun(step, BlockErrorText(zef::UserTextOf(e), current));
  }
}

// ---- VAT keys -------------------------------------------------------------------------------

Variant TCustomFokonyviFeladas::GetAFAKulcsIDFromText(const QString &AText, const QString &ASubtype,
                                                      zef::TDateTime ADatum, const QString &AOrszagKod)
{
  // Tries the readings in turn: no text looks up by the category given, a number by rate, a number
  // with a percent sign by that rate, and anything else is taken as the category itself, in place
  // of ASubtype.
  const QString t = AText.trimmed();
  if (t.isEmpty())
    return GetAFAKulcsID(ASubtype, AOrszagKod, ADatum, zef::Currency());
  std::optional<zef::Currency> rate = zef::Currency::Parse(t);
  // The second attempt takes the locale's decimal separator, so "27,5" can be read where that is a
  // comma.
  if (!rate)
    rate = zef::Currency::Parse(t, QLocale().decimalPoint().front());
  if (rate)
    return GetAFAKulcsID(ASubtype, AOrszagKod, ADatum, *rate);
  // "27%" comes back as "27" and is then found as a rate. Each call drops one character, so the
  // recursion ends.
  if (t.front() >= u'1' && t.front() <= u'9' && t.endsWith(u'%'))
    return GetAFAKulcsIDFromText(t.chopped(1), ASubtype, ADatum, AOrszagKod);
  return GetAFAKulcsID(t, AOrszagKod, ADatum, zef::Currency());
}

Variant TCustomFokonyviFeladas::GetAFAKulcsID(const QString &ASubtype, const QString &AOrszagKod, zef::TDateTime ADatum,
                                              zef::Currency ARate)
{
  const QString s = ASubtype.trimmed(), c = AOrszagKod.trimmed();
  QStringList names{QStringLiteral("DATUM"), QStringLiteral("SUBTYPE"), QStringLiteral("KULCS"),
                    QStringLiteral("ORSZAGKOD")};
  // Category and rate exclude each other: with a category the rate is sent as null, and only
  // without one does it take part in the search. The values must keep the order of the names
  // above.
  QList<Variant> values{Variant(zef::TDateTime::FromQDate(ADatum.ToQDate())), s.isEmpty() ? Variant::Null() : Variant(s),
                        s.isEmpty() ? Variant(ARate) : Variant::Null(), c.isEmpty() ? Variant::Null() : Variant(c)};
  zef::TzefDataSetPtr ds = NamedResult(QStringLiteral("AFAKulcs\\GetAfakulcsID"), names, values);
  const int rows = ds->RecordCount();
  // Only a single hit is accepted; none and several both go on to the cases below.
  if (rows == 1) {
    ds->First();
    return ds->FieldByName(QStringLiteral("AFAKULCS_ID")).Value();
  }
  if (ARate == zef::Currency() && s.isEmpty() && (c.isEmpty() || c.toUpper() == QLatin1String("HU"))) {
    // Without the function, or with a mode that is not a number, 0 is used, which leads to TAM.
    const Variant mode = FirmAfaFizmod ? FirmAfaFizmod() : Variant::Null();
    const int m = mode.IsNumeric() ? mode.AsInteger() : 0;
    // A 0 % line of a home document without a category: the firm's own VAT-free key for
    // payment modes 4 and 5 ("NI", "AAM"), otherwise exempt by the supply ("TAM").
    return Variant(m == 4 || m == 5 ? AfaKulcs::ByAfaFizmod(m) : AfaKulcs::TAM);
  }
  // "%g" of the rate: its shortest text with the locale's separator.
  const QString rateText = QLocale().toString(double(ARate.ToLongDouble()), 'g', 15);
  // The run goes on after a warning: the caller gets null and the VAT key stays blank.
  if (rows > 1)
    AddWarning(s.isEmpty()
                   ? QStringLiteral("\"%1%\" áfa mértékre több találat! Nem beazonosítható, az áfa mező nincs kitöltve!")
                         .arg(rateText)
                   : QStringLiteral("\"%1\" szövegre több áfa találat! Nem beazonosítható, az áfa mező nincs kitöltve!")
                         .arg(ASubtype));
  else
    AddWarning(s.isEmpty() ? QStringLiteral("\"%1%\" áfa mérték nem beazonosítható, áfa mező nincs kitöltve!").arg(rateText)
                           : QStringLiteral("\"%1\" szöveg nem beazonosítható áfa, áfa mező nincs kitöltve!").arg(ASubtype));
  return Variant::Null();
}

void TCustomFokonyviFeladas::LoadAfaBontasok(int AUzletievID)
{
  zef::TzefDataSetPtr ds =
      NamedResult(QStringLiteral("Feladas\\GetAfabontasIDv02"), {QStringLiteral("UZLETIEV_ID")}, {Variant(AUzletievID)});
  // The whole list of the year replaces the previous one, so TryStrToAfaBontasID can answer for
  // each line without a query.
  FMemData_AfaBontas.clear();
  FMemData_AfaBontas.reserve(size_t(ds->RecordCount()));
  for (ds->First(); !ds->Eof(); ds->Next())
    FMemData_AfaBontas.push_back(ds->Fields(0).AsInteger());
}

bool TCustomFokonyviFeladas::TryStrToAfaBontasID(const QString &AText, int &AID) const
{
  bool ok = false;
  const int v = AText.trimmed().toInt(&ok);
  if (!ok)
    return false;
  // Set for any whole number, even one not in the year's list, so the caller has to go by the
  // result: an unknown "12" leaves 12 in AID and returns false.
  AID = v;
  return std::find(FMemData_AfaBontas.begin(), FMemData_AfaBontas.end(), v) != FMemData_AfaBontas.end();
}
