/*
 * Rates a posting line by its state bits, picks the debit or credit side of its accounts, and
 * keeps a statement's lines in a JSON file beside it. UtalasStatus works the bits out afresh from
 * the row and the business year, and UtalasStatusText words them, so they are not among the saved
 * fields. SaveUtalasState and LoadUtalasState mirror each other key by key: a new field needs a
 * line in both. Loading goes through readState, which accepts a file only when its hash matches
 * the statement's present content.
 */
#include "utalasdata.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>

using zef::Currency;

// Setting another partner needs no clearing of the LOOK fields. With LOOK_ID 7 and LOOK_TIPUS 5,
// partner 7 gives 5 and partner 9 gives 0.
std::optional<int> TUtalasRow::CALC_TIPUS() const
{
  if (!PARTNER_ID)
    return std::nullopt;
  if (LOOK_ID && *LOOK_ID == *PARTNER_ID)
    return LOOK_TIPUS ? *LOOK_TIPUS : 0;
  return 0;
}

// For a nonzero amount the two accounts land on opposite sides: -500 puts the bank on K and the
// counter account on T, +500 the other way round. The row does not store which side is the bank's,
// so callers ask again with the same amount.
QChar GetFkvszSide(bool ABank, Currency AOsszeg)
{
  if (ABank)
    return AOsszeg >= Currency() ? u'T' : u'K';
  return AOsszeg <= Currency() ? u'T' : u'K';
}

int UtalasStatus(const TUtalasRow &ARow, const QDate &AKezdete, const QDate &AVege)
{
  int s = 0;
  // Type 0 is tested as a partner line too, so such a row cannot be posted without a partner.
  const bool partnerLine = ARow.TIPUS != 3;
  if (!ARow.PARTNER_ID && partnerLine)
    s |= usNincsPartner;
  if (ARow.PARTNER_ID && partnerLine && ARow.LOOK_TIPUS &&
      (*ARow.LOOK_TIPUS == 1 || *ARow.LOOK_TIPUS == 2 || *ARow.LOOK_TIPUS == 8))
    s |= usNevAlapjan;
  // An invalid date counts as a missing one. Both end days belong to the business year.
  if (!ARow.ERTEKNAP || !ARow.ERTEKNAP->isValid())
    s |= usNincsErteknap;
  else if (*ARow.ERTEKNAP < AKezdete || *ARow.ERTEKNAP > AVege)
    s |= usIdoszakonKivul;
  if (ARow.T_FKVSZ.isEmpty())
    s |= usNincsTFkvsz;
  if (ARow.K_FKVSZ.isEmpty())
    s |= usNincsKFkvsz;
  if (ARow.KOTESSZAM.isEmpty() && partnerLine)
    s |= usNincsKotesszam;
  if (ARow.NEM_KONYVELT)
    s |= usNemKonyvelt;
  if (ARow.NINCS_ARFOLYAM && partnerLine)
    s |= usNincsArfolyam;
  // Warnings do not take the postable bit away: a row lacking nothing but its binding number gets
  // 128 + 1 = 129. The pending bit is not in UtalasHibak either, so a pending row can carry
  // usKonyvelheto as well; whoever posts has to test usNemKonyvelt separately, as
  // CountPostableRows does.
  if (!(s & UtalasHibak))
    s |= usKonyvelheto;
  return s;
}

QString UtalasStatusText(int AStatus)
{
  // The headline follows the error bits, not usKonyvelheto. Status 129 gives "KÖNYVELHETŐ" and,
  // below it, "Kötésszám hiányzik".
  const bool error = AStatus & UtalasHibak;
  QStringList l{error ? QStringLiteral("NEM KÖNYVELHETŐ") : QStringLiteral("KÖNYVELHETŐ")};
  const std::pair<int, const char *> texts[] = {
      {usNincsPartner, "Partner nincs megadva"},          {usNevAlapjan, "A partner név alapján van azonosítva"},
      {usNincsErteknap, "Az értéknap nincs megadva"},     {usIdoszakonKivul, "Az értéknap időszakon kivüli"},
      {usNincsTFkvsz, "Tartozik fkvsz. nincs megadva"},   {usNincsKFkvsz, "Követel fkvsz. nincs megadva"},
      {usNincsKotesszam, "Kötésszám hiányzik"},           {usNemKonyvelt, "A bank még nem könyvelte a tételt, nem kerül feladásra"},
      {usNincsArfolyam, "Nincs rögzítve árfolyam"}};
  // The order of the table is the order of the lines in the hint.
  for (const auto &[bit, text] : texts)
    if (AStatus & bit)
      l << QString::fromUtf8(text);
  return l.join(u'\n');
}

QString UtalasStateFileName(const QString &AStatementFile)
{
  const QFileInfo fi(AStatementFile);
  // Only the last extension is replaced: "a.b.csv" becomes "a.b.json". Statements that differ just
  // in extension share one state file name, and the hash inside tells whose content it holds.
  return fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".json"));
}

// "KB12" with row 3 becomes "KB12-3" when sub-numbering is on. The cut comes after the suffix, so
// the whole result keeps within the column.
QString GetBizonylatszam(const QString &ABizonylatszam, bool AAlsorszamozas, int ASorszam)
{
  QString s = ABizonylatszam;
  if (AAlsorszamozas)
    s += u'-' + QString::number(ASorszam);
  return s.left(UtalasLimits::Bizonylatszam);
}

QString NormalizeKozlemeny(const QString &AText)
{
  static const QRegularExpression blanks(QStringLiteral(" {2,}"));
  QString t = AText;
  // The blanks are joined before the cut, so that padding does not use up the column's characters.
  // Tabs and line breaks are not touched.
  t.replace(blanks, QStringLiteral(" "));
  return t.left(UtalasLimits::Kozlemeny);
}

// ---- the state file -------------------------------------------------------------------------

namespace {

const QString StateKind = QStringLiteral("mem_Utalas");

// An empty text is stored as null and comes back empty, since toString() of a null value is an
// empty string.
QJsonValue J(const QString &AText) { return AText.isEmpty() ? QJsonValue() : QJsonValue(AText); }
QJsonValue J(const std::optional<int> &AValue) { return AValue ? QJsonValue(*AValue) : QJsonValue(); }
// Money is written as text, not as a JSON number, so that it does not pass through a double on its
// way to the file and back.
QJsonValue J(const std::optional<Currency> &AValue) { return AValue ? QJsonValue(AValue->ToString()) : QJsonValue(); }

// Null or a missing key stays "no value" instead of turning into 0, which would look like a real
// id.
std::optional<int> Int(const QJsonValue &AValue)
{
  if (AValue.isDouble())
    return AValue.toInt();
  return std::nullopt;
}
std::optional<Currency> Money(const QJsonValue &AValue)
{
  if (AValue.isString())
    return Currency::Parse(AValue.toString());
  return std::nullopt;
}

} // namespace

// An empty AHash is written as it stands, but readState refuses it, so a state that is to be
// loaded again needs a real hash.
bool SaveUtalasState(const QString &AFileName, const std::vector<TUtalasRow> &ARows, const QString &AHash,
                     const std::vector<TBankStatementInfo> &AStatements, QString *AError)
{
  QJsonArray rows;
  for (const TUtalasRow &r : ARows) {
    QJsonObject o;
    o[QStringLiteral("SORSZAM")] = r.SORSZAM;
    o[QStringLiteral("INFO")] = J(r.INFO);
    o[QStringLiteral("ERTEKNAP")] = r.ERTEKNAP ? QJsonValue(r.ERTEKNAP->toString(Qt::ISODate)) : QJsonValue();
    o[QStringLiteral("NEV")] = J(r.NEV);
    o[QStringLiteral("BANKSZAMLA")] = J(r.BANKSZAMLA);
    o[QStringLiteral("EMAIL")] = J(r.EMAIL);
    o[QStringLiteral("KOZLEMENY")] = J(r.KOZLEMENY);
    o[QStringLiteral("TIPUS")] = r.TIPUS;
    o[QStringLiteral("BANK_OSSZEG")] = r.BANK_OSSZEG.ToString();
    o[QStringLiteral("BANK_DEVIZANEM")] = J(r.BANK_DEVIZANEM);
    o[QStringLiteral("BANK_ARFOLYAM")] = J(r.BANK_ARFOLYAM);
    o[QStringLiteral("PARTNER_ID")] = J(r.PARTNER_ID);
    o[QStringLiteral("LOOK_ID")] = J(r.LOOK_ID);
    o[QStringLiteral("LOOK_TIPUS")] = J(r.LOOK_TIPUS);
    o[QStringLiteral("LOOK_TOID")] = J(r.LOOK_TOID);
    o[QStringLiteral("T_FKVSZ")] = J(r.T_FKVSZ);
    o[QStringLiteral("K_FKVSZ")] = J(r.K_FKVSZ);
    o[QStringLiteral("KOTESSZAM")] = J(r.KOTESSZAM);
    o[QStringLiteral("BIZONYLATSZAM")] = J(r.BIZONYLATSZAM);
    o[QStringLiteral("KIEGY_OSSZEG")] = J(r.KIEGY_OSSZEG);
    o[QStringLiteral("KIEGY_DEVIZANEM")] = J(r.KIEGY_DEVIZANEM);
    // The two flags are written only when set; a missing key reads back as false.
    if (r.NEM_KONYVELT)
      o[QStringLiteral("NEM_KONYVELT")] = true;
    if (r.NINCS_ARFOLYAM)
      o[QStringLiteral("NINCS_ARFOLYAM")] = true;
    rows.append(o);
  }
  QJsonArray statements;
  for (const TBankStatementInfo &k : AStatements) {
    QJsonObject o;
    o[QStringLiteral("SZAMLASZAM")] = J(k.Szamlaszam);
    o[QStringLiteral("DEVIZANEM")] = J(k.Devizanem);
    o[QStringLiteral("NYITO")] = J(k.Nyito);
    o[QStringLiteral("ZARO")] = J(k.Zaro);
    o[QStringLiteral("NYITODATUM")] =
        k.NyitoDatum.IsNull() ? QJsonValue() : QJsonValue(k.NyitoDatum.AsDateTime().ToQDate().toString(Qt::ISODate));
    o[QStringLiteral("FORGALOM")] = k.Forgalom.ToString();
    statements.append(o);
  }
  QJsonObject root;
  root[QStringLiteral("kind")] = StateKind;
  root[QStringLiteral("hash")] = AHash;
  root[QStringLiteral("rows")] = rows;
  root[QStringLiteral("statements")] = statements;
  QSaveFile f(AFileName);
  // QSaveFile writes to a temporary file and puts it in place at commit(). If opening, writing or
  // committing fails, an earlier state file of this name keeps its content.
  if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0 || !f.commit()) {
    if (AError)
      *AError = f.errorString();
    return false;
  }
  return true;
}

namespace {

// The one gate for both the existence test and the load, so that a state which is offered has also
// passed the checks the load starts with. Any failure, from a missing file to broken JSON, gives
// the same empty result.
std::optional<QJsonObject> readState(const QString &AFileName, const QString &AHash)
{
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    return std::nullopt;
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &err);
  if (err.error != QJsonParseError::NoError || !doc.isObject())
    return std::nullopt;
  const QJsonObject root = doc.object();
  // The empty hash is refused explicitly: a file without a hash key reads as an empty string and
  // would otherwise match an empty AHash.
  if (root.value(QStringLiteral("kind")).toString() != StateKind || !root.value(QStringLiteral("rows")).isArray() ||
      root.value(QStringLiteral("hash")).toString() != AHash || AHash.isEmpty())
    return std::nullopt;
  return root;
}

} // namespace

bool UtalasStateExists(const QString &AFileName, const QString &AHash)
{
  return readState(AFileName, AHash).has_value();
}

// Rows and statements are built in local vectors, so a false result leaves the caller's own lists
// as they were.
bool LoadUtalasState(const QString &AFileName, const QString &AHash, std::vector<TUtalasRow> &ARows,
                     std::vector<TBankStatementInfo> *AStatements)
{
  const std::optional<QJsonObject> state = readState(AFileName, AHash);
  if (!state)
    return false;
  const QJsonObject &root = *state;
  std::vector<TUtalasRow> rows;
  for (const QJsonValue &v : root.value(QStringLiteral("rows")).toArray()) {
    // One entry that is not an object rejects the whole file; a partly loaded statement would
    // silently lack lines.
    if (!v.isObject())
      return false;
    const QJsonObject o = v.toObject();
    TUtalasRow r;
    r.SORSZAM = o.value(QStringLiteral("SORSZAM")).toInt();
    r.INFO = o.value(QStringLiteral("INFO")).toString();
    // A null or unreadable date leaves the row without a value date, which UtalasStatus then
    // reports.
    if (const QJsonValue d = o.value(QStringLiteral("ERTEKNAP")); d.isString()) {
      const QDate date = QDate::fromString(d.toString(), Qt::ISODate);
      if (date.isValid())
        r.ERTEKNAP = date;
    }
    r.NEV = o.value(QStringLiteral("NEV")).toString();
    r.BANKSZAMLA = o.value(QStringLiteral("BANKSZAMLA")).toString();
    r.EMAIL = o.value(QStringLiteral("EMAIL")).toString();
    r.KOZLEMENY = o.value(QStringLiteral("KOZLEMENY")).toString();
    r.TIPUS = o.value(QStringLiteral("TIPUS")).toInt();
    // The bank amount is the one field a row cannot do without, as the account sides and the
    // settlement come from it. Other missing fields fall back to empty, 0 or false.
    const std::optional<Currency> osszeg = Money(o.value(QStringLiteral("BANK_OSSZEG")));
    if (!osszeg)
      return false;
    r.BANK_OSSZEG = *osszeg;
    r.BANK_DEVIZANEM = o.value(QStringLiteral("BANK_DEVIZANEM")).toString();
    r.BANK_ARFOLYAM = Money(o.value(QStringLiteral("BANK_ARFOLYAM")));
    r.PARTNER_ID = Int(o.value(QStringLiteral("PARTNER_ID")));
    r.LOOK_ID = Int(o.value(QStringLiteral("LOOK_ID")));
    r.LOOK_TIPUS = Int(o.value(QStringLiteral("LOOK_TIPUS")));
    r.LOOK_TOID = Int(o.value(QStringLiteral("LOOK_TOID")));
    r.T_FKVSZ = o.value(QStringLiteral("T_FKVSZ")).toString();
    r.K_FKVSZ = o.value(QStringLiteral("K_FKVSZ")).toString();
    r.KOTESSZAM = o.value(QStringLiteral("KOTESSZAM")).toString();
    r.BIZONYLATSZAM = o.value(QStringLiteral("BIZONYLATSZAM")).toString();
    r.KIEGY_OSSZEG = Money(o.value(QStringLiteral("KIEGY_OSSZEG")));
    r.KIEGY_DEVIZANEM = o.value(QStringLiteral("KIEGY_DEVIZANEM")).toString();
    r.NEM_KONYVELT = o.value(QStringLiteral("NEM_KONYVELT")).toBool();
    r.NINCS_ARFOLYAM = o.value(QStringLiteral("NINCS_ARFOLYAM")).toBool();
    rows.push_back(std::move(r));
  }
  std::vector<TBankStatementInfo> statements;
  // The statements are read leniently: a missing list gives none, and a missing turnover counts as
  // zero.
  for (const QJsonValue &v : root.value(QStringLiteral("statements")).toArray()) {
    const QJsonObject o = v.toObject();
    TBankStatementInfo k;
    k.Szamlaszam = o.value(QStringLiteral("SZAMLASZAM")).toString();
    k.Devizanem = o.value(QStringLiteral("DEVIZANEM")).toString();
    k.Nyito = Money(o.value(QStringLiteral("NYITO")));
    k.Zaro = Money(o.value(QStringLiteral("ZARO")));
    if (const QDate d = QDate::fromString(o.value(QStringLiteral("NYITODATUM")).toString(), Qt::ISODate); d.isValid())
      k.NyitoDatum = zef::Variant(zef::TDateTime::FromQDate(d));
    k.Forgalom = Money(o.value(QStringLiteral("FORGALOM"))).value_or(Currency());
    statements.push_back(std::move(k));
  }
  ARows = std::move(rows);
  if (AStatements)
    *AStatements = std::move(statements);
  return true;
}
