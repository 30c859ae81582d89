/*
 * Keeps the dependent fields of one item group consistent: when the journal, nature, VAT type,
 * partner or a date changes, the matching handler sets the fields that follow from it. The group
 * is a map from name to value, Csoport, and lookups and notifications go out through optional
 * callbacks that are skipped when unset. Set triggers nothing by itself, so whoever writes a field
 * must also call its handler. DefaultDataKTCSoport fills a new group and ends in NaploChange when
 * a journal is known.
 */
#include "ktcsoportszabalyok.h"
#include "ledgervalues.h"

#include "registers/money/afakulcsok.h"

using zef::Variant;

namespace {

using ledgervalues::isNull;

using ledgervalues::sameText;

const QString kSzFizhat = QStringLiteral("SZ_FIZHAT");
const QString kFizmod = QStringLiteral("FIZETESIMOD_ID");

} // namespace

Variant TKTCsoportSzabalyok::Get(const QString &AName) const { return Csoport.value(AName, Variant::Null()); }

void TKTCsoportSzabalyok::Set(const QString &AName, const Variant &AValue)
{
  // Whatever isNull accepts is stored as a plain Null, so the map holds one form of it.
  Csoport.insert(AName, isNull(AValue) ? Variant::Null() : AValue);
}

bool TKTCsoportSzabalyok::IsNull(const QString &AName) const { return isNull(Get(AName)); }

int TKTCsoportSzabalyok::Int(const QString &AName, int ADefault) const
{
  const Variant v = Get(AName);
  return isNull(v) ? ADefault : v.AsInteger();
}

// This and IsKiegyenlites repeat the conditions of TKonyvelesRules on the map; a change must be
// made in both classes, or the enabled fields would disagree with the defaults set here. Nature 1
// with VAT type 5 is a charge, with 20 a settlement.
bool TKTCsoportSzabalyok::IsEloiras() const
{
  const int f = Int(QStringLiteral("FSZJELLEG")), a = Int(QStringLiteral("AFATIPUS"));
  return (f == 1 || f == 2) && a > 0 && a != 20;
}

bool TKTCsoportSzabalyok::IsKiegyenlites() const
{
  const int f = Int(QStringLiteral("FSZJELLEG"));
  return (f == 1 || f == 2) && Int(QStringLiteral("AFATIPUS")) == 20;
}

void TKTCsoportSzabalyok::SetDates(const Variant &ADatum)
{
  for (const char *f : {"EFTDATUM", "SZ_FIZHAT", "SZVT_TELJIDO1", "SZVT_TELJIDO2", "SZ_KELTE", "AFADATUM"})
    Set(QString::fromLatin1(f), ADatum);
}

void TKTCsoportSzabalyok::DefaultDataKTCSoport()
{
  if (isNull(NaploID) && !isNull(LastNaploID)) {
    if (SetNaplo)
      SetNaplo(LastNaploID);
    else
      NaploID = LastNaploID;
  }
  const Variant d = DefaultDatum ? Variant(DefaultDatum()) : Variant::Null();
  Set(QStringLiteral("SZAMLA_65M"), Variant(int16_t(AfaKoros ? 1 : 0)));
  SetDates(d);
  Required.remove(kSzFizhat);
  Set(QStringLiteral("KONYVELPENZNEM_ID"), Variant(BaseCurrencyID));
  Set(QStringLiteral("BASEPENZNEM_ID"), Variant(BaseCurrencyID));
  Set(QStringLiteral("TELEPHELY_ID"), TelephelyID);
  SelectedPartner_FizmodID = Variant::Null();
  // Without a remembered journal the VAT type starts at 1 and the nature follows the journal: 2
  // for type 2, otherwise 1. This must come before the IsEloiras test below, which reads both.
  if (isNull(LastNaploID)) {
    Set(QStringLiteral("AFATIPUS"), Variant(int16_t(1)));
    if (!isNull(NaploID))
      Set(QStringLiteral("FSZJELLEG"), Variant(int16_t(NaploTipus == 2 ? 2 : 1)));
  }
  if (IsEloiras())
    Required.insert(kSzFizhat);
  FSZJellegChange();
  if (!isNull(NaploID))
    NaploChange();
}

void TKTCsoportSzabalyok::NaploChange()
{
  const int t = NaploTipus;
  if (t == -1)
    return;
  LastNaploID = NaploID;
  SetDates(DefaultDatum ? Variant(DefaultDatum()) : Variant::Null());

  // The flag q says that a default may be filled in: here for an empty nature, and further down
  // for the VAT type. The old nature is saved before it is overwritten, with null counted as 0.
  bool q = IsNull(QStringLiteral("FSZJELLEG"));
  const QString f = QStringLiteral("FSZJELLEG"), a = QStringLiteral("AFATIPUS");
  const int oldFsz = q ? 0 : Int(f);
  // Types 1 and 2 force their own nature and types 3 and 4 force nature 3; the other types fill in
  // 3 when the nature is empty and otherwise leave it.
  if ((t == 5 || t == 6) && q)
    Set(f, Variant(int16_t(3)));
  else if (t == 1)
    Set(f, Variant(int16_t(1)));
  else if (t == 2)
    Set(f, Variant(int16_t(2)));
  else if ((t == 0 && q) || t == 3 || t == 4 || q)
    Set(f, Variant(int16_t(3)));
  FSZJellegChange();

  if (!q && IsNull(a))
    q = true;
  // A customer or supplier journal that changed the group's nature makes it a charge: the
  // settlement type of a general or bank journal's default does not carry over.
  if (!q && (t == 1 || t == 2) && Int(f) != oldFsz)
    q = true;
  // Example: a group with nature 3 and VAT type 20 moves to a type 1 journal. The nature becomes
  // 1, which differs from 3, so q is set and the VAT type becomes 1. A group that already had
  // nature 1 and VAT type 5 keeps the 5.
  if ((t == 5 || t == 6) && q)
    Set(a, Variant(int16_t(20)));
  else if ((t == 1 || t == 2) && q)
    Set(a, Variant(int16_t(1)));
  else if (t == 3 || t == 4)
    Set(a, Variant::Null());
  else if (q)
    Set(a, Variant(int16_t(20)));
  AFATipusChange();

  if (t == 3 || t == 4 || Int(f) == 3)
    Set(QStringLiteral("PARTNER_ID"), Variant::Null());
  // A charge in a type 6 journal is left out here and keeps the payment method 1 that
  // DefaultFizmod has just set. A group that is no charge loses its payment method, including the
  // one DefaultFizmod gave a settlement, and FizmodChange then clears its due date.
  const bool eloiras = IsEloiras();
  if ((eloiras && t >= 0 && t <= 3) || !eloiras) {
    if (eloiras) {
      Set(kFizmod, Variant(2));
    } else {
      Set(kFizmod, Variant::Null());
      Required.remove(kFizmod);
      Required.remove(kSzFizhat);
    }
    FizmodChange();
  }
  // A journal's own currency replaces the group's. Without one, the base currency fills an empty
  // field, and a currency already chosen stays.
  const bool sajat = !isNull(NaploPenznemID) && NaploPenznemID.AsInteger() != 0;
  if (IsNull(QStringLiteral("KONYVELPENZNEM_ID")) || sajat) {
    Set(QStringLiteral("KONYVELPENZNEM_ID"), sajat ? NaploPenznemID : Variant(BaseCurrencyID));
    if (CurrencyChange)
      CurrencyChange(TKonyvelDevType::kdtKONYVELES);
    SZKelteDatumChange();
  }
}

void TKTCsoportSzabalyok::DefaultFizmod()
{
  const int f = Int(QStringLiteral("FSZJELLEG"));
  if (f == 1 || f == 2) {
    Set(kFizmod, Variant(NaploTipus == 6 ? 1 : 2));
  } else {
    Set(kFizmod, Variant::Null());
    Set(QStringLiteral("PARTNER_ID"), Variant::Null());
  }
}

// DefaultFizmod must run first: FizmodChange derives the due date from the payment method it sets,
// and UpdateKiegyPenznem looks at the partner it may clear.
void TKTCsoportSzabalyok::FSZJellegChange()
{
  if (UpdateKerekitesek)
    UpdateKerekitesek();
  DefaultFizmod();
  FizmodChange();
  UpdateKiegyPenznem();
  CalculatePenzForgalmi();
  BizonylatszamChange();
}

void TKTCsoportSzabalyok::AFATipusChange()
{
  DefaultFizmod();
  CalculatePenzForgalmi();
  UpdateKiegyPenznem();
  BizonylatszamChange();
  FizmodChange();
  // A settlement carries no VAT keys, so they are cleared, except while Inserting is set.
  if (Int(QStringLiteral("AFATIPUS")) == 20 && !Inserting && ClearAfakulcsAndBontas)
    ClearAfakulcsAndBontas();
}

void TKTCsoportSzabalyok::PartnerChange()
{
  if (IsNull(QStringLiteral("PARTNER_ID")))
    return;
  const std::optional<TPartnerInfo> info = PartnerInfo ? PartnerInfo(Int(QStringLiteral("PARTNER_ID")))
                                                       : std::optional<TPartnerInfo>();
  if (info) {
    CalculatePenzForgalmi();
    const int forma = isNull(info->AdozasiFormaID) ? 0 : info->AdozasiFormaID.AsInteger();
    Set(QStringLiteral("KATA_ADOZO"), Variant(int16_t(forma == 3 ? 1 : 0)));
    KATAAdozoChange();
    Set(QStringLiteral("EVA_ADOZO"), Variant(int16_t(forma == 2 ? 1 : 0)));
    EVAAdozoChange();
    // The partner's payment method replaces the default and moves the due date; a partner without
    // one leaves both as they are.
    if (!isNull(info->FizetesimodID)) {
      SelectedPartner_FizmodID = info->FizetesimodID;
      Set(kFizmod, info->FizetesimodID);
      Set(QStringLiteral("PARTNER_FIZETESIMOD_ID"), info->FizetesimodID);
      FizmodChange();
    }
  }
  if (IsKiegyenlites())
    UpdateKiegyPenznem();
  if (CheckSzamlaszamExists)
    CheckSzamlaszamExists();
}

void TKTCsoportSzabalyok::FizmodChange()
{
  if (IsNull(kFizmod)) {
    Set(kSzFizhat, Variant::Null());
    return;
  }
  const std::optional<int> napok = FizhatNapok ? FizhatNapok(Int(kFizmod)) : std::optional<int>();
  // The due date is the issue day plus the method's days: issued on the 10th with 8 days, it is
  // the 18th. Without a known number of days or an issue date the previous due date stays.
  if (napok && !IsNull(QStringLiteral("SZ_KELTE")))
    Set(kSzFizhat, Variant(zef::TDateTime(Get(QStringLiteral("SZ_KELTE")).AsDateTime().DatePart() + *napok)));
}

void TKTCsoportSzabalyok::SZKelteDatumChange()
{
  if (NaploTipus == 3 || NaploTipus == 4) {
    const Variant d = Get(QStringLiteral("SZ_KELTE"));
    Set(QStringLiteral("EFTDATUM"), d);
    Set(QStringLiteral("AFADATUM"), d);
    for (const char *f : {"SZVT_TELJIDO1", "SZVT_TELJIDO2", "SZ_FIZHAT"})
      Set(QString::fromLatin1(f), Variant::Null());
  }
  FizmodChange();
}

void TKTCsoportSzabalyok::EFTDatumChange()
{
  if (isNull(NaploID))
    return;
  const Variant d = Get(QStringLiteral("EFTDATUM"));
  for (const char *f : {"SZ_KELTE", "AFADATUM", "SZVT_TELJIDO1", "SZVT_TELJIDO2"})
    Set(QString::fromLatin1(f), d);
  // Must come after the copying, because for journal types 3 and 4 it clears the two SZVT_TELJIDO
  // dates just filled.
  SZKelteDatumChange();
}

void TKTCsoportSzabalyok::UpdateKiegyPenznem()
{
  const bool kiegy = IsKiegyenlites();
  Variant v = Variant::Null();
  if (kiegy && !IsNull(QStringLiteral("PARTNER_ID")) && KiegyPenznem)
    v = KiegyPenznem(Get(QStringLiteral("KOTESSZAM")).AsString(), Int(QStringLiteral("PARTNER_ID")),
                     Int(QStringLiteral("FSZJELLEG")));
  const QString k = QStringLiteral("KIEGYPENZNEM_ID");
  // A settlement is updated when its currency is empty or differs from the looked-up one. Any
  // other group is touched only if a settlement currency is still set, and then KOTESSZAM is
  // cleared with it.
  const bool change = kiegy ? (IsNull(k) || !sameText(Get(k), v)) : !IsNull(k);
  if (!change)
    return;
  if (kiegy) {
    Set(k, v);
  } else {
    Set(k, Variant::Null());
    Set(QStringLiteral("KOTESSZAM"), Variant::Null());
  }
  if (CurrencyChange)
    CurrencyChange(TKonyvelDevType::kdtKIEGYENLITES);
}

void TKTCsoportSzabalyok::BizonylatszamChange()
{
  if (isNull(NaploID) || IsNull(QStringLiteral("FSZJELLEG")) || IsNull(QStringLiteral("AFATIPUS")))
    return;
  const QString sz = QStringLiteral("SZAMLASZAM");
  if (Int(QStringLiteral("FSZJELLEG")) != 3 && Int(QStringLiteral("AFATIPUS")) != 20) {
    // The invoice number follows the document number until the user types another one.
    if (sameText(Get(sz), PrewValue_Bizonylatszam) && !sameText(Get(sz), Bizonylatszam))
      Set(sz, Bizonylatszam);
    // Remembered after the comparison, which needs the previous number. When the document number
    // goes from A1 to A2, an invoice number still at A1 becomes A2, while a typed X9 matches
    // neither and stays.
    PrewValue_Bizonylatszam = isNull(Bizonylatszam) ? Variant::Null() : Bizonylatszam;
  } else {
    Set(sz, Variant::Null());
    PrewValue_Bizonylatszam = Variant::Null();
  }
  if (CheckSzamlaszamExists)
    CheckSzamlaszamExists();
}

// This and EVAAdozoChange call each other but stop at once: each sets the other's flag to 0 first,
// and the called handler does nothing on 0. So setting one flag clears the other.
void TKTCsoportSzabalyok::KATAAdozoChange()
{
  if (Int(QStringLiteral("KATA_ADOZO")) != 0) {
    Set(QStringLiteral("EVA_ADOZO"), Variant(int16_t(0)));
    EVAAdozoChange();
  }
}

void TKTCsoportSzabalyok::EVAAdozoChange()
{
  if (Int(QStringLiteral("EVA_ADOZO")) != 0) {
    Set(QStringLiteral("KATA_ADOZO"), Variant(int16_t(0)));
    KATAAdozoChange();
  }
}

void TKTCsoportSzabalyok::CalculatePenzForgalmi()
{
  // Without the set, or for a group listed in it, PENZFORGALMI keeps its present value.
  if (!DisabledPenzForgalmi || DisabledPenzForgalmi->contains(Int(QStringLiteral("KONYVELESTETELCSOPORT_ID"))))
    return;
  bool partner = false;
  // The partner's flag counts for nature 2, while the firm's own counts for either nature. With
  // nature 2 and a flagged partner, VAT type 5 gives 1 and VAT type 20 gives 0.
  if (Int(QStringLiteral("FSZJELLEG")) == 2 && !IsNull(QStringLiteral("PARTNER_ID")) && PartnerInfo) {
    const std::optional<TPartnerInfo> info = PartnerInfo(Int(QStringLiteral("PARTNER_ID")));
    partner = info && !isNull(info->Penzforgalmi) && info->Penzforgalmi.AsInteger() != 0;
  }
  const int a = Int(QStringLiteral("AFATIPUS"));
  Set(QStringLiteral("PENZFORGALMI"), Variant(int16_t((a == 1 || a == 5) && (CegPenzforgalmi || partner) ? 1 : 0)));
}

void TKTCsoportSzabalyok::DisableCalculatePenzForgalmi()
{
  if (DisabledPenzForgalmi)
    DisabledPenzForgalmi->insert(Int(QStringLiteral("KONYVELESTETELCSOPORT_ID")));
}

Variant TKTCsoportSzabalyok::AfakulcsBontas(const Variant &AAfakulcsID, const Variant &AFszJelleg,
                                            const Variant &AAfatipus, const Variant &AUnchanged,
                                            const std::function<std::optional<Variant>(int)> &ALookup)
{
  if (isNull(AAfakulcsID) || AAfakulcsID.AsInteger() == AfaKulcs::NI)
    return Variant::Null();
  if (isNull(AFszJelleg) || isNull(AAfatipus) || !ALookup)
    return AUnchanged;
  // The key goes unsigned: the breakdown lookup signs a supplier's reverse-charge, EU and
  // import keys itself, and signing here too would find the customer's breakdown.
  const std::optional<Variant> b = ALookup(AAfakulcsID.AsInteger());
  // A lookup that finds nothing keeps the present breakdown, whereas one that finds a Null
  // breakdown returns that Null and so clears it.
  return b ? *b : AUnchanged;
}
