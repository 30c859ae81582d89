/*
 * Builds a tree of booking records in memory (entry, item groups, economic-event groups, lines)
 * and turns each record into an insert statement. A record is a row of variants laid out by a
 * static column table, and values enter through Set, whose SetValue step keeps dependent columns
 * in line. Constructors draw the record's key at once and copy the parent's key, so a tree is
 * built from the top down. MakeInsertSQL writes each row twice, as literal text and as a
 * parameterised text with its values. For rounding, TRoundData::UpdateValues sets the digits and
 * clears the sums of an item group before RoundingCheck works through its economic-event groups.
 */
#include "konyvelesitem.h"

#include "feladasutils.h"

#include "registers/money/kerekit.h"
#include "zef/common/zefexception.h"

#include <QDate>
#include <cmath>
#include <map>
#include <mutex>

using zef::TzefFieldType;
using zef::Variant;

namespace {

constexpr TzefFieldType ftI = TzefFieldType::ftInteger;
constexpr TzefFieldType ftS = TzefFieldType::ftString;
constexpr TzefFieldType ftB = TzefFieldType::ftBoolean;
constexpr TzefFieldType ftF = TzefFieldType::ftFloat;
constexpr TzefFieldType ftD = TzefFieldType::ftDate;
constexpr TzefFieldType ftDT = TzefFieldType::ftDateTime;
constexpr TzefFieldType ftM = TzefFieldType::ftMemo;

// The order here is also the order of the insert's columns and values. The key must stay first,
// because the constructors write it to FValues[0]; the same holds for the three tables below.
const TFieldAttribute KonyvelesFields[] = {
    {"KONYVELES_ID", ftI, -1, true, ""},       {"CEG_ID", ftI, -1, true, ""},
    {"CREATED", ftDT, -1, true, ""},           {"UZLETIEV_ID", ftI, -1, true, ""},
    {"ELOROGZITES", ftB, -1, true, ""},        {"NAPLO_ID", ftI, -1, true, ""},
    {"NAPLOSORSZAM", ftI, -1, false, ""},      {"KONYVELESDATUMA", ftD, -1, false, ""},
    {"BIZONYLATSZAM", ftS, 30, false, ""},     {"TOROLT", ftB, -1, true, ""},
    {"TORLOUSER_ID", ftI, -1, false, ""},      {"TORLESOKA", ftM, -1, false, ""},
    {"MEGNEVEZES", ftS, 150, false, ""},       {"UTOLSOMODUSER_ID", ftI, -1, true, ""},
    {"UTOLSOMODTIME", ftDT, -1, true, ""},
};

// The KEREKITES_ columns depend on FSZJELLEG and the currency columns, and SetValue of the item
// group refills them when one of those changes.
const TFieldAttribute TetelCsoportFields[] = {
    {"KONYVELESTETELCSOPORT_ID", ftI, -1, true, ""}, {"KONYVELES_ID", ftI, -1, true, ""},
    {"TELEPHELY_ID", ftI, -1, true, ""},             {"MEGNEVEZES", ftS, 150, false, ""},
    {"EFTDATUM", ftD, -1, false, ""},                {"AFADATUM", ftD, -1, false, ""},
    {"ELKESETTSZAMLA", ftB, -1, true, ""},           {"SZVT_TELJIDO1", ftD, -1, false, ""},
    {"SZVT_TELJIDO2", ftD, -1, false, ""},           {"FSZJELLEG", ftI, -1, true, ""},
    {"FIZETESIMOD_ID", ftI, -1, false, ""},          {"PARTNER_ID", ftI, -1, false, ""},
    {"PBANKSZAMLA_ID", ftI, -1, false, ""},          {"KATA_ADOZO", ftB, -1, true, ""},
    {"EVA_ADOZO", ftB, -1, true, ""},                {"PENZFORGALMI", ftB, -1, true, ""},
    {"EREDETISZAMLA_SZAMA", ftS, 30, false, ""},     {"KOTESSZAM", ftS, 30, false, ""},
    {"SZAMLASZAM", ftS, 30, false, ""},              {"SZ_KELTE", ftD, -1, true, ""},
    {"SZ_FIZHAT", ftD, -1, false, ""},               {"MEGJEGYZES", ftM, -1, false, ""},
    {"AFATIPUS", ftI, -1, false, ""},                {"BASEPENZNEM_ID", ftI, -1, true, ""},
    {"KONYVELPENZNEM_ID", ftI, -1, true, ""},        {"KIEGYPENZNEM_ID", ftI, -1, false, ""},
    {"KEREKITES_HUF", ftI, -1, true, ""},            {"KEREKITES_BASE", ftI, -1, true, ""},
    {"KEREKITES_KONYVEL", ftI, -1, true, ""},        {"KEREKITES_KIEGY", ftI, -1, false, ""},
    {"KONTIR", ftS, 50, false, ""},                  {"BRUTTO", ftF, -1, false, ""},
    {"SZAMLA_65M", ftB, -1, false, ""},              {"SZAMLA_NETTO", ftF, -1, false, ""},
    {"SZAMLA_AFA", ftF, -1, false, ""},              {"SZAMLA_BRUTTO", ftF, -1, false, ""},
};

const TFieldAttribute GazdesemCsoportFields[] = {
    {"KTETELGAZDESEMCSOPORT_ID", ftI, -1, true, ""}, {"KONYVELESTETELCSOPORT_ID", ftI, -1, true, ""},
    {"GAZDASAGIESEMENY_ID", ftI, -1, false, ""},     {"CSOP_MEGNEVEZES", ftS, 60, false, "Csoport megnevezés"},
    {"ARFOLYAM_BASE", ftF, -1, false, ""},           {"ARFOLYAM_KONYVEL", ftF, -1, false, ""},
    {"ARFOLYAM_KIEGY", ftF, -1, false, ""},
};

const TFieldAttribute TetelFields[] = {
    {"KONYVELESTETEL_ID", ftI, -1, true, ""},      {"KTETELGAZDESEMCSOPORT_ID", ftI, -1, true, ""},
    {"GAZDASAGIESEMENYTETEL_ID", ftI, -1, false, ""}, {"T_FKVSZ", ftS, 15, false, ""},
    {"K_FKVSZ", ftS, 15, false, ""},               {"AFAKULCS_ID", ftI, -1, false, ""},
    {"AFABONTAS_ID", ftI, -1, false, ""},          {"OSSZEG_BASE", ftF, -1, true, ""},
    {"OSSZEG_KONYVEL", ftF, -1, true, ""},         {"OSSZEG_KIEGY", ftF, -1, false, ""},
    {"SULYKG", ftF, -1, false, ""},                {"BESOROLASIREND_ID", ftI, -1, false, ""},
    {"GYKOD_MUNKASZAM_ID", ftI, -1, false, ""},    {"GYKOD_KOLTSEGHELY_ID", ftI, -1, false, ""},
    {"GYKOD_KOLTSEGVISELO_ID", ftI, -1, false, ""},
};

// These objects must live as long as the program and keep their address, since InsertShape caches
// by pointer to them.
const TTableAttribute KonyvelesTable{"KONYVELESEK", "KONYVELES_ID", "GEN_KONYVELES_ID", KonyvelesFields};
const TTableAttribute TetelCsoportTable{"KONYVELESTETELCSOPORTOK", "KONYVELESTETELCSOPORT_ID",
                                        "GEN_KONYVELESTETELCSOPORT_ID", TetelCsoportFields};
const TTableAttribute GazdesemCsoportTable{"KTETELGAZDESEMCSOPORTOK", "KTETELGAZDESEMCSOPORT_ID",
                                           "GEN_KTETELGAZDESEMCSOPORT_ID", GazdesemCsoportFields};
const TTableAttribute TetelTable{"KONYVELESTETELEK", "KONYVELESTETEL_ID", "GEN_KONYVELESTETEL_ID", TetelFields};

bool IsStringType(TzefFieldType AType) { return AType == ftS || AType == ftM; }
bool IsDateType(TzefFieldType AType)
{
  return AType == ftD || AType == ftDT || AType == TzefFieldType::ftTime;
}

// A float column's literal: exact for the fixed-point type, up to 15 significant digits
// otherwise; "." whatever the locale.
QString FloatLiteral(const Variant &AValue)
{
  // The fixed-point type writes its own digits, so no detour through a double can alter them.
  if (AValue.Type() == zef::varCurrency)
    return AValue.AsCurrency().ToString();
  // Whole numbers bypass the 'g' format, which would turn a value such as 10 to the 15th into
  // exponent form.
  if (AValue.IsOrdinal())
    return QString::number(AValue.AsInt64());
  return QString::number(double(AValue.AsExtended()), 'g', 15);
}

// Null, empty and unconvertible values give the default. Callers pass 1 for a missing exchange
// rate that should leave an amount unchanged, and 0 for a missing amount.
long double Num(const Variant &AValue, long double ADefault)
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return ADefault;
  try {
    return AValue.AsExtended();
  } catch (const zef::Exception &) {
    return ADefault;
  }
}

// Amounts the tree computes are kept in the fixed-point type.
Variant Money(long double AValue) { return Variant(zef::Currency::FromDouble(AValue)); }

// Null equals only null. Two numbers compare by value, so an integer 1 matches a float 1.0; every
// other pair compares as text.
bool SameValue(const Variant &A, const Variant &B)
{
  if (A.IsNull() || B.IsNull())
    return A.IsNull() && B.IsNull();
  if (A.IsNumeric() && B.IsNumeric())
    return A.AsExtended() == B.AsExtended();
  return A.AsString() == B.AsString();
}

// RoundingCheck tells the side of a line by which account is null, so an empty account must be
// stored as null and not as an empty text.
Variant AccountOrNull(const QString &AText) { return AText.isEmpty() ? Variant::Null() : Variant(AText); }

} // namespace

long double FeladasRoundTo(long double AValue, int ADigit)
{
  if (ADigit < -20 || ADigit > 20)
    ZEF_RAISE(zef::EArgumentOutOfRangeException, QStringLiteral("RoundTo: digit out of range (%1)").arg(ADigit));
  return Kerekit(-ADigit, kmHalfEven, AValue);
}

int TTableAttribute::IndexOf(QStringView AFieldName) const
{
  // Asked for every value set: the program's own names are written as the columns are,
  // so they are found without folding case.
  for (size_t i = 0; i < Fields.size(); ++i)
    if (AFieldName.size() == Fields[i].NameLength && AFieldName == QLatin1String(Fields[i].FieldName, Fields[i].NameLength))
      return int(i);
  // Reached only by a name in another letter case or by one the table does not have; the latter
  // ends in -1.
  for (size_t i = 0; i < Fields.size(); ++i)
    if (AFieldName.compare(QLatin1String(Fields[i].FieldName, Fields[i].NameLength), Qt::CaseInsensitive) == 0)
      return int(i);
  return -1;
}

// ---- TFieldItem -------------------------------------------------------------------------

void TFieldItem::InitValues() { FValues.assign(Table().Fields.size(), Variant::Null()); }

// Clears the record's own key and its parent key as well, and writes the slots directly, so no
// dependent column is recalculated.
void TFieldItem::AllFieldsSetNull()
{
  for (Variant &v : FValues)
    v = Variant::Null();
}

// Turns a mistyped column name into an exception naming table and column, so that -1 can never be
// used as an index into FValues.
int TFieldItem::IndexOrRaise(QStringView AField) const
{
  const int i = Table().IndexOf(AField);
  if (i < 0)
    ZEF_RAISE(zef::EZEFException, QStringLiteral("%1 has no column %2")
                                      .arg(QString::fromLatin1(Table().TableName), AField.toString()));
  return i;
}

// Returns a reference into the record, so a later Set on the same column changes what the caller
// sees. Copy the value where the old one is still needed, as ReverseFKSZ does.
const Variant &TFieldItem::Get(QStringView AField) const { return FValues[size_t(IndexOrRaise(AField))]; }

void TFieldItem::Set(QStringView AField, const Variant &AValue) { SetValue(IndexOrRaise(AField), AValue); }

namespace {

// What every insert of a table shares: the statement's head with the column list, and the
// block parameter type of each column. Made once per table, not for every record.
struct TInsertShape
{
  QString Head;      // "  insert into T (A, B) values (" (the statement list's lead)
  QString BoundHead; // the same without the lead
  // Runs parallel to the table's Fields; MakeInsertSQL picks the type by column index for each
  // parameter it adds.
  std::vector<QString> Types;
  // The bound forms met so far, by the columns that are not null (a bit a column): every
  // record of one form shares its text, which lets the run know a block it made before.
  std::map<uint64_t, QString> Bound;
};

// One lock guards both the map of shapes and the Bound map inside each shape. It is not recursive,
// so InsertShape and BoundInsert must not call each other while holding it.
std::mutex &InsertShapeLock()
{
  static std::mutex lock;
  return lock;
}

// The bound form of a record whose columns in ANotNull are not null.
QString BoundInsert(TInsertShape &AShape, uint64_t ANotNull, size_t AColumns)
{
  // Held while searching and adding alike, since threads may share a shape. The text is returned
  // by value, so the caller uses it after the lock is released.
  std::lock_guard guard(InsertShapeLock());
  auto it = AShape.Bound.find(ANotNull);
  if (it != AShape.Bound.end())
    return it->second;
  QString b = AShape.BoundHead;
  for (size_t i = 0; i < AColumns; ++i) {
    if (i > 0)
      b += QLatin1String(", ");
    // The 64-bit one is needed because the item group table has more than 32 columns. With three
    // columns and the bits 101 the values part becomes "?, null, ?".
    b += ANotNull & (uint64_t(1) << i) ? QLatin1String("?") : QLatin1String("null");
  }
  b += QLatin1String(");");
  return AShape.Bound.emplace(ANotNull, b).first->second;
}

QString SQLTypeOf(const TFieldAttribute &AField)
{
  switch (AField.FieldType) {
  case ftS:
  case ftM:
    // A memo, or a string without a positive size, has no length to declare and is passed as a
    // text blob.
    return AField.FieldType == ftM || AField.FieldSize <= 0 ? QStringLiteral("blob sub_type text")
                                                            : QStringLiteral("varchar(%1)").arg(AField.FieldSize);
  case TzefFieldType::ftSmallint:
  case ftI: return QStringLiteral("integer");
  case ftB: return QStringLiteral("smallint");
  case ftF:
  case TzefFieldType::ftCurrency: return QStringLiteral("double precision");
  case ftD:
  case ftDT:
  // All three date and time types are declared as a plain date, matching MakeInsertSQL, which
  // keeps only the day.
  case TzefFieldType::ftTime: return QStringLiteral("date");
  default: return QStringLiteral("integer");
  }
}

TInsertShape &InsertShape(const TTableAttribute &ATable)
{
  // Map nodes do not move when other tables are added and no entry is erased, so the returned
  // reference stays valid. After insertion only Bound changes, and that under the lock, so Head,
  // BoundHead and Types can be read without it.
  static std::map<const TTableAttribute *, TInsertShape> shapes;
  std::lock_guard guard(InsertShapeLock());
  auto it = shapes.find(&ATable);
  if (it != shapes.end())
    return it->second;
  TInsertShape shape;
  QStringList columns;
  for (const TFieldAttribute &f : ATable.Fields) {
    columns << QString::fromLatin1(f.FieldName);
    shape.Types.push_back(SQLTypeOf(f));
  }
  shape.BoundHead = QStringLiteral("insert into ") + QString::fromLatin1(ATable.TableName) + QStringLiteral(" (") +
                    columns.join(QStringLiteral(", ")) + QStringLiteral(") values (");
  shape.Head = QStringLiteral("  ") + shape.BoundHead;
  return shapes.emplace(&ATable, std::move(shape)).first->second;
}

} // namespace

// One pass over the columns writes both texts. A null column appears as the word null in each and
// adds no parameter, so Params holds just the values for the question marks, in their order.
// AWarnings is only appended to and AStatus only changed on truncation, so what earlier records
// left in them survives.
TFeladasSQL TFieldItem::MakeInsertSQL(const QString &AKeyField, QString *AKeyValue, QString &AWarnings,
                                      TSQLGenStatus &AStatus) const
{
  // Made for every record of a run: both texts are written straight into their room.
  const TTableAttribute &t = Table();
  TInsertShape &shape = InsertShape(t);
  // Stays -1 when no key is asked for or the table lacks the field; no column then matches and
  // *AKeyValue is left as the caller had it.
  const int keyIndex = AKeyValue && !AKeyField.isEmpty() ? t.IndexOf(AKeyField) : -1;
  TFeladasSQL s;
  // Twelve characters a column is only an estimate to save reallocations; longer values simply
  // make the text grow.
  s.Text.reserve(shape.Head.size() + qsizetype(t.Fields.size()) * 12);
  s.Text += shape.Head;
  s.Params.reserve(t.Fields.size());
  // A table of more columns than the mask holds writes its bound form for every record.
  const bool shared = t.Fields.size() <= 64;
  uint64_t notNull = 0;
  if (!shared)
    s.Bound = shape.BoundHead;
  for (size_t i = 0; i < t.Fields.size(); ++i) {
    const TFieldAttribute &f = t.Fields[i];
    const Variant &v = FValues[i];
    if (i > 0) {
      s.Text += QLatin1String(", ");
      if (!shared)
        s.Bound += QLatin1String(", ");
    }
    QString text;
    Variant bound = Variant::Null();
    // An empty variant is written as null, just like a real null.
    bool isNull = v.IsNull() || v.IsEmpty();
    switch (f.FieldType) {
    case ftS:
    case ftM:
      if (!isNull)
        text = v.AsString();
      break;
    case TzefFieldType::ftSmallint:
    case ftI:
      if (!isNull) {
        text = QString::number(v.AsInt64());
        bound = Variant(v.AsInteger());
      }
      break;
    case ftB:
      if (!isNull) {
        // Flags arrive either as booleans or as small integers such as the 0 and 1 set by the
        // constructors. Any other kind of value is written as null.
        if (v.Type() == zef::varBoolean) {
          text = v.AsBoolean() ? QStringLiteral("1") : QStringLiteral("0");
          bound = Variant(int16_t(v.AsBoolean() ? 1 : 0));
        } else if (v.IsOrdinal()) {
          text = QString::number(v.AsInt64());
          bound = Variant(int16_t(v.AsInteger()));
        } else
          isNull = true;
      }
      break;
    case ftF:
    case TzefFieldType::ftCurrency:
      if (!isNull) {
        text = FloatLiteral(v);
        // Fixed-point amounts are bound as they are, so the parameter carries the same digits as
        // the literal.
        bound = v.Type() == zef::varCurrency ? v : Variant(double(v.AsExtended()));
      }
      break;
    case ftD:
    case ftDT:
    case TzefFieldType::ftTime:
      if (!isNull) {
        // The time of day is dropped from both forms: the literal has the day only, and the bound
        // value is made from the same day.
        const QDate d = v.AsDateTime().ToQDate();
        text = d.toString(QStringLiteral("yyyy-MM-dd"));
        bound = Variant(zef::TDateTime::FromQDate(d));
      }
      break;
    default:
      isNull = true;
    }
    // The key is taken before truncation and quoting, so the caller gets the bare text, or an
    // empty string for null.
    if (int(i) == keyIndex)
      *AKeyValue = isNull ? QString() : text;
    if (isNull) {
      s.Text += QLatin1String("null");
      if (!shared)
        s.Bound += QLatin1String("null");
      continue;
    }
    // The warning must be put together before the cut, as it quotes the whole value. A
    // BIZONYLATSZAM of 35 characters is reported in full and stored as its first 30. Memo columns
    // are never cut.
    if (f.FieldType == ftS && f.FieldSize > 0 && text.size() > f.FieldSize) {
      AWarnings += QStringLiteral("; csonkolt adat (") + QString::fromUtf8(f.DisplayName) + QStringLiteral("): ") + text;
      AStatus = TSQLGenStatus::gsTrunc;
      text.truncate(f.FieldSize);
    }
    // Bound only after the cut, so that both forms of the statement store the same text.
    if (IsStringType(f.FieldType))
      bound = Variant(text);
    s.Text += IsStringType(f.FieldType) || IsDateType(f.FieldType) ? TFeladasUtils::QuotedSQLStr(text, false) : text;
    // Null columns have already left the loop body, so a bit is set exactly where a parameter is
    // added; the question marks and Params would otherwise get out of step.
    if (shared)
      notNull |= uint64_t(1) << i;
    else
      s.Bound += u'?';
    s.Params.push_back(TFeladasParam{shape.Types[i], std::move(bound)});
  }
  s.Text += QLatin1String(");");
  // The shared text can be looked up only now, when the mask covers all columns.
  if (shared)
    s.Bound = BoundInsert(shape, notNull, t.Fields.size());
  else
    s.Bound += QLatin1String(");");
  return s;
}

// ---- TKonyvelesItem ---------------------------------------------------------------------

const TTableAttribute &TKonyvelesItem::StaticTable() { return KonyvelesTable; }

// Gives the entry its key, company, user and default flags. The booking date starts as the
// context's day and may be overwritten; UZLETIEV_ID and NAPLO_ID stay null here and are left to
// the caller.
TKonyvelesItem::TKonyvelesItem(const TFeladasContext &AContext) : FContext(AContext)
{
  InitValues();
  // Read once, so CREATED and UTOLSOMODTIME of a new entry are identical.
  const Variant now(AContext.Moment());
  FValues[0] = Variant(int(AContext.Key(QString::fromLatin1(KonyvelesTable.GeneratorName))));
  Set(u"CEG_ID", Variant(AContext.CegID));
  Set(u"CREATED", now);
  Set(u"ELOROGZITES", Variant(int16_t(1)));
  Set(u"UTOLSOMODUSER_ID", Variant(AContext.UserID));
  Set(u"UTOLSOMODTIME", now);
  Set(u"TOROLT", Variant(int16_t(0)));
  Set(u"KONYVELESDATUMA", Variant(zef::TDateTime::FromQDate(AContext.Moment().ToQDate())));
}

// The collection owns the new group; the returned reference is good only while the group stays in
// it.
TKonyvelesTetelCsoportItem &TKonyvelesItem::AddTetelCsoport()
{
  return KonyvelesTetelCsoport.Append(std::make_unique<TKonyvelesTetelCsoportItem>(*this));
}

// ---- TKonyvelesTetelCsoportItem ---------------------------------------------------------

const TTableAttribute &TKonyvelesTetelCsoportItem::StaticTable() { return TetelCsoportTable; }

TKonyvelesTetelCsoportItem::TKonyvelesTetelCsoportItem(TKonyvelesItem &AOwner) : FOwner(AOwner)
{
  InitValues();
  const TFeladasContext &c = Context();
  FValues[0] = Variant(int(c.Key(QString::fromLatin1(TetelCsoportTable.GeneratorName))));
  Set(u"KONYVELES_ID", Variant(AOwner.Key()));
  for (const char16_t *f : {u"ELKESETTSZAMLA", u"KATA_ADOZO", u"EVA_ADOZO", u"PENZFORGALMI"})
    Set(f, Variant(int16_t(0)));
  // Must come before the currency, because setting BASEPENZNEM_ID calculates its rounding from
  // FSZJELLEG. It also fills KEREKITES_HUF through SetValue, which the next line replaces with the
  // context's Valto value.
  Set(u"FSZJELLEG", Variant(3));
  Set(u"KEREKITES_HUF", Variant(c.Valto(1)));
  Set(u"KEREKITES_KONYVEL", Variant(c.Valto(1)));
  Set(u"BASEPENZNEM_ID", Variant(c.UzletievPenznemID));
  // The 3 repeats the FSZJELLEG set above; the two have to change together.
  Set(u"KEREKITES_BASE", Variant(c.Tizedes(c.UzletievPenznemID, 3)));
  Set(u"TELEPHELY_ID", c.TelephelyID);
}

TKTetelGazdesemCsoportItem &TKonyvelesTetelCsoportItem::AddGazdesemCsoport()
{
  return KTetelGazdesemCsoportok.Append(std::make_unique<TKTetelGazdesemCsoportItem>(*this));
}

// Refills one rounding column from its currency and FSZJELLEG, and makes it null unless both are
// numeric. The slot is written directly, without going through SetValue again.
void TKonyvelesTetelCsoportItem::UpdateDecimals(const char *ACurrency, const char *ARounding)
{
  const Variant &p = Get(QString::fromLatin1(ACurrency));
  const Variant &j = Get(u"FSZJELLEG");
  const int idx = IndexOrRaise(QString::fromLatin1(ARounding));
  FValues[size_t(idx)] = p.IsNumeric() && j.IsNumeric() ? Variant(Context().Tizedes(p.AsInteger(), j.AsInteger()))
                                                        : Variant::Null();
}

// Stores the value first, because UpdateDecimals reads the new currency or FSZJELLEG back from the
// record. A KEREKITES_ value set by hand lasts only until one of the columns it depends on is set
// again.
void TKonyvelesTetelCsoportItem::SetValue(int AIndex, const Variant &AValue)
{
  FValues[size_t(AIndex)] = AValue;
  const QLatin1String name(TetelCsoportTable.Fields[size_t(AIndex)].FieldName);
  if (name == QLatin1String("FSZJELLEG")) {
    if (AValue.IsNumeric()) {
      FValues[size_t(IndexOrRaise(u"KEREKITES_HUF"))] = Variant(Context().Tizedes(1, AValue.AsInteger()));
      // A currency not yet chosen is skipped and its rounding column keeps what it had, for
      // example the value the constructor gave KEREKITES_KONYVEL.
      for (const auto &[cur, rnd] : {std::pair{"BASEPENZNEM_ID", "KEREKITES_BASE"},
                                     std::pair{"KIEGYPENZNEM_ID", "KEREKITES_KIEGY"},
                                     std::pair{"KONYVELPENZNEM_ID", "KEREKITES_KONYVEL"}})
        if (Get(QString::fromLatin1(cur)).IsNumeric())
          UpdateDecimals(cur, rnd);
    } else {
      // Without a numeric FSZJELLEG no number of decimals can be worked out, so all four are
      // cleared.
      for (const char16_t *r : {u"KEREKITES_HUF", u"KEREKITES_BASE", u"KEREKITES_KIEGY", u"KEREKITES_KONYVEL"})
        FValues[size_t(IndexOrRaise(r))] = Variant::Null();
    }
  } else if (name == QLatin1String("BASEPENZNEM_ID")) {
    UpdateDecimals("BASEPENZNEM_ID", "KEREKITES_BASE");
  } else if (name == QLatin1String("KONYVELPENZNEM_ID")) {
    UpdateDecimals("KONYVELPENZNEM_ID", "KEREKITES_KONYVEL");
  } else if (name == QLatin1String("KIEGYPENZNEM_ID")) {
    UpdateDecimals("KIEGYPENZNEM_ID", "KEREKITES_KIEGY");
  }
}

// Stores the id the lookup finds for the text. With no lookup, or an id of 0 or less, currency 1
// is stored and false returned, so the caller can tell the fallback from a real match on 1.
bool TKonyvelesTetelCsoportItem::UpdateWithText_KONYVELPENZNEM_ID(const QString &AText,
                                                                  const std::function<int(const QString &)> &APenznemID)
{
  const int id = APenznemID ? APenznemID(AText) : -1;
  Set(u"KONYVELPENZNEM_ID", Variant(id > 0 ? id : 1));
  return id > 0;
}

bool TKonyvelesTetelCsoportItem::UpdateWithText_KIEGYPENZNEM_ID(const QString &AText,
                                                                const std::function<int(const QString &)> &APenznemID)
{
  const int id = APenznemID ? APenznemID(AText) : -1;
  Set(u"KIEGYPENZNEM_ID", Variant(id > 0 ? id : 1));
  return id > 0;
}

// Folds matching groups together from the last one backwards, each into the nearest earlier match.
// Three alike with 10, 20 and 30 become 10 and 50, then 60. Going backwards means a removal does
// not shift the groups still to be visited. Only a group that took in another gets AMergedName.
void TKonyvelesTetelCsoportItem::Data_Merge(const QString &AMergedName)
{
  for (int i = KTetelGazdesemCsoportok.Count() - 1; i >= 1; --i) {
    TKTetelGazdesemCsoportItem &g = KTetelGazdesemCsoportok[i];
    for (int j = i - 1; j >= 0; --j) {
      TKTetelGazdesemCsoportItem &earlier = KTetelGazdesemCsoportok[j];
      if (earlier.IsMerged(g)) {
        earlier.Merge(g);
        earlier.Set(u"CSOP_MEGNEVEZES", Variant(AMergedName));
        KTetelGazdesemCsoportok.Remove(&g);
        // The group behind g has just been removed, so the inner loop must not compare it again.
        break;
      }
    }
  }
}

// ---- TKTetelGazdesemCsoportItem ---------------------------------------------------------

const TTableAttribute &TKTetelGazdesemCsoportItem::StaticTable() { return GazdesemCsoportTable; }

TKTetelGazdesemCsoportItem::TKTetelGazdesemCsoportItem(TKonyvelesTetelCsoportItem &AOwner) : FOwner(AOwner)
{
  InitValues();
  FValues[0] = Variant(int(Context().Key(QString::fromLatin1(GazdesemCsoportTable.GeneratorName))));
  Set(u"KONYVELESTETELCSOPORT_ID", Variant(AOwner.Key()));
}

TKonyvelestetelItem &TKTetelGazdesemCsoportItem::AddTetel()
{
  return Konyvelestetelek.Append(std::make_unique<TKonyvelestetelItem>(*this));
}

// Amounts are left out of the comparison, as they are what Merge adds up. The rates must agree
// because the merged group has room for one set only. Lines are compared by position, so the same
// lines in another order do not match.
bool TKTetelGazdesemCsoportItem::IsMerged(const TKTetelGazdesemCsoportItem &ATested) const
{
  for (const char16_t *f : {u"KONYVELESTETELCSOPORT_ID", u"GAZDASAGIESEMENY_ID", u"ARFOLYAM_BASE", u"ARFOLYAM_KONYVEL",
                            u"ARFOLYAM_KIEGY"})
    if (!SameValue(Get(f), ATested.Get(f)))
      return false;
  if (Konyvelestetelek.Count() != ATested.Konyvelestetelek.Count())
    return false;
  for (int i = 0; i < Konyvelestetelek.Count(); ++i)
    if (!Konyvelestetelek[i].IsMerged(ATested.Konyvelestetelek[i]))
      return false;
  return true;
}

// Adds line to line by position, which is meaningful only after IsMerged has returned true for the
// pair.
void TKTetelGazdesemCsoportItem::Merge(const TKTetelGazdesemCsoportItem &ATested)
{
  for (int i = 0; i < Konyvelestetelek.Count() && i < ATested.Konyvelestetelek.Count(); ++i)
    Konyvelestetelek[i].Merge(ATested.Konyvelestetelek[i]);
}

// Converts through the two rates: 100 with ARFOLYAM_KONYVEL 400 and ARFOLYAM_BASE 1 gives 40000. A
// missing ARFOLYAM_KONYVEL counts as 0 and makes the result 0, so the rates have to be set before
// lines are generated.
long double TKTetelGazdesemCsoportItem::BaseOf(long double AKonyvel) const
{
  return AKonyvel * Num(Get(u"ARFOLYAM_KONYVEL"), 0) / Num(Get(u"ARFOLYAM_BASE"), 1);
}

// With a zero rate makes one line carrying both accounts, otherwise three lines (gross, net, VAT)
// with one account each. For 127 at a rate of 27 they are 127, 100 and 27. The returned pointers
// refer to lines the group owns, in the order they were added.
std::vector<TKonyvelestetelItem *> TKTetelGazdesemCsoportItem::GenerateTetelsFromBrutto(
    zef::Currency AValue, const QString &ATFksz, const QString &AKFksz, const QString &AAFksz,
    const Variant &AAfaKulcsID, const Variant &AAfaKulcsMERTEK, bool AIsBevetel)
{
  // False puts ATFksz in T_FKVSZ and AKFksz in K_FKVSZ, true exchanges them. A negative amount is
  // booked as a positive one on the opposite sides: an income of -127 becomes 127 with side true.
  bool side = !AIsBevetel;
  if (AValue < zef::Currency()) {
    side = AIsBevetel;
    AValue = -AValue;
  }
  zef::Currency rate;
  // The rate may come as a number or as text. Null, or text that cannot be parsed, leaves it at
  // zero and so leads to the single line.
  if (AAfaKulcsMERTEK.IsNumeric())
    rate = AAfaKulcsMERTEK.AsCurrency();
  else if (AAfaKulcsMERTEK.IsStr()) {
    const std::optional<zef::Currency> r = zef::Currency::Parse(AAfaKulcsMERTEK.AsString().trimmed());
    rate = r ? *r : zef::Currency();
  }
  std::vector<TKonyvelestetelItem *> lines;
  const auto add = [&](zef::Currency AAmount) -> TKonyvelestetelItem & {
    TKonyvelestetelItem &t = AddTetel();
    t.Set(u"OSSZEG_KONYVEL", Variant(AAmount));
    t.Set(u"OSSZEG_BASE", Money(BaseOf(AAmount.ToLongDouble())));
    lines.push_back(&t);
    return t;
  };
  if (rate == zef::Currency()) {
    TKonyvelestetelItem &t = add(AValue);
    t.Set(u"AFAKULCS_ID", AAfaKulcsID);
    t.Set(u"T_FKVSZ", AccountOrNull(side ? AKFksz : ATFksz));
    t.Set(u"K_FKVSZ", AccountOrNull(side ? ATFksz : AKFksz));
    return lines;
  }
  Variant bontas = Variant::Null();
  // Looked up once and shared by the net and VAT lines. The lookup uses the entry's UZLETIEV_ID
  // and the group's FSZJELLEG and AFATIPUS, so these must be filled in beforehand.
  if (Context().AfaBontasID && AAfaKulcsID.IsNumeric())
    bontas = Context().AfaBontasID(Konyveles().Get(u"UZLETIEV_ID").AsInteger(), AAfaKulcsID.AsInteger(),
                                   TetelCsoport().Get(u"FSZJELLEG"), TetelCsoport().Get(u"AFATIPUS"), ATFksz, AKFksz);
  // The net amount is the gross share of 100 in (100 + rate), to the fixed point's last digit.
  const zef::Currency netto =
      zef::Currency::FromDouble(AValue.ToLongDouble() / (100.0L + rate.ToLongDouble()) * 100.0L);
  TKonyvelestetelItem &gross = add(AValue);
  gross.Set(side ? u"K_FKVSZ" : u"T_FKVSZ", AccountOrNull(ATFksz));
  TKonyvelestetelItem &net = add(netto);
  net.Set(u"AFAKULCS_ID", AAfaKulcsID);
  net.Set(u"AFABONTAS_ID", bontas);
  net.Set(side ? u"T_FKVSZ" : u"K_FKVSZ", AccountOrNull(AKFksz));
  // VAT is what remains of the gross, not rate times net, so the two parts add up to the gross
  // exactly however the net was rounded.
  TKonyvelestetelItem &vat = add(AValue - netto);
  vat.Set(u"AFAKULCS_ID", AAfaKulcsID);
  vat.Set(u"AFABONTAS_ID", bontas);
  vat.Set(side ? u"T_FKVSZ" : u"K_FKVSZ", AccountOrNull(AAFksz));
  return lines;
}

std::vector<TKonyvelestetelItem *> TKTetelGazdesemCsoportItem::GenerateTetelsFromBrutto(zef::Currency AValue,
                                                                                        const QString &ATFksz,
                                                                                        const QString &AKFksz,
                                                                                        bool AIsBevetel)
{
  return GenerateTetelsFromBrutto(AValue, ATFksz, AKFksz, QString(), Variant::Null(), Variant(0), AIsBevetel);
}

// Rounds every amount of the group, then repairs a three-line VAT group whose rounded parts no
// longer add up. In whole units 100.5 + 27.135 = 127.635 rounds to 100, 27 and 128; khaNetto makes
// the net 101, the other rule makes the VAT 28. The digits in ARoundData must already be set by
// UpdateValues.
void TKTetelGazdesemCsoportItem::RoundingCheck(int AUzletievID, TRoundData &ARoundData, TSQLGenStatus &AStatus,
                                               QString &AErrors)
{
  const long double rk = Num(Get(u"ARFOLYAM_KONYVEL"), 1), rb = Num(Get(u"ARFOLYAM_BASE"), 1),
                    rki = Num(Get(u"ARFOLYAM_KIEGY"), 1);
  for (TKonyvelestetelItem *t : Konyvelestetelek) {
    // The unrounded amount is kept aside because the sums at the end need it after the column has
    // been overwritten.
    t->OSSZEG_KONYVEL_Temp = Num(t->Get(u"OSSZEG_KONYVEL"), 0);
    const long double k = FeladasRoundTo(t->OSSZEG_KONYVEL_Temp, ARoundData.TizedesKonyvel);
    t->Set(u"OSSZEG_KONYVEL", Money(k));
    // Calculated from the rounded amount, so the base value agrees with what is booked and not
    // with the discarded fraction.
    t->Set(u"OSSZEG_BASE", Money(FeladasRoundTo(k * rk / rb, ARoundData.TizedesBase)));
    if (!t->Get(u"OSSZEG_KIEGY").IsNull()) {
      ARoundData.IsExistsKiegyOsszeg = true;
      t->Set(u"OSSZEG_KIEGY", Money(FeladasRoundTo(k * rk / rki, ARoundData.TizedesKiegy)));
    }
  }
  const TKerekitesHibasAfaEseten rule = Context().KerekitesHibasAfa;
  // Groups of another size have no net and VAT pair to balance. They, and all groups under
  // khaNone, keep the plain rounding and add nothing to the sums.
  if (Konyvelestetelek.Count() != 3 || rule == TKerekitesHibasAfaEseten::khaNone)
    return;
  TKonyvelestetelItem *gross = nullptr, *net = nullptr, *vat = nullptr;
  for (TKonyvelestetelItem *t : Konyvelestetelek) {
    const bool hasT = !t->Get(u"T_FKVSZ").IsNull(), hasK = !t->Get(u"K_FKVSZ").IsNull();
    // A line with both accounts or neither fits no role; skipping it leaves a role empty, and the
    // balancing below is then not done.
    if (hasT == hasK)
      continue;
    const QString account = t->Get(hasT ? u"T_FKVSZ" : u"K_FKVSZ").AsString();
    // Without a lookup the kind counts as not found, which leads to the error branch.
    const TFeladasAccountKind kind =
        Context().AccountKind ? Context().AccountKind(AUzletievID, account) : TFeladasAccountKind{};
    const int tipus = kind.Tipus.IsNull() ? 0 : kind.Tipus.AsInteger();
    const int afa = kind.Afatipus.IsNull() ? 0 : kind.Afatipus.AsInteger();
    // The role comes from the account's kind, not from the position of the line. If two lines
    // claim the same role the later one wins, another role stays empty, and nothing is balanced.
    if (kind.Found && tipus >= 1 && tipus <= 4 && afa == 0)
      gross = t;
    else if (kind.Found && (afa == 1 || afa == 2) && tipus == 0)
      net = t;
    else if (kind.Found && (afa == 3 || afa == 4))
      vat = t;
    else {
      // The loop goes on after an error, so each unsuitable account of the group is reported. The
      // amounts rounded above stay as they are.
      AErrors += QStringLiteral("; Nem létező vagy nem megfelelő típusú FKSZ: ") + account + QStringLiteral("!") +
                 (rule == TKerekitesHibasAfaEseten::khaNetto
                      ? QStringLiteral(" Kerekítés (nettóra) hibás ÁFA esetén nem történt meg!")
                      : QStringLiteral(" Kerekítés (áfá-ra) hibás ÁFA esetén nem történt meg!"));
      AStatus = TSQLGenStatus::gsTrunc;
    }
  }
  if (!gross || !net || !vat)
    return;
  // The gross is never touched: the rule picks the line that takes up the difference, and the
  // other line keeps its rounded amount.
  TKonyvelestetelItem *target = rule == TKerekitesHibasAfaEseten::khaNetto ? net : vat;
  const TKonyvelestetelItem *other = rule == TKerekitesHibasAfaEseten::khaNetto ? vat : net;
  // Each currency is balanced separately, since each was rounded to its own number of decimals.
  // OSSZEG_KIEGY is left out where the target line has none.
  for (const char16_t *f : {u"OSSZEG_KONYVEL", u"OSSZEG_BASE", u"OSSZEG_KIEGY"}) {
    if (QStringView(f) == u"OSSZEG_KIEGY" && target->Get(f).IsNull())
      continue;
    target->Set(f, Variant(gross->Get(f).AsCurrency() - (other->Get(f).IsNull() ? zef::Currency() : other->Get(f).AsCurrency())));
  }
  ARoundData.FBrutto_T_FKVSZ = gross->Get(u"T_FKVSZ");
  ARoundData.FBrutto_K_FKVSZ = gross->Get(u"K_FKVSZ");
  // The sums run on over the groups until UpdateValues clears them, and their gap is the total
  // rounding difference: 127.635 against 128 adds 0.365.
  ARoundData.SumKonyvel += gross->OSSZEG_KONYVEL_Temp;
  ARoundData.SumRoundKonyvel += Num(gross->Get(u"OSSZEG_KONYVEL"), 0);
}

// ---- TKonyvelestetelItem ----------------------------------------------------------------

const TTableAttribute &TKonyvelestetelItem::StaticTable() { return TetelTable; }

TKonyvelestetelItem::TKonyvelestetelItem(TKTetelGazdesemCsoportItem &AOwner) : FOwner(AOwner)
{
  InitValues();
  FValues[0] = Variant(int(Context().Key(QString::fromLatin1(TetelTable.GeneratorName))));
  Set(u"KTETELGAZDESEMCSOPORT_ID", Variant(AOwner.Key()));
}

// Clearing OSSZEG_KONYVEL clears OSSZEG_BASE with it, but a new amount does not recalculate the
// base; whoever sets one has to set the other.
void TKonyvelestetelItem::SetValue(int AIndex, const Variant &AValue)
{
  static const int konyvel = TetelTable.IndexOf(u"OSSZEG_KONYVEL");
  static const int base = TetelTable.IndexOf(u"OSSZEG_BASE");
  if (AIndex == konyvel) {
    // An equal amount leaves the stored variant alone, including its type.
    if (!SameValue(FValues[size_t(AIndex)], AValue) || FValues[size_t(AIndex)].IsNull() != AValue.IsNull())
      FValues[size_t(AIndex)] = AValue;
    if (AValue.IsNull())
      FValues[size_t(base)] = Variant::Null();
    return;
  }
  FValues[size_t(AIndex)] = AValue;
}

void TKonyvelestetelItem::ReverseFKSZ(bool AIsReverse)
{
  if (!AIsReverse)
    return;
  // Has to be a copy: a reference from Get would show the new account after the next line, and
  // both sides would end up equal.
  const Variant t = Get(u"T_FKVSZ");
  Set(u"T_FKVSZ", Get(u"K_FKVSZ"));
  Set(u"K_FKVSZ", t);
}

// Accounts, VAT and classification columns must all agree. GAZDASAGIESEMENYTETEL_ID is not
// compared, so a merged line keeps the one of the earlier line.
bool TKonyvelestetelItem::IsMerged(const TKonyvelestetelItem &ATested) const
{
  // A line with a weight never merges, not even with an equal one, because Merge adds up amounts
  // only and the second weight would be lost.
  if (!Get(u"SULYKG").IsNull() || !ATested.Get(u"SULYKG").IsNull())
    return false;
  for (const char16_t *f : {u"T_FKVSZ", u"K_FKVSZ", u"AFAKULCS_ID", u"AFABONTAS_ID", u"BESOROLASIREND_ID",
                            u"GYKOD_MUNKASZAM_ID", u"GYKOD_KOLTSEGHELY_ID", u"GYKOD_KOLTSEGVISELO_ID"})
    if (!SameValue(Get(f), ATested.Get(f)))
      return false;
  return true;
}

void TKonyvelestetelItem::Merge(const TKonyvelestetelItem &ATested)
{
  for (const char16_t *f : {u"OSSZEG_BASE", u"OSSZEG_KONYVEL", u"OSSZEG_KIEGY"}) {
    const Variant &a = Get(f), &b = ATested.Get(f);
    // Null on both sides stays null, so a merge does not create an OSSZEG_KIEGY of zero that
    // RoundingCheck would take for a real amount. Null on one side counts as zero.
    if (a.IsNull() && b.IsNull())
      continue;
    const zef::Currency sum = (a.IsNull() ? zef::Currency() : a.AsCurrency()) + (b.IsNull() ? zef::Currency() : b.AsCurrency());
    FValues[size_t(IndexOrRaise(f))] = Variant(sum);
  }
}

// ---- TRoundData -------------------------------------------------------------------------

void TRoundData::UpdateValues(TKonyvelesTetelCsoportItem &AKonyvTetelCsoport)
{
  // Starts a new item group: sums or gross accounts left from the previous one would otherwise mix
  // into its rounding difference.
  SumKonyvel = SumRoundKonyvel = 0;
  FBrutto_T_FKVSZ = FBrutto_K_FKVSZ = Variant::Null();
  const TFeladasContext &c = AKonyvTetelCsoport.Context();
  const Variant &j = AKonyvTetelCsoport.Get(u"FSZJELLEG");
  const int jelleg = j.IsNumeric() ? j.AsInteger() : 0;
  AKonyvTetelCsoport.Set(u"KEREKITES_HUF", Variant(c.Tizedes(1, jelleg)));
  // A currency that is not set gives 0 decimals, so KEREKITES_KIEGY becomes 0 here where
  // UpdateDecimals would make it null.
  const auto dec = [&](const char16_t *ACurrency) {
    const Variant &p = AKonyvTetelCsoport.Get(ACurrency);
    return p.IsNumeric() && j.IsNumeric() ? c.Tizedes(p.AsInteger(), jelleg) : 0;
  };
  const int k = dec(u"KONYVELPENZNEM_ID"), b = dec(u"BASEPENZNEM_ID"), ki = dec(u"KIEGYPENZNEM_ID");
  AKonyvTetelCsoport.Set(u"KEREKITES_KONYVEL", Variant(k));
  AKonyvTetelCsoport.Set(u"KEREKITES_BASE", Variant(b));
  AKonyvTetelCsoport.Set(u"KEREKITES_KIEGY", Variant(ki));
  // FeladasRoundTo expects powers of ten, hence the sign: 2 decimals become -2.
  TizedesKonyvel = -k;
  TizedesBase = -b;
  TizedesKiegy = -ki;
}
