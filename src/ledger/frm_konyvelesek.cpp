/*
 * Runs the lists of booked and pre-recorded entries on one shared window class, where the class
 * passed to the constructor decides columns, commands and rights. The constructor builds the grid,
 * actions and menus; Loaded() then creates FLista, which carries out the commands on the data
 * module. The window's own commands go through Run(), which reports errors and revalidates the
 * actions, while TKonyvelesListaSzabalyok decides from FLista's state what is enabled. Questions
 * and messages go through replaceable callbacks such as Confirm and Pick, looked up at each call.
 */
#include "frm_konyvelesek.h"

#include "frm_konyvelespontozas.h"

#include "dm_elorogzitesstatus.h"

#include "common/firmconfig.h"
#include "registers/registerui.h"
#include "registers/registerwindowsetup.h"
#include "shell/businessyear.h"
#include "shell/dm_skins.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zeflookandfeelutils.h"
#include "zef/ui/zefmessageform.h"
#include "zef/ui/zeftaskcontentproperties.h"
#include "zef/ui/zeftaskdialog.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefui_frm_basedbclient.h"
#include "zef/common/exceptiontext.h"

#include <QActionGroup>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDate>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using zef::Variant;
using A = TKonyvelesListaAction;

QObject *dm_KONYVELESLISTA = nullptr;

Tdm_KONYVELESLISTA::Tdm_KONYVELESLISTA(QObject *AOwner) : QObject(AOwner)
{
  setObjectName(QStringLiteral("dm_KONYVELESLISTA"));
  FModule = std::make_unique<Tdm_KONYVELES>();
  FModule->BusinessLogic().CegID = TFirmConfig::Instance().CurrentFirmID;
  ds_Konyvelesek = new zef::TzefDataSource(FModule->uds_Konyvelesek(), this);
  ds_Konyvelesek->setObjectName(QStringLiteral("ds_Konyvelesek"));
  ds_ElorogzitesStatus = new zef::TzefDataSource(FModule->uds_ElorogzitesStatus(), this);
  ds_ElorogzitesStatus->setObjectName(QStringLiteral("ds_ElorogzitesStatus"));
  // The first module alive takes the global pointer and later ones leave it alone. The destructor
  // clears it only when it is its own, so closing a second list does not disturb the first.
  if (!dm_KONYVELESLISTA)
    dm_KONYVELESLISTA = this;
}

// The data sources are children of this object, but QObject deletes children in its own
// destructor, which runs after the members, FModule among them, are gone. Hence the explicit
// deletes here.
Tdm_KONYVELESLISTA::~Tdm_KONYVELESLISTA()
{
  if (dm_KONYVELESLISTA == this)
    dm_KONYVELESLISTA = nullptr;
  // The sources let go of the data sets before the module frees them.
  delete ds_Konyvelesek;
  delete ds_ElorogzitesStatus;
}

namespace {
// The grid's columns in their order: field, caption, long caption, width, shown.
struct TOszlop
{
  const char *Field, *Caption, *Long;
  int Width;
  bool Visible;
};
// Visible is only the default. The constructor overrides it for ELOROGZITESSTATUS and NAPLOSORSZAM
// by the kind of list, ShowDeleted() switches TORLESOKA and TOROLT, and an export shows DEVIZANEM
// for its duration. The captions are UTF-8 and have to be converted as such.
const TOszlop kOszlopok[] = {
    {"KONYVELES_ID", "KONYVELES_ID", "", 60, false},
    {"KONYVELESTETELCSOPORT_ID", "KONYVELESTETELCSOPORT_ID", "", 60, false},
    {"TELEPHELYMEGNEV", "Telephely", "", 110, true},
    {"ELOROGZITESSTATUS", "Státusz", "", 100, true},
    {"NAPLOTIPUSMEGNEV", "Napló típusa", "", 90, true},
    {"NAPLOMEGNEV", "Napló", "", 110, true},
    {"NAPLOSORSZAM", "Napló #.", "Naplósorszám", 60, true},
    {"FSZJELLEGNEV", "Jelleg", "", 110, true},
    {"AFATIPUSNEV", "Típus", "", 80, true},
    {"KONYVELESDATUMA", "Könyvelés", "Könyvelés dátuma", 85, true},
    {"SZ_KELTE", "Biz. kelte", "Bizonylat kelte", 85, true},
    {"SZ_FIZHAT", "Fiz. határidő", "Fizetési határidő", 85, true},
    {"EFTDATUM", "Teljesítés", "Teljesités dátuma", 85, true},
    {"AFADATUM", "Áfa dátum", "", 85, true},
    {"BIZONYLATSZAM", "Bizonylatszám", "", 110, true},
    {"SZAMLASZAM", "Belső számlaszám", "", 110, true},
    {"EREDETISZAMLA_SZAMA", "Eredeti számla száma", "", 110, true},
    {"KOTESSZAM", "Kiegyenlítés", "", 100, true},
    {"MEGNEVEZES", "Megnevezés", "", 180, true},
    {"TORLESOKA", "Törlés oka", "", 160, false},
    {"PARTNERKOD", "Partnerkód", "", 80, true},
    {"PARTNERNEV", "Partner", "", 180, true},
    {"BRUTTO", "Összeg", "", 110, true},
    {"DEVIZANEM", "Dev.", "Deviza (összeg)", 40, false},
    {"FIZETESIMOD", "Fizetési mód", "", 100, true},
    {"KONTIR", "Kontír számok", "", 120, true},
    {"SZVT_TELJIDO1", "Szvt.telj.től", "", 85, true},
    {"SZVT_TELJIDO2", "Szvt.telj.ig", "", 85, true},
    {"KATA_ADOZO", "Kata", "", 40, true},
    {"PENZFORGALMI", "Pénf.", "Pénzforgalmi", 40, true},
    {"ELKESETTSZAMLA", "Eksz.", "Elkésett számla", 40, true},
    {"SZAMLA_65M", "65M", "65M száma", 60, true},
    {"KEREKITES_KONYVEL", "KEREKITES_KONYVEL", "", 40, false},
    {"TOROLT", "T", "Törölt", 24, false},
};

// Null and empty values count as 0.
int intOf(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() ? 0 : AValue.AsInteger(); }

// The delete warning's colour under the skin in use.
QColor warningColor()
{
  // The shell's own skin goes before the library's active skin when the name is chosen. The
  // critical colour is asked from the library first and from the shell skin only if that gives no
  // valid colour; it may still be invalid when it reaches TorlesWarningColor().
  const bool shellSkin = dm_Skins && dm_Skins->CurrentPainter();
  const bool active = shellSkin || zef::TzefLookAndFeelUtils::IsSkinActive();
  QString name;
  if (shellSkin)
    name = dm_Skins->CurrentSkinName();
  else if (zef::IzefSkin *skin = zef::TzefLookAndFeelUtils::ActiveSkin())
    name = skin->Name();
  QColor critical = zef::TzefLookAndFeelUtils::GetCommonColor(zef::TzefCommonSkinColor::cscCritical);
  if (!critical.isValid() && shellSkin)
    critical = dm_Skins->GetSkinElementColor(QStringLiteral("Critical"), QColor());
  return TKonyvelesListaSzabalyok::TorlesWarningColor(active, name, critical);
}
} // namespace

// The order of the steps matters: SetupRegisterList() makes the segment that ListAction() needs,
// and the actions must exist before the menus and button lookups use them. FLista is still null
// throughout, so handlers that may run before Loaded() test it.
Tfrm_CUSTOMKONYVELESEK::Tfrm_CUSTOMKONYVELESEK(QWidget *AOwner, TKonyvelesClass AClass)
  : Tfrm_EBASEDBCLIENTSIMPLE(AOwner), FClass(AClass)
{
  // The class of the data module the framework makes when the window is loaded.
  Tdm_KONYVELES::NextKonyvelesClass = AClass;
  const bool elo = IsElorogzites();
  Message = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkInformation); };
  Confirm = [](const QString &AText) { return zef::AskYesNo(AText); };
  AskTorlesOka = &Tfrm_CUSTOMKONYVELESEK::TorlesOkaDialog;
  YearClosed = [] { return BusinessYear().Closed(); };
  Pick = [](TKnowSelectorForm AForm, bool AMulti, QList<int> &AIds) {
    // The pending filter is handed to the selector through a static member, except for the
    // ksfNaplok selector, which leaves that member as it was.
    if (AForm != TKnowSelectorForm::ksfNaplok)
      TCommon_Selector::Filter = TKonyvelesListaMuveletek::PendingFilterSQL;
    bool modified = false;
    // Both branches write AIds only when they return true; after a cancelled pick the caller still
    // has its old list.
    if (AMulti) {
      std::vector<int> picked;
      if (!TCommon_Selector::SelectForm(AForm, true, picked, modified))
        return false;
      AIds = QList<int>(picked.begin(), picked.end());
      return true;
    }
    Variant picked;
    if (!TCommon_Selector::SelectForm(AForm, false, picked, modified) || picked.IsEmpty() || picked.IsNull())
      return false;
    AIds = {picked.AsInteger()};
    return true;
  };

  TRegisterListSpec lista;
  lista.DataModuleClass = QStringLiteral("Tdm_KONYVELESLISTA");
  lista.SegmentName = QStringLiteral("KONYVELESEK");
  lista.DataSourceName = QStringLiteral("ds_Konyvelesek");
  lista.KeyFields = QStringLiteral("KONYVELESTETELCSOPORT_ID");
  for (const TOszlop &o : kOszlopok) {
    bool visible = o.Visible;
    // Each list shows one of these two columns: the status belongs to pre-recorded entries, the
    // journal number to booked ones.
    if (!qstrcmp(o.Field, "ELOROGZITESSTATUS"))
      visible = elo;
    if (!qstrcmp(o.Field, "NAPLOSORSZAM"))
      visible = !elo;
    lista.Columns.push_back({o.Field, QString::fromUtf8(o.Caption), o.Width, visible, QString::fromUtf8(o.Long)});
  }
  lista.RightCode = elo ? Tfrm_ELOROGZITESEK::RightCode : Tfrm_KONYVELESEK::RightCode;
  lista.DialogClass = QStringLiteral("Tfrm_KONYVELESMOD");
  lista.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  // The first event differs by list, the second is common to both, so a change can be announced to
  // one list or to the two together.
  lista.Events = {elo ? QStringLiteral("ELOROGZITES") : QStringLiteral("KONYVELES"), QStringLiteral("KONYVELESEK")};
  const auto u = [](const char *AText) { return QString::fromUtf8(AText); };
  lista.SearchFields = {{"BIZONYLATSZAM", u("Bizonylatszám")}, {"KOTESSZAM", u("Kiegyenlítés")},
                       {"NAPLOSORSZAM", u("Naplósorszám")},   {"PARTNERNEV", u("Partner")},
                       {"EFTDATUM", u("Telj. dátum")},         {"AFADATUM", u("áfa dátum")},
                       {"MEGNEVEZES", u("Megnevezés")},        {"NAPLOMEGNEV", u("Napló")},
                       {"NAPLOTIPUSMEGNEV", u("Napló típus")}, {"FSZJELLEG", u("Jelleg")},
                       {"BRUTTO", u("Összeg")}};
  seg_KONYVELESEK = SetupRegisterList(*this, gr_DBCLIENT, lista);
  // The list's key is KONYVELESTETELCSOPORT_ID, but documents are attached under KONYVELES_ID.
  seg_KONYVELESEK->DocManagerInfo.Attach(QStringLiteral("KONYVELESEK"), QStringLiteral("KONYVELES_ID"));
  for (const char *f : {"KONYVELES_ID", "KONYVELESTETELCSOPORT_ID", "KEREKITES_KONYVEL"})
    if (const int c = gr_DBCLIENT->ColumnByName(QString::fromLatin1(f)); c >= 0)
      gr_DBCLIENT->Model()->Columns()[size_t(c)].VisibleForCustomization = false;
  // The column that belongs to the other kind of list is not offered in the column chooser either.
  if (const int c = gr_DBCLIENT->ColumnByName(QString::fromLatin1(elo ? "NAPLOSORSZAM" : "ELOROGZITESSTATUS")); c >= 0)
    gr_DBCLIENT->Model()->Columns()[size_t(c)].VisibleForCustomization = false;
  gr_DBCLIENT->ColumnsChanged();
  // A numeric customer code sorts by its number first.
  gr_DBCLIENT->OnGetPhysicalSortFields = [](QObject *, const QString &AField) {
    // PARTNERKOD_COMP orders first and the code itself breaks ties between equal numbers.
    if (AField.compare(QLatin1String("PARTNERKOD"), Qt::CaseInsensitive) == 0 &&
        TFirmConfig::Instance().IsSortByNumber_CustomerCode())
      return QStringLiteral("PARTNERKOD_COMP, PARTNERKOD");
    return QString();
  };
  // The amount with the entry currency's decimals (its code is the "Dev." column).
  SetupRegisterColumnText(*gr_DBCLIENT, QStringLiteral("BRUTTO"), [this](int AIndex, const QString &AShown) {
    Tdm_KONYVELES *dm = DataModule();
    zef::TzefDataSet *ds = dm ? dm->uds_Konyvelesek() : nullptr;
    if (!ds || !ds->Active() || AIndex < 0)
      return AShown;
    // Reads a value by its row in the view, so the current record stays where it is while the grid
    // draws other rows. A field that is not in the query gives null instead of an exception.
    const auto v = [ds, AIndex](const char *AField) {
      const zef::TzefField *f = ds->FindField(QString::fromLatin1(AField));
      return f ? ds->ViewValue(AIndex, f->Index()) : Variant::Null();
    };
    // KEREKITES_KONYVEL is never shown, but the text of the amount depends on it, so the query has
    // to keep delivering it.
    return Tdm_KONYVELES::BruttoDisplayText(v("BRUTTO"), v("KEREKITES_KONYVEL"));
  });
  // Deleted entries in the deleted-row style while they are shown.
  SetupRegisterRowLooks(*gr_DBCLIENT, [this](int AIndex) {
    Tdm_KONYVELES *dm = DataModule();
    zef::TzefDataSet *ds = dm ? dm->uds_Konyvelesek() : nullptr;
    // While only active entries are loaded there is nothing to mark, so the TOROLT lookup is
    // skipped.
    if (!ds || !ds->Active() || dm->OnlyActive() || AIndex < 0)
      return TRegisterRowStyle::Plain;
    const zef::TzefField *f = ds->FindField(QStringLiteral("TOROLT"));
    return f && intOf(ds->ViewValue(AIndex, f->Index())) == 1 ? TRegisterRowStyle::Deleted : TRegisterRowStyle::Plain;
  });

  // The commands.
  a_DataCopy = ListAction("a_DataCopy", QStringLiteral("Könyvelés másolás"), true, [this] {
    // Refuses when the action is hidden or disabled, whichever way it was triggered.
    if (!a_DataCopy->isVisible() || !a_DataCopy->isEnabled())
      return;
    // The copy waits in the module's transaction for the editor to post it.
    if (FLista->Copy())
      seg_KONYVELESEK->Edit(true);
  });
  a_DataCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  // Limits the shortcut to the time the focus is inside this window, so that several open lists do
  // not compete for the same key.
  a_DataCopy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  a_GROUPDELETE = ListAction("a_GROUPDELETE", QStringLiteral("Csoportos törlés"), false, [this] { FLista->GroupDelete(); });
  a_STORNO = ListAction("a_STORNO", QStringLiteral("Sztornó"), true, [this] { FLista->Storno(false); });
  a_GROUPSTORNO = ListAction("a_GROUPSTORNO", QStringLiteral("Csoportos sztornó"), false, [this] { FLista->Storno(true); });
  a_GROUPSTORNO->setData(-1);
  a_KONYVELES = ListAction("a_KONYVELES", QStringLiteral("Könyvelés"), true, [this] { FLista->Konyveles(false); });
  a_KONYVELES->setShortcut(QKeySequence(Qt::Key_F9));
  a_KONYVELES->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  a_GROUPKONYVELES =
      ListAction("a_GROUPKONYVELES", QStringLiteral("Csoportos könyvelés"), false, [this] { FLista->Konyveles(true); });
  a_GROUPKONYVELES->setData(-1);
  a_GROUPCHANGENAPLO = ListAction("a_GROUPCHANGENAPLO", QStringLiteral("Csoportos napló változtatás"), true,
                                  [this] { FLista->GroupChangeNaplo(); });
  a_Pontozas = ListAction("a_Pontozas", QStringLiteral("Összepontozás"), true, [this] {
    // The list is reloaded only if the dialog reports success.
    if (Tfrm_KonyvelesPontozas::Execute(DataModule()))
      DataModule()->uds_Konyvelesek()->Refresh();
  });
  // Reversal needs right 709 in the pre-recorded list and 712 in the booked one. Single and group
  // commands share one right, as they do for booking with 710.
  const int storno = elo ? 709 : 712;
  seg_KONYVELESEK->AddCustomRight(a_STORNO, storno, zef::TzefuiRightMask::rmExecute);
  seg_KONYVELESEK->AddCustomRight(a_GROUPSTORNO, storno, zef::TzefuiRightMask::rmExecute);
  seg_KONYVELESEK->AddCustomRight(a_KONYVELES, 710, zef::TzefuiRightMask::rmExecute);
  seg_KONYVELESEK->AddCustomRight(a_GROUPKONYVELES, 710, zef::TzefuiRightMask::rmExecute);
  // Single and group actions share a drop-down button.
  const auto dropDown = [this](QAction *ASingle, QAction *AGroup) {
    // The button is found by name: "a_STORNO" loses its first two characters and gives
    // "btn_STORNO". Without such a button nothing happens. The menu gets the button as parent
    // because setMenu() does not take ownership.
    if (auto *b = findChild<QToolButton *>(QStringLiteral("btn_") + ASingle->objectName().mid(2))) {
      auto *m = new QMenu(b);
      m->addAction(ASingle);
      m->addAction(AGroup);
      b->setMenu(m);
      b->setPopupMode(QToolButton::MenuButtonPopup);
    }
  };
  // Deleting cannot use the helper above: a_DB_DELETE would lead to "btn_DB_DELETE", while the
  // button is called "btn_DELETE".
  if (auto *b = findChild<QToolButton *>(QStringLiteral("btn_DELETE"))) {
    auto *m = new QMenu(b);
    m->addAction(a_DB_DELETE);
    m->addAction(a_GROUPDELETE);
    b->setMenu(m);
    b->setPopupMode(QToolButton::MenuButtonPopup);
  }
  dropDown(a_STORNO, a_GROUPSTORNO);
  dropDown(a_KONYVELES, a_GROUPKONYVELES);
  // Each list shows its own commands; a button follows its action's visibility.
  const auto show = [this](QAction *AAction, bool AVisible) {
    AAction->setVisible(AVisible);
    if (auto *b = findChild<QToolButton *>(QStringLiteral("btn_") + AAction->objectName().mid(2)))
      b->setVisible(AVisible);
  };
  show(a_GROUPCHANGENAPLO, elo);
  show(a_KONYVELES, elo);
  show(a_GROUPKONYVELES, elo);
  show(a_Pontozas, !elo);

  // The grid's popup menu.
  pm_General->addSeparator();
  pm_General->addAction(a_DataCopy);
  QMenu *torles = pm_General->addMenu(QStringLiteral("Töröl"));
  torles->addAction(a_DB_DELETE);
  torles->addAction(a_GROUPDELETE);
  // The whole submenu, group delete included, follows the state of the single delete action.
  connect(a_DB_DELETE, &QAction::changed, torles, [torles, this] { torles->setEnabled(a_DB_DELETE->isEnabled()); });
  QMenu *st = pm_General->addMenu(QStringLiteral("Sztornó"));
  st->addAction(a_STORNO);
  st->addAction(a_GROUPSTORNO);
  if (elo) {
    QMenu *k = pm_General->addMenu(QStringLiteral("Könyvelés"));
    k->addAction(a_KONYVELES);
    k->addAction(a_GROUPKONYVELES);
    pm_General->addAction(a_GROUPCHANGENAPLO);
  } else
    pm_General->addAction(a_Pontozas);

  // The day filters: one of eleven is down, "Mai" at start.
  tb_Szures = new QToolBar(QStringLiteral("Szűrés"), pnl_CLIENT);
  tb_Szures->setObjectName(QStringLiteral("tb_Szures"));
  auto *group = new QActionGroup(tb_Szures);
  group->setExclusive(true);
  for (const TKonyvelesNapSzuro &s : TKonyvelesListaMuveletek::NapSzurok(QDate::currentDate().month())) {
    QAction *a = tb_Szures->addAction(s.Caption);
    a->setObjectName(s.Name);
    a->setToolTip(s.Hint);
    a->setCheckable(true);
    group->addAction(a);
    // Checking an action from code emits toggled but not triggered, so this marks the button
    // without running the filter. PressDayFilter() triggers the action for that reason.
    a->setChecked(s.Name == QStringLiteral("lb_FLT_CURRENTDAY"));
    connect(a, &QAction::triggered, this, [this, name = s.Name] { Run([this, name] { FLista->FilterDays(name); }); });
    if (auto *b = qobject_cast<QToolButton *>(tb_Szures->widgetForAction(a)))
      b->setObjectName(s.Name);
  }
  if (auto *box = qobject_cast<QBoxLayout *>(pnl_CLIENT->layout()))
    box->insertWidget(0, tb_Szures);

  // The booked list gets the switch for deleted entries, the pre-recorded list the status menus.
  // The status widgets exist only in the second case, so later code tests btn_Statusz before using
  // them.
  if (!elo) {
    chk_Torolt = new QCheckBox(QStringLiteral("Törölt könyvelések"), this);
    chk_Torolt->setObjectName(QStringLiteral("chk_Torolt"));
    chk_Torolt->setToolTip(QStringLiteral("Törölt könyvelések megjelenítése"));
    // Goes in front of the first item of the tool bar; with an empty bar value(0) is null and the
    // box is simply appended.
    tb_GRID->insertWidget(tb_GRID->actions().value(0), chk_Torolt);
    connect(chk_Torolt, &QCheckBox::toggled, this, [this](bool AOn) { Run([this, AOn] { ShowDeleted(AOn); }); });
  } else {
    // The pre-recording status: a drop-down and a sub-menu, rebuilt each time they open.
    pm_Statusz = new QMenu(this);
    btn_Statusz = new QToolButton(fp_DBCLIENT);
    btn_Statusz->setObjectName(QStringLiteral("btn_Statusz"));
    btn_Statusz->setText(QStringLiteral("Státusz"));
    btn_Statusz->setMenu(pm_Statusz);
    btn_Statusz->setPopupMode(QToolButton::InstantPopup);
    if (auto *l = fp_DBCLIENT->layout())
      l->addWidget(btn_Statusz);
    mi_Statusz = pm_General->addMenu(QStringLiteral("Státusz"));
    for (QMenu *m : {pm_Statusz, mi_Statusz})
      connect(m, &QMenu::aboutToShow, this, [this, m] { BuildStatusMenu(m); });
  }

  seg_KONYVELESEK->OnActionDelete = [this](QAction *, bool &AHandled) {
    // Marks the action as handled, so that FLista->Delete() with its own questions takes the place
    // of the segment's built-in delete.
    AHandled = true;
    Run([this] { FLista->Delete(); });
  };
  seg_KONYVELESEK->OnGetEditButtonMode = [this](zef::TzefuiDataSegment *, bool &AViewMode) {
    AViewMode = FLista && TKonyvelesListaSzabalyok::EditOpensReadOnly(FLista->Allapot());
  };
  // Called for one action at a time, with the state worked out so far in AEnabled. Until Loaded()
  // has created FLista everything is disabled. Afterwards the rule class decides for the actions
  // in the map, given the incoming state and the state of the list.
  seg_KONYVELESEK->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    if (!FLista) {
      AEnabled = false;
      return;
    }
    const std::pair<QAction *, A> map[] = {
        {a_DB_INSERT, A::laInsert},        {a_DB_EDIT, A::laEdit},
        {a_DB_DELETE, A::laDelete},        {a_GROUPDELETE, A::laGroupDelete},
        {a_STORNO, A::laStorno},           {a_GROUPSTORNO, A::laGroupStorno},
        {a_KONYVELES, A::laKonyveles},     {a_GROUPKONYVELES, A::laGroupKonyveles},
        {a_GROUPCHANGENAPLO, A::laGroupChangeNaplo}, {a_Pontozas, A::laPontozas},
        {a_DataCopy, A::laDataCopy}};
    const TKonyvelesListaAllapot st = FLista->Allapot();
    for (const auto &[action, kind] : map)
      if (action == AAction) {
        AEnabled = TKonyvelesListaSzabalyok::Enabled(kind, AEnabled, st);
        // The caption of the edit command depends on the same state as its permission, so it is
        // renewed along with it.
        if (kind == A::laEdit)
          a_DB_EDIT->setText(TKonyvelesListaSzabalyok::EditCaption(st));
        // The status button and submenu are not actions of the segment, so they are updated when
        // a_Pontozas is validated. That action is hidden in the pre-recorded list, but has to stay
        // among the validated ones for this to work.
        if (kind == A::laPontozas && btn_Statusz) {
          const bool on = TKonyvelesListaSzabalyok::Enabled(A::laStatusz, true, st);
          btn_Statusz->setEnabled(on);
          mi_Statusz->setEnabled(on);
        }
        return;
      }
    // Actions outside the map keep their state, except that a closed business year disables them.
    AEnabled = AEnabled && !st.YearClosed;
  };
  // The currency of the amount goes into an export beside it.
  DBProperties()->OnBeforeExport = [this](zef::TzefuiDBClientProperties *) { ShowCurrencyForExport(true); };
  DBProperties()->OnAfterExport = [this](zef::TzefuiDBClientProperties *) { ShowCurrencyForExport(false); };
  // A double click on the button bar shows the current entry.
  pnl_ButtonBase->installEventFilter(this);
  if (zef::TzefDBRefreshManager *rm = BusinessYear().RefreshManager()) {
    FYearEvent = rm->RegisterEvent(QStringLiteral("UZLETIEVEK"), [this] {
      // The update waits for the event loop, so the handling of the year event can finish first.
      // With the window as context a pending call is dropped when the window is destroyed.
      QTimer::singleShot(0, this, [this] { UpdateActions(); });
    });
    // Remembered so that the destructor can tell whether the registration still belongs to the
    // manager in use.
    FYearEventManager = rm;
  }
}

Tfrm_CUSTOMKONYVELESEK::~Tfrm_CUSTOMKONYVELESEK()
{
  // The stored manager may have been replaced since. It is only compared with the current one, and
  // used only if they are the same, so a pointer to a vanished manager is never followed.
  if (FYearEventManager && BusinessYear().RefreshManager() == FYearEventManager)
    FYearEventManager->UnRegisterEvent(QStringLiteral("UZLETIEVEK"), FYearEvent);
}

// Makes a command of the list. With AButton it comes from AddRegisterAction(); without it, it is a
// plain action for the menus, entered by hand in the segment's ActionList so that it is validated
// with the rest. Either way a trigger does nothing before FLista exists and then goes through
// Run().
QAction *Tfrm_CUSTOMKONYVELESEK::ListAction(const char *AName, const QString &ACaption, bool AButton,
                                            std::function<void()> AOnTrigger)
{
  QAction *a = nullptr;
  if (AButton)
    a = AddRegisterAction(*this, seg_KONYVELESEK, AName, ACaption);
  else {
    a = new QAction(ACaption, this);
    a->setObjectName(QString::fromLatin1(AName));
    a->setProperty("Category", QStringLiteral("CAT_VALIDATEACTIONS"));
    seg_KONYVELESEK->ActionList.append(a);
  }
  connect(a, &QAction::triggered, this, [this, h = std::move(AOnTrigger)] {
    if (FLista)
      Run(h);
  });
  return a;
}

// Runs a command and brings the actions up to date, also after a reported error. EAbort has its
// own handler ahead of the general one, so a cancelled command ends without a message. Exceptions
// outside the zef hierarchy pass through, and the update is then skipped.
void Tfrm_CUSTOMKONYVELESEK::Run(const std::function<void()> &AAction)
{
  try {
    AAction();
  } catch (const zef::EAbort &) {
  } catch (const zef::Exception &e) {
    Message(zef::UserTextOf(e));
  }
  UpdateActions();
}

void Tfrm_CUSTOMKONYVELESEK::UpdateActions() { seg_KONYVELESEK->ValidateActions(); }

// The framework's module is the wrapper Tdm_KONYVELESLISTA; this gives the ledger module inside
// it, or null while there is no module of that type.
Tdm_KONYVELES *Tfrm_CUSTOMKONYVELESEK::DataModule() const
{
  auto *dm = qobject_cast<Tdm_KONYVELESLISTA *>(DBProperties()->DataModule());
  return dm ? &dm->Module() : nullptr;
}

// Finishes what needs the data module. The base class goes first, since DataModule() is asked
// right after it; without a module the window stays without FLista and its commands stay disabled.
void Tfrm_CUSTOMKONYVELESEK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  Tdm_KONYVELES *dm = DataModule();
  if (!dm)
    return;
  dm->ShowMessage = [this](const QString &AText) { Message(AText); };
  dm->BusinessLogic().SendEvent = [](const QString &AName) { TRegisterUi::SendEvent(AName); };
  FLista = std::make_unique<TKonyvelesListaMuveletek>(*dm, DBProperties()->SelectionMode());
  // These callbacks go through the window's members at the time of the call instead of copying
  // them, so a Confirm or Pick replaced later still takes effect.
  FLista->Confirm = [this](const QString &AText) { return Confirm(AText); };
  FLista->AskTorlesOka = [this](const QString &AText, QString &AOk) { return AskTorlesOka(AText, AOk); };
  FLista->Pick = [this](TKnowSelectorForm AForm, bool AMulti, QList<int> &AIds) { return Pick(AForm, AMulti, AIds); };
  FLista->Message = [this](const QString &AText) { Message(AText); };
  FLista->SendEvent = [](const QString &AName) { TRegisterUi::SendEvent(AName); };
  FLista->YearClosed = [this] { return YearClosed && YearClosed(); };
  if (!dm->uds_KTCsoportok()->Active())
    dm->Open();
  // A picker opened from a list shows the list's period.
  const QString pending = TKonyvelesListaMuveletek::TakePendingDayFilter();
  // The pending name lacks the prefix of the buttons: "FLT_CURRENTDAY" becomes
  // "lb_FLT_CURRENTDAY". This has to follow the creation of FLista, because pressing the button
  // calls FLista->FilterDays().
  if (!pending.isEmpty())
    PressDayFilter(QStringLiteral("lb_") + pending);
  const bool selection = DBProperties()->SelectionMode();
  if (btn_Statusz) {
    btn_Statusz->setVisible(!selection);
    mi_Statusz->menuAction()->setVisible(!selection);
  }
  // A window opened to pick an entry offers no changes. The actions are also registered as
  // disabled with the segment, since the later validation would otherwise work out their state
  // anew. Their buttons are found by default action, which does not depend on names.
  if (selection)
    for (QAction *a : {a_DB_INSERT, a_DB_EDIT, a_DB_DELETE, a_STORNO, a_KONYVELES, a_GROUPCHANGENAPLO}) {
      a->setVisible(false);
      a->setEnabled(false);
      seg_KONYVELESEK->AddDisabledAction(a);
      for (QToolButton *b : findChildren<QToolButton *>())
        if (b->defaultAction() == a)
          b->setVisible(false);
    }
  seg_KONYVELESEK->UpdateSearchFieldsFromGrid(true);
  // The business object follows the list.
  auto *k = dm->uds_Konyvelesek();
  // The handler found here is kept and called first. The business object is told the document
  // number only while the window is visible, so scrolling in a hidden list does not reach it.
  k->AfterScroll = [this, next = k->AfterScroll](zef::TzefDataSet &ADS) {
    if (next)
      next(ADS);
    if (isVisible())
      if (Tdm_KONYVELES *m = DataModule())
        m->BusinessLogic().ScrollKonyveles(ADS.FieldByName(QStringLiteral("BIZONYLATSZAM")).Value());
  };
  UpdateActions();
}

bool Tfrm_CUSTOMKONYVELESEK::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  if (AWatched == pnl_ButtonBase && AEvent->type() == QEvent::MouseButtonDblClick) {
    ViewCurrent();
    // The double click is consumed here; other events go on to the base class.
    return true;
  }
  return Tfrm_EBASEDBCLIENTSIMPLE::eventFilter(AWatched, AEvent);
}

void Tfrm_CUSTOMKONYVELESEK::ViewCurrent()
{
  if (!FLista || !FLista->Allapot().HasRow)
    return;
  Run([this] { seg_KONYVELESEK->View(); });
}

// Shows the currency column next to the amount before an export and hides it again afterwards.
// Hiding does not move it back, so it keeps its place beside the amount.
void Tfrm_CUSTOMKONYVELESEK::ShowCurrencyForExport(bool AOn)
{
  const int dev = gr_DBCLIENT->ColumnByName(QStringLiteral("DEVIZANEM"));
  if (dev < 0)
    return;
  if (AOn)
    if (const int brutto = gr_DBCLIENT->ColumnByName(QStringLiteral("BRUTTO")); brutto >= 0) {
      QHeaderView *h = gr_DBCLIENT->View()->horizontalHeader();
      const int from = h->visualIndex(dev), after = h->visualIndex(brutto);
      // Moving a column from the left shifts the amount one place left, so the target is the
      // amount's old place: from 2 with the amount at 5, it goes to 5 and the amount ends at 4.
      // From the right nothing shifts: from 8 it goes to 6.
      h->moveSection(from, from < after ? after : after + 1);
    }
  gr_DBCLIENT->Model()->Columns()[size_t(dev)].Visible = AOn;
  gr_DBCLIENT->ColumnsChanged();
}

// Acts like a click on a day filter; an unknown name is ignored. In an exclusive group, triggering
// the checked action leaves it checked and still emits triggered, so the filter runs.
void Tfrm_CUSTOMKONYVELESEK::PressDayFilter(const QString &AButtonName)
{
  if (auto *a = tb_Szures->findChild<QAction *>(AButtonName)) {
    a->setChecked(true);
    a->trigger();
  }
}

// Switches between active entries only and all entries. The module's setting has to change before
// the refresh, which reads by it, and the row styles test the same setting. The columns for the
// deletion reason and mark come and go with it.
void Tfrm_CUSTOMKONYVELESEK::ShowDeleted(bool AOn)
{
  Tdm_KONYVELES *dm = DataModule();
  if (!dm)
    return;
  dm->SetOnlyActive(!AOn);
  for (const char *f : {"TORLESOKA", "TOROLT"})
    if (const int c = gr_DBCLIENT->ColumnByName(QString::fromLatin1(f)); c >= 0)
      gr_DBCLIENT->Model()->Columns()[size_t(c)].Visible = AOn;
  gr_DBCLIENT->ColumnsChanged();
  if (dm->uds_Konyvelesek()->Active())
    dm->uds_Konyvelesek()->Refresh();
  gr_DBCLIENT->setFocus();
}

// Builds the menu anew from the status table each time it opens, so added or renamed statuses
// appear. Without a data module only the two fixed items are there. Picking an item goes through
// Run() to FLista->SetStatus(); tag -1 with an empty name clears the status.
void Tfrm_CUSTOMKONYVELESEK::BuildStatusMenu(QMenu *AMenu)
{
  AMenu->clear();
  const auto choose = [this](int ATag, const QString &ACaption) {
    Run([this, ATag, ACaption] { FLista->SetStatus(ATag, ACaption); });
  };
  // The program has no shared image list: the three kinds of item take the style's own
  // pictures (clear, new, a status to choose).
  QAction *clear = AMenu->addAction(style()->standardIcon(QStyle::SP_DialogResetButton),
                                    QStringLiteral("<státusz törlés>"), this, [choose] { choose(-1, QString()); });
  clear->setData(-1);
  QAction *add = AMenu->addAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                                  QStringLiteral("<új státusz rögzítés>"), this, [this] {
    // Opens the status list straight in insert mode. The surrounding Run() keeps a cancelled entry
    // silent.
    Run([] {
      zef::Tzefui_frm_BASEDBCLIENT::CreateDirectMode(QStringLiteral("Tfrm_ElorogzitesStatus"),
                                                     QStringLiteral("ELOROGZITESSTATUS"),
                                                     zef::TzefuiEditDirectMode::edmInsert, QString());
    });
  });
  add->setData(-2);
  const QIcon statusIcon = style()->standardIcon(QStyle::SP_ArrowRight);
  AMenu->addSection(QStringLiteral("Választható státusz:"));
  Tdm_KONYVELES *dm = DataModule();
  if (!dm)
    return;
  zef::TzefFiredacQuery *s = dm->uds_ElorogzitesStatus();
  if (s->Active())
    s->Refresh();
  else
    s->Open();
  // The loop moves the query's cursor, so the position is noted here and put back at the end,
  // provided there was one and rows are left.
  const int current = s->RecNo();
  for (s->First(); !s->Eof(); s->Next()) {
    const int id = s->FieldByName(QStringLiteral("ELOROGZITESSTATUS_ID")).AsInteger();
    const QString name = s->FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
    // The id and name are captured by value, because the query has moved on by the time the item
    // is chosen.
    QAction *a = AMenu->addAction(statusIcon, name, this, [choose, id, name] { choose(id, name); });
    a->setData(id);
  }
  if (current > 0 && !s->IsEmpty())
    s->SetRecNo(current);
}

// Asks for confirmation and a reason in one dialog. ATorlesOka is written only on Yes; an empty
// reason is handed back as it is, without a check here.
bool Tfrm_CUSTOMKONYVELESEK::TorlesOkaDialog(const QString &AInstruction, QString &ATorlesOka)
{
  zef::TzefTaskDialog td;
  td.Title = QStringLiteral("Könyvelési tétel törlése");
  td.Header = QStringLiteral("Megerősítés");
  td.HeaderIcon = zef::TzefTaskDialogIcon::tdiQuestion;
  td.Instruction = AInstruction;
  td.CommonButtons = {zef::TzefCommonButton::cbYes, zef::TzefCommonButton::cbNo};
  const QString warning = TKonyvelesListaMuveletek::TorlesWarningText();
  QString prompt = TKonyvelesListaMuveletek::TorlesOkaPrompt();
  // The prompt is padded to the length of the warning's first line: for a line of 60 characters a
  // prompt of 20 gets 40 more. No-break spaces offer no place to wrap. A longer prompt is left
  // alone.
  const int width = int(warning.section(QStringLiteral("\r\n"), 0, 0).size());
  while (prompt.size() < width)
    prompt += QChar(0x00A0);
  auto *memo = td.Contents().Add<zef::TzefInputMemoContentProperties>(QStringLiteral("TORLESOKA"));
  memo->Text = prompt;
  memo->Value.clear();
  auto *text = td.Contents().Add<zef::TzefTextContentProperties>(QStringLiteral("WarningText"));
  text->Text = warning;
  text->Font.Font.setBold(true);
  text->Font.Color = warningColor();
  if (td.Execute() != zef::mr::mrYes)
    return false;
  ATorlesOka = memo->Value;
  return true;
}

// The class value passed up makes the difference between the two lists; the subclasses themselves
// add just a name and a title.
Tfrm_KONYVELESEK::Tfrm_KONYVELESEK(QWidget *AOwner) : Tfrm_CUSTOMKONYVELESEK(AOwner, TKonyvelesClass::kcKonyveles)
{
  setObjectName(QStringLiteral("frm_KONYVELESEK"));
  setWindowTitle(QStringLiteral("Könyvelések"));
}

// Opens the list in edit mode on one entry, with the id bound as a parameter of the filter. It
// catches errors itself, as Run() works on a list window that already exists: a cancel stays
// silent, other library errors are shown.
void Tfrm_KONYVELESEK::OpenKonyveles(int AKonyvelesID)
{
  try {
    zef::Tzefui_frm_BASEDBCLIENT::CreateDirectMode(QStringLiteral("Tfrm_KONYVELESEK"), QStringLiteral("KONYVELESEK"),
                                                   zef::TzefuiEditDirectMode::edmEdit,
                                                   QStringLiteral("K.KONYVELES_ID = :KONYVELES_ID"),
                                                   {QStringLiteral("KONYVELES_ID")}, {Variant(AKonyvelesID)});
  } catch (const zef::EAbort &) {
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
  }
}

Tfrm_ELOROGZITESEK::Tfrm_ELOROGZITESEK(QWidget *AOwner) : Tfrm_CUSTOMKONYVELESEK(AOwner, TKonyvelesClass::kcElorogzites)
{
  setObjectName(QStringLiteral("frm_ELOROGZITESEK"));
  setWindowTitle(QStringLiteral("Előrögzítések"));
}
