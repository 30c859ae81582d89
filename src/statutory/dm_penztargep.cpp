/*
 * Joins the firm's register table to the online cash-register service. An instance holds the
 * editable query, whose handlers set defaults and labels, and a partner query in the same
 * transaction. The service methods are static except the refresh; they build a client from the
 * settings and from the firm's or given credentials, and report failure as text or as an
 * exception. The refresh ties both sides together: it loads the stored registers, matches them
 * against the service's list, reads a journal file for each new one and writes the differences in
 * one transaction.
 */
#include "dm_penztargep.h"

#include "common/feladasconfig.h"
#include "common/firmconfig.h"
#include "common/noiparams.h"
#include "onlineinvoice/restparams.h"
#include "registers/registerui.h"
#include "registers/simpleregister.h"
#include "shell/shellsql.h"
#include "shell/webtools.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/common/zefversion.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QThread>

using zef::Variant;

// The constructor puts the first instance here and that instance's destructor clears it. A second
// instance created meanwhile does not take the place over.
QObject *dm_Penztargep = nullptr;

namespace {

// Columns handed to SetupSimpleRegister for PENZTARGEPEK. FORMATED_CIM also comes from the select
// but is not listed here; it is made read-only after opening.
const char *const kColumns[] = {"PENZTARGEP_ID", "CEG_ID", "APN", "MEGNEVEZES", "TELEPHELY", "TELEP_IRSZ",
                                "TELEP_HELYSEG", "TELEP_CIM", "HARDVERTIPUS", "UTOLVFAJL_DATUM", "UTOLVFAJL_SZAMA",
                                "UTOLSO_ZARAS", "PARAMETERS", "NATSTATUS", "ZQQ_MARGO", "NULLAAFASE"};

// The editable query and LoadForDb use the same statement, so changing its order also breaks the
// binary search over the loaded list.
QString selectText() { return ShellSQLStore().GetSQL(QStringLiteral("Penztargep\\GetAPNList")); }

// Raises instead of returning null, so callers can use the reference without a check of their own.
zef::TzefDatabaseController &mainController()
{
  zef::TzefDatabaseController *c = zef::TZefDBControllers::Instance().MainController();
  if (!c)
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Nincs adatbázis kapcsolat."));
  return *c;
}

// Major and minor only: version 3.7 with any further parts gives "3.7".
QString shortVersion()
{
  const zef::TzefVersion v = zef::ProgramVersionNumber();
  return QStringLiteral("%1.%2").arg(v.Major).arg(v.Minor);
}

// Common start of both client factories: a random number from 0 to 2147483646 for the constructor,
// the program's identity and the service settings. The user's credentials are still empty here;
// the factories add them before handing the client out.
std::unique_ptr<TPTGClientV1> newClient()
{
  auto c = std::make_unique<TPTGClientV1>(int64_t(QRandomGenerator::global()->bounded(2147483647)));
  const TNOIParams &p = NOIParams();
  c->Software().ID = p.SoftwareID;
  c->Software().Name = p.SoftwareName;
  c->Software().DevName = p.SoftwareDevName;
  c->Software().DevContact = p.SoftwareDevContact;
  c->Software().MainVersion = shortVersion();
  const TPenztargepServiceSettings &s = TPenztargepServiceSettings::Instance();
  c->BaseUrl = s.Url;
  c->CaFile = s.CaFile;
  c->TimeoutSeconds = s.TimeoutSeconds;
  return c;
}

// Text that is empty after trimming is stored as NULL, not as an empty string. The trim also
// removes the leading space a joined address may have.
Variant textOrNull(const QString &AText)
{
  const QString t = AText.trimmed();
  return t.isEmpty() ? Variant::Null() : Variant(t);
}

} // namespace

// The ini file is read once, at the first call; a later change to it takes effect after a restart.
// The reference is to the shared object, so a value changed through it holds for every client
// created afterwards.
TPenztargepServiceSettings &TPenztargepServiceSettings::Instance()
{
  static TPenztargepServiceSettings s = [] {
    TPenztargepServiceSettings r;
    const QString ini = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("orvena.ini"));
    QSettings set(ini, QSettings::IniFormat);
    set.beginGroup(QStringLiteral("SERVICES"));
    // The built-in address is the default value, so a missing key leaves it in place. A key that
    // is present replaces it, even with an empty text.
    r.Url = set.value(QStringLiteral("PenztargepUrl"), r.Url).toString();
    r.CaFile = set.value(QStringLiteral("PenztargepCaFile"), r.CaFile).toString();
    return r;
  }();
  return s;
}

// Upper and lower case count as equal here: name "ap1" and id "AP1" are not different. An empty
// name beside a filled id is.
bool TPenztargep::IsDifferentMEGNEVEZES() const
{
  if (MEGNEVEZES.isEmpty() != APN.isEmpty())
    return true;
  return QString::compare(MEGNEVEZES, APN, Qt::CaseInsensitive) != 0;
}

// Compares exactly, unlike IsDifferentMEGNEVEZES. Name "Bolt" with id "A123" gives "Bolt (A123)";
// a register still named after its id shows the id once.
QString TPenztargep::GetComboName() const
{
  if (MEGNEVEZES == APN)
    return APN;
  return MEGNEVEZES + QStringLiteral(" (") + APN + QLatin1Char(')');
}

// Replaces the content of AArry and keeps the order of the statement, on which BinarySearch
// depends. StatusListID is not read and stays -1.
void TPenztargepArry_Helper::LoadForDb(QList<TPenztargep> &AArry)
{
  AArry.clear();
  std::unique_ptr<zef::TzefDataSet> ds =
    ShellSQLStore().ExecSQLResult(QStringLiteral("Penztargep\\GetAPNList"), false, QStringList(), QList<Variant>());
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TPenztargep p;
    auto str = [&](const char *n) { return ds->FieldByName(QString::fromLatin1(n)).AsString().trimmed(); };
    // NULL numbers become 0, so a register without a closing or file number looks the same as one
    // at number 0.
    auto num = [&](const char *n) {
      const zef::TzefField &f = ds->FieldByName(QString::fromLatin1(n));
      return f.IsNull() ? 0 : int32_t(f.AsInteger());
    };
    p.PENZTARGEP_ID = num("PENZTARGEP_ID");
    p.APN = str("APN");
    const QString st = str("NATSTATUS");
    // An empty status becomes the null character, which equals neither 'U' nor any other status
    // letter.
    p.NATSTATUS = st.isEmpty() ? QChar() : st[0];
    p.MEGNEVEZES = str("MEGNEVEZES");
    p.FORMATED_CIM = str("FORMATED_CIM");
    // Taken untrimmed, unlike the other texts: this is the register's own settings text, which
    // posting lays over the general settings.
    p.PARAMETERS = ds->FieldByName(QStringLiteral("PARAMETERS")).AsString();
    p.UTOLSO_ZARAS = num("UTOLSO_ZARAS");
    p.UTOLVFAJL_SZAMA = num("UTOLVFAJL_SZAMA");
    p.ZQQ_MARGO = num("ZQQ_MARGO");
    p.NULLAAFASE = str("NULLAAFASE");
    AArry << p;
  }
}

// Needs the list in ascending APN order, as LoadForDb delivers it. Removing elements keeps that
// order, so the refresh can go on searching the list while it shrinks.
bool TPenztargepArry_Helper::BinarySearch(const QList<TPenztargep> &AArry, const QString &AAPNumber, int &AIndex)
{
  return BinarySearchByID(AArry, AAPNumber, [](const TPenztargep &P) { return P.APN; }, AIndex);
}

Tdm_Penztargep::Tdm_Penztargep(QObject *AOwner)
    : QObject(AOwner), FQuery(QStringLiteral("tr_Penztargep"), QStringLiteral("uds_Penztargep"), selectText(),
                              QStringLiteral("PENZTARGEP_ID"))
{
  zef::TzefFiredacQuery &q = *FQuery.Query;
  QStringList cols;
  for (const char *c : kColumns)
    cols << QString::fromLatin1(c);
  SetupSimpleRegister(q, {QStringLiteral("PENZTARGEPEK"), cols, {QStringLiteral("PENZTARGEP_ID")},
                          QStringLiteral("GEN_PENZTARGEPEK_ID"), true});
  // SetOnlyActive finds the condition by this name, so both texts must stay the same. While it is
  // on, rows with status 'U' drop out, and so do rows whose status is NULL, because the comparison
  // is then not true.
  q.Conditions().Add(QStringLiteral("OnlyActive"), QStringLiteral("AP.NATSTATUS <> 'U'"), false);
  // The handler already present is captured before the assignment replaces it and runs first, so
  // what it does is kept. The new-record handler below is chained the same way.
  q.AfterOpen = [next = q.AfterOpen](zef::TzefDataSet &ADS) {
    if (next)
      next(ADS);
    const std::pair<const char *, const char *> labels[] = {
      {"APN", "APN"},           {"MEGNEVEZES", "Megnevezés"},  {"TELEPHELY", "Telephely"},
      {"TELEP_IRSZ", "Irsz."},  {"TELEP_HELYSEG", "Helység"},  {"TELEP_CIM", "Cím"},
      {"HARDVERTIPUS", "Hardver típus"}, {"UTOLVFAJL_DATUM", "Fájl dátum"}, {"UTOLVFAJL_SZAMA", "Fájl sorszáma"},
      {"UTOLSO_ZARAS", "Utolsó zárás"}};
    // Fields are looked up with FindField and skipped when absent, so a select without one of
    // these columns still opens.
    for (const auto &[name, label] : labels)
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(name)))
        f->SetDisplayLabel(QString::fromUtf8(label));
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("FORMATED_CIM")))
      f->ReadOnly = true;
    // Closing numbers below 10000 show with four digits (42 -> 0042).
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("UTOLSO_ZARAS")))
      f->DisplayFormat = QStringLiteral("0000");
    // A register not renamed by anybody follows its id.
    if (zef::TzefField *f = ADS.FindField(QStringLiteral("APN")))
      f->OnValidate = [](zef::TzefField &AField, const Variant &ANew) {
        // Compares the name with the text of the id field and takes over ANew when they agree or
        // the name is NULL. A name typed by hand differs and stays.
        zef::TzefField &name = AField.DataSet()->FieldByName(QStringLiteral("MEGNEVEZES"));
        if (name.IsNull() || name.AsString().trimmed() == AField.AsString().trimmed())
          name.SetValue(ANew);
      };
  };
  q.OnNewRecord = [this, next = q.OnNewRecord](zef::TzefDataSet &ADS) {
    if (next)
      next(ADS);
    // The refresh inserts with plain SQL and does not pass through this handler; it repeats the
    // same defaults, 'N' and 0, in its statement. Change both together.
    ADS.FieldByName(QStringLiteral("ZQQ_MARGO")).SetValue(Variant(int32_t(0)));
    ADS.FieldByName(QStringLiteral("NATSTATUS")).SetValue(Variant(QStringLiteral("N")));
  };
  ds_Penztargep = new zef::TzefDataSource(&q, this);
  ds_Penztargep->setObjectName(QStringLiteral("ds_Penztargep"));

  FPartners = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("qry_OPG_Partner"), q.Controller());
  // Reads in the register's own transaction. FPartners is declared after FQuery in the class and
  // is therefore destroyed first, so it does not outlive the transaction it points to.
  FPartners->Transaction = FQuery.Transaction.get();
  FPartners->SetSQL(ShellSQLStore().GetSQL(QStringLiteral("Penztargep\\opg_partner_sel")));
  ds_OPG_Partner = new zef::TzefDataSource(FPartners.get(), this);
  ds_OPG_Partner->setObjectName(QStringLiteral("ds_OPG_Partner"));
  if (!dm_Penztargep)
    dm_Penztargep = this;
}

Tdm_Penztargep::~Tdm_Penztargep()
{
  if (dm_Penztargep == this)
    dm_Penztargep = nullptr;
}

void Tdm_Penztargep::SetOnlyActive(bool AValue) { FQuery.Query->Conditions().SetActive(QStringLiteral("OnlyActive"), AValue); }

std::function<bool()> &Tdm_Penztargep::AskOpenNavLogin()
{
  static std::function<bool()> ask = [] {
    return zef::AskYesNo(
      QStringLiteral("Pénztárgép adatok lekérdezéséhez jogosultság szükséges!\rNAV online számla weboldal megnyitása?"));
  };
  return ask;
}

// Takes the credentials from the caller rather than from the stored firm data, so they can be
// tried out before they are saved.
std::unique_ptr<TPTGClientV1> Tdm_Penztargep::PTGClient_Create_Params(const TRestParams &AParams)
{
  std::unique_ptr<TPTGClientV1> c = newClient();
  c->User().SetTaxNumber(AParams.UserTAXNumber);
  c->User().UserName = AParams.UserName;
  c->User().Password = AParams.UserPassword;
  c->User().SignKey = AParams.UserSignKey;
  return c;
}

// The credentials are checked before a client is built; without valid ones it raises, and so do
// the methods that call it.
std::unique_ptr<TPTGClientV1> Tdm_Penztargep::PTGClient_Create()
{
  const TNOSInfo &nos = TFirmConfig::Instance().CurrentFirmNOSInfo;
  if (!nos.Valid())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Nincsenek megadva a NAV csatlakozási adatok!"));
  std::unique_ptr<TPTGClientV1> c = newClient();
  c->User().SetTaxNumber(nos.NAVADOSZAM);
  c->User().UserName = nos.NAVUSERLOGIN;
  c->User().Password = nos.NAVUSERPASSWORD;
  c->User().SignKey = nos.NAVUSERSIGNPASS;
  return c;
}

// True means the service answered, even with an empty list. ALog is set on every path: the
// service's error text, or a sentence for none, one or several registers.
bool Tdm_Penztargep::TestNavOPGConntact(const TRestParams &AParams, QString &ALog)
{
  std::unique_ptr<TPTGClientV1> c = PTGClient_Create_Params(AParams);
  QList<TPTGCashRegisterStatus> list;
  QString msg;
  if (!c->QueryCashRegisterStatus(list, msg)) {
    ALog = msg;
    return false;
  }
  if (list.isEmpty())
    ALog = QStringLiteral("Nincs pénztárgép adat.");
  else if (list.size() == 1)
    ALog = QStringLiteral("\"%1\" azonosítójú pénztárgép megtalálva.").arg(list.first().APNumber);
  else
    ALog = QStringLiteral("%1 darab pénztárgép megtalálva.").arg(list.size());
  return true;
}

// Returns the list sorted or raises; it has no way to return a failed query as an empty list. That
// matters to the refresh, which marks stored registers missing from the list as unknown.
QList<TPTGCashRegisterStatus> Tdm_Penztargep::ReadNavOPGStatusList()
{
  std::unique_ptr<TPTGClientV1> c = PTGClient_Create();
  QList<TPTGCashRegisterStatus> list;
  QString msg;
  if (!c->QueryCashRegisterStatus(list, msg)) {
    // Missing rights are recognised by the client's exact message text, so the two literals must
    // agree. Whatever the answer to the question, the call ends with an abort that carries no
    // text.
    if (msg == QLatin1String("Jogosultság szükséges!")) {
      if (AskOpenNavLogin() && AskOpenNavLogin()())
        TWebTools::OpenNavOsaLogin();
      ZEF_RAISE(zef::EAbort, QString());
    }
    ZEF_RAISE(zef::EZEFException, msg);
  }
  TPTGCashRegisterStatusList_Helper::Sort(list);
  return list;
}

bool Tdm_Penztargep::ReadNavOPGFiles(const QString &AAPN, int AStartNum, int AEndNum, QList<TPXData> &APXDataArry,
                                     QString &AMessage)
{
  std::unique_ptr<TPTGClientV1> c = PTGClient_Create();
  return TPtgData::ReadNavOPGFiles(*c, AAPN, AStartNum, AEndNum, APXDataArry, AMessage);
}

// An empty TSZ is filled from the firm before the download; one set by the caller stays.
bool Tdm_Penztargep::ReadNavOPGFiles(TPtgData &APtgData, QString &AMessage)
{
  if (APtgData.TSZ.isEmpty())
    APtgData.TSZ = FirmTaxpayerID();
  return ReadNavOPGFiles(APtgData.APN, APtgData.FSN_From, APtgData.FSN_To, APtgData.PXDataArry, AMessage);
}

bool Tdm_Penztargep::HasNavConnection() { return TFirmConfig::Instance().CurrentFirmNOSInfo.Valid(); }

// Prefers the tax number of the service credentials and falls back to the firm's VAT number.
// Everything but digits is removed before the cut: "12345678-2-42" gives "12345678". With fewer
// than eight digits the result is shorter, without any it is empty.
QString Tdm_Penztargep::FirmTaxpayerID()
{
  // The journal's openings carry the taxpayer's eight-digit id.
  const TFirmConfig &firm = TFirmConfig::Instance();
  QString digits = firm.CurrentFirmNOSInfo.NAVADOSZAM.isEmpty() ? firm.CurrentFirmVATNumber : firm.CurrentFirmNOSInfo.NAVADOSZAM;
  digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
  return digits.left(8);
}

// Fills APtgData from the save folder without using a client. False always comes with a text in
// AMessage: either no folder is set or no file was read, in the latter case with the unreadable
// ones appended.
bool Tdm_Penztargep::ReadSavedOPGFiles(TPtgData &APtgData, QString &AMessage)
{
  AMessage.clear();
  const QString folder = TPtgData::SaveFolder();
  if (folder.trimmed().isEmpty()) {
    AMessage = QStringLiteral("Nincs megadva a pénztárgép naplófájlok mentési könyvtára, ezért letöltött naplófájl sem "
                              "található. Adja meg a NAV csatlakozási adatokat a naplófájlok letöltéséhez.");
    return false;
  }
  if (APtgData.TSZ.isEmpty())
    APtgData.TSZ = FirmTaxpayerID();
  QString unreadable;
  if (APtgData.ReadSavedFiles(folder, unreadable) == 0) {
    AMessage = QStringLiteral("A(z) %1 pénztárgépnek nincs letöltött naplófájlja a mentési könyvtárban (%2).")
                   .arg(APtgData.APN, QDir::toNativeSeparators(folder));
    if (!unreadable.isEmpty())
      AMessage += QStringLiteral("\r\n") + unreadable;
    return false;
  }
  return true;
}

// Matching removes each listed register from the known ones, so whatever is left at the end is
// missing from the service's list. All service calls come before the transaction: a failed
// download raises while the database is still untouched, and no transaction stays open during
// network traffic.
uint32_t Tdm_Penztargep::RefreshOPGDataFormOnline(uint32_t *ARestored)
{
  if (ARestored)
    *ARestored = 0;
  TPtgData::RefreshPXDataClassVariant(TPtgData::SaveFolder());
  QList<TPenztargep> known;
  TPenztargepArry_Helper::LoadForDb(known);
  const QList<TPTGCashRegisterStatus> status = ReadNavOPGStatusList();

  struct TInsert
  {
    QList<Variant> Values;
  };
  // Values collected here are written only after every new register has been read.
  QList<TInsert> inserts;
  QList<int> listedAgain; // marked unknown before, listed by the service again
  for (const TPTGCashRegisterStatus &s : status) {
    int at = -1;
    if (TPenztargepArry_Helper::BinarySearch(known, s.APNumber, at)) {
      if (known.at(at).NATSTATUS == QLatin1Char('U'))
        listedAgain << known.at(at).PENZTARGEP_ID;
      known.removeAt(at);
      continue;
    }
    // A new register: its site and hardware from its latest journal file.
    std::unique_ptr<TPTGClientV1> c = PTGClient_Create();
    // One file is asked for, the newest: the range starts and ends at the highest available
    // number. The callback runs inside the query, so it leaves its result in siteFound, site and
    // siteError for the checks that follow.
    QString msg;
    bool siteFound = false;
    QString siteError;
    TPXData::TInfShort site;
    const bool ok = c->QueryCashRegisterFile(s.APNumber, s.MaxAvailableFileNumber, s.MaxAvailableFileNumber,
                                             [&](QIODevice &AStream) {
                                               TPXData px;
                                               px.Clear();
                                               px.DataLen = TPtgData::ZipToData(AStream, px.Data, px.FileName);
                                               // CheckLength sees the full length. The four bytes
                                               // are taken off afterwards, so the order of these
                                               // two lines matters.
                                               px.CheckLength();
                                               px.DataLen -= 4;
                                               if (px.Read_INFShort(site)) {
                                                 siteFound = true;
                                                 return;
                                               }
                                               siteError = QStringLiteral("NAV P7B adatfeldolgozáskor hiba!\r%1/%2")
                                                             .arg(px.FileName)
                                                             .arg(px.Index);
                                               px.SaveDataToFileIf(siteError);
                                             },
                                             msg);
    if (!ok)
      ZEF_RAISE(zef::EZEFException, QStringLiteral("Új pénztárgép, de a naplófájl adatlekérdezés sikertelen!") +
                                      QLatin1Char(' ') + s.APNumber + QLatin1Char('/') +
                                      QString::number(s.MinAvailableFileNumber) + QStringLiteral("\r\n") + msg);
    // A successful query is not enough: the callback may have failed to read the site, or may not
    // have run at all. In the second case siteError is empty and the text is built from the
    // register's id.
    if (!siteFound)
      ZEF_RAISE(zef::EZEFException, siteError.isEmpty() ? QStringLiteral("NAV P7B adatfeldolgozáskor hiba!\r%1/%2")
                                                               .arg(s.APNumber)
                                                               .arg(0)
                                                         : siteError);
    // Joins the non-empty parts with single spaces: "Fő", "utca" and "5" give "Fő utca 5".
    QString street = site.TKN.trimmed();
    if (!site.TKJ.trimmed().isEmpty())
      street += QLatin1Char(' ') + site.TKJ.trimmed();
    if (!site.THH.trimmed().isEmpty())
      street += QLatin1Char(' ') + site.THH.trimmed();
    // The order must match the names list used by the insert. The id goes in twice, the second
    // time as the name, so a new register counts as not renamed.
    inserts << TInsert{{Variant(int32_t(TFirmConfig::Instance().CurrentFirmID)), textOrNull(s.APNumber),
                        textOrNull(s.APNumber), textOrNull(site.TNA), textOrNull(site.TZC), textOrNull(site.TCY),
                        textOrNull(street), textOrNull(site.DPH)}};
    QThread::msleep(33);
  }
  // Counted before writing, as the return value and the early exit need them. A run that only
  // restores registers also returns 0; the caller sees the difference in ARestored alone.
  const uint32_t added = uint32_t(inserts.size());
  const uint32_t unknown = uint32_t(known.size());
  if (ARestored)
    *ARestored = uint32_t(listedAgain.size());
  if (inserts.isEmpty() && known.isEmpty() && listedAgain.isEmpty())
    return 0;

  // One block: every new register and every mark, or nothing.
  zef::TzefDatabaseController &db = mainController();
  std::unique_ptr<zef::TzefTransaction> tr = db.CreateTransaction(QStringLiteral("tr_PenztargepRefresh"));
  const QString insertSql = QStringLiteral(
    "insert into PENZTARGEPEK (PENZTARGEP_ID, NATSTATUS, ZQQ_MARGO, CEG_ID, APN, MEGNEVEZES, TELEPHELY, TELEP_IRSZ, "
    "TELEP_HELYSEG, TELEP_CIM, HARDVERTIPUS) values (gen_id(GEN_PENZTARGEPEK_ID, 1), 'N', 0, :CEG_ID, :APN, "
    ":MEGNEVEZES, :TELEPHELY, :TELEP_IRSZ, :TELEP_HELYSEG, :TELEP_CIM, :HARDVERTIPUS)");
  // Pairs with TInsert::Values by position; PENZTARGEP_ID, NATSTATUS and ZQQ_MARGO are set in the
  // statement itself.
  const QStringList names{QStringLiteral("CEG_ID"),     QStringLiteral("APN"),          QStringLiteral("MEGNEVEZES"),
                          QStringLiteral("TELEPHELY"),  QStringLiteral("TELEP_IRSZ"),   QStringLiteral("TELEP_HELYSEG"),
                          QStringLiteral("TELEP_CIM"),  QStringLiteral("HARDVERTIPUS")};
  try {
    for (const TInsert &i : inserts)
      db.ExecSQL(insertSql, names, i.Values, tr.get(), zef::TzefTransactionEnd::deNone);
    for (const TPenztargep &p : known)
      db.ExecSQL(QStringLiteral("update PENZTARGEPEK set NATSTATUS = 'U' where (PENZTARGEP_ID = :ID)"),
                 {QStringLiteral("ID")}, {Variant(p.PENZTARGEP_ID)}, tr.get(), zef::TzefTransactionEnd::deNone);
    // A register the service lists again is in use again: it can be edited and posted.
    for (int id : listedAgain)
      db.ExecSQL(QStringLiteral("update PENZTARGEPEK set NATSTATUS = 'V' where (PENZTARGEP_ID = :ID) and (NATSTATUS = 'U')"),
                 {QStringLiteral("ID")}, {Variant(id)}, tr.get(), zef::TzefTransactionEnd::deNone);
    db.CommitTransaction(tr.get(), true);
  } catch (const zef::Exception &e) {
    // The transaction may already have ended when the error arrives, so it is rolled back only
    // while active.
    if (tr->Active())
      db.RollbackTransaction(tr.get(), true);
    const QString text = e.Message();
    if (text.contains(QLatin1String("IDX_PENZTARGEPEK_APN"))) {
      // The duplicate id is cut out of the database's message: from ("APN" = 'A123') the pattern
      // captures 'A123' and the next step strips the quotes. Without a match the id stays empty,
      // but the duplicate is still reported.
      static const QRegularExpression rx(QStringLiteral("\\(\\s*\"?APN\"?\\s*=\\s*([^)]*)\\)"));
      const QRegularExpressionMatch m = rx.match(text);
      QString id = m.hasMatch() ? m.captured(1).trimmed() : QString();
      if (id.startsWith(QLatin1Char('\'')) && id.endsWith(QLatin1Char('\'')) && id.size() >= 2)
        id = id.mid(1, id.size() - 2);
      ZEF_RAISE(zef::EZEFException, QStringLiteral("Pénztárgép azonosító duplikálása!\r\r") + id.trimmed() +
                                      QStringLiteral(" azonosító már rögzítve van másik céghez."));
    }
    // Other database errors go on unchanged, with their own type and text.
    throw;
  }
  // Sent after the commit, so whoever reads the table on this event finds the new rows.
  TRegisterUi::SendEvent(QStringLiteral("PENZTARGEP"));
  // Two unknown and three added give (2 << 16) + 3 = 131075.
  return (unknown << 16) + added;
}
