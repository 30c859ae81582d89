#pragma once

#include "zefxmlexporter.h"

#include <QIODevice>

namespace zef {

class TzefDataSet;
class TzefDBXMLExporter;
class TTableItem;

enum class TRunningOptions { roBefore, roAfter };

class TFieldItem;
// May replace the value before it is written.
using TGetFieldValue = std::function<void(TFieldItem &AItem, Variant &AValue)>;
using TzefExportinit = std::function<void(TzefDBXMLExporter *Sender, int ATotalRecordCount)>;
using TzefExportProgress = std::function<void(TzefDBXMLExporter *Sender, TzefDataSet *ADataSet, int ATotalRecordNo)>;

// One field of a table item: the data-set field and the element path of its value.
class TFieldItem
{
public:
  explicit TFieldItem(TTableItem *AOwner) : FOwner(AOwner) {}
  QString FieldName;
  QString Element;
  TGetFieldValue OnGetValue;
  bool Required = false;
  bool WriteToEmtpyValue = false;
  QString DisplayName() const { return FieldName.isEmpty() ? QStringLiteral("TFieldItem") : FieldName; }
  TzefDBXMLExporter *Exporter() const;

private:
  TTableItem *FOwner;
};

// A list of table items, owned by the exporter (top level) or by a master item (details).
class TTableCollection
{
public:
  TTableCollection(TzefDBXMLExporter *AExporter, TTableItem *AOwnerItem) : FExporter(AExporter), FOwnerItem(AOwnerItem) {}
  TTableItem &Add();
  int Count() const { return int(FItems.size()); }
  TTableItem &Items(int AIndex) const { return *FItems.at(size_t(AIndex)); }
  TzefDBXMLExporter *Exporter() const;

private:
  TzefDBXMLExporter *FExporter;
  TTableItem *FOwnerItem;
  std::vector<std::unique_ptr<TTableItem>> FItems;
};

// The records of one data set: a group element per record, its fields, and detail items
// written inside each record, before or after a given field.
class TTableItem
{
public:
  explicit TTableItem(TTableCollection *AOwner);
  TzefDataSet *DataSet = nullptr;
  QString ComplexItem;
  QString RunningField;
  TRunningOptions RunningOptions = TRunningOptions::roAfter;

  TFieldItem &AddField(const QString &AFieldName, const QString &AElement, bool ARequired = false);
  int FieldCount() const { return int(FFields.size()); }
  TFieldItem &Fields(int AIndex) const { return *FFields.at(size_t(AIndex)); }
  TTableCollection &ChildDataSets() { return FChildren; }
  const TTableCollection &ChildDataSets() const { return FChildren; }
  QString DisplayName() const { return ComplexItem.isEmpty() ? QStringLiteral("TTableItem") : ComplexItem; }
  TzefDBXMLExporter *Exporter() const { return FOwner->Exporter(); }

private:
  TTableCollection *FOwner;
  std::vector<std::unique_ptr<TFieldItem>> FFields;
  TTableCollection FChildren;
};

// Writes the records of master and detail data sets into the checked XML document,
// with progress and cancel; the result goes to a text, a stream or a file.
class TzefDBXMLExporter : public TzefXMLExporter
{
  Q_OBJECT
public:
  explicit TzefDBXMLExporter(QObject *AOwner = nullptr);
  ~TzefDBXMLExporter() override;

  TTableCollection &DataSets() { return FDataSets; }
  TzefExportinit OnInitProgress;
  TzefExportProgress OnProgress;
  bool Canceled() const { return FCanceled; }
  int CurrentRecordNo() const { return FCurrentRecordNo; }

  QString Execute();
  // The document's UTF-8 bytes into the stream or the file (a file is replaced).
  void Execute(QIODevice &AStream);
  void Execute(const QString &AFileName);
  void Cancel() { FCanceled = true; }

private:
  void WriteTables(const TTableCollection &ATables, const TValueRecord &AParent, const TTableItem *AOnly);
  void WriteDetails(const TTableItem &AMaster, const TValueRecord &ARecord, const QString &AField,
                    TRunningOptions AWhen);

  TTableCollection FDataSets;
  int FCurrentRecordNo = 0;
  bool FCanceled = false;
};

} // namespace zef
