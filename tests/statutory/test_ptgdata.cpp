/*
 * Checks the path from a downloaded, zipped and signed journal file to the tax day totals built
 * from it. ZipToData unpacks a container into TPXData, CheckLength turns its result code into an
 * error, and ReadTaxDays walks the loaded files in order and gathers their receipts into days.
 * Further cases cover the collector lists, customer records and rates used on the way, the saving
 * of XML copies, and a download that needs more than one request. The save folder is a setting
 * shared by the TPXData objects, so the test that sets it also clears it.
 */
#include "statutory/ptgdata.h"

#include "journalfixture.h"
#include "statutory/ptgclient.h"
#include "support/localhttpsserver.h"
#include "support/testcertificateauthority.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

using namespace journal;
using orvena::test::LocalHttpsServer;
using orvena::test::TestCertificateAuthority;

namespace {

const QByteArray kTSZ = "12345678";

// DER: a length in its short or long form.
QByteArray derLength(int n)
{
  // Lengths up to 127 fit in one byte. From 128 a lead byte tells how many length bytes follow:
  // 200 is 81 C8 and 300 is 82 01 2C, high byte first. Two bytes suffice up to 65535, which is the
  // limit of this helper.
  if (n < 128)
    return QByteArray(1, char(n));
  if (n < 256)
    return QByteArray("\x81", 1) + char(n);
  return QByteArray("\x82", 1) + char(n >> 8) + char(n & 0xff);
}
// Tag, length and content in one piece. Calls are nested from the inside out, because each outer
// length counts the finished bytes of what it holds: der(0x02, "\x05") is 02 01 05.
QByteArray der(uint8_t ATag, const QByteArray &AContent) { return char(ATag) + derLength(int(AContent.size())) + AContent; }
// The shape of a signed container without any signature: SEQUENCE { OID, [0] { SEQUENCE {
// INTEGER, SET, SEQUENCE { OID, [0] { OCTET STRING payload } } } } }.
QByteArray unsignedP7b(const QByteArray &APayload)
{
  const QByteArray oid = der(0x06, QByteArray("\x2a\x86\x48\x86\xf7\x0d\x01\x07\x02", 9));
  // The payload sits in an OCTET STRING, tag 0x04, inside the tagged [0] element. This is the
  // piece the reader has to find; the levels around it only have to be well formed.
  const QByteArray content = der(0x30, der(0x06, QByteArray("\x2a\x86\x48\x86\xf7\x0d\x01\x07\x01", 9)) +
                                          der(0xa0, der(0x04, APayload)));
  const QByteArray signedData = der(0x30, der(0x02, QByteArray(1, '\x01')) + der(0x31, QByteArray()) + content);
  return der(0x30, oid + der(0xa0, signedData));
}

// Builds a zip archive with one entry wholly in memory and returns its bytes.
QByteArray zipOf(const QString &AEntry, const QByteArray &AContent)
{
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t *src = zip_source_buffer_create(nullptr, 0, 0, &err);
  // Closing the archive gives up its hold on the source. This extra reference keeps the source
  // alive so that the finished bytes can be read back below; zip_source_free at the end releases
  // it.
  zip_source_keep(src);
  zip_t *za = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  if (!AEntry.isEmpty()) {
    // libzip does not copy this buffer and reads it only in zip_close. The bytes therefore have to
    // stay in place until the archive is closed, and may be deleted only after that. The 0 passed
    // with the buffer tells libzip not to free it.
    QByteArray *copy = new QByteArray(AContent);
    zip_source_t *file = zip_source_buffer(za, copy->constData(), zip_uint64_t(copy->size()), 0);
    zip_file_add(za, AEntry.toUtf8().constData(), file, ZIP_FL_ENC_UTF_8);
    zip_close(za);
    delete copy;
  } else
    zip_close(za);
  // The size is found by seeking to the end and asking for the position; the source must then go
  // back to the start before it is read.
  zip_source_open(src);
  zip_source_seek(src, 0, SEEK_END);
  const zip_int64_t size = zip_source_tell(src);
  zip_source_seek(src, 0, SEEK_SET);
  QByteArray out(qsizetype(size), Qt::Uninitialized);
  zip_source_read(src, out.data(), zip_uint64_t(size));
  zip_source_close(src);
  zip_source_free(src);
  return out;
}


} // namespace

TEST(PtgData, CollectorListsNormalise)
{
  struct Case
  {
    const char *text, *range, *list;
  };
  // Each text goes through both functions: range is the short form, list the one with every number
  // written out. Numbers get two digits, blanks are dropped, a reversed range is turned round and
  // an empty text stays valid. A neighbouring pair is joined when it is the whole text, as 8,9 to
  // 08-09, but stays apart in 5,6,9.
  const Case cases[] = {{"1-3,7", "01-03,07", "01,02,03,07"}, {"5,6,9", "05,06,09", "05,06,09"},
                        {"8,9", "08-09", "08,09"},              {"1,2,3,4", "01-04", "01,02,03,04"},
                        {"3-1", "01-03", "01,02,03"},           {" 10 - 12 , 24", "10-12,24", "10,11,12,24"},
                        {"", "", ""}};
  for (const Case &c : cases) {
    QString r = QString::fromLatin1(c.text), l = r;
    EXPECT_TRUE(NormalizeGyujtokRange(r)) << c.text;
    EXPECT_EQ(r, QString::fromLatin1(c.range)) << c.text;
    EXPECT_TRUE(NormalizeGyujtokList(l)) << c.text;
    EXPECT_EQ(l, QString::fromLatin1(c.list)) << c.text;
  }
  // Refused texts are left as they were, so the caller can show the user what was typed. The cases
  // are a number of three digits, an empty item, a range with three ends, a letter and a range
  // without a start.
  for (const char *bad : {"100", "1,,2", "1-2-3", "a", "-1"}) {
    QString t = QString::fromLatin1(bad);
    EXPECT_FALSE(NormalizeGyujtokRange(t)) << bad;
    EXPECT_EQ(t, QString::fromLatin1(bad));
    EXPECT_FALSE(NormalizeGyujtokList(t)) << bad;
  }
  // Membership of a collector: a range holds every number inside it, a number is no
  // substring match ("1" is not in "10-12", "12" is not in "01,02").
  struct Member
  {
    const char *list, *collector;
    bool in;
  };
  // Items are compared as numbers, so 15 is found in 10-22 though it is not written there. A list
  // or collector that is not a number simply gives false, and so does an empty list.
  const Member members[] = {{"10-22", "15", true}, {"01,04,10-22,24", "04", true}, {"01,04,10-22,24", "23", false},
                            {"10-12", "1", false}, {"01,02", "12", false},         {"05,07", "07", true},
                            {"", "05", false},     {"a-b", "05", false},           {"10-22", "x", false}};
  for (const Member &m : members)
    EXPECT_EQ(GyujtokContains(QString::fromLatin1(m.list), QString::fromLatin1(m.collector)), m.in)
        << m.list << " / " << m.collector;
}

TEST(PtgData, CustomerRatesAndTotals)
{
  TPXData::TVED v;
  v.NAM = QStringLiteral("Kovács");
  v.ASZ = QStringLiteral("12345678");
  const QString data = v.ToData();
  // The record starts with the lengths of its seven fields, followed by the values with nothing
  // between them. Kovács counts as 6, so lengths are in characters, not in UTF-8 bytes.
  EXPECT_TRUE(data.startsWith(QStringLiteral("6;0;0;0;0;0;8;Kovács12345678")));
  TPXData::TVED back;
  ASSERT_TRUE(back.FromData(data));
  EXPECT_EQ(back.ToData(), data);
  // The last length claims 9 characters where 8 are left. A failed read also empties the record,
  // so back does not keep the customer it held from the successful read before.
  EXPECT_FALSE(back.FromData(QStringLiteral("6;0;0;0;0;0;9;Kovács12345678")));
  EXPECT_TRUE(back.IsEmpty());
  EXPECT_EQ(v.ToString(), QStringLiteral("Kovács (12345678);   ,  "));

  struct R
  {
    const char *text;
    TDevRate rate;
  };
  // A rate is an integer in millionths, and both comma and point are taken as the decimal sign.
  // Exact halves go to the even neighbour: 1.0000005 is 1000000.5 and becomes 1000000, 1.0000015
  // is 1000001.5 and becomes 1000002. Just above the half, 1.00000051 goes up to 1000001.
  for (const R &r : {R{"385,12", 385120000}, R{"1.0000005", 1000000}, R{"1.0000015", 1000002},
                     R{"0.0000025", 2}, R{"1.00000051", 1000001}, R{"400", 400000000}}) {
    TDevRate got = 0;
    ASSERT_TRUE(TextToDevRate(QString::fromLatin1(r.text), got)) << r.text;
    EXPECT_EQ(got, r.rate) << r.text;
  }
  TDevRate bad = 0;
  EXPECT_FALSE(TextToDevRate(QStringLiteral("abc"), bad));

  // Foreign-currency entries of one code merge and take the rate of their sums.
  TPXData::TDRC a, b;
  a.FEVArry << TPXData::TFEV{QStringLiteral("EUR"), Currency(10), 400000000, Currency(4000)};
  b.FEVArry << TPXData::TFEV{QStringLiteral("EUR"), Currency(20), 385000000, Currency(7700)}
            << TPXData::TFEV{QStringLiteral("USD"), Currency(5), 350000000, Currency(1750)};
  // EUR adds up to 30 for 11700, so the new rate is 11700 / 30 = 390. The mean of the two rates
  // would be 392.5 and would not fit the sums. USD has no partner in a and is appended.
  a.IncData(b);
  ASSERT_EQ(a.FEVArry.size(), 2);
  EXPECT_EQ(a.FEVArry[0].CAM, Currency(30));
  EXPECT_EQ(a.FEVArry[0].CFT, Currency(11700));
  EXPECT_EQ(a.FEVArry[0].CRA, 390000000);
  EXPECT_EQ(a.FEVArry_IndexOf(QStringLiteral("USD")), 1);
  // Currency codes are compared with their letter case, and -1 means not found.
  EXPECT_EQ(a.FEVArry_IndexOf(QStringLiteral("usd")), -1);
}

TEST(PtgData, ContainerChain)
{
  const QByteArray journal = head() + "<x/>" + tail();
  struct Case
  {
    QByteArray stream;
    int result;
  };
  const QByteArray longPayload(300, 'j');
  // A positive result is the payload's size. The negative ones tell how far unpacking got: -1 no
  // entry in the archive, -2 an entry that is not a .p7b, -3 an empty entry, -4 no payload inside
  // the container. Input that is empty or not a zip gives 0. The extension may be in upper case,
  // since y.P7B gets past the name check, and the 300 byte payload needs a length in the long
  // form.
  const Case cases[] = {{zipOf(QStringLiteral("X.p7b"), signedContainer(journal)), int(journal.size())},
                        {zipOf(QStringLiteral("x.xml"), signedContainer(journal)), -2},
                        {QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'), -1},
                        {zipOf(QStringLiteral("y.P7B"), QByteArray()), -3},
                        {zipOf(QStringLiteral("z.p7b"), der(0x30, der(0x02, "\x05"))), -4},
                        {zipOf(QStringLiteral("l.p7b"), signedContainer(longPayload)), 300},
                        {QByteArray(), 0},
                        {QByteArray("not a zip at all"), 0}};
  // A container's signature must hold: one without any, or one whose journal was changed
  // after signing, is refused with the file's name.
  QByteArray tampered = signedContainer(journal);
  // The replacement has the same length, so every length in the container still fits and only the
  // signature stops matching.
  tampered.replace("<x/>", "<y/>");
  // The reason is told in Hungarian alone, without the library's own text.
  for (const auto &[bad, reason] : {std::pair{unsignedP7b(journal), QStringLiteral("nem PKCS #7 szerkezet")},
                                    std::pair{tampered, QStringLiteral("az aláírás érvénytelen")}}) {
    QByteArray bytes = zipOf(QStringLiteral("0009.p7b"), bad);
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    TPXData px;
    px.Clear();
    // A refused signature is reported as 0 with no data, and the text for the user comes back in
    // FileName. CheckLength then raises that text, so the two calls belong together and FileName
    // is a real file name only when the result is not 0.
    px.DataLen = TPtgData::ZipToData(b, px.Data, px.FileName);
    EXPECT_EQ(px.DataLen, 0);
    EXPECT_TRUE(px.Data.isEmpty());
    try {
      px.CheckLength();
      ADD_FAILURE() << "accepted";
    } catch (const std::exception &e) {
      EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
        QStringLiteral("NAV P7B adatfeldolgozáskor hiba!\rA(z) 0009.p7b naplófájl aláírása nem megfelelő, a fájl nem "
                       "dolgozható fel! (%1)").arg(reason)))
        << e.what();
    }
  }
  for (const Case &c : cases) {
    QByteArray bytes = c.stream;
    QBuffer b(&bytes);
    b.open(QIODevice::ReadOnly);
    QByteArray data;
    QString name;
    EXPECT_EQ(TPtgData::ZipToData(b, data, name), c.result) << name.toStdString();
    if (c.result > 0) {
      EXPECT_EQ(data.size(), c.result);
    }
    if (c.result == 0) {
      // With result 0 the name carries the reason, so it must not be empty.
      EXPECT_FALSE(name.isEmpty());
    }
  }
  QByteArray empty;
  QBuffer b(&empty);
  b.open(QIODevice::ReadOnly);
  QByteArray data;
  QString name;
  TPtgData::ZipToData(b, data, name);
  EXPECT_EQ(name, QStringLiteral("Tömörített csatolmány adat mérete nulla!"));

  // 0x82 0x01 0x00 is a length of 256.
  int start = -1, size = -1;
  ASSERT_TRUE(TPtgData::ASNFindOCTStr(QByteArray("\x04\x82\x01\x00", 4) + QByteArray(256, 'a'), start, size));
  // The payload starts after the tag and three length bytes, at offset 4. Start and size are
  // positions in the array passed in.
  EXPECT_EQ(start, 4);
  EXPECT_EQ(size, 256);
  // A length beyond the data is no payload.
  EXPECT_FALSE(TPtgData::ASNFindOCTStr(QByteArray("\x04\x82\x01\x00", 4) + QByteArray(20, 'a'), start, size));

  TPXData px;
  px.Clear();
  // For the negative codes CheckLength raises one common message, in which only the code differs.
  for (int code : {-1, -2, -3, -4}) {
    px.DataLen = code;
    try {
      px.CheckLength();
      FAIL();
    } catch (const std::exception &e) {
      EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("NAV P7B adatfeldolgozáskor hiba!\rErrorcode: %1").arg(code));
    }
  }
  px.Data = journal;
  // The number is read from Data. DataLen still holds -4 from the loop above and plays no part in
  // it.
  px.Read_Semaver();
  EXPECT_EQ(px.Semaver, 7);
}

TEST(PtgData, TaxDaysAcrossFiles)
{
  // Day 5 opens in the first file and closes in the second; day 6 opens and closes in the second.
  const QByteArray day5Receipts =
    receipt("NYN", "N1", kTSZ, su("100", "C") + su("27", "a"), "127", drc("127")) +
    receipt("NYN", "N2", kTSZ, su("100", "E07") + su("50", "E05") + su("9", "X"), "159", drc("59", "100")) +
    receipt("NYN", "N3", "87654321", su("1000", "C"), "1000", drc("1000")) +    // another taxpayer's
    receipt("NYN", "N4", kTSZ, su("500", "C"), "500", drc("500"), {}, true) +     // cancelled
    receipt("VBN", "V1", kTSZ, su("200", "B"), "200", drc("200"), {}, false, "GJ") + // no customer: summed
    receipt("VBN", "V2", kTSZ, su("300", "C"), "300", drc("300"),
            el("VED", el("NAM", "Minta Kft.") + el("IRS", "1111") + el("TEL", "Budapest") + el("ASZ", "11111111"))) +
    receipt("ESN", "E1", kTSZ, su("40", "D"), "40", drc("40"));
  // This file opens day 5 and ends without closing it, so its receipts have to be carried over to
  // the next file.
  const QByteArray f1 = head() + lon("A12345678", kTSZ, 1) + con(5, kTSZ) +
                        pjn(kTSZ, el("CRO", el("FE1", "20000") + el("FE2", "0")) + el("IRN", "2") + el("ZQQ", "    Termék") +
                                    el("SEL", el("FE1", "0"))) +
                        day5Receipts + tail();
  // S1 comes before the closing of day 5 and so belongs to that day, although its opening is in
  // the other file. N9 follows the opening of day 6 and must not be added to day 5.
  const QByteArray f2 =
    head() + lon("A12345678", kTSZ, 2) + receipt("SZN", "S1", kTSZ, su("60", "C"), "60", drc("60")) +
    nfn(5, "2026-12-01", kTSZ, el("NSF", "1234,5") + el("NNS", "4") + el("GYF", el("GYJ", "01") + el("GYE", "0") + el("GYJ", "02") + el("GYE", "100"))) +
    con(6, kTSZ) + receipt("NYN", "N9", kTSZ, su("10", "C"), "10", drc("10")) + nfn(6, "2026-12-02", kTSZ, el("NSF", "10")) + tail();

  TPtgData p;
  p.TSZ = QString::fromLatin1(kTSZ);
  // E amounts whose collector is in this list are summed as E0 instead of E. ZQQ_Margo is the
  // number of leading characters cut from printed lines, here the four blanks before Termék.
  p.NullaAfasEGyujtok = QStringLiteral("05,07");
  p.ZQQ_Margo = 4;
  // The files are added in the wrong order on purpose. Without the sort by name the closing of day
  // 5 would be read before its opening.
  p.PXDataArry << file(f2, QStringLiteral("b.p7b")) << file(f1, QStringLiteral("a.p7b"));
  TPtgData::PXDataArry_SortForFileName(p.PXDataArry);
  QString msg;
  // A kind mask of 0 reads receipts of every kind.
  ASSERT_TRUE(p.ReadTaxDays(msg, 0)) << msg.toStdString();
  EXPECT_TRUE(msg.isEmpty()) << msg.toStdString();
  ASSERT_EQ(p.TaxDayArry.size(), 2);
  const TTaxDay &d = p.TaxDayArry[0];
  EXPECT_EQ(d.Num, 5);
  EXPECT_EQ(d.Date, QDate(2026, 12, 1));
  EXPECT_EQ(d.DEV, QStringLiteral("HUF"));
  // 127 + 159 = 286; the 1000 of the other taxpayer and the 500 of the cancelled receipt are left
  // out. The 9 coded X counts in this total but in none of the sums checked below: 100 + 27 + 150
  // = 277.
  EXPECT_EQ(d.NYN.SUM, Currency(286)); // N1 + N2
  EXPECT_EQ(d.NYN.SU.C, Currency(100));
  EXPECT_EQ(d.NYN.SU.A, Currency(27));
  EXPECT_EQ(d.NYN.SU.E0, Currency(150)); // E07 and E05 are in the 0 % list
  EXPECT_EQ(d.NYN.SU.E, Currency(0));
  // 127 from N1 and 59 from N2 make 186, while the second amount of N2 goes to FE2.
  EXPECT_EQ(d.NYN.DRC.FE1, Currency(186));
  EXPECT_EQ(d.NYN.DRC.FE2, Currency(100));
  EXPECT_EQ(d.GJG.SUM, Currency(200));
  ASSERT_EQ(d.VBN.size(), 1);
  EXPECT_EQ(d.VBN[0].VED.NAM, QStringLiteral("Minta Kft."));
  EXPECT_EQ(d.VBN[0].VED.ASZ, QStringLiteral("11111111"));
  ASSERT_EQ(d.ESN.size(), 1);
  EXPECT_EQ(d.ESN[0].SU.D, Currency(40));
  ASSERT_EQ(d.SZN.size(), 1);
  EXPECT_EQ(d.SZN[0].SZS, QStringLiteral("S1"));
  // Amounts use the no-break space both between thousands and before the unit, so these texts must
  // be compared with that character and not with a plain blank.
  const QChar nb(0x00A0);
  EXPECT_TRUE(d.Info_PJN.contains(QStringLiteral("Nyitó pénzkészlet\r\n- Készpénz: 20") + nb + QStringLiteral("000") + nb + QStringLiteral("HUF")))
    << d.Info_PJN.toStdString();
  EXPECT_TRUE(d.Info_PJN.contains(QStringLiteral("Megszakított nyugták száma: 2") + nb + QStringLiteral("db")));
  EXPECT_TRUE(d.Info_PJN.contains(QStringLiteral("|*** Nyomtatott bizonylat *******\r\n| Termék\r\n")));
  EXPECT_FALSE(d.Info_PJN.contains(QStringLiteral("Értékesítéshez"))); // all zero: no trace
  // The journal's 1234,5 is shown with two decimals, while whole amounts such as the 20 000 above
  // are shown with none.
  EXPECT_TRUE(d.Info_NFN.contains(QStringLiteral("Forgalom bruttó összesen: 1") + nb + QStringLiteral("234,50") + nb + QStringLiteral("HUF")))
    << d.Info_NFN.toStdString();
  EXPECT_TRUE(d.Info_NFN.contains(QStringLiteral("Forgalom gyűjtők szerint:\r\n-02: 100") + nb + QStringLiteral("HUF")));
  // Collector 01 has a zero amount and gets no line.
  EXPECT_FALSE(d.Info_NFN.contains(QStringLiteral("-01:")));
  EXPECT_EQ(p.TaxDayArry[1].Num, 6);
  EXPECT_EQ(p.TaxDayArry[1].NYN.SUM, Currency(10));

  // Only the kinds asked for.
  ASSERT_TRUE(p.ReadTaxDays(msg, TaxDayReceipt(itESN)));
  // A new read replaces the earlier result. The days are still all there, but the kinds left out
  // of the mask stay at zero or empty.
  EXPECT_EQ(p.TaxDayArry[0].NYN.SUM, Currency(0));
  EXPECT_EQ(p.TaxDayArry[0].ESN.size(), 1);
  EXPECT_TRUE(p.TaxDayArry[0].VBN.isEmpty());

  // Closed days for the pickers, and the first and last day of the files.
  QStringList items;
  QList<int> objects;
  p.GetTaxDayList(items, objects);
  EXPECT_EQ(items, (QStringList{QStringLiteral("5 (2026-12-01)"), QStringLiteral("6 (2026-12-02)")}));
  EXPECT_EQ(objects, (QList<int>{2, 2}));
  TPXData::TFilterInfo first, last;
  // The first day is taken from the first file and the last from the last one, so the array has to
  // be sorted already. FileNum 1 is the number given in the log line of a.p7b.
  ASSERT_TRUE(TPtgData::PXDataArry_GetFilterInfo(p.PXDataArry, first, last));
  EXPECT_EQ(first.TaxDayNum, 5);
  EXPECT_EQ(first.FileNum, 1);
  EXPECT_EQ(first.Date, QDate(2026, 12, 1));
  EXPECT_EQ(first.TSZ, QString::fromLatin1(kTSZ));
  EXPECT_EQ(last.TaxDayNum, 6);
}

TEST(PtgData, ReadingErrorsAreCollectedPerFile)
{
  TPtgData p;
  p.TSZ = QString::fromLatin1(kTSZ);
  QString msg;
  // A second opening while day 5 is open; then a closing whose number is not the opening's.
  p.PXDataArry << file(head() + con(5, kTSZ) + con(6, kTSZ) + tail(), QStringLiteral("a.p7b"))
               << file(head() + con(7, kTSZ) + nfn(8, "2026-12-03", kTSZ, el("NSF", "1")) + tail(), QStringLiteral("b.p7b"))
               << file(head() + con(9, kTSZ) + nfn(9, "2026-12-04", kTSZ, el("NSF", "1")) + con(10, kTSZ) + tail(),
                       QStringLiteral("c.p7b"));
  // One bad file does not stop the reading: each problem is added to msg and the next file is
  // tried, but the return value is false even though a day was read. Callers have to look at both.
  EXPECT_FALSE(p.ReadTaxDays(msg, 0));
  EXPECT_TRUE(msg.contains(QStringLiteral("- Le nem zárt adóügyi napra (5) rányítás (6)! 430\r\na.p7b\r\n"))) << msg.toStdString();
  // Both messages name position 430, because in each file the offending element follows the same
  // head and one opening with a one-digit number.
  EXPECT_TRUE(msg.contains(QStringLiteral("Zárás sorszáma nem azonos a 7 nyítás sorszámmal, pos: 430"))) << msg.toStdString();
  // The third file's day is read; its open day 10 is reported, not lost silently.
  ASSERT_EQ(p.TaxDayArry.size(), 1);
  EXPECT_EQ(p.TaxDayArry[0].Num, 9);
  EXPECT_TRUE(msg.contains(QStringLiteral("A(z) 10. adóügyi nap nincs lezárva"))) << msg.toStdString();
}

TEST(PtgData, SavedCopiesStayInTheirFolder)
{
  QTemporaryDir dir;
  // Sets the folder for all TPXData objects, including those made later. An empty text switches
  // saving off.
  TPtgData::RefreshPXDataClassVariant(dir.path() + QStringLiteral("/naplo/"));
  TPXData px = file(head() + tail(), QStringLiteral("0001.p7b"));
  EXPECT_EQ(px.GetXmlFileName(), dir.path() + QStringLiteral("/naplo/0001.xml"));
  ASSERT_TRUE(px.SaveDataToFileIf(QStringLiteral("hiba")));
  QFile f(dir.path() + QStringLiteral("/naplo/0001.xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The text passed to the save is added after the journal as an XML comment on a line of its own.
  EXPECT_TRUE(f.readAll().endsWith("\r\n<!-- hiba -->"));
  // The name comes from inside a downloaded archive, so it must be a plain file name. Parent
  // folders, absolute paths and separators of either kind give an empty path, and saving then
  // returns false without writing.
  for (const char *name : {"../escape.p7b", "/tmp/abs.p7b", "a/b.p7b", "..\\x.p7b"}) {
    px.FileName = QString::fromLatin1(name);
    EXPECT_TRUE(px.GetXmlFileName().isEmpty()) << name;
    EXPECT_FALSE(px.SaveDataToFile(QString())) << name;
  }
  EXPECT_FALSE(QFile::exists(dir.path() + QStringLiteral("/escape.xml")));
  // The setting would outlast this test and make later ones write into a folder that is gone. The
  // check below also shows that it acts on an object made before the change.
  TPtgData::RefreshPXDataClassVariant(QString());
  px.FileName = QStringLiteral("0002.p7b");
  EXPECT_FALSE(px.SaveDataToFileIf(QString())); // saving off
}

TEST(PtgData, DownloadGoesOnUntilEveryFileIsSent)
{
  QTemporaryDir dir;
  const TestCertificateAuthority ca = TestCertificateAuthority::Make();
  int calls = 0;
  QList<QByteArray> bodies;
  // The handler uses calls and bodies by reference, so both are declared before the server and
  // outlive it.
  LocalHttpsServer server(ca, [&](const LocalHttpsServer::Request &r) {
    bodies << r.Body;
    ++calls;
    LocalHttpsServer::Reply reply;
    // First answer: files 5 and 6 (6 is broken), not all sent; second: file 7.
    QList<QByteArray> files;
    const bool first = calls == 1;
    if (first)
      files << zipOf(QStringLiteral("0005.p7b"), signedContainer(head() + con(5, kTSZ) + tail()))
            << zipOf(QStringLiteral("0006.xml"), QByteArray("x"));
    else
      files << zipOf(QStringLiteral("0007.p7b"), signedContainer(head() + nfn(5, "2026-12-01", kTSZ, el("NSF", "1")) + tail()));
    // The elements carry no namespace prefix here, unlike in the client's own tests, so the answer
    // has to be read by local element names.
    const QByteArray root =
      "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\"><env:Body><QueryCashRegisterFileDataResponse>"
      "<result><funcCode>OK</funcCode></result><cashRegisterFileDataResult><allFilesSent>" +
      QByteArray(first ? "false" : "true") + "</allFilesSent></cashRegisterFileDataResult>"
      "</QueryCashRegisterFileDataResponse></env:Body></env:Envelope>";
    // There is no start parameter and no Content-ID. The first part is then the root, and the rest
    // are files in the order they come.
    QByteArray body = "--b\r\nContent-Type: application/xop+xml\r\n\r\n" + root + "\r\n";
    for (const QByteArray &f : files)
      body += "--b\r\nContent-Type: application/octet-stream\r\n\r\n" + f + "\r\n";
    reply.Body = body + "--b--\r\n";
    reply.ContentType = "multipart/related; boundary=b";
    return reply;
  });
  TPTGClientV1 client(0);
  client.BaseUrl = server.Url("");
  client.CaFile = ca.WriteCaFile(dir.path());
  TPtgData p;
  p.TSZ = QString::fromLatin1(kTSZ);
  QString msg;
  // The whole call succeeds although file 6 is unusable; that problem is only told in msg.
  ASSERT_TRUE(p.ReadNavOPGFiles(client, QStringLiteral("A12345678"), 5, 7, msg)) << msg.toStdString();
  EXPECT_EQ(calls, 2);
  // The answer to 5-7 held two files, so the next request starts at 5 + 2 = 7. The broken file
  // counts as received; asking for it again would bring the same answer without end.
  EXPECT_TRUE(bodies[1].contains("<api:fileNumberStart>7</api:fileNumberStart>"));
  ASSERT_EQ(p.PXDataArry.size(), 2);
  EXPECT_EQ(p.PXDataArry[0].FileName, QStringLiteral("0005.p7b"));
  EXPECT_EQ(p.PXDataArry[0].Semaver, 7);
  // The line break inside the error text becomes a blank, so that each problem stays on one line
  // after its file number. The code is -2 because the entry is named .xml.
  EXPECT_TRUE(msg.startsWith(QStringLiteral("Probléma A12345678 pénztárgép naplófájl lekérdezésekor:\r\n- 6: NAV P7B adatfeldolgozáskor hiba! Errorcode: -2")))
    << msg.toStdString();
  QString days;
  // File 5 opens day 5 and file 7 closes it. With file 6 missing between them the day can still be
  // read.
  ASSERT_TRUE(p.ReadTaxDays(days, 0));
  ASSERT_EQ(p.TaxDayArry.size(), 1);
  EXPECT_EQ(p.TaxDayArry[0].Num, 5);
}
