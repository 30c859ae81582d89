#pragma once
// What the asset windows share about their editors: amounts shown and read with the
// decimal comma and a no-break space between thousands, combos over key/name lists read
// from the database, and the read-only state that also leaves the tab order.
#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <functional>

class QComboBox;
class QLineEdit;
class QToolButton;
class QWidget;

namespace zef {
class TzefDatabaseController;
class TzefTransaction;
} // namespace zef

QString BefeszkMoneyText(zef::Currency AValue, int ADecimals);
// A quantity as the program shows quantities: thousands grouped, up to four decimals, none
// when whole ("1", "1\u00A0250,5").
QString BefeszkQuantityText(zef::Currency AValue);
// An amount editor: the amount as BefeszkMoneyText shows it (ADecimals() decimals) while it
// has no focus, the plain number ("13500,00") while it has. A text that is no number stays
// as typed, for the editor's own check to refuse.
void BefeszkAmountEditor(QLineEdit *AEdit, std::function<int()> ADecimals);
// Nothing for a text that is no number; an empty text is zero.
std::optional<zef::Currency> BefeszkParseMoney(const QString &AText);
// Items (second column, keyed by the first) of a select; an empty first item when asked.
void BefeszkFillCombo(QComboBox *ACombo, zef::TzefDatabaseController *AController, zef::TzefTransaction *ATransaction,
                      const QString &ASQL, const QStringList &ANames, const QList<zef::Variant> &AValues,
                      bool AAllowEmpty);
void BefeszkSetComboValue(QComboBox *ACombo, int AID);
int BefeszkComboValue(const QComboBox *ACombo);
// The document numbers of the firm's final ledger entries as the items of an editable
// combo; the text typed or shown stays.
void BefeszkFillBizonylatszamok(QComboBox *ACombo, zef::TzefDatabaseController *AController,
                                zef::TzefTransaction *ATransaction, int AFirmID);
// A button beside ACombo, in the combo's place of its layout ("…" and the hint); F2 on the
// combo presses it. Read-only combos hide it (BefeszkSetReadOnly).
QToolButton *BefeszkAddComboButton(QComboBox *ACombo, const QString &AHint, std::function<void()> AOnClick);
// Read-only editors cannot be typed into and leave the tab order; other widgets are disabled.
void BefeszkSetReadOnly(QWidget *AWidget, bool AReadOnly);
// The ledger decimals of a currency for the firm.
int BefeszkFokonyvTizedes(zef::TzefDatabaseController *AController, zef::TzefTransaction *ATransaction, int AFirmID,
                          int APenznemID);
