#pragma once
// "Könyvelési adatok megadása": the editor of one ledger entry of a list's data module —
// the header (journal, year, document number, the current item group's nature, VAT type,
// invoice data, currencies and partner), the lines grouped by economic-event group with
// their totals, the account-balance panel of the focused line, and the save variants:
// store and stay, store and close, store and start a new entry, store and go on with a
// copy, and the final posting of a pre-recorded entry. The rules are the data module's
// and the business object's; the window decides what runs when and what is asked.
#include "dm_konyveles.h"
#include "kiegyrecord.h"
#include "konyvelesegyenleg.h"

#include "common/common_selector.h"
#include "common/frm_basedbpaneldialog.h"

#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolBar;
class QToolButton;
class TKonyvelesTetelModel;
class TRegisterDBCheckBox;
class TRegisterDBComboBox;
class TRegisterDBDateEdit;
struct TRegisterReportRequest;

namespace zef {
class TzefDBEdit;
class TzefDataSource;
} // namespace zef

class Tfrm_KonyvelesMod : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  static constexpr int DeferredStartMessage = 10605;
  explicit Tfrm_KonyvelesMod(QWidget *AOwner = nullptr);
  ~Tfrm_KonyvelesMod() override;

  Tdm_KONYVELES *Module() const { return FDm; }
  Tbl_KONYVELES *BusinessLogic() const { return FDm ? &FDm->BusinessLogic() : nullptr; }
  bool ViewMode() const;
  bool IsElorogzites() const;
  // The journal type of the entry (-1: none or unknown).
  int NaploTipus() const;
  // A currency's code ("" for none).
  QString Devizanem(const zef::Variant &APenznemID) const;
  // The chart-of-accounts key of an account number in the entry's year (Null: none).
  zef::Variant AccountID(const QString &AFkvsz) const;
  // The lines' group box frame, with the focus (green) or without.
  static QString LinesFrameStyle(bool AFocused);

  bool KonyvelSummary() const { return FKonyvelSummary; }
  void SetKonyvelSummary(bool AValue);
  bool ShowFkvszEgyenleg() const { return FShowFkvszEgyenleg; }
  void SetShowFkvszEgyenleg(bool AValue);
  int EgyenlegPenznem() const;

  // What the window asks through; tests put their own in.
  std::function<bool(const QString &)> Ask;           // Yes/No
  std::function<void(const QString &)> Message;
  std::function<bool(QString &)> GroupName;
  std::function<bool(Tbl_KONYVELES::TGazdEsemOsszegMegadas &)> AmountDialog;
  // The open items chosen for a settlement (the open-items window's full form): year, date,
  // partner, nature, transaction, in-out currency, modify, several allowed, in-out business
  // event, out the items, currency change allowed.
  std::function<bool(int, zef::TDateTime, const zef::Variant &, int16_t, zef::TzefTransaction *, int &, bool, bool, int &,
                     std::unique_ptr<QList<TKiegyRecord>> &, bool)>
      OpenItems;
  // F7 "Kiegyenlít" / "Kiegyenlítés módosítása": the chosen open items settled in the current
  // item group (general, bank and cash journals only).
  void Kiegyenlit(bool AModosit);
  std::function<bool(const TRegisterReportRequest &)> PrintReport;
  // A register picker writing its choice into AField: the kind, the row it starts on, and
  // the kind's preset (the business year of the journals and accounts, 1 for cash payment
  // methods only, the partner kind, the collection-code kind). By default the program's.
  std::function<bool(TKnowSelectorForm AForm, zef::TzefField &AField, const zef::Variant &ADefault, int APreset)>
      PickField;
  // "Új tárgyi eszköz": the fixed-asset register's editor for a new asset (the module is
  // found by its registered name). By default the program's.
  std::function<void()> NewBefeszkEszkoz;
  // The business-event register picker of a business year: in-out the chosen event (in:
  // where it starts). By default the program's.
  std::function<bool(int AUzletiEvID, zef::Variant &AGazdEsemID)> PickGazdEsem;
  // The exchange-rate register on a currency and day (the amount pop-up's rate rows, F2).
  std::function<bool(int APenznemID, zef::TDateTime ADatum, zef::Variant &AArfolyam)> PickRate;
  // Change events after the final posting; by default the program's.
  std::function<void(const QString &)> SendEvent;

  // Runs the deferred start (the defaults of a new entry) once; posted at construction.
  void DeferredStart();

  // ---- saving ----
  void CommitActiveEditor();
  bool ValidateDates();
  bool ValidateDates_WasQuestion() const { return FValidateDates_WasQuestion; }
  bool DoSave();       // a_OK
  bool DoOkAndClose(); // a_OkAndClose, btn_OK
  bool DoOkAndNew();   // a_OK_AND_NEW
  bool DoOkAndCopy();  // a_OK_AND_COPY
  bool DoKonyvel();    // a_KONYVEL
  QString PostQuestionText() const;
  void Print();
  void Navigate(int AButtonIndex);
  bool TetelDataModified() const { return FTetelData_IsModified; }

  // ---- lines ----
  void ReloadLines();
  void RecalcSummary();
  void UpdateLineActions();
  bool NewKezi();
  // The amount pop-up of a line in another currency than the book's (or a settlement in
  // another currency than the charge's): the amount and rates, the other amounts shown.
  bool AmountByPopup(const zef::Variant &ALineID) const;
  void ShowAmountPopup(const QString &AFirstKey = QString());
  // The business-event pop-up (F5): a chosen event makes its economic-event group.
  void NewGazdEsem();
  // F2 / the button of the business-event field: an event from the register makes its group.
  void NewGazdEsemFromRegister();
  int ChooseGazdEsem();
  void AddItem();
  void RemoveItem();
  void Storno(bool AOnlyFocused);
  void Recalc();
  // The line under the grid's cursor (its row in the model), -1 when none.
  int FocusedRow() const;
  void FocusLine(const zef::Variant &ALineID, int AColumn = 0);
  // The choices of a lookup cell of the focused line (key, shown text, description).
  struct TValasztas
  {
    zef::Variant Key;
    QString Text, Description;
  };
  std::vector<TValasztas> CellChoices(int AColumn);
  // A lookup cell's text (AHint: its hint) for a key.
  QString LookupText(int AColumn, const zef::Variant &AKey, bool AHint);
  // F2 / the button of an account or collection-code cell: the register's picker on the
  // focused line's field.
  void PickCell(int AColumn);
  // F2 / the buttons of the header: the journal, payment-method and partner pickers.
  void PickNaplo();
  void PickFizmod();
  void PickPartner();
  // The partner lists of both partner combos for the item group's nature.
  void FilterPartnerek();
  // The payment methods of the list (cash ones only in a petty-cash journal).
  void FilterFizmodok();

  // ---- header ----
  void ApplyHeaderRules();
  void UpdateSzamlaSumPanel();
  void SetDefault65M();
  void StoreSzamlaSum();
  bool OwnSzamlaEgyenleg() const { return FOwnSzamlaEgyenleg; }
  void ApplyEvaRule();

  // ---- balance panel ----
  void LoadEntryAccountAmounts(bool AOnlyClear);
  void RefreshEgyenleg(TKonyvelSide ASide);
  void ShowAccountBalances();
  const TKonyvelesEgyenleg &Egyenleg() const { return FEgyenleg; }
  TKonyvelesEgyenleg &Egyenleg() { return FEgyenleg; }
  TEgyenlegOldal ShownSide(TKonyvelSide ASide) const { return ASide == TKonyvelSide::ksKovetel ? FShownK : FShownT; }

  // Controls.
  TRegisterDBComboBox *lcb_NAPLO, *lcb_UZLETIEV, *lcb_TELEPHELY, *ed_Statusz, *cb_FSZJELLEG, *cb_AFATIPUS,
      *lcb_PENZNEM, *lcb_KIEGYPENZNEM, *lcb_FIZETESIMOD, *lcb_PARTNER, *lcb_PARTNERKOD, *lcb_PBANKSZAMLA;
  QToolButton *btn_NAPLO, *btn_FIZETESIMOD, *btn_PARTNER, *btn_GAZD;
  zef::TzefDBEdit *te_MEGNEVEZES, *te_SORSZAM, *te_BIZONYLATSZAM, *be_KOTESSZAM, *be_SZAMLASZAM,
      *ed_EREDETISZAMLA_SZAMA;
  TRegisterDBDateEdit *de_KONYVELESDATUMA, *de_BIZONYLAT_KELTE, *de_EFTDATE, *de_AFADATUMA, *de_FIZETESIHATIDO,
      *de_SZVTTELJIDO1, *de_SZVTTELJIDO2;
  QLineEdit *te_PARTNERCIM, *te_PADOSZAM, *te_PEUADOSZAM, *te_ADOSZAM_IDEGEN, *pe_GAZD;
  TRegisterDBCheckBox *cb_KATA, *cb_PENZFORGALMI, *cb_EVA, *cb_ELKESETTSZAMLA, *chk_SZAMLA_65M;
  QLabel *lb_KIEGYPENZNEM;
  QPushButton *btn_KIEGYENLITES;
  QWidget *pnl_ElorogzitesStatus, *ly_GAZDESEMENY, *ly_SZAMLA, *ly_PARTNER, *ly_SUM, *ly_SZAMLASUM, *ly_EGYENLEG;
  QGroupBox *gb_TETELEK;
  QTableView *gr_TETELEK;
  QToolBar *bdc_TETELEK;
  QLineEdit *ed_SUMTARTOZIK, *ed_SUMKOVETEL, *ed_SUMNETTO, *ed_SUMAFA, *ed_SUMBRUTTO;
  QLineEdit *ce_SSUMNETTO, *ce_SSUMAFA, *ce_SSUMBRUTTO;
  QLabel *lb_TCAPTION, *lb_KCAPTION, *lb_T_NYITOSIDE, *lb_T_EGYENLEGSIDE, *lb_K_NYITOSIDE, *lb_K_EGYENLEGSIDE;
  QLineEdit *ce_T_NYITO, *ce_T_CURRENT, *ce_T_EGYENLEG, *ce_K_NYITO, *ce_K_CURRENT, *ce_K_EGYENLEG;
  QCheckBox *chk_ShowFkvszEgyenleg;
  QWidget *nav_KONYVEL;
  QWidget *FOverlayForm = nullptr;
  QAction *a_OkAndClose, *a_OK, *a_OK_AND_NEW, *a_OK_AND_COPY, *a_KONYVEL, *a_KE_KIEGYENLITES_NEW,
      *a_KE_KIEGYENLITES_EDIT;
  QAction *a_NEWGAZDESEM, *a_NEWKEZI, *a_ADDITEM, *a_REMOVEITEM, *a_EDITGROUP, *a_STORNO, *a_STORNOALL, *a_RECALC,
      *a_DEVEGYENLEG, *a_NEWBEFESZKOZ, *a_Print, *a_AFASZETBONT;
  TKonyvelesTetelModel *TetelModel() const { return FModel; }

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
  bool CloseQuery() override;
  void keyPressEvent(QKeyEvent *AEvent) override;
  void moveEvent(QMoveEvent *AEvent) override;
  void resizeEvent(QResizeEvent *AEvent) override;

private:
  void BuildHeader(QWidget *AParent);
  void BuildLines(QWidget *AParent);
  void BuildRightPanels(QWidget *AParent);
  void BuildActions();
  void HandleCellChanged(int AColumn);
  bool HandleLineKey(QKeyEvent *AEvent);
  void LineFocused();
  bool Saved(bool AResult) const { return AResult || IsElorogzites(); }
  void EditHeaderIfBrowse();
  void ShowOverlay(bool AOn);
  void CheckDateChanges(QWidget *AOld);
  void FilterNaplok();
  void SetAccountID(int AColumn);
  std::vector<TEgyenlegSor> EgyenlegSorok(int &AFocused) const;
  zef::Variant SzamlatukorID(const zef::Variant &AID, const QString &AFkvsz) const;
  zef::Variant K(const char *AField) const;
  zef::Variant G(const char *AField) const;
  zef::Variant T(const char *AField) const;
  void PostLinesIfEditing();
  void CommitCellEditor();
  void PostGroupIfEditing();
  void RunSafely(const std::function<void()> &AAction);
  struct TSorPenznemek
  {
    int Konyvel = 1, Base = 1;
    zef::Variant Kiegy = zef::Variant::Null();
  };
  TSorPenznemek LineValues(const zef::Variant &ALineID, bool &AFound) const;
  void Run(QAction *AAction, const std::function<void()> &AHandler);

  Tdm_KONYVELES *FDm = nullptr;
  QPointer<QObject> FDmOwner; // the list's module, which may go before the window
  zef::TzefDataSource *FDsK = nullptr, *FDsG = nullptr, *FDsT = nullptr;
  TKonyvelesTetelModel *FModel = nullptr;
  TKonyvelesEgyenleg FEgyenleg;
  TEgyenlegOldal FShownT, FShownK;
  bool FKonyvelSummary = false, FShowFkvszEgyenleg = false;
  bool FTetelData_IsModified = false, FValidateDates_WasQuestion = false;
  bool FFSZJellegChanged = false, FAFATipusChanged = false, FKiegyModosit = false, FOwnSzamlaEgyenleg = false;
  bool FInRecalcSummary = false, FStarted = false, FInsertStart = false, FInReload = false;
  zef::Currency FSumNetto, FSumAfa, FSumBrutto;
  zef::Variant FLastKonyvelesTetelcsoportID = zef::Variant::Null();
  QHash<QWidget *, zef::Variant> FDateValues;
  // Currency codes by id, read once (the grid asks on every paint of an amount).
  mutable QHash<int, QString> FDevizanemek;
  // Chart rows by "year/account number", for lines that carry the number only.
  mutable QHash<QString, zef::Variant> FSzamlatukorIDs;
  int FCurrencyHandler = 0;
  bool FDestroying = false;
  bool FOldAutoPostMaster = true;
  QMetaObject::Connection FFocusConnection;
  Tbl_KONYVELES::THandlerID FScrollHandler = 0;
  // The texts of the lookup cells by column and key (text, hint).
  QHash<int, QHash<int, std::pair<QString, QString>>> FLookupTexts;
  // The firm's collection codes (key, kind, code, name).
  struct TGyujtokod
  {
    int ID = 0, Tipus = 0;
    QString Kod, Megnevezes;
  };
  std::vector<TGyujtokod> FGyujtokodok;
  bool FGyujtokodokRead = false;
  int FPartnerJelleg = -1;
  void ReadGyujtokodok();
  void NaploValtozott();
  // After a business event made its group: the focus, the totals and the 65M panel.
  void GazdEsemKesz();
};
