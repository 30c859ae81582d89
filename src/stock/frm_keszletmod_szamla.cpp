/*
 * Builds the header, delivery and discount inputs of the stock document dialog over the partner
 * dialog, and checks each percentage discount against the others. The constructor binds most
 * inputs to the header dataset of FDm, shows some by document class and connects the handlers. A
 * discount handler sums the other discounts from header and lines, asks TKeszletKedvezmeny for an
 * error text, and either shows it and restores the control or writes inside Guarded.
 * LoadKedvezmenyek fills the shared list FKedvezmenyek and MutatKedvezmenyek draws it; Valaszt and
 * SetDiszkont reload it after writing. ApplyRules and DokumentumListak extend the base class with
 * enabled states and pick lists.
 */
#include "frm_keszletmod_szamla.h"

#include "dm_keszlet.h"
#include "keszletdialoghelpers.h"

#include "common/common_selector.h"
#include "common/firmconfig.h"
#include "invoicing/invoices/szamladialoghelpers.h"
#include "invoicing/invoices/szamlafejlecszabalyok.h"
#include "registers/money/afa.h"
#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"
#include "zef/database/zefsqlgroupedstore.h"

#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"

#include <QCheckBox>
#include <QColor>
#include <QToolButton>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using keszletdialog::Guarded;
using keszletdialog::IntOf;
using keszletdialog::Items;
using szamladialog::Check;
using szamladialog::Combo;
using szamladialog::Edit;
using szamladialog::Gomb;
using szamladialog::WithButtons;
using zef::Currency;
using zef::Variant;

// FDm may be null. Every widget is still created then, with no data source and empty lists, so the
// rest of the class can use the widget pointers without testing them.
Tfrm_KESZLETMOD_SZAMLA::Tfrm_KESZLETMOD_SZAMLA(QWidget *AOwner) : Tfrm_KESZLETMOD_PARTNER(AOwner)
{
  setObjectName(QStringLiteral("frm_KESZLETMOD_SZAMLA"));
  zef::TzefDataSource *src = FDm ? FDm->ds_SZALLITOLEVEL : nullptr;
  const TSzallevClass kind = FDm ? FDm->Filter_SzallevClass() : TSzallevClass::scSzallitolevel;
  const Variant ceg(TFirmConfig::Instance().CurrentFirmID);
  TRegisterDBComboBox::TItems tipusok, fizmodok, nyelvek, ugyletek, szallcimek;
  if (FDm) {
    tipusok = Items(*FDm, QStringLiteral("select SZAMLATIPUS_ID, MEGNEVEZES from SZAMLATIPUSOK order by SZAMLATIPUS_ID"));
    fizmodok = Items(*FDm, QStringLiteral("select FIZETESIMOD_ID, MEGNEVEZES from FIZETESIMODOK order by MEGNEVEZES"));
    nyelvek = Items(*FDm, QStringLiteral("select NYELV_ID, MEGNEVEZES from NYELVEK order by MEGNEVEZES"));
    ugyletek = UgyletLista();
    szallcimek = SzallcimLista();
  }
  lcb_SZAMLATIPUS = Combo(ts_DEFAULT, src, "SZAMLATIPUS_ID", "lcb_SZAMLATIPUS", tipusok, false);
  chk_FORDITOTTAFA = Check(ts_DEFAULT, src, "FORDITOTTAFA", "chk_FORDITOTTAFA", QStringLiteral("Fordított ÁFA"));
  lcb_FIZMOD = Combo(ts_DEFAULT, src, "FIZETESIMOD_ID", "lcb_FIZMOD", fizmodok, false);
  me_KEDVEZMENY_FIZMOD = Edit(ts_DEFAULT, src, "KEDVEZMENY_FIZMOD", "me_KEDVEZMENY_FIZMOD");
  // This edit only displays the stored rate. The value is written by SetFizmodAktiv through the
  // box beside it, and ApplyRules leaves the edit disabled.
  me_KEDVEZMENY_FIZMOD->setEnabled(false);
  // A plain check box without a field: ApplyRules derives its tick from KEDVEZMENY_FIZMOD being
  // above zero.
  chk_FIZMODAKTIV = new QCheckBox(QStringLiteral("Aktív?"), ts_DEFAULT);
  chk_FIZMODAKTIV->setObjectName(QStringLiteral("chk_FIZMODAKTIV"));
  me_KEDVEZMENY = Edit(ts_DEFAULT, src, "KEDVEZMENY", "me_KEDVEZMENY");
  de_SZALLHATARIDO = Edit(ts_DEFAULT, src, "SZ_SZALLHATARIDO", "de_SZALLHATARIDO");
  chk_KOMISSIOZOTT = Check(ts_DEFAULT, src, "KOMISSIOZOTT", "chk_KOMISSIOZOTT", QStringLiteral("Komissiózott"));
  ed_MEGRENDSZAM = Edit(ts_DEFAULT, src, "MEGRENDSZAM", "ed_MEGRENDSZAM");
  lcb_NYELV1 = Combo(ts_DEFAULT, src, "NYELV1_ID", "lcb_NYELV1", nyelvek, false);
  lcb_NYELV2 = Combo(ts_DEFAULT, src, "NYELV2_ID", "lcb_NYELV2", nyelvek, true);
  lcb_UGYLET = Combo(ts_DEFAULT, src, "UGYLET_ID", "lcb_UGYLET", ugyletek, true);
  btn_UGYLET = Gomb(ts_DEFAULT, "btn_UGYLET", QStringLiteral("…"), QStringLiteral("Ügylet választás a törzsből"));
  connect(btn_UGYLET, &QToolButton::clicked, this, [this] { UgyletValasztas(); });

  auto *tipusSor = new QHBoxLayout;
  tipusSor->addWidget(lcb_SZAMLATIPUS, 1);
  tipusSor->addWidget(chk_FORDITOTTAFA);
  fl_FEJ->addRow(QStringLiteral("Típus:"), tipusSor);
  fl_FEJ->addRow(QStringLiteral("Fizetés módja:"), lcb_FIZMOD);
  auto *fmSor = new QHBoxLayout;
  fmSor->addWidget(me_KEDVEZMENY_FIZMOD, 1);
  fmSor->addWidget(chk_FIZMODAKTIV);
  fl_FEJ->addRow(QStringLiteral("Fizetésimód kedvezmény:"), fmSor);
  fl_FEJ->addRow(QStringLiteral("Kedvezmény:"), me_KEDVEZMENY);
  fl_FEJ->addRow(QStringLiteral("Száll. hatádiő"), de_SZALLHATARIDO);
  // The class-dependent inputs exist for every document class and are hidden where they get no
  // row, because ApplyRules enables all of them without looking at the class.
  if (kind == TSzallevClass::scSzallitoiRendeles)
    fl_FEJ->addRow(QString(), chk_KOMISSIOZOTT);
  else
    chk_KOMISSIOZOTT->hide();
  if (kind == TSzallevClass::scVevoiRendeles) {
    fl_FEJ->addRow(QStringLiteral("Megrendelés száma:"), ed_MEGRENDSZAM);
    FActiveControl_Insert = ed_MEGRENDSZAM;
  } else
    ed_MEGRENDSZAM->hide();
  if (kind == TSzallevClass::scSzallitolevel) {
    auto *nyelvSor = new QHBoxLayout;
    nyelvSor->addWidget(new QLabel(QStringLiteral("Elsődleges nyelv:"), ts_DEFAULT));
    nyelvSor->addWidget(lcb_NYELV1, 1);
    nyelvSor->addWidget(new QLabel(QStringLiteral("Másodlagos nyelv:"), ts_DEFAULT));
    nyelvSor->addWidget(lcb_NYELV2, 1);
    fl_FEJ->addRow(QStringLiteral("Nyelvek:"), nyelvSor);
    // A new language rewrites the lines' texts for it.
    const auto nyelv = [this](int) {
      if (FDm && Editing())
        Guarded(*FDm, [this] { FDm->ForamtumChange(true); });
    };
    lcb_NYELV1->OnChosen = nyelv;
    lcb_NYELV2->OnChosen = nyelv;
  } else {
    lcb_NYELV1->hide();
    lcb_NYELV2->hide();
  }
  fl_FEJ->addRow(QStringLiteral("Ügylet:"), WithButtons(lcb_UGYLET, {btn_UGYLET}));

  // Delivery.
  ts_SZALLITAS = new QWidget(pc_DBDIALOG);
  ts_SZALLITAS->setObjectName(QStringLiteral("ts_SZALLITAS"));
  pc_DBDIALOG->addTab(ts_SZALLITAS, QStringLiteral("Szállítás"));
  auto *szf = new QFormLayout(ts_SZALLITAS);
  lcb_PSZALLCIM = Combo(ts_SZALLITAS, src, "PSZALLCIM_ID", "lcb_PSZALLCIM", szallcimek, true);
  szf->addRow(QStringLiteral("Szállítási cím:"), lcb_PSZALLCIM);

  // The named discounts.
  ts_DISZKONT = new QWidget(pc_DBDIALOG);
  ts_DISZKONT->setObjectName(QStringLiteral("ts_DISZKONT"));
  pc_DBDIALOG->addTab(ts_DISZKONT, QStringLiteral("Diszkont kedvezmények"));
  auto *dl = new QVBoxLayout(ts_DISZKONT);
  chk_DISCOUNT = new QCheckBox(QStringLiteral("Diszkont kedvezmény számolás"), ts_DISZKONT);
  chk_DISCOUNT->setObjectName(QStringLiteral("chk_DISCOUNT"));
  chk_DISCOUNT_VISIBLE = Check(ts_DISZKONT, src, "DISCOUNT_VISIBLE", "chk_DISCOUNT_VISIBLE",
                               QStringLiteral("Nyomtatáskor kérem a kedvezmények részletezését"));
  gr_KEDVEZMENYEK = new QTableWidget(0, 3, ts_DISZKONT);
  gr_KEDVEZMENYEK->setObjectName(QStringLiteral("gr_KEDVEZMENYEK"));
  gr_KEDVEZMENYEK->setHorizontalHeaderLabels({QString(), QStringLiteral("Megnevezés"), QStringLiteral("Kedvezmény")});
  gr_KEDVEZMENYEK->horizontalHeader()->setStretchLastSection(true);
  gr_KEDVEZMENYEK->verticalHeader()->hide();
  gr_KEDVEZMENYEK->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lbl_KEDVEZMENYLABLEC = new QLabel(ts_DISZKONT);
  lbl_KEDVEZMENYLABLEC->setObjectName(QStringLiteral("lbl_KEDVEZMENYLABLEC"));
  lbl_KEDVEZMENYLABLEC->setAlignment(Qt::AlignRight);
  dl->addWidget(chk_DISCOUNT);
  dl->addWidget(chk_DISCOUNT_VISIBLE);
  dl->addWidget(gr_KEDVEZMENYEK, 1);
  dl->addWidget(lbl_KEDVEZMENYLABLEC);

  // itemChanged also fires when the program fills the table, so FTolt tells the filling from the
  // user's click. Only column 0 carries a check box.
  connect(gr_KEDVEZMENYEK, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *AItem) {
    if (FTolt || AItem->column() != 0)
      return;
    Valaszt(AItem->row(), AItem->checkState() == Qt::Checked);
  });
  // clicked comes from the user alone, while setChecked does not raise it. MutatKedvezmenyek and
  // ApplyRules can therefore set these two boxes without starting a write.
  connect(chk_DISCOUNT, &QCheckBox::clicked, this, [this](bool AOn) { SetDiszkont(AOn); });
  connect(chk_FIZMODAKTIV, &QCheckBox::clicked, this, [this](bool AOn) { SetFizmodAktiv(AOn); });
  connect(me_KEDVEZMENY, &QLineEdit::editingFinished, this, [this] {
    if (!FDm || !Editing())
      return;
    // A decimal comma is accepted: "12,5" is parsed as "12.5". Text that Parse gives no value for
    // counts as a zero discount.
    const Currency v = Currency::Parse(me_KEDVEZMENY->text().replace(u',', u'.')).value_or(Currency());
    SetKedvezmeny(v);
  });
  // Another payment method can carry another discount, so the rules are run again to decide
  // whether the "Aktív?" box is offered.
  lcb_FIZMOD->OnChosen = [this](int) { ApplyRules(); };
  // FOldTipus holds the last accepted type. It has to be filled before the first choice, since a
  // refused choice is undone from it.
  if (FDm && FDm->uds_SzallitoLevel()->Active())
    FOldTipus = FDm->uds_SzallitoLevel()->FieldByName(QStringLiteral("SZAMLATIPUS_ID")).Value();
  lcb_SZAMLATIPUS->OnChosen = [this](int) {
    if (!FDm)
      return;
    zef::TzefField &tipus = FDm->uds_SzallitoLevel()->FieldByName(QStringLiteral("SZAMLATIPUS_ID"));
    const QString hiba = TSzamlaFejlecSzabalyok::TipusHiba(lcb_SZAMLATIPUS->currentText(), IdegenAfakulcsok());
    if (!hiba.isEmpty()) {
      FDm->Dialogs.Message(hiba);
      // The refused type is replaced in the field by the last accepted one. FOldTipus is not
      // touched on this path, so several refusals in a row all return to the same type.
      Guarded(*FDm, [&] { tipus.SetValue(FOldTipus); });
      return;
    }
    FOldTipus = tipus.Value();
    // Runs after the type is accepted, because the rule reads SZAMLATIPUS_ID from the header and
    // may clear the reverse charge flag.
    ForditottAfaRule();
    if (FDm)
      FDm->uds_TETELEK()->Refresh();
  };
  // A price taken over from an EDI order that differs from the product's own is drawn red.
  tv_TETELEK->Model()->OnGetCellLook = [this](int ADataIndex, int AColumn, int ARole) -> QVariant {
    const auto &oszlopok = tv_TETELEK->Model()->Columns();
    // The order of the tests matters: the column range is checked before oszlopok is indexed, and
    // EdiArElter, which reads the lines, is reached only for the price column and the two roles
    // answered here.
    if ((ARole != Qt::ForegroundRole && ARole != Qt::ToolTipRole) || AColumn < 0 || size_t(AColumn) >= oszlopok.size() ||
        oszlopok[size_t(AColumn)].FieldName != QStringLiteral("SZLA_AR") || !EdiArElter(ADataIndex))
      return {};
    if (ARole == Qt::ForegroundRole)
      return QColor(Qt::red);
    return QStringLiteral("Az EDI ár eltér a termék árától!");
  };
  // Has to come after the table, chk_DISCOUNT and the footer label are made, as the drawing writes
  // to all three.
  LoadKedvezmenyek();
}

// Reads the line by its index, because the grid asks about rows other than the current one. A
// missing field, a closed dataset or an index out of range means no difference.
bool Tfrm_KESZLETMOD_SZAMLA::EdiArElter(int ADataIndex) const
{
  const zef::TzefDataSet *t = FDm ? FDm->uds_TETELEK() : nullptr;
  if (!t || !t->Active() || ADataIndex < 0 || ADataIndex >= t->RecordCount())
    return false;
  const zef::TzefField *edi = t->FindField(QStringLiteral("EDI_SZLA_AR"));
  const zef::TzefField *ar = t->FindField(QStringLiteral("SZLA_AR"));
  if (!edi || !ar)
    return false;
  const Variant e = t->ViewValue(ADataIndex, edi->Index());
  // A line without an EDI price has nothing to compare and is never marked.
  if (e.IsNull() || e.IsEmpty())
    return false;
  const Variant a = t->ViewValue(ADataIndex, ar->Index());
  // With an EDI price of 100, an own price of 95 or an empty one counts as different, and 100 does
  // not.
  return a.IsNull() || a.IsEmpty() || a.AsCurrency() != e.AsCurrency();
}

// Loads the VAT rates on first use if their dataset is closed. If it stays closed the count is 0,
// and that is what the type check in the constructor receives.
int Tfrm_KESZLETMOD_SZAMLA::IdegenAfakulcsok() const
{
  if (!FDm)
    return 0;
  zef::TzefDataSet &a = *FDm->uds_AFAKULCS();
  if (!a.Active())
    FDm->RefreshAfaKulcsok();
  int n = 0;
  if (a.Active())
    for (int i = 0; i < a.RecordCount(); ++i)
      if (TAFA::IsIdegenAfa(a.ViewValue(i, a.FieldByName(QStringLiteral("AFAKULCS_ID")).Index()).AsInteger()))
        ++n;
  return n;
}

// The document's own deal stays in the list even when closed, so that the combo can still show its
// number. With no open header the id is null, the comparison with it matches nothing and only the
// open deals come back.
std::vector<std::pair<Variant, QString>> Tfrm_KESZLETMOD_SZAMLA::UgyletLista() const
{
  if (!FDm)
    return {};
  const zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
  const Variant ceg(TFirmConfig::Instance().CurrentFirmID);
  // The open deals and the document's own.
  return Items(*FDm,
               QStringLiteral("select UGYLET_ID, UGYLETSZAM from UGYLETEK where CEG_ID = :CEG_ID and "
                              "(coalesce(CLOSED, 0) = 0 or UGYLET_ID = :UGYLET_ID) order by UGYLETSZAM"),
               {QStringLiteral("CEG_ID"), QStringLiteral("UGYLET_ID")},
               {ceg, h.Active() ? h.FieldByName(QStringLiteral("UGYLET_ID")).Value() : Variant::Null()});
}

// Null address parts are turned into empty text, since joining a null in SQL would make the whole
// line null. Parts 1011, Budapest, Fő utca and 1 give "1011 Budapest, Fő utca 1". An address
// without a type counts as type 0 and is listed only if the document already uses it. Without an
// open header the partner is null and the list is empty.
std::vector<std::pair<Variant, QString>> Tfrm_KESZLETMOD_SZAMLA::SzallcimLista() const
{
  if (!FDm)
    return {};
  const zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
  return Items(*FDm,
               QStringLiteral("select PCIM_ID, trim(coalesce(IRSZAM, '') || ' ' || coalesce(HELYSEG, '') || ', ' || "
                              "coalesce(UTCA, '') || ' ' || coalesce(HAZSZAM, '')) from PCIMEK where PARTNER_ID = "
                              ":PARTNER_ID and (coalesce(CIMTIPUS_ID, 0) >= 4 or PCIM_ID = :PCIM_ID) order by PCIM_ID"),
               {QStringLiteral("PARTNER_ID"), QStringLiteral("PCIM_ID")},
               {h.Active() ? h.FieldByName(QStringLiteral("PARTNER_ID")).Value() : Variant::Null(),
                h.Active() ? h.FieldByName(QStringLiteral("PSZALLCIM_ID")).Value() : Variant::Null()});
}

// The deal and address lists depend on the header's deal, partner and address, so those read in
// the constructor do not fit another document and are read again here.
void Tfrm_KESZLETMOD_SZAMLA::DokumentumListak()
{
  Tfrm_KESZLETMOD_PARTNER::DokumentumListak();
  lcb_UGYLET->SetItems(UgyletLista(), true);
  lcb_PSZALLCIM->SetItems(SzallcimLista(), true);
  LoadKedvezmenyek();
}

void Tfrm_KESZLETMOD_SZAMLA::UgyletValasztas()
{
  if (!FDm || !Editing())
    return;
  zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
  Guarded(*FDm, [&] {
    // Editing() being true does not mean that the header dataset is in edit state, and the picker
    // writes straight into the field it is given, so the state is set first.
    if (!h.IsEditing())
      h.Edit();
    Valasztas()(TKnowSelectorForm::ksfUgyletek, h.FieldByName(QStringLiteral("UGYLET_ID")));
  });
}

void Tfrm_KESZLETMOD_SZAMLA::ChildKeyDown(int AKey, Qt::KeyboardModifiers AShift, bool &AHandled)
{
  // F2 is taken only with the deal combo in focus. Every other key, and F2 elsewhere, goes on to
  // the partner dialog.
  if (AKey == Qt::Key_F2 && AShift == Qt::NoModifier && focusWidget() == lcb_UGYLET) {
    UgyletValasztas();
    AHandled = true;
    return;
  }
  Tfrm_KESZLETMOD_PARTNER::ChildKeyDown(AKey, AShift, AHandled);
}

// Gives zero for a closed header, an unknown field or a null value, so the callers can add up
// discounts without testing each part.
Currency Tfrm_KESZLETMOD_SZAMLA::Mezo(const char *AField) const
{
  if (!FDm || !FDm->uds_SzallitoLevel()->Active())
    return Currency();
  const zef::TzefField *f = FDm->uds_SzallitoLevel()->FindField(QString::fromLatin1(AField));
  return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// Takes the largest line discount, not the sum: lines of 5, 20 and 10 give 20. The header
// discounts meet each line separately, so the line with the highest discount is the one that
// limits them. The search starts from zero, so empty and negative values do not count.
Currency Tfrm_KESZLETMOD_SZAMLA::TetelMaxKedvezmeny() const
{
  Currency max;
  if (!FDm || !FDm->uds_TETELEK()->Active())
    return max;
  zef::TzefDataSet &t = *FDm->uds_TETELEK();
  const int idx = t.FieldByName(QStringLiteral("KEDVEZMENY")).Index();
  for (int i = 0; i < t.RecordCount(); ++i) {
    const Variant v = t.ViewValue(i, idx);
    if (!v.IsNull() && !v.IsEmpty() && v.AsCurrency() > max)
      max = v.AsCurrency();
  }
  return max;
}

// This is the rate the register holds for the chosen payment method, as opposed to
// KEDVEZMENY_FIZMOD, the rate stored in the document. Zero means that the method gives none or was
// not found.
Currency Tfrm_KESZLETMOD_SZAMLA::FizmodKedvezmeny() const
{
  if (!FDm || !dm_DataCommon || !FDm->uds_SzallitoLevel()->Active())
    return Currency();
  const zef::TzefDataSetPtr ds = dm_DataCommon->GetFizModInfo(IntOf(*FDm->uds_SzallitoLevel(), "FIZETESIMOD_ID"));
  if (!ds || ds->IsEmpty())
    return Currency();
  const zef::TzefField *f = ds->FindField(QStringLiteral("KEDVEZMENY"));
  return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// Needs FDm, which the edit's handler tests before calling. The old KEDVEZMENY is left out of
// egyeb because AValue replaces it. With named discounts of 10, a payment discount of 2 and a
// largest line discount of 20, egyeb is 32, and AValue is judged together with that.
bool Tfrm_KESZLETMOD_SZAMLA::SetKedvezmeny(const Currency &AValue)
{
  zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
  const Currency egyeb = Mezo("KEDVEZMENY_DISCOUNT") + Mezo("KEDVEZMENY_FIZMOD") + TetelMaxKedvezmeny();
  const QString hiba = TKeszletKedvezmeny::KedvezmenyHiba(AValue, egyeb);
  if (!hiba.isEmpty()) {
    FDm->Dialogs.Message(hiba);
    me_KEDVEZMENY->setText(TKeszletKedvezmeny::Szazalek(Mezo("KEDVEZMENY")));
    return false;
  }
  return Guarded(*FDm, [&] {
    if (!h.IsEditing())
      h.Edit();
    h.FieldByName(QStringLiteral("KEDVEZMENY")).SetAsCurrency(AValue);
  });
}

// Switching on copies the payment method's rate into the document and switching off writes zero.
// Only switching on is checked, as removing a discount cannot raise the total.
bool Tfrm_KESZLETMOD_SZAMLA::SetFizmodAktiv(bool AValue)
{
  zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
  const Currency fm = FizmodKedvezmeny();
  if (AValue) {
    const Currency egyeb = Mezo("KEDVEZMENY") + Mezo("KEDVEZMENY_DISCOUNT") + TetelMaxKedvezmeny();
    const QString hiba = TKeszletKedvezmeny::FizmodHiba(fm, egyeb);
    if (!hiba.isEmpty()) {
      FDm->Dialogs.Message(hiba);
      // The click has already ticked the box, so it is cleared again. setChecked raises no clicked
      // signal, and this method is not called a second time.
      chk_FIZMODAKTIV->setChecked(false);
      return false;
    }
  }
  return Guarded(*FDm, [&] {
    if (!h.IsEditing())
      h.Edit();
    // The rate is written before KedvezmenyChange is called, so that call meets the new value in
    // the header.
    h.FieldByName(QStringLiteral("KEDVEZMENY_FIZMOD")).SetAsCurrency(AValue ? fm : Currency());
    FDm->KedvezmenyChange();
  });
}

void Tfrm_KESZLETMOD_SZAMLA::LoadKedvezmenyek()
{
  // Emptied before the header is tested, so that a closed or empty header leaves no discounts of
  // an earlier document behind.
  FKedvezmenyek.clear();
  if (FDm && FDm->uds_SzallitoLevel()->Active() && !FDm->uds_SzallitoLevel()->IsEmpty()) {
    // The query runs in the document's own transaction, which lets it see choices Valaszt has
    // written but not yet committed. A deleted discount is still listed if this document has
    // chosen it; one that is deleted and not chosen is left out.
    zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
    // An open document lists the discounts not deleted, a closed one its chosen ones.
    const zef::TzefDataSetPtr ds = FDm->Controller()->ExecSQLResult(
        QStringLiteral("select K.KEDVEZMENY_ID, K.MEGNEVEZES, K.KEDVEZMENYSZAZ, iif(exists(select 1 from SZALLEV_KEDV SK "
                       "where SK.SZALLITOLEVEL_ID = :SZID and SK.KEDVEZMENY_ID = K.KEDVEZMENY_ID), 1, 0) as VALASZTOTT "
                       "from KEDVEZMENYEK K where (:LEZARVA = 0 and K.TOROLT = 0) or exists(select 1 from SZALLEV_KEDV SK "
                       "where SK.SZALLITOLEVEL_ID = :SZID and SK.KEDVEZMENY_ID = K.KEDVEZMENY_ID) order by K.MEGNEVEZES"),
        {QStringLiteral("SZID"), QStringLiteral("LEZARVA")},
        {h.FieldByName(QStringLiteral("SZALLITOLEVEL_ID")).Value(), Variant(IntOf(h, "LEZARVA"))},
        FDm->tr_SZALLITOLEVEL());
    for (ds->First(); !ds->Eof(); ds->Next())
      FKedvezmenyek.push_back({ds->Fields(0).AsInteger(), ds->Fields(1).AsString(), ds->Fields(2).AsCurrency(),
                               ds->Fields(3).AsInteger() == 1});
  }
  // Called with an empty list too, which clears the table.
  MutatKedvezmenyek();
}

// Rebuilds the whole table from FKedvezmenyek, which makes it also the way to undo a refused
// click: the list still holds the old state.
void Tfrm_KESZLETMOD_SZAMLA::MutatKedvezmenyek()
{
  // Every setItem below raises itemChanged. Without the flag the handler would take the filling
  // for clicks and call Valaszt for each row.
  FTolt = true;
  gr_KEDVEZMENYEK->setRowCount(int(FKedvezmenyek.size()));
  for (int i = 0; i < FKedvezmenyek.size(); ++i) {
    auto *c = new QTableWidgetItem;
    c->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    c->setCheckState(FKedvezmenyek[i].Valasztott ? Qt::Checked : Qt::Unchecked);
    // The table takes ownership of the items and deletes the ones they replace.
    gr_KEDVEZMENYEK->setItem(i, 0, c);
    gr_KEDVEZMENYEK->setItem(i, 1, new QTableWidgetItem(FKedvezmenyek[i].Megnevezes));
    gr_KEDVEZMENYEK->setItem(i, 2, new QTableWidgetItem(TKeszletKedvezmeny::Szazalek(FKedvezmenyek[i].Szazalek) + u'%'));
  }
  // Must precede the footer, because Lablec reads the state of this box.
  chk_DISCOUNT->setChecked(FDm && FDm->uds_SzallitoLevel()->Active() && IntOf(*FDm->uds_SzallitoLevel(), "DISCOUNT") == 1);
  lbl_KEDVEZMENYLABLEC->setText(Lablec());
  FTolt = false;
}

QString Tfrm_KESZLETMOD_SZAMLA::Lablec() const
{
  return TKeszletKedvezmeny::Lablec(FKedvezmenyek, chk_DISCOUNT->isChecked());
}

// Returns true only if the choice was written. A row out of range or already in the wanted state
// returns false without a message or a redraw.
bool Tfrm_KESZLETMOD_SZAMLA::Valaszt(int ARow, bool AValue)
{
  if (!FDm || ARow < 0 || ARow >= FKedvezmenyek.size() || FKedvezmenyek[ARow].Valasztott == AValue)
    return false;
  if (!Editing()) {
    // By now the click has changed the tick on the screen, so the table is drawn again from the
    // unchanged list.
    MutatKedvezmenyek();
    return false;
  }
  // KEDVEZMENY_DISCOUNT is left out, since ValasztasHiba works out the named discounts from the
  // list and the row about to be chosen. Counting the stored total as well would take them twice.
  const Currency egyeb = Mezo("KEDVEZMENY_FIZMOD") + Mezo("KEDVEZMENY") + TetelMaxKedvezmeny();
  if (AValue) {
    const QString hiba = TKeszletKedvezmeny::ValasztasHiba(FKedvezmenyek, ARow, chk_DISCOUNT->isChecked(), egyeb);
    if (!hiba.isEmpty()) {
      FDm->Dialogs.Message(hiba);
      MutatKedvezmenyek();
      return false;
    }
  }
  const bool ok = Guarded(*FDm, [&] {
    // The header is posted first: the chosen discount is tied to it by SZALLITOLEVEL_ID, and a new
    // document has to be in the database by then.
    FDm->PostSzallitolevel(false);
    zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
    // deNone leaves the document's transaction open, so the choice is kept or dropped together
    // with the rest of the document.
    FDm->Controller()->ExecSQL(
        ShellSQLStore().GetSQL(AValue ? QStringLiteral("szallevkedv_ins") : QStringLiteral("szallevkedv_del"),
                               QStringLiteral("Szallitolevel")),
        {QStringLiteral("SZID"), QStringLiteral("KEDVEZMENY_ID")},
        {h.FieldByName(QStringLiteral("SZALLITOLEVEL_ID")).Value(), Variant(FKedvezmenyek[ARow].KedvezmenyID)},
        FDm->tr_SZALLITOLEVEL(), zef::TzefTransactionEnd::deNone);
    FDm->KedvezmenyChange();
  });
  // Read again after a failure too, so that the ticks follow the database. This rebuilds
  // FKedvezmenyek, and references to its rows must not be kept across the call.
  LoadKedvezmenyek();
  return ok;
}

// Only switching off is checked, against the discounts already chosen; switching on is written
// without a check. As in Valaszt, egyeb leaves out the stored total of the named discounts because
// the list itself is passed.
bool Tfrm_KESZLETMOD_SZAMLA::SetDiszkont(bool AValue)
{
  if (!FDm || !Editing()) {
    MutatKedvezmenyek();
    return false;
  }
  if (!AValue) {
    const Currency egyeb = Mezo("KEDVEZMENY_FIZMOD") + Mezo("KEDVEZMENY") + TetelMaxKedvezmeny();
    const QString hiba = TKeszletKedvezmeny::DiszkontKiHiba(FKedvezmenyek, egyeb);
    if (!hiba.isEmpty()) {
      FDm->Dialogs.Message(hiba);
      MutatKedvezmenyek();
      return false;
    }
  }
  const bool ok = Guarded(*FDm, [&] {
    zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
    if (!h.IsEditing())
      h.Edit();
    h.FieldByName(QStringLiteral("DISCOUNT")).SetAsInteger(AValue ? 1 : 0);
  });
  // Puts the box back to the header's DISCOUNT value if the write failed, and renews the footer,
  // which depends on it.
  LoadKedvezmenyek();
  return ok;
}

// Reverse charge is open only to type 1. Changing a flagged document from type 1 to 2 disables the
// box and sets FORDITOTTAFA to 0. The flag is cleared only if the header is already in edit state,
// so merely showing a document never changes it.
void Tfrm_KESZLETMOD_SZAMLA::ForditottAfaRule()
{
  if (!FDm || !FDm->uds_SzallitoLevel()->Active())
    return;
  zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
  const bool belfold = IntOf(h, "SZAMLATIPUS_ID") == 1;
  chk_FORDITOTTAFA->setEnabled(belfold && Editing());
  if (!belfold && Editing() && h.IsEditing() && IntOf(h, "FORDITOTTAFA") == 1)
    h.FieldByName(QStringLiteral("FORDITOTTAFA")).SetAsInteger(0);
}

void Tfrm_KESZLETMOD_SZAMLA::ApplyRules()
{
  Tfrm_KESZLETMOD_PARTNER::ApplyRules();
  ForditottAfaRule();
  const bool szerk = Editing();
  // "Aktív?" is offered while the payment method gives a discount.
  const Currency fm = FizmodKedvezmeny();
  // The two lines look at different rates: the box is enabled by what the payment method offers
  // now and ticked by what the document stores. A method giving 3 with a stored 0 shows an
  // enabled, empty box.
  chk_FIZMODAKTIV->setEnabled(szerk && fm > Currency());
  chk_FIZMODAKTIV->setChecked(Mezo("KEDVEZMENY_FIZMOD") > Currency());
  // The reverse charge and "Aktív?" boxes are missing from this list because their conditions are
  // narrower and were applied above. The casts give the list one element type, which the loop
  // needs.
  for (QWidget *w : {static_cast<QWidget *>(lcb_SZAMLATIPUS), static_cast<QWidget *>(lcb_FIZMOD),
                     static_cast<QWidget *>(me_KEDVEZMENY), static_cast<QWidget *>(de_SZALLHATARIDO),
                     static_cast<QWidget *>(ed_MEGRENDSZAM), static_cast<QWidget *>(lcb_UGYLET),
                     static_cast<QWidget *>(lcb_PSZALLCIM), static_cast<QWidget *>(lcb_NYELV1),
                     static_cast<QWidget *>(lcb_NYELV2), static_cast<QWidget *>(chk_DISCOUNT),
                     static_cast<QWidget *>(chk_KOMISSIOZOTT), static_cast<QWidget *>(chk_DISCOUNT_VISIBLE),
                     static_cast<QWidget *>(btn_UGYLET)})
    w->setEnabled(szerk);
  SetEdiReszlet(FDm && FDm->uds_SzallitoLevel()->Active() && IntOf(*FDm->uds_SzallitoLevel(), "EDI") == 1);
}
