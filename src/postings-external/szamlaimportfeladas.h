#pragma once
// The posting of the invoices kept from a transfer file: each becomes one pre-recorded
// entry (one item group, an economic-event group per item or merged items, the partner,
// net, VAT and reverse-charge lines, a rounding group), written with its link row in
// FELADAS_KULSOSZAMLAK. Re-posting removes the earlier pre-recorded entries of the same
// sending invoice; an invoice whose posting the ledger has made final is refused. An
// invoice that fails while it is built leaves neither its entry nor the master rows it
// would have created.
#include "dm_feladasszladata_import.h"

#include "posting/memdatapartner.h"
#include "posting/szamlafeladas.h"

#include <map>
#include <memory>

// The lines of an item are those of the program's own invoice posting (`TSzamlaFeladas`);
// only the net line's breakdown is negated for incoming reverse-charge or EU items alone.
class TFokonyviFeladas_SzamlaImport : public TSzamlaFeladas
{
public:
  explicit TFokonyviFeladas_SzamlaImport(zef::TzefDatabaseController *AController);
  ~TFokonyviFeladas_SzamlaImport() override;

  bool Gyujtokodok = false;
  bool TetelKulsoFKSZ = true;
  Tdm_FeladasSzlaData_Import *DM = nullptr;
  const QString &KuldoProgram() const { return FKuldoProgram; }
  void SetKuldoProgram(const QString &AValue);
  const QString &Megnevezes() const { return FMegnevezes; }

  void LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo) override;
  std::vector<TFeladasSQL> GetFeladasTorloSQL(TKonyvelesItem &AKonyveles) override;
  std::vector<TFeladasSQL> GetFeladasBejegyzoSQL(TKonyvelesItem &AKonyveles) override;
  TMemData_Partner &MemData_Partner();

  static QString VeglegesText(); // "A számla főkönyvi feladása már végleges, nem adható fel újra."
  // An invoice posted before, without re-posting asked for.
  static QString FeladottText();

protected:
  bool NettoBontasNegalt(const TSzamlaAdat &ASz, const TFeladasTetel &ATetel) const override;

private:
  struct TSzamla;
  struct TRow;
  void LoadSzamla(TSzamla &ASz, const std::vector<const TRow *> &ATetelek);
  // Whether the invoice has a link row (only to a final entry with AVeglegesOnly).
  bool Feladva(int AKulsoID, const QString &ASzamlaszam, bool AVeglegesOnly);
  std::unique_ptr<TMemData_Partner> FMemData_Partner;
  QString FKuldoProgram, FMegnevezes = QStringLiteral("Külső program feladás");
  QString FNaploFkvsz, FKpNaploFkvsz;
};
