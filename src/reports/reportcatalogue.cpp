/*
 * Reads a report catalogue from XML into plain structures and finds one report in a main file or,
 * failing that, a custom one. LoadFromFile fetches the bytes, LoadFromXml parses them with libxml2
 * and the helpers copy attributes and element texts into QStrings, so nothing of the XML tree is
 * needed afterwards. Problems are raised as ERMException with messages shared through the static
 * functions.
 */
#include "reportcatalogue.h"

#include "ermexception.h"

#include "zef/common/strutils.h"

#include <QFile>
#include <QFileInfo>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace zef::report {

namespace {

// Lets a unique_ptr free the tree on every way out of LoadFromXml, exceptions included. The node
// pointers used by the helpers belong to that tree.
struct XmlDocDeleter
{
  void operator()(xmlDoc *ADoc) const { xmlFreeDoc(ADoc); }
};

// The node type is checked as well because a child list also holds whitespace texts and comments.
// Names are compared with regard to case.
bool IsElement(const xmlNode *ANode, const char *AName)
{
  return ANode->type == XML_ELEMENT_NODE && xmlStrcmp(ANode->name, reinterpret_cast<const xmlChar *>(AName)) == 0;
}

// Returns the first direct child of that name. Unlike Children, it needs a parent that is not
// null.
const xmlNode *Child(const xmlNode *AParent, const char *AName)
{
  for (const xmlNode *n = AParent->children; n; n = n->next)
    if (IsElement(n, AName))
      return n;
  return nullptr;
}

// Accepts a null parent and gives an empty list, so Children(Child(...)) works when the enclosing
// element is missing.
std::vector<const xmlNode *> Children(const xmlNode *AParent, const char *AName)
{
  std::vector<const xmlNode *> result;
  if (AParent)
    for (const xmlNode *n = AParent->children; n; n = n->next)
      if (IsElement(n, AName))
        result.push_back(n);
  return result;
}

// Takes ownership of AText: libxml2 hands out allocated UTF-8 copies, which must be released with
// xmlFree once converted. Null becomes an empty string.
QString FromXml(xmlChar *AText)
{
  const QString result = AText ? QString::fromUtf8(reinterpret_cast<const char *>(AText)) : QString();
  xmlFree(AText);
  return result;
}

QString Attr(const xmlNode *ANode, const char *AName)
{
  return FromXml(xmlGetProp(ANode, reinterpret_cast<const xmlChar *>(AName)));
}

// The content includes the text of nested elements and CDATA sections.
QString Text(const xmlNode *ANode) { return ANode ? FromXml(xmlNodeGetContent(ANode)) : QString(); }

// Keeps an absent element (nullopt) apart from one that is present but empty (an empty string).
std::optional<QString> ChildText(const xmlNode *AParent, const char *AName)
{
  if (const xmlNode *n = Child(AParent, AName))
    return Text(n);
  return std::nullopt;
}

// <AList><Property Name="...">value</Property>...</AList>
std::vector<TCatalogueProperty> Properties(const xmlNode *AParent)
{
  // Order and repeated names are kept as they stand in the file.
  std::vector<TCatalogueProperty> result;
  for (const xmlNode *p : Children(AParent, "Property"))
    result.push_back({Attr(p, "Name"), Text(p)});
  return result;
}

TCatalogueParameter ReadParameter(const xmlNode *AParam)
{
  TCatalogueParameter p;
  p.Name = Attr(AParam, "Name");
  p.Required = Attr(AParam, "Required");
  p.InFilterText = Attr(AParam, "InFilterText");
  p.TextParamName = Attr(AParam, "TextParamName").trimmed();
  p.Visible = Attr(AParam, "Visible");
  p.Group = ChildText(AParam, "Group");
  p.Displaylabel = ChildText(AParam, "Displaylabel");
  p.Comment = ChildText(AParam, "Comment");
  p.Datatype = ChildText(AParam, "Datatype");
  // Here an absent element and an empty one become the same empty text, unlike the optional fields
  // above.
  p.DefaultValue = ChildText(AParam, "DefaultValue").value_or(QString());
  if (const xmlNode *e = Child(AParam, "Editor")) {
    TCatalogueEditor editor;
    editor.ClassName = Attr(e, "ClassName");
    editor.SelectFirstData = Attr(e, "SelectFirstData");
    editor.Properties = Properties(e);
    editor.ClearParameters = ChildText(e, "ClearParameters");
    for (const xmlNode *m : Children(e, "Method"))
      editor.Methods.push_back({Attr(m, "Name"), Text(m)});
    p.Editor = std::move(editor);
  }
  return p;
}

TCatalogueReport ReadReportElement(const xmlNode *AReport)
{
  TCatalogueReport r;
  r.Name = Attr(AReport, "Name");
  r.Title = Attr(AReport, "Title");
  r.File = Attr(AReport, "File");
  r.Public = Attr(AReport, "Public");
  r.ExcelEnabled = Attr(AReport, "ExcelEnabled");
  r.PartnerSelect = Attr(AReport, "PartnerSelect");
  r.Path = ChildText(AReport, "Path");
  r.Comment = ChildText(AReport, "Comment").value_or(QString());
  if (const xmlNode *n = Child(AReport, "ReportProperties"))
    r.ReportProperties = Properties(n);
  if (const xmlNode *n = Child(AReport, "ManagerProperties"))
    r.ManagerProperties = Properties(n);
  for (const xmlNode *d : Children(Child(AReport, "Datasets"), "Dataset"))
    r.DataSets.push_back({Attr(d, "Name"), ChildText(d, "SQL").value_or(QString())});
  for (const xmlNode *d : Children(Child(AReport, "DataSources"), "DataSource"))
    r.DataSources.push_back({Attr(d, "Name"), Attr(d, "Dataset")});
  for (const xmlNode *p : Children(Child(AReport, "Parameters"), "Parameter"))
    r.Parameters.push_back(ReadParameter(p));
  return r;
}

}  // namespace

QString TReportCatalogue::NotSetMessage() { return QStringLiteral("A konfigurációs állomány nem lett beállítva!"); }

QString TReportCatalogue::MissingMessage(const QString &AFileName)
{
  return QStringLiteral("Nem található %1 \"%2\" konfigurációs állomány!").arg(HungarianArticle(AFileName), AFileName);
}

QString TReportCatalogue::LoadMessage(const QString &AFileName)
{
  return QStringLiteral("A konfigurációs állomány %1 \"%2\" nem tölthető be!").arg(HungarianArticle(AFileName), AFileName);
}

void TReportCatalogue::CheckMainFile(const QString &AFileName)
{
  // Tested first so that an unset name gets its own message instead of a missing-file message with
  // an empty name.
  if (AFileName.isEmpty())
    ZEF_RAISE(ERMException, NotSetMessage());
  if (!QFileInfo::exists(AFileName))
    ZEF_RAISE(ERMException, MissingMessage(AFileName));
}

void TReportCatalogue::LoadFromFile(const QString &AFileName)
{
  QFile f(AFileName);
  if (!f.exists())
    ZEF_RAISE(ERMException, MissingMessage(AFileName));
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(ERMException, LoadMessage(AFileName));
  LoadFromXml(f.readAll(), AFileName);
}

// AFileNameForMessages serves the error text only; the parser gets no name.
void TReportCatalogue::LoadFromXml(const QByteArray &AXml, const QString &AFileNameForMessages)
{
  // The encoding follows the file's XML declaration; no network, no entity expansion.
  std::unique_ptr<xmlDoc, XmlDocDeleter> doc(
      xmlReadMemory(AXml.constData(), int(AXml.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  // Malformed XML gives a null document, which then fails together with a wrong root element under
  // one message.
  const xmlNode *root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!root || !IsElement(root, "Reports"))
    ZEF_RAISE(ERMException, LoadMessage(AFileNameForMessages));
  // The old list is dropped only after the root has been checked, so a file that is not a
  // catalogue leaves the earlier reports in place.
  FReports.clear();
  for (const xmlNode *r : Children(root, "Report"))
    FReports.push_back(ReadReportElement(r));
}

// The pointer leads into FReports and is valid until the next load. With duplicate names the first
// entry wins.
const TCatalogueReport *TReportCatalogue::Find(const QString &AName) const
{
  for (const TCatalogueReport &r : FReports)
    if (r.Name == AName)
      return &r;
  return nullptr;
}

// Returns a copy, because the catalogues searched here are local and end with the call.
TCatalogueReport TReportCatalogue::ReadReport(const QString &AMainFile, const QString &ACustomFile, const QString &AName)
{
  CheckMainFile(AMainFile);
  TReportCatalogue main;
  main.LoadFromFile(AMainFile);
  // A report in the main file hides one of the same name in the custom file, which is then not
  // even opened.
  if (const TCatalogueReport *r = main.Find(AName))
    return *r;
  QString files = AMainFile;
  if (!ACustomFile.isEmpty()) {
    TReportCatalogue custom;
    // Checked here because LoadFromFile would raise the missing-file message, while a missing
    // custom file is reported as one that cannot be loaded.
    if (!QFileInfo::exists(ACustomFile))
      ZEF_RAISE(ERMException, LoadMessage(ACustomFile));
    custom.LoadFromFile(ACustomFile);
    if (const TCatalogueReport *r = custom.Find(AName))
      return *r;
    // Both names end up inside one pair of quotes, as in ("a.xml vagy b.xml").
    files += QStringLiteral(" vagy ") + ACustomFile;
  }
  // One arg call fills the three places together, so a %1 or %2 inside a report or file name is
  // not replaced in turn.
  ZEF_RAISE(ERMException, QStringLiteral("%1 \"%2\" jelentés nem található a konfigurációs állományban (\"%3\")!")
                              .arg(HungarianArticle(AName, true), AName, files));
}

}  // namespace zef::report
