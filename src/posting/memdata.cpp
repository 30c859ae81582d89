/*
 * Turns texts met while posting into the keys of master rows, each cache holding its table as a
 * vector that is searched linearly by hash, then by case-insensitive text. Loading and lookup
 * bring a text to a comparable form, so the hash stored with a row and the one computed for a
 * search agree. Where a missing row may be made, GetID loads, searches, draws a key from the
 * owner, appends the row to the cache, queues its insert on the entry and flags the kind of row on
 * the owner. Journals depend on the business year, which has to be set before they can be found.
 */
#include "memdata.h"

#include "customfokonyvifeladas.h"
#include "feladasutils.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"

#include <QLocale>

using zef::Variant;

// Case is removed before hashing, so texts differing only in case normally share a value. The
// upper-casing follows the default locale, so stored and sought hashes must be computed under the
// same one. An empty text gives 0; "ab" becomes "AB": 65 after the first character, then 65 * 32 =
// 2080 XOR 66 = 2146.
uint32_t FeladasSearchHash(const QString &AText)
{
  const QString upper = QLocale().toUpper(AText);
  uint32_t h = 0;
  for (const QChar c : upper)
    h = ((h << 5) | (h >> 27)) ^ uint32_t(c.unicode());
  return h;
}

namespace {

// Settles a hash match, since different texts can share a hash.
bool SameText(const QString &A, const QString &B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

// Rows of a statement on the posting's controller.
template <class F>
void ForRows(TCustomFokonyviFeladas &AOwner, const QString &ASQL, const QStringList &ANames,
             const QList<Variant> &AValues, F AEach)
{
  // ANames and AValues pair up by position, so both lists must have the same length and order.
  zef::TzefDataSetPtr ds = AOwner.Controller().ExecSQLResult(ASQL, ANames, AValues);
  for (ds->First(); !ds->Eof(); ds->Next())
    AEach(*ds);
}

QString Text(const zef::TzefDataSet &ADs, const char *AField)
{
  const zef::TzefField &f = ADs.FieldByName(QString::fromLatin1(AField));
  // A null column and an empty text become the same empty string here; a caller that has to tell
  // them apart must read the field itself.
  return f.IsNull() ? QString() : f.AsString();
}

// Only for the literal form of an insert; the bound form takes the same text unquoted.
QString Quoted(const QString &AText) { return TFeladasUtils::QuotedSQLStr(AText, false); }

TFeladasParam Str(int ASize, const QString &AValue)
{
  // The declared type carries the column width, e.g. varchar(20), so the size passed must match
  // the cut applied to the value.
  return TFeladasParam{QStringLiteral("varchar(%1)").arg(ASize), Variant(AValue)};
}
TFeladasParam Int(int AValue) { return TFeladasParam{QStringLiteral("integer"), Variant(AValue)}; }

} // namespace

// ---- journals ---------------------------------------------------------------------------

void TMemData_Naplo::DataLoad(bool AReload)
{
  if (AReload)
    FItems.clear();
  // Being loaded is judged by having rows, so a table that gave no rows is queried again on the
  // next call.
  if (!FItems.empty())
    return;
  // Only one firm's journals for one year are held, so the same name in another year cannot be
  // picked up.
  ForRows(FOwner,
          QStringLiteral("select NAPLO_ID, MEGNEVEZES, PENZNEM_ID, FSZJELLEG, PARTNER_ID, FOKONYVISZAM, NAPLOTIPUS_ID "
                         "from NAPLOK where CEG_ID = :CEG_ID and UZLETIEV_ID = :UZLETIEV_ID"),
          {QStringLiteral("CEG_ID"), QStringLiteral("UZLETIEV_ID")},
          {Variant(FOwner.Context().CegID), Variant(FUzletievID)}, [this](zef::TzefDataSet &ds) {
            TMemItem_Naplo n;
            n.FNaplo_ID = ds.FieldByName(QStringLiteral("NAPLO_ID")).AsInteger();
            n.FMegnevezes = Text(ds, "MEGNEVEZES");
            n.FPenznem_ID = ds.FieldByName(QStringLiteral("PENZNEM_ID")).Value();
            n.FFszJelleg = ds.FieldByName(QStringLiteral("FSZJELLEG")).Value();
            n.FPartner_ID = ds.FieldByName(QStringLiteral("PARTNER_ID")).Value();
            n.FFokonyviszam = ds.FieldByName(QStringLiteral("FOKONYVISZAM")).Value();
            n.FNaploTipus_ID = ds.FieldByName(QStringLiteral("NAPLOTIPUS_ID")).Value();
            // The name is hashed as stored, without trimming, and the search does the same, so
            // leading and trailing blanks count.
            n.FSearchHash = FeladasSearchHash(n.FMegnevezes);
            FItems.push_back(n);
          });
}

void TMemData_Naplo::SetUzletievID(int AValue)
{
  // The year starts at 0, so the first real year set always triggers a load.
  if (AValue == FUzletievID)
    return;
  FUzletievID = AValue;
  DataLoad(true);
}

// Does not load by itself: until SetUzletievID or DataLoad has run, every name is missing. Among
// equal names the first loaded row wins.
int TMemData_Naplo::IndexOf_Data(const QString &AMegnevezes)
{
  const uint32_t h = FeladasSearchHash(AMegnevezes);
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].FSearchHash == h && SameText(FItems[i].FMegnevezes, AMegnevezes))
      return int(i);
  return -1;
}

// Returns a copy, which stays valid when a change of year empties the cache.
TMemItem_Naplo TMemData_Naplo::GetItem(const QString &AMegnevezes)
{
  const int i = IndexOf_Data(AMegnevezes);
  if (i < 0)
    ZEF_RAISE(EFeladasException, QStringLiteral("\"%1\" napló nincs rögzítve!").arg(AMegnevezes));
  return FItems[size_t(i)];
}

int TMemData_Naplo::GetID(const QString &AMegnevezes) { return GetItem(AMegnevezes).FNaplo_ID; }

// ---- payment methods ----------------------------------------------------------------------

void TMemData_FizMod::DataLoad(bool AReload)
{
  if (AReload)
    FItems.clear();
  if (!FItems.empty())
    return;
  // Grouping leaves one row per text and cash flag, and min() settles duplicates on the lowest
  // key.
  ForRows(FOwner,
          QStringLiteral("select min(FIZETESIMOD_ID) as FIZETESIMOD_ID, SZAMLARA, KP from FIZETESIMODOK group by "
                         "SZAMLARA, KP"),
          {}, {}, [this](zef::TzefDataSet &ds) {
            TMemItem_FizMod f;
            f.FFizetesimod_id = ds.FieldByName(QStringLiteral("FIZETESIMOD_ID")).AsInteger();
            // The cut to 20 characters mirrors the one in GetID; without it a longer stored text
            // would not be found and a second row would be made.
            f.FSzamlara = Text(ds, "SZAMLARA").trimmed().left(20);
            f.FKezpenzes = ds.FieldByName(QStringLiteral("KP")).AsInteger() != 0;
            f.FSearchHash = FeladasSearchHash(f.FSzamlara);
            FItems.push_back(f);
          });
}

int TMemData_FizMod::IndexOf_Data(const QString &ASzamlara, bool AKezpenzes)
{
  const uint32_t h = FeladasSearchHash(ASzamlara);
  // The cash flag is part of the identity: the same text can stand for one cash and one non-cash
  // method with different keys.
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].FSearchHash == h && FItems[i].FKezpenzes == AKezpenzes && SameText(FItems[i].FSzamlara, ASzamlara))
      return int(i);
  return -1;
}

int TMemData_FizMod::GetID(TKonyvelesItem &AKonyvelesItem, const QString &ASzamlara, bool AKezpenzes)
{
  // Must come before the search, or a method already in the table would be made again.
  DataLoad(false);
  const QString text = TFeladasUtils::CheckEmpty(ASzamlara, QStringLiteral("-")).left(20);
  const int i = IndexOf_Data(text, AKezpenzes);
  if (i >= 0)
    return FItems[size_t(i)].FFizetesimod_id;
  TMemItem_FizMod f;
  // The key is drawn before the insert runs, so the entry's records can refer to it while they are
  // still being built.
  f.FFizetesimod_id = int(FOwner.Keys().Next(QStringLiteral("GEN_FIZETESIMOD_ID")));
  f.FSzamlara = text;
  f.FKezpenzes = AKezpenzes;
  f.FSearchHash = FeladasSearchHash(text);
  // Appending keeps made rows behind the loaded ones, which is what lets TruncateTo drop them by
  // count.
  FItems.push_back(f);
  QString name = text;
  // The cash mark never pushes the name past 20 characters: a text of 16 gets ", KP" (16 + 4 =
  // 20), while one of 17 or more keeps its first 15 and gets "., KP" (15 + 5 = 20).
  if (AKezpenzes)
    name = text.size() < 17 ? text + QStringLiteral(", KP") : text.left(15) + QStringLiteral("., KP");
  const int fizhat = AKezpenzes ? 0 : 5;
  // Column names, literals and parameters are three parallel lists; a column added to one must be
  // added at the same place in the others.
  AKonyvelesItem.AddNecessarySQL(MakeFeladasInsert(
      QStringLiteral("FIZETESIMODOK"),
      {QStringLiteral("FIZETESIMOD_ID"), QStringLiteral("MEGNEVEZES"), QStringLiteral("SZAMLARA"),
       QStringLiteral("FIZHAT"), QStringLiteral("KP"), QStringLiteral("FIZETESIMODTIPUS_ID")},
      {QString::number(f.FFizetesimod_id), Quoted(name), Quoted(text), QString::number(fizhat),
       AKezpenzes ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("9")},
      {Int(f.FFizetesimod_id), Str(40, name), Str(20, text), Int(fizhat), Int(AKezpenzes ? 1 : 0), Int(9)},
      QStringLiteral(" ")));
  FOwner.Include_InsertNewItem(TInsertNewItem::FizetesiMod);
  return f.FFizetesimod_id;
}

// ---- collection codes ---------------------------------------------------------------------

TGyujtokodType VariantToGyujtokodType(const Variant &AValue)
{
  // A value that is not numeric, or lies outside 1 to 3, gives gtNone instead of an invalid enum
  // value: 2 becomes gtKoltseghely, 0 and 4 become gtNone.
  if (!AValue.IsNumeric())
    return TGyujtokodType::gtNone;
  const int v = AValue.AsInteger();
  return v >= 1 && v <= 3 ? TGyujtokodType(v) : TGyujtokodType::gtNone;
}

QString GyujtokodTypeToStr(TGyujtokodType AType)
{
  // Indexed by the enum's numeric value, so the names must stay in the order of TGyujtokodType.
  static const char *const names[] = {"None", "Munkaszam", "Koltseghely", "Koltsegviselo"};
  return QString::fromLatin1(names[int(AType)]);
}

namespace {
uint32_t GyujtokodHash(TGyujtokodType ATipus, const QString &AKod)
{
  // The type goes in front of the code, e.g. "2|ABC", so the same code under two types normally
  // hashes differently.
  return FeladasSearchHash(QString::number(int(ATipus)) + u'|' + AKod);
}
} // namespace

void TMemData_Gyujtokod::DataLoad(bool AReload)
{
  if (AReload)
    FItems.clear();
  if (!FItems.empty())
    return;
  ForRows(FOwner,
          QStringLiteral("select GYUJTOKOD_ID, TIPUS, GYUJTOKOD, MEGNEVEZES from GYUJTOKODOK where CEG_ID = :CEG_ID"),
          {QStringLiteral("CEG_ID")}, {Variant(FOwner.Context().CegID)}, [this](zef::TzefDataSet &ds) {
            TMemItem_Gyujtokod g;
            g.FGyujtokod_id = ds.FieldByName(QStringLiteral("GYUJTOKOD_ID")).AsInteger();
            // A row with an unknown type is kept as gtNone, which GetID refuses, so it is never
            // handed out as a key there.
            g.FTipus = VariantToGyujtokodType(ds.FieldByName(QStringLiteral("TIPUS")).Value());
            g.SetGyujtokod(Text(ds, "GYUJTOKOD"));
            g.SetMegnevezes(Text(ds, "MEGNEVEZES"));
            // Taken after SetGyujtokod, because the hash must cover the trimmed and cut code.
            g.FSearchHash = GyujtokodHash(g.FTipus, g.FGyujtokod);
            FItems.push_back(g);
          });
}

// Only the type and code of AData matter; its own FSearchHash is ignored and computed afresh.
int TMemData_Gyujtokod::IndexOf_Data(const TMemItem_Gyujtokod &AData)
{
  const uint32_t h = GyujtokodHash(AData.FTipus, AData.FGyujtokod);
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].FSearchHash == h && FItems[i].FTipus == AData.FTipus && SameText(FItems[i].FGyujtokod, AData.FGyujtokod))
      return int(i);
  return -1;
}

// AData is taken by value because it is completed here with code, key, name and hash before it is
// stored. When the code already exists, the name passed in is ignored and the stored row stays
// unchanged.
int TMemData_Gyujtokod::GetID(TKonyvelesItem &AKonyveles, TMemItem_Gyujtokod AData)
{
  // Refused before anything is loaded or a key is drawn, so a wrong type leaves no trace in the
  // cache or the entry.
  if (AData.FTipus == TGyujtokodType::gtNone)
    ZEF_RAISE(EFeladasException,
              QStringLiteral("TCustomFokonyviFeladas.InsertNewGYUJTOKOD: ATipus (TGyujtokodType) wrong value!"));
  DataLoad(false);
  // Normalised before the search, so the code looked up is the very one that would be stored.
  AData.FGyujtokod = TFeladasUtils::CheckEmpty(AData.FGyujtokod, QStringLiteral("-")).left(10);
  const int i = IndexOf_Data(AData);
  if (i >= 0)
    return FItems[size_t(i)].FGyujtokod_id;
  AData.FGyujtokod_id = int(FOwner.Keys().Next(QStringLiteral("GEN_GYUJTOKOD_ID")));
  // The default name is the code plus a 28-character suffix, at most 38 in all. A name supplied by
  // the caller is not cut here; SetMegnevezes is what keeps it within 80.
  if (AData.FMegnevezes.isEmpty())
    AData.FMegnevezes = (AData.FGyujtokod + QStringLiteral(" - automatikusan létrehozva!")).left(80);
  // Has to follow the change of FGyujtokod above, or later lookups would miss this row.
  AData.FSearchHash = GyujtokodHash(AData.FTipus, AData.FGyujtokod);
  FItems.push_back(AData);
  const int cegID = FOwner.Context().CegID;
  AKonyveles.AddNecessarySQL(MakeFeladasInsert(
      QStringLiteral("GYUJTOKODOK"),
      {QStringLiteral("GYUJTOKOD_ID"), QStringLiteral("CEG_ID"), QStringLiteral("TIPUS"), QStringLiteral("GYUJTOKOD"),
       QStringLiteral("MEGNEVEZES")},
      {QString::number(AData.FGyujtokod_id), QString::number(cegID), QString::number(int(AData.FTipus)),
       Quoted(AData.FGyujtokod), Quoted(AData.FMegnevezes)},
      {Int(AData.FGyujtokod_id), Int(cegID), Int(int(AData.FTipus)), Str(10, AData.FGyujtokod),
       Str(80, AData.FMegnevezes)},
      QStringLiteral(" ")));
  FOwner.Include_InsertNewItem(TInsertNewItem::Gyujtokod);
  return AData.FGyujtokod_id;
}

// Passes no name, so a code made this way gets the default one.
int TMemData_Gyujtokod::GetID(TKonyvelesItem &AKonyveles, TGyujtokodType ATipus, const QString &AGyujtokod)
{
  TMemItem_Gyujtokod d;
  d.FTipus = ATipus;
  d.SetGyujtokod(AGyujtokod);
  return GetID(AKonyveles, d);
}

// ---- public-space kinds -------------------------------------------------------------------

void TMemData_KozterJelleg::DataLoad(bool AReload)
{
  if (AReload)
    FItems.clear();
  if (!FItems.empty())
    return;
  ForRows(FOwner, QStringLiteral("select KOZTERJELLEG_ID, MEGNEVEZES from KOZTERJELLEGEK"), {}, {},
          [this](zef::TzefDataSet &ds) {
            TMemItem_KozterJelleg k;
            k.FKozterjelleg_id = ds.FieldByName(QStringLiteral("KOZTERJELLEG_ID")).AsInteger();
            // Same trim and cut to 20 as the search text needs, so long or padded names still
            // match.
            k.FMegnevezes = Text(ds, "MEGNEVEZES").trimmed().left(20);
            k.FSearchHash = FeladasSearchHash(k.FMegnevezes);
            FItems.push_back(k);
          });
}

// Searches only what is in memory; GetID loads the table first.
int TMemData_KozterJelleg::IndexOf_Data(const QString &AMegnevezes)
{
  const uint32_t h = FeladasSearchHash(AMegnevezes);
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].FSearchHash == h && SameText(FItems[i].FMegnevezes, AMegnevezes))
      return int(i);
  return -1;
}

// Same sequence as for payment methods, with the name alone as identity. An existing row returns
// early, so a key is drawn and an insert queued only for a new name.
int TMemData_KozterJelleg::GetID(TKonyvelesItem &AKonyvelesItem, const QString &AMegnevezes)
{
  DataLoad(false);
  const QString text = TFeladasUtils::CheckEmpty(AMegnevezes, QStringLiteral("-")).left(20);
  const int i = IndexOf_Data(text);
  if (i >= 0)
    return FItems[size_t(i)].FKozterjelleg_id;
  TMemItem_KozterJelleg k;
  k.FKozterjelleg_id = int(FOwner.Keys().Next(QStringLiteral("GEN_KOZTERJELLEG_ID")));
  k.FMegnevezes = text;
  k.FSearchHash = FeladasSearchHash(text);
  // From here on the next document asking for this name gets the same key and queues no second
  // insert.
  FItems.push_back(k);
  AKonyvelesItem.AddNecessarySQL(MakeFeladasInsert(
      QStringLiteral("KOZTERJELLEGEK"), {QStringLiteral("KOZTERJELLEG_ID"), QStringLiteral("MEGNEVEZES")},
      {QString::number(k.FKozterjelleg_id), Quoted(text)}, {Int(k.FKozterjelleg_id), Str(20, text)},
      QStringLiteral(" ")));
  FOwner.Include_InsertNewItem(TInsertNewItem::KozterJelleg);
  return k.FKozterjelleg_id;
}

// ---- countries ------------------------------------------------------------------------------

namespace {
// Brings every code to exactly two characters: "D" becomes "D " and "HUN" becomes "HU". An empty
// code becomes two blanks.
QString CountryCode(const QString &AKod) { return AKod.leftJustified(2, u' ', true); }
} // namespace

void TMemData_Orszag::DataLoad(bool AReload)
{
  if (AReload)
    FItems.clear();
  if (!FItems.empty())
    return;
  ForRows(FOwner, QStringLiteral("select ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, EU, ALLAMPOLGARSAG from ORSZAGOK"), {}, {},
          [this](zef::TzefDataSet &ds) {
            TMemItem_Orszag o;
            o.FOrszag_id = ds.FieldByName(QStringLiteral("ORSZAG_ID")).AsInteger();
            o.FOrszag_kod = CountryCode(Text(ds, "ORSZAG_KOD"));
            o.FMegnevezes = Text(ds, "MEGNEVEZES").trimmed().left(45);
            o.FEu = ds.FieldByName(QStringLiteral("EU")).AsInteger() != 0;
            const zef::TzefField &a = ds.FieldByName(QStringLiteral("ALLAMPOLGARSAG"));
            // Read without Text() so that a null stays distinct from an empty string.
            o.FAllampolgarsag = a.IsNull() ? Variant::Null() : Variant(a.AsString().trimmed().left(20));
            o.FSearchHash = FeladasSearchHash(o.FOrszag_kod);
            FItems.push_back(o);
          });
}

// Loads the table on demand, unlike the other IndexOf_Data methods. A missing country gives -1,
// which the caller must check before using Item().
int TMemData_Orszag::IndexOf_Data(const QString &AOrszagKod)
{
  DataLoad(false);
  // The sought code gets the same padding and cut as the stored ones; otherwise a one-character
  // code would never match.
  const QString kod = CountryCode(AOrszagKod);
  const uint32_t h = FeladasSearchHash(kod);
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].FSearchHash == h && SameText(FItems[i].FOrszag_kod, kod))
      return int(i);
  return -1;
}

void TMemData_OrszagV02::DataLoad(bool AReload)
{
  if (AReload)
    FItems.clear();
  if (!FItems.empty())
    return;
  ForRows(FOwner, QStringLiteral("select ORSZAG_ID, ORSZAG_KOD from ORSZAGOK"), {}, {}, [this](zef::TzefDataSet &ds) {
    TMemItem_OrszagV02 o;
    o.ID = ds.FieldByName(QStringLiteral("ORSZAG_ID")).AsInteger();
    // The code is kept as stored, with no padding, trimming or cut.
    o.KOD = Text(ds, "ORSZAG_KOD");
    o.FSearchHash = FeladasSearchHash(o.KOD);
    FItems.push_back(o);
  });
}

// Compares the whole code apart from case, so "HUN" does not find "HU" here, though it would in
// TMemData_Orszag. An unknown code raises, so a returned key always belongs to a loaded row.
int TMemData_OrszagV02::GetID(const QString &AOrszagKOD)
{
  DataLoad(false);
  const uint32_t h = FeladasSearchHash(AOrszagKOD);
  for (const TMemItem_OrszagV02 &o : FItems)
    if (o.FSearchHash == h && SameText(o.KOD, AOrszagKOD))
      return o.ID;
  ZEF_RAISE(EFeladasException, QStringLiteral("\"%1\" kóddal nincs ország rögzítve!").arg(AOrszagKOD));
}
