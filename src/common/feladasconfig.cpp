/*
 * Holds the ledger account numbers used when posting, as a tree of settings objects kept per
 * business year. The RTTI blocks name the fields through which configstore turns the tree into XML
 * and back. TFeladasConfig starts from built-in accounts, and Load then reads a year's stored
 * parameters over them. TFeladasConfigCache keeps one loaded config per year and needs SetStore
 * before the first Get or Save. Cash register settings can be overlaid with the values one
 * register stores for itself. RenumberListedAfabontas is a separate database step that rewrites
 * the VAT keys of listed years and then empties the cache.
 */
#include "feladasconfig.h"

#include "configstore.h"

#include "zef/common/serializerattr.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include "registers/money/afakulcsok.h"

using zef::TMemberVisibility;
// Visibility passed for the fields registered as published. Fields registered without it get the
// default visibility of b.Field.
constexpr auto kPub = TMemberVisibility::mvPublished;

ZEF_RTTI_DEFINE_CLASS(TFeladasDev, "common.feladasconfig")
{
  b.Field("FkvszHUF", &Self::FkvszHUF, kPub);
  b.Field("FkvszDEV", &Self::FkvszDEV, kPub);
}
ZEF_RTTI_DEFINE_CLASS(TFeladasPartnerHely, "common.feladasconfig")
{
  b.Field("Belfoldi", &Self::Belfoldi, kPub);
  b.Field("Kulfoldi", &Self::Kulfoldi, kPub);
}
ZEF_RTTI_DEFINE_CLASS(TFeladasPartner, "common.feladasconfig")
{
  b.Field("Vevo", &Self::Vevo, kPub);
  b.Field("Szallito", &Self::Szallito, kPub);
}
ZEF_RTTI_DEFINE_CLASS(TFeladasTermekTipus, "common.feladasconfig")
{
  b.Field("FkvszTermek", &Self::FkvszTermek, kPub);
  b.Field("FkvszSzolgaltatas", &Self::FkvszSzolgaltatas, kPub);
}
ZEF_RTTI_DEFINE_CLASS(TFeladasTermek, "common.feladasconfig")
{
  b.Field("BelfoldiErtekeites", &Self::BelfoldiErtekeites, kPub);
  b.Field("ExportErtekesites", &Self::ExportErtekesites, kPub);
  b.Field("Beszerzes", &Self::Beszerzes, kPub);
}
ZEF_RTTI_DEFINE_CLASS(TFeladasAfa, "common.feladasconfig")
{
  b.Field("FkvszErtekesites", &Self::FkvszErtekesites, kPub);
  b.Field("FkvszBeszerzes", &Self::FkvszBeszerzes, kPub);
}
ZEF_RTTI_DEFINE_CLASS(TFeladasEloleg, "common.feladasconfig")
{
  b.Field("FkvszAdott", &Self::FkvszAdott, kPub);
  // The registered name and the C++ member are independent: here "FkvszKapott" maps to
  // FFKvszKapott, and "Gyongy", "Bankkatya" and "KerekitesVeszteseg" below differ from their
  // members too. A member can be renamed freely, but changing the string changes the name under
  // which the value is known outside the code.
  b.Field("FkvszKapott", &Self::FFKvszKapott, kPub);
}
ZEF_RTTI_DEFINE_CLASS(TFeladasSpecialis, "common.feladasconfig")
{
  b.Field("FkvszKompenzacio", &Self::FkvszKompenzacio, kPub);
  b.Field("Eloleg", &Self::Eloleg, kPub);
  b.Field("FkvszForditottAFA", &Self::FkvszForditottAFA, kPub);
  b.Field("KerekitesVeszteseg", &Self::KerekitesiVeszteseg, kPub);
  b.Field("KerekitesNyereseg", &Self::KerekitesiNyereseg, kPub);
  b.Field("ArfolyamVeszteseg", &Self::ArfolyamVeszteseg, kPub);
  b.Field("ArfolyamNyereseg", &Self::ArfolyamNyereseg, kPub);
  b.Field("ArfolyamVesztesegNR", &Self::ArfolyamVesztesegNR, kPub);
  b.Field("ArfolyamNyeresegNR", &Self::ArfolyamNyeresegNR, kPub);
  b.Field("AutoArfolyamKulonbozet", &Self::AutoArfolyamKulonbozet, kPub);
  // Marked NonSerialized because its value does not come from the parameters XML:
  // TFeladasConfig::Load reads it from the store with a call of its own.
  b.Field("ArfolyamDiffNaploID", &Self::ArfolyamDiffNaploID).Attr<zef::NonSerialized>();
}
ZEF_RTTI_DEFINE_CLASS(TFeladasPenzeszkozok, "common.feladasconfig")
{
  b.Field("Penztar", &Self::Penztar, kPub);
  b.Field("Bank", &Self::Bank, kPub);
  b.Field("AutoKPKiegyenlites", &Self::AutoKPKiegyenlites, kPub);
}
ZEF_RTTI_DEFINE_CLASS(TZarasFksz, "common.feladasconfig")
{
  b.Field("FID", &Self::ID);
  b.Field("FMegnevezes", &Self::Megnevezes);
  b.Field("FForrasFkszTol", &Self::ForrasFkszTol);
  b.Field("FForrasFkszIg", &Self::ForrasFkszIg);
  b.Field("FKoztesFksz", &Self::KoztesFksz);
  b.Field("FCelFksz", &Self::CelFksz);
}
ZEF_RTTI_DEFINE_CLASS(TZarasFkszList, "common.feladasconfig")
{
}
ZEF_RTTI_DEFINE_CLASS(TZarasConfig, "common.feladasconfig")
{
  b.Field("FFkszList", &Self::FFkszList);
  b.Field("FNextID", &Self::FNextID);
  b.Field("FOsszevezetesNaploID", &Self::OsszevezetesNaploID);
  b.Field("FEredmenySzamlakFksz", &Self::EredmenySzamlakFksz);
  b.Field("FEredmenySzamlakNaploID", &Self::EredmenySzamlakNaploID);
  b.Field("FAdozottEredmenyFksz", &Self::AdozottEredmenyFksz);
  b.Field("FAdozottEredmenyNaploID", &Self::AdozottEredmenyNaploID);
  b.Field("FZarasFksz", &Self::ZarasFksz);
  b.Field("FZarasNaploID", &Self::ZarasNaploID);
  b.Field("FNyitasFksz", &Self::NyitasFksz);
  b.Field("FNyitasNaploID", &Self::NyitasNaploID);
}
ZEF_RTTI_DEFINE_CLASS(TFeladasPenztargepFizmodFksz, "common.feladasconfig")
{
  b.Field("Egyeb", &Self::Egyeb, kPub);
  b.Field("Ajand", &Self::Ajand, kPub);
  b.Field("Erzsu", &Self::Erzsu, kPub);
  b.Field("Bankkatya", &Self::Bankkartya, kPub);
  b.Field("Keszpenz", &Self::Keszpenz, kPub);
  b.Field("Gyongy", &Self::Gongy, kPub);
  b.Field("Huseg", &Self::Huseg, kPub);
  b.Field("Smart", &Self::Smart, kPub);
  b.Field("Kupon", &Self::Kupon, kPub);
  b.Field("Szech", &Self::Szech, kPub);
}
ZEF_RTTI_DEFINE_CLASS(TFeladasPenztargep, "common.feladasconfig")
{
  b.Field("FDefaultFeladParamESN", &Self::FDefaultFeladParamESN);
  b.Field("FDefaultFeladParamSZNVBN", &Self::FDefaultFeladParamSZNVBN);
  b.Field("FDefaultName", &Self::FDefaultName);
  b.Field("FDefaultSimpleUser", &Self::FDefaultSimpleUser);
  b.Field("ArbevetelFksz", &Self::ArbevetelFksz, kPub);
  b.Field("PenztarFksz", &Self::PenztarFksz, kPub);
  b.Field("KerekitesFksz", &Self::KerekitesFksz, kPub);
  b.Field("AFAFksz", &Self::AFAFksz, kPub);
  b.Field("VevoFksz", &Self::VevoFksz, kPub);
  b.Field("FizetesiModFksz", &Self::FizetesiModFksz, kPub);
  b.Field("SavePath", &Self::SavePath, kPub);
  b.Field("Penztargep_ID", &Self::Penztargep_ID).Attr<zef::NonSerialized>();
}
ZEF_RTTI_DEFINE_CLASS(TFeladasConfig, "common.feladasconfig")
{
  b.Field("Partner", &Self::Partner, kPub);
  b.Field("Termek", &Self::Termek, kPub);
  b.Field("Afa", &Self::Afa, kPub);
  b.Field("Specialis", &Self::Specialis, kPub);
  b.Field("Afabontas", &Self::Afabontas, kPub);
  b.Field("Penzeszkozok", &Self::Penzeszkozok, kPub);
  b.Field("ZarasConfig", &Self::ZarasConfig, kPub);
  b.Field("FPenztargep", &Self::FPenztargep);
  // Tells which year the object was loaded for. Load sets it from its argument and LoadIf compares
  // against it, so it is kept out of the stored parameters.
  b.Field("UzletievID", &Self::UzletievID).Attr<zef::NonSerialized>();
}

// Copies the values but not ArfolyamDiffNaploID, which keeps what this object had. Eloleg is a
// sub-object of its own, so its contents are assigned and the two trees share nothing.
void TFeladasSpecialis::Assign(const TFeladasSpecialis &s)
{
  FkvszKompenzacio = s.FkvszKompenzacio;
  Eloleg->Assign(*s.Eloleg);
  FkvszForditottAFA = s.FkvszForditottAFA;
  KerekitesiVeszteseg = s.KerekitesiVeszteseg;
  KerekitesiNyereseg = s.KerekitesiNyereseg;
  ArfolyamVeszteseg = s.ArfolyamVeszteseg;
  ArfolyamNyereseg = s.ArfolyamNyereseg;
  ArfolyamVesztesegNR = s.ArfolyamVesztesegNR;
  ArfolyamNyeresegNR = s.ArfolyamNyeresegNR;
  AutoArfolyamKulonbozet = s.AutoArfolyamKulonbozet;
}

void TZarasFksz::Assign(const zef::TCollectionItem &ASource)
{
  // A source of another item type makes the cast give null and goes to the base class. A
  // TZarasFksz source is copied whole, ID included, so a caller that needs unique IDs must set the
  // ID afterwards, as TZarasConfig::Assign does.
  auto *s = dynamic_cast<const TZarasFksz *>(&ASource);
  if (!s) {
    zef::TCollectionItem::Assign(ASource);
    return;
  }
  ID = s->ID;
  Megnevezes = s->Megnevezes;
  ForrasFkszTol = s->ForrasFkszTol;
  ForrasFkszIg = s->ForrasFkszIg;
  KoztesFksz = s->KoztesFksz;
  CelFksz = s->CelFksz;
}

// Replaces the rows and the closing accounts with those of the source. The source must be another
// object, because the own list is emptied before the source list is read.
void TZarasConfig::Assign(const TZarasConfig &s)
{
  FFkszList->Clear();
  for (int i = 0; i < s.FFkszList->Count(); ++i) {
    TZarasFksz *r = FFkszList->Add();
    r->Assign(*s.FFkszList->Items(i));
    // Must follow r->Assign, which has just copied the source's ID. The copy is numbered from this
    // object's own counter, so a row cannot be matched to its source row by ID.
    r->ID = NextID();
  }
  OsszevezetesNaploID = s.OsszevezetesNaploID;
  EredmenySzamlakFksz = s.EredmenySzamlakFksz;
  EredmenySzamlakNaploID = s.EredmenySzamlakNaploID;
  AdozottEredmenyFksz = s.AdozottEredmenyFksz;
  AdozottEredmenyNaploID = s.AdozottEredmenyNaploID;
  ZarasFksz = s.ZarasFksz;
  ZarasNaploID = s.ZarasNaploID;
  NyitasFksz = s.NyitasFksz;
  NyitasNaploID = s.NyitasNaploID;
}

// Replaces the rows with seven default cost ranges. Each upper bound is the next row's lower
// bound: 51 to 52 goes to 811, 52 to 53 to 812, and so on up to 57 to 58, which goes to 831.
void TZarasConfig::SetDefaultRanges()
{
  struct R
  {
    const char *Name, *From, *To, *Target;
  };
  static const R ranges[] = {
      {"Anyagköltség", "51", "52", "811"},     {"Igénybevett szolg.", "52", "53", "812"},
      {"Egyéb költség", "53", "54", "813"},    {"Bérköltség", "54", "55", "821"},
      {"Személy j. egyéb", "55", "56", "822"}, {"Bérjárulékok", "56", "57", "823"},
      {"Értékcsökkenés", "57", "58", "831"},
  };
  // The identifiers are row labels; the counter is left where it is.
  FFkszList->Clear();
  // Numbering restarts at 0 on each call, so the rows get IDs 0 to 6 whatever the list held
  // before.
  int id = 0;
  for (const R &r : ranges) {
    TZarasFksz *f = FFkszList->Add();
    f->ID = id++;
    // The names contain accented letters and need UTF-8 decoding; the account numbers below are
    // plain digits, for which Latin-1 is enough.
    f->Megnevezes = QString::fromUtf8(r.Name);
    f->ForrasFkszTol = QString::fromLatin1(r.From);
    f->ForrasFkszIg = QString::fromLatin1(r.To);
    f->CelFksz = QString::fromLatin1(r.Target);
  }
}

// The one list of payment method accounts, as pointers to members. LoadDefaults, Assign and both
// Overwrite methods loop over it, so a new account field must be added here or all of them pass it
// by. Its RTTI registration is separate and has to be added as well.
const std::vector<QString TFeladasPenztargepFizmodFksz::*> &TFeladasPenztargepFizmodFksz::Accounts()
{
  using S = TFeladasPenztargepFizmodFksz;
  static const std::vector<QString S::*> list{&S::Egyeb, &S::Ajand, &S::Erzsu, &S::Bankkartya, &S::Keszpenz,
                                              &S::Gongy, &S::Huseg, &S::Smart, &S::Kupon, &S::Szech};
  return list;
}

void TFeladasPenztargepFizmodFksz::LoadDefaults()
{
  for (auto m : Accounts())
    this->*m = QStringLiteral("389");
}

void TFeladasPenztargepFizmodFksz::Assign(const TFeladasPenztargepFizmodFksz &s)
{
  for (auto m : Accounts())
    this->*m = s.*m;
}

// Merges instead of copying: an empty account in the source means "not set" and leaves the own
// value. If only Keszpenz is filled with 381, Keszpenz becomes 381 and the other nine stay as they
// were.
void TFeladasPenztargepFizmodFksz::Overwrite(const TFeladasPenztargepFizmodFksz &s)
{
  for (auto m : Accounts())
    if (!(s.*m).isEmpty())
      this->*m = s.*m;
}

void TFeladasPenztargep::LoadDefaults()
{
  FDefaultFeladParamESN = false;
  FDefaultFeladParamSZNVBN = false;
  FDefaultName = QStringLiteral("Pénztárgép árbevétel");
  FDefaultSimpleUser = 0;
  ArbevetelFksz = QStringLiteral("911");
  PenztarFksz = QStringLiteral("381");
  KerekitesFksz = QStringLiteral("969");
  AFAFksz = QStringLiteral("467");
  VevoFksz = QStringLiteral("311");
  FizetesiModFksz->LoadDefaults();
  SavePath.clear();
}

void TFeladasPenztargep::Assign(const TFeladasPenztargep &s)
{
  FDefaultFeladParamESN = s.FDefaultFeladParamESN;
  FDefaultFeladParamSZNVBN = s.FDefaultFeladParamSZNVBN;
  FDefaultName = s.FDefaultName;
  FDefaultSimpleUser = s.FDefaultSimpleUser;
  ArbevetelFksz = s.ArbevetelFksz;
  PenztarFksz = s.PenztarFksz;
  KerekitesFksz = s.KerekitesFksz;
  AFAFksz = s.AFAFksz;
  VevoFksz = s.VevoFksz;
  FizetesiModFksz->Assign(*s.FizetesiModFksz);
}

// An empty text changes nothing, so the object keeps its present values. Overwrite relies on this:
// a register with no stored settings leaves its blank object blank, and nothing is merged.
void TFeladasPenztargep::Load(const QString &AXML)
{
  if (!AXML.isEmpty())
    configstore::FromValue(this, zef::Variant(AXML));
}

QString TFeladasPenztargep::SaveToXml()
{
  return configstore::ToXml(this, false);
}

// Lays a register's own settings over the general ones held here. If the general accounts are 911
// and 381 and the register stores only ArbevetelFksz as 912, ArbevetelFksz becomes 912 and
// PenztarFksz stays 381. An empty text counts as not set, so a register cannot blank out a general
// value.
void TFeladasPenztargep::Overwrite(const QString &AXML)
{
  // A fresh object with nothing set, so that only what the register stores counts.
  TFeladasPenztargep own;
  own.FDefaultName.clear();
  own.ArbevetelFksz.clear();
  own.PenztarFksz.clear();
  own.KerekitesFksz.clear();
  own.AFAFksz.clear();
  own.VevoFksz.clear();
  for (auto m : TFeladasPenztargepFizmodFksz::Accounts())
    (*own.FizetesiModFksz).*m = QString();
  own.Load(AXML);
  if (!own.FDefaultName.isEmpty())
    FDefaultName = own.FDefaultName;
  // Zero plays the part of the empty text here: it means the register names no user.
  if (own.FDefaultSimpleUser != 0)
    FDefaultSimpleUser = own.FDefaultSimpleUser;
  // The pairs hold pointers, so copying them into the loop variables is harmless and the write
  // through dst reaches this object's member.
  for (auto [dst, src] : {std::pair{&ArbevetelFksz, &own.ArbevetelFksz}, std::pair{&PenztarFksz, &own.PenztarFksz},
                          std::pair{&KerekitesFksz, &own.KerekitesFksz}, std::pair{&AFAFksz, &own.AFAFksz},
                          std::pair{&VevoFksz, &own.VevoFksz}})
    if (!src->isEmpty())
      *dst = *src;
  FizetesiModFksz->Overwrite(*own.FizetesiModFksz);
}

TFeladasConfig::TFeladasConfig()
    : Partner(std::make_unique<TFeladasPartner>()), Termek(std::make_unique<TFeladasTermek>()),
      Afa(std::make_unique<TFeladasAfa>()), Specialis(std::make_unique<TFeladasSpecialis>()),
      Afabontas(std::make_unique<TFeladasAfabont>()), Penzeszkozok(std::make_unique<TFeladasPenzeszkozok>()),
      ZarasConfig(std::make_unique<TZarasConfig>()), FPenztargep(std::make_unique<TFeladasPenztargep>())
{
  // Has to run after all the sub-objects exist, since SetDefaults dereferences each of them. A new
  // sub-object must be created in the initializer list above before it gets defaults there.
  SetDefaults();
}

// Resets the accounts, closing settings, VAT breakdown and cash register settings to built-in
// values. UzletievID and ArfolyamDiffNaploID are not touched; Load sets both.
void TFeladasConfig::SetDefaults()
{
  Partner->Vevo->Belfoldi->FkvszHUF = QStringLiteral("311");
  Partner->Vevo->Belfoldi->FkvszDEV = QStringLiteral("312");
  Partner->Vevo->Kulfoldi->FkvszHUF = QStringLiteral("316");
  Partner->Vevo->Kulfoldi->FkvszDEV = QStringLiteral("317");
  for (TFeladasDev *d : {Partner->Szallito->Belfoldi.get(), Partner->Szallito->Kulfoldi.get()})
    d->FkvszHUF = d->FkvszDEV = QStringLiteral("454");
  Termek->BelfoldiErtekeites->FkvszTermek = QStringLiteral("911");
  Termek->BelfoldiErtekeites->FkvszSzolgaltatas = QStringLiteral("913");
  Termek->ExportErtekesites->FkvszTermek = QStringLiteral("921");
  Termek->ExportErtekesites->FkvszSzolgaltatas = QStringLiteral("923");
  Termek->Beszerzes->FkvszTermek = QStringLiteral("511");
  Termek->Beszerzes->FkvszSzolgaltatas = QStringLiteral("521");
  Afa->FkvszErtekesites = QStringLiteral("467");
  Afa->FkvszBeszerzes = QStringLiteral("466");
  Specialis->FkvszKompenzacio = QStringLiteral("000");
  Specialis->Eloleg->FkvszAdott = QStringLiteral("353");
  Specialis->Eloleg->FFKvszKapott = QStringLiteral("453");
  Specialis->FkvszForditottAFA = QStringLiteral("368");
  Specialis->KerekitesiVeszteseg = QStringLiteral("869");
  Specialis->KerekitesiNyereseg = QStringLiteral("969");
  Specialis->ArfolyamVeszteseg = Specialis->ArfolyamVesztesegNR = QStringLiteral("877");
  Specialis->ArfolyamNyereseg = Specialis->ArfolyamNyeresegNR = QStringLiteral("977");
  Specialis->AutoArfolyamKulonbozet = false;
  Penzeszkozok->Penztar = QStringLiteral("381");
  Penzeszkozok->Bank = QStringLiteral("384");
  Penzeszkozok->AutoKPKiegyenlites = false;
  ZarasConfig->SetDefaultRanges();
  ZarasConfig->OsszevezetesNaploID = 0;
  ZarasConfig->EredmenySzamlakFksz.clear();
  ZarasConfig->EredmenySzamlakNaploID = 0;
  ZarasConfig->AdozottEredmenyFksz.clear();
  ZarasConfig->AdozottEredmenyNaploID = 0;
  ZarasConfig->ZarasFksz.clear();
  ZarasConfig->ZarasNaploID = 0;
  ZarasConfig->NyitasFksz.clear();
  ZarasConfig->NyitasNaploID = 0;
  // Passing false replaces the tree instead of merging, so breakdown codes set earlier do not
  // survive the reset. The year gets its own copy, and editing it leaves the process-wide table
  // alone.
  Afabontas->Assign(TFeladasAfabont::BuiltIn(), false);
  FPenztargep->LoadDefaults();
}

void TFeladasConfig::LoadFromValue(const zef::Variant &AParameters)
{
  // Null, an empty variant, zero bytes and an empty text all count as "nothing stored" and give
  // the defaults. Byte values are tested as bytes, so they are not converted to text just to
  // measure them.
  const bool empty = AParameters.IsNull() || AParameters.IsEmpty() ||
                     (AParameters.IsBytes() ? AParameters.AsBytes().isEmpty() : AParameters.AsString().isEmpty());
  if (empty) {
    SetDefaults();
    return;
  }
  configstore::FromValue(this, AParameters);
}

void TFeladasConfig::Load(int AUzletievID, IFeladasConfigStore &AStore)
{
  UzletievID = AUzletievID;
  LoadFromValue(AStore.ReadParameters(AUzletievID));
  Specialis->ArfolyamDiffNaploID = AStore.ReadArfolyamDiffNaplo(AUzletievID);
}

// Compares only the year, so parameters changed in the store for the year already held are not
// noticed; call Load to read them again.
void TFeladasConfig::LoadIf(int AUzletievID, IFeladasConfigStore &AStore)
{
  if (AUzletievID != UzletievID)
    Load(AUzletievID, AStore);
}

QString TFeladasConfig::SaveToXml()
{
  return configstore::ToXml(this, false);
}

void TFeladasConfig::Save(int AUzletievID, IFeladasConfigStore &AStore)
{
  const QString xml = SaveToXml();
  // An empty result is not written, because LoadFromValue would read it back as "use the defaults"
  // and the year's stored settings would be lost.
  if (xml.isEmpty())
    return;
  AStore.WriteParameters(AUzletievID, xml);
}

void TFeladasConfig::Assign(const TFeladasConfig &ASource)
{
  Partner->Assign(*ASource.Partner);
  Termek->Assign(*ASource.Termek);
  Afa->Assign(*ASource.Afa);
  Specialis->Assign(*ASource.Specialis);
  Penzeszkozok->Assign(*ASource.Penzeszkozok);
  ZarasConfig->Assign(*ASource.ZarasConfig);
  Afabontas->Assign(*ASource.Afabontas, false);
}

void TFeladasConfigCache::SetStore(IFeladasConfigStore *AStore)
{
  FStore = AStore;
  // The cached years came from the previous store. Dropping them also ends the life of every
  // config that Get has returned, so references must not be kept across this call.
  FYears.clear();
}

TFeladasConfig &TFeladasConfigCache::Get(int AUzletievID)
{
  auto it = FYears.find(AUzletievID);
  if (it != FYears.end())
    return *it->second;
  if (!FStore)
    ZEF_RAISE(zef::EZEFException, QStringLiteral("No store for the posting settings"));
  auto cfg = std::make_unique<TFeladasConfig>();
  cfg->Load(AUzletievID, *FStore); // errors leave nothing cached
  // The map holds pointers, so a returned reference stays valid while other years are added.
  // Callers edit the cached object itself, and Save later writes that same object.
  return *FYears.emplace(AUzletievID, std::move(cfg)).first->second;
}

void TFeladasConfigCache::Save(int AUzletievID)
{
  if (!FStore)
    ZEF_RAISE(zef::EZEFException, QStringLiteral("No store for the posting settings"));
  // Get returns the edited object if the year is cached; otherwise it loads the year first, and
  // the save writes back what was just read.
  Get(AUzletievID).Save(AUzletievID, *FStore);
}

TFeladasConfigCache &TFeladasConfigCache::Instance()
{
  static TFeladasConfigCache instance;
  return instance;
}

// Moves user-changed VAT breakdown entries to the new key numbers for each year in the work list,
// and returns the number of years taken off the list, not of those changed. With two years listed
// and changed entries in one, it updates one row, deletes two and returns 2.
int RenumberListedAfabontas(zef::TzefDatabaseController &AController)
{
  using zef::Variant;
  // The work list table may not exist in a database. Selecting from it would then fail, so the
  // system catalogue is asked first and a missing table means there is nothing to do.
  const zef::TzefDataSetPtr list = AController.ExecSQLResult(
      QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'AFAKULCS_ATSZAMOZAS_EVEK'"));
  if (list->Fields(0).AsInteger() == 0)
    return 0;
  const std::vector<std::pair<int, int>> map(std::begin(AfaKulcs::ElsoSzamozas::Atszamozas),
                                             std::end(AfaKulcs::ElsoSzamozas::Atszamozas));
  std::unique_ptr<zef::TzefTransaction> tr = AController.CreateTransaction(QStringLiteral("tr_AFAKULCS_ATSZAMOZAS"));
  AController.StartTransaction(tr.get());
  int years = 0;
  try {
    // The left join keeps a listed year that has no UZLETIEVEK row. It arrives with null
    // parameters, skips the update and is still removed from the list.
    const zef::TzefDataSetPtr ds = AController.ExecSQLResult(
        QStringLiteral("select E.UZLETIEV_ID, U.PARAMETERS from AFAKULCS_ATSZAMOZAS_EVEK E "
                       "left join UZLETIEVEK U on U.UZLETIEV_ID = E.UZLETIEV_ID order by E.UZLETIEV_ID"),
        {}, {}, tr.get());
    for (ds->First(); !ds->Eof(); ds->Next()) {
      const Variant year = ds->Fields(0).Value();
      const Variant stored = ds->Fields(1).Value();
      TFeladasConfig config;
      config.LoadFromValue(stored);
      const bool empty = stored.IsNull() || stored.IsEmpty();
      // Parameters are rewritten only if an entry really moved; a year with nothing stored stays
      // that way and does not get the defaults written into it.
      if (!empty && config.Afabontas->RenumberChangedEntries(map) > 0)
        AController.ExecSQL(QStringLiteral("update UZLETIEVEK set PARAMETERS = :P where UZLETIEV_ID = :ID"),
                            {QStringLiteral("P"), QStringLiteral("ID")}, {Variant(config.SaveToXml()), year}, tr.get(),
                            zef::TzefTransactionEnd::deNone);
      // The update and this delete share one transaction, so a year is never renumbered yet still
      // listed. That matters because the step cannot be repeated: with pairs 1 to 2 and 2 to 3, a
      // second run would carry an entry already moved to 2 on to 3.
      AController.ExecSQL(QStringLiteral("delete from AFAKULCS_ATSZAMOZAS_EVEK where UZLETIEV_ID = :ID"),
                          {QStringLiteral("ID")}, {year}, tr.get(), zef::TzefTransactionEnd::deNone);
      ++years;
    }
    AController.CommitTransaction(tr.get(), true);
  } catch (...) {
    // One failing year undoes the whole run, so the list is complete again for the next attempt,
    // and the caller still gets the error.
    AController.RollbackTransaction(tr.get(), true);
    throw;
  }
  // Configs cached before the run still hold the old keys, and saving one would put them back.
  // This comes after the commit, so that a reload reads the new rows.
  if (years > 0)
    TFeladasConfigCache::Instance().Clear();
  return years;
}
