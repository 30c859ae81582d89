// Settings storage in INI, XML and JSON form, Base64, and the parameters component.
#include "zef/common/serializerxml.h"
#include "zef/common/storage.h"
#include "zef/common/zefcustomparameters.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

using namespace zef;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so a missing file
// shows up as a failed comparison in the calling test.
QByteArray readAll(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE returns from the function it stands in, so this helper has to be void, and a failed
// open ends the helper but not the calling test. The QFile destructor closes the file, so the
// bytes are on disk before the caller reads them back.
void writeAll(const QString &path, const QByteArray &bytes)
{
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A parameter set as a window keeps it.
void fill(TzefCustomParameters &p)
{
  p.DefineGroup(QStringLiteral("Parameters"));
  p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Width"), Variant(800));
  p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Caption"), Variant(QStringLiteral("Termékek")));
  p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Ratio"), Variant(12.5));
  p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Visible"), Variant(true));
}

// The same names with other values: what a restore must overwrite.
void fillOther(TzefCustomParameters &p)
{
  p.DefineGroup(QStringLiteral("Parameters"));
  p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Width"), Variant(1));
  p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Caption"), Variant(QStringLiteral("x")));
  p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Ratio"), Variant(0.0));
  p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Visible"), Variant(false));
  // fill() never writes this name, so no file stored from its parameters holds it. A restore must
  // then leave "keep" in place, which expectFilled checks.
  p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Untouched"), Variant(QStringLiteral("keep")));
}

// Works for a target prepared by fillOther and then restored from what fill stored. The first four
// values must have been replaced, "Untouched" must have survived, and the modified flag raised by
// fillOther's writes must have been cleared by the restore.
void expectFilled(const TzefCustomParameters &p)
{
  EXPECT_TRUE(p.ReadParameter(QStringLiteral("Width")).IdenticalTo(Variant(800)));
  EXPECT_TRUE(p.ReadParameter(QStringLiteral("Caption")).IdenticalTo(Variant(QStringLiteral("Termékek"))));
  EXPECT_TRUE(p.ReadParameter(QStringLiteral("Ratio")).IdenticalTo(Variant(12.5)));
  EXPECT_TRUE(p.ReadParameter(QStringLiteral("Visible")).IdenticalTo(Variant(true)));
  EXPECT_TRUE(p.ReadParameter(QStringLiteral("Untouched")).IdenticalTo(Variant(QStringLiteral("keep"))));
  EXPECT_FALSE(p.Modified());
}

// One row of the round-trip table. The member pointers let a single loop drive forms whose store
// and restore take just a path; the JSON store also takes a compress argument and so gets its own
// loop.
struct FileForm
{
  const char *name;
  const char *file;
  void (TzefCustomParameters::*store)(const QString &);
  void (TzefCustomParameters::*restore)(const QString &);
};

} // namespace

class Storage_Files : public ::testing::Test
{
protected:
  // GoogleTest builds a new fixture for each test, so every test gets its own folder, removed with
  // the fixture. Files of the same name in two tests therefore never meet.
  QTemporaryDir dir;
  QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(Storage_Files, RoundTripInEveryFileForm)
{
  const FileForm forms[] = {
      {"ini", "p.ini", &TzefCustomParameters::StoreToIniFile, &TzefCustomParameters::RestoreFromIniFile},
      {"xml", "p.xml", &TzefCustomParameters::StoreToXMLFile, &TzefCustomParameters::RestoreFromXMLFile},
  };
  for (const FileForm &f : forms) {
    TzefCustomParameters src;
    fill(src);
    (src.*f.store)(path(f.file));
    // fill left the component modified; a successful store clears the flag, and the next store
    // then writes nothing until a value changes.
    EXPECT_FALSE(src.Modified()) << f.name;
    TzefCustomParameters dst;
    fillOther(dst);
    (dst.*f.restore)(path(f.file));
    expectFilled(dst);
  }
  // The compressed pass runs second, so it stores over the plain p.json of the first pass.
  // Restoring takes no compress argument: the reader has to tell the two apart by the content,
  // where "ZEFZ" opens the compressed form.
  for (bool compress : {false, true}) {
    TzefCustomParameters src;
    fill(src);
    src.StoreToJSONFile(path("p.json"), compress);
    EXPECT_EQ(readAll(path("p.json")).startsWith("ZEFZ"), compress);
    TzefCustomParameters dst;
    fillOther(dst);
    dst.RestoreFromJSONFile(path("p.json"));
    expectFilled(dst);
  }
}

TEST_F(Storage_Files, IniSectionsAndMissingKeys)
{
  TzefCustomParameters p;
  p.DefineGroup(QStringLiteral("Forms/Form[@name='x']"));
  p.WriteParameter(QStringLiteral("Forms/Form[@name='x']"), QStringLiteral("Left"), Variant(5));
  fill(p);
  p.StoreToIniFile(path("a.ini"));
  const QString text = QString::fromUtf8(readAll(path("a.ini")));
  EXPECT_TRUE(text.contains(QStringLiteral("[Parameters]\r\n"))) << text.toStdString();
  // Square brackets enclose an INI section name, so those inside the group path are written as <
  // and >. Without the exchange the header would seem to end at the predicate's own bracket.
  EXPECT_TRUE(text.contains(QStringLiteral("[Forms/Form<@name='x'>]\r\nLeft=5\r\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("Caption=Termékek\r\n")));

  // Covers a comment line, blanks around the equals sign, bare line feeds and a key that no
  // parameter has. Restoring fills parameters that already exist, so "Other" must not appear in r
  // afterwards.
  writeAll(path("b.ini"), "; comment\n[Parameters]\nWidth = 640\nCaption=<emptynull>\nOther=1\n");
  TzefCustomParameters r;
  fillOther(r);
  r.RestoreFromIniFile(path("b.ini"));
  EXPECT_TRUE(r.ReadParameter(QStringLiteral("Width")).IdenticalTo(Variant(640)));
  EXPECT_TRUE(r.ReadParameter(QStringLiteral("Caption")).IdenticalTo(Variant(QStringLiteral("x")))); // "<emptynull>" is missing
  EXPECT_TRUE(r.ReadParameter(QStringLiteral("Ratio")).IdenticalTo(Variant(0.0)));                    // no key
  EXPECT_TRUE(r.ReadParameter(QStringLiteral("Other")).IsEmpty());                                    // never added

  // Storing again keeps what the parameters do not mention.
  r.WriteParameter(QStringLiteral("Width"), Variant(641));
  // The restore cleared the modified flag, so it is the write of 641 that makes this store touch
  // the file at all.
  r.StoreToIniFile(path("b.ini"));
  const QString again = QString::fromUtf8(readAll(path("b.ini")));
  EXPECT_TRUE(again.contains(QStringLiteral("; comment")));
  EXPECT_TRUE(again.contains(QStringLiteral("Other=1")));
  EXPECT_TRUE(again.contains(QStringLiteral("Width=641")));
  // The stored line was "Width = 640" with blanks; a count of one shows that it was recognised and
  // replaced, not joined by a second "Width=641".
  EXPECT_EQ(again.count(QStringLiteral("Width")), 1);

  // Values that reading would change are quoted; quoted values of other writers are read.
  TzefCustomParameters q;
  // No group is defined first: a write by name alone creates the "Parameters" group. Reading by
  // name alone from an empty component raises an error instead.
  q.WriteParameter(QStringLiteral("Pad"), Variant(QStringLiteral("  x ")));
  q.WriteParameter(QStringLiteral("Quoted"), Variant(QStringLiteral("\"a\"")));
  q.StoreToIniFile(path("q.ini"));
  TzefCustomParameters q2;
  // The names must exist before the restore, because a key without a matching parameter is
  // skipped. The empty strings also give the type to which the text is converted.
  q2.WriteParameter(QStringLiteral("Pad"), Variant(QString()));
  q2.WriteParameter(QStringLiteral("Quoted"), Variant(QString()));
  q2.RestoreFromIniFile(path("q.ini"));
  EXPECT_TRUE(q2.ReadParameter(QStringLiteral("Pad")).IdenticalTo(Variant(QStringLiteral("  x "))));
  EXPECT_TRUE(q2.ReadParameter(QStringLiteral("Quoted")).IdenticalTo(Variant(QStringLiteral("\"a\""))));
  // Combines a UTF-8 byte order mark, a section in capitals, a key in small letters and single
  // quotes. Width starts as the integer 0, so the text '12' has to come back as the integer 12.
  writeAll(path("o.ini"), "\xEF\xBB\xBF[PARAMETERS]\r\nwidth='12'\r\n");
  TzefCustomParameters o;
  o.WriteParameter(QStringLiteral("Width"), Variant(0));
  o.RestoreFromIniFile(path("o.ini"));
  EXPECT_TRUE(o.ReadParameter(QStringLiteral("Width")).IdenticalTo(Variant(12)));

  TzefCustomParameters multi;
  multi.WriteParameter(QStringLiteral("Note"), Variant(QStringLiteral("a\nb")));
  // An INI value ends with its line, so "a\nb" could not be read back whole; the store raises an
  // error instead of writing part of it.
  EXPECT_THROW(multi.StoreToIniFile(path("c.ini")), EZEFException);
}

TEST_F(Storage_Files, XmlDocumentShapeAndMerge)
{
  TzefCustomParameters p;
  p.WriteParameter(QStringLiteral("Width"), Variant(800));
  p.WriteParameter(QStringLiteral("Caption"), Variant(QStringLiteral("Termékek")));
  p.StoreToXMLFile(path("p.xml"));
  const QByteArray first = readAll(path("p.xml"));
  EXPECT_TRUE(first.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-2\"?>"));
  // The parameters come out in name order, Caption before Width, though they were written the
  // other way round. The é is the single byte E9, matching the encoding named in the declaration.
  EXPECT_TRUE(first.contains("<Parameters><parameter name=\"Caption\">Term\xe9kek</parameter>"
                             "<parameter name=\"Width\">800</parameter></Parameters>"));

  // Other content of the file survives; the parameter elements change in place.
  QByteArray edited = first;
  edited.replace("</Parameters>", "<extra a=\"1\">keep</extra></Parameters>");
  writeAll(path("p.xml"), edited);
  // The first store cleared the modified flag, so a different value is needed for the second one
  // to reach the file and merge with the edited content.
  p.WriteParameter(QStringLiteral("Width"), Variant(801));
  p.StoreToXMLFile(path("p.xml"));
  const QByteArray second = readAll(path("p.xml"));
  EXPECT_TRUE(second.contains("<extra a=\"1\">keep</extra>"));
  EXPECT_TRUE(second.contains("<parameter name=\"Width\">801</parameter>"));
  EXPECT_EQ(second.count("name=\"Width\""), 1);

  // A group with a predicate creates its attributes.
  TzefCustomParameters f;
  f.DefineGroup(QStringLiteral("Forms/Form[@name='frmExample']"));
  f.WriteParameter(0, QStringLiteral("Top"), Variant(3));
  f.StoreToXMLFile(path("f.xml"));
  // The predicate [@name='frmExample'] becomes a name attribute on the Form element. The same path
  // can then find that element again, which the restore into g relies on.
  EXPECT_TRUE(readAll(path("f.xml")).contains("<Forms><Form name=\"frmExample\"><parameter name=\"Top\">3</parameter></Form></Forms>"));
  TzefCustomParameters g;
  g.DefineGroup(QStringLiteral("Forms/Form[@name='frmExample']"));
  // Top is created with 0 so that there is a parameter for the restore to fill, and so that the 3
  // expected below can come only from the file.
  g.WriteParameter(0, QStringLiteral("Top"), Variant(0));
  g.RestoreFromXMLFile(path("f.xml"));
  EXPECT_TRUE(g.ReadParameter(0, QStringLiteral("Top")).IdenticalTo(Variant(0 + 3)));
}

TEST_F(Storage_Files, JsonGroupsAndPlainFiles)
{
  // The list gives the JSON objects in which a group is nested. "Parameters" gives none, so its
  // members lie at the top level, and a step with a predicate is named by the predicate's value,
  // here "frmExample" and not "Form".
  EXPECT_EQ(TSOHelper::GetGroupList(QStringLiteral("Parameters")), QStringList());
  EXPECT_EQ(TSOHelper::GetGroupList(QStringLiteral("Forms/Form[@name='frmExample']")),
            (QStringList{QStringLiteral("Forms"), QStringLiteral("frmExample")}));

  TzefCustomParameters p;
  p.DefineGroup(QStringLiteral("Forms/Form[@name='frmExample']"));
  p.WriteParameter(0, QStringLiteral("Top"), Variant(3));
  p.DefineGroup(QStringLiteral("Parameters"));
  p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Width"), Variant(800));
  p.StoreToJSONFile(path("p.json"), false);
  // The whole text is compared, so this fixes the member order, the absence of blanks and the
  // number form: Top lies two objects deep and Width directly in the outer one.
  EXPECT_EQ(readAll(path("p.json")), QByteArray("{\"Forms\":{\"frmExample\":{\"Top\":3}},\"Width\":800}"));

  // A hand-written file: a missing member leaves the parameter as it is.
  writeAll(path("h.json"), "{ \"Width\": 1024, \"Name\": \"Árvíztűrő\" }");
  TzefCustomParameters r;
  r.WriteParameter(QStringLiteral("Width"), Variant(1));
  r.WriteParameter(QStringLiteral("Name"), Variant(QString()));
  r.WriteParameter(QStringLiteral("Height"), Variant(7));
  r.RestoreFromJSONFile(path("h.json"));
  EXPECT_TRUE(r.ReadParameter(QStringLiteral("Width")).IdenticalTo(Variant(1024)));
  EXPECT_TRUE(r.ReadParameter(QStringLiteral("Name")).IdenticalTo(Variant(QStringLiteral("Árvíztűrő"))));
  EXPECT_TRUE(r.ReadParameter(QStringLiteral("Height")).IdenticalTo(Variant(7)));
}

TEST_F(Storage_Files, DamagedFilesRaiseAndChangeNothing)
{
  TzefCustomParameters src;
  fill(src);
  src.StoreToJSONFile(path("z.json"), true);
  // A valid compressed file to cut short below: without its last five bytes it still begins with
  // "ZEFZ", so the failure comes from the incomplete content and not from an unknown format.
  const QByteArray packed = readAll(path("z.json"));
  struct Case
  {
    const char *name;
    const char *file;
    QByteArray bytes;
    void (TzefCustomParameters::*restore)(const QString &);
  };
  // The INI row passes its length because its zero bytes would otherwise end the string early: 13
  // characters for the section line, 7 for "Width=1" and 2 zero bytes make 22.
  const Case cases[] = {
      {"truncated xml", "t.xml", "<?xml version=\"1.0\"?><Parameters><parameter name=\"Width\">8", &TzefCustomParameters::RestoreFromXMLFile},
      {"garbage xml", "g.xml", "\x01\x02garbage", &TzefCustomParameters::RestoreFromXMLFile},
      {"truncated json", "t.json", "{\"Width\": 8", &TzefCustomParameters::RestoreFromJSONFile},
      {"json array", "a.json", "[1,2]", &TzefCustomParameters::RestoreFromJSONFile},
      {"truncated container", "c.json", packed.left(packed.size() - 5), &TzefCustomParameters::RestoreFromJSONFile},
      {"binary ini", "b.ini", QByteArray("[Parameters]\nWidth=1\0\0", 22), &TzefCustomParameters::RestoreFromIniFile},
  };
  for (const Case &c : cases) {
    writeAll(path(c.file), c.bytes);
    TzefCustomParameters dst;
    fillOther(dst);
    EXPECT_THROW((dst.*c.restore)(path(c.file)), EZEFException) << c.name;
    // Width still has fillOther's 1, although some of these files hold a readable start of another
    // value. Damage must be found before any parameter is assigned.
    EXPECT_TRUE(dst.ReadParameter(QStringLiteral("Width")).IdenticalTo(Variant(1))) << c.name;
  }
  // A damaged XML file is not overwritten by a store either.
  writeAll(path("keep.xml"), "<?xml version=\"1.0\"?><Parameters><parameter");
  TzefCustomParameters w;
  w.WriteParameter(QStringLiteral("Width"), Variant(5));
  // A store merges into the file that is already there and so has to parse it first. When that
  // fails, the error leaves the old bytes in place, as the next check shows.
  EXPECT_THROW(w.StoreToXMLFile(path("keep.xml")), EZEFException);
  EXPECT_EQ(readAll(path("keep.xml")), QByteArray("<?xml version=\"1.0\"?><Parameters><parameter"));

  // A value that does not convert to the parameter's type breaks off the run.
  writeAll(path("v.ini"), "[Parameters]\nCaption=ok\nWidth=abc\n");
  TzefCustomParameters v;
  fillOther(v);
  // Unlike a damaged file, a value of the wrong kind is met while values are being assigned.
  // Caption comes before Width and keeps its new "ok", so callers must expect a partly restored
  // component after this error.
  EXPECT_THROW(v.RestoreFromIniFile(path("v.ini")), EVariantTypeCastError);
  EXPECT_TRUE(v.ReadParameter(QStringLiteral("Caption")).IdenticalTo(Variant(QStringLiteral("ok"))));
}

TEST(Storage_Database, FieldFormsWorkOnTheRecord)
{
  // Each pass uses a new record, so the post count of one below belongs to a single store.
  for (bool json : {false, true}) {
    TzefStorageBuffer record;
    TzefCustomParameters src;
    fill(src);
    if (json)
      src.StoreToJSONDB(QStringLiteral("BEALLITAS"), &record, true);
    else
      src.StoreToXMLDB(QStringLiteral("BEALLITAS"), &record);
    EXPECT_EQ(record.PostCount(), 1);
    EXPECT_TRUE(record.Active());
    // The field was stored as "BEALLITAS" and is read here in small letters, so field names must
    // be matched without regard to case.
    EXPECT_EQ(record.FieldBytes(QStringLiteral("beallitas")).startsWith("ZEFZ"), json);
    TzefCustomParameters dst;
    fillOther(dst);
    if (json)
      dst.RestoreFromJSONDB(QStringLiteral("BEALLITAS"), &record);
    else
      dst.RestoreFromXMLDB(QStringLiteral("BEALLITAS"), &record);
    expectFilled(dst);
  }
  // No record: nothing is stored and nothing is reported; reading finds nothing.
  TzefStorageBuffer none(false);
  TzefCustomParameters p;
  fill(p);
  p.StoreToXMLDB(QStringLiteral("X"), &none);
  // Writing a new value makes sure the component is modified before the JSON store, so that store
  // cannot be skipped merely for having no changes. The 9 also serves as the value that the
  // restore must leave alone.
  p.WriteParameter(QStringLiteral("Width"), Variant(9));
  p.StoreToJSONDB(QStringLiteral("X"), &none, false);
  EXPECT_EQ(none.PostCount(), 0);
  p.RestoreFromJSONDB(QStringLiteral("X"), &none);
  EXPECT_TRUE(p.ReadParameter(QStringLiteral("Width")).IdenticalTo(Variant(9)));
}

TEST(Storage_Base64, LinesAndTolerantDecoding)
{
  QByteArray data;
  // 57 bytes fill exactly one Base64 line: 57 / 3 * 4 = 76 characters, and the closing CR LF makes
  // the 78 checked below. Steps of 7 give a zero byte at the start and values above 127 further
  // on.
  for (int i = 0; i < 57; ++i)
    data.append(char(i * 7));
  const QByteArray enc = Base64Encode(data);
  EXPECT_EQ(enc.size(), 78);
  EXPECT_TRUE(enc.endsWith("\r\n"));
  EXPECT_EQ(enc.left(76), data.toBase64());
  EXPECT_EQ(Base64Decode(enc.left(76)), data);
  QByteArray noisy = enc;
  // Index 10 lies inside the third group of four characters (8 to 11), so the decoder must skip
  // white space within a group and not just at line ends.
  noisy.insert(10, "  \n\t");
  noisy.insert(40, "\r\n");
  EXPECT_EQ(Base64Decode(noisy), data);

  QByteArray big(2000, 'x');
  const QByteArray bigEnc = Base64Encode(big);
  // Splitting at the line feed leaves the carriage return on the piece, hence 76 + 1 = 77. The
  // 2000 bytes make 35 full lines and a shorter one of 5 bytes.
  for (const QByteArray &line : bigEnc.split('\n'))
    EXPECT_LE(line.size(), 77);
  EXPECT_EQ(Base64Decode(bigEnc), big);
  EXPECT_EQ(Base64EncodeString(QStringLiteral("ő")), QStringLiteral("9Q==")); // one byte in code page 1250
  // The reverse must go through the same code page: the byte F5 is ő in code page 1250, and read
  // as UTF-8 it would not be valid text.
  EXPECT_EQ(Base64DecodeString(QStringLiteral("9Q==")), QStringLiteral("ő"));
}

TEST(Storage_Base64, FormatXmlDocumentIndents)
{
  const QByteArray text = "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?><a><b><c>1</c></b><d/></a>";
  xmlDocPtr doc = xmlReadMemory(text.constData(), int(text.size()), nullptr, nullptr, 0);
  // Parsing gives null on failure, so the test has to stop here before the document is used.
  ASSERT_NE(doc, nullptr);
  FormatXMLDocument(doc);
  FormatXMLDocument(doc); // twice gives the same
  const QByteArray out = XMLDocumentToString(doc);
  // The DOM writes a carriage return in text as a character reference, so the breaks
  // are line feeds.
  EXPECT_TRUE(out.contains("<a>\n  <b>\n    <c>1</c>\n  </b>\n  <d/>\n</a>")) << out.constData();
  // The caller owns the document from xmlReadMemory, and FormatXMLDocument changes it in place.
  // The check above is an EXPECT, so this line is reached and the tree is freed even when the text
  // differs.
  xmlFreeDoc(doc);
}

TEST(Parameters_Component, GroupsValuesAndModified)
{
  TzefCustomParameters p;
  try {
    // ADD_FAILURE is reached only if the call does not throw; the try block is used instead of
    // EXPECT_THROW because the message is checked too.
    p.ReadParameter(QStringLiteral("x"));
    ADD_FAILURE();
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("No group defined!"));
  }
  EXPECT_EQ(p.DefineGroup(QStringLiteral("B")), 0);
  // Groups are kept in name order: "B" first gets index 0, then "A" is placed before it and "B"
  // moves to 1. An index held across DefineGroup may therefore point to another group.
  EXPECT_EQ(p.DefineGroup(QStringLiteral("A")), 0);
  EXPECT_EQ(p.GetGroupID(QStringLiteral("B")), 1);
  EXPECT_EQ(p.DefineGroup(QStringLiteral("b")), 1); // no duplicates
  EXPECT_EQ(p.GetGroupID(QStringLiteral("C")), -1);
  EXPECT_EQ(p.GetParamCount(0), 0);
  // Reading an unknown name gives an empty value once a group exists, whereas deleting one, as
  // tested below, raises an error.
  EXPECT_TRUE(p.ReadParameter(QStringLiteral("missing")).IsEmpty());
  try {
    p.GetGroupName(5);
    ADD_FAILURE();
  } catch (const EzefParameterError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A paraméter csoport \"5\" nem létezik!"));
  }
  try {
    // Group 0 exists but is empty, so this reaches the check of the parameter index and not the
    // check of the group index above.
    p.GetParamName(0, 0);
    ADD_FAILURE();
  } catch (const EzefParameterError &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A paraméter \"0\" nem létezik!"));
  }
  EXPECT_FALSE(p.Modified());
  // Index 1 is group "B". Defining groups left the flag clear, adding a parameter sets it, and of
  // the two writes that follow only the one with a different value sets it again.
  p.WriteParameter(1, QStringLiteral("Termekcsoport.Width"), Variant(120));
  EXPECT_TRUE(p.Modified());
  p.SetModified(false);
  p.WriteParameter(1, QStringLiteral("Termekcsoport.Width"), Variant(120));
  EXPECT_FALSE(p.Modified());
  p.WriteParameter(1, QStringLiteral("Termekcsoport.Width"), Variant(121));
  EXPECT_TRUE(p.Modified());
  EXPECT_THROW(p.DeleteParameter(1, QStringLiteral("nope")), EzefParameterError);
  TzefParamList copy;
  // The list is a copy owned by the caller; the pushed entry becomes part of the group through
  // SetGroupParams, which replaces the group's whole list.
  p.GetGroupParams(1, &copy);
  ASSERT_EQ(copy.size(), 1u);
  copy.push_back({QStringLiteral("Extra"), Variant(1)});
  p.SetGroupParams(1, &copy);
  EXPECT_EQ(p.GetParamCount(1), 2);
  // Clearing the flag here makes the next check depend on DeleteParameter alone and not on the
  // earlier changes.
  p.SetModified(false);
  p.DeleteParameter(1, QStringLiteral("Extra"));
  EXPECT_TRUE(p.Modified());
  p.ClearParams();
  EXPECT_EQ(p.GroupCount(), 0);
}

TEST_F(Storage_Files, UnmodifiedComponentWritesNothing)
{
  // The content differs from what fill holds, in values and in line endings, so even a needless
  // rewrite would show in the byte comparison.
  writeAll(path("u.ini"), "[Parameters]\nWidth=1\n");
  TzefCustomParameters p;
  fill(p);
  p.SetModified(false);
  p.StoreToIniFile(path("u.ini"));
  EXPECT_EQ(readAll(path("u.ini")), QByteArray("[Parameters]\nWidth=1\n"));
  // After a restore the same value written again is no change.
  p.RestoreFromIniFile(path("u.ini"));
  EXPECT_FALSE(p.Modified());
  // The file's text "1" was turned into the integer 1 by the restore. Had it stayed text, writing
  // Variant(1) could count as a change.
  p.WriteParameter(QStringLiteral("Width"), Variant(1));
  EXPECT_FALSE(p.Modified());
  p.WriteParameter(QStringLiteral("Width"), Variant(2));
  EXPECT_TRUE(p.Modified());
}

// A value nested without end, under a key that is read as a parameter, is refused while it
// is read: in the file and in the field, for restore and for store, and nothing changes.
TEST_F(Storage_Files, DeeplyNestedJsonValuesAreRefused)
{
  // Far beyond the limit of 64 levels named in the error, yet still well-formed JSON, so the
  // refusal has to come from the depth and not from a syntax error.
  const int depth = 12000;
  const QByteArray deep = "{\"Width\":" + QByteArray(depth, '[') + QByteArray(depth, ']') + "}";
  // Checks the message as well as the type, since other damage raises EZEFException too. The
  // second argument tells which of the four calls failed.
  const auto expectRefused = [](auto &&call, const char *what) {
    try {
      call();
      ADD_FAILURE() << what << ": no error";
    } catch (const EZEFException &e) {
      EXPECT_TRUE(e.Message().contains(QStringLiteral("nested deeper than 64 levels"))) << e.Message().toStdString();
    }
  };
  writeAll(path("deep.json"), deep);
  TzefCustomParameters r;
  fillOther(r);
  expectRefused([&] { r.RestoreFromJSONFile(path("deep.json")); }, "file restore");
  EXPECT_TRUE(r.ReadParameter(QStringLiteral("Width")).IdenticalTo(Variant(1)));
  // Keeps the component modified, so the stores below really go to the file and the field. The
  // value 2 also differs from the 1 checked before, which lets the last check cover the field
  // calls separately.
  r.WriteParameter(QStringLiteral("Width"), Variant(2));
  // Storing reads the existing file in order to merge with it, so it meets the same depth limit
  // and must leave the bytes as they were.
  expectRefused([&] { r.StoreToJSONFile(path("deep.json"), false); }, "file store");
  EXPECT_EQ(readAll(path("deep.json")), deep);

  TzefStorageBuffer record;
  record.SetField(QStringLiteral("BEALLITAS"), deep);
  expectRefused([&] { r.RestoreFromJSONDB(QStringLiteral("BEALLITAS"), &record); }, "field restore");
  expectRefused([&] { r.StoreToJSONDB(QStringLiteral("BEALLITAS"), &record, false); }, "field store");
  // Setting the field directly is not a post, and the refused store must stop before it posts.
  EXPECT_EQ(record.PostCount(), 0);
  EXPECT_TRUE(r.ReadParameter(QStringLiteral("Width")).IdenticalTo(Variant(2)));

  // A value nested within reason is still read, as its text.
  writeAll(path("some.json"), "{\"Caption\":[[[1]]]}");
  TzefCustomParameters s;
  fillOther(s);
  s.RestoreFromJSONFile(path("some.json"));
  EXPECT_TRUE(s.ReadParameter(QStringLiteral("Caption")).IdenticalTo(Variant(QStringLiteral("[[[1]]]"))));
}

// Groups whose paths start differently share one document: the XML form stores what the
// INI and JSON forms store, and files with one top group keep their shape and stay readable.
TEST_F(Storage_Files, XmlHoldsGroupsWithDifferentFirstSteps)
{
  const QString form = QStringLiteral("Forms/Form[@name='frmExample']");
  const auto fillMixed = [&](TzefCustomParameters &p, int width, int top) {
    p.DefineGroup(QStringLiteral("Parameters"));
    p.WriteParameter(QStringLiteral("Parameters"), QStringLiteral("Width"), Variant(width));
    p.DefineGroup(form);
    p.WriteParameter(form, QStringLiteral("Top"), Variant(top));
  };
  const auto expectMixed = [&](const QString &file, int width, int top) {
    TzefCustomParameters back;
    // The parameters must exist to be restored, and -1 occurs in none of the files, so a match
    // shows that both values were read.
    fillMixed(back, -1, -1);
    back.RestoreFromXMLFile(file);
    EXPECT_TRUE(back.ReadParameter(QStringLiteral("Parameters"), QStringLiteral("Width")).IdenticalTo(Variant(width)));
    EXPECT_TRUE(back.ReadParameter(form, QStringLiteral("Top")).IdenticalTo(Variant(top)));
  };

  TzefCustomParameters p;
  fillMixed(p, 800, 3);
  // XML allows one root element, while these group paths start with Parameters and Forms. The test
  // therefore reads the values back and counts elements instead of fixing the outer shape of the
  // text.
  p.StoreToXMLFile(path("mixed.xml"));
  expectMixed(path("mixed.xml"), 800, 3);
  // stored again: the elements change in place, none is added
  TzefCustomParameters q;
  fillMixed(q, 801, 4);
  q.StoreToXMLFile(path("mixed.xml"));
  expectMixed(path("mixed.xml"), 801, 4);
  const QByteArray text = readAll(path("mixed.xml"));
  EXPECT_EQ(text.count("<Parameters>"), 1);
  EXPECT_EQ(text.count("<Forms>"), 1);

  // An older file with the one top element <Parameters> gains the other group beside it,
  // keeping what it held.
  writeAll(path("old.xml"), "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?>\n"
                            "<Parameters><parameter name=\"Width\">640</parameter><extra>keep</extra></Parameters>\n");
  TzefCustomParameters only;
  // This component has no Parameters group, so the 640 expected afterwards can come only from the
  // old content of the file.
  only.DefineGroup(form);
  only.WriteParameter(form, QStringLiteral("Top"), Variant(9));
  only.StoreToXMLFile(path("old.xml"));
  expectMixed(path("old.xml"), 640, 9);
  EXPECT_TRUE(readAll(path("old.xml")).contains("<extra>keep</extra>"));

  // the database form shares the document rules
  TzefStorageBuffer record;
  // A new component is used because p became unmodified when it was stored, and an unmodified one
  // writes nothing.
  TzefCustomParameters toField;
  fillMixed(toField, 800, 3);
  toField.StoreToXMLDB(QStringLiteral("BEALLITAS"), &record);
  TzefCustomParameters fromField;
  fillMixed(fromField, -1, -1);
  fromField.RestoreFromXMLDB(QStringLiteral("BEALLITAS"), &record);
  EXPECT_TRUE(fromField.ReadParameter(QStringLiteral("Parameters"), QStringLiteral("Width")).IdenticalTo(Variant(800)));
  EXPECT_TRUE(fromField.ReadParameter(form, QStringLiteral("Top")).IdenticalTo(Variant(3)));
}
