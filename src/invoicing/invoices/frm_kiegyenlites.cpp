/*
 * Sets up the settlement list window for either direction, outgoing invoices (-1) or incoming ones
 * (1). The public constructors pass the direction to the protected one, which stores it in
 * KiegyenlitesCreateIrany and describes the columns, search fields, access right and edit dialog
 * in a spec; SetupRegisterList builds the segment from that. Loaded then completes the segment, so
 * it relies on seg_MAIN having been set by the constructor.
 */
#include "frm_kiegyenlites.h"

#include "dm_kiegyenlites.h"

#include "registers/registerwindowsetup.h"

#include "zef/ui/zefuidatasegment.h"

Tfrm_KIEGYENLITES::Tfrm_KIEGYENLITES(QWidget *AOwner) : Tfrm_KIEGYENLITES(AOwner, TIrany{-1}) {}

Tfrm_KIEGYENLITES::Tfrm_KIEGYENLITES(QWidget *AOwner, TIrany AIrany) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  // Read by the data module the window makes when it is loaded.
  KiegyenlitesCreateIrany = AIrany.Irany;
  // Direction 1 gives the name frm_KIEGYENLITESBE and the incoming right code; any other value,
  // such as the -1 of the default constructor, gives frm_KIEGYENLITES and the outgoing one.
  const bool bejovo = AIrany.Irany == 1;
  setObjectName(bejovo ? QStringLiteral("frm_KIEGYENLITESBE") : QStringLiteral("frm_KIEGYENLITES"));
  setWindowTitle(bejovo ? QStringLiteral("Bejövő számla kiegyenlítések") : QStringLiteral("Kimenő számla kiegyenlítések"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_KIEGYENLITES");
  spec.SegmentName = QStringLiteral("KIEGYEBKITES");
  spec.DataSourceName = QStringLiteral("ds_KIEGYENLITESEK");
  spec.KeyFields = QStringLiteral("KIEGYENLITES_ID");
  spec.Columns = {{"P_NEV", QStringLiteral("Partner"), 200},
                  {"DATUM", QStringLiteral("Értéknap"), 85},
                  {"ATUTALAS", QStringLiteral("U"), 24, true, QStringLiteral("Átutalás")},
                  {"OSSZEG", QStringLiteral("Összeg"), 100},
                  {"DEVIZANEM", QStringLiteral("Dev."), 40, true, QStringLiteral("Deviza (összeg)")},
                  {"BANKTRANAZON", QStringLiteral("Banki tranzakció azonosító"), 160},
                  {"SZAMLASZAM", QStringLiteral("Számla"), 110},
                  {"SZ_FIZHAT", QStringLiteral("Fiz.hat.idő"), 85, true, QStringLiteral("Fizetési határidő")},
                  {"BANKSZAMLASZAM_GIRO", QStringLiteral("Bankszámlaszám"), 160, false},
                  {"SZ_OSSZEG", QStringLiteral("Számla összeg"), 100, false},
                  {"SZ_DEVIZANEM", QStringLiteral("Dev."), 40, false, QStringLiteral("Deviza (számla összeg)")},
                  {"MEGJEGYZES", QStringLiteral("Megjegyzés"), 200}};
  spec.Preview = {true, QStringLiteral("MEGJEGYZES"), 0}; // the remark, whole, under each row
  spec.RightCode = bejovo ? Tdm_KIEGYENLITES::RightCodeBejovo : Tdm_KIEGYENLITES::RightCodeKimeno;
  spec.DialogClass = QStringLiteral("Tfrm_KIEGYENLITESMODALL");
  spec.DisplayFieldOnEdit = QStringLiteral("SZAMLASZAM");
  spec.Events = {QStringLiteral("KIEGYENLITESEK")};
  spec.SearchFields = {{"P_NEV", QStringLiteral("Partner neve")}, {"SZAMLASZAM", QStringLiteral("Számlaszám")}};
  seg_MAIN = SetupRegisterList(*this, spec);
}

Tdm_KIEGYENLITES *Tfrm_KIEGYENLITES::DataModule() const
{
  // Gives null while there is no data module or when it is of another class, so callers have to
  // check the result.
  return qobject_cast<Tdm_KIEGYENLITES *>(DBProperties()->DataModule());
}

void Tfrm_KIEGYENLITES::Loaded()
{
  // The inherited Loaded has to come first, since the window's data module is made during loading
  // and the segment works on its data.
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}

Tfrm_KIEGYENLITESBE::Tfrm_KIEGYENLITESBE(QWidget *AOwner) : Tfrm_KIEGYENLITES(AOwner, TIrany{1}) {}
