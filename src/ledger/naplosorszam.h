#pragma once
// The serial numbers a run gave, per journal, and the alerts that announce serial numbers.
// The alerts return at once: the display is queued to the user-interface thread (when an
// application runs; else shown at once) through the alert sink.
#include <QMap>
#include <QString>
#include <functional>

struct TNaploSorszamInfoRecord
{
  QString NaploNev;
  int FirstSorszam = 0;
  int LastSorszam = 0;
};

// Journal id to the first and last serial number given to it in a run.
class TNaploSorszamDictionary : public QMap<int, TNaploSorszamInfoRecord>
{
public:
  void AddNaploSorszam(int ANaploID, const QString &ANaploNev, int ASorszam);
};

// Where alerts go: caption and text; ACustom marks the second (skinned) alert manager.
using TNaploSorszamAlertSink = std::function<void(const QString &ACaption, const QString &AText, bool ACustom)>;
TNaploSorszamAlertSink &NaploSorszamAlertSink();

void ShowNaploSorszam(const QString &ACaption, const QString &ANaploNev, int ASorszam);
void ShowNaploSorszam(const QString &ACaption, const QString &ANaploNev, const QString &ASorszamok);
void ShowNaploSorszam(const QString &ACaption, const TNaploSorszamInfoRecord &AInfo);
void ShowNaploSorszam(const QString &ACaption, const TNaploSorszamDictionary &ADictionary);
void ShowCustom(const QString &ACaption, const QString &AValue);
