#pragma once
// The delimited statement formats, read through the framework CSV reader: each format
// sets its options (rows skipped, string literals, delimiter, encoding, date and number
// format) and maps columns to the fields of a line.
#include "custombankreader.h"

#include "zef/common/zeftokencsv.h"

class TCSVBankReader : public TCustomBankReader
{
protected:
  bool DoRead(const QString &AFileName, TBankItemList &AList) override;
  virtual void PrepareCSV(zef::TzefTokenCSV &) {}
  virtual bool ReadCSV(zef::TzefTokenCSV &ACSV, TBankItemList &AList) = 0;

  // An empty text for an empty or missing cell.
  static QString Text(const zef::TzefTokenCSV &ACSV, int ARow, int ACol);
  // The typed amount (empty 0; a text that is no number raises). A missing cell counts
  // the row as left out and gives 0.
  zef::Currency Amount(const zef::TzefTokenCSV &ACSV, int ARow, int ACol);
  // Null for an empty cell; a text that is no date raises, or with ALenient gives Null.
  static zef::Variant Date(const zef::TzefTokenCSV &ACSV, const QString &AText, bool ALenient = false);
  // The trimmed text, or the reader's currency when empty.
  QString CurrencyOr(const QString &AText) const;
  static void Options(zef::TzefTokenCSV &ACSV, int ASkip, bool ALiterals, const char *APattern, QChar ADateSep,
                      QChar ADecimal);
  void UseEncoding(zef::TzefTokenCSV &ACSV) { ACSV.SetEncoding(GetEncoding()); }

  // The kinds whose cells map straight to the fields (-1: no such cell; a currency of -1
  // is always the reader's).
  struct TColumns
  {
    int Info, Date;
    bool DateDashes;
    int Name, Account, Narrative, Currency, Amount;
  };
  bool ReadColumns(const zef::TzefTokenCSV &ACSV, TBankItemList &AList, const TColumns &AColumns);
};

#define ORVENA_CSV_READER(Name)                                                                                        \
  class Name : public TCSVBankReader                                                                                  \
  {                                                                                                                   \
  protected:                                                                                                          \
    void PrepareCSV(zef::TzefTokenCSV &ACSV) override;                                                                \
    bool ReadCSV(zef::TzefTokenCSV &ACSV, TBankItemList &AList) override;                                             \
  };

ORVENA_CSV_READER(TBudapestbankReader)
ORVENA_CSV_READER(TMKBBankReader)
ORVENA_CSV_READER(TOTPBankReader)
ORVENA_CSV_READER(TSBerBankReader2)
ORVENA_CSV_READER(TErsteBankReader)
ORVENA_CSV_READER(TSimplePayBankReader)
ORVENA_CSV_READER(TTakarekBankReader)
ORVENA_CSV_READER(TOberBankReader)
ORVENA_CSV_READER(TTakarekBankWebReader)
ORVENA_CSV_READER(TOFSZbankReader)
ORVENA_CSV_READER(TWiseBankReader)
ORVENA_CSV_READER(TMBHBankReader)
ORVENA_CSV_READER(TOTPModBankReader)

#undef ORVENA_CSV_READER
