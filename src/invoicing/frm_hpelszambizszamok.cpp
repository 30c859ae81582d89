/*
 * Builds a window with a register list on top, a grid of linked vouchers under it, two print
 * actions and a double click that switches a mark on the current row. The constructor only creates
 * and wires the controls; the data is opened in Loaded, which then binds the voucher grid to its
 * data set. Everything that touches data asks DataModule first and does nothing, or turns its
 * action off, when there is none.
 */
#include "frm_hpelszambizszamok.h"

#include "dm_hpelszambizszamok.h"
#include "dm_penztarbizonylat.h"

#include "registers/registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

#include <QLabel>
#include <QLayout>
#include <QTableView>

Tfrm_HPELSZAMBIZSZAMOK::Tfrm_HPELSZAMBIZSZAMOK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_HPELSZAMBIZSZAMOK"));
  setWindowTitle(QStringLiteral("Elszámolási bizonylatszámok"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_HPELSZAMBIZSZAMOK");
  spec.SegmentName = QStringLiteral("HPELSZAMBIZSZAMOK");
  spec.DataSourceName = QStringLiteral("ds_HPELSZAMBIZSZAMOK");
  spec.KeyFields = QStringLiteral("HPELSZAMBIZSZAM_ID");
  spec.Columns = {{"KIVEZETVE", QStringLiteral("K"), 24, true, QStringLiteral("Kivezetve")},
                  {"BIZONYLATSZAM", QStringLiteral("Bizonylatszám"), 150},
                  {"HATARIDO", QStringLiteral("Határidő"), 90}};
  spec.RightCode = Tdm_HPELSZAMBIZSZAMOK::RightCode;
  spec.DisplayFieldOnEdit = QStringLiteral("BIZONYLATSZAM");
  spec.Events = {QStringLiteral("HPELSZAMBIZSZAMOK"), QStringLiteral("PENZTARBIZONYLATOK")};
  spec.SearchFields = {{"BIZONYLATSZAM", QStringLiteral("Bizonylatszám")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  // Rows are neither added nor edited by hand in this window: the segment loses both actions and
  // the matching window actions are hidden. Delete stays and is governed by UpdateActions.
  seg_MAIN->Action_Insert = nullptr;
  seg_MAIN->Action_Edit = nullptr;
  a_DB_INSERT->setVisible(false);
  a_DB_EDIT->setVisible(false);

  tv_HPBIZ = new zef::TzefGrid(this);
  tv_HPBIZ->setObjectName(QStringLiteral("tv_HPBIZ"));
  const struct { const char *Field; const char *Caption; int Width; } cols[] = {
      {"LEZARVA", "L", 24},     {"IRANYTEXT", "Irány", 40},         {"BIZONYLATSZAM", "Bizonylatszám", 130},
      {"KELTE", "Kelte", 85},   {"OSSZEG_KEREKITVE", "Összeg", 100}, {"DEVIZANEM", "Dev.", 40},
      {"T_MEGNEVEZES", "Megnevezés", 200}};
  // Captions hold accented letters and are decoded as UTF-8; the field names are plain ASCII, for
  // which Latin-1 is enough.
  for (const auto &c : cols)
    tv_HPBIZ->AddColumn(QString::fromLatin1(c.Field), QString::fromUtf8(c.Caption)).Width = c.Width;
  tv_HPBIZ->ColumnsChanged();
  // Either step may give null, a grid without a parent or a parent without a layout; the label and
  // the voucher grid are then not placed in any layout.
  if (QLayout *l = gr_DBCLIENT->parentWidget() ? gr_DBCLIENT->parentWidget()->layout() : nullptr) {
    l->addWidget(new QLabel(QStringLiteral("Kapcsolódó pénztárbizonylatok"), this));
    l->addWidget(tv_HPBIZ);
  }

  a_PRINT_NYILVANTARTO = AddRegisterAction(*this, seg_MAIN, "a_PRINT_NYILVANTARTO",
                                           QStringLiteral("Nyilvántartás nyomtatása"), [] {
                                             Tdm_PENZTARBIZONYLAT::ReportManager()(
                                                 Tdm_HPELSZAMBIZSZAMOK::NyilvantartoJob());
                                           });
  // This job comes from the data module, which is looked up at the moment of the click, while the
  // job of the other print comes from a static function and needs no instance.
  a_PRINT_ELSZAMOLTATO = AddRegisterAction(*this, seg_MAIN, "a_PRINT_ELSZAMOLTATO",
                                           QStringLiteral("Elszámoltató lap nyomtatása"), [this] {
                                             if (Tdm_HPELSZAMBIZSZAMOK *dm = DataModule())
                                               Tdm_PENZTARBIZONYLAT::ReportManager()(dm->ElszamoltatoJob());
                                           });
  // "K" toggles the written-off mark of the row at once.
  connect(gr_DBCLIENT->View(), &QTableView::doubleClicked, this, [this](const QModelIndex &AIndex) {
    Tdm_HPELSZAMBIZSZAMOK *dm = DataModule();
    if (!dm || AIndex.column() != gr_DBCLIENT->ColumnByName(QStringLiteral("KIVEZETVE")))
      return;
    const zef::TzefField &k = dm->uds_HPELSZAMBIZSZAMOK()->FieldByName(QStringLiteral("KIVEZETVE"));
    // A null mark counts as not set: null or 0 becomes true, any other value becomes false.
    dm->SetKivezetve(k.IsNull() || k.AsInteger() == 0);
  });
}

Tdm_HPELSZAMBIZSZAMOK *Tfrm_HPELSZAMBIZSZAMOK::DataModule() const
{
  // The cast gives null when no data module is there or when it is of another class, so callers
  // must test the result.
  return qobject_cast<Tdm_HPELSZAMBIZSZAMOK *>(DBProperties()->DataModule());
}

void Tfrm_HPELSZAMBIZSZAMOK::UpdateActions()
{
  Tdm_HPELSZAMBIZSZAMOK *dm = DataModule();
  // IsEmpty is asked only of an open data set, hence the order of the tests.
  const bool rows = dm && dm->uds_HPELSZAMBIZSZAMOK()->Active() && !dm->uds_HPELSZAMBIZSZAMOK()->IsEmpty();
  a_PRINT_ELSZAMOLTATO->setEnabled(rows);
  a_PRINT_NYILVANTARTO->setEnabled(rows);
  // This can only narrow the state left by the earlier checks and never switches delete on. It
  // must therefore run after ValidateActions, as Loaded does.
  a_DB_DELETE->setEnabled(a_DB_DELETE->isEnabled() && rows);
}

void Tfrm_HPELSZAMBIZSZAMOK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  if (Tdm_HPELSZAMBIZSZAMOK *dm = DataModule()) {
    // The handler is set before Open, so it is already in place for whatever the data module
    // reports from then on.
    dm->SendEvent = [this](const QString &AName) { seg_MAIN->SendEvent(AName); };
    dm->Open();
    tv_HPBIZ->SetDataSet(dm->uds_HPBIZONYLATOK());
  }
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
  UpdateActions();
}
