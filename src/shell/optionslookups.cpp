/*
 * Supplies the lists through replaceable functions: each accessor returns a reference to a
 * function-local static, so assigning to it changes the source for the whole process. The default
 * readers share ReadRows and query again at each call, as nothing is cached. FillPaymentMethods
 * and Languages go through the accessors and skip a function that was set to empty.
 */
#include "optionslookups.h"

#include "dm_main.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffirebirdcontroller.h"

namespace {

// The rows of a statement of the main connection; nothing without a connection.
template <class F> void ReadRows(const QString &ASQL, F ARow)
{
  if (!dm_MAIN || !dm_MAIN->fdc_MAIN().IsConnectionActive())
    return;
  auto ds = dm_MAIN->fdc_MAIN().ExecSQLResult(ASQL);
  for (ds->First(); !ds->Eof(); ds->Next())
    ARow(*ds);
}

} // namespace

std::function<TOptionsLookups::TPaymentMethods()> &TOptionsLookups::PaymentMethods()
{
  static std::function<TPaymentMethods()> read = [] {
    TPaymentMethods methods;
    ReadRows(QStringLiteral("select FIZETESIMOD_ID, MEGNEVEZES from FIZETESIMODOK order by MEGNEVEZES"),
             [&](zef::TzefDataSet &ADs) { methods.emplace_back(ADs.Fields(0).AsInteger(), ADs.Fields(1).AsString()); });
    return methods;
  };
  return read;
}

std::function<QStringList()> &TOptionsLookups::LanguageNames()
{
  static std::function<QStringList()> read = [] {
    QStringList names;
    // The row with NYELV_ID 1 is left out, since Languages puts its own fixed first entry before
    // these names.
    ReadRows(QStringLiteral("select MEGNEVEZES from NYELVEK where NYELV_ID <> 1 order by NYELV_ID"),
             [&](zef::TzefDataSet &ADs) { names << ADs.Fields(0).AsString(); });
    return names;
  };
  return read;
}

std::function<QStringList()> &TOptionsLookups::FormatNames()
{
  static std::function<QStringList()> read = [] {
    QStringList names;
    ReadRows(QStringLiteral("select MEGNEVEZES from FORMATUMOK order by MEGNEVEZES"),
             [&](zef::TzefDataSet &ADs) { names << ADs.Fields(0).AsString(); });
    return names;
  };
  return read;
}

void TOptionsLookups::FillPaymentMethods(QComboBox *ABox, int AKey)
{
  ABox->clear();
  if (PaymentMethods())
    for (const auto &[key, name] : PaymentMethods()())
      ABox->addItem(name, key);
  // An unlisted key makes findData return -1, which clears the selection; SelectedPaymentMethod
  // then returns -1 and not the key that was asked for.
  ABox->setCurrentIndex(ABox->findData(AKey));
}

int TOptionsLookups::SelectedPaymentMethod(const QComboBox *ABox)
{
  return ABox->currentIndex() >= 0 ? ABox->currentData().toInt() : -1;
}

QStringList TOptionsLookups::Languages()
{
  QStringList names{QStringLiteral("Magyar")};
  if (LanguageNames())
    names << LanguageNames()();
  return names;
}
