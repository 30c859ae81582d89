#pragma once
// Label printing: PrintEtikett hands the records of a memory table to the report "ETIKETT"
// with the firm's default label template; the report's prepare hook lays the template
// out as that sheet (paper, margins, columns x rows, print order, frame, font size) and
// writes one label per record from the text format, in which "[FIELD]" stands for the
// record's column and "<b>" … "</b>" marks bold text (whole lines are set in bold).
#include "defaultreportfunctions.h"

#include "common/etikettlayout.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zef {
class TzefDataSet;
class TzefDatabaseController;
}

namespace zef::report {

class TzefFRXMemTable;
class TzefReport;

struct TEtikettLine
{
  QString Text;
  bool Bold = false;
};

// One label's lines: the format's placeholders filled from the record's fields (a name
// that is not a field stays as written), bold marks taken out.
std::vector<TEtikettLine> EtikettLines(const QString &ATextFormat, const TzefDataSet &ARecord);

// Does nothing without a table or with an empty format; otherwise prints "ETIKETT" in the
// mode with the caption and IN_ETIKETT_ID (the firm's default template), IN_DATA_XML (the
// table as its XML text) and IN_TEXT_FORMAT. The table is closed afterwards, also when
// printing failed.
void PrintEtikett(TzefFRXMemTable *AData, const QString &ATextFormat, const QString &ACaption, TReportMode AMode);

// The prepare hook of "ETIKETT": reads the template row of IN_ETIKETT_ID (through
// AController, the main one when null) and rebuilds the report's page and data band.
void PrepareEtikettReport(TzefReport &AReport, TzefDatabaseController *AController = nullptr);

// The text format of the partner and invoice labels.
QString PartnerEtikettFormat();
// The command "PrintEtikett" (text format, caption, list filter): the partners picked in
// the partner picker, one label each.
void InstallEtikettCommand();

}  // namespace zef::report
