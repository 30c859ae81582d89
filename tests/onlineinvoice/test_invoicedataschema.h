#pragma once
// What the invoice data tests share: the shared schema set and samples, one compiled
// validator, and XPath reads of a written document (prefix d: data, b: base).

#include "onlineinvoice/xsdvalidator.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace invoicedatatest {

QString SamplesDir();
// The validator of the invoice data schema set, compiled once per run.
const TXsdValidator &Validator();
// The same with the service's request and answer schema (invoiceApi.xsd).
const TXsdValidator &ApiValidator();

// The text of the first node the expression selects ("" when none), and the count.
QString XPathText(const QByteArray &AXml, const QString &AExpression);
int XPathCount(const QByteArray &AXml, const QString &AExpression);

} // namespace invoicedatatest
