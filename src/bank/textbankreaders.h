#pragma once
// Statement files read as text lines: the Electra fixed-width export and the Erste
// George web CSV, whose columns are found by their header names.
#include "custombankreader.h"

class TTextBankReader : public TCustomBankReader
{
protected:
  bool DoRead(const QString &AFileName, TBankItemList &AList) override;
  virtual bool ReadLines(const QStringList &ALines, TBankItemList &AList) = 0;
};

class TElectraBankReader : public TTextBankReader
{
protected:
  bool ReadLines(const QStringList &ALines, TBankItemList &AList) override;
};

class TErsteGeorgWebReader : public TTextBankReader
{
public:
  // Cells of one line split at the delimiter outside quoted text; each de-quoted.
  static QStringList SplitLine(const QString &ALine, QChar ADelimiter, QChar AQuote);

protected:
  bool ReadLines(const QStringList &ALines, TBankItemList &AList) override;
};
