/*
 * Edits one cash register: its name, and the values that replace the year's posting defaults for
 * it. The constructor builds one edit per TPenztargepOverrides item, and that shared index links
 * OverrideEdits, Items() and Values throughout. Loaded puts the register's own values into the
 * controls and the year's defaults behind them as placeholders. The override controls are not
 * bound to the dataset, so the OnBeforePost hook checks the collector list and the accounts and
 * only then writes them into the record.
 */
#include "frm_penztargepmod.h"

#include "dm_penztargep.h"
#include "ptgdata.h"

#include "common/common_selector.h"
#include "common/feladasconfig.h"
#include "registers/registerwindowsetup.h"
#include "shell/businessyear.h"
#include "shell/dm_datacommon.h"
#include "shell/shellsql.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefui_frm_basedbdialog.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using zef::Variant;

namespace {

// AForm is replaced by the form of the new box, so the caller's later addRow calls land in the
// group made last.
QGroupBox *group(const QString &ATitle, QWidget *AParent, QFormLayout *&AForm)
{
  auto *g = new QGroupBox(ATitle, AParent);
  AForm = new QFormLayout(g);
  AForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  return g;
}

// Hands back the same edit so that it can wrap the creation call. With NoFocus the field is
// skipped by Tab and by clicks.
zef::TzefDBEdit *readOnly(zef::TzefDBEdit *AEdit)
{
  AEdit->setReadOnly(true);
  AEdit->setFocusPolicy(Qt::NoFocus);
  return AEdit;
}

} // namespace

Tfrm_PenztargepMod::Tfrm_PenztargepMod(QWidget *AOwner) : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_PenztargepMod"));
  setWindowTitle(QStringLiteral("Pénztárgép módosítása"));
  FDM = qobject_cast<Tdm_Penztargep *>(DBProperties()->DataModule());
  zef::TzefDataSource *src = FDM ? FDM->ds_Penztargep : nullptr;
  ed_APN = readOnly(RegisterTextEdit(pnl_DBDIALOG, src, "APN", 9));
  ed_MEGNEVEZES = RegisterTextEdit(pnl_DBDIALOG, src, "MEGNEVEZES", 40);
  ed_HARDVERTIPUS = readOnly(RegisterTextEdit(pnl_DBDIALOG, src, "HARDVERTIPUS", 50));
  ed_FORMATED_CIM = readOnly(RegisterTextEdit(pnl_DBDIALOG, src, "FORMATED_CIM", 252));

  auto *outer = new QGroupBox(QStringLiteral(" Alapértelmezés felülíró paraméterek:"), pnl_DBDIALOG);
  outer->setObjectName(QStringLiteral("gb_Overrides"));
  // Accounts and payment methods on the left, the other means on the right, the rest below.
  auto *outerLayout = new QGridLayout(outer);
  QString currentGroup;
  QFormLayout *form = nullptr;
  int groupNo = 0;
  const std::pair<int, int> cells[] = {{0, 0}, {1, 0}, {0, 1}, {2, 0}};
  static const QRegularExpression digits(QStringLiteral("\\d+"));
  for (const TPenztargepOverrides::TItem &item : TPenztargepOverrides::Items()) {
    // A new box starts whenever the group name differs from the previous item's, so items of one
    // group must be adjacent in Items().
    if (item.Group != currentGroup) {
      currentGroup = item.Group;
      // std::min keeps a later group's index inside the four-entry table. Places go by order of
      // appearance: the third group spans two rows on the right and the fourth both columns
      // underneath.
      const auto [row, col] = cells[std::min(groupNo, 3)];
      QGroupBox *g = group(item.Group, outer, form);
      if (groupNo == 2)
        outerLayout->addWidget(g, row, col, 2, 1);
      else if (groupNo == 3)
        outerLayout->addWidget(g, row, col, 1, 2);
      else
        outerLayout->addWidget(g, row, col);
      ++groupNo;
    }
    auto *ed = new QLineEdit(outer);
    ed->setObjectName(QStringLiteral("ed_") + QString::fromLatin1(item.Key));
    if (item.Kind == TPenztargepOverrides::okAccount) {
      // The pattern bars anything but digits, yet the edit can still be emptied, which matters
      // because empty means no override. The event filter adds F2 and Delete handling to the
      // account edits.
      ed->setValidator(new QRegularExpressionValidator(digits, ed));
      ed->installEventFilter(this);
      auto *row = new QWidget(outer);
      auto *h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      h->addWidget(ed, 1);
      auto *pick = new QPushButton(QStringLiteral("…"), row);
      pick->setObjectName(QStringLiteral("btn_") + QString::fromLatin1(item.Key));
      pick->setFixedWidth(28);
      pick->setFocusPolicy(Qt::NoFocus);
      connect(pick, &QPushButton::clicked, this, [this, ed] { pickAccount(ed); });
      h->addWidget(pick);
      form->addRow(item.Caption, row);
    } else {
      ed->setMaxLength(60);
      form->addRow(item.Caption, ed);
    }
    OverrideEdits.push_back(ed);
  }
  // The default partner: the firm's private persons, or any partner through the picker.
  auto *partnerRow = new QWidget(outer);
  auto *ph = new QHBoxLayout(partnerRow);
  ph->setContentsMargins(0, 0, 0, 0);
  cb_DefaultSimpleUser = new QComboBox(partnerRow);
  cb_DefaultSimpleUser->setObjectName(QStringLiteral("cb_DefaultSimpleUser"));
  cb_DefaultSimpleUser->installEventFilter(this);
  ph->addWidget(cb_DefaultSimpleUser, 1);
  lbl_DefaultSimpleUser = new QLabel(partnerRow);
  lbl_DefaultSimpleUser->setObjectName(QStringLiteral("lbl_DefaultSimpleUser"));
  lbl_DefaultSimpleUser->setStyleSheet(QStringLiteral("color: gray"));
  lbl_DefaultSimpleUser->installEventFilter(this);
  lbl_DefaultSimpleUser->hide();
  ph->addWidget(lbl_DefaultSimpleUser);
  btn_PartnerSelect = new QPushButton(QStringLiteral("…"), partnerRow);
  btn_PartnerSelect->setObjectName(QStringLiteral("btn_PartnerSelect"));
  btn_PartnerSelect->setFixedWidth(28);
  connect(btn_PartnerSelect, &QPushButton::clicked, this, [this] {
    // A picked partner may be absent from the combo, so the list is queried again with its id
    // rather than just searched.
    Variant picked;
    if (TCommon_Selector::SelectFrom(TKnowSelectorForm::ksfPartnerek, Variant(), picked) && !picked.IsNull())
      fillPartners(picked.AsInteger());
  });
  ph->addWidget(btn_PartnerSelect);
  // form still points to the layout of the last group, so this row and the two added after it join
  // that group.
  form->addRow(QStringLiteral("Alapértelmezett partner:"), partnerRow);

  cb_ZQQ_MARGO = new QComboBox(outer);
  cb_ZQQ_MARGO->setObjectName(QStringLiteral("cb_ZQQ_MARGO"));
  // Item index and value are equal, which lets Loaded select the margin by index.
  for (int i = 0; i <= 5; ++i)
    cb_ZQQ_MARGO->addItem(QString::number(i), i);
  cb_ZQQ_MARGO->setToolTip(QStringLiteral("Nyomtatott bizonylat sor kezdetének behúzása."));
  form->addRow(QStringLiteral("Nyomtatvány behúzás értéke:"), cb_ZQQ_MARGO);

  ed_NULLAAFASE = new QLineEdit(outer);
  ed_NULLAAFASE->setObjectName(QStringLiteral("ed_NULLAAFASE"));
  static const QRegularExpression collectors(QStringLiteral("[0-9,\\- ]*"));
  ed_NULLAAFASE->setValidator(new QRegularExpressionValidator(collectors, ed_NULLAAFASE));
  ed_NULLAAFASE->setToolTip(
    QStringLiteral("Mely forgalmi gyűjtők legyen 0%-os áfával könyvelve. Példa: 01,04,10-22,24"));
  connect(ed_NULLAAFASE, &QLineEdit::editingFinished, this, [this] { ValidateCollectorList(); });
  form->addRow(QStringLiteral("\"E\" áfagyűjtő mely forgalmi gyűjtője a 0%-os áfás:"), ed_NULLAAFASE);

  SetupRegisterDialog(*this, {{QStringLiteral("APN:"), ed_APN, {}},
                              {QStringLiteral("Megnevezés:"), ed_MEGNEVEZES, {}},
                              {QStringLiteral("Hardver:"), ed_HARDVERTIPUS, {}},
                              {QStringLiteral("Telephely és cím:"), ed_FORMATED_CIM, {}},
                              {QString(), outer, {}}});
  // At least 900 wide; the height follows the content but stops at 760. For a dialog that is still
  // lower, a hint of 700 gives 740 and one of 800 gives 760.
  resize(std::max(width(), 900), std::min(std::max(height(), sizeHint().height() + 40), 760));

  // All checks run before the first SetValue, so a rejected post leaves these fields of the record
  // untouched.
  DBProperties()->OnBeforePost = [this](zef::Tzefui_frm_BASE *, zef::TzefDataSet *ADS) {
    if (!ADS)
      return;
    // EAbort with an empty text stops the post, as ValidateCollectorList has already shown its own
    // message.
    if (!ValidateCollectorList())
      ZEF_RAISE(zef::EAbort, QString());
    // Every account typed must be one the year can post to.
    const int year = BusinessYear().ID();
    for (size_t i = 0; i < OverrideEdits.size(); ++i) {
      const QString acc = OverrideEdits[i]->text().trimmed();
      if (acc.isEmpty() || TPenztargepOverrides::Items()[int(i)].Kind != TPenztargepOverrides::okAccount)
        continue;
      QString error;
      if (dm_DataCommon && !dm_DataCommon->CheckFokonyviszam(year, acc, error)) {
        // The focus moves to the failing edit before the exception carries the error text out; the
        // loop thus ends at the first account that is refused.
        OverrideEdits[i]->setFocus();
        ZEF_RAISE(zef::EZEFException, error);
      }
    }
    ADS->FieldByName(QStringLiteral("PARAMETERS")).SetValue(Variant(CurrentOverrides().ToXml()));
    ADS->FieldByName(QStringLiteral("ZQQ_MARGO")).SetValue(Variant(int32_t(cb_ZQQ_MARGO->currentData().toInt())));
    const QString zero = ed_NULLAAFASE->text().trimmed();
    ADS->FieldByName(QStringLiteral("NULLAAFASE")).SetValue(zero.isEmpty() ? Variant::Null() : Variant(zero));
    // The first saved edit takes a register out of the new state N; with V the register list no
    // longer gives the row a special look.
    if (ADS->FieldByName(QStringLiteral("NATSTATUS")).AsString().trimmed() == QLatin1String("N"))
      ADS->FieldByName(QStringLiteral("NATSTATUS")).SetValue(Variant(QStringLiteral("V")));
  };
}

void Tfrm_PenztargepMod::Loaded()
{
  Tfrm_EBASEDBPANELDIALOG::Loaded();
  if (!YearDefaultsSet) {
    const int year = BusinessYear().ID();
    try {
      YearDefaults = TPenztargepOverrides::Defaults(TFeladasConfigCache::Instance().Get(year).Penztargep());
    } catch (const zef::Exception &) {
      // No stored settings for the year: its defaults are the settings' own.
      YearDefaults = TPenztargepOverrides::Defaults(TFeladasPenztargep());
    }
  }
  zef::TzefDataSet *ds = FDM ? FDM->uds_Penztargep() : nullptr;
  const TPenztargepOverrides own =
    TPenztargepOverrides::Read(ds && ds->Active() ? ds->FieldByName(QStringLiteral("PARAMETERS")).AsString() : QString());
  for (size_t i = 0; i < OverrideEdits.size(); ++i) {
    QLineEdit *ed = OverrideEdits[i];
    // Own values become text and defaults only placeholders, so an untouched default is not saved
    // as an override: CurrentOverrides reads text() alone.
    ed->setText(own.Values[int(i)]);
    const QString def = YearDefaults.Values[int(i)];
    ed->setPlaceholderText(def);
    ed->setToolTip(def.isEmpty() ? QString() : QStringLiteral("Alap: ") + def);
  }
  fillPartners(own.DefaultSimpleUser);
  // The year's default partner beside an empty combo.
  if (YearDefaults.DefaultSimpleUser > 0) {
    const Variant v = ShellSQLStore().ExecSQLResult(QStringLiteral("Partner\\partnerinfomini_sel"), false,
                                                    {QStringLiteral("NEVKOD")}, {QStringLiteral("PARTNER_ID")},
                                                    {Variant(YearDefaults.DefaultSimpleUser)});
    const QString text = v.IsNull() ? QString() : v.AsString();
    if (!text.isEmpty()) {
      cb_DefaultSimpleUser->setToolTip(QStringLiteral("Alap: ") + text);
      lbl_DefaultSimpleUser->setText(text);
      // Index 0 is the blank entry and -1 no entry at all; a chosen partner has a higher index and
      // keeps the label hidden.
      lbl_DefaultSimpleUser->setVisible(cb_DefaultSimpleUser->currentIndex() <= 0);
    }
  }
  if (ds && ds->Active()) {
    // NULL counts as 0, and the clamp keeps the index inside the list: a stored 9 would select 5.
    const int margin = ds->FieldByName(QStringLiteral("ZQQ_MARGO")).IsNull() ? 0 : ds->FieldByName(QStringLiteral("ZQQ_MARGO")).AsInteger();
    cb_ZQQ_MARGO->setCurrentIndex(std::clamp(margin, 0, 5));
    ed_NULLAAFASE->setText(ds->FieldByName(QStringLiteral("NULLAAFASE")).AsString().trimmed());
  }
  ed_MEGNEVEZES->setFocus();
}

// The blank entry with id 0 comes first and means no partner. The id goes into the query as a
// parameter and is then looked up among the rows that came back; if it is not there, the selection
// falls back to the blank entry.
void Tfrm_PenztargepMod::fillPartners(int ASelected)
{
  cb_DefaultSimpleUser->clear();
  cb_DefaultSimpleUser->addItem(QString(), 0);
  if (FDM && FDM->qry_OPG_Partner()) {
    zef::TzefFiredacQuery &q = *FDM->qry_OPG_Partner();
    q.Close();
    q.SetParamValue(QStringLiteral("PARTNER_ID"), Variant(int32_t(ASelected)));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
      const QString code = q.FieldByName(QStringLiteral("PARTNERKOD")).AsString().trimmed();
      const QString name = q.FieldByName(QStringLiteral("NEV")).AsString().trimmed();
      cb_DefaultSimpleUser->addItem(code.isEmpty() ? name : name + QStringLiteral(" (") + code + QLatin1Char(')'),
                                    q.FieldByName(QStringLiteral("PARTNER_ID")).AsInteger());
    }
  }
  const int at = cb_DefaultSimpleUser->findData(ASelected);
  cb_DefaultSimpleUser->setCurrentIndex(at < 0 ? 0 : at);
}

void Tfrm_PenztargepMod::pickAccount(QLineEdit *AEdit)
{
  // Positioned on the typed account, or on the year's default when the control is empty.
  const bool empty = AEdit->text().isEmpty();
  if (empty)
    AEdit->setText(AEdit->placeholderText());
  // The order in the condition matters: the selector must run even when the edit was filled. The
  // borrowed default is removed again if nothing is picked, so that just looking does not create
  // an override.
  if (!TCommon_Selector::SelectFrom(TKnowSelectorForm::ksfFokonyviszam, AEdit) && empty)
    AEdit->clear();
}

TPenztargepOverrides Tfrm_PenztargepMod::CurrentOverrides() const
{
  TPenztargepOverrides o;
  for (size_t i = 0; i < OverrideEdits.size(); ++i)
    o.Values[int(i)] = OverrideEdits[i]->text().trimmed();
  o.DefaultSimpleUser = cb_DefaultSimpleUser->currentData().toInt();
  return o;
}

bool Tfrm_PenztargepMod::ValidateCollectorList()
{
  // Works on a copy: the normalised list reaches the edit only when it was accepted, so a faulty
  // entry stays there for correction. setText does not fire editingFinished, so writing the result
  // back does not start the check again.
  QString t = ed_NULLAAFASE->text();
  if (!NormalizeGyujtokRange(t)) {
    zef::ShowMessageOK(QStringLiteral("Nem megfelelő a szintaktika vagy érték!"), zef::TzefDialogKind::dkError);
    ed_NULLAAFASE->setFocus();
    return false;
  }
  ed_NULLAAFASE->setText(t);
  return true;
}

bool Tfrm_PenztargepMod::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // The label takes no input itself; a click passes the focus to the combo, whose FocusIn then
  // hides the label.
  if (AWatched == lbl_DefaultSimpleUser && AEvent->type() == QEvent::MouseButtonPress) {
    cb_DefaultSimpleUser->setFocus();
    return true;
  }
  // On leaving the combo the label returns only if it has a text and the blank entry is still
  // selected.
  if (AWatched == cb_DefaultSimpleUser) {
    if (AEvent->type() == QEvent::FocusIn)
      lbl_DefaultSimpleUser->hide();
    else if (AEvent->type() == QEvent::FocusOut)
      lbl_DefaultSimpleUser->setVisible(!lbl_DefaultSimpleUser->text().isEmpty() && cb_DefaultSimpleUser->currentIndex() <= 0);
  }
  // Of the line edits created here only the account ones install this filter, so the other text
  // fields keep their normal keys.
  if (auto *ed = qobject_cast<QLineEdit *>(AWatched); ed && AEvent->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(AEvent);
    if (key->key() == Qt::Key_F2) {
      pickAccount(ed);
      return true;
    }
    // Plain Delete empties the whole edit whatever the cursor position, which makes the default
    // visible again as placeholder. Combinations such as Shift+Delete go on to the normal
    // handling.
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
      ed->clear();
      return true;
    }
  }
  return Tfrm_EBASEDBPANELDIALOG::eventFilter(AWatched, AEvent);
}
