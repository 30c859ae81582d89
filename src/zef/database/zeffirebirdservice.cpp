#include "zeffirebirdservice.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QThread>

using namespace Firebird;

namespace zef {

namespace {

QString StatusText(const IStatus *AStatus)
{
  char buf[4096];
  fb_get_master_interface()->getUtilInterface()->formatStatus(buf, sizeof(buf), const_cast<IStatus *>(AStatus));
  return QString::fromUtf8(buf).trimmed();
}

// The interfaces of one run, released whatever happens.
struct TServiceRun
{
  IMaster *Master = fb_get_master_interface();
  IStatus *Raw = Master->getStatus();
  ThrowStatusWrapper Status{Raw};
  IXpbBuilder *Attach = nullptr;
  IXpbBuilder *Start = nullptr;
  IService *Service = nullptr;
  ~TServiceRun()
  {
    if (Service) {
      try {
        Service->detach(&Status);
      } catch (const FbException &) {
        Service->release();
      }
    }
    if (Start)
      Start->dispose();
    if (Attach)
      Attach->dispose();
    Raw->dispose();
  }
};

} // namespace

bool TzefFirebirdService::Backup(const QString &ADatabase, const QString &ABackupFile)
{
  FErrorText.clear();
  FStopped = false;
  TServiceRun run;
  try {
    IUtil *util = run.Master->getUtilInterface();
    run.Attach = util->getXpbBuilder(&run.Status, IXpbBuilder::SPB_ATTACH, nullptr, 0);
    if (!User.isEmpty())
      run.Attach->insertString(&run.Status, isc_spb_user_name, User.toUtf8().constData());
    if (!Password.isEmpty())
      run.Attach->insertString(&run.Status, isc_spb_password, Password.toUtf8().constData());
    QString manager = QStringLiteral("service_mgr");
    if (!Host.trimmed().isEmpty())
      manager = Host.trimmed() + (Port != 0 ? u'/' + QString::number(Port) : QString()) + u':' + manager;
    IProvider *dispatcher = run.Master->getDispatcher();
    run.Service = dispatcher->attachServiceManager(&run.Status, manager.toUtf8().constData(),
                                                   run.Attach->getBufferLength(&run.Status),
                                                   run.Attach->getBuffer(&run.Status));
    dispatcher->release();

    run.Start = util->getXpbBuilder(&run.Status, IXpbBuilder::SPB_START, nullptr, 0);
    run.Start->insertTag(&run.Status, isc_action_svc_backup);
    run.Start->insertString(&run.Status, isc_spb_dbname, ADatabase.toUtf8().constData());
    run.Start->insertString(&run.Status, isc_spb_bkp_file, ABackupFile.toUtf8().constData());
    run.Start->insertTag(&run.Status, isc_spb_verbose);
    run.Service->start(&run.Status, run.Start->getBufferLength(&run.Status), run.Start->getBuffer(&run.Status));

    // The verbose output, line by line. An empty line ends it, unless the engine adds that
    // it has nothing yet (isc_info_data_not_ready): the service then still runs.
    const unsigned char items[] = {isc_info_svc_line};
    QByteArray buffer(16 * 1024, '\0');
    for (;;) {
      QCoreApplication::processEvents(); // the window paints and its Cancel is heard
      // This engine cannot cancel a running service, and one left alone would go on
      // writing its file: after a stop the output is read to its end and the run fails.
      if (!FStopped && StopRequested && StopRequested()) {
        FStopped = true;
        FErrorText = QStringLiteral("The backup was stopped");
      }
      auto *out = reinterpret_cast<unsigned char *>(buffer.data());
      run.Service->query(&run.Status, 0, nullptr, sizeof(items), items, unsigned(buffer.size()), out);
      if (out[0] != isc_info_svc_line)
        break;
      const int length = int(isc_portable_integer(out + 1, 2));
      if (length <= 0) {
        if (out[3] == isc_info_data_not_ready)
          continue;
        break;
      }
      const QString line = QString::fromUtf8(reinterpret_cast<const char *>(out + 3), length);
      if (FStopped)
        continue;
      if (OnLog)
        OnLog(line);
      if (FErrorText.isEmpty() && line.contains(QLatin1String("ERROR:"), Qt::CaseInsensitive))
        FErrorText = line.trimmed();
    }
    // The backup is done once the service has ended: only then has it closed its file.
    const unsigned char running[] = {isc_info_svc_running};
    for (;;) {
      auto *out = reinterpret_cast<unsigned char *>(buffer.data());
      run.Service->query(&run.Status, 0, nullptr, sizeof(running), running, unsigned(buffer.size()), out);
      if (out[0] != isc_info_svc_running || isc_portable_integer(out + 1, 4) == 0)
        break;
      QThread::msleep(20);
    }
    if (!FErrorText.isEmpty())
      return false;
  } catch (const FbException &e) {
    FErrorText = StatusText(e.getStatus());
    return false;
  }
  return true;
}

} // namespace zef
