// The XML settings format, plain and in its compressed container, read into an object
// whose members cover the kinds the format stores (values, sets, records, arrays, owned
// objects and references, collections), and as a new object of the stored class.
#include "fuzzinput.h"
#include "zef/common/collection.h"
#include "zef/common/nullable.h"
#include "zef/common/serializerxml.h"

using namespace zef;

namespace fuzzxml {

enum class TStyle { stPlain, stBold, stItalic };
ZEF_DECLARE_ENUM(TStyle)
ZEF_DEFINE_ENUM(TStyle, "fuzzxml", "stPlain", "stBold", "stItalic")
ZEF_DECLARE_SET(TStyles, TStyle)
ZEF_DEFINE_SET(TStyles, TStyle, "fuzzxml")

struct TLimits
{
  ZEF_RTTI_RECORD(TLimits)
  int32_t FMin = 0;
  QString FLabel;
};
ZEF_RTTI_DEFINE_RECORD(TLimits, "fuzzxml")
{
  b.Field(QStringLiteral("FMin"), &Self::FMin);
  b.Field(QStringLiteral("FLabel"), &Self::FLabel);
}

class TColumn : public TCollectionItem
{
  ZEF_RTTI_CLASS(TColumn, TCollectionItem)
public:
  QString FCaption;
  int32_t FWidth = 0;
};
ZEF_RTTI_DEFINE_CLASS(TColumn, "fuzzxml")
{
  b.Field(QStringLiteral("FCaption"), &Self::FCaption);
  b.Field(QStringLiteral("FWidth"), &Self::FWidth);
}

class TColumns : public TCollection
{
  ZEF_RTTI_CLASS(TColumns, TCollection)
public:
  TColumns() : TCollection(TColumn::StaticTypeInfo()) {}
};
ZEF_RTTI_DEFINE_CLASS(TColumns, "fuzzxml") {}

class TNode : public TObject
{
  ZEF_RTTI_CLASS(TNode, TObject)
public:
  QString FName;
  std::unique_ptr<TNode> FChild;
  TNode *FLink = nullptr;
};
ZEF_RTTI_DEFINE_CLASS(TNode, "fuzzxml")
{
  b.Field(QStringLiteral("FName"), &Self::FName);
  b.Field(QStringLiteral("FChild"), &Self::FChild);
  b.Field(QStringLiteral("FLink"), &Self::FLink);
}

class TSettings : public TObject
{
  ZEF_RTTI_CLASS(TSettings, TObject)
public:
  QString FCaption;
  int64_t FBig = 0;
  double FRatio = 0;
  Currency FAmount;
  TDateTime FStamp;
  TStyle FStyle = TStyle::stPlain;
  TStyles FStyles;
  Nullable<int32_t> FCount;
  TLimits FLimit;
  std::vector<int32_t> FList;
  std::array<int32_t, 3> FFixed{};
  std::unique_ptr<TNode> FRoot;
  std::unique_ptr<TColumns> FColumns = std::make_unique<TColumns>();
};
ZEF_RTTI_DEFINE_CLASS(TSettings, "fuzzxml")
{
  b.Field(QStringLiteral("FCaption"), &Self::FCaption);
  b.Field(QStringLiteral("FBig"), &Self::FBig);
  b.Field(QStringLiteral("FRatio"), &Self::FRatio);
  b.Field(QStringLiteral("FAmount"), &Self::FAmount);
  b.Field(QStringLiteral("FStamp"), &Self::FStamp);
  b.Field(QStringLiteral("FStyle"), &Self::FStyle);
  b.Field(QStringLiteral("FStyles"), &Self::FStyles);
  b.Field(QStringLiteral("FCount"), &Self::FCount);
  b.Field(QStringLiteral("FLimit"), &Self::FLimit);
  b.Field(QStringLiteral("FList"), &Self::FList);
  b.Field(QStringLiteral("FFixed"), &Self::FFixed);
  b.Field(QStringLiteral("FRoot"), &Self::FRoot);
  b.Field(QStringLiteral("FColumns"), &Self::FColumns);
}

} // namespace fuzzxml

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  using namespace orvena::fuzz;
  if (size == 0)
    return 0;
  // The first byte chooses: the bytes as they are, or inside the container (so the
  // fuzzer reaches the document behind a valid zlib stream too).
  QByteArray bytes = Bytes(data + 1, size - 1);
  if (data[0] & 1)
    bytes = ZefzCompress(bytes);
  TzefSerializerXML s;
  fuzzxml::TSettings target;
  Refusable([&] { s.DeserializeFromBytes(&target, bytes); });
  Refusable([&] { (void)s.DeserializeNewFromBytes(bytes, fuzzxml::TSettings::StaticTypeInfo()); });
  // what was read can be written again
  Refusable([&] { (void)s.SerializeToBytes(&target); });
  return 0;
}
