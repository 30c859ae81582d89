// The object serializer and its XML format.
#include "zef/common/collection.h"
#include "zef/common/nullable.h"
#include "zef/common/serializer.h"
#include "zef/common/serializerattr.h"
#include "zef/common/serializerxml.h"
#include "serializertestclasses.h"

#include "support/testsupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileInfo>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef;

namespace sertest {

// A value whose reading fails, to see how a write error in one field is handled.
struct TBroken
{
  int32_t V = 0;
};
// The function-local static is filled by a lambda that runs once, on the first call. Both the
// description and the pointer to it are static, so the returned pointer stays valid for the rest
// of the run.
const TTypeInfo *ZefTypeInfo(TBroken *)
{
  static const TTypeInfo *info = [] {
    static TTypeInfo t;
    t.Kind = TTypeKind::tkInteger;
    t.Name = QStringLiteral("TBroken");
    FillTypeOps<TBroken>(t);
    // These two handlers are set after FillTypeOps, so they replace whatever it put there.
    // Fetching the value raises EConvertError, which makes the write of such a field fail, while
    // storing a value does nothing and leaves V as it was.
    t.GetOrd = [](const void *) -> int64_t { ZEF_RAISE(EConvertError, QStringLiteral("unreadable")); };
    t.SetOrd = [](void *, int64_t) {};
    return &t;
  }();
  return info;
}

// The failing field stands between two sound ones. FA in the output shows that writing got as far
// as FB, and FC shows that it went on afterwards.
class TWithBroken : public TObject
{
  ZEF_RTTI_CLASS(TWithBroken, TObject)
public:
  int32_t FA = 1;
  TBroken FB;
  int32_t FC = 3;
};
ZEF_RTTI_DEFINE_CLASS(TWithBroken, "sertest")
{
  b.Field(QStringLiteral("FA"), &Self::FA);
  b.Field(QStringLiteral("FB"), &Self::FB);
  b.Field(QStringLiteral("FC"), &Self::FC);
}

// The comma expression registers TSettings.FListed as a side effect of initializing this constant,
// so no test has to make the call. The true only gives the constant a value. GraphRoundTrip
// depends on this registration when it expects FListed to be neither written nor read.
[[maybe_unused]] const bool listed = (TzefSerializer::AddNonSerializable(QStringLiteral("TSettings"), QStringLiteral("FListed")), true);

QByteArray readFile(const QString &path)
{
  QFile f(path);
  // EXPECT_TRUE does not leave the function. When the file cannot be opened, the path is reported,
  // readAll returns empty bytes and the caller's comparison goes on with those.
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

// The golden files beside this source. The source folder comes from the environment
// when ctest passes it, else from this file's own path (relative to the build root when
// the compiler cache shortened it).
QString testData(const char *name)
{
  const QString rel = QStringLiteral("testdata/") + QString::fromLatin1(name);
  QStringList candidates{orvena::test::sourceDir() + QStringLiteral("/tests/zef/common/") + rel};
  const QFileInfo self(QString::fromUtf8(__FILE__));
  // An absolute source path gives the folder directly. A relative one is resolved from three
  // levels above the folder of the test executable, so moving the executable to another depth in
  // the build tree breaks this candidate.
  if (self.isAbsolute())
    candidates << self.absolutePath() + u'/' + rel;
  else
    candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/../../../") + QFileInfo(self.filePath()).path() +
                      u'/' + rel;
  // The first existing candidate wins, so the folder from the environment takes precedence over
  // the one derived from the source path.
  for (const QString &c : candidates)
    if (QFileInfo::exists(c))
      return QDir::cleanPath(c);
  // With no match the first candidate is returned instead of an empty string, so that a later open
  // error names a path that was tried.
  return candidates.front();
}

QByteArray serialize(TObject *o, bool formated = true, bool crypt = false)
{
  TzefSerializerXML s;
  s.SetFormated(formated);
  s.SetCrypt(crypt);
  return s.SerializeToBytes(o);
}

// Builds the object graph that most tests write. Several tests compare against its exact values
// and texts, so a change here must be carried over to the expected strings in GraphRoundTrip.
std::unique_ptr<TSettings> filledSettings()
{
  auto s = std::make_unique<TSettings>();
  s->FBaseValue = 11;
  s->FCaption = QStringLiteral("Termékek ő");
  // The cast has to come before the shift, since 1 << 40 does not fit a 32-bit int. The result
  // also shows whether a field is cut to 32 bits on its way through the XML.
  s->FBig = int64_t(1) << 40;
  // 0.125 is a power of two and so exact in binary, which lets the tests compare it with EXPECT_EQ
  // and no tolerance.
  s->FRatio = 0.125;
  // The raw value counts ten-thousandths: -123456789 stands for -12345.6789, the text expected in
  // the XML.
  s->FAmount = Currency::FromRaw(-123456789);
  // Date and time are added as numbers: the date is the whole part and the time of day the
  // fraction.
  s->FStamp = TDateTime(EncodeDate(2024, 3, 15).Value() + EncodeTime(14, 5, 9).Value());
  s->FDay = TDate(EncodeDate(2024, 3, 15));
  s->FClock = TTime(EncodeTime(14, 5, 9));
  s->FStyles = {TFontStyle::fsBold, TFontStyle::fsItalic};
  s->FCount = 7;
  s->FLimitA.FMin = 1;
  s->FLimitA.FLabel = QStringLiteral("a");
  s->FLimitB.FMin = 2;
  s->FLimitB.FLabel = QStringLiteral("b");
  s->FList = {3, 1, 4};
  s->FFixed = {7, 8, 9};
  s->FSecret = 5;
  s->FListed = 6;
  s->FAliased = 42;
  s->FProtected = 3;
  // FRoot owns the root node and the root owns the child. Both must exist before the two plain
  // pointers below are set, as these only borrow the nodes.
  s->FRoot = std::make_unique<TNode>();
  s->FRoot->FName = QStringLiteral("root");
  s->FRoot->FChild = std::make_unique<TNode>();
  s->FRoot->FChild->FName = QStringLiteral("child");
  s->FRoot->FChild->FOwner = s->FRoot.get(); // a cycle
  s->FRoot->FLink = s->FRoot->FChild.get();  // the same object from two fields
  // Gives the captions col0, col1, col2 and the widths 10, 20, 30. The reading side checks caption
  // col2 at index 2 and width 20 at index 1, which also proves the order.
  for (int i = 0; i < 3; ++i) {
    auto *c = s->FColumns->Add<TColumn>();
    c->FCaption = QStringLiteral("col%1").arg(i);
    c->FWidth = 10 * (i + 1);
  }
  return s;
}

} // namespace sertest

using namespace sertest;

TEST(Serializer_Xml, WindowParametersMatchTheGoldenFile)
{
  TzefuiModuleParameters p;
  p.FLoaded = true;
  p.FWidth = 800;
  p.FTop = 120;
  p.FHeight = 600;
  p.FLeft = 200;
  EXPECT_EQ(serialize(&p), readFile(testData("moduleparameters.xml")));

  const QByteArray packed = serialize(&p, true, true);
  ASSERT_GT(packed.size(), 6);
  // The container starts with the four letters ZEFZ, followed directly by the two bytes of a zlib
  // stream header.
  EXPECT_EQ(packed.left(6), QByteArray("\x5A\x45\x46\x5A\x78\x9C", 6));
  EXPECT_EQ(ZefzDecode(packed), readFile(testData("moduleparameters.xml")));

  // Both files go through the same call with no hint about their form, and each is read into a
  // fresh object so that values from the first cannot hide a failure with the second.
  for (const char *file : {"moduleparameters.xml", "moduleparameters.cfg"}) {
    TzefuiModuleParameters r;
    XMLDeserializeFromFile(&r, testData(file));
    EXPECT_TRUE(r.FLoaded) << file;
    EXPECT_EQ(r.FWidth, 800) << file;
    EXPECT_EQ(r.FTop, 120) << file;
    EXPECT_EQ(r.FHeight, 600) << file;
    EXPECT_EQ(r.FLeft, 200) << file;
  }

  // Unformatted: no white space between elements.
  const QByteArray flat = serialize(&p, false);
  EXPECT_TRUE(flat.contains("<root><class classtype=\"TzefuiModuleParameters\" reference_id=\"1\"><member name=\"FLoaded\""));
}

TEST(Serializer_Xml, GraphRoundTrip)
{
  auto src = filledSettings();
  const QByteArray xml = serialize(src.get());
  // Latin-1 maps each byte to one character, so searches for plain ASCII markup are reliable here.
  // Accented letters would come out wrong, which is why the caption is checked on the raw bytes
  // further down.
  const QString text = QString::fromLatin1(xml);

  // What is and is not written.
  EXPECT_FALSE(text.contains(QStringLiteral("FSecret")));
  EXPECT_FALSE(text.contains(QStringLiteral("FListed")));
  EXPECT_TRUE(text.contains(QStringLiteral("<member name=\"Alias\" type=\"Integer\">42</member>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<member name=\"FStamp\" type=\"TDateTime\">2024-03-15 14:05:09</member>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<member name=\"FDay\" type=\"TDate\">2024-03-15</member>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<member name=\"FClock\" type=\"TTime\">14:05:09</member>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<member name=\"FAmount\" type=\"Currency\">-12345.6789</member>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<member name=\"FRatio\" type=\"Double\">0.125</member>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<member name=\"FStyles\" type=\"TFontStyles\">[fsBold,fsItalic]</member>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<class name=\"FMissing\">nil</class>")));
  // The child's owner is the root that is still being written, so it appears as a reference to an
  // element already there. Writing it in full again would never end.
  EXPECT_TRUE(text.contains(QStringLiteral("<class name=\"FOwner\" reference=\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("<record name=\"FLimitA\" reference_id=")));
  EXPECT_TRUE(text.contains(QStringLiteral("<record name=\"FLimitB\" reference_id=")));
  EXPECT_TRUE(text.contains(QStringLiteral("<collection name=\"FColumns\" classtype=\"TColumns\" itemclass=\"TColumn\" count=\"3\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("<class index=\"2\" classtype=\"TColumn\"")));
  // Own fields first, then the parent's.
  EXPECT_LT(text.indexOf(QStringLiteral("FCaption")), text.indexOf(QStringLiteral("FBaseValue")));
  // In iso-8859-2 é is the byte E9 and ő is F5. The hex escape ends before the k because k is no
  // hex digit; a letter from a to f in that place would be swallowed by it.
  EXPECT_TRUE(xml.contains("Term\xe9kek \xf5")); // iso-8859-2 on disk

  // The target starts with five columns while the document holds three. The count of 3 checked
  // below shows that reading replaces the existing items and does not append to them.
  TSettings dst;
  for (int i = 0; i < 5; ++i)
    dst.FColumns->Add();
  // These differ from the 5 and 6 in the source, so a field that was read by mistake would show.
  dst.FSecret = 99;
  dst.FListed = 98;
  TzefSerializerXML reader;
  reader.DeserializeFromBytes(&dst, xml);
  EXPECT_EQ(dst.FBaseValue, 11);
  EXPECT_EQ(dst.FCaption, src->FCaption);
  EXPECT_EQ(dst.FBig, src->FBig);
  EXPECT_EQ(dst.FRatio, 0.125);
  EXPECT_EQ(dst.FAmount, src->FAmount);
  EXPECT_EQ(dst.FStamp, src->FStamp);
  EXPECT_EQ(dst.FDay, src->FDay);
  EXPECT_EQ(dst.FClock.Value(), src->FClock.Value());
  EXPECT_EQ(dst.FStyles, src->FStyles);
  EXPECT_EQ(dst.FCount.GetValue(), 7);
  EXPECT_EQ(dst.FLimitA.FLabel, QStringLiteral("a"));
  EXPECT_EQ(dst.FLimitB.FMin, 2);
  EXPECT_EQ(dst.FList, (std::vector<int32_t>{3, 1, 4}));
  EXPECT_EQ(dst.FFixed, (std::array<int32_t, 3>{7, 8, 9}));
  EXPECT_EQ(dst.FSecret, 99);
  EXPECT_EQ(dst.FListed, 98);
  EXPECT_EQ(dst.FAliased, 42);
  EXPECT_EQ(dst.FProtected, 3);
  // The assertions stop the test on a null pointer, because the lines after them dereference it.
  ASSERT_TRUE(dst.FRoot);
  EXPECT_EQ(dst.FRoot->FName, QStringLiteral("root"));
  ASSERT_TRUE(dst.FRoot->FChild);
  EXPECT_EQ(dst.FRoot->FChild->FName, QStringLiteral("child"));
  // Both pointers must lead to nodes of the new graph: the owner is the root just read, and the
  // link is the very child it owns, not a second copy.
  EXPECT_EQ(dst.FRoot->FChild->FOwner, dst.FRoot.get());
  EXPECT_EQ(dst.FRoot->FLink, dst.FRoot->FChild.get());
  EXPECT_FALSE(dst.FMissing);
  ASSERT_EQ(dst.FColumns->Count(), 3);
  EXPECT_EQ(static_cast<TColumn *>(dst.FColumns->Items(2))->FCaption, QStringLiteral("col2"));
  EXPECT_EQ(static_cast<TColumn *>(dst.FColumns->Items(1))->FWidth, 20);
  EXPECT_TRUE(reader.ReadWarnings().isEmpty());

  // The same through the container and through a stream positioned in the middle.
  QByteArray packed = serialize(src.get(), false, true);
  // QBuffer works on the array it is given without copying it, so packed has to outlive buf. The
  // position is moved to 10, past the container header, and the read still has to succeed, so it
  // cannot depend on the caller's position.
  QBuffer buf(&packed);
  buf.open(QIODevice::ReadOnly);
  buf.seek(10);
  TSettings viaStream;
  XMLDeserializeFromStream(&viaStream, &buf);
  EXPECT_EQ(viaStream.FCaption, src->FCaption);
  EXPECT_EQ(viaStream.FColumns->Count(), 3);

  // A visibility taken out of the set is neither written nor read.
  TzefSerializerXML noProtected;
  noProtected.EnabledVisiblities.Exclude(TMemberVisibility::mvProtected);
  EXPECT_FALSE(QString::fromLatin1(noProtected.SerializeToBytes(src.get())).contains(QStringLiteral("FProtected")));
  TSettings keep;
  // The document still contains FProtected with the value 3, so the -1 survives only if the reader
  // skips the member.
  keep.FProtected = -1;
  noProtected.DeserializeFromBytes(&keep, xml);
  EXPECT_EQ(keep.FProtected, -1);
}

TEST(Serializer_Xml, CreatesTheTopLevelObjectFromItsClass)
{
  auto src = filledSettings();
  TzefSerializerXML s;
  // The document names TSettings, which is accepted because it descends from the declared
  // TSettingsBase. The cast below proves that the derived class was created, not just the base.
  std::unique_ptr<TObject> made = s.DeserializeNewFromBytes(serialize(src.get()), TSettingsBase::StaticTypeInfo());
  auto *settings = dynamic_cast<TSettings *>(made.get());
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->FBaseValue, 11);
  // A stored class outside the declared one falls back to the declared class.
  TzefuiModuleParameters p;
  p.FWidth = 5;
  // This assignment destroys the first object, so settings dangles from here on and must not be
  // used again.
  made = s.DeserializeNewFromBytes(serialize(&p), TSettingsBase::StaticTypeInfo());
  EXPECT_EQ(made->ClassInfo(), TSettingsBase::StaticTypeInfo());
}

TEST(Serializer_Xml, ToleratesWhatTheFormatAllows)
{
  const QByteArray doc =
      "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?>\n"
      "<root><class classtype=\"TSettings\" reference_id=\"1\">"
      "<unknown>x</unknown>"
      "<member name=\"FBig\" type=\"Integer\">5</member>"      // stored type differs: ignored
      "<member name=\"FBaseValue\" type=\"Integer\"></member>" // empty integer: unchanged
      "<member name=\"FCaption\" type=\"string\"></member>"    // empty string: emptied
      "<member name=\"FDay\" type=\"TDate\">2024-13-45</member>"
      "<member name=\"FStyles\" type=\"TFontStyles\">[fsBold,fsNothing]</member>"
      "<member name=\"Alias\" type=\"Integer\">17</member>"
      "<member name=\"FAliased\" type=\"Integer\">18</member>"
      "<class name=\"FRoot\">nil</class>"
      "<class name=\"FMissing\" reference=\"77\"/>"
      "</class></root>";
  // The fields get values that differ from both their defaults and the document, so that the
  // checks can tell kept, overwritten and reset apart.
  TSettings s;
  s.FBig = 9;
  s.FBaseValue = 4;
  s.FCaption = QStringLiteral("old");
  s.FRatio = 1.5;
  s.FStyles = {TFontStyle::fsUnderline};
  s.FList = {1, 2};
  s.FLimitA.FMin = 8;
  s.FRoot = std::make_unique<TNode>();
  TNode *root = s.FRoot.get();
  TzefSerializerXML r;
  r.DeserializeFromBytes(&s, doc);
  EXPECT_EQ(s.FBig, 9);
  EXPECT_EQ(s.FBaseValue, 4);
  EXPECT_EQ(s.FCaption, QString());
  // A date with month 13 and day 45 does not raise. The field receives this fixed value in place
  // of the one it had.
  EXPECT_EQ(s.FDay.Value(), -700000.0);
  EXPECT_EQ(s.FRatio, 1.5);
  // One unknown name rejects the whole set: fsBold is valid but is not taken over either, and the
  // earlier fsUnderline stays.
  EXPECT_EQ(s.FStyles, TFontStyles{TFontStyle::fsUnderline});
  EXPECT_EQ(s.FAliased, 17); // found under its element name only
  EXPECT_EQ(s.FRoot.get(), root); // nil does not clear an existing instance
  // No element carries the id 77, so the reference stays null and reading continues.
  EXPECT_FALSE(s.FMissing);
  EXPECT_TRUE(s.FList.empty());    // a dynamic array missing from the input comes back empty
  EXPECT_EQ(s.FLimitA.FMin, 0);    // a missing record comes back zeroed
  EXPECT_EQ(r.ReadWarnings().size(), 1); // the set kept its value
}

TEST(Serializer_Xml, DamagedDataRaisesBeforeTouchingTheObject)
{
  auto src = filledSettings();
  const QByteArray good = serialize(src.get());
  const QByteArray packed = serialize(src.get(), false, true);
  QByteArray badCount = good;
  // If the writer changed the form of this attribute, replace would find nothing, the document
  // would stay valid and the case would fail with "no error".
  badCount.replace("count=\"3\"", "count=\"3x\"");
  QByteArray overCount = good;
  overCount.replace("count=\"3\"", "count=\"400000000\"");
  QByteArray flipped = packed;
  // XOR with a nonzero mask always changes the byte. The middle is chosen so that the header stays
  // intact and the damage lies in the packed data.
  flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
  struct Case
  {
    const char *name;
    QByteArray bytes;
  };
  // The handwritten documents put a valid FCaption before the faulty member. A reader that stored
  // values while still parsing would leave "new" in the object, and the check after the loop's try
  // block would catch it.
  const Case cases[] = {
      {"truncated document", good.left(good.size() / 2)},
      {"truncated container", packed.left(packed.size() - 7)},
      {"container header only", QByteArray("ZEFZ")},
      {"damaged container", flipped},
      {"not XML", QByteArray("hello")},
      {"empty", QByteArray()},
      {"other root", QByteArray("<?xml version=\"1.0\"?><settings/>")},
      {"no object", QByteArray("<?xml version=\"1.0\"?><root/>")},
      {"count not a number", badCount},
      {"count beyond the items", overCount},
      {"number that is none", QByteArray("<?xml version=\"1.0\"?><root><class classtype=\"TSettings\" reference_id=\"1\">"
                                         "<member name=\"FCaption\" type=\"string\">new</member>"
                                         "<member name=\"FRatio\" type=\"Double\">1.5x</member></class></root>")},
      {"integer out of range", QByteArray("<?xml version=\"1.0\"?><root><class classtype=\"TSettings\" reference_id=\"1\">"
                                          "<member name=\"FCaption\" type=\"string\">new</member>"
                                          "<member name=\"FBig\" type=\"Int64\">99999999999999999999</member></class></root>")},
      {"Boolean that is none", QByteArray("<?xml version=\"1.0\"?><root><class classtype=\"TSettings\" reference_id=\"1\">"
                                          "<member name=\"FCaption\" type=\"string\">new</member>"
                                          "<member name=\"FLoaded\" type=\"Boolean\">Yes</member></class></root>")},
  };
  for (const Case &c : cases) {
    TSettings dst;
    dst.FCaption = QStringLiteral("untouched");
    dst.FBaseValue = -5;
    TzefSerializerXML r;
    // Only an EZEFException counts as a proper refusal. Any other standard exception is recorded
    // as a failure and the loop goes on, so one bad case does not hide the rest.
    try {
      r.DeserializeFromBytes(&dst, c.bytes);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const EZEFException &e) {
      EXPECT_FALSE(e.Message().isEmpty()) << c.name;
    } catch (const std::exception &e) {
      ADD_FAILURE() << c.name << ": wrong exception " << e.what();
    }
    EXPECT_EQ(dst.FCaption, QStringLiteral("untouched")) << c.name;
    EXPECT_EQ(dst.FBaseValue, -5) << c.name;
  }
  TSettings dst;
  EXPECT_THROW(XMLDeserializeFromFile(&dst, QStringLiteral("/nonexistent/x.cfg")), EFOpenError);
  EXPECT_THROW(XMLSerializeToFile(&dst, QStringLiteral("/nonexistent/dir/x.cfg"), true, false, QStringLiteral("iso-8859-2")),
               EFCreateError);
}

TEST(Serializer_Xml, FileWriteReplacesWhole)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("frm.cfg"));
  auto src = filledSettings();
  XMLSerializeToFile(src.get(), file, false, true, QStringLiteral("iso-8859-2"));
  EXPECT_TRUE(readFile(file).startsWith("ZEFZ"));
  TSettings r;
  XMLDeserializeFromFile(&r, file);
  EXPECT_EQ(r.FAliased, 42);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary left behind
}

TEST(Serializer_Xml, WriteErrorInOneFieldIsReportedAndSkipped)
{
  QStringList reported;
  // The handler is shared by all serializers, and the lambda refers to the local list. The old
  // handler must be put back before this test returns, or a later report would write to a list
  // that no longer exists.
  auto saved = TzefSerializer::FieldErrorHandler();
  TzefSerializer::FieldErrorHandler() = [&](const QString &t) { reported << t; };
  TWithBroken o;
  const QString text = QString::fromLatin1(serialize(&o));
  TzefSerializer::FieldErrorHandler() = saved;
  // The report names the class and the field, and the exact list also proves that the error is
  // reported once.
  EXPECT_EQ(reported, QStringList{QStringLiteral("TWithBroken.FB")});
  EXPECT_TRUE(text.contains(QStringLiteral("name=\"FA\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("name=\"FC\"")));
  EXPECT_FALSE(text.contains(QStringLiteral("name=\"FB\"")));
}

TEST(Serializer_Xml, ReferenceFieldsReceiveNoNewInstances)
{
  // A node reached only through a reference field is written in full, but reading
  // makes no instance for a field that owns nothing.
  TNode outside;
  outside.FName = QStringLiteral("outside");
  TNode n;
  // The target lives on the stack and FLink merely points to it, so no node in this test is owned
  // by another.
  n.FLink = &outside;
  const QByteArray xml = serialize(&n);
  EXPECT_TRUE(xml.contains("<class name=\"FLink\" classtype=\"TNode\""));
  TNode r;
  TzefSerializerXML s;
  s.DeserializeFromBytes(&r, xml);
  EXPECT_EQ(r.FLink, nullptr);
  // An existing target is filled in place.
  TNode target;
  // The same document is read a second time, now with a target in place. The pointer must stay the
  // same and only the content of the node may change.
  r.FLink = &target;
  s.DeserializeFromBytes(&r, xml);
  EXPECT_EQ(r.FLink, &target);
  EXPECT_EQ(target.FName, QStringLiteral("outside"));
}

TEST(Serializer_Xml, ClassNameTest)
{
  TColumns c;
  // The lower-case spelling shows that the comparison ignores case. An ancestor matches as well as
  // the class itself, while TColumn is the class of the items and no ancestor of the collection.
  EXPECT_TRUE(InheritsFromClassName(&c, QStringLiteral("tcollection")));
  EXPECT_TRUE(InheritsFromClassName(&c, QStringLiteral("TObject")));
  EXPECT_FALSE(InheritsFromClassName(&c, QStringLiteral("TColumn")));
  QObject q;
  EXPECT_TRUE(InheritsFromClassName(&q, QStringLiteral("QObject")));
}

TEST(Serializer_Xml, EveryTruncationAndByteFlipFailsCleanly)
{
  auto src = filledSettings();
  const QByteArray plain = serialize(src.get(), false);
  const QByteArray packed = serialize(src.get(), false, true);
  int accepted = 0, refused = 0;
  // Each attempt uses a new object and reader, so an earlier failure cannot influence the next
  // one. Success and EZEFException are both valid outcomes and are only counted; another standard
  // exception fails the test.
  auto attempt = [&](const QByteArray &bytes) {
    TSettings dst;
    TzefSerializerXML r;
    try {
      r.DeserializeFromBytes(&dst, bytes);
      ++accepted;
    } catch (const EZEFException &) {
      ++refused;
    } catch (const std::exception &e) {
      ADD_FAILURE() << "unexpected " << e.what();
    }
  };
  for (const QByteArray &doc : {plain, packed}) {
    // Tries the lengths 0, 7, 14 and so on. It starts with empty input and stops short of the full
    // size, so the complete document is never among them.
    for (qsizetype n = 0; n < doc.size(); n += 7)
      attempt(doc.left(n));
    for (qsizetype i = 0; i < doc.size(); i += 5) {
      // Flipping works on a fresh copy, so each input differs from the valid document in exactly
      // one byte.
      QByteArray b = doc;
      b[i] = char(b[i] ^ 0x5A);
      attempt(b);
    }
  }
  // Together the two counts guard against a reader that accepts everything and one that refuses
  // everything, as either would pass the loops above.
  EXPECT_GT(refused, 0);
  EXPECT_GT(accepted, 0); // flips inside member texts still make a well-formed document
}
