/*
 * Lets the user pick a ledger account and writes the choice to a dataset field or a line edit. The
 * SelectFrom overloads supply the default and the target, SelectValue runs the list, and
 * PrepareSelect settles the business year and the starting row before it opens. The year travels
 * through static members, so it has to be set before the pick starts.
 */
#include "common_szamlatukor.h"

#include "dm_szamlatukor.h"

#include "shell/shellsql.h"

#include "zef/database/szamlatukorcache.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlcommonparams.h"

#include <QLineEdit>

using zef::Variant;

Variant TCommon_Szamlatukor::NextUzletiEvID = Variant::Null();

std::function<bool(int, const QString &, int &)> TCommon_Szamlatukor::SameOrParentID =
    [](int AUzletiEvID, const QString &AFkvsz, int &AID) {
      // AID is written even when nothing is found, so callers must go by the result.
      std::int32_t id = 0;
      const bool found = SzamlatukorSameOrParentCache().ExistsID(AUzletiEvID, AFkvsz, id);
      AID = id;
      return found;
    };

namespace {
bool isBlank(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty(); }

// Resets the one-pick year however the pick ends.
struct TResetNextYear
{
  ~TResetNextYear() { TCommon_Szamlatukor::NextUzletiEvID = Variant::Null(); }
};
} // namespace

bool TCommon_Szamlatukor::PrepareSelect(TKnowSelectorForm AForm, Variant &ADefault)
{
  // Declared ahead of the first return, so a refused kind clears the preset year as well and it
  // cannot reach a later pick.
  TResetNextYear reset;
  if (!TCommon_Selector::CanSelectFrom(AForm))
    return false;
  // A year already on the data module wins, then the preset of this class, then the current year.
  if (isBlank(Tdm_SZAMLATUKOR::NextUzletiEvID)) {
    if (!isBlank(NextUzletiEvID))
      Tdm_SZAMLATUKOR::NextUzletiEvID = NextUzletiEvID;
    else
      Tdm_SZAMLATUKOR::NextUzletiEvID = ShellCommonParams().GetParamValue(QStringLiteral("CURRENT_UZLETIEV_ID"));
  }
  if (isBlank(ADefault))
    ADefault = Variant::Null();
  // Only text is translated; a numeric default passes as it is. With 311 in the chart but not
  // 3111, typing "3111" starts on 311.
  if (AForm == TKnowSelectorForm::ksfFokonyviszam && !ADefault.IsNull() && Variant::IsStrType(ADefault.Type())) {
    const QString text = ADefault.AsString();
    int id = 0;
    if (text == QStringLiteral("0") || isBlank(Tdm_SZAMLATUKOR::NextUzletiEvID) ||
        !SameOrParentID(Tdm_SZAMLATUKOR::NextUzletiEvID.AsInteger(), text, id))
      ADefault = Variant::Null();
    else
      ADefault = Variant(id);
  }
  return true;
}

bool TCommon_Szamlatukor::SelectValue(TKnowSelectorForm AForm, Variant &AValue, const Variant &ADefaultSelection)
{
  Variant def = ADefaultSelection;
  if (!PrepareSelect(AForm, def))
    return false;
  bool modified = false;
  return TCommon_Selector::SelectForm<Variant>(TKnowSelectorForm::ksfFokonyviszam, false, AValue, modified, def);
}

bool TCommon_Szamlatukor::SelectFrom(TKnowSelectorForm AForm, zef::TzefField &AField, TAutoEditMode AAutoEditMode,
                                     bool AUseFieldValueForDefaultSelection)
{
  return SelectFrom(AForm, AField, AUseFieldValueForDefaultSelection ? AField.Value() : Variant::Null(),
                    AAutoEditMode);
}

bool TCommon_Szamlatukor::SelectFrom(TKnowSelectorForm AForm, zef::TzefField &AField,
                                     const Variant &ADefaultSelection, TAutoEditMode AAutoEditMode)
{
  Variant value;
  if (!SelectValue(AForm, value, ADefaultSelection))
    return false;
  // Reached after a completed pick only, so a cancel leaves the field untouched.
  TCommon_Selector::WritePicked(AField, AAutoEditMode, value);
  return true;
}

bool TCommon_Szamlatukor::SelectFrom(TKnowSelectorForm AForm, QLineEdit *AEdit)
{
  Variant value;
  const Variant def = AEdit->text().isEmpty() ? Variant::Null() : Variant(AEdit->text());
  if (!SelectValue(AForm, value, def))
    return false;
  AEdit->setText(value.AsString());
  return true;
}

bool TCommon_Szamlatukor::SelectFrom(TKnowSelectorForm AForm, QLineEdit *AEdit, int AUzletiEvID)
{
  // Must come before the call, which would otherwise fall back to the preset or current year.
  Tdm_SZAMLATUKOR::NextUzletiEvID = Variant(AUzletiEvID);
  return SelectFrom(AForm, AEdit);
}
