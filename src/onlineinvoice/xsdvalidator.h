#pragma once
// Validates XML documents against a set of XSD files with libxml2. The service's schemas
// import one another by namespace only (no schema location), so the set is given as
// namespace/file pairs and tied together by a small wrapper schema that imports each
// file in turn: a later file's bare import then finds the namespace already loaded.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct _xmlSchema;

class TXsdValidator
{
public:
  struct TSchemaFile
  {
    QString Namespace;
    QString Path;
  };

  // Files in import order (a file's imported namespaces before it). A set that does not
  // load or compile raises EZEFException with libxml2's messages.
  explicit TXsdValidator(const QList<TSchemaFile> &AFiles);
  ~TXsdValidator();
  TXsdValidator(const TXsdValidator &) = delete;
  TXsdValidator &operator=(const TXsdValidator &) = delete;

  // The errors of a document as "line N: message"; empty when it is valid. Text that is
  // not well-formed XML gives its parse errors. Safe to call from several threads.
  QStringList Validate(const QByteArray &AXml) const;

  // The invoice data schema set: the common types, the base types and invoiceData.xsd
  // of the given folder.
  static QList<TSchemaFile> InvoiceDataSchemaSet(const QString &AXsdFolder, const QString &ACommonXsd);

private:
  _xmlSchema *FSchema = nullptr;
};
