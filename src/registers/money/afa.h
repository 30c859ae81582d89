#pragma once
// What the documents ask about VAT rates: the percentage and name of a rate, the default
// rate, the rate a product carries and the rates each invoice type allows. The lists are
// process-wide and filled lazily from the named statements of the shell's store; rates
// are not per firm, so a firm change keeps them.
#include "afakulcsok.h"
#include "zef/common/currency.h"

#include <QString>
#include <map>
#include <vector>

class TAFA
{
public:
  TAFA() = delete;

  // 0 for reverse charge and for an unknown id.
  static double Kulcs(int AID, bool AForditottAFA);
  static zef::Currency KulcsCurrency(int AID, bool AForditottAFA);
  static QString Megnevezes(int AID);

  static int GetDefaultAFA_ID();
  static double GetDefaultKULCS();
  static QString GetDefaultMEGNEVEZES();
  static QString GetDefaultSZAMLARA();

  // Reloads the rates each invoice type 1 to 4 allows (after connect and after a VAT-rate
  // commit).
  static void CreateSzamlatipusAfakulcsok();
  // Types 2, 3 and 4 use their own list, every other value that of type 1.
  static bool IsAfakulcsBySzamlaTipus(int ASzamlaTipus, int AAfakulcsID);
  // The rate itself when the type allows it, else the type's substitute: 2 → -20,
  // 3 → 10, 4 → the distance-sale rate, any other → the default rate.
  static int GetAfaKulcsID(int AAfakulcsID, int ASzamlaTipusID);
  static int GetAfaKulcsIDByTermek(int ATermekID, int ASzamlaTipusID);
  // The lowest rate allowed for type 4; the default rate when no rate allows that type.
  static int c_AFA_TAVOLI();
  static bool IsIdegenAfa(int AID);
  // Forgets the rate list and the default rate; the per-type lists stay.
  static void Reload();

  static constexpr int EUMentesAfaID = AfaKulcs::EUMentes;
  static constexpr int ExportAfaID = AfaKulcs::Export;
  static constexpr int KulonbozetiAfaID = AfaKulcs::Kulonbozeti;

private:
  struct TRate
  {
    zef::Currency Kulcs;
    QString Megnevezes;
  };
  struct TDefault
  {
    int ID = 0;
    QString Megnevezes, Szamlara;
    zef::Currency Kulcs;
  };
  struct TState
  {
    bool RatesLoaded = false;
    std::map<int, TRate> Rates;
    TDefault Default;
    std::vector<int> ByType[4];
  };
  static TState &State();
  static void LoadRates();
  static void LoadDefault();
  static const std::vector<int> &TypeList(int ASzamlaTipus);
};
