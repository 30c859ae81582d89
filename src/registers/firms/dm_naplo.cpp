/*
 * Loads and edits the journals of one business year through a single query whose event handlers
 * hold the saving rules. Build, called by both constructors, takes the static presets, adds the
 * type conditions and attaches the handlers. A new row gets its key, firm, year and zeroed flags,
 * a type change resets the dependent fields, and posting checks the ledger account. FSettingType
 * links TypeChanged to the validation of the exchange difference flag, so a clearing made by code
 * passes where the user's untick is refused. Commit has to follow the edits, since it ends the
 * transaction and then sends the NAPLOK event.
 */
#include "dm_naplo.h"

#include "registers/registerui.h"

#include "common/feladasconfig.h"
#include "common/firmconfig.h"
#include "shell/shellsql.h"
#include "shell/businessyear.h"
#include "shell/dm_datacommon.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

QObject *dm_NAPLO = nullptr;
// Both presets have to be set right before the construction they are meant for; Build resets them,
// so the next module starts from the current year and all types again.
Variant Tdm_NAPLO::NextUzletiEvID = Variant::Null();
Tdm_NAPLO::TDataType Tdm_NAPLO::NextDataType = Tdm_NAPLO::TDataType::All;
// The settings are read afresh at each call, so a changed year configuration counts at once. Being
// a replaceable function, it may also be empty, which the caller tests first.
std::function<bool(int)> Tdm_NAPLO::AutoArfolyamKulonbozet = [](int AUzletiEvID) {
  TFeladasConfig config;
  config.LoadFromValue(ShellSQLStore().ExecSQLResult(QStringLiteral("Konyveles\\getfeladasconfig"), false,
                                                     QStringList{QStringLiteral("PARAMETERS")},
                                                     {QStringLiteral("UZLETIEV_ID")}, {Variant(AUzletiEvID)}));
  // Specialis can be missing from the configuration; it is tested before its member is read, and a
  // missing one counts as no automatic posting.
  return config.Specialis && config.Specialis->AutoArfolyamKulonbozet;
};

namespace {
// The inner joins drop a journal that lacks its serial number, year or type row, while currency,
// partner and lock are optional. A lock whose login has ended keeps LOCK_START but yields null for
// computer and users, because only logins without a logout time are joined.
const char *const kSelect =
    "select n.NAPLO_ID, n.CEG_ID, n.UZLETIEV_ID, n.NAPLOTIPUS_ID, n.MEGNEVEZES, n.MEGJEGYZES, n.PENZNEM_ID, "
    "n.FSZJELLEG, n.PARTNER_ID, n.FOKONYVISZAM, n.ARFOLYAMDIFFELSZAMOLAS, n.KPKIEGYENLITES, n.ATLAGAR, "
    "s.SORSZAM, u.MEGNEVEZES as UZLETIEV, p.DEVIZANEM, pa.NEV, t.MEGNEVEZES as NAPLOTIPUS, "
    "u.PENZNEM_ID as BASE_PENZNEM_ID, k.LOCK_START, ll.COMPUTER as LOCK_COMPUTER, ll.WINUSER as LOCK_WINUSER, "
    "us.NEV as LOCK_USER, "
    // The nature's text (codes count from 1).
    "cast(left(trim(decode(n.FSZJELLEG-1, 0, 'Vevő', 1, 'Szállító', 2, 'Nem folyószámlás')), 16) as varchar(16)) "
    "as FSZJELLEGNEV "
    "from NAPLOK n "
    "join NAPLOSORSZAMOK s on s.NAPLO_ID = n.NAPLO_ID "
    "join UZLETIEVEK u on u.UZLETIEV_ID = n.UZLETIEV_ID "
    "join NAPLOTIPUSOK t on t.NAPLOTIPUS_ID = n.NAPLOTIPUS_ID "
    "left join PENZNEMEK p on p.PENZNEM_ID = n.PENZNEM_ID "
    "left join PARTNEREK pa on pa.PARTNER_ID = n.PARTNER_ID "
    "left join NAPLO_KONYVLOCK k on k.NAPLO_ID = n.NAPLO_ID "
    "left join LOGINLOGS ll on ll.CONNECTION_ID = k.CONNECTION_ID and ll.LOGOUT_TIME is null "
    "left join USERS us on us.USER_ID = ll.USER_ID ";
// UZLETIEV_ID is bound by the BeforeOpen handler, so the text stays the same whichever year is
// shown.
QString listSQL()
{
  return QString::fromUtf8(kSelect) +
         QStringLiteral("where n.CEG_ID = :CURRENT_CEG_ID and n.UZLETIEV_ID = :UZLETIEV_ID and n.UZLETIEV_ID > -1 "
                        "order by n.MEGNEVEZES");
}
// A null flag counts as not set.
bool flag(const zef::TzefDataSet &ADS, const char *AField)
{
  const zef::TzefField &f = ADS.FieldByName(QString::fromLatin1(AField));
  return !f.IsNull() && f.AsInteger() == 1;
}
// Lets callers pick a value no type uses, such as -1, so that a null type matches none of the type
// rules.
int intOr(const zef::TzefDataSet &ADS, const char *AField, int ADefault)
{
  const zef::TzefField &f = ADS.FieldByName(QString::fromLatin1(AField));
  return f.IsNull() ? ADefault : f.AsInteger();
}
} // namespace

Tdm_NAPLO::Tdm_NAPLO(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_NAPLO"), QStringLiteral("uds_NAPLO"), listSQL(), QStringLiteral("NAPLO_ID"))
{
  Build();
}

Tdm_NAPLO::Tdm_NAPLO(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner),
      FQuery(QStringLiteral("tr_NAPLO"), QStringLiteral("uds_NAPLO"), listSQL(), QStringLiteral("NAPLO_ID"), AController)
{
  Build();
}

Tdm_NAPLO::~Tdm_NAPLO() = default;

// FUzletiEvID stays -1 unless a preset was given. A preset of 0 is therefore kept and not replaced
// by the current year, and BeforeInsert then refuses new journals.
int Tdm_NAPLO::UzletiEvID() const { return FUzletiEvID >= 0 ? FUzletiEvID : BusinessYear().ID(); }

void Tdm_NAPLO::Build()
{
  // The one-shot presets hold for this construction only.
  if (!NextUzletiEvID.IsNull() && !NextUzletiEvID.IsEmpty())
    FUzletiEvID = NextUzletiEvID.AsInteger();
  FDataType = NextDataType;
  // The reset comes after both values are copied; done earlier, the module would lose its own
  // presets.
  NextUzletiEvID = Variant::Null();
  NextDataType = TDataType::All;

  zef::TzefFiredacQuery &q = *FQuery.Query;
  // FDataType holds one value, so at most one of these four conditions is active, and none for
  // All.
  q.Conditions().Add(QStringLiteral("PENZTAR_TYPE"), QStringLiteral("n.NAPLOTIPUS_ID = 6"), FDataType == TDataType::OnlyPenztar);
  q.Conditions().Add(QStringLiteral("VEGYES_TYPE"), QStringLiteral("n.NAPLOTIPUS_ID = 0"), FDataType == TDataType::OnlyVegyes);
  q.Conditions().Add(QStringLiteral("ZARO_TYPE"), QStringLiteral("n.NAPLOTIPUS_ID = 4"), FDataType == TDataType::OnlyZaro);
  q.Conditions().Add(QStringLiteral("NYITO_TYPE"), QStringLiteral("n.NAPLOTIPUS_ID = 3"), FDataType == TDataType::OnlyNyito);
  q.SetSQLInsert(QStringLiteral(
      "insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES, MEGJEGYZES, PENZNEM_ID, FSZJELLEG, "
      "PARTNER_ID, FOKONYVISZAM, ARFOLYAMDIFFELSZAMOLAS, KPKIEGYENLITES, ATLAGAR) values (:NAPLO_ID, :CEG_ID, "
      ":UZLETIEV_ID, :NAPLOTIPUS_ID, :MEGNEVEZES, :MEGJEGYZES, :PENZNEM_ID, :FSZJELLEG, :PARTNER_ID, :FOKONYVISZAM, "
      ":ARFOLYAMDIFFELSZAMOLAS, :KPKIEGYENLITES, :ATLAGAR)"));
  // Firm and year are left out of the update, so an edited journal stays in the year it was
  // created in.
  q.SetSQLModify(QStringLiteral(
      "update NAPLOK set NAPLOTIPUS_ID = :NAPLOTIPUS_ID, MEGNEVEZES = :MEGNEVEZES, MEGJEGYZES = :MEGJEGYZES, "
      "PENZNEM_ID = :PENZNEM_ID, FSZJELLEG = :FSZJELLEG, PARTNER_ID = :PARTNER_ID, FOKONYVISZAM = :FOKONYVISZAM, "
      "ARFOLYAMDIFFELSZAMOLAS = :ARFOLYAMDIFFELSZAMOLAS, KPKIEGYENLITES = :KPKIEGYENLITES, ATLAGAR = :ATLAGAR "
      "where NAPLO_ID = :OLD_NAPLO_ID"));
  q.SetSQLDelete(QStringLiteral("delete from NAPLOK where NAPLO_ID = :OLD_NAPLO_ID"));
  // Uses the same select as the list, so a refetched row brings its joined columns too.
  q.SetSQLFetchRow(QString::fromUtf8(kSelect) + QStringLiteral("where n.NAPLO_ID = :OLD_NAPLO_ID"));
  // The year is asked for at each open, not at construction: without a preset, a reopened list
  // follows the current business year.
  q.BeforeOpen = [this](zef::TzefDataSet &ADS) {
    static_cast<zef::TzefFiredacQuery &>(ADS).SetParamValue(QStringLiteral("UZLETIEV_ID"), Variant(UzletiEvID()));
  };
  q.AfterOpen = [this](zef::TzefDataSet &ADS) {
    // These columns come from joins and are not among those the insert and update write. They must
    // not be required, or a new row could not be posted without them.
    for (const char *name : {"SORSZAM", "UZLETIEV", "DEVIZANEM", "NEV", "NAPLOTIPUS", "BASE_PENZNEM_ID", "LOCK_START",
                             "LOCK_COMPUTER", "LOCK_WINUSER", "LOCK_USER", "FSZJELLEGNEV"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name))) {
        f->Required = false;
        f->ReadOnly = true;
      }
    const std::pair<const char *, const char *> labels[] = {
        {"NAPLOTIPUS_ID", "Naplótípus"}, {"MEGNEVEZES", "Megnevezés"}, {"UZLETIEV_ID", "Üzleti év"},
        {"PENZNEM_ID", "Pénznem"},       {"FOKONYVISZAM", "Főkönyvi szám"}};
    for (const auto &[name, label] : labels)
      ADS.FieldByName(QString::fromLatin1(name)).SetDisplayLabel(QString::fromUtf8(label));
    ADS.FieldByName(QStringLiteral("NAPLOTIPUS_ID")).OnChange = [this](zef::TzefField &) { TypeChanged(); };
    // The ledger account becomes mandatory only while KPKIEGYENLITES is 1; BeforePost tests the
    // same rule again, blanks included.
    ADS.FieldByName(QStringLiteral("KPKIEGYENLITES")).OnChange = [](zef::TzefField &AField) {
      AField.DataSet()->FieldByName(QStringLiteral("FOKONYVISZAM")).Required = !AField.IsNull() && AField.AsInteger() == 1;
    };
    ADS.FieldByName(QStringLiteral("ARFOLYAMDIFFELSZAMOLAS")).OnValidate = [this](zef::TzefField &AField,
                                                                                const Variant &ANew) {
      // AField still holds the old value here and ANew the coming one: old 1 with new 0 or null is
      // an untick, while old 0 or null never is.
      const bool unticking = !AField.IsNull() && AField.AsInteger() == 1 && (ANew.IsNull() || ANew.AsInteger() == 0);
      // A type change clears the flag whatever the settings say: only the user's untick is refused.
      if (unticking && !FSettingType && AutoArfolyamKulonbozet && AutoArfolyamKulonbozet(UzletiEvID()))
        ZEF_RAISE(EORVENAException, AutoArfolyamText());
    };
  };
  q.BeforeInsert = [this](zef::TzefDataSet &) {
    // A journal belongs to a business year: without one chosen there is nothing to add to.
    if (UzletiEvID() <= 0)
      ZEF_RAISE(EORVENAException, QStringLiteral("Nincs kiválasztva üzleti év! Új napló rögzítése előtt válassza ki az üzleti évet."));
  };
  // The key is drawn from the generator as soon as the row is created, so later checks can already
  // exclude this journal by its NAPLO_ID.
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    ADS.FieldByName(QStringLiteral("NAPLO_ID")).SetValue(Variant(FQuery.NextID("GEN_NAPLO_ID")));
    ADS.FieldByName(QStringLiteral("CEG_ID")).SetValue(Variant(TFirmConfig::Instance().CurrentFirmID));
    ADS.FieldByName(QStringLiteral("UZLETIEV_ID")).SetValue(Variant(UzletiEvID()));
    for (const char *name : {"ARFOLYAMDIFFELSZAMOLAS", "KPKIEGYENLITES", "ATLAGAR"})
      ADS.FieldByName(QString::fromLatin1(name)).SetValue(Variant(int16_t(0)));
    // The preset type equals the one in the matching list condition, 6 or 0, so the new journal
    // belongs to the list it was added from.
    if (FDataType == TDataType::OnlyPenztar)
      ADS.FieldByName(QStringLiteral("NAPLOTIPUS_ID")).SetValue(Variant(6));
    else if (FDataType == TDataType::OnlyVegyes)
      ADS.FieldByName(QStringLiteral("NAPLOTIPUS_ID")).SetValue(Variant(0));
  };
  q.BeforePost = [this](zef::TzefDataSet &ADS) {
    ADS.FieldByName(QStringLiteral("ATLAGAR")).SetValue(Variant(int16_t(0)));
    zef::TzefField &fkvsz = ADS.FieldByName(QStringLiteral("FOKONYVISZAM"));
    // Trimming makes an account of blanks count as empty, which the required setting of the field
    // alone might let through.
    const QString account = fkvsz.AsString().trimmed();
    if (flag(ADS, "KPKIEGYENLITES") && account.isEmpty())
      ZEF_RAISE(EORVENAException, QStringLiteral("A(z) \"Főkönyvi szám\" mező kitöltése kötelező!"));
    if (!account.isEmpty()) {
      QString error;
      // An account that is filled in is checked against the journal's year whether or not
      // KPKIEGYENLITES is set; the error text comes back through the reference. The check needs
      // the dm_DataCommon module to exist.
      if (dm_DataCommon && !dm_DataCommon->CheckFokonyviszam(UzletiEvID(), account, error))
        ZEF_RAISE(EORVENAException, error);
    }
  };
  // Each row returned stands for one reason against the delete, so an empty result lets it go on.
  // The check runs in the module's transaction, the one the delete uses.
  q.BeforeDelete = [this](zef::TzefDataSet &ADS) {
    std::unique_ptr<zef::TzefDataSet> rows = ShellSQLStore().ExecSQLResult(
        QStringLiteral("Konyveles\\deletenaplocheck"), false, {QStringLiteral("NAPLO_ID")},
        {ADS.FieldByName(QStringLiteral("NAPLO_ID")).Value()}, tr_NAPLO());
    std::vector<std::pair<int, QString>> reasons;
    for (rows->First(); !rows->Eof(); rows->Next())
      reasons.emplace_back(rows->FieldByName(QStringLiteral("OK")).AsInteger(),
                           rows->FieldByName(QStringLiteral("NEVEK")).AsString());
    if (!reasons.empty())
      ZEF_RAISE(EORVENAException, DeleteRefusal(reasons));
  };
  ds_NAPLO = new zef::TzefDataSource(&q, this);
  ds_NAPLO->setObjectName(QStringLiteral("ds_NAPLO"));
}

// Changing the type from 0 to 6, for instance, sets the nature to null and clears the exchange
// difference flag but leaves KPKIEGYENLITES alone. A null type is read as -1 and clears both
// flags.
void Tdm_NAPLO::TypeChanged()
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  if (!q.IsEditing())
    return;
  const int tipus = intOr(q, "NAPLOTIPUS_ID", -1);
  // Set before the flags are cleared, since the validation of ARFOLYAMDIFFELSZAMOLAS would
  // otherwise take the clearing for the user's untick and refuse the type change.
  FSettingType = true;
  try {
    q.FieldByName(QStringLiteral("FSZJELLEG")).SetValue(NatureForType(tipus));
    if (tipus != 0)
      q.FieldByName(QStringLiteral("ARFOLYAMDIFFELSZAMOLAS")).SetValue(Variant(int16_t(0)));
    if (tipus != 6)
      q.FieldByName(QStringLiteral("KPKIEGYENLITES")).SetValue(Variant(int16_t(0)));
  } catch (...) {
    // Without this reset a failed type change would leave the marker on, and later unticks by the
    // user would no longer be refused.
    FSettingType = false;
    throw;
  }
  FSettingType = false;
}

// Types 3 and 4 both give nature 3, types 1 and 2 give their own number, and others, 0 and 6 among
// them, give null.
Variant Tdm_NAPLO::NatureForType(int ANaploTipus)
{
  switch (ANaploTipus) {
  case 3:
  case 4: return Variant(int16_t(3));
  case 1: return Variant(int16_t(1));
  case 2: return Variant(int16_t(2));
  default: return Variant::Null();
  }
}

// AField is pasted into the statement as a column name, so it has to be a fixed name from the
// code, never user input. The current journal is excluded, so its own flag does not block it.
bool Tdm_NAPLO::OtherCarries(const char *AField) const
{
  const QString sql = QStringLiteral("select count(*) from NAPLOK where UZLETIEV_ID = :UZLETIEV_ID and %1 = 1 "
                                     "and NAPLO_ID <> :NAPLO_ID")
                          .arg(QString::fromLatin1(AField));
  const zef::TzefFiredacQuery &q = *FQuery.Query;
  const Variant n = ShellSQLStore().ExecSQLResult(sql, true, QStringList{QStringLiteral("COUNT")},
                                                  {QStringLiteral("UZLETIEV_ID"), QStringLiteral("NAPLO_ID")},
                                                  {Variant(UzletiEvID()), q.FieldByName(QStringLiteral("NAPLO_ID")).Value()},
                                                  tr_NAPLO(), false);
  return !n.IsNull() && n.AsInteger() > 0;
}

// The type is tested first, so the count query runs only for journals of type 0.
bool Tdm_NAPLO::ArfolyamDiffEnabled() const
{
  const zef::TzefFiredacQuery &q = *FQuery.Query;
  return intOr(q, "NAPLOTIPUS_ID", -1) == 0 && ArfolyamDiffFree();
}

bool Tdm_NAPLO::KpKiegyenlitesEnabled() const
{
  const zef::TzefFiredacQuery &q = *FQuery.Query;
  return intOr(q, "NAPLOTIPUS_ID", -1) == 6 && KpKiegyenlitesFree();
}

// A new row has no serial number yet; its null is read as 0, so the type can still be changed and
// the delete stays enabled.
bool Tdm_NAPLO::TypeChangeEnabled() const { return intOr(*FQuery.Query, "SORSZAM", 0) == 0; }

bool Tdm_NAPLO::NatureEnabled() const { return NatureEnabledFor(intOr(*FQuery.Query, "NAPLOTIPUS_ID", -1)); }

// Goes through the loaded rows by index and returns the first journal with the flag, or Null when
// none has it. Active is tested in the loop condition, so a closed query also gives Null.
Variant Tdm_NAPLO::GetNaploID_ArfolyamDiffElszamolas() const
{
  const zef::TzefFiredacQuery &q = *FQuery.Query;
  for (int i = 0; q.Active() && i < q.RecordCount(); ++i)
    if (q.ViewValue(i, q.FieldByName(QStringLiteral("ARFOLYAMDIFFELSZAMOLAS")).Index()).AsInteger() == 1)
      return q.ViewValue(i, q.FieldByName(QStringLiteral("NAPLO_ID")).Index());
  return Variant::Null();
}

// Same search as for the exchange difference flag, over the loaded rows only; a journal hidden by
// a type condition is not found.
Variant Tdm_NAPLO::GetNaploID_KpKiegyenlites() const
{
  const zef::TzefFiredacQuery &q = *FQuery.Query;
  for (int i = 0; q.Active() && i < q.RecordCount(); ++i)
    if (q.ViewValue(i, q.FieldByName(QStringLiteral("KPKIEGYENLITES")).Index()).AsInteger() == 1)
      return q.ViewValue(i, q.FieldByName(QStringLiteral("NAPLO_ID")).Index());
  return Variant::Null();
}

// With OnlyVegyes, "Napló" becomes "Vegyes napló" in the dialog but "Eszköz napló" in the list;
// kinds without a prefix keep the caption's case as well.
QString Tdm_NAPLO::CaptionFor(const QString &ACaption, TDataType AType, bool ADialog)
{
  if (AType == TDataType::OnlyPenztar)
    return QStringLiteral("Pénztár ") + ACaption.toLower();
  if (AType == TDataType::OnlyVegyes)
    return (ADialog ? QStringLiteral("Vegyes ") : QStringLiteral("Eszköz ")) + ACaption.toLower();
  return ACaption;
}

QString Tdm_NAPLO::LockHint(const Variant &AUser, const Variant &AComputer, const Variant &AWinUser, const Variant &AStart)
{
  auto part = [](const Variant &v) {
    const QString s = v.AsString();
    return s.isEmpty() ? QStringLiteral("Ismeretlen") : s;
  };
  const QDateTime start = AStart.AsDateTime().ToQDateTime();
  return part(AUser) + QStringLiteral(" [") + part(AComputer) + QLatin1Char('/') + part(AWinUser) +
         QStringLiteral("], Zárolva: ") + start.toString(QStringLiteral("yyyy.MM.dd HH:mm"));
}

// Reasons keep the order of the rows, and names are used for code 1 only. Rows with codes 1 and 3
// give the heading, the list of names, an empty line and "Könyvelések!".
QString Tdm_NAPLO::DeleteRefusal(const std::vector<std::pair<int, QString>> &AReasons)
{
  QStringList texts;
  for (const auto &[reason, names] : AReasons) {
    if (reason == 1)
      texts << QStringLiteral("Gazdasági események:\r\n") + names;
    else if (reason == 2)
      texts << QStringLiteral("Befeketetett eszközök!");
    else if (reason == 3)
      texts << QStringLiteral("Könyvelések!");
  }
  return QStringLiteral("Ez a napló nem törölhető, mert a következő adatokhoz hozzá van rendelve!\r\n") +
         texts.join(QStringLiteral("\r\n\n"));
}

const QString &Tdm_NAPLO::AutoArfolyamText()
{
  static const QString t = QStringLiteral(
      "Kiválasztás nem szüntethető meg, mert a főkönyvi paraméterekben meg van adva az \"Automatikus árfolyam "
      "különbözet elszámolás könyveléskor\" paraméter!");
  return t;
}

void Tdm_NAPLO::Commit()
{
  // The commit precedes the event, so a window that reloads on it can see the saved journals.
  FQuery.Commit();
  TRegisterUi::SendEvent(QStringLiteral("NAPLOK"));
}
