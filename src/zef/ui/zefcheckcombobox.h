#pragma once

// The check combo box: a drop-down list of items with check boxes. Its properties decide
// the text shown for a set of ticked items: a fixed text, a handler, or the ticked items'
// texts.

#include "zefcustomedit.h"

#include <QComboBox>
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
  // Replaces the items and tells the editor.
  void SetItems(const QStringList &AItems);
  QString Delimiter = QStringLiteral(";");
  QString EmptySelectionText = QStringLiteral("Nincs kiválasztva");

  QString CustomDisplayValue() const { return FCustomDisplayValue; }
  void SetCustomDisplayValue(const QString &AValue);
  TCheckComboboxGetDisplayValue OnGetDisplayValue;

  // The text of a set of check states: CustomDisplayValue, else OnGetDisplayValue, else
  // the ticked items joined by the delimiter (EmptySelectionText when none is ticked).
  QString GetDisplayText(const TcxCheckStates &AStates) const;
  // The editor's own display value: CustomDisplayValue, else OnGetDisplayValue with no
  // states, else the pack's text for the given states.
  QString DisplayValue(const TcxCheckStates &ACurrentStates) const;

  void Assign(const TzefCustomEditProperties &ASource) override;

  static QString RegisteredName() { return QStringLiteral("ZEFCheckComboboxProperties|Represents a Check Combobox editor"); }

private:
  QString PackText(const TcxCheckStates &AStates) const;
  QString FCustomDisplayValue;
};

// The editor. Its edit value is the ticked items as a bit mask (bit i for item i, an
// Int64; the first 63 items take part), 0 when nothing is ticked. A click or the space bar
// in the list ticks or unticks an item and leaves the list open.
class TzefCheckCombobox : public QComboBox, public TzefSimpleEditState
{
  Q_OBJECT
public:
  static constexpr int MaxValueItems = 63;

  explicit TzefCheckCombobox(QWidget *AParent = nullptr);
  ~TzefCheckCombobox() override;

  TzefCheckComboboxProperties *Properties() const { return FProperties.get(); }
  TzefCheckComboboxProperties *ActiveProperties() const { return FProperties.get(); }
  void SetProperties(const TzefCheckComboboxProperties &AValue) { FProperties->Assign(AValue); }

  // One state per item.
  TcxCheckStates States() const;
  void SetStates(const TcxCheckStates &AStates);
  TcxCheckBoxState State(int AIndex) const;
  void SetState(int AIndex, TcxCheckBoxState AState);
  // What the user does in the list: toggles the item, marks the editor modified.
  void ToggleItem(int AIndex);

  // The text the editor shows (the properties' display value of the current states).
  QString DisplayText() const;

  // IzefEdit
  TzefCustomEditProperties *EditProperties() const override { return FProperties.get(); }
  Variant EditValue() const override;
  void SetEditValue(const Variant &AValue) override;
  QWidget *Widget() override { return this; }

signals:
  void EditValueChanged();

protected:
  void keyPressEvent(QKeyEvent *AEvent) override;
  void paintEvent(QPaintEvent *AEvent) override;
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void SyncItems();
  void StatesChanged(bool AByUser);
  std::unique_ptr<TzefCheckComboboxProperties> FProperties;
  bool FSyncing = false;
};

} // namespace zef
