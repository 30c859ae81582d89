/*
 * Sends a request to fill one field to the selector of the matching register, and builds the
 * editor rows whose buttons can start such a request. The picker is one shared, replaceable
 * function object. The key handler turns a key press in an editor into a click on the button
 * paired with it, so keyboard and mouse run the same slots.
 */
#include "registerpickers.h"

#include "chart/common_szamlatukor.h"
#include "firms/dm_gyujtokod.h"
#include "products/dm_besorolasirend.h"

#include "common/common_selector.h"
#include "zef/database/zeffield.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>

TRegisterFieldPicker &RegisterFieldPicker()
{
  // The static is built on the first call and handed out by reference, so assigning to the result
  // replaces the picker for later callers too.
  static TRegisterFieldPicker picker = [](QWidget *, TKnowSelectorForm AForm, zef::TzefField &AField, int ATipus) {
    switch (AForm) {
    case TKnowSelectorForm::ksfGyujtokod:
      return Tdm_GYUJTOKOD::SelectFrom_GYUJTOKOD(AField, ATipus);
    case TKnowSelectorForm::ksfBesorolasirend:
      return Tdm_BESOROLASIREND::SelectFrom_BESOROLASIREND(AField, true);
    case TKnowSelectorForm::ksfBesorolasirendID:
      return Tdm_BESOROLASIREND::SelectFrom_BESOROLASIREND(AField, false);
    default: {
      // The typed account, when it is one of the year, is where the account picker starts.
      const QString typed = AField.IsNull() ? QString() : AField.AsString().trimmed();
      return TCommon_Szamlatukor::SelectFrom(AForm, AField, typed.isEmpty() ? zef::Variant::Null() : zef::Variant(typed),
                                             TAutoEditMode::aeEdit);
    }
    }
  };
  return picker;
}

QToolButton *RegisterEditorButton(QWidget *AParent, const char *AName, const QString &AText, const QString &AHint)
{
  auto *b = new QToolButton(AParent);
  b->setObjectName(QString::fromLatin1(AName));
  b->setText(AText);
  b->setToolTip(AHint);
  // A click leaves the focus in the editor, so the user can go on typing there.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QWidget *RegisterEditorRow(QWidget *AEditor, std::initializer_list<QToolButton *> AButtons)
{
  // The editor's parent has to be read here, because adding the editor to the layout below makes
  // the row its parent.
  auto *w = new QWidget(AEditor->parentWidget());
  auto *l = new QHBoxLayout(w);
  l->setContentsMargins(0, 0, 0, 0);
  l->setSpacing(2);
  l->addWidget(AEditor, 1);
  for (QToolButton *b : AButtons)
    l->addWidget(b);
  w->setFocusProxy(AEditor);
  w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); // a row as high as its editor
  return w;
}

bool PressEditorButton(QObject *AObject, QEvent *AEvent, int AKey,
                       std::initializer_list<std::pair<QObject *, QAbstractButton *>> AButtons)
{
  if (AEvent->type() != QEvent::KeyPress)
    return false;
  const auto *k = static_cast<const QKeyEvent *>(AEvent);
  if (k->key() != AKey || k->modifiers() != Qt::NoModifier)
    return false;
  for (const auto &[editor, button] : AButtons)
    if (AObject == editor) {
      // A disabled button still uses up the key, so Del does not fall through to the editor and
      // delete a character.
      if (button->isEnabled())
        button->click();
      return true;
    }
  return false;
}
