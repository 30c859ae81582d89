#include "frm_gazdasagiesemenymod.h"

#include "registers/money/afatipus.h"
#include "dm_gazdasagiesemeny.h"
#include "fszjelleg.h"

#include "zef/common/dialogs.h"
#include "zef/common/valueconverters.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zeflookupcombobox.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using zef::Variant;

// Any change of the lines refreshes the totals once control is back in the event loop:
// the sums walk the lines, which must not happen in the middle of a post or a scroll.
class Tfrm_GAZDASAGIESEMENYMOD::TLineObserver : public zef::IzefDataSetObserver
{
public:
  TLineObserver(Tfrm_GAZDASAGIESEMENYMOD &AForm, zef::TzefDataSet &ADataSet) : FForm(AForm), FDataSet(ADataSet)
  {
    FDataSet.AddObserver(this);
  }
  ~TLineObserver() override { FDataSet.RemoveObserver(this); }
  void DataEvent(zef::TzefDataEvent, int) override
  {
    if (FForm.FRefreshQueued)
      return;
    FForm.FRefreshQueued = true;
    QMetaObject::invokeMethod(
        &FForm, [form = &FForm] { form->RefreshLineState(); }, Qt::QueuedConnection);
  }

private:
  Tfrm_GAZDASAGIESEMENYMOD &FForm;
  zef::TzefDataSet &FDataSet;
};

Tfrm_GAZDASAGIESEMENYMOD::Tfrm_GAZDASAGIESEMENYMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_GAZDASAGIESEMENYMOD"));
  setWindowTitle(QStringLiteral("Gazdasági esemény adatainak megadása"));
  FDM = qobject_cast<Tdm_GAZDASAGIESEMENY *>(DBProperties()->DataModule());
  TRegisterDBComboBox::TItems jellegek, afatipusok;
  std::vector<TFszJelleg::TItem> j;
  TFszJelleg::LoadItems(j);
  for (const auto &[text, code] : j)
    jellegek.emplace_back(Variant(code), text);
  std::vector<TAFATipus::TItem> a;
  TAFATipus::LoadItems(a);
  for (const auto &[text, code] : a)
    afatipusok.emplace_back(Variant(code), text);
  const std::vector<QWidget *> w = SetupRegisterForm(
      *this, FDM ? FDM->ds_GAZDESEM : nullptr,
      {FormEdit("MEGNEVEZES", QStringLiteral("Megnevezés:"), 60),
       FormComboSQL("NAPLOTIPUS_ID", QStringLiteral("Napló típus:"),
                    QStringLiteral("select NAPLOTIPUS_ID, MEGNEVEZES from NAPLOTIPUSOK order by NAPLOTIPUS_ID")),
       FormCombo("FSZJELLEG", QStringLiteral("Főkönyvi jelleg:"), jellegek),
       FormCombo("AFATIPUS", QStringLiteral("ÁFA típus:"), afatipusok, true),
       FormCheck("PERCENTMODE", QStringLiteral("Százalékos értékek")), FormEdit("LEIRAS", QStringLiteral("Leírás:"))},
      640);
  Editors = {static_cast<zef::TzefDBEdit *>(w[0]), static_cast<zef::TzefDBEdit *>(w[5])};
  cb_NAPLOTIPUS = static_cast<TRegisterDBComboBox *>(w[1]);
  cb_FSZJELLEG = static_cast<TRegisterDBComboBox *>(w[2]);
  cb_AFATIPUS = static_cast<TRegisterDBComboBox *>(w[3]);
  chk_PERCENTMODE = static_cast<TRegisterDBCheckBox *>(w[4]);
  BuildLines(FDM);
}

Tfrm_GAZDASAGIESEMENYMOD::~Tfrm_GAZDASAGIESEMENYMOD() = default;

void Tfrm_GAZDASAGIESEMENYMOD::BuildLines(Tdm_GAZDASAGIESEMENY *ADM)
{
  auto *form = qobject_cast<QFormLayout *>(pnl_DBDIALOG->layout());
  auto *box = new QGroupBox(QStringLiteral("Tételek"), pnl_DBDIALOG);
  box->setObjectName(QStringLiteral("grp_TETELEK"));
  auto *l = new QVBoxLayout(box);
  zef::TzefDataSource *lines = ADM ? ADM->ds_GazdEsemenyTetelek : nullptr;

  gr_TETELEK = new zef::TzefGrid(box);
  gr_TETELEK->setObjectName(QStringLiteral("gr_TETELEK"));
  const std::pair<const char *, QString> columns[] = {{"T_FKVSZ", QStringLiteral("Tartozik")},
                                                      {"K_FKVSZ", QStringLiteral("Követel")},
                                                      {"ERTEK", QStringLiteral("Érték")},
                                                      {"AFAKULCSNEV", QStringLiteral("ÁFA")},
                                                      {"AFABONTAZON", QStringLiteral("ÁFA bontás")}};
  for (const auto &[field, caption] : columns) {
    zef::TzefGridColumn &c = gr_TETELEK->AddColumn(QString::fromLatin1(field), caption);
    c.Width = std::max(90, gr_TETELEK->fontMetrics().horizontalAdvance(caption) + 30);
    if (QByteArray(field) == "ERTEK")
      c.DisplayFormat = QStringLiteral("#,##0.00");
    if (QByteArray(field) == "AFAKULCSNEV")
      c.Width = 150;
  }
  gr_TETELEK->ColumnsChanged();
  gr_TETELEK->setMinimumHeight(150);
  // A short list in the order of entry: no grouping, filter row or sort of its own.
  gr_TETELEK->SetGroupPanelVisible(false);
  gr_TETELEK->SetFilterRowVisible(false);
  if (lines)
    gr_TETELEK->SetDataSet(lines->DataSet());
  gr_TETELEK->SetSort({});
  l->addWidget(gr_TETELEK, 1);

  // The current line's editors.
  auto *edits = new QGridLayout;
  ed_T_FKVSZ = RegisterTextEdit(box, lines, "T_FKVSZ", 15);
  ed_K_FKVSZ = RegisterTextEdit(box, lines, "K_FKVSZ", 15);
  ed_ERTEK = RegisterTextEdit(box, lines, "ERTEK", 18);
  zef::TzefDatabaseController *c =
      ADM && ADM->uds_GAZDESEM() ? ADM->uds_GAZDESEM()->Controller() : nullptr;
  lcb_AFAKULCS_ID = RegisterLookup(box, lines, "AFAKULCS_ID", c,
                                   QStringLiteral("select K.AFAKULCS_ID, K.MEGNEVEZES from AFAKULCSOK K "
                                                  "left join ORSZAGOK O on O.ORSZAG_ID = K.ORSZAG_ID "
                                                  "order by iif(K.ORSZAG_ID = 14, 0, 1), O.MEGNEVEZES, K.KULCS desc, "
                                                  "K.SZAMLARA"),
                                   QStringLiteral("MEGNEVEZES"));
  lcb_AFABONTAS_ID = new zef::TzefDBLookupCombobox(box);
  lcb_AFABONTAS_ID->setObjectName(QStringLiteral("lcb_AFABONTAS_ID"));
  lcb_AFABONTAS_ID->Properties()->SetKeyFieldNames(QStringLiteral("AFABONTAS_ID"));
  lcb_AFABONTAS_ID->Properties()->SetListFieldNames(QStringLiteral("MEGNEVEZES"));
  if (ADM) {
    lcb_AFABONTAS_ID->Properties()->SetListSource(ADM->ds_AFABONTAS);
    lcb_AFABONTAS_ID->Bind(lines, QStringLiteral("AFABONTAS_ID"));
  }
  const std::pair<QString, QWidget *> cells[] = {{QStringLiteral("Tartozik:"), ed_T_FKVSZ},
                                                 {QStringLiteral("Követel:"), ed_K_FKVSZ},
                                                 {QStringLiteral("Érték:"), ed_ERTEK},
                                                 {QStringLiteral("ÁFA:"), lcb_AFAKULCS_ID},
                                                 {QStringLiteral("ÁFA bontás:"), lcb_AFABONTAS_ID}};
  int i = 0;
  for (const auto &[label, editor] : cells) {
    const int row = i / 3, col = (i % 3) * 2;
    auto *lbl = new QLabel(label, box);
    lbl->setBuddy(editor);
    edits->addWidget(lbl, row, col);
    edits->addWidget(editor, row, col + 1);
    ++i;
  }
  edits->setColumnStretch(1, 1);
  edits->setColumnStretch(3, 1);
  edits->setColumnStretch(5, 2);
  l->addLayout(edits);

  auto *buttons = new QHBoxLayout;
  auto button = [&](QPushButton *&AButton, const char *AName, const QString &AText) {
    AButton = new QPushButton(AText, box);
    AButton->setObjectName(QString::fromLatin1(AName));
    buttons->addWidget(AButton);
  };
  button(btn_TETEL_UJ, "btn_TETEL_UJ", QStringLiteral("Új tétel"));
  button(btn_TETEL_TOROL, "btn_TETEL_TOROL", QStringLiteral("Tétel törlése"));
  button(btn_AUTOTETEL, "btn_AUTOTETEL", QStringLiteral("Automatikus tételek"));
  btn_AUTOTETEL->setToolTip(QStringLiteral("Százalékos eseménynél az áfakulcs megadása után: a partner, a nettó és "
                                           "az áfa tételek"));
  buttons->addStretch(1);
  lbl_OSSZESEN = new QLabel(box);
  lbl_OSSZESEN->setObjectName(QStringLiteral("lbl_OSSZESEN"));
  buttons->addWidget(lbl_OSSZESEN);
  l->addLayout(buttons);
  if (form)
    form->addRow(box);

  QWidget::setTabOrder(Editors.back(), gr_TETELEK);
  QWidget::setTabOrder(gr_TETELEK, ed_T_FKVSZ);
  QWidget::setTabOrder(ed_T_FKVSZ, ed_K_FKVSZ);
  QWidget::setTabOrder(ed_K_FKVSZ, ed_ERTEK);
  QWidget::setTabOrder(ed_ERTEK, lcb_AFAKULCS_ID);
  QWidget::setTabOrder(lcb_AFAKULCS_ID, lcb_AFABONTAS_ID);
  QWidget::setTabOrder(lcb_AFABONTAS_ID, btn_TETEL_UJ);
  QWidget::setTabOrder(btn_TETEL_UJ, btn_TETEL_TOROL);
  QWidget::setTabOrder(btn_TETEL_TOROL, btn_AUTOTETEL);
  QWidget::setTabOrder(btn_AUTOTETEL, btn_OK);
  resize(680, std::min(760, height() + 330));

  if (!ADM)
    return;
  zef::TzefFiredacQuery *ds = ADM->uds_GazdEsemenyTetelek();
  connect(btn_TETEL_UJ, &QPushButton::clicked, this, [this, ds] {
    LineAction([this, ds] {
      ds->Append();
      ed_T_FKVSZ->setFocus();
    });
  });
  connect(btn_TETEL_TOROL, &QPushButton::clicked, this, [this, ds] {
    LineAction([ds] {
      if (ds->State() == zef::TDataSetState::dsInsert) {
        ds->Cancel();
        return;
      }
      if (ds->Active() && !ds->IsEmpty() && zef::AskYesNo(QStringLiteral("Valóban törölni akarja?")))
        ds->Delete();
    });
  });
  connect(btn_AUTOTETEL, &QPushButton::clicked, this, [this, ds] {
    LineAction([this, ds] {
      const Variant rate = ds->Active() && (ds->IsEditing() || !ds->IsEmpty())
                               ? ds->FieldByName(QStringLiteral("AFAKULCS_ID")).Value()
                               : Variant::Null();
      if (rate.IsNull() || rate.IsEmpty())
        ZEF_RAISE(EORVENAException, QStringLiteral("Előbb válasszon ÁFA kulcsot!"));
      const Variant bontas = ds->FieldByName(QStringLiteral("AFABONTAS_ID")).Value();
      // A supplier's reverse-charge and EU events need the breakdown for their VAT lines.
      const zef::TzefFiredacQuery *ev = FDM->uds_GAZDESEM();
      const auto code = [ev](const char *AName) {
        const zef::TzefField &f = ev->FieldByName(QString::fromLatin1(AName));
        return f.IsNull() ? 0 : f.AsInteger();
      };
      if (code("FSZJELLEG") == 2 && (code("AFATIPUS") == 3 || code("AFATIPUS") == 4) && (bontas.IsNull() || bontas.IsEmpty()))
        ZEF_RAISE(EORVENAException, QStringLiteral("Fordított és EU ÁFA esetén, ha a folyószámla jellege \"Szállító\", meg "
                                                   "kell adni az ÁFA bontást!"));
      // The chosen rate belongs to the automatic line, not to a half-typed one.
      if (ds->State() == zef::TDataSetState::dsInsert)
        ds->Cancel();
      FDM->InsertAutoTetel(rate, bontas);
    });
  });
  if (!ds->Active() && ADM->uds_GAZDESEM()->Active())
    ds->Open();
  FObserver = std::make_unique<TLineObserver>(*this, *ds);
  DBProperties()->OnAfterAddDataSets = [this, ds](zef::Tzefui_frm_BASE *) {
    // The lines are posted and cancelled with the event, in its transaction; the save
    // check runs before the event itself is posted.
    DBProperties()->AddDataSet(ds);
  };
  DBProperties()->OnBeforePost = [this](zef::Tzefui_frm_BASE *, zef::TzefDataSet *ADS) {
    if (ADS == FDM->uds_GAZDESEM())
      FDM->CheckBeforeSave();
  };
  RefreshLineState();
}

void Tfrm_GAZDASAGIESEMENYMOD::LineAction(const std::function<void()> &AAction)
{
  try {
    AAction();
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(e.Message(), zef::TzefDialogKind::dkError);
  }
  RefreshLineState();
}

void Tfrm_GAZDASAGIESEMENYMOD::RefreshLineState()
{
  if (!FDM)
    return;
  // The sums walk the lines; what that walk reports is no change to refresh for.
  FRefreshQueued = true;
  struct TDone
  {
    bool &Flag;
    ~TDone() { Flag = false; }
  } done{FRefreshQueued};
  zef::TzefFiredacQuery *ds = FDM->uds_GazdEsemenyTetelek();
  zef::TzefFiredacQuery *ev = FDM->uds_GAZDESEM();
  const bool editing = ds->Active() && ds->IsEditing();
  if (!editing) {
    auto money = [this](const char *AName) {
      return zef::FormatFloat(QStringLiteral("#,##0.00"), FDM->GetSummary(QString::fromLatin1(AName)).ToLongDouble());
    };
    lbl_OSSZESEN->setText(QStringLiteral("Tartozik: %1   Követel: %2").arg(money("THUFOSSZEG"), money("KHUFOSSZEG")));
  }
  auto code = [ev](const char *AName) {
    if (!ev->Active() || (ev->IsEmpty() && !ev->IsEditing()))
      return 0;
    const zef::TzefField &f = ev->FieldByName(QString::fromLatin1(AName));
    return f.IsNull() ? 0 : f.AsInteger();
  };
  int rate = 0;
  if (ds->Active() && (editing || !ds->IsEmpty()) && !ds->FieldByName(QStringLiteral("AFAKULCS_ID")).IsNull())
    rate = ds->FieldByName(QStringLiteral("AFAKULCS_ID")).AsInteger();
  FDM->OpenAfaBontas(rate, code("FSZJELLEG"), code("AFATIPUS"));
  btn_AUTOTETEL->setEnabled(code("PERCENTMODE") == 1);
}
