/*
 * Builds a reusable form of bank-account editors and connects them to a data source later. The
 * constructor creates the editors, their length limits, validators, paste filters and tab order,
 * but no data is reachable until Bind names the column of each editor. Bind also decides whether
 * the currency row takes part, depending on whether it is given a currency list.
 */
#include "frame_bankszamla.h"

#include "registers/pasteeditfilter.h"

#include "common/editvalidator.h"

#include "zef/ui/zefdbedit.h"
#include "zef/ui/zeflookupcombobox.h"

#include <QFormLayout>
#include <QLineEdit>

Tframe_BANKSZAMLA::Tframe_BANKSZAMLA(QWidget *AParent) : QFrame(AParent)
{
  setObjectName(QStringLiteral("frame_BANKSZAMLA"));
  auto *f = new QFormLayout(this);
  f->setContentsMargins(0, 0, 0, 0);
  f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  // Makes a text editor owned by the frame; the length limit applies to typed and pasted text
  // alike, separators included.
  auto edit = [this](const char *AName, int AMax) {
    auto *ed = new zef::TzefDBEdit(this);
    ed->setObjectName(QString::fromLatin1(AName));
    ed->setMaxLength(AMax);
    return ed;
  };
  me_BANKSZAMLASZAM_GIRO = edit("me_BANKSZAMLASZAM_GIRO", 26);
  ed_BANKSZAMLASZAM_IBAN = edit("ed_BANKSZAMLASZAM_IBAN", 40);
  ed_SWIFT = edit("ed_SWIFT", 11);
  ed_MEGNEVEZES = edit("ed_MEGNEVEZES", 40);
  ed_BANK = edit("ed_BANK", 70);
  lcb_PENZNEM = new zef::TzefDBLookupCombobox(this);
  lcb_PENZNEM->setObjectName(QStringLiteral("lcb_PENZNEM"));
  // The row stores PENZNEM_ID while the user sees DEVIZANEM, so the list given to Bind needs both
  // fields.
  lcb_PENZNEM->Properties()->SetKeyFieldNames(QStringLiteral("PENZNEM_ID"));
  lcb_PENZNEM->Properties()->SetListFieldNames(QStringLiteral("DEVIZANEM"));
  f->addRow(QStringLiteral("Bankszámlaszám (GIRO):"), me_BANKSZAMLASZAM_GIRO);
  f->addRow(QStringLiteral("Bankszámlaszám (IBAN):"), ed_BANKSZAMLASZAM_IBAN);
  f->addRow(QStringLiteral("SWIFT kód:"), ed_SWIFT);
  f->addRow(QStringLiteral("Bankszámla elnevezése:"), ed_MEGNEVEZES);
  f->addRow(QStringLiteral("Pénznem:"), lcb_PENZNEM);
  f->addRow(QStringLiteral("Bank neve:"), ed_BANK);
  EditValidator().Add(me_BANKSZAMLASZAM_GIRO, TValidatorType::vtBANKSZAMLASZAM_GIRO);
  EditValidator().Add(ed_BANKSZAMLASZAM_IBAN, TValidatorType::vtBANKSZAMLASZAM_IBAN);
  TPasteEditFilter::Install(me_BANKSZAMLASZAM_GIRO, TPasteEditFilter::TKind::BankAccount);
  TPasteEditFilter::Install(ed_BANKSZAMLASZAM_IBAN, TPasteEditFilter::TKind::Iban);
  TPasteEditFilter::UpperCaseAsTyped(ed_BANKSZAMLASZAM_IBAN);
  // The tab order repeats the order of the form rows, not that of creation: the bank name is
  // created before the currency but comes last. A moved row needs its tab step moved too.
  setTabOrder(me_BANKSZAMLASZAM_GIRO, ed_BANKSZAMLASZAM_IBAN);
  setTabOrder(ed_BANKSZAMLASZAM_IBAN, ed_SWIFT);
  setTabOrder(ed_SWIFT, ed_MEGNEVEZES);
  setTabOrder(ed_MEGNEVEZES, lcb_PENZNEM);
  setTabOrder(lcb_PENZNEM, ed_BANK);
}

void Tframe_BANKSZAMLA::Bind(zef::TzefDataSource *ASource, zef::TzefDataSource *APenznemek)
{
  me_BANKSZAMLASZAM_GIRO->Bind(ASource, QStringLiteral("BANKSZAMLASZAM_GIRO"));
  ed_BANKSZAMLASZAM_IBAN->Bind(ASource, QStringLiteral("BANKSZAMLASZAM_IBAN"));
  ed_SWIFT->Bind(ASource, QStringLiteral("SWIFTCODE"));
  ed_MEGNEVEZES->Bind(ASource, QStringLiteral("MEGNEVEZES"));
  ed_BANK->Bind(ASource, QStringLiteral("BANK"));
  // Without a list the lookup stays unbound and its row is hidden together with the label, so the
  // dialog's source needs no PENZNEM_ID column. The text editors are already bound by then, which
  // is why this test comes after them.
  if (!APenznemek) {
    if (auto *f = qobject_cast<QFormLayout *>(layout()))
      f->setRowVisible(lcb_PENZNEM, false);
    return;
  }
  lcb_PENZNEM->Properties()->SetListSource(APenznemek);
  lcb_PENZNEM->Bind(ASource, QStringLiteral("PENZNEM_ID"));
}
