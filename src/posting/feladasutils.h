#pragma once
// The value conversions every posting shares: SQL literals and loose source texts
// (TFeladasUtils), and the XML texts of data-set values (TXMLDataUtils), whose exact form
// is part of the files other installations read.
#include "zef/common/currency.h"
#include "zef/common/variant.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

namespace zef {
class TzefField;
}

class TFeladasUtils
{
public:
  TFeladasUtils() = delete;
  // 'ab', 'a''b', 'a'||ASCII_CHAR(9)||'b'; an empty text: NULL or ''.
  static QString QuotedSQLStr(const QString &AText, bool AIsEmptyToNull);
  static QString EncodeVariantToString(const zef::Variant &AValue, bool AQuotedStr, bool ANULLStr, bool ATrim);
  static QString SetVariantToString(const zef::Variant &AValue);
  static zef::Variant GetFirstNotNullItem(const QList<zef::Variant> &AValues);
  static QString CheckEmpty(const QString &AText, const QString &ADefault);
  // Year, month and day split at the separator; today when a part is missing or invalid.
  static QDate EncodeStrDate(const QString &AValue, QChar ASpearator);
  // "." read as the decimal separator whatever the locale; 0 when it does not parse.
  static zef::Currency EncodeToFloat(const QString &AValue);
  static int StrToBoolNum(const QString &AValue);
  // 0 no tax number, 3 domestic (or an EU number starting with "HU"), 4 foreign.
  static int CalcPartnerJelleg(const QString &AAdoszamHU, const QString &AAdoszamEU, const QString &AAdoszamO3);
};

class TXMLDataUtils
{
public:
  TXMLDataUtils() = delete;
  static QString BoolToStr(bool AValue);
  static bool TryStrToBool(const QString &AText, bool &AValue);
  static bool StrToBool(const QString &AText); // raises on a text that is no Boolean
  static bool StrToBool(const QString &AText, bool ADefault);
  static QString Int32ToStr(int32_t AValue) { return QString::number(AValue); }
  static QString Int64ToStr(int64_t AValue) { return QString::number(AValue); }
  static bool TryStrToInt32(const QString &AText, int32_t &AValue);
  static bool TryStrToInt64(const QString &AText, int64_t &AValue);
  static int32_t StrToInt32(const QString &AText);
  static int32_t StrToInt32(const QString &AText, int32_t ADefault);
  static int64_t StrToInt64(const QString &AText);
  static int64_t StrToInt64(const QString &AText, int64_t ADefault);
  // Fixed notation with "." and the current precision, trailing zeros and "." removed.
  static QString DecimalToStr(zef::Currency AValue);
  static QString DecimalToStr(zef::Currency AValue, int APrecision);
  static bool TryStrToDecimal(const QString &AText, zef::Currency &AValue);
  static zef::Currency StrToDecimal(const QString &AText);
  static zef::Currency StrToDecimal(const QString &AText, zef::Currency ADefault);
  // The precision of DecimalToStr: AMinimum_Precision, but 4 below 5 (4 from start).
  static void Set_DecimalToStr_Precision_Default(int AMinimum_Precision);
  static int DecimalToStr_Precision();
  // yyyy-mm-ddThh:nn:ss.zzzZ, without any time-zone conversion.
  static QString DateTimeToStr(const QDateTime &AValue);
  static QString DateToStr(const QDate &AValue);
  static QString TimeToStr(const QTime &AValue);
  static bool TryStrToDateTime(const QString &AText, QDateTime &AValue);
  static bool TryStrToDate(const QString &AText, QDate &AValue);
  static bool TryStrToTime(const QString &AText, QTime &AValue);
  static QDateTime StrToDateTime(const QString &AText);
  static QDate StrToDate(const QString &AText);
  static QTime StrToTime(const QString &AText);
  static QString StrToXml(const QString &AText);
  // A field's value as XML text, by its data type.
  static QString GetFieldValue(const zef::TzefField &AField);
  // An XML text into a field, by its data type (an empty text clears a non-text field).
  static void SetFieldValue(zef::TzefField &AField, const QString &AValue);
  static QString GetFieldXMLElement(const zef::TzefField &AField, bool AShowEmpty);
};
