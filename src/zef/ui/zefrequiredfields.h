#pragma once

// Marks editors whose bound field is required with a coloured border while they are empty
// (typing into one takes the frame off, clearing it puts it back); shared by all dialogs.

#include <QColor>
#include <QList>
#include <QWidget>

namespace zef {

class TzefDataSet;

class TzefRequiredFields
{
public:
  static void AddRequiredControl(QWidget *AControl);
  static void RemoveRequiredControl(QWidget *AControl);
  static void SetControl(QWidget *AControl, bool ARequired);
  // A data-bound editor: marked when its field is required, unmarked otherwise; true.
  static bool CheckControl(QWidget *AControl);
  static void ScanControl(QWidget *AControl);
  // Required (whether or not it is filled).
  static bool IsMarked(const QWidget *AControl);
  // The frame is shown: required and empty.
  static bool IsFramed(const QWidget *AControl);
  static bool IsRemembered(const QWidget *AControl);
  static int RememberedCount();
  static QColor RequiredColor;

  // The editor under ARoot bound to AFieldName of ADataSet; null when none is.
  static QWidget *FindEditor(QWidget *ARoot, const TzefDataSet *ADataSet, const QString &AFieldName);
  // What the user reads beside the editor: its form row's label or its buddy label,
  // without the mnemonic and the closing colon; empty when it has none.
  static QString EditorCaption(const QWidget *AEditor);
  // Brings the editor's page forward (tab pages, stacked pages) and focuses it.
  static void ShowEditor(QWidget *AEditor);
  // The refusal of an empty required field: names it by its editor's caption (the
  // field's display label when no editor shows it) and focuses that editor.
  static void RefuseEmptyField(QWidget *ARoot, const TzefDataSet *ADataSet, const QString &AFieldName);
};

} // namespace zef
