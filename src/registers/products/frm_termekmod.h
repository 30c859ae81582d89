#pragma once
// "Termék adatainak megadása": one product of Tdm_TERMEK on four pages (main data,
// shipping, stock, bookkeeping). The record's rules are the data module's; the dialog adds
// the gross-to-net key (Ctrl+N in a net-price editor), the article-number input, the
// editors that depend on each other and the stock page's data use.
#include "common/frm_basedbpagecontroldialog.h"

#include "zef/common/variant.h"

#include <QPointer>
#include <functional>
#include <utility>
#include <vector>

enum class TKnowSelectorForm;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class Tdm_TERMEK;
class TRegisterDBCheckBox;
class TRegisterDBComboBox;

namespace zef {
class TzefDBCurrencyEdit;
class TzefDBEdit;
class TzefDBLookupCombobox;
class TzefField;
class TzefWedgeBarCodeReader;
} // namespace zef

class Tfrm_TERMEKMOD : public Tfrm_EBASEDBPAGECONTROLDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_TERMEKMOD(QWidget *AOwner = nullptr);
  ~Tfrm_TERMEKMOD() override;
  void Loaded() override;

  QWidget *ts_SZALLITMANY, *ts_KESZLET, *ts_KONYVELES, *ts_MENNYKEDV;
  zef::TzefDBEdit *ed_CIKKSZAM, *ed_MEGNEVEZES, *ed_SZAMLANEV, *ed_VONALKOD, *ed_FKVSZ, *ed_FKVSZ_KOLTSEG;
  zef::TzefDBCurrencyEdit *ed_FOGYAR, *ed_FOGYAR_BR, *ed_FOGYAR_2, *ed_FOGYAR_2_BR, *ed_BESZAR, *ed_BESZAR_BR,
      *ed_ELSZAR;
  zef::TzefDBEdit *ed_MEEGYS2_SZORZO, *ed_MEEGYS3_SZORZO;
  zef::TzefDBLookupCombobox *lcb_AFAKULCS_ID, *lcb_MEEGYS1_ID, *lcb_MEEGYS2_ID, *lcb_MEEGYS3_ID, *lcb_BESOROLASIREND;
  TRegisterDBComboBox *cb_KULONBOZETI_ADOZAS;
  TRegisterDBCheckBox *cb_SZOLGALTATAS, *cb_KOZV_SZOLGALTATAS;
  QPushButton *btn_NYELV, *btn_RAKLAP;
  // The pickers beside their editors (F2 in the editor presses them) and the clearing button
  // of the classification code (Del).
  QToolButton *btn_BESOROLASIREND, *btn_BESOROLASIREND_TORLES, *btn_FKVSZ, *btn_FKVSZ_KOLTSEG, *btn_MUNKASZAM,
      *btn_KOLTSEGHELY, *btn_KOLTSEGVISELO;
  zef::TzefDBLookupCombobox *lcb_MUNKASZAM, *lcb_KOLTSEGHELY, *lcb_KOLTSEGVISELO;
  QLabel *lbl_KESZLET;
  // Codes framed by "!" go into VONALKOD; listening outside view mode.
  zef::TzefWedgeBarCodeReader *bc_VONALKOD = nullptr;

  // Whether the dialog holds the module's stock data open.
  bool KeszletActive() const { return FKeszletActive; }
  void SetKeszletActive(bool AValue);
  // The dependent editors' states again from the record.
  void RefreshStates();

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  QPointer<Tdm_TERMEK> FDM;
  std::vector<std::pair<QString, std::function<void(zef::TzefField &)>>> FPrevious;
  bool FKeszletActive = false;
  bool GrossToNet(QWidget *AEditor);
  // The register picker AForm writing AField (ATipus: a collection code's kind).
  void Pick(TKnowSelectorForm AForm, const char *AField, int ATipus = 0);
  void ClearField(const char *AField);
  void FilterBesorolasirend();
};
