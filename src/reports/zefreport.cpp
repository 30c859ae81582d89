/*
 * Carries a report from its template to prepared pages and on to a printer or a PDF. PrepareReport
 * calls the handler, loads the template's memory tables and runs the engine, which works on this
 * object; printing and export then read the prepared pages. Language and interpreter settings come
 * from class-wide values copied at construction. Errors sent through Fail are either raised or, in
 * silent mode, collected in FErrors, so callers also have to look at the Boolean results.
 */
#include "zefreport.h"

#include "zeffrxmemtable.h"

#include "reportengine.h"
#include "reportpainter.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace zef::report {

namespace {

// Settings waiting for report objects yet to be made. The two report languages are used up by one
// construction, while the application language and the interpreter stay for later objects.
struct TClassSettings
{
  int DefaultLanguage = -1;
  int SecondLanguage = -1;
  int AppLanguage = 0;
  TzefReport::TInterpreterEvent Interpreter;
};

TClassSettings &ClassSettings()
{
  // Created on the first call, so it is ready even when used during the start-up of other static
  // objects.
  static TClassSettings settings;
  return settings;
}

}  // namespace

TzefReport::TzefReport(QObject *AOwner) : QObject(AOwner)
{
  TClassSettings &cs = ClassSettings();
  DefaultLanguage = cs.DefaultLanguage;
  SecondLanguage = cs.SecondLanguage;
  AppDefaultLanguage = cs.AppLanguage;
  OnInterpreter = cs.Interpreter;
  // The languages apply to the next report object only.
  cs.DefaultLanguage = -1;
  cs.SecondLanguage = -1;
}

TzefReport::~TzefReport() = default;

// Has to be called right before the report is constructed, as the next object made takes the
// values, whichever it is.
void TzefReport::SetLanguageOptions(int AFirst, int ASecond)
{
  ClassSettings().DefaultLanguage = AFirst;
  ClassSettings().SecondLanguage = ASecond;
}

void TzefReport::SetAppLanguage(int AAppLanguage)
{
  ClassSettings().AppLanguage = AAppLanguage;
}

TzefReport::TInterpreterEvent TzefReport::SetClassInterpreter(TInterpreterEvent AHandler)
{
  // Hands back the previous handler so that the caller can restore it. Reports that exist already
  // keep the one they copied.
  return std::exchange(ClassSettings().Interpreter, std::move(AHandler));
}

void TzefReport::GetUnknownValue(const QString &AName, Variant &AValue)
{
  if (AName.contains(u"ITP:")) {
    if (OnInterpreter) {
      // "ITP:Total;2" gives the text "Total" and the selector 2, which asks for the second
      // language; "ITP:Total" and "ITP:Total;1" use the default one.
      QString text = AName.mid(4);
      int language = DefaultLanguage;
      const qsizetype semi = text.indexOf(u';');
      if (semi >= 0) {
        bool ok = false;
        const int selector = text.mid(semi + 1).trimmed().toInt(&ok);
        // A selector that is not a number asks for the second language.
        text = text.left(semi);
        if (ok && selector == 1) {
          language = DefaultLanguage;
        } else {
          language = SecondLanguage;
          // A second language equal to the first would only repeat the text, so it becomes 0 and
          // yields an empty string. A default of -1 is compared through the application language
          // instead.
          if (SecondLanguage == DefaultLanguage || (DefaultLanguage == -1 && SecondLanguage == AppDefaultLanguage))
            language = 0;
        }
      }
      if (language != 0)
        OnInterpreter(text, AValue, language);
      else
        AValue = Variant(QString());
    }
    // A name nobody translated is shown itself, prefix included.
    if (AValue.IsEmpty())
      AValue = Variant(AName);
    return;
  }
  if (OnGetReportValue)
    OnGetReportValue(this, AName, AValue);
}

void TzefReport::Fail(const QString &AMessage)
{
  // In silent mode this returns normally, so the caller must still leave with its own failure
  // result.
  if (EngineOptions.SilentMode) {
    FErrors << AMessage;
    return;
  }
  ZEF_RAISE(EReportError, AMessage);
}

bool TzefReport::LoadFromFile(const QString &AFileName)
{
  try {
    FTemplate.LoadFromFile(AFileName);
    return true;
  } catch (const EReportError &e) {
    // Only EReportError is held back in silent mode; other exceptions pass through.
    if (!EngineOptions.SilentMode)
      throw;
    FErrors << e.Message();
    return false;
  }
}

QString TzefReport::Variable(const QString &AName) const
{
  // An unknown name and an empty expression both give an empty string; HasVariable tells them
  // apart.
  const int i = FTemplate.IndexOfVariable(AName);
  return i < 0 ? QString() : FTemplate.Variables[size_t(i)].Expression;
}

bool TzefReport::HasVariable(const QString &AName) const
{
  return FTemplate.IndexOfVariable(AName) >= 0;
}

void TzefReport::SetVariable(const QString &AName, const QString &AExpression)
{
  FTemplate.SetVariable(AName, AExpression);
}

QStringList TzefReport::VariableNames() const
{
  QStringList names;
  for (const TReportVariable &v : FTemplate.Variables)
    names << v.Name;
  return names;
}

void TzefReport::RegisterDataSet(const QString &AName, TzefDataSet *ADataSet)
{
  // Names are stored in upper case, so registering "Orders" after "ORDERS" replaces the earlier
  // data set.
  FExternalDataSets[AName.toUpper()] = ADataSet;
}

bool TzefReport::PrepareReport(bool AClearLast)
{
  if (AClearLast)
    FPrepared.Clear();
  // Counted after the optional clearing. If three pages are kept and the engine fails after adding
  // two, the list is cut back to three; with AClearLast the earlier pages are gone even when the
  // run fails.
  const size_t before = FPrepared.Pages.size();
  try {
    // Runs before the memory tables are loaded, so variables the handler sets can already supply
    // their XML.
    if (OnPrepareReport)
      OnPrepareReport(this, Name());
    LoadMemTables();
    if (FPrepared.Info.Title.isEmpty())
      FPrepared.Info.Title = FTemplate.Title.isEmpty() ? FTemplate.Name : FTemplate.Title;
    TReportEngine(*this).Run();
    return true;
  } catch (const Exception &e) {
    // A failed preparation adds no pages: the document keeps what was prepared before.
    FPrepared.Pages.resize(before);
    const QString where = FTemplate.Name.isEmpty() ? QString() : FTemplate.Name + QStringLiteral(": ");
    Fail(where + e.Message());
    return false;
  }
}

void TzefReport::LoadMemTables()
{
  for (const TReportDataSetDef &def : FTemplate.DataSets) {
    if (!def.MemTable)
      continue;
    const QString key = def.Name.toUpper();
    // The table object is reused by later preparations, which keeps the pointer in
    // FExternalDataSets valid.
    auto &table = FMemTables[key];
    if (!table)
      table = std::make_unique<TzefFRXMemTable>(def.Name);
    // The XML in the template is loaded first on each run and replaces rows left from the last
    // one. The variable's text, when not blank, then replaces this in turn.
    table->LoadFromXML(def.MemTableXml);
    if (!def.MemTableVariable.isEmpty()) {
      const Variant v = Calc(def.MemTableVariable);
      if (!v.IsNull() && !v.IsEmpty() && !v.AsString().trimmed().isEmpty())
        table->LoadFromXML(v.AsString());
    }
    auto it = FExternalDataSets.find(key);
    // A data set registered from outside under the same name takes precedence over the template's
    // own table.
    if (it == FExternalDataSets.end() || it->second == table.get())
      FExternalDataSets[key] = table.get();
  }
}

Variant TzefReport::Calc(const QString &AExpression)
{
  return TReportEngine(*this).Calc(AExpression);
}

bool TzefReport::Print(const QString &APrinterName, bool AShowDialog, QWidget *AParent)
{
  if (FPrepared.IsEmpty())
    return false;
  QPrinter printer(QPrinter::HighResolution);
  // The argument goes before the engine option; with both empty, QPrinter stays on the default
  // printer.
  const QString name = APrinterName.isEmpty() ? EngineOptions.PrinterName : APrinterName;
  if (!name.isEmpty())
    printer.setPrinterName(name);
  printer.setCopyCount(std::max(1, EngineOptions.Copies));
  printer.setFullPage(true);
  printer.setDocName(FPrepared.Info.Title);
  printer.setCreator(FPrepared.Info.Creator);
  if (AShowDialog) {
    QPrintDialog dialog(&printer, AParent);
    dialog.setMinMax(1, FPrepared.PageCount());
    if (dialog.exec() != QDialog::Accepted)
      return false;
  }
  return PrintTo(printer);
}

bool TzefReport::PrintTo(QPrinter &APrinter)
{
  // Works with zero-based indexes, so pages 2 to 3 become 1 to 2. At least one prepared page is
  // needed, which Print checks before calling.
  int from = 0, to = FPrepared.PageCount() - 1;
  if (APrinter.printRange() == QPrinter::PageRange && APrinter.fromPage() > 0) {
    from = APrinter.fromPage() - 1;
    to = std::min(to, APrinter.toPage() - 1);
  }
  auto layoutOf = [](const TPreparedPage &APage) {
    // QPageSize takes the upright size and the orientation turns it, so a landscape page of 297 x
    // 210 mm is passed as 210 x 297 with Landscape.
    const QSizeF upright = APage.Landscape ? APage.PaperSize.transposed() : APage.PaperSize;
    return QPageLayout(QPageSize(upright, QPageSize::Millimeter), APage.Landscape ? QPageLayout::Landscape
                                                                                  : QPageLayout::Portrait,
                       QMarginsF(), QPageLayout::Millimeter);
  };
  // The layout must be set before painting begins, and for later pages before newPage, so that
  // each sheet gets its own size and orientation.
  APrinter.setPageLayout(layoutOf(FPrepared.Pages[size_t(from)]));
  QPainter painter;
  if (!painter.begin(&APrinter)) {
    Fail(QStringLiteral("A nyomtatás nem indítható: %1").arg(APrinter.printerName()));
    return false;
  }
  for (int i = from; i <= to; ++i) {
    const TPreparedPage &page = FPrepared.Pages[size_t(i)];
    if (i > from) {
      APrinter.setPageLayout(layoutOf(page));
      APrinter.newPage();
    }
    // The rectangle is moved to the origin, so only the paper's size counts. It is asked for again
    // on each page because the layout may have changed.
    TReportPainter::PaintPage(painter, page, APrinter.paperRect(QPrinter::DevicePixel).translated(
                                                 -APrinter.paperRect(QPrinter::DevicePixel).topLeft()));
  }
  return painter.end();
}

void TzefReport::ExportToPdf(const QString &AFileName)
{
  // Silent mode plays no part here: an exception from the writer goes straight to the caller.
  TReportPdfWriter::Write(FPrepared, PdfOptions, AFileName);
}

void TzefReport::ExportToPdf(QIODevice &ADevice)
{
  TReportPdfWriter::Write(FPrepared, PdfOptions, ADevice);
}

}  // namespace zef::report
