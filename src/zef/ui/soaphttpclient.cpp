/*
 * Posts SOAP envelopes over HTTP and turns the outcome into a body or an exception. Call wraps the
 * envelope in a THttpPost, whose Perform runs one libcurl exchange on a handle of its own and
 * raises only when the transport fails. The HTTP status goes back to Call, which looks for a fault
 * first and judges the status afterwards. TXmlDocument owns the libxml2 tree and is used here to
 * read the fault text.
 */
#include "soaphttpclient.h"

#include <cerrno>
#include <cstring>

#include <QFileInfo>

#include <curl/curl.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

namespace {

// libcurl hands over the body in pieces and takes any return value other than the offered byte
// count as a write error, which would end the transfer.
size_t onWrite(char *AData, size_t ASize, size_t ACount, void *AUser)
{
  static_cast<QByteArray *>(AUser)->append(AData, qsizetype(ASize * ACount));
  return ASize * ACount;
}

// A non-zero result makes libcurl stop with CURLE_ABORTED_BY_CALLBACK, which is reported as
// Cancelled.
int soapOnProgress(void *AUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
  const auto *cancel = static_cast<const std::atomic<bool> *>(AUser);
  return cancel && cancel->load() ? 1 : 0;
}

TTransportErrorKind soapTransportErrorKind(CURLcode ACode, long AOsErrno, const char *AText)
{
  // Through TLS the reset may reach us only as the error text.
  if (AOsErrno == ECONNRESET ||
      ((ACode == CURLE_RECV_ERROR || ACode == CURLE_SEND_ERROR) && std::strstr(AText, "reset by peer")))
    return TTransportErrorKind::Reset;
  // The reset test above comes first, so CURLE_SSL_CONNECT_ERROR with ECONNRESET counts as Reset
  // and not as Tls.
  switch (ACode) {
  case CURLE_OPERATION_TIMEDOUT:
    return TTransportErrorKind::Timeout;
  case CURLE_COULDNT_CONNECT:
    return TTransportErrorKind::Refused;
  case CURLE_COULDNT_RESOLVE_HOST:
  case CURLE_COULDNT_RESOLVE_PROXY:
    return TTransportErrorKind::Resolve;
  case CURLE_ABORTED_BY_CALLBACK:
    return TTransportErrorKind::Cancelled;
  case CURLE_SSL_CONNECT_ERROR:
  case CURLE_PEER_FAILED_VERIFICATION:
  case CURLE_SSL_CERTPROBLEM:
  case CURLE_SSL_CIPHER:
  case CURLE_SSL_CACERT_BADFILE:
  case CURLE_SSL_ISSUER_ERROR:
  case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    return TTransportErrorKind::Tls;
  default:
    return TTransportErrorKind::Other;
  }
}

struct CurlGlobal
{
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

} // namespace

TXmlDocument::TXmlDocument(const QByteArray &AXml)
{
  // No network access and no entity expansion from the answer.
  FDoc = xmlReadMemory(AXml.constData(), int(AXml.size()), "answer.xml", nullptr,
                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  // When this raises, the destructor does not run, but there is no tree to free either.
  if (!FDoc)
    ZEF_RAISE(ESoapTransportError, QStringLiteral("A válasz nem értelmezhető XML."));
}

TXmlDocument::~TXmlDocument()
{
  if (FDoc)
    xmlFreeDoc(static_cast<xmlDocPtr>(FDoc));
}

QString TXmlDocument::FirstText(const char *ALocalName, bool *AFound) const
{
  if (AFound)
    *AFound = false;
  xmlXPathContextPtr ctx = xmlXPathNewContext(static_cast<xmlDocPtr>(FDoc));
  // Comparing local-name() makes "faultstring" match under any namespace prefix. The name goes
  // into the expression as it is, so it must not contain an apostrophe.
  const QByteArray expr = QByteArray("//*[local-name()='") + ALocalName + "']";
  xmlXPathObjectPtr res = xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(expr.constData()), ctx);
  QString text;
  if (res && res->nodesetval && res->nodesetval->nodeNr > 0) {
    xmlChar *content = xmlNodeGetContent(res->nodesetval->nodeTab[0]);
    text = QString::fromUtf8(reinterpret_cast<const char *>(content));
    xmlFree(content);
    // AFound tells an element with empty text from a missing one, as the returned text is empty in
    // both cases.
    if (AFound)
      *AFound = true;
  }
  xmlXPathFreeObject(res);
  xmlXPathFreeContext(ctx);
  return text;
}

QString XmlEscape(const QString &AText)
{
  // HTML escaping fits here because &lt; &gt; &amp; and &quot; are predefined in XML too: a<b
  // becomes a&lt;b. Apostrophes stay as they are.
  return AText.toHtmlEscaped();
}

QByteArray TSoapHttpClient::Envelope(const QString &ABodyXml)
{
  // The body is inserted unescaped, so it must be well-formed XML whose texts have already gone
  // through XmlEscape.
  return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                    "<soap:Body>") +
         ABodyXml.toUtf8() + QByteArray("</soap:Body></soap:Envelope>");
}

QByteArray THttpPost::Perform(long &AStatus) const
{
  // A function-local static, so libcurl's global setup runs once, before the first handle, even
  // when several threads arrive together.
  static CurlGlobal global;
  CURL *c = curl_easy_init();
  if (!c)
    ZEF_RAISE(ESoapTransportError, QStringLiteral("A HTTP kapcsolat nem hozható létre."));
  QByteArray body;
  char errbuf[CURL_ERROR_SIZE] = {0};
  const QByteArray url = Url.toUtf8();
  curl_slist *headers = nullptr;
  for (const QByteArray &h : Headers)
    headers = curl_slist_append(headers, h.constData());
  // A header without a value removes the one libcurl would add itself; otherwise a larger body
  // could wait for a "100 Continue" answer.
  headers = curl_slist_append(headers, "Expect:");
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  // libcurl does not copy the POST data, so Body has to stay unchanged until the transfer ends.
  // The explicit size keeps it from measuring the body up to the first zero byte.
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, Body.constData());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(Body.size()));
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (MinTls12)
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
  if (!UserAgent.isEmpty())
    curl_easy_setopt(c, CURLOPT_USERAGENT, UserAgent.constData());
  // After a 301, 302 or 303 libcurl repeats the request as a GET without the body, unless told
  // otherwise.
  if (FollowRedirects) {
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  }
  // Keeps libcurl from using signals for its timeouts, which matters when requests run on several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // With TimeoutMs = 1500 both limits are 1.5 s and TimeoutSeconds is ignored.
  if (TimeoutMs > 0) {
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(TimeoutMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(TimeoutMs));
  } else {
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(TimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(TimeoutSeconds));
  }
  const QByteArray caFile = CaFile.toLocal8Bit();
  if (!caFile.isEmpty())
    curl_easy_setopt(c, QFileInfo(CaFile).isDir() ? CURLOPT_CAPATH : CURLOPT_CAINFO, caFile.constData());
  if (Cancel) {
    // libcurl calls the progress function only when NOPROGRESS is off.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &soapOnProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(Cancel));
  }
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &onWrite);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  const CURLcode rc = curl_easy_perform(c);
  // Stays 0 when the exchange ends before any status line arrives.
  AStatus = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &AStatus);
  long osErrno = 0;
  curl_easy_getinfo(c, CURLINFO_OS_ERRNO, &osErrno);
  // The returned pointer belongs to the handle, so the text is copied before the cleanup below.
  if (ContentType) {
    char *contentType = nullptr;
    curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &contentType);
    *ContentType = contentType ? QByteArray(contentType) : QByteArray();
  }
  // Both are released before the raise, since nothing else would free them; the error code, errno
  // and text have already been taken out.
  curl_slist_free_all(headers);
  curl_easy_cleanup(c);
  // Only transport failures raise here. An answer with status 404 or 500 still returns its body,
  // and the caller has to look at AStatus.
  if (rc != CURLE_OK)
    ZEF_RAISE(ESoapTransportError, QString::fromUtf8(errbuf[0] ? errbuf : curl_easy_strerror(rc)),
              soapTransportErrorKind(rc, osErrno, errbuf));
  return body;
}

QByteArray TSoapHttpClient::Call(const QByteArray &AEnvelope, const QString &ASoapAction) const
{
  THttpPost post;
  post.Url = FUrl;
  post.Body = AEnvelope;
  // The action is sent in quotes; an empty one goes out as a pair of quotes with nothing between
  // them.
  post.Headers = {QByteArray("Content-Type: text/xml; charset=utf-8"),
                  "SOAPAction: \"" + ASoapAction.toUtf8() + "\""};
  post.TimeoutSeconds = FTimeout;
  long status = 0;
  const QByteArray body = post.Perform(status);
  // A fault comes with status 500; its text is what the caller needs to see.
  if (body.contains("Fault")) {
    // The word alone proves nothing: a body that does not parse, or has no faultstring element,
    // falls through to the status check. A faultstring raises ESoapFault even with status 200.
    std::unique_ptr<TXmlDocument> doc;
    try {
      doc = std::make_unique<TXmlDocument>(body);
    } catch (const ESoapTransportError &) {
    }
    bool found = false;
    const QString fault = doc ? doc->FirstText("faultstring", &found) : QString();
    if (found)
      ZEF_RAISE(ESoapFault, fault.trimmed());
  }
  // Only 200 passes; other success codes such as 202 raise as well.
  if (status != 200)
    ZEF_RAISE(ESoapTransportError, QStringLiteral("HTTP hiba: %1").arg(status));
  return body;
}
