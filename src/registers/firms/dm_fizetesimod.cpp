/*
 * Sets up the editable data set over FIZETESIMODOK and keeps its row rules. Both constructors hand
 * the list SQL to FQuery and then run Build, which takes up the one-shot cash filter, supplies the
 * write statements and hangs the handlers on the query. An edit passes through the field handlers
 * when KP or KEDVEZMENY changes and through BeforePost when the row is stored; AfterPost then
 * reads the row back. Commit ends the work and announces it to the program.
 */
#include "dm_fizetesimod.h"

#include "registers/frm_languageoptionsmod.h"
#include "registers/registerui.h"

#include "zef/common/currency.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Currency;
using zef::Variant;

QObject *dm_FIZETESIMOD = nullptr;
bool Tdm_FIZETESIMOD::FNextOnlyKP = false;

namespace {
// The method with its type's name and its invoice text in the other languages.
QString selectSQL()
{
  // The left join keeps a method without a matching type in the list. The text stays open at its
  // end, so the list can add its order and the single-row fetch its where clause while both return
  // the same columns.
  return QStringLiteral("select f.FIZETESIMOD_ID, f.MEGNEVEZES, f.SZAMLARA, f.FIZHAT, f.KEDVEZMENY, f.KP, "
                        "f.FIZETESIMODTIPUS_ID, t.MEGNEVEZES as FIZMODTIPUS_MEGNEV, ") +
         LanguageTextsColumnSQL(Tdm_FIZETESIMOD::TableID, QStringLiteral("f.FIZETESIMOD_ID"), 90) +
         QStringLiteral(" as NYELVSZOVEGEK from FIZETESIMODOK f left join FIZETESIMODTIPUSOK t on "
                        "t.FIZETESIMODTIPUS_ID = f.FIZETESIMODTIPUS_ID ");
}
QString listSQL() { return selectSQL() + QStringLiteral("order by f.MEGNEVEZES"); }
// A null KP counts as not cash.
bool isKp(const zef::TzefDataSet &ADS)
{
  const zef::TzefField &f = ADS.FieldByName(QStringLiteral("KP"));
  return !f.IsNull() && f.AsInteger() == 1;
}
} // namespace

Tdm_FIZETESIMOD::Tdm_FIZETESIMOD(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_FIZETESIMOD"), QStringLiteral("uds_FIZETESIMOD"), listSQL(),
                              QStringLiteral("FIZETESIMOD_ID"))
{
  Build();
}

Tdm_FIZETESIMOD::Tdm_FIZETESIMOD(zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_FIZETESIMOD"), QStringLiteral("uds_FIZETESIMOD"), listSQL(),
                              QStringLiteral("FIZETESIMOD_ID"), AController)
{
  Build();
}

Tdm_FIZETESIMOD::~Tdm_FIZETESIMOD() = default;

// Null, empty and 0 all become null, so "no discount" has a single stored form. 12.5 comes back
// unchanged and 150 comes back as 100 with ACapped set; exactly 100 is not reported as capped.
Variant Tdm_FIZETESIMOD::KedvezmenyValue(const Variant &AValue, bool &ACapped)
{
  ACapped = false;
  if (AValue.IsNull() || AValue.IsEmpty())
    return Variant::Null();
  const Currency v = AValue.AsCurrency();
  if (v == Currency(0))
    return Variant::Null();
  if (v > Currency(100)) {
    ACapped = true;
    return Variant(Currency(100));
  }
  return Variant(v);
}

const QString &Tdm_FIZETESIMOD::KedvezmenyText()
{
  static const QString t = QStringLiteral("A számla kedvezmény nem lehet nagyobb, mint 100%!");
  return t;
}

void Tdm_FIZETESIMOD::Build()
{
  // The preset has to be set before the module is constructed. It is cleared as soon as it is
  // read, so the next module lists every method again unless the preset is set anew.
  FOnlyKP = FNextOnlyKP;
  FNextOnlyKP = false;
  zef::TzefFiredacQuery &q = *FQuery.Query;
  q.Conditions().Add(QStringLiteral("OnlyKP"), QStringLiteral("(f.KP = 1)"), FOnlyKP);
  q.SetSQLInsert(QStringLiteral(
      "insert into FIZETESIMODOK (FIZETESIMOD_ID, MEGNEVEZES, SZAMLARA, FIZHAT, KEDVEZMENY, KP, FIZETESIMODTIPUS_ID) "
      "values (:FIZETESIMOD_ID, :MEGNEVEZES, :SZAMLARA, :FIZHAT, :KEDVEZMENY, :KP, :FIZETESIMODTIPUS_ID)"));
  q.SetSQLModify(QStringLiteral(
      "update FIZETESIMODOK set MEGNEVEZES = :MEGNEVEZES, SZAMLARA = :SZAMLARA, FIZHAT = :FIZHAT, "
      "KEDVEZMENY = :KEDVEZMENY, KP = :KP, FIZETESIMODTIPUS_ID = :FIZETESIMODTIPUS_ID "
      "where FIZETESIMOD_ID = :OLD_FIZETESIMOD_ID"));
  q.SetSQLDelete(QStringLiteral("delete from FIZETESIMODOK where FIZETESIMOD_ID = :OLD_FIZETESIMOD_ID"));
  q.SetSQLFetchRow(selectSQL() + QStringLiteral("where f.FIZETESIMOD_ID = :OLD_FIZETESIMOD_ID"));
  q.AfterOpen = [this](zef::TzefDataSet &ADS) {
    // These two come from the join and the language texts and stand in neither write statement, so
    // they must not be required for a post nor be open to editing.
    for (const char *name : {"FIZMODTIPUS_MEGNEV", "NYELVSZOVEGEK"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name))) {
        f->Required = false;
        f->ReadOnly = true;
      }
    const std::pair<const char *, const char *> labels[] = {{"MEGNEVEZES", "Megnevezés"}, {"SZAMLARA", "Számlára"},
                                                            {"FIZHAT", "Fiz.hat."}, {"FIZETESIMODTIPUS_ID", "Típus"}};
    for (const auto &[name, label] : labels)
      ADS.FieldByName(QString::fromLatin1(name)).SetDisplayLabel(QString::fromUtf8(label));
    ADS.FieldByName(QStringLiteral("KP")).OnChange = [](zef::TzefField &AField) {
      if (AField.DataSet()->IsEditing() && !AField.IsNull() && AField.AsInteger() == 1)
        AField.DataSet()->FieldByName(QStringLiteral("FIZHAT")).SetValue(Variant(int16_t(0)));
    };
    ADS.FieldByName(QStringLiteral("KEDVEZMENY")).OnChange = [this](zef::TzefField &AField) {
      // The SetValue below changes the same field; the flag makes a nested call of this handler
      // return at once.
      if (FSettingKedvezmeny)
        return;
      bool capped = false;
      const Variant v = KedvezmenyValue(AField.Value(), capped);
      FSettingKedvezmeny = true;
      // Writes back only where the rule alters the value: 0 becomes null and 150 becomes 100,
      // while 12.5 is left as entered.
      if (v.IsNull() != AField.IsNull() || capped)
        AField.SetValue(v);
      FSettingKedvezmeny = false;
      if (capped && TRegisterUi::Message())
        TRegisterUi::Message()(KedvezmenyText());
    };
  };
  q.OnNewRecord = [this](zef::TzefDataSet &ADS) {
    ADS.FieldByName(QStringLiteral("FIZETESIMOD_ID")).SetValue(Variant(FQuery.NextID("GEN_FIZETESIMOD_ID")));
    ADS.FieldByName(QStringLiteral("FIZETESIMODTIPUS_ID")).SetValue(Variant(NewTipusID));
    ADS.FieldByName(QStringLiteral("FIZHAT")).SetValue(Variant(int16_t(0)));
    ADS.FieldByName(QStringLiteral("KP")).SetValue(Variant(int16_t(0)));
  };
  q.BeforePost = [](zef::TzefDataSet &ADS) {
    // The KP handler clears FIZHAT only when KP itself changes; a deadline entered after that is
    // cleared here, before the row is stored.
    if (isKp(ADS))
      ADS.FieldByName(QStringLiteral("FIZHAT")).SetValue(Variant(int16_t(0)));
  };
  q.AfterPost = [](zef::TzefDataSet &ADS) { ADS.RefreshRecord(); }; // the type's name
  ds_FIZETESIMOD = new zef::TzefDataSource(&q, this);
  ds_FIZETESIMOD->setObjectName(QStringLiteral("ds_FIZETESIMOD"));
}

bool Tdm_FIZETESIMOD::KpEnabled() const
{
  const zef::TzefFiredacQuery &q = *FQuery.Query;
  // A row still being inserted has no invoices yet, and an empty set has no key to ask about.
  if (q.State() == zef::TDataSetState::dsInsert || q.IsEmpty())
    return true;
  const Variant n = FQuery.NamedValue(QStringLiteral("Szamla\\szamla_fizmodexists"), QStringLiteral("DB"),
                                      {QStringLiteral("FIZMOD_ID")}, {q.FieldByName(QStringLiteral("FIZETESIMOD_ID")).Value()});
  // The query is asked by the row's key; no result and 0 both mean that no invoice uses the
  // method.
  return n.IsNull() || n.AsInteger() == 0;
}

bool Tdm_FIZETESIMOD::FizhatEnabled() const { return !isKp(*FQuery.Query); }

void Tdm_FIZETESIMOD::Commit()
{
  // The event follows the commit, so a commit that throws announces nothing.
  FQuery.Commit();
  TRegisterUi::SendEvent(QStringLiteral("FIZETESIMODOK"));
}
