#pragma once
// The firm's cash registers (PENZTARGEPEK) and every call to the cash-register data
// service the program makes: a client with the firm's credentials, the status list, the
// journal downloads, a credential test and the refresh of the register from the service.
#include "ptgclient.h"
#include "ptgdata.h"

#include "registers/registerquery.h"

#include <QObject>
#include <memory>

struct TRestParams;

namespace zef {
class TzefDataSource;
class TzefDataSet;
} // namespace zef

// The service's address (a setting: "PenztargepUrl" in section "SERVICES" of orvena.ini)
// and, for a test service, its trusted roots ("PenztargepCaFile"; empty: the system's).
struct TPenztargepServiceSettings
{
  static constexpr const char *kDefaultUrl = "https://api-onlinepenztargep.nav.gov.hu";
  QString Url = QString::fromLatin1(kDefaultUrl);
  QString CaFile;
  int TimeoutSeconds = 120;
  static TPenztargepServiceSettings &Instance();
};

struct TPenztargep
{
  int32_t PENZTARGEP_ID = 0;
  QString APN;
  QChar NATSTATUS;
  QString MEGNEVEZES, FORMATED_CIM, PARAMETERS;
  int32_t UTOLSO_ZARAS = 0;
  int32_t UTOLVFAJL_SZAMA = 0;
  int32_t ZQQ_MARGO = 0;
  QString NULLAAFASE;
  int32_t StatusListID = -1;

  bool IsDifferentMEGNEVEZES() const;
  QString GetComboName() const;
};

struct TPenztargepArry_Helper
{
  // From "Penztargep\GetAPNList" (ordered by APN).
  static void LoadForDb(QList<TPenztargep> &AArry);
  static bool BinarySearch(const QList<TPenztargep> &AArry, const QString &AAPNumber, int &AIndex);
};

class Tdm_Penztargep : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 784;

  explicit Tdm_Penztargep(QObject *AOwner = nullptr);
  ~Tdm_Penztargep() override;

  zef::TzefFiredacQuery *uds_Penztargep() const { return FQuery.Query.get(); }
  zef::TzefTransaction *tr_Penztargep() const { return FQuery.Transaction.get(); }
  zef::TzefFiredacQuery *qry_OPG_Partner() const { return FPartners.get(); }
  zef::TzefDataSource *ds_Penztargep = nullptr;
  zef::TzefDataSource *ds_OPG_Partner = nullptr;
  void Commit() { FQuery.Commit(); }
  void SetOnlyActive(bool AValue);

  static std::unique_ptr<TPTGClientV1> PTGClient_Create_Params(const TRestParams &AParams);
  // The current firm's client; "Nincsenek megadva a NAV csatlakozási adatok!" without credentials.
  static std::unique_ptr<TPTGClientV1> PTGClient_Create();
  static bool TestNavOPGConntact(const TRestParams &AParams, QString &ALog);
  static QList<TPTGCashRegisterStatus> ReadNavOPGStatusList();
  static bool ReadNavOPGFiles(const QString &AAPN, int AStartNum, int AEndNum, QList<TPXData> &APXDataArry,
                              QString &AMessage);
  static bool ReadNavOPGFiles(TPtgData &APtgData, QString &AMessage);
  // Posting what is already downloaded needs no connection: the register's journal files
  // kept in the save folder.
  static bool ReadSavedOPGFiles(TPtgData &APtgData, QString &AMessage);
  static bool HasNavConnection();
  static QString FirmTaxpayerID();
  // Low 16 bits: registers added; high 16 bits: registers marked unknown.
  // ARestored (may be null): the registers marked unknown that the service lists again
  // and that are set back to confirmed.
  uint32_t RefreshOPGDataFormOnline(uint32_t *ARestored = nullptr);

  // Asks whether to open the service's web login when the service wants rights (the
  // window layer may replace it; by default the framework's question).
  static std::function<bool()> &AskOpenNavLogin();

private:
  TRegisterQuery FQuery;
  std::unique_ptr<zef::TzefFiredacQuery> FPartners;
};

extern QObject *dm_Penztargep;
