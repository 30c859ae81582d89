#pragma once

// The user's choices in the report export dialogs, kept with the application
// configuration (TAppconfig::FastReportConfig) so that the next export of the same kind
// starts where the last one ended. The property names are the keys of the settings file.

#include "zef/common/rtti.h"

#include <QString>
#include <cstdint>
#include <memory>

enum class TPDFStandard : int { psNone, psPDFA_1a, psPDFA_1b, psPDFA_2a, psPDFA_2b, psPDFA_3a, psPDFA_3b };
enum class TPDFVersion : int { pv14, pv15, pv16, pv17 };
enum class TPDFProtectionFlag : int { ePrint, eModify, eCopy, eAnnot };
enum class TMailTransport : int { SMTP, MAPI, MSOutlook };
enum class THeaderFooterMode : int { hfText, hfPrint, hfNone };
enum class TExportPictureType : int { gpPNG, gpBMP, gpJPG, gpGIF, gpEMF, gpWMF };
ZEF_DECLARE_ENUM(TPDFStandard)
ZEF_DECLARE_ENUM(TPDFVersion)
ZEF_DECLARE_ENUM(TPDFProtectionFlag)
ZEF_DECLARE_SET(TPDFProtectionFlags, TPDFProtectionFlag)
ZEF_DECLARE_ENUM(TMailTransport)
ZEF_DECLARE_ENUM(THeaderFooterMode)
ZEF_DECLARE_ENUM(TExportPictureType)

inline constexpr TPDFProtectionFlags AllPDFProtectionFlags{TPDFProtectionFlag::ePrint, TPDFProtectionFlag::eModify,
                                                           TPDFProtectionFlag::eCopy, TPDFProtectionFlag::eAnnot};

// The groups live in a namespace of their own: their sub-object names (TExport,
// TConnection, ...) are too general for the global one.
namespace fastreportconfig {

class TBaseExport : public zef::TObject
{
  ZEF_RTTI_CLASS(TBaseExport, zef::TObject)
public:
  bool OpenAfterExport = false;
};

class TToMail : public zef::TObject
{
  ZEF_RTTI_CLASS(TToMail, zef::TObject)
public:
  QString FromAddress;
  QString FromName;
  QString Organization;
  QString Signature;
};

class TConnection : public zef::TObject
{
  ZEF_RTTI_CLASS(TConnection, zef::TObject)
public:
  uint16_t Port = 25;
  uint16_t TimeOut = 60; // seconds
  QString Host;
  QString Login;
  QString Password; // stored form (TFastReportConfig::EncodePassword)
};

class TMailExport : public TBaseExport
{
  ZEF_RTTI_CLASS(TMailExport, TBaseExport)
public:
  TMailExport();
  std::unique_ptr<TToMail> ToMail;
  std::unique_ptr<TConnection> Connection;
  QString Message; // lines separated by line breaks
  bool ShowExportDialog = false;
  TMailTransport Transport = TMailTransport::SMTP;
};

class TExport : public zef::TObject
{
  ZEF_RTTI_CLASS(TExport, zef::TObject)
public:
  TPDFStandard PDFStandard = TPDFStandard::psNone;
  TPDFVersion PDFVersion = TPDFVersion::pv17;
  bool Compressed = true;
  bool EmbeddedFonts = false;
  bool PrintOptimized = false;
  bool Outline = false;
  bool Background = false;
  bool Transparency = false;
  int Quality = 95;
};

class TSecurity : public zef::TObject
{
  ZEF_RTTI_CLASS(TSecurity, zef::TObject)
public:
  QString OwnerPassword; // stored form
  QString UserPassword;  // stored form
  TPDFProtectionFlags ProtectionFlags = AllPDFProtectionFlags;
};

class TViewer : public zef::TObject
{
  ZEF_RTTI_CLASS(TViewer, zef::TObject)
public:
  bool HideToolbar = false;
  bool HideMenubar = false;
  bool HideWindowUI = false;
  bool FitWindow = false;
  bool CenterWindow = false;
  bool PrintScaling = false;
};

class TPDFExport : public TBaseExport
{
  ZEF_RTTI_CLASS(TPDFExport, TBaseExport)
public:
  TPDFExport();
  std::unique_ptr<TExport> Export;
  std::unique_ptr<TSecurity> Security;
  std::unique_ptr<TViewer> Viewer;
};

class TXLSExport : public TBaseExport
{
  ZEF_RTTI_CLASS(TXLSExport, TBaseExport)
public:
  bool MergeCells = true;
  bool PageBreaks = true;
  bool ExportPictures = true;
  bool Continuous = false;
  bool Wysiwyg = true;
  bool AsText = false;
  bool Background = true;
  bool FastExport = false;
  bool GridLines = true;
};

class TXLSXExport : public TBaseExport
{
  ZEF_RTTI_CLASS(TXLSXExport, TBaseExport)
public:
  bool SingleSheet = true;
  int ChunkSize = 0;
  bool Wysiwyg = true;
  bool EmptyLines = false;
  bool ExportPageBreaks = true;
  bool DataOnly = false;
};

class TRTFExport : public TBaseExport
{
  ZEF_RTTI_CLASS(TRTFExport, TBaseExport)
public:
  bool ExportPageBreaks = true;
  bool ExportPictures = true;
  bool Wysiwyg = true;
  bool SuppressPageHeadersFooters = false;
  THeaderFooterMode HeaderFooterMode = THeaderFooterMode::hfText;
};

class TJPGExport : public TBaseExport
{
  ZEF_RTTI_CLASS(TJPGExport, TBaseExport)
public:
  int JPEGQuality = 20;
  bool CropImages = false;
  bool Monochrome = false;
  int Resolution = 96;
};

class THTMLExport : public TBaseExport
{
  ZEF_RTTI_CLASS(THTMLExport, TBaseExport)
public:
  bool ExportStyles = true;
  bool PicsInSameFolder = false;
  bool ExportPictures = false;
  TExportPictureType PictureType = TExportPictureType::gpPNG;
  bool FixedWidth = true;
  bool Multipage = false;
  bool Navigator = false;
  bool Background = false;
};

} // namespace fastreportconfig

class TFastReportConfig : public zef::TObject
{
  ZEF_RTTI_CLASS(TFastReportConfig, zef::TObject)
public:
  TFastReportConfig();

  QString SavePath;
  std::unique_ptr<fastreportconfig::TMailExport> MailExport;
  std::unique_ptr<fastreportconfig::TPDFExport> PDFExport;
  std::unique_ptr<fastreportconfig::TXLSExport> XLSExport;
  std::unique_ptr<fastreportconfig::TXLSXExport> XLSXExport;
  std::unique_ptr<fastreportconfig::TRTFExport> RTFExport;
  std::unique_ptr<fastreportconfig::TJPGExport> JPGExport;
  std::unique_ptr<fastreportconfig::THTMLExport> HTMLExport;

  // The stored form of the three passwords: scrambled, then written as scrambled hex.
  // An empty password is stored as an empty text. Decoding raises EConvertError for a
  // stored text that is not hex digit pairs.
  static QString EncodePassword(const QString &APassword);
  static QString DecodePassword(const QString &AStored);
};
