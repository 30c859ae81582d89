#pragma once
// The invoice posting: every closed invoice of the period becomes one pre-recorded entry
// with one item group; each item (or group of merged items) an economic-event group of a
// gross, a net and, where VAT applies, a VAT and a reverse-charge line; a cash rounding
// one more group. A row of FELADAS_SZAMLAK links the invoice to its entry; a re-posting
// run replaces a posting whose entry is still pre-recorded.
#include "customdateintervalfeladas.h"
#include "feladasparams.h"
#include "feladastetel.h"

#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace zef {
class TzefDataSet;
}

class TSzamlaFeladas : public TCustomDateIntervalFeladas
{
public:
  explicit TSzamlaFeladas(zef::TzefDatabaseController *AController);

  int Irany = -1;      // 0 both, 1 incoming, -1 outgoing (999: none chosen)
  int SzamlaTipus = 1; // bits: 1 normal, 2 EU-exempt, 4 export, 8 distance services
  int DatumJelleg = 0; // 0 issue date, 1 performance date
  int OrderIndex = 0;  // 0 number, 1 performance date, 2 issue date
  QString OsszesitesNeve; // merged items' name; empty: no merging

  QString GetDatumFieldName() const;
  QString GetOrderFieldName() const;
  QString GetSzamlaTipusok() const;
  // The VAT type of the item group for an invoice's direction, type and flags.
  static int AfaTipus(int AIrany, int ASzamlaTipus, bool AForditottAfa, bool AHatarozott);
  // The invoice statement with the chosen conditions (the parameters stay bound);
  // AVeglegesek: instead, the invoices of the period whose posting is final.
  QString SelectSQL(bool AVeglegesek = false) const;
  // "A számla főkönyvi feladása már végleges, nem adható fel újra."
  static QString VeglegesText();

  void LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo) override;
  std::vector<TFeladasSQL> GetFeladasBejegyzoSQL(TKonyvelesItem &AKonyveles) override;
  std::vector<TFeladasSQL> GetFeladasTorloSQL(TKonyvelesItem &AKonyveles) override;

  TKonyvelesItem &ProcessKonyvelesItem(bool AIsKeszpenzes);
  TKonyvelesTetelCsoportItem &ProcessKonyvelesTetelCsoportItem(TKonyvelesItem &AItem, const QString &ASzamlaszam);
  TKonyvelestetelItem &ProcessKonyvelestetelItem(TKTetelGazdesemCsoportItem &AItem, const TFeladasTetel &ATetel);

  // The VAT breakdown of an account pair (the common data module by default).
  std::function<zef::Variant(int AUzletievID, int AAfakulcsID, int AFszJelleg, int AAfatipus, const QString &AT,
                             const QString &AK)>
      AfaBontasLookup;

protected:
  // What one invoice decides for all its lines.
  struct TSzamlaAdat
  {
    int ID = 0;
    QString Szamlaszam;
    int Irany = 0, Tipus = 1, Penznem = 1;
    bool Vevo = false, Szallito = false, EU = false, ForditottOrEU = false, Forditott = false,
         StornoOrHelyesbito = false, Keszpenzes = false, Eloleg = false;
    zef::Currency Kerekites;
    QString FkszAfa, FkszForditottAfa, FkszPartner;
    int AfaTipusValue = 1;
    int SzamlaJelleg = 2;
    zef::Variant Arfolyam = zef::Variant::Null(), ArfolyamBase = zef::Variant::Null();
  };
  // The lines of an item in its event group: the partner's gross, the net with the
  // collection codes, and where VAT applies the VAT and the reverse-charge line; each
  // amount posted absolute on the sides its sign chose.
  void AddTetelLines(TSzamlaAdat &ASz, TKTetelGazdesemCsoportItem &AGroup, TFeladasTetel &ATetel);
  // Whether the net line's VAT breakdown is looked up with the negated key.
  virtual bool NettoBontasNegalt(const TSzamlaAdat &ASz, const TFeladasTetel &ATetel) const;
  zef::Variant AfaBontas(const TSzamlaAdat &ASz, const zef::Variant &AKulcs, bool ANegated, const QString &AT,
                         const QString &AK);
  TSzamlaTetelParams FSzamlaTetelParams;
  std::map<std::tuple<int, int, int, int, QString, QString>, int> FAfaBontasCache;
  // The rate of each VAT key met in this run (the keys do not change while it loads).
  std::map<int, zef::Currency> FAfaKulcsMertek;

private:
  void LoadSzamla(zef::TzefDataSet &ADs, const QString &ANaploFkvsz, const QString &AKpNaploFkvsz);
  // The lines of the next invoices of the run, read in one statement, not one per invoice.
  struct TTetelek
  {
    zef::TzefDataSetPtr Rows;
    std::unordered_map<int, std::vector<int>> RecNos; // invoice -> its rows, in order
  };
  void LoadTetelek(const std::vector<int> &ASzamlak);
  TTetelek FTetelek;

public:
  static constexpr int TetelekPerRead = 250; // invoices whose lines one statement reads
};
