#pragma once
// The frame every statement reader shares: the reader of a kind, one error message for
// every failure, the file's text encoding, and the steps common to the formats (account
// normalising, an amount carrying its currency, classification by the learned rules).
// A line whose amount cannot be read is counted; nothing is imported from such a file
// until the caller confirms the lines that would be left out.
#include "bankitem.h"

#include "zef/common/sysutils.h"
#include "zef/common/zefexception.h"

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>

class EBankReaderException : public EORVENAException
{
public:
  using EORVENAException::EORVENAException;
  const char *ClassName() const override { return "EBankReaderException"; }
};

class TCustomBankReader;
using TBankReaderFactory = std::unique_ptr<TCustomBankReader> (*)();

// The iconv charset the bytes of a statement file most likely use: "UTF-16LE", "UTF-8",
// "CP852", "CP1250", "ASCII", or the system's ANSI code page.
QByteArray DetectBankFileEncoding(const QByteArray &ABytes);

class TCustomBankReader
{
public:
  virtual ~TCustomBankReader() = default;

  static std::unique_ptr<TCustomBankReader> CreateBankReader(TBankKind AKind, const QString &ADevizanem);
  // The reader class's name ("TCamt053BankReader"); empty for a kind out of range.
  static QString GetClass(TBankKind AKind);
  static QString GetKindName(TBankKind AKind);
  static bool IsCodePageChange(TBankKind AKind);
  static bool IsCodePageAutoDetect(TBankKind AKind);
  static TBankEncoding GetDefaultBankEncoding(TBankKind AKind);

  // False (and no list) when the file held no statement data, or when lines would be
  // left out and the confirmation said no. Every error is an EBankReaderException
  // "Hiba a banki formátumban, nem beolvasható!\r\n\r\n" followed by the cause.
  bool Read(const QString &AFileName, std::unique_ptr<TBankItemList> &AList);

  // Asked once after a read that left lines out (their descriptions); true imports the
  // rest. Without one, such a read fails and names the lines.
  using TConfirmDropped = std::function<bool(const QStringList &ADropped)>;
  void SetConfirmDropped(TConfirmDropped AConfirm) { FConfirmDropped = std::move(AConfirm); }
  // The lines the last read left out because their amount could not be read.
  const QStringList &DroppedLines() const { return FDroppedLines; }

  TBankKind BankKind() const { return FBankKind; }
  const QString &Devizanem() const { return FDevizanem; }
  void SetDevizanem(const QString &AValue) { FDevizanem = AValue; }
  const QString &FileName() const { return FFileName; }
  bool UseBothDecimalSeparator() const { return FUseBothDecimalSeparator; }
  void SetUseBothDecimalSeparator(bool AValue) { FUseBothDecimalSeparator = AValue; }
  TBankEncoding BankEncoding() const { return FBankEncoding; }
  void SetBankEncoding(TBankEncoding AValue);
  // An iconv charset name; empty: the loader's own default.
  QByteArray GetEncoding();

  // A domestic account number or a Hungarian IBAN in any written form as the dashed
  // domestic number; a valid foreign IBAN as itself (compact); anything else empty.
  static QString NormalizeBankszamla(const QString &AText);
  // An amount followed by its three-letter currency ("1 234,50 HUF"). False for a text of
  // three characters or fewer; an amount that is no number raises.
  bool ParseOsszeg(const QString &AText, const zef::TFormatSettings &AFormat, zef::Currency &AOsszeg,
                   QString &ADevizanem) const;
  // The counter account of a learned rule (kind 3), else 1 for a credit, 2 for a debit.
  static void ClassifyItem(TBankItem &AItem);

protected:
  TCustomBankReader() = default;
  virtual bool DoRead(const QString &AFileName, TBankItemList &AList) = 0;
  // Classified and added (a zero amount is dropped by the list).
  static void AddItem(TBankItemList &AList, std::unique_ptr<TBankItem> AItem);
  // A line left out because its amount could not be read.
  void AddDropped(int ARow, const QString &AText);
  // "Hiba..." with the cause, as raised by the formats themselves.
  [[noreturn]] static void Fail(const QString &AMessage);
  // A date text in a pattern ("yyyy.mm.dd") and separator; raises when it is no date.
  static zef::TDateTime StrToDateFmt(const QString &AText, const QString &APattern, QChar ASeparator);
  static bool TryStrToDateFmt(const QString &AText, const QString &APattern, QChar ASeparator, zef::TDateTime &ADate);
  // "Dátumra nem átalakítható szöveg: " and the text, the one message of an unreadable date.
  [[noreturn]] static void FailDate(const QString &AText);
  // The text with "-" after its 4th and 6th characters.
  static QString AddDashes(const QString &AText);

private:
  TBankKind FBankKind = bnkBudapest;
  QString FDevizanem;
  QString FFileName;
  bool FUseBothDecimalSeparator = false;
  TBankEncoding FBankEncoding = beNone;
  QByteArray FEncoding;
  bool FEncodingResolved = false;
  QStringList FDroppedLines;
  TConfirmDropped FConfirmDropped;
};
