#pragma once
// The one thing the account choice asks of a node of an XML source document: the text of
// the child element at a relative path ("eloleg", "nem_kotelezo/penznem"), none when the
// element is missing. The XML postings give their reader's nodes through it.
#include <QString>
#include <optional>

class IXMLDOMNode
{
public:
  virtual ~IXMLDOMNode() = default;
  virtual std::optional<QString> SelectSingleNodeText(const QString &APath) const = 0;
};
