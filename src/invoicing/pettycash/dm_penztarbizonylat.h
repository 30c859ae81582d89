#pragma once
// The petty-cash vouchers of the current firm and business year: receipts and payments of
// a cash desk, each made of items that apply a business event to an amount. New vouchers
// take their defaults from the cash desk; an entered item becomes its ledger lines with
// currency conversion and the 5-forint cash rounding; closing, reversal, renumbering and
// settlement numbers run as database procedures in the wait transaction tr_WAIT, the
// vouchers themselves are written in tr_PENZTARBIZONYLAT.
#include "penztartypes.h"
#include "invoicing/invoices/szamladialogs.h"
#include "invoicing/invoices/szamlaprintjob.h"

#include "reports/defaultreportfunctions.h"
#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/variant.h"
#include "zef/common/zefexception.h"

#include <QObject>
#include <functional>
#include <memory>

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
class TzefFiredacQuery;
class TzefDataSet;
class TzefDataSource;
} // namespace zef

// One voucher a batch print was asked for (the record picker's row).
struct TPenztarbizonylatValasztas
{
  int PENZTARBIZONYLAT_ID = 0;
  QString BIZONYLATSZAM;
  zef::Variant UZLETIEV_ID, IRANY, SORSZAM;
};

class Tdm_PENZTARBIZONYLAT : public QObject
{
  Q_OBJECT
public:
  static constexpr int RightCode = 792;
  // AController null: the main connection.
  explicit Tdm_PENZTARBIZONYLAT(zef::TzefDatabaseController *AController = nullptr, QObject *AOwner = nullptr);
  ~Tdm_PENZTARBIZONYLAT() override;

  // Copied into the next instance and reset to false by it.
  static bool NextOnlyNemSzigoru;
  static bool NextOnlyNemPenztarLezart;

  zef::TzefDatabaseController *Controller() const { return FController; }
  zef::TzefTransaction *tr_PENZTARBIZONYLAT() const { return FTrWrite.get(); }
  zef::TzefTransaction *tr_WAIT() const { return FTrWait.get(); }
  zef::TzefFiredacQuery *uds_PENZTARBIZONYLAT() const { return FBizonylat.get(); }
  zef::TzefFiredacQuery *uds_HPTETELGAZDESEMCSOPORT() const { return FTetelCsoport.get(); }
  zef::TzefFiredacQuery *uds_PENZTARBIZONYLATTETELEK() const { return FTetelek.get(); }
  zef::TzefDataSource *ds_PENZTARBIZONYLAT = nullptr;
  zef::TzefDataSource *ds_HPTETELGAZDESEMCSOPORT = nullptr;

  // State shared by the editor and the list.
  THPDirectionState IranyAllapot = THPDirectionState::dsBeveteli;
  bool Utolagos() const { return FUtolagos; }
  void SetUtolagos(bool AValue);
  bool Beveteli() const { return FBeveteli; }
  void SetBeveteli(bool AValue);
  QString IranyCaption() const { return FIranyCaption; }
  std::function<void()> OnChangeIranyCaption;
  int Tipus() const { return FTipus; }
  void SetTipus(int AValue);
  std::function<void()> OnChangeTipus;
  bool Elszamolas = false;
  zef::Variant LastPenztarID;
  bool OnlyNemSzigoru() const { return FOnlyNemSzigoru; }
  bool OnlyNemPenztarLezart() const { return FOnlyNemPenztarLezart; }
  // The business year listed; the common parameter CURRENT_UZLETIEV_ID when there is one.
  zef::Variant UzletievID;

  // The user's answers and messages.
  TSzamlaDialogs Dialogs = TSzamlaDialogs::Default();
  // The owning list's change event, sent inside the closing transaction (none: not sent).
  std::function<void(zef::TzefTransaction *)> SendOuterEvent;
  // Change events after a commit ("PENZTARAK", "PENZTARBIZONYLATOK", …); none: not sent.
  std::function<void(const QString &)> SendEvent;
  // Opens the cash-desk register directly in insert mode; true when a desk was saved.
  std::function<bool()> CreatePenztar;
  // The voucher picker of batch printing (multi-select over the list's filter); empty:
  // nothing picked.
  std::function<QList<TPenztarbizonylatValasztas>(const QString &AFilter)> PickPenztarbizonylatok;
  // The renumbering log (caption, lines); none: not shown.
  std::function<void(const QString &, const QString &)> ShowLog;
  // The list's filter text handed to the batch picker.
  QString ListFilter;
  // Today, for the date checks (the system date unless a caller sets another).
  std::function<zef::TDateTime()> Today;
  // Every print goes here: by default the report manager's direct print.
  static std::function<void(const TSzamlaPrintJob &)> &ReportManager();

  void Open();
  void Commit();
  // Deletes the vouchers of the keys in one transaction, the delete command run for 100
  // keys at a time and once more for the rest; only open vouchers of desks without strict
  // accounts go. Returns how many times the command ran; any error rolls all back.
  int GroupDelete(const QList<int> &AKeys);
  static constexpr int GroupDeleteArraySize = 100;
  // Posts a voucher being edited and re-reads it; commits tr_PENZTARBIZONYLAT when asked.
  void PostPenztarbizonylat(bool ACommit);
  // Adds one item and its ledger lines to the current voucher.
  void InsertTetelek(const zef::Variant &AGazdEsemID, const zef::Variant &ASzamlaID, const zef::Variant &ASzamlaszam,
                     const zef::Variant &ASzamlaPenznemID, const zef::Variant &ASzoveg, const zef::Variant &APenznemID,
                     const zef::Variant &ABasePenznemID, const zef::Variant &AArfolyam,
                     const zef::Variant &ABaseArfolyam, const zef::Variant &AOsszeg, const zef::Variant &ABaseOsszeg,
                     const zef::Variant &AGazdEsem, bool AKerekitesTetelenkent,
                     const zef::Variant &aGYKOD_Munkaszam = zef::Variant::Null(),
                     const zef::Variant &aGYKOD_Koltseghely = zef::Variant::Null(),
                     const zef::Variant &aGYKOD_Koltsegviselo = zef::Variant::Null(), bool AGyujtokodToAll = false);
  // A copy of the voucher as a new open one; its key, or -1 when none came back.
  int CopyPenztarbizonylat(int APenztarbizonylatID);
  static void GetPenznemFieldNames(THPDevType AHPDevizaTipus, QString &APenznemFieldName,
                                   QString &AKerekitesFieldName, QString &AArfolyamFieldName);
  static void GetArfolyamFieldName(THPDevType AHPDevizaTipus, QString &AArfolyamFieldName);
  // Every item's rate column of the kind rewritten with the rate on KELTE (Null for HUF).
  void CurrencyChange(THPDevType AHPDevizaTipus);
  QString GetPartnerInfo(int AID);
  QString GetSzamlaInfo(int AID, zef::Variant &AOsszeg);
  QString GetCloseQuestion() const;

  // Closing, reversal, numbers and printing.
  bool Lezar();
  bool PenztarbizonylatLezar();
  void PenztarbizonylatStorno();
  void PenztarbizonylatokUjrasorszamozasa(int AEv);
  int GenElszamolasiBizonylatszam();
  void Print(const QString &aID_List, zef::report::TReportMode aReportMode, const QString &ACaption);
  void Print(bool APreview, bool AFloating);
  void Print_Batch();
  // The print job of a list of vouchers (what Print hands to the report manager).
  TSzamlaPrintJob PrintJob(const QString &aID_List, zef::report::TReportMode aReportMode,
                           const QString &ACaption) const;

  // The petty-cash printer: the user's when the user overrides it, else the installation's.
  static void GetPrinterData_HP(QString &APrinter, int &APld, bool &AShowDialog);
  // A print of the listed vouchers with the report's variables; the accounts come from
  // the posting settings of the given business year.
  static TSzamlaPrintJob VoucherPrintJob(const QString &aID_List, zef::report::TReportMode aReportMode,
                                         const QString &ACaption, const QString &APrinter, int APld,
                                         bool AShowDialog, const zef::Variant &AUzletievID);

  static constexpr int MaxLezarasKiserlet = 3;
  static constexpr int MaxBatchPrint = 1400;

  // The 5-forint cash rounding of an amount: the whole-forint remainder 1-2 down, 3-7 to
  // 5, 8-9 up, the sign kept; the result is whole.
  static zef::Currency KeszpenzKerekites(zef::Currency AOsszeg);

private:
  std::unique_ptr<zef::TzefFiredacQuery> MakeQuery(const char *AName, const QString &ASQL, const char *AKey) const;
  void SetParams();
  void BuildBizonylat();
  void BuildTetelek();
  void NewBizonylat(zef::TzefDataSet &ADS);
  void RebuildIranyCaption();
  zef::TDateTime Ma() const;
  zef::Variant Field(const char *AName) const;
  void Event(const QString &AName) const;
  // Runs one closing step in tr_WAIT with the list's change event and commits; retried
  // on lock conflicts. False when every attempt met one.
  // Closes AID in tr_WAIT (TPenztarSQL::Lezar); EOrvenaHPLezarasException when the voucher
  // did not come out closed and numbered.
  void CloseInWait(const zef::Variant &AID);
  bool RunInWait(const std::function<void()> &AStep);
  zef::Variant Rate(int APenznemID, zef::TDateTime ADatum) const;
  int UzletievOf(zef::TDateTime ADatum, bool *ALezarva = nullptr) const;
  zef::Variant NamedValue(const QString &AName, const QString &AField, const QStringList &ANames,
                          const QList<zef::Variant> &AValues, zef::TzefTransaction *ATr = nullptr) const;
  std::unique_ptr<zef::TzefDataSet> NamedRows(const QString &AName, const QStringList &ANames,
                                              const QList<zef::Variant> &AValues,
                                              zef::TzefTransaction *ATr = nullptr) const;

  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> FTrWrite, FTrWait;
  std::unique_ptr<zef::TzefFiredacQuery> FBizonylat, FTetelCsoport, FTetelek;
  bool FUtolagos = false, FBeveteli = true;
  QString FIranyCaption = QStringLiteral("PÉNZTÁRBIZONYLAT");
  int FTipus = 2;
  bool FOnlyNemSzigoru = false, FOnlyNemPenztarLezart = false;
};

extern QObject *dm_PENZTARBIZONYLAT;
