/*
 * Shows the firm's free and reserved stock by product and warehouse in a read-only grid, for the
 * current site or for all sites. Kapcsolat makes the query, its transaction and the refresh client
 * once there is a live connection; until then the other methods return early, so the widget can
 * exist before login. SetOsszes closes the query and rewrites its SQL, and ReOpenMonitor has to
 * follow to show rows. A double click or the menu leads through StepToTermek to the product list,
 * using the function members ActiveModuleClass and LocateTermek.
 */
#include "frm_keszletmonitor.h"

#include "keszletdialoghelpers.h"

#include "common/firmconfig.h"
#include "shell/dm_main.h"
#include "shell/shellsql.h"
#include "shell/userrights.h"

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdbrefreshclient.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefui_frm_basecustomhost.h"
#include "zef/ui/zefuirightscontroller.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

using zef::Variant;

namespace {
// %1 takes the site condition from TelephelySor. A row stays if either quantity differs from zero,
// so 0 free and 5 reserved is listed. The left join keeps warehouses that have no site, though
// these drop out once a site condition is put in.
const char *const kMonitorSQL =
    "select R.MEGNEVEZES as RAKTAR_MEGNEV, T.CIKKSZAM, T.CIKKSZAM_COMP, T.MEGNEVEZES as TERMEK_MEGNEV, K.SZABAD, "
    "K.LEKOTOTT, K.TERMEK_ID, TH.MEGNEVEZES as TELEPHELY\n"
    "from KESZLETEK K join TERMEKEK T on T.TERMEK_ID = K.TERMEK_ID join RAKTARAK R on R.RAKTAR_ID = K.RAKTAR_ID\n"
    "left join TELEPHELYEK TH on TH.TELEPHELY_ID = R.TELEPHELY_ID\n"
    "where K.CEG_ID = :CURRENT_CEG_ID and T.SZOLGALTATAS = 0 and T.TOROLT = 0 and R.TOROLT = 0\n"
    "and (K.SZABAD <> 0 or K.LEKOTOTT <> 0)\n"
    "%1\n"
    "order by T.CIKKSZAM_COMP, T.CIKKSZAM, R.MEGNEVEZES";
} // namespace

// For site 3 the result ends in "and R.TELEPHELY_ID = 3". For all sites only the SQL comment is
// left, which adds no condition.
QString Tfrm_KESZLETMONITOR::TelephelySor(bool AOsszes, int ATelephelyID)
{
  // The site's id is a number of the program's, never typed text.
  return AOsszes ? QStringLiteral("/*TELEPHELY=*/")
                 : QStringLiteral("/*TELEPHELY=*/ and R.TELEPHELY_ID = %1").arg(ATelephelyID);
}

Tfrm_KESZLETMONITOR::Tfrm_KESZLETMONITOR(QWidget *AOwner, zef::TzefDatabaseController *AController)
    : QWidget(AOwner), FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  setObjectName(QStringLiteral("frm_KESZLETMONITOR"));
  setWindowTitle(QStringLiteral("Készletmonitor"));
  auto *l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  pnl_THFilter = new QWidget(this);
  pnl_THFilter->setObjectName(QStringLiteral("pnl_THFilter"));
  auto *pl = new QHBoxLayout(pnl_THFilter);
  pl->setContentsMargins(2, 2, 2, 2);
  cb_THFilter = new QCheckBox(QStringLiteral("Összes telephely raktérkészletének megjelenítése"), pnl_THFilter);
  cb_THFilter->setObjectName(QStringLiteral("cb_THFilter"));
  pl->addWidget(cb_THFilter);
  l->addWidget(pnl_THFilter);
  tv_MONITOR = new zef::TzefGrid(this);
  tv_MONITOR->setObjectName(QStringLiteral("tv_MONITOR"));
  for (const auto &[f, c, v] : std::initializer_list<std::tuple<const char *, const char *, bool>>{
           {"RAKTAR_MEGNEV", "Raktár", true}, {"CIKKSZAM", "Cikkszám", true}, {"TERMEK_MEGNEV", "Termék", true},
           {"SZABAD", "Szabad", true}, {"LEKOTOTT", "Lekötött", true}, {"TERMEK_ID", "TERMEK_ID", false},
           {"TELEPHELY", "Telephely", false}}) {
    // The captions hold accented letters and are read as UTF-8; the field names are plain ASCII.
    zef::TzefGridColumn &col = tv_MONITOR->AddColumn(QString::fromLatin1(f), QString::fromUtf8(c));
    col.Visible = v;
    if (QByteArrayView(f) == "SZABAD" || QByteArrayView(f) == "LEKOTOTT")
      col.DisplayFormat = keszletdialog::MennyisegFormatum;
  }
  // AddColumn hands back a reference and the loop sets visibility and format through it
  // afterwards, so the grid is told once, when all columns are ready.
  tv_MONITOR->ColumnsChanged();
  l->addWidget(tv_MONITOR, 1);
  Instance() = this;
  Kapcsolat();
  // Only the tooltip is answered here; an empty QVariant leaves the other roles as they are.
  tv_MONITOR->Model()->OnGetCellLook = [this](int ADataIndex, int, int ARole) -> QVariant {
    if (ARole == Qt::ToolTipRole)
      return Hint(ADataIndex);
    return {};
  };
  // The main window's active module, and the jump: the product list opened (or brought
  // forward) on the product, as the registered module windows are opened by key.
  ActiveModuleClass = [] {
    // Without a host or an active module the name is empty, which TermekListaAktiv takes as the
    // product list not being active.
    if (!zef::zefuiHost || !zef::zefuiHost->ActiveModule() || !zef::zefuiHost->ActiveModule()->Module)
      return QString();
    return QString::fromLatin1(zef::zefuiHost->ActiveModule()->Module->metaObject()->className());
  };
  LocateTermek = [](int ATermekID) {
    return zef::zefuiHost &&
           zef::zefuiHost->ExecuteModuleByName(QStringLiteral("Tfrm_TERMEKEK"), QStringLiteral("TERMEK_ID"),
                                               zef::Variant(ATermekID)) != nullptr;
  };
  // Article numbers sorted as numbers where the firm numbers its products.
  connect(tv_MONITOR, &zef::TzefGrid::SortChanged, this, [this] {
    if (!FQuery || !TFirmConfig::Instance().IsSortByNumber_ItemNumber())
      return;
    // The index is set only if the rewriting changed it, that is, when the article number is among
    // the sorted fields.
    const QString index = NumerikusCikkszamRendezes(FQuery->IndexFieldNames());
    if (index != FQuery->IndexFieldNames())
      FQuery->SetIndexFieldNames(index);
  });
  pm_MONITOR = new QMenu(this);
  a_FRISSIT = pm_MONITOR->addAction(QStringLiteral("Adatfrissítés"), this, [this] { Frissites(); });
  a_TERMEKHEZ = pm_MONITOR->addAction(QStringLiteral("Termékhez lépés"), this, [this] { StepToTermek(); });
  tv_MONITOR->View()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tv_MONITOR->View(), &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) {
    // Decided each time the menu opens, since the active module may have changed. StepToTermek
    // makes the same test again because a double click gets there without the menu.
    a_TERMEKHEZ->setVisible(TermekListaAktiv());
    pm_MONITOR->exec(tv_MONITOR->View()->viewport()->mapToGlobal(APos));
  });
  connect(tv_MONITOR->View(), &QAbstractItemView::doubleClicked, this, [this] { StepToTermek(); });
  connect(cb_THFilter, &QCheckBox::toggled, this, [this](bool AOn) {
    // SetOsszes leaves the query closed with its new text, so the reopening has to come second.
    SetOsszes(AOn);
    ReOpenMonitor();
  });
  // Also does the first loading if there is a connection; without one it only sets up the filter
  // panel.
  UpdateTelephelyFilter();
}

// Handed out by reference so that the constructor can enter itself. A widget made later takes the
// place of the earlier one, and QPointer turns null when the widget is destroyed.
QPointer<Tfrm_KESZLETMONITOR> &Tfrm_KESZLETMONITOR::Instance()
{
  static QPointer<Tfrm_KESZLETMONITOR> p;
  return p;
}

// Can be called any number of times: it builds once and then returns true. After a false the next
// ReOpenMonitor tries again, which is how a widget made before the login gets its query.
bool Tfrm_KESZLETMONITOR::Kapcsolat()
{
  // Made by the main window before the login: the query comes with the first connection.
  if (FQuery)
    return true;
  if (!FController)
    FController = zef::TZefDBControllers::Instance().MainController();
  if (!FController || !FController->IsConnectionActive())
    return false;
  FTr = FController->CreateTransaction(QStringLiteral("tr_MONITOR"), zef::TzefTransactionKind::tkReadOnly);
  FQuery = std::make_unique<zef::TzefFiredacQuery>(QStringLiteral("qry_Monitor"), FController);
  FQuery->SetCommonParams(ShellSQLStore().CommonParams());
  FQuery->Transaction = FTr.get();
  FQuery->ReadOnly = true;
  // A product can be stocked in several warehouses, so TERMEK_ID alone would not tell the rows
  // apart.
  FQuery->KeyFields = QStringLiteral("TERMEK_ID;RAKTAR_MEGNEV");
  tv_MONITOR->DatabaseController = FController;
  tv_MONITOR->SetDataSet(FQuery.get());
  // Gives the new query its SQL, limited to the current site, before anything can open it.
  SetOsszes(false);
  // Stock changes anywhere refresh the open list.
  if (dm_MAIN) {
    // Made only if dm_MAIN exists; without it the list changes only on a manual refresh or a
    // reopening.
    FRefresh = std::make_unique<zef::TZefDBRefreshClient>(&dm_MAIN->rm_MAIN());
    FRefresh->Name = QStringLiteral("rc_KESZLETMONITOR");
    for (const char *e : {"KESZLETEK", "RAKTARAK", "TERMEKEK"}) {
      zef::TzefRefreshCollectionItem &item = FRefresh->RefreshCollection().Add();
      item.EventName = QString::fromLatin1(e);
      item.DataSet = FQuery.get();
    }
    if (FRefresh->Manager(false))
      FRefresh->Loaded();
  }
  return true;
}

Tfrm_KESZLETMONITOR::~Tfrm_KESZLETMONITOR()
{
  // The refresh items point at the query, so the client goes first and cannot reach a query that
  // is being closed.
  FRefresh.reset();
  if (FQuery)
    FQuery->Close();
}

void Tfrm_KESZLETMONITOR::SetOsszes(bool AOsszes)
{
  if (!FQuery)
    return;
  FQuery->Close();
  // The site is read from the configuration at this moment. After a change of site the text keeps
  // the old one until this is called again.
  FQuery->SetSQL(QString::fromLatin1(kMonitorSQL).arg(TelephelySor(AOsszes, TFirmConfig::Instance().CurrentTelephelyID)));
}

void Tfrm_KESZLETMONITOR::ReOpenMonitor()
{
  if (!Kapcsolat())
    return;
  FQuery->Close();
  FQuery->Open();
}

void Tfrm_KESZLETMONITOR::UpdateTelephelyFilter()
{
  // Every site's stock only at the head office, for a user with the right.
  zef::TzefuiRightsController *r = zef::zefuiRightsController();
  // The head office flag is required in every case. If there is no rights controller, the right
  // counts as granted.
  const bool kozpont = TFirmConfig::Instance().CurrentTHKozpont &&
                       (!r || r->CheckRight(OsszesTelephelyRightCode, TUserRights::rmVisible));
  pnl_THFilter->setVisible(kozpont);
  // Without the blocker, clearing a ticked box would raise toggled and load the list once more,
  // before the explicit calls below.
  const QSignalBlocker b(cb_THFilter);
  cb_THFilter->setChecked(false);
  SetOsszes(false);
  ReOpenMonitor();
}

void Tfrm_KESZLETMONITOR::Frissites()
{
  if (!FQuery || !FQuery->Active())
    return;
  // Keeps the position, not the product: from row 12, a refresh that leaves 9 records ends on row
  // 9. An empty result is left alone.
  const int row = FQuery->RecNo();
  FQuery->Refresh();
  if (row > 0 && !FQuery->IsEmpty())
    FQuery->SetRecNo(std::min(row, FQuery->RecordCount()));
}

// Works from the row index under the mouse, not the current record. Null or empty values become
// empty text, and an index out of range gives no tooltip.
QString Tfrm_KESZLETMONITOR::Hint(int ADataIndex) const
{
  if (!FQuery || !FQuery->Active() || ADataIndex < 0 || ADataIndex >= FQuery->RecordCount())
    return QString();
  const auto v = [this, ADataIndex](const char *AField) {
    const Variant x = FQuery->ViewValue(ADataIndex, FQuery->FieldByName(QString::fromLatin1(AField)).Index());
    return x.IsNull() || x.IsEmpty() ? QString() : x.AsString();
  };
  // Uses the same number pattern as the grid's quantity columns, so both show a quantity alike.
  const auto q = [this, ADataIndex](const char *AField) {
    const Variant x = FQuery->ViewValue(ADataIndex, FQuery->FieldByName(QString::fromLatin1(AField)).Index());
    return x.IsNull() || x.IsEmpty() ? QString() : zef::FormatFloatPattern(keszletdialog::MennyisegFormatum, x.AsCurrency());
  };
  QString raktar = v("RAKTAR_MEGNEV");
  // The site is named only while all sites are listed; otherwise each row belongs to the current
  // one.
  if (cb_THFilter->isChecked())
    raktar += QStringLiteral(" (") + v("TELEPHELY") + u')';
  return QStringList{QStringLiteral("Raktár: ") + raktar, QStringLiteral("Cikkszám: ") + v("CIKKSZAM"),
                     QStringLiteral("Termék: ") + v("TERMEK_MEGNEV"), QStringLiteral("Szabad: ") + q("SZABAD"),
                     QStringLiteral("Lekötött: ") + q("LEKOTOTT")}
      .join(QStringLiteral("\r\n"));
}

bool Tfrm_KESZLETMONITOR::TermekListaAktiv() const
{
  // Both sides are compared in capitals, so the case of the class name does not matter.
  return ActiveModuleClass && ActiveModuleClass().toUpper() == QStringLiteral("TFRM_TERMEKEK");
}

// Puts CIKKSZAM_COMP with the same direction before each CIKKSZAM and keeps the original after it
// to order equal values. "TERMEK_MEGNEV;CIKKSZAM:D" becomes
// "TERMEK_MEGNEV;CIKKSZAM_COMP:D;CIKKSZAM:D". Other fields keep their place and text.
QString Tfrm_KESZLETMONITOR::NumerikusCikkszamRendezes(const QString &AIndex)
{
  QStringList r;
  for (const QString &p : AIndex.split(u';', Qt::SkipEmptyParts)) {
    const QString mezo = p.section(u':', 0, 0).trimmed();
    if (mezo.compare(QLatin1String("CIKKSZAM"), Qt::CaseInsensitive) == 0) {
      // Everything from the first colon on is carried over; a field without a colon gets no
      // suffix.
      const QString irany = p.contains(u':') ? u':' + p.section(u':', 1) : QString();
      r << QStringLiteral("CIKKSZAM_COMP") + irany << p;
    } else {
      r << p;
    }
  }
  return r.join(u';');
}

// Jumps only while the product list is already the active module, though LocateTermek could open
// it. The product comes from the query's current record, so an empty list does nothing.
void Tfrm_KESZLETMONITOR::StepToTermek()
{
  if (!FQuery || !FQuery->Active() || FQuery->IsEmpty() || !TermekListaAktiv() || !LocateTermek)
    return;
  LocateTermek(FQuery->FieldByName(QStringLiteral("TERMEK_ID")).AsInteger());
}
