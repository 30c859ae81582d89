/*
 * Writes the audit XML of a firm's bookkeeping between two dates of one business year, with
 * progress, cancelling and a list of the problems found. CheckParams settles the file name and
 * checks the dates beforehand; Run then clears the state, builds a TXMLAuditRun and turns a raised
 * zef::Exception into an entry of FErrors. The run writes the sections in document order but reads
 * the ledger lines early, in Parameterek, because totals written before them depend on them.
 * Progress goes through Step, whose false answer is passed back up and ends the run. FinishKind
 * and FinishText tell afterwards how it went.
 */
#include "xmlauditexport.h"

#include "registers/money/kerekit.h"
#include "shell/shellsql.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffbcursor.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffirebirdcontroller.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QDir>
#include <QHash>
#include <QTemporaryFile>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QStandardPaths>
#include <algorithm>
#include <limits>
#include <memory>
#include <string>

using zef::Currency;
using zef::TDateTime;
using zef::Variant;

namespace {

// Forward-only XML text: UTF-8 with a byte-order mark, each element on its own line ended
// by CR LF, two blanks per level when indenting, written out in 512 KiB blocks. A part
// may be written aside (a spool: no declaration, starting at a deeper level) and copied
// into the file later.
class TAuditXmlWriter
{
public:
  // A level above 0 marks a spool: its lines get the indentation of the place they will be copied
  // to, and the byte-order mark and declaration are left out because they may stand only at the
  // very start of the finished file. AFile must be open and must outlive the writer, which keeps a
  // reference to it.
  TAuditXmlWriter(QFileDevice &AFile, bool AIndent, int ALevel = 0) : FFile(AFile), FIndent(AIndent), FLevel(ALevel)
  {
    // The size is tested only at the end of a line, so the room beyond one block lets the line
    // that crosses the limit usually fit without a reallocation.
    FBuffer.reserve(kBlock + 4096);
    if (ALevel == 0) {
      FBuffer.append("\xEF\xBB\xBF", 3);
      Line(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    }
  }
  // AAttributes goes out unescaped and has to bring its own leading blank, as the namespace
  // declarations in Write do. Each Open needs a Close with the same name: the writer keeps only
  // the depth, not the names.
  void Open(const char *AName, const QByteArray &AAttributes = QByteArray())
  {
    Indent();
    FBuffer.append(1, '<').append(AName).append(AAttributes.constData(), size_t(AAttributes.size())).append(1, '>');
    EndLine();
    ++FLevel;
  }
  void Close(const char *AName)
  {
    // The depth drops before the indent is written, so the closing tag lines up with its opening
    // one.
    --FLevel;
    Indent();
    FBuffer.append("</", 2).append(AName).append(1, '>');
    EndLine();
  }
  void Element(const char *AName, const QString &AText)
  {
    Indent();
    // An empty text still gives an element, in the self-closing form, so an optional field without
    // a value keeps its place in the structure.
    if (AText.isEmpty()) {
      FBuffer.append(1, '<').append(AName).append("/>", 2);
    } else {
      FBuffer.append(1, '<').append(AName).append(1, '>');
      AppendEscaped(AText);
      FBuffer.append("</", 2).append(AName).append(1, '>');
    }
    EndLine();
  }
  // A short write counts as a failure. Nothing flushes on destruction: text still in the buffer is
  // lost unless Flush, Append or Finish has run.
  void Flush()
  {
    if (!FBuffer.empty() && FFile.write(FBuffer.data(), qint64(FBuffer.size())) != qint64(FBuffer.size()))
      ZEF_RAISE(EXMLAuditException, QStringLiteral("Az export fájl írása sikertelen: %1").arg(FFile.fileName()));
    FBuffer.clear();
  }
  // The whole of a spool written before, after what this writer holds.
  void Append(QFileDevice &ASpool)
  {
    // What the writer holds belongs before the spool, so it goes to the file first; the blocks are
    // then copied past the buffer, byte for byte.
    Flush();
    if (!ASpool.seek(0))
      ZEF_RAISE(EXMLAuditException, QStringLiteral("Az export fájl írása sikertelen: %1").arg(FFile.fileName()));
    QByteArray block;
    while (!(block = ASpool.read(4 * kBlock)).isEmpty())
      if (FFile.write(block) != block.size())
        ZEF_RAISE(EXMLAuditException, QStringLiteral("Az export fájl írása sikertelen: %1").arg(FFile.fileName()));
    // read gives an empty block both at the end and on a failure, so only the error state tells a
    // complete copy from a broken one.
    if (ASpool.error() != QFileDevice::NoError)
      ZEF_RAISE(EXMLAuditException, QStringLiteral("Az export fájl írása sikertelen: %1").arg(FFile.fileName()));
  }
  void Finish()
  {
    Flush();
    // QFile may hold back bytes of its own until it is closed, so a write can still fail here; the
    // error is therefore looked at after closing.
    FFile.close();
    if (FFile.error() != QFileDevice::NoError)
      ZEF_RAISE(EXMLAuditException, QStringLiteral("Az export fájl írása sikertelen: %1").arg(FFile.fileName()));
  }

private:
  static constexpr int kBlock = 512 * 1024;
  // Works on UTF-16 units and leaves the encoding to toUtf8, which joins a surrogate pair into one
  // four-byte character. AppendEscaped has to escape and blank out the same characters, or the
  // output would depend on whether a text holds a surrogate.
  static QByteArray Escape(const QString &AText)
  {
    QString s;
    s.reserve(AText.size());
    for (QChar c : AText) {
      switch (c.unicode()) {
      case '&': s += QStringLiteral("&amp;"); break;
      case '<': s += QStringLiteral("&lt;"); break;
      case '>': s += QStringLiteral("&gt;"); break;
      case '"': s += QStringLiteral("&quot;"); break;
      default:
        // Characters XML text cannot hold are written as blanks.
        s += (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() >= 0xFFFE ? QChar(u' ') : c;
      }
    }
    return s.toUtf8();
  }
  // Escape(AText) appended, encoded straight into the buffer; a text with a surrogate
  // takes the general way.
  void AppendEscaped(const QString &AText)
  {
    // The start is kept so that output already appended can be taken back when a surrogate turns
    // up: for three ASCII letters and an emoji, the three bytes are dropped and the whole text
    // goes through Escape.
    const size_t start = FBuffer.size();
    for (const QChar ch : AText) {
      const char16_t u = ch.unicode();
      if (u < 0x80) {
        switch (u) {
        case '&': FBuffer.append("&amp;", 5); break;
        case '<': FBuffer.append("&lt;", 4); break;
        case '>': FBuffer.append("&gt;", 4); break;
        case '"': FBuffer.append("&quot;", 6); break;
        default: FBuffer.push_back(u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' ? ' ' : char(u));
        }
      } else if (u < 0x800) {
        // Two bytes: ő (U+0151) gives 0xC0 | 5 = 0xC5, then 0x80 | 0x11 = 0x91.
        FBuffer.push_back(char(0xC0 | (u >> 6)));
        FBuffer.push_back(char(0x80 | (u & 0x3F)));
      } else if (u >= 0xD800 && u <= 0xDFFF) {
        FBuffer.resize(start);
        const QByteArray escaped = Escape(AText);
        FBuffer.append(escaped.constData(), size_t(escaped.size()));
        return;
      } else if (u >= 0xFFFE) {
        FBuffer.push_back(' ');
      } else {
        // Three bytes, from the top 4, middle 6 and low 6 bits: the euro sign U+20AC gives 0xE2,
        // 0x82, 0xAC.
        FBuffer.push_back(char(0xE0 | (u >> 12)));
        FBuffer.push_back(char(0x80 | ((u >> 6) & 0x3F)));
        FBuffer.push_back(char(0x80 | (u & 0x3F)));
      }
    }
  }
  void Indent()
  {
    if (FIndent && FLevel > 0)
      FBuffer.append(size_t(2 * FLevel), ' ');
  }
  void EndLine()
  {
    FBuffer.append("\r\n", 2);
    if (FBuffer.size() >= size_t(kBlock))
      Flush();
  }
  void Line(const QByteArray &AText)
  {
    Indent();
    FBuffer.append(AText.constData(), size_t(AText.size()));
    EndLine();
  }
  QFileDevice &FFile;
  bool FIndent;
  int FLevel = 0;
  std::string FBuffer;
};

// Null, empty and blank-only values count as missing and get ADefault, which is cut to AMax as
// well. Trimming comes before the cut, so leading blanks use up no room: with AMax 3, " 1234"
// gives "123".
QString cut(const Variant &AValue, int AMax, const QString &ADefault = QString())
{
  const QString s = AValue.IsNull() || AValue.IsEmpty() ? QString() : AValue.AsString().trimmed();
  return (s.isEmpty() ? ADefault : s).left(AMax);
}

QString isoDate(const QDate &ADate) { return ADate.isValid() ? ADate.toString(Qt::ISODate) : QString(); }

// Fills from the right with leading zeros: 7 in width 2 gives 07. A value with more digits than
// AWidth loses its upper ones, and no terminator is written.
void putDigits(char *AOut, int AValue, int AWidth)
{
  for (int i = AWidth - 1; i >= 0; --i, AValue /= 10)
    AOut[i] = char('0' + AValue % 10);
}

// "yyyy-mm-dd", as Qt::ISODate writes it.
QString isoDay(const QDate &ADate)
{
  int y = 0, m = 0, d = 0;
  ADate.getDate(&y, &m, &d);
  // An invalid date comes back from getDate as zeros, so it fails this test too and is left to Qt,
  // which gives an empty text for it.
  if (y < 1 || y > 9999)
    return ADate.toString(Qt::ISODate);
  char b[10] = {0, 0, 0, 0, '-', 0, 0, '-', 0, 0};
  putDigits(b, y, 4);
  putDigits(b + 5, m, 2);
  putDigits(b + 8, d, 2);
  return QString::fromLatin1(b, 10);
}

// EmptyDate is the marker dateOf puts in for a missing database value; together they turn a
// missing date into an empty element.
QString dateText(TDateTime AValue)
{
  return AValue.Value() == TTetelRecord::EmptyDate ? QString() : isoDay(AValue.ToQDate());
}

// "yyyy-mm-dd hh:nn:ss" of a time of day as the local time shows it. Only on a day whose
// offset from UTC changes may the local time differ from the stored one (a time in the
// gap moves on), so only those days go through the time-zone rules; the days seen are
// remembered (a few per year).
class TLocalTimeText
{
public:
  QString operator()(TDateTime AValue)
  {
    const QDate day = AValue.ToQDate();
    const QTime time = AValue.ToQTime();
    if (OffsetChanges(day) || day.year() < 1 || day.year() > 9999)
      return QDateTime(day, time).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString s = isoDay(day);
    char b[9] = {' ', 0, 0, ':', 0, 0, ':', 0, 0};
    putDigits(b + 1, time.hour(), 2);
    putDigits(b + 4, time.minute(), 2);
    putDigits(b + 7, time.second(), 2);
    return s.append(QLatin1StringView(b, 9));
  }

private:
  bool OffsetChanges(const QDate &ADay)
  {
    const qint64 jd = ADay.toJulianDay();
    if (jd == FLastDay)
      return FLastChanges;
    auto it = FDays.constFind(jd);
    if (it == FDays.constEnd()) {
      // Noon is compared with noon of the day before and of the day after. With a change from +1
      // to +2 hours early on a Sunday, both Saturday and Sunday are flagged, since each has a
      // neighbour with another offset, while Monday is not.
      const auto offset = [&](int ADays) { return QDateTime(ADay.addDays(ADays), QTime(12, 0)).offsetFromUtc(); };
      const int today = offset(0);
      it = FDays.insert(jd, offset(-1) != today || offset(1) != today);
    }
    FLastDay = jd;
    FLastChanges = it.value();
    return FLastChanges;
  }
  QHash<qint64, bool> FDays;
  // The last day asked is answered without a hash lookup; this starting value matches no real day.
  qint64 FLastDay = std::numeric_limits<qint64>::min();
  bool FLastChanges = false;
};

// "0.##" with the program's decimal comma.
QString amountText(Currency AValue) { return KerekitCurrency(2, kmHalfUp, AValue).ToString(QChar(u',')); }

TDateTime dateOf(const Variant &AValue)
{
  return AValue.IsNull() || AValue.IsEmpty() ? TDateTime(TTetelRecord::EmptyDate) : AValue.AsDateTime();
}

QString str(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() ? QString() : AValue.AsString().trimmed(); }

QSet<QString> accountSet(const QString &AList)
{
  QSet<QString> set;
  // Skipping empty parts lets Parameterek join two lists with a comma even when one is missing:
  // ",466" gives the single account 466.
  for (const QString &a : AList.split(u',', Qt::SkipEmptyParts))
    set.insert(a.trimmed());
  return set;
}

} // namespace

// Takes only the ASCII digits, so digits of other scripts do not pass, and an empty text is not a
// number. UsedAccounts relies on this to choose its way of sorting.
bool digitsOnly(const QString &AText)
{
  return !AText.isEmpty() && std::all_of(AText.cbegin(), AText.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// One run of the export over one read-only transaction, so the counts and the rows come
// from the same state of the database. The ledger lines are read once: their items are
// counted, checked and written into a spool beside the file while the used accounts are
// collected, and the spool is copied into the file after the sections that come before
// the items (whose check counts need the number of items).
class TXMLAuditRun
{
public:
  // O.Controller must be set, which Run checks beforehand. P refers to the owner's Params, so
  // these must stay alive and unchanged for the whole run. The SQL store is borrowed, not owned.
  explicit TXMLAuditRun(TXMLAuditExport &AOwner) : O(AOwner), P(AOwner.Params)
  {
    S = O.Store ? O.Store : &ShellSQLStore();
    Tr = O.Controller->CreateTransaction(QStringLiteral("tr_XMLAUDIT"), zef::TzefTransactionKind::tkReadOnly);
    O.Controller->StartTransaction(Tr.get());
  }
  ~TXMLAuditRun()
  {
    // An exception may already be unwinding when this runs; a second one leaving the destructor
    // would end the program, so a failed commit is swallowed. The transaction only reads, so there
    // is no change to lose.
    try {
      if (Tr->Active())
        O.Controller->CommitTransaction(Tr.get(), true);
    } catch (...) {
    }
  }

  bool Write()
  {
    // The file is local to Write and so is closed on each way out, before Run removes an unwanted
    // one.
    QFile file(P.FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      ZEF_RAISE(EXMLAuditException, QStringLiteral("Az export fájl nem hozható létre: %1").arg(P.FileName));
    TAuditXmlWriter w(file, P.Indentation);
    w.Open("Adatok", QByteArrayLiteral(" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
                                       " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""));
    // This is the order of the document and also an order of work: Parameterek fills the counts,
    // the spool, the used accounts and the document days that Ellenorzes, Szamlaszamok,
    // FkBizonylatok and FkTetelek use. The first false stops the chain and leaves a cut-off file
    // for Run to delete.
    const bool ok = XMLAdatok(w) && Cegadatok(w) && Parameterek(w) && Ellenorzes(w) && Naplok(w) && Idoszakok(w) &&
                    Szamlaszamok(w) && Partnerek(w) && Rogzitok(w) && FkBizonylatok(w) && FkTetelek(w);
    if (!ok)
      return false;
    w.Close("Adatok");
    w.Finish();
    return true;
  }

private:
  QString Sql(const char *AName) const { return S->GetSQL(QString::fromLatin1(AName), QStringLiteral("XMLAudit")); }
  // RangeValues gives the values in this same order; a change to one list needs the same change in
  // the other.
  QStringList RangeNames() const { return {QStringLiteral("UZLETIEV_ID"), QStringLiteral("KEZDETE"), QStringLiteral("VEGE")}; }
  QList<Variant> RangeValues() const
  {
    return {Variant(int32_t(P.Year.UZLETIEV_ID)), Variant(TDateTime::FromQDate(P.Kezdete)),
            Variant(TDateTime::FromQDate(P.Vege))};
  }
  std::unique_ptr<zef::TzefFBCursor> Cursor(const char *AName)
  {
    return std::make_unique<zef::TzefFBCursor>(*O.Controller, Tr.get(), Sql(AName), RangeNames(), RangeValues());
  }
  // Counts the rows of the very query the section reads later, so the number in Ellenorzes and the
  // elements written rest on one definition.
  int Count(const char *AName)
  {
    zef::TzefFBCursor c(*O.Controller, Tr.get(), QStringLiteral("select count(*) from (%1)").arg(Sql(AName)), RangeNames(),
                        RangeValues());
    return c.Next() ? int(c.Value(0).AsInt64()) : 0;
  }
  // A code table: the first column's integer to the other columns.
  QHash<int, std::pair<Variant, Variant>> Codes(const char *AName)
  {
    QHash<int, std::pair<Variant, Variant>> codes;
    auto c = Cursor(AName);
    // A query with only two columns leaves the second value null, and a repeated id keeps its last
    // row. Holding the tables in memory lets Items resolve each line's ids without a further
    // query.
    while (c->Next())
      codes.insert(c->Value(0).AsInteger(), {c->Value(1), c->ColumnCount() > 2 ? c->Value(2) : Variant::Null()});
    return codes;
  }

  bool XMLAdatok(TAuditXmlWriter &w)
  {
    if (!O.Step(QStringLiteral("XML Adatok ...")))
      return false;
    w.Open("XMLAdatok");
    w.Element("Verzio", QString::fromLatin1(TXMLAuditExport::Version));
    w.Open("LetrehozoProgram");
    w.Element("Nev", P.ProgramTitle);
    w.Element("Verzio", P.ProgramVersion);
    w.Close("LetrehozoProgram");
    // A valid P.Now fixes the creation time; otherwise the clock is read.
    const QDateTime now = P.Now.isValid() ? P.Now : QDateTime::currentDateTime();
    w.Element("Letrehozva", now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    w.Close("XMLAdatok");
    return true;
  }

  bool Cegadatok(TAuditXmlWriter &w)
  {
    if (!O.Step(QStringLiteral("Cég adatok lekérdezése ...")))
      return false;
    zef::TzefDataSetPtr ds = O.Controller->ExecSQLResult(Sql("Cegadatok"), {QStringLiteral("CEG_ID")},
                                                         {Variant(int32_t(P.CegID))}, Tr.get());
    ds->First();
    // Without a row for the firm each field reads as null, so the section is still written whole,
    // from empty elements and the defaults given to cut.
    auto f = [&](const char *AName) { return ds->IsEmpty() ? Variant::Null() : ds->FieldByName(QString::fromLatin1(AName)).Value(); };
    w.Open("Cegadatok");
    w.Element("Nev", cut(f("CEGNEV"), 100));
    w.Element("Adoszam", cut(f("ADOSZAM"), 13));
    w.Element("KezdoDatum", isoDate(P.Kezdete));
    w.Element("VegsoDatum", isoDate(P.Vege));
    w.Element("Penznem", P.Year.DEVIZANEM);
    w.Element("PenzEgyseg", QStringLiteral("MNB alapegység"));
    w.Open("Cim");
    w.Element("Orszag", cut(f("ORSZAG"), 40, QStringLiteral("Magyarország")));
    w.Element("Telepules", cut(f("HELYSEG"), 40));
    w.Element("Irszam", cut(f("IRSZAM"), 10));
    w.Element("KozterNev", cut(f("UTCA"), 40));
    w.Element("KozterJell", cut(f("KOZTERJELLEG"), 30, QStringLiteral("n.a.")));
    w.Element("Hazszam", cut(f("HAZSZAM"), 7, QStringLiteral("n.a.")));
    w.Element("Epulet", cut(f("EPULET"), 3));
    w.Element("Lepcsohaz", cut(f("LEPCSOHAZ"), 3));
    w.Element("Emelet", cut(f("EMELET"), 4));
    w.Element("Ajto", cut(f("AJTO"), 4));
    w.Close("Cim");
    w.Element("KapcsolatTarto", cut(f("KAPCSOLATTARTO"), 50));
    w.Element("Telefonszam", cut(f("TELEFON"), 15));
    w.Close("Cegadatok");
    return true;
  }

  // What falls out of the list is recorded as a warning, not an error, so the file is still kept
  // while the user learns which accounts are absent from it. AElement serves only to name the list
  // in that message.
  QString AccountList(const QString &AElement, const QString &AList)
  {
    QString dropped;
    const QString kept = TXMLAuditExport::CutAccountList(AList, 255, &dropped);
    if (!dropped.isEmpty())
      O.FErrors.Add(TErrorRecord(TErrorKind::ekWarning,
                                 QStringLiteral("A(z) \"%1\" számlaszám lista 255 karakternél hosszabb, ezért kimaradt belőle: %2")
                                     .arg(AElement, dropped)));
    return kept;
  }

  bool Parameterek(TAuditXmlWriter &w)
  {
    if (!O.Step(QStringLiteral("Számlatükör lekérdezése ...")))
      return false;
    // Keyed by TIPUS. A type without a row reads as an empty text, which gives an empty element
    // and no warning.
    QMap<int, QString> lists;
    zef::TzefDataSetPtr ds = O.Controller->ExecSQLResult(Sql("Szamlaszamok"), {QStringLiteral("UZLETIEV_ID")},
                                                         {Variant(int32_t(P.Year.UZLETIEV_ID))}, Tr.get());
    for (ds->First(); !ds->Eof(); ds->Next())
      lists[ds->FieldByName(QStringLiteral("TIPUS")).AsInteger()] = str(ds->FieldByName(QStringLiteral("SZAMLAK")).Value());
    if (!O.Step(QStringLiteral("Paraméterek feldolgozása ...")))
      return false;
    w.Open("Parameterek");
    w.Open("SzamlaSzamok");
    w.Element("Vevo", AccountList(QStringLiteral("Vevo"), lists.value(1)));
    w.Element("Szallito", AccountList(QStringLiteral("Szallito"), lists.value(2)));
    w.Element("Penztar", AccountList(QStringLiteral("Penztar"), lists.value(4)));
    w.Element("Bank", AccountList(QStringLiteral("Bank"), lists.value(3)));
    w.Element("Deviza", QString());
    w.Element("BeAFA", AccountList(QStringLiteral("BeAFA"), lists.value(-3)));
    w.Element("ViAFA", AccountList(QStringLiteral("ViAFA"), lists.value(-4)));
    w.Element("KoAFA", QString());
    w.Close("SzamlaSzamok");
    w.Close("Parameterek");
    // Both sets come from the uncut lists, so an account dropped from a 255-character element
    // still counts here. They have to be filled before Items, which passes them to the preparer.
    FAfa = accountSet(lists.value(-3) + u',' + lists.value(-4));
    FAfaAlap = accountSet(lists.value(-1) + u',' + lists.value(-2));

    // The counts of the sections; the used accounts come with the items.
    static const char *const sets[] = {"Naplok", nullptr, "Partnerek", "Rogzitok"};
    static const char *const texts[] = {"Napló", "Számlaszám", "Partner", "Rögzítő", "Bizonylat"};
    for (int i = 0; i < 5; ++i) {
      if (!O.Step(QString::fromUtf8(texts[i]) + QStringLiteral(" adatok lekédezése ...")))
        return false;
      if (i < 4) {
        // The null entry, index 1, is passed over here: UsedAccounts fills FCounts[1] later from
        // the list it builds.
        if (sets[i])
          FCounts[i] = Count(sets[i]);
        continue;
      }
      // One row gives four figures: the number of documents, their first and last day, and the
      // number of ledger lines. The days bound the query in FkBizonylatok; the line count only
      // feeds the progress text.
      auto c = Cursor("BizonylatokSzama");
      if (c->Next()) {
        FCounts[4] = int(c->Value(0).AsInt64());
        FFirstDay = c->Value(1).IsNull() ? QDate() : c->Value(1).AsDateTime().ToQDate();
        FLastDay = c->Value(2).IsNull() ? QDate() : c->Value(2).AsDateTime().ToQDate();
        FLineCount = c->Value(3).IsNull() ? 0 : int(c->Value(3).AsInt64());
      }
    }
    // Items has to come first, as UsedAccounts works on the FUsed it collects.
    if (!Items())
      return false;
    return UsedAccounts();
  }

  // The ledger lines once through: prepared into items, counted, checked and written into
  // the spool; the accounts they use collected.
  bool Items()
  {
    if (!O.Step(QStringLiteral("Bizonylat tételek lekédezése ...")))
      return false;
    // QTemporaryFile replaces the six X with a unique ending, so the spool lies in the export's
    // folder under a name of its own, and it is removed when the run object goes.
    FSpool.setFileTemplate(QFileInfo(P.FileName).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!FSpool.open())
      ZEF_RAISE(EXMLAuditException, QStringLiteral("Az export fájl nem hozható létre: %1").arg(FSpool.fileTemplate()));
    // Level 1, because this part will sit directly inside Adatok.
    TAuditXmlWriter w(FSpool, P.Indentation, 1);
    w.Open("FkTetelek");
    const auto naplok = Codes("Naplonevek"), afakulcsok = Codes("Afakulcsok"), penznemek = Codes("Penznemek");
    TLocalTimeText localTime;
    // The preparer hands each finished item to this callback, which writes it. The callback
    // returns nothing, so a cancel travels through FStopped: it is set here, further items are
    // ignored, and the reading loop tests it after each Add.
    TXMLAuditTetelPreparer prep(FAfa, FAfaAlap, &O.FErrors, [&](const TTetelRecord &r) {
      if (FStopped)
        return;
      const QString osszeg = amountText(r.Osszeg);
      QString text;
      text.reserve(64);
      text.append(QStringLiteral("Bizonylat tételek feldolgozása: T")).append(r.Tartozik).append(QStringLiteral(" - K"))
          .append(r.Kovetel).append(QStringLiteral(" Összeg: ")).append(osszeg);
      if (!O.Step(text)) {
        FStopped = true;
        return;
      }
      // A booking in forints, or one without a currency, leaves DevOsszeg and DevNem empty; "huf"
      // in lower case counts as well. With EUR both are filled beside Osszeg.
      const bool huf = r.DevNem.isEmpty() || r.DevNem.compare(QStringLiteral("HUF"), Qt::CaseInsensitive) == 0;
      // AfaAlap and AfaKulcs go together: without a rate text the base is left empty too, even if
      // the item carries an amount for it.
      const bool afa = !r.Afakulcs.isEmpty();
      w.Open("Tet");
      w.Element("BizID", QString::number(r.BizID));
      w.Element("TetID", QString::number(r.TetID));
      w.Element("Szoveg", (r.Szoveg.trimmed().isEmpty() ? QStringLiteral("n.a.") : r.Szoveg.trimmed()).left(50));
      w.Element("Tartozik", r.Tartozik);
      w.Element("Kovetel", r.Kovetel);
      w.Element("Osszeg", osszeg);
      w.Element("DevOsszeg", huf ? QString() : amountText(r.DevOsszeg));
      w.Element("DevNem", huf ? QString() : r.DevNem);
      w.Element("AfaAlap", afa ? amountText(r.Afaalap) : QString());
      w.Element("AfaKulcs", afa ? r.Afakulcs : QString());
      // Only a negative number means no partner, as the reading loop sets -1 for a null; 0 is
      // written as an id.
      w.Element("Partner", r.Partner >= 0 ? QString::number(r.Partner) : QString());
      w.Element("PuAzo", r.PuAzon.trimmed().left(20));
      w.Element("TeljDatum", dateText(r.TeljDatum));
      w.Element("FizHatarido", dateText(r.Fizhat));
      w.Element("Szt", QString());
      w.Element("SztTetID", QString());
      w.Element("Rogzito", QString::number(r.Rogzito));
      w.Element("Rogzitve", r.Rogzitve.Value() == TTetelRecord::EmptyDate ? QString() : localTime(r.Rogzitve));
      w.Close("Tet");
    });
    auto c = Cursor("Tetelek");
    // The column positions are looked up once, before the loop, so reading a row needs no search
    // by name.
    const int iBiz = c->IndexOf(QStringLiteral("KONYVELESTETELCSOPORT_ID")), iG = c->IndexOf(QStringLiteral("KTETELGAZDESEMCSOPORT_ID")),
              iT = c->IndexOf(QStringLiteral("KONYVELESTETEL_ID")), iNaplo = c->IndexOf(QStringLiteral("NAPLO_ID")),
              iSor = c->IndexOf(QStringLiteral("NAPLOSORSZAM")), iBizSzam = c->IndexOf(QStringLiteral("BIZONYLATSZAM")),
              iMod = c->IndexOf(QStringLiteral("UTOLSOMODTIME")), iUser = c->IndexOf(QStringLiteral("UTOLSOMODUSER_ID")),
              iSzla = c->IndexOf(QStringLiteral("SZAMLASZAM")), iPartner = c->IndexOf(QStringLiteral("PARTNER_ID")),
              iTelj = c->IndexOf(QStringLiteral("EFTDATUM")), iFiz = c->IndexOf(QStringLiteral("SZ_FIZHAT")),
              iSzoveg = c->IndexOf(QStringLiteral("SZOVEG")), iTart = c->IndexOf(QStringLiteral("T_FKVSZ")),
              iKov = c->IndexOf(QStringLiteral("K_FKVSZ")), iBase = c->IndexOf(QStringLiteral("OSSZEG_BASE")),
              iKonyv = c->IndexOf(QStringLiteral("OSSZEG_KONYVEL")), iKulcs = c->IndexOf(QStringLiteral("AFAKULCS_ID")),
              iDev = c->IndexOf(QStringLiteral("KONYVELPENZNEM_ID")), iKer = c->IndexOf(QStringLiteral("KEREKITES_BASE"));
    // Gives a pointer into the table, or nullptr for a null or unknown id, so callers must test
    // it. The pointer stays valid because the tables are const for the whole of Items.
    const auto code = [](const QHash<int, std::pair<Variant, Variant>> &ACodes, const Variant &AId) -> const std::pair<Variant, Variant> * {
      if (AId.IsNull())
        return nullptr;
      const auto it = ACodes.constFind(AId.AsInteger());
      return it == ACodes.constEnd() ? nullptr : &it.value();
    };
    const auto use = [&](const Variant &AAccount) {
      if (AAccount.IsNull())
        return;
      const QString a = AAccount.AsString();
      // Spares the set an insert while one account repeats: 3111, 3111, 9111 makes two inserts.
      // The set would drop the repeat anyway, so this is only for speed.
      if (a != FLastUsed) {
        FUsed.insert(a);
        FLastUsed = a;
      }
    };
    const QString progress = QStringLiteral("Bizonylat tételek előfeldolgozása: "), count = QString::number(FLineCount);
    int row = 0;
    while (c->Next()) {
      ++row;
      TXMLAuditLine l;
      l.BizID = c->Value(iBiz).AsInteger();
      l.GazdCsop = c->Value(iG).AsInteger();
      l.TetID = c->Value(iT).AsInteger();
      const auto *naplo = code(naplok, c->Value(iNaplo));
      l.NaploNev = naplo ? str(naplo->first) : QString();
      // -1 is the same marker for a missing serial as the default in TErrorRecord.
      l.NaploSorszam = c->Value(iSor).IsNull() ? -1 : c->Value(iSor).AsInteger();
      l.Bizonylatszam = str(c->Value(iBizSzam));
      l.Rogzitve = dateOf(c->Value(iMod));
      l.Rogzito = c->Value(iUser).IsNull() ? 0 : c->Value(iUser).AsInteger();
      l.PuAzon = str(c->Value(iSzla));
      l.Partner = c->Value(iPartner).IsNull() ? -1 : c->Value(iPartner).AsInteger();
      l.TeljDatum = dateOf(c->Value(iTelj));
      l.Fizhat = dateOf(c->Value(iFiz));
      l.Szoveg = str(c->Value(iSzoveg));
      l.Tartozik = str(c->Value(iTart));
      l.Kovetel = str(c->Value(iKov));
      use(c->Value(iTart));
      use(c->Value(iKov));
      l.Osszeg = c->Value(iBase).IsNull() ? Currency() : c->Value(iBase).AsCurrency();
      l.DevOsszeg = c->Value(iKonyv).IsNull() ? Currency() : c->Value(iKonyv).AsCurrency();
      const auto *penznem = code(penznemek, c->Value(iDev));
      l.DevNem = penznem ? str(penznem->first) : QString();
      const auto *afakulcs = code(afakulcsok, c->Value(iKulcs));
      // A rate whose first value is null counts as no rate at all; Kulcs and Afakulcs then keep
      // their defaults.
      l.HasKulcs = afakulcs && !afakulcs->first.IsNull();
      if (l.HasKulcs) {
        l.Kulcs = afakulcs->first.AsCurrency();
        l.Afakulcs = XMLAuditAfakulcsText(l.Kulcs, str(afakulcs->second));
      }
      l.Kerekites = c->Value(iKer).IsNull() ? 0 : c->Value(iKer).AsInteger();
      QString text;
      text.reserve(64);
      text.append(progress).append(QString::number(row)).append(u'/').append(count).append(QStringLiteral("; "))
          .append(l.NaploNev).append(u' ').append(QString::number(l.NaploSorszam));
      if (!O.Step(text))
        return false;
      prep.Add(l);
      if (FStopped)
        return false;
    }
    // The callback may be called from Finish as well, so the stop flag is tested once more before
    // the count is taken over.
    prep.Finish();
    if (FStopped)
      return false;
    // Taken from the preparer rather than from row, since Ellenorzes has to give the number of
    // items and row counts ledger lines.
    O.FItemCount = prep.ItemCount();
    w.Close("FkTetelek");
    // The writer ends with this method, so its remaining text must reach the spool now; FkTetelek
    // later reads only the spool.
    w.Flush();
    return true;
  }

  // The used accounts in account order with their names in the year's chart. Account
  // numbers of digits only sort and compare alike everywhere; any other number leaves
  // the order and the matching to the database's collation through "UsedSzamlaszamok".
  bool UsedAccounts()
  {
    QHash<QString, QString> chart;
    // An empty FUsed counts as plain too and ends in an empty list.
    bool plain = std::all_of(FUsed.cbegin(), FUsed.cend(), digitsOnly);
    if (plain) {
      auto c = Cursor("Szamlatukor");
      // A single chart account with another character ends the reading and turns to the query
      // below; the partly filled chart is then left unused.
      while (plain && c->Next()) {
        const QString a = c->Value(0).AsString();
        plain = digitsOnly(a);
        chart.insert(a, str(c->Value(1)));
      }
    }
    if (plain) {
      // An account absent from the chart keeps its place in the list, with an empty name.
      for (const QString &a : FUsed)
        FUsedAccounts.emplace_back(a, chart.value(a));
      // This is text order, not order by value: 3111 comes before 381, because 1 is less than 8 at
      // the second place.
      std::sort(FUsedAccounts.begin(), FUsedAccounts.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    } else {
      auto c = Cursor("UsedSzamlaszamok");
      while (c->Next())
        FUsedAccounts.emplace_back(str(c->Value(0)), str(c->Value(1)));
    }
    // Taken from the list that Szamlaszamok walks through, so the count and the elements agree.
    FCounts[1] = int(FUsedAccounts.size());
    return true;
  }

  bool Ellenorzes(TAuditXmlWriter &w)
  {
    if (!O.Step(QStringLiteral("Ellenőrző számok feldolgozása ...")))
      return false;
    w.Open("Ellenorzes");
    // The indexes of FCounts follow the texts in Parameterek: 0 Napló, 1 Számlaszám, 2 Partner, 3
    // Rögzítő, 4 Bizonylat. The number of items is kept apart, in the owner, where it outlives the
    // run.
    w.Element("Naplok", QString::number(FCounts[0]));
    // Fixed, because Idoszakok writes the chosen business year as its one entry.
    w.Element("Idoszakok", QStringLiteral("1"));
    w.Element("Szamlaszamok", QString::number(FCounts[1]));
    w.Element("Partnerek", QString::number(FCounts[2]));
    w.Element("Rogzitok", QString::number(FCounts[3]));
    w.Element("FkBizonylatok", QString::number(FCounts[4]));
    w.Element("FkTetelek", QString::number(O.FItemCount));
    w.Close("Ellenorzes");
    return true;
  }

  bool Naplok(TAuditXmlWriter &w)
  {
    if (!O.Step(QStringLiteral("Naplók lekérdezése ...")))
      return false;
    auto c = Cursor("Naplok");
    w.Open("Naplok");
    while (c->Next()) {
      w.Open("Naplo");
      w.Element("Kod", str(c->Value(0)));
      w.Element("Nev", cut(c->Value(1), 20));
      w.Close("Naplo");
    }
    w.Close("Naplok");
    return true;
  }

  bool Idoszakok(TAuditXmlWriter &w)
  {
    if (!O.Step(QStringLiteral("Időszakok feldolgozása ...")))
      return false;
    w.Open("Idoszakok");
    w.Open("Idoszak");
    // The same UZLETIEV_ID stands in the Idoszak element of each Biz, which ties the documents to
    // this entry; the two must change together.
    w.Element("Kod", QString::number(P.Year.UZLETIEV_ID));
    w.Element("Nev", P.Year.MEGNEVEZES.trimmed().left(20));
    w.Close("Idoszak");
    w.Close("Idoszakok");
    return true;
  }

  bool Szamlaszamok(TAuditXmlWriter &w)
  {
    if (!O.Step(QStringLiteral("Számlaszámok lekérdezése ...")))
      return false;
    w.Open("Szamlaszamok");
    for (const auto &[kod, nev] : FUsedAccounts) {
      if (!O.Step(QStringLiteral("Számlaszámok feldolgozása : %1 (%2)").arg(kod, nev)))
        return false;
      // An unfit account number is recorded as an error but still written, and the loop goes on,
      // so one run lists them all. The error makes Run delete the file at the end.
      const QString check = TXMLAuditExport::CheckFkvsz(kod);
      if (!check.isEmpty())
        O.FErrors.Add(TErrorRecord(TErrorKind::ekError, check));
      w.Open("Szamlaszam");
      w.Element("Kod", kod);
      w.Element("TKod", QString());
      w.Element("Nev", nev.left(50));
      w.Element("ITKod", QString());
      w.Element("INev", QString());
      w.Close("Szamlaszam");
    }
    w.Close("Szamlaszamok");
    return true;
  }

  // ASet has to give the code in its first column and the name in its second. The progress text
  // shows the whole name, while the element takes at most 255 characters of it.
  bool Named(TAuditXmlWriter &w, const char *ASet, const char *AList, const char *AItem, const QString &AProgress)
  {
    auto c = Cursor(ASet);
    w.Open(AList);
    while (c->Next()) {
      const QString nev = str(c->Value(1));
      if (!O.Step(AProgress + nev))
        return false;
      w.Open(AItem);
      w.Element("Kod", str(c->Value(0)));
      w.Element("TKod", QString());
      w.Element("Nev", nev.left(255));
      w.Close(AItem);
    }
    w.Close(AList);
    return true;
  }
  bool Partnerek(TAuditXmlWriter &w)
  {
    // After a cancel the && keeps Named from being entered, so its query is not opened.
    return O.Step(QStringLiteral("Partnerek lekérdezése ...")) &&
           Named(w, "Partnerek", "Partnerek", "Partner", QStringLiteral("Partnerek feldolgozása: "));
  }
  bool Rogzitok(TAuditXmlWriter &w)
  {
    return O.Step(QStringLiteral("Rögzítők lekérdezése ...")) &&
           Named(w, "Rogzitok", "Rogzitok", "Rogzito", QStringLiteral("Rögzítők feldolgozása: "));
  }

  bool FkBizonylatok(TAuditXmlWriter &w)
  {
    if (!O.Step(QStringLiteral("Bizonylatok lekérdezése ...")))
      return false;
    w.Open("FkBizonylatok");
    const QString year = QString::number(P.Year.UZLETIEV_ID);
    // Without both days, as when the count query gave nulls for them, the detail query is skipped
    // and the section is written without entries.
    if (FFirstDay.isValid() && FLastDay.isValid()) {
      // ELSO and UTOLSO are added to the names and the values in the same order. Both helpers
      // return fresh lists, so adding to them changes nothing for the other queries.
      zef::TzefFBCursor c(*O.Controller, Tr.get(), Sql("Bizonylatok"),
                          RangeNames() << QStringLiteral("ELSO") << QStringLiteral("UTOLSO"),
                          RangeValues() << Variant(TDateTime::FromQDate(FFirstDay)) << Variant(TDateTime::FromQDate(FLastDay)));
      const QString progress = QStringLiteral("Bizonylatok feldolgozása: ");
      while (c.Next()) {
        const QString szam = cut(c.Value(2), 50, QStringLiteral("n.a."));
        if (!O.Step(progress + szam))
          return false;
        w.Open("Biz");
        w.Element("BizID", str(c.Value(0)));
        w.Element("Naplo", str(c.Value(1)));
        w.Element("BizSzam", szam);
        w.Element("Datum", dateText(dateOf(c.Value(3))));
        w.Element("Idoszak", year);
        w.Close("Biz");
      }
    }
    w.Close("FkBizonylatok");
    return true;
  }

  bool FkTetelek(TAuditXmlWriter &w)
  {
    // The spool holds the whole FkTetelek element, already indented, so it is copied as it is and
    // the depth of w does not change. This works once only, since the spool is closed right after.
    w.Append(FSpool);
    FSpool.close();
    return true;
  }

  TXMLAuditExport &O;
  const TXMLAuditParams &P;
  zef::TzefSQLGroupedStore *S = nullptr;
  std::unique_ptr<zef::TzefTransaction> Tr;
  QSet<QString> FAfa, FAfaAlap;
  int FCounts[5] = {0, 0, 0, 0, 0};
  int FLineCount = 0;
  QDate FFirstDay, FLastDay;
  bool FStopped = false;
  QTemporaryFile FSpool;
  QSet<QString> FUsed;
  QString FLastUsed;
  std::vector<std::pair<QString, QString>> FUsedAccounts;
};

// A cancel sticks: once Progress has answered false, later calls return false until Run clears
// FCancelled, so callers need only pass the answer up. Without a Progress callback nothing is
// cancelled here. The text is stored before the call, as Run puts the last one in front of an
// exception's message.
bool TXMLAuditExport::Step(const QString &AText)
{
  FLastProgress = AText;
  if (Progress && !Progress(AText))
    FCancelled = true;
  return !FCancelled;
}

// Reads the firm's years apart from the transaction of an export and adds a ready display text to
// each, for example "2023 (2023.01.01. - 2023.12.31.)".
std::vector<TBussinesYear> TXMLAuditExport::BusinessYears(zef::TzefFirebirdController &AController,
                                                          zef::TzefSQLGroupedStore *AStore, int ACegID)
{
  zef::TzefSQLGroupedStore *s = AStore ? AStore : &ShellSQLStore();
  zef::TzefDataSetPtr ds = AController.ExecSQLResult(s->GetSQL(QStringLiteral("Uzletievek"), QStringLiteral("XMLAudit")),
                                                     {QStringLiteral("CEG_ID")}, {Variant(int32_t(ACegID))});
  std::vector<TBussinesYear> years;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    TBussinesYear y;
    y.UZLETIEV_ID = ds->FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger();
    y.MEGNEVEZES = ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString().trimmed();
    y.KEZDETE = ds->FieldByName(QStringLiteral("KEZDETE")).AsDateTime().ToQDate();
    y.VEGE = ds->FieldByName(QStringLiteral("VEGE")).AsDateTime().ToQDate();
    y.DEVIZANEM = str(ds->FieldByName(QStringLiteral("DEVIZANEM")).Value());
    y.CALC_MEGNEVEZES = QStringLiteral("%1 (%2 - %3)")
                            .arg(y.MEGNEVEZES, y.KEZDETE.toString(QStringLiteral("yyyy.MM.dd.")),
                                 y.VEGE.toString(QStringLiteral("yyyy.MM.dd.")));
    years.push_back(y);
  }
  return years;
}

// Raises at the first check that fails and otherwise returns the name to use, which may differ
// from AFileName, so the caller has to go on with the result. It can also create a folder, so
// calling it is not free of side effects.
QString TXMLAuditExport::CheckParams(const QString &AFileName, const TBussinesYear *AYear, const QDate &AKezdete,
                                     const QDate &AVege, QStringList *AInfo)
{
  QString name = AFileName.trimmed();
  if (name.isEmpty())
    ZEF_RAISE(EXMLAuditException, QStringLiteral("Az export fájl nevét meg kell adni az exportálás megkezdéséhez!"));
  if (!AYear || AYear->UZLETIEV_ID < 0)
    ZEF_RAISE(EXMLAuditException, QStringLiteral("Az üzleti évetet meg kell adni az exportálás megkezdéséhez!"));
  if (!AKezdete.isValid())
    ZEF_RAISE(EXMLAuditException, QStringLiteral("A lekérdezés kezdeti dátumát meg kell adni!"));
  if (!AVege.isValid())
    ZEF_RAISE(EXMLAuditException, QStringLiteral("A lekérdezés végső dátumát meg kell adni!"));
  // The first and last day of the year are themselves allowed, and the interval may be a single
  // day, since only a start after the end is refused further down.
  if (AKezdete < AYear->KEZDETE || AKezdete > AYear->VEGE)
    ZEF_RAISE(EXMLAuditException, QStringLiteral("A lekérdezés kezdeti dátuma az üzleti éven belül kell lennie!"));
  if (AVege < AYear->KEZDETE || AVege > AYear->VEGE)
    ZEF_RAISE(EXMLAuditException, QStringLiteral("A lekérdezés végső dátuma az üzleti éven belül kell legyen!"));
  if (AKezdete > AVege)
    ZEF_RAISE(EXMLAuditException, QStringLiteral("A lekérdezés végső dátuma nem lehet kisebb, mint a kezdetei dátum!!"));
  bool replaced = false;
  // Characters are replaced one for one in place, surrogates included, so an emoji made of two
  // units becomes two blanks.
  for (QChar &c : name)
    if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.unicode() >= 0xFFFE || c.isSurrogate()) {
      c = u' ';
      replaced = true;
    }
  if (replaced && AInfo)
    *AInfo << QStringLiteral("Az export fájl neve érvénytelen karaktert tartalmazott.\rAutomatikusan lecserélve szóközre!");
  // A bare name goes to the user's documents folder; a name with a slash keeps the path it has.
  if (!name.contains(u'/'))
    name = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name);
  // Only the last suffix counts, in either case: "audit.XML" stays, "audit.2023" becomes
  // "audit.2023.xml".
  if (QFileInfo(name).suffix().compare(QStringLiteral("xml"), Qt::CaseInsensitive) != 0)
    name += QStringLiteral(".xml");
  const QString folder = QFileInfo(name).absolutePath();
  if (!QDir(folder).exists()) {
    if (!QDir().mkpath(folder))
      ZEF_RAISE(EXMLAuditException, QStringLiteral("Sikertelen könyvtár útvonal létrehozás!"));
    if (AInfo)
      *AInfo << QStringLiteral("Mentés könyvtár útvonal létrehozva.");
  }
  return name;
}

// An empty result means no objection. The limit is that of a signed 32-bit integer, which nine
// digits cannot exceed. At ten digits both texts are equally long, so comparing them as text
// equals comparing them as numbers: 2147483647 passes, 3111000000 does not.
QString TXMLAuditExport::CheckFkvsz(const QString &AFkvsz)
{
  if (AFkvsz.size() > 10)
    return QStringLiteral("Túl hosszú az fkvsz: ") + AFkvsz + QStringLiteral(" Max 10 hosszú");
  if (AFkvsz.size() == 10 && AFkvsz > QStringLiteral("2147483647"))
    return QStringLiteral("Túl magas értékű az fkvsz: ") + AFkvsz + QStringLiteral(" Max ") + QStringLiteral("2147483647");
  return QString();
}

QString TXMLAuditExport::CutAccountList(const QString &AList, int AMax, QString *ADropped)
{
  if (ADropped)
    ADropped->clear();
  if (AList.size() <= AMax)
    return AList;
  // Cut at the last comma that keeps the list within the limit, never inside a number.
  const int comma = int(AList.lastIndexOf(u',', AMax));
  // With AMax 8, "381,384,386" has its last usable comma at index 7: "381,384" is kept and "386"
  // dropped. The search starts at AMax itself, because a comma there still leaves just AMax
  // characters. If no comma is found, nothing is kept and the whole list is reported as dropped.
  const QString kept = comma > 0 ? AList.left(comma) : QString();
  if (ADropped)
    *ADropped = AList.mid(comma > 0 ? comma + 1 : 0);
  return kept;
}

bool TXMLAuditExport::Run()
{
  FErrors.Clear();
  FCancelled = false;
  FItemCount = 0;
  // The answer is not looked at: a cancel at this point is remembered in FCancelled, and the first
  // Step inside the run stops the work.
  Step(QStringLiteral("Exportálás indítás."));
  // The removal comes before the work, so a failed or cancelled run does not bring back an earlier
  // export of the same name.
  QFile::remove(Params.FileName);
  bool ok = false;
  try {
    if (!Controller)
      ZEF_RAISE(EXMLAuditException, QStringLiteral("Nincs adatbázis kapcsolat!"));
    // The run object lives only inside the try, so its destructor has run, and its spool has gone
    // with it, before the file may be removed below.
    TXMLAuditRun run(*this);
    ok = run.Write() && !FCancelled;
  } catch (const zef::Exception &e) {
    // The step last reported stands before the message, so the list shows where the export broke
    // off.
    FErrors.Add(TErrorRecord(TErrorKind::ekError, FLastProgress + u' ' + e.Message()));
    ok = false;
  }
  // The result tells only that the run went through to the end. With errors in the list the file
  // is removed although ok stays true, so a caller needs FinishKind to know whether a file was
  // kept.
  if (!ok || FErrors.ErrorCount() > 0)
    QFile::remove(Params.FileName);
  return ok;
}

TXMLAuditExport::TFinishKind TXMLAuditExport::FinishKind() const
{
  // The order is a ranking: a cancel hides recorded errors, and errors hide warnings. Three
  // warnings and no error give fkWarnings, with the file kept; the two kinds tested first go with
  // a removed file.
  if (FCancelled)
    return TFinishKind::fkCancelled;
  if (FErrors.ErrorCount() > 0)
    return TFinishKind::fkErrors;
  return FErrors.empty() ? TFinishKind::fkSuccess : TFinishKind::fkWarnings;
}

QString TXMLAuditExport::FinishText(TFinishKind AKind)
{
  switch (AKind) {
  case TFinishKind::fkCancelled:
    return QStringLiteral("A felhasználó megszakította az exportálás folyamatát, azért az export állomány nem került mentésere!");
  case TFinishKind::fkSuccess: return QStringLiteral("Az exportálás sikeresen befejeződött!");
  case TFinishKind::fkWarnings:
    return QStringLiteral("Az exportálás sikeresen befejeződött!\r\nA következő ellenőrzés által felfedett hibákat célszerű "
                          "kijavítani a könyvelésben!");
  case TFinishKind::fkErrors:
    return QStringLiteral("Az exportálás egyes könyvelések nem felelnek meg az audit.xml által előírt követelményeknek, azért "
                          "az export állomány nem került mentésere!\r\nA hibás könyvelési tételek kijavítása után készíthető "
                          "el az audit.xml!");
  }
  // Reached only by a value outside the kinds listed above, as the switch has no default.
  return QString();
}
