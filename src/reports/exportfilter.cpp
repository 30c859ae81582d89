/*
 * Carries an export from its settings to a finished file. Export runs the events and questions and
 * then calls the virtual WriteFile, whose default opens a file and hands it to the format's
 * WriteDevice; ExportToFile and ExportToDevice enter at those two steps directly. A format
 * therefore needs only WriteDevice, and overrides WriteFile when one device is not enough. The
 * overwrite question and the opening of files are replaceable functions shared by the whole
 * program.
 */
#include "exportfilter.h"

#include "zef/common/dialogs.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace zef::report {

ZEF_RTTI_DEFINE_CLASS(TExportFilter, "zef.report.export")
{
  constexpr auto p = ::zef::TMemberVisibility::mvPublished;
  b.Field("FileName", &Self::FileName, p);
  b.Field("DefaultPath", &Self::DefaultPath, p);
  b.Field("OpenAfterExport", &Self::OpenAfterExport, p);
  b.Field("OverwritePrompt", &Self::OverwritePrompt, p);
  b.Field("DataOnly", &Self::DataOnly, p);
  b.Field("ShowDialog", &Self::ShowDialog, p);
  b.Field("ShowProgress", &Self::ShowProgress, p);
  b.Field("UseFileCache", &Self::UseFileCache, p);
}

TExportFilter::~TExportFilter() = default;

// An empty name stays empty instead of turning into the folder's path, which lets Export detect
// it. With DefaultPath "/out", "a/b.pdf" gives "/out/a/b.pdf", while an absolute name is left
// alone.
QString TExportFilter::ResolvedFileName() const
{
  if (FileName.isEmpty() || QFileInfo(FileName).isAbsolute())
    return FileName;
  const QString folder =
      DefaultPath.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : DefaultPath;
  return QDir(folder).filePath(FileName);
}

// The order matters: OnBeforeExport may still change ShowDialog and the name, and the dialog may
// change the name again, so the path is resolved only after both.
bool TExportFilter::Export(const TPreparedReport &AReport)
{
  if (OnBeforeExport)
    OnBeforeExport(*this);
  if (ShowDialog && OnShowDialog && !OnShowDialog(*this))
    return false;
  // The full path is stored back, so it remains in FileName after the export, even when the
  // overwrite question is declined.
  FileName = ResolvedFileName();
  if (FileName.isEmpty())
    ZEF_RAISE(EReportExportError, QStringLiteral("Az exportálás állományának neve nincs megadva."));
  if (OverwritePrompt && QFileInfo::exists(FileName) && !ConfirmOverwrite()(FileName))
    return false;
  if (OnBeginExport)
    OnBeginExport(*this);
  // Opening a file does not create missing folders, so they are made first.
  QDir().mkpath(QFileInfo(FileName).absolutePath());
  WriteFile(AReport, FileName);
  if (OpenAfterExport)
    OpenFile()(FileName);
  return true;
}

void TExportFilter::ExportToFile(const TPreparedReport &AReport, const QString &AFileName)
{
  WriteFile(AReport, AFileName);
}

void TExportFilter::ExportToDevice(const TPreparedReport &AReport, QIODevice &ADevice)
{
  WriteDevice(AReport, ADevice);
}

void TExportFilter::WriteFile(const TPreparedReport &AReport, const QString &AFileName)
{
  // QSaveFile writes beside the target and replaces it at commit. If WriteDevice throws, f is
  // destroyed uncommitted and an existing file keeps its old content.
  QSaveFile f(AFileName);
  if (!f.open(QIODevice::WriteOnly))
    ZEF_RAISE(EReportExportError, QStringLiteral("A(z) \"%1\" állomány nem hozható létre: %2").arg(AFileName, f.errorString()));
  WriteDevice(AReport, f);
  if (!f.commit())
    ZEF_RAISE(EReportExportError, QStringLiteral("A(z) \"%1\" állomány nem írható: %2").arg(AFileName, f.errorString()));
}

// Returns a reference to the one stored function, so assigning to the result replaces the question
// for every filter.
std::function<bool(const QString &)> &TExportFilter::ConfirmOverwrite()
{
  static std::function<bool(const QString &)> f = [](const QString &AFileName) {
    return ::zef::ShowMessageDialog(QStringLiteral("A(z) \"%1\" állomány már létezik.\r\nFelülírja?").arg(AFileName),
                                    ::zef::TzefDialogKind::dkConfirmation,
                                    {::zef::TzefDialogButton::dbYes, ::zef::TzefDialogButton::dbNo}) == ::zef::mrYes;
  };
  return f;
}

// Replaceable in the same way as ConfirmOverwrite.
std::function<void(const QString &)> &TExportFilter::OpenFile()
{
  static std::function<void(const QString &)> f = [](const QString &AFileName) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(AFileName));
  };
  return f;
}

// A short write counts as failure just as an error (-1) does, since both differ from the size.
void WriteBytes(QIODevice &ADevice, const QByteArray &ABytes)
{
  if (ADevice.write(ABytes) != ABytes.size())
    ZEF_RAISE(EReportExportError, QStringLiteral("Az exportálás nem írható: %1").arg(ADevice.errorString()));
}

void WriteWholeFile(const QString &AFileName, const QByteArray &ABytes)
{
  QSaveFile f(AFileName);
  // Evaluated left to right, so commit is reached only after a complete write; otherwise the old
  // file stays.
  if (!f.open(QIODevice::WriteOnly) || f.write(ABytes) != ABytes.size() || !f.commit())
    ZEF_RAISE(EReportExportError, QStringLiteral("A(z) \"%1\" állomány nem írható: %2").arg(AFileName, f.errorString()));
}

// Reads the whole file into memory before writing it on.
void CopyFileToDevice(const QString &AFileName, QIODevice &ADevice)
{
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(EReportExportError, QStringLiteral("A(z) \"%1\" állomány nem olvasható: %2").arg(AFileName, f.errorString()));
  WriteBytes(ADevice, f.readAll());
}

} // namespace zef::report
