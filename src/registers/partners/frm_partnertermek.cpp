/*
 * Shows partner-product links in a grid and adapts the window to the mode its data module reports.
 * The constructor describes the list in a spec and keeps the segment built from it; Loaded later
 * reaches the data module through that segment and adjusts title, columns and search fields.
 * OpenFor starts a window from elsewhere, handing its narrowing over through the static Presets,
 * which hold it only while the window is being opened.
 */
#include "frm_partnertermek.h"

#include "dm_partnertermek.h"
#include "numericsort.h"
#include "registers/registerwindowsetup.h"

#include "common/firmconfig.h"

#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefui_frm_basecustomhost.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

#include <QCoreApplication>
#include <QTimer>

Tfrm_PARTNERTERMEK::Tfrm_PARTNERTERMEK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_PARTNERTERMEK"));
  setWindowTitle(QStringLiteral("Partner és termék összerendelések"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_PARTNERTERMEK");
  spec.SegmentName = QStringLiteral("P_TERMEKEK");
  spec.DataSourceName = QStringLiteral("ds_PARTNERTERMEK");
  spec.KeyFields = QStringLiteral("P_TERMEK_ID");
  spec.Columns = {{"P_TERMEK_ID", QStringLiteral("Kód"), 60, false},
                  {"TCIKKSZAM", QStringLiteral("Törzs cikkszám"), 110},
                  {"TMEGNEVEZES", QStringLiteral("Törzs termék"), 220},
                  {"NEV", QStringLiteral("Név"), 220},
                  {"CIKKSZAM", QStringLiteral("Új cikkszám"), 110},
                  {"MEGNEVEZES", QStringLiteral("Új megnevezés"), 220},
                  {"EDIKOD", QStringLiteral("EDI kód"), 110}};
  spec.RightCode = Tdm_PARTNERTERMEK::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_PARTNERTERMEKMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("MEGNEVEZES");
  spec.Events = {QStringLiteral("P_TERMEKEK")};
  spec.SearchFields = {{"NEV", QStringLiteral("Név")},
                       {"TCIKKSZAM", QStringLiteral("Törzs cikkszám")},
                       {"TMEGNEVEZES", QStringLiteral("Törzs megnevezés")},
                       {"CIKKSZAM", QStringLiteral("Partner t. cikkszám")},
                       {"MEGNEVEZES", QStringLiteral("Partner t. megnevezés")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  // An article number that is a number sorts as one when the firm asks for it.
  TNumericSort::Install(*gr_DBCLIENT, QStringLiteral("TCIKKSZAM"), QStringLiteral("TCIKKSZAM_COMP"),
                        [] { return TFirmConfig::Instance().IsSortByNumber_ItemNumber(); });
}

Tdm_PARTNERTERMEK *Tfrm_PARTNERTERMEK::DataModule() const
{
  // The data module is found as the QObject parent of the segment's data source. The result is
  // null while there is no segment or source, or when the parent is of another class, so callers
  // must check it.
  return seg_MAIN && seg_MAIN->DataSource() ? qobject_cast<Tdm_PARTNERTERMEK *>(seg_MAIN->DataSource()->parent()) : nullptr;
}

void Tfrm_PARTNERTERMEK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  // The data module (and its presets) is there only once the window is loaded.
  const Tdm_PARTNERTERMEK *dm = DataModule();
  auto hide = [this](const char *AField) {
    // ColumnByName gives a negative index for a column the grid lacks, and such a name is skipped.
    if (const int col = gr_DBCLIENT->ColumnByName(QString::fromLatin1(AField)); col >= 0)
      gr_DBCLIENT->Column(col).Visible = false;
  };
  // Without a data module the window is treated as the full list: plain title, no column hidden
  // here. In the narrowed modes the fixed side would repeat the same value in each row, so it
  // moves to the title.
  switch (dm ? dm->GetMode() : Tdm_PARTNERTERMEK::TMode::ptmAll) {
  case Tdm_PARTNERTERMEK::TMode::ptmOnePartner:
    setWindowTitle(windowTitle() + QStringLiteral(" (") + dm->Copies().PARTNER_NEV + QStringLiteral(")"));
    hide("NEV");
    break;
  case Tdm_PARTNERTERMEK::TMode::ptmOneTermek:
    setWindowTitle(windowTitle() + QStringLiteral(" (") + dm->Copies().TERMEK_MEGNEVEZES + QStringLiteral(")"));
    hide("TCIKKSZAM");
    hide("TMEGNEVEZES");
    break;
  case Tdm_PARTNERTERMEK::TMode::ptmAll:
    break;
  }
  // Visible was written straight into the columns, so the grid is told once after the last change,
  // and the search fields are taken from it only then.
  gr_DBCLIENT->ColumnsChanged();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}

void Tfrm_PARTNERTERMEK::OpenFor(const QString &AModule, const Tdm_PARTNERTERMEK::TPresets &APresets)
{
  // The lambda runs from the event loop after OpenFor has returned, so both arguments are captured
  // by value. Its context is the application object, so destroying the opener does not cancel it.
  QTimer::singleShot(0, QCoreApplication::instance(), [AModule, APresets] {
    if (!zef::zefuiHost)
      return;
    Tdm_PARTNERTERMEK::Presets = APresets;
    zef::zefuiHost->ExecuteModuleByName(AModule);
    // Presets is shared by all openings; resetting it keeps this narrowing from reaching a window
    // opened later by another route.
    Tdm_PARTNERTERMEK::Presets = Tdm_PARTNERTERMEK::TPresets();
  });
}
