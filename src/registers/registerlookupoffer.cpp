/*
 * Lets the user add a missing entry to a lookup list by typing its name into the combo. Create
 * builds the combo over the current firm's rows and calls Install, which makes it editable and
 * checks the text when editing ends. A known name selects its row; an unknown one is offered
 * through Question and, on yes, stored by Add, which also selects it. A TRegisterLookupOfferSpec
 * carries what differs between tables, so another list needs only another spec.
 */
#include "registerlookupoffer.h"

#include "registerwindowsetup.h"

#include "common/firmconfig.h"
#include "shell/dm_main.h"

#include "zef/common/dialogs.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zeflookupcombobox.h"

#include <QLineEdit>

using zef::Variant;

TRegisterLookupOfferSpec TRegisterLookupOffer::PartnerTipusok()
{
  // The number is the longest name stored; Add cuts the rest, so 45 typed characters keep their
  // first 40.
  return {QStringLiteral("PARTNERTIPUSOK"), QStringLiteral("PARTNERTIPUS_ID"), QStringLiteral("GEN_PARTNERTIPUS_ID"), 40,
          QStringLiteral("partner típusok"), QStringLiteral("PARTNERTIPUSOK")};
}

TRegisterLookupOfferSpec TRegisterLookupOffer::Uzletlancok()
{
  return {QStringLiteral("UZLETLANCOK"), QStringLiteral("UZLETLANC_ID"), QStringLiteral("GEN_UZLETLANC_ID"), 60,
          QStringLiteral("üzletláncok"), QStringLiteral("UZLETLANCOK")};
}

QString TRegisterLookupOffer::Question(const QString &AText, const TRegisterLookupOfferSpec &ASpec)
{
  // Both texts go in through one arg call, so a "%2" typed by the user is not taken for a
  // placeholder.
  return QStringLiteral("\"%1\" nem található a %2 között!\r\nFelveszi?").arg(AText, ASpec.ListCaption);
}

bool TRegisterLookupOffer::Add(zef::TzefDBLookupCombobox *ACombo, const TRegisterLookupOfferSpec &ASpec,
                               const QString &AText)
{
  auto *list = dynamic_cast<zef::TzefFiredacQuery *>(ACombo->ListDataSet());
  const QString name = AText.trimmed().left(ASpec.MaxLength);
  // Leaves before a key is drawn or a row inserted when the name is blank or the list is not a
  // query with a controller.
  if (name.isEmpty() || !list || !list->Controller())
    return false;
  zef::TzefDatabaseController *c = list->Controller();
  // The key is drawn before the insert because it is needed again below to select the new row.
  const int id = int(c->GetNextGeneratorValue(ASpec.Generator));
  // The table and key come from the program; the name is a parameter.
  c->ExecSQL(QStringLiteral("insert into %1 (%2, CEG_ID, MEGNEVEZES) values (:ID, :CEG_ID, :MEGNEVEZES)")
                 .arg(ASpec.Table, ASpec.KeyField),
             {QStringLiteral("ID"), QStringLiteral("CEG_ID"), QStringLiteral("MEGNEVEZES")},
             {Variant(id), Variant(TFirmConfig::Instance().CurrentFirmID), Variant(name)});
  // The list is read again before the key is set, so that the combo can find the new row and show
  // its name.
  if (list->Active())
    list->Refresh();
  else
    list->Open();
  if (dm_MAIN)
    dm_MAIN->SendEvent(ASpec.Event);
  zef::TzefDataBinding *b = ACombo->DataBinding();
  zef::TzefDataSet *ds = b && b->DataSource() ? b->DataSource()->DataSet() : nullptr;
  // With an open data set the key goes into the bound field, putting the record into edit state;
  // otherwise only the editor takes it.
  if (ds && ds->Active()) {
    if (!ds->IsEditing())
      ds->Edit();
    ds->FieldByName(b->DataField()).SetValue(Variant(id));
  } else {
    ACombo->SetEditValue(Variant(id));
  }
  return true;
}

void TRegisterLookupOffer::Install(zef::TzefDBLookupCombobox *ACombo, const TRegisterLookupOfferSpec &ASpec)
{
  // Must come first: a combo that is not editable has no line edit to connect to.
  ACombo->setEditable(true);
  // Otherwise Qt would itself append the typed text on Enter, as an item with no row behind it.
  ACombo->setInsertPolicy(QComboBox::NoInsert);
  // The spec is captured by value, as the slot outlives the caller's reference; with ACombo as
  // context the connection ends with the combo.
  QObject::connect(ACombo->lineEdit(), &QLineEdit::editingFinished, ACombo, [ACombo, ASpec] {
    const QString typed = ACombo->lineEdit()->text().trimmed();
    if (typed.isEmpty())
      return;
    // The whole text must match but case does not count: "abc" finds "ABC" and no second entry is
    // offered.
    const int row = ACombo->findText(typed, Qt::MatchFixedString);
    if (row >= 0) {
      // Choosing the current row again is skipped, so merely leaving the editor changes nothing.
      if (row != ACombo->currentIndex())
        ACombo->SelectListRow(row);
      return;
    }
    if (zef::AskYesNo(Question(typed, ASpec)))
      Add(ACombo, ASpec, typed);
  });
}

zef::TzefDBLookupCombobox *TRegisterLookupOffer::Create(zef::TzefDataSource *ASource,
                                                        zef::TzefDatabaseController *AController,
                                                        const TRegisterLookupOfferSpec &ASpec)
{
  // The table, key and firm come from the program.
  const QString sql = QStringLiteral("select %1, MEGNEVEZES from %2 where CEG_ID = %3 order by MEGNEVEZES")
                          .arg(ASpec.KeyField, ASpec.Table)
                          .arg(TFirmConfig::Instance().CurrentFirmID);
  // The firm's number is already part of the statement here, so the list stays with the firm that
  // was current when the combo was created.
  zef::TzefDBLookupCombobox *combo =
      RegisterLookup(nullptr, ASource, ASpec.KeyField.toLatin1().constData(), AController, sql, QStringLiteral("MEGNEVEZES"));
  Install(combo, ASpec);
  return combo;
}
