/*
 * Lets a bank-reader test state its expected lines as plain literals and compares them with what
 * was read. FixturePath locates the input, ExpectedLine holds one line as text, and ExpectLines
 * converts that text to the item's own types and checks count, order and fields. Its trace names
 * the case and the line index on failure.
 */
#pragma once
// The expected lines of a statement, compared field by field.
#include "bank/bankitem.h"
#include "support/testsupport.h"

#include "zef/common/sysutils.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

namespace banktest {

struct ExpectedLine
{
  const char *Osszeg;     // "-25000.5"
  const char *Devizanem;
  const char *Erteknap;   // "2024-03-01", empty for Null
  const char *PartnerNev;
  const char *PartnerBankszamla;
  const char *Kozlemeny;
  const char *Info;
};

inline QString FixturePath(const char *AName)
{
  return orvena::test::sourceDir() + QStringLiteral("/tests/bank/fixtures/") + QString::fromUtf8(AName);
}

// Null and empty values both give an empty text, which is how ExpectedLine states a missing date.
inline QString DateText(const zef::Variant &AValue)
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return QString();
  return zef::FormatDateTime(QStringLiteral("yyyy-mm-dd"), AValue.AsDateTime());
}

inline void ExpectLines(const TBankItemList &AList, const std::vector<ExpectedLine> &AExpected, const char *AWhat)
{
  SCOPED_TRACE(AWhat);
  // A count mismatch ends only this function, before the loop could index past the shorter list;
  // the calling test goes on.
  ASSERT_EQ(AList.Count(), int(AExpected.size()));
  for (int i = 0; i < AList.Count(); ++i) {
    SCOPED_TRACE(i);
    const TBankItem &l = AList[i];
    const ExpectedLine &e = AExpected[size_t(i)];
    // Osszeg must be a parseable number, since the result is dereferenced directly.
    EXPECT_EQ(l.Osszeg(), *zef::Currency::Parse(QString::fromUtf8(e.Osszeg)));
    EXPECT_EQ(l.Devizanem(), QString::fromUtf8(e.Devizanem));
    EXPECT_EQ(DateText(l.Erteknap()), QString::fromUtf8(e.Erteknap));
    EXPECT_EQ(l.PartnerNev(), QString::fromUtf8(e.PartnerNev));
    EXPECT_EQ(l.PartnerBankszamla(), QString::fromUtf8(e.PartnerBankszamla));
    EXPECT_EQ(l.Kozlemeny(), QString::fromUtf8(e.Kozlemeny));
    EXPECT_EQ(l.Info(), QString::fromUtf8(e.Info));
    EXPECT_EQ(l.TetelTipus(), l.Osszeg() > zef::Currency() ? 1 : 2);
  }
}

} // namespace banktest

// Readable failure output.
inline void PrintTo(const QString &AText, std::ostream *AOut)
{
  *AOut << '"' << AText.toStdString() << '"';
}
