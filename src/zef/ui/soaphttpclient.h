#pragma once
// One SOAP 1.1 call over HTTP(S): the envelope is posted with libcurl (certificates and
// host names always verified), the answer read with libxml2. A SOAP fault raises
// ESoapFault with the fault's text; a transport error, an HTTP error without a fault or
// an answer that is not XML raises ESoapTransportError.
#include "zef/common/zefexception.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <atomic>
#include <memory>

class ESoapFault : public zef::Exception
{
public:
  using Exception::Exception;
  const char *ClassName() const override { return "ESoapFault"; }
};

// What went wrong on the way, for callers that answer each kind differently.
enum class TTransportErrorKind { Other, Timeout, Refused, Reset, Tls, Resolve, Cancelled };

class ESoapTransportError : public zef::Exception
{
public:
  using Exception::Exception;
  ESoapTransportError(QString AMessage, TTransportErrorKind AKind) : Exception(std::move(AMessage)), FKind(AKind) {}
  const char *ClassName() const override { return "ESoapTransportError"; }
  TTransportErrorKind Kind() const { return FKind; }

private:
  TTransportErrorKind FKind = TTransportErrorKind::Other;
};

// A parsed XML document and XPath queries over it that ignore namespaces (local names).
class TXmlDocument
{
public:
  // Raises ESoapTransportError when the text is not well-formed XML.
  explicit TXmlDocument(const QByteArray &AXml);
  ~TXmlDocument();
  TXmlDocument(const TXmlDocument &) = delete;
  TXmlDocument &operator=(const TXmlDocument &) = delete;

  void *Doc() const { return FDoc; } // xmlDocPtr
  // The text of the first element with that local name; null when there is none.
  QString FirstText(const char *ALocalName, bool *AFound = nullptr) const;

private:
  void *FDoc = nullptr;
};

// Escapes a text for an element's content.
QString XmlEscape(const QString &AText);

// One HTTP POST through libcurl; certificates are always verified. Raises
// ESoapTransportError when no answer came; AStatus is the answer's HTTP status.
struct THttpPost
{
  QString Url;
  QByteArray Body;
  QList<QByteArray> Headers;
  QByteArray UserAgent;
  bool FollowRedirects = false;
  bool MinTls12 = false; // an HTTPS address is fetched over TLS 1.2 or later
  int TimeoutSeconds = 60;
  int TimeoutMs = 0;    // when above 0, the whole exchange's limit in milliseconds instead
  QString CaFile;       // trusted roots: a PEM file or a hashed folder; empty: the system's
  // Set from another thread, it aborts the exchange (the error kind Cancelled).
  const std::atomic<bool> *Cancel = nullptr;
  // When set, receives the answer's Content-Type (a multipart answer names its boundary there).
  QByteArray *ContentType = nullptr;
  QByteArray Perform(long &AStatus) const;
};

class TSoapHttpClient
{
public:
  TSoapHttpClient(QString AUrl, int ATimeoutSeconds) : FUrl(std::move(AUrl)), FTimeout(ATimeoutSeconds) {}

  // Posts the envelope (UTF-8) with the SOAP action given (none: no SOAPAction value);
  // returns the answer's body after checking it for a fault.
  QByteArray Call(const QByteArray &AEnvelope, const QString &ASoapAction) const;

  // The envelope around a body element's XML.
  static QByteArray Envelope(const QString &ABodyXml);

private:
  QString FUrl;
  int FTimeout;
};
