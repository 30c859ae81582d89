#pragma once

// The check combo box's properties: the text shown for a set of ticked items can come
// from a fixed text, from a handler, or from the ticked items' texts.

#include "zefcustomedit.h"

#include <QStringList>

namespace zef {

enum class TcxCheckBoxState { cbsUnchecked, cbsChecked, cbsGrayed };
using TcxCheckStates = QList<TcxCheckBoxState>;

class TzefCheckComboboxProperties;
// (Sender, check states; empty when asked for the editor's own display value) → text;
// the empty text lets the next rule decide.
using TCheckComboboxGetDisplayValue = std::function<QString(QObject *Sender, const TcxCheckStates &AStates)>;

class TzefCheckComboboxProperties : public TzefCustomEditProperties
{
  Q_OBJECT
  Q_PROPERTY(QString CustomDisplayValue READ CustomDisplayValue WRITE SetCustomDisplayValue)
public:
  explicit TzefCheckComboboxProperties(QObject *AParent = nullptr) : TzefCustomEditProperties(AParent) {}

  QStringList Items;
  QString Delimiter = QStringLiteral(";");
  QString EmptySelectionText = QStringLiteral("None selected");

  QString CustomDisplayValue() const { return FCustomDisplayValue; }
  void SetCustomDisplayValue(const QString &AValue);
  TCheckComboboxGetDisplayValue OnGetDisplayValue;

  // The text of a set of check states: CustomDisplayValue, else OnGetDisplayValue, else
  // the ticked items joined by the delimiter (EmptySelectionText when none is ticked).
  QString GetDisplayText(const TcxCheckStates &AStates) const;
  // The editor's own display value: CustomDisplayValue, else OnGetDisplayValue with no
  // states, else the pack's text for the given states.
  QString DisplayValue(const TcxCheckStates &ACurrentStates) const;

  static QString RegisteredName() { return QStringLiteral("ZEFCheckComboboxProperties|Represents a Check Combobox editor"); }

private:
  QString PackText(const TcxCheckStates &AStates) const;
  QString FCustomDisplayValue;
};

} // namespace zef
