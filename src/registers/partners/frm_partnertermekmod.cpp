/*
 * Edits one partner-product link: partner and product are picked from selector windows, while the
 * partner's own article number, EDI code and name are typed in. The constructor builds the
 * data-bound edits and then locks one side if the data module is in a one-partner or one-product
 * mode. Both pick buttons end in the shared Pick, which gets a key from the selector and hands it
 * to the data module's setter, so the dialog itself writes no field.
 */
#include "frm_partnertermekmod.h"

#include "dm_partnertermek.h"
#include "registers/registerwindowsetup.h"

#include "common/common_selector.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefuimodules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

using zef::Variant;

namespace {

// A one-partner or one-product window fixes that side: no button, no tab stop.
void fixSide(zef::TzefDBEdit *AEdit, QToolButton *AButton)
{
  AButton->hide();
  AButton->setEnabled(false);
  // NoFocus refuses mouse clicks as well as the Tab key, so the user cannot get into the edit to
  // type; its value stays visible.
  AEdit->setFocusPolicy(Qt::NoFocus);
}

} // namespace

Tfrm_PARTNERTERMEKMOD::Tfrm_PARTNERTERMEKMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_PARTNERTERMEKMOD"));
  setWindowTitle(QStringLiteral("Partner és termék összerendelés megadása"));
  auto *dm = qobject_cast<Tdm_PARTNERTERMEK *>(DBProperties()->DataModule());
  // With no data module the edits are still created, on a null source, and the layout is completed
  // before the early return further down.
  zef::TzefDataSource *src = dm ? dm->ds_PARTNERTERMEK : nullptr;
  ed_NEV = RegisterTextEdit(this, src, "NEV", 100);
  ed_TMEGNEVEZES = RegisterTextEdit(this, src, "TMEGNEVEZES", 60);
  ed_CIKKSZAM = RegisterTextEdit(this, src, "CIKKSZAM", 20);
  ed_EDIKOD = RegisterTextEdit(this, src, "EDIKOD", 20);
  ed_MEGNEVEZES = RegisterTextEdit(this, src, "MEGNEVEZES", 40);
  // The picker rows must come before the connects and fixSide, which use the buttons made here.
  QWidget *partner = RegisterPickerRow(this, ed_NEV, btn_PARTNER, QStringLiteral("btn_PARTNER"),
                               QStringLiteral("Partner választás a törzsből"));
  QWidget *termek = RegisterPickerRow(this, ed_TMEGNEVEZES, btn_TERMEK, QStringLiteral("btn_TERMEK"),
                              QStringLiteral("Termék választás a törzsből"));
  connect(btn_PARTNER, &QToolButton::clicked, this, [this] { PickPartner(); });
  connect(btn_TERMEK, &QToolButton::clicked, this, [this] { PickTermek(); });
  auto *heading = new QLabel(QStringLiteral("Partner termék adatok"), this);
  SetupRegisterDialog(*this, {{QStringLiteral("Partner:"), partner, QString()},
                              {QStringLiteral("Törzs termék:"), termek, QString()},
                              {QString(), heading, QString()},
                              {QStringLiteral("Cikkszám:"), ed_CIKKSZAM, QString()},
                              {QStringLiteral("EDI kód:"), ed_EDIKOD, QString()},
                              {QStringLiteral("Megnevezés:"), ed_MEGNEVEZES, QString()}});
  if (!dm)
    return;
  // The starting focus goes to the side still open, since the fixed edit no longer takes it: a
  // one-partner window starts on the product, a one-product window on the partner.
  switch (dm->GetMode()) {
  case Tdm_PARTNERTERMEK::TMode::ptmOnePartner:
    fixSide(ed_NEV, btn_PARTNER);
    DBProperties()->ActiveControl = ed_TMEGNEVEZES;
    break;
  case Tdm_PARTNERTERMEK::TMode::ptmOneTermek:
    fixSide(ed_TMEGNEVEZES, btn_TERMEK);
    DBProperties()->ActiveControl = ed_NEV;
    break;
  case Tdm_PARTNERTERMEK::TMode::ptmAll:
    break;
  }
}

void Tfrm_PARTNERTERMEKMOD::PickPartner()
{
  if (auto *dm = qobject_cast<Tdm_PARTNERTERMEK *>(DBProperties()->DataModule()))
    Pick(TKnowSelectorForm::ksfPartnerek, "PARTNER_ID", [dm](int AKey) { dm->SetPartner(AKey); });
}

void Tfrm_PARTNERTERMEKMOD::PickTermek()
{
  if (auto *dm = qobject_cast<Tdm_PARTNERTERMEK *>(DBProperties()->DataModule()))
    Pick(TKnowSelectorForm::ksfTermekek, "TERMEK_ID", [dm](int AKey) { dm->SetProduct(AKey); });
}

// Expects a data module of the right class: it is dereferenced here without a test, and both
// callers check it before calling. AKeyField names the field whose current value the selector is
// given to start from, and AWrite stores the chosen key.
void Tfrm_PARTNERTERMEKMOD::Pick(TKnowSelectorForm AForm, const char *AKeyField, const std::function<void(int)> &AWrite)
{
  auto *dm = qobject_cast<Tdm_PARTNERTERMEK *>(DBProperties()->DataModule());
  zef::TzefFiredacQuery &q = *dm->uds_PARTNERTERMEK();
  Variant key;
  bool modified = false;
  // A cancelled selector or a null key returns before the query is touched, so the row is not put
  // into edit mode for nothing.
  if (!TCommon_Selector::SelectForm(AForm, false, key, modified, q.FieldByName(QString::fromLatin1(AKeyField)).Value()) ||
      key.IsNull())
    return;
  // A row already being edited is left in that state, so entries made so far carry on in the same
  // edit.
  if (!q.IsEditing())
    q.Edit();
  // Picking the partner with key 42, for example, ends here as AWrite(42), which calls
  // SetPartner(42) on the data module.
  AWrite(key.AsInteger());
}
