/*
 * Edits a partner together with its central address in one form. The partner's fields are bound to
 * ds_PARTNER by the shared dialog setup, and the address fields are added below and bound to
 * ds_KZPCIM. Without a partner data module the form is still built, but its editors stay unbound.
 */
#include "frm_partnermod.h"

#include "dm_partner.h"
#include "registerwindowsetup.h"

#include "zef/ui/zefdbedit.h"

#include <QFormLayout>

Tfrm_PARTNERMOD::Tfrm_PARTNERMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_PARTNERMOD"));
  setWindowTitle(QStringLiteral("Partner adatainak megadása"));
  auto *dm = qobject_cast<Tdm_PARTNER *>(DBProperties()->DataModule());
  Editors = SetupRegisterDialog(*this, dm ? dm->ds_PARTNER : nullptr,
                                {{"ADOSZAM", QStringLiteral("Adószám:"), 13},
                                 {"NEV", QStringLiteral("Megnevezés:"), 100},
                                 {"ROVIDNEV", QStringLiteral("Rövid név:"), 15},
                                 {"EUADOSZAM", QStringLiteral("EU adószám:"), 15},
                                 {"PARTNERKOD", QStringLiteral("Partnerkód:"), 20},
                                 {"EMAIL", QStringLiteral("E-mail:"), 200},
                                 {"TELEFON1", QStringLiteral("Telefon:"), 50},
                                 {"KEPVISELO", QStringLiteral("Képviselő:"), 70}});
  // The central address under the partner's own fields.
  auto *form = qobject_cast<QFormLayout *>(pnl_CLIENT->layout());
  const struct
  {
    const char *Field, *Label;
    int Max;
  } cim[] = {{"IRSZAM", "Irszám:", 10}, {"HELYSEG", "Helység:", 50}, {"UTCA", "Közterület neve:", 50},
             {"HAZSZAM", "Házszám:", 10}, {"EMELET", "Emelet:", 10}, {"AJTO", "Ajtó:", 10}};
  for (const auto &c : cim) {
    auto *ed = new zef::TzefDBEdit(pnl_CLIENT);
    ed->setObjectName(QStringLiteral("ed_KZP_") + QString::fromLatin1(c.Field));
    ed->setMaxLength(c.Max);
    if (dm)
      ed->Bind(dm->ds_KZPCIM, QString::fromLatin1(c.Field));
    if (form)
      form->addRow(QString::fromUtf8(c.Label), ed);
    // back() is still the previous editor here, so this has to come before push_back(). The chain
    // runs from the last partner field through IRSZAM to AJTO, and btn_OK closes it.
    QWidget::setTabOrder(Editors.back(), ed);
    Editors.push_back(ed);
  }
  QWidget::setTabOrder(Editors.back(), btn_OK);
  // The central address is saved with the partner; a new partner gets its row at once.
  DBProperties()->OnAfterAddDataSets = [this, dm](Tzefui_frm_BASE *) {
    if (!dm)
      return;
    DBProperties()->AddDataSet(dm->uds_KZPCIM());
    dm->InsertCentralAddress();
  };
  resize(520, height());
}
