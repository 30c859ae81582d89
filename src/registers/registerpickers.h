#pragma once
// The pickers that write one field of a dialog's record from a register, shared by the
// product dialog and the invoice line dialog: the ledger account (starting on the typed
// account), a collection code of one kind, and a classification code (by the code itself,
// as a product keeps it, or by its row, as an invoice line keeps it). And the keys of the
// buttons beside such an editor: F2 presses the picker, Del the clearing button.
#include <QEvent>
#include <functional>
#include <initializer_list>
#include <utility>

enum class TKnowSelectorForm;
class QAbstractButton;
class QObject;
class QToolButton;
class QWidget;
namespace zef {
class TzefField;
}

// ATipus: the collection code's kind (1 work number, 2 cost centre, 3 cost bearer), unused
// by the other pickers. True when a value was chosen and written. Replaceable (tests put a
// recorder in its place).
using TRegisterFieldPicker = std::function<bool(QWidget *AParent, TKnowSelectorForm AForm, zef::TzefField &AField, int ATipus)>;
TRegisterFieldPicker &RegisterFieldPicker();

// A small button beside an editor (it takes no focus): its text and hint.
QToolButton *RegisterEditorButton(QWidget *AParent, const char *AName, const QString &AText, const QString &AHint);
// An editor with its buttons in one row; the row passes the focus to the editor.
QWidget *RegisterEditorRow(QWidget *AEditor, std::initializer_list<QToolButton *> AButtons);

// AKey (without modifiers) pressed in one of the editors clicks that editor's button (when
// enabled); true when the key was one of those and is consumed.
bool PressEditorButton(QObject *AObject, QEvent *AEvent, int AKey,
                       std::initializer_list<std::pair<QObject *, QAbstractButton *>> AButtons);
