#include "defaultreportfunctions.h"
#include "frm_ebasefastreportclient.h"

#include "customreportsmethod.h"
#include "dm_reports.h"

#include "exportpdf.h"

#include "zefreport.h"
#include "zefreportmanager.h"
#include "zefui_frm_basefastreportclient.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "common/zefcommonapp.h"
#include "shell/dm_main.h"

#include "zef/common/strutils.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefdbedit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

namespace zef::report {

namespace {

// Outside components over named statements, by name: the statement and whether the
// display widths are fitted to the rows.
struct TOuterSql
{
  const char *Name;
  const char *Sql;
  bool AdjustWidths;
};
const TOuterSql OuterSqls[] = {
    {"DS_AFATIPUS", "Report\\AfaTipus", true},
    {"DS_AFAFIZIDOSZAK", "Report\\AfaFizetesIdoszak", true},
    {"DS_TELEPHELY", "Report\\Telephely", true},
    {"DS_PARTNERCIM", "Report\\PartnerCim", false},
    {"DS_SZAMLACSOPORT", "Report\\SzamlaCsoport", false},
    {"DS_GYUJTOKODCSOPORT", "Report\\GyujtokodCsoport", false},
    {"DS_NAPLOTIPUS", "Report\\NaploTipus", false},
    {"DS_UZLETIEV", "Report\\UzletiEv", true},
};
constexpr int CommonRowLimit = 1000;

// A data source that owns its in-memory data set.
class TOwningDataSource : public TzefDataSource
{
public:
  explicit TOwningDataSource(std::unique_ptr<TzefDataSet> ADataSet) : TzefDataSource(ADataSet.get()), FData(std::move(ADataSet)) {}

private:
  std::unique_ptr<TzefDataSet> FData;
};

QObject *DefaultOuterComponent(const QString &AName)
{
  if (!dm_MAIN)
    return nullptr;
  for (const TOuterSql &o : OuterSqls)
    if (AName.compare(QLatin1String(o.Name), Qt::CaseInsensitive) == 0) {
      std::unique_ptr<TzefMemTable> table = dm_MAIN->GetMemDataSource(QString::fromLatin1(o.Sql), dm_MAIN->tr_MAIN());
      if (!table)
        return nullptr;
      if (o.AdjustWidths)
        AdjustDisplayWidths(*table, CommonRowLimit);
      return new TOwningDataSource(std::move(table));
    }
  // DS_DEVIZA and DS_ORSZAG are the common data module's sources; it keeps them.
  return nullptr;
}

Variant DefaultBusinessYearValue(const QString &AParamName)
{
  try {
    if (!dm_MAIN)
      return Variant::Null();
    const Variant id = dm_MAIN->cp_MAIN().GetParamValue(QStringLiteral("CURRENT_UZLETIEV_ID"));
    if (AParamName == QLatin1String("IN_UZLETIEV_ID"))
      return id;
    std::unique_ptr<TzefDataSet> info = dm_MAIN->ExecSQLResult(QStringLiteral("Ceg\\getuzletievinfo_sel"), {QStringLiteral("UZLETIEV_ID")},
                                                               {id}, dm_MAIN->tr_MAIN());
    if (!info || info->IsEmpty())
      return Variant::Null();
    info->First();
    return info->FieldValues(QStringLiteral("MEGNEVEZES"));
  } catch (...) {
    return Variant::Null();  // a default that cannot be read is simply not set
  }
}

}  // namespace

TReportStandardValues TReportStandardValues::FromConfig()
{
  TReportStandardValues v;
  const TAppconfig &app = TAppconfig::Instance();
  const TFirmConfig &firm = TFirmConfig::Instance();
  v.AppVersion = app.AppVersion;
  v.AppTitle = zef::common::app::GetAppTitle();
  v.DeveloperHu = zef::common::app::GetAppDeveloperText(0);
  v.DeveloperEn = zef::common::app::GetAppDeveloperText(1);
  v.DeveloperDe = zef::common::app::GetAppDeveloperText(2);
  v.FirmID = firm.CurrentFirmID;
  v.SiteID = firm.CurrentTelephelyID;
  v.SiteName = firm.CurrentTelephelyName;
  v.HeadOffice = firm.CurrentTHKozpont;
  v.Year = app.CurrentAppYear;
  v.UserID = app.CurrentUserID;
  v.UserName = app.CurrentUserName;
  v.AdditionalTextR1 = firm.LedgerConfig().FkEgyenleg_AdditionalText;
  return v;
}

TDefaultReportFunctions::TDefaultReportFunctions() : BusinessYearValue(&DefaultBusinessYearValue) {}

TDefaultReportFunctions::~TDefaultReportFunctions() = default;

TDefaultReportFunctions &DefaultReportFunctions()
{
  static TDefaultReportFunctions instance;
  return instance;
}

// ---------------------------------------------------------------------------------------

Variant TDefaultReportFunctions::StandardVariable(const QString &AVarName) const
{
  static const QStringList names{"IN_VERSION", "IN_FOOTER",       "IN_FOOTER_E", "IN_FOOTER_G", "IN_CEG_ID",   "IN_TELEPHELY_ID",
                                 "IN_TELEPHELY_NAME", "IN_KOZPONT", "IN_EV",    "IN_USER_ID",  "IN_USER_NAME", "IN_ADDITIONALTEXT_R1"};
  const int which = names.indexOf(AVarName);
  if (which < 0)
    return {};
  const TReportStandardValues v = StandardValues();
  // Every text goes as an expression of the engine: quoted, inner apostrophes doubled, so
  // a site or user name with an apostrophe (or a footer) prints instead of failing.
  const auto text = [](const QString &AText) { return Variant(TzefReportManager::QuotedStr(AText)); };
  switch (which) {
    case 0: return text(v.AppVersion);
    case 1: return text(QStringLiteral("Ez a jelentés a %1 ver: %2%3 programmal készült. %4").arg(v.AppTitle, v.AppVersion, QString(), v.DeveloperHu));
    case 2: return text(QStringLiteral("This report made by %1%2 software ver: %3. %4").arg(v.AppTitle, QString(), v.AppVersion, v.DeveloperEn));
    case 3: return text(QStringLiteral("Dieser Bericht von %1%2 software ver: %3. %4").arg(v.AppTitle, QString(), v.AppVersion, v.DeveloperDe));
    case 4: return Variant(v.FirmID);
    case 5: return Variant(v.SiteID);
    case 6: return text(v.SiteName);
    case 7: return Variant(v.HeadOffice ? 1 : 0);
    case 8: return Variant(v.Year);
    case 9: return Variant(v.UserID);
    case 10: return text(v.UserName);
    default: return text(v.AdditionalTextR1);
  }
}

void TDefaultReportFunctions::AddFunctionOns(TzefReportManager &ARepMan)
{
  FLast_RepMan = &ARepMan;
  ARepMan.OnGetRepVarValue = [this](TzefReport *, const QString &AName, Variant &AValue) {
    const Variant v = StandardVariable(AName);
    if (!v.IsEmpty())
      AValue = v;
  };
  ARepMan.OnGetDefaultParamValue = [this](const QString &AName, Variant &AValue) {
    if (AName == QLatin1String("IN_UZLETIEV_ID") || AName == QLatin1String("IN_UZLETIEV"))
      AValue = BusinessYearValue ? BusinessYearValue(AName) : Variant::Null();
  };
  ARepMan.OnSelectFirstData = [](TzefReportManager *AManager, TzefEditorRow *ARow) {
    TzefDataSet *ds = ARow->IsLookupEditor() ? ARow->ListDataSet() : nullptr;
    if (!ds || !ds->Active() || ds->IsEmpty() || !ds->FindField(ARow->KeyFieldName()))
      return;
    ds->First();
    AManager->SetParamValue(*ARow, ds->FieldValues(ARow->KeyFieldName()));
  };
  ARepMan.OnChangeData = [](TzefReportManager *AManager, TzefEditorRow *ARow, const Variant &AValue) {
    if (ARow->Name == QLatin1String("IN_UZLETIEV_ID")) {
      AManager->SetParamValue(QStringLiteral("IN_NAPLO_ID"), Variant::Null());
      AManager->SetParamValue(QStringLiteral("IN_NAPLO"), Variant::Null());
    }
    // A period chosen (or given as the default) fills its dates.
    if (ARow->Name == QLatin1String("IN_IDOSZAK_SP"))
      dm_REPORTS().CustomReportMethods()->ChangeIdoszak_UpdateProc(*AManager, AValue);
  };
  // The report data module's prepare hook (the stock valuation before "FIFO", the label
  // sheet, the spreadsheet pages) runs for every report the manager prepares.
  ARepMan.OnInitReport = [](TzefReport *AReport) {
    if (!AReport->OnPrepareReport)
      AReport->OnPrepareReport = [](TzefReport *ASender, const QString &AName) { dm_REPORTS().OnPrepareReport(ASender, AName); };
  };
  ARepMan.OnCreateDataSet = [](TzefReportManager *, const QString &AName, const QString &ASQL) -> std::unique_ptr<TzefDataSet> {
    auto query = std::make_unique<TzefFiredacQuery>(AName);
    if (dm_MAIN) {
      query->Transaction = dm_MAIN->tr_MAIN();
      query->SetCommonParams(&dm_MAIN->cp_MAIN());
    }
    query->SetSQL(ASQL);
    return query;
  };
  ARepMan.OnCreateDataSource = [](TzefReportManager *, const QString &AName, TzefDataSet *ADataSet) {
    auto source = std::make_unique<TzefDataSource>(ADataSet);
    source->setObjectName(AName);
    return source;
  };
  ARepMan.OnGetOuterComponent = [](TzefReportManager *, const QString &AName) { return DefaultOuterComponent(AName); };
  ARepMan.OnProgressStart = [this](TzefReport *) { ProgressStart(); };
  ARepMan.OnProgress = [this](TzefReport *, int APage) { Progress(APage, false); };
  ARepMan.OnProgressEnd = [this](TzefReport *) { ProgressEnd(); };
}

void TDefaultReportFunctions::ClearFunctionOns(TzefReportManager &ARepMan)
{
  if (FLast_RepMan != &ARepMan)
    return;
  ARepMan.OnGetRepVarValue = nullptr;
  ARepMan.OnGetDefaultParamValue = nullptr;
  ARepMan.OnSelectFirstData = nullptr;
  ARepMan.OnChangeData = nullptr;
  ARepMan.OnInitReport = nullptr;
  ARepMan.OnCreateDataSet = nullptr;
  ARepMan.OnCreateDataSource = nullptr;
  ARepMan.OnGetOuterComponent = nullptr;
  ARepMan.OnProgressStart = nullptr;
  ARepMan.OnProgress = nullptr;
  ARepMan.OnProgressEnd = nullptr;
  FLast_RepMan = nullptr;
}

void TDefaultReportFunctions::AddReport(TzefReportManager &ARepMan)
{
  TzefEditorRow *row = ARepMan.FindRow(QStringLiteral("IN_TELEPHELY_ID"));
  TzefDataSet *ds = ARepMan.DataSet(QStringLiteral("uds_TelephelyNeed"));
  if (!row || !ds || !ds->Active() || ds->IsEmpty())
    return;
  ds->First();
  if (ds->FindField(QStringLiteral("TELEPHELY_ID")))
    ARepMan.SetParamValue(*row, ds->FieldValues(QStringLiteral("TELEPHELY_ID")));
}

// ---------------------------------------------------------------------------------------
// Preview and export

void TDefaultReportFunctions::Preview(QWidget *AForm, TzefReportManager &AManager, TReportMode AMode, const QString &AFileName)
{
  if (AManager.ReportCount() == 0)
    return;
  const bool exportMode = AMode == TReportMode::rmToSave || AMode == TReportMode::rmToSaveExcel || AMode == TReportMode::rmToSavePDF;
  QString fileName = AFileName;
  if (exportMode && fileName.isEmpty()) {
    fileName = AManager.Caption;
    if (!Execute_FileNameFormTheUser(AMode, fileName))
      return;
  }
  std::unique_ptr<TzefReport> report = AManager.PrepareReport(false, AMode == TReportMode::rmToSaveExcel);
  if (!report)
    ZEF_RAISE(Exception, QStringLiteral("Probléma: Riport létrehozása sikertelen!\r\n") + AManager.Errors.join(QStringLiteral("\r\n")));
  const bool freeStanding = AForm && !AForm->parentWidget();
  if (freeStanding && AMode != TReportMode::rmComposite)
    AForm->hide();
  try {
    AManager.SaveParams();
    switch (AMode) {
      case TReportMode::rmBrowse:
        if (OpenReportClient) {
          OpenReportClient(AManager.Caption, std::move(report));
          break;
        }
        [[fallthrough]];
      case TReportMode::rmFloat: {
        Tfrm_EBASEFASTREPORTCLIENT::ExecInDialog(AForm, AManager.Caption, *report);
        break;
      }
      case TReportMode::rmToSave:
      case TReportMode::rmToSaveExcel:
      case TReportMode::rmToSavePDF: ReportExportToFile(*report, fileName, true); break;
      case TReportMode::rmPrint:
      case TReportMode::rmComposite: break;
    }
  } catch (...) {
    if (freeStanding)
      AForm->show();
    throw;
  }
  if (freeStanding)
    AForm->close();
}

QString TDefaultReportFunctions::DialogFilter(TReportMode AMode)
{
  switch (AMode) {
    case TReportMode::rmToSave:
      return QStringLiteral("Excel fájl|*.xls|Excel Open XML fájl|*.xlsx|Portable Document Format fájl|*.pdf");
    case TReportMode::rmToSaveExcel: return QStringLiteral("Excel Open XML fájl|*.xlsx|Excel fájl|*.xls");
    case TReportMode::rmToSavePDF: return QStringLiteral("Portable Document Format fájl|*.pdf");
    default: return QStringLiteral("Minden fájl|*.*");
  }
}

QString TDefaultReportFunctions::DefaultExt(TReportMode AMode)
{
  switch (AMode) {
    case TReportMode::rmToSave:
    case TReportMode::rmToSavePDF: return QStringLiteral("*.pdf");
    case TReportMode::rmToSaveExcel: return QStringLiteral("*.xlsx");
    default: return {};
  }
}

QString TDefaultReportFunctions::CleanFileName(const QString &AText)
{
  QString name = AText;
  name.remove(QLatin1Char(';'));
  return ReplaceFileNameChars(name, {QLatin1Char('/'), QLatin1Char('_'), QLatin1Char('\\'), QLatin1Char('_')});
}

QString TDefaultReportFunctions::ProposedFileName(const QString &ACaption, const QDateTime &ANow)
{
  return CleanFileName(ACaption) + QLatin1Char(' ') + ANow.toString(QStringLiteral("yyyyMMdd_HHmm"));
}

int TDefaultReportFunctions::ModeSlot(TReportMode AMode)
{
  switch (AMode) {
    case TReportMode::rmToSave: return 0;
    case TReportMode::rmToSaveExcel: return 1;
    case TReportMode::rmToSavePDF: return 2;
    default: return -1;
  }
}

int TDefaultReportFunctions::FilterIndex(TReportMode AMode) const
{
  const int slot = ModeSlot(AMode);
  return slot < 0 ? 0 : FFilterIndexs[size_t(slot)];
}

bool TDefaultReportFunctions::Execute_FileNameFormTheUser(TReportMode AMode, QString &AFileName)
{
  const QString filter = DialogFilter(AMode);
  // Filter indexes count from 1 as stored; 0 stands for the first entry too.
  int index = std::max(1, FilterIndex(AMode));
  QString name = ProposedFileName(AFileName, Now());
  bool accepted = false;
  if (SaveFileDialog) {
    accepted = SaveFileDialog(filter, index, name);
  } else {
    // "Caption|*.ext|Caption|*.ext" pairs in Qt's "Caption (*.ext)" form.
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList qtFilters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
      qtFilters << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    QFileDialog dialog(nullptr, QString(), name);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(qtFilters);
    if (index - 1 < qtFilters.size())
      dialog.selectNameFilter(qtFilters[index - 1]);
    const QString ext = DefaultExt(AMode);
    if (!ext.isEmpty())
      dialog.setDefaultSuffix(ext.mid(2));
    accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    if (accepted) {
      name = dialog.selectedFiles().constFirst();
      index = int(qtFilters.indexOf(dialog.selectedNameFilter())) + 1;
    }
  }
  if (!accepted)
    return false;
  if (const int slot = ModeSlot(AMode); slot >= 0)
    FFilterIndexs[size_t(slot)] = index;
  AFileName = name;
  return true;
}

std::unique_ptr<TExportFilter> TDefaultReportFunctions::CreateExportFilter(const QString &AFileName)
{
  const QString ext = QLatin1Char('.') + QFileInfo(AFileName).suffix().toLower();
  if (ext == QLatin1String(".pdf")) {
    auto pdf = std::make_unique<TExportPDF>();
    pdf->Author = StandardValues().UserName;
    pdf->Creator = QApplication::applicationName();
    pdf->Subject = CompositeReportData.Remark;
    CompositeReportData.Remark.clear();  // the remark is for exactly one export
    pdf->Title = QFileInfo(AFileName).completeBaseName();
    // Printing only; a fresh owner password so the document cannot be changed.
    pdf->OwnerPassword = QUuid::createUuid().toString().toLatin1();
    pdf->ProtectionFlags = TPDFProtectionFlags{TPDFProtectionFlag::ePrint};
    return pdf;
  }
  if ((ext == QLatin1String(".xls") || ext == QLatin1String(".xlsx")) && SpreadsheetFilterFactory)
    return SpreadsheetFilterFactory(ext);
  return nullptr;
}

bool TDefaultReportFunctions::ReportExportToFile(TzefReport &AReport, const QString &AFileName, bool AOpenQuestion)
{
  FLastExportError.clear();
  std::unique_ptr<TExportFilter> filter = CreateExportFilter(AFileName);
  if (!filter)
    return false;
  try {
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      ZEF_RAISE(Exception, QStringLiteral("A(z) \"%1\" állomány nem írható: %2").arg(AFileName, file.errorString()));
    filter->ExportToDevice(AReport.PreparedPages(), file);
  } catch (const Exception &e) {
    FLastExportError = QStringLiteral("Probléma az exportáláskor!\r\n") + e.Message();
    if (QApplication::platformName() != QLatin1String("offscreen"))
      QMessageBox::critical(nullptr, QString(), FLastExportError);
    return false;
  }
  if (AOpenQuestion) {
    const bool autoOpen = TAppconfig::Instance().WindowConfig && TAppconfig::Instance().WindowConfig->ReportExcelExportAutoOpen;
    const auto ask = [this] {
      if (AskOpenExported)
        return AskOpenExported();
      return QMessageBox::question(nullptr, QString(), QStringLiteral("Megnyitja az exportált állományt?")) == QMessageBox::Yes;
    };
    if (autoOpen || ask())
      QDesktopServices::openUrl(QUrl::fromLocalFile(AFileName));
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// The indicator

void TDefaultReportFunctions::ProgressStart()
{
  if (FProgressUsedCount == 0) {
    if (!FIndicator) {
      FIndicator = std::make_unique<QLabel>();
      FIndicator->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
      FIndicator->setAlignment(Qt::AlignCenter);
      FIndicator->setStyleSheet(QStringLiteral("QLabel { color: black; font-weight: bold; padding: 16px; }"));
      FIndicatorDelay = std::make_unique<QTimer>();
      FIndicatorDelay->setSingleShot(true);
      FIndicatorDelay->setInterval(1500);  // short preparations show nothing
      QObject::connect(FIndicatorDelay.get(), &QTimer::timeout, FIndicator.get(), &QWidget::show);
    }
    FIndicator->setText(IndicatorText());
    FLastCaptionChange.start();
    FIndicatorDelay->start();
  }
  ++FProgressUsedCount;
}

void TDefaultReportFunctions::Progress(int AProgress, bool AIsExternal)
{
  if (!FIndicator || (!AIsExternal && ExternalProgress))
    return;
  if (FLastCaptionChange.isValid() && FLastCaptionChange.elapsed() < ProgressMinIntervalMs)
    return;
  FIndicator->setText(IndicatorText() + QStringLiteral("\nElkészült oldalak: ") + QString::number(AProgress));
  FLastCaptionChange.start();
}

void TDefaultReportFunctions::ProgressEnd()
{
  if (FProgressUsedCount == 0)
    return;
  if (--FProgressUsedCount == 0 && FIndicator) {
    FIndicatorDelay->stop();
    FIndicator->hide();
  }
}

QString TDefaultReportFunctions::IndicatorCaption() const
{
  return FIndicator && FProgressUsedCount > 0 ? FIndicator->text() : QString();
}

// ---------------------------------------------------------------------------------------
// Keys

bool TDefaultReportFunctions::KeyDown(int AKey, Qt::KeyboardModifiers AShift, TzefReportManager &AReport, QAbstractButton *ABtnPreview)
{
  if (AKey == Qt::Key_F10) {
    if (ABtnPreview)
      ABtnPreview->click();
    return true;
  }
  if (AKey != Qt::Key_Tab && AKey != Qt::Key_Backtab)
    return false;
  QTreeWidget *grid = AReport.Grid();
  QTreeWidgetItem *current = grid->currentItem();
  if (!current)
    return false;
  const bool back = AKey == Qt::Key_Backtab || (AShift & Qt::ShiftModifier);
  // Walks visible rows, opening category rows on the way, until an editor row.
  QTreeWidgetItem *item = current;
  for (;;) {
    QTreeWidgetItem *next = back ? grid->itemAbove(item) : grid->itemBelow(item);
    if (!next)
      return false;
    if (next->childCount() > 0 || next->isFirstColumnSpanned()) {
      next->setExpanded(true);
      if (back) {
        // The row before a category row; a category there is entered at its last child.
        item = next;
        continue;
      }
      item = next;
      continue;
    }
    item = next;
    break;
  }
  grid->setCurrentItem(item, 1);
  // The grid opens the editor of a newly current cell itself.
  if (!grid->indexWidget(grid->currentIndex()))
    grid->editItem(item, 1);
  return true;
}

}  // namespace zef::report
