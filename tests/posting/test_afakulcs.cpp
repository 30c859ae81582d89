// The VAT key of a rate or category text, with its warnings and the firm's fallback, and
// the VAT-breakdown ids of a business year.
#include "postingtestdb.h"
#include "registers/money/afakulcsok.h"

#include <QDate>

namespace {

using namespace postingtest;
using zef::Variant;

// Cuts the valid VAT keys down to seven known rows, so a lookup at Day can be checked by exact key
// id and exact warning text.
class AfaKulcsTest : public PostingDbTest
{
protected:
  void SetUp() override
  {
    PostingDbTest::SetUp();
    // The seeded keys end long before the test's day; the test's own are the only valid ones.
    Exec("update AFAKULCSOK set VEGE = '2000-01-01'");
    Exec("update or insert into ORSZAGOK (ORSZAG_ID, ORSZAG_KOD, MEGNEVEZES, EU) values (1900, 'DE', 'Németország', 1) "
         "matching (ORSZAG_KOD)");
    // The id is read back by code, so key 1007 points at whichever row now carries DE.
    const int de = Value("select ORSZAG_ID from ORSZAGOK where ORSZAG_KOD = 'DE'").AsInteger();
    Foreign = QStringLiteral("DE");
    struct Key
    {
      // Szamlara fills both MEGNEVEZES and SZAMLARA, Kulcs is a decimal parsed as Currency, and a
      // null Vege leaves the key open-ended.
      int ID;
      const char *Szamlara, *Kulcs, *Vege;
      int Orszag;
    };
    // 1004 and 1005 differ only in letter case, so a lookup that ignores case finds two. 1006
    // ended in 2020, so 18% has no key on Day. 1007 is labelled 19% but has the rate 27, so the
    // text "27" gives 1001 at home and 1007 for Germany.
    for (const Key &k : {Key{1001, "27%", "27", nullptr, 14}, Key{1002, "5,5%", "5.5", nullptr, 14},
                         Key{1003, "AAM", "0", nullptr, 14}, Key{1004, "KBAET", "0", nullptr, 14},
                         Key{1005, "kbaet", "0", nullptr, 14}, Key{1006, "18%", "18", "2020-01-01", 14},
                         Key{1007, "19%", "27", nullptr, de}})
      Controller->ExecSQL(QStringLiteral("insert into AFAKULCSOK (AFAKULCS_ID, KEZDETE, VEGE, MEGNEVEZES, SZAMLARA, KULCS, "
                                         "ORSZAG_ID) values (:ID, '2010-01-01', :VEGE, :SZ, :SZ, :K, :O)"),
                          {QStringLiteral("ID"), QStringLiteral("VEGE"), QStringLiteral("SZ"), QStringLiteral("K"),
                           QStringLiteral("O")},
                          {Variant(k.ID), k.Vege ? Variant(QString::fromLatin1(k.Vege)) : Variant::Null(),
                           Variant(QString::fromLatin1(k.Szamlara)), Variant(*zef::Currency::Parse(QString::fromLatin1(k.Kulcs))),
                           Variant(k.Orszag)});
  }
  const zef::TDateTime Day = zef::TDateTime::FromQDate(QDate(2024, 6, 1));
  QString Foreign; // a country's code other than Hungary
};

TEST_F(AfaKulcsTest, RatesAndCategoryTextsToVatKeys)
{
  struct Case
  {
    // A null Warning means that the posting must stay silent.
    const char *Text, *Subtype, *Country;
    int Key; // 0: null
    const char *Warning;
  };
  // An unknown "0%" is reported as a text, while "18" is reported as a rate and shown as "18%".
  const Case cases[] = {
      {"27%", "", "", 1001, nullptr},
      {"27 %", "", "", 1001, nullptr},
      {"27", "", "HU", 1001, nullptr},
      {"5.5", "", "", 1002, nullptr},
      {"27", "", "de", 1007, nullptr},
      {"aam", "", "", 1003, nullptr},
      {"0%", "", "", 0, "\"0%\" szöveg nem beazonosítható áfa, áfa mező nincs kitöltve!"},
      {"KBAET", "", "", 0, "\"KBAET\" szövegre több áfa találat! Nem beazonosítható, az áfa mező nincs kitöltve!"},
      {"18", "", "", 0, "\"18%\" áfa mérték nem beazonosítható, áfa mező nincs kitöltve!"},
      {"", "", "", AfaKulcs::TAM, nullptr}, // several rate-0 keys, no text: the firm's VAT payment mode
      {"", "AAM", "", 1003, nullptr},
      {"", "", "DE", 0, "\"0%\" áfa mérték nem beazonosítható, áfa mező nincs kitöltve!"},
  };
  for (const Case &c : cases) {
    // A new posting for each case, because the warning text is compared as a whole and must not
    // hold an earlier case's message.
    auto p = Posting();
    // With no payment mode, the row without text must still give TAM, as mode 1 does below.
    p->FirmAfaFizmod = [] { return Variant::Null(); };
    const QString country = QString::fromUtf8(c.Country) == QLatin1String("de") ? Foreign.toLower()
                            : QString::fromUtf8(c.Country) == QLatin1String("DE") ? Foreign
                                                                                   : QString::fromUtf8(c.Country);
    const Variant key = p->GetAFAKulcsIDFromText(QString::fromUtf8(c.Text), QString::fromUtf8(c.Subtype), Day, country);
    const std::string label = std::string(c.Text) + "|" + c.Subtype + "|" + c.Country;
    if (c.Key)
      EXPECT_EQ(key.AsInteger(), c.Key) << label;
    else
      EXPECT_TRUE(key.IsNull()) << label;
    // Even a single warning carries the leading "; " separator.
    EXPECT_EQ(p->WarningText(), c.Warning ? QStringLiteral("; ") + QString::fromUtf8(c.Warning) : QString()) << label;
  }
  for (const auto &[mode, key] : {std::pair{4, AfaKulcs::NI}, std::pair{5, AfaKulcs::AAM}, std::pair{1, AfaKulcs::TAM}}) {
    auto p = Posting();
    // The init-capture copies the value, since a C++17 lambda cannot capture a structured binding
    // by name.
    p->FirmAfaFizmod = [m = mode] { return Variant(m); };
    // SetUp ended the seeded keys in 2000, yet one of them is expected here, so the fallback must
    // not depend on validity at Day.
    EXPECT_EQ(p->GetAFAKulcsID(QString(), QStringLiteral("hu"), Day, zef::Currency()).AsInteger(), key);
    EXPECT_TRUE(p->WarningText().isEmpty());
    // The fallback is a seeded 0 % key of the home country, never a taxed rate.
    const QByteArray sql = "select count(*) from AFAKULCSOK where KULCS = 0 and ORSZAG_ID = 14 and AFAKULCS_ID = " +
                           QByteArray::number(key);
    EXPECT_EQ(Value(sql.constData()).AsInteger(), 1) << mode;
  }
}

TEST_F(AfaKulcsTest, BreakdownIdsOfTheBusinessYear)
{
  const int year = Year;
  Exec("delete from AFABONTAFAKULCS");
  Exec("delete from AFABONTASOK");
  const QString y = QString::number(year);
  Controller->ExecSQL(QStringLiteral("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, "
                                     "HATALYOS_IG) values (30, 'A', 'A', '%1-06-01', null)")
                          .arg(y));
  // Ends on the year's first day, so it overlaps by one day and still counts.
  Controller->ExecSQL(QStringLiteral("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, "
                                     "HATALYOS_IG) values (10, 'B', 'B', '2000-01-01', '%1-01-01')")
                          .arg(y));
  // Ends one day before the year starts, so it must be left out.
  Controller->ExecSQL(QStringLiteral("insert into AFABONTASOK (AFABONTAS_ID, AFABONT_AZONOSITO, MEGNEVEZES, HATALYOS_TOL, "
                                     "HATALYOS_IG) values (20, 'C', 'C', '2000-01-01', '%1-12-31')")
                          .arg(year - 1));
  auto p = std::make_unique<TTestFeladas>(Controller.get());
  p->IsUseAfaBontasok = true;
  p->SetUzletievID(UzletievID);
  // Row 30 was inserted first and has the lower identifier, so the expected order is by id.
  EXPECT_EQ(p->MemData_AfaBontasok(), (std::vector<int>{10, 30}));
  int id = 0;
  EXPECT_TRUE(p->TryStrToAfaBontasID(QStringLiteral("30"), id));
  EXPECT_EQ(id, 30);
  EXPECT_FALSE(p->TryStrToAfaBontasID(QStringLiteral("20"), id)); // a number, but of another year
  // "A" is the identifier of row 30, but the conversion takes the numeric id and not the
  // identifier.
  EXPECT_FALSE(p->TryStrToAfaBontasID(QStringLiteral("A"), id));
}

} // namespace
