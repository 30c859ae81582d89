/*
 * Keeps a list of field definitions beside an in-memory table and moves both to and from XML text.
 * Definitions arrive either through SetZEFFieldDefs, which rebuilds the table's fields, or through
 * LoadFromXML, which brings rows as well. Reading checks names, types and values and raises
 * EReportError at the first thing it can't accept, before the table is touched. Writing uses the
 * same type names and value forms, so the reading and writing helpers must be changed together.
 */
#include "zeffrxmemtable.h"

#include "reporttemplate.h"
#include "zefreport.h"

#include "zef/common/currency.h"
#include "zef/common/datetime.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <utility>

namespace zef::report {

namespace {

// Serves both directions of the name lookup, so one entry makes a type writable and readable. The
// array size in the declaration has to follow the number of entries.
const std::array<std::pair<TzefFieldType, const char *>, 13> TypeNames{{
    {TzefFieldType::ftString, "String"},
    {TzefFieldType::ftSmallint, "Smallint"},
    {TzefFieldType::ftInteger, "Integer"},
    {TzefFieldType::ftLargeint, "Largeint"},
    {TzefFieldType::ftBoolean, "Boolean"},
    {TzefFieldType::ftFloat, "Float"},
    {TzefFieldType::ftCurrency, "Currency"},
    {TzefFieldType::ftFMTBcd, "FMTBcd"},
    {TzefFieldType::ftDate, "Date"},
    {TzefFieldType::ftTime, "Time"},
    {TzefFieldType::ftDateTime, "DateTime"},
    {TzefFieldType::ftMemo, "Memo"},
    {TzefFieldType::ftBlob, "Blob"},
}};

[[noreturn]] void Bad(const QString &AWhat)
{
  ZEF_RAISE(EReportError, QStringLiteral("Hibás memóriatábla XML: %1").arg(AWhat));
}

int IntAttr(const QXmlStreamAttributes &AAttrs, const char *AName)
{
  const QString text = AAttrs.value(QLatin1String(AName)).toString();
  // A missing attribute and an empty one both count as 0, which is why WriteFields can leave zero
  // sizes and precisions out.
  if (text.isEmpty())
    return 0;
  bool ok = false;
  const int v = text.toInt(&ok);
  // Negative numbers are refused along with text that is no number, so sizes and precisions read
  // from XML are 0 or more.
  if (!ok || v < 0)
    Bad(QStringLiteral("a(z) %1 értéke nem szám: %2").arg(QLatin1String(AName), text));
  return v;
}

TzefFieldDef ReadFieldDef(const QXmlStreamAttributes &AAttrs)
{
  TzefFieldDef def;
  def.Name = AAttrs.value(QLatin1String("name")).toString();
  if (def.Name.isEmpty())
    Bad(QStringLiteral("a mezőnek nincs neve"));
  const QString typeName = AAttrs.value(QLatin1String("type")).toString();
  // A definition without a type becomes Integer, the same default TzefFieldDef has. A name that is
  // given but not in TypeNames comes back as ftUnknown and is refused.
  def.DataType = typeName.isEmpty() ? TzefFieldType::ftInteger : FieldTypeFromName(typeName);
  if (def.DataType == TzefFieldType::ftUnknown)
    Bad(QStringLiteral("ismeretlen mezőtípus: %1").arg(typeName));
  def.Size = IntAttr(AAttrs, "size");
  def.Precision = IntAttr(AAttrs, "precision");
  return def;
}

// Values are written invariantly: a decimal point, ISO dates, 1/0 for Booleans.
Variant ValueFromText(const QString &AText, TzefFieldType AType, const QString &AField)
{
  // Stays true for the types whose text is taken as it is; the other branches set it from their
  // parser, and one check after the switch raises the error for all of them.
  bool ok = true;
  Variant v;
  switch (AType) {
    case TzefFieldType::ftSmallint:
    case TzefFieldType::ftInteger:
    case TzefFieldType::ftLargeint: v = Variant(static_cast<int64_t>(AText.toLongLong(&ok))); break;
    case TzefFieldType::ftBoolean:
      // ValueToText writes only 1 or 0, but the words true and false are read too, in upper or
      // lower case. Other texts, such as "yes", are errors rather than false.
      ok = AText == u"1" || AText == u"0" || AText.compare(u"true", Qt::CaseInsensitive) == 0 ||
           AText.compare(u"false", Qt::CaseInsensitive) == 0;
      v = Variant(AText == u"1" || AText.compare(u"true", Qt::CaseInsensitive) == 0);
      break;
    case TzefFieldType::ftFloat: v = Variant(AText.toDouble(&ok)); break;
    case TzefFieldType::ftCurrency: {
      const std::optional<Currency> c = Currency::Parse(AText);
      ok = c.has_value();
      if (ok)
        v = Variant(*c);
      break;
    }
    case TzefFieldType::ftDate:
    case TzefFieldType::ftDateTime: {
      QDateTime dt = QDateTime::fromString(AText, Qt::ISODateWithMs);
      // A text not accepted as a date with a time gets a second try as a date alone, set to
      // midnight. ValueToText writes ftDate fields without a time.
      if (!dt.isValid())
        dt = QDateTime(QDate::fromString(AText, Qt::ISODate), QTime(0, 0));
      ok = dt.isValid();
      v = Variant(TDateTime::FromQDateTime(dt));
      break;
    }
    case TzefFieldType::ftTime: {
      const QTime t = QTime::fromString(AText, Qt::ISODateWithMs);
      ok = t.isValid();
      v = Variant(TDateTime::FromQTime(t));
      break;
    }
    default: v = Variant(AText); break;
  }
  if (!ok)
    Bad(QStringLiteral("a(z) %1 mező értéke nem olvasható: %2").arg(AField, AText));
  return v;
}

QString ValueToText(const Variant &AValue, TzefFieldType AType)
{
  switch (AType) {
    case TzefFieldType::ftBoolean: return AValue.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
    // Seventeen significant digits are enough to get the same double back: 0.1 is written as
    // 0.10000000000000001 and reads as 0.1 again.
    case TzefFieldType::ftFloat: return QString::number(AValue.AsDouble(), 'g', 17);
    case TzefFieldType::ftCurrency: return AValue.AsCurrency().ToString(u'.');
    case TzefFieldType::ftDate: return AValue.AsDateTime().ToQDate().toString(Qt::ISODate);
    case TzefFieldType::ftDateTime: return AValue.AsDateTime().ToQDateTime().toString(Qt::ISODateWithMs);
    case TzefFieldType::ftTime: return AValue.AsDateTime().ToQDateTime().time().toString(Qt::ISODateWithMs);
    case TzefFieldType::ftSmallint:
    case TzefFieldType::ftInteger:
    case TzefFieldType::ftLargeint: return QString::number(AValue.AsInt64());
    default: return AValue.AsString();
  }
}

void WriteFields(QXmlStreamWriter &AWriter, const TzefFieldDefs &ADefs)
{
  AWriter.writeStartElement(QStringLiteral("fields"));
  for (const TzefFieldDef &d : ADefs.Items()) {
    AWriter.writeEmptyElement(QStringLiteral("field"));
    AWriter.writeAttribute(QStringLiteral("name"), d.Name);
    AWriter.writeAttribute(QStringLiteral("type"), FieldTypeName(d.DataType));
    if (d.Size)
      AWriter.writeAttribute(QStringLiteral("size"), QString::number(d.Size));
    if (d.Precision)
      AWriter.writeAttribute(QStringLiteral("precision"), QString::number(d.Precision));
  }
  AWriter.writeEndElement();
}

// Reads <fields> whose start element the reader stands on.
TzefFieldDefs ReadFields(QXmlStreamReader &AReader)
{
  TzefFieldDefs defs;
  // The loop ends at the closing tag but also on broken XML, so callers must ask the reader for an
  // error before they use the result.
  while (AReader.readNextStartElement()) {
    if (AReader.name() != u"field")
      Bad(QStringLiteral("váratlan elem: %1").arg(AReader.name().toString()));
    // The definition read replaces the whole default entry, including the "Field<index>" name Add
    // gave it.
    defs.Add() = ReadFieldDef(AReader.attributes());
    // Moves the reader past the end of this field. Without it the next readNextStartElement would
    // meet that end tag, return false and stop the loop after one field.
    AReader.skipCurrentElement();
  }
  return defs;
}

}  // namespace

QString FieldTypeName(TzefFieldType AType)
{
  for (const auto &[type, name] : TypeNames)
    if (type == AType)
      return QString::fromLatin1(name);
  // This name is not in TypeNames, so a definition written with it is refused when read back.
  return QStringLiteral("Unknown");
}

TzefFieldType FieldTypeFromName(const QString &AName)
{
  for (const auto &[type, name] : TypeNames)
    if (AName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
      return type;
  return TzefFieldType::ftUnknown;
}

TzefFieldDef &TzefFieldDefs::Add()
{
  TzefFieldDef def;
  // The number is the count before the new entry, so the first one is Field0. After deletions a
  // name can come up again: with Field0 deleted from Field0 and Field1, the next is Field1.
  def.Name = QStringLiteral("Field%1").arg(FItems.size());
  FItems.push_back(def);
  // The reference points into the vector and is good only until the next change of its size.
  return FItems.back();
}

void TzefFieldDefs::Move(int AIndex, int ADelta)
{
  const int target = AIndex + ADelta;
  // Both the start and the target must be inside the list, otherwise nothing happens. With three
  // entries, moving index 2 by 1 gives target 3 and is ignored.
  if (FItems.size() < 2 || AIndex < 0 || AIndex >= Count() || target < 0 || target >= Count())
    return;
  std::swap(FItems[size_t(AIndex)], FItems[size_t(target)]);
}

TzefFRXMemTable::TzefFRXMemTable(QString AName) : TzefMemTable(std::move(AName)) {}

void TzefFRXMemTable::SetZEFFieldDefs(const TzefFieldDefs &ADefs)
{
  FFieldDefs = ADefs;
  RebuildFields();
}

void TzefFRXMemTable::RebuildFields()
{
  // The table is closed before its fields are dropped and added again in definition order;
  // CreateDataSet then starts it anew from those fields.
  Close();
  ClearFields();
  for (const TzefFieldDef &d : FFieldDefs.Items())
    AddField(d.Name, d.DataType, d.Size);
  CreateDataSet();
}

QStringList TzefFRXMemTable::GetFieldList() const
{
  QStringList names;
  for (const TzefFieldDef &d : FFieldDefs.Items())
    names << d.Name;
  return names;
}

QString TzefFRXMemTable::FieldDefinitions() const
{
  QString text;
  QXmlStreamWriter w(&text);
  WriteFields(w, FFieldDefs);
  return text;
}

void TzefFRXMemTable::SetFieldDefinitions(const QString &AXml)
{
  QXmlStreamReader r(AXml);
  if (!r.readNextStartElement() || r.name() != u"fields")
    Bad(QStringLiteral("a mezőlista <fields> eleme hiányzik"));
  TzefFieldDefs defs = ReadFields(r);
  // Checked before SetZEFFieldDefs, so a text that breaks off half way does not replace the
  // definitions with the part already read.
  if (r.hasError())
    Bad(r.errorString());
  SetZEFFieldDefs(defs);
}

void TzefFRXMemTable::LoadFromXML(const QString &AXmlString)
{
  QString xml = AXmlString;
  // Doubled apostrophes inside the quotes stand for one, so 'a''b' becomes a'b. The length test
  // keeps a single apostrophe from being taken as both the opening and the closing quote.
  if (xml.size() >= 2 && xml.startsWith(QLatin1Char('\'')) && xml.endsWith(QLatin1Char('\'')))
    xml = xml.mid(1, xml.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));

  // Everything is read before anything changes, so a bad text leaves the table alone.
  QXmlStreamReader r(xml);
  if (!r.readNextStartElement() || r.name() != u"memtable")
    Bad(QStringLiteral("a <memtable> gyökérelem hiányzik"));
  TzefFieldDefs defs;
  bool haveFields = false;
  std::vector<Row> rows;
  while (r.readNextStartElement()) {
    if (r.name() == u"fields") {
      defs = ReadFields(r);
      haveFields = true;
    } else if (r.name() == u"rows") {
      // The rows need the definitions to know each value's type, so the order of the two elements
      // matters.
      if (!haveFields)
        Bad(QStringLiteral("a <rows> elem a <fields> elem előtt áll"));
      while (r.readNextStartElement()) {
        if (r.name() != u"row")
          Bad(QStringLiteral("váratlan elem: %1").arg(r.name().toString()));
        const QXmlStreamAttributes attrs = r.attributes();
        // An attribute that matches no definition is an error, so a misspelt field name is
        // reported instead of its value being lost. The match is case-sensitive.
        for (const QXmlStreamAttribute &a : attrs) {
          bool known = false;
          for (const TzefFieldDef &d : defs.Items())
            known = known || d.Name == a.name();
          if (!known)
            Bad(QStringLiteral("ismeretlen mező: %1").arg(a.name().toString()));
        }
        Row row;
        // Each row gets one value per definition, in definition order. A field without an
        // attribute is Null, while an attribute that is present but empty goes through
        // ValueFromText: it gives an empty string for a String field and an error for an Integer
        // one.
        for (const TzefFieldDef &d : defs.Items())
          row.push_back(attrs.hasAttribute(d.Name) ? ValueFromText(attrs.value(d.Name).toString(), d.DataType, d.Name)
                                                   : Variant::Null());
        rows.push_back(std::move(row));
        r.skipCurrentElement();
      }
    } else
      Bad(QStringLiteral("váratlan elem: %1").arg(r.name().toString()));
  }
  if (r.hasError())
    Bad(r.errorString());
  if (!haveFields)
    Bad(QStringLiteral("a <fields> elem hiányzik"));
  // Changes begin here, with the whole text read. The rows line up with the fields by position, so
  // the fields are added in the same order the row values were collected.
  FFieldDefs = defs;
  Close();
  ClearFields();
  for (const TzefFieldDef &d : FFieldDefs.Items())
    AddField(d.Name, d.DataType, d.Size);
  LoadRows(std::move(rows));
}

QString TzefFRXMemTable::SaveToXML() const
{
  QString text;
  QXmlStreamWriter w(&text);
  w.writeStartElement(QStringLiteral("memtable"));
  WriteFields(w, FFieldDefs);
  w.writeStartElement(QStringLiteral("rows"));
  for (int i = 0; i < RecordCount(); ++i) {
    w.writeEmptyElement(QStringLiteral("row"));
    for (int f = 0; f < FieldCount(); ++f) {
      const Variant &v = ViewValue(i, f);
      // Null values are left out of the row, and loading turns the missing attribute back into
      // Null.
      if (!v.IsNull() && !v.IsEmpty())
        w.writeAttribute(Fields(f).FieldName(), ValueToText(v, Fields(f).DataType()));
    }
  }
  w.writeEndElement();
  w.writeEndElement();
  return text;
}

void TzefFRXMemTable::EmptyDataSet()
{
  // Opening a memory table with nothing pending gives the fields and no rows.
  Close();
  Open();
}

void TzefFRXMemTable::RegisterOn(TzefReport &AReport) { AReport.RegisterDataSet(Name, this); }

}  // namespace zef::report
