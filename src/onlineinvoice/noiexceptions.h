#pragma once
// The exceptions of the online invoice client.

#include "zef/common/zefexception.h"

using NOIExceptionBase = zef::Exception;

ZEF_DECLARE_EXCEPTION(ENAVXMLInvoiceFormatException, NOIExceptionBase) // a value of the wrong kind
ZEF_DECLARE_EXCEPTION(ENOIXMLException, NOIExceptionBase)  // no document or owner, a missing node
ZEF_DECLARE_EXCEPTION(ENOIXMLParseError, NOIExceptionBase) // malformed XML: the parser's message
ZEF_DECLARE_EXCEPTION(ENOIEncryptionException, NOIExceptionBase) // text that is not Base64
ZEF_DECLARE_EXCEPTION(ENOIRestException, NOIExceptionBase)
ZEF_DECLARE_EXCEPTION(ENOIRestHttpException, ENOIRestException) // HTTP 404

// Transport failures; their messages are for the user.
ZEF_DECLARE_EXCEPTION(ENOITransportException, ENOIRestException)
ZEF_DECLARE_EXCEPTION(ENOIReadTimeout, ENOITransportException) // also a 504 from a gateway
ZEF_DECLARE_EXCEPTION(ENOISocketError, ENOITransportException) // the connection was reset
ZEF_DECLARE_EXCEPTION(ENOITlsError, ENOITransportException)
ZEF_DECLARE_EXCEPTION(ENOIOperationCancelled, ENOITransportException)
