#pragma once
// "Összeg megadása": the amount of an economic event before its lines are made — gross or
// net (each following the other by the event's VAT rate), the currency with its rate, the
// fulfilment date and, on the collection-code panel (Ctrl+F2), three collection codes for
// the net line or for every line.
#include "bl_konyveles.h"
#include "osszegmegadas.h"

#include "common/frm_ebasebuttondialog.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

class Tfrm_OSSZEGMEGADASA : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_OSSZEGMEGADASA(QWidget *AOwner = nullptr);

  // Shows the dialog modally with AData's date, currency, rate, VAT rate and nature; on OK
  // the amount, the date, currency and rate shown and the codes go back into AData.
  static bool Execute(Tbl_KONYVELES::TGazdEsemOsszegMegadas &AData);
  // The same on a dialog made by the caller (tests drive it before it is shown).
  bool Run(Tbl_KONYVELES::TGazdEsemOsszegMegadas &AData);
  void Prepare(const Tbl_KONYVELES::TGazdEsemOsszegMegadas &AData);
  void Store(Tbl_KONYVELES::TGazdEsemOsszegMegadas &AData) const;

  // The ledger decimals of a currency for a nature, and the day's rate (none: 1). By
  // default the database's and the common data module's; tests put their own in.
  static std::function<int(int APenznemID, int AFszJelleg)> &Tizedes();
  static std::function<std::optional<TRate>(int APenznemID, zef::TDateTime ADatum)> &NapiArfolyam();
  // The pickers behind the rate's button and the collection codes' buttons (also F2): the
  // exchange-rate register on the currency and day, the code register of a kind. True with
  // a choice. By default the common data module's and the register's; tests put their own in.
  static std::function<bool(int APenznemID, zef::TDateTime ADatum, zef::Variant &AArfolyam)> &ValasztArfolyam();
  static std::function<bool(zef::Variant &AGyujtokodID, int ATipus)> &ValasztGyujtokod();

  const TOsszegMegadas &Osszeg() const { return FOsszeg; }
  bool Expanded() const { return FExpanded; }
  void ToggleGyujtokod();
  // OK (also F10): closes when the input is complete, else says what is missing.
  void TryAccept();
  std::function<void(const QString &)> Message;

  QLineEdit *ce_BRUTTO, *ce_NETTO, *ce_ARFOLYAM;
  QComboBox *lcb_PENZNEM;
  QDateEdit *de_TELJIDO;
  QWidget *pnl_TELJIDO, *pnl_GYUJTOKOD;
  QComboBox *cb_MUNKASZAM, *cb_KOLTSEGHELY, *cb_KOLTSEGVISELO;
  QRadioButton *rb_OnlyNetto, *rb_ALLITEMS;
  QLabel *lb_Gyujtokod;
  QToolButton *btn_ARFOLYAM, *btn_MUNKASZAM, *btn_KOLTSEGHELY, *btn_KOLTSEGVISELO;
  QToolButton *img_Gyujtokod; // the panel's state (open: up, closed: down); a click toggles it

protected:
  void keyPressEvent(QKeyEvent *AEvent) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void CurrencySetup();
  void LoadRate();
  void PickRate();
  void PickGyujtokod(QComboBox *ACombo, int ATipus);
  void UpdateOk();
  void ShowAmounts(bool ABrutto, bool ANetto);
  TOsszegMegadas FOsszeg;
  int FFszJelleg = 0;
  bool FInCalc = false;
  bool FExpanded = false;
  QWidget *FFocused_Old = nullptr;
};
