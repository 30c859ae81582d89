#pragma once
// The base of the readers that turn the online invoice service's answers into objects.
// A reader reads one element and keeps what it found; children are matched by local
// name whatever their namespace prefix. Results travel as shared references to the
// common root, and callers cast them to the answer they expect.

#include "invoicedatasimpletypes.h"
#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/zefexception.h"

#include <QList>
#include <QString>
#include <memory>

typedef struct _xmlNode xmlNode;

// Declares a read accessor Name() over the protected field FName.
#define NOI_READ_FIELD(Type, Name, Init) \
public:                                  \
  const Type &Name() const { return F##Name; } \
                                         \
protected:                               \
  Type F##Name = Init;

// The common root of every operation result (readers and exception results).
class TNOIInterfaced
{
public:
  virtual ~TNOIInterfaced() = default;
};
using INOIResult = std::shared_ptr<TNOIInterfaced>;

class TNOIAbstractXMLReader : public TNOIInterfaced
{
public:
  virtual void ReadXML(xmlNode *AXMLNode) = 0;
};

class TNOIXMLReader : public TNOIAbstractXMLReader
{
public:
  void ReadXML(xmlNode *AXMLNode) override;

  // The text of the first child of that local name; empty, or with ARequired the
  // exception "A node "name" nem található!".
  static QString GetChildText(const xmlNode *AElement, const QString &AName, bool ARequired = false);
  static bool GetChildText(const xmlNode *AElement, const QString &AName, QString &AText, bool ARequired);
  static bool HasChild(const xmlNode *AElement, const QString &AName);

  // Conversions of the answers' texts. Integers fall back to the default; a Boolean that
  // is absent reads as false, any other text than true/false or a number raises
  // EConvertError; amounts are decimal-point texts; dates keep their zone and are
  // turned into local time.
  static int ChildInt(const xmlNode *AElement, const QString &AName, int ADefault);
  static bool ChildBool(const xmlNode *AElement, const QString &AName, bool ARequired = false);
  static zef::Currency ChildAmount(const xmlNode *AElement, const QString &AName, zef::Currency ADefault);
  static zef::TDateTime ChildDateTime(const xmlNode *AElement, const QString &AName, bool ARequired,
                                      zef::TDateTime ADefault = zef::TDateTime());
  static zef::TDateTime ParseXMLDateTime(const QString &AText);

  // A reader of the class for the first child of that name, or nullptr without one.
  template <class T>
  static std::shared_ptr<T> ReadChildNode(const xmlNode *AElement, const QString &AName)
  {
    xmlNode *child = ChildElement(AElement, AName);
    if (!child)
      return nullptr;
    auto reader = std::make_shared<T>();
    reader->ReadXML(child);
    return reader;
  }
  // A list reader over every child of its item name, or nullptr when there is none.
  template <class L>
  static std::shared_ptr<L> ReadChildList(xmlNode *AElement)
  {
    auto list = std::make_shared<L>();
    if (!ChildElement(AElement, list->ItemName()))
      return nullptr;
    list->ReadXML(AElement);
    return list;
  }
  static xmlNode *ChildElement(const xmlNode *AElement, const QString &AName);
};

// A list of item readers: every child whose local name is the item name (without regard
// to case), in document order.
template <class T>
class TNOICollection : public TNOIXMLReader
{
public:
  explicit TNOICollection(QString AItemName) : FItemName(std::move(AItemName)) {}
  const QString &ItemName() const { return FItemName; }
  int Count() const { return int(FItems.size()); }
  std::shared_ptr<T> GetItem(int AIndex) const { return FItems.at(AIndex); }
  const QList<std::shared_ptr<T>> &Items() const { return FItems; }

  void ReadXML(xmlNode *AXMLNode) override
  {
    FItems.clear();
    for (xmlNode *c : ChildElements(AXMLNode, FItemName)) {
      auto item = std::make_shared<T>();
      item->ReadXML(c);
      FItems.append(item);
    }
  }

private:
  static QList<xmlNode *> ChildElements(const xmlNode *AParent, const QString &ALocalName);
  QString FItemName;
  QList<std::shared_ptr<T>> FItems;
};

// Child elements by local name without regard to case (the lists' rule).
QList<xmlNode *> NOIChildElementsNoCase(const xmlNode *AParent, const QString &ALocalName);

template <class T>
QList<xmlNode *> TNOICollection<T>::ChildElements(const xmlNode *AParent, const QString &ALocalName)
{
  return NOIChildElementsNoCase(AParent, ALocalName);
}

// The exception result: an answer that could not be understood, or an error caught
// while reading a general answer.
class TNOIBasicExceptionType : public TNOIInterfaced
{
public:
  const QString &ExceptionClassName() const { return FExceptionClassName; }
  const QString &Message() const { return FMessage; }
  void SetExceptionClassName(const QString &AValue) { FExceptionClassName = AValue; }
  void SetMessage(const QString &AValue) { FMessage = AValue; }

private:
  QString FExceptionClassName;
  QString FMessage;
};

class TNOIException : public TNOIBasicExceptionType
{
};

std::shared_ptr<TNOIException> CreateExceptionResult(const QString &AClassName, const QString &AMessage);
