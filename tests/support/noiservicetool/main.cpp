// orvena_noi_local_service: the local online-invoice service as a program of its own, for
// the smoke run of the real program (never installed). It serves HTTPS on 127.0.0.1 and
// writes a state file of KEY=VALUE lines: URL, CAFILE, the technical user it accepts
// (LOGIN, PASSWORD, SIGNKEY, EXCHANGEKEY, TAXNUMBER), REPORTED, the number of invoices
// submitted so far, and one INVOICE line per submitted invoice (its number, the supplier's
// tax number and the customer's name, tab separated), rewritten after each submission.
// With --config it also writes the workstation's sender settings pointing at itself, with
// a one-minute interval. It runs until SIGTERM or SIGINT.
//
//   orvena_noi_local_service --state FILE [--config FILE]

#include "onlineinvoice/navonlineszamlaconfig.h"
#include "support/localonlineinvoiceservice.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

std::atomic<bool> gStop{false};

void OnSignal(int)
{
  gStop = true;
}

bool WriteState(const QString &AFile, const orvena::test::LocalOnlineInvoiceService &AService)
{
  const QList<orvena::test::LocalOnlineInvoiceService::Invoice> invoices = AService.Invoices();
  const auto &u = AService.User();
  QSaveFile f(AFile);
  if (!f.open(QIODevice::WriteOnly))
    return false;
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QString text = QStringLiteral("URL=%1\nCAFILE=%2\nLOGIN=%3\nPASSWORD=%4\nSIGNKEY=%5\nEXCHANGEKEY=%6\n"
                                      "TAXNUMBER=%7\nREPORTED=%8\n")
                           .arg(AService.BaseUrl(), AService.CaFile(), u.Login, u.Password, u.SignKey, u.ExchangeKey,
                                u.TaxNumber)
                           .arg(invoices.size());
  QString lines;
  for (const auto &i : invoices)
    lines += QStringLiteral("INVOICE=%1\t%2\t%3\n").arg(i.InvoiceNumber, i.SupplierTaxNumber, i.CustomerName);
  f.write((text + lines).toUtf8());
  return f.commit();
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QString stateFile, configFile;
  const QStringList args = app.arguments();
  for (int i = 1; i + 1 < args.size(); ++i) {
    if (args[i] == QLatin1String("--state"))
      stateFile = args[++i];
    else if (args[i] == QLatin1String("--config"))
      configFile = args[++i];
  }
  if (stateFile.isEmpty()) {
    std::fputs("usage: orvena_noi_local_service --state FILE [--config FILE]\n", stderr);
    return 2;
  }
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);

  orvena::test::LocalOnlineInvoiceService::TechnicalUser user;
  user.TaxNumber = QStringLiteral("12345676"); // the demo firm's tax number
  orvena::test::LocalOnlineInvoiceService service(user, true);
  if (!configFile.isEmpty()) {
    TNAVOnlineSzamlaConfig config;
    config.FileName = configFile;
    config.SetSendTimer(1);
    config.SetTestService(service.BaseUrl(), service.CaFile());
    config.Save();
  }
  qsizetype reported = 0;
  if (!WriteState(stateFile, service))
    return 1;
  int requests = 0;
  while (!gStop) {
    if (!service.WaitForRequests(requests + 1, 200))
      continue;
    requests = int(service.Operations().size());
    const qsizetype now = service.Invoices().size();
    if (now != reported) {
      reported = now;
      WriteState(stateFile, service);
    }
  }
  return 0;
}
