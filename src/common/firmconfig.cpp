/*
 * Gives the firm's settings their stored names, defaults, copying and loading. The RTTI blocks
 * name the fields that configstore reads from and writes to XML, Reset supplies defaults, and
 * Assign copies group by group. A load turns the dataset's value into a variant, sets the defaults
 * and then lays the stored values over them. A save turns the whole object in memory into XML and
 * passes it to configstore. The remaining methods derive small answers, such as the tax identity,
 * from the run-time values of the shared TFirmConfig.
 */
#include "firmconfig.h"

#include "configstore.h"

#include "zef/common/serializerattr.h"

using zef::TMemberVisibility;

ZEF_DEFINE_ENUM(TInvoiceFormat, "common.firmconfig", "ifClassic", "ifModern")

ZEF_RTTI_DEFINE_CLASS(TFirmBaseConfig, "common.firmconfig")
{
}

ZEF_RTTI_DEFINE_CLASS(TInvoiceFormatConfig, "common.firmconfig")
{
  b.Field("Format", &Self::Format, TMemberVisibility::mvPublished);
  b.Field("Language1", &Self::Language1, TMemberVisibility::mvPublished);
  b.Field("Language2", &Self::Language2, TMemberVisibility::mvPublished);
}

ZEF_RTTI_DEFINE_CLASS(TInvoiceMarginConfig, "common.firmconfig")
{
  b.Field("PageMarginBottom", &Self::PageMarginBottom, TMemberVisibility::mvPublished);
  b.Field("PageMarginTop", &Self::PageMarginTop, TMemberVisibility::mvPublished);
  b.Field("ItemsMarginBottom", &Self::ItemsMarginBottom, TMemberVisibility::mvPublished);
}

ZEF_RTTI_DEFINE_CLASS(TFinancialDocConfig, "common.firmconfig")
{
  constexpr auto p = TMemberVisibility::mvPublished;
  b.Field("ConvertCopyDate", &Self::ConvertCopyDate, p);
  b.Field("CheckNullKeszlet", &Self::CheckNullKeszlet, p);
  b.Field("CheckMinKeszlet", &Self::CheckMinKeszlet, p);
  b.Field("CheckMaxKeszlet", &Self::CheckMaxKeszlet, p);
  b.Field("ConvertProformaDate", &Self::ConvertProformaDate, p);
  b.Field("DeliveryShowPrice", &Self::DeliveryShowPrice, p);
  b.Field("FormInvoiceEXP", &Self::FormInvoiceEXP, p);
  b.Field("FormInvoiceEU", &Self::FormInvoiceEU, p);
  b.Field("FormInvoiceInternal", &Self::FormInvoiceInternal, p);
  b.Field("FizhatTeljidoHatarozott", &Self::FizhatTeljidoHatarozott, p);
  b.Field("InvoiceMargins", &Self::InvoiceMargins, p);
}

ZEF_RTTI_DEFINE_CLASS(TPettyCashConfig, "common.firmconfig")
{
  constexpr auto p = TMemberVisibility::mvPublished;
  b.Field("NegativErtekuPenztar", &Self::NegativErtekuPenztar, p);
  // From here on the quoted names differ from the member names. Stored settings go by the quoted
  // name, so a member may be renamed, but changing the spelling in quotes would leave values saved
  // under the old one unread.
  b.Field("AzonaliPenztarBizNyomtatas", &Self::AzonnaliPenztarBizonylatNyomtatas, p);
  b.Field("KontirozasMegjelenites", &Self::KontirozasMegjelenitese, p);
  b.Field("KerekitesiMod", &Self::KerekitesModja, p);
  b.Field("PenzeszkozokErtekelesimodszere", &Self::PenzeszkozokErtekesiModszere, p);
  b.Field("NyomtatasiFormatum", &Self::PrintFormat, p);
}

ZEF_RTTI_DEFINE_CLASS(TLedgerConfig, "common.firmconfig")
{
  constexpr auto p = TMemberVisibility::mvPublished;
  b.Field("KerekitesHibasAfaEseten", &Self::KerekitesHibasAfaEseten, p);
  b.Field("KonyvelesDatuma", &Self::KonyvelesDatuma, p);
  b.Field("EgyenlegLathato", &Self::EgyenlegLathato, p);
  b.Field("FkEgyenleg_AdditionalText", &Self::FkEgyenleg_AdditionalText, p);
}

ZEF_RTTI_DEFINE_CLASS(TSarvoFeladasConfig, "common.firmconfig")
{
  // Registers the accounts from the same table that Reset and Assign walk, so the three stay in
  // step. The prefix goes before the whole property name: ALAP_VEVO_SZAMLA becomes
  // FALAP_VEVO_SZAMLA, and FA_SZALL_SZAMLA_T becomes FFA_SZALL_SZAMLA_T.
  for (const auto &[name, member] : Accounts())
    b.Field(QStringLiteral("F") + QString::fromLatin1(name), member);
}

ZEF_RTTI_DEFINE_CLASS(TFirmConfig, "common.firmconfig")
{
  constexpr auto p = TMemberVisibility::mvPublished;
  b.Field("DetectBankSarvoFromCurrency", &Self::DetectBankSarvoFromCurrency, p);
  b.Field("TelFixFormat", &Self::TelFixFormat, p);
  b.Field("ItemNumberFormat", &Self::ItemNumberFormat, p);
  b.Field("AutoCustomerCode", &Self::AutoCustomerCode, p);
  b.Field("NewProductIsService", &Self::NewProductIsService, p);
  b.Field("AutoDevizaRefresh", &Self::AutoDevizaRefresh, p);
  b.Field("PriceType", &Self::PriceType, p);
  b.Field("FinancialDocConfig", &Self::FinancialDocConfig, p);
  b.Field("FFSarvoFeladasConfig", &Self::FFSarvoFeladasConfig);
  b.Field("NewCustomerType", &Self::NewCustomerType, p);
  b.Field("FDefaultFIZMOD_ID", &Self::FDefaultFIZMOD_ID);
  b.Field("FDefaultSzallevFIZMOD_ID", &Self::FDefaultSzallevFIZMOD_ID);
  b.Field("UseIBANWhenExists", &Self::UseIBANWhenExists, p);
  b.Field("Customer_VATNumberExistCheck", &Self::Customer_VATNumberExistCheck, p);
  b.Field("ShowUser", &Self::ShowUser, p);
  b.Field("ShowUserKeszlet", &Self::ShowUserKeszlet, p);
  b.Field("ShowDiscount", &Self::ShowDiscount, p);
  b.Field("ShowKedvezmeny", &Self::ShowKedvezmeny, p);
  b.Field("ShowWeight", &Self::ShowWeight, p);
  b.Field("ShowMegrendeles", &Self::ShowMegrendeles, p);
  b.Field("FizhatWorkDay", &Self::FizhatWorkDay, p);
  b.Field("ChangeRateDate", &Self::ChangeRateDate, p);
  b.Field("ShowVatSummaryOnAllInvoice", &Self::ShowVatSummaryOnAllInvoice, p);
  b.Field("FPettyCashConfig", &Self::FPettyCashConfig);
  b.Field("AutoItemNumber", &Self::AutoItemNumber, p);
  b.Field("CustomerCodeFormat", &Self::CustomerCodeFormat, p);
  b.Field("CustomerCode_SortByNumber", &Self::CustomerCode_SortByNumber, p);
  b.Field("ItemNumber_SortByNumber", &Self::ItemNumber_SortByNumber, p);
  b.Field("Default_EtikettSablon_ID", &Self::Default_EtikettSablon_ID, p);
  b.Field("FLedgerConfig", &Self::FLedgerConfig);
  // The run-time values are plain members that the reflection does not list.
}

void TInvoiceFormatConfig::Assign(const TInvoiceFormatConfig &ASource)
{
  Format = ASource.Format;
  Language1 = ASource.Language1 == 0 ? 1 : ASource.Language1;
  // Compares with the Language1 just repaired, not with the source's, so the order of these lines
  // matters. A source of 0 and 1 becomes 1 and 0, because the first is raised to 1 and the second
  // then equals it. A source of 0 and 2 becomes 1 and 2.
  Language2 = ASource.Language2 == Language1 ? 0 : ASource.Language2;
}

void TInvoiceFormatConfig::Set(TInvoiceFormat AFormat, int ALanguage1, int ALanguage2)
{
  Format = AFormat;
  Language1 = ALanguage1;
  Language2 = ALanguage2;
}

void TInvoiceMarginConfig::Reset()
{
  PageMarginBottom = 1;
  PageMarginTop = 1;
  ItemsMarginBottom = 0;
}

void TInvoiceMarginConfig::Assign(const TInvoiceMarginConfig &ASource)
{
  PageMarginBottom = ASource.PageMarginBottom;
  PageMarginTop = ASource.PageMarginTop;
  ItemsMarginBottom = ASource.ItemsMarginBottom;
}

TFinancialDocConfig::TFinancialDocConfig()
    : FormInvoiceEXP(std::make_unique<TInvoiceFormatConfig>()), FormInvoiceEU(std::make_unique<TInvoiceFormatConfig>()),
      FormInvoiceInternal(std::make_unique<TInvoiceFormatConfig>()),
      InvoiceMargins(std::make_unique<TInvoiceMarginConfig>())
{
  // Reset writes through the four pointers, so it can run only after the initialiser list has
  // filled them.
  Reset();
}

void TFinancialDocConfig::Reset()
{
  ConvertCopyDate = TBizConvert::bcQuestion;
  CheckNullKeszlet = true;
  CheckMinKeszlet = false;
  CheckMaxKeszlet = false;
  ConvertProformaDate = TBizConvert::bcQuestion;
  DeliveryShowPrice = true;
  FormInvoiceEXP->Set(TInvoiceFormat::ifClassic, 1, 2);
  FormInvoiceEU->Set(TInvoiceFormat::ifClassic, 1, 2);
  FormInvoiceInternal->Set(TInvoiceFormat::ifClassic, 1, 0);
  FizhatTeljidoHatarozott = false;
  InvoiceMargins->Reset();
}

void TFinancialDocConfig::Assign(const TFinancialDocConfig &ASource)
{
  ConvertCopyDate = ASource.ConvertCopyDate;
  CheckNullKeszlet = ASource.CheckNullKeszlet;
  CheckMinKeszlet = ASource.CheckMinKeszlet;
  CheckMaxKeszlet = ASource.CheckMaxKeszlet;
  ConvertProformaDate = ASource.ConvertProformaDate;
  DeliveryShowPrice = ASource.DeliveryShowPrice;
  // Copies into the existing objects and repairs the languages on the way, so a form can end up
  // different from its source.
  FormInvoiceEXP->Assign(*ASource.FormInvoiceEXP);
  FormInvoiceEU->Assign(*ASource.FormInvoiceEU);
  FormInvoiceInternal->Assign(*ASource.FormInvoiceInternal);
  FizhatTeljidoHatarozott = ASource.FizhatTeljidoHatarozott;
  InvoiceMargins->Assign(*ASource.InvoiceMargins);
}

void TPettyCashConfig::Assign(const TPettyCashConfig &ASource)
{
  NegativErtekuPenztar = ASource.NegativErtekuPenztar;
  AzonnaliPenztarBizonylatNyomtatas = ASource.AzonnaliPenztarBizonylatNyomtatas;
  KontirozasMegjelenitese = ASource.KontirozasMegjelenitese;
  KerekitesModja = ASource.KerekitesModja;
  PenzeszkozokErtekesiModszere = ASource.PenzeszkozokErtekesiModszere;
  PrintFormat = ASource.PrintFormat;
}

void TPettyCashConfig::SetDefaults()
{
  // A fresh object carries the member initialisers from the header. A new option needs an
  // initialiser there and a line in Assign, or this method leaves its old value standing.
  const TPettyCashConfig fresh;
  Assign(fresh);
}

void TLedgerConfig::Reset()
{
  KerekitesHibasAfaEseten = TKerekitesHibasAfaEseten::khaNetto;
  KonyvelesDatuma = TKonyvelesDatuma::kdRogzitesNapja;
  EgyenlegLathato = true;
  FkEgyenleg_AdditionalText.clear();
}

void TLedgerConfig::Assign(const TLedgerConfig &ASource)
{
  KerekitesHibasAfaEseten = ASource.KerekitesHibasAfaEseten;
  KonyvelesDatuma = ASource.KonyvelesDatuma;
  EgyenlegLathato = ASource.EgyenlegLathato;
  FkEgyenleg_AdditionalText = ASource.FkEgyenleg_AdditionalText;
}

const std::vector<std::pair<const char *, QString TSarvoFeladasConfig::*>> &TSarvoFeladasConfig::Accounts()
{
  using S = TSarvoFeladasConfig;
  // Built once, on the first call, and then returned by reference. The position of an entry
  // matters, because Reset matches its default accounts to this list by index.
  static const std::vector<std::pair<const char *, QString S::*>> list{
      {"ALAP_VEVO_SZAMLA", &S::ALAP_VEVO_SZAMLA},
      {"ALAP_VEVO_SZAMLA_ELOLEG", &S::ALAP_VEVO_SZAMLA_ELOLEG},
      {"ALAP_SZALL_SZAMLA", &S::ALAP_SZALL_SZAMLA},
      {"ALAP_SZALL_SZAMLA_ELOLEG", &S::ALAP_SZALL_SZAMLA_ELOLEG},
      {"ALAP_AFA_VEVO_SZAMLA", &S::ALAP_AFA_VEVO_SZAMLA},
      {"ALAP_AFA_SZALL_SZAMLA", &S::ALAP_AFA_SZALL_SZAMLA},
      {"ALAP_PENZTARSZAMLA", &S::ALAP_PENZTARSZAMLA},
      {"KIEGY_FOKONYVISZAMLA", &S::KIEGY_FOKONYVISZAMLA},
      {"KIEGY_VEVOI_SZAMLA_K", &S::KIEGY_VEVOI_SZAMLA_K},
      {"KIEGY_SZALL_SZAMLA_T", &S::KIEGY_SZALL_SZAMLA_T},
      {"FA_SZALL_SZAMLA_T", &S::FA_SZALL_SZAMLA_T},
      {"FA_SZALL_SZAMLA_K", &S::FA_SZALL_SZAMLA_K},
      {"FA_SZALL_SZAMLA_K_KP", &S::FA_SZALL_SZAMLA_K_KP},
      {"FA_VISSZA_AFA_T", &S::FA_VISSZA_AFA_T},
      {"FA_FIZETENDO_AFA_K", &S::FA_FIZETENDO_AFA_K},
      {"FA_TECHNIKAI_SZAMLA", &S::FA_TECHNIKAI_SZAMLA},
      {"KK_KP_ATVEZETESI_SZLASZAM", &S::KK_KP_ATVEZETESI_SZLASZAM},
      {"KK_KP_BEVETELE", &S::KK_KP_BEVETELE},
      {"KK_KP_RAFORDITASA", &S::KK_KP_RAFORDITASA},
      {"KK_KI_BEVETELE", &S::KK_KI_BEVETELE},
      {"KK_KI_RAFORDITASA", &S::KK_KI_RAFORDITASA},
      {"KK_KI_VEVO_SZLASZAM", &S::KK_KI_VEVO_SZLASZAM},
      {"KK_BE_BEVETELE", &S::KK_BE_BEVETELE},
      {"KK_BE_RAFORDITASA", &S::KK_BE_RAFORDITASA},
      {"KK_BE_SZALL_SZLASZAM", &S::KK_BE_SZALL_SZLASZAM},
  };
  return list;
}

void TSarvoFeladasConfig::Reset()
{
  // Read in step with Accounts(): entry 0, 91, goes to ALAP_VEVO_SZAMLA and entry 15, 4794, to
  // FA_TECHNIKAI_SZAMLA. Both lists hold 25 entries and the loop runs to the length of Accounts(),
  // so an account added there needs its default at the same position here.
  static const char *const defaults[] = {"91",  "453", "51",  "365", "467", "466",  "381", "384", "311",
                                         "4541", "523", "4541", "381", "466", "467", "4794", "381", "969",
                                         "869", "969", "869", "311", "969", "869", "454"};
  const auto &accounts = Accounts();
  for (size_t i = 0; i < accounts.size(); ++i)
    this->*(accounts[i].second) = QString::fromLatin1(defaults[i]);
}

void TSarvoFeladasConfig::Assign(const TSarvoFeladasConfig &ASource)
{
  for (const auto &[name, member] : Accounts())
    this->*member = ASource.*member;
}

TFirmConfig::TFirmConfig()
    : FinancialDocConfig(std::make_unique<TFinancialDocConfig>()),
      FFSarvoFeladasConfig(std::make_unique<TSarvoFeladasConfig>()),
      FPettyCashConfig(std::make_unique<TPettyCashConfig>()), FLedgerConfig(std::make_unique<TLedgerConfig>())
{
  // Supplies the values without an initialiser in the header, such as the two number patterns. The
  // nested objects it writes through must already exist; FPettyCashConfig has its defaults from
  // its own construction.
  Reset();
}

// Leaves FPettyCashConfig as it is, so LoadFromValue restores that one separately. Run-time values
// such as CurrentFirmID stay too, except CurrentFirmNOSInfo.
void TFirmConfig::Reset()
{
  DetectBankSarvoFromCurrency = true;
  TelFixFormat = true;
  // A pattern for one to 18 digits, such as 12345. It has no anchors, so the code applying it
  // decides whether the whole text must match.
  ItemNumberFormat = QStringLiteral("\\d{1,18}");
  AutoCustomerCode = true;
  NewProductIsService = false;
  AutoDevizaRefresh = true;
  PriceType = TPrice::prLowest;
  FinancialDocConfig->Reset();
  FFSarvoFeladasConfig->Reset();
  NewCustomerType = 3;
  FDefaultFIZMOD_ID = -1;
  FDefaultSzallevFIZMOD_ID = -1;
  UseIBANWhenExists = false;
  Customer_VATNumberExistCheck = true;
  ShowUser = false;
  ShowUserKeszlet = false;
  ShowDiscount = true;
  ShowKedvezmeny = true;
  ShowWeight = false;
  ShowMegrendeles = true;
  FizhatWorkDay = false;
  ChangeRateDate = TChangeRatedate::rdKelte;
  ShowVatSummaryOnAllInvoice = false;
  AutoItemNumber = true;
  CustomerCodeFormat = QStringLiteral("\\d{1,18}");
  CustomerCode_SortByNumber = false;
  ItemNumber_SortByNumber = false;
  Default_EtikettSablon_ID = 1;
  FLedgerConfig->Reset();
  // A run-time value, yet cleared with the settings, so one firm's login does not carry over to
  // the next. As each load passes through Reset, this data has to be filled in after loading, not
  // before.
  CurrentFirmNOSInfo.Clear();
}

// Copies the stored settings only; the target keeps its own run-time firm and site values. Nested
// groups are copied by value through their own Assign, so later changes to one object do not reach
// the other.
void TFirmConfig::Assign(const TFirmConfig &AFirmConfig)
{
  DetectBankSarvoFromCurrency = AFirmConfig.DetectBankSarvoFromCurrency;
  TelFixFormat = AFirmConfig.TelFixFormat;
  ItemNumberFormat = AFirmConfig.ItemNumberFormat;
  AutoCustomerCode = AFirmConfig.AutoCustomerCode;
  NewProductIsService = AFirmConfig.NewProductIsService;
  AutoDevizaRefresh = AFirmConfig.AutoDevizaRefresh;
  PriceType = AFirmConfig.PriceType;
  FinancialDocConfig->Assign(*AFirmConfig.FinancialDocConfig);
  FFSarvoFeladasConfig->Assign(*AFirmConfig.FFSarvoFeladasConfig);
  NewCustomerType = AFirmConfig.NewCustomerType;
  FDefaultFIZMOD_ID = AFirmConfig.FDefaultFIZMOD_ID;
  FDefaultSzallevFIZMOD_ID = AFirmConfig.FDefaultSzallevFIZMOD_ID;
  UseIBANWhenExists = AFirmConfig.UseIBANWhenExists;
  Customer_VATNumberExistCheck = AFirmConfig.Customer_VATNumberExistCheck;
  ShowUser = AFirmConfig.ShowUser;
  ShowUserKeszlet = AFirmConfig.ShowUserKeszlet;
  ShowDiscount = AFirmConfig.ShowDiscount;
  ShowKedvezmeny = AFirmConfig.ShowKedvezmeny;
  ShowWeight = AFirmConfig.ShowWeight;
  ShowMegrendeles = AFirmConfig.ShowMegrendeles;
  FizhatWorkDay = AFirmConfig.FizhatWorkDay;
  ChangeRateDate = AFirmConfig.ChangeRateDate;
  ShowVatSummaryOnAllInvoice = AFirmConfig.ShowVatSummaryOnAllInvoice;
  FPettyCashConfig->Assign(*AFirmConfig.FPettyCashConfig);
  AutoItemNumber = AFirmConfig.AutoItemNumber;
  CustomerCodeFormat = AFirmConfig.CustomerCodeFormat;
  CustomerCode_SortByNumber = AFirmConfig.CustomerCode_SortByNumber;
  ItemNumber_SortByNumber = AFirmConfig.ItemNumber_SortByNumber;
  Default_EtikettSablon_ID = AFirmConfig.Default_EtikettSablon_ID;
  FLedgerConfig->Assign(*AFirmConfig.FLedgerConfig);
}

void TFirmConfig::Load(const zef::TzefDataSet &ADataSet)
{
  zef::Variant v;
  // A failed read becomes null, so LoadFromValue ends with plain defaults instead of relying on
  // whatever v holds.
  if (!configstore::ReadParameters(ADataSet, v))
    v = zef::Variant::Null();
  LoadFromValue(v);
}

void TFirmConfig::LoadFromValue(const zef::Variant &AParameters)
{
  // The defaults go in first, so a setting that the stored text does not supply ends at its
  // default and not at the previous firm's value.
  Reset();
  // The petty-cash options have no reset of their own; without this a firm without
  // stored settings would inherit the previous firm's.
  FPettyCashConfig->SetDefaults();
  if (AParameters.IsNull() || AParameters.IsEmpty())
    return;
  configstore::FromValue(this, AParameters);
}

QString TFirmConfig::SaveToXml()
{
  return configstore::ToXml(this, true);
}

// Replaces the stored text as a whole with the state in memory, so load the firm first: saving an
// object just reset would write defaults over its settings. ACommit is passed on unchanged.
void TFirmConfig::Save(zef::TzefDataSet &ADataSet, const std::function<void()> &ACommit)
{
  configstore::WriteParameters(ADataSet, SaveToXml(), ACommit);
}

QString TFirmConfig::CurrentFirmVATIdentify() const
{
  // Takes the first 8 characters without checking that they are digits: 12345678-2-41 gives
  // 12345678. A shorter number comes back whole.
  QString r = CurrentFirmVATNumber.left(8);
  // The EU number counts only when the domestic one is empty and only with the HU prefix, which is
  // skipped: HU12345678 gives 12345678. Otherwise the result stays empty.
  if (r.isEmpty() && CurrentFirmEUVATNumber.startsWith(QStringLiteral("HU")))
    r = CurrentFirmEUVATNumber.mid(2, 8);
  return r;
}

namespace {
// Turns an unset id into 0 without asking the variant to convert it. Afterwards the caller cannot
// tell null from a stored 0.
int AsIntOrZero(const zef::Variant &v)
{
  if (v.IsNull() || v.IsEmpty())
    return 0;
  return v.AsInteger();
}
} // namespace

int TFirmConfig::CurrentFirmWareHouseIDAsInt() const
{
  return AsIntOrZero(CurrentFirmWareHouseID);
}

int TFirmConfig::CurrentFirmWareHouseTelephelyIDAsInt() const
{
  return AsIntOrZero(CurrentFirmWareHouseTelephelyID);
}

TAddress TFirmConfig::SetAddress(const QString &AIrszam, const QString &AHelyseg, const QString &AUtcaNev,
                                 const QString &AKozterulet, const QString &AHazszam, const QString &AEpulet,
                                 const QString &ALepcsohaz, const QString &AEmelet, const QString &AAjto)
{
  // The braces fill TAddress in the order its members are declared. The first four parts pass at
  // full length; in the last five, a text of 300 characters keeps its first 255 and a shorter one
  // is unchanged.
  return TAddress{AIrszam, AHelyseg, AUtcaNev, AKozterulet, AHazszam.left(255), AEpulet.left(255),
                  ALepcsohaz.left(255), AEmelet.left(255), AAjto.left(255)};
}

TFirmConfig &TFirmConfig::Instance()
{
  // Created on the first call. C++ guards that creation against concurrent callers, but not later
  // reads and writes of the object.
  static TFirmConfig instance;
  return instance;
}

bool TFirmConfig::IsCurrentFirmAfaKoros()
{
  const zef::Variant &mode = Instance().CurrentFirmAFAFIZMOD_ID;
  // Null and empty are settled first, so AsInteger sees only a real value. An unknown mode thus
  // counts as VAT-registered: null gives true, 1 gives true and 4 gives false.
  if (mode.IsNull() || mode.IsEmpty())
    return true;
  return mode.AsInteger() != 4;
}
