#pragma once
// The ledger data module: the entries of the firm's current business year (once per item
// group), the item groups and the lines of the current entry, and the small lists the
// editor picks from. Every instance owns one business object (Tbl_KONYVELES), whose
// transaction tr_KONYVELES its data sets read and write; its class (final or pre-recorded
// entries) is taken from NextKonyvelesClass when it is made and never changes.
#include "bl_konyveles.h"
#include "konyvelesrules.h"

#include "zef/common/variant.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zef {
class TzefDatabaseController;
class TzefDBRefreshManager;
class TZefDBRefreshClient;
class TzefFiredacQuery;
class TzefSQLCommonParams;
class TzefDataSet;
} // namespace zef

class Tdm_KONYVELES
{
public:
  // The class of the next instance; reset to kcElorogzites by every instance made.
  static TKonyvelesClass NextKonyvelesClass;
  // The eleven date filters of the entry list.
  static const QStringList &DateFilterNames();
  static QString LockErrorText() { return Tbl_KONYVELES::LockErrorText(); }

  // AController null: the main connection. ACommonParams: the shared parameters the module's
  // own set chains to (CURRENT_CEG_ID, CURRENT_UZLETIEV_ID); null: the shell's. AHub: the
  // change-event hub the module and its business object listen to; null: the process's
  // (none when there is none).
  explicit Tdm_KONYVELES(zef::TzefDatabaseController *AController = nullptr,
                         zef::TzefSQLCommonParams *ACommonParams = nullptr, zef::TzefDBRefreshManager *AHub = nullptr);
  ~Tdm_KONYVELES();
  Tdm_KONYVELES(const Tdm_KONYVELES &) = delete;
  Tdm_KONYVELES &operator=(const Tdm_KONYVELES &) = delete;

  TKonyvelesClass KonyvelesClass() const { return FClass; }
  Tbl_KONYVELES &BusinessLogic() const { return *FBl; }
  // "KONYVELES" for final entries, "ELOROGZITES" for pre-recorded ones.
  QString EventName() const;

  zef::TzefFiredacQuery *uds_Konyvelesek() const { return FKonyvelesek.get(); }
  zef::TzefFiredacQuery *uds_KTCsoportok() const { return FKTCsoportok.get(); }
  zef::TzefFiredacQuery *uds_KonyvelesTetelek() const { return FTetelek.get(); }
  zef::TzefFiredacQuery *uds_ElorogzitesStatus() const { return FStatus.get(); }
  zef::TzefFiredacQuery *qry_VTSZ() const { return FVtsz.get(); }
  // Every VAT rate, the Hungarian ones first (ORSZAGIDX), then by rate descending.
  zef::TzefFiredacQuery *qry_AFAKULCS() const { return FAfakulcs.get(); }
  // The firm's business years by their start.
  zef::TzefFiredacQuery *uds_UZLETIEVEK() const { return FUzletievek.get(); }
  // The bank accounts of the current item group's partner (giro number, else IBAN).
  zef::TzefFiredacQuery *qry_PBANKSZAMLAK() const { return FPBankszamlak.get(); }
  // The current item group's partner: its address of type 4 (with FULLCIM, the address as
  // one text) and its tax numbers.
  zef::TzefFiredacQuery *qry_PARTNERINFO() const { return FPartnerInfo.get(); }
  // The change events the module listens to: its class's entry event ("KONYVELES" or
  // "ELOROGZITES") for the entries, their groups and lines (not while one is edited),
  // "UZLETIEVEK", "PBANKSZAMLAK", "AFAKULCSOK", "BESOROLASIRENDEK", "ELOROGZITESSTATUS",
  // "PARTNEREK" for their lists. None without a hub.
  zef::TZefDBRefreshClient *rc_KONYVELES() const { return FRefresh.get(); }
  // The list's gross amount: thousands grouped, as many decimals as the row's
  // KEREKITES_KONYVEL (none or negative: none); empty for null.
  static QString BruttoDisplayText(const zef::Variant &ABrutto, const zef::Variant &AKerekites);
  // VAT-breakdown categories for a rate, nature and VAT type in a business year (opened
  // by OpenAfabontas).
  zef::TzefFiredacQuery *uds_AFABONTAS() const { return FAfabontas.get(); }
  void OpenAfabontas(const zef::Variant &AUzletievID, const zef::Variant &AAfakulcsID, bool AIdegenAfa,
                     const zef::Variant &AFszJelleg, const zef::Variant &AAfaTipus);
  // The same with the current entry's year; a foreign rate (TAFA::IsIdegenAfa) gets only
  // the categories for foreign rates.
  void OpenAfabontas(const zef::Variant &AAfakulcsID, const zef::Variant &AFszJelleg, const zef::Variant &AAfaTipus);
  zef::TzefSQLCommonParams &cp_KONYVELES() const { return *FParams; }

  // Opens the pick lists and the entry list (with its details).
  void Open();
  bool OnlyActive() const;
  void SetOnlyActive(bool AValue);
  // Exactly the named date filter on (ignoring case); an unknown name: none.
  void FilterDays(const QString &AName);
  QString GetVTSZMegnevezes(const QString &AAzonosito) const;
  static QString GetFSZJellegDisplayText(const zef::Variant &AJelleg);
  static int GetFSZJellegIDPartial(const QString &ASearchString);
  // The list's row actions: an entry stands there and it is not deleted.
  bool ValidateBrowseActions() const;
  // Starts editing the current entry: takes its row lock (another workstation's lock
  // shows the lock message and leaves the entry read-only). False when locked.
  bool EditKonyveles();
  // The rules for the current entry and item group (locked while the business object
  // reports a foreign lock met by Navigate).
  TKonyvelesRules Rules() const;
  // A copy of the entry as the current one, in the module's transaction (it becomes
  // permanent when the copy is posted). The list shows it even when it belongs to another
  // business year. A copy that cannot be made current is undone and reported with
  // "A másolás sikertelen!"; false then (and for an entry that does not exist).
  bool CopyKonyveles(int ID);
  // The editor's record navigator (see Tbl_KONYVELES::Navigate).
  bool Navigate(int AButtonIndex, bool &ADone) { return FBl->Navigate(AButtonIndex, ADone); }

  // ---- entry editing ----
  // The firm's settings the defaults use.
  struct TCegBeallitas
  {
    bool AfaKoros = false, Penzforgalmi = false;
    int KonyvelesDatuma = 0; // 0 last date of the journal, 1 today, 2 the journal's last group
    zef::Variant TelephelyID = zef::Variant::Null();
  };
  TCegBeallitas Ceg;
  // Runs a field rule on the current item group (the entry's journal, document number and
  // the business object's memory with it) and writes back the fields it changed.
  void KTCsoportChange(const std::function<void(TKTCsoportSzabalyok &)> &ARule);
  void NaploChange() { KTCsoportChange([](TKTCsoportSzabalyok &S) { S.NaploChange(); }); }
  void FSZJellegChange() { KTCsoportChange([](TKTCsoportSzabalyok &S) { S.FSZJellegChange(); }); }
  void AFATipusChange() { KTCsoportChange([](TKTCsoportSzabalyok &S) { S.AFATipusChange(); }); }
  void PartnerChange() { KTCsoportChange([](TKTCsoportSzabalyok &S) { S.PartnerChange(); }); }
  void FizmodChange() { KTCsoportChange([](TKTCsoportSzabalyok &S) { S.FizmodChange(); }); }
  // A payment method that a rule (not the user) changed while the group is edited goes back
  // to the one the group's partner brought (SelectedPartner_FizmodID); true when set back.
  bool KeepSelectedPartnerFizmod();
  void KotesszamChange() { KTCsoportChange([](TKTCsoportSzabalyok &S) { S.KotesszamChange(); }); }
  void BizonylatszamChange() { KTCsoportChange([](TKTCsoportSzabalyok &S) { S.BizonylatszamChange(); }); }
  void SZKelteDatumChange() { KTCsoportChange([](TKTCsoportSzabalyok &S) { S.SZKelteDatumChange(); }); }
  void EFTDatumChange() { KTCsoportChange([](TKTCsoportSzabalyok &S) { S.EFTDatumChange(); }); }
  void KATAAdozoChange() { KTCsoportChange([](TKTCsoportSzabalyok &S) { S.KATAAdozoChange(); }); }
  void EVAAdozoChange() { KTCsoportChange([](TKTCsoportSzabalyok &S) { S.EVAAdozoChange(); }); }
  void DisableCalculatePenzForgalmi() { KTCsoportChange([](TKTCsoportSzabalyok &S) { S.DisableCalculatePenzForgalmi(); }); }
  // The fields the rules made required now.
  QSet<QString> RequiredFields;
  // The defaults of a new entry row (the window appends it): firm, class, today, not
  // deleted, the last business year used (else the current one); a new year forgets the
  // last journal.
  void DefaultDataKonyveles();
  // A new item group with its defaults in the current entry (inserted by the window);
  // the cash-basis flag is computed for the new entry's groups from now on.
  void NewKonyveles();
  // A line without template in the current line's economic-event group, with its rates.
  bool AddDetail();
  // Deletes the given lines when OnCanDeleteDetail allows it; no line left: the entry's
  // name and the group's settled invoice number go.
  std::function<bool()> OnCanDeleteDetail;
  bool DeleteDetail(const QList<int> &AKonyvelesTetelIDs);

  // The current line's book and settlement amounts from its entry amount; the line is
  // posted. A group without settlement currency has no settlement amounts.
  void CurrencyValueChange(TKonyvelDevType AKind);
  // After the item group's currency of a kind changed: its decimals, the rate on every
  // economic-event group of the item group (the current line's, else the day's), the
  // lines recomputed (in a bank journal only the current event group's).
  void CurrencyChange(TKonyvelDevType AKind);
  // A rate typed on the current line: stored on its event group (the entry rate also as
  // book / settlement rate where those currencies are the entry's), the lines recomputed.
  void CurrencyRateChangeWithData(TKonyvelDevType AKind);
  // The current line's settlement rate onto every event group of the item group.
  void KiegyArfolyamChange();
  // The entry's lines by role for the invoice summary (book amounts when ABase); the HUF
  // totals count the current item group's lines only. Zero for a group without open
  // items, a settlement, or while a line is edited.
  struct TSumOsszegek
  {
    zef::Currency Netto, AFA, Brutto, NettoHUF, AFAHUF, BruttoHUF;
  };
  TSumOsszegek CalcSumOsszeg(bool ABase);
  // An economic-event group from business event AGazdEsemID in the current item group
  // (a new item group in a bank entry whose group has lines already): the amount dialog
  // for a percentage-mode event, then the event's nature (AOverWriteFSZJelleg), VAT type
  // (AOverWriteAFATipus), partner, payment method and currency. False: cancelled.
  bool MakeGazdEsem(int AGazdEsemID, bool AOverWriteFSZJelleg, bool AOverWriteAFATipus);
  // The current line's VAT rate changed: its breakdown (none for no rate or rate 5; else
  // the business object's GetAfaBontas for the unsigned rate), then UpdateAfakulcs.
  void AfakulcsChange();
  // In a normal-VAT group the line's rate and breakdown go to the other lines of its
  // economic-event group that are on an account with a VAT kind.
  void UpdateAfakulcs();
  // The entry's business year changed: the book currency, no journal, the group's book
  // currency; a new year forgets the last journal.
  void UzletiEvChange();
  // False without a business year; true for a year not on the list; else whether the day
  // is inside the year.
  bool DateIsInBussinesYear(zef::TDateTime ADate);
  // A data set under a line gets the line's key before it is posted.
  void BeforePostMunkaSzamok(zef::TzefDataSet &ADataSet);
  // A line total of the entry: "TOSSZEG_BASE", "KOSSZEG_BASE", "TOSSZEG_KONYVEL",
  // "KOSSZEG_KONYVEL" (debit / credit, book / entry amounts). While a line is inserted the
  // value read before (0 when none); an unknown name: 0.
  zef::Currency GetSummary(const QString &AName);
  // A manual economic-event group with one empty line, named through the business
  // object's OnGetGazdEsemMegnev; false when cancelled (nothing changes).
  bool MakeGazdEsemKezi();
  // The masks of a currency column: HUF with 5 decimals for rates, else the group's
  // currency and decimals of the kind.
  QString GetMaskDisplay(TKonyvelDevType AKind);
  QString GetMaskEdit(TKonyvelDevType AKind);
  // Called with the kind, display and edit mask whenever a column's currency changes.
  using TCurrencySetupHandler = std::function<void(TKonyvelDevType, const QString &, const QString &)>;
  int AddCurrencyMaskSetupHandler(TCurrencySetupHandler AHandler);
  void RemoveCurrencyMaskSetupHandler(int AID);
  void NotifyCurrencyMask(TKonyvelDevType AKind);
  void InitCurrenciesMask();
  // An amount as the grid shows it: that many decimals (none: 0) and the currency code
  // after it; empty for null.
  QString GetDisplayText(const zef::Variant &AValue, const zef::Variant &AKerekites, const zef::Variant &ADevizanem);
  // The masks of a decimals count and a currency code (none: the currency cache's).
  std::function<QString(int ADecimals, const QString &ADevizanem)> DisplayMask, EditMask;

  // Set while the business object navigates (it shows the lock message itself).
  bool DisableHandleLockError = false;
  // The lock message (none: not shown).
  std::function<void(const QString &)> ShowMessage;

private:
  void BuildKonyvelesek();
  void BuildKTCsoportok();
  void BuildTetelek();
  std::unique_ptr<zef::TzefFiredacQuery> MakeQuery(const char *AName, const QString &ASQL, const char *AKey) const;

  TKonyvelesClass FClass;
  zef::TzefDatabaseController *FController;
  std::unique_ptr<Tbl_KONYVELES> FBl;
  std::unique_ptr<zef::TzefSQLCommonParams> FParams;
  std::unique_ptr<zef::TzefFiredacQuery> FKonyvelesek, FKTCsoportok, FTetelek, FStatus, FVtsz, FAfabontas, FAfakulcs, FUzletievek, FPBankszamlak, FPartnerInfo;
  std::unique_ptr<zef::TZefDBRefreshClient> FRefresh;
  void BuildPartnerInfo();
  void BuildRefreshClient(zef::TzefDBRefreshManager *AHub);
  bool FLocked = false;
  std::vector<std::pair<int, TCurrencySetupHandler>> FMaskHandlers;
  QHash<QString, zef::Currency> FSummaries;
  int FNextMaskHandler = 1;
  // The currency, decimals and rate fields of a kind ("" where none).
  static void GetPenznemFieldNames(TKonyvelDevType AKind, QString &APenznem, QString &AKerekites, QString &AArfolyam);
  TDevizaKor LineKor() const;
};
