#pragma once
// "Tétel adatainak megadása": one line of the invoice open in an invoice data module. The
// line's arithmetic runs in the module's field rules; the dialog adds the editors, the
// price list of the product, gross-to-net entry, the discount limit and which editors a
// line of a closed invoice, an advance or a correction leaves open.
#include "common/frm_basedbpagecontroldialog.h"
#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <functional>

#include <QPointer>
#include <memory>

enum class TKnowSelectorForm;
class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class Tdm_SZAMLA;
class TRegisterDBCheckBox;
class TRegisterDBComboBox;
class TRegisterDBMemo;
namespace zef {
class TzefDBEdit;
class TzefDBCurrencyEdit;
class TzefField;
} // namespace zef

class Tfrm_SZAMLATETELMOD : public Tfrm_EBASEDBPAGECONTROLDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_SZAMLATETELMOD(QWidget *AOwner = nullptr);
  ~Tfrm_SZAMLATETELMOD() override;

  // A new line (AInsert) or the current line of ADm in the dialog; true when it was saved.
  // The line is saved in the invoice transaction, which the invoice dialog ends.
  static bool Execute(QWidget *AParent, Tdm_SZAMLA &ADm, bool AInsert);
  // The same dialog, not yet shown (the line already appended or in edit).
  static std::unique_ptr<Tfrm_SZAMLATETELMOD> Create(QWidget *AParent, Tdm_SZAMLA &ADm, bool AInsert);

  // What the product picker gave: the product (Null: none) and whether the user changed
  // the product's data inside it.
  struct TTermekValasztas
  {
    zef::Variant TermekID;
    bool Modositva = false;
  };
  // The product picker starting on ADefault; by default the program's product picker.
  static std::function<TTermekValasztas(QWidget *, const zef::Variant &ADefault)> &TermekValasztas();

  // The ledger-account, collection-code and classification pickers writing AField (ATipus:
  // the collection code's kind): the registers' field pickers.
  static std::function<bool(QWidget *, TKnowSelectorForm, zef::TzefField &AField, int ATipus)> &KodValasztas();
  // The classification picker on the line's code, offering the codes valid on the issue date.
  void SelectBesorolasirend();

  // The article number typed (or, with AGomb, the picker button): the product found by its
  // number is taken, otherwise the picker opens on the found or the last product. True when
  // the user is sent on to the warehouse.
  bool SelectTermek(bool AGomb);
  // A warehouse is asked for (and its editor open) exactly for goods.
  void SetRaktarRequired(bool AValue);
  // The digest of the product's selectable prices (price and name of every row).
  QString GetTermekArakMD5() const;
  // Tells the user when the list of selectable prices (two or more) changed since last seen.
  void CheckTermekArak();
  // The line's product changed between goods and service.
  void SzolgaltatasChanged();

  // The item discount with the invoice's discounts it adds to ("+") kept within 100 %:
  // the largest value allowed for AValue.
  static bool KedvezmenyTulLepi(zef::Currency APlusz, zef::Currency AValue, zef::Currency &OJavitott);
  // Checks the typed item discount; an excess is told and corrected. True when it was
  // within the limit.
  bool ValidateKedvezmeny();
  // Ctrl+N in the sale-price editor: the typed value as gross becomes the net list price.
  void NettoFromBruttoAr();
  // The price list row chosen becomes the unit price.
  void SelectTermekAr(int ARow);
  bool CloseQuery() override;

  QLabel *lbl_MEGNEVEZES = nullptr, *lbl_MEGNEVEZES_IDEGEN = nullptr;
  zef::TzefDBEdit *be_CIKKSZAM, *ed_MEGNEVEZES, *ed_MEGNEVEZES_IDEGEN, *me_KEDVEZMENY, *spe_MENNYISEG, *ed_MEGRENDSZAM,
      *be_FKVSZ, *ed_NSULY, *ed_BSULY;
  zef::TzefDBCurrencyEdit *ce_SZAMLAOSSZEG, *pe_OSSZEG, *ce_NETTO, *ce_AFA, *ce_BRUTTO;
  QLineEdit *me_SZAMLAKEDV;
  QLineEdit *ed_MEEGYSALAP = nullptr;
  QToolButton *btn_TERMEKARAK, *btn_CIKKSZAM, *btn_FKVSZ, *btn_MUNKASZAM, *btn_KOLTSEGHELY, *btn_KOLTSEGVISELO,
      *btn_BESOROLASIREND;
  TRegisterDBMemo *m_MEGJEGYZES;
  TRegisterDBComboBox *cb_BESOROLASIREND_AZON = nullptr, *cb_BESOROLASIREND_MEGNEV = nullptr;
  TRegisterDBComboBox *lcb_RAKTAR, *lcb_MEEGYS, *cb_AFAKULCS, *cb_KADOZAS, *cb_MUNKASZAM, *cb_KOLTSEGHELY,
      *cb_KOLTSEGVISELO;
  TRegisterDBCheckBox *chk_KEDVEZMENY_ADHATO, *chb_KOZV_SZOLGALTATAS;
  bool ReadOnlyRules() const { return FReadOnly; }
  bool HelyesbitoTetel() const { return FHelyesbitoTetel; }

  // Whether the product picker opens by itself once the dialog is shown: the setting
  // "AutoSelectProduct", a new line without product, not of an advance invoice and not
  // drawing on an advance.
  bool AutoTermekValasztas() const;

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override;
  void showEvent(QShowEvent *AEvent) override;

private:
  void SetupAfterShow();
  bool FAfterShowDone = false;
  // The unit list limited to the line's product's units, and the base quantity shown.
  void RefreshMeegysegek();
  void RefreshBesorolas(); // the classification lists of the line's kind and date
  void ShowMennyisegAlap();
  std::vector<std::pair<zef::Variant, QString>> FMeegysegek;
  void BindSzamlaKedvezmeny();
  void ApplyRules();
  void SetAfakulcsHints(const std::vector<std::pair<zef::Variant, QString>> &AItems);
  // The default warehouse of a line of goods without one; true when the user should still
  // look at the choice (none found, or several to choose from).
  bool SetDefaultRaktar();
  Tdm_SZAMLA *FDm = nullptr;
  bool FHelyesbitoTetel = false;
  bool FReadOnly = false;
  bool FSelectTermek = false;   // a product is being written into the line
  bool FCikkszamFocus = false;  // the lookup itself moves the focus: leaving does not look up again
  QString FTakenCikkszam;
  QString FLastMD5;             // the selectable prices as last seen       // the article number of the product last taken
  int FRaktarDb = 0;            // warehouses offered
};
