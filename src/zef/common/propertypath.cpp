/*
 * Reads, writes and connects members of QObjects through dotted paths, matching declared names
 * without regard to case. The Variant functions share ResolvePropertyPath, which walks to the
 * object owning the last segment and also steps through collections by index.
 * SetPropertyTValueByPath follows declared properties only, and SetEventPropertyByPath finds the
 * sender through GetObjectPropertyByPath. Object properties are read and written in Variant form
 * as object names, which are looked up in the component's surroundings and, when qualified, among
 * the registered roots and the top-level windows.
 */
#include "propertypath.h"

#include <QApplication>
#include <QHash>
#include <QMetaProperty>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <vector>

namespace zef {

namespace {

// The entries are QPointers, so a root destroyed without being unregistered turns null instead of
// dangling. The list does not own its objects.
std::vector<QPointer<QObject>> &Roots()
{
  static std::vector<QPointer<QObject>> roots;
  return roots;
}

// The index runs from the base class upwards, so an inherited property wins over a later one whose
// name differs only in case. An unknown name gives an invalid property, which callers must test
// for.
QMetaProperty FindProperty(const QObject *AObject, const QString &AName)
{
  const QMetaObject *mo = AObject->metaObject();
  for (int i = 0; i < mo->propertyCount(); ++i)
    if (QString::fromLatin1(mo->property(i).name()).compare(AName, Qt::CaseInsensitive) == 0)
      return mo->property(i);
  return QMetaProperty();
}

// Looks at direct children only, whereas FindComponentIn searches the whole subtree.
QObject *ChildByName(QObject *AObject, const QString &AName)
{
  for (QObject *c : AObject->children())
    if (c->objectName().compare(AName, Qt::CaseInsensitive) == 0)
      return c;
  return nullptr;
}

// The order is declared property, dynamic property, then direct child. A declared property that
// holds no object ends the search with null, even if a child has the same name.
QObject *ObjectOfProperty(QObject *AObject, const QString &AName)
{
  QMetaProperty p = FindProperty(AObject, AName);
  if (p.isValid()) {
    const QVariant v = p.read(AObject);
    if (v.canConvert<QObject *>())
      return v.value<QObject *>();
    return nullptr;
  }
  // QObject::property compares names exactly, so dynamic properties, unlike declared ones, are
  // case-sensitive here.
  const QVariant dyn = AObject->property(AName.toLatin1().constData());
  if (dyn.isValid() && dyn.canConvert<QObject *>())
    return dyn.value<QObject *>();
  return ChildByName(AObject, AName);
}

QVariant ToQ(const Variant &v)
{
  switch (v.Type()) {
  case varBoolean: return QVariant(v.AsBoolean());
  case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: return QVariant(v.AsInteger());
  // varLongWord goes with the 64-bit types because its upper half, 3000000000 for instance, does
  // not fit an int.
  case varInt64: case varLongWord: case varUInt64: return QVariant(qlonglong(v.AsInt64()));
  case varSingle: case varDouble: case varCurrency: return QVariant(v.AsDouble());
  default: return QVariant(v.AsString());
  }
}

Variant FromQ(const QVariant &v)
{
  switch (v.typeId()) {
  case QMetaType::Bool: return Variant(v.toBool());
  case QMetaType::Int: case QMetaType::Short: case QMetaType::UInt: return Variant(int32_t(v.toInt()));
  case QMetaType::LongLong: case QMetaType::ULongLong: return Variant(int64_t(v.toLongLong()));
  case QMetaType::Double: case QMetaType::Float: return Variant(v.toDouble());
  // Lines are joined with line feeds, the separator at which SetPropertyValueByPath splits them
  // again.
  case QMetaType::QStringList: return Variant(v.toStringList().join(u'\n'));
  default:
    if (v.canConvert<QString>())
      return Variant(v.toString());
    return Variant::Null();
  }
}

QObject *FindComponentIn(QObject *AOwner, const QString &AName)
{
  // Callers pass parent() or activeWindow() directly, and either may be null.
  if (!AOwner)
    return nullptr;
  for (QObject *c : AOwner->findChildren<QObject *>())
    if (c->objectName().compare(AName, Qt::CaseInsensitive) == 0)
      return c;
  return nullptr;
}

// The handlers assigned through SetEventPropertyByPath, one per signal; a child of the
// sender, so the book-keeping goes with it.
class TzefEventBindings : public QObject
{
public:
  using QObject::QObject;
  // Keyed by the signal's method index in the sender's meta-object.
  QHash<int, QMetaObject::Connection> Connections;
};

TzefEventBindings *BindingsOf(QObject *AOwner, bool ACreate)
{
  // dynamic_cast is needed because the class has no Q_OBJECT macro, which qobject_cast requires.
  for (QObject *c : AOwner->children())
    if (auto *b = dynamic_cast<TzefEventBindings *>(c))
      return b;
  // Clearing a handler passes false here, so a sender that never had one gets no book-keeping
  // object.
  if (!ACreate)
    return nullptr;
  auto *b = new TzefEventBindings(AOwner); // owned by its parent
  b->setObjectName(QStringLiteral("zef_eventbindings"));
  return b;
}

QMetaMethod FindSignal(const QObject *AOwner, const QString &AName)
{
  const QMetaObject *mo = AOwner->metaObject();
  // "OnClicked" is first sought as it stands and then as "Clicked", which matches the signal
  // clicked. Without the prefix the second name stays empty and is skipped.
  const QString bare = AName.startsWith(QStringLiteral("On"), Qt::CaseInsensitive) ? AName.mid(2) : QString();
  for (const QString &want : {AName, bare}) {
    if (want.isEmpty())
      continue;
    for (int i = 0; i < mo->methodCount(); ++i) {
      const QMetaMethod m = mo->method(i);
      if (m.methodType() == QMetaMethod::Signal && QString::fromLatin1(m.name()).compare(want, Qt::CaseInsensitive) == 0)
        return m;
    }
  }
  return QMetaMethod();
}

// The receiver's slot or invokable of that name whose arguments fit the signal.
QMetaMethod FindHandler(const QObject *AReceiver, const QString &AName, const QMetaMethod &ASignal)
{
  const QMetaObject *mo = AReceiver->metaObject();
  // Tells the two errors apart: no method of that name, or only ones whose arguments do not fit.
  bool named = false;
  for (int i = 0; i < mo->methodCount(); ++i) {
    const QMetaMethod m = mo->method(i);
    if ((m.methodType() != QMetaMethod::Slot && m.methodType() != QMetaMethod::Method) ||
        QString::fromLatin1(m.name()).compare(AName, Qt::CaseInsensitive) != 0)
      continue;
    named = true;
    // A handler may take fewer arguments than the signal sends. If this overload does not fit, the
    // search goes on to the next.
    if (QMetaObject::checkConnectArgs(ASignal, m))
      return m;
  }
  if (named)
    ZEF_RAISE(EPropertyError, QStringLiteral("Method %1 does not fit event %2")
                                .arg(AName, QString::fromLatin1(ASignal.methodSignature())));
  ZEF_RAISE(EPropertyError, QStringLiteral("Method %1 does not exist").arg(AName));
}

// There must be one such description only: ValueForProperty recognises object values by comparing
// the type pointer with this address.
const TTypeInfo *QObjectTypeInfo()
{
  static const TTypeInfo *info = [] {
    static TTypeInfo t;
    t.Kind = TTypeKind::tkPointer;
    t.Name = QStringLiteral("QObject");
    t.UnitName = QStringLiteral("QtCore");
    FillTypeOps<QObject *>(t);
    return &t;
  }();
  return info;
}

// A dynamic value as the QVariant a property of the given type takes.
QVariant ValueForProperty(const TValue &AValue, const QMetaProperty &AProperty)
{
  const QMetaType target = AProperty.metaType();
  if (AValue.IsEmpty())
    return QVariant(target); // the zero value (nil for object properties)
  QVariant v;
  const TTypeInfo *t = AValue.TypeInfo();
  // Object values must be handled before the switch: their kind is tkPointer, which it would
  // refuse in its default branch.
  if (t == QObjectTypeInfo()) {
    QObject *o = *static_cast<QObject *const *>(AValue.GetReferenceToRawData());
    if (!(target.flags() & QMetaType::PointerToQObject))
      ZEF_RAISE(EInvalidCast, QStringLiteral("Invalid class typecast"));
    // A null object passes for any class; otherwise the object must inherit the class that the
    // property declares.
    if (o && target.metaObject() && !o->metaObject()->inherits(target.metaObject()))
      ZEF_RAISE(EInvalidCast, QStringLiteral("Invalid class typecast"));
    // Built with the property's exact pointer type, so the write needs no further conversion.
    QVariant r(target);
    *static_cast<QObject **>(r.data()) = o;
    return r;
  }
  switch (t->Kind) {
  case TTypeKind::tkEnumeration:
    if (AProperty.isEnumType() && !AProperty.isFlagType()) {
      bool ok = false;
      // Enumerations are matched by key name first, so the two sides may number their members
      // differently; the ordinal is used only when the property has no such key.
      const int e = AProperty.enumerator().keyToValue(t->EnumName(AValue.AsOrdinal()).toLatin1().constData(), &ok);
      v = ok ? QVariant(e) : QVariant(int(AValue.AsOrdinal()));
      break;
    }
    // Flag properties and properties that are not enumerations take the ordinal as a number.
    [[fallthrough]];
  case TTypeKind::tkInteger:
  case TTypeKind::tkInt64:
  case TTypeKind::tkSet:
    if (target.id() == QMetaType::Bool)
      v = QVariant(AValue.AsOrdinal() != 0);
    else
      v = QVariant(qlonglong(AValue.AsOrdinal()));
    break;
  case TTypeKind::tkChar:
  case TTypeKind::tkWChar:
    // A character becomes text only for a QString property; other targets start from its ordinal.
    v = target.id() == QMetaType::QString ? QVariant(AValue.ToString()) : QVariant(qlonglong(AValue.AsOrdinal()));
    break;
  case TTypeKind::tkFloat: v = QVariant(double(AValue.AsExtended())); break;
  case TTypeKind::tkString:
  case TTypeKind::tkLString:
  case TTypeKind::tkWString:
  case TTypeKind::tkUString: v = QVariant(AValue.AsString()); break;
  case TTypeKind::tkVariant: v = ToQ(AValue.AsType<Variant>()); break;
  default: ZEF_RAISE(EInvalidCast, QStringLiteral("Invalid class typecast"));
  }
  if (AProperty.isEnumType())
    return QVariant(v.toInt()); // QMetaProperty::write takes enumerations as int
  // A value that does not convert raises here, while SetPropertyValueByPath leaves the property
  // unchanged without an error.
  if (!v.convert(target))
    ZEF_RAISE(EInvalidCast, QStringLiteral("Invalid class typecast"));
  return v;
}

} // namespace

// The argument is never read; its type alone selects this overload.
const TTypeInfo *ZefTypeInfo(QObject **) { return QObjectTypeInfo(); }

// Passes the address of the pointer, because the type info describes a QObject * and not the
// object behind it.
TValue QObjectToValue(QObject *AObject) { return TValue::Make(&AObject, QObjectTypeInfo()); }

// Assigns the one handler kept per signal, or removes it when AMethod.Data is null. An owner that
// cannot be reached is ignored, but an unknown signal or an unfit handler raises.
void SetEventPropertyByPath(QObject *AObject, const QString &APath, const TzefEventMethod &AMethod)
{
  if (!AObject)
    return;
  // Splits at the last dot: for "a.b.OnClicked" the sender is found by "a.b".
  const int dot = APath.lastIndexOf(u'.');
  QObject *owner = dot < 0 ? AObject : GetObjectPropertyByPath(AObject, APath.left(dot));
  if (!owner)
    return;
  const QString name = APath.mid(dot + 1);
  const QMetaMethod signal = FindSignal(owner, name);
  if (!signal.isValid())
    ZEF_RAISE(EPropertyError, QStringLiteral("Property %1 does not exist").arg(name));
  // Check the new handler before the old one is let go.
  const QMetaMethod handler = AMethod.Data ? FindHandler(AMethod.Data, AMethod.Code, signal) : QMetaMethod();
  TzefEventBindings *bindings = BindingsOf(owner, AMethod.Data != nullptr);
  if (bindings) {
    const auto it = bindings->Connections.find(signal.methodIndex());
    if (it != bindings->Connections.end()) {
      // Ends only the connection made through this function; other connections to the same signal
      // stay.
      QObject::disconnect(*it);
      bindings->Connections.erase(it);
    }
  }
  // bindings cannot be null here, because a non-null Data made BindingsOf create it.
  if (AMethod.Data)
    bindings->Connections.insert(signal.methodIndex(), QObject::connect(owner, signal, AMethod.Data, handler));
}

// Handles one segment and recurses for the rest. Unknown or empty segments are ignored silently; a
// read-only target or an unfit value raises.
void SetPropertyTValueByPath(QObject *AObject, const QString &APath, const TValue &AValue)
{
  if (!AObject)
    return;
  const int dot = APath.indexOf(u'.');
  const QString name = dot < 0 ? APath : APath.left(dot);
  if (name.isEmpty())
    return;
  const QMetaProperty p = FindProperty(AObject, name);
  if (!p.isValid())
    return;
  if (dot >= 0) {
    const QVariant held = p.read(AObject);
    if (!(held.metaType().flags() & QMetaType::PointerToQObject))
      return;
    // The held object may be null; the recursive call then returns at its first check.
    SetPropertyTValueByPath(held.value<QObject *>(), APath.mid(dot + 1), AValue);
    return;
  }
  // Only the last property must be writable, since the ones on the way are just read.
  if (!p.isWritable())
    ZEF_RAISE(EPropertyError, QStringLiteral("Property %1 is read-only").arg(name));
  p.write(AObject, ValueForProperty(AValue, p));
}

// Returns the object that should own the last segment and puts that segment into APropertyName;
// whether such a property exists is left to the caller. With "Items.2.Width", where Items is a
// collection of at least three, item 2 becomes the current object and is returned with "Width".
// Null means that there is nothing left to read or write.
QObject *ResolvePropertyPath(QObject *AObject, const QString &APath, QString &APropertyName)
{
  QObject *current = AObject;
  QString rest = APath;
  while (current) {
    const int dot = rest.indexOf(u'.');
    const QString name = dot < 0 ? rest : rest.left(dot);
    if (name.isEmpty())
      return nullptr;
    if (dot < 0) {
      APropertyName = name;
      return current;
    }
    rest = rest.mid(dot + 1);
    const QString next = rest.section(u'.', 0, 0);
    QObject *nextObject = nullptr;
    // Null passes through dynamic_cast as null, so a plain or missing property simply counts as no
    // collection.
    auto *collection = dynamic_cast<IzefIndexedCollection *>(ObjectOfProperty(current, name));
    QMetaProperty listProp = FindProperty(current, name);
    if (next == QStringLiteral("-1") && listProp.isValid() && listProp.typeId() == QMetaType::QStringList) {
      // read() gives a copy, so the lengthened list must be written back. Null is returned because
      // a text line is no object to continue from; the added line stays.
      QStringList lines = listProp.read(current).toStringList();
      lines << QString();
      listProp.write(current, lines);
      return nullptr;
    }
    if (collection) {
      // A collection property: the following segment indexes it.
      QObject *holder = ObjectOfProperty(current, name);
      bool ok = false;
      const int index = next.toInt(&ok);
      // "-1" calls CollectionAdd during the walk itself, so it takes effect for a reading caller
      // too, and even when the path ends at this segment.
      if (next == QStringLiteral("-1"))
        nextObject = collection->CollectionAdd();
      else if (ok && index >= 0 && index < collection->CollectionCount())
        nextObject = collection->CollectionItem(index);
      (void)holder;
      const int dot2 = rest.indexOf(u'.');
      // A path that ends at the index names no property, so it resolves to null just like an index
      // out of range.
      if (!nextObject || dot2 < 0)
        return nullptr;
      rest = rest.mid(dot2 + 1);
      current = nextObject;
      continue;
    }
    current = ObjectOfProperty(current, name);
  }
  return nullptr;
}

Variant GetPropertyValueByPath(QObject *AComponent, const QString &APath)
{
  if (!AComponent)
    return Variant::Null();
  QString name;
  QObject *owner = ResolvePropertyPath(AComponent, APath, name);
  if (!owner)
    return Variant::Null();
  QMetaProperty p = FindProperty(owner, name);
  QVariant value;
  if (p.isValid()) {
    if (p.isEnumType()) {
      const QMetaEnum e = p.enumerator();
      const int raw = p.read(owner).toInt();
      // Flags come out as a bracketed list: keys "A|B" become "[A,B]", a form that
      // SetPropertyValueByPath reads back.
      if (p.isFlagType())
        return Variant(u'[' + QString::fromLatin1(e.valueToKeys(raw)).replace(u'|', u',') + u']');
      // valueToKey returns null for a number without a key, which gives an empty text.
      return Variant(QString::fromLatin1(e.valueToKey(raw)));
    }
    value = p.read(owner);
  } else {
    value = owner->property(name.toLatin1().constData());
    if (!value.isValid())
      return Variant::Null();
  }
  if (value.canConvert<QObject *>() && (value.metaType().flags() & QMetaType::PointerToQObject)) {
    QObject *o = value.value<QObject *>();
    // An object is represented by its name and a null object by an empty text; the setter takes
    // the same form.
    return Variant(o ? o->objectName() : QString());
  }
  return FromQ(value);
}

void SetPropertyValueByPath(QObject *AComponent, const QString &APath, const Variant &AValue)
{
  // A null value changes nothing; to clear an object property, pass an empty text.
  if (!AComponent || AValue.IsNull())
    return;
  QString name;
  QObject *owner = ResolvePropertyPath(AComponent, APath, name);
  if (!owner)
    return;
  QMetaProperty p = FindProperty(owner, name);
  // setProperty would create a dynamic property for any unknown name, hence the test that it
  // exists already.
  if (!p.isValid()) {
    // A dynamic property that the object already carries.
    if (owner->property(name.toLatin1().constData()).isValid())
      owner->setProperty(name.toLatin1().constData(), ToQ(AValue));
    return;
  }
  if (p.metaType().flags() & QMetaType::PointerToQObject) {
    const QString target = AValue.AsString();
    if (target.isEmpty()) {
      p.write(owner, QVariant::fromValue<QObject *>(nullptr));
      return;
    }
    // The name is sought in the component's window, then below its parent, then by qualified name
    // or in the active window. The first hit wins, and a name found nowhere leaves the property
    // unchanged.
    QObject *found = nullptr;
    if (auto *w = qobject_cast<QWidget *>(AComponent))
      found = FindComponentIn(w->window(), target);
    if (!found)
      found = FindComponentIn(AComponent->parent(), target);
    if (!found)
      found = FindComponentByQualifiedName(target);
    if (found) {
      QVariant v = QVariant::fromValue(found);
      // A failed convert leaves v without the pointer, so the other branch builds a new variant
      // from found.
      if (v.convert(p.metaType()))
        p.write(owner, v);
      else
        p.write(owner, QVariant::fromValue(found));
    }
    return;
  }
  if (p.isEnumType()) {
    QString text = AValue.AsString();
    // keysToValue expects keys separated by "|": "[A, B]" becomes "A|B".
    if (p.isFlagType())
      text = text.remove(u'[').remove(u']').replace(u',', u'|').remove(u' ');
    bool ok = false;
    const int v = p.isFlagType() ? p.enumerator().keysToValue(text.toLatin1().constData(), &ok)
                                 : p.enumerator().keyToValue(text.toLatin1().constData(), &ok);
    // An unknown key leaves the property as it was.
    if (ok)
      p.write(owner, v);
    return;
  }
  if (p.typeId() == QMetaType::QStringList) {
    p.write(owner, AValue.AsString().split(u'\n'));
    return;
  }
  QVariant v = ToQ(AValue);
  if (v.convert(p.metaType()))
    p.write(owner, v);
}

// Each segment must lead to an object, the last included. An empty path gives null, because split
// returns one empty segment. Collection indexes get no special treatment here, unlike in
// ResolvePropertyPath.
QObject *GetObjectPropertyByPath(QObject *AObject, const QString &APath)
{
  QObject *current = AObject;
  for (const QString &segment : APath.split(u'.')) {
    if (!current || segment.isEmpty())
      return nullptr;
    current = ObjectOfProperty(current, segment);
  }
  return current;
}

QObject *FindComponentByQualifiedName(const QString &AName)
{
  // Only the first dot separates: "Main.a.b" seeks an object named "a.b" below the owner "Main".
  const int dot = AName.indexOf(u'.');
  if (dot >= 0) {
    const QString ownerName = AName.left(dot), componentName = AName.mid(dot + 1);
    QObject *owner = nullptr;
    // Registered roots come before top-level windows, so a root hides a window of the same name.
    for (const auto &r : Roots())
      if (r && r->objectName().compare(ownerName, Qt::CaseInsensitive) == 0) {
        owner = r;
        break;
      }
    if (!owner)
      for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName().compare(ownerName, Qt::CaseInsensitive) == 0) {
          owner = w;
          break;
        }
    return owner ? FindComponentIn(owner, componentName) : nullptr;
  }
  // Without an owner part only the active window is searched; when no window is active the result
  // is null.
  return FindComponentIn(QApplication::activeWindow(), AName);
}

// Duplicates are not checked; unregistering removes every entry of the object.
void RegisterPropertyPathRoot(QObject *ARoot) { Roots().emplace_back(ARoot); }

void UnregisterPropertyPathRoot(QObject *ARoot)
{
  auto &r = Roots();
  // Entries whose object has been destroyed are swept out on the same pass.
  std::erase_if(r, [ARoot](const QPointer<QObject> &p) { return !p || p == ARoot; });
}

} // namespace zef
