/*
 * Exports a firm's closed invoices to an XML file laid out by the embedded invoice schema, chosen
 * either by date interval or by year and number range. One SQL text built from two halves,
 * ordinary invoices and self-billed ones, serves both modes: the interval lines of the other mode
 * are cut out by their markers. The same conditions are then reused for the line query and the tax
 * summary query, so all three datasets cover the same invoices. Export runs the queries, ties the
 * two details to the current invoice, maps columns to element paths and lets the exporter write
 * the file. Check holds the limits on the parameters and is run separately by the caller.
 */
#include "szamlaxmlexport.h"

#include "zef/common/datetime.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbxmlexporter.h"

#include <QFile>
#include <QSaveFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using zef::TFieldItem;
using zef::TTableItem;
using zef::Variant;

namespace {

// The issuer's or the customer's columns of one half: the firm (its row and the site
// version of the invoice) or the partner (its versions on the invoice).
QString firmColumns(const QString &P)
{
  // The site version is preferred as a whole: the test is whether its row was joined, not whether
  // the single column is filled. An empty door in the version therefore stays empty and is not
  // taken from the current site. A filled VALLIGSZAM marks a sole proprietor, and only then is the
  // firm's name repeated in EV_NEV.
  return QStringLiteral(
           "C.ADOSZAM as %1ADOSZAM, C.EUADOSZAM as %1KOZADOSZAM, iif(C.ADOZASIFORMA_ID in (3, 4), 1, 0) as %1KISADOZO, "
           "cast(C.CEGNEV as varchar(100)) as %1NEV, "
           "iif(TV.TELEPHELYVALTOZAT_ID is null, T.IRSZAM, TV.IRSZAM) as %1IRSZAM, "
           "iif(TV.TELEPHELYVALTOZAT_ID is null, T.HELYSEG, TV.HELYSEG) as %1TELEPULES, "
           "iif(TV.TELEPHELYVALTOZAT_ID is null, T.UTCA, TV.UTCA) as %1KOZTER_NEV, CK.MEGNEVEZES as %1KOZTER_JELLEG, "
           "iif(TV.TELEPHELYVALTOZAT_ID is null, T.HAZSZAM, TV.HAZSZAM) as %1HAZSZAM, "
           "iif(TV.TELEPHELYVALTOZAT_ID is null, T.EPULET, TV.EPULET) as %1EPULET, "
           "iif(TV.TELEPHELYVALTOZAT_ID is null, T.LEPCSOHAZ, TV.LEPCSOHAZ) as %1LEPCSOHAZ, "
           "iif(TV.TELEPHELYVALTOZAT_ID is null, T.EMELET, TV.EMELET) as %1SZINT, "
           "iif(TV.TELEPHELYVALTOZAT_ID is null, T.AJTO, TV.AJTO) as %1AJTO, "
           "iif(C.VALLIGSZAM is null, 0, 1) as %1EV, cast(C.VALLIGSZAM as varchar(15)) as %1EV_SZAM, "
           "cast(iif(C.VALLIGSZAM is null, null, C.CEGNEV) as varchar(100)) as %1EV_NEV, "
           "cast(CB.BANKSZAMLASZAM_GIRO as varchar(40)) as %1BANKSZLA")
    .arg(P);
}

// Gives the same columns in the same order as firmColumns, because the two change places between
// the halves and a union matches columns by position. A column added to one must be added to the
// other at the same place. What is not kept for partners is a constant 0 or a typed null.
QString partnerColumns(const QString &P)
{
  return QStringLiteral(
           "iif(PV.PARTNERVALTOZAT_ID is null, P.ADOSZAM, PV.ADOSZAM) as %1ADOSZAM, "
           "iif(PV.PARTNERVALTOZAT_ID is null, P.EUADOSZAM, PV.EUADOSZAM) as %1KOZADOSZAM, 0 as %1KISADOZO, "
           "cast(iif(PV.PARTNERVALTOZAT_ID is null, P.NEV, PV.NEV) as varchar(100)) as %1NEV, "
           "iif(PCV.PCIMVALTOZAT_ID is null, PC.IRSZAM, PCV.IRSZAM) as %1IRSZAM, "
           "iif(PCV.PCIMVALTOZAT_ID is null, PC.HELYSEG, PCV.HELYSEG) as %1TELEPULES, "
           "iif(PCV.PCIMVALTOZAT_ID is null, PC.UTCA, PCV.UTCA) as %1KOZTER_NEV, PK.MEGNEVEZES as %1KOZTER_JELLEG, "
           "iif(PCV.PCIMVALTOZAT_ID is null, PC.HAZSZAM, PCV.HAZSZAM) as %1HAZSZAM, "
           "iif(PCV.PCIMVALTOZAT_ID is null, PC.EPULET, PCV.EPULET) as %1EPULET, "
           "iif(PCV.PCIMVALTOZAT_ID is null, PC.LEPCSOHAZ, PCV.LEPCSOHAZ) as %1LEPCSOHAZ, "
           "iif(PCV.PCIMVALTOZAT_ID is null, PC.EMELET, PCV.EMELET) as %1SZINT, "
           "iif(PCV.PCIMVALTOZAT_ID is null, PC.AJTO, PCV.AJTO) as %1AJTO, "
           "0 as %1EV, cast(null as varchar(15)) as %1EV_SZAM, cast(null as varchar(100)) as %1EV_NEV, "
           "cast(PB.BANKSZAMLASZAM_GIRO as varchar(40)) as %1BANKSZLA")
    .arg(P);
}

// One half of the union. The firm keeps no fiscal representative, so its columns are
// empty and "kepviselo" never appears.
QString half(bool ASelf)
{
  // In the self-billed half the roles turn: the partner fills the KIB_ (issuer) columns and the
  // firm the VEVO_ (customer) ones.
  const QString cond = ASelf ? QStringLiteral("S.IRANY = 1 and S.ONSZAMLA = 1") : QStringLiteral("S.IRANY = -1 and S.ONSZAMLA = 0");
  // Each marker opens a line of its own in the SQL below and is a valid SQL comment, so the text
  // runs whether the line is kept or cut back. Line breaks there are part of the mechanism: a
  // condition moved to another line would be kept or cut with that line.
  const QString date = ASelf ? QStringLiteral("/*SelfDate=*/") : QStringLiteral("/*BaseDate=*/");
  const QString snum = ASelf ? QStringLiteral("/*SelfSNum=*/") : QStringLiteral("/*BaseSNum=*/");
  // The self-billed half tests only the parameter, so it yields rows for type 5 and none for other
  // types. This condition sits on the number line, so it is cut together with it: an export by
  // date takes every invoice type.
  const QString typeCond = ASelf ? QStringLiteral(":SZAMLATIPUS = 5") : QStringLiteral("S.SZAMLATIPUS_ID = :SZAMLATIPUS");
  // An unset date falls back to 1900-01-01 or 2900-01-01, which leaves that end of the interval
  // open. The partner and the currency are inner joins, so an invoice needs both to appear; sites,
  // versions, bank accounts and payment modes are left joins and may be missing. The six texts go
  // in with a single arg call, so nothing inside an inserted text is taken for a placeholder.
  return QStringLiteral(
           "select S.SZAMLA_ID, S.SZAMLASZAM, case S.SZAMLAJELLEG_ID when 2 then 4 when 3 then 3 else 1 end as SZLATIPUS, "
           "S.SZ_KELTE, S.SZ_TELJIDO, %1, %2, "
           "cast(null as varchar(20)) as PK_ADOSZAM, cast(null as varchar(100)) as PK_NEV, "
           "cast(null as varchar(10)) as PK_IRSZAM, cast(null as varchar(50)) as PK_TELEPULES, "
           "cast(null as varchar(50)) as PK_KOZTER_NEV, cast(null as varchar(20)) as PK_KOZTER_JELLEG, "
           "cast(null as varchar(10)) as PK_HAZSZAM, cast(null as varchar(10)) as PK_EPULET, "
           "cast(null as varchar(10)) as PK_LEPCSOHAZ, cast(null as varchar(10)) as PK_SZINT, cast(null as varchar(10)) as PK_AJTO, "
           // A storno or correction names its original in either way of linking the two.
           "case when S.SZAMLAJELLEG_ID in (2, 3) then "
           "  case when S.SZAMLAVERSION = 1 then (select first 1 E.SZAMLASZAM from SZAMLAK E where E.ELLENSZAMLA_ID = S.SZAMLA_ID "
           "    order by E.SZAMLA_ID) "
           "  else (select E.SZAMLASZAM from SZAMLAK E where E.SZAMLA_ID = S.ELLENSZAMLA_ID) end "
           "end as EREDETISORSZAM, "
           "S.PENZFORGALMI, S.ONSZAMLA, S.FORDITOTTAFA, iif(S.ADOMENTESSEGIOK_ID is null, 0, 1) as ADOMENTES_HIV, S.SZ_FIZHAT, "
           "F.SZAMLARA as FIZMOD, PN.DEVIZANEM, cast('papír alapon továbbított számla' as varchar(40)) as SZLAFORMA, "
           "S.NETTO, S.AFA, S.BRUTTO, "
           "(select min(L.KULONBOZETI_ADOZAS) from SZAMLATETELEK L where L.SZAMLA_ID = S.SZAMLA_ID and L.SAJAT = 1) "
           "  as KULONBOZETI_ADOZAS "
           "from SZAMLAK S join CEGEK C on C.CEG_ID = S.CEG_ID join PENZNEMEK PN on PN.PENZNEM_ID = S.PENZNEM_ID "
           "left join FIZETESIMODOK F on F.FIZETESIMOD_ID = S.FIZMOD_ID "
           "left join CEGBANKSZAMLAK CB on CB.CEGBANKSZAMLA_ID = S.CEGBANKSZAMLA_ID "
           "left join TELEPHELYEK T on T.TELEPHELY_ID = S.TELEPHELY_ID "
           "left join TELEPHELYVALTOZATOK TV on TV.TELEPHELYVALTOZAT_ID = S.TELEPHELYVALTOZAT_ID "
           "left join KOZTERJELLEGEK CK on CK.KOZTERJELLEG_ID = iif(TV.TELEPHELYVALTOZAT_ID is null, T.KOZTERJELLEG_ID, TV.KOZTERJELLEG_ID) "
           "join PARTNEREK P on P.PARTNER_ID = S.PARTNER_ID "
           "left join PARTNERVALTOZATOK PV on PV.PARTNERVALTOZAT_ID = S.PARTNERVALTOZAT_ID "
           "left join PBANKSZAMLAK PB on PB.PBANKSZAMLA_ID = S.P_BANKSZAMLA_ID "
           "left join PCIMEK PC on PC.PCIM_ID = S.PCIM_ID "
           "left join PCIMVALTOZATOK PCV on PCV.PCIMVALTOZAT_ID = S.PCIMVALTOZAT_ID "
           "left join KOZTERJELLEGEK PK on PK.KOZTERJELLEG_ID = iif(PCV.PCIMVALTOZAT_ID is null, PC.KOZTERJELLEG_ID, PCV.KOZTERJELLEG_ID) "
           "where S.CEG_ID = :CURRENT_CEG_ID and S.LEZARVA = 1 and S.SZAMLACSOPORT_ID = 1 and %3\n"
           "%4 and S.SZ_KELTE between coalesce(cast(:DATUM1 as date), date '1900-01-01') and "
           "coalesce(cast(:DATUM2 as date), date '2900-01-01')\n"
           "%5 and S.EV = :CURRENT_YEAR and S.SORSZAM between :SORSZAM1 and :SORSZAM2 and %6\n")
    .arg(ASelf ? partnerColumns(QStringLiteral("KIB_")) : firmColumns(QStringLiteral("KIB_")),
         ASelf ? firmColumns(QStringLiteral("VEVO_")) : partnerColumns(QStringLiteral("VEVO_")), cond, date, snum, typeCond);
}

// The interval lines of the mode not chosen are cut back to their marker.
QString cutMarkers(QString ASql, bool AByNumber)
{
  const QStringList cut = AByNumber ? QStringList{QStringLiteral("/*BaseDate=*/"), QStringLiteral("/*SelfDate=*/")}
                                    : QStringList{QStringLiteral("/*BaseSNum=*/"), QStringLiteral("/*SelfSNum=*/")};
  QStringList lines = ASql.split(QLatin1Char('\n'));
  for (QString &l : lines)
    for (const QString &m : cut)
      if (l.startsWith(m))
        l = m;
  return lines.join(QLatin1Char('\n'));
}

// The conditions of both halves for the detail queries (alias S for the invoice).
QString invoiceCondition(bool AByNumber)
{
  // Takes the conditions out of the invoice SQL instead of repeating them, so a changed filter
  // reaches the detail queries by itself. That works only while the where clause of half refers to
  // no alias but S.
  auto one = [&](bool ASelf) {
    const QString sql = cutMarkers(half(ASelf), AByNumber);
    // The search text includes "S.CEG_ID" because the subqueries in the select list have where
    // clauses of their own earlier in the text. The 6 skips "where " and leaves the bare
    // conditions.
    QString where = sql.mid(sql.indexOf(QStringLiteral("where S.CEG_ID")) + 6);
    where.replace(QRegularExpression(QStringLiteral("/\\*[A-Za-z]+=\\*/")), QString());
    return QStringLiteral("(") + where.simplified() + QStringLiteral(")");
  };
  // The outer brackets are needed: the detail queries put "T.SAJAT = 1 and" in front, which would
  // otherwise bind to the first half only.
  return QStringLiteral("(") + one(false) + QStringLiteral(" or ") + one(true) + QStringLiteral(")");
}

// The tax rate to report: 0 on a reverse-charge invoice (FORDITOTTAFA) or one of type 2, whatever
// rate the line carries. The query using it must have the aliases S and A, and a grouped query
// must group by all three columns read here.
QString kulcs()
{
  return QStringLiteral("case when S.FORDITOTTAFA = 1 or S.SZAMLATIPUS_ID = 2 then 0 else A.KULCS end");
}

// Picks the parameters that occur in the SQL, each once however often it is used, in the order of
// ANames. It is a plain substring search, so no name in the list may be the beginning of another:
// a "DATUM" beside "DATUM1" would be found in ":DATUM1".
QStringList usedNames(const QString &ASql, const QStringList &ANames)
{
  QStringList used;
  for (const QString &n : ANames)
    if (ASql.contains(QLatin1Char(':') + n))
      used << n;
  return used;
}

// Turns the 0/1 columns of the SQL into booleans for the XML. Only 1 becomes true, any other
// number false; a null stays null and a value that is already boolean is left alone.
void booleanFromInteger(TFieldItem &, Variant &AValue)
{
  if (AValue.IsNull() || AValue.IsEmpty() || AValue.Type() == zef::varBoolean)
    return;
  AValue = Variant(AValue.AsInteger() == 1);
}

// Pads a postal code under four characters with asterisks on the right, so "12" becomes "12**".
// Longer codes pass unchanged and a missing one stays missing.
void postalCode(TFieldItem &, Variant &AValue)
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return;
  const QString s = AValue.AsString();
  if (s.size() < 4)
    AValue = Variant(s.leftJustified(4, QLatin1Char('*')));
}

// Drops a customer tax number with fewer than eight characters after trimming: "1234567" becomes
// null, "12345678" is kept as it stands. It is attached to the customer's field alone; the
// issuer's number goes out unaltered.
void customerTaxNumber(TFieldItem &, Variant &AValue)
{
  if (!AValue.IsNull() && !AValue.IsEmpty() && AValue.AsString().trimmed().size() < 8)
    AValue = Variant::Null();
}

// Puts a single dot in place of a missing or blank unit of measure, so the element has content.
void unit(TFieldItem &, Variant &AValue)
{
  if (AValue.IsNull() || AValue.IsEmpty() || AValue.AsString().trimmed().isEmpty())
    AValue = Variant(QStringLiteral("."));
}

// Maps the nine address columns of one party. With ADs "KIB_" and the issuer's path, the column
// KIB_IRSZAM goes to szamlak/szamla/szamlakibocsato/cim/iranyitoszam. The column endings must
// match the aliases built in firmColumns, partnerColumns and the PK_ part of half.
void address(TTableItem &AItem, const QString &ADs, const QString &APath)
{
  const std::pair<const char *, const char *> parts[] = {
    {"IRSZAM", "iranyitoszam"}, {"TELEPULES", "telepules"}, {"KOZTER_NEV", "kozterulet_neve"},
    {"KOZTER_JELLEG", "kozterulet_jellege"}, {"HAZSZAM", "hazszam"}, {"EPULET", "epulet"},
    {"LEPCSOHAZ", "lepcsohaz"}, {"SZINT", "szint"}, {"AJTO", "ajto"}};
  for (const auto &[field, element] : parts) {
    TFieldItem &f = AItem.AddField(ADs + QString::fromLatin1(field), APath + QStringLiteral("/cim/") + QString::fromLatin1(element));
    if (qstrcmp(field, "IRSZAM") == 0)
      f.OnGetValue = postalCode;
  }
}

} // namespace

TSzamlaXmlExport::TSzamlaXmlExport(zef::TzefDatabaseController &AController) : FController(AController) {}

// Raises on parameters outside the supported range and returns silently otherwise. Export does not
// repeat these tests, so this has to be called before it.
void TSzamlaXmlExport::Check(const TSzamlaXmlExportParams &AParams)
{
  if (!AParams.ByNumber) {
    // By date the start is compulsory and may not precede 2016-01-01, while the end may be left
    // out; when given, it may equal the start but not precede it.
    if (!AParams.Datum1.isValid() || AParams.Datum1 < QDate(2016, 1, 1))
      ZEF_RAISE(EORVENAException, QStringLiteral("A lekérdezés kezdeti dátuma nem lehet 2016.01.01-nél kisebb!"));
    if (AParams.Datum2.isValid() && AParams.Datum2 < AParams.Datum1)
      ZEF_RAISE(EORVENAException, QStringLiteral("A lekérdezés végső dátuma nem lehet kisebb a lekérdezés kezdeti dátumánál!"));
  } else if (AParams.CurrentYear < 2016)
    ZEF_RAISE(EORVENAException, QStringLiteral("A lekérdezés a 2016-os évtől használható!"));
}

QString TSzamlaXmlExport::InvoiceSql(bool AByNumber)
{
  // The sort goes by position because it applies to the whole union: column 4 is SZ_KELTE and
  // column 2 is SZAMLASZAM, so a column inserted before them shifts the numbers. Export relies on
  // this order when it takes the first and last invoice for the header. Each half ends with a line
  // break, which keeps "union all" and "order by" off the marker lines that may be cut.
  return cutMarkers(half(false) + QStringLiteral("union all\n") + half(true) + QStringLiteral("order by 4, 2"), AByNumber);
}

// The schema is compiled into the program as a Qt resource, so failing to open it points to a
// faulty build and not to the user's input.
QByteArray TSzamlaXmlExport::Schema()
{
  QFile f(QStringLiteral(":/statutory/szamla_2013.xsd"));
  if (!f.open(QIODevice::ReadOnly))
    ZEF_RAISE(zef::EZEFException, QStringLiteral("DEVELOP - the invoice schema resource is missing"));
  return f.readAll();
}

// Returns true when the file is in place and false when the progress callback cancelled; every
// failure is raised as an exception. FLog, FCount and the first and last date and number remain
// readable as members afterwards.
bool TSzamlaXmlExport::Export(const TSzamlaXmlExportParams &AParams, const QString &AFileName, const TProgress &AProgress)
{
  FLog.clear();
  // Cleared first, so that an export finding no invoices does not show the interval of the
  // previous run.
  KezdoIdo = ZaroIdo = KezdoSzlaszam = ZaroSzlaszam = Variant::Null();
  auto dateOrNull = [](const QDate &D) { return D.isValid() ? Variant(zef::TDateTime::FromQDate(D)) : Variant::Null(); };
  const QStringList names{QStringLiteral("CURRENT_CEG_ID"), QStringLiteral("DATUM1"), QStringLiteral("DATUM2"),
                          QStringLiteral("CURRENT_YEAR"), QStringLiteral("SZAMLATIPUS"), QStringLiteral("SORSZAM1"),
                          QStringLiteral("SORSZAM2")};
  // Runs parallel to names: the value is found by the index of its name, so both lists must be
  // extended at the same place.
  const QList<Variant> values{Variant(int32_t(AParams.CegID)), dateOrNull(AParams.Datum1), dateOrNull(AParams.Datum2),
                              Variant(int32_t(AParams.CurrentYear)), Variant(int32_t(AParams.SzamlaTipus)),
                              Variant(int32_t(AParams.Sorszam1)), Variant(int32_t(AParams.Sorszam2))};
  // Hands over only the parameters the text contains. An export by date, for instance, has no
  // :SORSZAM1 or :CURRENT_YEAR left in its SQL.
  auto run = [&](const QString &ASql) {
    const QStringList used = usedNames(ASql, names);
    QList<Variant> v;
    for (const QString &n : used)
      v << values.at(names.indexOf(n));
    return FController.ExecSQLResult(ASql, used, v);
  };

  zef::TzefDataSetPtr szamlak = run(InvoiceSql(AParams.ByNumber));
  const QString cond = invoiceCondition(AParams.ByNumber);
  // ELOLEGTIPUS is 1 on every line of an advance invoice, 2 on a line that refers to an advance
  // invoice, otherwise null. The tax of a line in a currency other than PENZNEM_ID 1 is multiplied
  // by the invoice's exchange rate: 27.00 at a rate of 400 gives 10800.0000, and with no rate
  // stored the factor is 1.
  zef::TzefDataSetPtr tetelek = run(
    QStringLiteral("select T.SZAMLA_ID, T.SZAMLATETEL_ID, T.MEGNEVEZES, "
                   "case when S.ELOLEG = 1 then 1 when T.ELOLEGSZAMLA_ID is not null then 2 end as ELOLEGTIPUS, "
                   "(select B.AZONOSITO from BESOROLASIRENDEK B where B.BESOROLASIREND_ID = T.BESOROLASIREND_ID and B.TIPUS = 0) as VTSZ, "
                   "(select B.AZONOSITO from BESOROLASIRENDEK B where B.BESOROLASIREND_ID = T.BESOROLASIREND_ID and B.TIPUS = 1) as SZJ, "
                   "T.MENNYISEG, M.MEEGYS_ROVID, T.KOZV_SZOLGALTATAS, T.NETTO, T.SZLA_AR, %1 as KULCS, "
                   "cast(iif(S.PENZNEM_ID <> 1, T.AFA * coalesce(S.ARFOLYAM, 1), T.AFA) as numeric(18,4)) as AFA, T.BRUTTO "
                   "from SZAMLATETELEK T join SZAMLAK S on S.SZAMLA_ID = T.SZAMLA_ID join AFAKULCSOK A on A.AFAKULCS_ID = T.AFAKULCS_ID "
                   "left join MEEGYSEGEK M on M.MEEGYSEG_ID = T.MEEGYS_ID "
                   "where T.SAJAT = 1 and %2 order by T.SZAMLA_ID, T.SZAMLATETEL_ID")
      .arg(kulcs(), cond));
  // Groups by the tax key and not by the reported rate. A reverse-charge invoice with lines under
  // two keys therefore gets two summary rows, both with the rate 0.
  zef::TzefDataSetPtr afa = run(
    QStringLiteral("select T.SZAMLA_ID, T.AFAKULCS_ID, %1 as KULCS, sum(T.NETTO) as NETTO, sum(T.AFA) as AFA, "
                   "sum(T.BRUTTO) as BRUTTO from SZAMLATETELEK T join SZAMLAK S on S.SZAMLA_ID = T.SZAMLA_ID "
                   "join AFAKULCSOK A on A.AFAKULCS_ID = T.AFAKULCS_ID where T.SAJAT = 1 and %2 "
                   "group by T.SZAMLA_ID, T.AFAKULCS_ID, A.KULCS, S.FORDITOTTAFA, S.SZAMLATIPUS_ID order by T.SZAMLA_ID, T.AFAKULCS_ID")
      .arg(kulcs(), cond));
  // The details follow the current invoice.
  tetelek->SetMasterSource(szamlak.get(), QStringLiteral("SZAMLA_ID"), QStringLiteral("SZAMLA_ID"));
  afa->SetMasterSource(szamlak.get(), QStringLiteral("SZAMLA_ID"), QStringLiteral("SZAMLA_ID"));
  FCount = szamlak->RecordCount();

  zef::TzefDBXMLExporter x;
  // LoadDefinition takes a file name, so the schema is copied out of the resource into a temporary
  // folder, which is deleted when dir goes out of scope.
  QTemporaryDir dir;
  const QString xsd = dir.filePath(QStringLiteral("szamla_2013.xsd"));
  {
    // The inner block closes the file, and so flushes it, before LoadDefinition reads it.
    QFile f(xsd);
    const QByteArray schema = Schema();
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly) || f.write(schema) != schema.size())
      ZEF_RAISE(zef::EZEFException, QStringLiteral("A fájl nem írható: %1").arg(xsd));
  }
  x.LoadDefinition(xsd);
  x.RootName = QStringLiteral("szamlak");
  x.RootType = QStringLiteral("szamlak_tipus");

  // Writes the header elements, which come before the invoices: the export date, the count, and
  // the first and last date and number.
  x.OnAfterBeginExport = [&](zef::TzefXMLExporter *E) {
    E->AddValue(QStringLiteral("szamlak/export_datuma"), Variant(zef::TDateTime::FromQDate(AParams.ExportDate)), {}, true);
    E->AddValue(QStringLiteral("szamlak/export_szla_db"), Variant(int32_t(szamlak->RecordCount())), {}, true);
    // The rows are sorted by date, then number, so the first and last rows give the limits. The
    // numbers are those of the earliest and latest invoice, not the smallest and largest number.
    // The cursor is put back to the first row afterwards.
    if (!szamlak->IsEmpty()) {
      szamlak->First();
      KezdoIdo = szamlak->FieldByName(QStringLiteral("SZ_KELTE")).Value();
      KezdoSzlaszam = szamlak->FieldByName(QStringLiteral("SZAMLASZAM")).Value();
      szamlak->Last();
      ZaroIdo = szamlak->FieldByName(QStringLiteral("SZ_KELTE")).Value();
      ZaroSzlaszam = szamlak->FieldByName(QStringLiteral("SZAMLASZAM")).Value();
      szamlak->First();
    }
    // By date the requested limits replace the ones found. Asked from 2024-01-01 with no end, and
    // with a last invoice dated 2024-03-28, the header says 2024-01-01 to 2024-03-28.
    if (!AParams.ByNumber) {
      if (AParams.Datum1.isValid())
        KezdoIdo = dateOrNull(AParams.Datum1);
      if (AParams.Datum2.isValid())
        ZaroIdo = dateOrNull(AParams.Datum2);
    }
    const std::pair<const char *, Variant> header[] = {
      {"szamlak/kezdo_ido", KezdoIdo}, {"szamlak/zaro_ido", ZaroIdo},
      {"szamlak/kezdo_szla_szam", KezdoSzlaszam}, {"szamlak/zaro_szla_szam", ZaroSzlaszam}};
    // A limit without a value gets no element; with an empty result by number, none of the four is
    // written.
    for (const auto &[path, value] : header)
      if (!value.IsNull() && !value.IsEmpty())
        E->AddValue(QString::fromLatin1(path), value, {}, false);
  };
  // Only invoice rows are reported, since the line and summary datasets call this too. A false
  // answer cancels the exporter, which is noticed after Execute through Canceled.
  x.OnProgress = [&](zef::TzefDBXMLExporter *E, zef::TzefDataSet *ADataSet, int ARecNo) {
    if (ADataSet != szamlak.get() || !AProgress)
      return;
    if (!AProgress(szamlak->FieldByName(QStringLiteral("SZAMLASZAM")).AsString(), ARecNo, FCount))
      E->Cancel();
  };

  const QString S = QStringLiteral("szamlak/szamla/");
  TTableItem &sz = x.DataSets().Add();
  sz.DataSet = szamlak.get();
  sz.ComplexItem = QStringLiteral("szamlak/szamla");
  sz.AddField(QStringLiteral("SZAMLASZAM"), S + QStringLiteral("fejlec/szlasorszam"), true);
  sz.AddField(QStringLiteral("SZLATIPUS"), S + QStringLiteral("fejlec/szlatipus"), true);
  sz.AddField(QStringLiteral("SZ_KELTE"), S + QStringLiteral("fejlec/szladatum"), true);
  sz.AddField(QStringLiteral("SZ_TELJIDO"), S + QStringLiteral("fejlec/teljdatum"));
  const QString kib = S + QStringLiteral("szamlakibocsato");
  sz.AddField(QStringLiteral("KIB_ADOSZAM"), kib + QStringLiteral("/adoszam"));
  sz.AddField(QStringLiteral("KIB_KOZADOSZAM"), kib + QStringLiteral("/kozadoszam"));
  sz.AddField(QStringLiteral("KIB_KISADOZO"), kib + QStringLiteral("/kisadozo")).OnGetValue = booleanFromInteger;
  sz.AddField(QStringLiteral("KIB_NEV"), kib + QStringLiteral("/nev"));
  address(sz, QStringLiteral("KIB_"), kib);
  sz.AddField(QStringLiteral("KIB_EV"), kib + QStringLiteral("/egyeni_vallalkozo")).OnGetValue = booleanFromInteger;
  sz.AddField(QStringLiteral("KIB_EV_SZAM"), kib + QStringLiteral("/ev_nyilv_tart_szam"));
  sz.AddField(QStringLiteral("KIB_EV_NEV"), kib + QStringLiteral("/ev_neve"));
  const QString vevo = S + QStringLiteral("vevo");
  sz.AddField(QStringLiteral("VEVO_ADOSZAM"), vevo + QStringLiteral("/adoszam")).OnGetValue = customerTaxNumber;
  sz.AddField(QStringLiteral("VEVO_KOZADOSZAM"), vevo + QStringLiteral("/kozadoszam"));
  sz.AddField(QStringLiteral("VEVO_NEV"), vevo + QStringLiteral("/nev"));
  address(sz, QStringLiteral("VEVO_"), vevo);
  const QString pk = S + QStringLiteral("kepviselo");
  // These columns are null in both halves, but PK_AJTO must stay in the list because the invoice
  // lines are anchored to it below.
  sz.AddField(QStringLiteral("PK_ADOSZAM"), pk + QStringLiteral("/adoszam"));
  sz.AddField(QStringLiteral("PK_NEV"), pk + QStringLiteral("/nev"));
  address(sz, QStringLiteral("PK_"), pk);
  // Filled only for invoices of SZAMLAJELLEG_ID 2 or 3, that is stornos and corrections; null for
  // the rest.
  sz.AddField(QStringLiteral("EREDETISORSZAM"), S + QStringLiteral("modosito_szla/eredeti_sorszam"));
  sz.AddField(QStringLiteral("PENZFORGALMI"), S + QStringLiteral("zaradekok/penzforgelsz")).OnGetValue = booleanFromInteger;
  sz.AddField(QStringLiteral("ONSZAMLA"), S + QStringLiteral("zaradekok/onszamla")).OnGetValue = booleanFromInteger;
  sz.AddField(QStringLiteral("FORDITOTTAFA"), S + QStringLiteral("zaradekok/ford_ado")).OnGetValue = booleanFromInteger;
  sz.AddField(QStringLiteral("ADOMENTES_HIV"), S + QStringLiteral("zaradekok/adoment_hiv")).OnGetValue = booleanFromInteger;
  sz.AddField(QStringLiteral("SZ_FIZHAT"), S + QStringLiteral("nem_kotelezo/fiz_hatarido"));
  sz.AddField(QStringLiteral("FIZMOD"), S + QStringLiteral("nem_kotelezo/fiz_mod"));
  sz.AddField(QStringLiteral("DEVIZANEM"), S + QStringLiteral("nem_kotelezo/penznem"));
  sz.AddField(QStringLiteral("SZLAFORMA"), S + QStringLiteral("nem_kotelezo/szla_forma"));
  sz.AddField(QStringLiteral("KIB_BANKSZLA"), S + QStringLiteral("nem_kotelezo/kibocsato_bankszla"));
  sz.AddField(QStringLiteral("VEVO_BANKSZLA"), S + QStringLiteral("nem_kotelezo/befogado_bankszla"));
  sz.AddField(QStringLiteral("NETTO"), S + QStringLiteral("osszesites/vegosszeg/nettoarossz"), true);
  sz.AddField(QStringLiteral("AFA"), S + QStringLiteral("osszesites/vegosszeg/afaertekossz"), true);
  sz.AddField(QStringLiteral("BRUTTO"), S + QStringLiteral("osszesites/vegosszeg/bruttoarossz"), true);
  sz.AddField(QStringLiteral("KULONBOZETI_ADOZAS"), S + QStringLiteral("zaradekok/kulonb_szer_szab"));

  const QString L = S + QStringLiteral("termek_szolgaltatas_tetelek");
  TTableItem &t = sz.ChildDataSets().Add();
  t.DataSet = tetelek.get();
  t.ComplexItem = L;
  // Places the lines after the last field of the representative and ahead of the modosito_szla
  // fields. The anchor is given by name, so renaming or removing that field above means changing
  // it here as well.
  t.RunningField = QStringLiteral("PK_AJTO");
  t.RunningOptions = zef::TRunningOptions::roAfter;
  t.AddField(QStringLiteral("MEGNEVEZES"), L + QStringLiteral("/termeknev"), true);
  t.AddField(QStringLiteral("ELOLEGTIPUS"), L + QStringLiteral("/eloleg"));
  // VTSZ and SZJ share one target element. Both look up the same classification row, one with
  // TIPUS 0 and the other with TIPUS 1, so at most one of them has a value on a line.
  t.AddField(QStringLiteral("VTSZ"), L + QStringLiteral("/besorszam"));
  t.AddField(QStringLiteral("SZJ"), L + QStringLiteral("/besorszam"));
  t.AddField(QStringLiteral("MENNYISEG"), L + QStringLiteral("/menny"));
  t.AddField(QStringLiteral("MEEGYS_ROVID"), L + QStringLiteral("/mertekegys")).OnGetValue = unit;
  t.AddField(QStringLiteral("KOZV_SZOLGALTATAS"), L + QStringLiteral("/kozv_szolgaltatas"));
  t.AddField(QStringLiteral("NETTO"), L + QStringLiteral("/nettoar"), true);
  t.AddField(QStringLiteral("SZLA_AR"), L + QStringLiteral("/nettoegysar"));
  t.AddField(QStringLiteral("KULCS"), L + QStringLiteral("/adokulcs"), true);
  t.AddField(QStringLiteral("AFA"), L + QStringLiteral("/adoertek"), true);
  t.AddField(QStringLiteral("BRUTTO"), L + QStringLiteral("/bruttoar"), true);

  const QString R = S + QStringLiteral("osszesites/afarovat");
  TTableItem &a = sz.ChildDataSets().Add();
  a.DataSet = afa.get();
  a.ComplexItem = R;
  // Anchored by field name like the lines, here to the issuer's bank account.
  a.RunningField = QStringLiteral("KIB_BANKSZLA");
  a.RunningOptions = zef::TRunningOptions::roAfter;
  a.AddField(QStringLiteral("NETTO"), R + QStringLiteral("/nettoar"), true);
  a.AddField(QStringLiteral("KULCS"), R + QStringLiteral("/adokulcs"), true);
  a.AddField(QStringLiteral("AFA"), R + QStringLiteral("/adoertek"), true);
  a.AddField(QStringLiteral("BRUTTO"), R + QStringLiteral("/bruttoar"), true);

  // Written aside and put in place only when the export finished: a cancelled or failed
  // export leaves no file (and an older file of that name as it was).
  QSaveFile out(AFileName);
  if (!out.open(QIODevice::WriteOnly))
    ZEF_RAISE(zef::EZEFException, QStringLiteral("A fájl nem hozható létre: %1").arg(AFileName));
  x.Execute(out);
  // Taken before the cancel test, so the log can be read after a cancelled export too.
  FLog = x.LogInfo();
  if (x.Canceled()) {
    out.cancelWriting();
    return false;
  }
  // QSaveFile also reports here any write error met during Execute, so the export counts as done
  // only once this succeeds.
  if (!out.commit())
    ZEF_RAISE(zef::EZEFException, QStringLiteral("A fájl nem írható: %1").arg(AFileName));
  return true;
}
