#pragma once
// The payroll posting: the ledger lines a payroll program exports as a CSV file become one
// pre-recorded entry, one economic-event group with one line per data row. The file is
// known by the document number of its first row; FELADAS_BER remembers the numbers
// posted, so the same file is refused a second time unless re-posting is asked for,
// which replaces the earlier entry while it is still pre-recorded (a final one is never
// posted over).
#include "posting/customfokonyvifeladas.h"

#include <QDate>
#include <memory>

namespace zef {
class TzefCSV;
}

class TBerKulsoFeladas : public TCustomFokonyviFeladas
{
public:
  explicit TBerKulsoFeladas(zef::TzefDatabaseController *AController);
  ~TBerKulsoFeladas() override;

  QString CSVFile;
  std::optional<QDate> Teljido;
  int FColIdx_AZONOSITO = 1, FColIdx_KELTE = 2, FColIdx_EFTDATUM = 3, FColIdx_BIZONYLATSZAM = 4,
      FColIdx_MEGNEVEZES = 5, FColIdx_T_FKVSZ = 6, FColIdx_K_FKVSZ = 7, FColIdx_OSSZEG = 8, FColIdx_DEVIZANEM = 9,
      FColIdx_GYUJTOKOD = 10;

  // Whether the firm posted the number before, with its entry and whether that is still
  // pre-recorded.
  bool CheckFeladott(const QString &ABizonylatszam, zef::Variant &AKonyvelesID, zef::Variant &AElorogzites);
  void OpenCSVFile(const QString &AFileName, int ASkipRows);
  zef::TzefCSV &CSV() { return *FCSVParser; }

  void LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo) override;
  std::vector<TFeladasSQL> GetFeladasTorloSQL(TKonyvelesItem &AKonyveles) override;
  std::vector<TFeladasSQL> GetFeladasBejegyzoSQL(TKonyvelesItem &AKonyveles) override;

  TKonyvelesItem &ProcessKonyvelesItem(const QString &AMegnevezes, const QString &ABizonylatszam, const QDate &ADatum);
  TKTetelGazdesemCsoportItem &ProcessKTetelGazdesemCsoportItem(TKonyvelesTetelCsoportItem &AItem, int ARow);
  TKonyvelestetelItem &ProcessKonyvelestetelItem(TKTetelGazdesemCsoportItem &AItem, int ARow);

  static QString MarFeladvaText();   // "A bér CSV fájl már feladásra került a OrvenaFŐKÖNYV modulnak!"
  static QString VeglegesText();     // the earlier posting is final

private:
  std::unique_ptr<zef::TzefCSV> FCSVParser;
};
