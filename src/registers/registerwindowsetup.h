#pragma once
// What the money registers' list windows and edit dialogs share: a list window built
// from a table of columns over one data segment, and a dialog of labelled editors bound
// to the fields of the list's data source.
#include "common/frm_basedbclientsimple.h"
#include "zef/ui/zefuirightscontroller.h"

#include <QString>
#include <vector>

class QAction;
class QWidget;
class Tfrm_BASEDBDIALOG;

namespace zef {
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
};

// Builds the columns and the segment (insert, edit, delete and select actions, deletes in
// their own transaction, exportable, local "starting with" search).
zef::TzefuiDataSegment *SetupRegisterList(Tfrm_EBASEDBCLIENTSIMPLE &AWindow, const TRegisterListSpec &ASpec);

// A list action of the register's own: validated with the segment's actions, checked
// against ARightCode with AMask, shown as a button of the left strip named "btn_" + the
// action's name without its "a_".
QAction *AddRegisterAction(Tfrm_EBASEDBCLIENTSIMPLE &AWindow, zef::TzefuiDataSegment *ASegment, const char *AName,
                           const QString &ACaption, int ARightCode, zef::TzefuiRightMask AMask);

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
