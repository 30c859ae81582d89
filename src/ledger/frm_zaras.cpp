/*
 * Shows the closing runs of one firm and business year in a grid and starts or deletes runs
 * through one shared Tdm_Zaras. The list's query belongs to Tdm_ZarasLista; the window sets its
 * firm and year parameters and reopens it after an insert, a delete or an FK_ZARAS event. Insert
 * lends the module to the dialog Tfrm_ZarasMod, which turns the chosen year, period, posting date
 * and ticked steps into one GenerateZaras call made while the dialog closes. Configure must have
 * filled the module before either path uses it.
 */
#include "frm_zaras.h"

#include "frm_konyvelesek.h"

#include "common/appconfig.h"
#include "common/firmconfig.h"
#include "shell/businessyear.h"
#include "shell/dm_main.h"
#include "shell/shellsql.h"

#include "zef/common/dialogs.h"
#include "zef/common/modalresults.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdbrefreshclient.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"
#include "registers/registerwindowsetup.h"
#include "zef/common/exceptiontext.h"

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
#include <QAbstractItemView>
#include <QStyle>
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

// Gives the module its firm, site and user and hands it the message boxes as callbacks. The three
// IDs are copied once, when the window is created, so a later change in the configuration does not
// reach this module. SendEvent tests dm_MAIN again at each call, because the lambda outlives this
// function.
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
  ADM.OnNotice = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkWarning); };
}

} // namespace

// ---- Tfrm_ZarasMod ----

Tfrm_ZarasMod::Tfrm_ZarasMod(Tdm_Zaras &AModule, QWidget *AOwner) : Tfrm_EBASEBUTTONDIALOG(AOwner), FDM(AModule)
{
  setObjectName(QStringLiteral("frm_ZarasMod"));
  setWindowTitle(QStringLiteral("Zárás, nyitás"));
  btn_OK->setText(QStringLiteral("Rögzít"));
  // A replaceable callback, so a failed run can be reported without a message box.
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
  cb_Osszevezetes = new QCheckBox(ZarasMuveletNev(TZarasMuvelet::zmOsszevezetes), box);
  cb_EredmenySzamlak = new QCheckBox(ZarasMuveletNev(TZarasMuvelet::zmEredmenySzamlak), box);
  cb_AdozottEredmeny = new QCheckBox(ZarasMuveletNev(TZarasMuvelet::zmAdozottEredmeny), box);
  cb_Zaras = new QCheckBox(ZarasMuveletNev(TZarasMuvelet::zmZaras), box);
  cb_Nyitas = new QCheckBox(ZarasMuveletNev(TZarasMuvelet::zmNyitas), box);
  for (QCheckBox *c : {cb_Osszevezetes, cb_EredmenySzamlak, cb_AdozottEredmeny, cb_Zaras, cb_Nyitas})
    bl->addWidget(c, 0, Qt::AlignLeft); // as wide as its text: a click beside it is no click on it
  form->addRow(box);
  // Named for the guide of the screens run.
  lcb_UzletiEv->setObjectName(QStringLiteral("lcb_UzletiEv"));
  rb_TeljesEv->setObjectName(QStringLiteral("rb_TeljesEv"));
  rb_Idoszak->setObjectName(QStringLiteral("rb_Idoszak"));
  de_Datumtol->setObjectName(QStringLiteral("de_Datumtol"));
  de_Datumig->setObjectName(QStringLiteral("de_Datumig"));
  de_KonyvDatum->setObjectName(QStringLiteral("de_KonyvDatum"));
  cb_Osszevezetes->setObjectName(QStringLiteral("cb_Osszevezetes"));
  cb_EredmenySzamlak->setObjectName(QStringLiteral("cb_EredmenySzamlak"));
  cb_AdozottEredmeny->setObjectName(QStringLiteral("cb_AdozottEredmeny"));
  cb_Zaras->setObjectName(QStringLiteral("cb_Zaras"));
  cb_Nyitas->setObjectName(QStringLiteral("cb_Nyitas"));

  // The combo gets one row for each element of FYears in the same order; Year() relies on this to
  // turn the row number into an element.
  FYears = FDM.UzletiEvek();
  for (const TZarasUzletiEv &y : FYears)
    lcb_UzletiEv->addItem(y.CalcMegnevezes, y.ID);
  de_KonyvDatum->setDate(Today);
  // Must be ticked before ChooseYear, which looks at this button to decide whether the year's
  // dates go into the editors.
  rb_TeljesEv->setChecked(true);
  ChooseYear(lcb_UzletiEv->count() - 1);
  lcb_UzletiEv->setCurrentIndex(lcb_UzletiEv->count() - 1);
  // The handlers are connected only after the first choice has been made, as addItem and
  // setChecked above would already fire them. From here on FUpdating keeps changes made by code
  // from coming back through them.
  connect(lcb_UzletiEv, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
    if (!FUpdating)
      ChooseYear(AIndex);
  });
  // toggled fires for switching off too, hence the test of AOn. ChooseTeljesEv raises when there
  // is no year, and the exception has to be caught here because it must not leave a slot and run
  // into Qt's event loop.
  connect(rb_TeljesEv, &QRadioButton::toggled, this, [this](bool AOn) {
    if (AOn && !FUpdating) {
      try {
        ChooseTeljesEv();
      } catch (const zef::Exception &e) {
        ShowError(zef::UserTextOf(e));
      }
    }
  });
  connect(rb_Idoszak, &QRadioButton::toggled, this, [this](bool AOn) {
    if (AOn && !FUpdating)
      ChooseIdoszak();
  });
}

// The pointer goes into FYears, which is filled once in the constructor, so it stays valid as long
// as the dialog. With nothing selected the index is -1 and the result is null.
const TZarasUzletiEv *Tfrm_ZarasMod::Year() const
{
  const int at = lcb_UzletiEv->currentIndex();
  return at >= 0 && at < int(FYears.size()) ? &FYears[size_t(at)] : nullptr;
}

// Selects a year and brings the rest of the dialog in line with it. A closed year forces the
// whole-year mode, since SetControls locks both radio buttons for it. The changes run under
// FUpdating, so the handlers stay quiet and the refresh is done once, explicitly, at the end.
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

// Copies the year's first and last day into the date editors, from where Rogzit reads them.
// Without a year it first falls back to the period mode and sets the controls, then raises, so the
// dialog is consistent by the time the caller shows the message.
void Tfrm_ZarasMod::ChooseTeljesEv()
{
  const TZarasUzletiEv *y = Year();
  if (!y) {
    // Keeps the rb_Idoszak handler from running ChooseIdoszak for this fallback.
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

// Offers the period from the year's start to today, but not beyond the year's end. For the year
// 2023.01.01-2023.12.31 opened on 2024.03.05 the end is 2023.12.31; for the year 2024 it is
// 2024.03.05.
void Tfrm_ZarasMod::ChooseIdoszak()
{
  if (const TZarasUzletiEv *y = Year()) {
    de_Datumtol->setDate(y->Kezdete);
    de_Datumig->setDate(Today <= y->Vege ? Today : y->Vege);
  }
  SetControls();
}

// Decides from two facts, whether the year is closed and whether the whole year is chosen, what
// may be used. The balance closing needs a whole open year, the opening only a whole year; so in a
// closed year the opening is the one step left.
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
  // A box that has become disabled also loses its tick, because Muveletek looks at the ticks alone
  // and would still pass the step on.
  for (QCheckBox *c : {cb_Osszevezetes, cb_EredmenySzamlak, cb_AdozottEredmeny, cb_Zaras, cb_Nyitas})
    if (!c->isEnabled())
      c->setChecked(false);
}

// Joins the ticked steps into one mask, each TZarasMuvelet value being used as a bit; with no tick
// the result is 0.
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

// Passes the dialog's state to the module. With no year selected it sends ID 0 and leaves the
// answer to GenerateZaras. A raised zef::Exception is shown and counts as failure, like a plain
// false.
bool Tfrm_ZarasMod::Rogzit()
{
  const TZarasUzletiEv *y = Year();
  try {
    return FDM.GenerateZaras(y ? y->ID : 0, rb_TeljesEv->isChecked(), de_Datumtol->date(), de_Datumig->date(),
                             de_KonyvDatum->date(), Muveletek());
  } catch (const zef::Exception &e) {
    ShowError(zef::UserTextOf(e));
    return false;
  }
}

// OK runs the closing first, and if that fails the base done() is not called, so the dialog stays
// open with its input for another try. Any other result closes it without a run.
void Tfrm_ZarasMod::done(int AResult)
{
  if (AResult == zef::mrOk && !Rogzit())
    return;
  Tfrm_EBASEBUTTONDIALOG::done(AResult);
}

// ---- Tfrm_Zaras ----

std::function<void(int)> Tfrm_Zaras::OpenKonyveles = &Tfrm_KONYVELESEK::OpenKonyveles;

namespace {

// The grid's columns: the kind, the period, the posting date (hidden) and the five steps'
// document numbers with the entry each one names.
struct TZarasColumn
{
  const char *Field, *Caption;
  int Width;
  const char *KonyvelesField; // a document-number column: its entry's key
};
// The one table behind both the grid and the links: the constructor makes the columns from it in
// this order, and KonyvelesAt finds here which key belongs to a document number. A new step needs
// its two fields in the query as well.
constexpr TZarasColumn kZarasColumns[] = {
    {"ZARAS_TIPUS", "Típus", 180, nullptr},
    {"DATUMTOL", "Dátumtól", 100, nullptr},
    {"DATUMIG", "Dátumig", 100, nullptr},
    {"KONYV_DATUM", "Könyvelés dátuma", 110, nullptr},
    {"BSZ_OSSZEVEZETES", "Összevezetés", 130, "KONYV_OSSZEVEZETES_ID"},
    {"BSZ_EREDMENY_SZAMLAK", "Eredményszámlák", 140, "KONYV_EREDMENY_SZAMLAK_ID"},
    {"BSZ_ADOZOTT_EREDMENY", "Adózott eredmény", 140, "KONYV_ADOZOTT_EREDMENY_ID"},
    {"BSZ_ZARAS", "Mérleg zárás", 130, "KONYV_ZARAS_ID"},
    {"BSZ_NYITAS", "Mérleg nyitás", 130, "KONYV_NYITAS_ID"}};

} // namespace

// The instance the module registration refers to. The first Tdm_ZarasLista enters itself here;
// later ones leave it alone.
QObject *dm_ZarasLista = nullptr;

// Prepares the query and its data source without opening them; Tfrm_Zaras::ReopenList does that.
// The object name ds_FkZaras must match the DataSourceName the window gives in its list
// description.
Tdm_ZarasLista::Tdm_ZarasLista(QObject *AOwner)
  : QObject(AOwner), FQuery(std::make_unique<TRegisterQuery>(QStringLiteral("tr_FkZaras"), QStringLiteral("qry_FkZaras"),
                                                           ShellSQLStore().GetSQL(QStringLiteral("Zaras\\fkzaras_sel")), QStringLiteral("ID")))
{
  setObjectName(QStringLiteral("dm_ZarasLista"));
  // The current firm's current year until the window chooses another.
  FQuery->Query->SetParamValue(QStringLiteral("CEG_ID"), zef::Variant(TFirmConfig::Instance().CurrentFirmID));
  FQuery->Query->SetParamValue(QStringLiteral("UZLETIEV_ID"), zef::Variant(BusinessYear().ID()));
  ds_FkZaras = new zef::TzefDataSource(FQuery->Query.get(), this);
  ds_FkZaras->setObjectName(QStringLiteral("ds_FkZaras"));
  if (!dm_ZarasLista)
    dm_ZarasLista = this;
}

// Clears the global only if it points to this instance, so destroying a second module does not
// unhook the first.
Tdm_ZarasLista::~Tdm_ZarasLista()
{
  if (dm_ZarasLista == this)
    dm_ZarasLista = nullptr;
}

zef::TzefFiredacQuery *Tdm_ZarasLista::qry_FkZaras() const { return FQuery->Query.get(); }

Tfrm_Zaras::Tfrm_Zaras(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_Zaras"));
  setWindowTitle(QStringLiteral("Automatikus zárás"));
  FDM = std::make_unique<Tdm_Zaras>(zef::TZefDBControllers::Instance().MainController());
  Configure(*FDM);
  UzletievID = BusinessYear().ID();
  Question = [](const QString &AText) { return zef::AskYesNo(AText); };
  // True means the run has already been made, since it takes place in the dialog's done() before
  // exec() returns.
  RunDialog = [](Tfrm_ZarasMod &ADialog) { return ADialog.exec() == zef::mrOk; };

  TRegisterListSpec lista;
  lista.DataModuleClass = QStringLiteral("Tdm_ZarasLista");
  lista.SegmentName = QStringLiteral("ZARAS");
  lista.DataSourceName = QStringLiteral("ds_FkZaras");
  lista.KeyFields = QStringLiteral("ID");
  for (const TZarasColumn &c : kZarasColumns)
    lista.Columns.push_back({c.Field, QString::fromUtf8(c.Caption), c.Width, qstrcmp(c.Field, "KONYV_DATUM") != 0});
  lista.RightCode = 726;
  lista.SearchFields = {{"ZARAS_TIPUS", QStringLiteral("Típus")}};
  seg_ZARAS = SetupRegisterList(*this, lista);
  seg_ZARAS->DocManagerInfo.Enabled = false;
  seg_ZARAS->Action_Edit = nullptr;
  // "Új" runs the closing dialog, not the segment's dialog.
  seg_ZARAS->OnActionInsert = [](QAction *, bool &AHandled) { AHandled = true; };
  connect(a_DB_INSERT, &QAction::triggered, this, [this] { Insert(); });
  // Takes the delete over completely: the run has to go through the module's DeleteZaras, not as a
  // bare row of the list.
  seg_ZARAS->OnActionDelete = [this](QAction *, bool &AHandled) {
    AHandled = true;
    Delete();
  };
  // The validator already set is kept and called first. The code after it only narrows the result:
  // editing is off, and deleting stays on only if it was allowed before and a run is focused.
  auto previous = seg_ZARAS->OnValidateAction;
  seg_ZARAS->OnValidateAction = [this, previous](zef::TzefuiDataSegment *ASeg, QAction *AAction, bool &AEnabled) {
    if (previous)
      previous(ASeg, AAction, AEnabled);
    if (AAction == a_DB_EDIT)
      AEnabled = false;
    else if (AAction == a_DB_DELETE)
      AEnabled = AEnabled && ZarasID() != 0;
  };

  // A document number with its entry behind it: a link with its picture and the hand.
  zef::TzefGridModel *model = gr_DBCLIENT->Model();
  // Called for each cell and role; a cell with no entry behind it gets an empty QVariant, so only
  // real links are underlined and coloured.
  model->OnGetCellLook = [this](int ADataIndex, int AColumn, int ARole) -> QVariant {
    if (!KonyvelesAt(ADataIndex, AColumn))
      return {};
    switch (ARole) {
    case Qt::FontRole: {
      QFont f = gr_DBCLIENT->font();
      f.setUnderline(true);
      return f;
    }
    case Qt::ForegroundRole: return QColor(0, 0, 200);
    case Qt::BackgroundRole: return QColor(240, 246, 255);
    case Qt::DecorationRole: return style()->standardIcon(QStyle::SP_FileLinkIcon);
    default: return {};
    }
  };
  QAbstractItemView *view = gr_DBCLIENT->View();
  // Qt emits entered without a pressed button only when mouse tracking is on; without this line
  // the hand cursor would not appear on hovering.
  view->viewport()->setMouseTracking(true);
  connect(view, &QAbstractItemView::entered, this, [this, view, model](const QModelIndex &AIndex) {
    // The view's row is translated by DataIndex, as KonyvelesAt expects the index of the data, not
    // of the visible row.
    const bool link = KonyvelesAt(model->DataIndex(AIndex.row()), AIndex.column()) != 0;
    view->viewport()->setCursor(link ? Qt::PointingHandCursor : Qt::ArrowCursor);
  });
  connect(view, &QAbstractItemView::clicked, this, [this, model](const QModelIndex &AIndex) {
    CellClicked(model->DataIndex(AIndex.row()), AIndex.column());
  });
}

// Defined here because the header only declares TZefDBRefreshClient, and the unique_ptr needs the
// full type to delete it.
Tfrm_Zaras::~Tfrm_Zaras() = default;

void Tfrm_Zaras::RegisterModules()
{
  zef::ZefuiRegisterDataModuleOnce<Tdm_ZarasLista>(&dm_ZarasLista);
  zef::ZefuiRegisterModuleOnce<Tfrm_Zaras>("a_SRVO_NYZ_AUTONYZ", 726);
}

// The base class goes first, as ReopenList needs the data module connected. The refresh client is
// made once, even if Loaded runs again, and only if dm_MAIN exists; it belongs to the window, so
// its callback may capture this.
void Tfrm_Zaras::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  ReopenList();
  seg_ZARAS->UpdateSearchFieldsFromGrid(true);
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

// Null while the list has no data module of this class; the callers test for it.
zef::TzefFiredacQuery *Tfrm_Zaras::List() const
{
  auto *dm = qobject_cast<Tdm_ZarasLista *>(DBProperties()->DataModule());
  return dm ? dm->qry_FkZaras() : nullptr;
}

// Reloads the runs with the module's firm and the window's year, and puts the focus back on the
// run that had it.
void Tfrm_Zaras::ReopenList()
{
  zef::TzefFiredacQuery *q = List();
  if (!q)
    return;
  // Read before Close, because ZarasID gives 0 for a closed query.
  const int current = ZarasID();
  q->Close();
  q->SetParamValue(QStringLiteral("CEG_ID"), zef::Variant(FDM->CegID));
  q->SetParamValue(QStringLiteral("UZLETIEV_ID"), zef::Variant(UzletievID));
  q->Open();
  if (current)
    q->Locate(QStringLiteral("ID"), zef::Variant(current));
  // The number of rows may have changed, and the delete action depends on a focused run.
  seg_ZARAS->ValidateActions();
}

QString Tfrm_Zaras::DeleteQuestion() const
{
  const zef::TzefFiredacQuery *q = List();
  if (!q || !q->Active() || q->IsEmpty())
    return QStringLiteral("Valóban törölni akarja?");
  const auto date = [q](const char *AField) {
    const zef::TzefField &f = q->FieldByName(QString::fromLatin1(AField));
    return f.IsNull() ? QString() : f.AsDateTime().ToQDateTime().date().toString(QStringLiteral("yyyy.MM.dd."));
  };
  // All three values go into a single arg() call, which fills the places in one pass; a percent
  // sign in the kind's name is therefore not taken for a place.
  return QStringLiteral("Valóban törölni akarja a(z) „%1” (%2 - %3) zárást?\nA zárás könyvelései is törlődnek.")
      .arg(q->FieldByName(QStringLiteral("ZARAS_TIPUS")).AsString().trimmed(), date("DATUMTOL"), date("DATUMIG"));
}

// The focused run's key, or 0 when the list is missing, closed or empty; the callers take 0 as no
// run.
int Tfrm_Zaras::ZarasID() const
{
  const zef::TzefFiredacQuery *q = List();
  return q && q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("ID")).AsInteger() : 0;
}

// Matches the column by its field name and reads the key from the given data row, so a hovered
// cell need not be the focused one. For a BSZ_ZARAS cell it returns that row's KONYV_ZARAS_ID; a
// null or missing key gives 0.
int Tfrm_Zaras::KonyvelesAt(int ADataIndex, int AColumn) const
{
  const zef::TzefFiredacQuery *q = List();
  if (!q || !q->Active() || ADataIndex < 0 || AColumn < 0 || AColumn >= gr_DBCLIENT->ColumnCount())
    return 0;
  const QString field = gr_DBCLIENT->Column(AColumn).FieldName;
  for (const TZarasColumn &c : kZarasColumns)
    if (c.KonyvelesField && field == QLatin1String(c.Field)) {
      const zef::TzefField *f = q->FindField(QString::fromLatin1(c.KonyvelesField));
      const zef::Variant id = f ? q->ViewValue(ADataIndex, f->Index()) : zef::Variant::Null();
      return id.IsNull() || id.IsEmpty() ? 0 : id.AsInteger();
    }
  return 0;
}

void Tfrm_Zaras::CellClicked(int ADataIndex, int AColumn)
{
  if (const int id = KonyvelesAt(ADataIndex, AColumn); id && OpenKonyveles)
    OpenKonyveles(id);
}

void Tfrm_Zaras::Insert()
{
  Tfrm_ZarasMod dlg(*FDM, this);
  if (!RunDialog(dlg))
    return;
  ReopenList();
}

// Deletes the focused run after the question. The list is reopened after a failure too, so it
// shows what the database really holds.
void Tfrm_Zaras::Delete()
{
  const int id = ZarasID();
  if (!id || !Question(DeleteQuestion()))
    return;
  try {
    FDM->DeleteZaras(id);
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
  }
  ReopenList();
}
