#include "frm_zaras.h"

#include "frm_konyvelesek.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "shell/businessyear.h"
#include "shell/dm_main.h"

#include "zef/common/dialogs.h"
#include "zef/common/modalresults.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdbrefreshclient.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefuimodules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QDateEdit *DateEdit(QWidget *AParent)
{
  auto *d = new QDateEdit(AParent);
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  d->setMinimumWidth(130);
  return d;
}

void Configure(Tdm_Zaras &ADM)
{
  ADM.CegID = TFirmConfig::Instance().CurrentFirmID;
  ADM.TelephelyID = TFirmConfig::Instance().CurrentTHKozpontID;
  ADM.UserID = TAppconfig::Instance().CurrentUserID;
  if (dm_MAIN)
    ADM.ConfigStore = dm_MAIN;
  ADM.OnQuestion = [](const QString &AText) { return zef::AskYesNo(AText); };
  ADM.SendEvent = [](const QString &AName) {
    if (dm_MAIN)
      dm_MAIN->SendEvent(AName);
  };
}

} // namespace

// ---- Tfrm_ZarasMod ----

Tfrm_ZarasMod::Tfrm_ZarasMod(Tdm_Zaras &AModule, QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner), FDM(AModule)
{
  setObjectName(QStringLiteral("frm_ZarasMod"));
  setWindowTitle(QStringLiteral("Zárás, nyitás"));
  btn_OK->setText(QStringLiteral("Rögzít"));
  ShowError = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkError); };
  auto *form = new QFormLayout(pnl_DIALOG);
  lcb_UzletiEv = new QComboBox(pnl_DIALOG);
  lcb_UzletiEv->setMinimumWidth(280);
  form->addRow(QStringLiteral("Üzleti év:"), lcb_UzletiEv);
  rb_TeljesEv = new QRadioButton(QStringLiteral("Teljes üzleti évre"), pnl_DIALOG);
  rb_Idoszak = new QRadioButton(QStringLiteral("Időszakra"), pnl_DIALOG);
  de_Datumtol = DateEdit(pnl_DIALOG);
  de_Datumig = DateEdit(pnl_DIALOG);
  auto *period = new QHBoxLayout;
  period->addWidget(rb_Idoszak);
  period->addWidget(de_Datumtol);
  period->addWidget(new QLabel(QStringLiteral("-"), pnl_DIALOG));
  period->addWidget(de_Datumig);
  period->addStretch(1);
  form->addRow(rb_TeljesEv);
  form->addRow(period);
  de_KonyvDatum = DateEdit(pnl_DIALOG);
  form->addRow(QStringLiteral("Könyvelés dátuma:"), de_KonyvDatum);
  auto *box = new QGroupBox(QStringLiteral("Könyvelés adatok"), pnl_DIALOG);
  auto *bl = new QVBoxLayout(box);
  cb_Osszevezetes = new QCheckBox(QStringLiteral("Költségnemek összevezetése"), box);
  cb_EredmenySzamlak = new QCheckBox(QStringLiteral("Eredményszámlák zárása"), box);
  cb_AdozottEredmeny = new QCheckBox(QStringLiteral("Adózott eredmény átvezetése"), box);
  cb_Zaras = new QCheckBox(QStringLiteral("Mérlegszámlák zárása"), box);
  cb_Nyitas = new QCheckBox(QStringLiteral("Mérlegszámlák nyitása"), box);
  for (QCheckBox *c : {cb_Osszevezetes, cb_EredmenySzamlak, cb_AdozottEredmeny, cb_Zaras, cb_Nyitas})
    bl->addWidget(c);
  form->addRow(box);

  FYears = FDM.UzletiEvek();
  for (const TZarasUzletiEv &y : FYears)
    lcb_UzletiEv->addItem(y.CalcMegnevezes, y.ID);
  de_KonyvDatum->setDate(Today);
  rb_TeljesEv->setChecked(true);
  ChooseYear(lcb_UzletiEv->count() - 1);
  lcb_UzletiEv->setCurrentIndex(lcb_UzletiEv->count() - 1);
  connect(lcb_UzletiEv, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
    if (!FUpdating)
      ChooseYear(AIndex);
  });
  connect(rb_TeljesEv, &QRadioButton::toggled, this, [this](bool AOn) {
    if (AOn && !FUpdating) {
      try {
        ChooseTeljesEv();
      } catch (const zef::Exception &e) {
        ShowError(e.Message());
      }
    }
  });
  connect(rb_Idoszak, &QRadioButton::toggled, this, [this](bool AOn) {
    if (AOn && !FUpdating)
      ChooseIdoszak();
  });
}

const TZarasUzletiEv *Tfrm_ZarasMod::Year() const
{
  const int at = lcb_UzletiEv->currentIndex();
  return at >= 0 && at < int(FYears.size()) ? &FYears[size_t(at)] : nullptr;
}

void Tfrm_ZarasMod::ChooseYear(int AIndex)
{
  FUpdating = true;
  lcb_UzletiEv->setCurrentIndex(AIndex);
  if (const TZarasUzletiEv *y = Year(); y && y->Lezarva)
    rb_TeljesEv->setChecked(true);
  FUpdating = false;
  if (rb_TeljesEv->isChecked())
    ChooseTeljesEv();
  else
    SetControls();
}

void Tfrm_ZarasMod::ChooseTeljesEv()
{
  const TZarasUzletiEv *y = Year();
  if (!y) {
    FUpdating = true;
    rb_Idoszak->setChecked(true);
    FUpdating = false;
    SetControls();
    ZEF_RAISE(EORVENAException, QStringLiteral("Nincs kiválasztva üzleti év"));
  }
  de_Datumtol->setDate(y->Kezdete);
  de_Datumig->setDate(y->Vege);
  SetControls();
}

void Tfrm_ZarasMod::ChooseIdoszak()
{
  if (const TZarasUzletiEv *y = Year()) {
    de_Datumtol->setDate(y->Kezdete);
    de_Datumig->setDate(Today <= y->Vege ? Today : y->Vege);
  }
  SetControls();
}

void Tfrm_ZarasMod::SetControls()
{
  const TZarasUzletiEv *y = Year();
  const bool closed = y && y->Lezarva;
  const bool full = rb_TeljesEv->isChecked();
  rb_TeljesEv->setEnabled(!closed);
  rb_Idoszak->setEnabled(!closed);
  de_Datumtol->setEnabled(!full);
  de_Datumig->setEnabled(!full);
  cb_Osszevezetes->setEnabled(!closed);
  cb_EredmenySzamlak->setEnabled(!closed);
  cb_AdozottEredmeny->setEnabled(!closed);
  cb_Zaras->setEnabled(full && !closed);
  cb_Nyitas->setEnabled(full);
  for (QCheckBox *c : {cb_Osszevezetes, cb_EredmenySzamlak, cb_AdozottEredmeny, cb_Zaras, cb_Nyitas})
    if (!c->isEnabled())
      c->setChecked(false);
}

TZarasMuveletek Tfrm_ZarasMod::Muveletek() const
{
  TZarasMuveletek m = 0;
  const std::pair<QCheckBox *, TZarasMuvelet> boxes[] = {{cb_Osszevezetes, TZarasMuvelet::zmOsszevezetes},
                                                         {cb_EredmenySzamlak, TZarasMuvelet::zmEredmenySzamlak},
                                                         {cb_AdozottEredmeny, TZarasMuvelet::zmAdozottEredmeny},
                                                         {cb_Zaras, TZarasMuvelet::zmZaras},
                                                         {cb_Nyitas, TZarasMuvelet::zmNyitas}};
  for (const auto &[box, op] : boxes)
    if (box->isChecked())
      m |= unsigned(op);
  return m;
}

bool Tfrm_ZarasMod::Rogzit()
{
  const TZarasUzletiEv *y = Year();
  try {
    return FDM.GenerateZaras(y ? y->ID : 0, rb_TeljesEv->isChecked(), de_Datumtol->date(), de_Datumig->date(),
                             de_KonyvDatum->date(), Muveletek());
  } catch (const zef::Exception &e) {
    ShowError(e.Message());
    return false;
  }
}

void Tfrm_ZarasMod::done(int AResult)
{
  if (AResult == zef::mrOk && !Rogzit())
    return;
  Tfrm_EBASEBUTTONDIALOG::done(AResult);
}

// ---- Tfrm_Zaras ----

std::function<void(int)> Tfrm_Zaras::OpenKonyveles = &Tfrm_KONYVELESEK::OpenKonyveles;

Tfrm_Zaras::Tfrm_Zaras(QWidget *AOwner) : zef::Tzefui_frm_BASE(AOwner)
{
  setObjectName(QStringLiteral("frm_Zaras"));
  setWindowTitle(QStringLiteral("Automatikus zárás"));
  FDM = std::make_unique<Tdm_Zaras>(zef::TZefDBControllers::Instance().MainController());
  Configure(*FDM);
  UzletievID = BusinessYear().ID();
  Question = [](const QString &AText) { return zef::AskYesNo(AText); };
  RunDialog = [](Tfrm_ZarasMod &ADialog) { return ADialog.exec() == zef::mrOk; };

  auto *l = new QVBoxLayout(this);
  auto *bar = new QHBoxLayout;
  btn_Insert = new QPushButton(QStringLiteral("Új"), this);
  btn_Delete = new QPushButton(QStringLiteral("Törlés"), this);
  bar->addWidget(btn_Insert);
  bar->addWidget(btn_Delete);
  bar->addStretch(1);
  l->addLayout(bar);
  grd_ZARAS = new QTableWidget(this);
  grd_ZARAS->setObjectName(QStringLiteral("grd_ZARAS"));
  grd_ZARAS->setColumnCount(9);
  grd_ZARAS->setHorizontalHeaderLabels({QStringLiteral("Típus"), QStringLiteral("Dátumtól"), QStringLiteral("Dátumig"),
                                        QStringLiteral("Könyvelés dátuma"), QStringLiteral("Összevezetés"),
                                        QStringLiteral("Eredményszámlák"), QStringLiteral("Adózott eredmény"),
                                        QStringLiteral("Mérleg zárás"), QStringLiteral("Mérleg nyitás")});
  grd_ZARAS->setColumnHidden(3, true);
  grd_ZARAS->setSelectionBehavior(QAbstractItemView::SelectRows);
  grd_ZARAS->setSelectionMode(QAbstractItemView::SingleSelection);
  grd_ZARAS->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grd_ZARAS->horizontalHeader()->setStretchLastSection(true);
  const int widths[9] = {180, 100, 100, 110, 130, 140, 140, 130, 130};
  for (int i = 0; i < 9; ++i)
    grd_ZARAS->setColumnWidth(i, widths[i]);
  grd_ZARAS->setMouseTracking(true);
  l->addWidget(grd_ZARAS, 1);
  connect(btn_Insert, &QPushButton::clicked, this, &Tfrm_Zaras::Insert);
  connect(btn_Delete, &QPushButton::clicked, this, &Tfrm_Zaras::Delete);
  connect(grd_ZARAS, &QTableWidget::cellClicked, this, [this](int ARow, int ACol) {
    if (ACol < 4 || ARow < 0 || ARow >= int(FRows.size()))
      return;
    const zef::Variant id = FRows[size_t(ARow)].Konyveles[ACol - 4];
    if (!id.IsNull() && OpenKonyveles)
      OpenKonyveles(id.AsInteger());
  });
  connect(grd_ZARAS, &QTableWidget::cellEntered, this, [this](int ARow, int ACol) {
    const bool link = ACol >= 4 && ARow >= 0 && ARow < int(FRows.size()) && !FRows[size_t(ARow)].Konyveles[ACol - 4].IsNull();
    grd_ZARAS->viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
  });
}

Tfrm_Zaras::~Tfrm_Zaras() = default;

void Tfrm_Zaras::RegisterModules()
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  if (!modules.GetItemByName(QStringLiteral("Tfrm_Zaras")))
    modules.RegisterModule<Tfrm_Zaras>(QStringLiteral("a_SRVO_NYZ_AUTONYZ"), 726);
}

void Tfrm_Zaras::Loaded()
{
  zef::Tzefui_frm_BASE::Loaded();
  ReopenList();
  // Closings made or deleted elsewhere (another window, another workstation).
  if (dm_MAIN && !rc_ZARAS) {
    rc_ZARAS = std::make_unique<zef::TZefDBRefreshClient>(&dm_MAIN->rm_MAIN());
    rc_ZARAS->Name = QStringLiteral("rc_ZARAS");
    zef::TzefRefreshCollectionItem &item = rc_ZARAS->RefreshCollection().Add();
    item.EventName = QStringLiteral("FK_ZARAS");
    item.OnRefresh = [this](zef::TzefRefreshCollectionItem &) { ReopenList(); };
    rc_ZARAS->Loaded();
  }
}

void Tfrm_Zaras::ReopenList()
{
  FRows = FDM->Zarasok(UzletievID);
  grd_ZARAS->setRowCount(int(FRows.size()));
  zef::TzefDataSetPtr ds;
  std::unique_ptr<zef::TzefDataSet> details;
  const auto cell = [this](int ARow, int ACol, const QString &AText, bool ALink = false) {
    auto *item = new QTableWidgetItem(AText);
    if (ALink) {
      QFont f = item->font();
      f.setUnderline(true);
      item->setFont(f);
      item->setForeground(QColor(0, 0, 200));
      item->setBackground(QColor(240, 246, 255));
    }
    grd_ZARAS->setItem(ARow, ACol, item);
  };
  zef::TzefDatabaseController *c = zef::TZefDBControllers::Instance().MainController();
  for (int r = 0; r < int(FRows.size()); ++r) {
    const TZarasRow &z = FRows[size_t(r)];
    zef::TzefDataSetPtr d = c->ExecSQLResult(
        QStringLiteral("select DATUMTOL, DATUMIG, KONYV_DATUM from FK_ZARAS where ID = :ID"), {QStringLiteral("ID")},
        {zef::Variant(z.ID)});
    d->First();
    const auto date = [&](int AField) {
      return d->Fields(AField).Value().AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd."));
    };
    cell(r, 0, z.TeljesEv ? QStringLiteral("Teljes üzleti év zárása") : QStringLiteral("Időszakos zárás"));
    cell(r, 1, date(0));
    cell(r, 2, date(1));
    cell(r, 3, date(2));
    for (int i = 0; i < 5; ++i)
      cell(r, 4 + i, z.Konyveles[i].IsNull() ? QString() : ZarasBizonylatszam(TZarasMuvelet(1u << i)),
           !z.Konyveles[i].IsNull());
  }
}

void Tfrm_Zaras::Insert()
{
  Tfrm_ZarasMod dlg(*FDM, this);
  if (!RunDialog(dlg))
    return;
  ReopenList();
}

void Tfrm_Zaras::Delete()
{
  const int row = grd_ZARAS->currentRow();
  if (row < 0 || row >= int(FRows.size()))
    return;
  if (!Question(QStringLiteral("Valóban törölni akarja?")))
    return;
  try {
    FDM->DeleteZaras(FRows[size_t(row)].ID);
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(e.Message(), zef::TzefDialogKind::dkError);
  }
  ReopenList();
}
