#pragma once

// Properties of objects addressed by a dotted path ("Font.Color", "Columns.2.Width",
// "DataBinding.DataField"), read and written as Variant values. Segments are Qt
// properties (also dynamic ones); an object-valued property or a child object of that
// name leads to the next object; on an indexable collection a decimal segment is an
// item and "-1" adds one; on a string-list property "-1" appends an empty line.

#include "variant.h"

#include <QObject>
#include <QString>

namespace zef {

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
// "form.component" among the top-level windows (and data modules registered with
// RegisterPropertyPathRoot), or a bare name on the active window.
QObject *FindComponentByQualifiedName(const QString &AName);
// Data modules (window-less owners) that qualified names may start with.
void RegisterPropertyPathRoot(QObject *ARoot);
void UnregisterPropertyPathRoot(QObject *ARoot);

} // namespace zef
