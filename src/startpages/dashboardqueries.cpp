#include "dashboardqueries.h"

#include "zef/database/zefsqlcommonparams.h"
#include "zef/ui/zefcurrencyedit.h"

#include <QRegularExpression>

namespace {

// The invoices the views count: closed, of the firm, of invoice group 1, not cancelled,
// not of kind 2, dated in the period.
const char *const kInvoiceConditions =
  "S.CEG_ID = :CURRENT_CEG_ID and S.LEZARVA = 1 and S.SZAMLACSOPORT_ID = 1 and S.STORNOZOTT = 0 "
  "and S.SZAMLAJELLEG_ID <> 2";
// The invoice's amount in forint: FIZETENDO times the greater of its rate and 1.
const char *const kAmount = "cast(S.FIZETENDO * maxvalue(coalesce(S.ARFOLYAM, 1), 1) as numeric(18,4))";

QString L(const char *AText) { return QString::fromLatin1(AText); }

} // namespace

QString TDashBoardQueries::IncomingInvoiceList()
{
  return L("select S.SZAMLA_ID, S.SZAMLASZAM, S.SZ_KELTE, S.FIZETENDO, PN.DEVIZANEM, P.NEV "
           "from SZAMLAK S join CEGEK C on C.CEG_ID = S.CEG_ID "
           "left join PENZNEMEK PN on PN.PENZNEM_ID = S.PENZNEM_ID "
           "left join PARTNEREK P on P.PARTNER_ID = S.PARTNER_ID where ") +
         L(kInvoiceConditions) +
         L(" and S.IRANY = -1 and S.SZ_KELTE between :DATUM1 and :DATUM2 order by S.SZ_KELTE desc, P.NEV");
}

QString TDashBoardQueries::Turnover()
{
  const QString amount = L(kAmount);
  return QStringLiteral("select coalesce(sum(iif(S.IRANY = -1, %1, 0)), 0) as BEVETEL, "
                        "coalesce(sum(iif(S.IRANY = 1, %1, 0)), 0) as KIADAS, "
                        "coalesce(sum(iif(S.IRANY = -1, %1, 0)), 0) - coalesce(sum(iif(S.IRANY = 1, %1, 0)), 0) "
                        "as EGYENLEG from SZAMLAK S join CEGEK C on C.CEG_ID = S.CEG_ID where ")
           .arg(amount) +
         L(kInvoiceConditions) + L(" and S.SZ_KELTE between :DATUM1 and :DATUM2");
}

QString TDashBoardQueries::Vat()
{
  // Every part gives one row per item with its share of the item's amounts (in forint)
  // and the date that puts it into the period; the outer select sums per direction and
  // rate. A factor is computed in double precision and each share rounded back to four
  // decimals: products of numeric columns would overflow 64 bits in between. An invoice
  // with nothing to pay contributes no settled share (no division by zero).
  const QString base = L(
    "from SZAMLAK S join PARTNERVALTOZATOK PV on PV.PARTNERVALTOZAT_ID = S.PARTNERVALTOZAT_ID "
    "join SZAMLATETELEK T on T.SZAMLA_ID = S.SZAMLA_ID and T.SAJAT = 1 "
    "join AFAKULCSOK A on A.AFAKULCS_ID = T.AFAKULCS_ID ");
  const QString own = L("S.LEZARVA = 1 and S.CEG_ID = :CURRENT_CEG_ID and S.SZAMLACSOPORT_ID = 1");
  const auto row = [](const QString &AFactor, const QString &ADate) {
    return QStringLiteral("select S.IRANY, T.AFAKULCS_ID, A.MEGNEVEZES as AFA_MEGNEV, "
                          "cast(T.NETTO * (%1) as numeric(18,4)) as NETTO, "
                          "cast(T.AFA * (%1) as numeric(18,4)) as AFA, "
                          "cast(T.BRUTTO * (%1) as numeric(18,4)) as BRUTTO, %2 as DATUM ")
      .arg(AFactor, ADate);
  };
  const QString vatDate = L("iif(S.SZAMLATIPUS_ID = 2, S.SZ_KELTE, S.SZ_TELJIDO)");
  const QString settledShare =
    L("cast(K.OSSZEG as double precision) / nullif(S.FIZETENDO, 0) * "
      "iif(K.PENZNEM_ID <> 1, coalesce(K.ARFOLYAM, 1), 1)");
  const QString invoiceRate = L("cast(iif(S.PENZNEM_ID <> 1, coalesce(S.ARFOLYAM, 1), 1) as double precision)");
  const QString settlementOf = L("join KIEGYENLITESEK K on (K.SZAMLA_ID = S.SZAMLA_ID or "
                                 "K.SZAMLA_ID = S.PROFORMASZAMLA_ID) ");
  // 1. Cash accounting, no separate VAT date, both directions: through the settlements.
  const QString part1 = row(settledShare, L("iif(S.IRANY = -1, K.DATUM, maxvalue(K.DATUM, S.SZ_TELJIDO))")) + base +
                        settlementOf + L("where ") + own +
                        L(" and S.PENZFORGALMI = 1 and S.SZ_ELTEROAFATELJIDO is null");
  // 2. Incoming, no cash accounting, no separate VAT date.
  const QString part2 = row(invoiceRate, vatDate) + base + L("where ") + own +
                        L(" and S.IRANY = 1 and S.PENZFORGALMI = 0 and S.SZ_ELTEROAFATELJIDO is null");
  // 3. Outgoing, no cash accounting, no separate VAT date: settled before the VAT date.
  const QString part3 = row(settledShare, L("K.DATUM")) + base + settlementOf + L("where ") + own +
                        L(" and S.IRANY = -1 and S.PENZFORGALMI = 0 and S.SZ_ELTEROAFATELJIDO is null and K.DATUM < ") +
                        vatDate;
  // 4. The same invoices for the part not settled before the VAT date, dated on it. The
  //    earlier settlements are converted into the invoice's currency and rounded to its
  //    decimals; the rest is then converted to forint by the invoice's rate like part 2.
  const QString earlier =
    L("(select S2.SZAMLA_ID, sum(round(K2.OSSZEG * iif(K2.PENZNEM_ID = 1, 1, coalesce(K2.ARFOLYAM, 1)) / "
      "nullif(iif(S2.PENZNEM_ID = 1, 1, coalesce(S2.ARFOLYAM, 1)), 0), coalesce(S2.TETELTIZEDES, 2))) as OSSZEG "
      "from SZAMLAK S2 join KIEGYENLITESEK K2 on (K2.SZAMLA_ID = S2.SZAMLA_ID or K2.SZAMLA_ID = S2.PROFORMASZAMLA_ID) "
      "where S2.CEG_ID = :CURRENT_CEG_ID and K2.DATUM < iif(S2.SZAMLATIPUS_ID = 2, S2.SZ_KELTE, S2.SZ_TELJIDO) "
      "group by S2.SZAMLA_ID) E ");
  const QString part4 =
    row(L("(cast(S.FIZETENDO as double precision) - coalesce(E.OSSZEG, 0)) / nullif(S.FIZETENDO, 0) * ") + invoiceRate,
        vatDate) +
    base + L("left join ") + earlier + L("on E.SZAMLA_ID = S.SZAMLA_ID where ") + own +
    L(" and S.IRANY = -1 and S.PENZFORGALMI = 0 and S.SZ_ELTEROAFATELJIDO is null "
      "and abs(S.FIZETENDO) > abs(coalesce(E.OSSZEG, 0))");
  // 5. A separate VAT date, both directions, any accounting.
  const QString part5 = row(invoiceRate, L("S.SZ_ELTEROAFATELJIDO")) + base + L("where ") + own +
                        L(" and S.SZ_ELTEROAFATELJIDO is not null");
  return QStringLiteral("select V.IRANY, V.AFAKULCS_ID, V.AFA_MEGNEV, sum(V.NETTO) as NETTO, sum(V.AFA) as AFA, "
                        "sum(V.BRUTTO) as BRUTTO, sum(V.NETTO * -1 * V.IRANY) as E_NETTO, "
                        "sum(V.AFA * -1 * V.IRANY) as E_AFA, sum(V.BRUTTO * -1 * V.IRANY) as E_BRUTTO from (") +
         part1 + L(" union all ") + part2 + L(" union all ") + part3 + L(" union all ") + part4 + L(" union all ") +
         part5 +
         L(") V where V.DATUM between :DATUM1 and :DATUM2 group by V.IRANY, V.AFAKULCS_ID, V.AFA_MEGNEV "
           "order by V.IRANY, V.AFA_MEGNEV");
}

QStringList TDashBoardQueries::ReferenceTexts()
{
  return {QStringLiteral("Számla kelte"), QStringLiteral("Fizetési határidő"), QStringLiteral("Teljesítés ideje")};
}

QString TDashBoardQueries::MonthlyTurnover(TDashBoardReference AReference)
{
  const char *column = AReference == TDashBoardReference::FizetesiHatarido ? "S.SZ_FIZHAT"
                       : AReference == TDashBoardReference::TeljesitesIdeje ? "S.SZ_TELJIDO"
                                                                             : "S.SZ_KELTE";
  return QStringLiteral("select extract(month from %1) as HONAP, "
                        "coalesce(sum(iif(S.IRANY = -1, %2, 0)), 0) as BEVETEL_OSSZEG, "
                        "coalesce(sum(iif(S.IRANY = 1, %2, 0)), 0) as KIADAS_OSSZEG "
                        "from SZAMLAK S join CEGEK C on C.CEG_ID = S.CEG_ID where ")
           .arg(L(column), L(kAmount)) +
         L(kInvoiceConditions) + QStringLiteral(" and %1 between :DATUM1 and :DATUM2 group by 1 order by 1").arg(L(column));
}


QString TDashBoardQueries::TopCustomers()
{
  return L("select first 10 S.PARTNER_ID, P.NEV, sum(") + L(kAmount) +
         L(") as OSSZEG from SZAMLAK S join CEGEK C on C.CEG_ID = S.CEG_ID "
           "left join PARTNEREK P on P.PARTNER_ID = S.PARTNER_ID where ") +
         L(kInvoiceConditions) +
         L(" and S.IRANY = -1 and S.SZ_KELTE between :DATUM1 and :DATUM2 group by S.PARTNER_ID, P.NEV order by 3 desc");
}

QString TDashBoardQueries::TopSellers()
{
  return L("select first 10 S.USER_ID, U.NEV, sum(") + L(kAmount) +
         L(") as OSSZEG from SZAMLAK S join CEGEK C on C.CEG_ID = S.CEG_ID "
           "left join USERS U on U.USER_ID = S.USER_ID where ") +
         L(kInvoiceConditions) +
         L(" and S.IRANY = -1 and S.SZ_KELTE between :DATUM1 and :DATUM2 group by S.USER_ID, U.NEV order by 3 desc");
}

QString TDashBoardQueries::TopProducts()
{
  return L("select first 10 T.TERMEK_ID, T.MEGNEVEZES, "
           "sum(cast(T.BRUTTO * maxvalue(coalesce(S.ARFOLYAM, 1), 1) as numeric(18,4))) as OSSZEG "
           "from SZAMLATETELEK T join SZAMLAK S on S.SZAMLA_ID = T.SZAMLA_ID join CEGEK C on C.CEG_ID = S.CEG_ID where ") +
         L(kInvoiceConditions) +
         L(" and S.IRANY = -1 and T.SAJAT = 1 and S.SZ_KELTE between :DATUM1 and :DATUM2 "
           "group by T.TERMEK_ID, T.MEGNEVEZES order by 3 desc");
}

QString TDashBoardQueries::LoginLog(bool ACurrentYear, bool ACurrentAndPrevYear)
{
  const QString minutes = L("datediff(minute from L.LOGIN_TIME to L.LOGOUT_TIME)");
  QString sql =
    QStringLiteral(
      "select L.USER_ID, U.NEV, C.CEGNEV, L.LOGIN_TIME, L.LOGOUT_TIME, L.COMPUTER, "
      "cast(L.LOGIN_TIME as date) as DATUM, extract(month from L.LOGIN_TIME) as HONAP, "
      "extract(week from L.LOGIN_TIME) as HET, "
      "case when L.LOGOUT_TIME < L.LOGIN_TIME then null "
      "when L.LOGOUT_TIME is null then iif(cast(L.LOGIN_TIME as date) = current_date, "
      "datediff(minute from L.LOGIN_TIME to current_timestamp), null) "
      "else %1 end as PERC, "
      "iif(L.LOGOUT_TIME is null, null, right('0' || cast(%1 / 60 as varchar(20)), 2) || ':' || "
      "right('0' || cast(mod(%1, 60) as varchar(20)), 2)) as PERC_TXT "
      "from LOGINLOGS L left join USERS U on U.USER_ID = L.USER_ID left join CEGEK C on C.CEG_ID = L.CEG_ID")
      .arg(minutes);
  QStringList where;
  if (ACurrentYear)
    where << L("extract(year from L.LOGIN_TIME) = :CURRENT_YEAR");
  if (ACurrentAndPrevYear)
    where << L("extract(year from L.LOGIN_TIME) between :CURRENTANDPREV_YEAR - 1 and :CURRENTANDPREV_YEAR");
  if (!where.isEmpty())
    sql += L(" where (") + where.join(L(") and (")) + u')';
  return sql + L(" order by L.LOGIN_TIME desc");
}

zef::TzefDataSetPtr TDashBoardData::Open(const QString &ASQL) const
{
  // The statement's own :NAME parameters, each answered from the parameter set (its own
  // value or its master's).
  static const QRegularExpression re(QStringLiteral(":([A-Z_][A-Z0-9_]*)"));
  QStringList names;
  QList<zef::Variant> values;
  for (auto it = re.globalMatch(ASQL); it.hasNext();) {
    const QString name = it.next().captured(1);
    if (names.contains(name))
      continue;
    names << name;
    zef::Variant value = zef::Variant::Null();
    for (zef::TzefSQLCommonParams *p = &FParams; p; p = p->MasterParams())
      if (const zef::TzefSQLParam *param = p->Parameters().GetitemByname(name)) {
        value = param->Value();
        break;
      }
    values << value;
  }
  return FController.ExecSQLResult(ASQL, names, values);
}

zef::Currency TDashBoardData::Ratio(zef::Currency ABevetel, zef::Currency AKiadas)
{
  const auto whole = [](zef::Currency c) { return c.Raw() / zef::Currency::Scale; };
  if (whole(ABevetel) == 0 || whole(AKiadas) == 0)
    return zef::Currency();
  return zef::RoundCurrency(ABevetel * zef::Currency(100) / AKiadas, 2);
}
