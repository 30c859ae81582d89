#pragma once
// What the money registers' list windows and edit dialogs share: a list window built
// from a table of columns over one data segment, and a dialog of labelled editors bound
// to the fields of the list's data source.
#include "common/frm_basedbclientsimple.h"

#include "registerquery.h"
#include "registerrowstyle.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QFormLayout;
class QWidget;
class Tfrm_BASEDBPANELDIALOG;

namespace zef {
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
};

// Builds the columns and the segment (insert, edit, delete and select actions, deletes in
// their own transaction, exportable, local "starting with" search).
zef::TzefuiDataSegment *SetupRegisterList(Tfrm_EBASEDBCLIENTSIMPLE &AWindow, const TRegisterListSpec &ASpec);

// Row styles and cell hints of a register list, asked per data row of the grid: AStyle
// tells the style of a row of the data set (by its view index), AHint the hint of a cell
// (empty: none). The styles are the skin's (st_Grid_Default, st_Grid_NotUsed).
void SetupRegisterRowLooks(zef::TzefGrid &AGrid, std::function<TRegisterRowStyle(int ADataIndex)> AStyle,
                           std::function<QString(int ADataIndex, const QString &AFieldName)> AHint = {});

// One labelled row of an edit dialog.
struct TRegisterDialogRow
{
  QString Label;
  QWidget *Editor;
  QString Hint;
};

// The rows in the dialog's panel (pnl_DBDIALOG) in the order given, which is also the tab
// order (ending with OK and Cancel); the first editor is focused at start.
QFormLayout *SetupRegisterDialog(Tfrm_BASEDBPANELDIALOG &ADialog, const std::vector<TRegisterDialogRow> &ARows);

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
