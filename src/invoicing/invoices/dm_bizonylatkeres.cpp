/*
 * Builds the read-only query behind the document search, uniting invoices with delivery notes
 * under one set of column names. The caller fills BizonylatKeresParams and then creates the
 * module; the constructor copies the request, clears both globals and builds the query with the
 * one condition that matches the requested kind. The same code serves a header variant and a line
 * variant, told apart by ATetel. Opening the query is left to the user of the module.
 */
#include "dm_bizonylatkeres.h"

#include "common/firmconfig.h"
#include "shell/shellsql.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"

using zef::Variant;

TBizonylatKeresParams BizonylatKeresParams;
TBizonylatKeresEredmeny BizonylatKeresEredmeny;

namespace {
// The header columns both kinds of document give, in the order of the union.
const char *const kInvoiceHeader =
    "S.SZAMLA_ID as HEADERID, S.SZAMLASZAM as BIZONYLATSZAM, coalesce(BSZ.BIZONYLATTIPUS_ID, 1) as "
    "BIZONYLATTIPUS_ID, coalesce(PV.NEV, P.NEV) as PARTNERNEV, S.PARTNER_ID, S.IRANY, S.PENZNEM_ID, S.SZ_KELTE, "
    "S.NETTO, S.AFA, S.BRUTTO, S.EV, S.UGYLET_ID, P.UZLETLANC_ID, P.PARTNERTIPUS_ID";
// Left joins keep an invoice in the list even when its number row, partner or partner variant is
// absent; the header columns then fall back through coalesce or stay null.
const char *const kInvoiceFrom =
    "from SZAMLAK S left join BIZONYLATSZAMOK BSZ on BSZ.BIZONYLATSZAM_ID = S.BIZONYLATSZAM_ID "
    "left join PARTNEREK P on P.PARTNER_ID = S.PARTNER_ID "
    "left join PARTNERVALTOZATOK PV on PV.PARTNERVALTOZAT_ID = S.PARTNERVALTOZAT_ID ";
// A null STORNOZOTT counts as not reversed. SZAMLAJELLEG_ID has no such fallback: a comparison
// with null is not true in SQL, so an invoice with a null there is left out.
const char *const kInvoiceWhere =
    "where S.CEG_ID = :CURRENT_CEG_ID and S.LEZARVA = 1 and coalesce(S.STORNOZOTT, 0) = 0 "
    "and S.SZAMLACSOPORT_ID in (1, 2) and S.SZAMLAJELLEG_ID <> 2";
// The union takes its column names from the invoice half, so these columns need no aliases but
// must match kInvoiceHeader in number, order and type. A column added to one list has to be added
// at the same place in the other.
const char *const kNoteHeader =
    "L.SZALLITOLEVEL_ID, L.SZALLITOSZAM, L.BIZONYLATTIPUS_ID, P.NEV, L.PARTNER_ID, L.IRANY, L.PENZNEM_ID, "
    "L.SZ_KELTE, L.NETTO, L.AFA, L.BRUTTO, L.EV, L.UGYLET_ID, P.UZLETLANC_ID, P.PARTNERTIPUS_ID";
const char *const kNoteFrom = "from SZALLITOLEVELEK L left join PARTNEREK P on P.PARTNER_ID = L.PARTNER_ID ";
const char *const kNoteWhere = "where L.CEG_ID = :CURRENT_CEG_ID and L.TOROLT = 0 and L.LEZARVA = 1";

bool tableExists(zef::TzefDatabaseController *AController, const char *ATable)
{
  // RDB$RELATIONS is Firebird's own list of tables. It stores unquoted names in capitals and the
  // comparison is exact, so ATable must be given in capitals.
  std::unique_ptr<zef::TzefDataSet> ds = AController->ExecSQLResult(
      QStringLiteral("select count(*) as N from RDB$RELATIONS where RDB$RELATION_NAME = :NAME"),
      {QStringLiteral("NAME")}, {Variant(QString::fromLatin1(ATable))}, nullptr);
  // No result at all is treated like a count of zero: the table is taken as absent.
  return ds && !ds->IsEmpty() && ds->FieldByName(QStringLiteral("N")).AsInteger() > 0;
}

// The union of invoices and, where the stock tables exist, delivery notes; the line
// variant adds the line's product and collection codes, one row per line.
QString unionSQL(zef::TzefDatabaseController *AController, bool ATetel)
{
  // A statement naming an absent table could not be prepared, so the notes are left out as a
  // whole. The header variant needs only the note table, the line variant the table of note lines
  // as well.
  const bool notes = tableExists(AController, "SZALLITOLEVELEK") &&
                     (!ATetel || tableExists(AController, "SZALLITOTETELEK"));
  QString invoices = QStringLiteral("select ") + QString::fromLatin1(kInvoiceHeader);
  if (ATetel)
    invoices += QStringLiteral(", T.SZAMLATETEL_ID as TETEL_ID, T.TERMEK_ID, T.MEGNEVEZES as TERMEKMEGNEV, "
                               "T.GYKOD_MUNKASZAM_ID, T.GYKOD_KOLTSEGHELY_ID, T.GYKOD_KOLTSEGVISELO_ID ");
  invoices += QStringLiteral(" ") + QString::fromLatin1(kInvoiceFrom);
  // An inner join: an invoice without lines does not appear in the line variant, and one with
  // three lines appears three times.
  if (ATetel)
    invoices += QStringLiteral("join SZAMLATETELEK T on T.SZAMLA_ID = S.SZAMLA_ID ");
  invoices += QString::fromLatin1(kInvoiceWhere);
  if (!notes)
    return invoices;
  // With "union all" the rows of both halves are kept as they are, without a search for
  // duplicates.
  QString n = QStringLiteral(" union all select ") + QString::fromLatin1(kNoteHeader);
  if (ATetel)
    n += QStringLiteral(", T.SZALLITOTETEL_ID, T.TERMEK_ID, TR.MEGNEVEZES, T.GYKOD_MUNKASZAM_ID, "
                        "T.GYKOD_KOLTSEGHELY_ID, T.GYKOD_KOLTSEGVISELO_ID ");
  n += QStringLiteral(" ") + QString::fromLatin1(kNoteFrom);
  // The product is joined from the left, so a line without a product stays in the list with an
  // empty name. The invoice half takes the name from the line itself instead.
  if (ATetel)
    n += QStringLiteral("join SZALLITOTETELEK T on T.SZALLITOLEVEL_ID = L.SZALLITOLEVEL_ID "
                        "left join TERMEKEK TR on TR.TERMEK_ID = T.TERMEK_ID ");
  n += QString::fromLatin1(kNoteWhere);
  return invoices + n;
}
} // namespace

Tdm_BIZONYLATKERES::Tdm_BIZONYLATKERES(zef::TzefDatabaseController *AController, QObject *AOwner)
    : Tdm_BIZONYLATKERES(AController, AOwner, false)
{
}

Tdm_BIZONYLATKERES::Tdm_BIZONYLATKERES(zef::TzefDatabaseController *AController, QObject *AOwner, bool ATetel)
    : QObject(AOwner), FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  // The search holds for exactly this creation; an old choice never outlives it.
  FID = BizonylatKeresParams.ID;
  FTipus = BizonylatKeresParams.Tipus;
  FDescription = BizonylatKeresParams.Description;
  BizonylatKeresParams = TBizonylatKeresParams();
  BizonylatKeresEredmeny = TBizonylatKeresEredmeny();
  // The search only reads, so its transaction is read-only and is kept by the module for the
  // query's whole life.
  FTr = FController->CreateTransaction(QStringLiteral("tr_BIZONYLATOK"), zef::TzefTransactionKind::tkReadOnly);
  Build(ATetel);
}

// Defined here because the header only declares the types its unique pointers hold. Members are
// destroyed in reverse order of declaration, so the query goes before the transaction it points
// to.
Tdm_BIZONYLATKERES::~Tdm_BIZONYLATKERES() = default;

void Tdm_BIZONYLATKERES::Build(bool ATetel)
{
  FBizonylatok = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("qry_BIZONYLATOK"), FController);
  zef::TzefFiredacQuery &q = *FBizonylatok;
  q.SetCommonParams(ShellSQLStore().CommonParams());
  QString select = QStringLiteral("select B.*, PN.DEVIZANEM, BT.MEGNEVEZES as BIZTIPUS_MEGNEV, U.UGYLETSZAM, "
                                  "U.MEGNEVEZES as UGYLET_MEGNEV, "
                                  "cast(decode(B.IRANY, -1, 'KI', 1, 'BE', '?' || '?') as varchar(2)) as IRANYNEV");
  if (ATetel)
    select += QStringLiteral(", G1.GYUJTOKOD as GYKOD_MUNKASZAM, G2.GYUJTOKOD as GYKOD_KOLTSEGHELY, "
                             "G3.GYUJTOKOD as GYKOD_KOLTSEGVISELO");
  select += QStringLiteral(" from (") + unionSQL(FController, ATetel) +
            QStringLiteral(") B left join PENZNEMEK PN on PN.PENZNEM_ID = B.PENZNEM_ID "
                           "left join BIZONYLATTIPUSOK BT on BT.BIZONYLATTIPUS_ID = B.BIZONYLATTIPUS_ID "
                           "left join UGYLETEK U on U.UGYLET_ID = B.UGYLET_ID ");
  if (ATetel)
    select += QStringLiteral("left join GYUJTOKODOK G1 on G1.GYUJTOKOD_ID = B.GYKOD_MUNKASZAM_ID "
                             "left join GYUJTOKODOK G2 on G2.GYUJTOKOD_ID = B.GYKOD_KOLTSEGHELY_ID "
                             "left join GYUJTOKODOK G3 on G3.GYUJTOKOD_ID = B.GYKOD_KOLTSEGVISELO_ID ");
  q.SetSQL(select + QStringLiteral("order by B.SZ_KELTE, B.HEADERID"));
  // Invoice and note identifiers come from two different tables, so HEADERID alone need not be
  // unique; the document type is part of the key for that reason. The line variant adds the line,
  // since a header repeats there.
  q.KeyFields = ATetel ? QStringLiteral("HEADERID;BIZONYLATTIPUS_ID;TETEL_ID") : QStringLiteral("HEADERID;BIZONYLATTIPUS_ID");
  q.Transaction = FTr.get();
  q.ReadOnly = true;
  struct TCond
  {
    const char *Name, *SQL;
    // Marks a condition on columns that only the line variant selects.
    bool Tetel;
  };
  static const TCond conds[] = {
      {"CURRENT_YEAR", "(B.EV = :CURRENT_YEAR)", false},
      {"CURRENTANDPREV_YEAR", "(B.EV between :CURRENTANDPREV_YEAR - 1 and :CURRENTANDPREV_YEAR)", false},
      {"BIZ_PARTNER", "(B.PARTNER_ID = :ID)", false},
      {"BIZ_UGYLET", "(B.UGYLET_ID = :ID)", false},
      {"BIZ_UZLETLANC", "(B.UZLETLANC_ID = :ID)", false},
      {"BIZ_PARTNERTIPUS", "(B.PARTNERTIPUS_ID = :ID)", false},
      {"BIZ_TERMEK", "(B.TERMEK_ID = :ID)", true},
      {"BIZ_GYKOD", "(B.GYKOD_MUNKASZAM_ID = :ID or B.GYKOD_KOLTSEGHELY_ID = :ID or B.GYKOD_KOLTSEGVISELO_ID = :ID)",
       true},
  };
  // The requested kind on, every other search kind off; the year filter is the window's.
  bool known = false;
  for (const TCond &c : conds) {
    // In the header variant B has no TERMEK_ID or GYKOD columns. Asking that variant for
    // "BIZ_TERMEK" therefore counts as an unknown kind and ends in the condition that lets no row
    // through.
    if (c.Tetel && !ATetel)
      continue;
    const QString name = QString::fromLatin1(c.Name);
    // Letter case does not matter, so "biz_partner" finds BIZ_PARTNER. The names differ from each
    // other, so at most one condition is switched on.
    const bool on = name.compare(FTipus, Qt::CaseInsensitive) == 0;
    known = known || on;
    q.Conditions().Add(name, QString::fromLatin1(c.SQL), on && name.startsWith(QStringLiteral("BIZ_")));
  }
  // An unknown kind must not list every document of the firm.
  if (!known)
    q.Conditions().Add(QStringLiteral("BIZ_NONE"), QStringLiteral("(1 = 0)"), true);
  q.AfterOpen = [](zef::TzefDataSet &ADS) {
    static const std::pair<const char *, const char *> labels[] = {
        {"BIZTIPUS_MEGNEV", "Biz. típusa"}, {"IRANYNEV", "Irány"},       {"BIZONYLATSZAM", "Bizonylatszám"},
        {"SZ_KELTE", "Kelte"},              {"NETTO", "Nettó"},          {"AFA", "Áfa"},
        {"BRUTTO", "Bruttó"},               {"DEVIZANEM", "Deviza"},     {"UGYLETSZAM", "Ügyletszám"},
        {"UGYLET_MEGNEV", "Ügylet megnevezése"}, {"PARTNERNEV", "Partner"}, {"TERMEKMEGNEV", "Termék megnevezése"},
        {"GYKOD_MUNKASZAM", "Munkaszám"},   {"GYKOD_KOLTSEGHELY", "Költséghely"},
        {"GYKOD_KOLTSEGVISELO", "Költségviselő"}};
    // One table serves both variants: FindField gives null for a column the query lacks, such as
    // TERMEKMEGNEV in the header variant, and that label is skipped.
    for (const auto &[field, label] : labels)
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(field)))
        f->SetDisplayLabel(QString::fromUtf8(label));
    for (const char *money : {"NETTO", "AFA", "BRUTTO"})
      if (zef::TzefField *f = ADS.FindField(QString::fromLatin1(money)))
        f->DisplayFormat = QStringLiteral("#,##0.00");
  };
  // The parameter occurs only in the search conditions, so it is set after these have been added,
  // and only if the query has it.
  if (q.HasParam(QStringLiteral("ID")))
    q.SetParamValue(QStringLiteral("ID"), Variant(FID));
  ds_BIZONYLATOK = new zef::TzefDataSource(FBizonylatok.get(), this);
  ds_BIZONYLATOK->setObjectName(QStringLiteral("ds_BIZONYLATOK"));
}

Tdm_BIZONYLATKERESTETEL::Tdm_BIZONYLATKERESTETEL(zef::TzefDatabaseController *AController, QObject *AOwner)
    : Tdm_BIZONYLATKERES(AController, AOwner, true)
{
}
