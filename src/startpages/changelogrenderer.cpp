/*
 * Turns a change log in XML into HTML by applying the XSL style sheet that lies beside it under
 * the same base name. Render loads the sheet, then the log, alters the log in memory (title, old
 * versions) and transforms it with file writing and network access forbidden. Input that is
 * missing or unusable gives an empty string, while a transformation that fails raises
 * EORVENAException.
 */
#include "changelogrenderer.h"

#include "zef/common/zefexception.h"

#include <QFileInfo>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <memory>

namespace {

// These deleters let unique_ptr free the libxml2 and libxslt objects on each way out of Render,
// exceptions included.
struct DocFree { void operator()(xmlDoc *d) const { xmlFreeDoc(d); } };
struct SheetFree { void operator()(xsltStylesheet *s) const { xsltFreeStylesheet(s); } };
struct PrefsFree { void operator()(xsltSecurityPrefs *p) const { xsltFreeSecurityPrefs(p); } };
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// Our own files are read without the network and without expanding outside entities.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

DocPtr ReadDoc(const QString &AFile)
{
  if (!QFileInfo(AFile).isFile())
    return nullptr;
  // Parser messages are turned off, so a malformed file shows only as a null result.
  return DocPtr(xmlReadFile(QFileInfo(AFile).absoluteFilePath().toLocal8Bit().constData(), nullptr, kParseOptions));
}

QString AttributeText(xmlNode *ANode, const char *AName)
{
  xmlChar *v = xmlGetProp(ANode, reinterpret_cast<const xmlChar *>(AName));
  if (!v)
    return QString();
  // xmlGetProp returns a copy that the caller owns; the text is converted before that copy is
  // freed.
  const QString text = QString::fromUtf8(reinterpret_cast<const char *>(v));
  xmlFree(v);
  return text;
}

} // namespace

QString TChangeLogRenderer::StyleSheetOf(const QString &AChangeLogFile)
{
  const QFileInfo info(AChangeLogFile);
  // Only the last extension is replaced: "log/changes.hu.xml" gives "log/changes.hu.xsl".
  return info.path() + u'/' + info.completeBaseName() + QStringLiteral(".xsl");
}

QString TChangeLogRenderer::Render(const QString &AChangeLogFile, const QString &ATitle, const QString &AStartDate)
{
  DocPtr sheetDoc = ReadDoc(StyleSheetOf(AChangeLogFile));
  if (!sheetDoc)
    return QString();
  // The sheet takes the document over when it parses.
  std::unique_ptr<xsltStylesheet, SheetFree> sheet(xsltParseStylesheetDoc(sheetDoc.get()));
  if (!sheet)
    return QString();
  // Without this both owners would free the document; done before the check, it would leak after a
  // failed parse.
  sheetDoc.release();
  DocPtr log = ReadDoc(AChangeLogFile);
  if (!log)
    return QString();
  xmlNode *root = xmlDocGetRootElement(log.get());
  if (!root || xmlStrcmp(root->name, reinterpret_cast<const xmlChar *>("changelog")) != 0)
    return QString();
  // Only an attribute already there is overwritten; a log without it gets no title.
  if (xmlHasProp(root, reinterpret_cast<const xmlChar *>("application")))
    xmlSetProp(root, reinterpret_cast<const xmlChar *>("application"),
               reinterpret_cast<const xmlChar *>(ATitle.toUtf8().constData()));
  if (!AStartDate.isEmpty()) {
    // "yyyy.mm.dd." dates order as text the same way as in time.
    for (xmlNode *n = root->children; n;) {
      xmlNode *next = n->next;
      // Versions dated exactly AStartDate or without a date stay: with "2024.05.01." an entry of
      // "2024.04.30." goes.
      if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar *>("version")) == 0 &&
          xmlHasProp(n, reinterpret_cast<const xmlChar *>("released")) && AttributeText(n, "released") < AStartDate) {
        xmlUnlinkNode(n);
        xmlFreeNode(n);
      }
      n = next;
    }
  }
  // The style sheet may neither write files nor reach the network.
  std::unique_ptr<xsltSecurityPrefs, PrefsFree> prefs(xsltNewSecurityPrefs());
  for (xsltSecurityOption o : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY, XSLT_SECPREF_READ_NETWORK,
                               XSLT_SECPREF_WRITE_NETWORK})
    xsltSetSecurityPrefs(prefs.get(), o, xsltSecurityForbid);
  xsltTransformContextPtr ctxt = xsltNewTransformContext(sheet.get(), log.get());
  if (!ctxt)
    ZEF_RAISE(EORVENAException, QStringLiteral("A verziótörténet átalakítása nem indult el."));
  xsltSetCtxtSecurityPrefs(prefs.get(), ctxt);
  DocPtr result(xsltApplyStylesheetUser(sheet.get(), log.get(), nullptr, nullptr, nullptr, ctxt));
  // Read before the context is freed. A stopped transformation can still leave a partial result,
  // so the state counts as well as the pointer.
  const bool failed = ctxt->state != XSLT_STATE_OK;
  xsltFreeTransformContext(ctxt);
  if (!result || failed)
    ZEF_RAISE(EORVENAException, QStringLiteral("A verziótörténet átalakítása nem sikerült."));
  xmlChar *text = nullptr;
  int length = 0;
  // An empty result gives no text even when the call succeeds, hence the second test.
  if (xsltSaveResultToString(&text, &length, result.get(), sheet.get()) != 0 || !text)
    ZEF_RAISE(EORVENAException, QStringLiteral("A verziótörténet átalakítása nem sikerült."));
  // The sheet's output settings choose the encoding, so the sheet must write UTF-8.
  const QString html = QString::fromUtf8(reinterpret_cast<const char *>(text), length);
  xmlFree(text);
  return html;
}
