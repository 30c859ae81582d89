#pragma once

// Forward-only XML text writer for very large exports: everything written goes straight to a
// buffered text writer, no document is built. The caller keeps the document well-formed;
// the writer only indents and escapes element and attribute values.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringEncoder>
#include <memory>
#include <vector>

namespace zef {

// Encodes text and writes it to a device through a buffer of fixed size.
class TzefTextWriter
{
public:
  TzefTextWriter(QIODevice *AStream, const QString &AEncoding, int ABufferSize);
  ~TzefTextWriter();
  void Write(const QString &AText);
  void Flush();
  bool AutoFlush() const { return FAutoFlush; }
  void SetAutoFlush(bool v) { FAutoFlush = v; }
  const QString &Encoding() const { return FEncodingName; }
  QByteArray Preamble() const;
  QIODevice *BaseStream() const { return FStream; }

private:
  QIODevice *FStream;
  QString FEncodingName;
  QStringEncoder FEncoder;
  QByteArray FBuffer;
  int FBufferSize;
  bool FAutoFlush = false;
};

struct TAttribute
{
  QString Name;
  QString Value;
  static TAttribute Create(const QString &Name, const QString &Value) { return TAttribute{Name, Value}; }
};
using TAttributes = std::vector<TAttribute>;

class TxmlWrite;

// An element's name and nesting level; a child is derived from its parent record.
struct TElement
{
  QString FName;
  int FLevel = 0;
  TxmlWrite *Write = nullptr;

  void Write_Begin() const {}
  void Write_Begin(const QString &Name);
  void Write_Begin(const QString &Name, const TAttributes &Attributes);
  void Write_End() const;
  void Write_Element(const QString &Name) const;
  void Write_Element(const QString &Name, const QString &Value) const;
  void Write_Element(const QString &Name, const QString &Value, bool IsRequired) const;
  void Write_Element(const QString &Name, const QString &Value, const TAttributes &Attributes) const;
  void Write_Comment(const QString &Text) const;
  TElement CreateChild() const { return TElement{QString(), FLevel + 1, Write}; }
  TElement CreateChild(const QString &Name) const { return TElement{Name, FLevel + 1, Write}; }
};

class TxmlWrite
{
public:
  explicit TxmlWrite(QIODevice *Stream);
  TxmlWrite(QIODevice *Stream, const QString &Encoding, int BufferSize);
  TxmlWrite(const QString &Filename, bool Append);
  TxmlWrite(const QString &Filename, bool Append, const QString &Encoding, int BufferSize);
  ~TxmlWrite(); // flushes
  TxmlWrite(const TxmlWrite &) = delete;
  TxmlWrite &operator=(const TxmlWrite &) = delete;

  // From now on the writer deletes the stream (it must be on the heap, and its creator
  // must no longer delete it).
  void OwnStream();

  void Write(const QString &Text, int Level);
  void Write_BOM();
  void Write_Declaration(const QString &Text);
  void Write_Comment(const QString &Text, int Level);
  void Write_CommentBlock(const QString &Text);
  void Write_DTD_External(const QString &Root, const QString &FileName);
  void Write_DTD_Begin(const QString &Root);
  void Write_DTD_Element(const QString &Name, const QString &Value);
  void Write_DTD_Attribute(const QString &Element, const QString &AttName, const QString &AttType, const QString &AttValue);
  void Write_DTD_Attribute(const QString &Element, const QString &Attributes);
  void Write_DTD_Entity(const QString &Name, const QString &Value);
  void Write_DTD_End();
  QString GetIndentedText(int Level) const;
  static QString EncodeText(const QString &Text);
  static QString AttributeText(const TAttributes &Attributes);

  const QString &Declaration() const { return FDeclaration; }
  void SetDeclaration(const QString &v) { FDeclaration = v; }
  bool Indented() const { return FIndented; }
  void SetIndented(bool v) { FIndented = v; }
  int Indentation() const { return FIndentation; }
  void SetIndentation(int v) { FIndentation = v; }
  QChar IndentChar() const { return FIndentChar; }
  void SetIndentChar(QChar v) { FIndentChar = v; }
  QString Encoding() const { return FWriter->Encoding(); }
  QIODevice *BaseStream() const { return FWriter->BaseStream(); }
  bool StreamOwnered() const { return FStreamOwnered; }
  TzefTextWriter *Writer() const { return FWriter.get(); }
  TElement &Root() { return FRoot; }

private:
  void Init(QIODevice *stream, const QString &encoding, int bufferSize);

  std::unique_ptr<QIODevice> FOwnedStream;
  std::unique_ptr<TzefTextWriter> FWriter;
  bool FStreamOwnered = false;
  QString FDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  bool FIndented = true;
  int FIndentation = 2;
  QChar FIndentChar = u' ';
  TElement FRoot;
};

} // namespace zef
