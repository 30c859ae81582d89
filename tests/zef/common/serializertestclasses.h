#pragma once

// Settings classes with every kind of member the XML settings format stores: values,
// enumerations and sets, records, arrays, owned objects and references, collections.
// The serializer's tests and its fuzz target both read and write them.

#include "zef/common/collection.h"
#include "zef/common/nullable.h"
#include "zef/common/serializer.h"
#include "zef/common/serializerattr.h"

namespace sertest {

using namespace zef;

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
ZEF_DECLARE_ENUM(TWindowState)

enum class TFontStyle { fsBold, fsItalic, fsUnderline };
ZEF_DECLARE_ENUM(TFontStyle)
ZEF_DECLARE_SET(TFontStyles, TFontStyle)

// The window parameters as the window framework stores them.
class TzefuiModuleParameters : public TObject
{
  ZEF_RTTI_CLASS(TzefuiModuleParameters, TObject)
public:
  bool FLoaded = false;
  int32_t FWidth = 0;
  TWindowState FWindowState = TWindowState::wsNormal;
  int32_t FTop = 0;
  int32_t FHeight = 0;
  int32_t FLeft = 0;
};

struct TLimits
{
  ZEF_RTTI_RECORD(TLimits)
  int32_t FMin = 0;
  QString FLabel;
};

class TColumn : public TCollectionItem
{
  ZEF_RTTI_CLASS(TColumn, TCollectionItem)
public:
  QString FCaption;
  int32_t FWidth = 0;
};

class TColumns : public TCollection
{
  ZEF_RTTI_CLASS(TColumns, TCollection)
public:
  TColumns() : TCollection(TColumn::StaticTypeInfo()) {}
};

class TNode : public TObject
{
  ZEF_RTTI_CLASS(TNode, TObject)
public:
  QString FName;
  std::unique_ptr<TNode> FChild;
  TNode *FOwner = nullptr; // back reference
  TNode *FLink = nullptr;
};

class TSettingsBase : public TObject
{
  ZEF_RTTI_CLASS(TSettingsBase, TObject)
public:
  int32_t FBaseValue = 0;
};

class TSettings : public TSettingsBase
{
  ZEF_RTTI_CLASS(TSettings, TSettingsBase)
public:
  QString FCaption;
  int64_t FBig = 0;
  double FRatio = 0;
  Currency FAmount;
  TDateTime FStamp;
  TDate FDay;
  TTime FClock;
  TFontStyles FStyles;
  Nullable<int32_t> FCount;
  TLimits FLimitA;
  TLimits FLimitB;
  std::vector<int32_t> FList;
  std::array<int32_t, 3> FFixed{};
  int32_t FSecret = 0;   // NonSerialized
  int32_t FListed = 0;   // excluded at start-up
  int32_t FAliased = 0;  // written as "Alias"
  int32_t FProtected = 0;
  std::unique_ptr<TNode> FRoot;
  std::unique_ptr<TNode> FMissing;
  std::unique_ptr<TColumns> FColumns = std::make_unique<TColumns>();
};

} // namespace sertest
