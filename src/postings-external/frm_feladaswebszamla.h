#pragma once
// The online invoicing service's CSV posting wizard: the file, the direction of its
// invoices, the cash journal of cash invoices, the VAT summary and the description.
#include "frm_feladaskulso.h"
#include "webszamlafeladas.h"

#include "posting/frm_feladas.h"

class QLineEdit;
class QRadioButton;

class Tfrm_FELADASWEBSZAMLA : public Tfrm_Feladas
{
  Q_OBJECT
public:
  explicit Tfrm_FELADASWEBSZAMLA(QWidget *AOwner = nullptr, zef::TzefDatabaseController *AController = nullptr);

  TFeladasFajlSor be_CSVPATH;
  QRadioButton *rb_VEVO, *rb_SZALLITO;
  QCheckBox *cb_KPSZAMLAK_KULON, *cb_AFAOSSZESEN;
  QLabel *lb_NAPLOK_KP;
  QComboBox *cb_NAPLOK_KP;
  QLineEdit *ed_MEGNEVEZES;
  TFeladasFajlKerdes FajlKerdes;
  TWebSzamlaFeladas *WebFeladas() const { return static_cast<TWebSzamlaFeladas *>(FokonyviFeladas()); }

  void CheckRequiredFeladasParams(QStringList &AErrors) override;
  void ValidateFeladasParams() override;
  std::unique_ptr<TCustomFokonyviFeladas> GetFeladasClass() override;
  void AddNaploItem(zef::TzefDataSet &ADataSet) override;
  void ReloadNaplok() override;
  void LoadNaplok() override;

private:
  void KpChanged();
};
