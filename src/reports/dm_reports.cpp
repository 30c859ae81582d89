#include "dm_reports.h"

#include "customreportsmethod.h"

#include "frxmailexportdialog.h"
#include "reportfunctions.h"
#include "reportmailsender.h"
#include "reportpreparehook.h"
#include "reportpreview.h"
#include "zefreport.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "common/zefversioninfo.h"
#include "shell/dm_main.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>

using namespace zef::report;

namespace {

void CopyField(const zef::TObject &AFrom, zef::TObject &ATo, const QString &AName)
{
  const zef::TRttiField *from = AFrom.ClassInfo()->FindField(AName);
  const zef::TRttiField *to = ATo.ClassInfo()->FindField(AName);
  if (!from || !to)
    ZEF_RAISE(zef::EInvalidOpException,
              QStringLiteral("No setting \"%1\" in %2 or %3").arg(AName, AFrom.ClassName(), ATo.ClassName()));
  to->SetValue(&ATo, from->GetValue(&AFrom));
}

bool IsFolder(const QString &APath)
{
  return !APath.isEmpty() && QFileInfo(APath).isDir();
}

// Letters without a decomposition that the 7-bit best fit still maps to a plain letter,
// and the punctuation it maps to its ASCII look-alike.
char16_t BestFitSpecial(char16_t AChar)
{
  switch (AChar) {
  case u'\u0141': return u'L'; // Ł
  case u'\u0142': return u'l';
  case u'\u0110': return u'D'; // Đ
  case u'\u0111': return u'd';
  case u'\u00D0': return u'D'; // Ð
  case u'\u00D8': return u'O'; // Ø
  case u'\u00F8': return u'o';
  case u'\u0126': return u'H'; // Ħ
  case u'\u0127': return u'h';
  case u'\u0131': return u'i'; // dotless i
  case u'\u0166': return u'T'; // Ŧ
  case u'\u0167': return u't';
  case u'\u00A0': return u' '; // no-break space
  case u'\u2018':
  case u'\u2019':
  case u'\u201A': return u'\'';
  case u'\u201C':
  case u'\u201D':
  case u'\u201E': return u'"';
  case u'\u2013':
  case u'\u2014': return u'-';
  default: return 0;
  }
}

} // namespace

Tdm_REPORTS::Tdm_REPORTS(TAppconfig &AConfig)
    : fr_PDF(std::make_unique<TExportPDF>()), fr_XLS(std::make_unique<TExportXLS>()),
      fr_XLSX(std::make_unique<TExportXLSX>()), fr_RTF(std::make_unique<TExportRTF>()),
      fr_DOCX(std::make_unique<TExportDOCX>()), fr_ODS(std::make_unique<TExportODS>()),
      fr_ODT(std::make_unique<TExportODT>()), fr_HTML(std::make_unique<TExportHTML>()),
      fr_JPEG(std::make_unique<TExportJPEG>()), fr_EMAIL(std::make_unique<TExportEMAIL>()),
      PersonalFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)),
      CurrentFirmName([] { return TFirmConfig::Instance().CurrentFirmName; }), FConfig(AConfig),
      FCustomReportMethods(std::make_unique<TCustomReportsMethod>(this))
{
  FirmEmails = [] {
    if (!dm_MAIN)
      return QString();
    const zef::Variant v = dm_MAIN->ExecSQLResult(QStringLiteral("Ceg\\GetCegEmails"), {QStringLiteral("EMAILS")},
                                                  {QStringLiteral("CEG_ID")},
                                                  {zef::Variant(TFirmConfig::Instance().CurrentFirmID)}, nullptr, true);
    return v.IsNull() ? QString() : v.AsString();
  };
  if (dm_MAIN)
    cp_Reports.SetMasterParams(&dm_MAIN->cp_MAIN());
  fr_PDF->Creator = QFileInfo(TzefVersionInfo::ApplicationFilePath()).fileName() + QStringLiteral(" v.") +
                    FConfig.AppFullVersion;

  auto bind = [this](TExportFilter &AFilter, void (Tdm_REPORTS::*ABefore)(TExportFilter &),
                     void (Tdm_REPORTS::*ABegin)(TExportFilter &)) {
    AFilter.OnBeforeExport = [this, ABefore](TExportFilter &s) { (this->*ABefore)(s); };
    AFilter.OnBeginExport = [this, ABegin](TExportFilter &s) { (this->*ABegin)(s); };
  };
  bind(*fr_PDF, &Tdm_REPORTS::fr_PDFBeforeExport, &Tdm_REPORTS::fr_PDFBeginExport);
  bind(*fr_XLS, &Tdm_REPORTS::fr_XLSBeforeExport, &Tdm_REPORTS::fr_XLSBeginExport);
  bind(*fr_XLSX, &Tdm_REPORTS::fr_XLSXBeforeExport, &Tdm_REPORTS::fr_XLSXBeginExport);
  bind(*fr_RTF, &Tdm_REPORTS::fr_RTFBeforeExport, &Tdm_REPORTS::fr_RTFBeginExport);
  bind(*fr_HTML, &Tdm_REPORTS::fr_HTMLBeforeExport, &Tdm_REPORTS::fr_HTMLBeginExport);
  bind(*fr_JPEG, &Tdm_REPORTS::fr_JPEGBeforeExport, &Tdm_REPORTS::fr_JPEGBeginExport);
  for (TExportFilter *f : std::initializer_list<TExportFilter *>{fr_DOCX.get(), fr_ODS.get(), fr_ODT.get()})
    bind(*f, &Tdm_REPORTS::fr_SetReportFileName, &Tdm_REPORTS::fr_SaveDefaultPath);
  for (TExportFilter *f : ExportFilters())
    f->OnShowDialog = [this](TExportFilter &AFilter) {
      const QString file = SaveFileDialog()(AFilter.Preview, QStringLiteral("Exportálás: %1").arg(AFilter.Description()),
                                            AFilter.ResolvedFileName(),
                                            QStringLiteral("%1 (*%2)").arg(AFilter.Description(), AFilter.DefaultExt));
      if (file.isEmpty())
        return false;
      AFilter.FileName = file;
      return true;
    };

  bind(*fr_EMAIL, &Tdm_REPORTS::fr_EMAILBeforeExport, &Tdm_REPORTS::fr_EMAILBeginExport);
  fr_EMAIL->OnShowDialog = [this](TExportFilter &) { return MailDialog()(*fr_EMAIL, MailFormats()); };
  fr_EMAIL->OnSendMail = [this](TExportEMAIL &ASender, const QStringList &AAttachments) {
    return fr_EMAILSendMail(ASender, AAttachments);
  };

  // The report scripts' mail parameters and the preview's exports are this module's.
  MailParamsHook = [this](const QString &AAddress, const QString &ASubject) {
    SetMailAddressAndSubject(AAddress, ASubject);
  };
  TReportPreview::ExportMenuHook() = [this](QMenu &AMenu, TzefReport &AReport, QWidget *APreview) {
    FillExportMenu(AMenu, AReport, APreview);
  };
}

Tdm_REPORTS::~Tdm_REPORTS()
{
  // The hooks point at this module: none may outlive it.
  MailParamsHook = {};
  TReportPreview::ExportMenuHook() = {};
}

std::vector<TExportFilter *> Tdm_REPORTS::ExportFilters() const
{
  return {fr_PDF.get(), fr_XLSX.get(), fr_XLS.get(), fr_DOCX.get(), fr_RTF.get(),
          fr_ODT.get(), fr_ODS.get(), fr_HTML.get(), fr_JPEG.get()};
}

void Tdm_REPORTS::FillExportMenu(QMenu &AMenu, TzefReport &AReport, QWidget *APreview)
{
  for (TExportFilter *f : ExportFilters()) {
    QAction *a = AMenu.addAction(f->Description() + QStringLiteral("…"));
    a->setObjectName(f->ClassName());
    // The report and the preview are looked up when the entry is chosen: the menu is
    // filled anew each time it opens.
    QPointer<QWidget> preview(APreview);
    QObject::connect(a, &QAction::triggered, &AMenu, [this, f, &AReport, preview] { ExportReport(*f, AReport, preview); });
  }
  QAction *mail = AMenu.addAction(QStringLiteral("Küldés e-mailben…"));
  mail->setObjectName(fr_EMAIL->ClassName());
  QPointer<QWidget> preview(APreview);
  QObject::connect(mail, &QAction::triggered, &AMenu,
                   [this, &AReport, preview] { ExportReport(*fr_EMAIL, AReport, preview); });
}

std::vector<TExportFilter *> Tdm_REPORTS::MailFormats() const
{
  return ExportFilters();
}

std::function<bool(TExportEMAIL &, const std::vector<TExportFilter *> &)> &Tdm_REPORTS::MailDialog()
{
  static std::function<bool(TExportEMAIL &, const std::vector<TExportFilter *> &)> dialog =
      [](TExportEMAIL &AExport, const std::vector<TExportFilter *> &AFormats) {
        TfrxMailExportDialog d(AExport, AFormats, AExport.Preview);
        return d.ShowModal() == QDialog::Accepted;
      };
  return dialog;
}

bool Tdm_REPORTS::ExportReport(TExportFilter &AFilter, TzefReport &AReport, QWidget *APreview)
{
  AFilter.Preview = APreview;
  AFilter.Report = &AReport;
  AFilter.ShowDialog = true;
  // The report object is known only for this export.
  const auto forget = qScopeGuard([&AFilter] { AFilter.Report = nullptr; });
  try {
    return AFilter.Export(AReport.PreparedPages());
  } catch (const zef::Exception &e) {
    QMessageBox::warning(APreview, QStringLiteral("Exportálás"), e.Message());
    return false;
  }
}

std::function<QString(QWidget *, const QString &, const QString &, const QString &)> &Tdm_REPORTS::SaveFileDialog()
{
  static std::function<QString(QWidget *, const QString &, const QString &, const QString &)> dialog =
      [](QWidget *AParent, const QString &ACaption, const QString &APath, const QString &AFilter) {
        // The filter asks about overwriting itself, after the begin of the export.
        return QFileDialog::getSaveFileName(AParent, ACaption, APath, AFilter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
      };
  return dialog;
}

TFastReportConfig &Tdm_REPORTS::FastReportConfig() const
{
  return *FConfig.FastReportConfig;
}

void Tdm_REPORTS::ClearExports()
{
  for (TExportFilter *f :
       std::initializer_list<TExportFilter *>{fr_PDF.get(), fr_XLS.get(), fr_RTF.get(), fr_EMAIL.get()})
    f->FileName.clear();
}

void Tdm_REPORTS::UpdatesParams()
{
  SetMailAddressAndSubject(QString(), QString());
}

void Tdm_REPORTS::SetMailAddressAndSubject(const QString &AAddress, const QString &ASubject)
{
  fr_EMAIL->Address = AAddress;
  fr_EMAIL->Subject = ASubject;
}

QString Tdm_REPORTS::DocumentsPath() const
{
  for (const QString &folder : {FastReportConfig().SavePath, PersonalFolder, FConfig.DownloadDir})
    if (IsFolder(folder))
      return folder;
  return QDir::tempPath();
}

void Tdm_REPORTS::SetDocumentsPath(const QString &APath)
{
  FastReportConfig().SavePath = APath;
}

QString Tdm_REPORTS::GetExportTitle(const TExportFilter &AFilter, const QString &ADefault) const
{
  const QWidget *owner = AFilter.Preview ? AFilter.Preview->parentWidget() : nullptr;
  const QWidget *parent = owner ? owner->parentWidget() : nullptr;
  return parent ? parent->windowTitle() : ADefault;
}

QString Tdm_REPORTS::ToAsciiBestFit(const QString &AText)
{
  QString out;
  out.reserve(AText.size());
  for (qsizetype i = 0; i < AText.size(); ++i) {
    const QChar c = AText[i];
    if (c.unicode() < 0x80) {
      out += c;
      continue;
    }
    if (c.isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate())
      ++i; // one question mark for the whole character
    if (const char16_t special = BestFitSpecial(c.unicode())) {
      out += QChar(special);
      continue;
    }
    // A letter with diacritics: its base letter when that is plain ASCII.
    const QString d = QString(c).normalized(QString::NormalizationForm_D);
    if (d.size() > 1 && d[0].unicode() < 0x80 && d[0].isLetter()) {
      bool marksOnly = true;
      for (qsizetype k = 1; k < d.size(); ++k)
        marksOnly = marksOnly && d[k].category() == QChar::Mark_NonSpacing;
      if (marksOnly) {
        out += d[0];
        continue;
      }
    }
    out += u'?';
  }
  return out;
}

QString Tdm_REPORTS::GetExportFileName(const TExportFilter &AFilter) const
{
  QString name = ToAsciiBestFit(GetExportTitle(AFilter, QStringLiteral("Lista"))) + u' ' +
                 Now().toString(QStringLiteral("yyyyMMdd_HHmm"));
  name.replace(u' ', QChar(0x00A0));
  return name;
}

Tdm_REPORTS::TSettingsLink Tdm_REPORTS::PDFLink() const
{
  auto &g = *FastReportConfig().PDFExport;
  return {&g,
          {{g.Export.get(),
            {"PDFStandard", "PDFVersion", "Compressed", "EmbeddedFonts", "PrintOptimized", "Outline", "Background",
             "Transparency", "Quality"}},
           {g.Security.get(), {"ProtectionFlags"}},
           {g.Viewer.get(), {"HideToolbar", "HideMenubar", "HideWindowUI", "FitWindow", "CenterWindow", "PrintScaling"}}}};
}

Tdm_REPORTS::TSettingsLink Tdm_REPORTS::XLSLink() const
{
  auto &g = *FastReportConfig().XLSExport;
  return {&g,
          {{&g, {"MergeCells", "PageBreaks", "ExportPictures", "Wysiwyg", "AsText", "Background", "FastExport",
                 "GridLines"}}}};
}

Tdm_REPORTS::TSettingsLink Tdm_REPORTS::XLSXLink() const
{
  auto &g = *FastReportConfig().XLSXExport;
  return {&g, {{&g, {"SingleSheet", "ChunkSize", "Wysiwyg", "EmptyLines", "DataOnly", "ExportPageBreaks"}}}};
}

Tdm_REPORTS::TSettingsLink Tdm_REPORTS::RTFLink() const
{
  auto &g = *FastReportConfig().RTFExport;
  return {&g,
          {{&g, {"ExportPageBreaks", "ExportPictures", "Wysiwyg", "HeaderFooterMode", "SuppressPageHeadersFooters"}}}};
}

Tdm_REPORTS::TSettingsLink Tdm_REPORTS::HTMLLink() const
{
  auto &g = *FastReportConfig().HTMLExport;
  return {&g,
          {{&g, {"ExportStyles", "PicsInSameFolder", "ExportPictures", "PictureType", "FixedWidth", "Multipage",
                 "Navigator", "Background"}}}};
}

Tdm_REPORTS::TSettingsLink Tdm_REPORTS::JPEGLink() const
{
  auto &g = *FastReportConfig().JPGExport;
  return {&g, {{&g, {"JPEGQuality", "CropImages", "Monochrome", "Resolution"}}}};
}

void Tdm_REPORTS::BeforeExport(TExportFilter &AFilter, const TSettingsLink &ALink)
{
  AFilter.DefaultPath = DocumentsPath();
  for (const auto &[group, names] : ALink.Parts)
    for (const QString &name : names)
      CopyField(*group, AFilter, name);
  fr_SetReportFileName(AFilter);
  AFilter.OpenAfterExport = ALink.Group->OpenAfterExport;
}

void Tdm_REPORTS::BeginExport(TExportFilter &AFilter, const TSettingsLink &ALink)
{
  for (const auto &[group, names] : ALink.Parts)
    for (const QString &name : names)
      CopyField(AFilter, *group, name);
  ALink.Group->OpenAfterExport = AFilter.OpenAfterExport;
  fr_SaveDefaultPath(AFilter);
}

void Tdm_REPORTS::fr_SetReportFileName(TExportFilter &ASender)
{
  ASender.FileName = GetExportFileName(ASender) + ASender.DefaultExt;
}

void Tdm_REPORTS::fr_SaveDefaultPath(TExportFilter &ASender)
{
  SetDocumentsPath(QFileInfo(ASender.FileName).absolutePath());
}

void Tdm_REPORTS::fr_PDFBeforeExport(TExportFilter &ASender)
{
  BeforeExport(ASender, PDFLink());
  auto &pdf = static_cast<TExportPDF &>(ASender);
  const auto &security = *FastReportConfig().PDFExport->Security;
  // The document's security handler takes 8-bit passwords.
  pdf.OwnerPassword = zef::StringToAnsi(TFastReportConfig::DecodePassword(security.OwnerPassword));
  pdf.UserPassword = zef::StringToAnsi(TFastReportConfig::DecodePassword(security.UserPassword));
  pdf.Title = GetExportTitle(ASender, QStringLiteral("Lista"));
  pdf.Author = CurrentFirmName ? CurrentFirmName() : QString();
}

void Tdm_REPORTS::fr_PDFBeginExport(TExportFilter &ASender)
{
  auto &pdf = static_cast<TExportPDF &>(ASender);
  auto &security = *FastReportConfig().PDFExport->Security;
  security.OwnerPassword = TFastReportConfig::EncodePassword(zef::AnsiToString(pdf.OwnerPassword));
  security.UserPassword = TFastReportConfig::EncodePassword(zef::AnsiToString(pdf.UserPassword));
  BeginExport(ASender, PDFLink());
}

void Tdm_REPORTS::fr_XLSBeforeExport(TExportFilter &ASender)
{
  BeforeExport(ASender, XLSLink());
  auto &xls = static_cast<TExportXLS &>(ASender);
  const bool continuous = FastReportConfig().XLSExport->Continuous;
  xls.EmptyLines = !continuous;
  xls.SuppressPageHeadersFooters = continuous;
}

void Tdm_REPORTS::fr_XLSBeginExport(TExportFilter &ASender)
{
  FastReportConfig().XLSExport->Continuous = !static_cast<TExportXLS &>(ASender).EmptyLines;
  BeginExport(ASender, XLSLink());
}

void Tdm_REPORTS::fr_XLSXBeforeExport(TExportFilter &ASender)
{
  BeforeExport(ASender, XLSXLink());
}

void Tdm_REPORTS::fr_XLSXBeginExport(TExportFilter &ASender)
{
  BeginExport(ASender, XLSXLink());
}

void Tdm_REPORTS::fr_RTFBeforeExport(TExportFilter &ASender)
{
  BeforeExport(ASender, RTFLink());
}

void Tdm_REPORTS::fr_RTFBeginExport(TExportFilter &ASender)
{
  BeginExport(ASender, RTFLink());
}

void Tdm_REPORTS::fr_HTMLBeforeExport(TExportFilter &ASender)
{
  BeforeExport(ASender, HTMLLink());
}

void Tdm_REPORTS::fr_HTMLBeginExport(TExportFilter &ASender)
{
  BeginExport(ASender, HTMLLink());
}

void Tdm_REPORTS::fr_JPEGBeforeExport(TExportFilter &ASender)
{
  BeforeExport(ASender, JPEGLink());
}

void Tdm_REPORTS::fr_JPEGBeginExport(TExportFilter &ASender)
{
  BeginExport(ASender, JPEGLink());
}

void Tdm_REPORTS::OnPrepareReport(TzefReport *ASender, const QString &AName)
{
  PrepareReportHook(ASender, AName);
}

void Tdm_REPORTS::RunStockValuation(const zef::Variant &ADatum, const zef::Variant &ARaktarID, const zef::Variant &AType)
{
  if (!StockValuationHook())
    ZEF_RAISE(EReportError, QStringLiteral("A készletértékelés ezen a gépen még nem érhető el, a FIFO jelentés nem készíthető el."));
  StockValuationHook()(AType, ARaktarID, ADatum);
}

Tdm_REPORTS &dm_REPORTS()
{
  static const std::unique_ptr<Tdm_REPORTS> instance = std::make_unique<Tdm_REPORTS>(TAppconfig::Instance());
  return *instance;
}

namespace {

// The value of a "NAME=value" line of a report's Params; empty when there is none.
QString ParamValue(const QStringList &AParams, const QString &AName)
{
  for (const QString &line : AParams)
    if (line.startsWith(AName + u'=', Qt::CaseInsensitive))
      return line.mid(AName.size() + 1);
  return QString();
}

} // namespace

void Tdm_REPORTS::fr_EMAILBeforeExport(TExportFilter &ASender)
{
  auto &mail = static_cast<TExportEMAIL &>(ASender);
  const auto &group = *FastReportConfig().MailExport;
  mail.DefaultPath = DocumentsPath();
  if (mail.Report)
    SetMailAddressAndSubject(ParamValue(mail.Report->Params, QStringLiteral("EMAIL_ADDRESS")),
                             ParamValue(mail.Report->Params, QStringLiteral("EMAIL_SUBJECT")));
  else
    UpdatesParams();
  // The report's own recipient first, then the firm's addresses, one a line.
  const QString firm = FirmEmails ? FirmEmails() : QString();
  if (!mail.Address.isEmpty() && !firm.isEmpty())
    mail.Address += u'\r';
  mail.Address += firm;
  const auto &connection = *group.Connection;
  mail.SmtpPort = connection.Port;
  mail.TimeOut = connection.TimeOut;
  mail.SmtpHost = connection.Host;
  mail.Login = connection.Login;
  mail.Password = TFastReportConfig::DecodePassword(connection.Password);
  const auto &to = *group.ToMail;
  mail.FromMail = to.FromAddress;
  mail.FromName = to.FromName;
  mail.FromCompany = to.Organization;
  mail.Signature = to.Signature.isEmpty() ? QStringList() : to.Signature.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  fr_SetReportFileName(mail);
  if (mail.Subject.isEmpty())
    mail.Subject = QFileInfo(mail.FileName).completeBaseName();
  mail.Lines = group.Message.isEmpty() ? QStringList() : group.Message.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  mail.UseMAPI = group.Transport;
  mail.ShowExportDialog = group.ShowExportDialog;
  mail.OpenAfterExport = group.OpenAfterExport;
}

void Tdm_REPORTS::fr_EMAILBeginExport(TExportFilter &ASender)
{
  const auto &mail = static_cast<TExportEMAIL &>(ASender);
  auto &group = *FastReportConfig().MailExport;
  auto &connection = *group.Connection;
  connection.Port = uint16_t(mail.SmtpPort);
  connection.TimeOut = uint16_t(mail.TimeOut);
  connection.Host = mail.SmtpHost;
  connection.Login = mail.Login;
  connection.Password = TFastReportConfig::EncodePassword(mail.Password);
  auto &to = *group.ToMail;
  to.FromAddress = mail.FromMail;
  to.FromName = mail.FromName;
  to.Organization = mail.FromCompany;
  to.Signature = mail.Signature.join(u'\n');
  group.Message = mail.Lines.join(u'\n');
  group.Transport = mail.UseMAPI;
  group.ShowExportDialog = mail.ShowExportDialog;
  group.OpenAfterExport = mail.OpenAfterExport;
}

QString Tdm_REPORTS::fr_EMAILSendMail(TExportEMAIL &ASender, const QStringList &AAttachments)
{
  if (ASender.UseMAPI != TMailTransport::SMTP)
    return QStringLiteral("Ezen a gépen csak SMTP kiszolgálón keresztül küldhető e-mail.");
  QProgressDialog progress(QStringLiteral("E-mail küldése: %1").arg(ASender.Address), QString(), 0, 0,
                           ASender.Preview);
  progress.setWindowTitle(QStringLiteral("E-mail küldése"));
  progress.setMinimumDuration(0);
  progress.show();
  QCoreApplication::processEvents();
  QStringList text = ASender.Lines;
  text += ASender.Signature;
  QString error;
  const bool tls = ReportMailUsesTLS(ASender.SmtpPort);
  if (!SendReportMail(ASender.SmtpHost, ASender.SmtpPort, ASender.Login, ASender.TimeOut, ASender.ConfurmReading, tls,
                      error, AAttachments, text.join(QStringLiteral("\r\n")), ASender.Subject, ASender.Address,
                      ASender.FromMail, ASender.Password) &&
      error.isEmpty())
    error = QStringLiteral("Nem azonosítható probléma!");
  return error;
}
