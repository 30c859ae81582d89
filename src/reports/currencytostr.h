#pragma once

// Amounts in words for report templates: the whole part of an amount written out in one
// of the languages below, and the amount with its unit names ("forint;fillér").
//
// Languages (trimmed, any case): hungarian, english (dialects american, united states,
// us, usa give the American form, anything else the British one), french (dialects be,
// ch, belgian, swiss; vaud, south; post, swiss post), italian, german, spanish, finnish,
// danish, portuguese, polish, dutch, estonian, greek, esperanto, romanian (rumanian),
// russian, ukrainian, euskera (basque). Any other language gives "(Unknown language)".

#include "zef/common/currency.h"

#include <QString>

namespace zef::report {

// The largest whole number any writer spells: fifteen digits, five groups of three.
inline constexpr int kAmountInWordsMaxDigits = 15;
// The most subunit decimals CurrencyToStr takes: the subunit number must fit the writers.
inline constexpr int kCurrencyToStrMaxDecimals = 15;

// The whole part of AAmount (truncated toward zero) in words. A negative amount gets the
// language's minus word even when its whole part is zero, so -0.5 is not read as 0.5.
QString AmountInWords(const QString &ALanguage, const QString &ADialect, Currency AAmount);

// The amount in words with its unit names. AMoneyStr is "main;subunit"; without ";" the
// whole text names the subunit and the whole part has no unit word. The subunit number
// is the absolute fraction times 10^ADecimals (10 for 0 and 1 decimals), truncated; it is
// written in lower case, and left out when it is zero. The parts are joined by single
// blanks, an empty unit word leaving no blank behind.
// Raises EConvertError (in Hungarian) for ADecimals outside 0..15.
QString CurrencyToStr(Currency AAmount, int ADecimals, const QString &AMoneyStr, const QString &ALanguage,
                      const QString &ADialect);

} // namespace zef::report
