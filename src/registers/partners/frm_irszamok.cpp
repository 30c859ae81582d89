/*
 * Describes the postal-code list in a TRegisterListSpec, from which SetupRegisterList builds the
 * window and its segment. Classes are given by name: Tdm_IRSZAM supplies the rows and
 * Tfrm_IRSZAMMOD edits them.
 */
#include "frm_irszamok.h"

#include "dm_irszam.h"
#include "registers/registerwindowsetup.h"

#include "zef/ui/zefuidatasegment.h"

Tfrm_IRSZAMOK::Tfrm_IRSZAMOK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_IRSZAMOK"));
  setWindowTitle(QStringLiteral("Irányítószámok"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_IRSZAM");
  spec.SegmentName = QStringLiteral("IRSZAM");
  spec.DataSourceName = QStringLiteral("ds_IRSZAM");
  // Both columns form the key, since one code can belong to several places and one place can have
  // several codes.
  spec.KeyFields = QStringLiteral("IRSZAM;HELYSEG");
  spec.Columns = {
      {"IRSZAM", QStringLiteral("Irányítószám"), 90},
      {"HELYSEG", QStringLiteral("Helység"), 260}};
  spec.RightCode = Tdm_IRSZAM::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_IRSZAMMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("IRSZAM");
  spec.Events = {QStringLiteral("IRANYITOSZAMOK")};
  spec.SearchFields = {{"IRSZAM", QStringLiteral("Irányítószám")}, {"HELYSEG", QStringLiteral("Helység")}};
  seg_MAIN = SetupRegisterList(*this, spec);
}

void Tfrm_IRSZAMOK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
