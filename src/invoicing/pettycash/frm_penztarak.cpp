/*
 * Builds the list window of the cash desks: a TRegisterListSpec names the data module, the columns
 * and the edit dialog, and SetupRegisterList makes seg_MAIN from it, on which the window hangs two
 * actions and two filter boxes. The data stays in Tdm_PENZTAR; the window fetches the module
 * whenever it needs it, passes the filter switches on and sets the actions again after its own
 * commands. Loaded has to come after the constructor, since it works with the segment and the
 * actions made there.
 */
#include "frm_penztarak.h"

#include "dm_penztar.h"

#include "registers/registerwindowsetup.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

#include <QCheckBox>
#include <QToolBar>

Tfrm_PENZTARAK::Tfrm_PENZTARAK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_PENZTARAK"));
  setWindowTitle(QStringLiteral("Pénztárak"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_PENZTAR");
  spec.SegmentName = QStringLiteral("PENZTAR");
  spec.DataSourceName = QStringLiteral("ds_PENZTAR");
  spec.KeyFields = QStringLiteral("PENZTAR_ID");
  // TOROLT and LEZARVA are listed here with false, and the two check boxes below switch exactly
  // these columns by name, so a rename has to be made in both places.
  spec.Columns = {{"PENZTARKOD", QStringLiteral("Kód"), 40},
                  {"MEGNEVEZES", QStringLiteral("Pénztár"), 180},
                  {"FOKONYVISZAM", QStringLiteral("Főkönyvi szám"), 105},
                  {"DEVIZANEM", QStringLiteral("Pénznem"), 60},
                  {"NYITOEGYENLEG", QStringLiteral("Nyitó egyenleg"), 110},
                  {"ZAROEGYENLEG", QStringLiteral("Záró (akt.) egyenleg"), 140},
                  {"MINIMUM_PENZKESZLET", QStringLiteral("Minimum pénzkészlet"), 145},
                  {"MAXIMUM_PENZKESZLET", QStringLiteral("Maximum pénzkészlet"), 145},
                  {"KEREKITESNEV", QStringLiteral("Kerekítés"), 90},
                  {"UTOLSOZARASDATUMA", QStringLiteral("Utolsó zárás"), 90},
                  {"KOD_PENZTAROS", QStringLiteral("Pénztáros kód"), 80, false},
                  {"KOD_UTALVANYOZO", QStringLiteral("Utalványozó kód"), 80, false},
                  {"D_EFAULT", QStringLiteral("Alapértelmezett"), 110},
                  {"SZIGORU_SZAMADASU", QStringLiteral("S"), 24},
                  {"TOROLT", QStringLiteral("T"), 24, false},
                  {"LEZARVA", QStringLiteral("L"), 24, false}};
  spec.RightCode = Tdm_PENZTAR::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_PENZTARMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("PENZTARAK"), QStringLiteral("BIZONYLATSZAMOK")};
  spec.SearchFields = {{"MEGNEVEZES", QStringLiteral("Pénztár")}};
  seg_MAIN = SetupRegisterList(*this, spec);

  // CanSetDefault is asked again when the action fires, because the enabled state is only as fresh
  // as the last UpdateActions call.
  a_DEFAULT = AddRegisterAction(*this, seg_MAIN, "a_DEFAULT", QStringLiteral("Alapértelmezett"), [this] {
    if (Tdm_PENZTAR *dm = DataModule(); dm && dm->CanSetDefault())
      dm->SetDefault();
    UpdateActions();
  });
  a_PENZTAR_ARCHIVALAS = AddRegisterAction(*this, seg_MAIN, "a_PENZTAR_ARCHIVALAS", QStringLiteral("Pénztár archiválás"),
                                           [this] {
                                             if (Tdm_PENZTAR *dm = DataModule(); dm && dm->CanEdit())
                                               dm->Archivalas();
                                             UpdateActions();
                                           });
  a_PENZTAR_ARCHIVALAS->setToolTip(QStringLiteral("Pénztárzárás"));

  chk_TOROLT = new QCheckBox(QStringLiteral("Törölt pénztárak megjelenítését is kérem"), this);
  chk_TOROLT->setObjectName(QStringLiteral("chk_TOROLT"));
  chk_ARCHIVALT = new QCheckBox(QStringLiteral("Archivált pénztárak megjelenítését is kérem"), this);
  chk_ARCHIVALT->setObjectName(QStringLiteral("chk_ARCHIVALT"));
  // Both boxes go in front of the same action, so they stand in the order of the two calls. On an
  // empty toolbar value(0) is null and insertWidget appends instead.
  QAction *first = tb_GRID->actions().value(0);
  tb_GRID->insertWidget(first, chk_TOROLT);
  tb_GRID->insertWidget(first, chk_ARCHIVALT);
  connect(chk_TOROLT, &QCheckBox::toggled, this, [this](bool AOn) {
    if (Tdm_PENZTAR *dm = DataModule())
      dm->SetTorolt(AOn);
    ShowColumn("TOROLT", AOn);
    UpdateActions();
  });
  connect(chk_ARCHIVALT, &QCheckBox::toggled, this, [this](bool AOn) {
    if (Tdm_PENZTAR *dm = DataModule())
      dm->SetArchivalt(AOn);
    ShowColumn("LEZARVA", AOn);
    UpdateActions();
  });

  // Deleted rows, archived rows and the default desk in the skin's styles.
  SetupRegisterRowLooks(*gr_DBCLIENT, [this](int ADataIndex) {
    Tdm_PENZTAR *dm = DataModule();
    zef::TzefDataSet *ds = dm ? dm->uds_PENZTAR() : nullptr;
    const zef::TzefField *f = ds ? ds->FindField(QStringLiteral("ROW_STATE")) : nullptr;
    if (!f || ADataIndex < 0)
      return TRegisterRowStyle::Plain;
    // The state is read by the row's data index, not from the current record, because a style is
    // asked for whichever row is drawn.
    const zef::Variant v = ds->ViewValue(ADataIndex, f->Index());
    // A null or empty state is turned into 0 before AsInteger is reached and ends in Plain, as
    // does a number without a case; state 2 gives NotUsed.
    switch (v.IsNull() || v.IsEmpty() ? 0 : v.AsInteger()) {
    case 1: return TRegisterRowStyle::Deleted;
    case 2: return TRegisterRowStyle::NotUsed;
    case 3: return TRegisterRowStyle::Default;
    default: return TRegisterRowStyle::Plain;
    }
  });
}

// Null when there is no module or it is of another type, which is why the callers test the result.
Tdm_PENZTAR *Tfrm_PENZTARAK::DataModule() const
{
  return qobject_cast<Tdm_PENZTAR *>(DBProperties()->DataModule());
}

void Tfrm_PENZTARAK::ShowColumn(const char *AField, bool AOn)
{
  const int col = gr_DBCLIENT->ColumnByName(QString::fromLatin1(AField));
  if (col >= 0) {
    gr_DBCLIENT->Column(col).Visible = AOn;
    gr_DBCLIENT->ColumnsChanged();
  }
}

// The && stops at a false active, so dm is not dereferenced when the module is missing.
void Tfrm_PENZTARAK::UpdateActions()
{
  Tdm_PENZTAR *dm = DataModule();
  const bool active = dm && dm->uds_PENZTAR()->Active();
  a_DEFAULT->setEnabled(active && dm->CanSetDefault());
  a_PENZTAR_ARCHIVALAS->setEnabled(active && dm->CanEdit());
}

// UpdateActions comes last so that the two actions end in the state its own rules give, whatever
// the calls before it did to them.
void Tfrm_PENZTARAK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
  UpdateActions();
}
