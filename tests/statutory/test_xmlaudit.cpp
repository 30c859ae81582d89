/*
 * Checks the XML audit export from the pairing of ledger lines up to the wizard that runs it. The
 * first tests need no database: they feed hand-made lines to the preparer and call the static
 * checks for account numbers, account lists and parameters. The database tests share a fixture
 * that fills a small ledger through SQL, builds a job with fixed parameters and reads back the
 * file it wrote. The expected texts follow from the ids, dates and names set in that fixture, so a
 * change there must be carried over to the expected file and messages. The last two tests drive
 * the wizard over the same ledger and need the fixture's connection to be the main one.
 */
#include "statutory/xmlauditexport.h"
#include "statutory/xmlaudittetelek.h"

#include "registers/registerstestdb.h"
#include "zef/ui/sheetreader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zef::Currency;

namespace {

// Builds one ledger line. Journal name, serial number and BizID are fixed, and the document number
// comes from the group, so group 1 gives "B-1"; the error checks below rely on these values. An
// empty account string means that side of the line is not filled. The parsed amount and rate are
// dereferenced unchecked, so both must be valid numbers.
TXMLAuditLine auditLine(int AGroup, int ALine, const char *ADebit, const char *ACredit, const char *AAmount,
                        const char *AKulcs = nullptr)
{
  TXMLAuditLine l;
  l.BizID = 1;
  l.GazdCsop = AGroup;
  l.TetID = ALine;
  l.NaploNev = QStringLiteral("VEGYES");
  l.NaploSorszam = 7;
  l.Bizonylatszam = QStringLiteral("B-%1").arg(AGroup);
  l.Tartozik = QString::fromLatin1(ADebit);
  l.Kovetel = QString::fromLatin1(ACredit);
  l.Osszeg = *Currency::Parse(QString::fromLatin1(AAmount));
  l.Kerekites = 2;
  // Presence of a rate is kept apart from its value: "0" gives a line with a 0 % rate, while a
  // null pointer gives a line without any rate.
  l.HasKulcs = AKulcs != nullptr;
  if (AKulcs) {
    l.Kulcs = *Currency::Parse(QString::fromLatin1(AKulcs));
    l.Afakulcs = XMLAuditAfakulcsText(l.Kulcs, QString());
  }
  return l;
}

// Flattens the records to "debit/credit:amount" texts joined by spaces, such as "311/911:100
// 311/467:27". One string comparison thus covers accounts, amounts, number of records and their
// order.
QString pairs(const std::vector<TTetelRecord> &AItems)
{
  QStringList s;
  for (const TTetelRecord &r : AItems)
    s << QStringLiteral("%1/%2:%3").arg(r.Tartozik, r.Kovetel, r.Osszeg.ToString());
  return s.join(u' ');
}

} // namespace

// The pairing of single-sided lines with the one account of the other side.
TEST(XMLAuditTetelek, PairsSingleSidedLinesAndReportsGroupsThatCannotBePaired)
{
  // Lines go in, Pairs is the expected output in the format of pairs(), and Errors is the exact
  // number of errors expected for the whole input.
  struct Case
  {
    const char *Name;
    std::vector<TXMLAuditLine> Lines;
    const char *Pairs;
    int Errors;
  };
  // In the first case the debit of 127 on 311 is split by its two credits into 100 and 27. The
  // amounts come from the side with several lines, and the single account is repeated in each
  // record. The second case is the mirror image of it.
  const std::vector<Case> cases = {
      {"one debit against two credits",
       {auditLine(1, 1, "311", "", "127"), auditLine(1, 2, "", "911", "100"), auditLine(1, 3, "", "467", "27")},
       "311/911:100 311/467:27", 0},
      {"one credit against two debits",
       {auditLine(1, 1, "", "454", "127"), auditLine(1, 2, "521", "", "100"), auditLine(1, 3, "466", "", "27")},
       "521/454:100 466/454:27", 0},
      {"two-sided lines stand alone", {auditLine(1, 1, "384", "311", "5"), auditLine(1, 2, "161", "454", "6")},
       "384/311:5 161/454:6", 0},
      // Two distinct accounts on each side: one error for the group, its two-sided line
      // still goes out, and the next group is prepared as usual (no endless loop).
      {"not expressible",
       {auditLine(1, 1, "161", "454", "50"), auditLine(1, 2, "51", "", "10"), auditLine(1, 3, "52", "", "10"),
        auditLine(1, 4, "", "454", "10"), auditLine(1, 5, "", "455", "10"), auditLine(2, 6, "311", "", "3"),
        auditLine(2, 7, "", "911", "3")},
       "161/454:50 311/911:3", 1},
      {"lines without accounts are left out", {auditLine(1, 1, "", "", "5"), auditLine(1, 2, "384", "311", "5")},
       "384/311:5", 0},
  };
  for (const Case &c : cases) {
    TErrorList errors;
    std::vector<TTetelRecord> items;
    // Both account sets stay empty here, as these cases look at the pairing alone. Records arrive
    // through the callback and are copied into items, so their order there is the order in which
    // the preparer gave them out.
    TXMLAuditTetelPreparer p({}, {}, &errors, [&](const TTetelRecord &r) { items.push_back(r); });
    for (const TXMLAuditLine &l : c.Lines)
      p.Add(l);
    // The records are compared after Finish, which marks the end of the input; Add alone does not
    // tell the preparer that the last group is complete.
    p.Finish();
    EXPECT_EQ(pairs(items), QString::fromLatin1(c.Pairs)) << c.Name;
    EXPECT_EQ(p.ItemCount(), int(items.size())) << c.Name;
    // This has to be an ASSERT: the checks below read errors.front(), which must not be called on
    // an empty list.
    ASSERT_EQ(errors.ErrorCount(), c.Errors) << c.Name;
    // The error must carry the journal data of the lines. "B-1" also proves that it belongs to
    // group 1, the one that cannot be paired, and not to group 2 that follows it.
    if (c.Errors) {
      EXPECT_EQ(errors.front().ErrorMsg, QStringLiteral("Nem megengedett formátumú könyvelés"));
      EXPECT_EQ(errors.front().NaploNev, QStringLiteral("VEGYES"));
      EXPECT_EQ(errors.front().NaploSorszam, 7);
      EXPECT_EQ(errors.front().Bizonylatszam, QStringLiteral("B-1"));
    }
  }
}

TEST(XMLAuditTetelek, VatBaseFromTheRateOrFromTheBaseAccountsOfTheGroup)
{
  // 467 plays the VAT account and 911 the base account. Their roles come from these two sets, not
  // from the form of the numbers.
  const QSet<QString> vat = {QStringLiteral("467")}, base = {QStringLiteral("911")};
  // Runs one list of lines through a fresh preparer, so nothing collected in one example can reach
  // the next. No error list is passed, since all the inputs here can be paired.
  auto run = [&](const std::vector<TXMLAuditLine> &ALines) {
    std::vector<TTetelRecord> items;
    TXMLAuditTetelPreparer p(vat, base, nullptr, [&](const TTetelRecord &r) { items.push_back(r); });
    for (const TXMLAuditLine &l : ALines)
      p.Add(l);
    p.Finish();
    return items;
  };
  // The VAT line alone: its base computed back from the rate (33 / 0.27, 2 decimals).
  std::vector<TTetelRecord> a = run({auditLine(1, 1, "311", "467", "33", "27")});
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].Afakulcs, QStringLiteral("27"));
  EXPECT_EQ(a[0].Afaalap.ToString(), QStringLiteral("122.22"));
  // With a base line in the group the collected base wins; the base line has no rate text.
  std::vector<TTetelRecord> b = run({auditLine(1, 1, "311", "", "127"), auditLine(1, 2, "", "911", "100", "27"),
                                     auditLine(1, 3, "", "467", "27", "27")});
  // Three lines become two records, 311/911:100 and 311/467:27. The 911 line came in with a 27 %
  // rate, yet its record must show no rate text; the VAT record takes the 100 of the 911 line as
  // its base.
  ASSERT_EQ(b.size(), 2u);
  EXPECT_TRUE(b[0].Afakulcs.isEmpty());
  EXPECT_EQ(b[1].Afaalap, Currency(100));
  // Two VAT items on the credit side: ambiguous, the base stays with the rate's value.
  std::vector<TTetelRecord> c = run({auditLine(1, 1, "311", "", "154"), auditLine(1, 2, "", "911", "100", "27"),
                                     auditLine(1, 3, "", "467", "27", "27"), auditLine(1, 4, "", "467", "27", "27")});
  // The debit of 154 is split into 100, 27 and 27. Both VAT records get 27 / 0.27 = 100 as base,
  // so the 100 is not divided between them.
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[1].Afaalap, Currency(100));
  EXPECT_EQ(c[2].Afaalap, Currency(100));
  // A 0 % rate has no base to compute; the rate's invoice text is shown.
  TXMLAuditLine z = auditLine(1, 1, "311", "467", "10", "0");
  // Replaces the text that auditLine has set. With a zero rate the invoice text is used, and its
  // surrounding spaces must be gone in the result.
  z.Afakulcs = XMLAuditAfakulcsText(Currency(), QStringLiteral(" AAM "));
  std::vector<TTetelRecord> d = run({z});
  // The zero base matters as much as the text: computing it back from the rate would mean dividing
  // 10 by 0.
  EXPECT_EQ(d[0].Afakulcs, QStringLiteral("AAM"));
  EXPECT_EQ(d[0].Afaalap, Currency());
}

TEST(XMLAuditChecks, AccountNumbersAndAccountLists)
{
  // Eleven digits are also above the highest value, but the message must be the one about length,
  // so length is tested first. 2147483648 has ten digits, passes that test and is one above the
  // limit; 2147483647 is the last number accepted.
  EXPECT_EQ(TXMLAuditExport::CheckFkvsz(QStringLiteral("12345678901")),
            QStringLiteral("Túl hosszú az fkvsz: 12345678901 Max 10 hosszú"));
  EXPECT_EQ(TXMLAuditExport::CheckFkvsz(QStringLiteral("2147483648")),
            QStringLiteral("Túl magas értékű az fkvsz: 2147483648 Max 2147483647"));
  EXPECT_TRUE(TXMLAuditExport::CheckFkvsz(QStringLiteral("2147483647")).isEmpty());
  EXPECT_TRUE(TXMLAuditExport::CheckFkvsz(QStringLiteral("9999999")).isEmpty());

  // A list is cut at a comma, never inside an account number.
  QString dropped;
  // A list that fits comes back unchanged and leaves the dropped part empty.
  EXPECT_EQ(TXMLAuditExport::CutAccountList(QStringLiteral("311,3112"), 255, &dropped), QStringLiteral("311,3112"));
  EXPECT_TRUE(dropped.isEmpty());
  QStringList many;
  // Gives "3000" to "3059". Joined by commas, n numbers take 5n - 1 characters: 51 of them take
  // 254 and fit into 255, while 52 would take 259.
  for (int i = 0; i < 60; ++i)
    many << QStringLiteral("3%1").arg(i, 3, 10, QChar(u'0')); // 4 characters each
  const QString kept = TXMLAuditExport::CutAccountList(many.join(u','), 255, &dropped);
  EXPECT_LE(kept.size(), 255);
  EXPECT_EQ(kept.split(u',').size(), 51);
  // Kept and dropped parts joined by one comma must give the whole list again, so the cut removes
  // exactly the comma it falls on and loses no account.
  EXPECT_EQ(kept + u',' + dropped, many.join(u','));
}

TEST(XMLAuditChecks, WelcomePageChecksInOrderAndTheFileName)
{
  TBussinesYear y;
  y.UZLETIEV_ID = 5;
  y.KEZDETE = QDate(2026, 1, 1);
  y.VEGE = QDate(2026, 12, 31);
  // Both dates lie inside the year, with a before b. The cases below swap one of them for a bad
  // value, or exchange the two.
  const QDate a(2026, 2, 1), b(2026, 3, 1);
  // Year is a pointer so that a case can pass null for a year that was not chosen. Message is the
  // full text of the exception, compared character for character.
  struct Case
  {
    QString File;
    const TBussinesYear *Year;
    QDate From, To;
    const char *Message;
  };
  // Each row breaks a single condition and keeps the other parameters valid, so the message shows
  // which check has fired. The name of two spaces must count as empty. In the last row both dates
  // are inside the year and just their order is wrong.
  const std::vector<Case> cases = {
      {QStringLiteral("  "), &y, a, b, "Az export fájl nevét meg kell adni az exportálás megkezdéséhez!"},
      {QStringLiteral("x"), nullptr, a, b, "Az üzleti évetet meg kell adni az exportálás megkezdéséhez!"},
      {QStringLiteral("x"), &y, QDate(), b, "A lekérdezés kezdeti dátumát meg kell adni!"},
      {QStringLiteral("x"), &y, a, QDate(), "A lekérdezés végső dátumát meg kell adni!"},
      {QStringLiteral("x"), &y, QDate(2025, 12, 31), b, "A lekérdezés kezdeti dátuma az üzleti éven belül kell lennie!"},
      {QStringLiteral("x"), &y, a, QDate(2027, 1, 1), "A lekérdezés végső dátuma az üzleti éven belül kell legyen!"},
      {QStringLiteral("x"), &y, b, a, "A lekérdezés végső dátuma nem lehet kisebb, mint a kezdetei dátum!!"},
  };
  for (const Case &c : cases) {
    // CheckParams has to throw in all these cases. If it returns, the next line reports a failure
    // with the message that was expected.
    try {
      TXMLAuditExport::CheckParams(c.File, c.Year, c.From, c.To, nullptr);
      ADD_FAILURE() << c.Message;
    } catch (const EXMLAuditException &e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
  }
  QStringList info;
  // A bare name without folder or extension is placed in the user's documents folder and gets
  // ".xml".
  EXPECT_EQ(TXMLAuditExport::CheckParams(QStringLiteral("export"), &y, a, b, &info),
            QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("export.xml")));
  QTemporaryDir dir;
  // Emptied so that the comparison below sees the messages of the next call alone.
  info.clear();
  // The literal is split after \x01 because a hex escape takes every hex digit that follows: in
  // one piece, "\x01b" would be the single character 0x1B. The folder "új" does not exist yet in
  // the fresh temporary folder, so the call has to create it.
  const QString name = TXMLAuditExport::CheckParams(dir.filePath(QStringLiteral("új/a\x01" "b.XML")), &y, a, b, &info);
  // The control character has become a space, and the extension in capitals is accepted as it is,
  // with no second ".xml" added.
  EXPECT_EQ(name, dir.filePath(QStringLiteral("új/a b.XML")));
  EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("új"))).exists());
  // The order is part of the check: first the message about the replaced character, then the one
  // about the created folder.
  EXPECT_EQ(info, QStringList({QStringLiteral("Az export fájl neve érvénytelen karaktert tartalmazott.\rAutomatikusan lecserélve szóközre!"),
                               QStringLiteral("Mentés könyvtár útvonal létrehozva.")}));
  // An extension other than XML is kept and ".xml" is put after it. The list for messages may be
  // null.
  EXPECT_TRUE(TXMLAuditExport::CheckParams(dir.filePath(QStringLiteral("a.txt")), &y, a, b, nullptr).endsWith(QStringLiteral("a.txt.xml")));
}

namespace {

// A small ledger of the demo firm: a HUF entry whose debit line pairs with two credit
// lines (one a VAT line), an EUR entry, and a deleted and a pre-recorded entry that the
// export leaves out.
class XMLAuditDbTest : public registerstest::RegistersDbTest
{
protected:
  // Holds the files a test writes. It is removed with the fixture object, and gtest makes a new
  // one for every test, so no file is left over from an earlier test.
  QTemporaryDir Dir;
  // Row ids used in later inserts and expectations. They are 0 until SetUp fills them.
  int YearID = 0, Naplo = 0, Partner = 0, Afa27 = 0, Site = 0, User = 0;
  // Entry increments NextLine before using it, so the first line gets id 1001. The TetID values
  // 1002 to 1004 in the expected file depend on this start and on the order in which the entries
  // are added.
  int NextLine = 1000, NextGroup = 100;

  // The base class goes first, as the statements after it already use the connection and the firm.
  // The ids of year, site and rate are read before the inserts that refer to them.
  void SetUp() override
  {
    RegistersDbTest::SetUp();
    AddCurrencies();
    // The query has no filter, so it counts on a single business year in the test data; the wizard
    // test expects exactly one year as well.
    YearID = Value("select UZLETIEV_ID from UZLETIEVEK").AsInteger();
    Site = Value("select first 1 TELEPHELY_ID from TELEPHELYEK").AsInteger();
    Afa27 = Value("select first 1 AFAKULCS_ID from AFAKULCSOK where KULCS = 27").AsInteger();
    // Fixed change times for a stable file.
    Exec("alter trigger KONYVELESEK_BIU inactive");
    // The user behind the entries: id 77 and this name come back in the Rogzitok section and in
    // each item's Rogzito.
    Exec("insert into USERS (USER_ID, NEV) values (77, 'Könyvelő Kata')");
    User = 77;
    // Works whether or not the type with id 1 already exists, which a plain insert would not. The
    // contact inserted next refers to it.
    Exec("update or insert into UGYINTEZO_TIPUSOK (UGYINTEZO_TIPUS_ID, MEGNEVEZES) values (1, 'Kapcsolattartó') "
         "matching (UGYINTEZO_TIPUS_ID)");
    Sql(QStringLiteral("insert into CEGUGYINTEZOK (CEGUGYINTEZO_ID, CEG_ID, UGYINTEZO_TIPUS_ID, NEV, TELEFON) values "
                       "(1, %1, 1, 'Kapcsolat Károly', '+36 1 555 1234')").arg(FirmID));
    // Account number, TIPUS and AFATIPUS. The last two are pieces of SQL put in without quotes,
    // which is why a missing value is the word null. The TIPUS and AFATIPUS values decide under
    // which heading of SzamlaSzamok an account appears, for example 384 under Bank and 467 under
    // ViAFA; 161 has neither and appears under none.
    for (const auto &[acc, tipus, afatipus] : std::vector<std::tuple<const char *, const char *, const char *>>{
             {"311", "1", "null"}, {"454", "2", "null"}, {"384", "3", "null"}, {"381", "4", "null"}, {"911", "null", "1"},
             {"466", "null", "3"}, {"467", "null", "4"}, {"161", "null", "null"}})
      Sql(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, TIPUS, AFATIPUS, "
                         "MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), %1, %2, '%3', 1, %4, %5, 'Számla %3')")
              .arg(FirmID).arg(YearID).arg(QString::fromLatin1(acc), QString::fromLatin1(tipus), QString::fromLatin1(afatipus)));
    // The "&" in this name and the angle brackets in the partner's name below make the expected
    // file show escaping in names too.
    Naplo = 50;
    Sql(QStringLiteral("insert into NAPLOK (NAPLO_ID, CEG_ID, UZLETIEV_ID, NAPLOTIPUS_ID, MEGNEVEZES) values (50, %1, %2, 0, "
                       "'VEGYES & Társa')").arg(FirmID).arg(YearID));
    Partner = 900;
    Sql(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV) values (900, %1, 'Vevő <Bt.>')").arg(FirmID));
  }
  void Sql(const QString &AText) { Controller->ExecSQL(AText); }
  QString D(int AMonth, int ADay) const { return QDate(Year, AMonth, ADay).toString(Qt::ISODate); }

  // An entry of one item group and one event group; lines as (debit, credit, base amount,
  // entry amount, VAT rate id or 0).
  int Entry(int AId, const QString &ADoc, int AMonth, int APenznem,
            const std::vector<std::tuple<const char *, const char *, const char *, const char *, int>> &ALines,
            int ATorolt = 0, int AElorogzites = 0, bool APartner = true)
  {
    // %1 stands twice, so the entry id is also its serial number in the journal: entry 5 is
    // reported with "Naplósorszám: 5". %6 is used twice as well, which ties the time of change to
    // the posting date.
    Sql(QStringLiteral("insert into KONYVELESEK (KONYVELES_ID, CEG_ID, UZLETIEV_ID, ELOROGZITES, NAPLO_ID, NAPLOSORSZAM, "
                       "KONYVELESDATUMA, BIZONYLATSZAM, TOROLT, UTOLSOMODUSER_ID, UTOLSOMODTIME) values (%1, %2, %3, %4, %5, %1, "
                       "'%6', '%7', %8, %9, '%6 10:11:12')")
            .arg(AId).arg(FirmID).arg(YearID).arg(AElorogzites).arg(Naplo).arg(D(AMonth, 5)).arg(ADoc).arg(ATorolt).arg(User));
    // The item group and its event group share this id, ten times the entry id. It is what the
    // export writes as BizID: entry 1 becomes 10 and entry 2 becomes 20.
    const int g = AId * 10;
    // The three dates are the 5th, 10th and 20th of the month. In the file the 10th comes back as
    // TeljDatum and the 20th as FizHatarido, so exchanged columns would be noticed. "SZ-%2" uses
    // the entry id and becomes PuAzo.
    Sql(QStringLiteral("insert into KONYVELESTETELCSOPORTOK (KONYVELESTETELCSOPORT_ID, KONYVELES_ID, TELEPHELY_ID, FSZJELLEG, "
                       "MEGNEVEZES, SZ_KELTE, EFTDATUM, SZ_FIZHAT, SZAMLASZAM, PARTNER_ID, BASEPENZNEM_ID, KONYVELPENZNEM_ID, "
                       "KEREKITES_HUF, KEREKITES_BASE, KEREKITES_KONYVEL) values (%1, %2, %3, 3, 'Árbevétel \"%4\"', '%5', '%6', "
                       "'%7', 'SZ-%2', %8, 1, %9, 0, 2, 2)")
            .arg(g).arg(AId).arg(Site).arg(ADoc).arg(D(AMonth, 5)).arg(D(AMonth, 10)).arg(D(AMonth, 20))
            .arg(APartner ? QString::number(Partner) : QStringLiteral("null")).arg(APenznem));
    Sql(QStringLiteral("insert into KTETELGAZDESEMCSOPORTOK (KTETELGAZDESEMCSOPORT_ID, KONYVELESTETELCSOPORT_ID) values (%1, %1)")
            .arg(g));
    // An empty account and a rate id of 0 are both stored as null. The quotes are added together
    // with the account number, so a missing one does not end up as an empty text. The amounts are
    // passed as text and need a decimal point.
    for (const auto &[t, k, base, konyv, afa] : ALines)
      Sql(QStringLiteral("insert into KONYVELESTETELEK (KONYVELESTETEL_ID, KTETELGAZDESEMCSOPORT_ID, T_FKVSZ, K_FKVSZ, "
                         "OSSZEG_BASE, OSSZEG_KONYVEL, AFAKULCS_ID) values (%1, %2, %3, %4, %5, %6, %7)")
              .arg(++NextLine).arg(g)
              .arg(*t ? QStringLiteral("'%1'").arg(QString::fromLatin1(t)) : QStringLiteral("null"))
              .arg(*k ? QStringLiteral("'%1'").arg(QString::fromLatin1(k)) : QStringLiteral("null"))
              .arg(QString::fromLatin1(base), QString::fromLatin1(konyv))
              .arg(afa ? QString::number(afa) : QStringLiteral("null")));
    return AId;
  }
  // Uses entry ids 1 to 4 and line ids 1001 to 1006, so tests that add to this ledger start their
  // own entries at 5.
  void SmallLedger()
  {
    Entry(1, QStringLiteral("B-1"), 3, 1,
          {{"311", "", "127", "127", 0}, {"", "911", "100", "100", Afa27}, {"", "467", "27", "27", Afa27}});
    // An entry in EUR without a partner: 4000.5 is the amount in HUF and 10.25 the one in EUR. In
    // the file they become "4000,5" and "10,25" with a decimal comma, and Partner is empty.
    Entry(2, QStringLiteral("B-2"), 4, 2, {{"384", "311", "4000.5", "10.25", 0}}, 0, 0, false);
    Entry(3, QStringLiteral("B-3"), 4, 1, {{"384", "311", "999", "999", 0}}, 1);    // deleted
    Entry(4, QStringLiteral("B-4"), 4, 1, {{"384", "311", "888", "888", 0}}, 0, 1); // pre-recorded
  }

  // Makes a job ready to run over the whole year. It keeps plain pointers to the fixture's
  // connection and SQL store, so it must not outlive the test. Progress is left unset; tests that
  // need it set it before Run.
  TXMLAuditExport Job(bool AIndent = false)
  {
    TXMLAuditExport job;
    job.Controller = Controller.get();
    job.Store = &Store;
    job.Params.CegID = FirmID;
    // The year is taken from the export's own list, as a whole record. If the id were not in that
    // list, Params.Year would keep its default value.
    for (const TBussinesYear &y : TXMLAuditExport::BusinessYears(*Controller, &Store, FirmID))
      if (y.UZLETIEV_ID == YearID)
        job.Params.Year = y;
    job.Params.Kezdete = QDate(Year, 1, 1);
    job.Params.Vege = QDate(Year, 12, 31);
    // Every job of a test writes to this same path, so the content of a first file must be read
    // before a second job runs.
    job.Params.FileName = Dir.filePath(QStringLiteral("audit.xml"));
    job.Params.Indentation = AIndent;
    job.Params.ProgramTitle = QStringLiteral("Orvena");
    job.Params.ProgramVersion = QStringLiteral("1.0.2.0");
    // A fixed time instead of the clock, because it is written to the file as Letrehozva.
    job.Params.Now = QDateTime(QDate(Year, 6, 1), QTime(8, 9, 10));
    return job;
  }
  // Gives an empty array if the file cannot be opened, so a missing file shows up as a failed
  // comparison.
  QByteArray FileBytes(const QString &AName)
  {
    QFile f(AName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

} // namespace

TEST_F(XMLAuditDbTest, GoldenFileOfASmallLedger)
{
  SmallLedger();
  TXMLAuditExport job = Job(true);
  QStringList progress;
  // Collects the texts. Returning true lets the export go on; false would cancel it.
  job.Progress = [&](const QString &AText) {
    progress << AText;
    return true;
  };
  ASSERT_TRUE(job.Run()) << job.Errors().DisplayLines().join(u'\n').toStdString();
  EXPECT_EQ(job.Errors().size(), 0u);
  EXPECT_EQ(job.ItemCount(), 3);
  EXPECT_TRUE(progress.contains(QStringLiteral("Bizonylat tételek feldolgozása: T311 - K911 Összeg: 100")));
  // The lines' progress counts every line of the range, up to their number.
  EXPECT_TRUE(progress.contains(QStringLiteral("Bizonylat tételek előfeldolgozása: 1/4; VEGYES & Társa 1")));
  // The total of 4 is the three lines of B-1 and the one line of B-2; the deleted and the
  // pre-recorded entry are not counted. The number at the end is the serial number of the entry in
  // its journal.
  EXPECT_TRUE(progress.contains(QStringLiteral("Bizonylat tételek előfeldolgozása: 4/4; VEGYES & Társa 2")));
  const QByteArray bytes = FileBytes(job.Params.FileName);
  // The file starts with the three bytes of the UTF-8 byte order mark and has CRLF line ends.
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
  const QString y = QString::number(Year);
  // YYYY, YEARID and KOZTER are placeholders filled in below. Szamlaszamok lists just the four
  // accounts used by exported items, while SzamlaSzamok above it also names unused ones such as
  // 454. Id 1001 is missing among the items because the debit line of 127 was split, and the two
  // records carry the ids of the credit lines, 1002 and 1003.
  QString golden = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<Adatok xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:xsd="http://www.w3.org/2001/XMLSchema">
  <XMLAdatok>
    <Verzio>1.0.1.0</Verzio>
    <LetrehozoProgram>
      <Nev>Orvena</Nev>
      <Verzio>1.0.2.0</Verzio>
    </LetrehozoProgram>
    <Letrehozva>YYYY-06-01 08:09:10</Letrehozva>
  </XMLAdatok>
  <Cegadatok>
    <Nev>Minta Kereskedelmi Kft.</Nev>
    <Adoszam>12345676-2-41</Adoszam>
    <KezdoDatum>YYYY-01-01</KezdoDatum>
    <VegsoDatum>YYYY-12-31</VegsoDatum>
    <Penznem>HUF</Penznem>
    <PenzEgyseg>MNB alapegység</PenzEgyseg>
    <Cim>
      <Orszag>Magyarország</Orszag>
      <Telepules>Budapest</Telepules>
      <Irszam>1051</Irszam>
      <KozterNev>Minta</KozterNev>
      <KozterJell>KOZTER</KozterJell>
      <Hazszam>1.</Hazszam>
      <Epulet/>
      <Lepcsohaz/>
      <Emelet/>
      <Ajto/>
    </Cim>
    <KapcsolatTarto>Kapcsolat Károly</KapcsolatTarto>
    <Telefonszam>+36 1 555 1234</Telefonszam>
  </Cegadatok>
  <Parameterek>
    <SzamlaSzamok>
      <Vevo>311</Vevo>
      <Szallito>454</Szallito>
      <Penztar>381</Penztar>
      <Bank>384</Bank>
      <Deviza/>
      <BeAFA>466</BeAFA>
      <ViAFA>467</ViAFA>
      <KoAFA/>
    </SzamlaSzamok>
  </Parameterek>
  <Ellenorzes>
    <Naplok>1</Naplok>
    <Idoszakok>1</Idoszakok>
    <Szamlaszamok>4</Szamlaszamok>
    <Partnerek>1</Partnerek>
    <Rogzitok>1</Rogzitok>
    <FkBizonylatok>2</FkBizonylatok>
    <FkTetelek>3</FkTetelek>
  </Ellenorzes>
  <Naplok>
    <Naplo>
      <Kod>50</Kod>
      <Nev>VEGYES &amp; Társa</Nev>
    </Naplo>
  </Naplok>
  <Idoszakok>
    <Idoszak>
      <Kod>YEARID</Kod>
      <Nev>YYYY</Nev>
    </Idoszak>
  </Idoszakok>
  <Szamlaszamok>
    <Szamlaszam>
      <Kod>311</Kod>
      <TKod/>
      <Nev>Számla 311</Nev>
      <ITKod/>
      <INev/>
    </Szamlaszam>
    <Szamlaszam>
      <Kod>384</Kod>
      <TKod/>
      <Nev>Számla 384</Nev>
      <ITKod/>
      <INev/>
    </Szamlaszam>
    <Szamlaszam>
      <Kod>467</Kod>
      <TKod/>
      <Nev>Számla 467</Nev>
      <ITKod/>
      <INev/>
    </Szamlaszam>
    <Szamlaszam>
      <Kod>911</Kod>
      <TKod/>
      <Nev>Számla 911</Nev>
      <ITKod/>
      <INev/>
    </Szamlaszam>
  </Szamlaszamok>
  <Partnerek>
    <Partner>
      <Kod>900</Kod>
      <TKod/>
      <Nev>Vevő &lt;Bt.&gt;</Nev>
    </Partner>
  </Partnerek>
  <Rogzitok>
    <Rogzito>
      <Kod>77</Kod>
      <TKod/>
      <Nev>Könyvelő Kata</Nev>
    </Rogzito>
  </Rogzitok>
  <FkBizonylatok>
    <Biz>
      <BizID>10</BizID>
      <Naplo>50</Naplo>
      <BizSzam>B-1</BizSzam>
      <Datum>YYYY-03-05</Datum>
      <Idoszak>YEARID</Idoszak>
    </Biz>
    <Biz>
      <BizID>20</BizID>
      <Naplo>50</Naplo>
      <BizSzam>B-2</BizSzam>
      <Datum>YYYY-04-05</Datum>
      <Idoszak>YEARID</Idoszak>
    </Biz>
  </FkBizonylatok>
  <FkTetelek>
    <Tet>
      <BizID>10</BizID>
      <TetID>1002</TetID>
      <Szoveg>Árbevétel &quot;B-1&quot;</Szoveg>
      <Tartozik>311</Tartozik>
      <Kovetel>911</Kovetel>
      <Osszeg>100</Osszeg>
      <DevOsszeg/>
      <DevNem/>
      <AfaAlap/>
      <AfaKulcs/>
      <Partner>900</Partner>
      <PuAzo>SZ-1</PuAzo>
      <TeljDatum>YYYY-03-10</TeljDatum>
      <FizHatarido>YYYY-03-20</FizHatarido>
      <Szt/>
      <SztTetID/>
      <Rogzito>77</Rogzito>
      <Rogzitve>YYYY-03-05 10:11:12</Rogzitve>
    </Tet>
    <Tet>
      <BizID>10</BizID>
      <TetID>1003</TetID>
      <Szoveg>Árbevétel &quot;B-1&quot;</Szoveg>
      <Tartozik>311</Tartozik>
      <Kovetel>467</Kovetel>
      <Osszeg>27</Osszeg>
      <DevOsszeg/>
      <DevNem/>
      <AfaAlap>100</AfaAlap>
      <AfaKulcs>27</AfaKulcs>
      <Partner>900</Partner>
      <PuAzo>SZ-1</PuAzo>
      <TeljDatum>YYYY-03-10</TeljDatum>
      <FizHatarido>YYYY-03-20</FizHatarido>
      <Szt/>
      <SztTetID/>
      <Rogzito>77</Rogzito>
      <Rogzitve>YYYY-03-05 10:11:12</Rogzitve>
    </Tet>
    <Tet>
      <BizID>20</BizID>
      <TetID>1004</TetID>
      <Szoveg>Árbevétel &quot;B-2&quot;</Szoveg>
      <Tartozik>384</Tartozik>
      <Kovetel>311</Kovetel>
      <Osszeg>4000,5</Osszeg>
      <DevOsszeg>10,25</DevOsszeg>
      <DevNem>EUR</DevNem>
      <AfaAlap/>
      <AfaKulcs/>
      <Partner/>
      <PuAzo>SZ-2</PuAzo>
      <TeljDatum>YYYY-04-10</TeljDatum>
      <FizHatarido>YYYY-04-20</FizHatarido>
      <Szt/>
      <SztTetID/>
      <Rogzito>77</Rogzito>
      <Rogzitve>YYYY-04-05 10:11:12</Rogzitve>
    </Tet>
  </FkTetelek>
</Adatok>
)");
  // The name of the street type is read from the database, so the expected file does not depend on
  // its wording.
  const QString kozter = Value("select MEGNEVEZES from KOZTERJELLEGEK where KOZTERJELLEG_ID = 1").AsString();
  // The replacement is case-sensitive, so the tags KozterNev and KozterJell are left alone. The
  // line ends come last and turn the whole text to CRLF.
  golden.replace(QStringLiteral("YYYY"), y).replace(QStringLiteral("YEARID"), QString::number(YearID))
      .replace(QStringLiteral("KOZTER"), kozter).replace(u'\n', QStringLiteral("\r\n"));
  // Skips the three bytes of the byte order mark, which are checked above and are not part of the
  // expected text.
  EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), golden);

  // Without indentation the same lines start at the margin.
  TXMLAuditExport flat = Job(false);
  // Writes over the first file, whose bytes have already been read and compared.
  ASSERT_TRUE(flat.Run());
  QString unindented = golden;
  // (?m) makes ^ match at the start of every line; without it just the start of the whole text
  // would be looked at. Spaces inside the texts stay.
  unindented.replace(QRegularExpression(QStringLiteral("(?m)^ +")), QString());
  EXPECT_EQ(QString::fromUtf8(FileBytes(flat.Params.FileName).mid(3)), unindented);
}

TEST_F(XMLAuditDbTest, ErrorsKeepNoFileAndAreSavedAsASpreadsheet)
{
  SmallLedger();
  // Not expressible as pairs, and an account number too long.
  Entry(5, QStringLiteral("B-5"), 5, 1,
        {{"161", "454", "50", "50", 0}, {"51", "", "10", "10", 0}, {"52", "", "10", "10", 0}, {"", "454", "10", "10", 0},
         {"", "455", "10", "10", 0}});
  // The account number has eleven digits, one more than the limit.
  Entry(6, QStringLiteral("B-6"), 5, 1, {{"12345678901", "311", "1", "1", 0}});
  TXMLAuditExport job = Job();
  // A file from an earlier export stands at the target path. After a run with errors it must be
  // gone too, so that nobody takes it for the new result.
  QFile old(job.Params.FileName);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  // The return value is not looked at: the outcome is read from the missing file, the error list
  // and FinishKind.
  job.Run();
  EXPECT_FALSE(QFile::exists(job.Params.FileName));
  // One error for the group that cannot be paired, although four of its lines are involved, and
  // one for the long account number.
  ASSERT_EQ(job.Errors().ErrorCount(), 2);
  EXPECT_EQ(job.FinishKind(), TXMLAuditExport::TFinishKind::fkErrors);
  const QStringList lines = job.Errors().DisplayLines();
  EXPECT_TRUE(lines.contains(QStringLiteral("HIBA - Nem megengedett formátumú könyvelés; Napló: VEGYES & Társa; "
                                            "Naplósorszám: 5; Bizonylatszám: B-5")))
      << lines.join(u'\n').toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("HIBA - Túl hosszú az fkvsz: 12345678901 Max 10 hosszú")));

  const QString xlsx = Dir.filePath(QStringLiteral("hibak.xlsx"));
  job.Errors().SaveToXlsx(xlsx);
  const TSheetRows rows = TSheetReader::Open(xlsx)->FirstSheet();
  // The heading row and one row for each of the two errors. As an ASSERT it also protects the
  // access to rows[0] below.
  ASSERT_EQ(rows.size(), 3u);
  QStringList head;
  for (const TSheetCell &c : rows[0])
    head << c.Text;
  EXPECT_EQ(head, QStringList({QStringLiteral("Üzenet fajta"), QStringLiteral("Napló"), QStringLiteral("Napló sorszám"),
                               QStringLiteral("Bizonylatszám"), QStringLiteral("Hibaüzenet")}));
  // The row is searched by its document number, so the order of the errors does not matter. The
  // flag makes the test fail if no row matches, when the checks inside the loop would not run at
  // all.
  bool found = false;
  for (size_t r = 1; r < rows.size(); ++r)
    if (rows[r][3].Text == QStringLiteral("B-5")) {
      found = true;
      EXPECT_EQ(rows[r][0].Text, QStringLiteral("Hiba"));
      EXPECT_EQ(rows[r][1].Text, QStringLiteral("VEGYES & Társa"));
      // The serial number has to be a real number cell, not a text that looks like one.
      EXPECT_EQ(rows[r][2].Type, TSheetCell::Kind::Number);
      EXPECT_EQ(rows[r][2].Number, 5);
    }
  EXPECT_TRUE(found);
}

TEST_F(XMLAuditDbTest, CancelInTheItemsLeavesNoFileAndLongListsGiveAWarning)
{
  SmallLedger();
  TXMLAuditExport job = Job();
  // Cancels at the first message about a finished item. The messages of the earlier pass say
  // "előfeldolgozása" and do not begin with this text, so that pass runs through.
  job.Progress = [](const QString &AText) { return !AText.startsWith(QStringLiteral("Bizonylat tételek feldolgozása")); };
  EXPECT_FALSE(job.Run());
  EXPECT_TRUE(job.Cancelled());
  EXPECT_EQ(job.FinishKind(), TXMLAuditExport::TFinishKind::fkCancelled);
  EXPECT_FALSE(QFile::exists(job.Params.FileName));

  // Customer accounts whose list is longer than 255 characters: cut at a comma, warned,
  // and the file is still written.
  for (int i = 0; i < 40; ++i)
    Sql(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, TIPUS, "
                       "MEGNEVEZES_HU) values (gen_id(GEN_SZAMLATUKOR_ID, 1), %1, %2, '3119%3', 1, 1, 'Vevő')")
            .arg(FirmID).arg(YearID).arg(i, 4, 10, QChar(u'0')));
  // The list now holds 311 and 40 numbers of eight characters, 31190000 to 31190039. With commas
  // this is 3 + 40 * 9 = 363 characters, well over 255. A new job is used, so nothing of the
  // cancelled one is carried over.
  TXMLAuditExport again = Job();
  EXPECT_TRUE(again.Run());
  EXPECT_EQ(again.FinishKind(), TXMLAuditExport::TFinishKind::fkWarnings);
  // A warning does not stop the file from being kept, unlike an error. The ASSERT also guards the
  // front() below.
  ASSERT_EQ(again.Errors().WarningCount(), 1);
  EXPECT_TRUE(again.Errors().front().ErrorMsg.startsWith(QStringLiteral("A(z) \"Vevo\" számlaszám lista 255 karakternél hosszabb")));
  const QString text = QString::fromUtf8(FileBytes(again.Params.FileName));
  const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("<Vevo>([^<]*)</Vevo>")).match(text);
  ASSERT_TRUE(m.hasMatch());
  EXPECT_LE(m.captured(1).size(), 255);
  // A number cut in the middle would be shorter than eight characters and differ from 311, so it
  // would fail here.
  for (const QString &a : m.captured(1).split(u','))
    EXPECT_TRUE(a == QStringLiteral("311") || (a.size() == 8 && a.startsWith(QStringLiteral("3119")))) << a.toStdString();
}

// The used accounts are collected from the lines as they are written: their order, names
// and count must be the database's own for the same range, both for account numbers of
// digits only (sorted by the export) and when a number of another form leaves the order
// to the database's collation.
TEST_F(XMLAuditDbTest, UsedAccountsAreTheDatabasesOwnInEitherWay)
{
  // Chosen so that sorting as text and sorting by value differ: as text the order is 09, 1, 10,
  // 100, 2, 9.
  for (const char *a : {"1", "10", "100", "2", "09", "9"})
    Sql(QStringLiteral("insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, MEGNEVEZES_HU) "
                       "values (gen_id(GEN_SZAMLATUKOR_ID, 1), %1, %2, '%3', 1, 'Név %3')")
            .arg(FirmID).arg(YearID).arg(QString::fromLatin1(a)));
  SmallLedger();
  // "1000" and "20" have no chart row; "161" is in the chart but used only by a deleted entry.
  Entry(5, QStringLiteral("B-5"), 5, 1, {{"10", "1", "5", "5", 0}, {"100", "09", "6", "6", 0}, {"2", "1000", "7", "7", 0}});
  // A separate entry for "20", in another month but still inside the exported range.
  Entry(6, QStringLiteral("B-6"), 6, 1, {{"20", "9", "8", "8", 0}});
  Entry(7, QStringLiteral("B-7"), 6, 1, {{"161", "9", "8", "8", 0}}, 1);
  // Reads the account list of an export as "number=name" texts. An account without a chart row has
  // an empty Nev element, the second group then captures nothing, and the result is for example
  // "1000=".
  const auto exported = [&](const QString &AFile) {
    const QString text = QString::fromUtf8(FileBytes(AFile));
    QStringList pairs;
    const QRegularExpression re(QStringLiteral("<Szamlaszam><Kod>([^<]*)</Kod><TKod/>(?:<Nev>([^<]*)</Nev>|<Nev/>)"));
    // With the line ends removed, the patterns can run across elements; "." would otherwise stop
    // at a line end. This works on files written without indentation, as there are no spaces left
    // between the tags.
    const QString flat = QString(text).remove(QStringLiteral("\r\n"));
    for (auto it = re.globalMatch(flat); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      pairs << m.captured(1) + u'=' + m.captured(2);
    }
    // Asks for digits right after the tag, so it finds the count in Ellenorzes and not the section
    // of the same name, where another tag follows.
    const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("<Ellenorzes>.*?<Szamlaszamok>(\\d+)<")).match(flat);
    EXPECT_EQ(count.captured(1).toInt(), pairs.size());
    return pairs;
  };
  // Runs the stored query for the same year and date range and formats its rows like exported(),
  // so that the two lists can be compared directly. A null name becomes an empty text.
  const auto database = [&] {
    QStringList pairs;
    zef::TzefDataSetPtr ds = Controller->ExecSQLResult(
        Store.GetSQL(QStringLiteral("UsedSzamlaszamok"), QStringLiteral("XMLAudit")),
        {QStringLiteral("UZLETIEV_ID"), QStringLiteral("KEZDETE"), QStringLiteral("VEGE")},
        {zef::Variant(int32_t(YearID)), zef::Variant(zef::TDateTime::FromQDate(QDate(Year, 1, 1))),
         zef::Variant(zef::TDateTime::FromQDate(QDate(Year, 12, 31)))});
    for (ds->First(); !ds->Eof(); ds->Next())
      pairs << ds->Fields(0).AsString().trimmed() + u'=' +
                   (ds->Fields(1).IsNull() ? QString() : ds->Fields(1).AsString().trimmed());
    return pairs;
  };
  TXMLAuditExport digits = Job();
  ASSERT_TRUE(digits.Run()) << digits.Errors().DisplayLines().join(u'\n').toStdString();
  const QStringList expected = database();
  // The fixed list guards against both ways being wrong together. 161 is absent because its entry
  // is deleted, and 381, 454 and 466 because no line uses them; "1000" and "20" stand there
  // without a name.
  EXPECT_EQ(expected, QStringList({"09=Név 09", "1=Név 1", "10=Név 10", "100=Név 100", "1000=", "2=Név 2", "20=",
                                   "311=Számla 311", "384=Számla 384", "467=Számla 467", "9=Név 9", "911=Számla 911"}));
  EXPECT_EQ(exported(digits.Params.FileName), expected);

  // A single number with a letter is enough to switch the whole list to the database's order. The
  // query is run again below, since the expected list has changed as well.
  Entry(8, QStringLiteral("B-8"), 7, 1, {{"311A", "9", "1", "1", 0}});
  TXMLAuditExport mixed = Job();
  ASSERT_TRUE(mixed.Run()) << mixed.Errors().DisplayLines().join(u'\n').toStdString();
  const QStringList withLetter = database();
  EXPECT_TRUE(withLetter.contains(QStringLiteral("311A=")));
  EXPECT_EQ(exported(mixed.Params.FileName), withLetter);
}

// Texts of the lines reach the file escaped and in UTF-8, with what XML cannot hold blanked.
TEST_F(XMLAuditDbTest, LineTextsAreEscapedAndEncoded)
{
  // Holds letters outside ASCII, two control characters, the characters XML needs escaped and a
  // tab at the end. The entry's item group text is made from it too, with quotes around it.
  Entry(1, QStringLiteral("Ő-\x01\x1f" "€<&>\t"), 3, 1, {{"384", "311", "10", "10", 0}});
  TXMLAuditExport job = Job();
  ASSERT_TRUE(job.Run()) << job.Errors().DisplayLines().join(u'\n').toStdString();
  const QByteArray bytes = FileBytes(job.Params.FileName);
  // Each of the two control characters becomes one space, hence the two spaces. The tab is allowed
  // in XML and stays, as the closing quote comes after it.
  EXPECT_TRUE(bytes.contains("<Szoveg>\xC3\x81rbev\xC3\xA9tel &quot;\xC5\x90-  \xE2\x82\xAC&lt;&amp;&gt;\t&quot;</Szoveg>\r\n"))
      << bytes.toStdString();
  // Here the tab is the last character of the value and is cut off, unlike in Szoveg.
  EXPECT_TRUE(bytes.contains("<BizSzam>\xC5\x90-  \xE2\x82\xAC&lt;&amp;&gt;</BizSzam>\r\n")) << bytes.toStdString();
}

#include "common/firmconfig.h"
#include "statutory/frm_mkvkxmlaudit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

// The wizard over the main connection: the years of the firm, the dates of the chosen
// year, the job and the finish page with the messages.
TEST_F(XMLAuditDbTest, WizardRunsTheExportAndShowsItsMessages)
{
  // The wizard takes the main connection instead of being given one. If another one is registered,
  // it would not see this ledger, so the test is skipped rather than failed.
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  SmallLedger();
  Entry(6, QStringLiteral("B-6"), 5, 1, {{"12345678901", "311", "1", "1", 0}});
  // The firm and the SQL store are set before InitWizard, which already fills the list of years
  // from them.
  TFirmConfig::Instance().CurrentFirmID = FirmID;
  SetShellSQLStore(&Store);
  Tfrm_MKVKXMLAUDIT w;
  w.InitWizard();
  ASSERT_EQ(w.cb_UZLETIEVEK->count(), 1);
  EXPECT_EQ(w.UzletiEvID(), YearID);
  EXPECT_EQ(w.Kezdete(), QDate(Year, 1, 1));
  EXPECT_EQ(w.Vege(), QDate(Year, 12, 31));
  EXPECT_EQ(w.Devizanem(), QStringLiteral("HUF"));
  EXPECT_TRUE(w.AutoStart());
  w.SetActivePage(w.wcp_WELCOME);
  w.wc_ASYNCFUNCTIONPageChanged();
  EXPECT_EQ(w.btn_NEXT->text(), QStringLiteral("Exportálás"));
  w.be_FILENAME->setText(Dir.filePath(QStringLiteral("wizard.xml")));
  bool handled = false;
  // The click on Next is called directly with the button kind. Afterwards FileName() must return
  // the path typed into the editor, which the export below then uses.
  w.wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind::wcbkNext, handled);
  EXPECT_EQ(w.FileName(), Dir.filePath(QStringLiteral("wizard.xml")));
  // Every section ran, so the job itself succeeded; an account number too long is an
  // error, and then the file is not kept.
  EXPECT_TRUE(w.DoAsyncFunction());
  EXPECT_FALSE(QFile::exists(w.FileName()));
  w.SetActivePage(w.wcp_FINISH);
  w.wc_ASYNCFUNCTIONPageChanged();
  EXPECT_TRUE(w.lb_ENDINFO->text().startsWith(QStringLiteral("Az exportálás egyes könyvelések nem felelnek meg")));
  EXPECT_FALSE(w.gb_ERRORS->isHidden());
  // Compares the whole text, so the one long account number must be the sole message shown.
  EXPECT_EQ(w.mm_ERRORS->toPlainText(), QStringLiteral("HIBA - Túl hosszú az fkvsz: 12345678901 Max 10 hosszú"));
  // Pictures of both pages are saved just when this variable names a folder; in a normal run no
  // window is shown.
  if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
    w.show();
    w.grab().save(keep + QStringLiteral("/xmlaudit-finish.png"));
    w.SetActivePage(w.wcp_WELCOME);
    w.wc_ASYNCFUNCTIONPageChanged();
    w.grab().save(keep + QStringLiteral("/xmlaudit-welcome.png"));
  }
  // The store belongs to the fixture and goes away with it, so the global pointer is cleared
  // before the test ends.
  SetShellSQLStore(nullptr);
}

// The wizard's buttons as it opens (no page change has run yet) and over its pages:
// "Exportálás" without Back on the data-entry page, "Következő" with Back on the run page.
TEST_F(XMLAuditDbTest, WizardButtonsReadExportalasOnTheDataEntryPage)
{
  if (zef::TZefDBControllers::Instance().MainController() != Controller.get())
    GTEST_SKIP() << "another connection is the main one in this process";
  SmallLedger();
  TFirmConfig::Instance().CurrentFirmID = FirmID;
  SetShellSQLStore(&Store);
  Tfrm_MKVKXMLAUDIT w;
  w.InitWizard();
  // Checked before any page change, because the button texts below must be right from the opening
  // state alone.
  ASSERT_EQ(w.ActivePage(), w.wcp_WELCOME);
  EXPECT_EQ(w.btn_NEXT->text(), QStringLiteral("Exportálás"));
  EXPECT_TRUE(w.btn_BACK->isHidden());
  w.SetAutoStart(false); // the run page without its job
  // From here on SetActivePage alone has to bring the buttons up to date; the page-change handler
  // is not called by hand as in the test above.
  w.SetActivePage(w.wcp_DOSTARTASYNC);
  EXPECT_EQ(w.btn_NEXT->text(), QStringLiteral("Következő"));
  EXPECT_FALSE(w.btn_BACK->isHidden());
  w.SetActivePage(w.wcp_FINISH);
  // The wording on the finish page is left open; it just must not offer the export again.
  EXPECT_NE(w.btn_NEXT->text(), QStringLiteral("Exportálás"));
  w.SetActivePage(w.wcp_WELCOME); // restarted from the finish page
  EXPECT_EQ(w.btn_NEXT->text(), QStringLiteral("Exportálás"));
  EXPECT_TRUE(w.btn_BACK->isHidden());
  SetShellSQLStore(nullptr);
}
