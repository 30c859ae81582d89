/*
 * Talks to the NAV cash-register data service over SOAP: builds signed requests, posts them and
 * unpacks the XML or multipart answers with their files. Each query method puts RequestHeaderXml
 * into its body, hands it to Call and turns the answer into a bool and a message, while transport
 * errors and SOAP faults are raised as exceptions. Call finds the root XML, checks it for a fault
 * and a result code, and only then passes the files to the callback. The request counter, the
 * request time and the flags of the last answer live in the client object, so one object should
 * serve one request at a time.
 */
#include "ptgclient.h"

#include "zef/ui/soaphttpclient.h"
#include "zef/common/ansicodepage.h"
#include "zef/common/encryption/sha3_512.h"
#include "zef/common/encryption/sha512.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

namespace {

// Call's envelope binds these to the prefixes api, common and env, which the request texts use as
// fixed strings. Answers are searched by local name instead, so their prefixes don't matter.
const char *const kApiNs = "http://schemas.nav.gov.hu/OPF/1.0/api";
const char *const kCommonNs = "http://schemas.nav.gov.hu/NTCA/1.0/common";
const char *const kSoap12Ns = "http://www.w3.org/2003/05/soap-envelope";

const char *const kEmptyStatusList =
  "NAV által visszaadott, a pénztárgépekhez elérhető adatfájlok listája üres!\r"
  "Vagy nem érhető el pénztárgépek adatai, vagy a pénztárgépek a NAV által megadott időszakon belül "
  "nem szolgáltattak adatot, vagy technikai probléma van a NAV rendszerében!";

// Only the value is escaped; the prefix and the name must be valid XML names. The three texts are
// filled in by one arg call, so a "%1" inside a value is not replaced again.
QString el(const char *APrefix, const char *AName, const QString &AValue)
{
  return QStringLiteral("<%1:%2>%3</%1:%2>").arg(QLatin1String(APrefix), QLatin1String(AName), XmlEscape(AValue));
}

QString localName(xmlNodePtr ANode) { return QString::fromUtf8(reinterpret_cast<const char *>(ANode->name)); }

// Looks at direct children only and ignores the namespace. A null parent gives null, and text()
// accepts null, so the calls can be nested without checks.
xmlNodePtr child(xmlNodePtr AParent, const char *AName)
{
  for (xmlNodePtr n = AParent ? AParent->children : nullptr; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST AName) == 0)
      return n;
  return nullptr;
}

// A missing element and an empty one both give an empty text. xmlNodeGetContent returns a new
// buffer, which has to be released with xmlFree after the conversion.
QString text(xmlNodePtr ANode)
{
  if (!ANode)
    return {};
  xmlChar *c = xmlNodeGetContent(ANode);
  const QString s = QString::fromUtf8(reinterpret_cast<const char *>(c));
  xmlFree(c);
  return s.trimmed();
}

// Every element of that local name, in document order.
QList<xmlNodePtr> elements(xmlDocPtr ADoc, const char *ALocalName)
{
  QList<xmlNodePtr> out;
  xmlXPathContextPtr ctx = xmlXPathNewContext(ADoc);
  // The name is pasted into the XPath expression as it is, so it must be a plain literal without
  // an apostrophe.
  const QByteArray expr = QByteArray("//*[local-name()='") + ALocalName + "']";
  xmlXPathObjectPtr res = xmlXPathEvalExpression(BAD_CAST expr.constData(), ctx);
  if (res && res->nodesetval)
    for (int i = 0; i < res->nodesetval->nodeNr; ++i)
      out << res->nodesetval->nodeTab[i];
  // Frees the result set but not the nodes, which belong to the document; the returned pointers
  // are valid until that is freed.
  xmlXPathFreeObject(res);
  xmlXPathFreeContext(ctx);
  return out;
}

// A time with a zone is converted: 10:00:00Z becomes 11:00 on a machine at UTC+1. One without a
// zone is taken as local already. Empty or unreadable text gives an invalid QDateTime.
QDateTime xmlDateTimeToLocal(const QString &AText)
{
  QDateTime dt = QDateTime::fromString(AText, Qt::ISODateWithMs);
  if (!dt.isValid())
    dt = QDateTime::fromString(AText, Qt::ISODate);
  return dt.isValid() ? dt.toLocalTime() : QDateTime();
}

// AName must be given in lower case, as only the header's side is lowered. For multipart/related;
// boundary="abc" the first piece has no equals sign and is skipped, and the second gives abc
// without the quotes.
QByteArray headerValueParam(const QByteArray &AHeader, const QByteArray &AName)
{
  // name=value or name="value", case-insensitive name
  const QList<QByteArray> parts = AHeader.split(';');
  for (QByteArray p : parts) {
    p = p.trimmed();
    const int eq = p.indexOf('=');
    if (eq <= 0 || p.left(eq).trimmed().toLower() != AName)
      continue;
    QByteArray v = p.mid(eq + 1).trimmed();
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
      v = v.mid(1, v.size() - 2);
    return v;
  }
  return {};
}

} // namespace

namespace {

// AName must be in lower case here too. The first matching line wins, and an absent header gives
// an empty value.
QByteArray headerOf(const QByteArray &AHeaders, const QByteArray &AName)
{
  for (QByteArray line : AHeaders.split('\n')) {
    line = line.trimmed();
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().toLower() == AName)
      return line.mid(colon + 1).trimmed();
  }
  return {};
}

// "<id>" and "cid:id" name one part; a cid URL may be percent-encoded (RFC 2392).
QByteArray normalisedContentId(QByteArray AId)
{
  AId = AId.trimmed();
  // Percent-decoding is done only after a cid: prefix, since a percent sign in a plain Content-ID
  // is an ordinary character. So cid:file%2B1 and a header value of file+1 in angle brackets both
  // become file+1.
  if (AId.toLower().startsWith("cid:"))
    AId = QByteArray::fromPercentEncoding(AId.mid(4));
  if (AId.startsWith('<') && AId.endsWith('>'))
    AId = AId.mid(1, AId.size() - 2);
  return AId.trimmed();
}

QByteArray decodeQuotedPrintable(const QByteArray &AData)
{
  QByteArray out;
  out.reserve(AData.size());
  for (qsizetype i = 0; i < AData.size(); ++i) {
    const char c = AData[i];
    if (c != '=') {
      out += c;
      continue;
    }
    // With CR LF after the equals sign i moves by 2, with a single line-break character by 1; the
    // loop's own step then passes the last one.
    if (i + 1 < AData.size() && (AData[i + 1] == '\n' || AData[i + 1] == '\r')) { // soft line break
      i += (AData[i + 1] == '\r' && i + 2 < AData.size() && AData[i + 2] == '\n') ? 2 : 1;
      continue;
    }
    bool ok = false;
    // "A=3DB" decodes to "A=B". When fewer than two characters follow the equals sign, ok stays
    // false, so a cut-off sequence raises instead of reading past the end.
    const int v = i + 2 < AData.size() ? AData.mid(i + 1, 2).toInt(&ok, 16) : 0;
    if (!ok)
      ZEF_RAISE(ESoapTransportError, QStringLiteral("Hibás quoted-printable kódolású csatolmány."));
    out += char(v);
    i += 2;
  }
  return out;
}

} // namespace

// An empty list means that the body is not multipart or names no boundary; Call then takes the
// whole body as the XML.
QList<TMimePart> SplitMultipart(const QByteArray &AContentType, const QByteArray &ABody)
{
  QList<TMimePart> parts;
  if (!AContentType.trimmed().toLower().startsWith("multipart/"))
    return parts;
  const QByteArray boundary = headerValueParam(AContentType, "boundary");
  if (boundary.isEmpty())
    return parts;
  const QByteArray delim = "--" + boundary;
  qsizetype pos = ABody.indexOf(delim);
  while (pos >= 0) {
    qsizetype start = pos + delim.size();
    if (ABody.mid(start, 2) == "--")
      break; // the closing delimiter
    // the rest of the delimiter line
    const qsizetype eol = ABody.indexOf('\n', start);
    if (eol < 0)
      break;
    start = eol + 1;
    // The line break before a delimiter belongs to the delimiter, not to the part, so it is left
    // out of the content; otherwise a binary file would grow by one or two bytes. The LF form is
    // tried only when no CR LF form follows.
    const qsizetype next = ABody.indexOf("\r\n" + delim, start);
    const qsizetype nextLf = next >= 0 ? next : ABody.indexOf("\n" + delim, start);
    // Without a following delimiter the end of the part is unknown, so it is not added to the
    // list.
    if (nextLf < 0)
      break;
    const QByteArray part = ABody.mid(start, nextLf - start);
    // headers end at the first empty line (a part without headers starts with it)
    TMimePart p;
    // A part without headers keeps an empty ContentId and TransferEncoding, and so Decoded returns
    // its body unchanged.
    if (part.startsWith("\r\n"))
      p.Body = part.mid(2);
    else if (part.startsWith("\n"))
      p.Body = part.mid(1);
    else {
      // CR LF CR LF is searched first, because a binary body may contain two line feeds in a row,
      // which would be taken for the end of the headers.
      qsizetype bodyAt = part.indexOf("\r\n\r\n");
      qsizetype skip = 4;
      if (bodyAt < 0) {
        bodyAt = part.indexOf("\n\n");
        skip = 2;
      }
      const QByteArray headers = bodyAt >= 0 ? part.left(bodyAt) : part;
      p.Body = bodyAt >= 0 ? part.mid(bodyAt + skip) : QByteArray();
      p.ContentId = normalisedContentId(headerOf(headers, "content-id"));
      p.ContentType = headerOf(headers, "content-type");
      p.TransferEncoding = headerOf(headers, "content-transfer-encoding").toLower();
    }
    // nextLf stands on the line break before the delimiter, so skipping 2 bytes for CR LF or 1 for
    // LF puts pos on the delimiter itself, ready for the next round.
    pos = ABody.indexOf(delim, nextLf + (next >= 0 ? 2 : 1));
    parts << p;
  }
  return parts;
}

// Compares with lower-case names only, which SplitMultipart provides. An unknown encoding raises,
// so encoded bytes are never handed on as file content.
QByteArray TMimePart::Decoded() const
{
  if (TransferEncoding.isEmpty() || TransferEncoding == "binary" || TransferEncoding == "8bit" ||
      TransferEncoding == "7bit")
    return Body;
  if (TransferEncoding == "base64") {
    QByteArray clean = Body;
    // MIME base64 is wrapped into lines, and the strict decoding below would stop at the first
    // line break. With the white space gone, only a real error makes it fail.
    clean.replace("\r", "").replace("\n", "").replace(" ", "").replace("\t", "");
    const auto r = QByteArray::fromBase64Encoding(clean, QByteArray::AbortOnBase64DecodingErrors);
    if (!r)
      ZEF_RAISE(ESoapTransportError, QStringLiteral("Hibás base64 kódolású csatolmány."));
    return *r;
  }
  if (TransferEncoding == "quoted-printable")
    return decodeQuotedPrintable(Body);
  ZEF_RAISE(ESoapTransportError,
            QStringLiteral("Ismeretlen csatolmány kódolás: %1").arg(QString::fromLatin1(TransferEncoding)));
}

// AStatusType must be the xmlNodePtr of a status element in a document that is still alive. A
// missing child gives an empty text, an invalid date or 0, not an error.
TPTGCashRegisterStatus TPTGCashRegisterStatus::Create(void *AStatusType)
{
  auto *node = static_cast<xmlNodePtr>(AStatusType);
  TPTGCashRegisterStatus s;
  s.APNumber = text(child(node, "APNumber"));
  s.LastCommunicationDate = xmlDateTimeToLocal(text(child(node, "lastCommunicationDate")));
  s.LastFileDate = xmlDateTimeToLocal(text(child(node, "lastFileDate")));
  s.MinAvailableFileNumber = text(child(node, "minAvailableFileNumber")).toInt();
  s.MaxAvailableFileNumber = text(child(node, "maxAvailableFileNumber")).toInt();
  return s;
}

void TPTGCashRegisterStatusList_Helper::Sort(QList<TPTGCashRegisterStatus> &AArry)
{
  std::stable_sort(AArry.begin(), AArry.end(), [](const TPTGCashRegisterStatus &a, const TPTGCashRegisterStatus &b) {
    return QString::compare(a.APNumber, b.APNumber, Qt::CaseInsensitive) < 0;
  });
}

// The list must be ordered by APNumber first, as Sort leaves it.
bool TPTGCashRegisterStatusList_Helper::BinarySearch(const QList<TPTGCashRegisterStatus> &AArry,
                                                     const QString &AAPNumber, int &AIndex)
{
  return BinarySearchByID(AArry, AAPNumber, [](const TPTGCashRegisterStatus &S) { return S.APNumber; }, AIndex);
}

TPTGCustomSOAPClient::TPTGCustomSOAPClient(int64_t AStaringRequestID) : FCounter(AStaringRequestID) {}

TPTGCustomSOAPClient::~TPTGCustomSOAPClient() = default;

// Counts up before formatting, so a client created with 41 sends 42 first, padded with zeros to 15
// digits. Each call uses up a number.
QString TPTGCustomSOAPClient::RequestID()
{
  ++FCounter;
  return QStringLiteral("%1").arg(FCounter, 15, 10, QLatin1Char('0'));
}

// Milliseconds are cut off because the signature covers whole seconds only; the header's timestamp
// therefore ends in .000.
void TPTGCustomSOAPClient::SetRequestTime(const QDateTime &ALocal)
{
  QDateTime utc = ALocal.toUTC();
  utc.setTime(QTime(utc.time().hour(), utc.time().minute(), utc.time().second(), 0));
  FRequestTime = utc;
}

QString TPTGCustomSOAPClient::PasswordHash() const
{
  return zef::CreateSHA512()->ComputeHash(zef::StringToAnsi(FUser.Password)).ToHexString().toUpper();
}

// The digest covers the id, the UTC time and the sign key, joined without separators: id 42 at
// 2024-03-05 09:07:03 gives the 15-digit id, then 20240305090703, then the key. ARequestId must be
// the one sent in the header.
QString TPTGCustomSOAPClient::RequestSignature(const QString &ARequestId) const
{
  const QString source = ARequestId + FRequestTime.toString(QStringLiteral("yyyyMMddHHmmss")) + FUser.SignKey;
  return zef::CreateSHA3_512()->ComputeHash(zef::StringToAnsi(source)).ToHexString().toUpper();
}

QString TPTGCustomSOAPClient::RequestHeaderXml()
{
  // The time is set first because both the timestamp and the signature read FRequestTime. The id
  // is kept in a variable for the same reason: a second RequestID call would sign a different
  // number than the header shows. So the text is good for one request and has to be built anew for
  // the next.
  SetRequestTime(QDateTime::currentDateTime());
  const QString id = RequestID();
  QString x;
  x += QStringLiteral("<common:header>") + el("common", "requestId", id) +
       el("common", "timestamp", FRequestTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z')) +
       el("common", "requestVersion", RequestVersion()) + el("common", "headerVersion", HeaderVersion()) +
       QStringLiteral("</common:header>");
  x += QStringLiteral("<common:user>") + el("common", "login", FUser.UserName) +
       QStringLiteral("<common:passwordHash cryptoType=\"SHA-512\">%1</common:passwordHash>").arg(PasswordHash()) +
       el("common", "taxNumber", FUser.TaxNumber()) +
       QStringLiteral("<common:requestSignature cryptoType=\"SHA3-512\">%1</common:requestSignature>")
         .arg(RequestSignature(id)) +
       QStringLiteral("</common:user>");
  x += QStringLiteral("<api:software>") + el("api", "softwareId", FSoftware.ID) + el("api", "softwareName", FSoftware.Name) +
       el("api", "softwareOperation", QStringLiteral("LOCAL_SOFTWARE")) +
       el("api", "softwareMainVersion", FSoftware.MainVersion) + el("api", "softwareDevName", FSoftware.DevName) +
       el("api", "softwareDevContact", FSoftware.DevContact) + QStringLiteral("</api:software>");
  return x;
}

QByteArray MaskPtgSecrets(const QByteArray &AMessage)
{
  // The digests would let anyone who reads the log replay or try the password offline.
  static const QRegularExpression rx(QStringLiteral("(<(?:[A-Za-z0-9_.-]+:)?(passwordHash|requestSignature)\\b[^>]*>)"
                                                    "[^<]*(</(?:[A-Za-z0-9_.-]+:)?\\2\\s*>)"));
  // Latin-1 maps each byte to one character and back, so binary attachments in a logged answer
  // come through unchanged.
  QString text = QString::fromLatin1(AMessage);
  if (!text.contains(QLatin1String("passwordHash")) && !text.contains(QLatin1String("requestSignature")))
    return AMessage;
  // Group 1 is the opening tag with its attributes and group 3 the closing tag; only the text
  // between them becomes three asterisks. The back-reference makes both tags carry the same name.
  text.replace(rx, QStringLiteral("\\1***\\3"));
  return text.toLatin1();
}

// The file is opened and closed for each entry. If it can't be opened the entry is dropped and the
// request goes on.
void TPTGCustomSOAPClient::log(const char *AKind, const QByteArray &ABytes) const
{
  if (!Logging || LogFileName.isEmpty())
    return;
  QFile f(LogFileName);
  if (!f.open(QIODevice::Append))
    return;
  f.write(QDateTime::currentDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm:ss")).toUtf8() + " [" + AKind + "] ");
  f.write(MaskPtgSecrets(ABytes));
  f.write("\r\n");
}

QList<QByteArray> TPTGCustomSOAPClient::AttachedFiles(void *ADoc, const QList<TMimePart> &AParts)
{
  // Each listed file names its attachment by Content-ID (an XOP Include), or carries it
  // inline in base64; only an answer that references nothing is taken in arrival order.
  QList<QByteArray> files;
  bool referenced = false;
  for (xmlNodePtr f : elements(static_cast<xmlDocPtr>(ADoc), "cashRegisterFile")) {
    xmlNodePtr include = child(f, "Include");
    if (!include) {
      const QByteArray inline64 = text(f).toLatin1();
      // An empty element doesn't count as a reference, so an answer with only such elements still
      // falls back to arrival order.
      if (inline64.isEmpty())
        continue;
      referenced = true;
      const auto r = QByteArray::fromBase64Encoding(inline64, QByteArray::AbortOnBase64DecodingErrors);
      if (!r)
        ZEF_RAISE(ESoapTransportError, QStringLiteral("Hibás base64 kódolású naplófájl a válaszban."));
      files << *r;
      continue;
    }
    referenced = true;
    xmlChar *href = xmlGetProp(include, BAD_CAST "href");
    const QByteArray id = normalisedContentId(href ? QByteArray(reinterpret_cast<const char *>(href)) : QByteArray());
    xmlFree(href);
    const auto part = std::find_if(AParts.begin(), AParts.end(), [&id](const TMimePart &P) { return P.ContentId == id; });
    // A part without a Content-ID holds an empty one, so an Include without a usable href could
    // match it; the test for an empty id prevents that.
    if (id.isEmpty() || part == AParts.end())
      ZEF_RAISE(ESoapTransportError, QStringLiteral("A válaszból hiányzik a(z) \"%1\" csatolmány.")
                                       .arg(QString::fromLatin1(id)));
    files << part->Decoded();
  }
  // The root XML is not among AParts, because Call has already taken it out of the list.
  if (!referenced)
    for (const TMimePart &p : AParts)
      files << p.Decoded();
  return files;
}

// ABodyXml must be complete, escaped XML using the envelope's prefixes. A result other than OK
// comes back with Ok false and the service's message; an answer that isn't XML, holds a fault or
// has no funcCode raises.
TPTGCustomSOAPClient::TAnswer TPTGCustomSOAPClient::Call(const QString &APath, const QString &ABodyXml,
                                                         const TPTGCashRegisterSaveFile &ASaveFile)
{
  const QByteArray envelope =
    QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope xmlns:env=\"") + kSoap12Ns +
    "\" xmlns:api=\"" + kApiNs + "\" xmlns:common=\"" + kCommonNs + "\"><env:Header/><env:Body>" + ABodyXml.toUtf8() +
    "</env:Body></env:Envelope>";
  THttpPost post;
  post.Url = BaseUrl + QLatin1Char('/') + APath;
  post.Body = envelope;
  post.Headers = {QByteArray("Content-Type: application/soap+xml; charset=UTF-8"),
                  QByteArray("Accept: multipart/related, application/soap+xml, application/xop+xml, text/xml")};
  post.TimeoutSeconds = TimeoutSeconds;
  post.CaFile = CaFile;
  QByteArray contentType;
  post.ContentType = &contentType;
  log("Request", envelope);
  long status = 0;
  // The HTTP status is not judged here: SOAP faults usually arrive with an error status, and their
  // reason is worth more than the number. It is used only when the body is no XML or has no result
  // code.
  const QByteArray body = post.Perform(status);
  log("Response", body);

  QList<TMimePart> parts = SplitMultipart(contentType, body);
  // The root part is the one the content type's "start" names, else the first.
  qsizetype rootAt = 0;
  if (const QByteArray start = normalisedContentId(headerValueParam(contentType, "start")); !start.isEmpty())
    for (qsizetype i = 0; i < parts.size(); ++i)
      if (parts[i].ContentId == start) {
        rootAt = i;
        break;
      }
  // takeAt removes the root part, so that parts holds just the attachments from here on. If
  // "start" names no part, rootAt is still 0 and the first one is used.
  const QByteArray xml = parts.isEmpty() ? body : parts.takeAt(rootAt).Decoded();
  xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
  if (!doc)
    ZEF_RAISE(ESoapTransportError, status == 200 ? QStringLiteral("A pénztárgép adatszolgáltatás válasza nem XML.")
                                                  : QStringLiteral("HTTP hiba: %1").arg(status));
  // Frees the document on every way out, including the raises below. The node pointers from
  // elements() are valid only within this scope.
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> guard(doc, xmlFreeDoc);
  // A SOAP 1.2 fault: its reason's text (a 1.1 fault's faultstring as well).
  const QList<xmlNodePtr> faults = elements(doc, "Fault");
  if (!faults.isEmpty()) {
    QString reason;
    const QList<xmlNodePtr> texts = elements(doc, "Text");
    if (!texts.isEmpty())
      reason = text(texts.first());
    // A 1.1 fault has no Text element, so the whole text content of the Fault element is used.
    if (reason.isEmpty())
      reason = text(faults.first());
    ZEF_RAISE(ESoapFault, reason);
  }
  TAnswer a;
  a.Xml = xml;
  const QList<xmlNodePtr> funcCodes = elements(doc, "funcCode");
  if (funcCodes.isEmpty())
    ZEF_RAISE(ESoapTransportError, status == 200 ? QStringLiteral("A pénztárgép adatszolgáltatás válaszában nincs eredmény.")
                                                  : QStringLiteral("HTTP hiba: %1").arg(status));
  a.Ok = text(funcCodes.first()) == QLatin1String("OK");
  const QList<xmlNodePtr> messages = elements(doc, "message");
  if (!messages.isEmpty())
    a.Message = text(messages.first());
  const QList<xmlNodePtr> allSent = elements(doc, "allFilesSent");
  // Only an explicit "false" means that files were held back; a missing element counts as all
  // sent. Both fields are overwritten by each answer that gets this far, while a call that raised
  // earlier leaves the previous values.
  FLastAllFilesSent = allSent.isEmpty() || text(allSent.first()) != QLatin1String("false");
  const QList<xmlNodePtr> reason = elements(doc, "filesNotSentReason");
  FLastFilesNotSentReason = reason.isEmpty() ? QString() : text(reason.first());
  if (ASaveFile)
    for (QByteArray &file : AttachedFiles(doc, parts)) {
      // The buffer works directly on the list's bytes and both end with the loop, so the callback
      // must read what it needs before returning.
      QBuffer b(&file);
      b.open(QIODevice::ReadOnly);
      b.seek(0);
      ASaveFile(b);
    }
  return a;
}

bool TPTGClientV1::QueryCashRegisterStatus(const QStringList &AAPNumbers, QList<TPTGCashRegisterStatus> &AStatusList,
                                           QString &AMessage)
{
  AStatusList.clear();
  AMessage.clear();
  QString query;
  // With no numbers given the APNumberList element is left out altogether, not sent empty.
  if (!AAPNumbers.isEmpty()) {
    query = QStringLiteral("<api:APNumberList>");
    for (const QString &ap : AAPNumbers)
      query += el("api", "APNumber", ap);
    query += QStringLiteral("</api:APNumberList>");
  }
  const QString bodyXml = QStringLiteral("<api:QueryCashRegisterStatusRequest>") + RequestHeaderXml() +
                          QStringLiteral("<api:cashRegisterStatusQuery>") + query +
                          QStringLiteral("</api:cashRegisterStatusQuery></api:QueryCashRegisterStatusRequest>");
  const TAnswer a = Call(QStringLiteral("queryCashRegisterFile/v1/queryCashRegisterStatus"), bodyXml, {});
  if (!a.Ok) {
    AMessage = a.Message;
    return false;
  }
  // Call has freed its own document by now and returns only the bytes, so they are parsed a second
  // time.
  xmlDocPtr doc = xmlReadMemory(a.Xml.constData(), int(a.Xml.size()), nullptr, nullptr, XML_PARSE_NONET);
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> guard(doc, xmlFreeDoc);
  const QList<xmlNodePtr> lists = elements(doc, "cashRegisterStatusList");
  // A missing list element is reported as a failure with the fixed text, whereas a list element
  // without entries returns true and an empty AStatusList.
  if (lists.isEmpty()) {
    AMessage = QString::fromUtf8(kEmptyStatusList);
    return false;
  }
  for (xmlNodePtr n = lists.first()->children; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && localName(n) == QLatin1String("cashRegisterStatus"))
      AStatusList << TPTGCashRegisterStatus::Create(n);
  return true;
}

bool TPTGClientV1::QueryCashRegisterStatus(QList<TPTGCashRegisterStatus> &AStatusList, QString &AMessage)
{
  return QueryCashRegisterStatus(QStringList(), AStatusList, AMessage);
}

bool TPTGClientV1::QueryCashRegisterStatus(const QString &AAPNumber, QList<TPTGCashRegisterStatus> &AStatusList,
                                           QString &AMessage)
{
  return QueryCashRegisterStatus(QStringList{AAPNumber}, AStatusList, AMessage);
}

// The files reach ASaveFile while Call is running, one call per file, before the result is known
// to the caller. FLastAllFilesSent then tells whether the service sent the whole range.
bool TPTGClientV1::QueryCashRegisterFile(const QString &AAPNumber, int AFileStartNumber, int AFileEndNumber,
                                         const TPTGCashRegisterSaveFile &ASaveFile, QString &AMessage)
{
  AMessage.clear();
  const QString bodyXml = QStringLiteral("<api:QueryCashRegisterFileDataRequest>") + RequestHeaderXml() +
                          QStringLiteral("<api:cashRegisterFileDataQuery>") + el("api", "APNumber", AAPNumber) +
                          el("api", "fileNumberStart", QString::number(AFileStartNumber)) +
                          el("api", "fileNumberEnd", QString::number(AFileEndNumber)) +
                          QStringLiteral("</api:cashRegisterFileDataQuery></api:QueryCashRegisterFileDataRequest>");
  const TAnswer a = Call(QStringLiteral("queryCashRegisterFile/v1/queryCashRegisterFile"), bodyXml, ASaveFile);
  if (!a.Ok)
    AMessage = a.Message;
  return a.Ok;
}

// No file callback is passed, so any attachment in the answer is ignored; just the result code and
// the message count.
bool TPTGClientV1::CreateCashRegisterTestData(const QString &AAPNumber, QString &AMessage)
{
  AMessage.clear();
  const QString bodyXml = QStringLiteral("<api:GenerateCashRegisterTestDataRequest>") + RequestHeaderXml() +
                          QStringLiteral("<api:generateCashRegisterTestDataParameter>") + el("api", "APNumber", AAPNumber) +
                          QStringLiteral("</api:generateCashRegisterTestDataParameter></api:GenerateCashRegisterTestDataRequest>");
  const TAnswer a = Call(QStringLiteral("generateCashRegisterTestData/v1/generateCashRegisterTestData"), bodyXml, {});
  if (!a.Ok)
    AMessage = a.Message;
  return a.Ok;
}
