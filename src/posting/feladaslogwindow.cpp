/*
 * Passes the caption and the log to the modal log dialog.
 */
#include "feladaslogwindow.h"

#include "common/commonlog.h"

void ShowFeladasLogWindow(const QString &ACaption, zef::TzefDataSet *ALog) { TCommonLog::ShowModal(ACaption, ALog); }
