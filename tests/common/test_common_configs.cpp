/*
 * Checks how the program, database, firm and global settings get their defaults, are stored and
 * are read back. Tests that need files work in a temporary folder, where a second object built
 * over the same paths sees what the first one saved; firm and global settings travel as XML text
 * in a Variant instead. ExpectRoundTrip compares whole stored forms through Xml, so a field no
 * check names is covered as long as it is stored. The damaged file tests answer the program's
 * question through a callback, and for TAppconfig that callback is static and must be reset after
 * use.
 */
#include "common/appconfig.h"
#include "common/databaseconfiguration.h"
#include "common/firmconfig.h"
#include "common/globalconfig.h"
#include "common/installationsettings.h"

#include "zef/common/passwordscrambler.h"
#include "zef/common/serializerxml.h"
#include "zef/ui/zefuiproperties.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Gives the text form used for comparing two objects. Both sides must go through the same
// arguments, or equal objects would give different texts.
QString Xml(zef::TObject *o)
{
  return zef::XMLSerialize(o, false, false, QStringLiteral("iso-8859-2"));
}

// Writes A plain and compressed, reads each into B and compares the stored forms.
template <class T>
void ExpectRoundTrip(T &a, const std::function<void(T &)> &check)
{
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    zef::TzefSerializerXML s;
    s.SetCrypt(compressed);
    const QByteArray bytes = s.SerializeToBytes(&a);
    // Starts with the defaults of T, so a value that check finds changed can only have come from
    // the bytes.
    T b;
    zef::TzefSerializerXML r;
    // The reader is not told which form it gets and has to recognise the compressed one from the
    // bytes.
    r.DeserializeFromBytes(&b, bytes);
    check(b);
    EXPECT_EQ(Xml(&b), Xml(&a));
  }
}

// Only names the four folders and creates none. Calls with the same QTemporaryDir give the same
// paths, which is how one TAppconfig finds the files of another.
TAppconfigLocations Locations(const QTemporaryDir &d)
{
  return TAppconfigLocations{d.filePath("app"), d.filePath("common"), d.filePath("user"), d.filePath("docs")};
}

} // namespace

TEST(Common_AppConfig, ProfileNameFromIniAndFolders)
{
  QTemporaryDir d;
  // Created by hand because the test writes orvena.ini here later, and QFile does not create
  // folders.
  QDir().mkpath(d.filePath("app"));
  {
    TAppconfig cfg(Locations(d));
    // The profile name has three sources: without an ini file it is ORVENA, with an ini that lacks
    // NAME it is Orvena, and otherwise it is the value of NAME. The folder below Profiles takes
    // the same name.
    EXPECT_EQ(cfg.ProfileName, QStringLiteral("ORVENA"));
    EXPECT_EQ(cfg.UserAppDataDir, d.filePath("user") + QStringLiteral("/Orvena/Profiles/ORVENA/"));
    EXPECT_EQ(cfg.ConfigParameterFileName, cfg.UserAppDataDir + QStringLiteral("orvena.appcfg"));
    EXPECT_EQ(cfg.ModuleParameterDir, cfg.UserAppDataDir + QStringLiteral("Modules/"));
    // Constructing a TAppconfig also sets this global, so it has an effect beyond the object
    // itself.
    EXPECT_EQ(zef::ZefuiDefaultParameterDir, cfg.ModuleParameterDir);
    EXPECT_TRUE(QDir(cfg.ModuleParameterDir).exists());
    EXPECT_TRUE(QDir(cfg.DBBackupDir).exists());
    EXPECT_EQ(cfg.DBBackupDir, cfg.AppDataDir + QStringLiteral("Backups.DB/"));
    // Unlike the other folders here, this one has no trailing slash, so a file name cannot simply
    // be appended.
    EXPECT_EQ(cfg.DownloadDir, cfg.AppDataDir + QStringLiteral("Downloads"));
    EXPECT_EQ(cfg.InvoicePrinterConfig->InvoicePrinter->Copy, 3);
  }
  {
    // The inner block closes the file, and so flushes it, before the next TAppconfig reads it.
    QFile ini(d.filePath("app/orvena.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[PROFILE]\nOTHER=1\n");
  }
  EXPECT_EQ(TAppconfig(Locations(d)).ProfileName, QStringLiteral("Orvena"));
  {
    QFile ini(d.filePath("app/orvena.ini"));
    // WriteOnly truncates, so the earlier OTHER key is gone and only NAME remains.
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[PROFILE]\nNAME=Teszt\n");
  }
  EXPECT_EQ(TAppconfig(Locations(d)).ProfileName, QStringLiteral("Teszt"));
}

TEST(Common_AppConfig, SaveAndLoadKeepSettingsAndMissingElementsKeepDefaults)
{
  QTemporaryDir d;
  {
    TAppconfig cfg(Locations(d));
    cfg.RemoteRefreshTime = 45;
    // One setting drives two questions: Both makes SidebarMenu_Visible and QuickMenu_Visible true
    // after loading.
    cfg.WindowConfig->MenuPartsShow = TMenuPartsShow::Both;
    cfg.WindowConfig->FormOptions = {TzefuiOption::doESCToClose};
    cfg.DbAfterConnectReindex = TDbAfterConnectReindex::riOncePerWeek;
    // Set only to prove that it does not get into the file, as the search for the text below
    // shows.
    cfg.CurrentUserName = QStringLiteral("run-time only");
    cfg.Save();
    QFile f(cfg.ConfigParameterFileName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_FALSE(text.contains("run-time only"));
    EXPECT_TRUE(text.contains("iso-8859-2"));
  }
  TAppconfig again(Locations(d));
  // Reading is a separate step after construction, and the checks below need it to have run.
  again.Load();
  EXPECT_EQ(again.RemoteRefreshTime, 45u);
  EXPECT_TRUE(again.WindowConfig->SidebarMenu_Visible());
  EXPECT_TRUE(again.WindowConfig->QuickMenu_Visible());
  EXPECT_EQ(again.WindowConfig->FormOptions, TzefuiOptions{TzefuiOption::doESCToClose});
  EXPECT_EQ(again.DbAfterConnectReindex, TDbAfterConnectReindex::riOncePerWeek);

  // A file of an older version: one setting missing, an element the class no longer has.
  QFile f(again.ConfigParameterFileName);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Latin-1 maps every byte to one character and back, so bytes written as iso-8859-2 pass through
  // this edit unchanged.
  QString text = QString::fromLatin1(f.readAll());
  f.close();
  // Removes the whole line of the element, so the stored 45 is gone and the load has to fall back
  // to the default 30.
  text.remove(QRegularExpression(QStringLiteral("[^\\n]*name=\"RemoteRefreshTime\"[^\\n]*\\n")));
  // The replacement closes the RemoteRefresh member early and opens one named Gone. The closing
  // tag that was already in the file then ends Gone, which keeps the XML well formed.
  text.replace(QStringLiteral("name=\"RemoteRefresh\" type=\"Boolean\">True"),
               QStringLiteral("name=\"RemoteRefresh\" type=\"Boolean\">False</member><member name=\"Gone\" type=\"Integer\">1"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text.toLatin1());
  f.close();
  // A missing or unknown element must not count as damage, so being asked at all is a failure.
  // Returning true lets the load go on, so that the checks below still run.
  TAppconfig::ConfirmDamagedFile() = [](const QString &t) {
    ADD_FAILURE() << t.toStdString();
    return true;
  };
  TAppconfig old(Locations(d));
  old.Load();
  EXPECT_FALSE(old.RemoteRefresh);
  EXPECT_EQ(old.RemoteRefreshTime, 30u);
  EXPECT_TRUE(old.WindowConfig->ConfirmPost);
  // The callback is static and would otherwise stay in place for later tests.
  TAppconfig::ConfirmDamagedFile() = nullptr;
}

TEST(Common_AppConfig, DamagedFileCloseKeepsItAndYesMovesItAside)
{
  QTemporaryDir d;
  QString fileName;
  {
    // Built only to learn the file name and to have the profile folder created, so that
    // writeDamaged can open a file there.
    TAppconfig cfg(Locations(d));
    fileName = cfg.ConfigParameterFileName;
  }
  auto writeDamaged = [&] {
    QFile f(fileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text breaks off inside an end tag, so it is not well-formed XML, although the value 77
    // is still legible in it.
    f.write("<TAppconfig><RemoteRefreshTime>77</RemoteRefreshTime");
  };
  // Kept for the last line, because the callback is shared by every TAppconfig.
  const auto previous = TAppconfig::ConfirmDamagedFile();
  QString asked;
  bool answer = false;
  // Captures answer by reference, so setting it to true further down changes the reply without
  // installing a new callback.
  TAppconfig::ConfirmDamagedFile() = [&](const QString &t) {
    asked = t;
    return answer;
  };
  writeDamaged();
  {
    TAppconfig cfg(Locations(d));
    cfg.Load();
    EXPECT_TRUE(asked.startsWith(QStringLiteral("Program konfigurációs állománya megsérült!")));
    EXPECT_TRUE(asked.endsWith(QStringLiteral("Folytatja a program használatát?")));
    EXPECT_TRUE(cfg.TerminateRequested());
    EXPECT_FALSE(cfg.SavingAllowed());
    // After a refusal Save must do nothing. If it wrote, the defaults would replace the damaged
    // file that the user chose to keep, and the byte comparison below would fail.
    cfg.Save();
  }
  QFile f(fileName);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("<TAppconfig><RemoteRefreshTime>77</RemoteRefreshTime"));
  f.close();

  answer = true;
  TAppconfig cfg(Locations(d));
  cfg.Load();
  EXPECT_FALSE(cfg.TerminateRequested());
  // The 77 is not salvaged from the broken file; the default applies.
  EXPECT_EQ(cfg.RemoteRefreshTime, 30u);
  EXPECT_FALSE(QFile::exists(fileName));
  // The name contains the time of the move, so it is looked up with a wildcard.
  const QStringList aside = QDir(QFileInfo(fileName).absolutePath())
                                .entryList({QStringLiteral("orvena.appcfg.*.loaderror")}, QDir::Files);
  ASSERT_EQ(aside.size(), 1);
  // Only the length is compared: the time part must have fourteen digits, whatever the moment was.
  EXPECT_EQ(aside.first().size(), QStringLiteral("orvena.appcfg.20241231235959.loaderror").size());
  TAppconfig::ConfirmDamagedFile() = previous;
}

TEST(Common_DatabaseConfig, DefaultProfileAndEmbeddedForm)
{
  TDatabaseConfiguration cfg;
  QTemporaryDir d;
  // Neither folder holds a configuration, so there is nothing to ask and no callback is passed.
  // The result is one built-in profile.
  EXPECT_EQ(cfg.Startup(QString(), d.filePath("app"), d.filePath("common"), nullptr),
            TDatabaseConfiguration::TStartupResult::NewDefault);
  ASSERT_EQ(cfg.Count(), 1);
  const TDatabaseConfigItem &p = *cfg.GetDatabaseConfig(0);
  EXPECT_EQ(p.Name(), QStringLiteral("Orvena"));
  EXPECT_EQ(p.DatabaseName(), QStringLiteral("ORVENA"));
  EXPECT_EQ(p.Host(), QStringLiteral("LOCALHOST"));
  EXPECT_EQ(p.Port(), 3060);
  EXPECT_EQ(p.UserName(), QStringLiteral("SYSDBA"));
  EXPECT_EQ(p.DriverName(), QStringLiteral("FB"));
  EXPECT_EQ(p.CharSet, QStringLiteral("WIN1250"));
  EXPECT_EQ(p.Protocol, QStringLiteral("TCPIP"));
  // Password gives the stored, encoded form, and only DecodedPassword gives the plain text.
  // Comparing Password with a plain password would never match here.
  EXPECT_NE(p.Password(), TInstallationSettings::Instance().DBAdminPassword);
  EXPECT_EQ(p.DecodedPassword(), TInstallationSettings::Instance().DBAdminPassword);
  EXPECT_EQ(p.ConnectionString(), QStringLiteral("LOCALHOST/3060:ORVENA"));
  // A new configuration is placed in the common folder, not in the program folder.
  EXPECT_EQ(cfg.FileName, QDir(d.filePath("common")).filePath("orvena.cfg"));
  TDatabaseConfigItem *e = cfg.GetDatabaseConfig(0);
  // An empty host makes the profile embedded. The connection string is then the bare database
  // path, without the port that LOCALHOST/3060:ORVENA carries.
  e->SetHost(QString());
  e->SetDatabaseName(QStringLiteral("/data/orvena.fdb"));
  EXPECT_TRUE(e->IsEmbedded());
  EXPECT_EQ(e->ConnectionString(), QStringLiteral("/data/orvena.fdb"));
}

TEST(Common_DatabaseConfig, SavedOwnerOnlyCompressedAndReadBack)
{
  QTemporaryDir d;
  // The same folder is passed as program and common folder below, so it must exist before Save
  // writes there.
  QDir().mkpath(d.filePath("app"));
  TDatabaseConfiguration cfg;
  cfg.Startup(QString(), d.filePath("app"), d.filePath("app"), nullptr);
  // The default profile has index 0, so the added one gets index 1, which the checks after
  // reloading rely on.
  const int i = cfg.AddConfig();
  cfg.GetDatabaseConfig(i)->SetName(QStringLiteral("Masik"));
  cfg.GetDatabaseConfig(i)->SetPlainPassword(QStringLiteral("titok"));
  cfg.GetDatabaseConfig(i)->CharSet = QStringLiteral("UTF8");
  cfg.LastUsedConfigName = QStringLiteral("Masik");
  cfg.Save();
  QFile f(cfg.FileName);
  // The mask picks out the group and other bits, and none of them may be set. The owner's read bit
  // is checked separately, since a file without any rights would pass this one.
  EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                               QFileDevice::WriteOther),
            QFileDevice::Permissions());
  EXPECT_TRUE(f.permissions() & QFileDevice::ReadOwner);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.startsWith("ZEFZ"));
  // Decoded before the search, because in the compressed bytes the password would not be found
  // even if it had been stored as plain text.
  EXPECT_FALSE(zef::ZefzDecode(bytes).contains("titok"));

  TDatabaseConfiguration again;
  // The requested file and the common folder do not exist, so Startup has to fall back to the file
  // in the program folder.
  EXPECT_EQ(again.Startup(QStringLiteral("/nonexistent/x.cfg"), d.filePath("app"), d.filePath("none"), nullptr),
            TDatabaseConfiguration::TStartupResult::Loaded);
  ASSERT_EQ(again.Count(), 2);
  EXPECT_EQ(again.LastUsedConfigName, QStringLiteral("Masik"));
  EXPECT_EQ(again.GetDatabaseConfig(1)->DecodedPassword(), QStringLiteral("titok"));
  EXPECT_EQ(again.GetDatabaseConfig(1)->CharSet, QStringLiteral("WIN1250")); // not stored
  // The profile was saved as Masik, so the lookup ignores case. An unknown name gives -1.
  EXPECT_EQ(again.GetConfigIndex(QStringLiteral("MASIK")), 1);
  EXPECT_EQ(again.GetConfigIndex(QStringLiteral("nincs")), -1);
}

TEST(Common_DatabaseConfig, DamagedFileIsMovedAsideOnYes)
{
  QTemporaryDir d;
  const QString file = d.filePath("orvena.cfg");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Begins like a compressed file, but what follows cannot be unpacked, so the load fails after
  // the marker was recognised.
  f.write("ZEFZ-not-a-zlib-stream");
  f.close();
  TDatabaseConfiguration no;
  QString text;
  // Answering no ends in Terminate and leaves the file where it is, so the second object meets the
  // same damage.
  EXPECT_EQ(no.Startup(file, d.path(), d.path(), [&](const QString &t) { text = t; return false; }),
            TDatabaseConfiguration::TStartupResult::Terminate);
  EXPECT_TRUE(text.contains(QStringLiteral("Új konfigurációs fájl létrehozása?")));
  EXPECT_TRUE(QFile::exists(file));
  TDatabaseConfiguration yes;
  EXPECT_EQ(yes.Startup(file, d.path(), d.path(), [](const QString &) { return true; }),
            TDatabaseConfiguration::TStartupResult::NewDefault);
  EXPECT_FALSE(QFile::exists(file));
  // The damaged file is renamed, not deleted, so exactly one copy must be left beside the original
  // name.
  EXPECT_EQ(QDir(d.path()).entryList({QStringLiteral("orvena.cfg.*.tmp")}).size(), 1);
  EXPECT_EQ(yes.Count(), 1);
}

TEST(Common_DatabaseConfig, CancelledWorkingCopyRestoresProfilesWithPasswords)
{
  TDatabaseConfiguration cfg;
  cfg.AddConfig();
  cfg.AddConfig();
  cfg.GetDatabaseConfig(1)->SetName(QStringLiteral("B"));
  cfg.GetDatabaseConfig(1)->SetPlainPassword(QStringLiteral("pw"));
  TDatabaseConfiguration work;
  work.Assign(cfg);
  // Deleting one profile and adding another brings the count back to 2, so the count alone could
  // not show that the copy was restored. The name, password and host have to be compared too.
  work.DeleteConfig(1);
  work.AddConfig();
  work.GetDatabaseConfig(0)->SetHost(QStringLiteral("srv"));
  // Cancel: the dialog copies the original back over its copy, and OK the copy back.
  work.Assign(cfg);
  ASSERT_EQ(work.Count(), 2);
  EXPECT_EQ(work.GetDatabaseConfig(1)->DecodedPassword(), QStringLiteral("pw"));
  EXPECT_EQ(work.GetDatabaseConfig(0)->Host(), QStringLiteral("LOCALHOST"));
  // Assign keeps the item's ID, so a copied profile can still be matched with its original.
  EXPECT_EQ(work.GetDatabaseConfig(1)->ItemID(), cfg.GetDatabaseConfig(1)->ItemID());
}

TEST(Common_FirmConfig, NoStoredSettingsGivesDefaultsIncludingPettyCash)
{
  TFirmConfig cfg;
  // These fields are first moved away from their defaults. The checks then prove that loading Null
  // resets them, the nested parts included, rather than leaving the object as it was.
  cfg.ShowWeight = true;
  cfg.PettyCashConfig().NegativErtekuPenztar = true;
  cfg.PettyCashConfig().KerekitesModja = TKerekitesiMod::kmVegosszesen;
  cfg.SarvoFeladasConfig().KK_BE_SZALL_SZLASZAM = QStringLiteral("4549");
  cfg.LoadFromValue(zef::Variant::Null());
  EXPECT_FALSE(cfg.ShowWeight);
  EXPECT_FALSE(cfg.PettyCashConfig().NegativErtekuPenztar);
  EXPECT_EQ(cfg.PettyCashConfig().KerekitesModja, TKerekitesiMod::kmTetelenkent);
  EXPECT_EQ(cfg.SarvoFeladasConfig().KK_BE_SZALL_SZLASZAM, QStringLiteral("454"));
  EXPECT_EQ(cfg.ItemNumberFormat, QStringLiteral("\\d{1,18}"));
  EXPECT_EQ(cfg.FinancialDocConfig->FormInvoiceEU->Language2, 2);
}

TEST(Common_FirmConfig, RoundTripAndStoredNames)
{
  TFirmConfig a;
  a.PriceType = TPrice::prOrder;
  a.FDefaultFIZMOD_ID = 5;
  a.PettyCashConfig().AzonnaliPenztarBizonylatNyomtatas = true;
  // The angle brackets need escaping in XML, and both letters exist in iso-8859-2 but not in
  // Latin-1, so a wrong encoding would show up here.
  a.LedgerConfig().FkEgyenleg_AdditionalText = QStringLiteral("<b>őű</b>");
  // 2.5 is exact in binary, so the value read back can be compared for equality.
  a.FinancialDocConfig->InvoiceMargins->PageMarginTop = 2.5L;
  a.SarvoFeladasConfig().ALAP_VEVO_SZAMLA = QStringLiteral("911");
  a.CurrentFirmName = QStringLiteral("run-time");
  const QString xml = a.SaveToXml();
  // The stored names are part of the format and differ from the member names in places:
  // AzonnaliPenztarBizonylatNyomtatas is stored as AzonaliPenztarBizNyomtatas. Changing a spelling
  // would cut off settings that are already stored.
  for (const char *name : {"FFSarvoFeladasConfig", "FALAP_VEVO_SZAMLA", "AzonaliPenztarBizNyomtatas",
                           "FDefaultFIZMOD_ID", "FLedgerConfig", "FPettyCashConfig", "NyomtatasiFormatum"})
    EXPECT_TRUE(xml.contains(QStringLiteral("name=\"%1\"").arg(QString::fromLatin1(name)))) << name;
  EXPECT_FALSE(xml.contains(QStringLiteral("run-time")));
  ExpectRoundTrip<TFirmConfig>(a, [](TFirmConfig &b) {
    EXPECT_EQ(b.PriceType, TPrice::prOrder);
    EXPECT_EQ(b.DefaultFIZMOD_ID(), 5);
    EXPECT_TRUE(b.PettyCashConfig().AzonnaliPenztarBizonylatNyomtatas);
    EXPECT_EQ(b.LedgerConfig().FkEgyenleg_AdditionalText, QStringLiteral("<b>őű</b>"));
    EXPECT_EQ(b.FinancialDocConfig->InvoiceMargins->PageMarginTop, 2.5L);
  });
}

TEST(Common_FirmConfig, AssignRepairsLayoutsAndDerivedValues)
{
  TFirmConfig src;
  src.FinancialDocConfig->FormInvoiceInternal->Language1 = 0;
  src.FinancialDocConfig->FormInvoiceEU->Language1 = 2;
  src.FinancialDocConfig->FormInvoiceEU->Language2 = 2;
  TFirmConfig dst;
  // Assign corrects the copy instead of taking it over as it is. A first language of 0 becomes 1,
  // and a second language equal to the first, here 2 and 2, becomes 0.
  dst.Assign(src);
  EXPECT_EQ(dst.FinancialDocConfig->FormInvoiceInternal->Language1, 1);
  EXPECT_EQ(dst.FinancialDocConfig->FormInvoiceEU->Language2, 0);

  dst.CurrentFirmEUVATNumber = QStringLiteral("HU12345678");
  // The HU prefix is cut off, leaving eight digits. A DE number gives nothing, and once a national
  // number is set its first eight digits are used, so 87654321-2-41 becomes 87654321.
  EXPECT_EQ(dst.CurrentFirmVATIdentify(), QStringLiteral("12345678"));
  dst.CurrentFirmEUVATNumber = QStringLiteral("DE12345678");
  EXPECT_EQ(dst.CurrentFirmVATIdentify(), QString());
  dst.CurrentFirmVATNumber = QStringLiteral("87654321-2-41");
  EXPECT_EQ(dst.CurrentFirmVATIdentify(), QStringLiteral("87654321"));
  EXPECT_TRUE(TFirmConfig::IsCurrentFirmAfaKoros());
  EXPECT_EQ(dst.CurrentFirmWareHouseIDAsInt(), 0);
}

TEST(Common_GlobalConfig, MissingPartsDefaultsAndProtectedProxyPassword)
{
  QString stored;
  {
    TGlobalConfig w;
    w.LedgerConfig->CopyBizonylatszam = true;
    // Both values differ from the defaults. If the removal below missed its target, the port would
    // be 1 and not 8080.
    w.MantisConfig->ProxyPort = 1;
    w.MantisConfig->SendScreenShot = false;
    stored = w.SaveToXml();
    // The match is lazy and stops at the first closing class tag, so the parts after MantisConfig
    // survive. The dot has to match line breaks, as the element spans several lines.
    stored.remove(QRegularExpression(QStringLiteral("<class name=\"MantisConfig\".*?</class>"),
                                     QRegularExpression::DotMatchesEverythingOption));
  }
  TGlobalConfig cfg;
  cfg.LoadFromValue(zef::Variant(stored));
  EXPECT_EQ(cfg.MantisConfig->ProxyPort, 8080);
  EXPECT_TRUE(cfg.MantisConfig->SendScreenShot);
  // Proves that the rest of the text was still read and that only the missing part fell back to
  // defaults.
  EXPECT_TRUE(cfg.LedgerConfig->CopyBizonylatszam);
  EXPECT_EQ(cfg.DeliveryPrinterConfig->Copy, 3);

  // A plain password stored by an older version.
  TGlobalConfig w;
  w.MantisConfig->SetProxyPassword(QStringLiteral("x"));
  QString old = w.SaveToXml();
  // Puts a plain password where the protected one stood. Loading has to accept it as it is, and
  // the next save writes it in protected form.
  old.replace(w.MantisConfig->StoredProxyPassword(), QStringLiteral("regi"));
  TGlobalConfig plain;
  plain.LoadFromValue(zef::Variant(old));
  EXPECT_EQ(plain.MantisConfig->ProxyPassword(), QStringLiteral("regi"));
  const QString xml = plain.SaveToXml();
  // Searched with the tag brackets, so only a complete element value counts and not a chance match
  // inside other text.
  EXPECT_FALSE(xml.contains(QStringLiteral(">regi<")));
  TGlobalConfig back;
  back.LoadFromValue(zef::Variant(xml));
  EXPECT_EQ(back.MantisConfig->ProxyPassword(), QStringLiteral("regi"));
  EXPECT_FALSE(xml.contains(TInstallationSettings::Instance().UpdatePassword));
}

TEST(Common_GlobalConfig, RoundTripOfInstallationSettings)
{
  TGlobalConfig a;
  // The values sit in different parts and at different depths, so a nested object that is skipped
  // when writing or reading shows up.
  a.InvoiceConfig->DutyTariff = TBizConvert::bcQuestion;
  a.InvoiceConfig->InvoicePrinterConfig->ProInvoicePrinter->Printer = QStringLiteral("Lézer");
  a.PettyCashPrinterConfig().PettyCashPrinter->Copy = 2;
  a.DeliveryPrinterConfig->Language2 = 3;
  a.MantisConfig->SetProxyPassword(QStringLiteral("pp"));
  ExpectRoundTrip<TGlobalConfig>(a, [](TGlobalConfig &b) {
    EXPECT_EQ(b.InvoiceConfig->DutyTariff, TBizConvert::bcQuestion);
    EXPECT_EQ(b.InvoiceConfig->InvoicePrinterConfig->ProInvoicePrinter->Printer, QStringLiteral("Lézer"));
    EXPECT_EQ(b.PettyCashPrinterConfig().PettyCashPrinter->Copy, 2);
    EXPECT_EQ(b.DeliveryPrinterConfig->Language2, 3);
    EXPECT_EQ(b.MantisConfig->ProxyPassword(), QStringLiteral("pp"));
  });
}

TEST(Common_GlobalConfig, UpdateAccountFromFileOrInstallationDefault)
{
  QTemporaryDir d;
  TUpdateConfig u;
  // The file does not exist yet, so the account comes from the installation's defaults.
  u.LoadAccount(d.filePath("update.srv"));
  EXPECT_EQ(u.UpdateUser, QStringLiteral("box"));
  EXPECT_EQ(u.UpdatePassword, TInstallationSettings::Instance().UpdatePassword);
  QFile f(d.filePath("update.srv"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[UpdateServer]\nUser=u1\nPassword=p1\n");
  f.close();
  // Loaded again into the same object, so the values from the file must replace the defaults set
  // before. The file has no server key, and UpdateServer stays empty.
  u.LoadAccount(d.filePath("update.srv"));
  EXPECT_EQ(u.UpdateUser, QStringLiteral("u1"));
  EXPECT_TRUE(u.UpdateServer.isEmpty());
}

TEST(Common_PrinterConfig, OverrideDecidesWhichPrinterIsUsed)
{
  TUserPettyCashPrinterConfig user;
  user.PettyCashPrinter->Printer = QStringLiteral("Sajat");
  TPettyCashPrinterConfig global;
  global.PettyCashPrinter->Printer = QStringLiteral("Kozos");
  // The override is off by default, so the common printer wins although the user has named one.
  EXPECT_EQ(EffectivePettyCashPrinter(user, global).Printer, QStringLiteral("Kozos"));
  user.PettyCashPrinterOverride = true;
  EXPECT_EQ(EffectivePettyCashPrinter(user, global).Printer, QStringLiteral("Sajat"));
  // The word Default stands for the system's default printer, and any other name is passed on
  // unchanged.
  EXPECT_EQ(ResolvePrinterName(QStringLiteral("Default")), DefaultPrinterName());
  EXPECT_EQ(ResolvePrinterName(QStringLiteral("Lezer")), QStringLiteral("Lezer"));

  TAppconfigLocations l;
  QTemporaryDir d;
  TAppconfig a(TAppconfigLocations{d.filePath("a"), d.filePath("c"), d.filePath("u"), d.filePath("x")});
  a.PettyCashPrinterConfig->PettyCashPrinterOverride = true;
  a.InvoicePrinterConfig->InvoicePrinterOverride = true;
  // The printer parts are also serialized alone, as root objects, and not only inside the program
  // settings.
  ExpectRoundTrip<TUserInvoicePrinterConfig>(*a.InvoicePrinterConfig, [](TUserInvoicePrinterConfig &b) {
    EXPECT_TRUE(b.InvoicePrinterOverride);
    EXPECT_EQ(b.InvoicePrinter->Copy, 3);
  });
  ExpectRoundTrip<TUserPettyCashPrinterConfig>(*a.PettyCashPrinterConfig, [](TUserPettyCashPrinterConfig &b) {
    EXPECT_TRUE(b.PettyCashPrinterOverride);
    EXPECT_EQ(b.Copy, 0);
  });
}
