/*
 * Resolves the partner of an incoming document to a PARTNEREK key. Two in-memory lists are filled
 * from the firm's rows, one searched by tax identifiers and one by name and address, and GetID
 * tries them in that order. When both fail and an entry is given, it draws keys, queues the
 * inserts for the partner and its address on that entry and appends the new partner to the lists.
 * Mark and Rollback cut the lists back when a document is dropped. A list must be loaded before
 * anything is appended to it, since being empty is what triggers loading.
 */
#include "memdatapartner.h"

#include "customfokonyvifeladas.h"
#include "feladascontext.h"
#include "feladasutils.h"
#include "konyvelesitem.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"

#include <QLocale>

using zef::Variant;

namespace {

// A null column comes back as an empty string, so the items need just one test, isEmpty(), for a
// missing identifier or address part.
QString Text(const zef::TzefDataSet &ADs, const char *AField)
{
  const zef::TzefField &f = ADs.FieldByName(QString::fromLatin1(AField));
  return f.IsNull() ? QString() : f.AsString();
}
// Unlike Text this keeps null as null, which lets CopyFound tell an unset column from a stored
// value and put in a default.
Variant Value(const zef::TzefDataSet &ADs, const char *AField)
{
  const zef::TzefField &f = ADs.FieldByName(QString::fromLatin1(AField));
  return f.IsNull() ? Variant::Null() : f.Value();
}
QString Str(const Variant &V) { return V.IsNull() || V.IsEmpty() ? QString() : V.AsString(); }
// Blank address parts become "-" both in the search key and in the inserted row, so a partner
// created without a street is matched again by a later document that has none either.
QString Dash(const QString &A) { return A.trimmed().isEmpty() ? QStringLiteral("-") : A.trimmed(); }
bool SameText(const QString &A, const QString &B) { return QLocale().toUpper(A) == QLocale().toUpper(B); }

template <class F>
void ForRows(TCustomFokonyviFeladas &AOwner, const QString &ASQL, F AEach)
{
  // The statement must contain :CEG_ID, the one parameter bound here; it limits the rows to the
  // firm of the current context.
  zef::TzefDataSetPtr ds =
      AOwner.Controller().ExecSQLResult(ASQL, {QStringLiteral("CEG_ID")}, {Variant(AOwner.Context().CegID)});
  for (ds->First(); !ds->Eof(); ds->Next())
    AEach(*ds);
}

// "Nothing given" is null in the literal text and a null parameter in the bound form.
TFeladasParam Opt(int ASize, const QString &AValue)
{
  // A default TFeladasParam has an empty SQLType, which GetID takes as the sign to write the word
  // null instead of binding a parameter.
  if (AValue.isEmpty())
    return TFeladasParam{};
  return TFeladasParam{QStringLiteral("varchar(%1)").arg(ASize), Variant(AValue)};
}
// Stays a bound parameter even for an empty text, in contrast to Opt; used for columns that Dash
// has already filled.
TFeladasParam Txt(int ASize, const QString &AValue)
{
  return TFeladasParam{QStringLiteral("varchar(%1)").arg(ASize), Variant(AValue)};
}
TFeladasParam Int(const Variant &AValue)
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return TFeladasParam{};
  return TFeladasParam{QStringLiteral("integer"), AValue};
}
QString Lit(const QString &AValue, bool AEmptyToNull = true) { return TFeladasUtils::QuotedSQLStr(AValue, AEmptyToNull); }
// Null and empty both give NULL, the same rule Int follows for the bound form, so the two forms of
// a statement store the same value.
QString LitInt(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() ? QStringLiteral("NULL") : QString::number(AValue.AsInteger()); }

} // namespace

// ---- by tax identifier ----------------------------------------------------------------------

void TMemItem_PartnerForAdoszam::Load(const zef::TzefDataSet &ADs)
{
  // Identifiers, name and address are trimmed because the setters trim the document's values too;
  // a stray blank on one side would make the equality tests fail.
  FPartner_id = ADs.FieldByName(QStringLiteral("PARTNER_ID")).AsInteger();
  FAdoszam = Text(ADs, "ADOSZAM").trimmed();
  FEUadoszam = Text(ADs, "EUADOSZAM").trimmed();
  FAdoszamIdegen = Text(ADs, "ADOSZAM_IDEGEN").trimmed();
  FCsopAdoszam = Text(ADs, "CSOPADOSZAM").trimmed();
  FAdoAzonosito = Text(ADs, "ADOAZONOSITO").trimmed();
  FNev = Text(ADs, "NEV").trimmed();
  FIrsz = Text(ADs, "IRSZAM").trimmed();
  FHelyseg = Text(ADs, "HELYSEG").trimmed();
  FUtca = Text(ADs, "UTCA").trimmed();
  FAdozasiforma_id = Value(ADs, "ADOZASIFORMA_ID");
  FPenzforgalmi = Value(ADs, "PENZFORGALMI");
  FFkvsz_Szallito = Value(ADs, "FKVSZ_SZALLITO");
  FFkvsz_Vevo = Value(ADs, "FKVSZ_VEVO");
  FFkvsz_Koltseg = Value(ADs, "FKVSZ_KOLTSEG");
  FFkvsz_Arbevetel = Value(ADs, "FKVSZ_ARBEVETEL");
  FFizetesimod_id = Value(ADs, "FIZETESIMOD_ID");
  FPartnerkod = Text(ADs, "PARTNERKOD");
  // Must come after the fields are set: IndexOf_Data skips an item that shares no hash with the
  // searched one, so outdated hashes would hide the partner.
  Calc_SearchHash();
}

// Stores one hash per identifier present. A domestic number counts with its first 8 characters,
// and an EU number starting with "HU" is cut to the 8 after the prefix when no domestic number is
// given. So "12345678-2-41" on one side and "HU12345678" on the other both hash "12345678" and
// meet.
void TMemItem_PartnerForAdoszam::Calc_SearchHash()
{
  FSearchHashs.clear();
  if (!FAdoszam.isEmpty())
    FSearchHashs.push_back(FeladasSearchHash(FAdoszam.left(8)));
  if (!FEUadoszam.isEmpty())
    FSearchHashs.push_back(FeladasSearchHash(FEUadoszam.startsWith(QLatin1String("HU")) && FAdoszam.isEmpty()
                                                 ? FEUadoszam.mid(2, 8)
                                                 : FEUadoszam));
  for (const QString *s : {&FAdoszamIdegen, &FAdoAzonosito, &FCsopAdoszam})
    if (!s->isEmpty())
      FSearchHashs.push_back(FeladasSearchHash(*s));
}

// One common hash is enough. It is a cheap first filter: the lists do not record which identifier
// a hash came from, and hashes can collide, so IsEqualCase has to confirm the match on the texts.
bool TMemItem_PartnerForAdoszam::IsEqualHashs(const TMemItem_PartnerForAdoszam &ASource) const
{
  for (const uint32_t a : ASource.FSearchHashs)
    for (const uint32_t b : FSearchHashs)
      if (a == b)
        return true;
  return false;
}

// Tests the identifiers in a fixed order and returns the first that agrees, so the result also
// tells the caller how strong the match is. An identifier empty on this side is skipped, and
// differing domestic numbers do not end the search: a later identifier may still match.
TPartnerEqualCase TMemItem_PartnerForAdoszam::IsEqualCase(const TMemItem_PartnerForAdoszam &S) const
{
  const QString hu8 = FAdoszam.left(8);
  if (!FAdoszam.isEmpty() && hu8 == S.FAdoszam.left(8))
    return TPartnerEqualCase::ecAdoszam;
  // This test and the next are mirror images: the domestic number may be on the stored side and
  // the "HU" EU number on the searched side, or the other way round.
  if (!FAdoszam.isEmpty() && S.FEUadoszam.startsWith(QLatin1String("HU")) && hu8 == S.FEUadoszam.mid(2, 8))
    return TPartnerEqualCase::ecHUadoEU;
  if (FEUadoszam.startsWith(QLatin1String("HU")) && !S.FAdoszam.isEmpty() && S.FAdoszam.left(8) == FEUadoszam.mid(2, 8))
    return TPartnerEqualCase::ecHUadoEU;
  if (!FEUadoszam.isEmpty() && FEUadoszam == S.FEUadoszam)
    return TPartnerEqualCase::ecAdoEU;
  if (!FAdoszamIdegen.isEmpty() && FAdoszamIdegen == S.FAdoszamIdegen)
    return TPartnerEqualCase::ecAdo3O;
  if (!FAdoAzonosito.isEmpty() && FAdoAzonosito == S.FAdoAzonosito)
    return TPartnerEqualCase::ecAdoAzon;
  if (!FCsopAdoszam.isEmpty() && FCsopAdoszam == S.FCsopAdoszam)
    return TPartnerEqualCase::ecAdoCsop;
  return TPartnerEqualCase::ecNone;
}

// The remembered hit is an index into FItems, so it has to go together with the items.
void TMemData_PartnerForAdoszam::Clear()
{
  FItems.clear();
  FLast_IndexOData_Result = -1;
  FLast_IndexOData_EqualCase = TPartnerEqualCase::ecNone;
}

void TMemData_PartnerForAdoszam::DataLoad(bool AReload)
{
  if (!AReload && !FItems.empty())
    return;
  Clear();
  // The join gives one row per distinct address, so a partner with two different addresses can
  // stand in the list twice under the same key. Partners without any of the five identifiers are
  // left out, as they could not be found here.
  ForRows(FOwner,
          QStringLiteral("select distinct p.PARTNER_ID, p.NEV, p.ADOSZAM, p.EUADOSZAM, p.CSOPADOSZAM, p.ADOSZAM_IDEGEN, "
                         "p.ADOAZONOSITO, p.ADOZASIFORMA_ID, p.PENZFORGALMI, p.FKVSZ_SZALLITO, p.FKVSZ_VEVO, "
                         "p.FKVSZ_KOLTSEG, p.FKVSZ_ARBEVETEL, p.PARTNERKOD, p.FIZETESIMOD_ID, c.IRSZAM, c.HELYSEG, "
                         "c.UTCA from PARTNEREK p join PCIMEK c on (c.PARTNER_ID = p.PARTNER_ID) where (p.TOROLT = 0) "
                         "and ((nullif(p.ADOSZAM, '') is not null) or (nullif(p.EUADOSZAM, '') is not null) or "
                         "(nullif(p.CSOPADOSZAM, '') is not null) or (nullif(p.ADOSZAM_IDEGEN, '') is not null) or "
                         "(nullif(p.ADOAZONOSITO, '') is not null)) and p.CEG_ID = :CEG_ID"),
          [this](zef::TzefDataSet &ds) {
            TMemItem_PartnerForAdoszam i;
            i.Load(ds);
            FItems.push_back(i);
          });
}

int TMemData_PartnerForAdoszam::IndexOf_Data(const TMemItem_PartnerForAdoszam &AData)
{
  // Records index and case together, so LastEqualCase belongs to the item just returned. The
  // remembered item is tested again before it is reused: TruncateTo may have shortened the list
  // since, which the range check below covers, or another item may have taken its place.
  auto hit = [&](int i) {
    const TMemItem_PartnerForAdoszam &it = FItems[size_t(i)];
    if (!it.IsEqualHashs(AData))
      return false;
    const TPartnerEqualCase c = it.IsEqualCase(AData);
    if (c == TPartnerEqualCase::ecNone)
      return false;
    FLast_IndexOData_Result = i;
    FLast_IndexOData_EqualCase = c;
    return true;
  };
  // Consecutive documents often have the same partner.
  if (FLast_IndexOData_Result >= 0 && FLast_IndexOData_Result < Count() && hit(FLast_IndexOData_Result))
    return FLast_IndexOData_Result;
  for (int i = 0; i < Count(); ++i)
    if (hit(i))
      return i;
  // Reset on failure too, otherwise LastEqualCase would still report the previous document's
  // match.
  FLast_IndexOData_Result = -1;
  FLast_IndexOData_EqualCase = TPartnerEqualCase::ecNone;
  return -1;
}

// ---- by name and address --------------------------------------------------------------------

void TMemItem_PartnerForNevCim::Load(const zef::TzefDataSet &ADs)
{
  FPartner_id = ADs.FieldByName(QStringLiteral("PARTNER_ID")).AsInteger();
  FNev = Text(ADs, "NEV").trimmed();
  FIrsz = Text(ADs, "IRSZAM").trimmed();
  FHelyseg = Text(ADs, "HELYSEG").trimmed();
  FUtca = Text(ADs, "UTCA").trimmed();
  FAdozasiforma_id = Value(ADs, "ADOZASIFORMA_ID");
  FPenzforgalmi = Value(ADs, "PENZFORGALMI");
  FFkvsz_Szallito = Value(ADs, "FKVSZ_SZALLITO");
  FFkvsz_Vevo = Value(ADs, "FKVSZ_VEVO");
  FFkvsz_Koltseg = Value(ADs, "FKVSZ_KOLTSEG");
  FFkvsz_Arbevetel = Value(ADs, "FKVSZ_ARBEVETEL");
  FFizetesimod_id = Value(ADs, "FIZETESIMOD_ID");
  FPartnerkod = Text(ADs, "PARTNERKOD");
  Calc_SearchHash();
}

void TMemItem_PartnerForNevCim::Calc_SearchHash()
{
  // The separator keeps neighbouring parts apart: without it "12" + "34" and "123" + "4" would
  // both hash "1234". Load and GetID use this same method, so part order and separator agree on
  // both sides.
  const QChar sep(0x00A4);
  FSearchHash = FeladasSearchHash(FNev + sep + FIrsz + sep + FHelyseg + sep + FUtca);
}

void TMemData_PartnerForNevCim::DataLoad(bool AReload)
{
  if (!AReload && !FItems.empty())
    return;
  FItems.clear();
  // Takes in every undeleted partner of the firm that has an address, with or without tax
  // identifiers, again one row per distinct address.
  ForRows(FOwner,
          QStringLiteral("select distinct p.PARTNER_ID, p.NEV, c.IRSZAM, c.HELYSEG, c.UTCA, p.ADOZASIFORMA_ID, "
                         "p.PENZFORGALMI, p.FKVSZ_SZALLITO, p.FKVSZ_VEVO, p.FKVSZ_KOLTSEG, p.FKVSZ_ARBEVETEL, "
                         "p.PARTNERKOD, p.FIZETESIMOD_ID from PARTNEREK p join PCIMEK c on (c.PARTNER_ID = "
                         "p.PARTNER_ID) where (p.TOROLT = 0) and (p.CEG_ID = :CEG_ID)"),
          [this](zef::TzefDataSet &ds) {
            TMemItem_PartnerForNevCim i;
            i.Load(ds);
            FItems.push_back(i);
          });
}

// The hash is compared first because it is cheap; the four texts, compared without regard to case,
// then rule out a collision. The first match in list order wins.
int TMemData_PartnerForNevCim::IndexOf_Data(const TMemItem_PartnerForNevCim &AData)
{
  for (int i = 0; i < Count(); ++i) {
    const TMemItem_PartnerForNevCim &it = FItems[size_t(i)];
    if (it.FSearchHash == AData.FSearchHash && SameText(it.FIrsz, AData.FIrsz) && SameText(it.FUtca, AData.FUtca) &&
        SameText(it.FHelyseg, AData.FHelyseg) && SameText(it.FNev, AData.FNev))
      return i;
  }
  return -1;
}

// ---- the partner cache ----------------------------------------------------------------------

TMemData_Partner::TMemData_Partner(TCustomFokonyviFeladas &AOwner)
    : FOwner(AOwner), FMemData_PartnerForAdoszam(std::make_unique<TMemData_PartnerForAdoszam>(AOwner)),
      FMemData_PartnerForNevCim(std::make_unique<TMemData_PartnerForNevCim>(AOwner)),
      FMemData_Orszag(std::make_unique<TMemData_Orszag>(AOwner)),
      FMemData_KozterJelleg(std::make_unique<TMemData_KozterJelleg>(AOwner))
{
}

TMemData_Partner::~TMemData_Partner() = default;

// Without AReload the tax list alone decides: if it is empty, both partner lists are read anew,
// otherwise nothing happens. Countries and public-space kinds are loaded here just on a full
// reload.
void TMemData_Partner::DataLoad(bool AReload)
{
  if (AReload) {
    FMemData_PartnerForAdoszam->DataLoad(true);
    FMemData_PartnerForNevCim->DataLoad(true);
    FMemData_KozterJelleg->DataLoad(true);
    FMemData_Orszag->DataLoad(true);
  } else if (FMemData_PartnerForAdoszam->Count() == 0) {
    FMemData_PartnerForAdoszam->DataLoad(true);
    FMemData_PartnerForNevCim->DataLoad(true);
  }
}

namespace {

// A template because the two item types share these field names without a common base. Null in the
// first two columns becomes 1 and false, the values GetID also gives to a partner it creates.
template <class Item>
void CopyFound(const Item &AItem, TPartnerDATA &AData)
{
  AData.FAdozasiforma_ID = AItem.FAdozasiforma_id.IsNull() ? Variant(1) : AItem.FAdozasiforma_id;
  AData.FPenzforgalmi = AItem.FPenzforgalmi.IsNull() ? Variant(false) : AItem.FPenzforgalmi;
  AData.SetFkvsz_Szallito(AItem.FFkvsz_Szallito);
  AData.SetFkvsz_Vevo(AItem.FFkvsz_Vevo);
  AData.SetFkvsz_Koltseg(AItem.FFkvsz_Koltseg);
  AData.SetFkvsz_Arbevetel(AItem.FFkvsz_Arbevetel);
  AData.FFizetesimod_ID = AItem.FFizetesimod_id;
  AData.FPartnerkodInDB = AItem.FPartnerkod;
}

// 0 without tax numbers, 3 domestic, 4 foreign ("HU" tests case-sensitive).
int PartnerJelleg(const TPartnerDATA &AData)
{
  // A domestic number settles the kind before the others are looked at. With an EU number such as
  // "DE123456789" the result is 4.
  const QString hu = Str(AData.FAdoszam).trimmed(), eu = Str(AData.FEUAdoszam).trimmed(),
                o3 = Str(AData.FThirdStateTaxNumber).trimmed(), kod = Str(AData.FOrszagKod).trimmed();
  if (hu.isEmpty() && eu.isEmpty() && o3.isEmpty())
    return 0;
  if (!hu.isEmpty())
    return 3;
  if (eu.size() >= 2 && !eu.startsWith(QLatin1String("HU")))
    return 4;
  if (!o3.isEmpty()) {
    // For a third-state number the country decides, and a country code outweighs the id. Code "RS"
    // gives 4; with no code, id 14 or a missing id counts as domestic and gives 3.
    const int orszag = AData.FOrszagID.IsNull() || AData.FOrszagID.IsEmpty() ? 14 : AData.FOrszagID.AsInteger();
    if (kod.isEmpty() ? orszag != 14 : kod != QLatin1String("HU"))
      return 4;
  }
  return 3;
}

} // namespace

int TMemData_Partner::GetID(TKonyvelesItem *AKonyvelesItem, TPartnerDATA &AData)
{
  // The search item is built through the setters, which trim the values, cut some of them to
  // length and uppercase the EU number; the hashes are computed last, from the final texts.
  TMemItem_PartnerForAdoszam ado;
  ado.SetAdoszam(Str(AData.FAdoszam));
  ado.SetEUadoszam(Str(AData.FEUAdoszam));
  ado.SetAdoszamIdegen(Str(AData.FThirdStateTaxNumber));
  ado.SetCsopAdoszam(Str(AData.FCsopAdoszam));
  ado.SetAdoAzonosito(Str(AData.FAdoAzonosito));
  ado.SetNev(Dash(Str(AData.FMegnevezes)));
  ado.SetIrsz(Dash(Str(AData.FIranyitoszam)));
  ado.SetHelyseg(Dash(Str(AData.FHelyseg)));
  ado.SetUtca(Dash(Str(AData.FUtca)));
  ado.Calc_SearchHash();
  // The flag governs both the tax search and, further down, whether a created partner enters the
  // tax list.
  const bool adoHat = AData.IsAdoHatAzon();
  if (adoHat) {
    // Loading has to happen before the Add below. Once the list holds a created partner its count
    // is no longer 0, and the firm's stored partners would not be read.
    if (FMemData_PartnerForAdoszam->Count() == 0)
      FMemData_PartnerForAdoszam->DataLoad(true);
    const int i = FMemData_PartnerForAdoszam->IndexOf_Data(ado);
    if (i >= 0) {
      const TMemItem_PartnerForAdoszam &it = FMemData_PartnerForAdoszam->Item(i);
      CopyFound(it, AData);
      // Filled just when the stored name differs from the document's, so the caller can notice the
      // difference.
      if (it.FNev != Str(AData.FMegnevezes))
        AData.FMegnevezesInDB = it.FNev;
      AData.FEqualCase = FMemData_PartnerForAdoszam->LastEqualCase();
      return it.FPartner_id;
    }
  }
  // Reached also when a tax identifier was given but matched nothing, so such a document can still
  // find its partner by name and address.
  if (FMemData_PartnerForNevCim->Count() == 0)
    FMemData_PartnerForNevCim->DataLoad(true);
  TMemItem_PartnerForNevCim nc;
  nc.SetNev(Dash(Str(AData.FMegnevezes)));
  nc.SetIrsz(Dash(Str(AData.FIranyitoszam)));
  nc.SetHelyseg(Dash(Str(AData.FHelyseg)));
  nc.SetUtca(Dash(Str(AData.FUtca)));
  nc.Calc_SearchHash();
  const int j = FMemData_PartnerForNevCim->IndexOf_Data(nc);
  if (j >= 0) {
    const TMemItem_PartnerForNevCim &it = FMemData_PartnerForNevCim->Item(j);
    CopyFound(it, AData);
    AData.FEqualCase = TPartnerEqualCase::ecNevCim;
    return it.FPartner_id;
  }
  // Without an entry this is a pure lookup, and it ends before a key is drawn or a list changes.
  if (!AKonyvelesItem)
    return 0;

  // Created: remembered at once, so later documents of the run find the same partner.
  const int key = int(FOwner.Keys().Next(QStringLiteral("GEN_PARTNER_ID")));
  // The remembered item mirrors the row inserted below: 1 and false are the same constants. Its
  // FPartnerkod stays empty, because the code is determined by a select inside the insert.
  if (adoHat) {
    ado.FPartner_id = key;
    ado.FAdozasiforma_id = Variant(1);
    ado.FPenzforgalmi = Variant(false);
    FMemData_PartnerForAdoszam->Add(ado);
  }
  nc.FPartner_id = key;
  nc.FAdozasiforma_id = Variant(1);
  nc.FPenzforgalmi = Variant(false);
  FMemData_PartnerForNevCim->Add(nc);

  const int ceg = FOwner.Context().CegID;
  const int jelleg = PartnerJelleg(AData);
  const QString adoszam = Str(AData.FAdoszam), eu = Str(AData.FEUAdoszam), o3 = Str(AData.FThirdStateTaxNumber),
                csop = Str(AData.FCsopAdoszam), azon = Str(AData.FAdoAzonosito);
  {
    const QString head = QStringLiteral(
        " insert into PARTNEREK (PARTNER_ID, CEG_ID, TOROLT, PTYPE, NEV, ADOSZAM, EUADOSZAM, ADOSZAM_IDEGEN, "
        "CSOPADOSZAM, ADOAZONOSITO, PENZFORGALMI, AKCIO_VISIBLE, HIRLEVEL, ADOZASIFORMA_ID, PARTNERKOD, JELLEG) values (");
    TFeladasSQL s(head +
                  QStringList{QString::number(key), QString::number(ceg), QStringLiteral("0"), QStringLiteral("15"),
                              Lit(nc.FNev, false), Lit(adoszam), Lit(eu), Lit(o3), Lit(csop), Lit(azon),
                              QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1"),
                              PartnerNextKodSelect(QString::number(ceg)), QString::number(jelleg)}
                      .join(QStringLiteral(", ")) +
                  QStringLiteral(");"));
    // The order must follow the question marks of the bound text. The second ceg belongs to the
    // mark passed to PartnerNextKodSelect, and jelleg closes the row.
    std::vector<TFeladasParam> ps{Int(Variant(key)), Int(Variant(ceg)), Txt(100, nc.FNev), Opt(13, adoszam), Opt(15, eu),
                                  Opt(20, o3),       Opt(13, csop),     Opt(10, azon),     Int(Variant(ceg)),
                                  Int(Variant(jelleg))};
    QString bound = head.trimmed() + QStringLiteral("?, ?, 0, 15, ?, ?, ?, ?, ?, ?, 0, 0, 0, 1, ") +
                    PartnerNextKodSelect(QStringLiteral("?")) + QStringLiteral(", ?);");
    // A missing value is the word null, not a parameter.
    QStringList parts = bound.split(u'?');
    // After the first piece is taken off, parts.at(p) is the text that follows mark p. With a
    // domestic number as the sole identifier, four marks turn into null and six of the ten
    // parameters are bound.
    QString b = parts.takeFirst();
    for (size_t p = 0; p < ps.size(); ++p) {
      if (ps[p].SQLType.isEmpty())
        b += QStringLiteral("null");
      else {
        b += u'?';
        s.Params.push_back(ps[p]);
      }
      b += parts.at(int(p));
    }
    s.Bound = b;
    AKonyvelesItem->AddNecessarySQL(WithPartnerKodRetry(s));
    FOwner.Include_InsertNewItem(TInsertNewItem::Partner);
  }

  // A code that finds no country leaves the id null, and the address row gets NULL. Doing this
  // after PartnerJelleg is harmless, since a given code outweighs the id there.
  if ((AData.FOrszagID.IsNull() || AData.FOrszagID.IsEmpty()) && !Str(AData.FOrszagKod).isEmpty()) {
    const int o = FMemData_Orszag->IndexOf_Data(Str(AData.FOrszagKod));
    if (o >= 0)
      AData.FOrszagID = Variant(FMemData_Orszag->Item(o).FOrszag_id);
  }
  // A kind the caller already knows is kept; only a text is looked up (or made).
  Variant kozter = AData.FKozterjellegID;
  // The lookup receives the entry because it may have to create the kind; it therefore runs before
  // the address statement that refers to the returned id is added.
  if ((kozter.IsNull() || kozter.IsEmpty()) && !Str(AData.FKozterjelleg).isEmpty())
    kozter = Variant(FMemData_KozterJelleg->GetID(*AKonyvelesItem, Str(AData.FKozterjelleg)));

  const int cim = int(FOwner.Keys().Next(QStringLiteral("GEN_PCIM_ID")));
  const QString irsz = Dash(Str(AData.FIranyitoszam)), hely = Dash(Str(AData.FHelyseg)), utca = Dash(Str(AData.FUtca));
  const QString hsz = Str(AData.FHazszam), ep = Str(AData.FEpulet), lh = Str(AData.FLepcsohaz), em = Str(AData.FEmelet),
                aj = Str(AData.FAjto);
  // Column names, literal values and parameters are three parallel lists of 13 elements, so a new
  // column needs an entry at the same position in each. The partner insert was queued earlier, as
  // this row refers to its key.
  AKonyvelesItem->AddNecessarySQL(MakeFeladasInsert(
      QStringLiteral("PCIMEK"),
      {QStringLiteral("PCIM_ID"), QStringLiteral("CIMTIPUS_ID"), QStringLiteral("PARTNER_ID"), QStringLiteral("ORSZAG_ID"),
       QStringLiteral("IRSZAM"), QStringLiteral("HELYSEG"), QStringLiteral("UTCA"), QStringLiteral("KOZTERJELLEG_ID"),
       QStringLiteral("HAZSZAM"), QStringLiteral("EPULET"), QStringLiteral("LEPCSOHAZ"), QStringLiteral("EMELET"),
       QStringLiteral("AJTO")},
      {QString::number(cim), QStringLiteral("4"), QString::number(key), LitInt(AData.FOrszagID), Lit(irsz, false),
       Lit(hely, false), Lit(utca, false), LitInt(kozter), Lit(hsz), Lit(ep), Lit(lh), Lit(em), Lit(aj)},
      {Int(Variant(cim)), Int(Variant(4)), Int(Variant(key)), Int(AData.FOrszagID), Txt(10, irsz), Txt(50, hely),
       Txt(50, utca), Int(kozter), Opt(10, hsz), Opt(10, ep), Opt(10, lh), Opt(10, em), Opt(10, aj)},
      QStringLiteral(" ")));
  FOwner.Include_InsertNewItem(TInsertNewItem::PartnerCim);
  // Tells the caller that the partner was made now; the two values after it match what was
  // inserted.
  AData.FIsNewData = true;
  AData.FAdozasiforma_ID = Variant(1);
  AData.FPenzforgalmi = Variant(false);
  return key;
}

// Sizes are enough as a mark because Add appends at the end, so whatever a document created lies
// behind them. Countries are merely looked up and need no mark.
TMemData_Partner::TMark TMemData_Partner::Mark() const
{
  return {FMemData_PartnerForAdoszam->Count(), FMemData_PartnerForNevCim->Count(), FMemData_KozterJelleg->Count()};
}

// The mark is meaningful as long as the lists were not reloaded with other contents in between.
// One taken before the first load holds 0; cutting back to 0 empties the list, and the next GetID
// reads it again.
void TMemData_Partner::Rollback(const TMark &AMark)
{
  FMemData_PartnerForAdoszam->TruncateTo(AMark.Adoszam);
  FMemData_PartnerForNevCim->TruncateTo(AMark.NevCim);
  FMemData_KozterJelleg->TruncateTo(AMark.KozterJelleg);
}
