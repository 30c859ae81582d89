/*
 * Sets up the list window of the account-assignment schemes, mostly as data. The constructor fills
 * one specification with the data module, key, columns, right code, edit dialog and search fields,
 * and SetupRegisterList turns it into the segment kept in seg_MAIN. Loaded later works on that
 * same segment, so the constructor must have set it.
 */
#include "frm_noitetelek.h"

#include "dm_noitetelek.h"

#include "registers/registerrowvalue.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

Tfrm_NoiTetelek::Tfrm_NoiTetelek(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_NoiTetelek"));
  setWindowTitle(QStringLiteral("Ismétlődő NAV online számla tételek"));
  TRegisterListSpec spec;
  // The data module and the dialog below are given by class name as text, so the compiler won't
  // notice if either class is renamed.
  spec.DataModuleClass = QStringLiteral("Tdm_NoiTetelek");
  spec.SegmentName = QStringLiteral("NOI_KNOWNITEMS");
  spec.DataSourceName = QStringLiteral("ds_NoiTetel");
  spec.KeyFields = QStringLiteral("NOI_KNOWNITEM_ID");
  spec.Columns = {
      {"TIPUS", QStringLiteral("T"), 30, true, QStringLiteral("Adat típus:\nS - Szállító\nV - Vevő")},
      {"SZOVEG", QStringLiteral("Séma szöveg"), 240},
      {"CSOPORT", QStringLiteral("Csoport név"), 140},
      {"NETTO", QStringLiteral("Nettó fsz."), 80, true, QStringLiteral("Nettó összeg főkönyvi szám")},
      {"AFA_FIZET", QStringLiteral("Áfa fizet fsz."), 80, true, QStringLiteral("Fizetendő áfa összeg főkönyvi szám")},
      {"AFA_VISSZA", QStringLiteral("Áfa vissza fsz."), 80, true,
       QStringLiteral("Visszaigénylehető áfa összeg főkönyvi szám")},
      {"AFA_FORDIT", QStringLiteral("Áfa fordít fsz."), 80, true, QStringLiteral("Fordított áfa összeg főkönyvi szám")},
      {"HOSSZ", QStringLiteral("Séma szöveg hossza"), 60, false}};
  spec.RightCode = Tdm_NoiTetelek::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_NoiTetelMod");
  spec.DisplayFieldOnEdit = QStringLiteral("SZOVEG");
  spec.Events = {QStringLiteral("NOI_KNOWNITEMS")};
  spec.SearchFields = {{"SZOVEG", QStringLiteral("Séma szöveg")}, {"CSOPORT", QStringLiteral("Csoport név")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  // Rows keep the default style; the second callback gives a text for one cell.
  SetupRegisterRowLooks(
      *gr_DBCLIENT, [](int) { return TRegisterRowStyle::Default; },
      [this](int ADataIndex, const QString &AFieldName) {
        // Only TIPUS gets a text, made from the row's stored code; a NETTO cell, for example,
        // yields an empty string.
        if (AFieldName != QStringLiteral("TIPUS"))
          return QString();
        // Fetched on each call, as the grid may have no dataset.
        const zef::TzefDataSet *ds = gr_DBCLIENT->DataSet();
        if (!ds)
          return QString();
        return Tdm_NoiTetelek::TipusText(RegisterRowValue(*ds, ADataIndex, "TIPUS").AsString());
      });
}

Tdm_NoiTetelek *Tfrm_NoiTetelek::Module() const
{
  // Null when the data module is not a Tdm_NoiTetelek.
  return qobject_cast<Tdm_NoiTetelek *>(DBProperties()->DataModule());
}

void Tfrm_NoiTetelek::Loaded()
{
  // The base class finishes its own loading before the segment is touched.
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
