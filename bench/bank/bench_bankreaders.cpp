// A statement of 10 000 lines read and classified against 1 000 learned rules, for the
// delimited (OTP), spreadsheet (OTP new, .xlsx) and camt.053 readers.
#include "registers/xlsfixture.h"

#include "bank/custombankreader.h"
#include "bank/knownbankitems.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using zef::Variant;

namespace {

constexpr int kLines = 10000;
constexpr int kRules = 1000;

QString narrative(int i)
{
  // Five digits with leading zeros keep one number from being the beginning of another: i = 10
  // reads SZLA-2024-00010 havi díj 10, and no other line contains that first part.
  return QStringLiteral("SZLA-2024-%1 havi díj %2").arg(i, 5, 10, QChar(u'0')).arg(i % 97);
}

QString account(int i)
{
  return QStringLiteral("11773016-%1").arg(10000000 + i % 5000);
}

// Rules of every kind and both directions; about one line in ten matches one.
void learnRules()
{
  // Each reader's benchmark learns the rules again, so what an earlier one left is freed first;
  // the storage is detached before that, and the filling then works without one.
  TKnownBankItems::SetStorage(nullptr);
  TKnownBankItems::InternalFree();
  TKnownBankItems &s = KnownBankItems();
  for (int r = 0; r < kRules; ++r) {
    // Remainders by 2 and by 3 pair each direction with each kind of rule once in every six rules.
    const TKnownTerhelesType type = r % 2 ? thTerheles : thJovairas;
    const Variant fkvsz(QStringLiteral("%1").arg(5000 + r));
    switch (r % 3) {
    case 0:
      // No generated line contains this text, so these rules add to the work of searching without
      // a match.
      s.AddItem(type, kiInfo, Variant(r + 1), Variant(1), QStringLiteral("SZABÁLY %1").arg(r), fkvsz);
      break;
    case 1:
      s.AddItem(type, kiKozlemeny, Variant(r + 1), Variant(1), QStringLiteral("SZLA-2024-%1").arg(r * 10, 5, 10, QChar(u'0')),
                fkvsz);
      break;
    default:
      s.AddItem(type, kiBankszamaszam, Variant(r + 1), Variant(1), account(r * 7), fkvsz);
    }
  }
}

struct Files
{
  QTemporaryDir Dir;
  QString Csv, Xlsx, Camt;
  Files()
  {
    Csv = Dir.filePath(QStringLiteral("otp.csv"));
    Xlsx = Dir.filePath(QStringLiteral("otp2.xlsx"));
    Camt = Dir.filePath(QStringLiteral("camt053.xml"));
    QByteArray csv;
    registerstest::XlsRows rows{{registerstest::XlsValue(QStringLiteral("Fejléc"))}};
    QByteArray camt = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt><Stmt>"
                      "<Acct><Id><IBAN>HU38117730161234567800000000</IBAN></Id><Ownr><Nm>Saját</Nm></Ownr></Acct>\n";
    for (int i = 0; i < kLines; ++i) {
      // One line in three is a debit, and each format shows it its own way: i = 3 is -1003.03 as
      // text in the delimited file, -1003.03 as a number in the spreadsheet, and 1003.03 with DBIT
      // in camt.053.
      const bool debit = i % 3 == 0;
      const QString amount = QStringLiteral("%1%2.%3").arg(debit ? QStringLiteral("-") : QString()).arg(1000 + i).arg(i % 100, 2, 10, QChar(u'0'));
      const QString date = QStringLiteral("202403%1").arg(1 + i % 28, 2, 10, QChar(u'0'));
      QStringList cells(13);
      cells[2] = amount;
      cells[3] = QStringLiteral("HUF");
      cells[4] = date;
      cells[7] = account(i);
      cells[8] = QStringLiteral("Partner %1").arg(i);
      cells[9] = narrative(i);
      cells[12] = QStringLiteral("Átutalás");
      // The cells are joined without quoting, so no cell text may hold a semicolon.
      csv += cells.join(u';').toUtf8() + "\r\n";
      std::vector<registerstest::XlsValue> row(12);
      row[1] = QStringLiteral("2024-03-%1").arg(1 + i % 28, 2, 10, QChar(u'0'));
      row[2] = QStringLiteral("Átutalás");
      row[4] = QStringLiteral("Partner %1").arg(i);
      row[5] = account(i);
      row[7] = narrative(i);
      row[10] = (debit ? -1.0 : 1.0) * (1000 + i + (i % 100) / 100.0);
      row[11] = QStringLiteral("HUF");
      rows.push_back(row);
      // %5 names the other party's element, Cdtr for a debit and Dbtr for a credit, and one arg
      // call replaces it in all its places. The last two texts go in through a single call, so a
      // percent sign within one would not be taken for a place.
      camt += QStringLiteral("<Ntry><Amt Ccy=\"HUF\">%1.%2</Amt><CdtDbtInd>%3</CdtDbtInd><ValDt><Dt>2024-03-%4</Dt></ValDt>"
                             "<NtryDtls><TxDtls><RltdPties><%5><Nm>Partner %6</Nm></%5><%5Acct><Id><Othr><Id>%7</Id></Othr></Id></%5Acct>"
                             "</RltdPties><RmtInf><Ustrd>%8</Ustrd></RmtInf><AddtlTxInf>Átutalás</AddtlTxInf></TxDtls></NtryDtls></Ntry>\n")
                .arg(1000 + i)
                .arg(i % 100, 2, 10, QChar(u'0'))
                .arg(debit ? QStringLiteral("DBIT") : QStringLiteral("CRDT"))
                .arg(1 + i % 28, 2, 10, QChar(u'0'))
                .arg(debit ? QStringLiteral("Cdtr") : QStringLiteral("Dbtr"))
                .arg(i)
                .arg(account(i), narrative(i))
                .toUtf8();
    }
    camt += "</Stmt></BkToCstmrStmt></Document>\n";
    QFile f(Csv);
    if (f.open(QIODevice::WriteOnly))
      f.write(csv);
    f.close();
    QFile x(Camt);
    if (x.open(QIODevice::WriteOnly))
      x.write(camt);
    registerstest::WriteXlsx(Xlsx, rows);
  }
};

Files &files()
{
  // Written on first use while the arguments of readStatement are made, so outside the timing, and
  // removed with the temporary directory at exit.
  static Files f;
  return f;
}

void readStatement(benchmark::State &AState, TBankKind AKind, const QString &AFile)
{
  learnRules();
  auto reader = TCustomBankReader::CreateBankReader(AKind, QStringLiteral("HUF"));
  int lines = 0, known = 0;
  for (auto _ : AState) {
    std::unique_ptr<TBankItemList> list;
    if (!reader->Read(AFile, list) || !list) {
      AState.SkipWithError("the statement did not read");
      return;
    }
    lines = list->Count();
    known = 0;
    for (int i = 0; i < list->Count(); ++i)
      known += (*list)[i].TetelTipus() == 3;
    benchmark::DoNotOptimize(list);
  }
  AState.counters["lines"] = lines;
  AState.counters["classified"] = known;
  AState.SetItemsProcessed(int64_t(AState.iterations()) * lines);
}

void BM_Delimited(benchmark::State &AState)
{
  readStatement(AState, bnkOTP, files().Csv);
}
void BM_Spreadsheet(benchmark::State &AState)
{
  readStatement(AState, bnkOTP2, files().Xlsx);
}
void BM_Camt053(benchmark::State &AState)
{
  readStatement(AState, bnkCamt053, files().Camt);
}

} // namespace

BENCHMARK(BM_Delimited)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Spreadsheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Camt053)->Unit(benchmark::kMillisecond);
