/*
 * Walks objects through their runtime type information and stores or restores their fields,
 * leaving the concrete format to the Begin, End, WriteValue and ReadValue operations it calls.
 * Writing runs from Serialize through WriteObject and WriteFields to WriteData, and reading
 * mirrors that path down to ReadSimple. One counter numbers objects, collections, records and
 * dynamic arrays, and the stores link those numbers to instances so that shared or circular
 * references are written once. The current member name or index is shared state that must be set
 * before each value is handled. Reading keeps going past bad members and collects warnings.
 */
#include "serializer.h"

#include "collection.h"
#include "rttihelper.h"
#include "serializerattr.h"

#include <QtGlobal>
#include <cmath>
#include <mutex>

namespace zef {

// ---- TzefObjectStore ----------------------------------------------------------------

void TzefObjectStore::AddValue(const void *AObject, int AID) { FItems.push_back({AObject, AID}); }

// Keeps one entry per ID: a repeated ID redirects the existing entry to the new object, so later
// references resolve to the latest one.
void TzefObjectStore::AddOrSetValue(const void *AObject, int AID)
{
  for (TPair &p : FItems)
    if (p.ID == AID) {
      p.Object = AObject;
      return;
    }
  AddValue(AObject, AID);
}

// Matches by address, not by content, so two equal but separate objects keep separate IDs. AID is
// untouched when nothing is found.
bool TzefObjectStore::GetID(const void *AObject, int &AID) const
{
  for (const TPair &p : FItems)
    if (p.Object == AObject) {
      AID = p.ID;
      return true;
    }
  return false;
}

// Unlike GetID, this sets its output to null when the search fails.
bool TzefObjectStore::TryGetValue(int AID, const void *&AFoundValue) const
{
  for (const TPair &p : FItems)
    if (p.ID == AID) {
      AFoundValue = p.Object;
      return true;
    }
  AFoundValue = nullptr;
  return false;
}

// ---- Process-wide defaults ----------------------------------------------------------

namespace {

TFormatSettings defaultFormatSettings()
{
  // Stored files must not depend on the locale.
  TFormatSettings fs = TFormatSettings::Invariant();
  // Reading parses with the same settings that writing formats with, so files written under one
  // set of separators need that set to be read back.
  fs.DateSeparator = u'-';
  fs.TimeSeparator = u':';
  fs.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
  // In these patterns nn means minutes, because mm is taken by the month.
  fs.LongDateFormat = QStringLiteral("yyyy-mm-dd hh:nn:ss");
  fs.ShortTimeFormat = QStringLiteral("hh:nn");
  fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
  fs.ThousandSeparator = u' ';
  fs.DecimalSeparator = u'.';
  return fs;
}

// Entries are upper-case CLASS.FIELD keys, the form that IsSerializable builds for its lookup.
// Being a function-local static, the list exists before its first use whatever the order of static
// initialisation.
QStringList &nonSerializable()
{
  static QStringList list{QStringLiteral("TCUSTOMTOUCHMANAGER.FSTANDARDGESTURES")};
  return list;
}

constexpr double NullDate = -700000.0; // what the date editors show as empty

// The three types share the float kind, so only the identity of the type descriptor tells them
// apart.
bool isDateType(const TTypeInfo *t) { return t == TypeInfo<TDate>(); }
bool isTimeType(const TTypeInfo *t) { return t == TypeInfo<TTime>(); }
bool isDateTimeType(const TTypeInfo *t) { return t == TypeInfo<TDateTime>(); }

// Runs the End operation however the block is left, so the format stays in step.
template <class F>
struct Finally
{
  // Create the guard after the Begin call has returned. If Begin itself throws, no matching End
  // must run.
  F f;
  ~Finally() { f(); }
};
// Lets the compiler deduce F from a lambda in a braced initialiser, which C++17 does not do for an
// aggregate by itself.
template <class F>
Finally(F) -> Finally<F>;

} // namespace

// Describes the place an object is read into, so ReadClass and ReadCollection need not know
// whether it is a root, a field or a collection item. Current is filled in place when set;
// otherwise a new instance can arrive only through Adopt.
struct TzefSerializer::TObjectSlot
{
  TObject *Current = nullptr;
  const TTypeInfo *Declared = nullptr;
  std::function<bool(std::unique_ptr<TObject> &)> Adopt; // empty: cannot own a new instance
  // Must be set in each slot, because the readers call it without a check when they meet a
  // reference.
  std::function<bool(TObject *)> SetReference;
};

TzefSerializer::TzefSerializer() : FormatSettings(defaultFormatSettings())
{
  // All four visibilities are on by default, so private fields are stored too. Removing one
  // affects reading as well as writing.
  EnabledVisiblities = {TMemberVisibility::mvPrivate, TMemberVisibility::mvProtected, TMemberVisibility::mvPublic,
                        TMemberVisibility::mvPublished};
}

TzefSerializer::~TzefSerializer() = default;

// Applies to all serializers in the process and ignores case. The class must be the one the field
// names as its Parent, so giving a descendant's name does not exclude an inherited field.
void TzefSerializer::AddNonSerializable(const QString &AClassName, const QString &APropertyName)
{
  nonSerializable().append(AClassName.toUpper() + u'.' + APropertyName.toUpper());
}

// Returns a reference so that the handler can be replaced by assignment. Do not assign an empty
// function: WriteFields calls it without a test, and that call would throw. Problems found while
// reading go to FReadWarnings instead.
std::function<void(const QString &)> &TzefSerializer::FieldErrorHandler()
{
  static std::function<void(const QString &)> handler = [](const QString &text) {
    qWarning("Serializer: %s", qUtf8Printable(text));
  };
  return handler;
}

// Gives tkUnknown while array elements or collection items are handled, since these have an index
// but no field.
TTypeKind TzefSerializer::CurrentTypeKind() const
{
  return FCurrentMember && FCurrentMember->FieldType ? FCurrentMember->FieldType->Kind : TTypeKind::tkUnknown;
}

// WriteValue and ReadValue receive no name, so this state tells what is being handled. A field has
// a name and index -1; an element has no field, a blank name and an index from 0.
void TzefSerializer::SetCurrentMember(const TRttiField *AMember, const QString &AName, int AIndex)
{
  FCurrentMember = AMember;
  FCurrentMemberName = AName;
  FCurrentMemberIndex = AIndex;
}

// Nested members clear the state and do not restore the outer one, so after a nested value the
// enclosing field is no longer current.
void TzefSerializer::ClearCurrentMember() { SetCurrentMember(nullptr, QString(), -1); }

// A field is stored only if its visibility is enabled, it carries no NonSerialized attribute and
// its key is not on the exclusion list. Both directions use this test, so they agree on the set of
// fields.
bool TzefSerializer::IsSerializable(const TRttiField &AField) const
{
  if (!EnabledVisiblities.Contains(AField.Visibility))
    return false;
  if (!AttributesOf<NonSerialized>(AField.Attributes).empty())
    return false;
  const QString key = (AField.Parent ? AField.Parent->Name : QString()).toUpper() + u'.' + AField.Name.toUpper();
  return !nonSerializable().contains(key);
}

// The first ElementAttribute replaces the field name in the file. Renaming a field that has one
// keeps old files readable, while renaming a field without one changes its element.
QString TzefSerializer::ElementName(const TRttiField &AField)
{
  const auto attrs = AttributesOf<ElementAttribute>(AField.Attributes);
  return attrs.empty() ? AField.Name : attrs.front()->ElementName();
}

void TzefSerializer::Warn(const QString &AText) { FReadWarnings.append(AText); }

// ---- Writing ------------------------------------------------------------------------

void TzefSerializer::Serialize(TObject *AObject)
{
  // Identities belong to a single run. Without this reset, an address kept from an earlier run and
  // since reused by another object would be written as a reference to the old one.
  FClassStore.Clear();
  FDynArrayStore.Clear();
  FLastID = 0;
  ClearCurrentMember();
  BeginSerialize();
  WriteObject(AObject);
  EndSerialize();
}

// A null pointer always takes the class path, even for a collection field, because there is no
// instance to ask for its type.
void TzefSerializer::WriteObject(TObject *AObject)
{
  if (AObject && AObject->ClassInfo()->IsCollection)
    WriteCollection(AObject);
  else
    WriteClass(AObject);
}

void TzefSerializer::WriteClass(TObject *AObject)
{
  if (!AObject) {
    WriteNilClass();
    return;
  }
  int id = 0;
  if (FClassStore.GetID(AObject, id)) {
    WriteClassReference(id);
    return;
  }
  id = ++FLastID;
  // Registered before the fields are written so that cycles end. If object 1 owns object 2 and
  // object 2 points back, the second visit to object 1 finds its ID and writes a reference instead
  // of recursing forever.
  FClassStore.AddValue(AObject, id);
  BeginWriteClass(AObject->ClassInfo(), id);
  WriteFields(AObject, AObject->ClassInfo(), true);
  EndWriteClass();
}

void TzefSerializer::WriteCollection(TObject *AObject)
{
  int id = 0;
  if (FClassStore.GetID(AObject, id)) {
    WriteCollectionReference(id);
    return;
  }
  // If the object is flagged as a collection but is not a TCollection, it is written with no items
  // and TObject as the item class.
  auto *coll = dynamic_cast<TCollection *>(AObject);
  id = ++FLastID;
  FClassStore.AddValue(AObject, id);
  const int count = coll ? coll->Count() : 0;
  BeginWriteCollection(AObject->ClassInfo(), id, count, coll ? coll->ItemClass() : TObject::StaticTypeInfo());
  for (int i = 0; i < count; ++i) {
    SetCurrentMember(nullptr, QString(), i);
    // Items take new IDs from the same counter: a collection with ID 1 and two items holding only
    // plain values gives the items 2 and 3.
    WriteClass(coll->Items(i));
    ClearCurrentMember();
  }
  EndWriteCollection();
}

// Goes through the fields, including inherited ones, in AllFields order. With ACatchErrors a
// failing field is reported and the loop goes on to the next; without it the exception leaves the
// method.
void TzefSerializer::WriteFields(const void *AInstance, const TTypeInfo *AType, bool ACatchErrors)
{
  for (const TRttiField *f : AType->AllFields()) {
    if (!IsSerializable(*f))
      continue;
    SetCurrentMember(f, ElementName(*f), -1);
    auto write = [&] {
      // Slots other than Value hold object pointers and go through WriteObject, which handles null
      // and repeated objects. Plain values are passed on by address.
      if (f->Slot != TRttiField::TSlot::Value)
        WriteObject(f->GetObject(AInstance));
      else
        WriteData(f->Address(const_cast<void *>(AInstance)), f->FieldType);
    };
    if (ACatchErrors) {
      try {
        write();
      } catch (const std::exception &) {
        FieldErrorHandler()(AType->Name + u'.' + f->Name);
      }
    } else {
      write();
    }
    ClearCurrentMember();
  }
}

void TzefSerializer::WriteRecord(const void *AData, const TTypeInfo *AType)
{
  if (!AData || !AType) {
    WriteNilRecord();
    return;
  }
  // The record uses up a number but is not entered in a store: records are values, so nothing can
  // refer back to them.
  BeginWriteRecord(++FLastID);
  // A record's field errors reach the enclosing class, which reports them.
  WriteFields(AData, AType, false);
  EndWriteRecord();
}

// Chooses the text form by kind and recurses for arrays and records. AData points at the stored
// value itself, not at a TValue.
void TzefSerializer::WriteData(const void *AData, const TTypeInfo *AType)
{
  switch (AType->Kind) {
  case TTypeKind::tkInteger:
  case TTypeKind::tkInt64: {
    const int64_t v = AType->GetOrd(AData);
    // GetOrd returns signed bits, so an unsigned 64-bit 18446744073709551615 would be written as
    // -1 without this cast.
    WriteValue(AType, AType->Unsigned64 ? QString::number(uint64_t(v)) : QString::number(v));
    break;
  }
  case TTypeKind::tkChar:
  case TTypeKind::tkWChar:
  case TTypeKind::tkString:
  case TTypeKind::tkLString:
  case TTypeKind::tkWString:
  case TTypeKind::tkUString:
    WriteValue(AType, AType->GetText(AData));
    break;
  case TTypeKind::tkEnumeration:
    // Stored by name, so members may be reordered or renumbered without harming old files, but
    // renaming one makes its old text unreadable.
    WriteValue(AType, AType->EnumName(AType->GetOrd(AData)));
    break;
  case TTypeKind::tkFloat: {
    const long double v = AType->GetFloat(AData);
    // Dates and times are floats underneath, so the exact type selects the text form, and only the
    // remaining floats are written as numbers.
    const TDateTime dt{double(v)};
    if (isDateType(AType))
      WriteValue(AType, FormatDateTime(FormatSettings.ShortDateFormat, dt, FormatSettings));
    else if (isTimeType(AType))
      WriteValue(AType, FormatDateTime(FormatSettings.LongTimeFormat, dt, FormatSettings));
    else if (isDateTimeType(AType))
      WriteValue(AType, DateTimeToStr(dt, FormatSettings));
    else if (AType->FloatType == TFloatType::ftCurr)
      WriteValue(AType, static_cast<const Currency *>(AData)->ToString(u'.'));
    else
      WriteValue(AType, FloatToStr(v, FormatSettings));
    break;
  }
  case TTypeKind::tkSet:
    WriteValue(AType, TValue::Make(AData, AType).ToString());
    break;
  case TTypeKind::tkArray: {
    const int n = AType->ElementCount;
    BeginWriteArray(n);
    for (int i = 0; i < n; ++i) {
      SetCurrentMember(nullptr, QString(), i);
      WriteData(AType->Element(const_cast<void *>(AData), size_t(i)), AType->ElementType);
      ClearCurrentMember();
    }
    EndWriteArray();
    break;
  }
  case TTypeKind::tkDynArray: {
    const size_t n = AType->Length(AData);
    // Empty arrays are settled before the storage lookup, so they neither use an ID nor take part
    // in sharing.
    if (n == 0) {
      WriteNilDynArray();
      break;
    }
    int id = 0;
    // The storage address is the identity of the array: two fields sharing one buffer write its
    // elements once and then a reference to the first ID.
    const void *storage = AType->Storage(AData);
    if (FDynArrayStore.GetID(storage, id)) {
      WriteDynArrayReference(id);
      break;
    }
    id = ++FLastID;
    FDynArrayStore.AddValue(storage, id);
    BeginWriteDynArray(int(n), id);
    for (size_t i = 0; i < n; ++i) {
      SetCurrentMember(nullptr, QString(), int(i));
      WriteData(AType->Element(const_cast<void *>(AData), i), AType->ElementType);
      ClearCurrentMember();
    }
    EndWriteDynArray();
    break;
  }
  case TTypeKind::tkRecord:
    WriteRecord(AData, AType);
    break;
  default:
    break; // variants, interfaces, method pointers, class references, pointers: nothing
  }
}

// ---- Reading ------------------------------------------------------------------------

void TzefSerializer::Deserialize(TObject *AObject)
{
  // IDs in the file have meaning only within this read, so entries from an earlier run must not
  // resolve its references. Warnings are reset too and describe the latest read only.
  FClassStore.Clear();
  FDynArrayStore.Clear();
  FLastID = 0;
  FReadWarnings.clear();
  ClearCurrentMember();
  BeginDeserialize();
  Finally end{[this] { EndDeserialize(); }};
  TObjectSlot slot;
  slot.Current = AObject;
  slot.Declared = AObject ? AObject->ClassInfo() : TObject::StaticTypeInfo();
  // The caller owns the root, so a reference cannot replace it; the slot merely reports whether
  // the reference names the same object.
  slot.SetReference = [AObject](TObject *o) { return o == AObject; };
  ReadObject(slot);
}

std::unique_ptr<TObject> TzefSerializer::DeserializeNew(const TTypeInfo *ADeclared)
{
  FClassStore.Clear();
  FDynArrayStore.Clear();
  FLastID = 0;
  FReadWarnings.clear();
  FCreatedRoot.reset();
  ClearCurrentMember();
  BeginDeserialize();
  {
    // The inner block makes EndDeserialize run before the new root is handed out.
    Finally end{[this] { EndDeserialize(); }};
    TObjectSlot slot;
    slot.Declared = ADeclared ? ADeclared : TObject::StaticTypeInfo();
    // Ownership moves into FCreatedRoot before the fields are read, so the object under
    // construction has an owner if reading throws.
    slot.Adopt = [this](std::unique_ptr<TObject> &o) {
      FCreatedRoot = std::move(o);
      return true;
    };
    slot.SetReference = [](TObject *) { return false; };
    ReadObject(slot);
  }
  // The explicit move is needed because a member is not moved implicitly on return. The result is
  // null if no object was created.
  return std::move(FCreatedRoot);
}

// The existing instance decides the path, as in WriteObject, so a slot without one goes to
// ReadClass.
void TzefSerializer::ReadObject(TObjectSlot &ASlot)
{
  if (ASlot.Current && ASlot.Current->ClassInfo()->IsCollection)
    ReadCollection(ASlot);
  else
    ReadClass(ASlot);
}

void TzefSerializer::ReadClass(TObjectSlot &ASlot)
{
  QString className;
  int id = 0;
  const TzefReadResult res = BeginReadClass(ASlot.Declared, className, id);
  Finally end{[this] { EndReadClass(); }};
  switch (res) {
  case TzefReadResult::rrContent: {
    // An existing instance is filled in place and keeps its own class, whatever class name the
    // file gives.
    TObject *obj = ASlot.Current;
    if (!obj) {
      if (!ASlot.Adopt)
        return; // a reference the class does not own cannot receive a new instance
      const TTypeInfo *cls = ASlot.Declared;
      const TTypeInfo *named = nullptr;
      // The named class is used only if it is known and descends from the declared type. Otherwise
      // the declared class is created, so the field cannot receive an incompatible object.
      if (TzefRTTI::FindType(className, named) && named->Kind == TTypeKind::tkClass && named->InheritsFrom(ASlot.Declared))
        cls = named;
      const TRttiMethod *ctor = nullptr;
      if (cls->Struct->IsAbstract || !TryGetDefaultConstructor(cls, ctor))
        return;
      std::unique_ptr<TObject> created = ctor->Invoke({});
      // The raw pointer is taken first because Adopt may empty the unique_ptr. An object still
      // held there after a refusal is destroyed on return.
      obj = created.get();
      if (!obj || !ASlot.Adopt(created))
        return;
      ASlot.Current = obj;
    }
    // Registered before its fields are read, so that a child referring back to this object can
    // already resolve the ID.
    FClassStore.AddOrSetValue(obj, id);
    ReadFields(obj, obj->ClassInfo());
    break;
  }
  case TzefReadResult::rrReference: {
    const void *found = nullptr;
    // Only IDs already read can be found. An unknown ID leaves the slot as it is, without a
    // warning.
    if (FClassStore.TryGetValue(id, found))
      ASlot.SetReference(const_cast<TObject *>(static_cast<const TObject *>(found)));
    break;
  }
  case TzefReadResult::rrNothing:
    break; // an element saying nil does not clear an existing instance
  }
}

void TzefSerializer::ReadCollection(TObjectSlot &ASlot)
{
  QString className;
  int id = 0, count = 0;
  const TzefReadResult res = BeginReadCollection(ASlot.Declared, className, id, count);
  Finally end{[this] { EndReadCollection(); }};
  if (res == TzefReadResult::rrContent) {
    auto *coll = dynamic_cast<TCollection *>(ASlot.Current);
    if (!coll)
      return;
    // Old items are dropped only once the file has supplied content, so a nil or reference element
    // leaves the existing items in place.
    coll->Clear();
    FClassStore.AddOrSetValue(ASlot.Current, id);
    // The collection creates its own items, so each item slot has a Current and needs no Adopt. A
    // count of zero or less leaves the collection empty.
    for (int i = 0; i < count; ++i)
      coll->Add();
    for (int i = 0; i < count; ++i) {
      SetCurrentMember(nullptr, QString(), i);
      TObjectSlot item;
      item.Current = coll->Items(i);
      item.Declared = item.Current->ClassInfo();
      item.SetReference = [cur = item.Current](TObject *o) { return o == cur; };
      try {
        ReadClass(item);
      } catch (const std::exception &) {
        // affects only this item
      }
      ClearCurrentMember();
    }
  } else if (res == TzefReadResult::rrReference) {
    const void *found = nullptr;
    if (FClassStore.TryGetValue(id, found))
      ASlot.SetReference(const_cast<TObject *>(static_cast<const TObject *>(found)));
  }
}

// The type drives the loop, not the file: each serializable field asks for its own element. Errors
// are caught per field and turned into warnings, so one bad member does not stop the rest.
void TzefSerializer::ReadFields(void *AInstance, const TTypeInfo *AType)
{
  for (const TRttiField *f : AType->AllFields()) {
    if (!IsSerializable(*f))
      continue;
    SetCurrentMember(f, ElementName(*f), -1);
    try {
      if (f->Slot != TRttiField::TSlot::Value) {
        TObjectSlot slot;
        slot.Current = f->GetObject(AInstance);
        slot.Declared = f->FieldType;
        // Only an owning field may receive a new instance. For other object fields Adopt stays
        // empty, and ReadClass then fills an existing object or does nothing.
        if (f->Slot == TRttiField::TSlot::OwnedObject)
          slot.Adopt = [f, AInstance](std::unique_ptr<TObject> &o) { return f->Adopt(AInstance, o); };
        slot.SetReference = [f, AInstance](TObject *o) { return f->SetReference(AInstance, o); };
        ReadObject(slot);
      } else {
        // Read into a copy and store it back, so a failing member keeps what it had.
        TValue current = TValue::Make(f->Address(AInstance), f->FieldType);
        ReadData(current.GetReferenceToRawData(), f->FieldType);
        // Reached only if ReadData did not throw, so this is the single point where the member
        // changes.
        f->FieldType->Assign(f->Address(AInstance), current.GetReferenceToRawData());
      }
    } catch (const std::exception &e) {
      Warn(AType->Name + u'.' + f->Name + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    ClearCurrentMember();
  }
}

// Parses one text value according to the type. A null or unparsable value generally leaves AData
// alone; dates and times are the exception and store a marker when the text does not parse.
void TzefSerializer::ReadSimple(void *AData, const TTypeInfo *AType)
{
  const Variant v = ReadValue(AType);
  if (v.IsNull())
    return;
  const QString s = v.AsString();
  // Names the member in the warning, or its position when there is no field: element 3 holding the
  // text abc gives [3]: abc.
  auto unchanged = [&] {
    Warn((FCurrentMember && FCurrentMember->Parent ? FCurrentMember->Parent->Name + u'.' : QString()) +
         (FCurrentMember ? FCurrentMember->Name : QStringLiteral("[%1]").arg(FCurrentMemberIndex)) + QStringLiteral(": ") + s);
  };
  switch (AType->Kind) {
  case TTypeKind::tkInteger:
  case TTypeKind::tkInt64: {
    // Blank text means no number was given, so the old value stays without a warning. For the text
    // kinds below, blank text is a real value and is stored.
    if (s.isEmpty())
      return;
    bool ok = false;
    int64_t n = 0;
    // Unsigned text needs its own parse, since numbers above 9223372036854775807 fail in
    // toLongLong. The bits are then carried in an int64_t, as on the writing side.
    if (AType->Unsigned64) {
      const uint64_t u = s.toULongLong(&ok);
      n = int64_t(u);
    } else {
      n = s.toLongLong(&ok);
    }
    if (!ok)
      return unchanged();
    AType->SetOrd(AData, n);
    return;
  }
  case TTypeKind::tkChar:
  case TTypeKind::tkWChar:
  case TTypeKind::tkString:
  case TTypeKind::tkLString:
  case TTypeKind::tkWString:
  case TTypeKind::tkUString:
    AType->SetText(AData, s);
    return;
  case TTypeKind::tkEnumeration: {
    if (s.isEmpty())
      return;
    const int64_t ord = AType->EnumValue(s);
    if (ord < 0)
      return unchanged();
    AType->SetOrd(AData, ord);
    return;
  }
  case TTypeKind::tkFloat: {
    if (s.isEmpty())
      return;
    if (isDateType(AType) || isTimeType(AType) || isDateTimeType(AType)) {
      TDateTime d;
      bool ok = false;
      if (isDateType(AType))
        ok = TryStrToDate(s, d, FormatSettings);
      else if (isTimeType(AType))
        ok = TryStrToTime(s, d, FormatSettings);
      else
        ok = TryStrToDateTime(s, d, FormatSettings);
      // Text that is present but not a valid date or time stores NullDate and adds no warning.
      AType->SetFloat(AData, ok ? d.Value() : NullDate);
      return;
    }
    // Currency is parsed straight into its own type instead of passing through a binary float.
    if (AType->FloatType == TFloatType::ftCurr) {
      Currency c;
      if (!TryStrToCurr(s, c, FormatSettings))
        return unchanged();
      *static_cast<Currency *>(AData) = c;
      return;
    }
    long double f = 0;
    if (!TryStrToFloat(s, f, FormatSettings))
      return unchanged();
    AType->SetFloat(AData, f);
    return;
  }
  case TTypeKind::tkSet: {
    if (s.isEmpty())
      return;
    // Accepts names with or without brackets. If A has ordinal 0 and C ordinal 2, the text [A, C]
    // sets bits 1 and 4 and stores 5, while [] stores the empty set.
    QString t = s.trimmed();
    if (t.startsWith(u'['))
      t.remove(0, 1);
    if (t.endsWith(u']'))
      t.chop(1);
    uint64_t bits = 0;
    for (const QString &part : t.split(u',', Qt::SkipEmptyParts)) {
      const int64_t ord = AType->ElementType->EnumValue(part.trimmed());
      // The mask has 64 bits, so ordinals above 63 cannot be shifted in. One bad name rejects the
      // whole text, and as the mask is stored only at the end, the old set survives.
      if (ord < 0 || ord > 63)
        return unchanged();
      bits |= uint64_t(1) << ord;
    }
    AType->SetOrd(AData, int64_t(bits));
    return;
  }
  default:
    return;
  }
}

// Arrays and records are emptied before reading, so whatever the file leaves out ends up zero.
// Simple values go to ReadSimple, which keeps the old value when none is given.
void TzefSerializer::ReadData(void *AData, const TTypeInfo *AType)
{
  switch (AType->Kind) {
  case TTypeKind::tkArray: {
    const TValue zero = TValue::Make(nullptr, AType);
    AType->Assign(AData, zero.GetReferenceToRawData());
    int count = 0;
    BeginReadArray(count);
    Finally end{[this] { EndReadArray(); }};
    // The smaller count wins: for an array of 4, a file with 6 elements fills 4, and a file with 2
    // leaves the last two at zero.
    const int n = std::min(AType->ElementCount, count);
    for (int i = 0; i < n; ++i) {
      SetCurrentMember(nullptr, QString(), i);
      try {
        ReadData(AType->Element(AData, size_t(i)), AType->ElementType);
      } catch (const std::exception &) {
      }
      ClearCurrentMember();
    }
    return;
  }
  case TTypeKind::tkDynArray: {
    // Emptied before the outcome is known, so an element without content results in an empty array
    // instead of the previous one.
    AType->SetLength(AData, 0);
    int count = 0, id = 0;
    const TzefReadResult res = BeginReadDynArray(count, id);
    Finally end{[this] { EndReadDynArray(); }};
    if (res != TzefReadResult::rrContent || count <= 0)
      return;
    AType->SetLength(AData, size_t(count));
    for (int i = 0; i < count; ++i) {
      SetCurrentMember(nullptr, QString(), i);
      // A failing element does not stop the loop, so the following elements keep their positions.
      try {
        ReadData(AType->Element(AData, size_t(i)), AType->ElementType);
      } catch (const std::exception &) {
      }
      ClearCurrentMember();
    }
    return;
  }
  case TTypeKind::tkRecord: {
    const TValue zero = TValue::Make(nullptr, AType);
    AType->Assign(AData, zero.GetReferenceToRawData());
    BeginReadRecord();
    Finally end{[this] { EndReadRecord(); }};
    // Each record field handles its own errors here, so a bad field adds a warning and the
    // remaining fields are still read.
    ReadFields(AData, AType);
    return;
  }
  default:
    ReadSimple(AData, AType);
  }
}

} // namespace zef
