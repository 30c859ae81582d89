#pragma once
// "Kiegyenlítés adatainak megadása": one settlement. Tfrm_KIEGYENLITESMOD works on the
// settlements of the invoice open in an invoice data module (partner and invoice fixed);
// Tfrm_KIEGYENLITESMODALL on Tdm_KIEGYENLITES, where the partner and the invoice are
// picked (the invoice among the unsettled ones, pro-forma invoices on request).
#include "common/frm_basedbpaneldialog.h"
#include "zef/common/variant.h"

class QCheckBox;
class Tdm_SZAMLA;
class QLineEdit;
class QPushButton;
class QWidget;
namespace zef {
class TzefDataSet;
class TzefDataSource;
} // namespace zef

class Tfrm_KIEGYENLITESMOD : public Tfrm_EBASEDBPANELDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_KIEGYENLITESMOD(QWidget *AOwner = nullptr);
  QLineEdit *be_PARTNER = nullptr;
  QLineEdit *be_SZAMLASZAM = nullptr;
  QPushButton *btn_PARTNER = nullptr, *btn_PARTNER_CLEAR = nullptr;
  QPushButton *btn_SZAMLA = nullptr, *btn_SZAMLA_CLEAR = nullptr;
  QPushButton *btn_ARFOLYAM = nullptr; // "Árfolyam frissítése az értéknap alapján"
  QWidget *ce_OSSZEG = nullptr, *cb_PENZNEM = nullptr, *ce_ARFOLYAM = nullptr;

  // A new settlement of the invoice current in ADm, in this dialog; true when it was saved.
  static bool Execute(QWidget *AParent, Tdm_SZAMLA &ADm);

  virtual void RefreshArfolyam();
  virtual zef::Variant GetErteknapArfolyam();
  virtual void SetPartner(int APartnerID);
  virtual void SetSzamla(int ASzamlaID);

protected:
  // Tfrm_KIEGYENLITESMODALL builds on its own data module.
  struct TAll {};
  explicit Tfrm_KIEGYENLITESMOD(QWidget *AOwner, TAll);
  virtual zef::TzefDataSet *Kiegyenlites() const;
  void Build(zef::TzefDataSource *ASource);
  // The amount editor follows the chosen currency; the rate is fixed for the home currency.
  void UpdatePenznem();
  virtual void ShowPartnerSzamla();
};

class Tdm_KIEGYENLITES;

class Tfrm_KIEGYENLITESMODALL : public Tfrm_KIEGYENLITESMOD
{
  Q_OBJECT
public:
  explicit Tfrm_KIEGYENLITESMODALL(QWidget *AOwner = nullptr);
  QCheckBox *chk_PROFORMA = nullptr; // "Proforma kiegyenlítés"

  zef::Variant GetErteknapArfolyam() override;
  // The invoice picker of unsettled invoices (of the partner when one is chosen).
  void PickSzamla();

protected:
  zef::TzefDataSet *Kiegyenlites() const override;
  void ShowPartnerSzamla() override;

private:
  Tdm_KIEGYENLITES *Module() const;
};
