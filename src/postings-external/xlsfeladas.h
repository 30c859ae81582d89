#pragma once
// "Külső általános import": ledger entries prepared in a spreadsheet or a semicolon-
// separated file. The first row names the columns; each further row is a ledger line,
// grouped by three identifiers: AZON1 documents (entries), AZON2 item groups, AZON3
// economic-event groups. Each document names its journal, whose defaults (nature,
// currency, partner) stand in for missing columns. A row that fails gives up its whole
// document; the others are posted.
#include "dataimport.h"

#include "posting/customdateintervalfeladas.h"

#include <array>
#include <memory>

class TMemData_PartnerV02;
using kulsofeladas::TDataImport;

class TCustomXLSFeladas : public TCustomDateIntervalFeladas
{
public:
  enum class TCol {
    AZON1, NAPLO, BIZONYLATSZAM, MEGNEVEZES, AZON2, TELJESITES, AFADATUM, SZVT_DATUMTOL, SZVT_DATUMIG, FSZJELLEG,
    FIZMOD, PKOD, PNEV, PADOSZAMHU, PADOSZAMEU, PADOSZAM3O, PADOAZONJEL, PPENZFORGALMIS, PJELLEG, PMAIL, PADOFORMA,
    PCORSZAG, PCIRSZ, PCHELYSEG, PCKOZTERNEV, PCKOZTERTIP, PCHSZAM, PCEPULET, PCLEPCSOHAZ, PCEMELET, PCAJTO, PBBANK,
    PBNEV, PBGIRO, PBIBAN, PBSWIFT, PBPENZNEM, KATA, PENZFORGALMI, KOTESSZAM, KIEGY_PENZNEM, SZAMLASZAM, SZLA_KELTE,
    SZLA_FIZHAT, TIPUS, PENZNEM, SZLA_SZLASZAM, SZLA_65M, SZLA_NETTO, SZLA_AFAERTEK, SZLA_BRUTTO, AZON3, CSNEV,
    ARFOLYAM, TFKSZ, KFKSZ, AFAORSZAG, AFA, AFABONTAS, OSSZEG, GYMUNKASZAM, GYKOLTSEGHELY, GYKOLTSEGVISELO
  };
  static constexpr int ColCount = 63;
  static QString ColName(TCol ACol);
  static bool IsRequired(TCol ACol);

  explicit TCustomXLSFeladas(zef::TzefDatabaseController *AController);
  ~TCustomXLSFeladas() override;

  QString FileName;
  QString InfoText_FileName;
  // The breakdown of a line's accounts (the common data module by default).
  std::function<zef::Variant(int AUzletievID, int AAfakulcsID, int AFszJelleg, int AAfatipus, const QString &AT,
                             const QString &AK)>
      AfaBontasLookup;

  void ExecuteInnerProcedure(const TShowInfoEvent &AShowInfo) override;
  void LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo) override;

  // The VAT-rate text of an AFA cell: "27%" for "27", "0,27", "0.27" and "27%".
  static QString AfaText(const QString &ACell);
  // Cell readers of the current row; a cell that does not read raises
  // ""<header>" mezőben nem megfelelő érték: "<text>"".
  QString ReadStr(TCol ACol);
  int ReadInt(TCol ACol);
  int ReadIntIn(TCol ACol, std::initializer_list<int> AValues);
  zef::Variant ReadDate(TCol ACol); // null for an empty cell
  zef::Currency ReadCurrency(TCol ACol);
  QString ReadFkvsz(TCol ACol);
  bool ReadFlag(TCol ACol); // a whole number other than 0; an empty cell or any other text is false
  bool HasCol(TCol ACol) const { return FIndexCols[size_t(ACol)] >= 0; }

  // For tests: the reader of a run.
  void SetData(std::unique_ptr<TDataImport> AData) { FData = std::move(AData); }
  void ReadHeader();
  QString FileHash;

private:
  [[noreturn]] void RaiseCell(TCol ACol, const QString &AText);
  void ProcessRows(const TShowInfoEvent &AShowInfo);
  void NewItemGroup(TKonyvelesItem &AEntry, TKonyvelesTetelCsoportItem &ACs, const struct TMemItem_Naplo &ANaplo);
  void NewLine(TKTetelGazdesemCsoportItem &AGroup);
  TMemData_PartnerV02 &PartnerV02();
  std::unique_ptr<TDataImport> FData;
  std::array<int, ColCount> FIndexCols;
  int FRow_Index = 0;
  QString FLastRead_Value;
  zef::Variant FLastRead_Cell = zef::Variant::Null();
  TCol FLastRead_Col = TCol::AZON1;
  std::unique_ptr<TMemData_PartnerV02> FPartnerV02;
};
