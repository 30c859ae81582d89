/*
 * Loads an XML schema into a list of type definitions, can write that list back as a schema, and
 * builds an XML document whose leaf texts are shaped and checked by those definitions.
 * LoadDefinition fills FTypes, and elements refer to types by name, resolved at each use. An
 * export runs BeginExport, then AddValue for the paths, then EndExport, which serialises FOutput
 * to text and frees it. AddValue finds the schema element for its path and passes the value
 * through FormatValue to CheckSimple. Values that do not fit are noted in FLog, while unusable
 * element names and a missing BeginExport raise exceptions.
 */
#include "zefxmlexporter.h"
#include "zef/common/xmlchars.h"

#include "zef/common/datetime.h"
#include "zef/common/dialogs.h"
#include "zef/common/sysutils.h"

// Must come before pcre2.h, which picks its function set from it. 16-bit units let QString's
// UTF-16 buffer go to the matcher without conversion.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <map>
#include <mutex>

namespace zef {

const QString TzefXMLExporter::InvoiceDataNamespace = QStringLiteral("http://schemas.nav.gov.hu/2013/szamla");
const QString TzefXMLExporter::SchemaNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// ---- base types and the type-class registry ----------------------------------------

namespace {

// Scanned in both directions, by name and by field type, with the first hit winning. CheckSimple
// chooses its branch by the names in this table, so a new row needs a branch there as well.
constexpr TBaseType BaseTypes[] = {
    {"xs:string", TzefFieldType::ftString},   {"xs:decimal", TzefFieldType::ftFloat},
    {"xs:integer", TzefFieldType::ftInteger}, {"xs:boolean", TzefFieldType::ftBoolean},
    {"xs:date", TzefFieldType::ftDate},       {"xs:time", TzefFieldType::ftTime},
    // The data-access layer's time stamp is its date-time type.
    {"xs:timestamp", TzefFieldType::ftDateTime},
};

struct TypeRegistry
{
  // Guards Items. Lookups hand out a copy of the factory, so the lock is not held while a factory
  // runs.
  std::mutex Lock;
  std::vector<TXMLType> Items;
};

// The function-local static is initialised once, even with several threads, and on first use. The
// two built-in classes are therefore present before a lookup or registration can reach the list,
// whatever the start-up order of other units.
TypeRegistry &Registry()
{
  static TypeRegistry *registry = [] {
    auto *r = new TypeRegistry; // lives for the run, as the unit's own list does
    r->Items.push_back({QStringLiteral("TzefXMLSimpleType"),
                        [](TzefXMLTypeDef *o) { return std::make_unique<TzefXMLSimpleType>(o); }});
    r->Items.push_back({QStringLiteral("TzefXMLComplexType"),
                        [](TzefXMLTypeDef *o) { return std::make_unique<TzefXMLComplexType>(o); }});
    return r;
  }();
  return *registry;
}

// ---- libxml2 helpers ----

QString Utf8(const xmlChar *s)
{
  // A null pointer gives a null string, so results of libxml2 getters can be passed in unchecked.
  return s ? QString::fromUtf8(reinterpret_cast<const char *>(s)) : QString();
}

// The returned array owns the bytes. Used as a temporary inside a call it lives until the end of
// that full expression, which is enough because the libxml2 functions called here copy names and
// text.
QByteArray Bytes(const QString &s)
{
  return s.toUtf8();
}

// Compares the namespace address and not the prefix, so a schema that binds another prefix to the
// same namespace is read the same way.
bool IsXs(const xmlNode *n, const char *localName)
{
  return n && n->type == XML_ELEMENT_NODE && n->ns && n->ns->href &&
         xmlStrEqual(n->ns->href, BAD_CAST "http://www.w3.org/2001/XMLSchema") &&
         xmlStrEqual(n->name, BAD_CAST localName);
}

// Takes direct children only, in document order. A null node gives an empty list, so the result of
// XsChild can be passed on without a test.
std::vector<xmlNode *> XsChildren(xmlNode *n, const char *localName)
{
  std::vector<xmlNode *> r;
  if (!n)
    return r;
  for (xmlNode *c = n->children; c; c = c->next)
    if (IsXs(c, localName))
      r.push_back(c);
  return r;
}

// Follows the first matching child at each step and gives null as soon as a step is missing.
xmlNode *XsChild(xmlNode *n, std::initializer_list<const char *> path)
{
  for (const char *step : path) {
    const auto children = XsChildren(n, step);
    if (children.empty())
      return nullptr;
    n = children.front();
  }
  return n;
}

// The return value tells a missing attribute from an empty one. When it is missing, value keeps
// what it held before. libxml2 returns an allocated copy, hence the xmlFree.
bool Attr(xmlNode *n, const char *name, QString &value)
{
  xmlChar *v = xmlGetProp(n, BAD_CAST name);
  if (!v)
    return false;
  value = Utf8(v);
  xmlFree(v);
  return true;
}

QString AttrText(xmlNode *n, const char *name)
{
  QString v;
  Attr(n, name, v);
  return v;
}

// Collects the text of all descendants, not just the node's own. The returned buffer belongs to
// the caller and is freed here.
QString Content(xmlNode *n)
{
  xmlChar *c = xmlNodeGetContent(n);
  const QString r = Utf8(c);
  xmlFree(c);
  return r;
}

// Blanks around the number are accepted. Empty text or anything else that is not an integer
// raises, which ends the loading of the schema.
int ToInt(const QString &text)
{
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok)
    ZEF_RAISE(EConvertError, QStringLiteral("'%1' is not a valid integer value").arg(text));
  return v;
}

xmlNode *NewXs(xmlNode *parent, xmlNs *ns, const char *name)
{
  return xmlNewChild(parent, ns, BAD_CAST name, nullptr);
}

void SetProp(xmlNode *n, const char *name, const QString &value)
{
  xmlSetProp(n, BAD_CAST name, X(Bytes(value)));
}

// The text is added with xmlNodeAddContent because that takes it literally. The content argument
// of xmlNewChild would treat an ampersand as the start of an entity reference.
void AddDocumentation(xmlNode *parent, xmlNs *ns, const QString &text)
{
  xmlNode *doc = NewXs(NewXs(parent, ns, "annotation"), ns, "documentation");
  const QByteArray b = Bytes(text);
  xmlNodeAddContent(doc, X(b));
}

// Everything in a number's text that is a digit.
int DigitCount(const QString &s)
{
  // Signs and separators are skipped, so "-12,50" counts as 4. CheckDecimal compares this number
  // with TotalDigits.
  int n = 0;
  for (QChar c : s)
    n += c.isDigit() ? 1 : 0;
  return n;
}

// Adds one to a text of decimal digits ("199" gives "200", "99" gives "100").
QString IncrementDigits(QString digits)
{
  // Runs from the right: a 9 becomes 0 and carries on, and another digit is raised and ends the
  // loop. If the carry leaves the left end, a 1 is put in front, so the text can grow by one
  // character. The text must hold nothing but the digits 0 to 9.
  for (qsizetype i = digits.size() - 1; i >= 0; --i) {
    if (digits[i] != u'9') {
      digits[i] = QChar(digits[i].unicode() + 1);
      return digits;
    }
    digits[i] = u'0';
  }
  return u'1' + digits;
}

} // namespace

// The comparison is exact and case-sensitive. A name outside the table counts as an integer, so
// "xs:int" ends up there.
TzefFieldType BaseTypeFromName(const QString &AName)
{
  for (const TBaseType &b : BaseTypes)
    if (AName == QLatin1String(b.BaseType))
      return b.FieldType;
  return TzefFieldType::ftInteger;
}

// Gives an empty string for a field type without a row. CheckSimple then matches no branch and
// writes an empty text.
QString BaseTypeToName(TzefFieldType AType)
{
  for (const TBaseType &b : BaseTypes)
    if (b.FieldType == AType)
      return QString::fromLatin1(b.BaseType);
  return QString();
}

// The first registration of a name wins, and a repeated one is ignored without an error. To
// replace a factory, unregister the name first. Names are compared without regard to case.
void RegisterXMLType(const QString &AClassName, TzefXMLTypeFactory AFactory)
{
  TypeRegistry &r = Registry();
  std::lock_guard g(r.Lock);
  for (const TXMLType &t : r.Items)
    if (t.ClassName.compare(AClassName, Qt::CaseInsensitive) == 0)
      return;
  r.Items.push_back({AClassName, std::move(AFactory)});
}

void UnregisterXMLType(const QString &AClassName)
{
  TypeRegistry &r = Registry();
  std::lock_guard g(r.Lock);
  std::erase_if(r.Items, [&](const TXMLType &t) { return t.ClassName.compare(AClassName, Qt::CaseInsensitive) == 0; });
}

// An unknown name gives an empty function, which must be tested before it is called, as
// SetXMLTypeClassName does.
TzefXMLTypeFactory FindXMLType(const QString &AClassName)
{
  TypeRegistry &r = Registry();
  std::lock_guard g(r.Lock);
  for (const TXMLType &t : r.Items)
    if (t.ClassName.compare(AClassName, Qt::CaseInsensitive) == 0)
      return t.CLassed;
  return {};
}

// ---- the type model -------------------------------------------------------------------

TzefXMLExporter *TzefXMLCustomType::Exporter() const
{
  return FOwner ? FOwner->Exporter() : nullptr;
}

// Looked up by name on each call and not stored, so an element may refer to a type that is loaded
// later. Null means that no loaded type has that name.
TzefXMLTypeDef *TzefXMLComplexElement::XMLTypeDef() const
{
  TzefXMLExporter *e = Exporter();
  return e ? e->GetXMLtypeDef(XMLTypeDefName) : nullptr;
}

TzefXMLExporter *TzefXMLComplexElement::Exporter() const
{
  return FOwner ? FOwner->Exporter() : nullptr;
}

// Each element has its own heap block, so the returned reference stays valid while more elements
// are added.
TzefXMLComplexElement &TzefXMLComplexType::Add()
{
  FElements.push_back(std::make_unique<TzefXMLComplexElement>(this));
  return *FElements.back();
}

// Asking for the class already in place keeps the object and its contents. Another class discards
// them, and an unregistered name leaves the definition without a type object.
void TzefXMLTypeDef::SetXMLTypeClassName(const QString &AClassName)
{
  if (FXMLType && FXMLType->ClassName().compare(AClassName, Qt::CaseInsensitive) == 0)
    return;
  FXMLType.reset();
  if (const TzefXMLTypeFactory make = FindXMLType(AClassName))
    FXMLType = make(this);
}

TzefXMLValue &TzefXMLValue::AddSubItem()
{
  SubItems.push_back(std::make_unique<TzefXMLValue>());
  return *SubItems.back();
}

// ---- the exporter: schema side --------------------------------------------------------

TzefXMLExporter::TzefXMLExporter(QObject *AOwner) : QObject(AOwner)
{
}

// Frees the document of an export that was begun but not ended.
TzefXMLExporter::~TzefXMLExporter()
{
  ReleaseOutput();
}

TzefXMLTypeDef &TzefXMLExporter::AddType()
{
  FTypes.push_back(std::make_unique<TzefXMLTypeDef>(this));
  return *FTypes.back();
}

TzefXMLTypeDef &TzefXMLExporter::AddType(const QString &AName, const QString &AClassName)
{
  TzefXMLTypeDef &t = AddType();
  t.Name = AName;
  t.SetXMLTypeClassName(AClassName);
  return t;
}

// Ignores case and returns the first match in load order. The pointer belongs to FTypes and is
// lost when LoadDefinition clears the list.
TzefXMLTypeDef *TzefXMLExporter::GetXMLtypeDef(const QString &ATypeName) const
{
  for (const auto &t : FTypes)
    if (t->Name.compare(ATypeName, Qt::CaseInsensitive) == 0)
      return t.get();
  return nullptr;
}

// AName is given for anonymous types, which have no name attribute of their own. Without a
// restriction the definition stays in the list with its default base type and facets.
void TzefXMLExporter::LoadSimpleType(xmlNode *ANode, xmlNode *ASchema, const QString &AName)
{
  TzefXMLTypeDef &def = AddType(AName.isEmpty() ? AttrText(ANode, "name") : AName, QStringLiteral("TzefXMLSimpleType"));
  TzefXMLSimpleType &st = *def.SimpleType();
  if (xmlNode *doc = XsChild(ANode, {"annotation", "documentation"}))
    st.Comment = Content(doc);
  xmlNode *restriction = XsChild(ANode, {"restriction"});
  if (!restriction)
    return;
  const QString base = AttrText(restriction, "base");
  if (base.contains(QLatin1String("xs"))) {
    st.BaseType = BaseTypeFromName(base);
  } else {
    // A user base type inherits the base of the top-level simple type at the same
    // position, which is why those are read first and in document order.
    const auto tops = XsChildren(ASchema, "simpleType");
    for (size_t i = 0; i < tops.size(); ++i) {
      if (AttrText(tops[i], "name") != base)
        continue;
      // The position in tops equals the position in FTypes because LoadDefinition clears the list
      // and its first pass adds one definition for each top-level simple type. A base declared
      // further down is not loaded yet: while type 0 is read, a base at position 3 lies beyond the
      // list's size of 1, and the exception is raised.
      TzefXMLSimpleType *baseType = i < FTypes.size() ? FTypes[i]->SimpleType() : nullptr;
      if (!baseType)
        ZEF_RAISE(EzefXMLExporterException,
                  QStringLiteral("A(z) \"%1\" alaptípus nincs beolvasva a(z) \"%2\" típus előtt!").arg(base, def.Name));
      st.BaseType = baseType->BaseType;
    }
  }
  if (xmlNode *p = XsChild(restriction, {"pattern"}))
    st.Pattern = AttrText(p, "value");
  for (xmlNode *e : XsChildren(restriction, "enumeration"))
    st.Enumerations.append(AttrText(e, "value"));
  // Each facet name is paired with the field it fills. A facet missing from the schema leaves its
  // field at the default.
  const std::pair<const char *, int *> facets[] = {{"maxLength", &st.MaxLength},
                                                   {"minLength", &st.MinLength},
                                                   {"totalDigits", &st.TotalDigits},
                                                   {"fractionDigits", &st.FractionDigits}};
  for (const auto &[facet, target] : facets)
    if (xmlNode *f = XsChild(restriction, {facet}))
      *target = ToInt(AttrText(f, "value"));
}

// A missing file or a root other than the schema element leaves an empty list without an error,
// while a file that cannot be parsed raises. The old definitions are freed first, so pointers to
// them, including those kept in XMLValues, must not be used after a reload.
void TzefXMLExporter::LoadDefinition(const QString &AFileName)
{
  FTypes.clear();
  if (!QFileInfo::exists(AFileName))
    return;
  // NONET keeps the parser off the network. NOERROR and NOWARNING silence libxml2's own messages,
  // so failure shows only as a null document.
  xmlDoc *doc = xmlReadFile(QFile::encodeName(AFileName).constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR |
                                                                                  XML_PARSE_NOWARNING);
  if (!doc)
    ZEF_RAISE(EzefXMLExporterException, QStringLiteral("A schema definiciós fájl [%1] nem tölthető be!").arg(AFileName));
  std::unique_ptr<xmlDoc, void (*)(xmlDoc *)> guard(doc, xmlFreeDoc);
  xmlNode *schema = xmlDocGetRootElement(doc);
  if (!IsXs(schema, "schema"))
    return;

  // This pass has to run before the others, since LoadSimpleType relies on FTypes holding nothing
  // but the top-level simple types in document order.
  for (xmlNode *st : XsChildren(schema, "simpleType"))
    LoadSimpleType(st, schema, QString());

  // Top-level elements are stored as complex types under the element's name. Their children get a
  // type name only when it is a user type; one with an "xs:" type keeps an empty name.
  for (xmlNode *el : XsChildren(schema, "element")) {
    TzefXMLTypeDef &def = AddType(AttrText(el, "name"), QStringLiteral("TzefXMLComplexType"));
    if (xmlNode *seq = XsChild(el, {"complexType", "sequence"}))
      for (xmlNode *child : XsChildren(seq, "element")) {
        TzefXMLComplexElement &e = def.ComplexType()->Add();
        e.Name = AttrText(child, "name");
        QString type;
        if (Attr(child, "type", type) && !type.contains(QLatin1String("xs:")))
          e.XMLTypeDefName = type;
      }
  }

  for (xmlNode *ct : XsChildren(schema, "complexType")) {
    TzefXMLTypeDef &def = AddType(AttrText(ct, "name"), QStringLiteral("TzefXMLComplexType"));
    // A choice is used when there is no sequence or the sequence has no elements. Its alternatives
    // are stored like the members of a sequence.
    std::vector<xmlNode *> nodes = XsChildren(XsChild(ct, {"sequence"}), "element");
    if (nodes.empty())
      nodes = XsChildren(XsChild(ct, {"choice"}), "element");
    for (size_t j = 0; j < nodes.size(); ++j) {
      xmlNode *n = nodes[j];
      // The element is added before its type is read, as a generated simple type may
      // be appended to the list meanwhile.
      TzefXMLComplexType *owner = def.ComplexType();
      TzefXMLComplexElement &e = owner->Add();
      e.Name = AttrText(n, "name");
      QString type;
      if (Attr(n, "type", type)) {
        if (type.contains(QLatin1String("xs:"))) {
          // Elements need a definition for FormatValue to find, so a built-in type gets a
          // generated one: "xs:string" becomes "xs:string_tipus". It is created at first use and
          // shared by later elements of the same type.
          const QString generated = type.contains(QLatin1String("_tipus")) ? type : type + QStringLiteral("_tipus");
          if (!GetXMLtypeDef(generated))
            AddType(generated, QStringLiteral("TzefXMLSimpleType")).SimpleType()->BaseType = BaseTypeFromName(type);
          e.XMLTypeDefName = generated;
        } else {
          e.XMLTypeDefName = type;
        }
      } else if (xmlNode *anonymous = XsChild(n, {"simpleType"})) {
        // The element's position becomes part of the name: an element "code" at index 2 gets the
        // type "code_tipus2".
        const QString name = e.Name + QStringLiteral("_tipus") + QString::number(j);
        LoadSimpleType(anonymous, schema, name);
        e.XMLTypeDefName = name;
      }
      // Takes all text beneath the element, so documentation inside an anonymous simple type
      // becomes part of the comment too.
      const QString comment = Content(n);
      if (!comment.isEmpty())
        e.Comment = comment;
      QString occurs;
      if (Attr(n, "minOccurs", occurs))
        e.MinOccurs.Value = ToInt(occurs);
      if (Attr(n, "maxOccurs", occurs)) {
        // Unbounded is kept as a flag of its own, and Value stays at its default.
        if (occurs.toUpper() == QLatin1String("UNBOUNDED"))
          e.MaxOccurs.Unbounded = true;
        else
          e.MaxOccurs.Value = ToInt(occurs);
      }
    }
  }
}

// Writes complex types first, then simple types, then the root element that refers to RootType.
// References in a schema go by name, so this order does not affect their meaning.
void TzefXMLExporter::SaveToXSD(const QString &AFileName) const
{
  xmlDoc *doc = xmlNewDoc(BAD_CAST "1.0");
  std::unique_ptr<xmlDoc, void (*)(xmlDoc *)> guard(doc, xmlFreeDoc);
  xmlNode *schema = xmlNewNode(nullptr, BAD_CAST "schema");
  xmlDocSetRootElement(doc, schema);
  // The namespace has to be declared on an existing node, so the schema node is created without
  // one and joined to it afterwards.
  xmlNs *ns = xmlNewNs(schema, BAD_CAST "http://www.w3.org/2001/XMLSchema", BAD_CAST "xs");
  xmlSetNs(schema, ns);
  AddDocumentation(schema, ns, QStringLiteral("Elektronikus számlák adatai - Utolsó módosítás: 2014.01.29."));

  for (const auto &t : FTypes) {
    const TzefXMLComplexType *ct = t->ComplexType();
    if (!ct)
      continue;
    xmlNode *node = NewXs(schema, ns, "complexType");
    SetProp(node, "name", t->Name);
    xmlNode *seq = NewXs(node, ns, "sequence");
    for (int i = 0; i < ct->Count(); ++i) {
      const TzefXMLComplexElement &e = ct->Element(i);
      xmlNode *en = NewXs(seq, ns, "element");
      SetProp(en, "name", e.Name);
      SetProp(en, "type", e.XMLTypeDefName);
      if (!e.Comment.isEmpty())
        AddDocumentation(en, ns, e.Comment);
      // One is the schema default for both occurrence limits, so it is left out. A maximum above 1
      // takes precedence over the unbounded flag.
      if (e.MinOccurs.Value != 1)
        SetProp(en, "minOccurs", QString::number(e.MinOccurs.Value));
      if (e.MaxOccurs.Value > 1)
        SetProp(en, "maxOccurs", QString::number(e.MaxOccurs.Value));
      else if (e.MaxOccurs.Unbounded)
        SetProp(en, "maxOccurs", QStringLiteral("unbounded"));
    }
  }

  for (const auto &t : FTypes) {
    const TzefXMLSimpleType *st = t->SimpleType();
    // Generated wrappers for built-in types carry "xs:" in their names and are not written as
    // types of their own.
    if (!st || t->Name.contains(QLatin1String("xs:")))
      continue;
    xmlNode *node = NewXs(schema, ns, "simpleType");
    SetProp(node, "name", t->Name);
    AddDocumentation(node, ns, st->Comment);
    xmlNode *restriction = NewXs(node, ns, "restriction");
    SetProp(restriction, "base", BaseTypeToName(st->BaseType));
    const std::pair<const char *, int> facets[] = {{"maxLength", st->MaxLength},
                                                   {"minLength", st->MinLength},
                                                   {"totalDigits", st->TotalDigits},
                                                   {"fractionDigits", st->FractionDigits}};
    // Zero stands for a facet that is not set, so only positive values are written.
    for (const auto &[facet, value] : facets)
      if (value > 0)
        SetProp(NewXs(restriction, ns, facet), "value", QString::number(value));
  }

  xmlNode *root = NewXs(schema, ns, "element");
  SetProp(root, "name", RootName);
  SetProp(root, "type", RootType);
  AddDocumentation(root, ns, RootComment);

  if (xmlSaveFormatFileEnc(QFile::encodeName(AFileName).constData(), doc, "utf-8", 1) < 0)
    ZEF_RAISE(EFCreateError, QStringLiteral("A fájl nem hozható létre: %1").arg(AFileName));
}

// With RootName "Root", the path "Root/Head/No" becomes "Head/No". "Head" is looked up in the
// complex type named by RootType, then "No" in the type of "Head". The result is null when a
// segment is unknown or when segments remain below something that is not a complex type. Case is
// ignored.
TzefXMLComplexElement *TzefXMLExporter::GetElementFromPath(const QString &APath) const
{
  QString path = APath;
  if (path.toUpper().startsWith(RootName.toUpper()))
    path = path.mid(RootName.size() + 1);
  const TzefXMLTypeDef *def = GetXMLtypeDef(RootType);
  while (true) {
    const TzefXMLComplexType *ct = def ? def->ComplexType() : nullptr;
    if (!ct)
      return nullptr;
    const qsizetype slash = path.indexOf(u'/');
    const QString segment = slash < 0 ? path : path.left(slash);
    const QString rest = slash < 0 ? QString() : path.mid(slash + 1);
    TzefXMLComplexElement *found = nullptr;
    for (int i = 0; i < ct->Count() && !found; ++i)
      if (ct->Element(i).Name.compare(segment, Qt::CaseInsensitive) == 0)
        found = &ct->Element(i);
    if (!found || rest.isEmpty())
      return found;
    def = found->XMLTypeDef();
    path = rest;
  }
}

// Searches the complex types in load order and returns the first hit. When several types have an
// element of this name, GetElementFromPath is the way to reach a particular one.
TzefXMLComplexElement *TzefXMLExporter::GetElementFromName(const QString &AName) const
{
  for (const auto &t : FTypes)
    if (const TzefXMLComplexType *ct = t->ComplexType())
      for (int i = 0; i < ct->Count(); ++i)
        if (ct->Element(i).Name.compare(AName, Qt::CaseInsensitive) == 0)
          return &ct->Element(i);
  return nullptr;
}

TzefXMLComplexElement *TzefXMLExporter::GetElementFromTypeName(const QString &AName) const
{
  for (const auto &t : FTypes)
    if (const TzefXMLComplexType *ct = t->ComplexType())
      for (int i = 0; i < ct->Count(); ++i)
        if (ct->Element(i).XMLTypeDefName.compare(AName, Qt::CaseInsensitive) == 0)
          return &ct->Element(i);
  return nullptr;
}

void TzefXMLExporter::FindString() const
{
  for (const auto &t : FTypes) {
    ShowMessageOK(t->Name);
    const TzefXMLSimpleType *st = t->SimpleType();
    ShowMessageOK(QString::number(st ? st->MaxLength : 0));
  }
}

// Builds a tree of values that mirrors the type: one item for the type itself, then one below it
// for each element whose type is found. Without a parent the tree hangs under the first entry of
// XMLValues, which is created if needed. Recursion stops at simple types and at names that resolve
// to nothing.
void TzefXMLExporter::AddValueType(TzefXMLTypeDef *AXMLTypeDef, TzefXMLValue *AParentValue)
{
  if (!AXMLTypeDef)
    return;
  if (!AParentValue) {
    if (XMLValues.empty())
      XMLValues.push_back(std::make_unique<TzefXMLValue>());
    AParentValue = XMLValues.front().get();
  }
  TzefXMLValue &item = AParentValue->AddSubItem();
  item.XMLType = AXMLTypeDef;
  if (const TzefXMLComplexType *ct = AXMLTypeDef->ComplexType())
    for (int i = 0; i < ct->Count(); ++i)
      AddValueType(ct->Element(i).XMLTypeDef(), &item);
}

// ---- the exporter: writing side -------------------------------------------------------

void TzefXMLExporter::ReleaseOutput()
{
  // Resetting the pointer makes repeated calls harmless and marks the export as closed for
  // BeginExport and AddValue. The nodes in TValueRecord results belong to this document and end
  // with it.
  if (FOutput)
    xmlFreeDoc(FOutput);
  FOutput = nullptr;
}

void TzefXMLExporter::BeginExport()
{
  // Runs before RootName and the namespaces are read, so a handler can still set them.
  if (OnBeforeBeginExport)
    OnBeforeBeginExport(this);
  if (!FOutput) {
    // Checked before the document is created, so a bad name leaves no half-started export behind.
    if (xmlValidateName(X(Bytes(RootName)), 0) != 0)
      ZEF_RAISE(EzefXMLExporterException, QStringLiteral("Érvénytelen XML elemnév: \"%1\"").arg(RootName));
    FOutput = xmlNewDoc(BAD_CAST "1.0");
    xmlNode *root = xmlNewNode(nullptr, X(Bytes(RootName)));
    xmlDocSetRootElement(FOutput, root);
    // Elements are created without a namespace, and this declaration uses a placeholder prefix.
    // EndExport renames it in the finished text to a plain xmlns, which places the unprefixed
    // elements in the invoice namespace.
    xmlNewNs(root, X(Bytes(InvoiceDataNamespace)), BAD_CAST "xxx");
    xmlNewNs(root, X(Bytes(SchemaNamespace)), BAD_CAST "xs");
  } else if (xmlNode *first = FOutput->children) {
    // With a document already open, its first child is removed and freed, so records returned by
    // earlier AddValue calls must not be passed in again.
    xmlUnlinkNode(first);
    xmlFreeNode(first);
  }
  if (OnAfterBeginExport)
    OnAfterBeginExport(this);
}

// Walks the path segment by segment, creating what is missing, and returns the last node with its
// path so that the next call can continue there. With a current path "Root/Head", the name
// "Root/Head/No" leaves "No" to be sought under the current node. An empty record starts the walk
// at the document.
TValueRecord TzefXMLExporter::AddValue(const QString &ANamePath, const Variant &AValue,
                                       const TValueRecord &ACurrentValue, bool AFieldRequired)
{
  if (!FOutput)
    ZEF_RAISE(EzefXMLExporterException, QStringLiteral("Az XML export nincs elindítva!"));
  TValueRecord result;
  result.CurrentPath = ANamePath;
  const TzefXMLComplexElement *definition = GetElementFromPath(ANamePath);

  QString rest = ANamePath;
  if (!ACurrentValue.CurrentPath.isEmpty() && rest.startsWith(ACurrentValue.CurrentPath)) {
    rest = rest.mid(ACurrentValue.CurrentPath.size());
    if (rest.startsWith(u'/'))
      rest.remove(0, 1);
  }
  // libxml2's document struct begins with the same fields as a node, so the document can act as
  // the parent of the root element in this walk.
  xmlNode *docNode = reinterpret_cast<xmlNode *>(FOutput);
  xmlNode *node = ACurrentValue.CurrentNode ? ACurrentValue.CurrentNode : docNode;
  const bool isNull = AValue.IsNull() || AValue.IsEmpty();

  while (!rest.isEmpty()) {
    while (rest.startsWith(u'/'))
      rest.remove(0, 1);
    if (rest.isEmpty())
      break;
    const qsizetype slash = rest.indexOf(u'/');
    const QString segment = slash < 0 ? rest : rest.left(slash);
    rest = slash < 0 ? QString() : rest.mid(slash + 1);
    const QByteArray name = Bytes(segment);

    xmlNode *found = nullptr;
    // For an empty value the last segment is not looked up, so a new element is appended each
    // time. That is how a repeating group is opened: two calls with "Root/Item" and a null value
    // give two Item elements. Otherwise an existing child of that name is stepped into. Unlike the
    // schema lookup, this comparison is case-sensitive.
    if (!(isNull && rest.isEmpty()))
      for (xmlNode *c = node->children; c && !found; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, X(name)))
          found = c;
    if (!found) {
      if (xmlValidateName(X(name), 0) != 0)
        ZEF_RAISE(EzefXMLExporterException, QStringLiteral("Érvénytelen XML elemnév: \"%1\"").arg(segment));
      found = xmlNewNode(nullptr, X(name));
      xmlAddChild(node, found);
      // Text is written only to an element created in this pass, and not to one directly under the
      // document. An element found by the lookup keeps the text it has.
      if (node != docNode && ANamePath.endsWith(segment, Qt::CaseInsensitive)) {
        QString text;
        if (definition)
          text = FormatValue(definition->Name, definition->XMLTypeDefName, AValue, AFieldRequired);
        else
          // Every written path is expected in the schema; one that is not is written
          // empty and logged, so the mapping fault shows up in the log.
          ErrorLog(QString(), segment, VarToStr(AValue), QStringLiteral("Az elem nem szerepel a séma definícióban!"));
        if (!text.isEmpty())
          xmlNodeAddContent(found, X(Bytes(text)));
      }
    }
    node = found;
  }
  // Null stands for the document itself, so a later call with this record starts at the top again.
  result.CurrentNode = node == docNode ? nullptr : node;
  return result;
}

QString TzefXMLExporter::EndExport()
{
  // The document is still open here, so a handler can add values that will appear in the text.
  if (OnBeforeEndExport)
    OnBeforeEndExport(this);
  QString text;
  if (FOutput) {
    xmlChar *buffer = nullptr;
    int size = 0;
    // The size is in bytes of UTF-8, and the buffer is allocated by libxml2, so it must go back
    // through xmlFree.
    xmlDocDumpFormatMemoryEnc(FOutput, &buffer, &size, "utf-8", 1);
    text = QString::fromUtf8(reinterpret_cast<const char *>(buffer), size);
    xmlFree(buffer);
    // The first occurrence is the declaration in the root's start tag, which comes before the
    // element texts. The 9 is the length of "xmlns:xxx".
    const qsizetype at = text.indexOf(QLatin1String("xmlns:xxx"));
    if (at >= 0)
      text.replace(at, 9, QStringLiteral("xmlns"));
  }
  // The text is already taken at this point, so changes a handler makes to the document do not
  // reach the result. Without a BeginExport the result is empty, and both events still run.
  if (OnAfterEndExport)
    OnAfterEndExport(this);
  ReleaseOutput();
  return text;
}

void TzefXMLExporter::ErrorLog(const QString &ATypeDef, const QString &AErrorNodeName, const QString &AErrorValue,
                               const QString &AErrorMessage)
{
  FLog.append(QStringLiteral("A Node típusa: ") + ATypeDef + QStringLiteral(" || A Node neve: ") + AErrorNodeName +
              QStringLiteral(" || A Node értéke: ") + AErrorValue + QStringLiteral(" || Hiba típusa: ") +
              AErrorMessage);
}

// An empty pattern accepts everything. Otherwise the pattern is searched for anywhere in the
// value, so it covers the whole value only if it has its own anchors. PCRE2_NOTEMPTY rejects empty
// matches, which means an empty value fails each non-empty pattern.
bool TzefXMLExporter::MatchToPattern(const QString &AValue, const QString &AXMLSympleTypePattern)
{
  if (AXMLSympleTypePattern.isEmpty())
    return true;
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(AXMLSympleTypePattern.utf16()),
                                   PCRE2_SIZE(AXMLSympleTypePattern.size()), PCRE2_UTF, &error, &offset, nullptr);
  if (!code)
    return false; // a pattern that does not compile accepts nothing
  pcre2_match_data *md = pcre2_match_data_create_from_pattern(code, nullptr);
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(AValue.utf16()), PCRE2_SIZE(AValue.size()), 0,
                             PCRE2_NOTEMPTY, md, nullptr);
  pcre2_match_data_free(md);
  pcre2_code_free(code);
  return rc >= 0;
}

// An empty text passes, so callers handle it separately. A sign, a blank or a separator fails.
bool TzefXMLExporter::OnlyNumbers(const QString &S)
{
  for (QChar c : S)
    if (c < u'0' || c > u'9')
      return false;
  return true;
}

// Accepts what parses as a floating-point number under the program's format settings, not just
// whole numbers.
bool TzefXMLExporter::ScanStrToInt(const QString &AString, long double &AValue)
{
  return TryStrToFloat(AString, AValue, FormatSettings());
}

namespace {
const QString MismatchText = QStringLiteral("A megadott érték nem illeszkedik a definiált séma értékére!");
const QString BooleanText = QStringLiteral("Csak logikai értéket adhat meg!");
} // namespace

// The name must match exactly, including case. CheckSimple ends the search through its stop flag,
// but decimals and accepted strings leave it unset, so a later definition of the same name decides
// the result. A complex type or an unknown name gives an empty text.
QString TzefXMLExporter::FormatValue(const QString &AElementName, const QString &ATypeName, const Variant &AValue,
                                     bool ARequired)
{
  QString result;
  for (const auto &t : FTypes) {
    if (t->Name != ATypeName)
      continue;
    if (t->ComplexType()) {
      result.clear();
      continue;
    }
    const TzefXMLSimpleType *st = t->SimpleType();
    if (!st)
      continue;
    bool stop = false;
    result = CheckSimple(AElementName, ATypeName, *st, AValue, ARequired, stop);
    if (stop)
      break;
  }
  return result;
}

// Works on the text and not on the parsed number, so no digits are lost to floating point. Point
// and comma are both accepted as separator; the comma is used internally and the result has a
// point. Too many total digits are logged but do not stop the value.
QString TzefXMLExporter::CheckDecimal(const QString &AElementName, const QString &ATypeName,
                                      const TzefXMLSimpleType &AType, const QString &S, bool ARequired)
{
  QString s = S;
  s.replace(u'.', u',');
  if (s.isEmpty())
    return ARequired ? QStringLiteral("0") : QString();
  if (s == QLatin1String(","))
    return QString();
  const qsizetype comma = s.indexOf(u',');
  const QString intPart = comma < 0 ? s : s.left(comma);
  const QString fraction = comma < 0 ? QString() : s.mid(comma + 1);
  if (AType.TotalDigits != 0 && DigitCount(s) > AType.TotalDigits)
    ErrorLog(ATypeName, AElementName, s, QStringLiteral("A TotalDigits paraméternél nagyobb a megadott érték!"));
  // Only a plain decimal counts as a number here (no exponent, no grouping).
  static const QRegularExpression plain(QStringLiteral("^[+-]?[0-9]*(,[0-9]*)?$"));
  // The comma has to be set explicitly, since the text was normalised to it whatever the program's
  // own separator is. Only the success of the parse matters; the number itself is not used.
  TFormatSettings fs = FormatSettings();
  fs.DecimalSeparator = u',';
  long double parsed = 0;
  if (!plain.match(s).hasMatch() || !TryStrToFloat(s, parsed, fs)) {
    ErrorLog(ATypeName, AElementName, s,
             QStringLiteral("Nem a típusnak megfelelő paramétert adott meg! Az elem típusa: ") + ATypeName);
    return QString();
  }
  const QString before = s;
  s.replace(u',', u'.');
  const int digits = AType.FractionDigits;
  // Rounds half away from zero by the first dropped digit. With 2 fraction digits "12.345" gives
  // "1234", the dropped 5 raises it to "1235", and the result is "12.35". A carry lengthens the
  // whole part: "9.999" gives "999", then "1000", then "10.00". The sign is set aside so that the
  // increment sees digits only.
  if (digits > 0 && fraction.size() > digits) {
    QString sign, magnitude = intPart;
    if (magnitude.startsWith(u'-') || magnitude.startsWith(u'+')) {
      if (magnitude.startsWith(u'-'))
        sign = QStringLiteral("-");
      magnitude.remove(0, 1);
    }
    QString all = magnitude + fraction.left(digits);
    if (fraction[digits] >= u'5')
      all = IncrementDigits(all);
    QString whole = all.left(all.size() - digits);
    // Happens for input such as ",123", which has no whole part: the result is "0.12".
    if (whole.isEmpty())
      whole = QStringLiteral("0");
    const QString rounded = sign + whole + u'.' + all.right(digits);
    // The rounded value is returned in either case. The log entry is made only when it fails the
    // type's pattern.
    if (!MatchToPattern(rounded, AType.Pattern))
      ErrorLog(ATypeName, AElementName, before,
               QStringLiteral("Nagyobb értéket adott meg, mint a megengedett paraméter. Az érték levágásra került!  "
                              "A megadott érték: ") +
                   before + QStringLiteral(" , A korrigált érték: ") + rounded);
    return rounded;
  }
  // Pads to the full number of fraction digits: with 2, "3" becomes "3.00" and "3,5" becomes
  // "3.50". With FractionDigits at 0 the fraction is kept as it came.
  if (digits > 0 && fraction.size() < digits) {
    if (comma < 0)
      s += u'.';
    s += QString(digits - fraction.size(), u'0');
  }
  return s;
}

// Chooses the check by the base type's name. AStop tells FormatValue that the result is final. A
// value that is refused is logged and written as an empty text.
QString TzefXMLExporter::CheckSimple(const QString &AElementName, const QString &ATypeName,
                                     const TzefXMLSimpleType &AType, const Variant &AValue, bool ARequired,
                                     bool &AStop)
{
  const bool isNull = AValue.IsNull() || AValue.IsEmpty();
  QString S = isNull ? QString() : VarToStr(AValue);
  const QString base = BaseTypeToName(AType.BaseType);
  auto mismatch = [&](const QString &value) {
    ErrorLog(ATypeName, AElementName, value, MismatchText);
    AStop = true;
    return QString();
  };
  // Dates and times: the value as a date-time in the base's format.
  auto dated = [&](const QString &format, const QString &requiredDefault) -> QString {
    AStop = true;
    if (S.isEmpty())
      return ARequired ? requiredDefault : QString();
    TDateTime dt;
    try {
      dt = AValue.AsDateTime();
    } catch (const Exception &) {
      return mismatch(S); // not a date at all: written empty, never raised
    }
    // The pattern is tested against the formatted text, not against the value as it was supplied.
    const QString text = dt.ToQDateTime().toString(format);
    if (!MatchToPattern(text, AType.Pattern))
      return mismatch(text);
    return text;
  };

  if (base == QLatin1String("xs:decimal"))
    return CheckDecimal(AElementName, ATypeName, AType, S, ARequired);
  if (base == QLatin1String("xs:integer")) {
    AStop = true;
    if (S.isEmpty() && ARequired)
      return QStringLiteral("0");
    // An empty optional value passes when the type has no pattern. With one it counts as a
    // mismatch, because MatchToPattern refuses empty text.
    if (OnlyNumbers(S) && MatchToPattern(S, AType.Pattern))
      return S;
    return mismatch(S);
  }
  if (base == QLatin1String("xs:date"))
    return dated(QStringLiteral("yyyy-MM-dd"), QStringLiteral("1900-01-01"));
  if (base == QLatin1String("xs:timestamp"))
    return dated(QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("1900-01-01 00:00:00"));
  if (base == QLatin1String("xs:time"))
    return dated(QStringLiteral("HH:mm:ss"), QStringLiteral("1900-01-01 00:00:00"));
  if (base == QLatin1String("xs:boolean")) {
    AStop = true;
    if (S.isEmpty() && ARequired)
      return QStringLiteral("N");
    long double number = 0;
    const QString lower = S.toLower();
    // A number is passed through as text, and "True" is written as "true". Other input is logged
    // and written empty.
    if (!S.isEmpty() && (ScanStrToInt(S, number) || lower == QLatin1String("true") || lower == QLatin1String("false")))
      return lower;
    ErrorLog(ATypeName, AElementName, S, BooleanText);
    return QString();
  }
  if (base == QLatin1String("xs:string")) {
    // Lengths are measured before the characters below are removed. A violation is only logged,
    // and the value is not cut.
    if (AType.MinLength != 0 && S.size() < AType.MinLength)
      ErrorLog(ATypeName, AElementName, S, QStringLiteral("A MinLength paraméternél kisebb a megadott érték!"));
    if (AType.MaxLength != 0 && S.size() > AType.MaxLength)
      ErrorLog(ATypeName, AElementName, S, QStringLiteral("A MaxLength paraméternél nagyobb a megadott érték!"));
    // These characters are dropped, not escaped. The default for required values comes afterwards,
    // so a value made up solely of them also gets it.
    for (QChar c : {u'"', u'&', u'\'', u'<', u'>'})
      S.remove(c);
    if (S.isEmpty() && ARequired)
      return QStringLiteral("nincs adat");
    if (MatchToPattern(S, AType.Pattern))
      return S;
    // An empty optional string that fails the pattern is not an error and is written empty without
    // a log entry.
    if (!S.isEmpty())
      return mismatch(S);
    return QString();
  }
  return QString();
}

} // namespace zef
