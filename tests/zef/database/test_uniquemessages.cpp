// Hungarian messages for broken unique keys.
#include "zef/database/common_unique.h"
#include "zef/common/zefexception.h"

#include <gtest/gtest.h>

namespace {

TEST(Db_UniqueMessages, ServerTextsToMessages)
{
  struct Case { QString text, message; };
  const Case cases[] = {
    {QStringLiteral("attempt to store duplicate value (visible to active transactions) in unique index "
                    "\"IDX_PARTNEREK_PARTNERKOD2\"\n-Problematic key value is (\"PARTNERKOD\" = 'P001')"),
     QStringLiteral("Ilyen partnerkód \"P001\", már létezik!")},
    {QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_IRANYITOSZAMOK\" on table \"IRANYITOSZAMOK\"\n"
                    "-Problematic key value is (\"IRSZ\" = '1011', \"HELYSEG\" = 'Budapest')"),
     QStringLiteral("Ez az irányítószám - helység páros már létezik!")},
    // Older servers name no value: the message stays as it is.
    {QStringLiteral("attempt to store duplicate value in unique index \"IDX_TERMEKEK_CIKKSZAM\""),
     QStringLiteral("Ilyen cikkszámú \"%s\" termék, már létezik!")},
    // A number is cut at the closing parenthesis, or at the comma of a second column.
    {QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_ARFOLYAMOK\" on table \"ARFOLYAMOK\"\n"
                    "-Problematic key value is (\"DATUM\" = 45000)"),
     QStringLiteral("A devizakereskedőnek erre a napra \"45000\", már van rögzítve árfolyam!")},
    {QStringLiteral("violation of PRIMARY or UNIQUE KEY constraint \"PK_PARITASOK\" on table \"P\"\n"
                    "-Problematic key value is (\"PARITAS_ID\" = 12, \"CEG_ID\" = 1)"),
     QStringLiteral("Ez a paritás \"12\", már létezik!")},
    {QStringLiteral("attempt to store duplicate value in unique index \"IDX_UNKNOWN\""),
     QStringLiteral("attempt to store duplicate value in unique index \"IDX_UNKNOWN\"")},
    {QStringLiteral("arithmetic exception"), QStringLiteral("arithmetic exception")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(GetUniqueErrorMessage(c.text), c.message) << c.text.toStdString();
}

TEST(Db_UniqueMessages, RegisterRefusesDuplicates)
{
  // The list is process-wide and keeps what was registered: a repeated run of the suite
  // registers the index only once.
  static const bool registered = [] {
    RegisterUniqueInfo(QStringLiteral("IDX_TEST_ONLY"), QStringLiteral("Teszt \"%s\"!"), QStringLiteral("KOD"));
    return true;
  }();
  ASSERT_TRUE(registered);
  EXPECT_EQ(GetUniqueErrorMessage(QStringLiteral("in unique index \"IDX_TEST_ONLY\" (\"KOD\" = 'x1')")),
            QStringLiteral("Teszt \"x1\"!"));
  EXPECT_THROW(RegisterUniqueInfo(QStringLiteral("IDX_TEST_ONLY"), QString(), QString()), zef::EArgumentException);
}

} // namespace
