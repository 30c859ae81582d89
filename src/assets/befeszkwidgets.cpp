/*
 * Gives the asset windows one set of conventions for amounts and combos. Amounts switch between a
 * grouped text for display and a plain one for typing, and BefeszkParseMoney reads both. Combos
 * carry integer ids as item data, with 0 standing for nothing chosen, which lets a refill put the
 * former choice back. A combo and its side button are tied by a dynamic property, through which
 * BefeszkSetReadOnly finds the button to hide.
 */
#include "befeszkwidgets.h"

#include "shell/shellsql.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QAction>
#include <QHBoxLayout>
#include <QLayout>
#include <QPlainTextEdit>
#include <QToolButton>

using zef::Currency;
using zef::Variant;

QString BefeszkMoneyText(Currency AValue, int ADecimals)
{
  return AValue.ToString(ADecimals, u',', QChar(0x00A0));
}

// Formats with four decimals and cuts from the right: 1250,5000 becomes 1250,5, while 100,0000
// becomes "100," and then "100". The comma stops the loop before it reaches the zeros of the whole
// part.
QString BefeszkQuantityText(Currency AValue)
{
  QString t = BefeszkMoneyText(AValue, 4);
  while (t.endsWith(u'0'))
    t.chop(1);
  if (t.endsWith(u','))
    t.chop(1);
  return t;
}

namespace {
class TBefeszkAmountFilter : public QObject
{
public:
  // The editor is the parent, so the filter is deleted with it.
  TBefeszkAmountFilter(QLineEdit *AEdit, std::function<int()> ADecimals) : QObject(AEdit), FDecimals(std::move(ADecimals))
  {
  }
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override
  {
    auto *edit = static_cast<QLineEdit *>(AWatched);
    // A read-only editor keeps the grouped text even while it has the focus.
    if (AEvent->type() == QEvent::FocusIn && !edit->isReadOnly()) {
      QString t = edit->text();
      t.remove(u' ').remove(QChar(0x00A0));
      // Setting the text moves the cursor and drops the undo history, so it is done just when
      // something was removed.
      if (t != edit->text())
        edit->setText(t);
    } else if (AEvent->type() == QEvent::FocusOut && !edit->text().trimmed().isEmpty()) {
      // The decimals are asked for at this moment, so a currency changed meanwhile counts. An
      // empty editor is excluded above, because BefeszkParseMoney would turn it into zero.
      if (const auto v = BefeszkParseMoney(edit->text()))
        edit->setText(BefeszkMoneyText(*v, FDecimals()));
    }
    // The event is passed on; the editor still needs it for its own focus handling.
    return false;
  }

private:
  std::function<int()> FDecimals;
};
} // namespace

void BefeszkAmountEditor(QLineEdit *AEdit, std::function<int()> ADecimals)
{
  AEdit->installEventFilter(new TBefeszkAmountFilter(AEdit, std::move(ADecimals)));
}

std::optional<Currency> BefeszkParseMoney(const QString &AText)
{
  QString t = AText;
  t.remove(u' ').remove(QChar(0x00A0));
  if (t.isEmpty())
    return Currency();
  return Currency::Parse(t, u',');
}

// Keeps the chosen id if the new rows still contain it. Signals are blocked throughout, so a
// caller must itself react when the old choice has gone.
void BefeszkFillCombo(QComboBox *ACombo, zef::TzefDatabaseController *AController, zef::TzefTransaction *ATransaction,
                      const QString &ASQL, const QStringList &ANames, const QList<Variant> &AValues, bool AAllowEmpty)
{
  const int current = BefeszkComboValue(ACombo);
  const bool blocked = ACombo->blockSignals(true);
  ACombo->clear();
  if (AAllowEmpty)
    ACombo->addItem(QString(), 0);
  zef::TzefDataSetPtr ds = AController->ExecSQLResult(ASQL, ANames, AValues, ATransaction);
  for (ds->First(); !ds->Eof(); ds->Next())
    ACombo->addItem(ds->Fields(1).AsString(), ds->Fields(0).AsInteger());
  BefeszkSetComboValue(ACombo, current);
  ACombo->blockSignals(blocked);
}

// An id that is not among the items clears the selection instead of leaving another row chosen.
void BefeszkSetComboValue(QComboBox *ACombo, int AID)
{
  const int i = ACombo->findData(AID);
  ACombo->setCurrentIndex(i >= 0 ? i : (AID == 0 ? ACombo->findData(0) : -1));
}

int BefeszkComboValue(const QComboBox *ACombo)
{
  return ACombo->currentIndex() < 0 ? 0 : ACombo->currentData().toInt();
}

void BefeszkSetReadOnly(QWidget *AWidget, bool AReadOnly)
{
  if (auto *e = qobject_cast<QLineEdit *>(AWidget))
    e->setReadOnly(AReadOnly);
  else if (auto *m = qobject_cast<QPlainTextEdit *>(AWidget))
    m->setReadOnly(AReadOnly);
  else if (auto *s = qobject_cast<QAbstractSpinBox *>(AWidget))
    s->setReadOnly(AReadOnly);
  else
    AWidget->setEnabled(!AReadOnly);
  // Becoming editable sets StrongFocus, whatever policy the widget had before.
  AWidget->setFocusPolicy(AReadOnly ? Qt::NoFocus : Qt::StrongFocus);
  // A read-only editor hides its buttons.
  if (auto *b = qobject_cast<QWidget *>(AWidget->property("befeszkButton").value<QObject *>()))
    b->setVisible(!AReadOnly);
}

int BefeszkFokonyvTizedes(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATransaction, int AFirmID,
                          int APenznemID)
{
  // Two decimals are the fallback for no currency, no row and a null result alike.
  if (!APenznemID)
    return 2;
  zef::TzefDataSetPtr ds = AController->ExecSQLResult(
      QStringLiteral("select FOKONYVTIZEDES from SP_FOKONYVTIZEDES(:CEG_ID, :PENZNEM_ID)"),
      {QStringLiteral("CEG_ID"), QStringLiteral("PENZNEM_ID")}, {Variant(AFirmID), Variant(APenznemID)}, ATransaction);
  ds->First();
  return ds->IsEmpty() || ds->Fields(0).IsNull() ? 2 : ds->Fields(0).AsInteger();
}

// Call it once the combo is named and placed in its layout: the button's name is built from the
// combo's, and the new box takes over the combo's place.
QToolButton *BefeszkAddComboButton(QComboBox *ACombo, const QString &AHint, std::function<void()> AOnClick)
{
  QWidget *parent = ACombo->parentWidget();
  auto *box = new QWidget(parent);
  // replaceWidget hands the old layout item to the caller, who must delete it.
  if (QLayout *l = parent ? parent->layout() : nullptr)
    delete l->replaceWidget(ACombo, box);
  auto *h = new QHBoxLayout(box);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  h->addWidget(ACombo, 1);
  auto *b = new QToolButton(box);
  b->setObjectName(QStringLiteral("btn_") + ACombo->objectName());
  b->setText(QStringLiteral("…"));
  b->setToolTip(AHint);
  // A click leaves the focus where it was.
  b->setFocusPolicy(Qt::NoFocus);
  h->addWidget(b);
  QObject::connect(b, &QToolButton::clicked, b, [AOnClick] { AOnClick(); });
  auto *f2 = new QAction(ACombo);
  f2->setShortcut(Qt::Key_F2);
  // Limits F2 to the combo that has the focus, so several such combos can share a window.
  f2->setShortcutContext(Qt::WidgetShortcut);
  // With the button hidden for a read-only combo, F2 does nothing either.
  QObject::connect(f2, &QAction::triggered, b, [b] {
    if (b->isVisible() && b->isEnabled())
      b->click();
  });
  ACombo->addAction(f2);
  ACombo->setProperty("befeszkButton", QVariant::fromValue<QObject *>(b));
  return b;
}

void BefeszkFillBizonylatszamok(QComboBox *ACombo, zef::TzefDatabaseController *AController,
                                zef::TzefTransaction *ATransaction, int AFirmID)
{
  // Read before clear(), which also empties the edit text.
  const QString shown = ACombo->currentText();
  const QSignalBlocker block(ACombo);
  ACombo->clear();
  zef::TzefDataSetPtr ds = AController->ExecSQLResult(ShellSQLStore().GetSQL(QStringLiteral("BefEszk\\Bizonylatszamok")),
                                                      {QStringLiteral("CEG_ID")}, {Variant(AFirmID)}, ATransaction);
  for (ds->First(); !ds->Eof(); ds->Next())
    ACombo->addItem(ds->Fields(0).AsString());
  // The first item added to an empty combo becomes current; this undoes that before the text is
  // put back.
  ACombo->setCurrentIndex(-1);
  ACombo->setEditText(shown);
}
