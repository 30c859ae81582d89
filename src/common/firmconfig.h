/*
 * Holds the state of the firm in use as one TFirmConfig, made of stored settings and of values
 * that live only while the program runs. Related settings sit in small classes that TFirmConfig
 * owns through unique_ptr. Such owners cannot be copied with the assignment operator, so copying
 * goes through Assign. Loading resets and fills the stored part, while most run-time values stay
 * untouched by it. Program code shares one object through Instance(), and the derived getters
 * combine its values into ready answers.
 */
#pragma once

// The settings of the firm the user works in: stored settings (XML in the firm's row,
// CEGEK.PARAMETERS) and run-time values of the chosen firm and site.

#include "common_consts.h"
#include "globalconfig.h"

#include "zef/common/nullable.h"
#include "zef/common/variant.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace zef {
class TzefDataSet;
}

enum class TInvoiceFormat : int { ifClassic, ifModern };
enum class TzefEmailSecurityMode : int { esmNone, esmStartTLS, esmSSL_TLS };
ZEF_DECLARE_ENUM(TInvoiceFormat)

class TFirmBaseConfig : public zef::TObject
{
  ZEF_RTTI_CLASS(TFirmBaseConfig, zef::TObject)
public:
  TFirmBaseConfig() = default;
  virtual void Reset() {}
};

class TInvoiceFormatConfig : public zef::TObject
{
  ZEF_RTTI_CLASS(TInvoiceFormatConfig, zef::TObject)
public:
  TInvoiceFormatConfig() = default;
  // Repairs the languages: a first language 0 becomes 1, a second equal to the first 0.
  void Assign(const TInvoiceFormatConfig &ASource);
  // Stores the values as given, without the language repair that Assign does, so the caller passes
  // a valid pair such as 1 and 2, or 1 and 0.
  void Set(TInvoiceFormat AFormat, int ALanguage1, int ALanguage2);

  TInvoiceFormat Format = TInvoiceFormat::ifClassic;
  int Language1 = 1;
  int Language2 = 0;
};

class TInvoiceMarginConfig : public TFirmBaseConfig
{
  ZEF_RTTI_CLASS(TInvoiceMarginConfig, TFirmBaseConfig)
public:
  // In a constructor the virtual call resolves to this class's own Reset, whose values replace the
  // initialisers below. A changed default therefore belongs in Reset, with the initialiser kept in
  // step.
  TInvoiceMarginConfig() { Reset(); }
  void Reset() override;
  void Assign(const TInvoiceMarginConfig &ASource);

  long double PageMarginBottom = 1;
  long double PageMarginTop = 1;
  long double ItemsMarginBottom = 0;
};

class TFinancialDocConfig : public TFirmBaseConfig
{
  ZEF_RTTI_CLASS(TFinancialDocConfig, TFirmBaseConfig)
public:
  TFinancialDocConfig();
  void Reset() override;
  void Assign(const TFinancialDocConfig &ASource);

  TBizConvert ConvertCopyDate = TBizConvert::bcQuestion;
  bool CheckNullKeszlet = true;
  bool CheckMinKeszlet = false;
  bool CheckMaxKeszlet = false;
  TBizConvert ConvertProformaDate = TBizConvert::bcQuestion;
  bool DeliveryShowPrice = true;
  // Created in the constructor. Reset and Assign write through these pointers without testing
  // them, so they must never be null.
  std::unique_ptr<TInvoiceFormatConfig> FormInvoiceEXP;
  std::unique_ptr<TInvoiceFormatConfig> FormInvoiceEU;
  std::unique_ptr<TInvoiceFormatConfig> FormInvoiceInternal;
  bool FizhatTeljidoHatarozott = false;
  std::unique_ptr<TInvoiceMarginConfig> InvoiceMargins;
};

// Its reset changes nothing: a new object has every switch off and the first member of
// each enumeration.
class TPettyCashConfig : public TFirmBaseConfig
{
  ZEF_RTTI_CLASS(TPettyCashConfig, TFirmBaseConfig)
public:
  TPettyCashConfig() = default;
  void Assign(const TPettyCashConfig &ASource);
  // The settings of a new object.
  void SetDefaults();

  // The initialisers here are the only source of the defaults, because SetDefaults copies them
  // from a new object.
  bool NegativErtekuPenztar = false;
  bool AzonnaliPenztarBizonylatNyomtatas = false;
  bool KontirozasMegjelenitese = false;
  TKerekitesiMod KerekitesModja = TKerekitesiMod::kmTetelenkent;
  TPenzeszkozErtekelesiMod PenzeszkozokErtekesiModszere = TPenzeszkozErtekelesiMod::pemNone;
  TPettyCashPrintFormat PrintFormat = TPettyCashPrintFormat::pfEgesz;
};

class TLedgerConfig : public zef::TObject
{
  ZEF_RTTI_CLASS(TLedgerConfig, zef::TObject)
public:
  TLedgerConfig() { Reset(); }
  void Reset();
  void Assign(const TLedgerConfig &ASource);

  TKerekitesHibasAfaEseten KerekitesHibasAfaEseten = TKerekitesHibasAfaEseten::khaNetto;
  TKonyvelesDatuma KonyvelesDatuma = TKonyvelesDatuma::kdRogzitesNapja;
  bool EgyenlegLathato = true;
  QString FkEgyenleg_AdditionalText;
};

// Contra accounts of the export for the outside bookkeeping program; stored under the
// field names ("F" and the property name).
class TSarvoFeladasConfig : public TFirmBaseConfig
{
  ZEF_RTTI_CLASS(TSarvoFeladasConfig, TFirmBaseConfig)
public:
  TSarvoFeladasConfig() { Reset(); }
  void Reset() override;
  void Assign(const TSarvoFeladasConfig &ASource);

  // Empty until Reset fills them. An account added here also needs an entry in Accounts(), through
  // which it is registered, reset and copied, and a default at the matching position in Reset.
  QString ALAP_VEVO_SZAMLA, ALAP_VEVO_SZAMLA_ELOLEG, ALAP_SZALL_SZAMLA, ALAP_SZALL_SZAMLA_ELOLEG, ALAP_AFA_VEVO_SZAMLA,
      ALAP_AFA_SZALL_SZAMLA, ALAP_PENZTARSZAMLA, KIEGY_FOKONYVISZAMLA, KIEGY_VEVOI_SZAMLA_K, KIEGY_SZALL_SZAMLA_T,
      FA_SZALL_SZAMLA_T, FA_SZALL_SZAMLA_K, FA_SZALL_SZAMLA_K_KP, FA_VISSZA_AFA_T, FA_FIZETENDO_AFA_K,
      FA_TECHNIKAI_SZAMLA, KK_KP_ATVEZETESI_SZLASZAM, KK_KP_BEVETELE, KK_KP_RAFORDITASA, KK_KI_BEVETELE,
      KK_KI_RAFORDITASA, KK_KI_VEVO_SZLASZAM, KK_BE_BEVETELE, KK_BE_RAFORDITASA, KK_BE_SZALL_SZLASZAM;

  // (property name, member) in stored order.
  static const std::vector<std::pair<const char *, QString TSarvoFeladasConfig::*>> &Accounts();
};

struct TAddress
{
  // SetAddress fills the struct by position, and all nine members are strings, so a changed order
  // would still compile but mix up the parts.
  QString Irszam, Helyseg, UtcaNev, Kozterulet;
  QString Hazszam, Epulet, Lepcsohaz, Emelet, Ajto; // at most 255 characters each
};

struct TNOSInfo
{
  QString NAVUSERLOGIN, NAVUSERPASSWORD, NAVUSERSIGNPASS, NAVUSEREXCHANGEPASS, NAVADOSZAM;
  // Assigning a new object also clears members added later.
  void Clear() { *this = TNOSInfo(); }
  // Tests for presence, not for correct content: four filled values and an empty NAVADOSZAM give
  // false.
  bool Valid() const
  {
    return !NAVUSERLOGIN.isEmpty() && !NAVUSERPASSWORD.isEmpty() && !NAVUSERSIGNPASS.isEmpty() &&
           !NAVUSEREXCHANGEPASS.isEmpty() && !NAVADOSZAM.isEmpty();
  }
};

// Run-time data that TFirmConfig's Reset and Assign leave alone, so a change of firm has to fill
// it anew.
struct TEMailConfig
{
  QString SMTPServer;
  int16_t SMTPPort = 0;
  QString SMTPUser, SMTPPassword;
  TzefEmailSecurityMode SMTPSecurity = TzefEmailSecurityMode::esmNone;
  QString SMTPSenderEmail, SMTPSenderName, Email_Signing, Email_BCCAddresses;
};

// A new stored setting takes four steps: the member here, a Field line in the RTTI block, a
// default in Reset and a line in Assign. A run-time value that needs no reset takes the member
// alone.
class TFirmConfig : public TFirmBaseConfig
{
  ZEF_RTTI_CLASS(TFirmConfig, TFirmBaseConfig)
public:
  TFirmConfig();
  void Reset() override;
  void Assign(const TFirmConfig &AFirmConfig);

  // Resets first, then reads PARAMETERS of the current row when it is not null. A firm
  // without stored settings gets the default petty-cash settings too.
  void Load(const zef::TzefDataSet &ADataSet);
  void LoadFromValue(const zef::Variant &AParameters);
  void Save(zef::TzefDataSet &ADataSet, const std::function<void()> &ACommit = {});
  QString SaveToXml();

  // Stored settings.
  bool DetectBankSarvoFromCurrency = true;
  bool TelFixFormat = true;
  QString ItemNumberFormat;
  bool AutoCustomerCode = true;
  bool NewProductIsService = false;
  bool AutoDevizaRefresh = true;
  TPrice PriceType = TPrice::prLowest;
  std::unique_ptr<TFinancialDocConfig> FinancialDocConfig;
  std::unique_ptr<TSarvoFeladasConfig> FFSarvoFeladasConfig;
  int NewCustomerType = 3;
  int FDefaultFIZMOD_ID = -1;
  int FDefaultSzallevFIZMOD_ID = -1;
  bool UseIBANWhenExists = false;
  bool Customer_VATNumberExistCheck = true;
  bool ShowUser = false;
  bool ShowUserKeszlet = false;
  bool ShowDiscount = true;
  bool ShowKedvezmeny = true;
  bool ShowWeight = false;
  bool ShowMegrendeles = true;
  bool FizhatWorkDay = false;
  TChangeRatedate ChangeRateDate = TChangeRatedate::rdKelte;
  bool ShowVatSummaryOnAllInvoice = false;
  std::unique_ptr<TPettyCashConfig> FPettyCashConfig;
  bool AutoItemNumber = true;
  QString CustomerCodeFormat;
  bool CustomerCode_SortByNumber = false;
  bool ItemNumber_SortByNumber = false;
  int Default_EtikettSablon_ID = 1;
  std::unique_ptr<TLedgerConfig> FLedgerConfig;

  // This getter and the next two are const yet return a changeable reference, so a const
  // TFirmConfig does not keep its groups from being edited.
  TSarvoFeladasConfig &SarvoFeladasConfig() const { return *FFSarvoFeladasConfig; }
  TPettyCashConfig &PettyCashConfig() const { return *FPettyCashConfig; }
  TLedgerConfig &LedgerConfig() const { return *FLedgerConfig; }
  int DefaultFIZMOD_ID() const { return FDefaultFIZMOD_ID; }
  int DefaultSzallevFIZMOD_ID() const { return FDefaultSzallevFIZMOD_ID; }

  // Automatic codes sort as numbers whatever the second switch says. The defaults, true and false,
  // give true; only both switches off give false.
  bool IsSortByNumber_CustomerCode() const { return AutoCustomerCode || CustomerCode_SortByNumber; }
  bool IsSortByNumber_ItemNumber() const { return AutoItemNumber || ItemNumber_SortByNumber; }

  // Run-time values of the chosen firm and site.
  int CurrentFirmID = 0;
  QString CurrentFirmName;
  int CurrentTelephelyID = 0;
  QString CurrentTelephelyName;
  bool CurrentTHKozpont = false;
  int CurrentTHKozpontID = 0;
  int CurrentFirmTelepheyCount = 0;
  QString CurrentFirmVATNumber, CurrentFirmEUVATNumber, CurrentFirmAdoazon;
  int CurrentFirmCurrencyID = 0;
  int CurrentFirmCurrencyID2 = 0;
  int CurrentFirmYear = 0;
  TAddress CurrentFirmAddress, CurrentFirmPostAddress;
  QString CurrentFirmNAVUgyintezoNev, CurrentFirmNAVUgyintezoTelefon;
  QString CurrentFirmBank, CurrentFirmBankszamla_GIRO, CurrentFirmBankszamla_IBAN;
  QStringList CurrentFirmBankszamlak;
  // Variants, so an unset warehouse stays distinct from id 0. The AsInt methods below give up that
  // difference and return 0 for both.
  zef::Variant CurrentFirmWareHouseID, CurrentFirmWareHouseTelephelyID;
  zef::Variant CurrentFirmKONYVFORMA_ID, CurrentFirmAFAFIZMOD_ID, CurrentFirmPENZFORGALMI, CurrentFirmArfolyamDevKer,
      CurrentFirmKulonbozetiAdozas;
  int CurrentFirmNemBesoroltTermekcsoportID = 0;
  int CurrentFirmMindenTermekcsoportID = 0;
  bool CurrentFirmNemFolyoszamlasTizedes = false;
  TNOSInfo CurrentFirmNOSInfo;
  TEMailConfig CurrentFirmEmailConfig;

  // The firm's 8-digit taxpayer identity.
  QString CurrentFirmVATIdentify() const;
  int CurrentFirmWareHouseIDAsInt() const;
  int CurrentFirmWareHouseTelephelyIDAsInt() const;
  // Changes no firm despite its name: it builds and returns a new address, which the caller has to
  // store.
  static TAddress SetAddress(const QString &AIrszam, const QString &AHelyseg, const QString &AUtcaNev,
                             const QString &AKozterulet, const QString &AHazszam, const QString &AEpulet,
                             const QString &ALepcsohaz, const QString &AEmelet, const QString &AAjto);

  // Edits through this reference reach the whole process. To change settings without touching the
  // shared firm, work on a separate TFirmConfig filled by Assign.
  static TFirmConfig &Instance();
  // The process-wide firm is VAT-registered unless its VAT payment mode is 4.
  static bool IsCurrentFirmAfaKoros();
};
