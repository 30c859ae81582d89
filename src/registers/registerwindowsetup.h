#pragma once
// What the money registers' list windows and edit dialogs share: a list window built
// from a table of columns over one data segment, and a dialog of labelled editors bound
// to the fields of the list's data source.
#include "common/frm_basedbclientsimple.h"
#include "registerdbcontrols.h"
#include "zef/ui/zefgridpreview.h"
#include "zef/ui/zefuirightscontroller.h"

#include "registerquery.h"
#include "registerrowstyle.h"

#include <QObject>
#include <QStyledItemDelegate>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QFormLayout;
class QToolButton;
class QWidget;
class Tfrm_BASEDBDIALOG;
class Tfrm_BASEDBPANELDIALOG;

namespace zef {
class TzefDataSet;
class TzefDataSource;
class TzefDBEdit;
class TzefDBLookupCombobox;
class TzefGrid;
class TzefuiDataSegment;
} // namespace zef

struct TRegisterColumn
{
  const char *Field;
  QString Caption;
  int Width = 100;
  bool Visible = true;
  QString AlternateCaption = QString(); // the longer caption the header's hint shows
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
  zef::TzefGridPreview Preview;              // the text shown under each row (off: none)
};

// Builds the columns and the segment (insert, edit, delete and select actions, deletes in
// their own transaction, exportable, local "starting with" search).
zef::TzefuiDataSegment *SetupRegisterList(Tfrm_EBASEDBCLIENTSIMPLE &AWindow, const TRegisterListSpec &ASpec);
// The same on any list window's grid (the browse grid of a window with a detail page).
zef::TzefuiDataSegment *SetupRegisterList(Tfrm_BASEDBCLIENT &AWindow, zef::TzefGrid *AGrid, const TRegisterListSpec &ASpec);

// An extra action of a list window: a button of the left strip beside the standard ones,
// named "btn_" + the action's name without its "a_", validated with the segment's actions;
// checked against ARightCode with AMask, or run AOnTrigger when it is triggered.
QAction *AddRegisterAction(Tfrm_BASEDBCLIENT &AWindow, zef::TzefuiDataSegment *ASegment, const char *AName,
                           const QString &ACaption);
QAction *AddRegisterAction(Tfrm_BASEDBCLIENT &AWindow, zef::TzefuiDataSegment *ASegment, const char *AName,
                           const QString &ACaption, int ARightCode, zef::TzefuiRightMask AMask);
QAction *AddRegisterAction(Tfrm_BASEDBCLIENT &AWindow, zef::TzefuiDataSegment *ASegment, const char *AName,
                           const QString &ACaption, std::function<void()> AOnTrigger);
// "Bizonylatok": the documents of the current row in the document search (the header
// search, or the line search when ALines), enabled while a row is current.
QAction *AddDocumentSearchAction(Tfrm_EBASEDBCLIENTSIMPLE &AWindow, zef::TzefuiDataSegment *ASegment,
                                 const QString &ACaption, const QString &AKind, const char *AKeyField,
                                 const char *ANameField, bool ALines);
// Runs a command of a later subsystem by name; when none is registered, says so.
zef::Variant RunRegisterCommand(const QString &AName, QList<zef::Variant> AArgs);

struct TRegisterEditor
{
  const char *Field;
  QString Label;
  int MaxLength = 0;
};

// Row styles and cell hints of a register list, asked per data row of the grid: AStyle
// tells the style of a row of the data set (by its view index), AHint the hint of a cell
// (empty: none). The styles are the skin's (st_Grid_Default, st_Grid_NotUsed,
// st_Grid_Deleted, st_Grid_RedText).
void SetupRegisterRowLooks(zef::TzefGrid &AGrid, std::function<TRegisterRowStyle(int ADataIndex)> AStyle,
                           std::function<QString(int ADataIndex, const QString &AFieldName)> AHint = {});

// Draws the cells of one column of a register grid with a text of the window's: AText gets
// the row's data index and the text the grid would show.
class TRegisterTextDelegate : public QStyledItemDelegate
{
public:
  TRegisterTextDelegate(std::function<QString(int ADataIndex, const QString &AShown)> AText, QObject *AParent);
  // The text the cell at AIndex shows.
  QString TextOf(const QModelIndex &AIndex) const;

protected:
  void initStyleOption(QStyleOptionViewItem *AOption, const QModelIndex &AIndex) const override;

private:
  std::function<QString(int, const QString &)> FText;
};
// Puts a TRegisterTextDelegate on the column of AFieldName (nothing without the column).
void SetupRegisterColumnText(zef::TzefGrid &AGrid, const QString &AFieldName,
                             std::function<QString(int ADataIndex, const QString &AShown)> AText);

// Keeps AAction of ASegment enabled only while the segment's data set has a current row.
void EnableRegisterActionWithRow(zef::TzefuiDataSegment *ASegment, QAction *AAction);

// One labelled row of an edit dialog.
struct TRegisterDialogRow
{
  QString Label;
  QWidget *Editor;
  QString Hint;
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

// The rows in the dialog's panel (pnl_DBDIALOG) in the order given, which is also the tab
// order (ending with OK and Cancel); the first editor is focused at start.
QFormLayout *SetupRegisterDialog(Tfrm_BASEDBPANELDIALOG &ADialog, const std::vector<TRegisterDialogRow> &ARows);

// The pages of the large record dialogs (firms, partners): a form whose fields take the
// width, labels on the left; and the page in a frameless scroll area, so every field stays
// reachable on a small screen.
QFormLayout *RegisterPageForm(QWidget *AParent);
QWidget *RegisterScrolledPage(QWidget *AContent);

// The EU VAT-number button of the firm and partner dialogs: asks the EU service through the
// common data module and tells the answer (a missing number or service is said so).
void ShowEUVatCheck(const QString &AVatNumber);

// A read-only editor with a picker button ("...", AHint; F2 runs it) beside it, in a row
// of its own that AEdit takes the focus for.
QWidget *RegisterPickerRow(QWidget *AParent, zef::TzefDBEdit *AEdit, QToolButton *&AButton, const QString &AName,
                           const QString &AHint);

// A line editor bound to AField of ASource (may be null outside a list).
zef::TzefDBEdit *RegisterTextEdit(QWidget *AParent, zef::TzefDataSource *ASource, const char *AField, int AMaxLength);

// A list a dialog's lookup reads for itself, on the register's connection: its own query
// (ASQL, keyed by AKey) opened at once. A child of its lookup, so the lookup lets go of
// the rows before they are freed.
class TRegisterLookupList : public QObject
{
  Q_OBJECT
public:
  TRegisterLookupList(zef::TzefDatabaseController *AController, const QString &AName, const QString &ASQL,
                      const QString &AKey, QObject *AOwner);
  ~TRegisterLookupList() override;
  zef::TzefDataSource *Source() const { return FSource; }
  zef::TzefDataSet *DataSet() const;

private:
  std::unique_ptr<TRegisterQuery> FQuery;
  zef::TzefDataSource *FSource;
};

// A lookup bound to AField of ASource over a list of its own (ASQL on AController, keyed
// by the field's name) that shows AListField.
zef::TzefDBLookupCombobox *RegisterLookup(QWidget *AParent, zef::TzefDataSource *ASource, const char *AField,
                                          zef::TzefDatabaseController *AController, const QString &ASQL,
                                          const QString &AListField);
