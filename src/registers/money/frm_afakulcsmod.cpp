/*
 * Builds the VAT rate dialog, binds its editors to the data module's current row and asks for an
 * exemption reason only when the rate and country call for one. RefreshMentesseg makes that
 * decision and applies it to the field, the combo box, the form row and the required-field marking
 * together. It runs at the end of construction, whenever the watch link fires and on showing.
 * FShown, set at the end of DoShow, separates filling the editors from the user's changes. The
 * field's Required flag belongs to the shared data set and outlives the dialog, so
 * ReleaseMentesseg resets it on closing and on destruction.
 */
#include "frm_afakulcsmod.h"

#include "dm_afakulcs.h"
#include "registers/registerdbcontrols.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefcurrencyedit.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zeflookupcombobox.h"
#include "zef/ui/zefrequiredfields.h"

#include <QFormLayout>

using zef::Variant;

namespace {
// Gives null for a missing data set as well as for a missing field, so callers need only one test.
zef::TzefField *FieldOf(zef::TzefDataSet *ADataSet, const char *AName)
{
  return ADataSet ? ADataSet->FindField(QString::fromLatin1(AName)) : nullptr;
}
} // namespace

Tfrm_AFAKULCSMOD::Tfrm_AFAKULCSMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_AFAKULCSMOD"));
  setWindowTitle(QStringLiteral("ÁFA kulcs adatainak megadása"));
  // If the data module is of another type, or there is none, source and controller stay null; the
  // dialog is still built, with its editors unbound.
  auto *dm = qobject_cast<Tdm_AFAKULCS *>(DBProperties()->DataModule());
  zef::TzefDataSource *src = dm ? dm->ds_AFAKULCS : nullptr;
  zef::TzefDatabaseController *controller = dm ? dm->uds_AFAKULCS()->Controller() : nullptr;
  QWidget *panel = pnl_DBDIALOG;
  de_KEZDETE = new TRegisterDBDateEdit(panel);
  de_KEZDETE->setObjectName(QStringLiteral("de_KEZDETE"));
  de_VEGE = new TRegisterDBDateEdit(panel);
  de_VEGE->setObjectName(QStringLiteral("de_VEGE"));
  ed_MEGNEVEZES = RegisterTextEdit(panel, src, "MEGNEVEZES", 40);
  // The home country is filtered out of the choices by its id.
  lcb_ORSZAG_ID = RegisterLookup(panel, src, "ORSZAG_ID", controller,
                                 QStringLiteral("select ORSZAG_ID, MEGNEVEZES from ORSZAGOK where ORSZAG_ID <> %1 "
                                                "order by MEGNEVEZES")
                                     .arg(Tdm_AFAKULCS::HomeCountryID),
                                 QStringLiteral("MEGNEVEZES"));
  ed_SZAMLARA = RegisterTextEdit(panel, src, "SZAMLARA", 60);
  ce_KULCS = new zef::TzefDBCurrencyEdit(panel);
  ce_KULCS->setObjectName(QStringLiteral("ce_KULCS"));
  ce_KULCS->setAlignment(Qt::AlignRight);
  // Joining text with a null gives null in SQL, so the coalesce drops the whole bracketed part
  // when there is no description: code X1 shows as "X1" and not as an empty line.
  lcb_AFAKULCS_MENTESSEG_ID =
      RegisterLookup(panel, src, "AFAKULCS_MENTESSEG_ID", controller,
                     QStringLiteral("select AFAKULCS_MENTESSEG_ID, AFKM_KOD || coalesce(' (' || AFKM_LEIRAS || ')', '') "
                                    "as AM_TEXT from AFAKULCS_MENTESSEG order by AFKM_KOD"),
                     QStringLiteral("AM_TEXT"));
  if (src) {
    de_KEZDETE->Bind(src, QStringLiteral("KEZDETE"));
    de_VEGE->Bind(src, QStringLiteral("VEGE"));
    ce_KULCS->Bind(src, QStringLiteral("KULCS"));
    // Every change of the row may change whether the exemption is asked for.
    auto *watch = new TRegisterFieldLink(this, [this](const Variant &) { RefreshMentesseg(); });
    watch->setObjectName(QStringLiteral("MentessegWatch"));
    watch->Bind(src, QStringLiteral("KULCS"));
  }
  // The form is kept because RefreshMentesseg hides and shows the exemption's row through it,
  // label included.
  FForm = SetupRegisterDialog(
      *this, {{QStringLiteral("Kezdete:"), de_KEZDETE, QStringLiteral("Az érvényesség első napja (üresen hagyható)")},
              {QStringLiteral("Vége:"), de_VEGE, QStringLiteral("Az érvényesség utolsó napja (üresen hagyható)")},
              {QStringLiteral("Megnevezés:"), ed_MEGNEVEZES, QStringLiteral("Az ÁFA kulcs neve")},
              {QStringLiteral("Ország:"), lcb_ORSZAG_ID, QStringLiteral("Az ország, amelynek ÁFA kulcsa")},
              {QStringLiteral("Számlán megjelenő szöveg:"), ed_SZAMLARA, QStringLiteral("A számlára nyomtatott szöveg")},
              {QStringLiteral("Kulcs:"), ce_KULCS, QStringLiteral("Az ÁFA kulcs százalékban")},
              {QStringLiteral("Mentesség:"), lcb_AFAKULCS_MENTESSEG_ID,
               QStringLiteral("A 0%-os belföldi kulcs mentességének oka")}});
  // Closing, whichever way, leaves the exemption not required for the list's later rows.
  connect(this, &QDialog::finished, this, [this] { ReleaseMentesseg(); });
  // Sets the starting state. FShown is not set yet, so a stored exemption cannot be cleared by
  // this call.
  RefreshMentesseg();
}

// Covers a dialog destroyed without having finished. The combo box is a child widget, deleted only
// by the base class destructor, so it can still be used here.
Tfrm_AFAKULCSMOD::~Tfrm_AFAKULCSMOD() { ReleaseMentesseg(); }

void Tfrm_AFAKULCSMOD::ReleaseMentesseg()
{
  // The data set is reached through the combo box's binding, which has no source when the dialog
  // was built without its data module.
  zef::TzefDataSource *src = lcb_AFAKULCS_MENTESSEG_ID->DataBinding()->DataSource();
  if (zef::TzefField *f = FieldOf(src ? src->DataSet() : nullptr, "AFAKULCS_MENTESSEG_ID"))
    f->Required = false;
}

void Tfrm_AFAKULCSMOD::RefreshMentesseg()
{
  zef::TzefDataSource *src = lcb_AFAKULCS_MENTESSEG_ID->DataBinding()->DataSource();
  zef::TzefDataSet *ds = src ? src->DataSet() : nullptr;
  const zef::TzefField *k = FieldOf(ds, "KULCS");
  const zef::TzefField *o = FieldOf(ds, "ORSZAG_ID");
  // A new row in an empty list counts as a row because it is being edited; an empty list that is
  // only browsed does not.
  const bool has = ds && ds->Active() && (ds->IsEditing() || !ds->IsEmpty());
  // Rate and country must both be filled before the rule is asked; while either is null, no
  // exemption is required.
  const bool required = has && k && o && !k->IsNull() && !o->IsNull() &&
                        Tdm_AFAKULCS::MentessegRequired(k->Value().AsDouble(), o->AsInteger());
  // The flag is lowered before the value is cleared, so the field is never empty and required at
  // once on this path. The null test avoids a needless change to the row.
  if (zef::TzefField *m = FieldOf(ds, "AFAKULCS_MENTESSEG_ID")) {
    m->Required = required;
    // Only the user's change clears it, not the loading of a row into the editors.
    if (!required && !m->IsNull() && FShown && ds->IsEditing() && DBProperties()->IsDataChangeEventEnabled(ds))
      m->Clear();
  }
  lcb_AFAKULCS_MENTESSEG_ID->setEnabled(required);
  if (FForm)
    FForm->setRowVisible(lcb_AFAKULCS_MENTESSEG_ID, required);
  // Keeps the dialog's required-field marking in step with the field's own flag, so a hidden combo
  // box is not demanded.
  zef::TzefRequiredFields::SetControl(lcb_AFAKULCS_MENTESSEG_ID, required);
}

void Tfrm_AFAKULCSMOD::DoShow()
{
  Tfrm_EBASEDBPANELDIALOG::DoShow();
  // Evaluated again for the row as it stands at showing, still before FShown is set, so that
  // opening the dialog does not alter the row.
  RefreshMentesseg();
  FShown = true;
}
