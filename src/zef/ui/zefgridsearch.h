#pragma once

#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefsearchcommon.h"

#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <functional>

class QMenu;
class QToolButton;

namespace zef {

ZEF_DECLARE_EXCEPTION(EZefSearchException, Exception)

class TzefBarSearchEdit;

// The search box's settings.
class TzefSearchProperties : public TzefBasicSearchProperties
{
public:
  explicit TzefSearchProperties(TzefBarSearchEdit *AOwner);
  bool CenteredLocate = false;
  unsigned KeyPressInterval() const { return FKeyPressInterVal; }
  virtual void SetKeyPressInterval(unsigned value);

protected:
  void SearchFieldNameChanged() override;
  void FieldChanged(TzefField *AField) override;

private:
  TzefBarSearchEdit *FBox;
  unsigned FKeyPressInterVal = 0;
  QString FLastFieldName;
};

// A narrowing search's condition: SQL with one ":ZEFSEARCH" parameter and its value.
struct TzefSearchCondition
{
  QString SQL;
  QStringList Names;
  QList<Variant> Values;
  bool IsEmpty() const { return SQL.isEmpty(); }
};

// The search box of the list windows' toolbar: pick a field and operator in its menu, type
// a value; then either the cursor moves to the first match (local search) or the list's
// query is narrowed by a condition the server applies. The typed value is always bound as
// a parameter of the condition.
class TzefBarSearchEdit : public QWidget
{
  Q_OBJECT
public:
  explicit TzefBarSearchEdit(QWidget *parent = nullptr);
  ~TzefBarSearchEdit() override;

  TzefDatabaseController *DatabaseController = nullptr;
  TzefDatabaseController *Controller() const;
  TzefSearchProperties &SearchProperties() { return *FProperties; }
  QLineEdit *EditControl() const { return FEdit; }
  QMenu *Menu() const { return FMenu; }
  QString Text() const { return FEdit->text(); }
  void SetText(const QString &text) { FEdit->setText(text); }
  QString Prompt() const { return FEdit->placeholderText(); }
  QString Hint() const { return toolTip(); }
  void SetHint(const QString &hint); // the designer's hint

  std::function<void(TzefBarSearchEdit &)> OnClickClear;
  std::function<void(TzefBarSearchEdit &)> OnAfterSearch;
  // Applies a narrowing condition; unset: a TzefGrid focus control takes it as its
  // external condition, else the data set (a query) is re-opened with it.
  std::function<void(TzefBarSearchEdit &, const TzefSearchCondition &)> OnApplyCondition;

  void ExecuteSearch(bool AFocus = false);
  void ClearSearch();
  // The condition of the current text (narrowing search); raises for invalid numbers.
  TzefSearchCondition BuildCondition(const QString &AValue);
  const TzefSearchCondition &LastCondition() const { return FLastCondition; }

  // Typing rules: false drops the character; it may be changed (decimal separator).
  bool FilterChar(QChar &ch, QString &insertBefore);
  // Feeds one typed character through the typing rules (what the key handler does).
  void TypeChar(QChar ch);

  // Date text typed as 24.1.31 or 20240131 → "2024-01-31".
  static QString NormalizeDate(const QString &AText, int ACurrentYear);

  // Rebuilds the field part of the menu from the search fields.
  void RebuildFieldMenu();
  // Prepares the menu as when it opens (checks, visible operators).
  void PrepareMenu();
  QTimer &Timer() { return FTimer; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  friend class TzefSearchProperties;
  enum class Kind { None, Text, Date, Float, Integer, Other };
  Kind FieldKind() const;
  void ApplyCondition(const TzefSearchCondition &c);
  void UpdatePrompt();

  std::unique_ptr<TzefSearchProperties> FProperties;
  QLineEdit *FEdit;
  QToolButton *FSearchButton, *FClearButton, *FSettingsButton;
  QMenu *FMenu;
  QTimer FTimer;
  QString FHint_Save;
  bool FHintNoSave = false;
  TzefSearchCondition FLastCondition;
  QString FBaseSQL;
};

} // namespace zef
