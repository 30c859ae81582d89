#pragma once
// What the invoice dialogs share: lists read in the invoice's own transaction (so a test's
// connection or another workstation's open edit sees the same rows), bound editors made
// in one line, the field values they test, and the refusals they tell the user.
#include "dm_szamla.h"

#include "registers/money/dm_penznemcache.h"
#include "registers/money/osszegedit.h"
#include "registers/registerdbcontrols.h"
#include "registers/registerpickers.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "shell/dm_main.h"
#include "zef/common/zefexception.h"
#include "zef/ui/zefcurrencyedit.h"
#include "zef/ui/zefcurrencyformatcache.h"
#include "zef/ui/zefdbedit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace szamladialog {

// The first two columns (key, text) of ASQL, read in the invoice transaction.
inline TRegisterDBComboBox::TItems Items(Tdm_SZAMLA &ADm, const QString &ASQL, const QStringList &ANames = {},
                                         const QList<zef::Variant> &AValues = {})
{
  TRegisterDBComboBox::TItems items;
  std::unique_ptr<zef::TzefDataSet> ds = ADm.Controller()->ExecSQLResult(ASQL, ANames, AValues, ADm.tr_SZAMLA());
  for (ds->First(); !ds->Eof(); ds->Next())
    items.emplace_back(ds->Fields(0).Value(), ds->Fields(1).AsString());
  return items;
}

inline zef::TzefDBEdit *Edit(QWidget *AParent, zef::TzefDataSource *ASource, const char *AField, const char *AName)
{
  auto *e = new zef::TzefDBEdit(AParent);
  e->setObjectName(QString::fromLatin1(AName));
  e->Bind(ASource, QString::fromLatin1(AField));
  return e;
}

// Amounts and their line editors, as the stock windows show them.
using penznem::OsszegEdit;
using penznem::OsszegFormatum;

inline TRegisterDBComboBox *Combo(QWidget *AParent, zef::TzefDataSource *ASource, const char *AField,
                                  const char *AName, const TRegisterDBComboBox::TItems &AItems, bool AAllowEmpty)
{
  auto *c = new TRegisterDBComboBox(AParent);
  c->setObjectName(QString::fromLatin1(AName));
  c->SetItems(AItems, AAllowEmpty);
  c->Bind(ASource, QString::fromLatin1(AField));
  return c;
}

inline TRegisterDBCheckBox *Check(QWidget *AParent, zef::TzefDataSource *ASource, const char *AField,
                                  const char *AName, const QString &ACaption)
{
  auto *c = new TRegisterDBCheckBox(ACaption, AParent);
  c->setObjectName(QString::fromLatin1(AName));
  c->Bind(ASource, QString::fromLatin1(AField));
  return c;
}

inline void Row(QFormLayout *AForm, const QString &ALabel, QWidget *AEditor)
{
  auto *l = new QLabel(ALabel);
  l->setBuddy(AEditor);
  AForm->addRow(l, AEditor);
}

// Labelled rows in the order given.
inline void Rows(QFormLayout *AForm, std::initializer_list<std::pair<QString, QWidget *>> ARows)
{
  for (const auto &[label, editor] : ARows)
    Row(AForm, label, editor);
}

// A small button beside an editor: its text, its hint.
inline QToolButton *Gomb(QWidget *AParent, const char *AName, const QString &AText, const QString &AHint)
{
  return RegisterEditorButton(AParent, AName, AText, AHint);
}

// An editor with its buttons in one row; the row passes the focus to the editor.
inline QWidget *WithButtons(QWidget *AEditor, std::initializer_list<QToolButton *> AButtons)
{
  return RegisterEditorRow(AEditor, AButtons);
}

// F2 in an editor that has a picker button presses that button; true when the key was one of
// those (and is then consumed).
inline bool F2Gomb(QObject *AObject, QEvent *AEvent, std::initializer_list<std::pair<QObject *, QAbstractButton *>> AGombok)
{
  return PressEditorButton(AObject, AEvent, Qt::Key_F2, AGombok);
}

inline bool IsTrue(const zef::TzefDataSet &ADS, const char *AField)
{
  const zef::TzefField *f = ADS.FindField(QString::fromLatin1(AField));
  return f && !f->IsNull() && f->AsInteger() == 1;
}

inline int IntOf(const zef::TzefDataSet &ADS, const char *AField)
{
  const zef::TzefField *f = ADS.FindField(QString::fromLatin1(AField));
  return f && !f->IsNull() ? f->AsInteger() : 0;
}

// Runs AAction; a refusal of the program is told through the module's dialogs (a silent
// abort is not), and false comes back.
template <class F>
bool Guarded(Tdm_SZAMLA &ADm, F AAction)
{
  try {
    AAction();
    return true;
  } catch (const zef::EAbort &) {
    return false;
  } catch (const zef::Exception &e) {
    ADm.Dialogs.Message(e.Message());
    return false;
  }
}

} // namespace szamladialog
