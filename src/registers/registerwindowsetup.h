#pragma once
// What the money registers' list windows and edit dialogs share: a list window built
// from a table of columns over one data segment, and a dialog of labelled editors bound
// to the fields of the list's data source.
#include "common/frm_basedbclientsimple.h"
#include "registerdbcontrols.h"
#include "zef/ui/zefuirightscontroller.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class QAction;
class QWidget;
class Tfrm_BASEDBDIALOG;

namespace zef {
class TzefDataSet;
class TzefDataSource;
class TzefDBEdit;
class TzefuiDataSegment;
} // namespace zef

struct TRegisterColumn
{
  const char *Field;
  QString Caption;
  int Width = 100;
  bool Visible = true;
};

struct TRegisterListSpec
{
  QString DataModuleClass;
  QString SegmentName;
  QString DataSourceName;
  QString KeyFields;
  std::vector<TRegisterColumn> Columns;
  int RightCode = 0;
  QString DialogClass;
  QString DisplayFieldOnEdit;
  QStringList Events;
  std::vector<TRegisterColumn> SearchFields; // the first is the default
  QString SortField;                         // the column sorted at first (none: the grid's own)
};

// Builds the columns and the segment (insert, edit, delete and select actions, deletes in
// their own transaction, exportable, local "starting with" search).
zef::TzefuiDataSegment *SetupRegisterList(Tfrm_EBASEDBCLIENTSIMPLE &AWindow, const TRegisterListSpec &ASpec);

// An extra action of a list window: a button of the left strip beside the standard ones,
// named "btn_" + the action's name without its "a_", validated with the segment's actions;
// checked against ARightCode with AMask, or run AOnTrigger when it is triggered.
QAction *AddRegisterAction(Tfrm_EBASEDBCLIENTSIMPLE &AWindow, zef::TzefuiDataSegment *ASegment, const char *AName,
                           const QString &ACaption);
QAction *AddRegisterAction(Tfrm_EBASEDBCLIENTSIMPLE &AWindow, zef::TzefuiDataSegment *ASegment, const char *AName,
                           const QString &ACaption, int ARightCode, zef::TzefuiRightMask AMask);
QAction *AddRegisterAction(Tfrm_EBASEDBCLIENTSIMPLE &AWindow, zef::TzefuiDataSegment *ASegment, const char *AName,
                           const QString &ACaption, std::function<void()> AOnTrigger);
// Runs a command of a later subsystem by name; when none is registered, says so.
zef::Variant RunRegisterCommand(const QString &AName, QList<zef::Variant> AArgs);

struct TRegisterEditor
{
  const char *Field;
  QString Label;
  int MaxLength = 0;
};

// Labelled editors on the dialog's client panel, bound to ASource (may be null outside a
// list), in the order given; returns them in that order.
std::vector<zef::TzefDBEdit *> SetupRegisterDialog(Tfrm_BASEDBDIALOG &ADialog, zef::TzefDataSource *ASource,
                                                  const std::vector<TRegisterEditor> &AEditors);

// One row of a dialog with more kinds of editors than line editors.
struct TRegisterFormItem
{
  enum class TKind { Edit, Check, Combo, Memo, Note };
  TKind Kind = TKind::Edit;
  const char *Field = nullptr; // none for a note
  QString Label;               // a check box's caption; a note's text
  int MaxLength = 0;
  int Mask = 0;                // a check box of one bit of an integer column
  TRegisterDBComboBox::TItems Items;
  QString ItemsSQL;            // the choices read by a statement (key, text) instead
  bool AllowEmpty = false;
};

TRegisterFormItem FormEdit(const char *AField, const QString &ALabel, int AMaxLength = 0);
TRegisterFormItem FormCheck(const char *AField, const QString &ACaption, int AMask = 0);
TRegisterFormItem FormCombo(const char *AField, const QString &ALabel, const TRegisterDBComboBox::TItems &AItems,
                            bool AAllowEmpty = false);
TRegisterFormItem FormComboSQL(const char *AField, const QString &ALabel, const QString &ASQL, bool AAllowEmpty = false);
TRegisterFormItem FormMemo(const char *AField, const QString &ALabel);
TRegisterFormItem FormNote(const QString &AText);

// The rows on the dialog's client panel, bound to ASource (may be null outside a list);
// returns the widgets in the order given.
std::vector<QWidget *> SetupRegisterForm(Tfrm_BASEDBDIALOG &ADialog, zef::TzefDataSource *ASource,
                                         const std::vector<TRegisterFormItem> &AItems, int AWidth = 440);
class QCheckBox;
class QComboBox;

// Combo boxes (item data = the stored code, an invalid item = Null) and check boxes (0/1)
// bound to integer fields of a dialog's row: a user's choice is written into the field
// while the row is edited, and every widget is read back afterwards, since field rules may
// clear other fields.
class TRegisterChoiceBinder
{
public:
  explicit TRegisterChoiceBinder(std::function<zef::TzefDataSet *()> ADataSet) : FDataSet(std::move(ADataSet)) {}
  void Bind(QComboBox *ACombo, const QString &AField);
  void Bind(QCheckBox *ABox, const QString &AField);
  void Refresh();

private:
  void Write(const QString &AField, const QVariant &AValue);
  std::function<zef::TzefDataSet *()> FDataSet;
  std::vector<std::pair<QComboBox *, QString>> FCombos;
  std::vector<std::pair<QCheckBox *, QString>> FChecks;
};
