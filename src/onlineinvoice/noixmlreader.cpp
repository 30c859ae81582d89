/*
 * Looks up the children of an answer's element by name and converts their text into flags,
 * numbers, amounts and dates. The typed conversions go through GetChildText, which separates an
 * absent child from one that is present but empty; each conversion then applies its own fallback
 * or exception. The functions keep no state between calls.
 */
#include "noixmlreader.h"

#include "noiutils.h"

#include "noixml.h"

#include "zef/common/sysutils.h"

#include <QDateTime>

#include <libxml/tree.h>

// Does nothing, so a derived reader overrides it to collect its own fields.
void TNOIXMLReader::ReadXML(xmlNode *) {}

xmlNode *TNOIXMLReader::ChildElement(const xmlNode *AElement, const QString &AName)
{
  return TNOIXML::FirstChildElement(AElement, AName);
}

bool TNOIXMLReader::GetChildText(const xmlNode *AElement, const QString &AName, QString &AText, bool ARequired)
{
  const xmlNode *child = ChildElement(AElement, AName);
  if (!child) {
    // AText is cleared before the exception, so no earlier text of the caller survives a missing
    // child.
    AText.clear();
    if (ARequired)
      ZEF_RAISE(zef::Exception, QStringLiteral("A node \"%1\" nem található!").arg(AName));
    return false;
  }
  AText = TNOIXML::NodeText(child);
  return true;
}

QString TNOIXMLReader::GetChildText(const xmlNode *AElement, const QString &AName, bool ARequired)
{
  QString text;
  GetChildText(AElement, AName, text, ARequired);
  return text;
}

bool TNOIXMLReader::HasChild(const xmlNode *AElement, const QString &AName)
{
  return ChildElement(AElement, AName) != nullptr;
}

int TNOIXMLReader::ChildInt(const xmlNode *AElement, const QString &AName, int ADefault)
{
  // An absent child arrives as an empty text, so it ends in ADefault just like a text that is no
  // integer.
  return zef::StrToIntDef(GetChildText(AElement, AName).trimmed(), ADefault);
}

bool TNOIXMLReader::ChildBool(const xmlNode *AElement, const QString &AName, bool ARequired)
{
  QString text;
  // An absent Boolean is false: the schema leaves such flags out when they are false.
  if (!GetChildText(AElement, AName, text, ARequired))
    return false;
  text = text.trimmed();
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
    return true;
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
    return false;
  // Numeric flags are accepted as well: 0 is false and another number is true. An element that is
  // present but empty also gets this far, as it is not treated as absent.
  int64_t number = 0;
  if (zef::TryStrToInt64(text, number))
    return number != 0;
  ZEF_RAISE(zef::EConvertError, QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

zef::Currency TNOIXMLReader::ChildAmount(const xmlNode *AElement, const QString &AName, zef::Currency ADefault)
{
  QString text;
  if (!GetChildText(AElement, AName, text, false))
    return ADefault;
  // ADefault serves the absent child alone; a text that is present must parse.
  const auto value = zef::Currency::Parse(QStringView(text).trimmed(), u'.');
  if (!value)
    ZEF_RAISE(zef::EConvertError, QStringLiteral("'%1' is not a valid floating point value").arg(text));
  return *value;
}

zef::TDateTime TNOIXMLReader::ParseXMLDateTime(const QString &AText)
{
  const QString text = AText.trimmed();
  // Ten characters are the date-only form, such as 2024-03-15, taken as a calendar day without a
  // zone. Other texts, and ten characters that are no valid date, go to the timestamp parser.
  if (text.size() == 10) {
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid())
      return zef::TDateTime::FromQDate(d);
  }
  return zef::TDateTime::FromQDateTime(NOIParseTimestamp(text));
}

zef::TDateTime TNOIXMLReader::ChildDateTime(const xmlNode *AElement, const QString &AName, bool ARequired,
                                            zef::TDateTime ADefault)
{
  QString text;
  // ARequired raises for a missing node only; an element with blank text still gives ADefault.
  if (!GetChildText(AElement, AName, text, ARequired) || text.trimmed().isEmpty())
    return ADefault;
  return ParseXMLDateTime(text);
}

QList<xmlNode *> NOIChildElementsNoCase(const xmlNode *AParent, const QString &ALocalName)
{
  QList<xmlNode *> r;
  // A null parent gives an empty list, and the text and comment nodes between elements are
  // skipped.
  for (xmlNode *c = AParent ? AParent->children : nullptr; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && TNOIXML::LocalName(c).compare(ALocalName, Qt::CaseInsensitive) == 0)
      r.append(c);
  return r;
}

std::shared_ptr<TNOIException> CreateExceptionResult(const QString &AClassName, const QString &AMessage)
{
  auto r = std::make_shared<TNOIException>();
  r->SetExceptionClassName(AClassName);
  r->SetMessage(AMessage);
  return r;
}
