#pragma once
// "Összeg megadása": one petty-cash voucher item — the business event, the gross amount,
// the invoice it settles, the text, the rates and, when the voucher's currency is not the
// book currency, the amount in the book currency. The arithmetic and the checks are
// static members, so they run without the dialog.
#include "common/frm_ebasedialog.h"

#include "zef/common/currency.h"
#include "zef/common/datetime.h"
#include "zef/common/variant.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

// What the invoice picker is opened with: invoicing off, the direction a receipt or
// payment settles, the voucher's partner when it is fixed (0: any).
struct THPSzamlaValasztas
{
  bool SzamlazasTiltva = true;
  bool KimenoHPhoz = false;
  bool BejovoHPhoz = false;
  int PartnerID = 0;
};

class Tfrm_INSERTHPTETEL : public Tfrm_EBASEDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_INSERTHPTETEL(QWidget *AOwner = nullptr);

  // The invoice list in picker mode: the chosen invoice's key, or 0 when nothing was
  // picked. Empty: the invoice pick is not part of this program (the button says so).
  static std::function<int(QWidget *AParent, const THPSzamlaValasztas &APresets)> &SzamlaPicker();
  // The exchange-rate register as a picker, on the voucher's date and the currency: true
  // and the rate in ARate when one was picked. Tests put their own in.
  static std::function<bool(int APenznemID, zef::TDateTime ADatum, zef::Variant &ARate)> &ArfolyamPicker();
  // The collection-code register as a picker of one kind (1 job number, 2 cost centre,
  // 3 cost bearer), starting on AValue; true and the key in AValue when one was chosen.
  static std::function<bool(zef::Variant &AValue, int ATipus)> &GyujtokodPicker();
  // Whether a business year is active in the main window (the collection codes need one).
  static std::function<bool()> &BusinessYearActive();

  // True when the user confirmed; the in/out values are changed only then.
  static bool Execute(zef::TDateTime ADatum, bool ABeveteli, bool AFixPartner, int AKeszletertekMod,
                      const zef::Variant &APartnerID, const zef::Variant &APenznemID,
                      const zef::Variant &ABasePenznemID, zef::Variant &AArfolyam, zef::Variant &ABaseArfolyam,
                      zef::Variant &AGazdEsemID, zef::Variant &AGazdEsem, zef::Variant &ASzamlaID,
                      zef::Variant &ASzamlaszam, zef::Variant &ASzamlaPenznemID, zef::Variant &ASzoveg,
                      zef::Currency &AOsszeg, zef::Currency &ABaseOsszeg, bool &AKerekitesTetelenkent,
                      zef::Variant &aGYKOD_Munkaszam, zef::Variant &aGYKOD_Koltseghely,
                      zef::Variant &aGYKOD_Koltsegviselo, bool &AGyujtokodToAll, int APenztarID = 0);

  // The base amount: same currency → the amount; no amount → 0; no base rate → the
  // amount; foreign to foreign → amount × rate / base rate; foreign to forint → amount ×
  // rate; forint to foreign → amount / base rate. Rounded to four decimals.
  static zef::Currency BaseOsszeg(int APenznemID, int ABasePenznemID, const zef::Variant &AOsszeg,
                                  const zef::Variant &AArfolyam, const zef::Variant &ABaseArfolyam);
  // The amount of a picked invoice in the voucher's currency, always positive.
  static zef::Currency SzamlaOsszeg(zef::Currency AFizetendo, int ASzamlaPenznemID, zef::Currency ASzamlaArfolyam,
                                    int APenznemID, zef::Currency AArfolyam);
  // The message of missing input ("Hiányos adat kitöltés!" and the lines), empty: fine.
  static QString Hibak(const zef::Variant &AGazdEsemID, const zef::Variant &AOsszeg, const zef::Variant &APenznemID,
                       const zef::Variant &AArfolyam, bool ABaseLathato, const zef::Variant &ABaseArfolyam,
                       const zef::Variant &ABaseOsszeg);
  // The rate a foreign payment leaves a FIFO (1) or weighted-average (2) desk at; ARate
  // when the desk values otherwise or the procedure has none.
  static zef::Variant KeszletArfolyam(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr,
                                      int AKeszletertekMod, int APenztarID, zef::Currency AOsszeg,
                                      const zef::Variant &ARate);

  QComboBox *pe_GAZDESEM;
  QLineEdit *be_SZAMLA;
  QPushButton *btn_SZAMLA;
  QLineEdit *ce_OSSZEG;
  QLabel *lcb_PENZNEM;
  QLineEdit *ce_ARFOLYAM;
  QCheckBox *cb_KEREKITES_TETELENKENT;
  QLineEdit *te_SZOVEG;
  QGroupBox *gb_BASE_DEVIZA;
  QLabel *lcb_BASE_PENZNEM;
  QLineEdit *ce_BASE_ARFOLYAM;
  QLineEdit *ce_BASE_OSSZEG;
  QPushButton *btn_OK;
  QPushButton *btn_CANCEL;
  QPushButton *btn_ARFOLYAM, *btn_BASE_ARFOLYAM; // "Árfolyam választás" (F2 in the editor)
  // The collection codes: the toggle "Gyűjtőkódok megadása", the three kinds and where they go.
  QLabel *img_GYUJTOKOD, *lb_GYUJTOKOD;
  QWidget *pnl_GYKOD;
  QComboBox *cb_MUNKASZAM, *cb_KOLTSEGHELY, *cb_KOLTSEGVISELO;
  QPushButton *btn_MUNKASZAM, *btn_KOLTSEGHELY, *btn_KOLTSEGVISELO;
  QRadioButton *rb_OnlyNetto, *rb_ALLITEMS;

  // State the dialog works with (the public properties of the item).
  zef::Variant SzamlaID, Szamlaszam, SzamlaPenznemID;
  bool FixPartner = false;
  zef::Variant PartnerID, PenznemID, BasePenznemID;
  int KeszletertekMod = 0;
  int PenztarID = 0;
  zef::TDateTime Datum;
  bool Beveteli = true;
  zef::Variant SelectedGazdEsemID() const;
  QString SelectedGazdEsem() const;

  // Recomputes the base amount from the editors.
  void BASE_OSSZEG_Szamol();
  // What the amount editor's change does: the base amount, then the stock rate.
  void OsszegChanged();
  // The invoice button.
  void SzamlaValasztas();
  // The OK button: the checks, then accept; false when it stays open.
  bool Rendben();
  // Fills the event box: current-account events for a partner voucher, the others for
  // any other; only events that debit cash for a receipt and credit it for a payment; the
  // event being changed (AModifiedID) always.
  void LoadGazdEsemek(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr, const zef::Variant &AUzletievID,
                      const zef::Variant &AModifiedID = zef::Variant::Null());
  // The firm's collection codes of each kind into the three boxes.
  void LoadGyujtokodok(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATr);
  // The collection-code panel open or closed; closing forgets the codes and goes back to
  // "Csak a nettóhoz". Only while a business year is active.
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool AValue);
  // The rate picker of the voucher's (ABase false) or the book currency's rate editor.
  void ArfolyamValasztas(bool ABase);
  // The picker of a collection-code box (kind 1, 2 or 3).
  void GyujtokodValasztas(int ATipus);
  // The chosen code of a kind (Null: none).
  zef::Variant Gyujtokod(int ATipus) const;

  static zef::Variant ReadCurrency(const QLineEdit *AEdit);
  static void WriteCurrency(QLineEdit *AEdit, const zef::Variant &AValue, int ADecimals = 2);

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  bool BaseLathato() const;
  QComboBox *GyujtokodBox(int ATipus) const;
  bool FArfolyamTiltott = false;
  bool FExpanded = false;
};
