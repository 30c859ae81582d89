#pragma once
// The XML documents the outside postings read: a parsed file (libxml2, no network, no
// entity expansion) and its element nodes with the path selections the postings use
// (a relative or absolute path of element names, "//" for anywhere). A node answers the
// text of a child path as IXMLDOMNode does for the account choice.
#include "posting/xmldomnode.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct _xmlDoc;
struct _xmlNode;

// The first error of a parse (libxml2 reports every later one too) and the document text
// it came from: "Hiba XML fájl megnyitáskor:\r\n<reason>\r\n<source line> at <line>: <column>".
struct TFeladasXMLError
{
  bool Set = false;
  QString Message;
  int Line = 0, Column = 0;
  QString SourceLine(const QByteArray &AData) const;
  QString Text(const QByteArray &AData) const;
};
// Parses with the options (libxml2's XML_PARSE_*), keeping the first error; null when the
// text does not parse.
_xmlDoc *FeladasXMLRead(const QByteArray &AData, const char *AEncoding, int AOptions, TFeladasXMLError &AError);

class TFeladasXMLNode : public IXMLDOMNode
{
public:
  TFeladasXMLNode() = default;
  explicit TFeladasXMLNode(_xmlNode *ANode) : FNode(ANode) {}
  bool IsNull() const { return FNode == nullptr; }
  QString Name() const;
  QString Text() const; // the text content
  // The first element the path selects, a null node when none.
  TFeladasXMLNode SelectSingleNode(const QString &APath) const;
  std::vector<TFeladasXMLNode> SelectNodes(const QString &APath) const;
  std::vector<TFeladasXMLNode> ChildElements(const QString &AName) const;
  std::optional<QString> SelectSingleNodeText(const QString &APath) const override;
  // The trimmed text of the path, empty when missing.
  QString TextOf(const QString &APath) const;
  bool Exists(const QString &APath) const { return !SelectSingleNode(APath).IsNull(); }

private:
  _xmlNode *FNode = nullptr;
  friend class TFeladasXMLDocument;
};

class TFeladasXMLDocument
{
public:
  TFeladasXMLDocument();
  ~TFeladasXMLDocument();
  TFeladasXMLDocument(const TFeladasXMLDocument &) = delete;
  TFeladasXMLDocument &operator=(const TFeladasXMLDocument &) = delete;

  // False when the text does not parse; the error's reason, source line, line and column
  // are kept.
  bool LoadXML(const QByteArray &AData);
  bool Load(const QString &AFileName);
  bool IsLoaded() const { return FDoc != nullptr; }
  // "Hiba XML fájl megnyitáskor:\r\n<reason>\r\n<source text> at <line>: <column>".
  QString ParseErrorText() const;
  // The document node: absolute paths ("szamlak/kezdo_ido") are relative to it.
  TFeladasXMLNode Root() const;

  QString ErrorReason, ErrorSource;
  int ErrorLine = 0, ErrorColumn = 0;

private:
  _xmlDoc *FDoc = nullptr;
};
