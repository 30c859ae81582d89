/*
 * Reads and writes the template texts through named SQL statements and describes the merge fields
 * of the invoice template. The typed functions only turn the enum into its stored number and pass
 * on to the general ones, so the reading rules sit in firstText and the writing rules in
 * SetTemplateText. Each database routine first resolves its controller and hands on the caller's
 * transaction; only a write without one opens and commits its own.
 */
#include "common_template.h"

#include "common/firmconfig.h"
#include "shell/shellsql.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefmemtable.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/common/zefexception.h"

using zef::TzefDatabaseController;
using zef::TzefTransaction;
using zef::TzefTransactionEnd;
using zef::Variant;

namespace {

// Falls back to the main controller and raises when there is none either, so callers can use the
// reference without a check.
TzefDatabaseController &controllerOf(TzefDatabaseController *AController)
{
  TzefDatabaseController *c = AController ? AController : zef::TZefDBControllers::Instance().MainController();
  if (!c)
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Nincs adatbázis kapcsolat."));
  return *c;
}

// The statements are stored under the "Email" group: "GetDefault" is looked up as
// "Email\GetDefault".
QString sql(const char *AName)
{
  return ShellSQLStore().GetSQL(QStringLiteral("Email\\") + QString::fromLatin1(AName));
}

// Empty and Null variants both become a Null parameter, so a caller may pass either for "no
// sub-kind"; anything else is sent as a 32-bit integer.
Variant subKind(const Variant &ASubKind)
{
  return ASubKind.IsEmpty() || ASubKind.IsNull() ? Variant::Null() : Variant(int32_t(ASubKind.AsInteger()));
}

// Returns the first column of the first row. No dataset, no row and a Null value all give an empty
// string, so a caller cannot tell them apart.
QString firstText(TzefDatabaseController &AController, const QString &ASQL, const QStringList &ANames,
                  const QList<Variant> &AValues, TzefTransaction *ATransaction)
{
  zef::TzefDataSetPtr ds = AController.ExecSQLResult(ASQL, ANames, AValues, ATransaction);
  if (!ds || ds->IsEmpty())
    return QString();
  ds->First();
  const zef::TzefField &f = ds->Fields(0);
  return f.IsNull() ? QString() : f.AsString();
}

} // namespace

QString TTemplate::TypeText(TTemplateType AType)
{
  switch (AType) {
  case TTemplateType::ttInvoice: return QStringLiteral("Számla");
  }
  // Reached for a value outside the enum, which FromKind can produce: kind 5 becomes ordinal 4 and
  // has no text.
  return QString();
}

void GetTemplateText(int ACegID, int AKind, const Variant &ASubKind, QString &OText, TzefTransaction *ATransaction,
                     TzefDatabaseController *AController)
{
  OText = firstText(controllerOf(AController), sql("GetTemplate"),
                    {QStringLiteral("TEMPLATE_TYPE"), QStringLiteral("TEMPLATE_SUBTYPE"), QStringLiteral("CEG_ID")},
                    {Variant(int32_t(AKind)), subKind(ASubKind), Variant(int32_t(ACegID))}, ATransaction);
}

void GetTemplateTextByType(int ACegID, TTemplate::TTemplateType AType, const Variant &ASubKind, QString &OText,
                           TzefTransaction *ATransaction, TzefDatabaseController *AController)
{
  // ToKind turns the ordinal into the stored number, so ttInvoice (0) is asked for as kind 1.
  GetTemplateText(ACegID, TTemplate::ToKind(AType), ASubKind, OText, ATransaction, AController);
}

void GetSzamlaTemplateText(int ACegID, TTemplate::TTemplateType AType, TzefTransaction *ATransaction, QString &OText,
                           TzefDatabaseController *AController)
{
  GetTemplateTextByType(ACegID, AType, Variant::Null(), OText, ATransaction, AController);
}

void GetDefaultTemplateText(TTemplate::TTemplateType AType, const Variant &ASubKind, QString &OText,
                            TzefTransaction *ATransaction, TzefDatabaseController *AController)
{
  OText = firstText(controllerOf(AController), sql("GetDefault"),
                    {QStringLiteral("TEMPLATE_TYPE"), QStringLiteral("TEMPLATE_SUBTYPE")},
                    {Variant(int32_t(TTemplate::ToKind(AType))), subKind(ASubKind)}, ATransaction);
}

void SetTemplateText(int AKind, const Variant &ASubKind, const Variant &AText, int ACegID, TzefTransaction *ATransaction,
                     TzefDatabaseController *AController)
{
  TzefDatabaseController &c = controllerOf(AController);
  // Only -1 stands for the current firm; any other number goes to the statement as it is.
  const int ceg = ACegID == -1 ? TFirmConfig::Instance().CurrentFirmID : ACegID;
  // A blank text is no template: the firm goes back to the common one.
  Variant text = Variant::Null();
  // Spaces and line breaks around the text are dropped before storing, so a text of blanks alone
  // stays Null here.
  if (!AText.IsNull() && !AText.IsEmpty()) {
    const QString t = AText.AsString().trimmed();
    if (!t.isEmpty())
      text = Variant(t);
  }
  // Names and values are matched by position, so both lists must keep the same order.
  const QStringList names{QStringLiteral("IN_CEG_ID"), QStringLiteral("IN_TEMPLATE_TYPE"),
                          QStringLiteral("IN_TEMPLATE_SUBTYPE"), QStringLiteral("IN_TEMPLATE_DATA")};
  const QList<Variant> values{Variant(int32_t(ceg)), Variant(int32_t(AKind)), subKind(ASubKind), text};
  // The caller's transaction is neither committed nor rolled back here, so several writes can be
  // grouped and ended together.
  if (ATransaction) {
    c.ExecSQL(sql("SetTemplate"), names, values, ATransaction, TzefTransactionEnd::deNone);
    return;
  }
  // The transaction is owned here and passed as a plain pointer, so it has to live until ExecSQL
  // has returned with the commit done.
  std::unique_ptr<TzefTransaction> own = c.CreateTransaction(QStringLiteral("tr_TEMPLATE"));
  c.ExecSQL(sql("SetTemplate"), names, values, own.get(), TzefTransactionEnd::deCommit);
}

void SetTemplateTextByType(TTemplate::TTemplateType AType, const Variant &ASubKind, const Variant &AText, int ACegID,
                           TzefTransaction *ATransaction, TzefDatabaseController *AController)
{
  SetTemplateText(TTemplate::ToKind(AType), ASubKind, AText, ACegID, ATransaction, AController);
}

QList<int> GetAllFirmID(TzefTransaction *ATransaction, TzefDatabaseController *AController)
{
  QList<int> ids;
  zef::TzefDataSetPtr ds = controllerOf(AController).ExecSQLResult(sql("GetAllFirmID"), {}, {}, ATransaction);
  // A missing result gives an empty list, the same as a result without rows.
  if (!ds)
    return ids;
  for (ds->First(); !ds->Eof(); ds->Next())
    ids << ds->Fields(0).AsInteger();
  return ids;
}

void FillTemplateTypeList(QStringList &AList, QList<int> &AKinds)
{
  // Both lists are emptied first and then filled in step, so the same index points to a text and
  // its kind number, even when the lists are reused.
  AList.clear();
  AKinds.clear();
  for (TTemplate::TTemplateType t : TTemplate::Types()) {
    AList << TTemplate::TypeText(t);
    AKinds << TTemplate::ToKind(t);
  }
}

std::unique_ptr<zef::TzefMemTable> CreateSzamlaTemplateFields(TTemplate::TTemplateType AType)
{
  // Callers must be ready for a null pointer when the type has no merge fields.
  if (AType != TTemplate::TTemplateType::ttInvoice)
    return nullptr;
  auto table = std::make_unique<zef::TzefMemTable>();
  using zef::TzefFieldType;
  const struct
  {
    // Names are plain ASCII and read as Latin-1, while captions hold accented letters and must be
    // read as UTF-8.
    const char *Name, *Caption;
    TzefFieldType Type;
    // The length of a text field; the date fields carry 0.
    int Size;
    bool Required;
  } fields[] = {{"PARTNERNEV", "Partner", TzefFieldType::ftString, 100, true},
                {"SZAMLASZAM", "Számlaszám", TzefFieldType::ftString, 30, false},
                {"SZ_KELTE", "Számla kelte", TzefFieldType::ftDate, 0, true},
                {"SZ_FIZHAT", "Fizetési határidő", TzefFieldType::ftDate, 0, true},
                {"FIZETENDO_OSSZEG", "Fizetendő", TzefFieldType::ftString, 30, false},
                {"UGYINTEZO", "Ügyintéző", TzefFieldType::ftString, 100, true},
                {"CEGBANKSZAMLA", "Cég bankszámla", TzefFieldType::ftString, 80, false}};
  // The firm's account is 80 long: an IBAN with its SWIFT code does not fit into 30.
  for (const auto &f : fields)
    zef::CreateMemTableField(*table, QString::fromLatin1(f.Name), QString::fromUtf8(f.Caption), f.Size, f.Required,
                             f.Type);
  table->CreateDataSet();
  return table;
}
