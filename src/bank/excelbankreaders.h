#pragma once
// The spreadsheet statement formats: the first worksheet of an .xls (libfreexl) or .xlsx
// workbook, cells addressed from 1 as the banks' layouts are written.
#include "custombankreader.h"

#include "zef/ui/sheetreader.h"

class TExcelBankReader : public TCustomBankReader
{
public:
  TExcelBankReader();
  // -1 without a worksheet; RowHigh is the last used row (from 1), RowCount one more.
  int RowHigh() const { return FHasSheet ? int(FRows.size()) : -1; }
  int RowCount() const { return FHasSheet ? int(FRows.size()) + 1 : -1; }
  // The cell as a variant: a number, a date, a text, or Null when empty.
  zef::Variant Cell(int ARow, int ACol) const;

protected:
  bool DoRead(const QString &AFileName, TBankItemList &AList) override;
  virtual void PrepareExcel() { FSkipRowCount = 0; }
  virtual bool ReadExcel(TBankItemList &AList) = 0;
  void Settings(int ASkip, const char *APattern, QChar ADateSep, QChar ADecimal, QChar AThousand);

  QString Text(int ARow, int ACol) const;
  // A number as is, an empty cell 0, a text converted (raises when it is no number).
  zef::Currency Number(int ARow, int ACol) const;
  // Whether the cell is a number (or a text that converts); AValue gets it.
  bool TryNumber(int ARow, int ACol, zef::Currency &AValue) const;
  // A date value as is, a text parsed with the format (raises when it is no date); Null
  // when empty.
  zef::Variant DateCell(int ARow, int ACol) const;
  QString CurrencyOr(const QString &AText) const;
  // The amount cell whose text carries the currency; a cell that does not read is left
  // out (counted) and gives 0 in the reader's currency.
  void AmountWithCurrency(int ARow, int ACol, TBankItem &AItem);

  // The kinds whose cells map straight to the fields: every data row is a line, the
  // amount a number, the currency the cell's or the reader's.
  struct TColumns
  {
    int Info, Date, Name, Account, Narrative;
    bool TrimNarrative;
    int Currency, Amount;
  };
  bool ReadColumns(TBankItemList &AList, const TColumns &AColumns);

  int FSkipRowCount = 0;
  zef::TFormatSettings FFormatSettings;

private:
  const TSheetCell *cellAt(int ARow, int ACol) const;
  TSheetRows FRows;
  bool FHasSheet = false;
};

#define ORVENA_EXCEL_READER(Name)                                                                                      \
  class Name : public TExcelBankReader                                                                                \
  {                                                                                                                   \
  protected:                                                                                                          \
    void PrepareExcel() override;                                                                                     \
    bool ReadExcel(TBankItemList &AList) override;                                                                    \
  };

ORVENA_EXCEL_READER(TUniCreeditBankReader)
ORVENA_EXCEL_READER(TCustomSpectraReader)
ORVENA_EXCEL_READER(TRaiffeisenBankReader)
ORVENA_EXCEL_READER(TKHBBankReader)
ORVENA_EXCEL_READER(TKHBNetBankReader)
ORVENA_EXCEL_READER(TMagnetBankReader)
ORVENA_EXCEL_READER(TCIBBankReader)
ORVENA_EXCEL_READER(TBarionBankReader)
ORVENA_EXCEL_READER(TOTP2BankReader)
ORVENA_EXCEL_READER(TCIBBankOnlineReader)
#undef ORVENA_EXCEL_READER

class TUniCreeditSpectraReader : public TCustomSpectraReader
{
};

class TCIBBank20240101Reader : public TExcelBankReader
{
protected:
  bool ReadExcel(TBankItemList &AList) override;
};
