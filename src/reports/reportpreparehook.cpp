#include "reportpreparehook.h"

#include "etikettreport.h"
#include "excelreshape.h"
#include "zefreport.h"

#include "zef/common/zefdbfreader.h"
#include "zef/database/zefmemtable.h"

#include <QDir>
#include <QFileInfo>

#include <map>
#include <memory>

namespace zef::report {

namespace {

TzefFieldType FieldTypeOf(const TDbfField &AField)
{
  switch (AField.Type) {
  case TDbfFieldType::dftNumeric: return AField.Decimals > 0 ? TzefFieldType::ftCurrency : TzefFieldType::ftLargeint;
  case TDbfFieldType::dftDate: return TzefFieldType::ftDate;
  case TDbfFieldType::dftLogical: return TzefFieldType::ftBoolean;
  case TDbfFieldType::dftMemo: return TzefFieldType::ftMemo;
  default: return TzefFieldType::ftString;
  }
}

// The tables read for reports, each living as long as its report object.
std::map<const TzefReport *, std::unique_ptr<TzefMemTable>> &DbfTables()
{
  static std::map<const TzefReport *, std::unique_ptr<TzefMemTable>> tables;
  return tables;
}

}  // namespace

QString DbfReportTablePath(const QString &AFolder, const QString &ATableName)
{
  // Only a table name: a folder part or ".." would read a file of another folder.
  if (ATableName.isEmpty() || ATableName.contains(u'/') || ATableName.contains(u'\\') || ATableName == u".." ||
      ATableName == u"." || QFileInfo(ATableName).isAbsolute())
    ZEF_RAISE(EReportError, QStringLiteral("Hibás táblanév a jelentés paraméterében: %1").arg(ATableName));
  const QString path = QDir(AFolder).filePath(ATableName);
  if (!QFileInfo(path).isFile())
    ZEF_RAISE(EReportError, QStringLiteral("A jelentés táblája nem található: %1").arg(QDir::toNativeSeparators(path)));
  return path;
}

void RegisterDbfTable(TzefReport &AReport, const QString &ADataSetName, const QString &AFileName)
{
  TzefDbfReader reader(AFileName);
  auto table = std::make_unique<TzefMemTable>(ADataSetName);
  for (const TDbfField &f : reader.Fields())
    CreateMemTableField(*table, f.Name, f.Name, f.Type == TDbfFieldType::dftCharacter ? f.Width : 0, false,
                        FieldTypeOf(f));
  std::vector<TzefDataSet::Row> rows;
  rows.reserve(size_t(reader.RecordCount()));
  while (reader.Next()) {
    TzefDataSet::Row row;
    row.reserve(reader.Fields().size());
    for (int i = 0; i < int(reader.Fields().size()); ++i)
      row.push_back(reader.Value(i));
    rows.push_back(std::move(row));
  }
  table->LoadRows(std::move(rows));
  AReport.RegisterDataSet(ADataSetName, table.get());
  auto &tables = DbfTables();
  if (tables.find(&AReport) == tables.end())
    QObject::connect(&AReport, &QObject::destroyed, [key = &AReport]() { DbfTables().erase(key); });
  tables[&AReport] = std::move(table);
}

TStockValuationHook &StockValuationHook()
{
  static TStockValuationHook hook;
  return hook;
}

void PrepareReportHook(TzefReport *ASender, const QString &AName)
{
  // Exact and case-sensitive: "fifo" is another report.
  if (AName == u"FIFO") {
    // Without the valuation the report would show stale values: refused instead.
    if (!StockValuationHook())
      ZEF_RAISE(EReportError,
                QStringLiteral("A készletértékelés ezen a gépen még nem érhető el, a FIFO jelentés nem készíthető el."));
    auto value = [&](const char16_t *AVar) {
      const QString name = QString::fromUtf16(AVar);
      return ASender && ASender->HasVariable(name) ? ASender->Calc(ASender->Variable(name)) : Variant::Null();
    };
    StockValuationHook()(value(u"IN_TYPE"), value(u"IN_RAKTAR_ID"), value(u"IN_DATUM"));
  }
  // The list of an export to the outside bookkeeping program reads the written FA table.
  if (AName == u"FELADAS" && ASender) {
    auto text = [&](const char16_t *AVar) {
      const QString name = QString::fromUtf16(AVar);
      if (!ASender->HasVariable(name))
        return QString();
      const Variant v = ASender->Calc(ASender->Variable(name));
      return v.IsNull() || v.IsEmpty() ? QString() : v.AsString();
    };
    RegisterDbfTable(*ASender, QStringLiteral("FA"), DbfReportTablePath(text(u"IN_DBNAME"), text(u"IN_TABLENAME")));
  }
  // The label sheet is laid out from the firm's template row.
  if (AName == u"ETIKETT" && ASender)
    PrepareEtikettReport(*ASender);
  if (ASender)
    ReshapeExcelPages(*ASender);
}

}  // namespace zef::report
