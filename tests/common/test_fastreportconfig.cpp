/*
 * Checks that the report export settings survive a round trip through the application's settings
 * file, and that passwords are stored in encoded form. The first test fills one configuration,
 * saves it, inspects the raw file, then loads a second configuration from the same folders and
 * compares the two. The second test covers the password encoding alone. The password fields hold
 * the encoded text, so callers encode before assigning and decode after reading.
 */
#include "common/appconfig.h"
#include "common/fastreportconfig.h"

#include "zef/common/ansicodepage.h"
#include "zef/common/serializerxml.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Turns a whole settings object into one string, so that two trees can be compared in a single
// check.
QString Xml(zef::TObject *o)
{
  return zef::XMLSerialize(o, false, false, QStringLiteral("iso-8859-2"));
}

// All four folders lie under the temporary one, so the test leaves the user's real settings alone.
// Two configurations built from the same directory share their files.
TAppconfigLocations Locations(const QTemporaryDir &d)
{
  return TAppconfigLocations{d.filePath("app"), d.filePath("common"), d.filePath("user"), d.filePath("docs")};
}

} // namespace

TEST(Common_FastReportConfig, SavedAndLoadedWithTheApplicationSettings)
{
  QTemporaryDir d;
  const QString smtpPassword = QStringLiteral("Smtp-Jelszó-42");
  const QString ownerPassword = QStringLiteral("Tulaj-ő");
  {
    TAppconfig cfg(Locations(d));
    // A reference into cfg, valid only as long as cfg lives; what is set through it is what
    // cfg.Save writes.
    TFastReportConfig &f = *cfg.FastReportConfig;
    f.SavePath = QStringLiteral("/home/user/Exportok/Árvíz");
    f.MailExport->OpenAfterExport = true;
    f.MailExport->ToMail->FromAddress = QStringLiteral("iroda@minta.hu");
    // The line break and the accented letters here must come back unchanged, as the XML comparison
    // below covers this field too.
    f.MailExport->ToMail->Signature = QStringLiteral("Üdvözlettel\r\nMinta Kft.");
    f.MailExport->Connection->Port = 587;
    f.MailExport->Connection->TimeOut = 65535;
    f.MailExport->Connection->Host = QStringLiteral("smtp.minta.hu");
    // The field takes the encoded form. Assigning the plain password would write it readable into
    // the file.
    f.MailExport->Connection->Password = TFastReportConfig::EncodePassword(smtpPassword);
    f.MailExport->Message = QStringLiteral("Első sor\r\nMásodik sor");
    f.MailExport->ShowExportDialog = true;
    f.MailExport->Transport = TMailTransport::MSOutlook;
    f.PDFExport->Export->PDFStandard = TPDFStandard::psPDFA_3b;
    f.PDFExport->Export->PDFVersion = TPDFVersion::pv14;
    f.PDFExport->Export->Compressed = false;
    f.PDFExport->Export->Quality = 40;
    f.PDFExport->Security->OwnerPassword = TFastReportConfig::EncodePassword(ownerPassword);
    f.PDFExport->Security->ProtectionFlags = TPDFProtectionFlags{TPDFProtectionFlag::eCopy};
    f.PDFExport->Viewer->FitWindow = true;
    f.XLSExport->Continuous = true;
    f.XLSExport->MergeCells = false;
    f.XLSXExport->SingleSheet = false;
    f.XLSXExport->ChunkSize = 5000;
    f.RTFExport->HeaderFooterMode = THeaderFooterMode::hfNone;
    f.JPGExport->JPEGQuality = 85;
    f.JPGExport->Resolution = 300;
    f.HTMLExport->PictureType = TExportPictureType::gpJPG;
    f.HTMLExport->Multipage = true;
    cfg.Save();

    QFile file(cfg.ConfigParameterFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are searched, not the parsed XML. The search uses only the plain ASCII
    // beginnings of the passwords, so it doesn't depend on how "ó" and "ő" are encoded in the
    // file.
    const QByteArray stored = file.readAll();
    // The passwords only in their stored form, and the file readable by its owner alone.
    for (const char *secret : {"Smtp-Jelsz", "Tulaj"})
      EXPECT_FALSE(stored.contains(secret)) << secret;
    EXPECT_TRUE(stored.contains(TFastReportConfig::EncodePassword(smtpPassword).toLatin1()));
    // Keeps just the four group and other bits and expects none of them set; the owner's own
    // rights are not checked.
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                    QFileDevice::WriteOther),
              QFileDevice::Permissions());
    const QString expected = Xml(&f);

    // A separate object that takes nothing from cfg: its values can only come from defaults or
    // from the file that Load reads.
    TAppconfig loaded(Locations(d));
    loaded.Load();
    EXPECT_EQ(Xml(loaded.FastReportConfig.get()), expected);
    const TFastReportConfig &g = *loaded.FastReportConfig;
    // The XML comparison can't notice a property that the serializer leaves out on both sides.
    // These checks read the loaded fields directly.
    EXPECT_EQ(g.SavePath, f.SavePath);
    EXPECT_EQ(g.MailExport->Connection->Port, 587);
    EXPECT_EQ(g.MailExport->Connection->TimeOut, 65535);
    EXPECT_EQ(g.MailExport->Transport, TMailTransport::MSOutlook);
    EXPECT_EQ(g.MailExport->Message, f.MailExport->Message);
    EXPECT_EQ(g.PDFExport->Export->PDFStandard, TPDFStandard::psPDFA_3b);
    EXPECT_EQ(g.PDFExport->Security->ProtectionFlags, TPDFProtectionFlags{TPDFProtectionFlag::eCopy});
    EXPECT_TRUE(g.XLSExport->Continuous);
    EXPECT_EQ(g.XLSXExport->ChunkSize, 5000);
    EXPECT_EQ(g.HTMLExport->PictureType, TExportPictureType::gpJPG);
    EXPECT_EQ(TFastReportConfig::DecodePassword(g.MailExport->Connection->Password), smtpPassword);
    EXPECT_EQ(TFastReportConfig::DecodePassword(g.PDFExport->Security->OwnerPassword), ownerPassword);
    // Never set above, so it must stay empty and not pick up the owner password.
    EXPECT_TRUE(g.PDFExport->Security->UserPassword.isEmpty());
  }
}

TEST(Common_FastReportConfig, StoredPasswordForm)
{
  // Scrambled twice before the hex digits (a value stored by earlier installations).
  EXPECT_EQ(TFastReportConfig::EncodePassword(QStringLiteral("abc")), QStringLiteral("BCBFBE"));
  // Two hex digits for each character: three characters give the six digits BCBFBE, and decoding
  // must accept values already stored in this form.
  EXPECT_EQ(TFastReportConfig::DecodePassword(QStringLiteral("BCBFBE")), QStringLiteral("abc"));
  // An empty password stays empty both ways, so a field that was never set needs no special
  // handling.
  EXPECT_EQ(TFastReportConfig::EncodePassword(QString()), QString());
  EXPECT_EQ(TFastReportConfig::DecodePassword(QString()), QString());
  // Text that isn't hex raises an error instead of giving back a wrong password.
  EXPECT_THROW(TFastReportConfig::DecodePassword(QStringLiteral("nem hex")), zef::EConvertError);
  // Every character of the code page survives the double scrambling.
  QString all;
  // Goes through the 224 byte values from 0x20 to 0xFF; control characters are left out. The
  // counter is an int because it must reach 0x100 to end the loop, which a byte can't hold.
  for (int b = 0x20; b < 0x100; ++b)
    all += zef::AnsiToString(QByteArray(1, char(b)));
  EXPECT_EQ(TFastReportConfig::DecodePassword(TFastReportConfig::EncodePassword(all)), all);
}
