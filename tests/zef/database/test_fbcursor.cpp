/*
 * Fills a table with 300 rows and reads a filtered part of it back through TzefFBCursor. The
 * cursor takes the controller, a null transaction, the statement and two parallel lists of
 * parameter names and values. Next moves to a row and tells whether there is one; Value then reads
 * its columns by position or by name. At the end come a cursor dropped halfway and a statement
 * that cannot run.
 */
#include "zef/database/zeffbcursor.h"

#include "support/fbtestdatabase.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffirebirdcontroller.h"

#include <gtest/gtest.h>

using zef::Currency;
using zef::Variant;

// Rows one at a time, parameters of every kind bound by name, the columns converted as the
// data sets convert them.
TEST(FBCursor, StreamsRowsWithBoundParametersAndConvertedColumns)
{
  orvena::test::FbTestDatabase db;
  std::unique_ptr<zef::TzefFirebirdController> c = db.Connect();
  c->ExecSQL(QStringLiteral("create table CURSOR_T (ID integer, NEV varchar(20), KOD char(5), OSSZEG numeric(18,4), "
                            "D double precision, NAP date, IDO timestamp)"));
  // One arg call fills every %1, so a row can be checked from its ID: row 101 holds 'név 101',
  // 'K101', 101.2500 and 101.125.
  for (int i = 1; i <= 300; ++i)
    c->ExecSQL(QStringLiteral("insert into CURSOR_T values (%1, 'név %1', 'K%1', %1.2500, %1.125, '2026-03-01', "
                              "'2026-03-01 10:11:12')").arg(i));
  // Names and values pair up by position. FROM starts the rows at 101, NOT drops row 150, NAP lets
  // the rest through, and NONE, bound to null, makes its condition true.
  zef::TzefFBCursor cur(*c, nullptr,
                        QStringLiteral("select ID, NEV, KOD, OSSZEG, D, NAP, IDO from CURSOR_T where ID > :FROM and "
                                       "NEV <> :NOT and NAP >= :NAP and (:NONE is null) order by ID"),
                        {QStringLiteral("FROM"), QStringLiteral("NOT"), QStringLiteral("NAP"), QStringLiteral("NONE")},
                        {Variant(int32_t(100)), Variant(QStringLiteral("név 150")),
                         Variant(zef::TDateTime::FromQDate(QDate(2026, 1, 1))), Variant::Null()});
  EXPECT_EQ(cur.ColumnCount(), 7);
  // Positions count from 0 and case is ignored; an unknown name raises instead of giving a
  // negative index.
  EXPECT_EQ(cur.IndexOf(QStringLiteral("osszeg")), 3);
  EXPECT_THROW(cur.IndexOf(QStringLiteral("NINCS")), zef::Exception);
  int rows = 0, last = 0;
  while (cur.Next()) {
    ++rows;
    last = cur.Value(0).AsInteger();
    if (rows == 1) {
      EXPECT_EQ(last, 101);
      EXPECT_EQ(cur.Value(QStringLiteral("NEV")).AsString(), QStringLiteral("név 101"));
      EXPECT_EQ(cur.Value(2).AsString(), QStringLiteral("K101")); // CHAR padding trimmed
      EXPECT_EQ(cur.Value(3).AsCurrency(), *Currency::Parse(u"101.25"));
      // 101.125 has an exact binary form, so the double compares equal without rounding.
      EXPECT_EQ(cur.Value(4).AsCurrency(), *Currency::Parse(u"101.125"));
      EXPECT_EQ(cur.Value(5).AsDateTime().ToQDate(), QDate(2026, 3, 1));
      EXPECT_EQ(cur.Value(6).AsDateTime().ToQDateTime(), QDateTime(QDate(2026, 3, 1), QTime(10, 11, 12)));
    }
  }
  EXPECT_EQ(rows, 199); // 101..300 without 150
  EXPECT_EQ(last, 300);
  // Asking again after the end gives false once more, not an error.
  EXPECT_FALSE(cur.Next());
  // A cursor left before its end closes its own transaction; a bad statement raises.
  {
    zef::TzefFBCursor early(*c, nullptr, QStringLiteral("select ID from CURSOR_T"));
    EXPECT_TRUE(early.Next());
  }
  // Firebird refuses to drop a table that is in use, so this also shows that the cursors have let
  // go of it.
  c->ExecSQL(QStringLiteral("drop table CURSOR_T"));
  EXPECT_THROW(zef::TzefFBCursor(*c, nullptr, QStringLiteral("select X from NOWHERE")), zef::Exception);
}
