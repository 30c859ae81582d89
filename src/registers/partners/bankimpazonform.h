#pragma once
// The run-time dialog of one bank-statement identifier (name and announcement fragment)
// for the current row of a data set with the fields BANKIMPAZON and KOZLEMENY. The caller
// appends or edits the row, shows the dialog modally, posts on OK and frees it.
#include <QDialog>
#include <memory>

namespace zef {
class TzefDataSource;
}

class BankImpAzonForm
{
public:
  enum class TMode { Both, ReadOnlyName, OnlyAnnouncement };
  static std::unique_ptr<QDialog> Create(zef::TzefDataSource *ADataSource, int AWidth, TMode AMode);
};
