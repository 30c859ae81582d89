#include "registerpickers.h"

#include "chart/common_szamlatukor.h"
#include "firms/dm_gyujtokod.h"
#include "products/dm_besorolasirend.h"

#include "common/common_selector.h"
#include "zef/database/zeffield.h"

#include <QAbstractButton>
#include <QKeyEvent>

TRegisterFieldPicker &RegisterFieldPicker()
{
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
      if (button->isEnabled())
        button->click();
      return true;
    }
  return false;
}
