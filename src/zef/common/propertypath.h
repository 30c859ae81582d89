#pragma once

// Properties of objects addressed by a dotted path ("Font.Color", "Columns.2.Width",
// "DataBinding.DataField"), read and written as Variant values. Segments are Qt
// properties (also dynamic ones); an object-valued property or a child object of that
// name leads to the next object; on an indexable collection a decimal segment is an
// item and "-1" adds one; on a string-list property "-1" appends an empty line.

#include "rtti.h"
#include "variant.h"

#include <QObject>
#include <QString>

namespace zef {

// Raised for an event or property name that the object does not have.
ZEF_DECLARE_EXCEPTION(EPropertyError, Exception)

// An event handler as the path operations assign it: the receiving object and the name
// of its slot or invokable method (the method's "code"). No receiver clears the event.
struct TzefEventMethod
{
  QObject *Data = nullptr;
  QString Code;
};

// A QObject reference as a dynamic value (kind tkPointer, type name "QObject"), so that
// object-valued Qt properties can be written through SetPropertyTValueByPath.
const TTypeInfo *ZefTypeInfo(QObject **);
TValue QObjectToValue(QObject *AObject);

// An object whose items a path can index ("Columns.2.Width").
class IzefIndexedCollection
{
public:
  virtual ~IzefIndexedCollection() = default;
  virtual int CollectionCount() const = 0;
  virtual QObject *CollectionItem(int AIndex) const = 0;
  virtual QObject *CollectionAdd() = 0;
};

// The object that owns the last segment, and that segment's name; nullptr when the
// path cannot be followed.
QObject *ResolvePropertyPath(QObject *AObject, const QString &APath, QString &APropertyName);
// Null when it cannot be read. Enumerations read as their member names, object
// properties as the object's name (the empty text when none).
Variant GetPropertyValueByPath(QObject *AComponent, const QString &APath);
// Nothing for a Null value or a path that cannot be followed. An object property is
// set from a component name (searched on the window, parent, owner, then qualified).
void SetPropertyValueByPath(QObject *AComponent, const QString &APath, const Variant &AValue);
// Follows object-valued properties (and child objects) only.
QObject *GetObjectPropertyByPath(QObject *AObject, const QString &APath);
// Assigns the handler to the event named by the last segment: a signal of that name
// (ignoring case; "OnClicked" also finds "clicked"). The owner is reached through
// GetObjectPropertyByPath; none found: nothing is assigned. Like an event property the
// signal keeps one handler set this way: a new assignment replaces the previous one.
// EPropertyError for an unknown event, an unknown method or unfit arguments.
void SetEventPropertyByPath(QObject *AObject, const QString &APath, const TzefEventMethod &AMethod);
// Writes a Qt property (every declared property: public and published alike) from a
// dynamic value; a further segment reads the property's object and goes on from it.
// Nothing happens for a missing property or an empty object on the way; a value that
// cannot be converted to the property's type raises EInvalidCast.
void SetPropertyTValueByPath(QObject *AObject, const QString &APath, const TValue &AValue);
// "form.component" among the top-level windows (and data modules registered with
// RegisterPropertyPathRoot), or a bare name on the active window.
QObject *FindComponentByQualifiedName(const QString &AName);
// Data modules (window-less owners) that qualified names may start with.
void RegisterPropertyPathRoot(QObject *ARoot);
void UnregisterPropertyPathRoot(QObject *ARoot);

} // namespace zef
