#pragma once

// The report memory table ("ZEF Memtable"): an in-memory data set whose fields are
// designed with the report and which is filled at run time, row by row or at once from
// XML handed to the report (usually through a quoted text variable). Its field
// definitions and data travel in our own XML form, described in reports/README.md.

#include "zef/database/zeffield.h"
#include "zef/database/zefmemtable.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace zef::report {

class TzefReport;

struct TzefFieldDef
{
  QString Name;
  TzefFieldType DataType = TzefFieldType::ftInteger;
  int Size = 0;
  int Precision = 0;
  bool operator==(const TzefFieldDef &) const = default;
};

// The ordered definitions; Add gives a new one the defaults ("Field<index>", Integer).
class TzefFieldDefs
{
public:
  TzefFieldDef &Add();
  int Count() const { return int(FItems.size()); }
  TzefFieldDef &Item(int AIndex) { return FItems.at(size_t(AIndex)); }
  const TzefFieldDef &Item(int AIndex) const { return FItems.at(size_t(AIndex)); }
  void Delete(int AIndex) { FItems.erase(FItems.begin() + AIndex); }
  // Moves one definition a place up or down; nothing at the ends.
  void Move(int AIndex, int ADelta);
  void Clear() { FItems.clear(); }
  const std::vector<TzefFieldDef> &Items() const { return FItems; }
  bool operator==(const TzefFieldDefs &) const = default;

private:
  std::vector<TzefFieldDef> FItems;
};

// Field type names as stored ("Integer", "String", "Currency", ...); the type for a name
// (ftUnknown when it is none).
QString FieldTypeName(TzefFieldType AType);
TzefFieldType FieldTypeFromName(const QString &AName);

class TzefFRXMemTable : public TzefMemTable
{
public:
  explicit TzefFRXMemTable(QString AName = QString());

  static QString Description() { return QStringLiteral("ZEF Memtable"); }

  const TzefFieldDefs &ZEFFieldDefs() const { return FFieldDefs; }
  // Replaces the definitions and rebuilds the table's fields (an empty, open table).
  void SetZEFFieldDefs(const TzefFieldDefs &ADefs);
  // The names of the definitions, in order: the field list the report shows.
  QStringList GetFieldList() const;

  // The stored form of the definitions: <fields><field name type size precision/></fields>.
  QString FieldDefinitions() const;
  void SetFieldDefinitions(const QString &AXml);  // EReportError on a text that is none

  // Loads fields and rows from our XML data form. A text in apostrophes (a quoted report
  // variable) is unquoted first. EReportError for XML that is not in the form; the table
  // and its definitions then stay as they were.
  void LoadFromXML(const QString &AXmlString);
  // The table's fields and rows in the same form.
  QString SaveToXML() const;

  void EmptyDataSet();
  // Lets the report's data bands read the table under its name.
  void RegisterOn(TzefReport &AReport);

private:
  void RebuildFields();
  TzefFieldDefs FFieldDefs;
};

}  // namespace zef::report
