#pragma once
// The account picker every account field and editor opens: the chart-of-accounts list
// in selection mode, positioned on the typed account or its nearest parent.
#include "common/common_selector.h"

#include "zef/common/variant.h"

class QLineEdit;

namespace zef {
class TzefField;
}

class TCommon_Szamlatukor
{
public:
  TCommon_Szamlatukor() = delete;

  // The business year of the next pick (Null: the current one); reset by every pick.
  static zef::Variant NextUzletiEvID;

  static bool SelectFrom(TKnowSelectorForm AForm, zef::TzefField &AField, TAutoEditMode AAutoEditMode,
                         bool AUseFieldValueForDefaultSelection);
  static bool SelectFrom(TKnowSelectorForm AForm, zef::TzefField &AField, const zef::Variant &ADefaultSelection,
                         TAutoEditMode AAutoEditMode);
  static bool SelectFrom(TKnowSelectorForm AForm, QLineEdit *AEdit);
  static bool SelectFrom(TKnowSelectorForm AForm, QLineEdit *AEdit, int AUzletiEvID);
  // The pick itself: true and the chosen account number in AValue.
  static bool SelectValue(TKnowSelectorForm AForm, zef::Variant &AValue, const zef::Variant &ADefaultSelection);

  // Settles the year of the picker's data module and turns a typed account number into
  // the key of that account or its nearest parent ("0" and unknown numbers: Null).
  // False (nothing opens) when the kind cannot be picked.
  static bool PrepareSelect(TKnowSelectorForm AForm, zef::Variant &ADefault);

  // Where a key of the account or its nearest parent comes from (the same-or-parent
  // cache by default); replaceable for tests.
  static std::function<bool(int AUzletiEvID, const QString &AFkvsz, int &AID)> SameOrParentID;
};
