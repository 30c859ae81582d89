/*
 * Adds the price and VAT part to the warehouse stock line dialog. The constructor works on the
 * form the base constructor has already built: it loads the VAT keys that fit the document,
 * creates editors bound to the line data set and inserts their rows after the quantity. AfaRule
 * then decides which of the two tax combos can be used. It runs once at the end of construction
 * and again when either combo is chosen.
 */
#include "frm_keszlettetelmod_ar.h"

#include "dm_keszlet.h"
#include "keszletdialoghelpers.h"

#include "invoicing/invoices/szamladialoghelpers.h"
#include "registers/money/afa.h"

#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"

#include <QFormLayout>
#include <QLabel>

using keszletdialog::IntOf;
using szamladialog::Combo;
using szamladialog::Edit;
using zef::Variant;

Tfrm_KESZLETTETELMOD_AR::Tfrm_KESZLETTETELMOD_AR(QWidget *AOwner) : Tfrm_KESZLETTETELMOD_RAKTAR(AOwner)
{
  setObjectName(QStringLiteral("frm_KESZLETTETELMOD_AR"));
  setWindowTitle(QStringLiteral("Tétel adatainak megadása"));
  zef::TzefDataSource *src = FDm ? FDm->ds_TETELEK : nullptr;
  // The base price box edits FOGYAR as well, so its row is hidden and ce_FOGYAR below takes its
  // place.
  lbl_ELSZAR->hide();
  ce_ELSZAR->hide();
  TRegisterDBComboBox::TItems afak;
  if (FDm) {
    zef::TzefDataSet &a = *FDm->uds_AFAKULCS();
    if (!a.Active())
      FDm->RefreshAfaKulcsok(); // the keys valid on the document date
    // On quotes, orders, delivery notes and supplier returns only the keys of the type.
    const TSzallevClass k = FDm->Filter_SzallevClass();
    const bool tipusra = k == TSzallevClass::scArajanlat || k == TSzallevClass::scVevoiRendeles ||
                         k == TSzallevClass::scSzallitolevel || k == TSzallevClass::scSVisszaru;
    // A type of 0 switches the filter off, and the list then holds every key of the data set.
    const int tipus = IntOf(*FDm->uds_SzallitoLevel(), "SZAMLATIPUS_ID");
    const zef::TzefField *sajat = FDm->uds_TETELEK()->Active() ? FDm->uds_TETELEK()->FindField(QStringLiteral("AFAKULCS_ID"))
                                                               : nullptr;
    if (a.Active())
      for (a.First(); !a.Eof(); a.Next()) {
        const int id = a.FieldByName(QStringLiteral("AFAKULCS_ID")).AsInteger();
        // The line's own key stays in the list even when the invoice type does not allow it, so an
        // existing line can still show its value. With type 1 and a disallowed key 5, the 5 is
        // skipped unless this line already holds 5.
        const bool sajatKulcs = sajat && !sajat->IsNull() && sajat->AsInteger() == id;
        if (tipusra && !sajatKulcs && tipus != 0 && !TAFA::IsAfakulcsBySzamlaTipus(tipus, id))
          continue; // the keys the document's invoice type allows
        afak.emplace_back(Variant(id), a.FieldByName(QStringLiteral("MEGNEVEZES")).AsString());
      }
  }
  const int penznem = keszletdialog::PenznemOf(FDm);
  ce_FOGYAR = keszletdialog::OsszegEdit(ts_DEFAULT, src, "FOGYAR", "ce_FOGYAR", penznem);
  ce_NETTO = keszletdialog::OsszegEdit(ts_DEFAULT, src, "NETTO", "ce_NETTO", penznem);
  ce_AFA = keszletdialog::OsszegEdit(ts_DEFAULT, src, "AFA", "ce_AFA", penznem);
  ce_BRUTTO = keszletdialog::OsszegEdit(ts_DEFAULT, src, "BRUTTO", "ce_BRUTTO", penznem);
  for (zef::TzefDBCurrencyEdit *e : {ce_NETTO, ce_AFA, ce_BRUTTO}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  cb_AFAKULCS = Combo(ts_DEFAULT, src, "AFAKULCS_ID", "cb_AFAKULCS", afak, false);
  cb_KADOZAS = Combo(ts_DEFAULT, src, "KULONBOZETI_ADOZAS", "cb_KADOZAS",
                     {{Variant(1), QStringLiteral("Használt cikkek")},
                      {Variant(2), QStringLiteral("Műalkotások")},
                      {Variant(3), QStringLiteral("Gyűjteménydarabok és régiségek")},
                      {Variant(4), QStringLiteral("Utazási irodák")}},
                     true);
  cb_AFAKULCS->OnChosen = [this](int) { AfaRule(); };
  cb_KADOZAS->OnChosen = [this](int) { AfaRule(); };
  m_MEGJEGYZES = new TRegisterDBMemo(ts_DEFAULT);
  m_MEGJEGYZES->setObjectName(QStringLiteral("m_MEGJEGYZES"));
  m_MEGJEGYZES->Bind(src, QStringLiteral("MEGJEGYZES"));
  m_MEGJEGYZES->setMaximumHeight(60);
  // Rows 0 to 3 are warehouse, article number, name and quantity. The discount dialog inserts at 5
  // and 6, counting on the unit price being row 4.
  const int hol = 4; // after the quantity
  fl_TETEL->insertRow(hol, QStringLiteral("Egységár:"), ce_FOGYAR);
  fl_TETEL->insertRow(hol + 1, QStringLiteral("Nettó:"), ce_NETTO);
  fl_TETEL->insertRow(hol + 2, QStringLiteral("ÁFA kulcs:"), cb_AFAKULCS);
  fl_TETEL->insertRow(hol + 3, QStringLiteral("ÁFA:"), ce_AFA);
  fl_TETEL->insertRow(hol + 4, QStringLiteral("Bruttó:"), ce_BRUTTO);
  fl_TETEL->insertRow(hol + 5, QStringLiteral("Különbözeti adózás:"), cb_KADOZAS);
  fl_TETEL->addRow(QStringLiteral("Megjegyzés:"), m_MEGJEGYZES);
  // Needs both tax combos, so it comes after they are created.
  AfaRule();
  resize(600, 520);
}

void Tfrm_KESZLETTETELMOD_AR::AfaRule()
{
  // On a closed document showEvent has disabled the combos; without the FReadOnly test the
  // setEnabled calls below would open them again.
  if (!FDm || !FDm->uds_TETELEK()->Active() || FReadOnly)
    return;
  const zef::TzefDataSet &t = *FDm->uds_TETELEK();
  const bool belfold = IntOf(*FDm->uds_SzallitoLevel(), "SZAMLATIPUS_ID") == 1;
  // A null code means that no margin scheme is chosen; any other value blocks the VAT key.
  const bool kadozas = !t.FieldByName(QStringLiteral("KULONBOZETI_ADOZAS")).IsNull();
  cb_KADOZAS->setEnabled(belfold);
  cb_AFAKULCS->setEnabled(!kadozas);
}
