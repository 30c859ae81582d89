#pragma once
// The processing-log window over a posting's log. A unit of its own: the window's header
// and the common data module's each declare the log status, so no source sees both.
#include <QString>

namespace zef {
class TzefDataSet;
}

void ShowFeladasLogWindow(const QString &ACaption, zef::TzefDataSet *ALog);
