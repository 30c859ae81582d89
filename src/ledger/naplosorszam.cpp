/*
 * Collects the serial numbers given per journal and turns them into alerts. The ShowNaploSorszam
 * overloads narrow down from a dictionary to one journal's record to a finished text, and
 * queueAlert hands that to the sink on the application's thread.
 */
#include "naplosorszam.h"

#include <QCoreApplication>
#include <QMetaObject>

void TNaploSorszamDictionary::AddNaploSorszam(int ANaploID, const QString &ANaploNev, int ASorszam)
{
  // A known journal keeps its first number and name; the last number is overwritten, not compared,
  // so numbers must come in ascending order.
  auto it = find(ANaploID);
  if (it != end())
    it->LastSorszam = ASorszam;
  else
    insert(ANaploID, TNaploSorszamInfoRecord{ANaploNev, ASorszam, ASorszam});
}

TNaploSorszamAlertSink &NaploSorszamAlertSink()
{
  static TNaploSorszamAlertSink sink;
  return sink;
}

namespace {

void queueAlert(const QString &ACaption, const QString &AText, bool ACustom)
{
  QCoreApplication *app = QCoreApplication::instance();
  // Captures copies, because the caller's strings may be gone when the queued call runs.
  const auto show = [ACaption, AText, ACustom] {
    // The sink is looked up at display time; with none set, the alert is dropped silently.
    if (NaploSorszamAlertSink())
      NaploSorszamAlertSink()(ACaption, AText, ACustom);
  };
  if (app)
    QMetaObject::invokeMethod(app, show, Qt::QueuedConnection);
  else
    show();
}

} // namespace

void ShowNaploSorszam(const QString &ACaption, const QString &ANaploNev, int ASorszam)
{
  queueAlert(ACaption, QString::number(ASorszam) + QStringLiteral("\r\n") + ANaploNev, false);
}

void ShowNaploSorszam(const QString &ACaption, const QString &ANaploNev, const QString &ASorszamok)
{
  queueAlert(ACaption, ASorszamok + QStringLiteral("\r\n") + ANaploNev, false);
}

void ShowNaploSorszam(const QString &ACaption, const TNaploSorszamInfoRecord &AInfo)
{
  // Numbers 5, 6 and 7 show as "5 -> 7", a single 5 as "5".
  if (AInfo.FirstSorszam == AInfo.LastSorszam)
    ShowNaploSorszam(ACaption, AInfo.NaploNev, AInfo.FirstSorszam);
  else
    ShowNaploSorszam(ACaption, AInfo.NaploNev,
                     QString::number(AInfo.FirstSorszam) + QStringLiteral(" -> ") + QString::number(AInfo.LastSorszam));
}

void ShowNaploSorszam(const QString &ACaption, const TNaploSorszamDictionary &ADictionary)
{
  // Queues one alert per journal in ascending order of journal id; an empty dictionary shows
  // nothing.
  for (const TNaploSorszamInfoRecord &r : ADictionary)
    ShowNaploSorszam(ACaption, r);
}

void ShowCustom(const QString &ACaption, const QString &AValue) { queueAlert(ACaption, AValue, true); }
