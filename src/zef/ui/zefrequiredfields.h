#pragma once

// Marks editors whose bound field is required with a coloured border; shared by all
// dialogs of the program.

#include <QColor>
#include <QList>
#include <QWidget>

namespace zef {

class TzefRequiredFields
{
public:
  static void AddRequiredControl(QWidget *AControl);
  static void RemoveRequiredControl(QWidget *AControl);
  static void SetControl(QWidget *AControl, bool ARequired);
  // A data-bound editor: marked when its field is required, unmarked otherwise; true.
  static bool CheckControl(QWidget *AControl);
  static void ScanControl(QWidget *AControl);
  static bool IsMarked(const QWidget *AControl);
  static bool IsRemembered(const QWidget *AControl);
  static int RememberedCount();
  static QColor RequiredColor;
};

} // namespace zef
