/*
 * Builds the partner list window from a register description and adds the commands that work on
 * partners. seg_MAIN is the hub: the commands reach the list's data set through it, or through
 * DataModule(), which goes from its data source to the owning Tdm_PARTNER. The two check boxes
 * change the data module's filter and reopen an open list. The constructor creates the widgets and
 * actions; Loaded() then hooks into the data set, so that the action captions and enabled states
 * follow the current row.
 */
#include "frm_partnerek.h"

#include "frm_partnertermek.h"

#include "dm_partner.h"
#include "registerwindowsetup.h"

#include "frm_cegtarinfo.h"
#include "frm_partneregyesites.h"

#include "common/common_selector.h"
#include "shell/dm_main.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <QToolBar>

using zef::Variant;

// The values are matched one by one, not as bits: 3 gives the general caption, just as 0 does.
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
  // Taken from the class, not from a data module object, because seg_MAIN is not set up yet and
  // DataModule() would give null here.
  setWindowTitle(CaptionFor(Tdm_PARTNER::PartnerTipus));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_PARTNER");
  spec.SegmentName = QStringLiteral("PARTNER");
  spec.DataSourceName = QStringLiteral("ds_PARTNER");
  spec.KeyFields = QStringLiteral("PARTNER_ID");
  // TOROLT has to stay among the columns: Loaded() and the cb_TOROLT handler find it by this name
  // to show or hide it.
  spec.Columns = {
      {"TOROLT", QStringLiteral("T"), 24, false},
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
  // GroupDelete() sends an event of this same name once the rows are deleted.
  spec.Events = {QStringLiteral("PARTNEREK")};
  spec.SearchFields = {{"NEV", QStringLiteral("Név")},          {"PARTNERTIPUS", QStringLiteral("Kategória")},
                       {"ROVIDNEV", QStringLiteral("Rövid név")}, {"HELYSEG", QStringLiteral("Helység")},
                       {"PARTNERKOD", QStringLiteral("Partnerkód")}, {"ADOSZAM", QStringLiteral("Adószám")}};
  // Must be assigned before the actions below, which are registered on seg_MAIN.
  seg_MAIN = SetupRegisterList(*this, spec);
  // Deleting a row whose TOROLT is already 1 means restoring it, so only then is the question
  // replaced. For another row, or with no current row, AQuestion keeps the text it came with.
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
  // The registry lookup is on the grid's context menu.
  a_CEGTAR = new QAction(QStringLiteral("Cég információ (Nemzeti cégtár) / Internet elérés szükséges"), this);
  a_CEGTAR->setObjectName(QStringLiteral("a_CEGTAR"));
  a_CEGTAR->setToolTip(QStringLiteral("A funkció használatához internet kapcsolat szükséges"));
  // CegtarLookup() lets its exceptions out, and Qt does not support exceptions passing through
  // signal delivery, so a failed lookup is turned into a message here. Code that calls
  // CegtarLookup() directly has to catch for itself.
  connect(a_CEGTAR, &QAction::triggered, this, [this] {
    try {
      CegtarLookup();
    } catch (const zef::Exception &e) {
      zef::ShowMessageOK(e.Message(), zef::TzefDialogKind::dkError);
    }
  });
  // Without this policy the view does not emit customContextMenuRequested.
  gr_DBCLIENT->View()->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(gr_DBCLIENT->View(), &QWidget::customContextMenuRequested, this, [this](const QPoint &APos) {
    zef::TzefDataSet *ds = seg_MAIN->DataSet();
    // Worked out each time the menu opens, because the current row may have come or gone since the
    // last time.
    a_CEGTAR->setEnabled(ds && ds->Active() && !ds->IsEmpty());
    // The menu lives only for this call, since exec() returns when it closes. addAction() does not
    // take ownership, so a_CEGTAR outlives it.
    QMenu menu;
    menu.addAction(a_CEGTAR);
    // For a scrolling view the position is given in the coordinates of the viewport, not of the
    // view with its headers.
    menu.exec(gr_DBCLIENT->View()->viewport()->mapToGlobal(APos));
  });
  cb_ALLTYPES = new QCheckBox(QStringLiteral("Az összes partner megjelenítését kérem"), this);
  cb_ALLTYPES->setObjectName(QStringLiteral("cb_ALLTYPES"));
  cb_ALLTYPES->setToolTip(QStringLiteral("Kategória szűrés nélkül az összes partner megjelenítése (Vevő, szállító, ... stb.)"));
  cb_TOROLT = new QCheckBox(QStringLiteral("Törölt partnerek megjelenítését is kérem"), this);
  cb_TOROLT->setObjectName(QStringLiteral("cb_TOROLT"));
  // First on the bar, so that they never fall into its overflow menu.
  QAction *first = tb_GRID->actions().value(0);
  // Both boxes go in before the same old first action, so the order is cb_ALLTYPES, cb_TOROLT,
  // then the rest. On an empty bar first is null and they are appended. The returned action is
  // kept because a widget on a tool bar is shown and hidden through its action.
  a_ALLTYPES = tb_GRID->insertWidget(first, cb_ALLTYPES);
  tb_GRID->insertWidget(first, cb_TOROLT);
  // The data module is told first, so that the reopened query already uses the new filter. A list
  // that is not open yet is not opened by the toggle.
  connect(cb_ALLTYPES, &QCheckBox::toggled, this, [this](bool AOn) {
    if (Tdm_PARTNER *dm = DataModule()) {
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
    // Done even without a data module, so the column follows the box in any case. A negative index
    // means the grid has no such column.
    const int col = gr_DBCLIENT->ColumnByName(QStringLiteral("TOROLT"));
    if (col >= 0) {
      gr_DBCLIENT->Column(col).Visible = AOn;
      gr_DBCLIENT->ColumnsChanged();
    }
  });
}

// Relies on the data source being a direct QObject child of the data module. The result is null
// before the segment exists, without a data source, or when the parent is of another class, so
// callers have to test it.
Tdm_PARTNER *Tfrm_PARTNEREK::DataModule() const
{
  return seg_MAIN && seg_MAIN->DataSource() ? qobject_cast<Tdm_PARTNER *>(seg_MAIN->DataSource()->parent()) : nullptr;
}

// For 3 the text reads "Valóban törli a kiválasztott 3 db partnert?".
QString Tfrm_PARTNEREK::GroupDeleteQuestion(int ACount)
{
  return QStringLiteral("Valóban törli a kiválasztott %1 db partnert?").arg(ACount);
}

// Runs once from Loaded() and then after each scroll of the data set; seg_MAIN has to exist. A
// deleted partner cannot be merged, so a_EGYESITES is off on such a row, while the product links
// stay reachable. With no current row both are off and the caption is "Töröl".
void Tfrm_PARTNEREK::UpdateDeleteCaption()
{
  zef::TzefDataSet *ds = seg_MAIN->DataSet();
  const bool deleted = ds && ds->Active() && !ds->IsEmpty() && ds->FieldByName(QStringLiteral("TOROLT")).Value().AsInteger() == 1;
  a_DB_DELETE->setText(deleted ? QStringLiteral("Visszaállít") : QStringLiteral("Töröl"));
  a_EGYESITES->setEnabled(ds && ds->Active() && !ds->IsEmpty() && !deleted);
  a_TERMEKMEGFELELTETES->setEnabled(ds && ds->Active() && !ds->IsEmpty());
}

// Checks the row itself rather than relying on the disabled action, because the method is public
// and can be called directly.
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

// Picks partners in the selector, asks once for the whole set, then deletes. Each early return
// comes before the data module is touched, so leaving at any of them deletes nothing.
void Tfrm_PARTNEREK::GroupDelete()
{
  Tdm_PARTNER *dm = DataModule();
  if (!dm)
    return;
  // The picker lists what the list shows; its filter reaches it as the list's own SQL.
  TCommon_Selector::Filter = dm->uds_Partner()->FilterSQL();
  std::vector<int> keys;
  bool modified = false;
  // A false result and an empty key list both end the command before the question is asked.
  if (!TCommon_Selector::SelectForm(TKnowSelectorForm::ksfPartnerek, true, keys, modified) || keys.empty())
    return;
  if (!zef::AskYesNo(GroupDeleteQuestion(int(keys.size()))))
    return;
  // An exception from here skips both the event and the "Kész" message below.
  dm->GroupDelete(keys);
  if (dm_MAIN)
    dm_MAIN->SendEvent(QStringLiteral("PARTNEREK"));
  zef::ShowMessageOK(QStringLiteral("Kész"), zef::TzefDialogKind::dkInformation);
}

// The bracketed names in the template are columns of this list. The list's filter goes along as
// SQL; without a data module an empty text takes its place.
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
  // The data module is tested first, so the selector does not open when there is no list to
  // position.
  if (!dm || !TCommon_Selector::SelectForm(TKnowSelectorForm::ksfKapcsolattartoPartner, false, key, modified) || key.IsNull())
    return;
  // Only the current row moves; the list is neither refiltered nor reopened.
  dm->uds_Partner()->Locate(QStringLiteral("PARTNER_ID"), key);
}

// Starts the merge from the current partner's PARTNER_ID. The list is reopened only when the
// dialog returns true, and an exception from the dialog or from the reopening ends in a message.
void Tfrm_PARTNEREK::Egyesites()
{
  Tdm_PARTNER *dm = DataModule();
  if (!dm || dm->uds_Partner()->IsEmpty())
    return;
  try {
    if (Tfrm_PartnerEgyesites::Execute(dm, dm->uds_Partner()->FieldByName(QStringLiteral("PARTNER_ID")).Value().AsInteger()))
      dm->uds_Partner()->ReOpen();
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(e.Message(), zef::TzefDialogKind::dkError);
  }
}

// Searches by the most exact key the row has: registration number, then tax number, then name.
// Values are trimmed before the test, so a registration number of blanks alone counts as missing
// and the tax number is tried next.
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
    // The "all partners" box has a use only while a role filter is on, so it is hidden when
    // Tipus() is 0.
    a_ALLTYPES->setVisible(dm->Tipus() > 0);
    dm->DataSeg = {seg_MAIN};
  }
  if (Tdm_PARTNER *dm = DataModule()) {
    // The delete action reads "Visszaállít" on a deleted row.
    QPointer<Tfrm_PARTNEREK> self(this);
    // The earlier handler is copied into the lambda before the assignment replaces it, and it runs
    // first, so the data module's own scroll work is kept. The guarded pointer covers a data set
    // that outlives the window: then only the earlier handler runs.
    dm->uds_Partner()->AfterScroll = [self, previous = dm->uds_Partner()->AfterScroll](zef::TzefDataSet &ADS) {
      if (previous)
        previous(ADS);
      if (self)
        self->UpdateDeleteCaption();
    };
  }
  // The hook reacts only to later scrolls, so the state for the row already current is set here.
  UpdateDeleteCaption();
}
