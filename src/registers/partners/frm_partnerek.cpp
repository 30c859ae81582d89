/*
 * Builds the partner register window: the partner list, tabs with the addresses, contacts and bank
 * accounts of the current partner, and a panel of contact cards beside them. The constructor
 * creates actions, grids and segments; Loaded() then ties them to the data module, which is
 * reached through the main segment's data source. Tabs and cards both go through
 * ActivateSegment(), because the shared insert, edit and delete actions work on the active
 * segment. PartnerActionAllowed() settles which partner commands are enabled, and HasPartner()
 * guards the code that reads the current row.
 */
#include "frm_partnerek.h"

#include "frm_partnertermek.h"

#include "registers/products/dm_egyediar.h"
#include "dm_partner.h"
#include "registers/registerwindowsetup.h"

#include "contactcardview.h"
#include "registers/firms/frm_cegtarinfo.h"
#include "frm_partneregyesites.h"
#include "numericsort.h"

#include "common/firmconfig.h"
#include "shell/webtools.h"

#include "common/common_selector.h"
#include "shell/dm_main.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/common/exceptiontext.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using zef::Variant;

// Registers the one setting this window keeps as a module parameter: whether the contact panel is
// folded.
ZEF_RTTI_DEFINE_CLASS(TPartnerekModuleParameters, "registers.partnerek")
{
  b.Field(QStringLiteral("FAutoHideContacts"), &Self::FAutoHideContacts);
}

// Types other than 1, 2 and 4 get the plain title; 3, for instance, gives "Partnerek".
QString Tfrm_PARTNEREK::CaptionFor(int APartnerTipus)
{
  switch (APartnerTipus) {
  case 1:
    return QStringLiteral("Partnerek (vevők)");
  case 2:
    return QStringLiteral("Partnerek (szállítók)");
  case 4:
    return QStringLiteral("Partnerek (fuvarozók)");
  default:
    return QStringLiteral("Partnerek");
  }
}

Tfrm_PARTNEREK::Tfrm_PARTNEREK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_PARTNEREK"));
  // PartnerTipus belongs to the data module's class, not to an instance, so it has to hold the
  // wanted type before the window is constructed. A later change does not alter the title.
  setWindowTitle(CaptionFor(Tdm_PARTNER::PartnerTipus));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_PARTNER");
  spec.SegmentName = QStringLiteral("PARTNER");
  spec.DataSourceName = QStringLiteral("ds_PARTNER");
  spec.KeyFields = QStringLiteral("PARTNER_ID");
  spec.Columns = {
      {"TOROLT", QStringLiteral("T"), 24, false},
      {"JELLEG_NEV", QStringLiteral("Jelleg"), 130},
      {"NEV", QStringLiteral("Név"), 220},
      {"ADOSZAM", QStringLiteral("Adószám"), 110},
      {"EUADOSZAM", QStringLiteral("EU adószám"), 100},
      {"ADOSZAM_IDEGEN", QStringLiteral("Adószám idegen"), 100, false},
      {"ADOAZONOSITO", QStringLiteral("Adóazonosító"), 100, false},
      {"CSOPADOSZAM", QStringLiteral("Csoportos adószám"), 110, false},
      {"PARTNERKOD", QStringLiteral("Partnerkód"), 80},
      {"ORSZAGMEGNEV", QStringLiteral("Ország"), 100},
      {"IRSZAM", QStringLiteral("Irszám"), 60},
      {"HELYSEG", QStringLiteral("Helység"), 120},
      {"UTCA", QStringLiteral("Utca"), 140},
      {"FULL_CIM", QStringLiteral("Pontos cím"), 200, false},
      {"PARTNERTIPUS", QStringLiteral("Típus"), 100},
      {"SZALLITOKOD", QStringLiteral("Szállítókód"), 80},
      {"EDIKOD", QStringLiteral("EDI kód"), 80},
      {"UZLETLANC_MEGNEV", QStringLiteral("Üzletlánc"), 100},
      {"CEGJEGYZEKSZAM", QStringLiteral("Cégjegyzékszám"), 100},
      {"VPID_SZAM", QStringLiteral("VPID"), 100},
      {"VALLIGSZAM", QStringLiteral("Egyéni váll.nyilv.szám"), 100, false},
      {"ROVIDNEV", QStringLiteral("Rövid név"), 90},
      {"EMAIL", QStringLiteral("E-mail"), 140},
      {"TELEFON1", QStringLiteral("Telefon"), 100},
      {"MEGJEGYZES", QStringLiteral("Megjegyzés"), 140},
      {"HITELKERET", QStringLiteral("Hitelkeret"), 90}};
  spec.RightCode = Tdm_PARTNER::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_PARTNERMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("NEV");
  spec.Events = {QStringLiteral("PARTNEREK")};
  spec.SearchFields = {{"NEV", QStringLiteral("Név")},          {"PARTNERTIPUS", QStringLiteral("Kategória")},
                       {"ROVIDNEV", QStringLiteral("Rövid név")}, {"HELYSEG", QStringLiteral("Helység")},
                       {"PARTNERKOD", QStringLiteral("Partnerkód")}, {"ADOSZAM", QStringLiteral("Adószám")}};
  // The actions, callbacks and BuildDetails() below all use seg_MAIN, so the list has to be set up
  // before them.
  seg_MAIN = SetupRegisterList(*this, spec);
  seg_MAIN->DocManagerInfo.Attach(QStringLiteral("PARTNEREK"), QStringLiteral("PARTNER_ID"));
  // The delete command doubles as restore: on a row with TOROLT = 1 the question is replaced,
  // otherwise AQuestion stays as it came in.
  seg_MAIN->OnDeleteQuestion = [this](zef::TzefuiDataSegment *, QString &AQuestion) {
    zef::TzefDataSet *ds = seg_MAIN->DataSet();
    if (ds && ds->Active() && !ds->IsEmpty() && ds->FieldByName(QStringLiteral("TOROLT")).Value().AsInteger() == 1)
      AQuestion = QStringLiteral("Valóban visszaállítja?");
  };
  a_GROUPDELETE = AddRegisterAction(*this, seg_MAIN, "a_GROUPDELETE", QStringLiteral("Csoportos törlés"), [this] { GroupDelete(); });
  a_SEACRHCONTACT = AddRegisterAction(*this, seg_MAIN, "a_SEACRHCONTACT", QStringLiteral("Kapcsolattartó &keresés"),
                                      [this] { SearchContact(); });
  a_ETIKETT = AddRegisterAction(*this, seg_MAIN, "a_ETIKETT", QStringLiteral("Etikett"), [this] { Etikett(); });
  a_EGYESITES = AddRegisterAction(*this, seg_MAIN, "a_EGYESITES", QStringLiteral("Partnerek egyesítése"), [this] { Egyesites(); });
  a_TERMEKMEGFELELTETES = AddRegisterAction(*this, seg_MAIN, "a_TERMEKMEGFELELTETES", QStringLiteral("Termékek megfeleltetés"),
                                            [this] { TermekMegfeleltetes(); });
  a_TERMEKAKCIOK = AddRegisterAction(*this, seg_MAIN, "a_TERMEKAKCIOK", QStringLiteral("Termék akciók"),
                                     [this] { OpenPartnerPrices(QStringLiteral("Tfrm_PARTNERAKCIO")); });
  a_EGYEDIARAK = AddRegisterAction(*this, seg_MAIN, "a_EGYEDIARAK", QStringLiteral("Egyedi árak"),
                                   [this] { OpenPartnerPrices(QStringLiteral("Tfrm_EGYEDIARPARTNER")); });
  // The registry lookup is on the grid's context menu.
  a_CEGTAR = new QAction(QStringLiteral("Cég információ (Nemzeti cégtár) / Internet elérés szükséges"), this);
  a_CEGTAR->setObjectName(QStringLiteral("a_CEGTAR"));
  a_CEGTAR->setToolTip(QStringLiteral("A funkció használatához internet kapcsolat szükséges"));
  // Caught inside the slot, because an exception must not travel out through Qt's signal delivery.
  connect(a_CEGTAR, &QAction::triggered, this, [this] {
    try {
      CegtarLookup();
    } catch (const zef::Exception &e) {
      zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
    }
  });
  // With this policy the view emits customContextMenuRequested, which the handler below needs in
  // order to run.
  gr_DBCLIENT->View()->setContextMenuPolicy(Qt::CustomContextMenu);
  // The web search and the map of the current partner, beside the registry lookup.
  const std::tuple<QAction **, const char *, QString, void (Tfrm_PARTNEREK::*)()> web[] = {
      {&a_GOOGLE_ID, "a_GOOGLE_ID", QStringLiteral("Google keresés: Név, adó és egyéb azonosító alapján"),
       &Tfrm_PARTNEREK::GoogleSearchById},
      {&a_GOOGLE_ADDRESS, "a_GOOGLE_ADDRESS", QStringLiteral("Google keresés: Név és cím adatok alapján"),
       &Tfrm_PARTNEREK::GoogleSearchByAddress},
      {&a_GOOGLE_MAP, "a_GOOGLE_MAP", QStringLiteral("Cím megjelenítése Google térképen"), &Tfrm_PARTNEREK::ShowOnMap}};
  // Each entry holds the address of the member to fill, so one loop creates the three actions and
  // connects each to its own method.
  for (const auto &[member, name, caption, handler] : web) {
    *member = new QAction(caption, this);
    (*member)->setObjectName(QString::fromLatin1(name));
    connect(*member, &QAction::triggered, this, handler);
  }
  connect(gr_DBCLIENT->View(), &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) {
    QMenu menu;
    for (QAction *a : {a_CEGTAR, a_GOOGLE_ID, a_GOOGLE_ADDRESS, a_GOOGLE_MAP}) {
      // The four actions are not segment actions, so their state is worked out at the moment the
      // menu opens.
      a->setEnabled(HasPartner());
      menu.addAction(a);
    }
    // An item view reports the position in viewport coordinates; mapping it through the view
    // itself would shift the menu by the height of the header.
    if (!menu.actions().isEmpty())
      menu.exec(gr_DBCLIENT->View()->viewport()->mapToGlobal(APos));
  });
  a_BIZONYLATOK = AddRegisterAction(*this, seg_MAIN, "a_BIZONYLATOK", QStringLiteral("Bizonylatok"), [this] { SearchDocuments(); });
  // The result is combined with the incoming value, so this rule can disable an action but does
  // not enable one that was already refused.
  seg_MAIN->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    AEnabled = AEnabled && PartnerActionAllowed(AAction);
  };
  // A partner code that is a number sorts as one when the firm asks for it.
  TNumericSort::Install(*gr_DBCLIENT, QStringLiteral("PARTNERKOD"), QStringLiteral("PARTNERKOD_COMP"),
                        [] { return TFirmConfig::Instance().IsSortByNumber_CustomerCode(); });
  // The folded state travels in a TPartnerekModuleParameters object: the class is named here,
  // OnDefineParameters fills it from the window and OnSetParameters applies it back. The casts in
  // those two let an object of another class pass untouched.
  ZEFProperties()->OnGetModuleParameterClass = [](zef::TzefuiProperties *, zef::TzefuiModuleParameterClass &AClass) {
    AClass = TPartnerekModuleParameters::StaticTypeInfo();
  };
  ZEFProperties()->OnDefineParameters = [this](zef::Tzefui_frm_BASE *, zef::TzefuiModuleParameters *AParameters) {
    if (auto *p = dynamic_cast<TPartnerekModuleParameters *>(AParameters))
      p->SetAutoHideContacts(FAutoHideContacts);
  };
  ZEFProperties()->OnSetParameters = [this](zef::Tzefui_frm_BASE *, zef::TzefuiModuleParameters *AParameters) {
    if (auto *p = dynamic_cast<TPartnerekModuleParameters *>(AParameters))
      SetAutoHideContacts(p->AutoHideContacts());
    // The "T" column is shown by the deleted-partners check only.
    if (const int col = gr_DBCLIENT->ColumnByName(QStringLiteral("TOROLT")); col >= 0) {
      // This callback is assigned before cb_TOROLT is created further down, hence the null test;
      // without the box the column is hidden.
      gr_DBCLIENT->Column(col).Visible = cb_TOROLT && cb_TOROLT->isChecked();
      gr_DBCLIENT->ColumnsChanged();
    }
  };
  // Moves gr_DBCLIENT into a splitter and creates the panel and buttons that SetAutoHideContacts()
  // works on, so it has to run before any parameters are applied.
  BuildDetails();
  cb_ALLTYPES = new QCheckBox(QStringLiteral("Az összes partner megjelenítését kérem"), this);
  cb_ALLTYPES->setObjectName(QStringLiteral("cb_ALLTYPES"));
  cb_ALLTYPES->setToolTip(QStringLiteral("Kategória szűrés nélkül az összes partner megjelenítése (Vevő, szállító, ... stb.)"));
  cb_TOROLT = new QCheckBox(QStringLiteral("Törölt partnerek megjelenítését is kérem"), this);
  cb_TOROLT->setObjectName(QStringLiteral("cb_TOROLT"));
  // First on the bar, so that they never fall into its overflow menu.
  QAction *first = tb_GRID->actions().value(0);
  // The QAction is kept because a widget on a toolbar is shown or hidden through its action, which
  // Loaded() does. Both boxes are inserted before the same action, so cb_ALLTYPES ends up to the
  // left of cb_TOROLT. On an empty bar "first" is null and the boxes are simply appended.
  a_ALLTYPES = tb_GRID->insertWidget(first, cb_ALLTYPES);
  tb_GRID->insertWidget(first, cb_TOROLT);
  connect(cb_ALLTYPES, &QCheckBox::toggled, this, [this](bool AOn) {
    if (Tdm_PARTNER *dm = DataModule()) {
      // The setting goes to the data module even while the query is closed, to be in place when it
      // opens. An open query is reopened to take it up; a closed one is not opened from here.
      dm->SetAllTypes(AOn);
      if (dm->uds_Partner()->Active())
        dm->uds_Partner()->ReOpen();
    }
  });
  connect(cb_TOROLT, &QCheckBox::toggled, this, [this](bool AOn) {
    if (Tdm_PARTNER *dm = DataModule()) {
      dm->SetTOROLT(AOn);
      if (dm->uds_Partner()->Active())
        dm->uds_Partner()->ReOpen();
    }
    // The column follows the box even when there is no data module. ColumnByName() gives a
    // negative index for a column that is not there.
    const int col = gr_DBCLIENT->ColumnByName(QStringLiteral("TOROLT"));
    if (col >= 0) {
      gr_DBCLIENT->Column(col).Visible = AOn;
      gr_DBCLIENT->ColumnsChanged();
    }
  });
}

Tfrm_PARTNEREK::~Tfrm_PARTNEREK()
{
  // The tabs go with the window's children, after this object: their page changes must
  // not reach it any more.
  if (pc_DETAIL)
    pc_DETAIL->disconnect(this);
}

// Climbs from the main segment's data source to the object that owns it. The result is null when
// the segment or its data source is not there, or when the owner is not a Tdm_PARTNER, so callers
// test it before use.
Tdm_PARTNER *Tfrm_PARTNEREK::DataModule() const
{
  return seg_MAIN && seg_MAIN->DataSource() ? qobject_cast<Tdm_PARTNER *>(seg_MAIN->DataSource()->parent()) : nullptr;
}

// Kept apart from GroupDelete() so the wording can be had without running it; 3 gives "Valóban
// törli a kiválasztott 3 db partnert?".
QString Tfrm_PARTNEREK::GroupDeleteQuestion(int ACount)
{
  return QStringLiteral("Valóban törli a kiválasztott %1 db partnert?").arg(ACount);
}

// Does more than its name says: besides the delete caption it refreshes the visibility and the
// enabled state of the partner commands. It runs after each scroll of the partner list, after a
// change of segment and at the end of Loaded(), so it has to cope with a missing, closed or empty
// data set.
void Tfrm_PARTNEREK::UpdateDeleteCaption()
{
  zef::TzefDataSet *ds = seg_MAIN->DataSet();
  const bool deleted = ds && ds->Active() && !ds->IsEmpty() && ds->FieldByName(QStringLiteral("TOROLT")).Value().AsInteger() == 1;
  // The delete of an address, contact or account is a plain delete.
  const zef::TzefuiDataSegment *active = DBProperties()->ActiveDataSegment();
  // The restore caption needs both a deleted partner and the main list as the active segment. With
  // TOROLT = 1 and the address tab active it still reads "Töröl", since the command then removes
  // an address.
  a_DB_DELETE->setText(deleted && (!active || active == seg_MAIN) ? QStringLiteral("Visszaállít") : QStringLiteral("Töröl"));
  for (QAction *a : {a_TERMEKMEGFELELTETES, a_TERMEKAKCIOK, a_EGYEDIARAK})
    a->setVisible(!DBProperties()->SelectionMode());
  for (QAction *a : {a_EGYESITES, a_TERMEKMEGFELELTETES, a_TERMEKAKCIOK, a_EGYEDIARAK, a_SEACRHCONTACT, a_BIZONYLATOK,
                     a_ETIKETT})
    a->setEnabled(PartnerActionAllowed(a));
}

// The single rule for the partner commands, used by the segment's validation and by
// UpdateDeleteCaption(), so the two cannot disagree. Merging needs a row that is not deleted and
// is off while picking; labels need no row; the other listed commands need just a row. An action
// not named here gets true, which leaves the decision to the caller.
bool Tfrm_PARTNEREK::PartnerActionAllowed(const QAction *AAction) const
{
  const zef::TzefDataSet *ds = seg_MAIN->DataSet();
  const bool row = HasPartner();
  const bool picking = DBProperties()->SelectionMode();
  // ds is dereferenced behind the row test: HasPartner() being true means the data set exists, is
  // open and has a row.
  if (AAction == a_EGYESITES)
    return row && !picking && ds->FieldByName(QStringLiteral("TOROLT")).Value().AsInteger() != 1;
  if (AAction == a_ETIKETT)
    return !picking;
  if (AAction == a_TERMEKMEGFELELTETES || AAction == a_TERMEKAKCIOK || AAction == a_EGYEDIARAK ||
      AAction == a_SEACRHCONTACT || AAction == a_BIZONYLATOK)
    return row;
  return true;
}

// Hands the current partner's key and name to the product matching window as presets. Without a
// current row it does nothing.
void Tfrm_PARTNEREK::TermekMegfeleltetes()
{
  zef::TzefDataSet *ds = seg_MAIN->DataSet();
  if (!ds || !ds->Active() || ds->IsEmpty())
    return;
  Tdm_PARTNERTERMEK::TPresets p;
  p.PARTNER_ID = ds->FieldByName(QStringLiteral("PARTNER_ID")).Value().AsInteger();
  p.PARTNER_NEV = ds->FieldByName(QStringLiteral("NEV")).Value().AsString();
  Tfrm_PARTNERTERMEK::OpenFor(QStringLiteral("Tfrm_PARTNERTERMEK_P"), p);
}

// AModule is the class name of the price window to open; the promotions and the individual prices
// differ in that name alone.
void Tfrm_PARTNEREK::OpenPartnerPrices(const QString &AModule)
{
  if (!HasPartner())
    return;
  const int partner = seg_MAIN->DataSet()->FieldByName(QStringLiteral("PARTNER_ID")).Value().AsInteger();
  // Opening waits for the next turn of the event loop, so the action's own handler finishes first.
  // The partner id was read before that, so moving to another row in between does not change it.
  // With this window as context the call is dropped if the window is destroyed in the meantime.
  QTimer::singleShot(0, this, [AModule, partner] {
    if (!zef::zefuiHost)
      return;
    // The partner reaches the opened module through this static, so it has to be set before
    // ExecuteModuleByName(). It goes back to -1 afterwards, also after a caught zef::Exception, so
    // that a later opening does not inherit this partner.
    Tdm_EGYEDIAR::Filter_PARTNER_ID = partner;
    try {
      zef::zefuiHost->ExecuteModuleByName(AModule);
    } catch (const zef::Exception &e) {
      zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
    }
    Tdm_EGYEDIAR::Filter_PARTNER_ID = -1;
  });
}

void Tfrm_PARTNEREK::GroupDelete()
{
  Tdm_PARTNER *dm = DataModule();
  if (!dm)
    return;
  // The picker lists what the list shows; its filter reaches it as the list's own SQL.
  TCommon_Selector::Filter = dm->uds_Partner()->FilterSQL();
  std::vector<int> keys;
  bool modified = false;
  // A cancelled picker and an empty choice end the same way, so the question below is asked with a
  // count of at least 1.
  if (!TCommon_Selector::SelectForm(TKnowSelectorForm::ksfPartnerek, true, keys, modified) || keys.empty())
    return;
  if (!zef::AskYesNo(GroupDeleteQuestion(int(keys.size()))))
    return;
  dm->GroupDelete(keys);
  // The list is not reopened here; its spec names the same PARTNEREK event among the events it
  // follows.
  if (dm_MAIN)
    dm_MAIN->SendEvent(QStringLiteral("PARTNEREK"));
  zef::ShowMessageOK(QStringLiteral("Kész"), zef::TzefDialogKind::dkInformation);
}

// The names in square brackets match columns of the partner list. The list's filter SQL goes along
// as the third argument.
void Tfrm_PARTNEREK::Etikett()
{
  // Label printing belongs to the label templates; until they are installed the command
  // says it is not available.
  RunRegisterCommand(QStringLiteral("PrintEtikett"),
                     {Variant(QStringLiteral("<b>[NEV]</b>\r\n\r\n[HELYSEG]\r\n[FULL_CIM]\r\n\r\n[IRSZAM]")),
                      Variant(QStringLiteral("Partner etikett")), Variant(DataModule() ? DataModule()->uds_Partner()->FilterSQL() : QString())});
}

void Tfrm_PARTNEREK::SearchContact()
{
  Tdm_PARTNER *dm = DataModule();
  Variant key;
  bool modified = false;
  if (!dm || !TCommon_Selector::SelectForm(TKnowSelectorForm::ksfKapcsolattartoPartner, false, key, modified) || key.IsNull())
    return;
  // The key that comes back is matched against PARTNER_ID, not against a contact's own id:
  // choosing a contact moves the list to the partner it belongs to.
  dm->uds_Partner()->Locate(QStringLiteral("PARTNER_ID"), key);
}

// The list is reopened when the dialog reports a finished merge, since its open data set still
// holds the rows from before. A cancelled dialog leaves the list as it is. Errors from the merge
// are shown by the dialog itself; the catch here covers building the dialog and reopening the
// list.
void Tfrm_PARTNEREK::Egyesites()
{
  Tdm_PARTNER *dm = DataModule();
  if (!dm || dm->uds_Partner()->IsEmpty())
    return;
  try {
    if (Tfrm_PartnerEgyesites::Execute(dm, dm->uds_Partner()->FieldByName(QStringLiteral("PARTNER_ID")).Value().AsInteger()))
      dm->uds_Partner()->ReOpen();
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
  }
}

// Uses the first identifier that is filled: the registration number, then the tax number, then the
// name. Values are trimmed before the test, so a CEGJEGYZEKSZAM of two spaces counts as missing
// and the lookup goes on to ADOSZAM.
void Tfrm_PARTNEREK::CegtarLookup()
{
  Tdm_PARTNER *dm = DataModule();
  if (!dm || dm->uds_Partner()->IsEmpty())
    return;
  auto field = [dm](const char *AName) { return dm->uds_Partner()->FieldByName(QString::fromLatin1(AName)).Value(); };
  if (!field("CEGJEGYZEKSZAM").IsNull() && !field("CEGJEGYZEKSZAM").AsString().trimmed().isEmpty())
    Tfrm_CEGTARINFO::ExecuteByRegno(field("CEGJEGYZEKSZAM").AsString().trimmed());
  else if (!field("ADOSZAM").IsNull() && !field("ADOSZAM").AsString().trimmed().isEmpty())
    Tfrm_CEGTARINFO::ExecuteByTaxno(field("ADOSZAM").AsString().trimmed());
  else
    Tfrm_CEGTARINFO::ExecuteByName(field("NEV").AsString());
}

// Finishes what the constructor could not do without the data module: the category box, the
// module's segment list, the source of the cards and the scroll handler. The base class runs
// first, and each block that needs the data module is skipped when it is null.
void Tfrm_PARTNEREK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
  // The "T" column shows only while deleted partners are listed.
  if (const int col = gr_DBCLIENT->ColumnByName(QStringLiteral("TOROLT")); col >= 0) {
    gr_DBCLIENT->Column(col).Visible = cb_TOROLT->isChecked();
    gr_DBCLIENT->ColumnsChanged();
  }
  if (Tdm_PARTNER *dm = DataModule()) {
    // The box lifts the category filter, so it is hidden when Tipus() is 0 or less. Hiding goes
    // through the toolbar action, not the widget.
    a_ALLTYPES->setVisible(dm->Tipus() > 0);
    // Partner, addresses, contacts, accounts: the same order as the indexes 0 to 3 in
    // ActivateSegment().
    dm->DataSeg = {seg_MAIN, seg_PCIM, seg_KAPCSOLATTARTO, seg_BANKSZAMLA};
    gr_CARDS->SetDataSet(dm->uds_KAPCSOLATTARTO());
    cv_KAPCSOLATTARTOK->SetSourceGrid(gr_CARDS);
  }
  if (Tdm_PARTNER *dm = DataModule()) {
    // The delete action reads "Visszaállít" on a deleted row.
    QPointer<Tfrm_PARTNEREK> self(this);
    // The handler is stored in the data set and may be called after this window is gone; the
    // QPointer is null by then and the call does nothing here. The earlier handler is copied into
    // the capture before it is overwritten, and it runs first.
    dm->uds_Partner()->AfterScroll = [self, previous = dm->uds_Partner()->AfterScroll](zef::TzefDataSet &ADS) {
      if (previous)
        previous(ADS);
      if (self)
        self->UpdateDeleteCaption();
    };
  }
  // Called once by hand, because the list may have been positioned before the scroll handler was
  // in place.
  UpdateDeleteCaption();
}

// ---- detail segments ---------------------------------------------------------------------

namespace {
// Gives each column the same starting width of 110; a caller that needs another width sets it
// afterwards and calls ColumnsChanged() again. Here that call comes once, after the last column.
void addPartnerDetailColumns(zef::TzefGrid *AGrid, const std::vector<std::pair<const char *, QString>> &AColumns)
{
  for (const auto &[field, caption] : AColumns)
    AGrid->AddColumn(QString::fromLatin1(field), caption).Width = 110;
  AGrid->ColumnsChanged();
}
} // namespace

// Common setup of the three detail lists. They all start out with the window's standard insert,
// edit and delete actions, and the active segment decides whose rows those touch; the accounts get
// their own actions after this call. AGrid needs its object name beforehand, because the view's
// name is made from it by swapping the first three characters: gr_PCIM gives tv_PCIM.
zef::TzefuiDataSegment *Tfrm_PARTNEREK::AddDetailSegment(const QString &AName, const QString &ADataSource,
                                                         zef::TzefGrid *AGrid, const QString &AKey,
                                                         const QString &ADialog, int ARightCode, const QString &AEvent)
{
  AGrid->KeyFieldNames = AKey;
  SetupListGrid(AGrid);
  zef::TzefuiDataSegment *s = DBProperties()->DataSegments().Add();
  s->Name = AName;
  s->DataSourceName = ADataSource;
  s->SetGrid(AGrid);
  s->OpenMainDataSet = true;
  s->Action_Insert = a_DB_INSERT;
  s->Action_Edit = a_DB_EDIT;
  s->Action_Delete = a_DB_DELETE;
  s->ActionOptions.Include(zef::TzefuiActionOption::aoAutoDeleteTransaction);
  // 0 leaves the segment without a right code; the contacts are set up that way.
  if (ARightCode > 0)
    s->SetActionsRightCode(QString::number(ARightCode));
  s->DialogClassName = ADialog;
  s->ExportableData = true;
  s->SetCommonEventNames({AEvent});
  // Focusing the grid makes its segment the one the standard actions work on.
  AGrid->View()->setObjectName(QStringLiteral("tv_") + AGrid->objectName().mid(3));
  s->FocusControl = AGrid->View();
  // A detail row needs its partner.
  s->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    // Both insert actions are tested because the accounts use a_PB_INSERT and the other two lists
    // a_DB_INSERT. Edit and delete pass through with the value they came with.
    if (AAction == a_DB_INSERT || AAction == a_PB_INSERT)
      AEnabled = AEnabled && HasPartner();
  };
  return s;
}

// Puts nested splitters where the partner grid stood: the contact panel on the left, and on the
// right the partner list above the detail tabs. The segments are created along with their pages,
// and the signals that switch between them are connected last.
void Tfrm_PARTNEREK::BuildDetails()
{
  auto *host = qobject_cast<QBoxLayout *>(pnl_CLIENT->layout());
  // The position is taken while the grid is still in the layout; adding it to FDetailSplit further
  // down removes it from there. If the grid is not found, -1 sends the splitter to the end.
  const int at = host ? host->indexOf(gr_DBCLIENT) : -1;
  auto *outer = new QSplitter(Qt::Horizontal, pnl_CLIENT);
  outer->setObjectName(QStringLiteral("sp_PARTNEREK"));
  if (host)
    host->insertWidget(at < 0 ? host->count() : at, outer, 1);
  // The order of creation fixes the splitter indexes used below: the contact panel becomes 0 and
  // FDetailSplit 1.
  BuildContactPanel(outer);
  FDetailSplit = new QSplitter(Qt::Vertical, outer);
  FDetailSplit->setObjectName(QStringLiteral("sp_DETAIL"));
  FDetailSplit->addWidget(gr_DBCLIENT);
  pc_DETAIL = new QTabWidget(FDetailSplit);
  pc_DETAIL->setObjectName(QStringLiteral("pc_DETAIL"));
  FDetailSplit->addWidget(pc_DETAIL);
  FDetailSplit->setStretchFactor(0, 3);
  FDetailSplit->setStretchFactor(1, 2);
  // A stretch of 0 against 1 lets the list side take up a change in window width while the panel
  // keeps its own. The list side cannot be dragged shut.
  outer->setStretchFactor(0, 0);
  outer->setStretchFactor(1, 1);
  outer->setCollapsible(1, false);
  // The main segment does not go through AddDetailSegment(), so its view name and focus control
  // are set here.
  gr_DBCLIENT->View()->setObjectName(QStringLiteral("tv_PARTNER"));
  seg_MAIN->FocusControl = gr_DBCLIENT->View();

  // Returns the layout of the new page; the page widget itself is reached through the layout's
  // parentWidget(), which then becomes the parent of the grid.
  auto page = [this](const QString &ACaption) {
    auto *w = new QWidget(pc_DETAIL);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    pc_DETAIL->addTab(w, ACaption);
    return l;
  };
  auto grid = [](const char *AName, QWidget *AParent) {
    auto *g = new zef::TzefGrid(AParent);
    g->setObjectName(QString::fromLatin1(AName));
    return g;
  };

  // The order of the pages is fixed: tabs 0, 1 and 2 are addresses, contacts and accounts, and
  // ActivateSegment() counts on it. The first page added becomes current at once; currentChanged
  // is connected after all three are in, so that change activates no segment.
  QVBoxLayout *cimek = page(QStringLiteral("Címek"));
  gr_PCIM = grid("gr_PCIM", cimek->parentWidget());
  addPartnerDetailColumns(gr_PCIM, {{"CIMTIPUS", QStringLiteral("Típus")}, {"ORSZAG", QStringLiteral("Ország")},
                                    {"IRSZAM", QStringLiteral("Irszám")}, {"HELYSEG", QStringLiteral("Helység")},
                                    {"UTCA", QStringLiteral("Közterület neve")}, {"KOZTERJELLEG", QStringLiteral("Jelleg")},
                                    {"HAZSZAM", QStringLiteral("Házszám")}, {"MEGNEVEZES", QStringLiteral("Megnevezés")},
                                    {"EDIKOD", QStringLiteral("EDI kód")}});
  cimek->addWidget(gr_PCIM);
  seg_PCIM = AddDetailSegment(QStringLiteral("CIMEK"), QStringLiteral("ds_PCIM"), gr_PCIM, QStringLiteral("PCIM_ID"),
                              QStringLiteral("Tfrm_PARTNERCIMMOD"), Tdm_PARTNER::DetailRightCode, QStringLiteral("PCIMEK"));

  QVBoxLayout *kapcs = page(QStringLiteral("Kapcsolattartók"));
  gr_KAPCSOLATTARTO = grid("gr_KAPCSOLATTARTO", kapcs->parentWidget());
  addPartnerDetailColumns(gr_KAPCSOLATTARTO,
                          {{"NEV", QStringLiteral("Kapcsolattartó")}, {"MEGSZOLITAS", QStringLiteral("Megszólítás")},
                           {"HELYSEG", QStringLiteral("Helység")}, {"TELEFON1", QStringLiteral("Telefon")},
                           {"EMAIL", QStringLiteral("E-mail")}, {"WEB", QStringLiteral("Web")}});
  kapcs->addWidget(gr_KAPCSOLATTARTO);
  // No right code: the contacts' insert, edit and delete are always offered.
  seg_KAPCSOLATTARTO = AddDetailSegment(QStringLiteral("KAPCSOLATTARTOK"), QStringLiteral("ds_KAPCSOLATTARTO"),
                                        gr_KAPCSOLATTARTO, QStringLiteral("PKAPCSOLATTARTO_ID"),
                                        QStringLiteral("Tfrm_KAPCSOLATTARTOMOD"), 0, QStringLiteral("PKAPCSOLATTARTOK"));
  seg_KAPCSOLATTARTO->DisplayFieldOnEdit = QStringLiteral("NEV");
  zef::TzefBasicSearchProperties &search = seg_KAPCSOLATTARTO->SearchProperties();
  search.SearchFields().Add().SetFieldName(QStringLiteral("NEV"));
  search.SearchFields().GetItem(0).Caption = QStringLiteral("Kapcsolattartó");
  search.SetSearchFieldName(QStringLiteral("NEV"));
  search.SetSearchOperator(zef::TzefSearchOperator::dsoStartingWith);
  search.SetLocalSearch(true);

  QVBoxLayout *bank = page(QStringLiteral("Bankszámlák"));
  auto *bar = new QToolBar(bank->parentWidget());
  bar->setObjectName(QStringLiteral("tb_BANKSZAMLA"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bank->addWidget(bar);
  const std::pair<QAction **, std::pair<const char *, QString>> bankActions[] = {
      {&a_PB_INSERT, {"a_PB_INSERT", QStringLiteral("Új bankszámla")}},
      {&a_PB_EDIT, {"a_PB_EDIT", QStringLiteral("Módosít")}},
      {&a_PB_DELETE, {"a_PB_DELETE", QStringLiteral("Töröl")}}};
  // The toolbar and the accounts segment share these three actions, so they have to exist before
  // the segment takes them over below.
  for (const auto &[member, spec] : bankActions) {
    *member = new QAction(spec.second, this);
    (*member)->setObjectName(QString::fromLatin1(spec.first));
    bar->addAction(*member);
  }
  gr_BANKSZAMLA = grid("gr_BANKSZAMLA", bank->parentWidget());
  addPartnerDetailColumns(gr_BANKSZAMLA, {{"D_EFAULT", QStringLiteral("A")}, {"MEGNEVEZES", QStringLiteral("Megnevezés")},
                                          {"BANKSZAMLASZAM", QStringLiteral("Bankszámlaszám")},
                                          {"BANK", QStringLiteral("Bank neve")}, {"SWIFTCODE", QStringLiteral("SWIFT kód")}});
  // Columns are addressed by position: 0 is D_EFAULT and 2 is BANKSZAMLASZAM in the list above. A
  // column inserted before them would shift both widths.
  gr_BANKSZAMLA->Column(0).Width = 30;
  gr_BANKSZAMLA->Column(2).Width = 260; // "GIRO: " or "IBAN: " and the whole number
  gr_BANKSZAMLA->ColumnsChanged();
  bank->addWidget(gr_BANKSZAMLA);
  seg_BANKSZAMLA = AddDetailSegment(QStringLiteral("BANKSZAMLAK"), QStringLiteral("ds_BANKSZAMLA"), gr_BANKSZAMLA,
                                    QStringLiteral("PBANKSZAMLA_ID"), QStringLiteral("Tfrm_PBANKSZAMLAMOD"),
                                    Tdm_PARTNER::DetailRightCode, QStringLiteral("PBANKSZAMLAK"));
  // The accounts' own buttons work on the accounts whichever segment is active.
  seg_BANKSZAMLA->Action_Insert = a_PB_INSERT;
  seg_BANKSZAMLA->Action_Edit = a_PB_EDIT;
  seg_BANKSZAMLA->Action_Delete = a_PB_DELETE;
  seg_BANKSZAMLA->ActionOptions.Include(zef::TzefuiActionOption::aoPrivate);

  // A tab brought forward makes its segment the active one; the rights follow.
  connect(pc_DETAIL, &QTabWidget::currentChanged, this, [this](int AIndex) { ActivateSegment(AIndex + 1); });
  // The standard actions are shared, so a newly active segment has to put its own rights and
  // states on them; the caption comes last, as it depends on which segment is active. The earlier
  // callback is kept and runs first, also when ASegment is null.
  DBProperties()->OnAfterDataSegmentChange = [this, previous = DBProperties()->OnAfterDataSegmentChange](
                                                 zef::TzefuiDBClientProperties *ASender, zef::TzefuiDataSegment *ASegment) {
    if (previous)
      previous(ASender, ASegment);
    if (!ASegment)
      return;
    ASegment->ApplyRights();
    ASegment->ValidateActions();
    UpdateDeleteCaption();
  };
}

// 0 is the partner list, 1 to 3 are the details, whose tab number is one less. Other indexes and
// segments not yet created are ignored. With tab 0 in front, ActivateSegment(2) selects tab 1; its
// signal calls ActivateSegment(2) again, where the tab already matches, so the segment is set and
// the nesting ends there. The outer call then sets the same segment once more. Index 0 leaves the
// tab as it is.
void Tfrm_PARTNEREK::ActivateSegment(int AIndex)
{
  zef::TzefuiDataSegment *segments[] = {seg_MAIN, seg_PCIM, seg_KAPCSOLATTARTO, seg_BANKSZAMLA};
  if (AIndex < 0 || AIndex > 3 || !segments[AIndex])
    return;
  if (AIndex > 0 && pc_DETAIL->currentIndex() != AIndex - 1)
    pc_DETAIL->setCurrentIndex(AIndex - 1); // comes back here through the tab's signal
  DBProperties()->DataSegments().SetActiveDataSegment(segments[AIndex]);
}

// Builds the panel inside AHost and connects its buttons at the end, when the widgets their
// handlers touch exist.
void Tfrm_PARTNEREK::BuildContactPanel(QSplitter *AHost)
{
  dp_KAPCSOLATTARTOK = new QFrame(AHost);
  dp_KAPCSOLATTARTOK->setObjectName(QStringLiteral("dp_KAPCSOLATTARTOK"));
  static_cast<QFrame *>(dp_KAPCSOLATTARTOK)->setFrameShape(QFrame::StyledPanel);
  auto *v = new QVBoxLayout(dp_KAPCSOLATTARTOK);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(2);
  auto *head = new QHBoxLayout;
  auto *title = new QLabel(QStringLiteral("<b>Partner kapcsolattartók</b>"), dp_KAPCSOLATTARTOK);
  title->setObjectName(QStringLiteral("lbl_KAPCSOLATTARTOK"));
  head->addWidget(title, 1);
  btn_CONTACTS_MAXIMIZE = new QToolButton(dp_KAPCSOLATTARTOK);
  btn_CONTACTS_MAXIMIZE->setObjectName(QStringLiteral("btn_CONTACTS_MAXIMIZE"));
  btn_CONTACTS_MAXIMIZE->setCheckable(true);
  btn_CONTACTS_MAXIMIZE->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
  btn_CONTACTS_MAXIMIZE->setToolTip(QStringLiteral("Teljes méret"));
  btn_CONTACTS_AUTOHIDE = new QToolButton(dp_KAPCSOLATTARTOK);
  btn_CONTACTS_AUTOHIDE->setObjectName(QStringLiteral("btn_CONTACTS_AUTOHIDE"));
  btn_CONTACTS_AUTOHIDE->setCheckable(true);
  btn_CONTACTS_AUTOHIDE->setIcon(style()->standardIcon(QStyle::SP_TitleBarShadeButton));
  btn_CONTACTS_AUTOHIDE->setToolTip(QStringLiteral("Automatikus elrejtés"));
  head->addWidget(btn_CONTACTS_MAXIMIZE);
  head->addWidget(btn_CONTACTS_AUTOHIDE);
  v->addLayout(head);
  cv_KAPCSOLATTARTOK = new TContactCardView(dp_KAPCSOLATTARTOK);
  v->addWidget(cv_KAPCSOLATTARTOK, 1);
  // The cards read their rows through a grid of their own, so they let go of the contacts
  // with the window's other grids.
  gr_CARDS = new zef::TzefGrid(dp_KAPCSOLATTARTOK);
  gr_CARDS->setObjectName(QStringLiteral("gr_KAPCSOLATTARTOCARDS"));
  gr_CARDS->KeyFieldNames = QStringLiteral("PKAPCSOLATTARTO_ID");
  for (const char *f : {"NEV", "HELYSEG", "TELEFON1", "EMAIL", "FENYKEP"})
    gr_CARDS->AddColumn(QString::fromLatin1(f));
  gr_CARDS->ColumnsChanged();
  // The grid just carries rows for the cards and has no place in the layout; left visible, it
  // would lie over the panel.
  gr_CARDS->hide();
  dp_KAPCSOLATTARTOK->setMinimumWidth(200);
  AHost->addWidget(dp_KAPCSOLATTARTOK);
  connect(btn_CONTACTS_AUTOHIDE, &QToolButton::toggled, this, &Tfrm_PARTNEREK::SetAutoHideContacts);
  connect(btn_CONTACTS_MAXIMIZE, &QToolButton::toggled, this, &Tfrm_PARTNEREK::SetContactsMaximized);
  // The contacts segment is activated first, so that the shared edit action opens a contact and
  // not the partner. Its enabled state is read after the switch, since that is when it reflects
  // the contacts.
  connect(cv_KAPCSOLATTARTOK, &QListView::doubleClicked, this, [this] {
    ActivateSegment(2);
    if (a_DB_EDIT->isEnabled())
      a_DB_EDIT->trigger();
  });
}

// Called by the button and by the stored parameters. From the parameters, setChecked() fires
// toggled and enters this method again with the same value; the button then matches, so the
// nesting stops after one level and both passes set the same state.
void Tfrm_PARTNEREK::SetAutoHideContacts(bool AValue)
{
  FAutoHideContacts = AValue;
  if (btn_CONTACTS_AUTOHIDE->isChecked() != AValue)
    btn_CONTACTS_AUTOHIDE->setChecked(AValue);
  // Folded, the panel keeps its title strip only.
  cv_KAPCSOLATTARTOK->setVisible(!AValue);
  btn_CONTACTS_MAXIMIZE->setVisible(!AValue);
  // The minimum is lowered first, because a minimum of 200 would win over a smaller maximum. The
  // size hint is read after the cards and the maximize button are hidden, so it covers the title
  // strip alone. Unfolding lifts the limit again with QWIDGETSIZE_MAX.
  dp_KAPCSOLATTARTOK->setMinimumWidth(AValue ? 0 : 200);
  dp_KAPCSOLATTARTOK->setMaximumWidth(AValue ? dp_KAPCSOLATTARTOK->sizeHint().width() : QWIDGETSIZE_MAX);
  // A folded panel must not stay maximized: the list would remain hidden, and the button that
  // brings it back is hidden as well.
  if (AValue && FContactsMaximized)
    SetContactsMaximized(false);
}

// Maximizing means hiding the splitter with the list and the tabs, which leaves the whole width to
// the panel. The test on the button ends the call that setChecked() sends back here.
void Tfrm_PARTNEREK::SetContactsMaximized(bool AValue)
{
  FContactsMaximized = AValue;
  if (btn_CONTACTS_MAXIMIZE->isChecked() != AValue)
    btn_CONTACTS_MAXIMIZE->setChecked(AValue);
  FDetailSplit->setVisible(!AValue);
}

// True means that seg_MAIN and its data set exist and that there is a row to read. Current(),
// OpenPartnerPrices() and SearchDocuments() dereference the data set without a test of their own
// because they ask this first.
bool Tfrm_PARTNEREK::HasPartner() const
{
  const zef::TzefDataSet *ds = seg_MAIN ? seg_MAIN->DataSet() : nullptr;
  return ds && ds->Active() && !ds->IsEmpty();
}

// Text of a field in the current partner row. No row, a field the data set does not have and a
// null value all give an empty string, so callers can pass any column name without checking it.
QString Tfrm_PARTNEREK::Current(const char *AField) const
{
  if (!HasPartner())
    return QString();
  const zef::TzefField *f = seg_MAIN->DataSet()->FindField(QString::fromLatin1(AField));
  return f && !f->IsNull() ? f->AsString() : QString();
}

// ---- web tools and documents ---------------------------------------------------------------

QStringList Tfrm_PARTNEREK::IdSearchTexts() const
{
  QStringList t;
  // A missing value still adds an empty entry, so the list has seven texts in a fixed order,
  // whatever the partner has filled in.
  for (const char *f : {"NEV", "ADOAZONOSITO", "ADOSZAM", "EUADOSZAM", "ADOSZAM_IDEGEN", "CEGJEGYZEKSZAM", "VALLIGSZAM"})
    t << Current(f);
  return t;
}

QStringList Tfrm_PARTNEREK::AddressSearchTexts() const
{
  QStringList t;
  // Five texts, with empty entries for missing values as in IdSearchTexts().
  for (const char *f : {"NEV", "FULL_CIM", "HELYSEG", "IRSZAM", "ORSZAGMEGNEV"})
    t << Current(f);
  return t;
}

void Tfrm_PARTNEREK::GoogleSearchById()
{
  if (HasPartner())
    TWebTools::GoogleSearch(IdSearchTexts());
}

void Tfrm_PARTNEREK::GoogleSearchByAddress()
{
  if (HasPartner())
    TWebTools::GoogleSearch(AddressSearchTexts());
}

void Tfrm_PARTNEREK::ShowOnMap()
{
  // Four plain strings in the order postcode, country, town, address; swapping two of them would
  // still compile.
  if (HasPartner())
    TWebTools::AddressToGoogleMap(Current("IRSZAM"), Current("ORSZAGMEGNEV"), Current("HELYSEG"), Current("FULL_CIM"));
}

// Hook for the document search, shared by all windows of this class. It starts empty, and
// SearchDocuments() tests it before calling.
Tfrm_PARTNEREK::TDocumentSearch Tfrm_PARTNEREK::DocumentSearch;
// Held as a plain UTF-8 literal, so it has to be read with fromUtf8() to keep its accented
// letters.
const char *const Tfrm_PARTNEREK::SDocumentSearchNotAvailable =
    "A bizonylatkeresés ebben a telepítésben még nem érhető el!";

// Passes the current partner's key and name to the installed search, along with whether this
// window is being used for picking. Without a partner it returns silently; without an installed
// search the user gets a message.
void Tfrm_PARTNEREK::SearchDocuments()
{
  if (!HasPartner())
    return;
  if (!DocumentSearch) {
    zef::ShowMessageOK(QString::fromUtf8(SDocumentSearchNotAvailable), zef::TzefDialogKind::dkInformation);
    return;
  }
  const zef::TzefDataSet *ds = seg_MAIN->DataSet();
  DocumentSearch(QStringLiteral("Partner"), QStringLiteral("BIZ_PARTNER"),
                 ds->FieldByName(QStringLiteral("PARTNER_ID")).Value().AsInteger(), Current("NEV"),
                 DBProperties()->SelectionMode());
}
