/*
 * Lets code that holds only a type description or a dynamic value recognise nullables and read or
 * write them without knowing T. Reading and writing both pass hasNullableShape first, then reach
 * the fields by position: field 0 is the value, field 1 the text marker. During static
 * initialisation the type info of a fixed set of instances is built as well.
 */
#include "nullable.h"

namespace zef {

bool IsNullableTypeInfo(const TTypeInfo *type)
{
  return type && type->Kind == TTypeKind::tkRecord && type->Name.toUpper().startsWith(QStringLiteral("NULLABLE"));
}

const TTypeInfo *GetUnderlyingType(const TTypeInfo *type)
{
  // The name test says nothing about the fields, so the field list must be known to be non-empty
  // before front() is read.
  if (!IsNullableTypeInfo(type) || !type->Struct || type->Struct->Fields.empty())
    return nullptr;
  return type->Struct->Fields.front().FieldType;
}

bool IsNullableType(const TTypeInfo *type)
{
  return type && type->Kind == TTypeKind::tkRecord && type->QualifiedName().contains(QStringLiteral("Nullable"));
}

// Stricter than the name test: the accessors below index Fields[1] and treat it as text, so a
// second field of a text type must exist.
static bool hasNullableShape(const TTypeInfo *t)
{
  return IsNullableTypeInfo(t) && t->Struct && t->Struct->Fields.size() >= 2 &&
         t->Struct->Fields[1].FieldType && t->Struct->Fields[1].FieldType->IsText();
}

TValue GetNullableValue(const TValue &value)
{
  const TTypeInfo *t = value.TypeInfo();
  if (!hasNullableShape(t))
    ZEF_RAISE(EZEFRttiException, QStringLiteral("Value does not contain a nullable value."));
  void *data = const_cast<void *>(value.GetReferenceToRawData());
  const TRttiField &valueField = t->Struct->Fields[0];
  const TRttiField &marker = t->Struct->Fields[1];
  // Any non-empty marker counts as a present value for a reflective reader.
  if (marker.FieldType->GetText(marker.Address(data)).isEmpty())
    return TValue();
  return TValue::Make(valueField.Address(data), valueField.FieldType);
}

bool TryGetNullableValue(const TValue &value, TValue &content)
{
  // A null nullable gives true with an empty content; false means that reading raised, for example
  // because the value is no nullable at all.
  try {
    content = GetNullableValue(value);
    return true;
  } catch (const Exception &) {
    content = TValue();
    return false;
  }
}

void SetNullableValue(TValue &nullableValue, const TValue &content)
{
  const TTypeInfo *t = nullableValue.TypeInfo();
  if (!hasNullableShape(t))
    ZEF_RAISE(EZEFRttiException, QStringLiteral("Value does not contain a nullable value."));
  const TRttiField &valueField = t->Struct->Fields[0];
  const TRttiField &marker = t->Struct->Fields[1];
  // The cast comes before any write, so a content that cannot be cast raises with the nullable
  // unchanged.
  const TValue cast = content.Cast(valueField.FieldType);
  void *data = nullableValue.GetReferenceToRawData();
  valueField.FieldType->Assign(valueField.Address(data), cast.GetReferenceToRawData());
  // "I" is the marker that Nullable::GetIsNull compares with. Unlike Nullable::SetValue, this path
  // leaves FModified alone.
  marker.FieldType->SetText(marker.Address(data), content.IsEmpty() ? QString() : QStringLiteral("I"));
}

// Every instance the program uses is known to the type context from the start.
[[maybe_unused]] static const bool nullablesRegistered = [] {
  Nullable<int32_t>::StaticTypeInfo();
  Nullable<int8_t>::StaticTypeInfo();
  Nullable<int16_t>::StaticTypeInfo();
  Nullable<uint16_t>::StaticTypeInfo();
  Nullable<uint8_t>::StaticTypeInfo();
  Nullable<uint32_t>::StaticTypeInfo();
  Nullable<TColor>::StaticTypeInfo();
  Nullable<int64_t>::StaticTypeInfo();
  Nullable<uint64_t>::StaticTypeInfo();
  Nullable<float>::StaticTypeInfo();
  Nullable<double>::StaticTypeInfo();
  Nullable<long double>::StaticTypeInfo();
  Nullable<Currency>::StaticTypeInfo();
  Nullable<TDate>::StaticTypeInfo();
  Nullable<TDateTime>::StaticTypeInfo();
  Nullable<TTime>::StaticTypeInfo();
  Nullable<bool>::StaticTypeInfo();
  Nullable<QString>::StaticTypeInfo();
  Nullable<QByteArray>::StaticTypeInfo();
  Nullable<WideString>::StaticTypeInfo();
  Nullable<TGUID>::StaticTypeInfo();
  return true;
}();

} // namespace zef
