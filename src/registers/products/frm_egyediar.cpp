/*
 * Shows the special-price lists of one kind in a register window and lets the user recalculate or
 * print the current one. The protected constructor does the set-up: it puts the kind into a static
 * filter, describes the list in a spec, builds the segment from that and then hangs row looks,
 * cell text and the two actions on the result. Callbacks that need data ask DataModule() again on
 * each call and do nothing special when it returns null. Loaded() completes the title and the
 * search fields once the base class has done its part.
 */
#include "frm_egyediar.h"

#include "dm_egyediar.h"
#include "registers/registerui.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QApplication>

Tfrm_EGYEDIAR::Tfrm_EGYEDIAR(QWidget *AOwner) : Tfrm_EGYEDIAR(AOwner, QStringLiteral("AKCIO"), 101, QStringLiteral("Akciók"))
{
}

Tfrm_EGYEDIAR::Tfrm_EGYEDIAR(QWidget *AOwner, const QString &ATipus, int ARightCode, const QString &ACaption)
    : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  // The kind reaches the data module the window makes.
  Tdm_EGYEDIAR::Filter_Tipus = ATipus;
  setObjectName(QStringLiteral("frm_EGYEDIAR"));
  setWindowTitle(ACaption);
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_EGYEDIAR");
  spec.SegmentName = QStringLiteral("AKCIOK");
  spec.DataSourceName = QStringLiteral("ds_EGYEDIARAK");
  spec.KeyFields = QStringLiteral("EGYEDIAR_ID");
  spec.Columns = {{"KEZDETE", QStringLiteral("Akció kezdete"), 100},
                  {"MEGNEVEZES", QStringLiteral("Akció elnevezése"), 240},
                  {"VEGE", QStringLiteral("Akció vége"), 100},
                  {"DATUM", QStringLiteral("Készítve"), 140},
                  {"ERVENYBEN", QStringLiteral("É"), 28, true, QStringLiteral("Érvényben")},
                  {"ELTERO", QStringLiteral("%"), 28, false, QStringLiteral("Eltérő ár")}};
  spec.RightCode = ARightCode;
  spec.DialogClass = QStringLiteral("Tfrm_EGYEDIARMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("KEZDETE");
  spec.Events = {QStringLiteral("EGYEDIARAK")};
  spec.SearchFields = {{"KEZDETE", QStringLiteral("Kezdete")}, {"VEGE", QStringLiteral("Vége")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  // Not being in force outranks a price difference: a list with ERVENYBEN 0 and ELTERO 1 comes out
  // as NotUsed, and only with both at 1 is it RedText. Without a data module, an ERVENYBEN field
  // or a real row index the row stays Plain.
  SetupRegisterRowLooks(*gr_DBCLIENT, [this](int ADataIndex) {
    Tdm_EGYEDIAR *dm = DataModule();
    zef::TzefDataSet *ds = dm ? dm->uds_EGYEDIARAK() : nullptr;
    const zef::TzefField *valid = ds ? ds->FindField(QStringLiteral("ERVENYBEN")) : nullptr;
    const zef::TzefField *differs = ds ? ds->FindField(QStringLiteral("ELTERO")) : nullptr;
    if (!valid || ADataIndex < 0)
      return TRegisterRowStyle::Plain;
    // A missing field and a null or empty value count as not set, so a dataset without ELTERO
    // simply shows no red rows.
    auto isSet = [&](const zef::TzefField *AField) {
      const zef::Variant v = AField ? ds->ViewValue(ADataIndex, AField->Index()) : zef::Variant::Null();
      return !v.IsNull() && !v.IsEmpty() && v.AsInteger() == 1;
    };
    if (!isSet(valid))
      return TRegisterRowStyle::NotUsed;
    return isSet(differs) ? TRegisterRowStyle::RedText : TRegisterRowStyle::Plain;
  });
  SetupRegisterColumnText(*gr_DBCLIENT, QStringLiteral("VEGE"), [](int, const QString &AShown) {
    return AShown.isEmpty() ? QStringLiteral(" - határozatlan") : AShown;
  });
  a_RECALC = AddRegisterAction(*this, seg_MAIN, "a_RECALC", QStringLiteral("Százalékos árak újraszámolása"), [this] {
    Tdm_EGYEDIAR *dm = DataModule();
    if (!dm || dm->uds_EGYEDIARAK()->IsEmpty() || !TRegisterUi::Ask()(QStringLiteral("Indulhat az újraszámolás?")))
      return;
    // Qt stacks override cursors, so each way out has to undo this one: the handler restores it
    // before rethrowing, the normal path after Recalc returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
      dm->Recalc(dm->uds_EGYEDIARAK()->FieldByName(QStringLiteral("EGYEDIAR_ID")).Value().AsInteger());
    } catch (...) {
      QApplication::restoreOverrideCursor();
      throw;
    }
    QApplication::restoreOverrideCursor();
    // The row looks read ELTERO from this dataset, so it is read again after the prices have
    // changed.
    dm->uds_EGYEDIARAK()->Refresh();
  });
  a_PRINT = AddRegisterAction(*this, seg_MAIN, "a_PRINT", QStringLiteral("Nyomtatás"), [this] {
    if (Tdm_EGYEDIAR *dm = DataModule())
      dm->Print();
  });
  EnableRegisterActionWithRow(seg_MAIN, a_PRINT);
}

Tdm_EGYEDIAR *Tfrm_EGYEDIAR::DataModule() const { return qobject_cast<Tdm_EGYEDIAR *>(DBProperties()->DataModule()); }

void Tfrm_EGYEDIAR::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  // The name is appended to the current title, so this relies on Loaded() running once per window.
  if (Tdm_EGYEDIAR *dm = DataModule(); dm && dm->PID() > 0)
    setWindowTitle(windowTitle() + QStringLiteral(" (") + dm->PartnerNev + u')');
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
