#pragma once
// The firm's year-end after its last month, through the program's own engines: the
// valuation of the open euro items at the year's last rate, the period and year closing,
// the balance sheet and the profit and loss account made from the system's templates,
// the next business year with its registers carried over and opened. Beside each step the
// run keeps what the generator says the books must hold.
#include "scenario/scenarioyear.h"

#include "zef/common/currency.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <tuple>

namespace zef {
class TzefDatabaseController;
}

namespace orvena::scenario {

class TScenarioYearEnd
{
public:
  // AMonths: the months the year wrote.
  TScenarioYearEnd(TScenarioYear &AYear, zef::TzefDatabaseController &AController, int AMonths);
  ~TScenarioYearEnd();

  // The next business year recorded, its chart and journals carried over from this year
  // (the carry-over's engine); then the year's closing and exchange-difference settings as
  // the demo firm keeps them in the database, read from there from now on (the months'
  // postings are all done).
  void SetUp();

  // The valuation at the year's last day and rate: what the generator expects per open
  // euro item (what the euro statements left of its gross at the year-end rate, less the
  // book value left of it at the invoice's rate; an item paid in full is not valued),
  // what the program found and booked, and the items' forint balances in the ledger after
  // the booking against the generator's value at the year-end rate.
  struct TErtekeles
  {
    std::map<TTetelKulcs, zef::Currency> Vart, Talalt;       // signed: + the item's book value goes up
    std::map<std::pair<QString, int>, zef::Currency> VartEgyenleg, Egyenleg; // "312"/"455", partner: forints
    int Tetelek = 0; // entries booked
    int NemvartTetelek = 0; // differences found on items the generator does not have open in euro
    // Realised differences of the year's euro payments the months' runs left unbooked: the
    // valuation would take them for unrealised ones.
    int NemKonyveltRealizalt = 0;
  };
  TErtekeles Ertekeles();

  // The period closing of the months (cost-type merging) and the year closing (result
  // accounts, taxed result, balance-sheet accounts, the next year's opening). Returns the
  // full-year run's id; its entries' lines per step through Lines.
  int Zaras();
  // The result the year closing booked to the taxed result (419, credit positive: a profit).
  zef::Currency ZarasEredmeny() const;

  // The balance sheet ("A") and the profit and loss account ("A") of the year, made from
  // the system's templates in forints and stored; their totals.
  struct TBeszamolo
  {
    int MerlegID = 0, EredmenyID = 0;
    zef::Currency Eszkozok, Forrasok; // "EOSSZ", "FOSSZ"
    zef::Currency AdozottEredmeny;    // the P&L's last row
    bool Egyezik = false;             // the module's own assets = sources
  };
  TBeszamolo Beszamolo();

  // The dBASE export for the outside bookkeeping program of the year's invoices into
  // AFolder (settlements left out), read back: which closed invoices it holds how often,
  // whether each one's rows balance, and its outgoing forint invoices' credits against the
  // generator's net and VAT of the year.
  struct TDbase
  {
    int Exportalt = 0;                 // what the export said it wrote
    QStringList Hianyzo, Tobbszor, Idegen; // closed invoices missing, held more than once, not closed ones
    QStringList Kiegyensulyozatlan;    // invoices whose debits differ from their credits
    zef::Currency KimenoForint, VartKimenoForint;
  };
  TDbase Dbase(const QString &AFolder);

  // The VAT return's rows of the whole year as the return's data query computes them from
  // the VAT ledger, per page and VAT key in forints: -1 the sales lines "001"-"035" and the
  // summary lines "072"-"098" (an EU supply), 1 the purchase page "037"-"071"; and the
  // generator's, the sum of its months' (TScenarioYear::ExpectedBevallas).
  std::map<std::pair<int, int>, TOsszeg> Bevallas() const;
  std::map<std::pair<int, int>, TOsszeg> VartBevallas() const;

  int KovetkezoEvID = 0;

private:
  TScenarioYear &FYear;
  int FMonths;
  // The generator's euro invoices matched with the database's (their ids), in the order written.
  struct TEuroSzamla
  {
    bool Bejovo = false;
    int Partner = 0, Month = 0, ID = 0;
    QString Szamlaszam;
    int64_t Arfolyam = 0; // millionths
    std::vector<TTervSor> Sorok;
  };
  std::vector<TEuroSzamla> EuroSzamlak() const;
  int Tizedes() const; // the forint's ledger decimals
  zef::TzefDatabaseController &FController;
  struct TPrivate;
  std::unique_ptr<TPrivate> F;
};

} // namespace orvena::scenario
