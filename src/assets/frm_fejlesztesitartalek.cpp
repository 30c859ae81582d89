/*
 * Lists development reserves with their use and its total below, and prints a report on the
 * current reserve. The constructor sets up the list through SetupRegisterList, adds the print
 * actions and moves the ready-made grid into a splitter. Loaded then binds the lower grid to the
 * data module and installs the callback that computes the total. Because the usage data also
 * decides whether viewing the report is enabled, that callback revalidates the actions too.
 */
#include "frm_fejlesztesitartalek.h"

#include "dm_fejlesztesitartalek.h"
#include "frm_fejlesztesitartalekmod.h"

#include "registers/registerwindowsetup.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

Tfrm_FejlesztesiTartalek::Tfrm_FejlesztesiTartalek(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_FejlesztesiTartalek"));
  setWindowTitle(QStringLiteral("Fejlesztési tartalék"));
  // Print sends its request through this function, so replacing it lets a caller receive the
  // request instead of opening the report.
  PrintReport = [](const TRegisterReportRequest &ARequest) { TRegisterReport::ShowReportDirect(ARequest); };
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_FejlesztesiTartalek");
  spec.SegmentName = QStringLiteral("segment_01");
  spec.DataSourceName = QStringLiteral("ds_FejlesztesiTartalek");
  spec.KeyFields = QStringLiteral("ID");
  spec.Columns = {{"MEGNEVEZES", QStringLiteral("Megnevezés"), 220},
                  {"KEPZES_DATUM", QStringLiteral("Képzés dátum"), 90},
                  {"LEJARAT_DATUM", QStringLiteral("Lejárat dátum"), 90},
                  {"KERET_OSSZEG", QStringLiteral("Keretösszeg"), 110},
                  {"FELHASZNALT_OSSZEG", QStringLiteral("Felhasznált összeg"), 120},
                  {"MARADEK_OSSZEG", QStringLiteral("Maradék összeg"), 110},
                  {"DEVIZANEM", QStringLiteral("Deviza"), 50}};
  spec.RightCode = Tdm_FejlesztesiTartalek::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_FejlesztesiTartalekMod");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("BEFESZK_FEJL_TART"), QStringLiteral("BEFESZK_ECS_TERV_PARAM")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Megnevezés")}};
  segment_01 = SetupRegisterList(*this, spec);

  // The four print actions differ only in the mode number, which Print passes on unchanged in the
  // report request.
  a_prn_Megtekint = AddRegisterAction(*this, segment_01, "a_prn_Megtekint", QStringLiteral("Megtekint"), [this] { Print(0); });
  a_prn_Nyomtat = new QAction(QStringLiteral("Közvetlen nyomtatás"), this);
  a_prn_SaveToExel = new QAction(QStringLiteral("Excel fájlba"), this);
  a_prn_SaveToPdf = new QAction(QStringLiteral("Pdf fájlba"), this);
  connect(a_prn_Nyomtat, &QAction::triggered, this, [this] { Print(2); });
  connect(a_prn_SaveToExel, &QAction::triggered, this, [this] { Print(5); });
  connect(a_prn_SaveToPdf, &QAction::triggered, this, [this] { Print(6); });
  // The other three outputs go into the drop-down menu of the view button, while a click on the
  // button itself still views. If no button of this name exists, the actions are created but
  // attached to no menu.
  if (auto *b = findChild<QToolButton *>(QStringLiteral("btn_prn_Megtekint"))) {
    b->addAction(a_prn_Nyomtat);
    b->addAction(a_prn_SaveToExel);
    b->addAction(a_prn_SaveToPdf);
    b->setPopupMode(QToolButton::MenuButtonPopup);
  }
  segment_01->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    auto *dm = qobject_cast<Tdm_FejlesztesiTartalek *>(DBProperties()->DataModule());
    if (!dm)
      return;
    // Deleting only narrows the state passed in, so it stays off if it was already off. Viewing
    // replaces that state: it needs an open usage set with at least one row, so it is off for a
    // reserve without any use.
    if (AAction == a_DB_DELETE)
      AEnabled = AEnabled && dm->CanDelete();
    else if (AAction == a_prn_Megtekint)
      AEnabled = dm->uds_Felhasznalas()->Active() && !dm->uds_Felhasznalas()->IsEmpty();
  };

  // The reserves above, their use below a splitter that cannot collapse.
  QLayout *l = pnl_CLIENT->layout();
  // The grid leaves the old layout before it moves to the splitter, which is added to the same
  // layout at the end and takes over its place.
  l->removeWidget(gr_DBCLIENT);
  auto *spl = new QSplitter(Qt::Vertical, pnl_CLIENT);
  spl->setChildrenCollapsible(false);
  gr_DBCLIENT->setParent(spl);
  gr_DBCLIENT->setMinimumHeight(150);
  spl->addWidget(gr_DBCLIENT);
  auto *gb = new QGroupBox(QStringLiteral("Felhasználás"), spl);
  auto *gv = new QVBoxLayout(gb);
  gr_Felhasznalas = new zef::TzefGrid(gb);
  gr_Felhasznalas->setObjectName(QStringLiteral("gr_Felhasznalas"));
  const std::pair<const char *, const char *> cols[] = {{"CALC_LELTARI_SZAM", "Leltári szám"},
                                                        {"CSOPORTOS_ESZKOZ_JEL", "Csoportos"},
                                                        {"MEGNEVEZES_HU", "Megnevezés"},
                                                        {"FEJL_TART_ERTEK", "Felhasznált összeg"}};
  // The captions hold accented letters and are decoded as UTF-8; the field names are plain ASCII,
  // for which Latin-1 is enough.
  for (const auto &[f, c] : cols)
    gr_Felhasznalas->AddColumn(QString::fromLatin1(f), QString::fromUtf8(c)).Width = 150;
  gr_Felhasznalas->ColumnsChanged();
  gv->addWidget(gr_Felhasznalas);
  lb_FelhasznalasOsszeg = new QLabel(gb);
  lb_FelhasznalasOsszeg->setObjectName(QStringLiteral("lb_FelhasznalasOsszeg"));
  lb_FelhasznalasOsszeg->setAlignment(Qt::AlignRight);
  gv->addWidget(lb_FelhasznalasOsszeg);
  gb->setMinimumHeight(150);
  spl->addWidget(gb);
  l->addWidget(spl);
}

void Tfrm_FejlesztesiTartalek::RegisterModule()
{
  zef::TzefuiModules &modules = zef::zefuiModules();
  // Names already registered are skipped, so the function can be called more than once.
  if (!modules.GetItemByName(QStringLiteral("Tdm_FejlesztesiTartalek")))
    modules.RegisterDataModule(zef::ZefuiDataModuleClassOf<Tdm_FejlesztesiTartalek>(), &dm_FejlesztesiTartalek);
  if (!modules.GetItemByName(QStringLiteral("Tfrm_FejlesztesiTartalek")))
    modules.RegisterModule<Tfrm_FejlesztesiTartalek>(QStringLiteral("a_BEFESZK_FEJLTARTALEK"),
                                                     Tdm_FejlesztesiTartalek::RightCode);
  if (!modules.GetItemByName(QStringLiteral("Tfrm_FejlesztesiTartalekMod")))
    modules.RegisterModule<Tfrm_FejlesztesiTartalekMod>(QString(), -7000);
}

void Tfrm_FejlesztesiTartalek::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  if (auto *dm = qobject_cast<Tdm_FejlesztesiTartalek *>(DBProperties()->DataModule())) {
    gr_Felhasznalas->SetDataSet(dm->uds_Felhasznalas());
    // Installed before RefreshFelhasznalas is called below, so that the first opening of the usage
    // data is totalled as well.
    dm->Outside_FelhasznalasAfterOpen = [this, dm] {
      zef::TzefDataSet *u = dm->uds_Felhasznalas();
      zef::Currency sum;
      // Rows are read by index instead of stepping through the data set, so the loop itself does
      // not move the current row. Null and empty amounts are left out: 1000, null and 250 add up
      // to 1250.
      for (int i = 0; i < u->RecordCount(); ++i) {
        const zef::Variant v = u->ViewValue(i, u->FieldByName(QStringLiteral("FEJL_TART_ERTEK")).Index());
        if (!v.IsNull() && !v.IsEmpty())
          sum += v.AsCurrency();
      }
      lb_FelhasznalasOsszeg->setText(sum.ToString(2, u',', QChar(0x00A0)));
      segment_01->ValidateActions();
    };
    dm->RefreshFelhasznalas();
  }
  // Runs even when the data module is missing; in that case only the lower grid and its total stay
  // unfilled.
  segment_01->UpdateSearchFieldsFromGrid(true);
  segment_01->ValidateActions();
}

// Does nothing without an open, non-empty list of reserves. The check matters for the menu
// actions, because OnValidateAction sets the state of the viewing action only.
void Tfrm_FejlesztesiTartalek::Print(int AReportMode)
{
  auto *dm = qobject_cast<Tdm_FejlesztesiTartalek *>(DBProperties()->DataModule());
  zef::TzefDataSet *ds = dm ? dm->uds_FejlesztesiTartalek() : nullptr;
  if (!ds || !ds->Active() || ds->IsEmpty())
    return;
  TRegisterReportRequest r;
  r.Name = QStringLiteral("BEFESZK_FEJLESZTESITARTALEK");
  r.Mode = AReportMode;
  r.Caption = ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString() + QStringLiteral(" fejlesztési tartalék");
  // The report receives just the ID of the current reserve, so it has to fetch the remaining data
  // by that key.
  r.Variables << qMakePair(QStringLiteral("IN_ID"), ds->FieldByName(QStringLiteral("ID")).Value());
  PrintReport(r);
}
