/*
 * Shows the employees list above a switchable panel with four details of the focused person. The
 * constructor sets up the main list, then BuildDetails creates one button, grid and data segment
 * per detail, all sharing one set of insert, edit and delete actions. Loaded detaches those
 * actions from every detail and activates the first. From then on SetActiveInfoIndex moves the
 * actions to the chosen detail and keeps just that detail's dataset open, while scrolling the list
 * re-checks which actions are enabled.
 */
#include "frm_szemelyek.h"

#include "dm_szemelyek.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>

Tfrm_SZEMELYEK::Tfrm_SZEMELYEK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_SZEMELYEK"));
  setWindowTitle(QStringLiteral("Munkavállalók"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_SZEMELYEK");
  spec.SegmentName = QStringLiteral("SZEMELYEK");
  spec.DataSourceName = QStringLiteral("ds_SZEMELYEK");
  spec.KeyFields = QStringLiteral("SZEMELY_ID");
  spec.Columns = {{"SZEMELYKOD", QStringLiteral("Személy kód"), 90},
                  {"NEV", QStringLiteral("Név"), 220},
                  {"ADOAZONOSITO", QStringLiteral("Adóazonosító"), 100},
                  {"ADOSZAM", QStringLiteral("Adószám"), 110},
                  {"TAJSZAM", QStringLiteral("TAJ szám"), 100},
                  {"TELEFON1", QStringLiteral("Telefon"), 110},
                  {"EMAIL", QStringLiteral("Email"), 160}};
  spec.RightCode = Tdm_SZEMELYEK::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_SZEMELYMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("NEV");
  spec.Events = {QStringLiteral("SZEMELYEK")};
  spec.SearchFields = {{"NEV", QStringLiteral("Név")}};
  spec.SortField = QStringLiteral("NEV");
  // Must come before BuildDetails, which uses the main segment and moves the main grid.
  seg_MAIN = SetupRegisterList(*this, spec);
  // Names read in upper case.
  SetupRegisterColumnText(*gr_DBCLIENT, QStringLiteral("NEV"), [](int, const QString &AShown) { return AShown.toUpper(); });
  BuildDetails();
}

Tfrm_SZEMELYEK::~Tfrm_SZEMELYEK() = default;

// The data sources are created as children of the data module, so the parent of the segment's
// source is the module. Gives null as long as the segment has no source.
Tdm_SZEMELYEK *Tfrm_SZEMELYEK::DataModule() const
{
  return seg_MAIN && seg_MAIN->DataSource() ? qobject_cast<Tdm_SZEMELYEK *>(seg_MAIN->DataSource()->parent()) : nullptr;
}

void Tfrm_SZEMELYEK::BuildDetails()
{
  auto *host = qobject_cast<QBoxLayout *>(pnl_CLIENT->layout());
  // The grid's position is read before the splitter takes the grid out of this layout; the
  // splitter then goes into the same place, or to the end if the grid was not found.
  const int at = host ? host->indexOf(gr_DBCLIENT) : -1;
  auto *split = new QSplitter(Qt::Vertical, pnl_CLIENT);
  split->setObjectName(QStringLiteral("sp_SZEMELYEK"));
  if (host)
    host->insertWidget(at < 0 ? host->count() : at, split, 1);
  split->addWidget(gr_DBCLIENT);
  gr_DBCLIENT->View()->setObjectName(QStringLiteral("tv_SZEMELYEK"));
  seg_MAIN->FocusControl = gr_DBCLIENT->View();

  auto *area = new QWidget(split);
  area->setObjectName(QStringLiteral("pnl_INFO"));
  auto *al = new QVBoxLayout(area);
  al->setContentsMargins(0, 2, 0, 0);
  al->setSpacing(2);
  auto *labels = new QHBoxLayout;
  labels->setSpacing(0);
  al->addLayout(labels);
  auto *header = new QHBoxLayout;
  al->addLayout(header);
  lbl_INFOCAPTION = new QLabel(area);
  lbl_INFOCAPTION->setObjectName(QStringLiteral("lbl_INFOCAPTION"));
  QFont bold = lbl_INFOCAPTION->font();
  bold.setBold(true);
  lbl_INFOCAPTION->setFont(bold);
  header->addWidget(lbl_INFOCAPTION, 1);
  // Pairs the address of each action member with its object name and caption, so the loop can
  // create the action and store it in the member.
  const std::pair<QAction **, std::pair<const char *, QString>> actions[] = {
      {&a_INF_DELETE, {"a_INF_DELETE", QStringLiteral("Töröl")}},
      {&a_INF_EDIT, {"a_INF_EDIT", QStringLiteral("Módosít")}},
      {&a_INF_INSERT, {"a_INF_INSERT", QStringLiteral("Új")}}};
  for (const auto &[member, s] : actions) {
    *member = new QAction(s.second, this);
    (*member)->setObjectName(QString::fromLatin1(s.first));
    auto *b = new QToolButton(area);
    // Drops the leading "a_": "a_INF_EDIT" gives "btn_INF_EDIT".
    b->setObjectName(QStringLiteral("btn_") + QString::fromLatin1(s.first).mid(2));
    b->setDefaultAction(*member);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    header->addWidget(b);
  }
  FStack = new QStackedWidget(area);
  FStack->setObjectName(QStringLiteral("st_INFO"));
  al->addWidget(FStack, 1);
  split->addWidget(area);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);

  struct TSpec
  {
    const char *Caption;
    const char *Segment;
    const char *Source;
    const char *Key;
    const char *Dialog;
    const char *Event;
  };
  // The order here is the order of the buttons and the index SetActiveInfoIndex takes. The bars in
  // the captions separate the buttons visually and are removed for the heading. Source must equal
  // the object name of a data source in Tdm_SZEMELYEK.
  const TSpec specs[] = {
      {" JOGVISZONYOK |", "JOGVISZONYOK", "ds_JOGVISZONYOK", "JOGVISZONY_ID", "", "JOGVISZONYOK"},
      {"BANKSZÁMLASZÁMOK |", "BANKSZAMLAK", "ds_BANKSZAMLAK", "SZEMELYBANK_ID", "Tfrm_SZEMELYBANKSZAMLAMOD", "SZEMELYBANKOK"},
      {"NYELVVIZSGÁK |", "NYELVVIZSGAK", "ds_NYELVVIZSGAK", "SZEMELYNYELV_ID", "Tfrm_NYELVISMERETMOD", "SZEMELYNYELVEK"},
      {"OKTATÁS", "OKTATAS", "ds_OKTATAS", "SZEMELYISKOLA_ID", "Tfrm_OKTATASMOD", "SZEMELYISKOLAK"}};
  int tag = 1;
  for (const TSpec &s : specs) {
    TDetail d;
    d.Label = new QToolButton(area);
    d.Label->setObjectName(QStringLiteral("lbl_INFO%1").arg(tag));
    d.Label->setText(QString::fromUtf8(s.Caption));
    d.Label->setProperty("tag", tag);
    d.Label->setAutoRaise(true);
    d.Label->setCheckable(true);
    labels->addWidget(d.Label);
    d.Grid = new zef::TzefGrid(FStack);
    d.Grid->setObjectName(QStringLiteral("gr_INFO%1").arg(tag));
    d.Grid->KeyFieldNames = QString::fromLatin1(s.Key);
    d.Grid->View()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetupListGrid(d.Grid);
    FStack->addWidget(d.Grid);
    zef::TzefuiDataSegment *seg = DBProperties()->DataSegments().Add();
    seg->Name = QString::fromLatin1(s.Segment);
    seg->DataSourceName = QString::fromLatin1(s.Source);
    seg->SetGrid(d.Grid);
    // SetActiveInfoIndex opens the dataset when its detail is shown.
    seg->OpenMainDataSet = false;
    seg->Action_Insert = a_INF_INSERT;
    seg->Action_Edit = a_INF_EDIT;
    seg->Action_Delete = a_INF_DELETE;
    seg->ActionOptions.Include(zef::TzefuiActionOption::aoAutoDeleteTransaction);
    seg->SetActionsRightCode(QString::number(Tdm_SZEMELYEK::RightCode));
    seg->DialogClassName = QString::fromLatin1(s.Dialog);
    seg->SetCommonEventNames({QString::fromLatin1(s.Event)});
    seg->FocusControl = d.Grid->View();
    // A detail row needs its person; the relations have no dialog here.
    const bool hasDialog = *s.Dialog != 0;
    // Can only narrow what the segment allows, never enable more. Even a new row needs an open,
    // non-empty persons list, since it takes its SZEMELY_ID from there.
    seg->OnValidateAction = [this, hasDialog](zef::TzefuiDataSegment *, QAction *, bool &AEnabled) {
      const zef::TzefDataSet *ds = seg_MAIN->DataSet();
      AEnabled = AEnabled && hasDialog && ds && ds->Active() && !ds->IsEmpty();
    };
    d.Segment = seg;
    // Copied for the click handler because tag goes on changing; tags run from 1, indexes from 0.
    const int index = tag - 1;
    connect(d.Label, &QToolButton::clicked, this, [this, index] { SetActiveInfoIndex(index); });
    // Goes through the action, so a double click does nothing where editing is disabled, as in the
    // relations.
    connect(d.Grid->View(), &QAbstractItemView::doubleClicked, this, [this] {
      if (a_INF_EDIT->isEnabled())
        a_INF_EDIT->trigger();
    });
    FDetails.push_back(d);
    ++tag;
  }
  labels->addStretch(1);
}

// Null until a detail has been activated; ActiveInfoDataSegment follows the same rule.
QToolButton *Tfrm_SZEMELYEK::ActiveItem() const
{
  return FActiveInfo < 0 ? nullptr : FDetails.at(size_t(FActiveInfo)).Label;
}

zef::TzefuiDataSegment *Tfrm_SZEMELYEK::ActiveInfoDataSegment() const
{
  return FActiveInfo < 0 ? nullptr : FDetails.at(size_t(FActiveInfo)).Segment;
}

// Releases the old detail completely before the new one takes the shared actions, so that two
// segments never hold them at once. An index outside the list is ignored.
void Tfrm_SZEMELYEK::SetActiveInfoIndex(int AIndex)
{
  if (AIndex < 0 || AIndex >= int(FDetails.size()))
    return;
  // The button is checkable, so a click on the active one has just unchecked it; it is checked
  // again and nothing is reloaded.
  if (AIndex == FActiveInfo) {
    FDetails[size_t(AIndex)].Label->setChecked(true);
    return;
  }
  if (FActiveInfo >= 0) {
    TDetail &old = FDetails[size_t(FActiveInfo)];
    old.Label->setChecked(false);
    // A closed detail does not have to be read again each time the focused person changes.
    if (zef::TzefDataSet *ds = old.Segment->DataSet(); ds && ds->Active())
      ds->Close();
    old.Segment->ActionOptions.Exclude(zef::TzefuiActionOption::aoPrivate);
    old.Segment->Action_Insert = old.Segment->Action_Edit = old.Segment->Action_Delete = nullptr;
  }
  FActiveInfo = AIndex;
  TDetail &d = FDetails[size_t(AIndex)];
  d.Label->setChecked(true);
  // " JOGVISZONYOK |" becomes "JOGVISZONYOK".
  lbl_INFOCAPTION->setText(d.Label->text().remove(u'|').trimmed());
  d.Segment->Action_Insert = a_INF_INSERT;
  d.Segment->Action_Edit = a_INF_EDIT;
  d.Segment->Action_Delete = a_INF_DELETE;
  // The three buttons work on the shown detail whichever grid has the focus.
  d.Segment->ActionOptions.Include(zef::TzefuiActionOption::aoPrivate);
  FStack->setCurrentWidget(d.Grid);
  if (zef::TzefDataSet *ds = d.Segment->DataSet()) {
    if (!ds->Active())
      ds->Open();
    // The columns are rebuilt after opening because the module sets captions and hides keys in the
    // dataset's AfterOpen.
    d.Grid->SetDataSet(ds);
    d.Grid->ClearColumns();
    d.Grid->AddFieldColumns();
  }
  ValidateInfoActions();
}

void Tfrm_SZEMELYEK::ValidateInfoActions()
{
  if (zef::TzefuiDataSegment *s = ActiveInfoDataSegment())
    s->ValidateActions();
}

// Brings the details to a known state once the base class has finished loading: no shared actions,
// all datasets closed. Only then is the first detail activated, so it alone holds the buttons.
void Tfrm_SZEMELYEK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  // The other details let go of the shared buttons.
  for (TDetail &d : FDetails) {
    d.Segment->Action_Insert = d.Segment->Action_Edit = d.Segment->Action_Delete = nullptr;
    if (zef::TzefDataSet *ds = d.Segment->DataSet(); ds && ds->Active())
      ds->Close();
  }
  SetActiveInfoIndex(0);
  // Whether a detail action is allowed depends on the list having a person, so it is checked again
  // on each move. The earlier handler is kept and runs first.
  if (zef::TzefDataSet *ds = seg_MAIN->DataSet())
    ds->AfterScroll = [prev = ds->AfterScroll, this](zef::TzefDataSet &ADS) {
      if (prev)
        prev(ADS);
      ValidateInfoActions();
    };
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
