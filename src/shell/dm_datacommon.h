#pragma once
// The common data module: the register data sets lookup editors and grids bind to, the
// current firm's business years, and the small lookups and checks the document editors,
// postings and registers ask for.
#include "businessyearlist.h"
#include "common/commonlog.h"

#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/variant.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefcurrencyformatcache.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QLineEdit;

namespace zef {
class TzefSQLCommonParams;
class TzefSQLGroupedStore;
class TzefDBRefreshManager;
class TZefDBRefreshClient;
class TzefControllerSQLStoreExecutor;
class TZefSQLFilterDataSource;
} // namespace zef

using TLogStatusTexts = std::array<QString, 4>;
using TPLogStatusTexts = const TLogStatusTexts *;

enum class TJBAType : int { jbCustom, jbaBase, jba2x, jba_7 };
enum class TTermekFajta : int { tfMind, tfTermek, tfSzolgaltatas };
// The suffix of a money display mask: the framework's one enumeration.
using zef::TDevType;

// What the module needs of the main data module: the connection, the common
// parameters, the named-SQL store, the change-event hub and the connection's
// after-connect and after-disconnect handlers (chained by Initialize).
struct TDataCommonConnection
{
  zef::TzefDatabaseController *Controller = nullptr;
  zef::TzefSQLCommonParams *CommonParams = nullptr;
  zef::TzefSQLGroupedStore *Store = nullptr; // none: the module keeps its own over Controller
  zef::TzefDBRefreshManager *RefreshManager = nullptr;
  std::function<void()> *AfterConnect = nullptr;
  std::function<void()> *AfterDisconnect = nullptr;
};

// The document server's class operations the start-up check uses.
enum class TDocumentServerState { dssOk, dssNotInitialized, dssPathNotFound };
struct TDocumentServerParams
{
  TDocumentServerState State = TDocumentServerState::dssNotInitialized;
  QString SharedServer;
  QString ShareName;
  QString PhysicalPath;
  // The server's database does not exist yet: the set-up makes it.
  bool DatabaseMissing = false;
};
class IDocumentServer
{
public:
  virtual ~IDocumentServer() = default;
  virtual bool LoadServerParams(TDocumentServerParams &AParams) = 0;
  virtual void Setup() = 0; // the set-up dialog
};

// The EU VAT-number service's answer; a failed call raises with the service's text.
struct TEUVatCheckAnswer
{
  bool Valid = false;
  QString Name;
  QString Address;
};
using TEUVatCheckFunc = std::function<TEUVatCheckAnswer(const QString &ACountryCode, const QString &AVatNumber)>;

// The special-price lookup of the product registers (GetEgyediAr).
struct TEgyediArRequest
{
  int PartnerID = 0;
  int TermekID = 0;
  zef::TDateTime Datum;
  zef::Currency Mennyiseg;
  int PenznemID = 0;
  zef::Currency Arfolyam;
  int Tizedes = 0;
  int PriceType = 0;
  int FirmCurrencyID = 0;
  int FirmCurrencyID2 = 0;
};
using TEgyediArFunc = std::function<zef::Currency(const TEgyediArRequest &, zef::TzefTransaction *)>;

// The report engine's script functions the module binds.
using TReportScriptFunction = std::function<zef::Variant(const QList<zef::Variant> &)>;
std::map<QString, TReportScriptFunction> &ReportScriptFunctions();

// How the module talks to the user; tests replace it.
struct TDataCommonUi
{
  std::function<void(const QString &)> ShowMessage;             // plain message, OK
  std::function<bool(const QString &)> AskYesNo;                // confirmation, Yes/No
  std::function<void(const QString &, const QString &, int)> ShowAlert; // caption, text, ms
};

class Tdm_MAIN;
struct TSelected_TERMEK;

class Tdm_DataCommon : public QObject
{
public:
  explicit Tdm_DataCommon(const TDataCommonConnection &AConnection, QObject *AOwner = nullptr);
  // On the main data module: its connection, common parameters, store and hub; the
  // reconnect work runs as one of its connection handlers. Sets dm_DataCommon when empty.
  explicit Tdm_DataCommon(Tdm_MAIN &AMain, QObject *AOwner = nullptr);
  ~Tdm_DataCommon() override;
  Tdm_DataCommon(const Tdm_DataCommon &) = delete;
  Tdm_DataCommon &operator=(const Tdm_DataCommon &) = delete;

  // ---- hooks ----------------------------------------------------------------------
  TDataCommonUi Ui;
  static IDocumentServer *DocumentServer;     // none: the server cannot be found
  static TEUVatCheckFunc EUVatCheck;          // filled by the master-data registers
  static TEgyediArFunc EgyediAr;              // filled by the product registers
  // Goods accounts of a business year (the chart-of-accounts cache by default).
  std::function<bool(int, const QStringList &)> IsTermekAccount;
  // Account check (the chart-of-accounts cache's CheckKonyvelheto by default).
  std::function<int(int, const QString &)> CheckKonyvelheto;

  // ---- lifecycle and shared data sets -----------------------------------------------
  void Initialize();
  bool Initialized() const { return FBusinessYearList != nullptr; }
  void ReloadFirmQuerys();
  void LoadFirmBusinessYears();
  TBusinessYearList *BusinessYearList() const { return FBusinessYearList.get(); }
  QString GetUzletiEv_MEGNEVEZES(int UzletiEv_ID) const;
  bool UzletievExists();
  zef::Variant GetUzletievIDFromDatum(zef::TDateTime ADatum);
  zef::Variant GetUzletievIDFromDatum_UEvLezarva(zef::TDateTime ADatum);
  bool CheckDocumentServer();
  void SetDocManagerRootPath();
  void ArfolyamokRefresh(QObject *Sender = nullptr);

  // The data sets in the order Initialize opens them, and the firm data sets in the
  // order ReloadFirmQuerys reopens them.
  std::vector<zef::TzefDataSet *> RegisterDataSets() const;
  std::vector<zef::TzefDataSet *> FirmDataSets() const;
  zef::TzefDataSet *DataSetByName(const QString &AName) const;

  zef::TzefTransaction *tr_COMMON_READONLY() const { return Ftr_COMMON_READONLY.get(); }
  zef::TzefTransaction *tr_COMMON() const { return Ftr_COMMON.get(); }

  std::unique_ptr<zef::TzefFiredacQuery> uds_ORVENACFG, uds_USERS, uds_PENZNEM, uds_ORSZAG, uds_KOZTERJELLEG,
      uds_DEVKER, uds_MEEGYSEG, uds_AFAKULCS, uds_Fizmod, uds_PARITAS, uds_NYELVEK, uds_FORMATUMOK, uds_AFAFIZMOD,
      uds_KONYVELESIFORMA, uds_ADOZASIFORMA, uds_CIMTIPUS_FIRM, uds_TITULUS, uds_BESREND, uds_NAPLOTIPUS;
  std::unique_ptr<zef::TzefMemTable> mem_KADOZAS;
  std::unique_ptr<zef::TzefFiredacQuery> uds_CEGBANKSZAMLA, uds_TELEPHELY, uds_RAKTAR, uds_FUVAROZOK, qry_TERMEKEK,
      uds_UGYLET, uds_PARTNERTIPUSOK, uds_UZLETLANCOK, uds_GYUJTOKODOK, uds_SZEMELYEK, uds_PENZTAR, uds_GAZDESEM,
      uds_NAPLO;
  std::unique_ptr<zef::TzefFiredacQuery> uds_AFABONTAS, uds_FIRMCFG;
  std::unique_ptr<zef::TzefMemTable> mds_GYKODTIPUS, uds_FeladasLog;
  // The partner lookups of the SQL filter combos, by name and by partner code. Their
  // caches (and, through the hook, any further ones) are emptied by "PARTNEREK".
  std::unique_ptr<zef::TZefSQLFilterDataSource> dsf_Partner, dsf_PartnerKod;
  std::function<void()> ClearPartnerFilterCaches;
  int PartnerFilterCacheClears() const { return FPartnerCacheClears; }

  // ---- lookups -------------------------------------------------------------------------
  double GetAFAKulcs(int AAFAKulcs_ID);
  static double GetMaxAFAErtek(zef::TDateTime ADatum);
  bool CheckFizetesiMod(int AFIZETESIMOD_ID);
  bool isKPFizmod(int AFIZMOD_ID);
  zef::Variant GetKpFizetesiModID();
  QString GetNosPaymentMethod(int Fizetesimod_ID);
  zef::TzefDataSetPtr GetFizModInfo(int AFIZMOD_ID);
  zef::TzefDataSetPtr GetPartnerInfo(int APARTNER_ID);
  int GetMaxPartnerValtozat(int APARTNER_ID);
  int GetMaxCimvaltozat(int APCIM_ID);
  zef::Variant GetDefaultPBankszamla(int APartner_ID);
  int GetNextPartnerkod();
  int GetNextCikkszam();
  zef::TzefDataSetPtr GetTermekInfo(int ATERMEK_ID);
  bool GetSzolgaltatas(int ATERMEK_ID);
  double GetMeegysSzorzo(int ATERMEK_ID, int MEEGYS_ID);
  zef::Variant GetTermekIDFromCikkszam(const QString &Cikkszam, TTermekFajta Fajta);
  bool GetTermekDataFromCikkszam(const QString &Cikkszam, TSelected_TERMEK &Data, TTermekFajta Fajta);
  zef::Variant GetTermekIDFromVonalKod(const QString &AVonalkod);
  zef::Variant GetTelephelyFoRaktarID(int ATELEPHELY_ID);
  zef::Currency GetAr(int APARTNER_ID, int ATERMEK_ID, zef::TDateTime ADatum, double AMennyiseg, int APenznem_ID,
                      zef::Currency AArfolyam, int ATIZEDES);
  zef::Variant GetDefaultBankszamla();
  zef::Variant GetDefaultBankszamla(zef::Variant &Penznem_ID);
  int GetMaxCegBankszamlaValtozat(int ACEGBANKSZAMLA_ID);
  zef::Variant GetDefaultPenztar();
  int GetPenztarbizonylatCount(int APenztar_ID);
  zef::TzefDataSetPtr GetPenztarBizonylatai(int APenztar_ID, int AUzletiEv_ID);
  zef::Variant GetPenztarBizonylatSzam(int APenztarBizonylat_ID);
  bool GetPenztarTipusuNaplo(int ANaploID);
  zef::Variant GetNaploID_ArfolyamDiffElszamolas();
  zef::Variant GetNaploID_KpKiegyenlites();
  zef::TzefDataSetPtr GetSzamlaInfo(int ASZAMLA_ID);
  QString GetKozterJelleg(int AKozterJelleg_ID);
  QString GetOrszag(int AOrszag_ID);
  int GetOrszagID(const QString &AOrszagKod);
  QString _GetDisplayMask(int ADecimal, int APENZNEM_ID, TDevType ADevType, const QString &ADev);
  QString _GetDisplayMaskDirect(int ADecimal, int APENZNEM_ID, TDevType ADevType, const QString &ADev);
  // A value shown through a display mask of the form "0,.00 suffix".
  static QString FormatWithDisplayMask(zef::Currency AValue, const QString &AMask);

  // ---- operations with more behaviour ------------------------------------------------------
  zef::Variant GetArfolyam(int APENZNEM_ID, zef::TDateTime ADatum, bool AAllwaysOne = false);
  // The exchange-rate register as a picker, placed on the currency and day.
  bool SelectArfolyam(int APenznemID, zef::TDateTime ADate, zef::Variant &Arfolyam);
  bool GetAfaBontasIDFromFkvsz(int AUZLETIEV_ID, int AAfakulcsID, int AFszJelleg, int AAfatipus,
                               const QString &AT_FKVSZ, const QString &AK_FKVSZ, zef::Variant &AAfabontasID);
  bool CheckFokonyviszam(int AUzletEvID, const QString &AFkvsz, QString &AErrors);
  bool CheckPartnerHitelKeret(int APARTNER_ID);
  void CheckKeszlet(bool AMaximum, int ATERMEK_ID, int ARAKTAR_ID, const zef::Variant &AMENNYISEG,
                    zef::TzefTransaction *ATransaction);
  void CheckEUAdoszam(const QString &AAdoszam);
  QString GetRandomAdoszam();
  zef::TDateTime GetFizhat(zef::TDateTime AStartDate, int ADelta);
  static QString FullCim(const QString &AIrsz, const QString &AHelyseg, const QString &AUtca,
                         const QString &AKozterulet, const QString &AHazszam, const QString &AEpulet,
                         const QString &ALepcsohaz, const QString &AEmelet, const QString &AAjto,
                         const QString &AOrszag, int ANyelv_ID, int AFormatum_ID);
  QString FullCim(const QString &AIrsz, const QString &AHelyseg, const QString &AUtca, int AKozterulet_ID,
                  const QString &AHazszam, const QString &AEpulet, const QString &ALepcsohaz,
                  const QString &AEmelet, const QString &AAjto, int AOrszag_ID, int ANyelv_ID, int AFormatum_ID);
  QString FullUtca(const QString &AUtca, int AKozteruletID, const QString &AKozterulet, const QString &AHazszam,
                   const QString &AEpulet, const QString &ALepcsohaz, const QString &AEmelet, const QString &AAjto);
  double JBAlapKamat(double AOsszeg, TJBAType AType, zef::TDateTime BDatum, zef::TDateTime EDatum,
                     double ACustomKamat);
  bool Evvaltas(int AEv);
  void LogRecord(int RecID, const QString &UniqueID, const QString &Info, TLogStatus Status,
                 TPLogStatusTexts PStatusTexts = nullptr);
  static const TLogStatusTexts &BuiltInLogStatusTexts();

  // A button on a password editor that shows and hides the text (image 84: masked,
  // 38: plain; the image number is kept in the action's "imageIndex" property).
  static QAction *AddPasswordViewButton(QLineEdit *Edit);

  // Crash-report settings (see crashreportsettings.h).
  void SetupEurekaLog();

private:
  void CreatePartnerFilterSources();
  std::unique_ptr<zef::TzefFiredacQuery> MakeQuery(const QString &AName, const QString &ASQL, bool AWrite = false);
  void CreateDataSets();
  void OpenRegisterDataSets();
  void RegisterSharedDataSets();
  void UnregisterSharedDataSets();
  void OnAfterConnect();
  void OnAfterDisconnect();
  zef::TzefSQLGroupedStore &Store() const;
  zef::Variant Scalar(const QString &AName, const QString &AField, const QStringList &ANames,
                      const QList<zef::Variant> &AValues);
  zef::TzefDataSetPtr Rows(const QString &AName, const QStringList &ANames, const QList<zef::Variant> &AValues,
                           zef::TzefTransaction *ATransaction = nullptr);
  int CurrentFirmID() const;
  zef::TzefDataSet &KozterJellegCache();
  zef::TzefDataSet &OrszagCache();
  static QString HouseSuffix(const QString &AHazszam, const QString &AEpulet, const QString &ALepcsohaz,
                             const QString &AEmelet, const QString &AAjto);
  void Message(const QString &AText);
  bool Ask(const QString &AText);

  TDataCommonConnection FConnection;
  std::unique_ptr<zef::TzefControllerSQLStoreExecutor> FOwnExecutor;
  std::unique_ptr<zef::TzefSQLGroupedStore> FOwnStore;
  std::unique_ptr<zef::TzefTransaction> Ftr_COMMON_READONLY, Ftr_COMMON;
  std::unique_ptr<zef::TZefDBRefreshClient> FSharedClient;
  zef::TzefDataSetPtr FKozterJellegCache, FOrszagCache;
  std::function<void()> FOldAfterConnect, FOldAfterDisconnect;
  bool FChained = false;
  Tdm_MAIN *FMain = nullptr;
  std::uint64_t FConnectionHandlerID = 0;
  bool FRegisteringHandler = false;
  std::unique_ptr<TBusinessYearList> FBusinessYearList;
  std::uintptr_t FPartnerRefreshID = 0;
  int FPartnerCacheClears = 0;
};

// The process's instance (none before the program creates it).
extern Tdm_DataCommon *dm_DataCommon;
