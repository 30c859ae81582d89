#pragma once
// Cash-register journals for the reader's tests, laid out as the service's files are: every
// element at least as long as the fixed lengths the reader jumps over.
#include "statutory/ptgdata.h"

#include <QByteArray>
#include <QString>
#include <openssl/evp.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <stdexcept>

namespace journal {

inline QByteArray blanks(int n) { return QByteArray(std::max(0, n), ' '); }
inline QByteArray el(const char *AName, const QByteArray &AValue)
{
  return QByteArray("<") + AName + ">" + AValue + "</" + AName + ">";
}
inline QByteArray elU(const char *AName, const QString &AValue) { return el(AName, AValue.toUtf8()); }
// An element whose content starts ALead bytes after its "<" and which is at least AMin long.
inline QByteArray block(const char *AName, const QByteArray &AContent, int ALead, int AMin)
{
  const QByteArray open = QByteArray("<") + AName + ">";
  QByteArray inner = blanks(ALead - int(open.size())) + AContent;
  const QByteArray close = QByteArray("</") + AName + ">";
  inner += blanks(AMin - int(open.size() + inner.size() + close.size()));
  return open + inner + close;
}
inline QByteArray cnc(bool ACancelled = false) { return el("CNC", ACancelled ? "1" : "0"); }

// The file's head: the declaration and the root, 180 bytes before the first element.
inline QByteArray head()
{
  QByteArray h = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NAPLO semaver=\"v0007\">";
  return h + blanks(180 - int(h.size()));
}
inline QByteArray tail() { return "</NAPLO>\n"; }

inline QByteArray lon(const QByteArray &AAPN, const QByteArray &ATSZ, int AFile, const QByteArray &ADate = "2026-12-01")
{
  // "<LON>" + 12 blanks, the date, 21 bytes on, then the three values at 53, 73 and 92.
  QByteArray c = el("DTS", ADate + "T07:00:00") + blanks(6) + el("APN", AAPN.leftJustified(9, 'X', true)) +
                 el("TSZ", ATSZ.leftJustified(8, '0', true)) + el("LFN", QByteArray::number(AFile));
  return block("LON", c + blanks(90), 17, 260);
}
inline QByteArray con(int ADay, const QByteArray &ATSZ, bool ACancelled = false)
{
  return block("CON", el("DNO", QByteArray::number(ADay)) + blanks(30) + el("TSZ", ATSZ) + cnc(ACancelled) + blanks(90), 60, 250);
}
inline QByteArray pjn(const QByteArray &ATSZ, const QByteArray &AContent, bool ACancelled = false)
{
  return block("PJN", AContent + el("TSZ", ATSZ) + cnc(ACancelled) + blanks(90), 65, 400);
}
inline QByteArray nfn(int AZSZ, const QByteArray &ADate, const QByteArray &ATSZ, const QByteArray &AContent,
                      bool ACancelled = false)
{
  // the date at 29, 40 bytes on the closing's number, 250 bytes on its CNC
  QByteArray c = el("DTS", ADate + "T20:00:00") + blanks(25) + el("ZSZ", QByteArray::number(AZSZ)) + el("TSZ", ATSZ) +
                 AContent;
  c += blanks(270 - int(AContent.size()));
  return block("NFN", c + cnc(ACancelled) + blanks(90), 29, 440);
}
// One VAT line: amount and code ("C", "E07").
inline QByteArray su(const QByteArray &AAmount, const QByteArray &ACode) { return el("SU", AAmount) + el("VC", ACode); }
inline QByteArray receipt(const char *AKind, const QByteArray &ANumber, const QByteArray &ATSZ, const QByteArray &AITL,
                          const QByteArray &ASum, const QByteArray &ADRC = QByteArray(), const QByteArray &AVED = QByteArray(),
                          bool ACancelled = false, const QByteArray &ASecond = QByteArray())
{
  const char *numTag = AKind[0] == 'N' ? "NSZ" : AKind[0] == 'V' ? "VBS" : "SBS";
  QByteArray c = el(numTag, ANumber) + (ASecond.isEmpty() ? QByteArray() : el("VDB", ASecond)) + el("TSZ", ATSZ) +
                 el("ITL", AITL) + (ADRC.isEmpty() ? QByteArray() : el("DRC", ADRC)) + AVED + el("SUM", ASum) +
                 el("RND", "0") + cnc(ACancelled) + blanks(90);
  return block(AKind, c, 5, 390);
}

// The payment block of a receipt: cash and card.
inline QByteArray drc(const QByteArray &ACash, const QByteArray &ACard = "0") { return el("FE1", ACash) + el("FE2", ACard); }

// A journal as the reader holds it after the container chain.
inline TPXData file(const QByteArray &AXml, const QString &AName = QStringLiteral("a.p7b"))
{
  TPXData px;
  px.Clear();
  px.Data = AXml;
  px.FileName = AName;
  px.DataLen = int(AXml.size()) - 4;
  return px;
}

// A journal container as a register signs it: PKCS #7 signed data holding the payload,
// with the signer's (self-signed, made once) certificate.
inline QByteArray signedContainer(const QByteArray &APayload)
{
  struct Signer
  {
    EVP_PKEY *Key = nullptr;
    X509 *Cert = nullptr;
    Signer()
    {
      Key = EVP_EC_gen("P-256");
      Cert = X509_new();
      ASN1_INTEGER_set(X509_get_serialNumber(Cert), 1);
      X509_gmtime_adj(X509_getm_notBefore(Cert), -3600);
      X509_gmtime_adj(X509_getm_notAfter(Cert), 3600L * 24 * 365);
      X509_set_pubkey(Cert, Key);
      X509_NAME *n = X509_get_subject_name(Cert);
      X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("A12345678"), -1, -1, 0);
      X509_set_issuer_name(Cert, n);
      X509_sign(Cert, Key, EVP_sha256());
    }
  };
  static const Signer signer;
  BIO *in = BIO_new_mem_buf(APayload.constData(), int(APayload.size()));
  PKCS7 *p7 = PKCS7_sign(signer.Cert, signer.Key, nullptr, in, PKCS7_BINARY);
  BIO_free(in);
  if (!p7)
    throw std::runtime_error("PKCS7_sign");
  unsigned char *der = nullptr;
  const int n = i2d_PKCS7(p7, &der);
  PKCS7_free(p7);
  QByteArray out(reinterpret_cast<const char *>(der), n);
  OPENSSL_free(der);
  return out;
}

} // namespace journal
