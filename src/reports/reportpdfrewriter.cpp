/*
 * Reads a whole PDF from memory into qpdf's object model, changes its information dictionary
 * there, and writes it to a new memory buffer, encrypted if either password is set.
 */
#include "reportpdfrewriter.h"

// qpdf 11: no PointerHolder in this code.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

namespace zef::report {

std::string TReportPdfRewriter::Rewrite(const char *AData, std::size_t ASize) const
{
  QPDF pdf;
  // qpdf reads objects from this memory as it needs them, without copying it, so AData must stay
  // valid until the write below ends.
  pdf.processMemoryFile("report", AData, ASize);
  QPDFObjectHandle trailer = pdf.getTrailer();
  QPDFObjectHandle info = trailer.getKey("/Info");
  // A missing /Info comes back as a null object; the new dictionary is made indirect because the
  // trailer must refer to it by reference.
  if (!info.isDictionary()) {
    info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
    trailer.replaceKey("/Info", info);
  }
  auto set = [&](const char *AKey, const std::string &AValue) {
    if (!AValue.empty())
      info.replaceKey(AKey, QPDFObjectHandle::newUnicodeString(AValue));
  };
  set("/Title", Title);
  set("/Author", Author);
  set("/Subject", Subject);
  set("/Creator", Creator);
  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  // The painted streams are compressed already: copied as they are (encrypted when
  // asked), never inflated and deflated again.
  writer.setDecodeLevel(qpdf_dl_none);
  writer.setStreamDataMode(qpdf_s_preserve);
  // The flags go by position: accessibility stays allowed, AllowModify covers page assembly and
  // other changes, AllowAnnotate covers annotations and form filling.
  if (!OwnerPassword.empty() || !UserPassword.empty())
    writer.setR6EncryptionParameters(UserPassword.c_str(), OwnerPassword.c_str(), true, AllowCopy, AllowModify,
                                     AllowAnnotate, AllowAnnotate, AllowModify,
                                     AllowPrint ? qpdf_r3p_full : qpdf_r3p_none, true);
  writer.write();
  const std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
  return std::string(reinterpret_cast<const char *>(out->getBuffer()), out->getSize());
}

}  // namespace zef::report
