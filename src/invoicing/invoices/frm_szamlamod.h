#pragma once
// "Számla adatainak megadása": one invoice of any kind written, reviewed and closed on the
// invoice data module of the list that opened it. The dialog adds which editors each kind
// of invoice shows and allows, the discount limits, the items with their actions, the
// discount list, closing ("Lezár"), setting aside ("Félretesz"), the preview and the
// cancel question. Everything the dialog does stays in the invoice transaction until the
// user closes or sets aside the invoice, so leaving without saving takes all of it back.
#include "common/frm_basedbpagecontroldialog.h"
#include "szamlaeditors.h"
#include "szamlakedvezmenylista.h"

#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

enum class TKnowSelectorForm;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTableWidget;
class QToolButton;
class Tdm_SZAMLA;
class TRegisterDBCheckBox;
class TRegisterDBComboBox;
class TRegisterDBDateEdit;
class TRegisterDBMemo;
namespace zef {
class TzefDBEdit;
class TzefGrid;
class TzefWedgeBarCodeReader;
} // namespace zef

class TDokkoltNezet;

class Tfrm_SZAMLAMOD : public Tfrm_EBASEDBPAGECONTROLDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_SZAMLAMOD(QWidget *AOwner = nullptr);
  ~Tfrm_SZAMLAMOD() override;

  // The dialog on ADm's current invoice (Insert: a new invoice is appended first), not yet
  // shown.
  static std::unique_ptr<Tfrm_SZAMLAMOD> Create(QWidget *AParent, Tdm_SZAMLA &ADm, TSzamlaEditMode AMode);
  // Modal; true when the invoice was closed or set aside.
  static bool Execute(QWidget *AParent, Tdm_SZAMLA &ADm, TSzamlaEditMode AMode);
  // A closed invoice opened for a full update: needs the closed-invoice right, logged.
  static bool ExecuteClosed(QWidget *AParent, Tdm_SZAMLA &ADm);
  // A fresh original of the current closed invoice in preview: needs its right, logged.
  static void PrintOriginal(QWidget *AParent, Tdm_SZAMLA &ADm);

  // Docked read-only in the list's detail page: the lists this dialog reads per invoice
  // follow the list's current row from now on (DokkoltFrissites).
  void Dokkol();
  void DokkoltFrissites();
  TDokkoltNezet *DokkoltNezet() const { return FDokkolt.get(); }

  // How an item is edited (the item dialog unless a caller puts in another): true when saved.
  static std::function<bool(QWidget *, Tdm_SZAMLA &, bool AInsert)> &TetelDialog();
  // The advance invoice an item draws on (0: none picked); by default the invoice picker.
  static std::function<int(QWidget *, Tdm_SZAMLA &)> &ElolegValasztas();

  // The header's record pickers (partner, remark, footer, deal): the chosen key, Null when
  // nothing was chosen. By default the program's record picker on ADefault.
  static std::function<zef::Variant(QWidget *, TKnowSelectorForm, const zef::Variant &ADefault)> &Valasztas();
  // The stored rate of a currency on a day (1 when it has none); by default the common
  // data module's rate lookup.
  static std::function<zef::Variant(int APenznemID, zef::TDateTime ADatum)> &ArfolyamLekeres();

  // The header's picker buttons.
  void PartnerValasztas(); // "Partner választás a törzsből" (F2)
  void PartnerFrissites(); // "Partner adatok frissítése a törzsből"
  void EUAdoszamEllenorzes();
  void SablonValasztas(bool AFooter); // remark or footer template (F2)
  void SablonTorles(bool AFooter);    // "Töröl"
  void UgyletValasztas();
  // The rate of the invoice currency on the day the firm takes rates from.
  zef::Variant GetSzamlaArfolyam() const;
  void RefreshArfolyam(); // "Árfolyam frissítése a számla kelte alapján"

  // The actions.
  bool oe_OK();     // "Lezár": true when the invoice was closed
  void oe_CANCEL(); // "Félretesz"
  void oe_PRINT();  // "Számla előnézet"
  void TetelInsert();
  void TetelAppendEloleg();
  void TetelDelete();
  void TetelEdit();

  // The items grid's name cell: the advance invoice's number, " - " and the name when the
  // line draws on an advance.
  static QString TetelMegnevezes(const QString &AElolegSzamlaszam, const QString &AMegnevezes);
  // A line of the grid (data index) copied from the corrected invoice, not an own one.
  bool TetelIdegen(int ADataIndex) const;
  // The focused line as the detail panel shows it: caption and text.
  std::vector<std::pair<QString, QString>> TetelReszletek() const;

  // The sum of a column over the invoice's own lines.
  zef::Currency SumSajat(const char *AField) const;
  QString TetelFooterText() const;
  TSzamlaKedvezmenyLista &Kedvezmenyek() { return *FKedvezmenyek; }
  // Chooses or drops a row of the discount page as a click on its box does.
  void KedvezmenyValaszt(int ARow, bool AValue);
  void DiscountValt(bool AValue);
  QString KedvezmenyFooterText() const;
  // The invoice-discount and payment-method-discount limits; an empty text when allowed.
  QString SzamlaKedvezmenyHiba(zef::Currency AValue) const;
  QString FizmodKedvezmenyHiba() const;

  // A code the barcode reader received: the product's new line, as "Új tétel" adds it.
  void VonalkodBeolvasva(const QString &AVonalkod);
  // The year notice when the invoice is filed under a year not opened yet.
  void CheckEvUzenet();
  // The latest year of the firm's documents (0: not known); by default the main data
  // module's.
  static std::function<int()> &LegutobbiEv();
  void UpdateIbanVisible();
  // The marks of the tax numbers the invoice type needs (EU for type 2, the domestic one on
  // an incoming invoice otherwise).
  void UpdateEUAdoszamRequired();
  void SetCegBankszamlaFilter();
  void SetPenztarFilter();
  // The site whose cash desks an invoice offers (-1: all).
  static int PenztarTelephely(bool AKozpont, int AAktualis, int AKozpontID, int ASzamlaTelephely);
  // The partners of the invoice's direction (and the invoice's own partner).
  void UpdatePartnerLista();
  void LoadPartnerListak();
  void LoadUgyletek();
  void LoadAdomentessegiOkok();
  zef::Variant SorErtek(const char *AField) const;
  void FajtaElrendezes(bool ABejovo, bool AOnszamla);
  void UpdateSorSzabalyok();

  bool ReadOnlyRules() const { return FReadOnly; }
  bool CorrectingInvoice() const { return FIsCorrectingInvoice; }
  bool CloseQuery() override;

  zef::TzefDBEdit *ed_SZAMLASZAM, *ed_ADOSZAM, *ed_EUADOSZAM, *ce_ARFOLYAM, *me_KEDVEZMENY, *me_KEDVEZMENY_FIZMOD,
      *me_KAMATSZAZ, *ed_PARITAS_HELYE;
  zef::TzefDBEdit *ed_ADOAZONOSITO = nullptr;
  TRegisterDBComboBox *cb_PBANKSZAMLA = nullptr;
  QToolButton *btn_PCIM_FRISSIT = nullptr, *btn_BANKSZAMLA_FRISSIT = nullptr;
  TRegisterDBComboBox *cb_SZAMLATIPUS, *lcb_PARTNER_ID, *lcb_PCIM, *lcb_TELEPHELY, *lcb_BANKSZAMLASZAM, *cb_FIZMOD,
      *lcb_PENZTAR, *cb_PENZNEM, *lcb_Ugylet, *cb_PARITAS, *cb_KAMATMOD, *lcb_ADOMENTESSEGIOK, *cb_FORMATUM, *cb_NYELV1,
      *cb_NYELV2;
  // "Formátum:" and its popup (layout, first and second language, "Bezár").
  QToolButton *pe_FORMATUM = nullptr;
  QFrame *pnl_FORMATUM = nullptr;
  QPushButton *btn_CLOSEFORMATUM = nullptr;
  void FormatumMegnyitas();
  void UpdateFormatumText();
  TRegisterDBDateEdit *de_SZKELTE, *de_SZ_FIZHAT, *de_TELJIDO, *de_SZVT1, *de_SZVT2, *de_ELTEROAFATELJIDO;
  TRegisterDBCheckBox *chk_IBAN, *chk_HATAROZOTT, *chk_UTOLAGOS, *chk_FORDITOTT, *chk_ONSZAMLA, *chk_MAGAN,
      *chk_PENZFORGALMI, *chk_DISCOUNT_VISIBLE;
  QCheckBox *cb_AKTIV_FIZMODKEDV, *chk_DISCOUNT;
  TRegisterDBMemo *mm_MEGJEGYZES, *mm_FOOTER;
  QTabWidget *pc_TETELEK;
  zef::TzefGrid *tv_TETELEK = nullptr;
  QTableWidget *tv_KEDVEZMENYEK;
  QLabel *lbl_TETELEK_FOOTER, *lbl_KEDVEZMENYEK_FOOTER;
  QFrame *pnl_RESZLETEK = nullptr; // "  Részletes tétel adatok"
  QToolButton *btn_TETEL_INSERT, *btn_TETEL_APPEND, *btn_TETEL_DELETE, *btn_TETEL_EDIT;
  QPushButton *btn_PRINT;
  QPushButton *btn_CHECKBEJOVOSZAMLAYEAR = nullptr;
  QToolButton *btn_PARTNER_VALASZT, *btn_PARTNER_FRISSIT, *btn_EUADOSZAM, *btn_MEGJEGYZES, *btn_MEGJEGYZES_TOROL,
      *btn_FOOTER, *btn_FOOTER_TOROL, *btn_UGYLET, *btn_ARFOLYAM;
  QWidget *ts_EXPORT, *ts_MEGJEGYZES, *ts_PENZUGY;
  zef::TzefWedgeBarCodeReader *bc_VONALKOD = nullptr;

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override;
  void DoShow() override;

private:
  void BuildHeader(QWidget *APage);
  void BuildItems(QWidget *APage);
  void BuildPages();
  void Activate();
  void ApplyReadOnly();
  void UpdateFizmodControls();
  void UpdateArfolyamRequired();
  void PenznemValtozott();
  void BankszamlaValtozott();
  zef::Variant BankszamlaPenznem() const; // the chosen firm account's currency
  void PartnerValtozott();
  void UpdateKamat();
  void UpdateHatarozott();
  void UpdateMaganVisible();
  void UpdateForditottAfa();
  void RefreshTetelek();
  void RefreshReszletek();
  void FormatumBezaras();
  zef::Variant TetelErtek(int ADataIndex, const char *AField) const;
  void RefreshKedvezmenyek();
  void CheckBejovoSzamlaszam();
  void EditOrDeleteTetel(bool ADelete);
  void OpenTetel(bool AInsert);
  bool Closed() const;
  void EditSzamla();
  bool Lezaras(); // the closing of "Lezár"; true when the invoice was closed
  // Runs an item action; an invoice deleted by someone else closes the dialog.
  void ItemAction(const std::function<void()> &AAction);

  Tdm_SZAMLA *FDm = nullptr;
  std::unique_ptr<TSzamlaKedvezmenyLista> FKedvezmenyek;
  bool FIsFromProforma = false, FIsCorrectingInvoice = false, FNoCheckClose = false, FReadOnly = false;
  bool FStartedInsert = false;
  bool FKept = false;          // the dialog has committed on purpose (a preview, a failed close)
  bool FOldDeferCommit = false;
  zef::Currency FOldKedvezmeny;
  zef::Variant FOldTipus;     // the invoice type before the user's choice
  zef::Variant FSave_UgyletID; // the deal shown when the dialog opened
  zef::Variant FLastKelte;     // the issue date the year notice last looked at
  std::vector<QLabel *> FReszletLabels;
  bool FFormatumValtozott = false; // a choice was made in the open format popup
  bool FFormatumVar = false;       // a layout change waits for the partner
  bool FSzerkeszto = false;        // an editing dialog (not a view)
  std::unique_ptr<TDokkoltNezet> FDokkolt;
};
