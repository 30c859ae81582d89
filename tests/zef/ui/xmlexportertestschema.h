/*
 * Supplies schemas as byte arrays and the helpers that take a test from schema text to a validated
 * document. LoadInvoiceSchema puts the invoice schema on disk, points an exporter at it and
 * returns the path; a test then hands that path to SchemaErrors together with the bytes it wants
 * judged. SchemaErrors parses the file afresh through libxml2, independently of what the exporter
 * read from it, so the temporary folder has to outlive both calls.
 */
#pragma once

// A small invoice-file schema of our own for the XML exporter tests, in the namespace the
// exporter writes as the default namespace of its documents.
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include "zef/ui/zefxmlexporter.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace orvena::test {

// Element order is part of the contract, since every complex type here is a sequence. Amounts
// resolve through a chain, netto_tipus to osszeg_tipus to xs:decimal, and the limits sit on the
// middle type: 1234.56 passes, 1.234 has too many fraction digits. The pattern of adoszam_tipus
// accepts eight digits or an empty element, while iranyitoszam, typed inline, must have exactly
// four digits when present. Nothing ties export_szla_db to the number of szamla elements.
inline const QByteArray InvoiceTestSchema = R"(<?xml version="1.0" encoding="utf-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns="http://schemas.nav.gov.hu/2013/szamla"
           targetNamespace="http://schemas.nav.gov.hu/2013/szamla" elementFormDefault="qualified">
  <xs:simpleType name="szlatipus_tipus">
    <xs:annotation><xs:documentation>A számla típusa</xs:documentation></xs:annotation>
    <xs:restriction base="xs:integer">
      <xs:enumeration value="1"/><xs:enumeration value="2"/><xs:enumeration value="3"/>
      <xs:enumeration value="4"/><xs:enumeration value="5"/><xs:enumeration value="6"/>
    </xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="nev_tipus">
    <xs:restriction base="xs:string"><xs:maxLength value="100"/><xs:minLength value="1"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="adoszam_tipus">
    <xs:restriction base="xs:string"><xs:pattern value="([0-9]{8})?"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="osszeg_tipus">
    <xs:restriction base="xs:decimal"><xs:totalDigits value="15"/><xs:fractionDigits value="2"/></xs:restriction>
  </xs:simpleType>
  <xs:simpleType name="netto_tipus">
    <xs:restriction base="osszeg_tipus"/>
  </xs:simpleType>
  <xs:complexType name="szamlak_tipus">
    <xs:sequence>
      <xs:element name="export_datuma" type="xs:date"/>
      <xs:element name="export_szla_db" type="xs:integer"/>
      <xs:element name="szamla" type="szamla_tipus" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence>
  </xs:complexType>
  <xs:complexType name="szamla_tipus">
    <xs:sequence>
      <xs:element name="szlatipus" type="szlatipus_tipus"/>
      <xs:element name="szlasorszam" type="nev_tipus">
        <xs:annotation><xs:documentation>A számla sorszáma</xs:documentation></xs:annotation>
      </xs:element>
      <xs:element name="kelt" type="xs:date"/>
      <xs:element name="vevo_adoszam" type="adoszam_tipus" minOccurs="0"/>
      <xs:element name="iranyitoszam" minOccurs="0">
        <xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[0-9]{4}"/></xs:restriction></xs:simpleType>
      </xs:element>
      <xs:element name="netto" type="netto_tipus"/>
      <xs:element name="tetel" type="tetel_tipus" minOccurs="0" maxOccurs="unbounded"/>
    </xs:sequence>
  </xs:complexType>
  <xs:complexType name="tetel_tipus">
    <xs:sequence>
      <xs:element name="megnevezes" type="nev_tipus"/>
      <xs:element name="ertek" type="osszeg_tipus"/>
    </xs:sequence>
  </xs:complexType>
  <xs:element name="szamlak" type="szamlak_tipus"/>
</xs:schema>
)";

// Constructs the loader keeps apart: a choice, a sequence beside a choice, a dateTime, and
// a user base type whose name contains "xs".
inline const QByteArray OddSchema = R"(<?xml version="1.0" encoding="utf-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:simpleType name="boxsize"><xs:restriction base="xs:string"/></xs:simpleType>
  <xs:simpleType name="meret"><xs:restriction base="boxsize"/></xs:simpleType>
  <xs:element name="gyoker">
    <xs:complexType><xs:sequence>
      <xs:element name="a" type="valaszto_tipus"/><xs:element name="b" type="xs:string"/>
      <xs:element name="c" type="xs:string" minOccurs="0" maxOccurs="Unbounded"/>
    </xs:sequence></xs:complexType>
  </xs:element>
  <xs:complexType name="valaszto_tipus">
    <xs:choice><xs:element name="egyik" type="xs:date"/><xs:element name="masik" type="xs:dateTime"/></xs:choice>
  </xs:complexType>
  <xs:complexType name="vegyes_tipus">
    <xs:sequence><xs:element name="elso" type="xs:string" maxOccurs="Unbounded"/></xs:sequence>
    <xs:choice><xs:element name="kimarad" type="xs:string"/></xs:choice>
  </xs:complexType>
</xs:schema>
)";

// Replaces any earlier content. True needs both a successful open and a write that took every
// byte; a short count or the -1 of a failed write gives false. The file closes when f goes out of
// scope, so a caller can reopen it by name at once.
inline bool WriteFile(const QString &AFileName, const QByteArray &AContent)
{
  QFile f(AFileName);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(AContent) == AContent.size();
}

// Writes the invoice schema into the folder and loads it with its root; the file's name,
// or empty when it could not be written.
inline QString LoadInvoiceSchema(zef::TzefXMLExporter &AExporter, const QTemporaryDir &ADir)
{
  const QString xsd = ADir.filePath(QStringLiteral("szamlak.xsd"));
  // Bails out before the exporter is touched, so an empty result also means its definition and
  // root are as they were.
  if (!WriteFile(xsd, InvoiceTestSchema))
    return QString();
  AExporter.LoadDefinition(xsd);
  // These two must match the global element at the end of InvoiceTestSchema; rename them there and
  // here together.
  AExporter.RootName = QStringLiteral("szamlak");
  AExporter.RootType = QStringLiteral("szamlak_tipus");
  return xsd;
}

// libxml2's verdict on a document against a schema file: empty when valid.
inline QString SchemaErrors(const QString &xsdFile, const QByteArray &document)
{
  QString errors;
  xmlSchemaParserCtxtPtr pc = xmlSchemaNewParserCtxt(QFile::encodeName(xsdFile).constData());
  // The schema stands on its own once parsed, so the parser context is freed before the null check
  // and both outcomes release it.
  xmlSchemaPtr schema = xmlSchemaParse(pc);
  xmlSchemaFreeParserCtxt(pc);
  if (!schema)
    return QStringLiteral("the schema does not parse");
  // "doc.xml" is only a label for the in-memory document; no such file is read. The null encoding
  // leaves libxml2 to detect it from the document itself.
  xmlDocPtr doc = xmlReadMemory(document.constData(), int(document.size()), "doc.xml", nullptr, 0);
  if (!doc) {
    xmlSchemaFree(schema);
    return QStringLiteral("the document does not parse");
  }
  xmlSchemaValidCtxtPtr vc = xmlSchemaNewValidCtxt(schema);
  // libxml2 takes a plain C function pointer, so the lambda can capture nothing and reaches errors
  // through the user pointer. Messages are appended one after another, so several violations end
  // up in one string.
  xmlSchemaSetValidStructuredErrors(
      vc, [](void *user, xmlError *error) { *static_cast<QString *>(user) += QString::fromUtf8(error->message); },
      &errors);
  const int rc = xmlSchemaValidateDoc(vc, doc);
  // The validation context refers to both the document and the schema, so it goes first.
  xmlSchemaFreeValidCtxt(vc);
  xmlFreeDoc(doc);
  xmlSchemaFree(schema);
  // Zero means valid, a positive code a violation, and -1 an internal failure. A nonzero result
  // that reported no message still needs some text, because callers read an empty string as valid.
  if (rc != 0 && errors.isEmpty())
    errors = QStringLiteral("invalid");
  return errors;
}

} // namespace orvena::test
