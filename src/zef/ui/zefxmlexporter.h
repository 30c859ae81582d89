#pragma once

#include "zef/common/variant.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

using xmlDoc = struct _xmlDoc;
using xmlNode = struct _xmlNode;

namespace zef {

ZEF_DECLARE_EXCEPTION(EzefXMLExporterException, Exception)

class TzefXMLExporter;
class TzefXMLTypeDef;
class TzefXMLComplexElement;

// Base of a type body: a simple or a complex type, owned by its type definition.
class TzefXMLCustomType
{
public:
  explicit TzefXMLCustomType(TzefXMLTypeDef *AOwner) : FOwner(AOwner) {}
  virtual ~TzefXMLCustomType() = default;
  virtual QString ClassName() const = 0;
  TzefXMLTypeDef *Owner() const { return FOwner; }
  TzefXMLExporter *Exporter() const;

private:
  TzefXMLTypeDef *FOwner;
};

// A simple type: base type and facets. Enumerations are kept but never checked.
class TzefXMLSimpleType : public TzefXMLCustomType
{
public:
  using TzefXMLCustomType::TzefXMLCustomType;
  QString ClassName() const override { return QStringLiteral("TzefXMLSimpleType"); }

  int MaxLength = 0;
  int MinLength = 0;
  int FractionDigits = 0;
  TzefFieldType BaseType = TzefFieldType::ftUnknown;
  int TotalDigits = 0;
  QString Comment;
  QString Pattern;
  QStringList Enumerations;
};

// Lower bound of an element; the upper bound adds "unbounded".
struct TMinOccurs
{
  int Value = 1;
};
struct TMaxOccurs : TMinOccurs
{
  bool Unbounded = false;
};

// One element of a complex type.
class TzefXMLComplexElement
{
public:
  explicit TzefXMLComplexElement(class TzefXMLComplexType *AOwner) : FOwner(AOwner) {}
  QString Name;
  QString XMLTypeDefName;
  TMaxOccurs MaxOccurs;
  TMinOccurs MinOccurs;
  QString Comment;
  // The type definition named by XMLTypeDefName, or null.
  TzefXMLTypeDef *XMLTypeDef() const;
  QString DisplayName() const { return Name.isEmpty() ? QStringLiteral("TzefXMLComplexElement") : Name; }
  TzefXMLExporter *Exporter() const;

private:
  class TzefXMLComplexType *FOwner;
};

// A complex type: a sequence of elements.
class TzefXMLComplexType : public TzefXMLCustomType
{
public:
  using TzefXMLCustomType::TzefXMLCustomType;
  QString ClassName() const override { return QStringLiteral("TzefXMLComplexType"); }
  TzefXMLComplexElement &Add();
  int Count() const { return int(FElements.size()); }
  TzefXMLComplexElement &Element(int AIndex) const { return *FElements.at(size_t(AIndex)); }

private:
  std::vector<std::unique_ptr<TzefXMLComplexElement>> FElements;
};

using TzefXMLTypeFactory = std::function<std::unique_ptr<TzefXMLCustomType>(TzefXMLTypeDef *)>;

// The process-wide registry of type-body classes by class name (case ignored).
struct TXMLType
{
  QString ClassName;
  TzefXMLTypeFactory CLassed;
};
void RegisterXMLType(const QString &AClassName, TzefXMLTypeFactory AFactory);
void UnregisterXMLType(const QString &AClassName);
// The factory of a registered class, or an empty function.
TzefXMLTypeFactory FindXMLType(const QString &AClassName);

// One named type definition; its body is made by the class chosen through the registry.
class TzefXMLTypeDef
{
public:
  explicit TzefXMLTypeDef(TzefXMLExporter *AExporter) : FExporter(AExporter) {}
  QString Name;
  TzefXMLCustomType *XMLType() const { return FXMLType.get(); }
  TzefXMLSimpleType *SimpleType() const { return dynamic_cast<TzefXMLSimpleType *>(FXMLType.get()); }
  TzefXMLComplexType *ComplexType() const { return dynamic_cast<TzefXMLComplexType *>(FXMLType.get()); }
  // The class name of the body ("TzefXMLSimpleType"), empty without a body.
  QString XMLTypeClassName() const { return FXMLType ? FXMLType->ClassName() : QString(); }
  // Replaces the body by a new one of the registered class; the class it already has
  // changes nothing, an unknown name leaves the definition without a body.
  void SetXMLTypeClassName(const QString &AClassName);
  QString DisplayName() const { return Name.isEmpty() ? QStringLiteral("TzefXMLTypeDef") : Name; }
  TzefXMLExporter *Exporter() const { return FExporter; }

private:
  TzefXMLExporter *FExporter;
  std::unique_ptr<TzefXMLCustomType> FXMLType;
};

// A value tree item: a value with the type it belongs to and the items below it.
class TzefXMLValue
{
public:
  Variant Value;
  TzefXMLTypeDef *XMLType = nullptr;
  std::vector<std::unique_ptr<TzefXMLValue>> SubItems;
  TzefXMLValue &AddSubItem();
};

// One row of the base-type table: the XSD name and its field type.
struct TBaseType
{
  const char *BaseType;
  TzefFieldType FieldType;
};
// The first row of that exact (case-sensitive) name; other names give ftInteger.
TzefFieldType BaseTypeFromName(const QString &AName);
// The XSD name of the first row with that field type; empty when none.
QString BaseTypeToName(TzefFieldType AType);

// The position from which a path is resolved, and the result of every write. An empty
// record (no node, no path) stands for the document.
struct TValueRecord
{
  xmlNode *CurrentNode = nullptr;
  QString CurrentPath;
};

// Writes an XML document whose values are checked against a schema held as type
// definitions (read from and written to XSD files). A value that fails its type is
// written empty (the length and digit checks write it as given) and logged; the check
// never ends the export.
class TzefXMLExporter : public QObject
{
  Q_OBJECT
public:
  // The default namespace of the documents written (the invoice-data schema).
  static const QString InvoiceDataNamespace;
  static const QString SchemaNamespace;

  explicit TzefXMLExporter(QObject *AOwner = nullptr);
  ~TzefXMLExporter() override;

  // ---- schema ----
  QString RootType;
  QString RootName;
  QString RootComment;

  int TypeCount() const { return int(FTypes.size()); }
  TzefXMLTypeDef &XMLTypes(int AIndex) const { return *FTypes.at(size_t(AIndex)); }
  TzefXMLTypeDef &AddType();
  // A new definition with a body of the given class.
  TzefXMLTypeDef &AddType(const QString &AName, const QString &AClassName);
  void ClearTypes() { FTypes.clear(); }

  // Replaces the type definitions by those of an XSD file; a missing file leaves the
  // schema empty, one that cannot be read raises EzefXMLExporterException.
  void LoadDefinition(const QString &AFileName);
  void SaveToXSD(const QString &AFileName) const;

  TzefXMLTypeDef *GetXMLtypeDef(const QString &ATypeName) const;
  TzefXMLComplexElement *GetElementFromPath(const QString &APath) const;
  TzefXMLComplexElement *GetElementFromName(const QString &AName) const;
  TzefXMLComplexElement *GetElementFromTypeName(const QString &AName) const;

  // Diagnostic: each type's name and then its longest length, each in a message box.
  void FindString() const;

  // The value tree, made on first use of AddValueType without a parent.
  std::vector<std::unique_ptr<TzefXMLValue>> XMLValues;
  void AddValueType(TzefXMLTypeDef *AXMLTypeDef, TzefXMLValue *AParentValue);

  // ---- writing ----
  void BeginExport();
  TValueRecord AddValue(const QString &ANamePath, const Variant &AValue, const TValueRecord &ACurrentValue,
                        bool AFieldRequired);
  QString EndExport();
  bool Exporting() const { return FOutput != nullptr; }

  const QStringList &LogInfo() const { return FLog; }
  QStringList &LogInfo() { return FLog; }
  void ErrorLog(const QString &ATypeDef, const QString &AErrorNodeName, const QString &AErrorValue,
                const QString &AErrorMessage);

  // The check and the formatting of one value for its element (the text to write).
  QString FormatValue(const QString &AElementName, const QString &ATypeName, const Variant &AValue,
                      bool ARequired);

  // True for an empty pattern; else whether it matches anywhere in the value (an empty
  // match does not count).
  static bool MatchToPattern(const QString &AValue, const QString &AXMLSympleTypePattern);
  static bool OnlyNumbers(const QString &S);
  static bool ScanStrToInt(const QString &AString, long double &AValue);

  std::function<void(TzefXMLExporter *)> OnBeforeBeginExport, OnAfterBeginExport, OnBeforeEndExport,
      OnAfterEndExport;

protected:
  void ReleaseOutput();

private:
  void LoadSimpleType(xmlNode *ANode, xmlNode *ASchema, const QString &AName);
  QString CheckSimple(const QString &AElementName, const QString &ATypeName, const TzefXMLSimpleType &AType,
                      const Variant &AValue, bool ARequired, bool &AStop);
  QString CheckDecimal(const QString &AElementName, const QString &ATypeName, const TzefXMLSimpleType &AType,
                       const QString &S, bool ARequired);

  std::vector<std::unique_ptr<TzefXMLTypeDef>> FTypes;
  QStringList FLog;
  xmlDoc *FOutput = nullptr;
};

} // namespace zef
