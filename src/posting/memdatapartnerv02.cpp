/*
 * Finds or creates partners and their bank accounts for postings, reading from the database on
 * demand instead of loading the firm's partners up front. GetID tries the last partner used, then
 * the items in memory, then a query on a single key (code, tax identifier, or name with address),
 * and finally queues inserts on the entry. Items read from the database carry hashes of 0 and so
 * are passed over by the hash searches, while created ones keep theirs and are found again in
 * memory. FLastFound links the searches, the warnings and the shortcut, so it must point at the
 * current item.
 */
#include "memdatapartnerv02.h"

#include "bankaccount.h"
#include "customfokonyvifeladas.h"
#include "feladascontext.h"
#include "feladasutils.h"
#include "konyvelesitem.h"
#include "partnerdata.h"

#include "registers/money/dm_penznemcache.h"
#include "shell/shellsql.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QLocale>

using zef::Variant;

namespace {

// Separates the groups of a formatted IBAN; SetValues and Comparable strip it again, so a stored,
// formatted number can be read back.
const QChar NBSP(0x00A0);

QString Text(const zef::TzefDataSet &ADs, const char *AField)
{
  const zef::TzefField &f = ADs.FieldByName(QString::fromLatin1(AField));
  return f.IsNull() ? QString() : f.AsString();
}
Variant Value(const zef::TzefDataSet &ADs, const char *AField)
{
  const zef::TzefField &f = ADs.FieldByName(QString::fromLatin1(AField));
  return f.IsNull() ? Variant::Null() : f.Value();
}
QString Upper(const QString &A) { return QLocale().toUpper(A); }
bool SameText(const QString &A, const QString &B) { return Upper(A) == Upper(B); }
// Doubles inner apostrophes, so A'B becomes 'A''B'. An empty text gives '' and not null.
QString Apos(const QString &A) { return u'\'' + QString(A).replace(u'\'', QStringLiteral("''")) + u'\''; }
QString Dash(const QString &A) { return A.trimmed().isEmpty() ? QStringLiteral("-") : A.trimmed(); }
QString Lit(const QString &A) { return TFeladasUtils::QuotedSQLStr(A, true); }

// An empty text gives a parameter without SQLType, which Bind turns into the word null.
TFeladasParam Opt(int ASize, const QString &AValue)
{
  if (AValue.isEmpty())
    return TFeladasParam{};
  return TFeladasParam{QStringLiteral("varchar(%1)").arg(ASize), Variant(AValue)};
}
TFeladasParam Txt(int ASize, const QString &AValue)
{
  return TFeladasParam{QStringLiteral("varchar(%1)").arg(ASize), Variant(AValue)};
}
TFeladasParam Int(int AValue) { return TFeladasParam{QStringLiteral("integer"), Variant(AValue)}; }
// ANull is the caller's marker for "no value": 0 for the public-space kind, -1 for the currency.
TFeladasParam OptInt(int AValue, int ANull)
{
  return AValue == ANull ? TFeladasParam{} : Int(AValue);
}

// The bound form of a statement whose "?" may stand for nulls: those become the word null.
TFeladasSQL Bind(const QString &AText, const QString &ABound, std::vector<TFeladasParam> AParams)
{
  TFeladasSQL s(AText);
  // ABound needs exactly one question mark per parameter, because the piece after each mark is
  // fetched by position. For "(?, ?, ?)" with the second value missing, the result is "(?, null,
  // ?)" and two entries in Params.
  const QStringList parts = ABound.split(u'?');
  QString b = parts.first();
  for (size_t p = 0; p < AParams.size(); ++p) {
    if (AParams[p].SQLType.isEmpty())
      b += QStringLiteral("null");
    else {
      b += u'?';
      s.Params.push_back(AParams[p]);
    }
    b += parts.at(int(p) + 1);
  }
  s.Bound = b;
  return s;
}

} // namespace

// ---- bank accounts --------------------------------------------------------------------------

void TMemItem_PartnerV02_Bank::SetValues(const QString &AGiro, const QString &AIban, const QString &ASwift)
{
  // Separators are removed so that the fields hold bare numbers; the Formatted_ methods put them
  // back for storing.
  GIRO = AGiro.trimmed().remove(u'-');
  IBAN = AIban.trimmed().remove(u' ').remove(NBSP);
  SWIFT = ASwift.toUpper();
}

// Bank name, account name and currency play no part in comparing accounts; they are needed when a
// new account row is written.
void TMemItem_PartnerV02_Bank::SetValues(const QString &AGiro, const QString &AIban, const QString &ASwift,
                                         const QString &ABank, const QString &ANev, const QString &ADeviza)
{
  SetValues(AGiro, AIban, ASwift);
  BANK = ABank;
  NEV = ANev;
  DEVIZA = ADeviza;
}

// The steps depend on each other. The domestic number is first derived from the IBAN if missing,
// then padded on the right with zeros to 24 characters, and the IBAN is built from that padded
// form. A 16-digit number thus gains eight zeros.
void TMemItem_PartnerV02_Bank::Normalize()
{
  if (GIRO.isEmpty())
    GIRO = TBankAccount::IBANToGiro(IBAN);
  if (!GIRO.isEmpty())
    GIRO = GIRO.leftJustified(24, u'0');
  if (IBAN.isEmpty())
    IBAN = TBankAccount::GiroToIBAN(GIRO);
}

// The hyphen at 16 goes in before the one at 8, as the other order would shift the later position.
// 24 digits become 8-8-8 with 26 characters, 16 digits become 8-8. An empty number is given as
// "-", so the account insert stores that and not null.
QString TMemItem_PartnerV02_Bank::Formatted_GIRO() const
{
  if (GIRO.isEmpty())
    return QStringLiteral("-");
  QString g = GIRO;
  if (g.size() > 16)
    g.insert(16, u'-');
  if (g.size() > 8)
    g.insert(8, u'-');
  return g;
}

QString TMemItem_PartnerV02_Bank::Formatted_IBAN() const
{
  if (IBAN.size() <= 4)
    return IBAN;
  QStringList groups;
  // Groups of four, the last possibly shorter: 28 characters give seven groups and, with six
  // separators, a length of 34.
  for (int i = 0; i < IBAN.size(); i += 4)
    groups << IBAN.mid(i, 4);
  return groups.join(NBSP);
}

// Works on a copy, so the account keeps its own spelling. After stripping and uppercasing it
// completes the missing number from the other one in the same order as Normalize, which lets an
// account known by IBAN meet one known by its domestic number.
TMemItem_PartnerV02_Bank TMemItem_PartnerV02_Bank::Comparable() const
{
  TMemItem_PartnerV02_Bank c = *this;
  auto compact = [](const QString &A) {
    QString s;
    for (const QChar ch : A)
      if (!ch.isSpace() && ch != NBSP && ch != u'-')
        s += ch.toUpper();
    return s;
  };
  c.GIRO = compact(GIRO);
  c.IBAN = compact(IBAN);
  c.SWIFT = compact(SWIFT);
  if (c.GIRO.isEmpty())
    c.GIRO = TBankAccount::IBANToGiro(c.IBAN);
  if (!c.GIRO.isEmpty())
    c.GIRO = c.GIRO.leftJustified(24, u'0');
  if (c.IBAN.isEmpty())
    c.IBAN = TBankAccount::GiroToIBAN(c.GIRO);
  return c;
}

// ---- one partner ----------------------------------------------------------------------------

QString TMemItem_PartnerV02::AdoHatAzonKey()
{
  // Not const, because besides the key it sets FAdoHatAzonCase, which GetID needs to choose the
  // column to query. The first identifier present wins. "12345678-2-41" and an EU number
  // "HU12345678" both give "12345678" with ah_HU.
  if (!ADOSZAMHU.isEmpty()) {
    FAdoHatAzonCase = TAdoHatAzon::ah_HU;
    return ADOSZAMHU.left(8);
  }
  if (!ADOSZAMEU.isEmpty()) {
    if (ADOSZAMEU.left(2).compare(QLatin1String("HU"), Qt::CaseInsensitive) == 0) {
      FAdoHatAzonCase = TAdoHatAzon::ah_HU;
      return ADOSZAMEU.mid(2);
    }
    FAdoHatAzonCase = TAdoHatAzon::ah_EU;
    return ADOSZAMEU;
  }
  if (!ADOSZAM3O.isEmpty()) {
    FAdoHatAzonCase = TAdoHatAzon::ah_O3;
    return ADOSZAM3O;
  }
  // Also the way out when no identifier is given; the empty key then tells the callers to skip the
  // tax search.
  FAdoHatAzonCase = TAdoHatAzon::ah_JEL;
  return ADOAZONJEL;
}

QString TMemItem_PartnerV02::CimKey() const
{
  // The eleven parts and their order must equal the concatenation in GetID's address query;
  // changing one without the other would stop stored partners from being found by address.
  return QStringList{NEV, ORSZAG, IRSZ, HELYSEG, KOZTER_NEV, KOZTER_TIP, HAZSZAM, EPULET, LEPCSOHAZ, EMELET, AJTO}.join(
      u'|');
}

// To be called once the fields are filled and again if they change. GetID does not call it, so the
// hashes an item arrives with are the ones the cache keeps for a created partner.
void TMemItem_PartnerV02::Calc_SearchHash()
{
  FSearchHash_KOD = FeladasSearchHash(KodKey());
  FSearchHash_AdoHatAzon = FeladasSearchHash(AdoHatAzonKey());
  FSearchHash_CIM = FeladasSearchHash(CimKey());
}

void TMemItem_PartnerV02::Load(const zef::TzefDataSet &ADs)
{
  SqlRecCount = 0;
  SqlInsGen = false;
  PENZFORGALMIS = TOROLT = false;
  // -1 means "not set", and Generate_InsertSQL replaces it with a default. These two and
  // PENZFORGALMIS are not read from the row.
  JELLEG = ADOFORMA = -1;
  FKVSZ_VEVO = FKVSZ_SZALLITO = FKVSZ_KOLTSEG = FKVSZ_ARBEVETEL = Variant::Null();
  BANKSZAMLA.clear();
  // Zero takes the item out of the hash searches; GetID relies on this to query stored partners
  // afresh.
  FSearchHash_AdoHatAzon = FSearchHash_KOD = FSearchHash_CIM = 0;
  const zef::TzefField &id = ADs.FieldByName(QStringLiteral("PARTNER_ID"));
  ID = id.IsNull() ? 0 : id.AsInteger();
  KOD = Text(ADs, "PARTNERKOD");
  NEV = Text(ADs, "NEV");
  ADOSZAMHU = Text(ADs, "ADOSZAM");
  ADOSZAMEU = Text(ADs, "EUADOSZAM");
  ADOSZAM3O = Text(ADs, "ADOSZAM_IDEGEN");
  ADOAZONJEL = Text(ADs, "ADOAZONOSITO");
  ORSZAG = Text(ADs, "ORSZAG_KOD");
  IRSZ = Text(ADs, "IRSZAM");
  HELYSEG = Text(ADs, "HELYSEG");
  KOZTER_NEV = Text(ADs, "UTCA");
  KOZTER_TIP = Text(ADs, "KOZTERJELLEG");
  HAZSZAM = Text(ADs, "HAZSZAM");
  EPULET = Text(ADs, "EPULET");
  LEPCSOHAZ = Text(ADs, "LEPCSOHAZ");
  EMELET = Text(ADs, "EMELET");
  AJTO = Text(ADs, "AJTO");
  const zef::TzefField &t = ADs.FieldByName(QStringLiteral("TOROLT"));
  TOROLT = !t.IsNull() && t.AsInteger() != 0;
  FKVSZ_VEVO = Value(ADs, "FKVSZ_VEVO");
  FKVSZ_SZALLITO = Value(ADs, "FKVSZ_SZALLITO");
  FKVSZ_KOLTSEG = Value(ADs, "FKVSZ_KOLTSEG");
  FKVSZ_ARBEVETEL = Value(ADs, "FKVSZ_ARBEVETEL");
}

// Replaces the account list. The numbers are not completed here, since IndexOf_Bankszamla compares
// through Comparable, which does that on both sides.
void TMemItem_PartnerV02::Load_Bankszamla(zef::TzefDataSet &ADs)
{
  BANKSZAMLA.clear();
  for (ADs.First(); !ADs.Eof(); ADs.Next()) {
    TMemItem_PartnerV02_Bank b;
    b.ID = ADs.FieldByName(QStringLiteral("PBANKSZAMLA_ID")).AsInteger();
    b.SetValues(Text(ADs, "GIRO"), Text(ADs, "IBAN"), Text(ADs, "SWIFTCODE"));
    BANKSZAMLA.push_back(b);
  }
}

void TMemItem_PartnerV02::Clear()
{
  *this = TMemItem_PartnerV02();
}

bool TMemItem_PartnerV02::IsEmpty() const
{
  // An address alone does not count: an item with a street but without name, code and identifiers
  // is still empty.
  return KOD.isEmpty() && NEV.isEmpty() && ADOSZAMHU.isEmpty() && ADOSZAMEU.isEmpty() && ADOSZAM3O.isEmpty() &&
         ADOAZONJEL.isEmpty();
}

// The condition for creating a partner: name, postal code, place, street and at least one of the
// four identifiers. GetID raises an error when it fails, so a code alone cannot create a partner.
bool TMemItem_PartnerV02::IsCanInsert() const
{
  return !NEV.isEmpty() && !IRSZ.isEmpty() && !HELYSEG.isEmpty() && !KOZTER_NEV.isEmpty() &&
         (!ADOSZAMHU.isEmpty() || !ADOSZAMEU.isEmpty() || !ADOSZAM3O.isEmpty() || !ADOAZONJEL.isEmpty());
}

QString TMemItem_PartnerV02::GetErrorInfo() const
{
  // The quotes make a missing value visible as '' in the error message.
  return QStringLiteral("Név: ") + Apos(NEV) + QStringLiteral("; Irsz: ") + Apos(IRSZ) + QStringLiteral("; Hely: ") +
         Apos(HELYSEG) + QStringLiteral("; Utca: ") + Apos(KOZTER_NEV) + QStringLiteral("; [aHu: ") + Apos(ADOSZAMHU) +
         QStringLiteral("; aEu: ") + Apos(ADOSZAMEU) + QStringLiteral("; a3o: ") + Apos(ADOSZAM3O) +
         QStringLiteral("; aJel: ") + Apos(ADOAZONJEL) + u']';
}

// Queues the partner row and then its address, in that order because the address refers to ID. An
// ID of -1 asks for a new key, and another value is used as it stands. ID, ADOFORMA and JELLEG are
// written back to the item, so the caller reads the key from there.
void TMemItem_PartnerV02::Generate_InsertSQL(TKonyvelesItem &AKonyveles, TCustomFokonyviFeladas &AFeladas)
{
  if (ID == -1)
    ID = int(AFeladas.Keys().Next(QStringLiteral("GEN_PARTNER_ID")));
  if (ADOFORMA == -1)
    ADOFORMA = 1;
  if (JELLEG == -1)
    JELLEG = TFeladasUtils::CalcPartnerJelleg(ADOSZAMHU, ADOSZAMEU, ADOSZAM3O);
  const int ceg = AFeladas.Context().CegID;
  const QString head = QStringLiteral(
      " insert into PARTNEREK (PARTNER_ID, CEG_ID, TOROLT, PTYPE, NEV, ADOSZAM, EUADOSZAM, ADOSZAM_IDEGEN, "
      "ADOAZONOSITO, ADOZASIFORMA_ID, PENZFORGALMI, AKCIO_VISIBLE, HIRLEVEL, JELLEG, PARTNERKOD) values (");
  // Without a code the insert picks the next one by a select; KOD itself stays empty, so the item
  // cannot be found by code later.
  const QString kodText = KOD.isEmpty() ? PartnerNextKodSelect(QString::number(ceg)) : Lit(KOD);
  const QString text = head +
                       QStringList{QString::number(ID), QString::number(ceg), QString::number(TOROLT ? 1 : 0),
                                   QStringLiteral("15"), Apos(NEV), Lit(ADOSZAMHU), Lit(ADOSZAMEU), Lit(ADOSZAM3O),
                                   Lit(ADOAZONJEL), QString::number(ADOFORMA), QString::number(PENZFORGALMIS ? 1 : 0),
                                   QStringLiteral("0"), QStringLiteral("0"), QString::number(JELLEG), kodText}
                           .join(QStringLiteral(", ")) +
                       QStringLiteral(");");
  // Listed in the order of the marks: eleven values here, and the twelfth, for PARTNERKOD, is
  // added below because that column comes last.
  std::vector<TFeladasParam> ps{Int(ID),           Int(ceg),          Int(TOROLT ? 1 : 0), Txt(100, NEV),
                                Opt(13, ADOSZAMHU), Opt(15, ADOSZAMEU), Opt(20, ADOSZAM3O), Opt(10, ADOAZONJEL),
                                Int(ADOFORMA),      Int(PENZFORGALMIS ? 1 : 0), Int(JELLEG)};
  QString bound = head.trimmed() + QStringLiteral("?, ?, ?, 15, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ");
  if (KOD.isEmpty()) {
    bound += PartnerNextKodSelect(QStringLiteral("?"));
    ps.push_back(Int(ceg));
  } else {
    bound += u'?';
    ps.push_back(Txt(20, KOD));
  }
  const TFeladasSQL insert = Bind(text, bound + QStringLiteral(");"), std::move(ps));
  // The retry applies just to a code the statement picks itself; one supplied by the document is
  // fixed, so its insert is queued as it is.
  AKonyveles.AddNecessarySQL(KOD.isEmpty() ? WithPartnerKodRetry(insert) : insert);

  // An empty country falls back to id 14. For an empty public-space kind 0 is the marker, which
  // becomes null in both the literal and the bound form.
  const int orszag = ORSZAG.isEmpty() ? 14 : AFeladas.MemData_OrszagV02().GetID(ORSZAG);
  const int kozter = KOZTER_TIP.isEmpty() ? 0 : AFeladas.MemData_KozterJelleg().GetID(AKonyveles, KOZTER_TIP);
  const int cim = int(AFeladas.Keys().Next(QStringLiteral("GEN_PCIM_ID")));
  // Three parallel lists of 13 elements, matched by position. Postal code, place and street are
  // written as "-" when blank, while the remaining parts become null.
  AKonyveles.AddNecessarySQL(MakeFeladasInsert(
      QStringLiteral("PCIMEK"),
      {QStringLiteral("PCIM_ID"), QStringLiteral("CIMTIPUS_ID"), QStringLiteral("PARTNER_ID"), QStringLiteral("ORSZAG_ID"),
       QStringLiteral("IRSZAM"), QStringLiteral("HELYSEG"), QStringLiteral("UTCA"), QStringLiteral("KOZTERJELLEG_ID"),
       QStringLiteral("HAZSZAM"), QStringLiteral("EPULET"), QStringLiteral("LEPCSOHAZ"), QStringLiteral("EMELET"),
       QStringLiteral("AJTO")},
      {QString::number(cim), QStringLiteral("4"), QString::number(ID), QString::number(orszag),
       Lit(Dash(IRSZ)), Lit(Dash(HELYSEG)), Lit(Dash(KOZTER_NEV)), kozter ? QString::number(kozter) : QStringLiteral("null"),
       Lit(HAZSZAM), Lit(EPULET), Lit(LEPCSOHAZ), Lit(EMELET), Lit(AJTO)},
      {Int(cim), Int(4), Int(ID), Int(orszag), Txt(10, Dash(IRSZ)), Txt(50, Dash(HELYSEG)), Txt(50, Dash(KOZTER_NEV)),
       OptInt(kozter, 0), Opt(10, HAZSZAM), Opt(10, EPULET), Opt(10, LEPCSOHAZ), Opt(10, EMELET), Opt(10, AJTO)},
      QStringLiteral(" ")));
  SqlInsGen = true;
}

// A number or SWIFT code still empty in AData after completion is not compared, but one that is
// given must be equal. So an account given with a SWIFT code does not match a stored one that has
// none.
int TMemItem_PartnerV02::IndexOf_Bankszamla(const TMemItem_PartnerV02_Bank &AData) const
{
  // Both sides in one form, so "1177 3016-1111 1018" and "11773016-11111018-00000000" are
  // one account, and a HU IBAN matches the domestic number it holds.
  const TMemItem_PartnerV02_Bank d = AData.Comparable();
  for (size_t i = 0; i < BANKSZAMLA.size(); ++i) {
    const TMemItem_PartnerV02_Bank b = BANKSZAMLA[i].Comparable();
    if ((d.GIRO.isEmpty() || d.GIRO == b.GIRO) && (d.IBAN.isEmpty() || d.IBAN == b.IBAN) &&
        (d.SWIFT.isEmpty() || d.SWIFT == b.SWIFT))
      return int(i);
  }
  return -1;
}

// Returns the key of a known account or queues a new one. The partner's ID must be set already, as
// the row refers to it. Call it on the item in the cache: a new account is appended to this
// object's own list, and on a copy it would be lost with the copy.
int TMemItem_PartnerV02::GetID_Bankszamla(TKonyvelesItem &AKonyveles, TCustomFokonyviFeladas &AFeladas,
                                          const TMemItem_PartnerV02_Bank &AData)
{
  const int i = IndexOf_Bankszamla(AData);
  if (i >= 0)
    return BANKSZAMLA[size_t(i)].ID;
  // An account without a currency gets -1 here, and the row then holds null for it.
  const int penznem = AData.DEVIZA.isEmpty() ? -1 : Tdm_PENZNEMCACHE::GetPenznemCache().GetPenznemID(AData.DEVIZA, false);
  const int key = int(AFeladas.Keys().Next(QStringLiteral("GEN_PBANKSZAMLA_ID")));
  const QString giro = AData.Formatted_GIRO(), iban = AData.Formatted_IBAN();
  AKonyveles.AddNecessarySQL(MakeFeladasInsert(
      QStringLiteral("PBANKSZAMLAK"),
      {QStringLiteral("PBANKSZAMLA_ID"), QStringLiteral("PARTNER_ID"), QStringLiteral("BANK"), QStringLiteral("MEGNEVEZES"),
       QStringLiteral("PENZNEM_ID"), QStringLiteral("BANKSZAMLASZAM_GIRO"), QStringLiteral("BANKSZAMLASZAM_IBAN"),
       QStringLiteral("SWIFTCODE")},
      {QString::number(key), QString::number(ID), Lit(AData.BANK), Lit(AData.NEV),
       penznem == -1 ? QStringLiteral("null") : QString::number(penznem), Lit(giro), Lit(iban), Lit(AData.SWIFT)},
      {Int(key), Int(ID), Opt(70, AData.BANK), Opt(40, AData.NEV), OptInt(penznem, -1), Opt(26, giro), Opt(40, iban),
       Opt(11, AData.SWIFT)},
      QStringLiteral(" ")));
  AFeladas.Include_InsertNewItem(TInsertNewItem::PBankszamla);
  // Remembered in normalized form under the new key, so the same account in a later document is
  // found and no second row is queued.
  TMemItem_PartnerV02_Bank b;
  b.ID = key;
  b.SetValues(AData.GIRO, AData.IBAN, AData.SWIFT);
  b.Normalize();
  BANKSZAMLA.push_back(b);
  return key;
}

// ---- the cache ------------------------------------------------------------------------------

void TMemData_PartnerV02::DataLoad(bool)
{
  // Nothing is read in advance and the argument has no effect: each call empties the cache, and
  // partners come in one by one through GetID and ReadID.
  FItems.clear();
  FLastFound = -1;
}

int TMemData_PartnerV02::IndexOf_ID(int AID)
{
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].ID == AID)
      return Found(i);
  return Found(-1);
}

int TMemData_PartnerV02::IndexOf_KOD(const QString &AText)
{
  // Without this test an empty code could match cached partners that have no code.
  if (AText.isEmpty())
    return Found(-1);
  const uint32_t h = FeladasSearchHash(AText);
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].FSearchHash_KOD == h && SameText(FItems[size_t(i)].KOD, AText))
      return Found(i);
  return Found(-1);
}

// Compares the text of the key, not the kind of identifier behind it. AText must come from
// AdoHatAzonKey so that both sides are shortened alike.
int TMemData_PartnerV02::IndexOf_AdoHatAzon(const QString &AText)
{
  const uint32_t h = FeladasSearchHash(AText);
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].FSearchHash_AdoHatAzon == h && SameText(FItems[size_t(i)].AdoHatAzonKey(), AText))
      return Found(i);
  return Found(-1);
}

int TMemData_PartnerV02::IndexOf_NevCim(const QString &ATextCim)
{
  const uint32_t h = FeladasSearchHash(ATextCim);
  for (int i = 0; i < Count(); ++i)
    if (FItems[size_t(i)].FSearchHash_CIM == h && SameText(FItems[size_t(i)].CimKey(), ATextCim))
      return Found(i);
  return Found(-1);
}

// Falls through from code to tax identifier to address, so a document whose code is unknown in
// memory can still match by a weaker key. The database query in GetID differs: it uses just the
// strongest key present.
int TMemData_PartnerV02::IndexOf_Data(TMemItem_PartnerV02 &AData)
{
  if (!AData.KOD.isEmpty()) {
    const int i = IndexOf_KOD(AData.KOD);
    if (i >= 0)
      return i;
  }
  const QString key = AData.AdoHatAzonKey();
  if (!key.isEmpty()) {
    const int i = IndexOf_AdoHatAzon(key);
    if (i >= 0)
      return i;
  }
  return IndexOf_NevCim(AData);
}

void TMemData_PartnerV02::ReadRow(zef::TzefDataSet &ADs, TMemItem_PartnerV02 &AData)
{
  // Load comes first because the account query needs the ID from the row. It overwrites the
  // document's values in AData with the stored ones.
  AData.Load(ADs);
  zef::TzefDataSetPtr bank = FOwner.Controller().ExecSQLResult(
      ShellSQLStore().GetSQL(QStringLiteral("Feladas\\GetPartnerV02Bank")), {QStringLiteral("PARTNER_ID")},
      {Variant(AData.ID)});
  AData.Load_Bankszamla(*bank);
}

int TMemData_PartnerV02::GetID(TKonyvelesItem &AKonyvelesItem, TMemItem_PartnerV02 &AData)
{
  // Reads the item at FLastFound, so that must be set before the call. With fewer than two
  // matching records the one possible warning is about a deleted partner; otherwise the text
  // depends on the key that was searched.
  auto warn = [this] {
    const TMemItem_PartnerV02 &f = FItems[size_t(FLastFound)];
    if (f.SqlRecCount < 2) {
      if (f.TOROLT)
        FOwner.AddWarning(QStringLiteral("A partner törölt!"));
      return;
    }
    switch (f.SqlWhere) {
    case TMemItem_PartnerV02::TSqlWhere::sw_Kod:
      FOwner.AddWarning(QStringLiteral("Partnerkód alapján több partner létezik!"));
      break;
    case TMemItem_PartnerV02::TSqlWhere::sw_AdoHatAzon:
      FOwner.AddWarning(QStringLiteral("Adóhatósági azonosító alapján több partner létezik!"));
      break;
    case TMemItem_PartnerV02::TSqlWhere::sw_NevCim:
      FOwner.AddWarning(QStringLiteral(" Utolsónak rögzítettel letárolva."));
      break;
    }
  };
  // Shortcut for consecutive documents of one partner, which returns without searching and without
  // repeating a warning. The code is tried first, and the tax key counts just when the document
  // has no code.
  if (TMemItem_PartnerV02 *last = LastFoundItem()) {
    if (last->FSearchHash_KOD != 0 && last->FSearchHash_KOD == AData.FSearchHash_KOD && Upper(last->KOD) == Upper(AData.KOD))
      return last->ID;
    if (last->FSearchHash_AdoHatAzon == AData.FSearchHash_AdoHatAzon && AData.KOD.isEmpty()) {
      const QString a = last->AdoHatAzonKey(), b = AData.AdoHatAzonKey();
      if (!a.isEmpty() && a == b)
        return last->ID;
    }
  }
  // Has to precede the searches, because the country is part of the address key on both sides.
  if (AData.ORSZAG.isEmpty())
    AData.ORSZAG = QStringLiteral("HU");
  if (IndexOf_Data(AData) >= 0) {
    warn();
    return FItems[size_t(FLastFound)].ID;
  }

  // One key of the document, always as a parameter.
  QString where;
  Variant key;
  // This call also sets FAdoHatAzonCase, on which the switch below depends.
  const QString adoKey = AData.AdoHatAzonKey();
  if (!AData.KOD.isEmpty()) {
    AData.SqlWhere = TMemItem_PartnerV02::TSqlWhere::sw_Kod;
    where = QStringLiteral("(upper(p.PARTNERKOD) = :KULCS)");
    key = Variant(Upper(AData.KOD));
  } else if (!adoKey.isEmpty()) {
    AData.SqlWhere = TMemItem_PartnerV02::TSqlWhere::sw_AdoHatAzon;
    // Each condition repeats in SQL how AdoHatAzonKey forms its key. For ah_HU that is the first 8
    // characters of the domestic number or, where there is none, the EU number after "HU".
    switch (AData.FAdoHatAzonCase) {
    case TMemItem_PartnerV02::TAdoHatAzon::ah_HU:
      where = QStringLiteral("(case when coalesce(p.ADOSZAM, '') <> '' then substring(p.ADOSZAM from 1 for 8) "
                             "when upper(substring(p.EUADOSZAM from 1 for 2)) = 'HU' then substring(p.EUADOSZAM from 3) "
                             "end = :KULCS)");
      key = Variant(adoKey);
      break;
    case TMemItem_PartnerV02::TAdoHatAzon::ah_EU:
      where = QStringLiteral("(upper(p.EUADOSZAM) = :KULCS)");
      key = Variant(Upper(adoKey));
      break;
    case TMemItem_PartnerV02::TAdoHatAzon::ah_O3:
      where = QStringLiteral("(upper(p.ADOSZAM_IDEGEN) = :KULCS)");
      key = Variant(Upper(adoKey));
      break;
    case TMemItem_PartnerV02::TAdoHatAzon::ah_JEL:
      where = QStringLiteral("(p.ADOAZONOSITO = :KULCS)");
      key = Variant(adoKey);
      break;
    }
  } else {
    AData.SqlWhere = TMemItem_PartnerV02::TSqlWhere::sw_NevCim;
    where = QStringLiteral("(upper(p.NEV || '|' || o.ORSZAG_KOD || '|' || c.IRSZAM || '|' || c.HELYSEG || '|' || "
                           "c.UTCA || '|' || coalesce(k.MEGNEVEZES, '') || '|' || coalesce(c.HAZSZAM, '') || '|' || "
                           "coalesce(c.EPULET, '') || '|' || coalesce(c.LEPCSOHAZ, '') || '|' || coalesce(c.EMELET, '') "
                           "|| '|' || coalesce(c.AJTO, '')) = :KULCS)");
    // Uppercased to match upper() in the condition. Name, country, postal code, place and street
    // have no coalesce there, so a stored row with null in one of them yields null and does not
    // match.
    key = Variant(Upper(AData.CimKey()));
  }
  // Deleted partners sort first and live ones last, by rising key within each group. The last row
  // is therefore the live partner with the highest key or, if none is live, the deleted one with
  // the highest key.
  const QString sql = ShellSQLStore().GetSQL(QStringLiteral("Feladas\\GetPartnerV02")).trimmed() +
                      QStringLiteral("\r\nwhere (p.CEG_ID = :CEG_ID) and ") + where +
                      QStringLiteral(" order by p.TOROLT desc, p.PARTNER_ID");
  zef::TzefDataSetPtr ds = FOwner.Controller().ExecSQLResult(sql, {QStringLiteral("CEG_ID"), QStringLiteral("KULCS")},
                                                             {Variant(FOwner.Context().CegID), key});
  int rows = 0;
  bool beforeLastDeleted = false, lastDeleted = false;
  for (ds->First(); !ds->Eof(); ds->Next()) {
    ++rows;
    // After the loop this holds the deleted flag of the last row but one, which tells whether a
    // second live partner exists.
    beforeLastDeleted = lastDeleted;
    lastDeleted = ds->FieldByName(QStringLiteral("TOROLT")).AsInteger() != 0;
  }
  if (rows == 0) {
    // Raised before anything is queued or cached, so a failed document leaves no half-made partner
    // here.
    if (!AData.IsCanInsert())
      ZEF_RAISE(EFeladasException,
                QStringLiteral("Partner rögzítéséhez nincs elég adat! %1").arg(AData.GetErrorInfo()));
    // The item keeps the hashes it came with, unlike one read from the database, so later
    // documents find the new partner in memory.
    AData.Generate_InsertSQL(AKonyvelesItem, FOwner);
  } else {
    ds->Last();
    const TMemItem_PartnerV02::TSqlWhere sw = AData.SqlWhere;
    // A stored partner keeps hashes 0: the next document asks the database again, which
    // sees what other workstations changed meanwhile.
    ReadRow(*ds, AData);
    AData.SqlWhere = sw;
    // Counts as one match if no second live partner exists. Deleted flags 1, 1, 0 give 1 and no
    // warning about duplicates; 1, 0, 0 give 3, and the warning follows. For 1, 1 the count is 1
    // as well, and warn reports the partner as deleted.
    AData.SqlRecCount = rows == 1 || beforeLastDeleted ? 1 : rows;
  }
  FItems.push_back(AData);
  // Set before warn, which looks at this item, and kept for the shortcut at the next call.
  FLastFound = Count() - 1;
  warn();
  return AData.ID;
}

int TMemData_PartnerV02::ReadID(int AID)
{
  // Searching by key ignores the hashes, so a stored partner already in memory is used again
  // without a query.
  if (IndexOf_ID(AID) >= 0)
    return AID;
  // Has no condition on TOROLT, so a deleted partner is read as well, and no warning is given
  // here.
  const QString sql = ShellSQLStore().GetSQL(QStringLiteral("Feladas\\GetPartnerV02")).trimmed() +
                      QStringLiteral("\r\nwhere (p.CEG_ID = :CEG_ID) and (p.PARTNER_ID = :ID)");
  zef::TzefDataSetPtr ds = FOwner.Controller().ExecSQLResult(sql, {QStringLiteral("CEG_ID"), QStringLiteral("ID")},
                                                             {Variant(FOwner.Context().CegID), Variant(AID)});
  ds->First();
  if (ds->Eof())
    ZEF_RAISE(EFeladasException, QStringLiteral("\"%1\" ID értéken nincs rögzítve partner!").arg(AID));
  TMemItem_PartnerV02 p;
  ReadRow(*ds, p);
  FItems.push_back(p);
  // Makes the partner just read the last found one, so the next GetID can compare with it.
  FLastFound = Count() - 1;
  return AID;
}
