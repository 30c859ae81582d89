/*
 * Implements the dialog for one settlement in two variants that share the same form.
 * Tfrm_KIEGYENLITESMOD works on the settlements of an open invoice in Tdm_SZAMLA, where partner
 * and invoice are fixed; Tfrm_KIEGYENLITESMODALL works on Tdm_KIEGYENLITES and lets both be
 * picked. Build creates the fields and connects the buttons, Kiegyenlites supplies the data set
 * they write to, and ShowPartnerSzamla and UpdatePenznem bring the read-only texts and the
 * exchange rate controls in line after a change. Picked values go into the data set first, and the
 * texts are then read back from the data module.
 */
#include "frm_kiegyenlitesmod.h"

#include "dm_kiegyenlites.h"
#include "dm_szamla.h"

#include "common/common_selector.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

using zef::Variant;

namespace {
// Hands the three new controls back through the pointer references; the row widget owns them, and
// AParent owns the row. AName forms the object names: PARTNER gives be_PARTNER, btn_PARTNER and
// btn_PARTNER_CLEAR.
QWidget *pickerRow(QWidget *AParent, QLineEdit *&AEdit, QPushButton *&APick, QPushButton *&AClear, const char *AName)
{
  auto *row = new QWidget(AParent);
  auto *l = new QHBoxLayout(row);
  l->setContentsMargins(0, 0, 0, 0);
  AEdit = new QLineEdit(row);
  AEdit->setReadOnly(true);
  AEdit->setObjectName(QStringLiteral("be_") + QString::fromLatin1(AName));
  APick = new QPushButton(QStringLiteral("..."), row);
  APick->setObjectName(QStringLiteral("btn_") + QString::fromLatin1(AName));
  AClear = new QPushButton(QStringLiteral("X"), row);
  AClear->setObjectName(QStringLiteral("btn_") + QString::fromLatin1(AName) + QStringLiteral("_CLEAR"));
  // The two buttons stay small; the edit takes the width.
  for (QPushButton *b : {APick, AClear})
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 16);
  l->addWidget(AEdit, 1);
  l->addWidget(APick);
  l->addWidget(AClear);
  return row;
}

// Null and empty both become 0, which PickSzamla takes as no partner.
int intValue(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() ? 0 : AValue.AsInteger(); }
} // namespace

Tfrm_KIEGYENLITESMOD::Tfrm_KIEGYENLITESMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_KIEGYENLITESMOD"));
  auto *dm = qobject_cast<Tdm_SZAMLA *>(DBProperties()->DataModule());
  Build(dm ? dm->ds_KIEGYENLITESEK : nullptr);
  // The settlement belongs to the open invoice.
  for (QWidget *w : {static_cast<QWidget *>(btn_PARTNER), static_cast<QWidget *>(btn_PARTNER_CLEAR),
                     static_cast<QWidget *>(btn_SZAMLA), static_cast<QWidget *>(btn_SZAMLA_CLEAR)})
    w->setEnabled(false);
  ShowPartnerSzamla();
  UpdatePenznem();
}

// Leaves the form unbuilt: the derived constructor calls Build itself with the data source of its
// own module, which is of a different class than the Tdm_SZAMLA used above.
Tfrm_KIEGYENLITESMOD::Tfrm_KIEGYENLITESMOD(QWidget *AOwner, TAll) : Tfrm_EBASEDBPANELDIALOG(AOwner) {}

void Tfrm_KIEGYENLITESMOD::Build(zef::TzefDataSource *ASource)
{
  setWindowTitle(QStringLiteral("Kiegyenlítés adatainak megadása"));
  const std::vector<QWidget *> w = SetupRegisterForm(
      *this, ASource,
      {FormEdit("DATUM", QStringLiteral("Értéknap:")), FormCheck("ATUTALAS", QStringLiteral("Átutalás")),
       FormEdit("OSSZEG", QStringLiteral("Összeg:")),
       FormComboSQL("PENZNEM_ID", QStringLiteral("Deviza:"),
                    QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by PENZNEM_ID")),
       FormEdit("ARFOLYAM", QStringLiteral("Árfolyam:")),
       FormComboSQL("CEGBANKSZAMLA_ID", QStringLiteral("Bankszámlaszám:"),
                    QStringLiteral("select B.CEGBANKSZAMLA_ID, B.BANKSZAMLASZAM_GIRO || ' ' || coalesce(PN.DEVIZANEM, "
                                   "'') from CEGBANKSZAMLAK B left join PENZNEMEK PN on PN.PENZNEM_ID = B.PENZNEM_ID "
                                   "where B.CEG_ID = :CURRENT_CEG_ID order by B.BANKSZAMLASZAM_GIRO"),
                    true),
       FormEdit("BANKTRANAZON", QStringLiteral("Banki tranzakció azonosító:"), 60),
       FormMemo("MEGJEGYZES", QStringLiteral("Megjegyzés:"))},
      480);
  // The indexes follow the order of the field list above: DATUM is 0, ATUTALAS 1, OSSZEG 2,
  // PENZNEM_ID 3 and ARFOLYAM 4. Adding or moving a field before ARFOLYAM means changing them here
  // too.
  ce_OSSZEG = w[2];
  cb_PENZNEM = w[3];
  ce_ARFOLYAM = w[4];
  if (auto *cb = qobject_cast<TRegisterDBComboBox *>(cb_PENZNEM))
    cb->OnChosen = [this](int) { UpdatePenznem(); };
  btn_ARFOLYAM = new QPushButton(QStringLiteral("Árfolyam frissítése az értéknap alapján"), pnl_DBDIALOG);
  btn_ARFOLYAM->setObjectName(QStringLiteral("btn_ARFOLYAM"));
  connect(btn_ARFOLYAM, &QPushButton::clicked, this, [this] { RefreshArfolyam(); });
  if (auto *form = qobject_cast<QFormLayout *>(pnl_DBDIALOG->layout())) {
    form->insertRow(0, QStringLiteral("Partner:"), pickerRow(pnl_DBDIALOG, be_PARTNER, btn_PARTNER, btn_PARTNER_CLEAR, "PARTNER"));
    form->insertRow(1, QStringLiteral("Számla:"),
                    pickerRow(pnl_DBDIALOG, be_SZAMLASZAM, btn_SZAMLA, btn_SZAMLA_CLEAR, "SZAMLASZAM"));
    int row = 0;
    QFormLayout::ItemRole role;
    // The position is asked for after the partner and invoice rows went in at 0 and 1, since they
    // shift the fields below by two; the button then lands directly under the exchange rate.
    form->getWidgetPosition(ce_ARFOLYAM, &row, &role);
    form->insertRow(row + 1, QString(), btn_ARFOLYAM);
  }
  connect(btn_PARTNER, &QPushButton::clicked, this, [this] {
    Variant chosen;
    bool modified = false;
    if (TCommon_Selector::SelectForm(TKnowSelectorForm::ksfPartnerek, false, chosen, modified))
      SetPartner(intValue(chosen));
  });
  connect(btn_PARTNER_CLEAR, &QPushButton::clicked, this, [this] {
    // Clears the field if the row is already being edited and does not start an edit itself,
    // unlike SetPartner; the texts are refreshed either way.
    if (zef::TzefDataSet *k = Kiegyenlites(); k && k->IsEditing())
      k->FieldByName(QStringLiteral("PARTNER_ID")).Clear();
    ShowPartnerSzamla();
  });
  connect(btn_SZAMLA_CLEAR, &QPushButton::clicked, this, [this] {
    if (zef::TzefDataSet *k = Kiegyenlites(); k && k->IsEditing())
      k->FieldByName(QStringLiteral("SZAMLA_ID")).Clear();
    ShowPartnerSzamla();
  });
}

zef::TzefDataSet *Tfrm_KIEGYENLITESMOD::Kiegyenlites() const
{
  auto *dm = qobject_cast<Tdm_SZAMLA *>(DBProperties()->DataModule());
  return dm ? dm->uds_KIEGYENLITESEK() : nullptr;
}

void Tfrm_KIEGYENLITESMOD::ShowPartnerSzamla()
{
  auto *dm = qobject_cast<Tdm_SZAMLA *>(DBProperties()->DataModule());
  if (!dm || !dm->uds_Szamla()->Active() || dm->uds_Szamla()->IsEmpty())
    return;
  be_PARTNER->setText(dm->uds_Szamla()->FieldByName(QStringLiteral("NEV")).AsString());
  be_SZAMLASZAM->setText(dm->uds_Szamla()->FieldByName(QStringLiteral("SZAMLASZAM")).AsString());
}

void Tfrm_KIEGYENLITESMOD::UpdatePenznem()
{
  zef::TzefDataSet *k = Kiegyenlites();
  // Currency id 1 locks the exchange rate: the field is read-only and the refresh button disabled.
  // An id of 2 unlocks both, and so does an unset currency, which intValue turns into 0. A missing
  // or closed data set is handled like id 1.
  const bool hazai = !k || !k->Active() || intValue(k->FieldByName(QStringLiteral("PENZNEM_ID")).Value()) == 1;
  if (auto *e = qobject_cast<zef::TzefDBEdit *>(ce_ARFOLYAM))
    e->setReadOnly(hazai);
  btn_ARFOLYAM->setEnabled(!hazai);
}

Variant Tfrm_KIEGYENLITESMOD::GetErteknapArfolyam()
{
  auto *dm = qobject_cast<Tdm_SZAMLA *>(DBProperties()->DataModule());
  zef::TzefDataSet *k = Kiegyenlites();
  if (!dm || !k)
    return Variant::Null();
  // A settlement without a value date takes the rate of the module's current day.
  const zef::TzefField &d = k->FieldByName(QStringLiteral("DATUM"));
  return Tdm_KIEGYENLITES::Arfolyam(dm->uds_KIEGYENLITESEK()->Controller(), dm->tr_SZAMLA(), k->FieldByName(QStringLiteral("PENZNEM_ID")).Value(),
                                    d.IsNull() ? dm->Today() : d.AsDateTime());
}

void Tfrm_KIEGYENLITESMOD::RefreshArfolyam()
{
  zef::TzefDataSet *k = Kiegyenlites();
  const Variant a = GetErteknapArfolyam();
  // When no rate is found, the field keeps its value and the row is not put into edit state for
  // nothing.
  if (!k || a.IsNull())
    return;
  if (!k->IsEditing())
    k->Edit();
  k->FieldByName(QStringLiteral("ARFOLYAM")).SetValue(a);
}

void Tfrm_KIEGYENLITESMOD::SetPartner(int APartnerID)
{
  zef::TzefDataSet *k = Kiegyenlites();
  if (!k)
    return;
  if (!k->IsEditing())
    k->Edit();
  k->FieldByName(QStringLiteral("PARTNER_ID")).SetAsInteger(APartnerID);
  ShowPartnerSzamla();
}

void Tfrm_KIEGYENLITESMOD::SetSzamla(int ASzamlaID)
{
  zef::TzefDataSet *k = Kiegyenlites();
  if (!k)
    return;
  if (!k->IsEditing())
    k->Edit();
  k->FieldByName(QStringLiteral("SZAMLA_ID")).SetAsInteger(ASzamlaID);
  ShowPartnerSzamla();
  UpdatePenznem();
}

bool Tfrm_KIEGYENLITESMOD::Execute(QWidget *AParent, Tdm_SZAMLA &ADm)
{
  zef::TzefDataSet *h = ADm.uds_Szamla();
  if (!h->Active() || h->IsEmpty())
    return false;
  zef::TzefDataSet *k = ADm.uds_KIEGYENLITESEK();
  if (!k->Active())
    k->Open();
  // The new row is appended before the dialog exists, because the dialog's constructor already
  // reads the currency from it and SetStartingDBState is given its state.
  k->Append();
  std::unique_ptr<Tfrm_KIEGYENLITESMOD> d;
  try {
    // Hands the invoice module to the dialog under construction, whose constructor looks for it
    // through DBProperties. If creation fails, the pointer is reset so that a later window does
    // not get this module, and the appended row is cancelled before the exception goes on.
    zef::ZefuiNextDataModule = &ADm;
    d = Tfrm_EBASEDBPANELDIALOG::CreateDialog<Tfrm_KIEGYENLITESMOD>(AParent, zef::TzefuiDialogMode::dmEdit);
    if (auto *props = d->ZEFPropertiesAs<zef::TzefuiDBDialogProperties>()) {
      props->_AddDataSet(k);
      props->SetStartingDBState(k->State());
    }
  } catch (...) {
    zef::ZefuiNextDataModule = nullptr;
    k->Cancel();
    throw;
  }
  const bool ok = d->exec() == QDialog::Accepted;
  // A row still being edited when the dialog closes is dropped, so the invoice module is not left
  // with a half-entered settlement.
  if (k->IsEditing())
    k->Cancel();
  return ok;
}

// ---------------------------------------------------------------------------------------

Tfrm_KIEGYENLITESMODALL::Tfrm_KIEGYENLITESMODALL(QWidget *AOwner) : Tfrm_KIEGYENLITESMOD(AOwner, TAll{})
{
  setObjectName(QStringLiteral("frm_KIEGYENLITESMODALL"));
  Tdm_KIEGYENLITES *dm = Module();
  // Build has to run before the check box is inserted: row 2 is the place right after the partner
  // and invoice rows that it puts in.
  Build(dm ? dm->ds_KIEGYENLITESEK : nullptr);
  chk_PROFORMA = new QCheckBox(QStringLiteral("Proforma kiegyenlítés"), pnl_DBDIALOG);
  chk_PROFORMA->setObjectName(QStringLiteral("chk_PROFORMA"));
  if (auto *form = qobject_cast<QFormLayout *>(pnl_DBDIALOG->layout()))
    form->insertRow(2, QString(), chk_PROFORMA);
  // Pro-forma invoices are settled only on the outgoing side.
  chk_PROFORMA->setVisible(!dm || dm->FIrany == -1);
  // Set before the signal is connected, so showing the choice held by the module does not write it
  // back; later toggles go to the module.
  chk_PROFORMA->setChecked(dm && dm->FProformaCheck);
  connect(chk_PROFORMA, &QCheckBox::toggled, this, [this](bool AOn) {
    if (Tdm_KIEGYENLITES *m = Module())
      m->FProformaCheck = AOn;
  });
  connect(btn_SZAMLA, &QPushButton::clicked, this, [this] { PickSzamla(); });
  ShowPartnerSzamla();
  UpdatePenznem();
}

Tdm_KIEGYENLITES *Tfrm_KIEGYENLITESMODALL::Module() const
{
  return qobject_cast<Tdm_KIEGYENLITES *>(DBProperties()->DataModule());
}

zef::TzefDataSet *Tfrm_KIEGYENLITESMODALL::Kiegyenlites() const
{
  Tdm_KIEGYENLITES *dm = Module();
  return dm ? dm->uds_KIEGYENLITESEK() : nullptr;
}

void Tfrm_KIEGYENLITESMODALL::ShowPartnerSzamla()
{
  Tdm_KIEGYENLITES *dm = Module();
  if (!dm)
    return;
  be_PARTNER->setText(dm->PartnerNev());
  be_SZAMLASZAM->setText(dm->SzamlaInfo("SZAMLASZAM").IsNull() ? QString() : dm->SzamlaInfo("SZAMLASZAM").AsString());
}

Variant Tfrm_KIEGYENLITESMODALL::GetErteknapArfolyam()
{
  Tdm_KIEGYENLITES *dm = Module();
  zef::TzefDataSet *k = Kiegyenlites();
  if (!dm || !k)
    return Variant::Null();
  const zef::TzefField &d = k->FieldByName(QStringLiteral("DATUM"));
  return dm->Arfolyam(k->FieldByName(QStringLiteral("PENZNEM_ID")).Value(), d.IsNull() ? dm->Ma() : d.AsDateTime());
}

void Tfrm_KIEGYENLITESMODALL::PickSzamla()
{
  Tdm_KIEGYENLITES *dm = Module();
  zef::TzefDataSet *k = Kiegyenlites();
  if (!dm || !k)
    return;
  TSzamlaCreateParams p;
  p.Kiegyenlitetlen = true;
  // The direction is checked again because the box is merely hidden on the incoming side and may
  // still be checked; there the class stays scSzamla.
  p.SzamlaClass = chk_PROFORMA->isChecked() && dm->FIrany == -1 ? TSzamlaClass::scProforma : TSzamlaClass::scSzamla;
  p.Bejovo = dm->FIrany == 1;
  const int partner = intValue(k->FieldByName(QStringLiteral("PARTNER_ID")).Value());
  p.PartnerID = partner > 0 ? partner : 0;
  SzamlaCreateParams = p;
  Variant chosen;
  bool modified = false;
  // Direction -1 with the box checked opens ksfProformaszamla, direction 1 opens ksfSzamlaBe, and
  // -1 unchecked opens ksfSzamlak. The form has to agree with the class and direction already
  // placed in the global parameters.
  const TKnowSelectorForm form = p.SzamlaClass == TSzamlaClass::scProforma ? TKnowSelectorForm::ksfProformaszamla
                                 : p.Bejovo                                ? TKnowSelectorForm::ksfSzamlaBe
                                                                           : TKnowSelectorForm::ksfSzamlak;
  const bool ok = TCommon_Selector::SelectForm(form, false, chosen, modified);
  SzamlaCreateParams = TSzamlaCreateParams(); // not used when the picker did not open
  if (ok)
    SetSzamla(intValue(chosen));
}
