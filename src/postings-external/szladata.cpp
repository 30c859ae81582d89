/*
 * Carries invoices and the master data they refer to from the database into an XML document, and
 * reads such a document back into rows. Both directions share the column tables of the section
 * functions: the queries feed fields by column name when writing, and the reader accepts just
 * those names. The writer builds the whole document in memory; storing and loading it, zipped or
 * plain, are separate functions working on bytes. The reader parses the document and its header on
 * construction, and converts the rows only when a caller walks a section.
 */
#include "szladata.h"

#include "feladasxmldoc.h"

#include "posting/feladasutils.h"

#include "common/zefcommonapp.h"
#include "zef/common/datetime.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>
#include <zip.h>

using zef::Variant;
using C = TSzlaDataColumn;

namespace {

// The marker takes the name or the whole path of the element that was looked for, such as
// idoszak/tol.
const QString kText = QStringLiteral("XML nem megfelelő szerkezetű! Hiányzó elem: \"%1\".");

// ---- the sections -------------------------------------------------------------------------

struct TSectionSql
{
  // Must equal the Name of one of the master sections: Build looks the section up by it and uses
  // the result without a further check.
  const char *Name;
  // Where a nested query has its own SZAMLAK alias, %2 stands for the same filter written for s2.
  // The filter may occur several times in a query, and its named parameters are still passed once.
  const char *Sql; // %1: the invoice filter
};

// Every master query takes the rows the filtered invoices refer to, in key order.
const TSectionSql kMasterSql[] = {
  {"orszag",
   "select o.ORSZAG_ID as ID, o.ORSZAG_KOD as KOD, o.MEGNEVEZES as NEV, o.EU from ORSZAGOK o "
   "where o.ORSZAG_ID in (select a.ORSZAG_ID from SZAMLAK s join SZAMLATETELEK t on t.SZAMLA_ID = s.SZAMLA_ID "
   "join AFAKULCSOK a on a.AFAKULCS_ID = t.AFAKULCS_ID where t.SAJAT = 1 and %1) "
   "or o.ORSZAG_ID in (select v.ORSZAG_ID from SZAMLAK s join PCIMVALTOZATOK v on v.PCIMVALTOZAT_ID = "
   "(select max(s2.PCIMVALTOZAT_ID) from SZAMLAK s2 where s2.PARTNER_ID = s.PARTNER_ID and %2) where %1) "
   "order by o.ORSZAG_ID"},
  {"fizmod",
   "select f.FIZETESIMOD_ID as ID, f.MEGNEVEZES as NEV, f.SZAMLARA, f.FIZHAT, f.KP, f.FIZETESIMODTIPUS_ID as TIPUS_ID "
   "from FIZETESIMODOK f where f.FIZETESIMOD_ID in (select s.FIZMOD_ID from SZAMLAK s where %1) "
   "or f.FIZETESIMOD_ID in (select p.FIZETESIMOD_ID from PARTNEREK p join SZAMLAK s on s.PARTNER_ID = p.PARTNER_ID where %1) "
   "order by f.FIZETESIMOD_ID"},
  {"penznem",
   "select d.PENZNEM_ID as ID, d.DEVIZANEM as KOD, d.PENZEGYSEG_NEVE as NEV from PENZNEMEK d "
   "where d.PENZNEM_ID in (select s.PENZNEM_ID from SZAMLAK s where %1) "
   "or d.PENZNEM_ID in (select b.PENZNEM_ID from PBANKSZAMLAK b join SZAMLAK s on s.P_BANKSZAMLA_ID = b.PBANKSZAMLA_ID where %1) "
   "or d.PENZNEM_ID in (select p.PENZNEM_ID from PARTNEREK p join SZAMLAK s on s.PARTNER_ID = p.PARTNER_ID where %1) "
   "order by d.PENZNEM_ID"},
  {"gyujtokod",
   "select g.GYUJTOKOD_ID as ID, g.TIPUS, g.GYUJTOKOD, g.MEGNEVEZES as NEV from GYUJTOKODOK g "
   "where g.GYUJTOKOD_ID in (select t.GYKOD_MUNKASZAM_ID from SZAMLAK s join SZAMLATETELEK t on t.SZAMLA_ID = s.SZAMLA_ID where t.SAJAT = 1 and %1) "
   "or g.GYUJTOKOD_ID in (select t.GYKOD_KOLTSEGHELY_ID from SZAMLAK s join SZAMLATETELEK t on t.SZAMLA_ID = s.SZAMLA_ID where t.SAJAT = 1 and %1) "
   "or g.GYUJTOKOD_ID in (select t.GYKOD_KOLTSEGVISELO_ID from SZAMLAK s join SZAMLATETELEK t on t.SZAMLA_ID = s.SZAMLA_ID where t.SAJAT = 1 and %1) "
   "order by g.GYUJTOKOD_ID"},
  {"besorolasirend",
   "select b.BESOROLASIREND_ID as ID, b.AZONOSITO, b.MEGNEVEZES_HU as NEV, b.VEGE from BESOROLASIRENDEK b "
   "where b.TIPUS = 0 and b.BESOROLASIREND_ID in (select t.BESOROLASIREND_ID from SZAMLAK s join SZAMLATETELEK t "
   "on t.SZAMLA_ID = s.SZAMLA_ID where t.SAJAT = 1 and %1) order by b.BESOROLASIREND_ID"},
  {"afakulcs",
   "select a.AFAKULCS_ID as ID, a.VEGE, a.MEGNEVEZES as NEV, a.SZAMLARA, a.KULCS, a.ORSZAG_ID from AFAKULCSOK a "
   "where a.AFAKULCS_ID in (select t.AFAKULCS_ID from SZAMLAK s join SZAMLATETELEK t on t.SZAMLA_ID = s.SZAMLA_ID "
   "where t.SAJAT = 1 and %1) order by a.AFAKULCS_ID"},
  // One row per partner, with the address of its latest invoice in the file.
  {"partner",
   "select p.PARTNER_ID as ID, p.NEV, p.ADOSZAM, p.EUADOSZAM, p.ADOZASIFORMA_ID, p.FKVSZ_VEVO, p.FKVSZ_SZALLITO, "
   "v.ORSZAG_ID as CIM_ORSZAG_ID, v.IRSZAM as CIM_IRSZAM, v.HELYSEG as CIM_HELYSEG, v.UTCA as CIM_UTCA, "
   "k.MEGNEVEZES as CIM_KOZTERJELLEG_NEV, v.HAZSZAM as CIM_HAZSZAM, v.EPULET as CIM_EPULET, "
   "v.LEPCSOHAZ as CIM_LEPCSOHAZ, v.EMELET as CIM_EMELET, v.AJTO as CIM_AJTO from PARTNEREK p "
   "left join PCIMVALTOZATOK v on v.PCIMVALTOZAT_ID = (select max(s2.PCIMVALTOZAT_ID) from SZAMLAK s2 "
   "where s2.PARTNER_ID = p.PARTNER_ID and %2) "
   "left join KOZTERJELLEGEK k on k.KOZTERJELLEG_ID = v.KOZTERJELLEG_ID "
   "where p.PARTNER_ID in (select s.PARTNER_ID from SZAMLAK s where %1) order by p.PARTNER_ID"},
  {"pbankszamla",
   "select b.PBANKSZAMLA_ID as ID, b.PARTNER_ID, b.BANK, b.BANKSZAMLASZAM_GIRO as BANKSZLA_GIRO, "
   "b.BANKSZAMLASZAM_IBAN as BANKSZLA_IBAN, b.SWIFTCODE, b.MEGNEVEZES as NEV, b.PENZNEM_ID from PBANKSZAMLAK b "
   "where b.PBANKSZAMLA_ID in (select s.P_BANKSZAMLA_ID from SZAMLAK s where %1) order by b.PBANKSZAMLA_ID"}};

// SZ_KEREKITES is payable less gross: 1000 payable on 998 gross gives 2. The original invoice
// number is looked up just for SZAMLAJELLEG_ID 2 and 3, and the link runs in two directions: with
// SZAMLAVERSION 1 the original points at this invoice, otherwise this invoice points at the
// original. For other invoices it is null and so is not written. Build relies on the order by
// SZAMLA_ID when it pairs invoices with items.
const char *const kInvoiceSql =
  "select s.SZAMLA_ID as ID, s.ARFOLYAM, s.ELOLEG, s.FORDITOTTAFA, s.HATAROZOTT, s.IRANY, s.PENZFORGALMI, "
  "s.SZAMLASZAM, s.SZ_ELTEROAFATELJIDO, s.SZ_FIZHAT, s.SZ_KELTE, s.SZ_TELJIDO, s.SZVT_TELJIDO1, s.SZVT_TELJIDO2, "
  "s.TETELTIZEDES, s.UTOLAGOSROGZITES, s.BRUTTO as SZ_BRUTTO, s.NETTO as SZ_NETTO, s.AFA as SZ_AFA, "
  "coalesce(s.FIZETENDO, 0) - coalesce(s.BRUTTO, 0) as SZ_KEREKITES, s.FIZMOD_ID, s.PARTNER_ID, s.PENZNEM_ID, "
  "s.P_BANKSZAMLA_ID, s.SZAMLAJELLEG_ID, s.SZAMLATIPUS_ID, "
  "case when s.SZAMLAJELLEG_ID in (2, 3) then "
  "  case when s.SZAMLAVERSION = 1 then (select first 1 e.SZAMLASZAM from SZAMLAK e where e.ELLENSZAMLA_ID = s.SZAMLA_ID "
  "    order by e.SZAMLA_ID) "
  "  else (select e.SZAMLASZAM from SZAMLAK e where e.SZAMLA_ID = s.ELLENSZAMLA_ID) end "
  "end as EREDETI_SZAMLASZAM "
  "from SZAMLAK s where %1 order by s.SZAMLA_ID";

// Ordered by invoice first, because Build walks this result in step with the invoices.
// BESOROLASIREND_ID goes through a subquery so that it becomes null unless TIPUS is 0; the master
// query exports only that type, and an item would otherwise refer to a row the document does not
// hold. The left join keeps items that have no product.
const char *const kItemSql =
  "select t.SZAMLA_ID, t.SZAMLATETEL_ID as ID, t.BRUTTO, t.NETTO, t.AFA, t.FKVSZ, t.B_SULY as BSULY, t.N_SULY as NSULY, "
  "t.MEGNEVEZES as NEV, p.FKVSZ as TERM_FKVSZ_ERTEKESITES, p.FKVSZ_KOLTSEG as TERM_FKVSZ_KOLTSEG, p.SZOLGALTATAS, "
  "case when t.ELOLEGSZAMLA_ID is not null then 1 end as ELOLEGSZAMLA, t.AFAKULCS_ID, "
  "(select b.BESOROLASIREND_ID from BESOROLASIRENDEK b where b.BESOROLASIREND_ID = t.BESOROLASIREND_ID and b.TIPUS = 0) "
  "  as BESOROLASIREND_ID, "
  "t.GYKOD_MUNKASZAM_ID as MUNKASZAM_ID, t.GYKOD_KOLTSEGHELY_ID as KOLTSEGHELY_ID, t.GYKOD_KOLTSEGVISELO_ID as KOLTSEGVISELO_ID "
  "from SZAMLAK s join SZAMLATETELEK t on t.SZAMLA_ID = s.SZAMLA_ID left join TERMEKEK p on p.TERMEK_ID = t.TERMEK_ID "
  "where t.SAJAT = 1 and %1 order by t.SZAMLA_ID, t.SZAMLATETEL_ID";

// The caller has already dropped null fields, so each branch may read its value directly.
// APrecision affects decimals alone, and a flag is true for any non-zero integer.
QString columnText(const zef::TzefField &AField, const TSzlaDataColumn &AColumn, int APrecision)
{
  switch (AColumn.Type) {
  case C::ctText: return TXMLDataUtils::StrToXml(AField.AsString());
  case C::ctInt: return TXMLDataUtils::Int32ToStr(AField.AsInteger());
  case C::ctBool: return TXMLDataUtils::BoolToStr(AField.AsInteger() != 0);
  case C::ctDecimal: return TXMLDataUtils::DecimalToStr(AField.AsCurrency(), APrecision);
  case C::ctDate: return TXMLDataUtils::DateToStr(AField.AsDateTime().ToQDate());
  }
  return QString();
}

// Writes one elem with its ID and a child for each column of the section that has a value. A
// column the query does not return is passed over without an error, so a query alias that differs
// from the column name loses that data silently. A missing ID field does raise, since the reader
// cannot take a row without one.
void writeRow(QString &AOut, const zef::TzefDataSet &ADS, const TSzlaDataSection &ASection, int APrecision,
              const QString &ATail = QString())
{
  const zef::TzefField *id = ADS.FindField(QStringLiteral("ID"));
  if (!id)
    ZEF_RAISE(zef::EZEFException, QStringLiteral("DEVELOP - Not found %1.ID field!").arg(QString::fromLatin1(ASection.Name)));
  AOut += QStringLiteral("<elem ID=\"%1\">").arg(id->AsInteger());
  for (const TSzlaDataColumn &c : ASection.Columns) {
    const zef::TzefField *f = ADS.FindField(QString::fromLatin1(c.Name));
    // Null is expressed by leaving the element out; readRow in turn stores no value for an absent
    // element.
    if (!f || f->IsNull())
      continue;
    const QString name = QString::fromLatin1(c.Name);
    AOut += QLatin1Char('<') + name + QLatin1Char('>') + columnText(*f, c, APrecision) + QStringLiteral("</") + name +
            QLatin1Char('>');
  }
  // The tail has to stay the last child: for invoices readRow takes the last element as the item
  // list, whatever its name.
  AOut += ATail + QStringLiteral("</elem>");
}

// Both values go into one arg call, so a value that itself contains a marker such as %1 is not
// expanded again.
QString el(const char *AName, const QString &AValue)
{
  return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(AName), TXMLDataUtils::StrToXml(AValue));
}

// ---- reading ------------------------------------------------------------------------------

xmlNodePtr child(xmlNodePtr AParent, const char *AName)
{
  // Looks at direct children only and returns the first match. A null parent gives null, which
  // lets callers pass on the result of an earlier search unchecked.
  for (xmlNodePtr n = AParent ? AParent->children : nullptr; n; n = n->next)
    if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST AName) == 0)
      return n;
  return nullptr;
}

QString text(xmlNodePtr ANode)
{
  // libxml2 returns an allocated copy here, which has to be released with xmlFree once it is
  // converted.
  xmlChar *c = xmlNodeGetContent(ANode);
  const QString s = QString::fromUtf8(reinterpret_cast<const char *>(c));
  xmlFree(c);
  return s;
}

// Walks the path one level at a time: idoszak/tol finds idoszak under the parent, then tol under
// that. Never returns null; the error names the full path and not the step that failed.
xmlNodePtr need(xmlNodePtr AParent, const char *APath)
{
  xmlNodePtr n = AParent;
  for (const QString &part : QString::fromLatin1(APath).split(QLatin1Char('/'))) {
    n = child(n, part.toLatin1().constData());
    if (!n)
      ZEF_RAISE(zef::EZEFException, kText.arg(QString::fromLatin1(APath)));
  }
  return n;
}

// A required date. Blank content and content that is no date raise different messages, so the
// trimmed text is tested for emptiness before it is parsed.
QDate needDate(xmlNodePtr AInfo, const char *APath)
{
  const QString t = text(need(AInfo, APath)).trimmed();
  if (t.isEmpty())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Nincs adat az elemben! Elem: \"%1\".").arg(QString::fromLatin1(APath)));
  QDate d;
  if (!TXMLDataUtils::TryStrToDate(t, d))
    ZEF_RAISE(zef::EZEFException,
              QStringLiteral("\"%1\" elem adata nem dátum érték formátumú! Adat: \"%2\"").arg(QString::fromLatin1(APath), t));
  return d;
}

// A missing element means false, matching Build, which writes only the kinds that are switched on.
// An element that is present must parse as a logical value.
bool flag(xmlNodePtr ASzamla, const char *AName)
{
  xmlNodePtr n = child(ASzamla, AName);
  if (!n)
    return false;
  bool v = false;
  const QString t = text(n).trimmed();
  if (!TXMLDataUtils::TryStrToBool(t, v))
    ZEF_RAISE(zef::EZEFException,
              QStringLiteral("\"%1\" elem adata nem logikai érték formátumú! Adat: \"%2\"").arg(QString::fromLatin1(AName), t));
  return v;
}

// Turns element text into a value of the column's type. Blank text becomes Null for every type but
// ctText, where it stays an empty string. Text longer than the column's Width is cut without an
// error: with width 3, EURO is read as EUR. A Width of 0 or less keeps the text whole.
Variant convert(const TSzlaDataColumn &AColumn, const QString &AText, const char *ASection)
{
  // Always leaves by exception, so the variables parsed below are returned only after a successful
  // conversion. The message names section and column and quotes the text as it was read.
  auto bad = [&] {
    ZEF_RAISE(zef::EZEFException, QStringLiteral("\"%1.%2\" elem adata nem megfelelő: \"%3\"")
                                    .arg(QString::fromLatin1(ASection), QString::fromLatin1(AColumn.Name), AText));
  };
  switch (AColumn.Type) {
  case C::ctText: return Variant(AColumn.Width > 0 ? AText.left(AColumn.Width) : AText);
  case C::ctInt: {
    if (AText.trimmed().isEmpty())
      return Variant::Null();
    int32_t v = 0;
    if (!TXMLDataUtils::TryStrToInt32(AText, v))
      bad();
    return Variant(v);
  }
  case C::ctBool: {
    if (AText.trimmed().isEmpty())
      return Variant::Null();
    bool v = false;
    if (!TXMLDataUtils::TryStrToBool(AText, v))
      bad();
    return Variant(v);
  }
  case C::ctDecimal: {
    if (AText.trimmed().isEmpty())
      return Variant::Null();
    zef::Currency v;
    if (!TXMLDataUtils::TryStrToDecimal(AText, v))
      bad();
    return Variant(v);
  }
  case C::ctDate: {
    if (AText.trimmed().isEmpty())
      return Variant::Null();
    QDate d;
    if (!TXMLDataUtils::TryStrToDate(AText, d))
      bad();
    return Variant(zef::TDateTime::FromQDate(d));
  }
  }
  return Variant::Null();
}

// Reads one elem into a row: its ID attribute, its columns, and with ALastIsItems its items. The
// items are read by the same function with the flag off, so the nesting ends after one level. For
// an invoice with the children SZAMLASZAM, PARTNER_ID and tetel, the first two become values and
// the third supplies Items.
TSzlaDataRow readRow(xmlNodePtr AElem, const TSzlaDataSection &ASection, bool ALastIsItems)
{
  TSzlaDataRow row;
  xmlChar *id = xmlGetProp(AElem, BAD_CAST "ID");
  const QString idText = id ? QString::fromUtf8(reinterpret_cast<const char *>(id)) : QString();
  if (id)
    xmlFree(id);
  // The ID is mandatory and must be a 32-bit integer, because other rows refer to this one by it.
  int32_t key = 0;
  if (!TXMLDataUtils::TryStrToInt32(idText, key))
    ZEF_RAISE(zef::EZEFException, QStringLiteral("XML nem megfelelő szerkezetű! Hiányzó attribútum \"%1\" elemben: \"%2\".")
                                    .arg(QStringLiteral("ID"), QString::fromLatin1(ASection.Name)));
  row.ID = key;
  // The item list is found before the columns are read, since the column loop has to skip it; it
  // would be refused there as an unknown field. It is recognised by position alone, so an invoice
  // needs its list element even when it has no items.
  xmlNodePtr last = nullptr;
  if (ALastIsItems)
    for (xmlNodePtr n = AElem->children; n; n = n->next)
      if (n->type == XML_ELEMENT_NODE)
        last = n;
  for (xmlNodePtr n = AElem->children; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE || n == last)
      continue;
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(n->name));
    const TSzlaDataColumn *col = nullptr;
    for (const TSzlaDataColumn &c : ASection.Columns)
      if (name == QLatin1String(c.Name))
        col = &c;
    // An unknown element stops the reading instead of being ignored. A column added to the written
    // document must therefore also be in the table of the program that reads it.
    if (!col)
      ZEF_RAISE(zef::EZEFException, QStringLiteral("Ismeretlen adatmező: \"%1.%2\"").arg(QString::fromLatin1(ASection.Name), name));
    const Variant v = convert(*col, text(n), ASection.Name);
    // Null is not stored, so callers see a blank number, flag or date just as they see an absent
    // one.
    if (!v.IsNull())
      row.Values.insert(name, v);
  }
  if (last)
    for (xmlNodePtr n = last->children; n; n = n->next)
      if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST "elem") == 0)
        row.Items << readRow(n, SzlaDataItemSection(), false);
  return row;
}

} // namespace

// The column names serve twice: as field names in the results of kMasterSql and as element names
// in the document, so a rename must be made in the query and here together. The widths take effect
// only on reading. The order of the sections in a written document comes from kMasterSql, not from
// this list. The list is built on the first call and the returned reference stays valid
// afterwards.
const std::vector<TSzlaDataSection> &SzlaDataMasterSections()
{
  static const std::vector<TSzlaDataSection> s = {
    {"orszag", QStringLiteral("Ország"), {{"KOD", C::ctText, 2}, {"NEV", C::ctText, 45}, {"EU", C::ctBool}}},
    {"fizmod", QStringLiteral("Fizetési mód"),
     {{"NEV", C::ctText, 20}, {"SZAMLARA", C::ctText, 20}, {"FIZHAT", C::ctInt}, {"KP", C::ctBool}, {"TIPUS_ID", C::ctInt}}},
    {"penznem", QStringLiteral("Pénznem"), {{"KOD", C::ctText, 3}, {"NEV", C::ctText, 15}}},
    {"gyujtokod", QStringLiteral("Gyűjtőkód"), {{"TIPUS", C::ctInt}, {"GYUJTOKOD", C::ctText, 10}, {"NEV", C::ctText, 80}}},
    {"besorolasirend", QStringLiteral("Besorolási rend"),
     {{"AZONOSITO", C::ctText, 20}, {"NEV", C::ctText, 300}, {"VEGE", C::ctDate}}},
    {"afakulcs", QStringLiteral("Áfakulcs"),
     {{"VEGE", C::ctDate}, {"NEV", C::ctText, 20}, {"SZAMLARA", C::ctText, 20}, {"KULCS", C::ctDecimal}, {"ORSZAG_ID", C::ctInt}}},
    {"partner", QStringLiteral("Partner"),
     {{"NEV", C::ctText, 100},          {"ADOSZAM", C::ctText, 13},       {"EUADOSZAM", C::ctText, 15},
      {"ADOZASIFORMA_ID", C::ctInt},    {"FKVSZ_VEVO", C::ctText, 15},    {"FKVSZ_SZALLITO", C::ctText, 15},
      {"CIM_ORSZAG_ID", C::ctInt},      {"CIM_IRSZAM", C::ctText, 10},    {"CIM_HELYSEG", C::ctText, 50},
      {"CIM_UTCA", C::ctText, 50},      {"CIM_KOZTERJELLEG_NEV", C::ctText, 20}, {"CIM_HAZSZAM", C::ctText, 10},
      {"CIM_EPULET", C::ctText, 10},    {"CIM_LEPCSOHAZ", C::ctText, 10}, {"CIM_EMELET", C::ctText, 10},
      {"CIM_AJTO", C::ctText, 10}}},
    {"pbankszamla", QStringLiteral("Partner bankszámla"),
     {{"PARTNER_ID", C::ctInt}, {"BANK", C::ctText, 70}, {"BANKSZLA_GIRO", C::ctText, 26}, {"BANKSZLA_IBAN", C::ctText, 40},
      {"SWIFTCODE", C::ctText, 11}, {"NEV", C::ctText, 40}, {"PENZNEM_ID", C::ctInt}}}};
  return s;
}

// The columns must match the aliases in kInvoiceSql. Partner, currency, payment method and bank
// account are held as IDs that refer to rows of the master sections. The item list is no column;
// readRow handles it apart.
const TSzlaDataSection &SzlaDataInvoiceSection()
{
  static const TSzlaDataSection s = {
    "szamla",
    QStringLiteral("Számla"),
    {{"ARFOLYAM", C::ctDecimal},       {"ELOLEG", C::ctBool},          {"FORDITOTTAFA", C::ctBool},
     {"HATAROZOTT", C::ctBool},        {"IRANY", C::ctInt},            {"PENZFORGALMI", C::ctBool},
     {"SZAMLASZAM", C::ctText, 30},    {"SZ_ELTEROAFATELJIDO", C::ctDate}, {"SZ_FIZHAT", C::ctDate},
     {"SZ_KELTE", C::ctDate},          {"SZ_TELJIDO", C::ctDate},      {"SZVT_TELJIDO1", C::ctDate},
     {"SZVT_TELJIDO2", C::ctDate},     {"TETELTIZEDES", C::ctInt},     {"UTOLAGOSROGZITES", C::ctBool},
     {"SZ_BRUTTO", C::ctDecimal},      {"SZ_NETTO", C::ctDecimal},     {"SZ_AFA", C::ctDecimal},
     {"SZ_KEREKITES", C::ctDecimal},   {"FIZMOD_ID", C::ctInt},        {"PARTNER_ID", C::ctInt},
     {"PENZNEM_ID", C::ctInt},         {"P_BANKSZAMLA_ID", C::ctInt},  {"SZAMLAJELLEG_ID", C::ctInt},
     {"SZAMLATIPUS_ID", C::ctInt},     {"EREDETI_SZAMLASZAM", C::ctText, 30}}};
  return s;
}

// Must match the aliases of kItemSql. ELOLEGSZAMLA is 1 or null in that query, so its element
// appears only on items that have an ELOLEGSZAMLA_ID. The section name is used in error messages,
// while Build writes the list's tag itself.
const TSzlaDataSection &SzlaDataItemSection()
{
  static const TSzlaDataSection s = {
    "tetel",
    QStringLiteral("Tétel"),
    {{"BRUTTO", C::ctDecimal},       {"NETTO", C::ctDecimal},     {"AFA", C::ctDecimal},
     {"FKVSZ", C::ctText, 15},       {"BSULY", C::ctDecimal},     {"NSULY", C::ctDecimal},
     {"NEV", C::ctText, 60},         {"TERM_FKVSZ_ERTEKESITES", C::ctText, 15}, {"TERM_FKVSZ_KOLTSEG", C::ctText, 15},
     {"SZOLGALTATAS", C::ctBool},    {"ELOLEGSZAMLA", C::ctInt},  {"AFAKULCS_ID", C::ctInt},
     {"BESOROLASIREND_ID", C::ctInt}, {"MUNKASZAM_ID", C::ctInt}, {"KOLTSEGHELY_ID", C::ctInt},
     {"KOLTSEGVISELO_ID", C::ctInt}}};
  return s;
}

// ---- writing ------------------------------------------------------------------------------

TSzlaDataWriter::TSzlaDataWriter(zef::TzefDatabaseController &AController, const TSzlaDataSelection &ASelection)
    : FController(AController), FSelection(ASelection)
{
}

// Builds the condition that every query of Build shares. Each column must carry the alias s,
// because Build derives the s2 form by text replacement, and the three parameters are bound there.
QString TSzlaDataWriter::InvoiceFilter() const
{
  QStringList types;
  // The position in this array gives the SZAMLATIPUS_ID, less one, so the order matters: with
  // Normal and Export chosen, the list becomes 1, 3.
  const bool sel[] = {FSelection.Normal, FSelection.EUFree, FSelection.Export, FSelection.Tavoli};
  for (int i = 0; i < 4; ++i)
    if (sel[i])
      types << QString::number(i + 1);
  // With no type chosen the list is 0, because an empty pair of brackets would not be valid SQL.
  QString f = QStringLiteral("s.CEG_ID = :CEG_ID and s.LEZARVA = 1 and s.SZAMLACSOPORT_ID = 1 and s.%1 between :TOL and :IG "
                             "and s.SZAMLATIPUS_ID in (%2)")
                .arg(FSelection.ByDelivery ? QStringLiteral("SZ_TELJIDO") : QStringLiteral("SZ_KELTE"),
                     types.isEmpty() ? QStringLiteral("0") : types.join(QStringLiteral(", ")));
  // A direction is filtered only when exactly one of the two is chosen; if both flags are equal,
  // no condition on IRANY is added.
  if (FSelection.Incoming != FSelection.Outgoing)
    f += FSelection.Incoming ? QStringLiteral(" and s.IRANY = 1") : QStringLiteral(" and s.IRANY = -1");
  return f;
}

// Returns false, with an empty document and no counts, when no invoice matches. ADocument is
// filled only at the very end, so it is still empty if a query fails or the user stops the run;
// ACounts may by then hold the sections already finished.
bool TSzlaDataWriter::Build(QByteArray &ADocument, QStringList &ACounts, const TProgress &AProgress)
{
  ADocument.clear();
  ACounts.clear();
  const QString filter = InvoiceFilter();
  // Replaces every occurrence of the letter s followed by a dot. This works as long as the filter
  // has that sequence nowhere but in its alias.
  const QString filter2 = QString(filter).replace(QStringLiteral("s."), QStringLiteral("s2."));
  const QStringList names{QStringLiteral("CEG_ID"), QStringLiteral("TOL"), QStringLiteral("IG")};
  const QList<Variant> values{Variant(int32_t(FSelection.CegID)), Variant(zef::TDateTime::FromQDate(FSelection.From)),
                              Variant(zef::TDateTime::FromQDate(FSelection.To))};
  auto run = [&](const QString &ASql) { return FController.ExecSQLResult(ASql, names, values); };
  auto progress = [&](const QString &AText) {
    // An empty callback is allowed and never stops the run. A callback that returns false ends it
    // through EAbort.
    if (AProgress && !AProgress(AText))
      ZEF_RAISE(zef::EAbort, QStringLiteral("Végrehajtást a felhasználó megszakította!"));
  };

  // The invoices are queried first because their number goes into the header, and because without
  // any the master queries need not run.
  zef::TzefDataSetPtr invoices = run(QString::fromLatin1(kInvoiceSql).arg(filter));
  FInvoiceCount = invoices->RecordCount();
  if (FInvoiceCount == 0)
    return false;

  QString out;
  // Only a guess at the size, to avoid repeated regrowth: 100 invoices reserve 204800 characters.
  // A longer document still grows as needed.
  out.reserve(FInvoiceCount * 2048);
  out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><adat version=\"1\"><info>");
  out += el("kuldo_program", PrgName) + el("kuldo_verzio", PrgVersion) + el("ceg", Company) + el("adoszam", VATNumber);
  out += QStringLiteral("<idoszak>") + el("tol", TXMLDataUtils::DateToStr(FSelection.From)) +
         el("ig", TXMLDataUtils::DateToStr(FSelection.To)) +
         el("mezo", FSelection.ByDelivery ? QStringLiteral("TELJIDO") : QStringLiteral("KELTE")) + QStringLiteral("</idoszak>");
  out += QStringLiteral("<szamla>");
  // These names must agree with the ones readInfo asks for. A kind that is off is left out, which
  // flag reads as false.
  const std::pair<const char *, bool> kinds[] = {{"bejovo", FSelection.Incoming}, {"kimeno", FSelection.Outgoing},
                                                 {"normal", FSelection.Normal},   {"eumentes", FSelection.EUFree},
                                                 {"export", FSelection.Export},   {"tavoli", FSelection.Tavoli}};
  for (const auto &[name, on] : kinds)
    if (on)
      out += el(name, QStringLiteral("true"));
  out += el("darab", QString::number(FInvoiceCount)) + QStringLiteral("</szamla></info>");

  for (const TSectionSql &q : kMasterSql) {
    const TSzlaDataSection *section = nullptr;
    for (const TSzlaDataSection &s : SzlaDataMasterSections())
      if (qstrcmp(s.Name, q.Name) == 0)
        section = &s;
    progress(QStringLiteral("Adat rögzítés: ") + section->Caption);
    // Both replacements cover every occurrence. The second pass also runs over the text put in by
    // the first, so the filter must not contain a marker itself.
    zef::TzefDataSetPtr ds = run(QString::fromLatin1(q.Sql).replace(QStringLiteral("%2"), filter2).replace(QStringLiteral("%1"), filter));
    const int count = ds->RecordCount();
    // An empty section gets neither an element nor a count line; the reader treats a missing
    // section as one without rows.
    if (count == 0)
      continue;
    out += QLatin1Char('<') + QString::fromLatin1(q.Name) + QLatin1Char('>');
    int n = 0;
    for (ds->First(); !ds->Eof(); ds->Next()) {
      // Reports at rows 15, 30, 45 and so on, which also gives the user a chance to stop within a
      // long section.
      if (++n % 15 == 0)
        progress(QStringLiteral("Adat rögzítés: %1.  %2 / %3").arg(section->Caption).arg(n).arg(count));
      writeRow(out, *ds, *section, 4);
    }
    out += QStringLiteral("</") + QString::fromLatin1(q.Name) + QLatin1Char('>');
    ACounts << QStringLiteral("- %1:  %2 darab.").arg(section->Caption).arg(count);
  }

  // The invoices with their own items (read once, in invoice order).
  progress(QStringLiteral("Adat rögzítés: Számla"));
  // All items come from one query and are merged with the invoices in a single pass. For invoices
  // 5 and 8 with items of 5, 5 and 8, the first round takes two items and leaves the cursor on the
  // third. This needs both results in ascending SZAMLA_ID order.
  zef::TzefDataSetPtr items = run(QString::fromLatin1(kItemSql).arg(filter));
  items->First();
  out += QStringLiteral("<szamla>");
  int n = 0;
  for (invoices->First(); !invoices->Eof(); invoices->Next()) {
    if (++n % 15 == 0)
      progress(QStringLiteral("Adat rögzítés: Számla.  %1 / %2").arg(n).arg(FInvoiceCount));
    const zef::TzefField *id = invoices->FindField(QStringLiteral("ID"));
    if (!id || !items->FindField(QStringLiteral("ID")))
      ZEF_RAISE(zef::EZEFException, QStringLiteral("DEVELOP - Not found Szamla.ID or Tetel.ID field!"));
    const int key = id->AsInteger();
    const zef::TzefField *dec = invoices->FindField(QStringLiteral("TETELTIZEDES"));
    // At least four decimals, more if the invoice asks for them: TETELTIZEDES 2 or null gives 4,
    // and 6 gives 6. The same precision is used for the invoice's own amounts and its items.
    const int precision = std::max(4, dec && !dec->IsNull() ? int(dec->AsInteger()) : 0);
    // Written even when the invoice has no items, because the reader takes the last element of an
    // invoice as its list.
    QString tail = QStringLiteral("<tetel>");
    // Passes over items whose invoice is not in the invoice result; without this the cursor would
    // stay on them and all later invoices would get no items.
    while (!items->Eof() && items->FieldByName(QStringLiteral("SZAMLA_ID")).AsInteger() < key)
      items->Next();
    while (!items->Eof() && items->FieldByName(QStringLiteral("SZAMLA_ID")).AsInteger() == key) {
      writeRow(tail, *items, SzlaDataItemSection(), precision);
      items->Next();
    }
    tail += QStringLiteral("</tetel>");
    writeRow(out, *invoices, SzlaDataInvoiceSection(), precision, tail);
  }
  out += QStringLiteral("</szamla></adat>");
  ACounts << QStringLiteral("- Számla:  %1 darab.").arg(FInvoiceCount);
  // The last point at which the user can stop before the document is handed to the caller.
  progress(QStringLiteral("Adat rögzítés: Számla"));
  ADocument = out.toUtf8();
  return true;
}

// ---- files --------------------------------------------------------------------------------

QString SzlaDataArchiveComment()
{
  using namespace zef::common::app;
  return QStringLiteral("Számlaadatok átadása könyveléshez.\r\n\r\n") + GetAppTitle() + QStringLiteral("\r\n") +
         GetAppCopyright() + QStringLiteral("\r\n") + GetAppWebAddress();
}

// Writes the document as it is, or as the single entry of a zip archive. The archive is assembled
// completely in memory first, so the target is touched only after compression has succeeded.
void SzlaDataStore(const QString &AFileName, const QByteArray &ADocument, bool ACompressed)
{
  QByteArray bytes = ADocument;
  if (ACompressed) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t *src = zip_source_buffer_create(nullptr, 0, 0, &err);
    // Takes a second reference. The archive owns one and gives it up in zip_close; the one held by
    // guard keeps the buffer alive so that the finished bytes can be read afterwards.
    zip_source_keep(src);
    std::unique_ptr<zip_source_t, void (*)(zip_source_t *)> guard(src, zip_source_free);
    zip_t *za = zip_open_from_source(src, ZIP_TRUNCATE, &err);
    if (!za)
      ZEF_RAISE(zef::EZEFException, QString::fromUtf8(zip_error_strerror(&err)));
    // Only the last extension is replaced: adat.v1.zip holds the entry adat.v1.xml.
    const QString entry = QFileInfo(AFileName).completeBaseName() + QStringLiteral(".xml");
    // The last argument 0 means that libzip neither copies nor frees the data. It is read during
    // zip_close, so ADocument must stay unchanged until then.
    zip_source_t *file = zip_source_buffer(za, ADocument.constData(), zip_uint64_t(ADocument.size()), 0);
    const zip_int64_t at = zip_file_add(za, entry.toUtf8().constData(), file, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (at < 0) {
      // The archive takes over the source only when the add succeeds; after a failure it still has
      // to be freed here.
      zip_source_free(file);
      zip_discard(za);
      ZEF_RAISE(zef::EZEFException, QStringLiteral("A tömörített fájl nem hozható létre."));
    }
    zip_set_file_compression(za, zip_uint64_t(at), ZIP_CM_DEFLATE, 9);
    const QByteArray comment = SzlaDataArchiveComment().toUtf8();
    // The zip format keeps the comment's length in 16 bits, so the text must stay within 65535
    // bytes of UTF-8.
    zip_set_archive_comment(za, comment.constData(), zip_uint16_t(comment.size()));
    if (zip_close(za) != 0) {
      // A failed zip_close leaves the archive open, so it must be discarded explicitly.
      zip_discard(za);
      ZEF_RAISE(zef::EZEFException, QStringLiteral("A tömörített fájl nem hozható létre."));
    }
    // The finished archive is in the buffer only after zip_close. Seeking to the end gives its
    // size, and the position then goes back to the start for the read.
    zip_source_open(src);
    zip_source_seek(src, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(src);
    zip_source_seek(src, 0, SEEK_SET);
    bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
    zip_source_read(src, bytes.data(), zip_uint64_t(size));
    zip_source_close(src);
  }
  // Written beside the target and renamed: a failed write leaves no half file.
  QSaveFile f(AFileName);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("A fájl nem írható: %1").arg(AFileName));
}

// Decides by content, not by file extension: what opens as a zip archive yields its first entry,
// and anything else is returned unchanged. An archive without entries, or whose first entry cannot
// be opened, gives an empty array, which the caller has to expect. Missing or unreadable files
// raise.
QByteArray SzlaDataLoad(const QString &AFileName)
{
  QFile f(AFileName);
  if (!f.exists())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("A kiválasztott fájl nem található!"));
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(zef::EZEFException, QStringLiteral("A fájl nem olvasható: %1").arg(AFileName));
  const QByteArray bytes = f.readAll();
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t *src = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
  zip_t *za = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
  if (!za) {
    // A failed open leaves the source with the caller; after a successful one it belongs to the
    // archive and must not be freed here.
    if (src)
      zip_source_free(src);
    return bytes; // not an archive: the file is the document
  }
  // Declared after bytes, so the archive is closed before the memory it reads from is released.
  std::unique_ptr<zip_t, int (*)(zip_t *)> guard(za, zip_close);
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_get_num_entries(za, 0) < 1 || zip_stat_index(za, 0, 0, &st) != 0)
    return QByteArray();
  zip_file_t *zf = zip_fopen_index(za, 0, 0);
  if (!zf)
    return QByteArray();
  QByteArray out(qsizetype(st.size), Qt::Uninitialized);
  const zip_int64_t got = zip_fread(zf, out.data(), st.size);
  zip_fclose(zf);
  // zip_fread returns -1 on an error and may return fewer bytes than asked for; both cases end
  // here, so no partial document is passed on.
  if (got != zip_int64_t(st.size))
    ZEF_RAISE(zef::EZEFException, QStringLiteral("A tömörített fájl nem olvasható: %1").arg(AFileName));
  return out;
}

// ---- the reader ---------------------------------------------------------------------------

bool SzlaDataWellFormed(const QByteArray &ADocument)
{
  // Tests whether the bytes parse as XML, not whether the expected elements are there. Parser
  // messages are suppressed and the tree is dropped at once; afterwards the pointer is only
  // compared with null.
  xmlDocPtr doc = xmlReadMemory(ADocument.constData(), int(ADocument.size()), nullptr, "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc)
    xmlFreeDoc(doc);
  return doc != nullptr;
}

// Parses the document and reads its header, so an object that exists has a root and a complete
// info part. If parsing fails, peDetailed reports the parser's first error, and otherwise the
// message names the missing adat element. The rows are not examined here; faults in them surface
// when a section is walked.
TSzlaDataFile::TSzlaDataFile(const QByteArray &ADocument, TParseError AParseError)
{
  TFeladasXMLError first;
  xmlDocPtr doc = FeladasXMLRead(ADocument, "UTF-8", XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOWARNING, first);
  if (!doc && AParseError == TParseError::peDetailed)
    ZEF_RAISE(EORVENAException, first.Text(ADocument));
  if (!doc)
    ZEF_RAISE(zef::EZEFException, kText.arg(QStringLiteral("adat")));
  FDoc = doc;
  try {
    readInfo();
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the tree has to be
    // freed here.
    xmlFreeDoc(doc);
    FDoc = nullptr;
    throw;
  }
}

// The texts, the period and the count are required and raise when their element is absent; the six
// kind flags may be missing. The version attribute must also be present.
void TSzlaDataFile::readInfo()
{
  xmlNodePtr root = xmlDocGetRootElement(static_cast<xmlDocPtr>(FDoc));
  if (!root || xmlStrcmp(root->name, BAD_CAST "adat") != 0)
    ZEF_RAISE(zef::EZEFException, kText.arg(QStringLiteral("adat")));
  xmlChar *version = xmlGetProp(root, BAD_CAST "version");
  if (!version)
    ZEF_RAISE(zef::EZEFException, QStringLiteral("XML nem megfelelő szerkezetű! Hiányzó attribútum \"%1\" elemben: \"%2\".")
                                    .arg(QStringLiteral("version"), QStringLiteral("adat")));
  FInfo.XmlVersion = TXMLDataUtils::StrToInt32(QString::fromUtf8(reinterpret_cast<const char *>(version)), 1);
  // Released before the calls to need, which can raise and would otherwise leak it.
  xmlFree(version);
  xmlNodePtr info = need(root, "info");
  FInfo.PrgName = text(need(info, "kuldo_program"));
  FInfo.PrgVersion = text(need(info, "kuldo_verzio"));
  FInfo.Company = text(need(info, "ceg"));
  FInfo.VATNumber = text(need(info, "adoszam"));
  FInfo.BeginOf = needDate(info, "idoszak/tol");
  FInfo.EndOf = needDate(info, "idoszak/ig");
  FInfo.FieldName = text(need(info, "idoszak/mezo")).trimmed();
  // This szamla belongs to info and describes the selection. The element of the same name directly
  // under the root holds the invoices.
  xmlNodePtr szamla = need(info, "szamla");
  FInfo.Incoming = flag(szamla, "bejovo");
  FInfo.Outgoing = flag(szamla, "kimeno");
  FInfo.Normal = flag(szamla, "normal");
  FInfo.EUFree = flag(szamla, "eumentes");
  FInfo.Export = flag(szamla, "export");
  FInfo.Tavoli = flag(szamla, "tavoli");
  FInfo.Count = TXMLDataUtils::StrToInt32(text(need(szamla, "darab")), -1);
}

TSzlaDataFile::~TSzlaDataFile()
{
  if (FDoc)
    xmlFreeDoc(static_cast<xmlDocPtr>(FDoc));
}

// The rows hold converted copies and no pointers into the tree, so they can outlive this object.
// An unknown section name gives an empty list.
QList<TSzlaDataRow> TSzlaDataFile::Section(const char *AName) const
{
  QList<TSzlaDataRow> rows;
  ForEachRow(AName, [&](const TSzlaDataRow &ARow) { rows << ARow; });
  return rows;
}

namespace {

// The root's section of that name (for "szamla" the root's own, not info's: the last one).
xmlNodePtr rootSection(void *ADoc, const char *AName)
{
  xmlNodePtr n = nullptr;
  // The root is not tested for null because the constructor has already refused a document without
  // one.
  for (xmlNodePtr c = xmlDocGetRootElement(static_cast<xmlDocPtr>(ADoc))->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST AName) == 0)
      n = c;
  return n;
}

// Counts without converting anything, so rows that readRow would refuse are included. A null
// section counts as 0.
int countElems(xmlNodePtr ASection)
{
  int n = 0;
  for (xmlNodePtr e = ASection ? ASection->children : nullptr; e; e = e->next)
    if (e->type == XML_ELEMENT_NODE && xmlStrcmp(e->name, BAD_CAST "elem") == 0)
      ++n;
  return n;
}

} // namespace

// Holds all invoices with their items in memory at once; ForEachInvoice keeps only one at a time.
QList<TSzlaDataRow> TSzlaDataFile::Invoices() const
{
  QList<TSzlaDataRow> rows;
  ForEachInvoice([&](const TSzlaDataRow &ARow) { rows << ARow; });
  return rows;
}

// Each invoice is converted just before it is handed over. If the third one is faulty, AProc has
// already received the first two when the exception comes, so a caller that stores rows must be
// able to undo them.
void TSzlaDataFile::ForEachInvoice(const std::function<void(const TSzlaDataRow &)> &AProc) const
{
  xmlNodePtr n = rootSection(FDoc, "szamla");
  for (xmlNodePtr e = n ? n->children : nullptr; e; e = e->next)
    if (e->type == XML_ELEMENT_NODE && xmlStrcmp(e->name, BAD_CAST "elem") == 0)
      AProc(readRow(e, SzlaDataInvoiceSection(), true));
}

// The number of elements really present, whereas the Count in the header is only what the sender
// stated.
int TSzlaDataFile::InvoiceCount() const
{
  return countElems(rootSection(FDoc, "szamla"));
}

// Takes any element name under the root, also one outside the master sections, and gives 0 when
// there is none.
int TSzlaDataFile::SectionCount(const char *AName) const
{
  return countElems(child(xmlDocGetRootElement(static_cast<xmlDocPtr>(FDoc)), AName));
}

// Serves the master sections only: for another name, szamla included, it returns without calling
// AProc, as it does for a section absent from the document. As with invoices, rows before a faulty
// one have already been delivered when the error is raised.
void TSzlaDataFile::ForEachRow(const char *AName, const std::function<void(const TSzlaDataRow &)> &AProc) const
{
  const TSzlaDataSection *section = nullptr;
  for (const TSzlaDataSection &s : SzlaDataMasterSections())
    if (qstrcmp(s.Name, AName) == 0)
      section = &s;
  if (!section)
    return;
  xmlNodePtr n = child(xmlDocGetRootElement(static_cast<xmlDocPtr>(FDoc)), AName);
  for (xmlNodePtr e = n ? n->children : nullptr; e; e = e->next)
    if (e->type == XML_ELEMENT_NODE && xmlStrcmp(e->name, BAD_CAST "elem") == 0)
      AProc(readRow(e, *section, false));
}
