#pragma once

// How batch operations report back: the processing log of a batch (one row per processed
// item with its status) and the process-wide busy indicator for work that runs in the
// user-interface thread.

#include <QPointer>
#include <QString>

class QWidget;

namespace zef {
class TzefDataSet;
}

// TLogStatus of the processing log's STATUS field; a row below lsProcessed is unsuccessful.
enum class TLogStatus { lsProcessing = 0, lsError = 1, lsProcessedWarning = 2, lsProcessed = 3 };

class TCommonLog
{
public:
  TCommonLog() = delete;

  // Shows the processing log modally ("<Caption> - feldolgozott tételek"); nothing when
  // the table is empty.
  static void ShowModal(const QString &ACaption, zef::TzefDataSet *ALogData);

  // The busy indicator; an empty caption gives "Kérem várjon türelemmel ...". With a
  // form, every other window of the program is disabled while it is shown.
  static void Indicator_Create(const QString &ACaption, QWidget *ADisabledForm);
  static void Indicator_Create(QWidget *ADisabledForm) { Indicator_Create(QString(), ADisabledForm); }
  static void Indicator_Create(const QString &ACaption) { Indicator_Create(ACaption, nullptr); }
  static void Indicator_Create() { Indicator_Create(QString(), nullptr); }
  // Sets the text; shows an indicator with it when none is shown.
  static void Indicator_Info(const QString &ACaption);
  // Removes the indicator and enables the windows it disabled; safe without one.
  static void Indicator_Free();

  // For tests and diagnostics: the indicator window (null when none), its text, and
  // whether the delay has passed so it is visible.
  static QWidget *Indicator();
  static QString IndicatorText();
  // The delay before the indicator appears, so that short waits show nothing (500 ms).
  static int IndicatorDelayMs();
};
