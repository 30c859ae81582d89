#pragma once
// A small Hungarian trading firm's year, written through the program's own modules: a
// seeded generator plans each month's documents (the same seed, the same year), the run
// writes and closes them with the invoice module, posts them with the invoice posting and
// makes the entries final with the ledger's business object. Beside the books it keeps
// its own model of what they must hold, so a test or a benchmark can compare.
#include "zef/common/currency.h"
#include "zef/database/zefsqlcommonparams.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/database/zefcontrollersqlstoreexecutor.h"

#include <QDate>
#include <tuple>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zef {
class TzefDatabaseController;
}
class IFeladasConfigStore;

namespace orvena::scenario {

struct TScenarioSize
{
  int Months = 3;
  int OutgoingPerMonth = 80;
  int IncomingPerMonth = 20;
  int Eszkozok = 1; // the machines bought in the first month
  uint64_t Seed = 94;
};

// The kinds of VAT the generator writes; the database's key of each is looked up by rate
// or kind, never assumed.
enum class TKulcs { k27, k18, k5, kAAM, kTAM, kEU, kExport };

// The rate of a kind in percent (0 for the keys without VAT).
int Rate(TKulcs AK);
// The first column of a query's first row (Null when there is none); IntOf raises naming
// the query when there is none.
zef::Variant ValueOf(zef::TzefDatabaseController &AC, const QString &ASQL);
int IntOf(zef::TzefDatabaseController &AC, const QString &ASQL);

// A document the generator planned: its kind, partner, date and lines.
struct TTervSor
{
  TKulcs Kulcs = TKulcs::k27;
  int Ar = 0;       // unit price, whole forints (a multiple of 100, so the VAT is whole)
  int Mennyiseg = 1;
  int Termek = -1;  // a line of goods into the main warehouse: the product's index
};
enum class TSzamlaFajta { Belfoldi, EU, Export, Euro, Eloleg, Vegszamla, Bejovo, Storno, Helyesbito };
struct TTervSzamla
{
  TSzamlaFajta Fajta = TSzamlaFajta::Belfoldi;
  int Partner = 0; // index into the firm's partners of the kind
  QDate Kelte;
  std::vector<TTervSor> Sorok;
  bool Forditott = false; // an invoice under reverse charge (a sale: no VAT on it; a purchase: the buyer reckons it)
  bool Deviza = false;    // an incoming invoice in euro
  bool EU = false;        // an incoming invoice of an EU supplier: an acquisition, its VAT on both sides
  // a storno or correction: the index of the planned invoice it cancels or corrects; a
  // final invoice: the index of the advance it deducts
  int Eredeti = -1;
};

// A petty-cash voucher the generator planned: a receipt from the bank through the
// transfer account, or a payment into it.
struct TTervBizonylat
{
  bool Bevetel = true;
  QDate Kelte;
  int Osszeg = 0; // whole tens of forints, so no cash rounding comes in
};

// A stock document the generator planned: a goods receipt into the main warehouse, a
// delivery note out of it, a transfer into the second warehouse, a customer's return.
enum class TKeszletFajta { Bevetelezes, Szallitolevel, Atadas, Visszaru };
struct TTervKeszlet
{
  TKeszletFajta Fajta = TKeszletFajta::Bevetelezes;
  QDate Kelte;
  int Partner = 0;
  std::vector<std::pair<int, int>> Sorok; // product index, quantity
  std::vector<int> Arak;                   // each line's unit price, whole forints
};

// What one VAT key must hold in a month: net and VAT.
struct TOsszeg
{
  zef::Currency Netto, Afa;
  bool operator==(const TOsszeg &) const = default;
};
// Direction (-1 outgoing, 1 incoming), database VAT key and currency (1 forint, 2 euro).
using TKulcsOsszegek = std::map<std::tuple<int, int, int>, TOsszeg>;
// An open item: nature (1 customer, 2 supplier), partner, invoice number.
using TTetelKulcs = std::tuple<int, int, QString>;
// The VAT return's rows in forints per page (-1 sales, 1 purchases) and database VAT key.
using TBevallasSorok = std::map<std::pair<int, int>, TOsszeg>;

class TScenarioYear
{
public:
  TScenarioYear(zef::TzefDatabaseController &AController, TScenarioSize ASize);
  ~TScenarioYear();
  TScenarioYear(const TScenarioYear &) = delete;
  TScenarioYear &operator=(const TScenarioYear &) = delete;

  // The demo firm's chart, journals and registers, the firm's partners, the posting
  // settings of the year. Throws when the database lacks what the year needs.
  void SetUp();
  // The generator's plan of a month (1-based), the same for the same seed.
  std::vector<TTervSzamla> Plan(int AMonth) const;
  // The month's petty-cash vouchers, the same for the same seed.
  std::vector<TTervBizonylat> PlanPenztar(int AMonth) const;
  // Writes and closes the month's invoices, stornos included (a storno bears the day it
  // is made on, so it may belong to a later month).
  void WriteMonth(int AMonth);
  // The month's stock documents, the same for the same seed.
  std::vector<TTervKeszlet> PlanKeszlet(int AMonth) const;
  // Writes and closes the month's stock documents with the stock module, then makes an
  // invoice of each delivery note as the invoice list does it and closes it (issued on
  // the database's day, as a storno is).
  void WriteKeszlet(int AMonth);
  // A count of the main warehouse on the day, with the stock module's count module: the
  // first product found short by two, the second over by three, then closed (the stock
  // settled to the count). No document of the warehouse may bear a later day.
  void WriteLeltar(const QDate &ANap);
  // The model's free stock per (product, warehouse) and the stock table's.
  std::map<std::pair<int, int>, zef::Currency> ExpectedKeszlet() const;
  std::map<std::pair<int, int>, zef::Currency> Keszlet() const;
  // The stock's value per (product, warehouse) at the month's end by first in, first out:
  // the model's cost of the lots on hand, and the stock valuation's.
  std::map<std::pair<int, int>, zef::Currency> ExpectedKeszletErtek(int AMonth) const;
  std::map<std::pair<int, int>, zef::Currency> KeszletErtek(int AMonth) const;
  // The invoices made of the delivery notes so far.
  int SzallitoSzamlak() const { return FSzallitoSzamlak; }
  // The month's bank statement: a camt.053 file the generator writes (most of the month's
  // forint invoices paid, some half, the incoming ones paid to their suppliers, a fee),
  // read by the bank reader, its partners found, split over the open invoices and posted
  // to the bank journal as the statement wizard does it.
  void WriteBank(int AMonth, const QString &AFolder);
  // The month's realised exchange differences, booked by the ledger's exchange-difference
  // run once the month's entries are final (the euro statement pays euro invoices, some
  // half, at the month's last day's rate); the model's per partner (a gain positive)
  // against the ledger's gains less losses on the euro customers' account.
  void RunArfolyamKulonbozet(int AMonth);
  std::map<int, zef::Currency> ExpectedArfolyamKulonbozet() const;
  std::map<int, zef::Currency> LedgerArfolyamKulonbozet() const;
  // What the euro statements paid of each euro invoice (by its id): the euro amount and
  // the book value (forints) of the part it settled, the whole book value for a full payment.
  struct TDevizaFizetes
  {
    zef::Currency Osszeg, Konyv;
  };
  const std::map<int, TDevizaFizetes> &DevizaFizetesek() const { return FDevizaFizetesek; }
  // The firm's machines (TScenarioSize::Eszkozok): bought in the first month on an incoming
  // invoice (to the investment account), each recorded, activated and given a monthly
  // straight-line plan with the asset module, and every month's items posted with the asset posting. The model's
  // and the ledger's cost (141 debit balance) and accumulated depreciation (149 credit
  // balance) of the final entries.
  void WriteEszkoz(int AMonth);
  std::pair<zef::Currency, zef::Currency> ExpectedEszkoz() const { return {FEszkozErtek, FEszkozEcs}; }
  std::pair<zef::Currency, zef::Currency> EszkozFokonyv() const;
  // The bank account's ledger balance against what the posted statements moved.
  zef::Currency ExpectedBankFokonyv() const { return FBankFeladott; }
  zef::Currency BankFokonyv() const;
  // The euro account's ledger balance (euro, forints) against what its posted statements
  // moved: the payments and the fee, each at the statement day's rate.
  std::pair<zef::Currency, zef::Currency> ExpectedDevizaBankFokonyv() const { return FDevizaBankFeladott; }
  std::pair<zef::Currency, zef::Currency> DevizaBankFokonyv() const;
  // Writes and closes the month's petty-cash vouchers.
  void WritePenztar(int AMonth);
  // Posts the month's closed invoices (outgoing and incoming, each to its journal) and
  // vouchers (to the cash journal), and makes the entries final. What the posting run logged as an error or warning is kept
  // in PostingProblems.
  void PostMonth(int AMonth);
  // The firm's whole month in its order: invoices, vouchers, stock documents, the bank
  // statements (AFolder keeps their files), the machine, the posting, then the realised
  // exchange differences of the month's euro payments. The year-end's valuation counts
  // on every month's realised differences being booked.
  void RunMonth(int AMonth, const QString &AFolder);

  // The model: per direction and VAT key, what the month's documents hold.
  const TKulcsOsszegek &Expected(int AMonth) const;
  // The same figures read from the final ledger lines of the month's posted invoices.
  TKulcsOsszegek Ledger(int AMonth) const;
  // The VAT return's rows of the documents whose VAT date lies in the month: the return's
  // data query (`ANyK\get_65_Afasorok`) over the final ledger, and the generator's of the
  // documents the months' postings so far have taken. A document's VAT date is the program's:
  // its fulfilment day, a storno's its original's (a storno made later and posted in the
  // month it is made in still counts in its original's month), a correction's the day it is
  // made, a delivery note's invoice the note's day. The sales page holds a sale's net and
  // VAT and an EU acquisition's base and VAT owed, the purchase page a purchase's VAT (the
  // VAT ledger holds no purchase's net), a reverse-charge purchase's base and its VAT twice
  // (reckoned and deducted) and an EU acquisition's VAT deducted; a euro line's VAT is at
  // the invoice's rate, its net what its gross leaves.
  TBevallasSorok Bevallas(const QDate &AKezdete, const QDate &AVege) const;
  TBevallasSorok Bevallas(int AMonth) const;
  TBevallasSorok ExpectedBevallas(int AMonth) const;
  // An EU acquisition's VAT of the month: the model's, and the ledger's input VAT debited
  // and output VAT credited against the reverse-charge clearing account (final entries of
  // the month's EU purchases).
  zef::Currency ExpectedKozossegiAfa(int AMonth) const;
  std::pair<zef::Currency, zef::Currency> KozossegiAfa(int AMonth) const;
  // The model's partner balances (gross billed minus cancelled, corrected and paid) per
  // partner account ("311" forint, "312" euro customers, "454" suppliers, in the
  // account's currency) and partner.
  std::map<std::pair<QString, int>, zef::Currency> ExpectedVevoEgyenleg() const;
  // The ledger's balances of those accounts per partner (final entries).
  std::map<std::pair<QString, int>, zef::Currency> LedgerVevoEgyenleg() const;
  // The open items of the posted months per invoice: in the invoice's currency and in
  // forints, the generator's (its gross, a storno's or correction's its own negative one,
  // less what the statements paid of it; a euro invoice's forints its book value less the
  // book value of the part settled) and the running accounts' (`FOLYOSZAMLA`). Items at
  // zero in both are left out.
  std::map<TTetelKulcs, std::pair<zef::Currency, zef::Currency>> ExpectedNyitott() const;
  std::map<TTetelKulcs, std::pair<zef::Currency, zef::Currency>> Nyitott() const;

  // The cash desk: the model's balance (opening + receipts − payments of the written
  // vouchers), the desk's own closing balance, and the cash account's ledger balance
  // against what the posted months moved.
  zef::Currency ExpectedPenztarEgyenleg() const { return FPenztarNyito + FPenztarMozgas; }
  zef::Currency PenztarEgyenleg() const;
  zef::Currency ExpectedPenztarFokonyv() const { return FPenztarFeladott; }
  zef::Currency PenztarFokonyv() const;

  // The year's audit XML written by the statutory export into AFile: what its run said
  // and what the file holds, against the final ledger of the year.
  struct TAudit
  {
    bool Ok = false;
    QString Errors;
    int Bizonylatok = 0, Tetelek = 0;  // <Biz> (one per item group) and <Tet> elements
    int EllenorzesBiz = -1, EllenorzesTet = -1; // the file's own counts
    zef::Currency Osszeg;              // Σ <Osszeg> of the items
    int LedgerBizonylatok = 0;         // item groups of the year's final entries
    zef::Currency LedgerTartozik, LedgerKovetel; // Σ debit and credit book amounts of their lines
    // Each final line once: the <Tet> line ids the file holds more than once, those that
    // are no final line of the year, the <Biz> ids the same of the item groups, the item
    // groups of the year the file lacks.
    int TobbszorTetel = 0, IdegenTetel = 0, TobbszorBizonylat = 0, IdegenBizonylat = 0, HianyzoBizonylat = 0;
    // Per account the debits and the credits: the file's items' and the final ledger's.
    std::map<QString, std::pair<zef::Currency, zef::Currency>> Szamlak, LedgerSzamlak;
  };
  TAudit AuditXml(const QString &AFile);

  int InvoiceCount() const { return FInvoiceCount; }
  // Told the time of each step of a month ("írás", "lezárás", "pénztár", "készlet", "bank",
  // "eszköz", "feladás", "véglegesítés", "árfolyamkülönbözet") in milliseconds, for the benchmark.
  std::function<void(const QString &AStep, int AMonth, qint64 AMs)> OnStep;
  QStringList PostingProblems; // "document: text" of each error or warning of a run
  QStringList Questions;       // what the modules asked or told (answered yes)
  int FirmID = 0, UzletievID = 0, Year = 0;

private:
  void Beallitasok();
  void WriteDevizaBank(int AMonth, const QString &AFolder);
  void SzamlazSzallitoleveleket(const std::vector<std::pair<int, const TTervKeszlet *>> &ASzallitolevelek);
  struct TPrivate;
  std::unique_ptr<TPrivate> F;
  zef::TzefDatabaseController &FController;
  TScenarioSize FSize;
  int FInvoiceCount = 0;
  std::map<int, TKulcsOsszegek> FExpected;
  // What a document adds to the VAT return: its VAT date's month, the month whose posting
  // takes it, its lines (a storno's and a correction's taken back with the sign -1).
  struct TAfaBizonylat
  {
    int AfaHonap = 0, FeladasHonap = 0, Irany = -1, Elojel = 1;
    bool Forditott = false, EU = false;
    int64_t Arfolyam = 0; // a euro invoice's rate in millionths, 0 for a forint one
    std::vector<TTervSor> Sorok;
    bool Feladott = false; // taken by its month's posting (one written after it never is)
  };
  std::vector<TAfaBizonylat> FAfaBizonylatok;
  // Each closed invoice's charge on its running account once the month it is posted in is:
  // its gross in its currency and in forints.
  struct TTerheles
  {
    int Month, SzamlaID, Jelleg, Partner;
    zef::Currency Brutto, Forint;
    bool Feladott = false;
  };
  std::vector<TTerheles> FTerhelesek;
  std::map<int, zef::Currency> FForintFizetesek; // invoice id -> what the forint statements paid of it
  std::map<int, zef::Currency> FKozossegiAfa;
  std::map<std::pair<QString, int>, zef::Currency> FVevoEgyenleg; // of the posted months
  // What a document adds to a customer's balance once the month of its date is posted.
  struct TVevoValtozas
  {
    int Month;
    std::pair<QString, int> Vevo;
    zef::Currency Brutto;
  };
  std::vector<TVevoValtozas> FVevoValtozasok;
  std::map<std::pair<int, int>, zef::Currency> FKeszlet;
  // Every movement of goods in the order it was written: a receipt at its cost (Ar), an
  // issue, a transfer (Raktar to Cel), a customer's return (at the warehouse's cost).
  enum class TMozgas { Be, Ki, Atadas, Visszaru };
  struct TKeszletMozgas
  {
    QDate Datum;
    TMozgas Fajta;
    int Termek, Raktar, Cel;
    zef::Currency Mennyiseg, Ar;
  };
  std::vector<TKeszletMozgas> FMozgasok;
  int FSzallitoSzamlak = 0;
  // The month's closed forint invoices a statement may pay: id, partner, gross, direction.
  struct TKiallitott
  {
    int ID, Partner;
    zef::Currency Brutto;
    int Irany;
    bool Rendezheto = true; // not cancelled or corrected
  };
  std::map<int, std::vector<TKiallitott>> FKiallitott;
  zef::Currency FBankFeladott;
  // The month's euro invoices a euro statement may pay: id, partner, gross (euro), rate,
  // book value (forint).
  struct TDevizaSzamla
  {
    int ID, Partner;
    zef::Currency Brutto, Arfolyam, Konyv;
  };
  std::map<int, std::vector<TDevizaSzamla>> FDevizaKiallitott;
  std::map<int, TDevizaFizetes> FDevizaFizetesek;
  std::map<int, std::map<int, zef::Currency>> FArfolyamKulonbozet; // month -> partner -> difference
  std::map<int, zef::Currency> FArfolyamKonyvelt;                  // of the months run
  int FEszkozID = 0;
  zef::Currency FEszkozErtek, FEszkozEcs;
  std::map<int, zef::Currency> FBankMozgas; // what each month's statement moved
  std::map<int, std::pair<zef::Currency, zef::Currency>> FDevizaBankMozgas; // the euro statement's: euro, forints
  std::pair<zef::Currency, zef::Currency> FDevizaBankFeladott;
  zef::Currency FPenztarNyito = zef::Currency(500000), FPenztarMozgas, FPenztarFeladott;
  std::map<int, zef::Currency> FPenztarHavi; // what each month's vouchers moved
};

} // namespace orvena::scenario
