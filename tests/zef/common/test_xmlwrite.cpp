// The forward-only XML writer.
#include "zef/common/xmlwrite.h"
#include "zef/common/zefexception.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zef;

namespace {
// Gives back the bytes that body makes the writer produce, so a test can compare whole documents,
// line ends and byte order mark included.
QByteArray written(const std::function<void(TxmlWrite &)> &body, const QString &encoding = QStringLiteral("UTF-8"))
{
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  {
    // The inner scope destroys the writer before out is returned, so that output it still holds
    // back has to reach buf first.
    TxmlWrite w(&buf, encoding, 64);
    body(w);
  }
  return out;
}
} // namespace

TEST(XmlWrite_Writer, IndentationForms)
{
  auto doc = [](TxmlWrite &w) {
    TElement root = w.Root();
    root.Write_Begin(QStringLiteral("a"));
    root.Write_Element(QStringLiteral("b"), QStringLiteral("1"));
    root.Write_End();
  };
  EXPECT_EQ(written(doc), QByteArray("<a>\r\n  <b>1</b>\r\n</a>\r\n"));
  // Switching indentation off drops the line breaks as well as the leading blanks, even the break
  // after the last tag. A width of 0, in the next check, keeps the breaks and loses only the
  // blanks.
  EXPECT_EQ(written([&](TxmlWrite &w) { w.SetIndented(false); doc(w); }), QByteArray("<a><b>1</b></a>"));
  EXPECT_EQ(written([&](TxmlWrite &w) { w.SetIndentation(0); doc(w); }), QByteArray("<a>\r\n<b>1</b>\r\n</a>\r\n"));
}

TEST(XmlWrite_Writer, NestingAttributesAndEscaping)
{
  const QByteArray out = written([](TxmlWrite &w) {
    w.Write_BOM();
    // Output is in call order, so the mark and the declaration have to be written before the first
    // element.
    w.Write_Declaration(QStringLiteral("version=\"1.0\" encoding=\"UTF-8\""));
    TElement root = w.Root();
    root.Write_Begin(QStringLiteral("AuditFile"), {TAttribute::Create(QStringLiteral("xmlns"), QStringLiteral("urn:x"))});
    TElement header = root.CreateChild();
    header.Write_Begin(QStringLiteral("Header"));
    header.Write_Element(QStringLiteral("Name"), QStringLiteral("Kiss & Társa <Kft>"));
    // With false a missing text leaves the element out altogether; with true it is kept as a
    // self-closed tag. That is why the expected text has Req but not Empty.
    header.Write_Element(QStringLiteral("Empty"), QString(), false);
    header.Write_Element(QStringLiteral("Req"), QString(), true);
    header.Write_Element(QStringLiteral("V"), QStringLiteral("x"), {TAttribute::Create(QStringLiteral("b"), QStringLiteral("x<y"))});
    header.Write_Comment(QStringLiteral("note"));
    // The child must be closed before its parent: the end tags come out in the order of these
    // calls.
    header.Write_End();
    root.Write_End();
  });
  EXPECT_EQ(out, QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "<AuditFile xmlns=\"urn:x\">\r\n"
                            "  <Header>\r\n"
                            "    <Name>Kiss &amp; T\xC3\xA1rsa &lt;Kft&gt;</Name>\r\n"
                            "    <Req/>\r\n"
                            "    <V b=\"x&lt;y\">x</V>\r\n"
                            "  <!-- note -->\r\n"
                            "  </Header>\r\n"
                            "</AuditFile>\r\n"));
  // Tab, line feed, carriage return and the no-break space become hexadecimal references, while
  // both kinds of quote get named entities.
  EXPECT_EQ(TxmlWrite::EncodeText(QStringLiteral("a\tb\nc\rd\"e'f") + QChar(0xA0)),
            QStringLiteral("a&#x9;b&#xA;c&#xD;d&quot;e&apos;f&#xA0;"));
  // A NUL character ends the text: what follows it is dropped, without an error.
  EXPECT_EQ(TxmlWrite::EncodeText(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")), QStringLiteral("ab"));
}

TEST(XmlWrite_Writer, DtdEncodingsAndLargeOutput)
{
  const QByteArray dtd = written([](TxmlWrite &w) {
    w.Write_DTD_Begin(QStringLiteral("r"));
    w.Write_DTD_Element(QStringLiteral("r"), QStringLiteral("(#PCDATA)"));
    w.Write_DTD_Attribute(QStringLiteral("r"), QStringLiteral("id"), QStringLiteral("CDATA"), QStringLiteral("#IMPLIED"));
    w.Write_DTD_Entity(QStringLiteral("e"), QStringLiteral("v"));
    w.Write_DTD_End();
    w.Write_CommentBlock(QStringLiteral("block"));
  });
  EXPECT_EQ(dtd, QByteArray("<!DOCTYPE r [\r\n<!ELEMENT r (#PCDATA)>\r\n<!ATTLIST r id CDATA #IMPLIED>\r\n"
                            "<!ENTITY e \"v\">\r\n]>\r\n<!-- \r\nblock\r\n-->\r\n"));
  const QByteArray latin2 = written([](TxmlWrite &w) { w.Root().Write_Element(QStringLiteral("n"), QStringLiteral("ő")); },
                                    QStringLiteral("ISO-8859-2"));
  // The letter is the single byte F5 in ISO-8859-2, where UTF-8 would need two, so this proves
  // that the encoding argument is used. The two leading blanks show that an element written
  // straight from the root is already indented by one step.
  EXPECT_EQ(latin2, QByteArray("  <n>\xF5</n>\r\n"));

  // Many lines through a small buffer arrive whole and in order.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("big.xml"));
  {
    // The writer has its own scope because the file is read back below and must be complete by
    // then.
    TxmlWrite w(file, false, QStringLiteral("UTF-8"), 512);
    TElement root = w.Root();
    root.Write_Begin(QStringLiteral("r"));
    for (int i = 0; i < 20000; ++i)
      root.Write_Element(QStringLiteral("i"), QString::number(i));
    root.Write_End();
  }
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  ASSERT_EQ(lines.size(), 20003);
  EXPECT_EQ(lines.at(20000), QByteArray("  <i>19999</i>\r"));
  EXPECT_THROW(TxmlWrite(QStringLiteral("/nonexistent/dir/x.xml"), false), EFCreateError);
}
