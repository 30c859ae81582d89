/*
 * Validates pre-recorded ledger entries before they are booked and collects the reasons for
 * refusal as Hungarian messages. A controller loads the company's journals and chart of accounts
 * once into caches. A checker then reads one entry as flat rows, folds them into item groups,
 * economic-event groups and lines, and runs the rules for its journal type over that tree. The
 * rules append to one shared message string, which is cut into single errors and filed under the
 * journal name and document number. The caches must be filled before a check runs, and the
 * checker's per-entry state is reset for each record because one checker serves a whole list.
 */
#include "konyvelescheck.h"
#include "ledgervalues.h"

#include "registers/money/afakulcsok.h"
#include "registers/money/kerekit.h"
#include "shell/shellsql.h"
#include "zef/common/sysutils.h"
#include "zef/common/valueconverters.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QDateTime>
#include <QSet>
#include <map>

using zef::Currency;
using zef::Variant;

namespace {

// Stands in for a missing document number or an unknown journal's name in progress texts and error
// headings.
const QString kNemKitoltott = QStringLiteral("Nem kitöltött");

// A column the query does not return reads as Null instead of raising, so a misspelt or dropped
// column silently looks like an unfilled value to the rules.
Variant fv(zef::TzefDataSet &ADS, const char *AName)
{
  zef::TzefField *f = ADS.FindField(QString::fromLatin1(AName));
  return f ? f->Value() : Variant::Null();
}
using ledgervalues::isNull;
using ledgervalues::intOr;
// Null counts as a zero amount, so the balance sums need no test of their own.
Currency money(const Variant &AValue) { return isNull(AValue) ? Currency() : AValue.AsCurrency(); }
QString text(const Variant &AValue) { return isNull(AValue) ? QString() : AValue.AsString(); }
// A Variant compared with a constant: unequal when Null.
bool eq(const Variant &AValue, int AConst) { return !isNull(AValue) && AValue.AsInteger() == AConst; }

// The separator goes in front of each message except the first. CheckRecord later splits on the
// CR, so a separator at the end would create an empty error.
void addMsg(QString &AMsg, const QString &AText)
{
  if (!AMsg.isEmpty())
    AMsg += QStringLiteral("\r\n");
  AMsg += AText;
}

// Blanks and control characters off both ends.
QString trimControl(const QString &AText)
{
  // Characters with code 32 or below go: " A-12\r\n" becomes "A-12". Spaces inside the text stay,
  // and so does a no-break space (160). When everything is blank, b meets e and the result is
  // empty.
  qsizetype b = 0, e = AText.size();
  while (b < e && AText.at(b).unicode() <= 32)
    ++b;
  while (e > b && AText.at(e - 1).unicode() <= 32)
    --e;
  return AText.mid(b, e - b);
}

} // namespace

// ---- records ----

std::vector<const TKonyvelesTetelRecord *> TKonyvelesTetelCsoportRecord::AllTetel() const
{
  // The pointers refer into this record's own lists, so they hold only while the record lives and
  // its groups and lines are not changed.
  std::vector<const TKonyvelesTetelRecord *> r;
  for (const TKonyvelesGazdesemCsoportRecord &g : GAZDASAGIESEMENYCSOPORTOK)
    for (const TKonyvelesTetelRecord &t : g.KONYVELESTETELEK)
      r.push_back(&t);
  return r;
}

// Joins the lines of the item groups in stored order. The pointers have the same lifetime limit as
// those of the group's own AllTetel.
std::vector<const TKonyvelesTetelRecord *> TKonyvelesRecord::AllTetel() const
{
  std::vector<const TKonyvelesTetelRecord *> r;
  for (const TKonyvelesTetelCsoportRecord &c : KONYVELESTETELCSOPORTOK) {
    const auto lines = c.AllTetel();
    r.insert(r.end(), lines.begin(), lines.end());
  }
  return r;
}

// Turns the joined rows into a tree in one pass. A new group starts when its key differs from that
// of the last group built, so rows of one group must follow each other; scattered rows would
// produce the same group twice. Rows with (item group, event group) keys (10,1), (10,1), (10,2),
// (11,3) give two item groups, the first holding event group 1 with two lines and event group 2
// with one.
TKonyvelesRecord TKonyvelesRecord::FromRows(zef::TzefDataSet &ARows)
{
  TKonyvelesRecord k;
  // Without rows the default record goes back, which CheckRecord recognises through IsNull.
  if (ARows.IsEmpty())
    return k;
  ARows.First();
  // The entry's own fields repeat on each row, so the first row is enough.
  k.KONYVELES_ID = intOr(fv(ARows, "KONYVELES_ID"));
  k.UZLETIEV_ID = intOr(fv(ARows, "UZLETIEV_ID"));
  k.NAPLO_ID = intOr(fv(ARows, "NAPLO_ID"));
  k.BIZONYLATSZAM = fv(ARows, "BIZONYLATSZAM");
  for (; !ARows.Eof(); ARows.Next()) {
    const int cs = intOr(fv(ARows, "KONYVELESTETELCSOPORT_ID"));
    // Only the last group is compared, not the whole list. The group's fields are taken from the
    // row that opens it; later rows add just event groups and lines.
    if (k.KONYVELESTETELCSOPORTOK.empty() || k.KONYVELESTETELCSOPORTOK.back().KONYVELESTETELCSOPORT_ID != cs) {
      TKonyvelesTetelCsoportRecord c;
      c.KONYVELESTETELCSOPORT_ID = cs;
      c.SZAMLASZAM = fv(ARows, "SZAMLASZAM");
      c.EFTDATUM = fv(ARows, "EFTDATUM");
      c.AFADATUM = fv(ARows, "AFADATUM");
      c.FSZJELLEG = int16_t(intOr(fv(ARows, "FSZJELLEG")));
      c.PARTNER_ID = fv(ARows, "PARTNER_ID");
      c.PARTNER_NEV = fv(ARows, "PARTNER_NEV");
      const Variant kelte = fv(ARows, "SZ_KELTE");
      c.SZ_KELTE = isNull(kelte) ? zef::TDateTime() : kelte.AsDateTime();
      c.AFATIPUS = fv(ARows, "AFATIPUS");
      c.KONYVELPENZNEM_ID = intOr(fv(ARows, "KONYVELPENZNEM_ID"));
      c.BASEPENZNEM_ID = intOr(fv(ARows, "BASEPENZNEM_ID"));
      c.KIEGYPENZNEM_ID = fv(ARows, "KIEGYPENZNEM_ID");
      c.KEREKITES_KONYVEL = int16_t(intOr(fv(ARows, "KEREKITES_KONYVEL")));
      c.KEREKITES_BASE = int16_t(intOr(fv(ARows, "KEREKITES_BASE")));
      c.KEREKITES_KIEGY = fv(ARows, "KEREKITES_KIEGY");
      c.DEVIZANEM_BASE = text(fv(ARows, "DEVIZANEM_BASE"));
      c.DEVIZANEM_KONYVEL = text(fv(ARows, "DEVIZANEM_KONYVEL"));
      c.DIFFERENT_DEVIZANEM = fv(ARows, "DIFFERENT_DEVIZANEM");
      c.KOTESSZAM = fv(ARows, "KOTESSZAM");
      c.ELOIRPENZNEM_ID = fv(ARows, "ELOIRPENZNEM_ID");
      c.EREDETISZAMLA_SZAMA = fv(ARows, "EREDETISZAMLA_SZAMA");
      k.KONYVELESTETELCSOPORTOK.push_back(std::move(c));
    }
    // The reference is taken after the possible push_back, since growing the list may move its
    // elements and leave an earlier reference dangling.
    TKonyvelesTetelCsoportRecord &c = k.KONYVELESTETELCSOPORTOK.back();
    const int g = intOr(fv(ARows, "KTETELGAZDESEMCSOPORT_ID"));
    // The search is limited to the current item group, so the first row of a new item group opens
    // a new event group as well, even if the event group key were unchanged.
    if (c.GAZDASAGIESEMENYCSOPORTOK.empty() || c.GAZDASAGIESEMENYCSOPORTOK.back().KTETELGAZDESEMCSOPORT_ID != g) {
      TKonyvelesGazdesemCsoportRecord e;
      e.KTETELGAZDESEMCSOPORT_ID = g;
      e.ARFOLYAM_KONYVEL = fv(ARows, "ARFOLYAM_KONYVEL");
      e.ARFOLYAM_BASE = fv(ARows, "ARFOLYAM_BASE");
      e.ARFOLYAM_KIEGY = fv(ARows, "ARFOLYAM_KIEGY");
      c.GAZDASAGIESEMENYCSOPORTOK.push_back(std::move(e));
    }
    TKonyvelesTetelRecord t;
    t.KONYVELESTETEL_ID = intOr(fv(ARows, "KONYVELESTETEL_ID"));
    t.T_FKVSZ = fv(ARows, "T_FKVSZ");
    t.K_FKVSZ = fv(ARows, "K_FKVSZ");
    t.AFAKULCS_ID = fv(ARows, "AFAKULCS_ID");
    t.AFABONTAS_ID = fv(ARows, "AFABONTAS_ID");
    t.BESOROLASIREND_ID = fv(ARows, "BESOROLASIREND_ID");
    const Variant suly = fv(ARows, "SULYKG");
    // Null is kept apart from zero: CheckVamtarifa treats a weight of 0 as filled in, a Null one
    // as absent.
    t.SULYKG = isNull(suly) ? Variant::Null() : Variant(suly.AsDouble());
    t.OSSZEG_KONYVEL = money(fv(ARows, "OSSZEG_KONYVEL"));
    t.OSSZEG_BASE = money(fv(ARows, "OSSZEG_BASE"));
    // The settled amount stays a Variant, unlike the two amounts above, so that a line without one
    // remains distinguishable from a line with zero.
    t.OSSZEG_KIEGY = fv(ARows, "OSSZEG_KIEGY");
    t.GYKOD_MUNKASZAM_ID = fv(ARows, "GYKOD_MUNKASZAM_ID");
    t.GYKOD_KOLTSEGHELY_ID = fv(ARows, "GYKOD_KOLTSEGHELY_ID");
    t.GYKOD_KOLTSEGVISELO_ID = fv(ARows, "GYKOD_KOLTSEGVISELO_ID");
    c.GAZDASAGIESEMENYCSOPORTOK.back().KONYVELESTETELEK.push_back(std::move(t));
  }
  return k;
}

// ---- error lists ----

void TKonyvelesError::AssigError(const TKonyvelesError &AError)
{
  FNaplo = AError.FNaplo;
  FBizonylatSzam = AError.FBizonylatSzam;
  FErrors = AError.FErrors;
}

TKonyvelesError &TCheckKonyvelesError::NewError(const QString &ANaplo, const QString &ABizonylatszam)
{
  // Each error is a heap object of its own, so the returned reference stays valid when the list
  // grows.
  FErrors.push_back(std::make_unique<TKonyvelesError>(ANaplo, ABizonylatszam));
  // The report's date is the moment of the first error; later ones leave it alone. The Now hook,
  // when set, replaces the system clock.
  if (FErrors.size() == 1)
    FErrorDate = Now ? Now() : zef::TDateTime::FromQDateTime(QDateTime::currentDateTime());
  return *FErrors.back();
}

void TCheckKonyvelesError::AddError(const QString &AErrorMsg)
{
  // The text goes to the current error object; when there is none it is dropped.
  if (TKonyvelesError *e = CurrentError())
    e->Add(AErrorMsg);
}

// Appends deep copies, because the other list owns its errors and may be destroyed right after the
// call, as the controller in the static Execute is.
void TCheckKonyvelesError::AddFromKonyvelesError(const TCheckKonyvelesError &AOther)
{
  for (const auto &e : AOther.FErrors) {
    auto copy = std::make_unique<TKonyvelesError>();
    copy->AssigError(*e);
    FErrors.push_back(std::move(copy));
  }
  // The date is taken over from the other list without comparison, replacing the one held here.
  FErrorDate = AOther.FErrorDate;
}

// Counts the single messages, while ErrorObjectCount counts the faulty entries: two entries with 3
// and 1 messages give 4 here.
int TCheckKonyvelesError::TotalErrorCount() const
{
  int n = 0;
  for (const auto &e : FErrors)
    n += e->ErrorCount();
  return n;
}

QString TCheckKonyvelesError::ToString() const
{
  // The 80-character rule closes the summary and separates entries. The summary already ends with
  // it, hence the i > 0 test in the loop, which prevents a double rule before the first entry.
  const QString rule(80, u'-');
  QStringList lines;
  lines << QStringLiteral("Dátum: ") + zef::DateTimeToStr(FErrorDate)
        << QStringLiteral("Hibás könyvelések száma: ") + QString::number(ErrorObjectCount())
        << QStringLiteral("Hibák száma összesen: ") + QString::number(TotalErrorCount()) << rule;
  for (size_t i = 0; i < FErrors.size(); ++i) {
    const TKonyvelesError &e = *FErrors[i];
    if (i > 0)
      lines << rule;
    lines << QStringLiteral("Hiba száma: ") + QString::number(i + 1) << QStringLiteral("Napló: ") + e.Naplo()
          << QStringLiteral("Bizonylatszám: ") + e.Bizonylatszam() << QStringLiteral("Hibalista:");
    // Both numbers are padded to four places so the texts line up: the second message of the first
    // entry starts with "     1 /    2) ".
    for (int j = 0; j < e.ErrorCount(); ++j)
      lines << QStringLiteral("  %1 / %2) %3")
                   .arg(qulonglong(i + 1), 4, 10, QChar(u' '))
                   .arg(j + 1, 4, 10, QChar(u' '))
                   .arg(e.Errors().at(j));
  }
  QString r;
  for (const QString &l : lines)
    r += l + QStringLiteral("\r\n");
  return r;
}

// ---- controller ----

TKonyvelesCheckController::TKonyvelesCheckController(int ACegID, zef::TzefTransaction *ATransaction,
                                                     zef::TzefDatabaseController *AController)
  : FDatabaseController(AController), FCegID(ACegID), FTransaction(ATransaction)
{
  zef::TzefDatabaseController &c = *DatabaseController();
  // A caller's transaction is used as it is, so the check also sees that transaction's uncommitted
  // changes. Without one, a read-only transaction is opened here and is this object's to end.
  if (!FTransaction) {
    FOwnTransaction = c.CreateTransaction(QStringLiteral("TR_KONYVELESCHECK"), zef::TzefTransactionKind::tkReadOnly);
    FTransaction = FOwnTransaction.get();
    c.StartTransaction(FTransaction);
  }
  // Journals and accounts are read once for the controller's lifetime. Changes made to them
  // afterwards are not noticed by the checks, so a long-lived controller works from a snapshot.
  zef::TzefDataSetPtr naplok =
      c.ExecSQLResult(QStringLiteral("select * from NAPLOK where CEG_ID = :CEG_ID"), {QStringLiteral("CEG_ID")},
                      {Variant(ACegID)}, FTransaction);
  for (naplok->First(); !naplok->Eof(); naplok->Next()) {
    TNaploRecord n;
    n.NAPLO_ID = intOr(fv(*naplok, "NAPLO_ID"));
    n.UZLETIEV_ID = intOr(fv(*naplok, "UZLETIEV_ID"));
    n.NAPLOTIPUS_ID = intOr(fv(*naplok, "NAPLOTIPUS_ID"));
    n.MEGNEVEZES = text(fv(*naplok, "MEGNEVEZES"));
    n.PENZNEM_ID = fv(*naplok, "PENZNEM_ID");
    n.FSZJELLEG = fv(*naplok, "FSZJELLEG");
    n.PARTNER_ID = fv(*naplok, "PARTNER_ID");
    n.FOKONYVISZAM = fv(*naplok, "FOKONYVISZAM");
    // A repeated key raises instead of overwriting, since the rules would otherwise depend on
    // which row came last.
    if (FNaploCache.contains(n.NAPLO_ID))
      ZEF_RAISE(zef::EZEFException, QStringLiteral("Duplicate key: ") + QString::number(n.NAPLO_ID));
    FNaploCache.insert(n.NAPLO_ID, n);
  }
  zef::TzefDataSetPtr szt =
      c.ExecSQLResult(QStringLiteral("select * from SZAMLATUKROK where CEG_ID = :CEG_ID"), {QStringLiteral("CEG_ID")},
                      {Variant(ACegID)}, FTransaction);
  for (szt->First(); !szt->Eof(); szt->Next()) {
    TSzamlatukorRecord s;
    s.SZAMLATUKOR_ID = intOr(fv(*szt, "SZAMLATUKOR_ID"));
    s.UZLETIEV_ID = intOr(fv(*szt, "UZLETIEV_ID"));
    s.FOKONYVISZAMLA = text(fv(*szt, "FOKONYVISZAMLA"));
    s.JELLEG = intOr(fv(*szt, "JELLEG"));
    s.TIPUS = fv(*szt, "TIPUS");
    s.AFATIPUS = fv(*szt, "AFATIPUS");
    // The account number alone is not unique, as the chart is kept per business year. Year 7 and
    // account 311 give the key "7|311"; GetSzamlatukor must build it in exactly the same form.
    const QString key = QString::number(s.UZLETIEV_ID) + u'|' + s.FOKONYVISZAMLA;
    if (FSzamlatukorCache.contains(key))
      ZEF_RAISE(zef::EZEFException, QStringLiteral("Duplicate key: ") + key);
    FSzamlatukorCache.insert(key, s);
  }
}

TKonyvelesCheckController::~TKonyvelesCheckController()
{
  // Only a transaction opened here is ended, and only if still active; a caller's transaction is
  // never committed. Database exceptions are held back because a destructor must not throw.
  if (FOwnTransaction && DatabaseController()->IsTransactionActive(FOwnTransaction.get())) {
    try {
      DatabaseController()->CommitTransaction(FOwnTransaction.get(), true);
    } catch (const zef::Exception &) {
      // read only: nothing of it to keep
    }
  }
}

zef::TzefDatabaseController *TKonyvelesCheckController::DatabaseController() const
{
  // Falls back to the main controller on each call when none was handed in.
  return FDatabaseController ? FDatabaseController : zef::TZefDBControllers::Instance().MainController();
}

// An unknown key gives a default record, not an error; callers test it with IsNull.
TNaploRecord TKonyvelesCheckController::GetNaplo(int ANaploID) const { return FNaploCache.value(ANaploID); }

TSzamlatukorRecord TKonyvelesCheckController::GetSzamlatukor(const QString &AFokonyviszam, int AUzletievID) const
{
  // An empty number means that side of the line has no account, so it gets the empty record
  // without a lookup.
  if (AFokonyviszam.isEmpty())
    return TSzamlatukorRecord();
  return FSzamlatukorCache.value(QString::number(AUzletievID) + u'|' + AFokonyviszam);
}

void TKonyvelesCheckController::ShowInfo(const QString &AInfoText, bool ACheckPosition)
{
  // With ACheckPosition the text appears only at positions 5, 10, 15 and so on, which keeps a long
  // run from spending its time on screen updates.
  if (FProgressShown && OnShowInfo && (!ACheckPosition || FPosition % 5 == 0))
    OnShowInfo(AInfoText);
}

// One-off check of a single entry. It builds a controller, and with it both caches, for each call,
// so the list version is the cheaper way to check many entries.
bool TKonyvelesCheckController::Execute(int ACegID, int AKONYVELES_ID, TCheckKonyvelesError &AErrors,
                                        zef::TzefTransaction *ATransaction, zef::TzefDatabaseController *AController)
{
  TKonyvelesCheckController controller(ACegID, ATransaction, AController);
  // The caller's clock is passed on so that the error date comes from the same source as the
  // caller's own.
  controller.FErrors.Now = AErrors.Now;
  TKonyvelesCheck check;
  const bool ok = check.Check(controller, AKONYVELES_ID);
  // A failed check need not have left an error: an entry without rows returns false silently.
  // Copying then would overwrite the caller's date with an unset one.
  if (!ok && controller.FErrors.ErrorObjectCount() > 0)
    AErrors.AddFromKonyvelesError(controller.FErrors);
  return ok;
}

// Fills AKonyvelheto with the ids that passed, in input order; the messages of the others stay in
// the controller's error list.
void TKonyvelesCheckController::Execute(const QList<int> &AKONYVELES_IDS, QList<int> &AKonyvelheto)
{
  AKonyvelheto.clear();
  // Progress is shown above the limit only; a list of exactly ProgressLimit entries runs without
  // it.
  FProgressShown = AKONYVELES_IDS.size() > ProgressLimit;
  FMax = int(AKONYVELES_IDS.size());
  TKonyvelesCheck check;
  QSet<int> passed;
  for (int i = 0; i < AKONYVELES_IDS.size(); ++i) {
    FPosition = i + 1;
    const int id = AKONYVELES_IDS.at(i);
    // An id that has already passed is skipped when it comes again, so it is listed once in
    // AKonyvelheto.
    if (passed.contains(id))
      continue;
    if (check.Check(*this, id)) {
      passed.insert(id);
      AKonyvelheto << id;
    }
  }
}

// ---- one entry ----

bool TKonyvelesCheck::Check(TKonyvelesCheckController &AMaster, int AKonyvelesID)
{
  const QString sql = ShellSQLStore().GetSQL(QStringLiteral("Konyveles\\KonyvelesCheckSQL"));
  // The rows are read in the controller's transaction, the same one the caches were loaded in.
  zef::TzefDataSetPtr rows = AMaster.DatabaseController()->ExecSQLResult(
      sql, {QStringLiteral("KONYVELES_ID")}, {Variant(AKonyvelesID)}, AMaster.Transaction());
  return CheckRecord(AMaster, TKonyvelesRecord::FromRows(*rows));
}

bool TKonyvelesCheck::CheckRecord(TKonyvelesCheckController &AMaster, TKonyvelesRecord ARecord)
{
  // The journal of the previous entry must be forgotten first, or Naplo() would go on answering
  // with it for this one.
  FNaploLoaded = false;
  FNaplo = TNaploRecord();
  FMaster = &AMaster;
  FKonyvelesRecord = std::move(ARecord);
  const QString biz = isNull(FKonyvelesRecord.BIZONYLATSZAM) ? kNemKitoltott : FKonyvelesRecord.BIZONYLATSZAM.AsString();
  AMaster.ShowInfo(QStringLiteral("Előrögzítés ellenőrzése: ") + biz + QStringLiteral("\r\nKérem várjon türelemmel... (") +
                       QString::number(AMaster.Max()) + u'/' + QString::number(AMaster.Position()) + u')',
                   true);
  // No error is filed for an entry that has no data; the caller gets just false.
  if (FKonyvelesRecord.IsNull())
    return false;
  QString messages;
  const bool ok = RunRules(messages);
  if (!ok) {
    TKonyvelesError &e = AMaster.Errors().NewError(NAPLOMEGNEV(), biz);
    // The messages are joined by CR LF. Dropping the LFs and splitting at the CRs yields one error
    // per line, so "A\r\nB" becomes the two errors "A" and "B". A rule that writes several lines
    // therefore counts as several errors.
    messages.remove(u'\n');
    for (const QString &piece : messages.split(u'\r'))
      e.Add(piece);
  }
  return ok;
}

const TNaploRecord &TKonyvelesCheck::Naplo()
{
  // Looked up at first use and kept for the entry, since several rules ask for it.
  if (!FNaploLoaded) {
    FNaplo = FMaster->GetNaplo(FKonyvelesRecord.NAPLO_ID);
    FNaploLoaded = true;
  }
  return FNaplo;
}

int TKonyvelesCheck::NAPLOTIPUS_ID() { return Naplo().NAPLOTIPUS_ID; }
// An unknown journal yields Null, which switches off the rule in CheckNaploTipus that demands the
// journal's own account.
Variant TKonyvelesCheck::NAPLOFKVSZ() { return Naplo().IsNull() ? Variant::Null() : Naplo().FOKONYVISZAM; }
QString TKonyvelesCheck::NAPLOMEGNEV() { return Naplo().IsNull() ? kNemKitoltott : Naplo().MEGNEVEZES; }

// The account is sought in the entry's own business year. Null gives the empty record, so rules
// may ask for either side of a line without testing it first.
TSzamlatukorRecord TKonyvelesCheck::Account(const Variant &AFkvsz) const
{
  return FMaster->GetSzamlatukor(text(AFkvsz), FKonyvelesRecord.UZLETIEV_ID);
}

// Journal type 3 is checked for valid accounts and balance, type 4 for balance alone, and other
// types, an unknown journal's included, by the full set.
bool TKonyvelesCheck::RunRules(QString &AMessages)
{
  bool ok = true;
  const int tipus = NAPLOTIPUS_ID();
  if (tipus == 3) {
    // The check stands to the left of && on purpose: with "ok && Check..." the first failure would
    // keep the later rules from running, and the user would see one problem at a time.
    ok = CheckFkvsz(AMessages) && ok;
  } else if (tipus != 4) {
    ok = CheckVamtarifa(AMessages) && ok;
    ok = CheckBizonylatszam(AMessages) && ok;
    ok = CheckDeviza(AMessages) && ok;
    ok = CheckKiegyenlitesPenznem(AMessages) && ok;
    ok = CheckFkvsz(AMessages) && ok;
    ok = CheckPartner(AMessages) && ok;
    ok = CheckTartozikKovetel(AMessages) && ok;
    ok = CheckNaploTipus(AMessages) && ok;
    ok = CheckAfaFkvsz(AMessages) && ok;
    ok = CheckEgyAfaKulcs(AMessages) && ok;
    ok = CheckForditottAfa(AMessages) && ok;
    ok = CheckEredetiSzamlaszam(AMessages) && ok;
  }
  ok = CheckEgyenleg(AMessages) && ok;
  return ok;
}

// A tariff number or weight is accepted when at least one of the line's two accounts has VAT kind
// 1 or 2. The first offending line ends the rule, so its message appears once.
bool TKonyvelesCheck::CheckVamtarifa(QString &AMsg)
{
  for (const TKonyvelesTetelRecord *t : FKonyvelesRecord.AllTetel()) {
    if (isNull(t->BESOROLASIREND_ID) && isNull(t->SULYKG))
      continue;
    // -1 stands for an account with no VAT kind and matches neither permitted value.
    const int tv = intOr(Account(t->T_FKVSZ).AFATIPUS, -1), kv = intOr(Account(t->K_FKVSZ).AFATIPUS, -1);
    if (tv != 1 && tv != 2 && kv != 1 && kv != 2) {
      addMsg(AMsg, QStringLiteral("Vámtarifaszámot vagy súlyt csak fizetendő vagy előzetesen felszámított ÁFA alappal "
                                  "lehet kitöltött!"));
      return false;
    }
  }
  return true;
}

// Without a document number the rule ends at once. Otherwise each customer or supplier group
// (FSZJELLEG 1 or 2) without an invoice number adds a message, unless its VAT type is 20, a
// settlement, or not set at all.
bool TKonyvelesCheck::CheckBizonylatszam(QString &AMsg)
{
  if (isNull(FKonyvelesRecord.BIZONYLATSZAM)) {
    addMsg(AMsg, QStringLiteral("A bizonylatszámot kötelező megadni!"));
    return false;
  }
  bool ok = true;
  for (const TKonyvelesTetelCsoportRecord &c : FKonyvelesRecord.KONYVELESTETELCSOPORTOK)
    if (text(c.SZAMLASZAM).isEmpty() && (c.FSZJELLEG == 1 || c.FSZJELLEG == 2) && !isNull(c.AFATIPUS) &&
        c.AFATIPUS.AsInteger() != 20) {
      addMsg(AMsg, QStringLiteral("A folyószámlás előírásoknál a belső számlaszámot kötelező megadni!"));
      ok = false;
    }
  return ok;
}

// The conflict itself is found by the query: DIFFERENT_DEVIZANEM is filled when the partner's
// invoice already exists in another currency. Settlements (type 20) are exempt, while an unset VAT
// type is not.
bool TKonyvelesCheck::CheckDeviza(QString &AMsg)
{
  bool ok = true;
  for (const TKonyvelesTetelCsoportRecord &c : FKonyvelesRecord.KONYVELESTETELCSOPORTOK)
    if (!isNull(c.PARTNER_ID) && (c.FSZJELLEG == 1 || c.FSZJELLEG == 2) && intOr(c.AFATIPUS) != 20 &&
        !text(c.SZAMLASZAM).isEmpty() && !isNull(c.DIFFERENT_DEVIZANEM)) {
      addMsg(AMsg, QStringLiteral("\"%1\" partner \"%2\" számlaszámú %3 devizanemű bizonylata nem rögzíthető, mert már "
                                  "rögzítve van eltérő devizával %4 is!")
                       .arg(text(c.PARTNER_NEV), text(c.SZAMLASZAM), c.DEVIZANEM_KONYVEL, text(c.DIFFERENT_DEVIZANEM)));
      ok = false;
    }
  return ok;
}

bool TKonyvelesCheck::CheckKiegyenlitesPenznem(QString &AMsg)
{
  const int tipus = NAPLOTIPUS_ID();
  // Applies to bank (5) and cash (6) journals only.
  if (tipus != 5 && tipus != 6)
    return true;
  bool ok = true;
  for (const TKonyvelesTetelCsoportRecord &c : FKonyvelesRecord.KONYVELESTETELCSOPORTOK) {
    // Only settlements tied to an invoice number are examined; there is nothing to compare the
    // others with.
    if (!((c.FSZJELLEG == 1 || c.FSZJELLEG == 2) && eq(c.AFATIPUS, 20) && !text(c.KOTESSZAM).isEmpty()))
      continue;
    if (isNull(c.KIEGYPENZNEM_ID)) {
      addMsg(AMsg, QStringLiteral("Kiegyenlítés esetén a kiegyenlítés pénznemét meg kell adni!"));
      // The currencies are compared only if both are known. A settlement in currency 1 against a
      // charge in currency 3 fails; with the charge's currency unknown it passes.
      ok = false;
    } else if (!isNull(c.ELOIRPENZNEM_ID) && c.ELOIRPENZNEM_ID.AsInteger() != c.KIEGYPENZNEM_ID.AsInteger()) {
      addMsg(AMsg, QStringLiteral("Kiegyenlítés pénzneme nem egyezik meg az előírás pénznemével!"));
      ok = false;
    }
  }
  return ok;
}

// An account must exist in the entry's year, and its JELLEG must not be 0, which marks one that
// cannot be posted to. Each use is reported, so the same wrong account on three lines gives three
// messages.
bool TKonyvelesCheck::CheckFkvsz(QString &AMsg)
{
  bool ok = true;
  for (const TKonyvelesTetelRecord *t : FKonyvelesRecord.AllTetel())
    for (const Variant *a : {&t->T_FKVSZ, &t->K_FKVSZ}) {
      if (isNull(*a))
        continue;
      const TSzamlatukorRecord s = Account(*a);
      if (s.IsNull()) {
        addMsg(AMsg, QStringLiteral("Nem létező főkönyvi szám! (%1)").arg(a->AsString()));
        ok = false;
      } else if (s.JELLEG == 0) {
        addMsg(AMsg, QStringLiteral("Nem könyvelhető főkönyvi szám! (%1)").arg(a->AsString()));
        ok = false;
      }
    }
  return ok;
}

// FSZJELLEG 3 is the only value that does without a partner; anything else, not just 1 and 2,
// requires one.
bool TKonyvelesCheck::CheckPartner(QString &AMsg)
{
  bool ok = true;
  for (const TKonyvelesTetelCsoportRecord &c : FKonyvelesRecord.KONYVELESTETELCSOPORTOK)
    if (isNull(c.PARTNER_ID) && c.FSZJELLEG != 3) {
      addMsg(AMsg, QStringLiteral("A partner megadása kötelező a folyószámlás könyveléseknél!"));
      ok = false;
    }
  return ok;
}

bool TKonyvelesCheck::CheckTartozikKovetel(QString &AMsg)
{
  for (const TKonyvelesTetelCsoportRecord &c : FKonyvelesRecord.KONYVELESTETELCSOPORTOK)
    for (const TKonyvelesGazdesemCsoportRecord &g : c.GAZDASAGIESEMENYCSOPORTOK) {
      // The two sides may stand on different lines: one line with a debit account and another with
      // a credit account satisfy the group. Amounts are CheckEgyenleg's concern. The first
      // incomplete group ends the rule.
      bool t = false, k = false;
      for (const TKonyvelesTetelRecord &l : g.KONYVELESTETELEK) {
        t = t || !isNull(l.T_FKVSZ);
        k = k || !isNull(l.K_FKVSZ);
      }
      if (!t || !k) {
        addMsg(AMsg, QStringLiteral("Tartozik és követel oldalon legalább egy-egy főkönyvi számnak állnia kell!"));
        return false;
      }
    }
  return true;
}

bool TKonyvelesCheck::CheckNaploTipus(QString &AMsg)
{
  if (FKonyvelesRecord.KONYVELESTETELCSOPORTOK.empty())
    return true;
  // The first item group speaks for the whole entry where the partner-account side and the VAT
  // type are judged below.
  const TKonyvelesTetelCsoportRecord &first = FKonyvelesRecord.KONYVELESTETELCSOPORTOK.front();
  const int tipus = NAPLOTIPUS_ID();
  const Variant naploFkvsz = NAPLOFKVSZ();
  // Indexed by account type: 1 customer, 2 supplier, 3 bank, 4 cash. Other types are not recorded.
  bool kinds[5] = {false, false, false, false, false};
  bool afaAccount = false, naploUsed = false;
  for (const TKonyvelesTetelRecord *t : FKonyvelesRecord.AllTetel())
    for (const Variant *a : {&t->T_FKVSZ, &t->K_FKVSZ}) {
      if (isNull(*a))
        continue;
      // Compared as text before the account lookup, so the journal's account counts as used even
      // if the chart lacks it.
      if (!isNull(naploFkvsz) && a->AsString() == naploFkvsz.AsString())
        naploUsed = true;
      const TSzamlatukorRecord s = Account(*a);
      // Missing accounts are passed over here because CheckFkvsz already reports them.
      if (s.IsNull())
        continue;
      const int k = intOr(s.TIPUS);
      if (k >= 1 && k <= 4)
        kinds[k] = true;
      if (!isNull(s.AFATIPUS))
        afaAccount = true;
    }
  bool ok = true;
  // Each journal type needs its own account type and excludes its counterpart. In a supplier
  // journal (2), accounts of types 2 and 3 pass, types 1 and 2 fail because of the customer
  // account, and type 3 alone fails for want of a supplier account.
  switch (tipus) {
  case 1:
    if (!kinds[1] || kinds[2]) {
      addMsg(AMsg, QStringLiteral("Vevő típusú naplóban legalább egy vevő típusú főkönyvi számnak lennie kell, illetve "
                                  "nem tartalmazhat szállító típusú főkönyvi számot!"));
      ok = false;
    }
    if (first.FSZJELLEG == 2) {
      addMsg(AMsg, QStringLiteral("Vevő típusú napló könyvelésekor a folyószáma jellege nem lehet szállító!"));
      ok = false;
    }
    break;
  case 2:
    if (!kinds[2] || kinds[1]) {
      addMsg(AMsg, QStringLiteral("Szállító típusú naplóban legalább egy szállító típusú főkönyvi számnak lennie kell, "
                                  "illetve nem tartalmazhat vevő típusú főkönyvi számot!"));
      ok = false;
    }
    if (first.FSZJELLEG == 1) {
      addMsg(AMsg, QStringLiteral("Szállító típusú napló könyvelésekor a folyószáma jellege nem lehet vevő/"));
      ok = false;
    }
    break;
  case 5:
    if (!kinds[3] || kinds[4]) {
      addMsg(AMsg, QStringLiteral("Bank naplóban legalább egy bank típusú főkönyvi számnak lennie kell, illetve nem "
                                  "tartalmazhat pénztár típusú főkönyvi számot!"));
      ok = false;
    }
    break;
  case 6:
    if (!kinds[4] || kinds[3]) {
      addMsg(AMsg, QStringLiteral("Pénztár naplóban legalább egy pénztár típusú főkönyvi számnak lennie kell, illetve "
                                  "nem tartalmazhat bank típusú főkönyvi számot!"));
      ok = false;
    }
    break;
  default:
    break;
  }
  if (!isNull(naploFkvsz) && !naploFkvsz.AsString().isEmpty() && !naploUsed) {
    addMsg(AMsg, QStringLiteral("A napló beállítások szerint a könyvelésnek tartalmaznia kell a %1 főkönyvi számot!")
                     .arg(naploFkvsz.AsString()));
    ok = false;
  }
  if (afaAccount && isNull(first.AFATIPUS) && tipus != 3 && tipus != 4) {
    addMsg(AMsg, QStringLiteral("Az ÁFA típusú főkönyvi szám esetén állítsa be a könyvelés ÁFA típusát!"));
    ok = false;
  }
  return ok;
}

bool TKonyvelesCheck::CheckAfaFkvsz(QString &AMsg)
{
  // Rates that call for no VAT account; 0 is there for a line without a rate.
  static const QSet<int> noVat = {0, AfaKulcs::NI, AfaKulcs::AAM, AfaKulcs::AfaANettoban, AfaKulcs::ATK};
  for (const TKonyvelesTetelCsoportRecord &c : FKonyvelesRecord.KONYVELESTETELCSOPORTOK)
    for (const TKonyvelesGazdesemCsoportRecord &g : c.GAZDASAGIESEMENYCSOPORTOK) {
      // Both facts are gathered over the whole event group, so the rate and the VAT account may be
      // on different lines, but not in different groups.
      bool rated = false, afa = false;
      for (const TKonyvelesTetelRecord &l : g.KONYVELESTETELEK) {
        rated = rated || !noVat.contains(intOr(l.AFAKULCS_ID));
        afa = afa || !isNull(Account(l.T_FKVSZ).AFATIPUS) || !isNull(Account(l.K_FKVSZ).AFATIPUS);
      }
      if (rated && !afa) {
        addMsg(AMsg, QStringLiteral("ÁFA kulcs megadása esetén a gazdasági esemény csoportnak tartalmaznia kell egy ÁFA "
                                    "típusú főkönyvi számot!"));
        return false;
      }
    }
  return true;
}

bool TKonyvelesCheck::CheckEgyAfaKulcs(QString &AMsg)
{
  for (const TKonyvelesTetelCsoportRecord &c : FKonyvelesRecord.KONYVELESTETELCSOPORTOK)
    for (const TKonyvelesGazdesemCsoportRecord &g : c.GAZDASAGIESEMENYCSOPORTOK) {
      // Lines without a rate do not count: rates 5, 5 and Null make one distinct rate and pass, 5
      // and 7 make two and fail.
      QSet<int> rates;
      for (const TKonyvelesTetelRecord &l : g.KONYVELESTETELEK)
        if (!isNull(l.AFAKULCS_ID))
          rates.insert(l.AFAKULCS_ID.AsInteger());
      if (rates.size() > 1) {
        addMsg(AMsg, QStringLiteral("Gazdasági esemény csoporton belül csak egy ÁFA kulcs szerepelhet!"));
        return false;
      }
    }
  return true;
}

bool TKonyvelesCheck::CheckForditottAfa(QString &AMsg)
{
  const QString utkozo = FMaster->UtkozoFKVSZ();
  for (const TKonyvelesTetelCsoportRecord &c : FKonyvelesRecord.KONYVELESTETELCSOPORTOK)
    for (const TKonyvelesGazdesemCsoportRecord &g : c.GAZDASAGIESEMENYCSOPORTOK) {
      // Counts the debit lines on the clearing account and their distinct VAT breakdowns; the two
      // must agree. Breakdowns 4, 4, 9 give three lines but two values and fail. A line with no
      // breakdown raises only the line count, so it fails too.
      int lines = 0;
      QSet<int> bontasok;
      for (const TKonyvelesTetelRecord &l : g.KONYVELESTETELEK) {
        // With no clearing account configured no line is counted, and 0 equals 0, so the rule
        // passes.
        if (utkozo.isEmpty() || text(l.T_FKVSZ) != utkozo)
          continue;
        ++lines;
        if (!isNull(l.AFABONTAS_ID))
          bontasok.insert(l.AFABONTAS_ID.AsInteger());
      }
      if (int(bontasok.size()) != lines) {
        addMsg(AMsg, QStringLiteral("Gazdasági esemény csoporton belül a fordított áfás főkönyvi számok áfabontásainak "
                                    "különböznie kell!"));
        return false;
      }
    }
  return true;
}

bool TKonyvelesCheck::CheckEredetiSzamlaszam(QString &AMsg)
{
  bool ok = true;
  for (const TKonyvelesTetelCsoportRecord &c : FKonyvelesRecord.KONYVELESTETELCSOPORTOK) {
    if (isNull(c.SZAMLASZAM) || isNull(c.EREDETISZAMLA_SZAMA))
      continue;
    // Both numbers are trimmed before comparison, so a stray blank or line break cannot hide that
    // they are the same. Case still matters.
    const QString eredeti = trimControl(c.EREDETISZAMLA_SZAMA.AsString());
    if (trimControl(c.SZAMLASZAM.AsString()) == eredeti) {
      addMsg(AMsg, QStringLiteral("A belső és eredeti számlaszám nem lehet azonos!") + QStringLiteral(" [") + eredeti +
                       u']');
      ok = false;
    }
  }
  return ok;
}

bool TKonyvelesCheck::CheckEgyenleg(QString &AMsg)
{
  // Sums per currency key "id-code", in the order the keys are first met.
  QStringList order;
  QHash<QString, Currency> sums;
  // Debits are added and credits subtracted, so a line with both accounts cancels itself out. The
  // separate key list is needed because QHash iterates in no defined order and the message should
  // not vary between runs.
  const auto add = [&](const QString &AKey, Currency AValue) {
    if (!sums.contains(AKey))
      order << AKey;
    sums[AKey] += AValue;
  };
  for (const TKonyvelesTetelCsoportRecord &c : FKonyvelesRecord.KONYVELESTETELCSOPORTOK) {
    const QString kk = QString::number(c.KONYVELPENZNEM_ID) + u'-' + c.DEVIZANEM_KONYVEL;
    const QString kb = QString::number(c.BASEPENZNEM_ID) + u'-' + c.DEVIZANEM_BASE;
    // When base and entry currency are the same, the base amounts are left out; they would go into
    // the same sum a second time.
    const bool base = c.BASEPENZNEM_ID != c.KONYVELPENZNEM_ID;
    for (const TKonyvelesTetelRecord *t : c.AllTetel()) {
      if (!isNull(t->T_FKVSZ)) {
        add(kk, t->OSSZEG_KONYVEL);
        if (base)
          add(kb, t->OSSZEG_BASE);
      }
      if (!isNull(t->K_FKVSZ)) {
        add(kk, -t->OSSZEG_KONYVEL);
        if (base)
          add(kb, -t->OSSZEG_BASE);
      }
    }
  }
  QStringList list;
  for (const QString &key : order) {
    // Rounding comes before the zero test, so a remainder that rounds away is not reported as a
    // difference.
    const Currency s = KerekitCurrency(2, kmHalfUp, sums.value(key));
    if (s == Currency())
      continue;
    // Cuts the id off the key: "1-HUF" leaves "HUF". Debits of 1000 and 270 against a credit of
    // 1200 leave +70, shown as a debit surplus (T); a negative sum is shown without its sign as K.
    const QString code = key.mid(key.indexOf(u'-') + 1);
    const Currency a = s < Currency() ? -s : s;
    list << code + u' ' + (s > Currency() ? QStringLiteral("T: ") : QStringLiteral("K: ")) +
                zef::FormatFloat(QStringLiteral("0,.00"), a.ToLongDouble());
  }
  if (list.isEmpty())
    return true;
  // After CheckRecord's split the heading and each currency become separate errors, so two
  // unbalanced currencies count as three.
  addMsg(AMsg, QStringLiteral("A tartozik és a követel oldal egyenlege nem egyezik meg!") + QStringLiteral("\r\n\n") +
                   list.join(QStringLiteral("\r\n")));
  return false;
}
