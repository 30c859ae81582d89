#pragma once

#include "currency.h"
#include "datetime.h"
#include "sysutils.h"
#include "variant.h"
#include "zefexception.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace zef {

ZEF_DECLARE_EXCEPTION(EZEFCSVException, EZEFException)

// A value written as "..." loses its outer quotes, and each doubled quote inside becomes
// one; a value without quotes at both ends (or shorter than two) is returned unchanged.
QString DequoteCSVValue(const QString &cell);

// Reads a delimited text into rows of cell texts on top of the general tokenizer, and
// hands cells out as text, variants or typed values read with its own format settings.
class TzefTokenCSV
{
public:
  TzefTokenCSV();

  QChar Delimiter() const { return FDelimiter; }
  void SetDelimiter(QChar value);
  int DelimiterToken() const { return FDelimiterToken; }
  int SkipRowCount() const { return FSkipRowCount; }
  void SetSkipRowCount(int value) { FSkipRowCount = value; }
  bool EmptyStrToNull() const { return FEmptyStrToNull; }
  void SetEmptyStrToNull(bool value) { FEmptyStrToNull = value; }
  bool EnableStringLiteral() const { return FEnableStringLiteral; }
  void SetEnableStringLiteral(bool value) { FEnableStringLiteral = value; }
  // An iconv charset name for files; empty: found from a byte-order mark, else ANSI.
  QByteArray Encoding() const { return FEncoding; }
  void SetEncoding(const QByteArray &value) { FEncoding = value; }
  bool UseBothDecimalSeparator() const { return FUseBothDecimalSeparator; }
  void SetUseBothDecimalSeparator(bool value) { FUseBothDecimalSeparator = value; }

  void Parse(const QString &AFileName);
  void Parse(QIODevice &Stream);
  // The same for a text already in memory.
  void ParseText(const QString &AText);

  int RowCount() const { return int(FLines.size()); }
  int ColCount() const { return FLines.isEmpty() ? 0 : int(FLines.first().size()); }
  // 0-based; a cell outside the rows raises EArgumentOutOfRangeException.
  QString GetDataValue(int ARow, int ACol) const;
  QStringList GetLine(int Row) const;
  bool IsNull(int ARow, int ACol) const;
  Variant GetDataValueAsVariant(int ARow, int ACol) const;

  static QString RemoveSpaceCars(const QString &Value);
  static QString NormalizeDecimalSeparator(const QString &Value, bool AUseBothDecimalSeparator,
                                           const TFormatSettings &AFormatSettings);
  QString NormalizeDecimalSeparator(const QString &Value) const;

  // The cell converted to T: integers, QString/QChar, TDate/TTime/TDateTime (-700000 when
  // not readable), double/float/long double and Currency (EZEFCSVException when not).
  template <class T> T GetValue(int ARow, int ACol) const;

  TFormatSettings FormatSettings;

private:
  void buildRows(const class TzefTokenizer &tokenizer);
  [[noreturn]] void raiseBadFormat(const QString &text) const;
  [[noreturn]] static void raiseUnsupported(const char *typeName);
  template <class T> static const char *typeName();

  QChar FDelimiter = u';';
  int FDelimiterToken = 51;
  int FSkipRowCount = 0;
  QList<QStringList> FLines;
  bool FEmptyStrToNull = true;
  bool FEnableStringLiteral = true;
  QByteArray FEncoding;
  bool FUseBothDecimalSeparator = false;
};

template <class T> const char *TzefTokenCSV::typeName()
{
  if constexpr (std::is_same_v<T, bool>)
    return "Boolean";
  else
    return typeid(T).name();
}

template <class T> T TzefTokenCSV::GetValue(int ARow, int ACol) const
{
  if (IsNull(ARow, ACol))
    return T{};
  const QString text = GetDataValue(ARow, ACol);
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    return static_cast<T>(StrToInt64(RemoveSpaceCars(text)));
  } else if constexpr (std::is_same_v<T, QString>) {
    return text;
  } else if constexpr (std::is_same_v<T, QChar>) {
    return text.isEmpty() ? QChar() : text[0];
  } else if constexpr (std::is_same_v<T, TDate>) {
    TDateTime v;
    return TryStrToDate(text.trimmed(), v, FormatSettings) ? TDate(v) : TDate(-700000.0);
  } else if constexpr (std::is_same_v<T, TTime>) {
    TDateTime v;
    return TryStrToTime(text, v, FormatSettings) ? TTime(v) : TTime(-700000.0);
  } else if constexpr (std::is_same_v<T, TDateTime>) {
    TDateTime v;
    return TryStrToDateTime(text, v, FormatSettings) ? v : TDateTime(-700000.0);
  } else if constexpr (std::is_same_v<T, Currency>) {
    Currency c;
    if (!TryStrToCurr(NormalizeDecimalSeparator(RemoveSpaceCars(text)), c, FormatSettings))
      raiseBadFormat(text);
    return c;
  } else if constexpr (std::is_floating_point_v<T>) {
    long double v;
    if (!TryStrToFloat(NormalizeDecimalSeparator(RemoveSpaceCars(text)), v, FormatSettings))
      raiseBadFormat(text);
    return static_cast<T>(v);
  } else {
    raiseUnsupported(typeName<T>());
  }
}

} // namespace zef
