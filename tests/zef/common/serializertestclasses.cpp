/*
 * Describes the sample settings classes to the run-time type information, so that their members
 * can be reached by name when settings are stored and loaded. The enumerations and the set are
 * defined first; after them, each class or record block passes its fields to b as a quoted name
 * with a member pointer. A block lists only the members its own class declares, so FBaseValue
 * appears under TSettingsBase and not again under TSettings.
 */
#include "serializertestclasses.h"

namespace sertest {

// The names stand in the order of the enumerators in the header and carry no values, so a change
// to one list needs the same change in the other.
ZEF_DEFINE_ENUM(TWindowState, "zef.ui.base", "wsNormal", "wsMinimized", "wsMaximized")
ZEF_DEFINE_ENUM(TFontStyle, "sertest", "fsBold", "fsItalic", "fsUnderline")
ZEF_DEFINE_SET(TFontStyles, TFontStyle, "sertest")
ZEF_RTTI_DEFINE_CLASS(TzefuiModuleParameters, "zef.ui.base")
{
  b.Field(QStringLiteral("FLoaded"), &Self::FLoaded);
  b.Field(QStringLiteral("FWidth"), &Self::FWidth);
  b.Field(QStringLiteral("FWindowState"), &Self::FWindowState);
  b.Field(QStringLiteral("FTop"), &Self::FTop);
  b.Field(QStringLiteral("FHeight"), &Self::FHeight);
  b.Field(QStringLiteral("FLeft"), &Self::FLeft);
}

ZEF_RTTI_DEFINE_RECORD(TLimits, "sertest")
{
  b.Field(QStringLiteral("FMin"), &Self::FMin);
  b.Field(QStringLiteral("FLabel"), &Self::FLabel);
}

ZEF_RTTI_DEFINE_CLASS(TColumn, "sertest")
{
  b.Field(QStringLiteral("FCaption"), &Self::FCaption);
  b.Field(QStringLiteral("FWidth"), &Self::FWidth);
}

// The body is empty because TColumns declares no fields; its constructor already names TColumn as
// the item type.
ZEF_RTTI_DEFINE_CLASS(TColumns, "sertest") {}
ZEF_RTTI_DEFINE_CLASS(TNode, "sertest")
{
  b.Field(QStringLiteral("FName"), &Self::FName);
  b.Field(QStringLiteral("FChild"), &Self::FChild);
  // FOwner and FLink are raw pointers that refer to nodes without owning them, unlike the
  // unique_ptr FChild.
  b.Field(QStringLiteral("FOwner"), &Self::FOwner);
  b.Field(QStringLiteral("FLink"), &Self::FLink);
}

ZEF_RTTI_DEFINE_CLASS(TSettingsBase, "sertest")
{
  b.Field(QStringLiteral("FBaseValue"), &Self::FBaseValue);
}

ZEF_RTTI_DEFINE_CLASS(TSettings, "sertest")
{
  b.Field(QStringLiteral("FCaption"), &Self::FCaption);
  b.Field(QStringLiteral("FBig"), &Self::FBig);
  b.Field(QStringLiteral("FRatio"), &Self::FRatio);
  b.Field(QStringLiteral("FAmount"), &Self::FAmount);
  b.Field(QStringLiteral("FStamp"), &Self::FStamp);
  b.Field(QStringLiteral("FDay"), &Self::FDay);
  b.Field(QStringLiteral("FClock"), &Self::FClock);
  b.Field(QStringLiteral("FStyles"), &Self::FStyles);
  b.Field(QStringLiteral("FCount"), &Self::FCount);
  b.Field(QStringLiteral("FLimitA"), &Self::FLimitA);
  b.Field(QStringLiteral("FLimitB"), &Self::FLimitB);
  b.Field(QStringLiteral("FList"), &Self::FList);
  b.Field(QStringLiteral("FFixed"), &Self::FFixed);
  b.Field(QStringLiteral("FSecret"), &Self::FSecret).Attr<NonSerialized>();
  b.Field(QStringLiteral("FListed"), &Self::FListed);
  b.Field(QStringLiteral("FAliased"), &Self::FAliased).Attr<ElementAttribute>(QStringLiteral("Alias"));
  // The visibility is passed explicitly because the C++ member is public.
  b.Field(QStringLiteral("FProtected"), &Self::FProtected, TMemberVisibility::mvProtected);
  b.Field(QStringLiteral("FRoot"), &Self::FRoot);
  b.Field(QStringLiteral("FMissing"), &Self::FMissing);
  b.Field(QStringLiteral("FColumns"), &Self::FColumns);
}

} // namespace sertest
