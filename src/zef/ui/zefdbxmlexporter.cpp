/*
 * Walks the configured data sets record by record and writes each record as a group element with
 * its fields inside it. Execute opens the closed top-level sets, starts the document, lets
 * WriteTables recurse through the table items and returns the finished text; the stream and file
 * forms wrap that text. WriteTables and WriteDetails call each other, handing down the element of
 * the current master record so that detail rows land inside it. The cancel flag is shared by all
 * levels and is checked between tables, records and fields.
 */
#include "zefdbxmlexporter.h"

#include "zef/database/zefdataset.h"

#include <QFile>

namespace zef {

TzefDBXMLExporter *TFieldItem::Exporter() const
{
  return FOwner ? FOwner->Exporter() : nullptr;
}

TTableItem &TTableCollection::Add()
{
  // Items sit behind unique_ptr, so a returned reference, and the back pointer an item's own child
  // collection holds to it, stay valid while the vector grows.
  FItems.push_back(std::make_unique<TTableItem>(this));
  return *FItems.back();
}

TzefDBXMLExporter *TTableCollection::Exporter() const
{
  // Only the top-level collection has an exporter of its own; a detail collection climbs through
  // its owner item until it reaches that one.
  if (FExporter)
    return FExporter;
  return FOwnerItem ? FOwnerItem->Exporter() : nullptr;
}

TTableItem::TTableItem(TTableCollection *AOwner) : FOwner(AOwner), FChildren(nullptr, this)
{
}

TFieldItem &TTableItem::AddField(const QString &AFieldName, const QString &AElement, bool ARequired)
{
  FFields.push_back(std::make_unique<TFieldItem>(this));
  TFieldItem &f = *FFields.back();
  f.FieldName = AFieldName;
  f.Element = AElement;
  f.Required = ARequired;
  return f;
}

TzefDBXMLExporter::TzefDBXMLExporter(QObject *AOwner) : TzefXMLExporter(AOwner), FDataSets(this, nullptr)
{
}

TzefDBXMLExporter::~TzefDBXMLExporter() = default;

QString TzefDBXMLExporter::Execute()
{
  FCanceled = false;
  FCurrentRecordNo = 0;
  // Data sets this run opens are closed again at its end; those the caller opened stay
  // open, as closing a memory table would drop its rows.
  std::vector<TzefDataSet *> opened;
  auto openIfClosed = [&](TzefDataSet *ds) {
    if (ds && !ds->Active()) {
      ds->Open();
      opened.push_back(ds);
    }
  };
  // The destructor runs on a normal return and on an exception alike. It refers to the list
  // instead of copying it, so data sets added after this point are covered too.
  struct CloseOpened
  {
    std::vector<TzefDataSet *> &List;
    ~CloseOpened()
    {
      for (TzefDataSet *ds : List)
        if (ds->Active())
          ds->Close();
    }
  } closer{opened};

  if (OnInitProgress) {
    // The total counts top-level rows only, matching FCurrentRecordNo, which detail rows do not
    // advance.
    int total = 0;
    for (int i = 0; i < FDataSets.Count(); ++i)
      if (TzefDataSet *ds = FDataSets.Items(i).DataSet) {
        openIfClosed(ds);
        total += ds->RecordCount();
      }
    OnInitProgress(this, total);
  }
  for (int i = 0; i < FDataSets.Count(); ++i)
    openIfClosed(FDataSets.Items(i).DataSet);
  BeginExport();
  try {
    WriteTables(FDataSets, TValueRecord(), nullptr);
  } catch (...) {
    ReleaseOutput(); // the next run starts with a new document
    throw;
  }
  return EndExport();
}

void TzefDBXMLExporter::Execute(QIODevice &AStream)
{
  const QByteArray bytes = Execute().toUtf8();
  if (AStream.write(bytes) != bytes.size())
    ZEF_RAISE(EStreamError, QStringLiteral("Az XML adatok írása nem sikerült!"));
}

void TzefDBXMLExporter::Execute(const QString &AFileName)
{
  QFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    ZEF_RAISE(EFCreateError, QStringLiteral("A fájl nem hozható létre: %1").arg(AFileName));
  Execute(file);
}

void TzefDBXMLExporter::WriteDetails(const TTableItem &AMaster, const TValueRecord &ARecord, const QString &AField,
                                     TRunningOptions AWhen)
{
  const TTableCollection &details = AMaster.ChildDataSets();
  for (int i = 0; i < details.Count(); ++i) {
    const TTableItem &d = details.Items(i);
    if (d.RunningField == AField && d.RunningOptions == AWhen)
      WriteTables(details, ARecord, &d);
  }
}

void TzefDBXMLExporter::WriteTables(const TTableCollection &ATables, const TValueRecord &AParent,
                                    const TTableItem *AOnly)
{
  const bool topLevel = &ATables == &FDataSets;
  for (int i = 0; i < ATables.Count(); ++i) {
    if (FCanceled)
      return;
    const TTableItem &item = ATables.Items(i);
    if (AOnly && AOnly != &item)
      continue;
    TzefDataSet *ds = item.DataSet;
    if (!ds)
      continue;
    // An open detail already follows its master's current record through the link.
    if (!ds->Active())
      ds->Open();
    ds->First();
    while (!ds->Eof() && !FCanceled) {
      if (topLevel) {
        ++FCurrentRecordNo;
        if (OnProgress)
          OnProgress(this, ds, FCurrentRecordNo);
      }
      // The group element carries no value itself; its record becomes the parent of the fields and
      // of the details written below it.
      const TValueRecord record = AddValue(item.ComplexItem, Variant::Null(), AParent, false);
      for (int f = 0; f < item.FieldCount() && !FCanceled; ++f) {
        TFieldItem &field = item.Fields(f);
        WriteDetails(item, record, field.FieldName, TRunningOptions::roBefore);
        Variant value = ds->FieldByName(field.FieldName).Value();
        if (field.OnGetValue)
          field.OnGetValue(field, value);
        // A null or empty value leaves the element out, unless the field is required or marked to
        // be written even when empty.
        if (!(value.IsNull() || value.IsEmpty()) || field.WriteToEmtpyValue || field.Required)
          AddValue(field.Element, value, record, field.Required);
        WriteDetails(item, record, field.FieldName, TRunningOptions::roAfter);
      }
      const TTableCollection &details = item.ChildDataSets();
      // Details without a RunningField belong to no field and follow after all of them.
      for (int d = 0; d < details.Count(); ++d)
        if (details.Items(d).RunningField.trimmed().isEmpty())
          WriteTables(details, record, &details.Items(d));
      ds->Next();
    }
  }
}

} // namespace zef
