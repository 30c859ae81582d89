/*
 * Sets up a search window over partner addresses, grouped by partner, in which rows can only be
 * chosen. SetupRegisterList builds the usual list from the spec, and the constructor then removes
 * insert, edit and delete from it. The same three actions are also refused whenever the segment
 * validates its actions, so they stay off after loading.
 */
#include "frm_partnercimselect.h"

#include "registers/registerwindowsetup.h"

#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuirightscontroller.h"

#include <QAction>

Tfrm_PARTNERCIMSELECT::Tfrm_PARTNERCIMSELECT(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_PARTNERCIMSELECT"));
  setWindowTitle(QStringLiteral("Partner cím keresés"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_PARTNERCIMSELECT");
  spec.SegmentName = QStringLiteral("PARTNERCIM");
  spec.DataSourceName = QStringLiteral("ds_PARTNERCIM");
  // Each row is one address, so a partner with three addresses appears three times; PCIM_ID tells
  // them apart.
  spec.KeyFields = QStringLiteral("PCIM_ID");
  spec.Columns = {{"PARTNER_NEV", QStringLiteral("Partner"), 220},
                  {"CIMTIPUS", QStringLiteral("Címtípus"), 110},
                  {"ORSZAG", QStringLiteral("Ország"), 100},
                  {"IRSZAM", QStringLiteral("Irsz."), 50},
                  {"HELYSEG", QStringLiteral("Helység"), 120},
                  {"UTCA", QStringLiteral("Közterület neve"), 140},
                  {"KOZTERJELLEG", QStringLiteral("Közterület típus"), 90},
                  {"HAZSZAM", QStringLiteral("Házszám"), 60},
                  {"EPULET", QStringLiteral("Épület"), 50},
                  {"LEPCSOHAZ", QStringLiteral("Lépcsőház"), 60},
                  {"EMELET", QStringLiteral("Emelet"), 50},
                  {"AJTO", QStringLiteral("Ajtó"), 50}};
  spec.RightCode = zef::ZefuiNoRightCheck; // opened by others, under their own rights
  spec.SearchFields = {{"PARTNER_NEV", QStringLiteral("Partner")}};
  seg_MAIN = SetupRegisterList(*this, spec);
  // A search window: choosing is all it does.
  seg_MAIN->Action_Insert = nullptr;
  seg_MAIN->Action_Edit = nullptr;
  seg_MAIN->Action_Delete = nullptr;
  // These actions belong to the window and exist apart from the segment's pointers, so they are
  // disabled and hidden as well.
  for (QAction *a : {a_DB_INSERT, a_DB_EDIT, a_DB_DELETE}) {
    a->setEnabled(false);
    a->setVisible(false);
  }
  // Disabling them once isn't enough, because Loaded() has the actions validated again; this
  // handler answers no for the three each time and leaves the result for other actions alone.
  seg_MAIN->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    if (AAction == a_DB_INSERT || AAction == a_DB_EDIT || AAction == a_DB_DELETE)
      AEnabled = false;
  };
  // Brings the addresses of one partner together under its name. It comes after SetupRegisterList,
  // which is given the PARTNER_NEV column.
  gr_DBCLIENT->GroupByFields({QStringLiteral("PARTNER_NEV")});
}

// The validation at the end runs with the handler set in the constructor already in place.
void Tfrm_PARTNERCIMSELECT::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
