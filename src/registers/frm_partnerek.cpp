#include "frm_partnerek.h"

#include "dm_partner.h"
#include "registerwindowsetup.h"

#include "zef/ui/zefuidatasegment.h"

QString Tfrm_PARTNEREK::CaptionFor(int APartnerTipus)
{
  switch (APartnerTipus) {
  case 1:
    return QStringLiteral("Partnerek (vevők)");
  case 2:
    return QStringLiteral("Partnerek (szállítók)");
  case 4:
    return QStringLiteral("Partnerek (fuvarozók)");
  default:
    return QStringLiteral("Partnerek");
  }
}

Tfrm_PARTNEREK::Tfrm_PARTNEREK(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_PARTNEREK"));
  setWindowTitle(CaptionFor(Tdm_PARTNER::PartnerTipus));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_PARTNER");
  spec.SegmentName = QStringLiteral("PARTNER");
  spec.DataSourceName = QStringLiteral("ds_PARTNER");
  spec.KeyFields = QStringLiteral("PARTNER_ID");
  spec.Columns = {
      {"TOROLT", QStringLiteral("T"), 24, false},
      {"NEV", QStringLiteral("Név"), 220},
      {"ADOSZAM", QStringLiteral("Adószám"), 110},
      {"EUADOSZAM", QStringLiteral("EU adószám"), 100},
      {"ADOSZAM_IDEGEN", QStringLiteral("Adószám idegen"), 100, false},
      {"ADOAZONOSITO", QStringLiteral("Adóazonosító"), 100, false},
      {"CSOPADOSZAM", QStringLiteral("Csoportos adószám"), 110, false},
      {"PARTNERKOD", QStringLiteral("Partnerkód"), 80},
      {"ORSZAGMEGNEV", QStringLiteral("Ország"), 100},
      {"IRSZAM", QStringLiteral("Irszám"), 60},
      {"HELYSEG", QStringLiteral("Helység"), 120},
      {"UTCA", QStringLiteral("Utca"), 140},
      {"FULL_CIM", QStringLiteral("Pontos cím"), 200, false},
      {"PARTNERTIPUS", QStringLiteral("Típus"), 100},
      {"SZALLITOKOD", QStringLiteral("Szállítókód"), 80},
      {"EDIKOD", QStringLiteral("EDI kód"), 80},
      {"UZLETLANC_MEGNEV", QStringLiteral("Üzletlánc"), 100},
      {"CEGJEGYZEKSZAM", QStringLiteral("Cégjegyzékszám"), 100},
      {"VPID_SZAM", QStringLiteral("VPID"), 100},
      {"VALLIGSZAM", QStringLiteral("Egyéni váll.nyilv.szám"), 100, false},
      {"ROVIDNEV", QStringLiteral("Rövid név"), 90},
      {"EMAIL", QStringLiteral("E-mail"), 140},
      {"TELEFON1", QStringLiteral("Telefon"), 100},
      {"MEGJEGYZES", QStringLiteral("Megjegyzés"), 140},
      {"HITELKERET", QStringLiteral("Hitelkeret"), 90}};
  spec.RightCode = Tdm_PARTNER::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_PARTNERMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("NEV");
  spec.Events = {QStringLiteral("PARTNEREK")};
  spec.SearchFields = {{"NEV", QStringLiteral("Név")},          {"PARTNERTIPUS", QStringLiteral("Kategória")},
                       {"ROVIDNEV", QStringLiteral("Rövid név")}, {"HELYSEG", QStringLiteral("Helység")},
                       {"PARTNERKOD", QStringLiteral("Partnerkód")}, {"ADOSZAM", QStringLiteral("Adószám")}};
  seg_MAIN = SetupRegisterList(*this, spec);
}

void Tfrm_PARTNEREK::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}
