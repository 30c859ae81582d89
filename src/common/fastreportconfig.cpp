/*
 * Registers the report export settings with the RTTI layer, builds their object tree and converts
 * passwords to and from their stored form. Each class lists its fields under a text name, and
 * TFastReportConfig ties the groups together as owned sub-objects. The constructors create every
 * sub-object, so the tree is complete, with the defaults from the header, before any setting is
 * read into it. Passwords are held in the tree in stored form, and converting them is left to the
 * code that uses them.
 */
#include "fastreportconfig.h"

#include "zef/common/passwordscrambler.h"

using zef::TMemberVisibility;

// The names stand in the same order as the enumerators in the header, so a value added there needs
// its name at the same position here. The same goes for the enums below.
ZEF_DEFINE_ENUM(TPDFStandard, "common_FastReportConfig", "psNone", "psPDFA_1a", "psPDFA_1b", "psPDFA_2a", "psPDFA_2b",
                "psPDFA_3a", "psPDFA_3b")
ZEF_DEFINE_ENUM(TPDFVersion, "common_FastReportConfig", "pv14", "pv15", "pv16", "pv17")
ZEF_DEFINE_ENUM(TPDFProtectionFlag, "common_FastReportConfig", "ePrint", "eModify", "eCopy", "eAnnot")
ZEF_DEFINE_SET(TPDFProtectionFlags, TPDFProtectionFlag, "common_FastReportConfig")
ZEF_DEFINE_ENUM(TMailTransport, "common_FastReportConfig", "SMTP", "MAPI", "MSOutlook")
ZEF_DEFINE_ENUM(THeaderFooterMode, "common_FastReportConfig", "hfText", "hfPrint", "hfNone")
ZEF_DEFINE_ENUM(TExportPictureType, "common_FastReportConfig", "gpPNG", "gpBMP", "gpJPG", "gpGIF", "gpEMF", "gpWMF")

namespace fastreportconfig {

// Shorthand for the registrations inside this namespace; every field here is published.
constexpr auto p = TMemberVisibility::mvPublished;

// The mail, PDF, XLS, XLSX, RTF, JPG and HTML groups derive from this class, so OpenAfterExport is
// registered here and not repeated in their lists.
ZEF_RTTI_DEFINE_CLASS(TBaseExport, "common_FastReportConfig")
{
  b.Field("OpenAfterExport", &Self::OpenAfterExport, p);
}

ZEF_RTTI_DEFINE_CLASS(TToMail, "common_FastReportConfig")
{
  b.Field("FromAddress", &Self::FromAddress, p);
  b.Field("FromName", &Self::FromName, p);
  b.Field("Organization", &Self::Organization, p);
  b.Field("Signature", &Self::Signature, p);
}

// Password goes through as the member holds it: neither the registration nor the class encodes it,
// so whoever assigns it must call EncodePassword first.
ZEF_RTTI_DEFINE_CLASS(TConnection, "common_FastReportConfig")
{
  b.Field("Port", &Self::Port, p);
  b.Field("TimeOut", &Self::TimeOut, p);
  b.Field("Host", &Self::Host, p);
  b.Field("Login", &Self::Login, p);
  b.Field("Password", &Self::Password, p);
}

// ToMail and Connection are owned sub-objects with registrations of their own above; the other
// fields are plain values.
ZEF_RTTI_DEFINE_CLASS(TMailExport, "common_FastReportConfig")
{
  b.Field("ToMail", &Self::ToMail, p);
  b.Field("Connection", &Self::Connection, p);
  b.Field("Message", &Self::Message, p);
  b.Field("ShowExportDialog", &Self::ShowExportDialog, p);
  b.Field("Transport", &Self::Transport, p);
}

// Despite its general name this group belongs to the PDF export alone, as the Export member of
// TPDFExport. It derives from TObject and so has no OpenAfterExport.
ZEF_RTTI_DEFINE_CLASS(TExport, "common_FastReportConfig")
{
  b.Field("PDFStandard", &Self::PDFStandard, p);
  b.Field("PDFVersion", &Self::PDFVersion, p);
  b.Field("Compressed", &Self::Compressed, p);
  b.Field("EmbeddedFonts", &Self::EmbeddedFonts, p);
  b.Field("PrintOptimized", &Self::PrintOptimized, p);
  b.Field("Outline", &Self::Outline, p);
  b.Field("Background", &Self::Background, p);
  b.Field("Transparency", &Self::Transparency, p);
  b.Field("Quality", &Self::Quality, p);
}

// Both passwords are in stored form, like the one in TConnection. ProtectionFlags is a set and
// starts with all four flags.
ZEF_RTTI_DEFINE_CLASS(TSecurity, "common_FastReportConfig")
{
  b.Field("OwnerPassword", &Self::OwnerPassword, p);
  b.Field("UserPassword", &Self::UserPassword, p);
  b.Field("ProtectionFlags", &Self::ProtectionFlags, p);
}

ZEF_RTTI_DEFINE_CLASS(TViewer, "common_FastReportConfig")
{
  b.Field("HideToolbar", &Self::HideToolbar, p);
  b.Field("HideMenubar", &Self::HideMenubar, p);
  b.Field("HideWindowUI", &Self::HideWindowUI, p);
  b.Field("FitWindow", &Self::FitWindow, p);
  b.Field("CenterWindow", &Self::CenterWindow, p);
  b.Field("PrintScaling", &Self::PrintScaling, p);
}

ZEF_RTTI_DEFINE_CLASS(TPDFExport, "common_FastReportConfig")
{
  b.Field("Export", &Self::Export, p);
  b.Field("Security", &Self::Security, p);
  b.Field("Viewer", &Self::Viewer, p);
}

// Some names recur in other groups with other defaults: Background is true here but false for PDF
// and HTML, and ExportPictures is true here and for RTF but false for HTML. Each group keeps its
// own value.
ZEF_RTTI_DEFINE_CLASS(TXLSExport, "common_FastReportConfig")
{
  b.Field("MergeCells", &Self::MergeCells, p);
  b.Field("PageBreaks", &Self::PageBreaks, p);
  b.Field("ExportPictures", &Self::ExportPictures, p);
  b.Field("Continuous", &Self::Continuous, p);
  b.Field("Wysiwyg", &Self::Wysiwyg, p);
  b.Field("AsText", &Self::AsText, p);
  b.Field("Background", &Self::Background, p);
  b.Field("FastExport", &Self::FastExport, p);
  b.Field("GridLines", &Self::GridLines, p);
}

ZEF_RTTI_DEFINE_CLASS(TXLSXExport, "common_FastReportConfig")
{
  b.Field("SingleSheet", &Self::SingleSheet, p);
  b.Field("ChunkSize", &Self::ChunkSize, p);
  b.Field("Wysiwyg", &Self::Wysiwyg, p);
  b.Field("EmptyLines", &Self::EmptyLines, p);
  b.Field("ExportPageBreaks", &Self::ExportPageBreaks, p);
  b.Field("DataOnly", &Self::DataOnly, p);
}

ZEF_RTTI_DEFINE_CLASS(TRTFExport, "common_FastReportConfig")
{
  b.Field("ExportPageBreaks", &Self::ExportPageBreaks, p);
  b.Field("ExportPictures", &Self::ExportPictures, p);
  b.Field("Wysiwyg", &Self::Wysiwyg, p);
  b.Field("SuppressPageHeadersFooters", &Self::SuppressPageHeadersFooters, p);
  b.Field("HeaderFooterMode", &Self::HeaderFooterMode, p);
}

// JPEGQuality starts at 20 and is independent of the PDF group's Quality, which starts at 95.
ZEF_RTTI_DEFINE_CLASS(TJPGExport, "common_FastReportConfig")
{
  b.Field("JPEGQuality", &Self::JPEGQuality, p);
  b.Field("CropImages", &Self::CropImages, p);
  b.Field("Monochrome", &Self::Monochrome, p);
  b.Field("Resolution", &Self::Resolution, p);
}

ZEF_RTTI_DEFINE_CLASS(THTMLExport, "common_FastReportConfig")
{
  b.Field("ExportStyles", &Self::ExportStyles, p);
  b.Field("PicsInSameFolder", &Self::PicsInSameFolder, p);
  b.Field("ExportPictures", &Self::ExportPictures, p);
  b.Field("PictureType", &Self::PictureType, p);
  b.Field("FixedWidth", &Self::FixedWidth, p);
  b.Field("Multipage", &Self::Multipage, p);
  b.Field("Navigator", &Self::Navigator, p);
  b.Field("Background", &Self::Background, p);
}

// Creating both parts here means they can be used without a null check after construction; a new
// connection starts with port 25 and a time-out of 60 seconds.
TMailExport::TMailExport() : ToMail(std::make_unique<TToMail>()), Connection(std::make_unique<TConnection>())
{
}

TPDFExport::TPDFExport()
    : Export(std::make_unique<TExport>()), Security(std::make_unique<TSecurity>()),
      Viewer(std::make_unique<TViewer>())
{
}

} // namespace fastreportconfig

ZEF_RTTI_DEFINE_CLASS(TFastReportConfig, "common_FastReportConfig")
{
  // Declared again because this class is in the global namespace, where the p of fastreportconfig
  // is not visible.
  constexpr auto p = TMemberVisibility::mvPublished;
  b.Field("SavePath", &Self::SavePath, p);
  b.Field("MailExport", &Self::MailExport, p);
  b.Field("PDFExport", &Self::PDFExport, p);
  b.Field("XLSExport", &Self::XLSExport, p);
  b.Field("XLSXExport", &Self::XLSXExport, p);
  b.Field("RTFExport", &Self::RTFExport, p);
  b.Field("JPGExport", &Self::JPGExport, p);
  b.Field("HTMLExport", &Self::HTMLExport, p);
}

// A group added to the header must be created here and registered above; without the first its
// pointer stays null, without the second the RTTI layer does not know it.
TFastReportConfig::TFastReportConfig()
    : MailExport(std::make_unique<fastreportconfig::TMailExport>()),
      PDFExport(std::make_unique<fastreportconfig::TPDFExport>()),
      XLSExport(std::make_unique<fastreportconfig::TXLSExport>()),
      XLSXExport(std::make_unique<fastreportconfig::TXLSXExport>()),
      RTFExport(std::make_unique<fastreportconfig::TRTFExport>()),
      JPGExport(std::make_unique<fastreportconfig::TJPGExport>()),
      HTMLExport(std::make_unique<fastreportconfig::THTMLExport>())
{
}

// Scrambles the text first and turns the result into hex second. DecodePassword undoes the two
// steps in reverse order, so a change to one method needs the matching change in the other.
QString TFastReportConfig::EncodePassword(const QString &APassword)
{
  // Returning early keeps "no password" recognisable in the stored settings as an empty text.
  if (APassword.isEmpty())
    return QString();
  return zef::ScrambleToHex(zef::ScrambleString(APassword));
}

QString TFastReportConfig::DecodePassword(const QString &AStored)
{
  // The counterpart of the empty case in EncodePassword: an unset password never reaches the hex
  // decoder.
  if (AStored.isEmpty())
    return QString();
  return zef::UnscrambleString(zef::UnscrambleFromHex(AStored));
}
