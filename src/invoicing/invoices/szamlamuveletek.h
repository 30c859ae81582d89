#pragma once
// The rules of the invoice lists' group actions without a window: the rows a picker
// returns, their order, the printer question, the log lines and the summary of a group
// closing or printing, the default name of a PDF of print images, and the checked key
// list that goes into SQL.
#include "dm_szamla.h"

#include "zef/common/datetime.h"

#include "reports/zeffrxmemtable.h"

#include <QList>
#include <QString>

// One picked invoice (the picker fills it by column name).
struct TSzamlaData
{
  int SZAMLA_ID = 0;
  zef::TDateTime SZ_KELTE;
  bool KP = false;
  int PENZTAR_ID = 0;
  int IRANY = -1;
  bool ONSZAMLA = false;
  int EV = 0;
  QString SZAMLASZAM;
  QString NEV;
  // The billing address, for address labels.
  QString IRSZAM, HELYSEG, CIM_UTCAHSZAM;
  template <class V>
  void ZefFields(V &v)
  {
    v("SZAMLA_ID", SZAMLA_ID);
    v("SZ_KELTE", SZ_KELTE);
    v("KP", KP);
    v("PENZTAR_ID", PENZTAR_ID);
    v("IRANY", IRANY);
    v("ONSZAMLA", ONSZAMLA);
    v("EV", EV);
    v("SZAMLASZAM", SZAMLASZAM);
    v("NEV", NEV);
    v("IRSZAM", IRSZAM);
    v("HELYSEG", HELYSEG);
    v("CIM_UTCAHSZAM", CIM_UTCAHSZAM);
  }
};

class TSzamlaCsoportos
{
public:
  TSzamlaCsoportos() = delete;

  // Group closing and printing: by the day of the issue date, then by key.
  static void RendezKeltere(QList<TSzamlaData> &ASzamlak);
  // The PDF of print images: by year, then by number ignoring case.
  static void RendezSzamra(QList<TSzamlaData> &ASzamlak);
  // Whether the group closing reads the invoice printer (an outgoing or self-billed invoice
  // among them) and the petty-cash printer (a cash invoice with a desk).
  static bool KellSzamlaNyomtato(const QList<TSzamlaData> &ASzamlak);
  static bool KellHPNyomtato(const QList<TSzamlaData> &ASzamlak);
  // The text of a closing result ("Sikeres lezárás." for success).
  static QString EredmenySzoveg(TSzamlaCloseResult AResult);
  // A log line: " - [info] ... text ... message" with line breaks as blanks.
  static QString NaploSor(const QString &AInfo, const QString &AText, const QString &AMessage);
  // The closing summary: the count alone, or the heading, the lines and the count of the
  // others. AWarning says whether it is shown as a warning.
  static QString Osszegzes(bool ANyomtatas, int ADarab, const QStringList &ANaplo, bool &AWarning);
  // "partner számla (SZ-1) 20260615" for one, "Számlák (3 db) 20260615" for several (with
  // the first partner's name in front when a partner was chosen).
  static QString PdfNev(const QList<TSzamlaData> &ASzamlak, const QString &ASzamlaNev, const QString &ASzamlakNev,
                        bool APartner, const QDate &AMa);
  // The comma-separated keys for an "in (...)" list: integers only, so nothing else ever
  // reaches the statement.
  static QString KulcsLista(const QList<TSzamlaData> &ASzamlak);
  // Address labels: the label list of the picked invoices (NEV text 100, IRSZAM 10,
  // HELYSEG 50, FULL_CIM 82 — the street part of the billing address), filled afresh.
  static void EtikettLista(const QList<TSzamlaData> &ASzamlak, zef::report::TzefFRXMemTable &AOut);
  // The coded "Nem várt probléma!" message.
  static QString NemVartProblema(const QString &AKod);
};
