/*
 * Sets up the list window of the learned bank rules by filling one specification and passing it to
 * SetupRegisterList, which returns the segment that Loaded then refreshes. The data module, data
 * source and field names are given as text, so they must match those in Tdm_BANKITETELEK.
 */
#include "frm_bankitetelek.h"

#include "dm_bankitetelek.h"

#include "registers/registerwindowsetup.h"

#include "zef/ui/zefuidatasegment.h"

Tfrm_BANKITETELEK::Tfrm_BANKITETELEK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_BANKITETELEK"));
  setWindowTitle(QStringLiteral("Ismétlődő banki tételek"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_BANKITETELEK");
  spec.SegmentName = QStringLiteral("BANKITETEL");
  spec.DataSourceName = QStringLiteral("ds_BANKITETEL");
  spec.KeyFields = QStringLiteral("BANK_KNOWNITEMS_ID");
  // The decoded names are shown instead of the codes TERHELES and ITEMTYPE; both come from the
  // data module's select.
  spec.Columns = {{"BANK_KNOWNITEMS_ID", QStringLiteral("Azonosító"), 60, false},
                  {"TERHELESNEV", QStringLiteral("Jelleg"), 90},
                  {"ITEMTYPENEV", QStringLiteral("Séma típusa"), 100},
                  {"ITEMTEXT", QStringLiteral("Séma szöveg"), 320},
                  {"FKVSZ", QStringLiteral("Főkönyvi szám"), 110}};
  spec.RightCode = Tdm_BANKITETELEK::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_BANKITETELMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("ITEMTEXT");
  spec.Events = {QStringLiteral("BANK_KNOWNITEMS")};
  spec.SearchFields = {{"ITEMTEXT", QStringLiteral("Séma szöveg")}, {"FKVSZ", QStringLiteral("Főkönyvi szám")}};
  spec.SortField = QStringLiteral("ITEMTEXT");
  seg_MAIN = SetupRegisterList(*this, spec);
}

void Tfrm_BANKITETELEK::Loaded()
{
  // The base class loads first; the search fields are then taken from the grid before the actions
  // are validated.
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
