/*
 * Builds XML as text and sends it, encoded, to a stream. TElement forms the tags and passes them
 * to TxmlWrite, which adds indentation and hands them to TzefTextWriter for encoding and
 * buffering. No document tree is kept, so output follows call order and the caller must pair begin
 * and end calls. Buffered bytes may go out as late as destruction, so the stream must outlive the
 * writer.
 */
#include "xmlwrite.h"

#include "zefexception.h"

#include <QFile>

namespace zef {

namespace {
constexpr int DefaultBufferSize = 4096;
const QString DefaultEncoding = QStringLiteral("UTF-8");
} // namespace

// ---- TzefTextWriter -----------------------------------------------------------------

TzefTextWriter::TzefTextWriter(QIODevice *AStream, const QString &AEncoding, int ABufferSize)
    : FStream(AStream), FEncodingName(AEncoding.isEmpty() ? DefaultEncoding : AEncoding),
      FEncoder(FEncodingName.toLatin1().constData()), FBufferSize(ABufferSize > 0 ? ABufferSize : DefaultBufferSize)
{
  if (!FEncoder.isValid())
    ZEF_RAISE(EZEFException, QStringLiteral("Unknown text encoding: %1").arg(FEncodingName));
  FBuffer.reserve(FBufferSize);
}

TzefTextWriter::~TzefTextWriter()
{
  try {
    Flush();
  } catch (const Exception &) {
    // a destructor must not throw; the caller flushes to see write errors
  }
}

QByteArray TzefTextWriter::Preamble() const
{
  // Case and hyphens are dropped, so utf-8 and UTF8 match alike. UTF-16 without a byte order gets
  // the little-endian mark; other encodings give an empty array.
  const QString n = FEncodingName.toUpper().remove(u'-');
  if (n == u"UTF8")
    return QByteArray("\xEF\xBB\xBF");
  if (n == u"UTF16" || n == u"UTF16LE")
    return QByteArray("\xFF\xFE");
  if (n == u"UTF16BE")
    return QByteArray("\xFE\xFF");
  return QByteArray();
}

void TzefTextWriter::Write(const QString &AText)
{
  // The limit counts encoded bytes, not characters, and is tested after appending: with a limit of
  // 4096, 4000 held bytes plus 200 new ones go out as one 4200-byte write.
  FBuffer += FEncoder.encode(AText);
  if (FAutoFlush || FBuffer.size() >= FBufferSize)
    Flush();
}

void TzefTextWriter::Flush()
{
  if (FBuffer.isEmpty())
    return;
  const qint64 n = FStream->write(FBuffer);
  // Cleared before the result is checked, so after a failed write the destructor's flush does not
  // send the same bytes again.
  FBuffer.clear();
  if (n < 0)
    ZEF_RAISE(EStreamError, QStringLiteral("Stream write error: %1").arg(FStream->errorString()));
}

// ---- TxmlWrite ----------------------------------------------------------------------

TxmlWrite::TxmlWrite(QIODevice *Stream) { Init(Stream, DefaultEncoding, DefaultBufferSize); }

TxmlWrite::TxmlWrite(QIODevice *Stream, const QString &Encoding, int BufferSize) { Init(Stream, Encoding, BufferSize); }

TxmlWrite::TxmlWrite(const QString &Filename, bool Append) : TxmlWrite(Filename, Append, DefaultEncoding, DefaultBufferSize) {}

TxmlWrite::TxmlWrite(const QString &Filename, bool Append, const QString &Encoding, int BufferSize)
{
  auto f = std::make_unique<QFile>(Filename);
  if (!f->open(Append ? (QIODevice::WriteOnly | QIODevice::Append) : (QIODevice::WriteOnly | QIODevice::Truncate)))
    ZEF_RAISE(EFCreateError, QStringLiteral("Cannot create file \"%1\". %2").arg(Filename, f->errorString()));
  // Ownership moves to the member before Init runs, so the file is closed and freed if Init raises
  // for an unknown encoding.
  FOwnedStream = std::move(f);
  FStreamOwnered = true;
  Init(FOwnedStream.get(), Encoding, BufferSize);
}

void TxmlWrite::Init(QIODevice *stream, const QString &encoding, int bufferSize)
{
  FWriter = std::make_unique<TzefTextWriter>(stream, encoding, bufferSize);
  // The root element sits at level 0 and points back to this object, so it is usable only while
  // this object lives at the same address.
  FRoot = TElement{QString(), 0, this};
}

TxmlWrite::~TxmlWrite()
{
  FWriter.reset(); // flushes before an owned stream closes
  FOwnedStream.reset();
}

void TxmlWrite::OwnStream()
{
  // Without this check a second call would reset the pointer to the stream it already holds,
  // deleting a stream FWriter still uses.
  if (!FStreamOwnered) {
    FOwnedStream.reset(FWriter->BaseStream());
    FStreamOwnered = true;
  }
}

QString TxmlWrite::GetIndentedText(int Level) const
{
  return QString(qMax(0, Level * FIndentation), FIndentChar);
}

void TxmlWrite::Write(const QString &Text, int Level)
{
  if (FIndented)
    FWriter->Write(GetIndentedText(Level) + Text + QStringLiteral("\r\n"));
  else
    FWriter->Write(Text);
}

void TxmlWrite::Write_BOM()
{
  const QByteArray bom = FWriter->Preamble();
  if (bom.isEmpty())
    return;
  // The mark bypasses the buffer, so pending text goes out first; to open the stream, it must
  // precede all other output.
  FWriter->Flush();
  if (FWriter->BaseStream()->write(bom) != bom.size())
    ZEF_RAISE(EStreamError, QStringLiteral("Stream write error: %1").arg(FWriter->BaseStream()->errorString()));
}

void TxmlWrite::Write_Declaration(const QString &Text) { Write(QStringLiteral("<?xml ") + Text + QStringLiteral("?>"), 0); }

void TxmlWrite::Write_Comment(const QString &Text, int Level) { Write(QStringLiteral("<!-- ") + Text + QStringLiteral(" -->"), Level); }

void TxmlWrite::Write_CommentBlock(const QString &Text)
{
  // Bypasses the indenting Write, so the block starts at the left margin; the inner line breaks
  // appear in both modes, the closing one only when indenting.
  FWriter->Write(QStringLiteral("<!-- \r\n") + Text + QStringLiteral("\r\n-->"));
  if (FIndented)
    FWriter->Write(QStringLiteral("\r\n"));
}

void TxmlWrite::Write_DTD_External(const QString &Root, const QString &FileName)
{
  Write(QStringLiteral("<!DOCTYPE ") + Root + QStringLiteral(" SYSTEM \"") + FileName + QStringLiteral("\">"), 0);
}

void TxmlWrite::Write_DTD_Begin(const QString &Root) { Write(QStringLiteral("<!DOCTYPE ") + Root + QStringLiteral(" ["), 0); }

void TxmlWrite::Write_DTD_Element(const QString &Name, const QString &Value)
{
  Write(QStringLiteral("<!ELEMENT ") + Name + u' ' + Value + u'>', 0);
}

void TxmlWrite::Write_DTD_Attribute(const QString &Element, const QString &AttName, const QString &AttType, const QString &AttValue)
{
  Write(QStringLiteral("<!ATTLIST ") + Element + u' ' + AttName + u' ' + AttType + u' ' + AttValue + u'>', 0);
}

void TxmlWrite::Write_DTD_Attribute(const QString &Element, const QString &Attributes)
{
  Write(QStringLiteral("<!ATTLIST ") + Element + u' ' + Attributes + u'>', 0);
}

void TxmlWrite::Write_DTD_Entity(const QString &Name, const QString &Value)
{
  Write(QStringLiteral("<!ENTITY ") + Name + QStringLiteral(" \"") + Value + QStringLiteral("\">"), 0);
}

void TxmlWrite::Write_DTD_End() { Write(QStringLiteral("]>"), 0); }

QString TxmlWrite::EncodeText(const QString &Text)
{
  QString r;
  // The longest replacement has six characters, so the buffer never has to grow; squeeze returns
  // the surplus.
  r.reserve(Text.size() * 6);
  for (QChar c : Text) {
    switch (c.unicode()) {
    // A null character ends the text: whatever follows it is dropped.
    case 0: r.squeeze(); return r;
    // Written as references because a parser would turn literal tabs and line breaks in an
    // attribute value into spaces.
    case 9: r += QStringLiteral("&#x9;"); break;
    case 10: r += QStringLiteral("&#xA;"); break;
    case 13: r += QStringLiteral("&#xD;"); break;
    case 34: r += QStringLiteral("&quot;"); break;
    case 38: r += QStringLiteral("&amp;"); break;
    case 39: r += QStringLiteral("&apos;"); break;
    case 60: r += QStringLiteral("&lt;"); break;
    case 62: r += QStringLiteral("&gt;"); break;
    case 160: r += QStringLiteral("&#xA0;"); break;
    default: r += c;
    }
  }
  r.squeeze();
  return r;
}

QString TxmlWrite::AttributeText(const TAttributes &Attributes)
{
  QString s;
  for (const TAttribute &a : Attributes)
    s += u' ' + a.Name + QStringLiteral("=\"") + EncodeText(a.Value) + u'"';
  return s;
}

// ---- TElement -----------------------------------------------------------------------

void TElement::Write_Begin(const QString &Name)
{
  // Kept for Write_End, which takes no name. Beginning again before ending overwrites it, so a
  // nested element needs its own TElement.
  FName = Name;
  Write->Write(u'<' + Name + u'>', FLevel);
}

void TElement::Write_Begin(const QString &Name, const TAttributes &Attributes)
{
  FName = Name;
  Write->Write(u'<' + Name + TxmlWrite::AttributeText(Attributes) + u'>', FLevel);
}

void TElement::Write_End() const { Write->Write(QStringLiteral("</") + FName + u'>', FLevel); }

// Children sit one level below this element: at FLevel 1 with FIndentation 2, its own tags are
// indented by two characters and the child by four.
void TElement::Write_Element(const QString &Name) const { Write->Write(u'<' + Name + QStringLiteral("/>"), FLevel + 1); }

void TElement::Write_Element(const QString &Name, const QString &Value) const
{
  Write->Write(u'<' + Name + u'>' + TxmlWrite::EncodeText(Value) + QStringLiteral("</") + Name + u'>', FLevel + 1);
}

void TElement::Write_Element(const QString &Name, const QString &Value, bool IsRequired) const
{
  // An empty optional value writes nothing; an empty required one becomes a self-closing tag.
  if (!Value.isEmpty())
    Write_Element(Name, Value);
  else if (IsRequired)
    Write_Element(Name);
}

void TElement::Write_Element(const QString &Name, const QString &Value, const TAttributes &Attributes) const
{
  Write->Write(u'<' + Name + TxmlWrite::AttributeText(Attributes) + u'>' + TxmlWrite::EncodeText(Value) + QStringLiteral("</") +
                   Name + u'>',
               FLevel + 1);
}

void TElement::Write_Comment(const QString &Text) const { Write->Write_Comment(Text, FLevel); }

} // namespace zef
