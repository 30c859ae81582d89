#pragma once
// The posting of the invoices kept from a transfer file: each becomes one pre-recorded
// entry (one item group, an economic-event group per item or merged items, the partner,
// net, VAT and reverse-charge lines, a rounding group), written with its link row in
// FELADAS_KULSOSZAMLAK. Re-posting removes the earlier pre-recorded entries of the same
// sending invoice; an invoice whose posting the ledger has made final is refused. An
// invoice that fails while it is built leaves neither its entry nor the master rows it
// would have created.
#include "dm_feladasszladata_import.h"

#include "posting/customdateintervalfeladas.h"
#include "posting/feladasparams.h"
#include "posting/feladastetel.h"
#include "posting/memdatapartner.h"

#include <map>
#include <memory>

class TFokonyviFeladas_SzamlaImport : public TCustomDateIntervalFeladas
{
public:
  explicit TFokonyviFeladas_SzamlaImport(zef::TzefDatabaseController *AController);
  ~TFokonyviFeladas_SzamlaImport() override;

  int Irany = 0;
  int SzamlaTipus = 15;
  int DatumJelleg = 0;
  int OrderIndex = 0;
  QString OsszesitesNeve;
  bool Gyujtokodok = false;
  bool TetelKulsoFKSZ = true;
  Tdm_FeladasSzlaData_Import *DM = nullptr;
  const QString &KuldoProgram() const { return FKuldoProgram; }
  void SetKuldoProgram(const QString &AValue);
  const QString &Megnevezes() const { return FMegnevezes; }

  // The breakdown of a line's accounts (the common data module by default).
  std::function<zef::Variant(int AUzletievID, int AAfakulcsID, int AFszJelleg, int AAfatipus, const QString &AT,
                             const QString &AK)>
      AfaBontasLookup;

  void LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo) override;
  std::vector<TFeladasSQL> GetFeladasTorloSQL(TKonyvelesItem &AKonyveles) override;
  std::vector<TFeladasSQL> GetFeladasBejegyzoSQL(TKonyvelesItem &AKonyveles) override;
  TMemData_Partner &MemData_Partner();

  static QString VeglegesText(); // "A számla főkönyvi feladása már végleges, nem adható fel újra."

private:
  struct TSzamla;
  struct TRow;
  void LoadSzamla(TSzamla &ASz, const std::vector<const TRow *> &ATetelek);
  void AddTetelLines(TSzamla &ASz, TKTetelGazdesemCsoportItem &AGroup, TFeladasTetel &ATetel);
  TKonyvelestetelItem &AddLine(TKTetelGazdesemCsoportItem &AGroup, const TFeladasTetel &ATetel);
  zef::Variant AfaBontas(const TSzamla &ASz, const zef::Variant &AKulcs, bool ANegated, const QString &AT,
                         const QString &AK);
  bool VeglegesFeladva(int AKulsoID, const QString &ASzamlaszam);
  TSzamlaTetelParams FSzamlaTetelParams;
  std::map<QString, int> FAfaBontasCache;
  std::unique_ptr<TMemData_Partner> FMemData_Partner;
  QString FKuldoProgram, FMegnevezes = QStringLiteral("Külső program feladás");
  QString FNaploFkvsz, FKpNaploFkvsz;
};
