/*
 * Supplies the invoice side of a batch of e-mails. Prepare reads the template and loads the
 * invoices of the given keys into FInvoices; the merge fields, the attachment name and the PDF of
 * mail i are then made from entry i of that list. SaveResults pairs log record i with the same
 * entry, so the order of FInvoices must not change between Prepare and SaveResults. Prepare has to
 * come first, since the other steps find no invoices without it.
 */
#include "szamlaemailcontroller.h"

#include "common/appconfig.h"
#include "common/globalconfig.h"
#include "szamlaprintjob.h"
#include "registers/templates/common_template.h"
#include "reports/defaultreportfunctions.h"
#include "reports/exportpdf.h"
#include "reports/reporthelper.h"
#include "reports/zefreport.h"
#include "shell/dm_main.h"
#include "shell/shellsql.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefmemtable.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QDateTime>
#include <QRegularExpression>

using zef::TDateTime;
using zef::Variant;

namespace {

// A column the query lacks reads the same as NULL, an empty text, so callers need only one test.
QString text(const zef::TzefDataSet &ADs, const char *AName)
{
  const zef::TzefField *f = ADs.FindField(QString::fromLatin1(AName));
  return f && !f->IsNull() ? f->AsString().trimmed() : QString();
}

// Unlike FieldByName, a missing column is no error here but gives a null value.
Variant value(const zef::TzefDataSet &ADs, const char *AName)
{
  const zef::TzefField *f = ADs.FindField(QString::fromLatin1(AName));
  return f ? f->Value() : Variant::Null();
}

// The program's identification line, with the developer line in one language.
QString footer(const QString &ADeveloper)
{
  const zef::report::TReportStandardValues v = zef::report::TReportStandardValues::FromConfig();
  return QStringLiteral("Ez a jelentés a %1 ver: %2 programmal készült. %3").arg(v.AppTitle, v.AppVersion, ADeveloper);
}

} // namespace

// Without a controller of its own it works on the program's main connection.
TSzamlaEmailController::TSzamlaEmailController(QList<int> AKeys, zef::TzefDatabaseController *AController)
    : TCustomEmailController(std::move(AKeys)),
      FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  // dm_MAIN is tested when the event is sent, not when the handler is set, so the controller also
  // works where there is no main module.
  OnSendEvent = [](const QString &AEvent) {
    if (dm_MAIN)
      dm_MAIN->SendEvent(AEvent);
  };
}

std::unique_ptr<zef::TzefMemTable> TSzamlaEmailController::CreateMergeFields()
{
  return CreateSzamlaTemplateFields(TTemplate::TTemplateType::ttInvoice);
}

QString TSzamlaEmailController::FizetendoText(const TInvoiceData &AInvoice)
{
  // With no currency the trim takes away the space that would trail the amount.
  return (AInvoice.FIZETENDO.ToString(2, u',', QChar(0x00A0)) + u' ' + AInvoice.DEVIZANEM).trimmed();
}

void TSzamlaEmailController::FillMergeData(int i, zef::TzefDataSet &ADataSet)
{
  const TInvoiceData &inv = FInvoices.at(size_t(i));
  ADataSet.Append();
  try {
    const auto set = [&](const char *AName, const Variant &AValue) {
      ADataSet.FieldByName(QString::fromLatin1(AName)).SetValue(AValue);
    };
    set("UGYINTEZO", Variant(TFirmConfig::Instance().CurrentFirmEmailConfig.Email_Signing));
    set("PARTNERNEV", Variant(inv.PARTNERNEV));
    set("SZAMLASZAM", inv.SZAMLASZAM.isEmpty() ? Variant::Null() : Variant(inv.SZAMLASZAM));
    set("SZ_KELTE", Variant(inv.SZ_KELTE));
    set("SZ_FIZHAT", Variant(inv.SZ_FIZHAT));
    set("FIZETENDO_OSSZEG", Variant(FizetendoText(inv)));
    set("CEGBANKSZAMLA", inv.CEGBANKSZAMLA.isEmpty() ? Variant::Null() : Variant(inv.CEGBANKSZAMLA));
    ADataSet.Post();
  } catch (...) {
    // A value that cannot be set must not leave a half-filled new row behind, so the row is
    // dropped before the error goes on to the caller.
    ADataSet.Cancel();
    throw;
  }
}

// Number ABC-12 gives "Számla ABC-12.pdf"; an invoice without a number gives "Számla.pdf", with no
// stray space.
QString TSzamlaEmailController::GetAttachmentName(int i, int) const
{
  const QString szam = FInvoices.at(size_t(i)).SZAMLASZAM;
  return QStringLiteral("Számla") + (szam.isEmpty() ? QString() : u' ' + szam) + QStringLiteral(".pdf");
}

void TSzamlaEmailController::GetAttachment(int i, int, QByteArray &ABytes)
{
  const TInvoiceData &inv = FInvoices.at(size_t(i));
  const QString dir = TAppconfig::Instance().ReportsDir;
  QString folder = dir;
  // A folder "reports" becomes "reports/", so the layout SZAMLA is read from "reports/SZAMLA.xml".
  // An empty folder stays empty, for a lone slash would point to the root.
  if (!folder.isEmpty() && !folder.endsWith(u'/'))
    folder += u'/';
  zef::report::TzefReport report;
  report.DatabaseController = FController;
  zef::report::TReportHelper helper(&report);
  const QString name = QStringLiteral("SZAMLA");
  // The layout's name comes from the database: only a plain name is taken as a file of the
  // reports folder, never a path.
  const QString layout = inv.REPORTNAME.isEmpty() ? name : inv.REPORTNAME;
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_\\-]+$"));
  // A name like SZAMLA_2 passes; one with a dot, slash or space raises before the layout is
  // loaded.
  if (!plain.match(layout).hasMatch())
    ZEF_RAISE(EORVENAException, QStringLiteral("A számla nyomtatási formátumának neve érvénytelen: \"%1\"").arg(layout));
  // Whatever layout file is used, the report is registered as SZAMLA, and the variables below are
  // set under that same name.
  helper.Report(name, folder + layout + QStringLiteral(".xml"));
  // The invoice print's variables, one copy, no marks; then the program's footer lines.
  QList<std::pair<QString, Variant>> vars = SzamlaPrintVariables(inv.SZAMLA_ID, 1, false, false, inv.LNG1, inv.LNG2);
  const zef::report::TReportStandardValues sv = zef::report::TReportStandardValues::FromConfig();
  vars << std::pair{QStringLiteral("IN_FOOTER"), Variant(footer(sv.DeveloperHu))}
       << std::pair{QStringLiteral("IN_FOOTER_E"), Variant(footer(sv.DeveloperEn))}
       << std::pair{QStringLiteral("IN_FOOTER_G"), Variant(footer(sv.DeveloperDe))};
  for (const auto &[var, v] : vars)
    helper.Variable(name, var, v);
  const QString title = (QStringLiteral("Számla ") + inv.SZAMLASZAM).trimmed();
  const QString subject = inv.Subject;
  ABytes.clear();
  helper.Export(zef::report::ExportFilterOf<zef::report::TExportPDF>(), ABytes,
                [&](zef::report::TExportFilter &AFilter) {
                  auto *pdf = dynamic_cast<zef::report::TExportPDF *>(&AFilter);
                  // The settings below exist only on the PDF filter; another kind of filter is
                  // left as it is.
                  if (!pdf)
                    return;
                  pdf->ShowDialog = false;
                  pdf->PDFVersion = TPDFVersion::pv17;
                  pdf->PDFStandard = TPDFStandard::psNone;
                  pdf->PdfA = false;
                  pdf->Compressed = true;
                  pdf->EmbeddedFonts = true;
                  pdf->Background = false;
                  pdf->PrintOptimized = true;
                  pdf->Quality = 90;
                  pdf->Title = title;
                  pdf->Author = QStringLiteral("Orvena IT. Kft.");
                  pdf->Creator = QStringLiteral("RazozoRIV");
                  pdf->Subject = subject;
                });
}

// Five keys with a size of 2 give chunks of 2, 2 and 1, since mid stops at the end of the list. No
// keys give no chunks. ASize must be above zero, or the loop would not advance.
QList<QList<int>> TSzamlaEmailController::KeyChunks(const QList<int> &AKeys, int ASize)
{
  QList<QList<int>> chunks;
  for (qsizetype at = 0; at < AKeys.size(); at += ASize)
    chunks << AKeys.mid(at, ASize);
  return chunks;
}

// The chunk 3, 8 puts "3,8" in place of %s in the stored statement. The chunk must not be empty,
// which KeyChunks ensures.
QString TSzamlaEmailController::InvoiceSQL(const QList<int> &AChunk)
{
  // The keys are the program's own integers, never text from outside.
  QStringList ids;
  for (int id : AChunk)
    ids << QString::number(id);
  return ShellSQLStore().GetSQL(QStringLiteral("Email\\email.szamla")).replace(QStringLiteral("%s"), ids.join(u','));
}

void TSzamlaEmailController::LoadInvoices()
{
  FInvoices.clear();
  if (!FController)
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Nincs adatbázis kapcsolat."));
  // One query per chunk keeps the key list inside a statement bounded, however many invoices are
  // sent.
  for (const QList<int> &chunk : KeyChunks(FKeys)) {
    zef::TzefDataSetPtr ds = FController->ExecSQLResult(InvoiceSQL(chunk));
    if (!ds)
      continue;
    // The e-mails follow the order the keys were given in.
    std::vector<TInvoiceData> rows;
    for (ds->First(); !ds->Eof(); ds->Next()) {
      TInvoiceData d;
      d.SZAMLA_ID = value(*ds, "SZAMLA_ID").AsInteger();
      d.SZAMLASZAM = text(*ds, "SZAMLASZAM");
      d.SZ_KELTE = ds->FieldByName(QStringLiteral("SZ_KELTE")).AsDateTime();
      d.SZ_FIZHAT = ds->FieldByName(QStringLiteral("SZ_FIZHAT")).AsDateTime();
      d.FIZETENDO = ds->FieldByName(QStringLiteral("FIZETENDO")).AsCurrency();
      d.PARTNERNEV = text(*ds, "PARTNERNEV");
      d.RECIPIENTS = text(*ds, "RECIPIENTS");
      d.DEVIZANEM = text(*ds, "DEVIZANEM");
      // An invoice without a currency is taken as forints, so the amount in the mail has a unit.
      if (d.DEVIZANEM.isEmpty())
        d.DEVIZANEM = QStringLiteral("HUF");
      d.LNG1 = value(*ds, "LNG1");
      d.LNG2 = value(*ds, "LNG2");
      d.CEGBANKSZAMLA = text(*ds, "CEGBANKSZAMLA");
      d.REPORTNAME = text(*ds, "REPORTNAME");
      rows.push_back(std::move(d));
    }
    // Keys 7, 3 with rows 3, 7 give the invoices 7, 3. A key without a row is left out, so
    // FInvoices can be shorter than FKeys.
    for (int key : chunk)
      for (TInvoiceData &d : rows)
        if (d.SZAMLA_ID == key && key != 0) {
          FInvoices.push_back(std::move(d));
          // Marks the row as taken, because the move leaves its number standing. A key repeated
          // within the chunk then finds nothing, and the test for key 0 above keeps a taken row
          // from matching.
          d.SZAMLA_ID = 0;
        }
  }
  const QString bcc = FSmtpConfig.Email_BCCAddresses;
  for (TInvoiceData &d : FInvoices) {
    d.BCCAddresses = bcc;
    // Partner "Minta" and number ABC-12 give "Számla Minta - ABC-12"; without a number the dash
    // goes too.
    d.Subject = QStringLiteral("Számla ") + d.PARTNERNEV + (d.SZAMLASZAM.isEmpty() ? QString() : QStringLiteral(" - ") + d.SZAMLASZAM);
    d.CCAddresses.clear();
    d.Template.clear();
  }
}

// The template is that of the firm current at this moment. LoadInvoices empties the list first, so
// a second call does not double the invoices.
void TSzamlaEmailController::Prepare()
{
  GetSzamlaTemplateText(TFirmConfig::Instance().CurrentFirmID, TTemplate::TTemplateType::ttInvoice, nullptr,
                        FCommonTemplate, FController);
  LoadInvoices();
}

void TSzamlaEmailController::SaveResults(const std::vector<TEmailLogRecord> &ALog)
{
  int written = 0;
  for (size_t i = 0; i < ALog.size() && i < FInvoices.size(); ++i) {
    const TEmailLogRecord &r = ALog[i];
    // Only mails that went out are recorded; a record already marked Processed is not written
    // again.
    if (r.Status != TEmailStatus::esSendOk || r.Processed)
      continue;
    // Matching on SZAMLA_ID keeps one row per invoice: sending it again overwrites the earlier
    // time.
    FController->ExecSQL(QStringLiteral("update or insert into SZAMLA_EMAIL(SZAMLA_ID, EMAILSENDED) "
                                        "values(:SZAMLA_ID, :EMAILSENDED) matching(SZAMLA_ID)"),
                         {QStringLiteral("SZAMLA_ID"), QStringLiteral("EMAILSENDED")},
                         {Variant(int32_t(FInvoices[i].SZAMLA_ID)), Variant(r.LogTime)});
    ++written;
  }
  // One event for the whole batch, after the last write, and none when nothing was recorded.
  if (written > 0 && OnSendEvent)
    OnSendEvent(QStringLiteral("SZAMLAK"));
}

std::shared_ptr<IEmailController> CreateSzamlaEmailController(const QList<int> &AKeys)
{
  return std::make_shared<TSzamlaEmailController>(AKeys);
}

bool SendSzamlakEmail(const QList<int> &AKeys)
{
  // With no keys there is nothing to send, so no controller is made and the answer is false.
  if (AKeys.isEmpty())
    return false;
  return CreateSzamlaEmailController(AKeys)->Execute();
}
