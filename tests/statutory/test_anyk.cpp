// The form-filler export engine: the definitions loader and its checks, identifiers of
// page copies, page numbering, value formats, the import XML and what is never written.
#include "anykfixture.h"

#include "statutory/anyk.h"
#include "statutory/anykconfig.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace anyktest;

namespace {

// Opening with WriteOnly truncates, so a second call on the same name replaces the old content. No
// text mode is set, so "\r\n" in a sample reaches the disk as it stands. The QFile closes when the
// function returns, which flushes the bytes before a caller opens the returned path.
QString writeText(const QTemporaryDir &ADir, const QString &AName, const QByteArray &AText)
{
  const QString path = ADir.filePath(AName);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(AText);
  return path;
}

// Turns a thrown EANYKException into its text so that a table can hold the expected outcome as one
// string. An empty result stands for an action that ended without throwing. Other exception types
// are not caught here and fail the test themselves.
QString messageOf(const std::function<void()> &AAction)
{
  try {
    AAction();
  } catch (const EANYKException &e) {
    return e.Message();
  }
  return QString();
}

} // namespace

TEST(AnykDefinitions, LoadsPlainAndEncipheredFilesAlike)
{
  QTemporaryDir dir;
  const QByteArray text = "fejlec\r\n"
                          "1865A,23953,Adoszam,C,11,1865A,0,0,F,0A0001C001A\r\n"
                          "   \r\n"
                          ",,1865A,7849,Import,N,15,01-01,7,2,F,0B0007C002A\r\n"
                          "1865M,27042,Szamlaszam,C,30,02,1,1,T,0D0001CXXXXA\r\n";
  const QString plain = writeText(dir, QStringLiteral("plain.dat"), text);
  const QString crypted = dir.filePath(QStringLiteral("crypted.dat"));
  TanykDefinitions::Encrypt(plain, crypted);
  // Without this check an Encrypt that merely copied the file would pass the loop below, since
  // both names would then hold plain text.
  EXPECT_NE(ReadFile(crypted), text);
  // The loader gets just a path and no flag, so it has to tell from the content whether to
  // decipher first. Every expectation in the body holds for both files.
  for (const QString &file : {plain, crypted}) {
    TanykDefinitions d;
    d.LoadDefinitions(file);
    EXPECT_EQ(d.Count(), 3) << file.toStdString();
    EXPECT_EQ(d.Eazon(QStringLiteral("1865A"), 23953, 1), QStringLiteral("0A0001C001A"));
    int key = 0;
    ASSERT_TRUE(d.GetKey(QStringLiteral("1865A"), QStringLiteral("01-01"), 7, 2, key)); // leading commas skipped
    EXPECT_EQ(key, 7849);
    // Page and line match the import row, but its column is 2, so the position lookup has to
    // compare all of its parts.
    EXPECT_FALSE(d.GetKey(QStringLiteral("1865A"), QStringLiteral("01-01"), 7, 3, key));
    EXPECT_TRUE(d.KeyExists(QStringLiteral("1865M"), 27042));
    // Code 27042 does exist, but on 1865M. A definition is keyed by form and code together, never
    // by the code alone.
    EXPECT_FALSE(d.KeyExists(QStringLiteral("1865A"), 27042));
    const TanykDefinition found = d.Search([](const TanykDefinition &D) { return D.IsDynamic; });
    EXPECT_EQ(found.InternalCode, 27042);
    // A search that matches nothing returns an empty definition instead of throwing, so callers
    // have to test IsEmpty before they use the result.
    EXPECT_TRUE(d.Search([](const TanykDefinition &D) { return D.MaxLen == 99; }).IsEmpty());
  }
  // Deciphering gives the file back.
  const QString back = dir.filePath(QStringLiteral("back.dat"));
  TanykDefinitions::Decrypt(crypted, back);
  EXPECT_EQ(ReadFile(back), text);
}

// Columns left off at the end of a line are not an error. The first line stops after eight columns
// and the second after nine, so both lack the identifier and Eazon gives an empty text, while the
// T in the ninth column is still read. Page copy 7 changes nothing, as an empty identifier has no
// place for a number.
TEST(AnykDefinitions, ShortLinesLoadWithEmptyColumns)
{
  TanykDefinitions d;
  d.LoadDefinitions(QStringList{QStringLiteral("head"), QStringLiteral("1865A,100,Nyolc,N,5,01-01,3,2"),
                                QStringLiteral("1865A,101,Kilenc,N,5,01-01,3,3,T")});
  EXPECT_EQ(d.Count(), 2);
  EXPECT_EQ(d.Eazon(QStringLiteral("1865A"), 100, 1), QString());
  EXPECT_EQ(d.Eazon(QStringLiteral("1865A"), 101, 7), QString());
  const TanykDefinition nine = d.Search([](const TanykDefinition &D) { return D.InternalCode == 101; });
  EXPECT_TRUE(nine.IsDynamic);
  EXPECT_EQ(nine.Column, 3);
}

// Every fault of a definitions file stops the load with the file, the line and the reason,
// and leaves no half-loaded table behind.
TEST(AnykDefinitions, LoaderErrors)
{
  struct TCase
  {
    const char *Name;
    QByteArray Text;
    QString Message; // empty: loads
  };
  const TCase cases[] = {
      {"the code is not a number", "h\n1865A,12a,X,N,1,01,1,1,F,E1\n",
       QStringLiteral("A(z) \"d.dat\" mezőazonosító-fájl 2. sora hibás: a(z) mezőkód nem szám: \"12a\".")},
      {"the code is missing", "h\n1865A\n",
       QStringLiteral("A(z) \"d.dat\" mezőazonosító-fájl 2. sora hibás: a(z) mezőkód nem szám: \"\".")},
      {"a key twice", "h\n1865A,1,X,N,1,01,1,1,F,E1\n1865A,1,Y,N,1,01,1,2,F,E2\n",
       QStringLiteral("A(z) \"d.dat\" mezőazonosító-fájl 3. sora hibás: a(z) 1865A|1 mező már szerepelt.")},
      {"the same code on another form", "h\n1865A,1,X,N,1,01,1,1,F,E1\n1865M,1,Y,N,1,01,1,2,F,E2\n", QString()},
      {"a line that is not a number", "h\n1865A,1,X,N,1,01,egy,1,F,E1\n",
       QStringLiteral("A(z) \"d.dat\" mezőazonosító-fájl 2. sora hibás: a(z) sor nem szám: \"egy\".")},
      {"a length that is not a number", "h\n1865A,1,X,N,hosszú,01,1,1,F,E1\n",
       QStringLiteral("A(z) \"d.dat\" mezőazonosító-fájl 2. sora hibás: a(z) hossz nem szám: \"hosszú\".")},
      {"eleven columns", "h\n1865A,1,X,N,1,01,1,1,F,E1,tobb\n",
       QStringLiteral("A(z) \"d.dat\" mezőazonosító-fájl 2. sora hibás: több mint tíz oszlopa van.")},
      {"the header line is skipped", "ez,nem,szam\n1865A,1,X,N,1,01,1,1,F,E1\n", QString()},
      {"an enciphered file with a wrong pass phrase", QByteArray(), QStringLiteral("A(z) \"d.dat\" mezőazonosító-fájl nem fejthető vissza!")},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir dir;
    QString file = writeText(dir, QStringLiteral("d.dat"), c.Text);
    // Empty text marks the enciphered case. Its file is overwritten with one enciphered under
    // another pass phrase. The phrase is shared by the whole process, so it is put back before
    // LoadDefinitions runs; otherwise the load would use the same wrong phrase and succeed, and
    // later tests would inherit it.
    if (c.Text.isEmpty()) {
      const QString plain = writeText(dir, QStringLiteral("p.dat"), "h\n1865A,1,X,N,1,01,1,1,F,E1\n");
      const QString saved = AnykDefinitionsPassPhrase();
      AnykDefinitionsPassPhrase() = QStringLiteral("masik");
      TanykDefinitions::Encrypt(plain, file);
      AnykDefinitionsPassPhrase() = saved;
    }
    TanykDefinitions d;
    // messageOf gives an empty text when nothing was thrown, so the rows with an empty Message
    // demand a load without error.
    EXPECT_EQ(messageOf([&] { d.LoadDefinitions(file); }), c.Message);
    if (!c.Message.isEmpty()) {
      EXPECT_EQ(d.Count(), 0);
    }
  }
  TanykDefinitions d;
  // This error quotes the whole path, while the errors about the content above name just the file.
  EXPECT_EQ(messageOf([&] { d.LoadDefinitions(QStringLiteral("/nincs/ilyen/anyk2465.dat")); }),
            QStringLiteral("A fájl nem található:\r\n/nincs/ilyen/anyk2465.dat"));
}

TEST(AnykDefinitions, DynamicIdentifiersCarryThePageCopy)
{
  TanykDefinitions d;
  d.LoadDefinitions(QStringList{QStringLiteral("h"), QStringLiteral("M,1,X,N,1,02,1,1,T,0D0001CXXXXA"),
                                QStringLiteral("M,2,X,N,1,02,1,2,F,0D0001CXXXXA"),
                                QStringLiteral("M,3,X,N,1,02,1,3,T,0D0001C0001A")});
  // The XXXX of a dynamic field becomes the page number padded to four digits, so copy 12 gives
  // 0012. A longer number keeps its first four digits: 12345 gives 1234. Field 2 is not dynamic
  // and keeps its XXXX, field 3 is dynamic but has no XXXX to replace, and the unknown field 4
  // gives an empty text.
  struct
  {
    int Code, Page;
    const char *Eazon;
  } cases[] = {{1, 1, "0D0001C0001A"},   {1, 12, "0D0001C0012A"}, {1, 12345, "0D0001C1234A"},
               {2, 12, "0D0001CXXXXA"},  {3, 5, "0D0001C0001A"},  {4, 1, ""}};
  for (const auto &c : cases)
    EXPECT_EQ(d.Eazon(QStringLiteral("M"), c.Code, c.Page), QString::fromLatin1(c.Eazon)) << c.Code << "/" << c.Page;
}

TEST(AnykPages, RepeatablePagesAreNumberedPerIdentifier)
{
  // Two copies of "02" count 1 and 2, while "02-K" starts again at 1. The numbers are handed out
  // when the form creates a page, so the order of the CreatePage calls decides them.
  TanykForm f(QStringLiteral("2465M"), QStringLiteral("1.0"), QString());
  TanykPage *a = f.CreatePage(QStringLiteral("02"));
  TanykPage *b = f.CreatePage(QStringLiteral("02"));
  TanykPage *c = f.CreatePage(QStringLiteral("02-K"));
  EXPECT_EQ(a->PageNumber(), 1);
  EXPECT_EQ(b->PageNumber(), 2);
  EXPECT_EQ(c->PageNumber(), 1);
  // Lookup returns the very page the form holds, not a copy, so changes made through the pointer
  // reach the export.
  EXPECT_EQ(f.GetPage(QStringLiteral("02"), 2, false), b);
  EXPECT_EQ(f.GetPage(QStringLiteral("02"), 7, false), nullptr);
  // A page made by GetPage is numbered by the form, not by the number asked for.
  EXPECT_EQ(f.GetPage(QStringLiteral("02"), 7, true)->PageNumber(), 3);
  // Three pages came from CreatePage and the fourth from GetPage with its last argument true; the
  // lookup for copy 7 with false added nothing.
  EXPECT_EQ(f.ObjectCount(), 4);
  // An object already held is not added twice.
  std::unique_ptr<TanykPage> again(a);
  // The form already owns this page, so for a moment two owners point at it. The call works only
  // if the form gives up the second pointer without deleting the page; otherwise its own entry
  // would dangle and the later lines would read freed memory.
  EXPECT_EQ(f.AddObject(std::move(again)), 0);
  EXPECT_EQ(f.ObjectCount(), 4);
  // With false the page is taken out of the form but not destroyed. Ownership passes to the
  // returned pointer, which keeps c valid for the comparison.
  std::unique_ptr<TanykPage> taken = f.DeleteObject(c, false);
  EXPECT_EQ(taken.get(), c);
  EXPECT_EQ(f.ObjectCount(), 3);
}

TEST(AnykPages, IncFieldValue)
{
  TanykPage p(QStringLiteral("01-01"));
  TAnykValue v;
  p.IncFieldValue(1, 0, false);
  EXPECT_FALSE(p.GetFieldValue(1, v)) << "0 without AAddNull stores nothing";
  p.IncFieldValue(1, 0, true);
  ASSERT_TRUE(p.GetFieldValue(1, v));
  EXPECT_EQ(v, TAnykValue::Integer(0));
  // The sum builds on the 0 stored above: 0 + 5 - 7 leaves -2, so a field may go below zero.
  p.IncFieldValue(1, 5, false);
  p.IncFieldValue(1, -7, false);
  p.GetFieldValue(1, v);
  EXPECT_EQ(v, TAnykValue::Integer(-2));
  // Currency keeps four decimals, so the raw 12345 means 1.2345. Adding 3 leaves the integer 4:
  // the fraction is lost and the field is no longer a Float, so IncFieldValue suits only fields
  // that hold whole numbers.
  p.AddField(2, TAnykValue::Float(zef::Currency::FromRaw(12345))); // 1.2345
  p.IncFieldValue(2, 3, false);
  p.GetFieldValue(2, v);
  EXPECT_EQ(v, TAnykValue::Integer(4));
  p.AddField(3, QStringLiteral("szöveg"));
  try {
    // A field that holds text is refused with an exception that quotes its content; it is neither
    // overwritten nor read as 0.
    p.IncFieldValue(3, 1, false);
    ADD_FAILURE() << "a text field was added to";
  } catch (const EANYKException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Fuknció: IncFieldValue, Nem numerikus adat \"szöveg\" van a mezőben"));
  }
  // An empty value passed with false is not stored at all, so the field stays unknown. The next
  // AddField shows the difference: a null QString makes a text value, which counts as present even
  // though it has no characters.
  p.AddField(4, TAnykValue(), false);
  EXPECT_FALSE(p.GetFieldValue(4, v));
  p.AddField(4, QString());
  EXPECT_TRUE(p.GetFieldValue(4, v)) << "an empty text is a value";
  p.RemoveField(4);
  EXPECT_FALSE(p.GetFieldValue(4, v));
}

TEST(AnykValues, Formats)
{
  // Floats are rounded to two decimals, halves away from zero, and lose their trailing zeros:
  // 123.456 gives 123.46, -0.005 gives -0.01, 12.10 gives 12.1 and 0.004 gives a bare 0. False and
  // enum values print as an empty text, and times carry hours and minutes without seconds.
  struct
  {
    TAnykValue Value;
    // Among these rows only the Float values show the separator; the others come out the same
    // whatever is passed.
    QChar Decimal;
    const char *Text;
  } cases[] = {
      {TAnykValue::Integer(-42), u',', "-42"},
      {TAnykValue::Integer(1234567890123LL), u',', "1234567890123"},
      {TAnykValue::Text(QStringLiteral("Árvíztűrő")), u',', "Árvíztűrő"},
      {TAnykValue::Char(u'H'), u',', "H"},
      {TAnykValue::Boolean(true), u',', "X"},
      {TAnykValue::Boolean(false), u',', ""},
      {TAnykValue::Enum(3), u',', ""},
      {TAnykValue::Date(QDate(2024, 3, 9)), u',', "20240309"},
      {TAnykValue::Time(QTime(7, 5)), u',', "0705"},
      // A date-time keeps its date.
      {TAnykValue::DateTime(QDateTime(QDate(2024, 3, 9), QTime(17, 45))), u',', "202403091745"},
      {TAnykValue::Float(*zef::Currency::Parse(u"1234.5")), u',', "1234,5"},
      {TAnykValue::Float(*zef::Currency::Parse(u"123.456")), u'.', "123.46"},
      {TAnykValue::Float(*zef::Currency::Parse(u"-0.005")), u'.', "-0.01"},
      {TAnykValue::Float(*zef::Currency::Parse(u"0.004")), u'.', "0"},
      {TAnykValue::Float(*zef::Currency::Parse(u"12.10")), u'.', "12.1"},
      {TAnykValue::Float(zef::Currency(1000000)), u',', "1000000"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(c.Value.Format(c.Decimal), QString::fromUtf8(c.Text));
}

TEST(AnykValues, ThousandsRoundHalvesAwayFromZero)
{
  // The row 499.6 shows that rounding goes in two steps: first to the whole unit, 500, then to
  // thousands, 1. In one step 0.4996 would give 0. The row 2500 tells this rule from rounding
  // halves to even, which would give 2.
  struct
  {
    const char *Amount;
    int64_t Thousands;
  } cases[] = {{"1499", 1}, {"1500", 2}, {"-1500", -2}, {"-1499", -1}, {"499.6", 1}, {"0", 0}, {"2500", 3}};
  for (const auto &c : cases)
    EXPECT_EQ(anyk::Thousands(*zef::Currency::Parse(QString::fromLatin1(c.Amount))), c.Thousands) << c.Amount;
}

namespace {

// Field 3 is the dynamic one, and its identifier has two X places instead of four, so copy 1 of
// its page is written as B013 and copy 2 as B023. F2 repeats code 1 with another identifier, so a
// lookup that ignored the form could be noticed.
TanykDefinitions exportDefinitions()
{
  TanykDefinitions d;
  d.LoadDefinitions(QStringList{QStringLiteral("h"), QStringLiteral("F1,1,A,N,1,F1,0,0,F,A001"),
                                QStringLiteral("F1,2,B,N,1,F1,0,0,F,A002"), QStringLiteral("F1,3,C,N,1,02,0,0,T,BXX3"),
                                QStringLiteral("F2,1,A,N,1,F2,0,0,F,Z001")});
  return d;
}

// Writes the export into memory, so the whole XML can be compared as one text. Without ASettings
// the exporter uses its default format, which has a decimal comma. Messages about fields are
// dropped unless the caller passes a list for them.
QString write(const TanykExport &AExport, const TAnykFormatSettings *ASettings = nullptr,
              QStringList *AMessages = nullptr)
{
  QBuffer b;
  b.open(QIODevice::WriteOnly);
  AExport.WriteTo(b, exportDefinitions(), ASettings, [AMessages](const QString &AText) {
    if (AMessages)
      *AMessages << AText;
  });
  return QString::fromUtf8(b.data());
}

} // namespace

TEST(AnykExport, TheImportFileStructure)
{
  TanykExport e;
  // The forms are created in the order k2, k1, k3, which matches neither their keys nor their sort
  // texts. An output in creation order would therefore fail the checks below.
  TanykForm *m2 = e.CreateForm(QStringLiteral("F1"), QStringLiteral("1.0"), QStringLiteral("k2"));
  m2->SetSortText(QStringLiteral("ÁBEL KFT."));
  TanykForm *m1 = e.CreateForm(QStringLiteral("F1"), QStringLiteral("1.0"), QStringLiteral("k1"));
  m1->SetSortText(QStringLiteral("ZOLTÁN BT."));
  TanykForm *m3 = e.CreateForm(QStringLiteral("F1"), QStringLiteral("1.0"), QStringLiteral("k3"));
  m3->SetSortText(QStringLiteral("BÉLA ZRT."));
  // Created last but expected first in the file, since forms are ordered by identifier before the
  // sort text counts. Having no pages, it is written without a "mezok" element.
  e.CreateForm(QStringLiteral("F0"), QStringLiteral("2.0"), QString()); // a form without pages
  // A dot in the name makes nested elements: "adozo.nev" becomes "nev" inside "adozo". The tax
  // number is added after "idoszak.tol" but still joins the "adozo" element already begun, so
  // parts of one group need not be added one after another.
  m1->AddFormInformation(QStringLiteral("adozo.nev"), QStringLiteral("Minta & Társa"));
  m1->AddFormInformation(QStringLiteral("idoszak.tol"), QDate(2024, 1, 1));
  m1->AddFormInformation(QStringLiteral("adozo.adoszam"), QStringLiteral("12345678"));
  m1->CreatePage(QStringLiteral("F1"))->AddField(1, TAnykValue::Float(*zef::Currency::Parse(u"1.5")));
  // A false boolean is stored and written as an element with empty content, which differs from a
  // field that was not set and gets no element.
  m1->GetPage(QStringLiteral("F1"), 1, false)->AddBoolean(2, false);
  m1->CreatePage(QStringLiteral("02"))->AddField(3, QStringLiteral("első"));
  m1->CreatePage(QStringLiteral("02"))->AddField(3, QStringLiteral("második"));

  EXPECT_EQ(e.GetForm(QStringLiteral("F1"), QStringLiteral("k1")), m1);
  // An empty key matches the first form created with that identifier, here k2. The overload with a
  // number counts the forms of one identifier from 1 in creation order, so 3 is k3 and 4 finds
  // nothing.
  EXPECT_EQ(e.GetForm(QStringLiteral("F1"), QString()), m2);
  EXPECT_EQ(e.GetForm(QStringLiteral("F1"), 3), m3);
  EXPECT_EQ(e.GetForm(QStringLiteral("F1"), 4), nullptr);

  const QString xml = write(e);
  // After F0 come the forms of ÁBEL and BÉLA, still without data, and last the filled one of
  // ZOLTÁN. Neither the keys nor the sort texts appear in the file. The ampersand in the name has
  // to be escaped, or the XML could not be parsed.
  const QString expected = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<nyomtatvanyok xmlns=\"http://www.apeh.hu/abev/nyomtatvanyok/2005/01\">\n"
      " <nyomtatvany>\n"
      "  <nyomtatvanyinformacio>\n"
      "   <nyomtatvanyazonosito>F0</nyomtatvanyazonosito>\n"
      "   <nyomtatvanyverzio>2.0</nyomtatvanyverzio>\n"
      "  </nyomtatvanyinformacio>\n"
      " </nyomtatvany>\n"
      " <nyomtatvany>\n"
      "  <nyomtatvanyinformacio>\n"
      "   <nyomtatvanyazonosito>F1</nyomtatvanyazonosito>\n"
      "   <nyomtatvanyverzio>1.0</nyomtatvanyverzio>\n"
      "  </nyomtatvanyinformacio>\n"
      " </nyomtatvany>\n"
      " <nyomtatvany>\n"
      "  <nyomtatvanyinformacio>\n"
      "   <nyomtatvanyazonosito>F1</nyomtatvanyazonosito>\n"
      "   <nyomtatvanyverzio>1.0</nyomtatvanyverzio>\n"
      "  </nyomtatvanyinformacio>\n"
      " </nyomtatvany>\n"
      " <nyomtatvany>\n"
      "  <nyomtatvanyinformacio>\n"
      "   <nyomtatvanyazonosito>F1</nyomtatvanyazonosito>\n"
      "   <nyomtatvanyverzio>1.0</nyomtatvanyverzio>\n"
      "   <adozo>\n"
      "    <nev>Minta &amp; Társa</nev>\n"
      "    <adoszam>12345678</adoszam>\n"
      "   </adozo>\n"
      "   <idoszak>\n"
      "    <tol>20240101</tol>\n"
      "   </idoszak>\n"
      "  </nyomtatvanyinformacio>\n"
      "  <mezok>\n"
      "   <mezo eazon=\"A001\">1,5</mezo>\n"
      "   <mezo eazon=\"A002\"></mezo>\n"
      "   <mezo eazon=\"B013\">első</mezo>\n"
      "   <mezo eazon=\"B023\">második</mezo>\n"
      "  </mezok>\n"
      " </nyomtatvany>\n"
      "</nyomtatvanyok>\n");
  EXPECT_EQ(xml.toStdString(), expected.toStdString());
  // The forms of one identifier in Hungarian order of their sort texts: ÁBEL, BÉLA, ZOLTÁN.
  e.GetForm(QStringLiteral("F1"), QStringLiteral("k2"))->CreatePage(QStringLiteral("F1"))->AddField(1, QStringLiteral("Ábel"));
  e.GetForm(QStringLiteral("F1"), QStringLiteral("k3"))->CreatePage(QStringLiteral("F1"))->AddField(1, QStringLiteral("Béla"));
  const QString sorted = write(e);
  // In the first output the forms k2 and k3 looked the same, so each has been given a field whose
  // text marks its place. The form of ZOLTÁN is recognised by its 1,5. Testing for a position
  // above 0 rules out the -1 that indexOf returns when nothing is found.
  const qsizetype abel = sorted.indexOf(QStringLiteral(">Ábel<")), bela = sorted.indexOf(QStringLiteral(">Béla<")),
                  zoltan = sorted.indexOf(QStringLiteral(">1,5<"));
  EXPECT_TRUE(abel > 0 && abel < bela && bela < zoltan) << sorted.toStdString();
  // The exporter's own number format.
  TAnykFormatSettings dot;
  dot.DecimalSeparator = u'.';
  EXPECT_TRUE(write(e, &dot).contains(QStringLiteral(">1.5<")));
}

// A field without a form-filler identifier is told to the user and written with an empty
// identifier; the rest of the export goes on.
TEST(AnykExport, FieldsWithoutIdentifierAreToldAndWrittenEmpty)
{
  QTemporaryDir dir;
  // Field 2 has a line with an empty identifier and field 9 has no line at all. Both must end the
  // same way, with an entry in the message and an empty "eazon".
  const QString defs = writeText(dir, QStringLiteral("d.dat"), "h\nF1,1,A,N,1,F1,0,0,F,A001\nF1,2,B,N,1,F1,0,0,F,\n");
  TanykExport e;
  TanykPage *p = e.CreateForm(QStringLiteral("F1"), QStringLiteral("1.0"), QString())->CreatePage(QStringLiteral("F1"));
  p->AddField(1, QStringLiteral("a"));
  p->AddField(2, QStringLiteral("b"));
  p->AddField(9, QStringLiteral("c"));
  QStringList messages;
  const QString out = dir.filePath(QStringLiteral("out.xml"));
  e.ExportTo(out, defs, nullptr, [&](const QString &M) { messages << M; });
  EXPECT_EQ(messages, QStringList{QStringLiteral("Nem található: F1 / 2\r\nNem található: F1 / 9")}) << "one message for all";
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString xml = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(xml.contains(QStringLiteral("<mezo eazon=\"A001\">a</mezo>"))) << xml.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral("<mezo eazon=\"\">b</mezo>"))) << xml.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral("<mezo eazon=\"\">c</mezo>"))) << xml.toStdString();
  f.close();
  // The first run's output is removed so that the existence check at the end can only see a file
  // made by the second call.
  QFile::remove(out);
  // A missing definitions file: nothing is written either.
  EXPECT_EQ(messageOf([&] { e.ExportTo(out, dir.filePath(QStringLiteral("nincs.dat")), nullptr); }),
            QStringLiteral("A fájl nem található:\r\n") + dir.filePath(QStringLiteral("nincs.dat")));
  EXPECT_FALSE(QFile::exists(out));
}

namespace {

// The smallest exporter that can run: one form, one page and one field. Built counts how often the
// base class asks for the forms, which shows whether a run reached that step.
class TTestAnyk : public TAnyk
{
public:
  int Built = 0;
  bool CancelAfterBuild = false;

protected:
  // Exporter() is the container of the current run. It is valid here because the base class calls
  // this method during the run; after CreateExport it is null again.
  void BuildForms() override
  {
    ++Built;
    Exporter()->CreateForm(QStringLiteral("F1"), QStringLiteral("1.0"), QString())->CreatePage(QStringLiteral("F1"))->AddField(1, QStringLiteral("x"));
  }
};

} // namespace

TEST(AnykExport, CancelLeavesNoFile)
{
  QTemporaryDir dir;
  writeText(dir, QStringLiteral("test.dat"), "h\nF1,1,A,N,1,F1,0,0,F,A001\n");
  TAnykxx65Config config(2024, 1);
  // The build runs once in both rounds, so a cancel does not skip it; what differs is whether a
  // file remains afterwards.
  for (const bool cancel : {true, false}) {
    TTestAnyk a;
    a.Firm.CegID = 1;
    a.DefinitionsDir = dir.path();
    a.SetDefinitionsFileName(QStringLiteral("test.dat"));
    // The handler answers through its reference argument. It gives the same answer each time, so
    // the test does not depend on how often the exporter asks.
    a.OnCancel = [cancel](TAnyk *, bool &ACancel) { ACancel = cancel; };
    const QString out = dir.filePath(QStringLiteral("out.xml"));
    a.CreateExport(out, &config);
    EXPECT_EQ(a.Built, 1);
    EXPECT_EQ(QFile::exists(out), !cancel);
    EXPECT_EQ(a.Exporter(), nullptr) << "the export lives only for the run";
    QFile::remove(out);
  }
}

TEST(AnykRegistry, KindsYearsAndClasses)
{
  TRegisteredAnyk &r = GetRegisteredAnyk();
  EXPECT_EQ(r.GetAnykDocumentName(QStringLiteral("XX65")), QStringLiteral("ANYK 65 ÁFA BEVALLÁS"));
  EXPECT_EQ(r.GetAnykDocumentName(QStringLiteral("XXA60")), QStringLiteral("ANYK A60 ÖSSZESÍTŐ NYILATKOZAT"));
  EXPECT_EQ(r.GetAnykDocumentName(QStringLiteral("PTGSZLAH")), QStringLiteral("PTGSZLAH Adatlap"));
  EXPECT_EQ(r.GetAnykDocumentName(QStringLiteral("ISMERETLEN")), QStringLiteral("ISMERETLEN"));
  // An unknown kind leaves the caller's list as it was, while a known one replaces it: "marad"
  // survives the first call and is gone after the second. The years come newest first, ten of them
  // from 2024 down to 2015.
  QStringList years{QStringLiteral("marad")};
  r.GetRegisteredAnykYears(QStringLiteral("ISMERETLEN"), years);
  EXPECT_EQ(years, QStringList{QStringLiteral("marad")});
  r.GetRegisteredAnykYears(QStringLiteral("XX65"), years);
  EXPECT_EQ(years.size(), 10);
  EXPECT_EQ(years.first(), QStringLiteral("2024"));
  EXPECT_EQ(years.last(), QStringLiteral("2015"));
  // A kind that is not tied to a year is registered under -1, and the same -1 has to be used to
  // look up its record.
  r.GetRegisteredAnykYears(QStringLiteral("PTGSZLAH"), years);
  EXPECT_EQ(years, QStringList{QStringLiteral("-1")});
  // Every registered exporter names its definitions file by its form and year.
  struct
  {
    const char *Kind;
    int Year;
    const char *File;
  } files[] = {{"XX65", 2015, "anyk1565.dat"}, {"XX65", 2024, "anyk2465.dat"}, {"XXA60", 2019, "anyk19A60.dat"},
               {"XXA60", 2024, "anyk24A60.dat"}, {"PTGSZLAH", -1, "anykPTGSZLAH.dat"}};
  // The record holds factories, not objects, so each call makes a new exporter owned by the
  // caller. PrepareForm comes before the name is read. The name takes the last two digits of the
  // year: XX65 for 2015 gives anyk1565.dat, and the kind without a year has no digits.
  for (const auto &f : files) {
    TAnykRecord rec;
    ASSERT_TRUE(r.GetRegisteredAnykRecord(QString::fromLatin1(f.Kind), f.Year, rec));
    ASSERT_TRUE(rec.AnykClass && rec.AnykConfigClass);
    std::unique_ptr<TAnyk> a = rec.AnykClass();
    a->PrepareForm();
    EXPECT_EQ(a->DefinitionsFileName(), QString::fromLatin1(f.File));
    EXPECT_EQ(rec.AnykConfigClass(f.Year)->Year(), f.Year);
  }
  TAnykRecord none;
  EXPECT_FALSE(r.GetRegisteredAnykRecord(QStringLiteral("XX65"), 2014, none));
  EXPECT_FALSE(r.GetRegisteredAnykClass(QStringLiteral("XX65"), 2014));
  EXPECT_TRUE(r.GetRegisteredAnykClass(QStringLiteral("XXA60"), 2020));
  EXPECT_TRUE(r.GetRegisteredAnykConfigClass(QStringLiteral("PTGSZLAH"), -1));
  // One member set leaves the others as they were.
  TRegisteredAnyk own;
  own.RegisterAnykConfigClass(QStringLiteral("X"), 2030, [](int AYear) {
    return std::unique_ptr<TAnykConfig>(std::make_unique<TAnykPTGSZLAHConfig>(AYear));
  });
  // The factory returns a null pointer, but it is never called; the check below asks only whether
  // a factory was registered. Both calls use the same kind and year and so fill the same record,
  // in which the view class stays unset.
  own.RegisterAnykClass(QStringLiteral("X"), 2030, [] { return std::unique_ptr<TAnyk>(); });
  EXPECT_TRUE(own.GetRegisteredAnykConfigClass(QStringLiteral("X"), 2030));
  EXPECT_TRUE(own.GetRegisteredAnykClass(QStringLiteral("X"), 2030));
  EXPECT_FALSE(own.GetRegisteredAnykConfigViewClass(QStringLiteral("X"), 2030));
}

TEST(AnykFormFiller, FolderFromItsConfigurationFile)
{
  QTemporaryDir home;
  EXPECT_EQ(FindFormFillerFolder(home.path()), QString());
  // QFile does not create folders, so this one has to exist before writeText can put the file into
  // it.
  QDir(home.path()).mkpath(QStringLiteral(".abevjava"));
  // The value is trimmed on both sides: the blanks after the equals sign and before the line end
  // are not part of the folder. The second line has another key and is ignored.
  writeText(home, QStringLiteral(".abevjava/abevjavapath.cfg"), "abevjava.path = /opt/abevjava \nmasodik=sor\n");
  EXPECT_EQ(FindFormFillerFolder(home.path()), QStringLiteral("/opt/abevjava"));
  // A file without the key gives the same empty answer as having no file at all.
  writeText(home, QStringLiteral(".abevjava/abevjavapath.cfg"), "");
  EXPECT_EQ(FindFormFillerFolder(home.path()), QString());
}
