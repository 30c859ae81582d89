#pragma once
// What the money registers' list windows and edit dialogs share: a list window built
// from a table of columns over one data segment, and a dialog of labelled editors bound
// to the fields of the list's data source.
#include "common/frm_basedbclientsimple.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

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
};

// Builds the columns and the segment (insert, edit, delete and select actions, deletes in
// their own transaction, exportable, local "starting with" search).
zef::TzefuiDataSegment *SetupRegisterList(Tfrm_EBASEDBCLIENTSIMPLE &AWindow, const TRegisterListSpec &ASpec);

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
