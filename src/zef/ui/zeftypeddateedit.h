#pragma once

// A date spin box that also takes a date typed as its digits ("20240315", separators
// ignored: "2024.03.15."), wherever the cursor stands and also in a field that shows its
// empty special value: the digits are collected and shown until the eighth makes the date.
// Backspace takes the last digit back, Esc or leaving the field with fewer digits keeps the
// previous date. Up/Down and the calendar work as in QDateEdit.

#include <QDateEdit>

namespace zef {

class TzefTypedDateEdit : public QDateEdit
{
  Q_OBJECT
public:
  explicit TzefTypedDateEdit(QWidget *AParent = nullptr);

  // The digits typed so far (empty when none is being typed).
  QString TypedDigits() const { return FTyped; }

protected:
  void keyPressEvent(QKeyEvent *AEvent) override;
  void focusOutEvent(QFocusEvent *AEvent) override;

private:
  void ShowTyped();
  void EndTyping();
  QString FTyped;
};

} // namespace zef
