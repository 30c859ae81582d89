/*
 * Builds the form for a firm's own decimals in one currency and keeps its hints up to date. The
 * constructor creates the three editors, binds them to the rounding rows of Tdm_CEG and lets a
 * field link watch PENZNEM_ID. When the currency changes, the link calls RefreshPlaceholders,
 * which finds its editors by their position in Editors.
 */
#include "frm_cegdevkermod.h"

#include "cegsubdialog.h"
#include "dm_ceg.h"
#include "registers/registerwindowsetup.h"

#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefdbedit.h"

#include <QIntValidator>
#include <QLabel>

Tfrm_CEGDEVKERMOD::Tfrm_CEGDEVKERMOD(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_CEGDEVKERMOD"));
  setWindowTitle(QStringLiteral("Kerekítésének megadása"));
  auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  zef::TzefDataSource *src = dm ? dm->ds_PENZNEMKEREKITESEK : nullptr;
  QWidget *panel = pnl_DBDIALOG;
  auto *currency = new TRegisterDBComboBox(panel);
  currency->setObjectName(QStringLiteral("cb_PENZNEM_ID"));
  // Currencies the firm already overrides are not offered again.
  currency->SetItems(dm ? CegChoiceItems(dm->DevkerCurrencyChoices()) : TRegisterDBComboBox::TItems{}, false);
  zef::TzefDBEdit *item = RegisterTextEdit(panel, src, "TETELTIZEDES", 1);
  zef::TzefDBEdit *master = RegisterTextEdit(panel, src, "TORZSTIZEDES", 1);
  // Together with the one-character limit this allows a single digit, 0 to 9.
  for (zef::TzefDBEdit *e : {item, master})
    e->setValidator(new QIntValidator(0, 9, e));
  auto *note = new QLabel(QStringLiteral("Egy megadása kötelező! "), panel);
  note->setObjectName(QStringLiteral("lbl_NOTE"));
  if (src) {
    currency->Bind(src, QStringLiteral("PENZNEM_ID"));
    // The base decimals belong to the chosen currency, so the hints have to be reread when it
    // changes. The value passed in is not needed.
    auto *watch = new TRegisterFieldLink(this, [this](const zef::Variant &) { RefreshPlaceholders(); });
    watch->setObjectName(QStringLiteral("PlaceholderWatch"));
    watch->Bind(src, QStringLiteral("PENZNEM_ID"));
  }
  SetupRegisterDialog(*this, {{QStringLiteral("Pénznem:"), currency, QString()},
                              {QStringLiteral("Számla tizedes:"), item, QString()},
                              {QStringLiteral("Termék tizedes:"), master, QString()},
                              {QString(), note, QString()}});
  // RefreshPlaceholders expects the item decimals at 1 and the master decimals at 2, so this must
  // be set before the call below.
  Editors = {currency, item, master};
  RefreshPlaceholders();
}

void Tfrm_CEGDEVKERMOD::RefreshPlaceholders()
{
  auto *dm = qobject_cast<Tdm_CEG *>(DBProperties()->DataModule());
  const zef::TzefDataSet *ds = dm ? dm->uds_PENZNEMKEREKITESEK : nullptr;
  const std::pair<size_t, const char *> pairs[] = {{1, "TETELTIZEDES_ALAP"}, {2, "TORZSTIZEDES_ALAP"}};
  for (const auto &[index, base] : pairs) {
    // A call from the watch before the constructor has filled Editors ends here, since 1 >= 0.
    if (index >= Editors.size())
      return;
    auto *e = static_cast<zef::TzefDBEdit *>(Editors[index]);
    const zef::TzefField *f = ds && ds->Active() ? ds->FindField(QString::fromLatin1(base)) : nullptr;
    // With a base value of 2 an empty field shows a grey 2; a null base or a closed data set
    // clears the hint.
    e->setPlaceholderText(f && !f->IsNull() ? f->AsString() : QString());
    QFont font = e->font();
    font.setBold(!e->text().isEmpty());
    e->setFont(font);
  }
}
