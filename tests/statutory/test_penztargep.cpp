/*
 * Drives the cash-register data module, its list window and its editor against a local HTTPS
 * server that plays the tax service and a test database that holds the registers. A test sets the
 * status list and, if it needs one, the journal; the server records each request and answers from
 * them, and the results are read back from PENZTARGEPEK. The service address and the firm's
 * credentials live in process-wide instances, which are filled before each test. Tests that
 * refresh the table or open the windows run only when the test database is the process's main
 * connection, and skip themselves otherwise.
 */
#include "statutory/dm_penztargep.h"
#include "statutory/frm_penztargepek.h"
#include "statutory/frm_penztargepmod.h"
#include "statutory/statutorymodules.h"

#include "journalfixture.h"
#include "onlineinvoice/restparams.h"
#include "registers/registerstestdb.h"
#include "support/localhttpsserver.h"
#include "common/commonwindowtest.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "support/testcertificateauthority.h"

#include "common/feladasconfig.h"
#include "zef/database/zefdataset.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>
#include <zip.h>

using namespace journal;
using orvena::test::LocalHttpsServer;
using orvena::test::TestCertificateAuthority;
using zef::Variant;

namespace {

// Wraps the journal the way a download carries it: first in a signed container, then as the single
// entry of a zip archive built in memory. The archive is written into a growable libzip source,
// whose bytes are then copied out.
QByteArray zippedJournal(const QByteArray &AXml)
{
  const QByteArray p7b = signedContainer(AXml);
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t *src = zip_source_buffer_create(nullptr, 0, 0, &err);
  // Opening the archive hands the source over to it, and closing the archive releases it. This
  // extra reference keeps the bytes readable after zip_close and is given back by zip_source_free
  // at the end.
  zip_source_keep(src);
  zip_t *za = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  // The entry refers to the bytes of p7b without copying them, so p7b has to stay alive and
  // unchanged until zip_close has written the archive.
  zip_file_add(za, "0012.p7b", zip_source_buffer(za, p7b.constData(), zip_uint64_t(p7b.size()), 0), 0);
  // Only closing writes the archive into src; measuring or reading the source before this would
  // not give the finished zip.
  zip_close(za);
  zip_source_open(src);
  // The size is the position at the end of the source. The second seek goes back to the start,
  // without which the read would find nothing left.
  zip_source_seek(src, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(src);
  zip_source_seek(src, 0, SEEK_SET);
  QByteArray out(qsizetype(size), Qt::Uninitialized);
  zip_source_read(src, out.data(), zip_uint64_t(size));
  zip_source_close(src);
  zip_source_free(src);
  return out;
}

// Puts a result into a SOAP 1.2 reply with the function code OK. AInner is inserted as it is, so
// it must already be well-formed XML; an empty one gives a bare success reply, as used for the
// first part of a download.
QByteArray envelope(const QByteArray &AInner)
{
  return "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><Response>"
         "<result><funcCode>OK</funcCode></result>" + AInner + "</Response></env:Body></env:Envelope>";
}

// One register's entry with the range of file numbers on offer. Entries are simply joined to make
// a longer StatusList. The upper bound matters to the refresh: with 3 and 12, a new register is
// asked for file 12 alone.
QByteArray status(const char *AAPN, int AMin, int AMax)
{
  return QByteArray("<cashRegisterStatus><APNumber>") + AAPN + "</APNumber>"
         "<lastCommunicationDate>2026-12-01T10:00:00Z</lastCommunicationDate><lastFileDate>2026-12-01T10:00:00Z</lastFileDate>"
         "<minAvailableFileNumber>" + QByteArray::number(AMin) + "</minAvailableFileNumber><maxAvailableFileNumber>" +
         QByteArray::number(AMax) + "</maxAvailableFileNumber></cashRegisterStatus>";
}

// The order of the members matters: the server is built from Ca and its handler uses the mutex,
// the request list and the two reply texts, so they are declared before it and destroyed after it.
class PenztargepTest : public registerstest::RegistersDbTest
{
protected:
  QTemporaryDir Dir;
  TestCertificateAuthority Ca = TestCertificateAuthority::Make("Cash register CA");
  std::mutex M;
  QList<LocalHttpsServer::Request> Requests;
  // Joined status entries, read anew for each status request, so a change made between two calls
  // shows in the next one. Empty means that the service knows no register.
  QByteArray StatusList;
  QByteArray Journal; // the downloaded file's journal; empty: a site only
  // Chooses the reply by the end of the path: the status query gets StatusList, and any other
  // request is answered as a file download. The lock covers both the recording of the request and
  // the building of its reply.
  LocalHttpsServer Server{Ca, [this](const LocalHttpsServer::Request &r) {
                            std::lock_guard<std::mutex> lock(M);
                            Requests << r;
                            LocalHttpsServer::Reply reply;
                            if (r.Path.endsWith("queryCashRegisterStatus")) {
                              reply.Body = envelope("<cashRegisterStatusResult><cashRegisterStatusList>" + StatusList +
                                                    "</cashRegisterStatusList></cashRegisterStatusResult>");
                              return reply;
                            }
                            // A journal whose site has no street type.
                            const QByteArray inf =
                              block("INF",
                                    el("TNA", "Minta bolt") + el("TZC", "1051") + el("TCY", "Budapest") + el("TKN", "Fő") +
                                      el("TKJ", "") + el("THH", "12.") + el("DPH", "ABC-1000"),
                                    270, 620);
                            // The boundary named here must match the --x lines of the body: the
                            // first part is the SOAP envelope, the second the zipped journal.
                            reply.ContentType = "multipart/related; boundary=x";
                            reply.Body = "--x\r\n\r\n" + envelope("") + "\r\n--x\r\n\r\n" +
                                         zippedJournal(Journal.isEmpty() ? head() + inf + tail() : Journal) +
                                         "\r\n--x--\r\n";
                            return reply;
                          }};

  void SetUp() override
  {
    RegistersDbTest::SetUp();
    TStatutoryModules::Install();
    TPenztargepServiceSettings &s = TPenztargepServiceSettings::Instance();
    s.Url = Server.Url("");
    s.CaFile = Ca.WriteCaFile(Dir.path());
    // A complete set of credentials: the status query refuses to start when the signing password
    // is missing. The first eight digits of the tax number, 12345678, become the taxpayer id used
    // to read downloaded journals.
    TNOSInfo &nos = TFirmConfig::Instance().CurrentFirmNOSInfo;
    nos.NAVUSERLOGIN = QStringLiteral("tech");
    nos.NAVUSERPASSWORD = QStringLiteral("pw");
    nos.NAVUSERSIGNPASS = QStringLiteral("sign");
    nos.NAVUSEREXCHANGEPASS = QStringLiteral("exch");
    nos.NAVADOSZAM = QStringLiteral("12345678-2-42");
  }
  void TearDown() override
  {
    // The firm configuration outlives the fixture, so the credentials are cleared to keep them
    // from reaching a later test.
    TFirmConfig::Instance().CurrentFirmNOSInfo.Clear();
    RegistersDbTest::TearDown();
  }
  void AddRegister(const char *AAPN, int AFirm, const char *AStatus = "V")
  {
    // The first arg fills %1 with the firm. The two-argument call then fills the lowest markers
    // left: %2, which occurs twice and so gives both the APN and the name, and %3, the status.
    Exec(QStringLiteral("insert into PENZTARGEPEK (PENZTARGEP_ID, CEG_ID, APN, MEGNEVEZES, NATSTATUS) values "
                        "(gen_id(GEN_PENZTARGEPEK_ID, 1), %1, '%2', 'Kassza %2', '%3')")
           .arg(AFirm)
           .arg(QString::fromLatin1(AAPN), QString::fromLatin1(AStatus))
           .toUtf8()
           .constData());
  }
  // Reads one column as trimmed text, so blank padding does not affect the comparisons. The row is
  // found by APN alone, whatever its firm.
  QString Field(const char *AAPN, const char *AField)
  {
    return Value(QStringLiteral("select %1 from PENZTARGEPEK where APN = '%2'")
                   .arg(QString::fromLatin1(AField), QString::fromLatin1(AAPN))
                   .toUtf8()
                   .constData())
      .AsString()
      .trimmed();
  }
  bool IsMain() const { return zef::TZefDBControllers::Instance().MainController() == Controller.get(); }
};

} // namespace

TEST_F(PenztargepTest, RefreshAddsNewRegistersAndMarksTheUnlistedOnes)
{
  if (!IsMain())
    GTEST_SKIP() << "another connection is the main one in this process";
  AddRegister("B00000002", FirmID);
  AddRegister("C00000003", FirmID);
  // A is listed but not stored, so it is new; B is on both sides and stays as it is; C is stored
  // but not listed, so it becomes unknown.
  StatusList = status("A00000001", 3, 12) + status("B00000002", 1, 40);
  Tdm_Penztargep dm;
  const uint32_t r = dm.RefreshOPGDataFormOnline();
  // The result packs two counts: the low 16 bits hold the registers recorded, the high 16 bits
  // those marked unknown. One of each gives 0x00010001.
  EXPECT_EQ(r & 0xffff, 1u);
  EXPECT_EQ(r >> 16, 1u);
  EXPECT_EQ(Tfrm_Penztargepek::RefreshResultText(r), QStringLiteral("Rögzítve: 1, ismeretlen: 1 darab pénztárgép adat."));
  EXPECT_EQ(Field("A00000001", "NATSTATUS"), QStringLiteral("N"));
  EXPECT_EQ(Field("A00000001", "MEGNEVEZES"), QStringLiteral("A00000001"));
  EXPECT_EQ(Field("A00000001", "TELEPHELY"), QStringLiteral("Minta bolt"));
  EXPECT_EQ(Field("A00000001", "TELEP_IRSZ"), QStringLiteral("1051"));
  // The journal's street type is empty, and the address is joined without leaving a double space
  // in its place.
  EXPECT_EQ(Field("A00000001", "TELEP_CIM"), QStringLiteral("Fő 12."));
  EXPECT_EQ(Field("A00000001", "HARDVERTIPUS"), QStringLiteral("ABC-1000"));
  EXPECT_EQ(Field("C00000003", "NATSTATUS"), QStringLiteral("U"));
  EXPECT_EQ(Field("B00000002", "NATSTATUS"), QStringLiteral("V"));
  // The new register's latest file only.
  bool asked = false;
  for (const auto &req : Requests)
    asked |= req.Body.contains("<api:APNumber>A00000001</api:APNumber><api:fileNumberStart>12</api:fileNumberStart>"
                               "<api:fileNumberEnd>12</api:fileNumberEnd>");
  EXPECT_TRUE(asked);

  // Nothing changed at the service: nothing to do.
  StatusList = status("A00000001", 3, 12) + status("B00000002", 1, 40);
  EXPECT_EQ(dm.RefreshOPGDataFormOnline(), 1u << 16); // C stays unknown and is marked again
  for (uint32_t v : {0u, 2u, 3u << 16})
    EXPECT_FALSE(Tfrm_Penztargepek::RefreshResultText(v).isEmpty());
  EXPECT_EQ(Tfrm_Penztargepek::RefreshResultText(0), QStringLiteral("Nem történt pénztárgép adatváltozás!"));

  // C is listed again: it is confirmed again (no new download), and B, no longer listed, goes.
  StatusList = status("A00000001", 3, 12) + status("C00000003", 1, 9);
  const int requests = int(Requests.size());
  // Starts at a value that no refresh here yields, so the check below shows that the call really
  // wrote it.
  uint32_t restored = 99;
  // Only B, now marked unknown, is in the packed result. The return of C is reported through the
  // out parameter alone.
  EXPECT_EQ(dm.RefreshOPGDataFormOnline(&restored), 1u << 16);
  EXPECT_EQ(restored, 1u);
  EXPECT_EQ(Requests.size(), requests + 1) << "only the status list";
  EXPECT_EQ(Field("C00000003", "NATSTATUS"), QStringLiteral("V"));
  EXPECT_EQ(Field("B00000002", "NATSTATUS"), QStringLiteral("U"));
  EXPECT_EQ(Field("A00000001", "NATSTATUS"), QStringLiteral("N")) << "a new one stays new until its editor is saved";
  EXPECT_EQ(Tfrm_Penztargepek::RefreshResultText(1u << 16, 1),
            QStringLiteral("Ismeretlen: 1 darab pénztárgép adat.\r\nÚjra elérhető: 1 darab pénztárgép."));
  // Only a register that was unknown comes back; listing it once more changes nothing.
  StatusList = status("A00000001", 3, 12) + status("B00000002", 1, 40) + status("C00000003", 1, 9);
  // B comes back, yet the result is 0, so a caller that looks only at the return value would miss
  // it. The next call finds nothing to restore and sets the counter back to 0.
  EXPECT_EQ(dm.RefreshOPGDataFormOnline(&restored), 0u);
  EXPECT_EQ(restored, 1u); // B
  EXPECT_EQ(Tfrm_Penztargepek::RefreshResultText(0, 1), QStringLiteral("Újra elérhető: 1 darab pénztárgép."));
  EXPECT_EQ(dm.RefreshOPGDataFormOnline(&restored), 0u);
  EXPECT_EQ(restored, 0u);
  EXPECT_EQ(Value("select count(*) from PENZTARGEPEK where NATSTATUS = 'U'").AsInteger(), 0);
}

// A downloaded journal is read for the firm's own taxpayer id (the first eight digits of the
// connection's tax number), so its days are found; another taxpayer's openings are not.
TEST_F(PenztargepTest, DownloadedJournalsAreReadForTheFirmsTaxpayer)
{
  // Both passes download and unpack one file successfully, and data.TSZ is the firm's id in both.
  // Only the id inside the journal differs: 12345678 gives one tax day, 87654321 gives none.
  for (const char *tsz : {"12345678", "87654321"}) {
    SCOPED_TRACE(tsz);
    Journal = head() + lon("A00000001", tsz, 12) + con(7, tsz) + nfn(7, "2026-12-01", tsz, el("NSF", "1")) + tail();
    TPtgData data;
    data.APN = QStringLiteral("A00000001");
    data.FSN_From = 12;
    data.FSN_To = 12;
    QString msg;
    ASSERT_TRUE(Tdm_Penztargep::ReadNavOPGFiles(data, msg)) << msg.toStdString();
    EXPECT_EQ(data.TSZ, QStringLiteral("12345678"));
    ASSERT_EQ(data.PXDataArry.size(), 1);
    data.ReadTaxDays(msg, 0x1f);
    EXPECT_EQ(data.TaxDayArry.size(), qsizetype(QByteArray(tsz) == "12345678" ? 1 : 0)) << msg.toStdString();
  }
}

TEST_F(PenztargepTest, ARegisterOfAnotherFirmStopsTheRefreshWithNothingWritten)
{
  if (!IsMain())
    GTEST_SKIP() << "another connection is the main one in this process";
  Exec("insert into CEGEK (CEG_ID, CEGNEV, ADOSZAM, BIZONYLAT_EV) values (999, 'Másik Kft.', '11111111-1-11', 2026)");
  // A belongs to firm 999 but is listed for the current firm, which is the conflict. C is not
  // listed and would be marked unknown by a refresh that went through, so its unchanged V shows
  // that the error came before any write.
  AddRegister("A00000001", 999);
  AddRegister("C00000003", FirmID);
  StatusList = status("A00000001", 3, 12);
  Tdm_Penztargep dm;
  try {
    dm.RefreshOPGDataFormOnline();
    FAIL() << "no error";
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Pénztárgép azonosító duplikálása!\r\rA00000001 azonosító már rögzítve van másik céghez."));
  }
  EXPECT_EQ(Field("C00000003", "NATSTATUS"), QStringLiteral("V"));
  EXPECT_EQ(Value("select count(*) from PENZTARGEPEK").AsInteger(), 2);
}

TEST_F(PenztargepTest, CredentialsAndTheConnectionTest)
{
  // One missing credential is enough to refuse the call, and the unchanged request count shows
  // that this happens before the service is contacted.
  TFirmConfig::Instance().CurrentFirmNOSInfo.NAVUSERSIGNPASS.clear();
  const int before = int(Requests.size());
  try {
    Tdm_Penztargep::ReadNavOPGStatusList();
    FAIL() << "no error";
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Nincsenek megadva a NAV csatlakozási adatok!"));
  }
  EXPECT_EQ(int(Requests.size()), before); // no request at all

  // The connection test works with the parameters passed in, not with the firm's stored
  // credentials, which still lack the signing password here. The last check confirms it: the
  // request carries 87654321, the first eight digits of this tax number.
  TRestParams p;
  p.UserName = QStringLiteral("u");
  p.UserPassword = QStringLiteral("p");
  p.UserTAXNumber = QStringLiteral("87654321-1-11");
  p.UserSignKey = QStringLiteral("s");
  QString log;
  StatusList.clear();
  // An empty list still counts as a successful connection; only the text differs. One register is
  // named, several are only counted.
  ASSERT_TRUE(Tdm_Penztargep::TestNavOPGConntact(p, log));
  EXPECT_EQ(log, QStringLiteral("Nincs pénztárgép adat."));
  StatusList = status("A00000001", 1, 2);
  ASSERT_TRUE(Tdm_Penztargep::TestNavOPGConntact(p, log));
  EXPECT_EQ(log, QStringLiteral("\"A00000001\" azonosítójú pénztárgép megtalálva."));
  StatusList = status("B1", 1, 2) + status("A1", 1, 2);
  ASSERT_TRUE(Tdm_Penztargep::TestNavOPGConntact(p, log));
  EXPECT_EQ(log, QStringLiteral("2 darab pénztárgép megtalálva."));
  EXPECT_TRUE(Requests.last().Body.contains("<common:taxNumber>87654321</common:taxNumber>"));
}

TEST_F(PenztargepTest, RegisterHelpersAndOverrides)
{
  TPenztargep p;
  // The two helpers compare differently: a1 and A1 count as the same name for
  // IsDifferentMEGNEVEZES, while GetComboName shows both unless they match exactly. An empty name
  // counts as different.
  p.APN = QStringLiteral("A1");
  p.MEGNEVEZES = QStringLiteral("a1");
  EXPECT_FALSE(p.IsDifferentMEGNEVEZES());
  EXPECT_EQ(p.GetComboName(), QStringLiteral("a1 (A1)"));
  p.MEGNEVEZES = QStringLiteral("A1");
  EXPECT_EQ(p.GetComboName(), QStringLiteral("A1"));
  p.MEGNEVEZES.clear();
  EXPECT_TRUE(p.IsDifferentMEGNEVEZES());

  // Only what the register overrides is stored; everything else stays the year's.
  TPenztargepOverrides o;
  // The position in Values decides which account is overridden: 0 ends up in ArbevetelFksz and 6
  // in the bank card account, as the overwritten year settings show below.
  o.Values[0] = QStringLiteral("9111");
  o.Values[6] = QStringLiteral("3891");
  o.DefaultSimpleUser = 17;
  const QString xml = o.ToXml();
  const TPenztargepOverrides back = TPenztargepOverrides::Read(xml);
  EXPECT_EQ(back.Values, o.Values);
  EXPECT_EQ(back.DefaultSimpleUser, 17);
  TFeladasPenztargep year;
  year.Overwrite(xml);
  EXPECT_EQ(year.ArbevetelFksz, QStringLiteral("9111"));
  EXPECT_EQ(year.FizetesiModFksz->Bankkartya, QStringLiteral("3891"));
  EXPECT_EQ(year.PenztarFksz, QStringLiteral("381")); // the year's default
  EXPECT_TRUE(TPenztargepOverrides::Read(QString()).Values.join(QString()).isEmpty());
}

TEST_F(PenztargepTest, ListAndEditor)
{
  if (!IsMain())
    GTEST_SKIP() << "another connection is the main one in this process";
  orvena::test::TestWindowConfig config;
  AddRegister("A00000001", FirmID, "N");
  AddRegister("B00000002", FirmID, "U");
  Exec("update PENZTARGEPEK set UTOLSO_ZARAS = 42 where APN = 'A00000001'");
  auto w = zef::ZefuiCreateForm<Tfrm_Penztargepek>();
  zef::TzefDataSet *ds = w->seg_MAIN->DataSet();
  ASSERT_TRUE(ds && ds->Active());
  ASSERT_EQ(ds->RecordCount(), 2);
  EXPECT_FALSE(w->a_DB_INSERT->isVisible());
  EXPECT_EQ(w->a_DB_ReadNav->text(), QStringLiteral("Letölt"));
  EXPECT_EQ(ds->FieldByName(QStringLiteral("UTOLSO_ZARAS")).DisplayText(), QStringLiteral("0042"));
  // Whether editing is allowed depends on the current row, so the actions are validated again
  // after each move: A is new and may be edited, B is unknown and may not.
  ds->First();
  w->seg_MAIN->ValidateActions();
  EXPECT_TRUE(w->a_DB_EDIT->isEnabled());
  ds->Next();
  w->seg_MAIN->ValidateActions();
  EXPECT_FALSE(w->a_DB_EDIT->isEnabled()); // a register the service no longer lists
  // The font tells the states apart: row 1, the unknown B, is italic, and row 0, the new A, is
  // bold.
  const QVariant font = w->gr_DBCLIENT->Model()->OnGetCellLook(1, 0, Qt::FontRole);
  EXPECT_TRUE(font.value<QFont>().italic());
  EXPECT_TRUE(w->gr_DBCLIENT->Model()->OnGetCellLook(0, 0, Qt::FontRole).value<QFont>().bold());

  // The editor on the new register: saving makes it confirmed, with its overrides.
  ds->First();
  ds->Edit();
  auto *dm = qobject_cast<Tdm_Penztargep *>(w->DBProperties()->DataModule());
  ASSERT_TRUE(dm);
  // The data module is handed over through a global, so it must be set before the dialog is
  // created. The dialog then works on the list's own module and data set, whose row is already in
  // edit state.
  zef::ZefuiNextDataModule = dm;
  auto d = Tfrm_EBASEDBPANELDIALOG::CreateDialog<Tfrm_PenztargepMod>(nullptr, zef::TzefuiDialogMode::dmEdit);
  d->DBProperties()->DatabaseController = Controller.get();
  d->DBProperties()->SetStartingDBState(zef::TDataSetState::dsEdit);
  d->DBProperties()->_AddDataSet(ds);
  d->show();
  ASSERT_EQ(d->OverrideEdits.size(), size_t(TPenztargepOverrides::Items().size()));
  EXPECT_EQ(d->OverrideEdits[0]->placeholderText(), QStringLiteral("911")); // the year's default
  EXPECT_EQ(d->OverrideEdits[0]->toolTip(), QStringLiteral("Alap: 911"));
  d->OverrideEdits[2]->setText(QStringLiteral("3811"));
  // Validation also rewrites the list: the numbers are sorted and padded to two digits, so 3,1
  // becomes 01,03. A trailing comma, as in 1-3, below, is refused with a message.
  d->ed_NULLAAFASE->setText(QStringLiteral("3,1"));
  EXPECT_TRUE(d->ValidateCollectorList());
  EXPECT_EQ(d->ed_NULLAAFASE->text(), QStringLiteral("01,03"));
  d->ed_NULLAAFASE->setText(QStringLiteral("1-3,"));
  // The answer has to be arranged before the validation, which shows its message while it runs.
  orvena::test::AnswerNextMessage(QStringLiteral("OK"));
  EXPECT_FALSE(d->ValidateCollectorList());
  // Nothing validates this text explicitly, yet 05,06,09 is stored, so posting brings the list
  // into the same form. Posting also turns the status from N to V.
  d->ed_NULLAAFASE->setText(QStringLiteral("5,6,9"));
  d->cb_ZQQ_MARGO->setCurrentIndex(3);
  ASSERT_TRUE(d->PostData());
  d.reset();
  EXPECT_EQ(Field("A00000001", "NATSTATUS"), QStringLiteral("V"));
  EXPECT_EQ(Field("A00000001", "NULLAAFASE"), QStringLiteral("05,06,09"));
  EXPECT_EQ(Field("A00000001", "ZQQ_MARGO"), QStringLiteral("3"));
  const TPenztargepOverrides saved = TPenztargepOverrides::Read(Field("A00000001", "PARAMETERS"));
  EXPECT_EQ(saved.Values[2], QStringLiteral("3811"));
  EXPECT_TRUE(saved.Values[0].isEmpty()); // the placeholder default is never saved
}
