/*
 * Turns a register's specification of table, key and text column into a working query with its
 * write-back statements, conditions and defaults. The document properties and kinds are stored as
 * bit masks in two integer columns, and the list SQL unfolds them into read-only 0/1 columns with
 * names from the bit tables. TTemplateRegister takes the one-shot presets, sets up the query and
 * puts a data source on it. After a post the row is read back, because the unfolded columns exist
 * only in the select; Commit then announces the table to the rest of the program.
 */
#include "templateregister.h"

#include "registers/registerui.h"

#include "common/firmconfig.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

const TTemplateRegisterSpec &FooterRegisterSpec()
{
  static const TTemplateRegisterSpec spec{"FOOTEREK", "FOOTER_ID", "GEN_FOOTER_ID", "FOOTER", "Lábléc",
                                          "Tdm_FOOTER", "ds_FOOTER", "Tfrm_FOOTERMOD"};
  return spec;
}

const TTemplateRegisterSpec &MegjegyzesRegisterSpec()
{
  static const TTemplateRegisterSpec spec{"MEGJEGYZESEK", "MEGJEGYZES_ID", "GEN_MEGJEGYZES_ID", "MEGJEGYZES",
                                          "Megjegyzés", "Tdm_MEGJEGYZES", "ds_MEGJEGYZES", "Tfrm_MEGJEGYZESMOD"};
  return spec;
}

const std::array<TTemplateBit, 6> &TemplatePropertyBits()
{
  // The position gives the bit: KP is 1, UTALASOS 2, PROFORMA 4, up to FAD with 32. Stored rows
  // hold these numbers, so entries must not be reordered and a new one belongs at the end.
  static const std::array<TTemplateBit, 6> bits = {{{"KP", "Kp-s", "Készpénzes (Kp-s)"},
                                                    {"UTALASOS", "Utalásos", "Utalásos"},
                                                    {"PROFORMA", "Proforma", "Proforma (számla esetén)"},
                                                    {"EU", "EU-s", "EU-s"},
                                                    {"EXPORT", "Export", "Export"},
                                                    {"FAD", "Fordított ÁFÁ-s", "Fordított ÁFA-s"}}};
  return bits;
}

const std::array<TTemplateBit, 2> &TemplateKindBits()
{
  // The position gives the bit here too: invoices 1, delivery notes 2. The conditions in
  // SetupTemplateRegister repeat these two numbers in their SQL.
  static const std::array<TTemplateBit, 2> bits = {
      {{"BT_SZAMLA", "Számla", "Számla"}, {"BT_SZALLITO", "Szállító", "Szállítólevél"}}};
  return bits;
}

QString TemplateRegisterSQL(const TTemplateRegisterSpec &ASpec)
{
  QString s = QStringLiteral("select T.%1, T.CEG_ID, T.MEGNEVEZES, T.%2, T.BIZONYLATRA, T.BIZTIPUS")
                  .arg(QString::fromLatin1(ASpec.Key), QString::fromLatin1(ASpec.Text));
  // The bits as 0/1 columns for the check columns of the list.
  int bit = 1;
  for (const TTemplateBit &b : TemplatePropertyBits()) {
    // A row with BIZONYLATRA 5 gives 1 for KP (1) and PROFORMA (4) and 0 for the other properties.
    // A null mask counts as 0, so no bit column is null.
    s += QStringLiteral(", iif(bin_and(coalesce(T.BIZONYLATRA, 0), %1) = %1, 1, 0) as %2").arg(bit).arg(QString::fromLatin1(b.Column));
    bit *= 2;
  }
  // The kinds are in a mask of their own, so counting starts at 1 again.
  bit = 1;
  for (const TTemplateBit &b : TemplateKindBits()) {
    s += QStringLiteral(", iif(bin_and(coalesce(T.BIZTIPUS, 0), %1) = %1, 1, 0) as %2").arg(bit).arg(QString::fromLatin1(b.Column));
    bit *= 2;
  }
  // Ends in a space and without a condition, since the callers append their own "where".
  return s + QStringLiteral(" from %1 T ").arg(QString::fromLatin1(ASpec.Table));
}

void SetupTemplateRegister(TRegisterQuery &ARegister, const TTemplateRegisterSpec &ASpec, bool ABTSzamla,
                           bool ABTSzallito)
{
  // The handlers below run long after this call: strings are captured by value, while ARegister is
  // captured by reference and so has to live as long as its query.
  zef::TzefFiredacQuery &q = *ARegister.Query;
  const QString table = QString::fromLatin1(ASpec.Table), key = QString::fromLatin1(ASpec.Key),
                text = QString::fromLatin1(ASpec.Text);
  q.SetSQL(TemplateRegisterSQL(ASpec) + QStringLiteral("where T.CEG_ID = :CURRENT_CEG_ID order by T.MEGNEVEZES"));
  q.KeyFields = key;
  // Both conditions are registered with the presets as their state. A null BIZTIPUS meets neither
  // of them, although its list columns show 0.
  q.Conditions().Add(QStringLiteral("BT_SZAMLA"), QStringLiteral("(bin_and(T.BIZTIPUS, 1) = 1)"), ABTSzamla);
  q.Conditions().Add(QStringLiteral("BT_SZALLITO"), QStringLiteral("(bin_and(T.BIZTIPUS, 2) = 2)"), ABTSzallito);
  // Insert and update write the two masks; the unfolded bit columns appear in neither, as the
  // table does not have them.
  q.SetSQLInsert(QStringLiteral("insert into %1 (%2, CEG_ID, MEGNEVEZES, %3, BIZONYLATRA, BIZTIPUS) "
                                "values (:%2, :CEG_ID, :MEGNEVEZES, :%3, :BIZONYLATRA, :BIZTIPUS)")
                     .arg(table, key, text));
  // The old key value finds the row, here as in the delete and the single-row select.
  q.SetSQLModify(QStringLiteral("update %1 set MEGNEVEZES = :MEGNEVEZES, %3 = :%3, BIZONYLATRA = :BIZONYLATRA, "
                                "BIZTIPUS = :BIZTIPUS where %2 = :OLD_%2")
                     .arg(table, key, text));
  q.SetSQLDelete(QStringLiteral("delete from %1 where %2 = :OLD_%2").arg(table, key));
  // The same select list as the main query, so a row read back fills the bit columns too.
  q.SetSQLFetchRow(TemplateRegisterSQL(ASpec) + QStringLiteral("where T.%1 = :OLD_%1").arg(key));
  const QString textLabel = QString::fromUtf8(ASpec.TextLabel);
  q.AfterOpen = [text, textLabel](zef::TzefDataSet &ADS) {
    auto readOnly = [&ADS](const TTemplateBit &b) {
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(b.Column))) {
        // A computed column cannot be entered, so it must neither be demanded on post nor accept
        // an edit.
        f->Required = false;
        f->ReadOnly = true;
        f->SetDisplayLabel(QString::fromUtf8(b.Caption));
      }
    };
    for (const TTemplateBit &b : TemplatePropertyBits())
      readOnly(b);
    for (const TTemplateBit &b : TemplateKindBits())
      readOnly(b);
    ADS.FieldByName(QStringLiteral("MEGNEVEZES")).SetDisplayLabel(QStringLiteral("Megnevezés"));
    ADS.FieldByName(text).SetDisplayLabel(textLabel);
  };
  // The bit columns come from the database: the posted row is read back.
  q.AfterPost = [](zef::TzefDataSet &ADS) { ADS.RefreshRecord(); };
  const char *generator = ASpec.Generator;
  q.OnNewRecord = [&ARegister, key, generator](zef::TzefDataSet &ADS) {
    // The key is drawn when the row is begun, not when it is posted. Both masks start at 0, which
    // means no property and no kind is ticked.
    ADS.FieldByName(key).SetValue(Variant(ARegister.NextID(generator)));
    ADS.FieldByName(QStringLiteral("CEG_ID")).SetValue(Variant(TFirmConfig::Instance().CurrentFirmID));
    ADS.FieldByName(QStringLiteral("BIZONYLATRA")).SetValue(Variant(0));
    ADS.FieldByName(QStringLiteral("BIZTIPUS")).SetValue(Variant(0));
  };
}

namespace {
// "tr_FOOTER", "uds_FOOTER": named after the key without its "_ID".
QString name(const char *APrefix, const char *AKey)
{
  const QString key = QString::fromLatin1(AKey);
  // The last three characters are cut without a check, so a key has to end in "_ID".
  return QString::fromLatin1(APrefix) + key.left(key.size() - 3);
}
} // namespace

// FSpec is kept as a reference, so the specification must outlive the object; the two
// specifications above are static. The presets are copied in the initialiser list before the body
// resets them, so the next register opened starts without them.
TTemplateRegister::TTemplateRegister(const TTemplateRegisterSpec &ASpec, bool &ANextBTSzamla, bool &ANextBTSzallito,
                                     zef::TzefDatabaseController *AController, QObject *AOwner)
    : QObject(AOwner), FSpec(ASpec),
      FQuery(name("tr_", ASpec.Key), name("uds_", ASpec.Key), QString(),
             QString::fromLatin1(ASpec.Key), AController),
      FBTSzamla(ANextBTSzamla), FBTSzallito(ANextBTSzallito)
{
  ANextBTSzamla = false;
  ANextBTSzallito = false;
  SetupTemplateRegister(FQuery, FSpec, FBTSzamla, FBTSzallito);
  FSource = new zef::TzefDataSource(FQuery.Query.get(), this);
  FSource->setObjectName(QString::fromLatin1(FSpec.DataSource));
}

TTemplateRegister::~TTemplateRegister() = default;

void TTemplateRegister::Commit()
{
  // The event follows the commit, so a listener that reads the table again finds the committed
  // rows; if the commit throws, no event is sent.
  FQuery.Commit();
  TRegisterUi::SendEvent(QString::fromLatin1(FSpec.Table));
}
