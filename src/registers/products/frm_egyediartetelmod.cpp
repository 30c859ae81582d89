/*
 * Edits one item of a special-price list, or replaces it with a batch of items for many products.
 * The price, percentage and minimum editors are bound to the item dataset of the data module,
 * while the product's own data is plain text that RefreshTermekInfo() fills in. Picking one
 * product goes through SetTermek(), which writes the key into the pending row; picking several
 * goes through AddMany(), which gives that row up and lets the data module insert the items. The
 * kind of the list decides whether this dialog has its own transaction and whether a minimum
 * quantity is asked for.
 */
#include "frm_egyediartetelmod.h"

#include "dm_egyediar.h"
#include "dm_termek.h"
#include "registers/registerwindowsetup.h"

#include "common/common_selector.h"
#include "common/firmconfig.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefcurrencyedit.h"
#include "zef/ui/zefdbedit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QToolButton>

using zef::Currency;
using zef::Variant;

namespace {

// Text made of spaces only counts as blank too.
bool blank(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() || AValue.AsString().trimmed().isEmpty(); }

QLineEdit *infoEdit(QWidget *AParent, const char *AName)
{
  auto *ed = new QLineEdit(AParent);
  ed->setObjectName(QStringLiteral("ed_") + QString::fromLatin1(AName));
  ed->setReadOnly(true);
  // Without focus the field is skipped by Tab, so the keyboard moves only through what can be
  // changed.
  ed->setFocusPolicy(Qt::NoFocus);
  return ed;
}

QWidget *rowOf(QWidget *AParent, std::initializer_list<QWidget *> AWidgets)
{
  auto *w = new QWidget(AParent);
  auto *h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  for (QWidget *c : AWidgets) {
    // The widgets are created under another parent and move into the row's container here; the
    // stretch at the end keeps them packed to the left.
    c->setParent(w);
    h->addWidget(c);
  }
  h->addStretch(1);
  return w;
}

} // namespace

Tfrm_EGYEDIARTETELMOD::Tfrm_EGYEDIARTETELMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_EGYEDIARTETELMOD"));
  setWindowTitle(QStringLiteral("Akció tétel adatainak megadása"));
  Tdm_EGYEDIAR *dm = DataModule();
  zef::TzefDataSource *src = dm ? dm->ds_EgyediArTetelek : nullptr;
  const bool second = TFirmConfig::Instance().CurrentFirmCurrencyID2 >= 1;
  const bool quantity = dm && dm->Tipus == QLatin1String("MAKCIO");

  // A partner's special prices are saved on their own; the other kinds' items go with
  // their list, in the list dialog's transaction.
  zef::TzefuiDBOptions options = DBProperties()->DBOptions();
  if (dm && dm->Tipus == QLatin1String("PEGYEDI"))
    options.Include(zef::TzefuiDBOption::dudAutoTransaction);
  else
    options.Exclude(zef::TzefuiDBOption::dudAutoTransaction);
  // The options are read as a whole, changed in one flag and written back, so the other flags keep
  // the values the base class gave them.
  DBProperties()->SetDBOptions(options);

  QWidget *host = pnl_DBDIALOG;
  // Has no data source: the name belongs to the product, not to the item, and is set by
  // RefreshTermekInfo().
  ed_MEGNEVEZES = RegisterTextEdit(host, nullptr, "MEGNEVEZES", 60);
  QWidget *termek = RegisterPickerRow(host, ed_MEGNEVEZES, btn_TERMEK, QStringLiteral("btn_TERMEK"),
                                      QStringLiteral("Termék választás a törzsből"));
  btn_MULTITERMEK = new QToolButton(termek);
  btn_MULTITERMEK->setObjectName(QStringLiteral("btn_MULTITERMEK"));
  btn_MULTITERMEK->setText(QStringLiteral("++"));
  btn_MULTITERMEK->setToolTip(QStringLiteral("Több termék egyidejű választása a törzsből"));
  termek->layout()->addWidget(btn_MULTITERMEK);
  connect(btn_TERMEK, &QToolButton::clicked, this, [this] { SelectTermek(); });
  connect(btn_MULTITERMEK, &QToolButton::clicked, this, [this] { SelectTermekek(); });

  ed_CIKKSZAM = infoEdit(host, "CIKKSZAM");
  ed_VONALKOD = infoEdit(host, "VONALKOD");
  ed_TERMEKAR = infoEdit(host, "TERMEKAR");
  ed_TERMEKAR2 = infoEdit(host, "TERMEKAR2");
  ed_TERMEKAR2->setVisible(second);

  ed_KEDVEZMENY = RegisterTextEdit(host, src, "KEDVEZMENY", 8);
  ed_KEDVEZMENY->setToolTip(QStringLiteral("A negatív kedvezmény felárat jelent!"));
  auto *percent = new QLabel(QStringLiteral("%"), host);

  auto money = [src, host](const char *AField) {
    auto *ed = new zef::TzefDBCurrencyEdit(host);
    ed->setObjectName(QStringLiteral("ed_") + QString::fromLatin1(AField));
    if (src)
      ed->Bind(src, QString::fromLatin1(AField));
    return ed;
  };
  ed_FOGYAR = money("FOGYAR");
  ed_FOGYAR_2 = money("FOGYAR_2");
  cb_RECALCSECONDPRICE = new QCheckBox(host);
  cb_RECALCSECONDPRICE->setObjectName(QStringLiteral("cb_RECALCSECONDPRICE"));
  cb_RECALCSECONDPRICE->setToolTip(QStringLiteral("Kérem a másodlagos ár újraszámolását a kedvezmény % alapján"));
  // The choice lives in the data module, so it carries over to the next item dialog on the same
  // module. The signal is connected only after this initial value is set, so setting it writes
  // nothing back.
  cb_RECALCSECONDPRICE->setChecked(dm ? dm->RecalcSecondPrice : true);
  connect(cb_RECALCSECONDPRICE, &QCheckBox::toggled, this, [this](bool AOn) {
    if (Tdm_EGYEDIAR *d = DataModule())
      d->RecalcSecondPrice = AOn;
  });
  ed_MINDARABSZAM = RegisterTextEdit(host, src, "MINDARABSZAM", 0);
  pb_MULTI = new QProgressBar(host);
  pb_MULTI->setObjectName(QStringLiteral("pb_MULTI"));
  pb_MULTI->hide();

  // Kept in a variable because the whole row, and the label found through it, is hidden when the
  // firm has no second currency.
  QWidget *second2 = rowOf(host, {ed_FOGYAR_2, cb_RECALCSECONDPRICE});
  std::vector<TRegisterDialogRow> rows = {
      {QStringLiteral("Termék:"), termek, QString()},
      {QStringLiteral("Cikkszám:"), ed_CIKKSZAM, QString()},
      {QStringLiteral("EAN vonalkód:"), ed_VONALKOD, QString()},
      {QStringLiteral("Fogy. ár:"), rowOf(host, {ed_TERMEKAR, ed_TERMEKAR2}), QString()},
      {QStringLiteral("Kedvezmény:"), rowOf(host, {ed_KEDVEZMENY, percent}), QString()},
      {QStringLiteral("Kedv ár:"), ed_FOGYAR, QString()},
      {QStringLiteral("Kedv ár 2:"), second2, QString()},
      {QStringLiteral("Min mennyiség:"), ed_MINDARABSZAM, QString()},
      {QString(), pb_MULTI, QString()}};
  QFormLayout *form = SetupRegisterDialog(*this, rows);
  // The labels are created by the form layout and can be found only once the rows exist; a row
  // without a label gives null, hence the checks below.
  lbl_FOGYAR_2 = qobject_cast<QLabel *>(form->labelForField(second2));
  lbl_MINDARABSZAM = qobject_cast<QLabel *>(form->labelForField(ed_MINDARABSZAM));
  if (!second) {
    second2->hide();
    if (lbl_FOGYAR_2)
      lbl_FOGYAR_2->hide();
  }
  if (!quantity) {
    ed_MINDARABSZAM->hide();
    if (lbl_MINDARABSZAM)
      lbl_MINDARABSZAM->hide();
  }
  // The percentage is the starting field, the same one SetTermek() returns to after a product has
  // been picked.
  DBProperties()->ActiveControl = ed_KEDVEZMENY;
  // An existing item keeps its one product.
  zef::TzefDataSet *items = dm ? dm->uds_EgyediArTetelek() : nullptr;
  // The caller opens the row before making this dialog, so dsEdit here means an existing item.
  if (items && items->State() == zef::TDataSetState::dsEdit)
    btn_MULTITERMEK->hide();
  RefreshTermekInfo();
}

Tdm_EGYEDIAR *Tfrm_EGYEDIARTETELMOD::DataModule() const
{
  return qobject_cast<Tdm_EGYEDIAR *>(DBProperties()->DataModule());
}

void Tfrm_EGYEDIARTETELMOD::RefreshTermekInfo()
{
  Tdm_EGYEDIAR *dm = DataModule();
  // Without a module, with a closed item dataset or with no matching product, every field below is
  // cleared, so data of an earlier product cannot linger.
  zef::TzefDataSetPtr info = dm && dm->uds_EgyediArTetelek()->Active() ? dm->OpenTermekInfo() : nullptr;
  const bool found = info && !info->IsEmpty();
  if (found)
    info->First();
  auto text = [&](const char *AField) {
    return found ? info->FieldByName(QString::fromLatin1(AField)).Value().AsString().trimmed() : QString();
  };
  // A blank price shows as empty text and not as zero; others are written with a decimal comma.
  auto price = [&](const char *AField) {
    const Variant v = found ? info->FieldByName(QString::fromLatin1(AField)).Value() : Variant::Null();
    return blank(v) ? QString() : v.AsCurrency().ToString(QChar(u','));
  };
  ed_MEGNEVEZES->setText(text("MEGNEVEZES"));
  ed_CIKKSZAM->setText(text("CIKKSZAM"));
  ed_VONALKOD->setText(text("VONALKOD"));
  // FOGYAR and FOGYAR_2 are here the product's own prices from the info query, not the item's
  // discounted fields of the same names.
  ed_TERMEKAR->setText(price("FOGYAR"));
  ed_TERMEKAR2->setText(price("FOGYAR_2"));
}

void Tfrm_EGYEDIARTETELMOD::SetTermek(int AKey)
{
  Tdm_EGYEDIAR *dm = DataModule();
  if (!dm)
    return;
  zef::TzefDataSet &items = *dm->uds_EgyediArTetelek();
  // A value can be set only on a row in insert or edit state, so a row that is merely browsed is
  // opened first.
  if (!items.IsEditing())
    items.Edit();
  items.FieldByName(QStringLiteral("TERMEK_ID")).SetValue(Variant(AKey));
  // Follows the assignment, because the info is looked up for the item's current product.
  RefreshTermekInfo();
  ed_KEDVEZMENY->setFocus();
}

void Tfrm_EGYEDIARTETELMOD::SelectTermek()
{
  Tdm_EGYEDIAR *dm = DataModule();
  if (!dm)
    return;
  // Products already on the list are not offered.
  Tdm_TERMEK::Filter_NotInEgyediAr = dm->uds_EGYEDIARAK()->FieldByName(QStringLiteral("EGYEDIAR_ID")).Value().AsInteger();
  // The filter is static and shared by every user of that data module class; the guard resets it
  // on each way out, an exception from the picker included.
  auto reset = qScopeGuard([] { Tdm_TERMEK::Filter_NotInEgyediAr = 0; });
  int key = 0;
  bool modified = false;
  // Closing the picker without a choice leaves the item as it was.
  if (TCommon_Selector::SelectForm<int>(TKnowSelectorForm::ksfTermekek, false, key, modified) && key > 0)
    SetTermek(key);
}

void Tfrm_EGYEDIARTETELMOD::SelectTermekek()
{
  Tdm_EGYEDIAR *dm = DataModule();
  if (!dm)
    return;
  zef::TzefDataSet &items = *dm->uds_EgyediArTetelek();
  // The batch gives all products the same percentage, so it is checked before the picker opens.
  // With four decimals 5000 raw is 0.5: 0.4 and -0.4 are refused, while 0.5 and -0.5 pass, a
  // negative value being a surcharge.
  const Variant pct = items.FieldByName(QStringLiteral("KEDVEZMENY")).Value();
  // A percentage that rounds to 0 (less than a half either way).
  if (blank(pct) || (pct.AsCurrency() < Currency::FromRaw(5000) && pct.AsCurrency() > Currency::FromRaw(-5000)))
    ZEF_RAISE(EORVENAException, QStringLiteral("Több termék megadása esetén előbb állítsa be a kedvezmény mértékét!"));
  // Only MAKCIO needs a minimum above zero; the other kinds hide that field and go on without it.
  const Variant minimum = items.FieldByName(QStringLiteral("MINDARABSZAM")).Value();
  if (dm->Tipus == QLatin1String("MAKCIO") && (blank(minimum) || minimum.AsCurrency() <= Currency()))
    ZEF_RAISE(EORVENAException, QStringLiteral("Több termék megadása esetén előbb állítsa be a minimum mennyiséget!"));
  Tdm_TERMEK::Filter_NotInEgyediAr = dm->uds_EGYEDIARAK()->FieldByName(QStringLiteral("EGYEDIAR_ID")).Value().AsInteger();
  auto reset = qScopeGuard([] { Tdm_TERMEK::Filter_NotInEgyediAr = 0; });
  std::vector<int> keys;
  bool modified = false;
  if (!TCommon_Selector::SelectForm(TKnowSelectorForm::ksfTermekek, true, keys, modified) || keys.empty())
    return;
  // A single product takes the normal route: the pending item gets the key and the dialog stays
  // open for the user to save.
  if (keys.size() < 2) {
    SetTermek(keys.front());
    return;
  }
  AddMany(keys);
}

void Tfrm_EGYEDIARTETELMOD::AddMany(const std::vector<int> &AKeys)
{
  Tdm_EGYEDIAR *dm = DataModule();
  zef::TzefDataSet &items = *dm->uds_EgyediArTetelek();
  zef::TzefDataSet &lists = *dm->uds_EGYEDIARAK();
  // The percentage, the minimum and the list's key are read before the Cancel() below, which
  // throws away the pending row that holds the first two.
  const Currency pct = items.FieldByName(QStringLiteral("KEDVEZMENY")).Value().AsCurrency();
  const Variant minimum = dm->Tipus == QLatin1String("MAKCIO") ? items.FieldByName(QStringLiteral("MINDARABSZAM")).Value()
                                                                : Variant::Null();
  // The list exists by now: the pending item made it.
  const int list = lists.FieldByName(QStringLiteral("EGYEDIAR_ID")).Value().AsInteger();
  // The pending row only carried the common values; left open it would remain beside the inserted
  // items.
  items.Cancel();
  // Both datasets stop updating their controls and the panel is locked while the batches run, so
  // no input can get in between.
  lists.DisableControls();
  items.DisableControls();
  pnl_DBDIALOG->setEnabled(false);
  // The bar counts products: for 250 keys it runs from 0 to 250, and the callback moves it to the
  // number sent so far.
  pb_MULTI->setRange(0, int(AKeys.size()));
  pb_MULTI->setValue(0);
  pb_MULTI->show();
  {
    // Undoes the locking on success and on an exception alike. The inner block ends before done(),
    // so the controls are live again when the dialog closes; after a failure the exception leaves
    // the dialog open.
    auto restore = qScopeGuard([&] {
      items.EnableControls();
      lists.EnableControls();
      pnl_DBDIALOG->setEnabled(true);
      pb_MULTI->hide();
    });
    // For PEGYEDI the batches are committed here, as no list dialog stands above; for the other
    // kinds they wait in the transaction of the list dialog, which saves or drops them.
    dm->AddToAkcioInBatches(list, AKeys, pct, minimum, [this](int ASent) { pb_MULTI->setValue(ASent); });
    if (dm->Tipus == QLatin1String("PEGYEDI"))
      dm->Commit();
  }
  // Nothing is left to post.
  done(QDialog::Rejected);
}
