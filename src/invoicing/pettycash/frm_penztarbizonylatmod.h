#pragma once
// "Pénztárbizonylat adatainak megadása": the editor of the voucher module's current
// voucher — header, counterparty, items entered one after the other through the item
// dialog, the checks before storing, storing, closing, printing and moving to the other
// vouchers of the list.
#include "common/frm_basedbpaneldialog.h"

#include "hpbizonylatellenorzes.h"

#include "common/common_selector.h"

#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/variant.h"
#include "zef/database/zefdataset.h"

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStringListModel;
class Tdm_PENZTARBIZONYLAT;
class TRegisterDBComboBox;

namespace zef {
class TzefGrid;
class TzefFieldChange;
} // namespace zef

// One item as the item dialog gives it back.
struct THPTetelBevitel
{
  zef::Variant GazdEsemID, GazdEsem, SzamlaID, Szamlaszam, SzamlaPenznemID, Szoveg;
  zef::Variant Arfolyam, BaseArfolyam;
  zef::Currency Osszeg, BaseOsszeg;
  bool KerekitesTetelenkent = false;
  zef::Variant Munkaszam, Koltseghely, Koltsegviselo;
  bool GyujtokodToAll = false;
};

// What the item dialog is opened with.
struct THPTetelKeres
{
  zef::TDateTime Datum;
  bool Beveteli = true, FixPartner = false;
  int KeszletertekMod = 0, PenztarID = 0;
  zef::Variant PartnerID, PenznemID, BasePenznemID;
};

class Tfrm_PENZTARBIZONYLATMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_PENZTARBIZONYLATMOD(QWidget *AOwner = nullptr);
  ~Tfrm_PENZTARBIZONYLATMOD() override;

  // The item dialog: true when confirmed. By default the item dialog of this program;
  // tests put their own in. AItem holds the starting values.
  static std::function<bool(QWidget *, const THPTetelKeres &, THPTetelBevitel &AItem)> &ItemDialog();

  // The record picker of the counterparty and authoriser boxes: true when a record was
  // chosen (APicked its key; AModified when records were changed in the picker). By
  // default the program's record picker; tests put their own in.
  static std::function<bool(TKnowSelectorForm, const zef::Variant &ADefault, zef::Variant &APicked,
                            bool &AModified)> &RecordPicker();
  // The sites the user has rights on in a firm (empty: no row for the firm, so every
  // site). By default the user's rights; tests put their own in.
  static std::function<std::vector<int>(int ACegID)> &UserTelephelyek();

  Tdm_PENZTARBIZONYLAT *Module() const { return FDm; }
  const THPBizonylatEllenorzes &Ellenorzes() const { return *FEllenorzes; }
  bool Editable() const { return FEditable; }
  bool Closable() const { return FClosable; }
  // Sealed: closed on a desk that keeps strict accounts.
  bool Sealed() const;

  // The commands (also the actions' handlers).
  bool NewTetel();       // one item; false when the item dialog was cancelled
  void NewTetelLoop();   // items one after the other until the item dialog is cancelled
  void DelTetel();
  bool EditTetel();      // the focused item again through the item dialog
  bool OkAnd();          // "Rögzít": checks, question, stores; false when it stayed
  bool OkAndClose();     // "Rögzít és BEZÁR"
  bool OkAndNew();       // "Rögzít és ÚJ"
  bool Lezar();          // "Lezár"
  void LezarAndNew();    // "Lezár és ÚJ"
  void Nyomtat();        // "Nyomtat"
  void NewBizonylat();
  // The framework's post (a close that stores): the editor's checks, then stored and
  // committed; a sealed voucher is left as it is.
  bool PostData() override;
  // The settlement numbers offered: not deleted, of the firm, not written off while
  // "A még nem kivezetett bizonylatszámok" is ticked, of the firm's current year when
  // AAktualisEv.
  void LoadHPElszamBizszamok(bool AAktualisEv);
  zef::Variant SelectedHPElszamBizszamID() const;
  // "Választ": the chosen number onto the voucher, stored and read back.
  void ValasztHPElszamBizszam();
  // "Választás a törzsből" of the name box: a person (kind 1) or partner (kind 2) from its
  // register, its key and name onto the voucher; false when nothing was chosen.
  bool ValasztasTorzsbol();
  // The counterparties the name box offers: the voucher kind's persons, partners
  // (customers for a receipt, suppliers for a payment), bank accounts or desks.
  void LoadHPTipus();
  QStringList HPTipusNevek() const;
  // A name of the list typed or chosen: its key goes onto the voucher (the kind's key
  // column); false when the name is not one of the list's.
  bool NevValasztva(const QString &ANev);
  // "Választás a törzsből" of the authoriser box: a person onto UTALVANYOZO_ID.
  bool UtalvanyozoValasztas();
  // Entering the item grid: with no items yet and the header filled, the items are
  // entered one after the other at once.
  void EnterTetelek();
  // The navigator: 0 first, 1 prior, 2 next, 3 last.
  void Navigate(int AWhere);
  // Reads the current voucher's state into the editor: editability and the baseline of
  // the balance check (the editor calls it whenever it comes to another voucher).
  void VoucherChanged();

  QLabel *lb_IRANY = nullptr;
  QLabel *lb_DEVIZA = nullptr;
  zef::TzefGrid *gr_TETELEK = nullptr;
  QAction *a_NEWTETEL, *a_EDITTETEL, *a_DELTETEL, *a_OK_AND, *a_OK_AND_NEW, *a_LEZAR, *a_LEZAR_AND_NEW, *a_NYOMTAT;
  QPushButton *btn_OK_AND_CLOSE = nullptr;
  QCheckBox *chk_ELSZAMOLAS = nullptr;
  QComboBox *cb_HPELSZAMBIZSZAM = nullptr;
  QCheckBox *chk_AKTUALISEV = nullptr;
  QCheckBox *chk_KIVEZETETLEN = nullptr; // only numbers not written off (on by default)
  QWidget *pnl_FEJ = nullptr;
  QPushButton *btn_TORZSBOL = nullptr;  // beside the name box
  QLineEdit *ed_UTALVANYOZO = nullptr;  // the authoriser's name
  QLineEdit *ed_KIALLITO = nullptr;     // the issuer's name, never editable
  QPushButton *btn_UTALVANYOZO = nullptr;
  QAction *a_TORZSBOL = nullptr;        // F2
  TRegisterDBComboBox *cb_TELEPHELY = nullptr, *cb_PENZTAR = nullptr;
  QWidget *gb_TETELEK = nullptr;
  QWidget *pnl_BAR = nullptr;            // the store, close, print and navigator buttons         // the items' box, framed green while it has the focus
  // The sites offered (in the edit mode those of the user's rights) and the desks of the
  // voucher's site.
  void LoadTelephelyek();
  void FilterPenztarak();

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void StoreStep();
  void ShowUtalvanyozo();
  void SaveStep();
  // The voucher's field rules: cash desk, direction, recorded afterwards, kind and date.
  void OnField(const QString &AField, const zef::Variant &AOld, const zef::Variant &ANew);
  void Utolagos(bool AValue);
  void ApplyTipus(bool AClearKeys);
  // The item dialog for the voucher's desk with AItem's starting values; true when an item
  // was confirmed with an event (then inserted).
  bool RunItemDialog(THPTetelBevitel &AItem, const std::function<void()> &ABeforeInsert);
  void DeleteFocusedTetel();
  void SetEditability(bool AEditable, bool AClosable);
  void UpdateControls();
  zef::Variant Field(const char *AName) const;
  int IntField(const char *AName, int ADefault) const;
  zef::Variant Rate(int APenznemID) const;

  Tdm_PENZTARBIZONYLAT *FDm = nullptr;
  std::unique_ptr<THPBizonylatEllenorzes> FEllenorzes;
  zef::TzefDataSet::Notify FOldAfterScroll;
  std::function<void()> FOldChangeIranyCaption, FOldChangeTipus;
  bool FEditable = true, FClosable = true;
  bool FInNavigate = false;
  bool FInTetelLoop = false;
  bool FTetelekFokusz = false;
  int FTelephelyDarab = 0;
  QStringListModel *FNevModel = nullptr;
  std::vector<std::pair<int, QString>> FHPTipus;
  std::vector<QWidget *> FEditors;
  std::unique_ptr<zef::TzefFieldChange> FFieldChange;
};
