// The small registers products refer to, on the embedded engine: unit and classification
// lookups, the classification list of a day, warehouses (default one, site filter, soft
// delete), the address formatting and the discount register's delete and rate rules.
#include "registers/productstestdb.h"

#include "registers/products/dm_besorolasirend.h"
#include "registers/products/dm_kedvezmenyek.h"
#include "registers/products/dm_meegyseg.h"
#include "registers/products/dm_raktar.h"
#include "registers/registerui.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"

#include <QDate>

using zef::Currency;
using zef::Variant;

namespace {

// Adds helpers for named lookups, sites and warehouses to the shared product database fixture. The
// tests change tables with plain SQL through Run, then read them back through named statements or
// through the data modules built on Controller.
class ProductRegistersTest : public registerstest::ProductsDbTest
{
protected:
  // Runs a catalogue statement by name and hands back one field of its result. Names and values
  // are parallel lists, so their order has to match. The tests rely on a lookup without a hit
  // giving a null value.
  Variant Named(const char *AName, const char *AField, const QStringList &ANames, const QList<Variant> &AValues)
  {
    return Store.ExecSQLResult(QString::fromLatin1(AName), false, {QString::fromLatin1(AField)}, ANames, AValues);
  }
  // The ordering makes the choice stable: it is the site with the lowest id, whatever other sites
  // a test adds later.
  int Site() { return Value("select first 1 TELEPHELY_ID from TELEPHELYEK order by TELEPHELY_ID").AsInteger(); }
  // The id is drawn from the generator before the insert, so it can be both stored and returned.
  // RDB$DATABASE has exactly one row, so the generator steps once per call.
  int AddSite(const char *AName)
  {
    const int id = Value("select gen_id(GEN_TELEPHELY_ID, 1) from RDB$DATABASE").AsInteger();
    Run(QStringLiteral("insert into TELEPHELYEK (TELEPHELY_ID, CEG_ID, MEGNEVEZES, KOZPONT, ORSZAG_ID, IRSZAM, HELYSEG, UTCA, "
                       "KOZTERJELLEG_ID, HAZSZAM) "
                       "values (:P0, :P1, :P2, 0, 14, '6720', 'Szeged', 'Kárász', 1, '4.')"),
        {Variant(id), Variant(FirmID), Variant(QString::fromUtf8(AName))});
    return id;
  }
  // Ids come from a generator stepping by one, so warehouses get rising ids in the order of the
  // calls. The warehouse test depends on that order.
  int AddStore(const char *AName, int ASite)
  {
    const int id = Value("select gen_id(GEN_RAKTAR_ID, 1) from RDB$DATABASE").AsInteger();
    Run(QStringLiteral("insert into RAKTARAK (RAKTAR_ID, MEGNEVEZES, CEG_ID, TELEPHELY_ID) values (:P0, :P1, :P2, :P3)"),
        {Variant(id), Variant(QString::fromUtf8(AName)), Variant(FirmID), Variant(ASite)});
    return id;
  }
};

TEST_F(ProductRegistersTest, UnitsAreFoundByShortOrFullNameIgnoringCase)
{
  // The same parameter takes the short and the full name, and the three spellings must all lead to
  // unit 2. The name is added to the failure text to show which spelling missed.
  for (const char *name : {"KG", "kg", "Kilogramm"})
    EXPECT_EQ(Named("MeEgyseg\\meegysegbyedi_sel", "MEEGYSEG_ID", {QStringLiteral("MEEGYS_ROVID")},
                    {Variant(QString::fromUtf8(name))})
                  .AsInteger(),
              2)
        << name;
  // An unknown unit gives null and not some default id, so a caller has to test for null before
  // using the number.
  EXPECT_TRUE(Named("MeEgyseg\\meegysegbyedi_sel", "MEEGYSEG_ID", {QStringLiteral("MEEGYS_ROVID")},
                    {Variant(QStringLiteral("zsák"))})
                  .IsNull());
  // Every seeded unit maps to one of the online invoice service's codes.
  EXPECT_EQ(Value("select count(*) from MEEGYSEGEK M left join MEEGYSEGEK_NAV N on N.MEEGYSEG_NAV_ID = M.MEEGYSEG_NAV_ID "
                  "where N.KOD is null")
                .AsInteger(),
            0);
  Tdm_MEEGYSEG dm(Controller.get(), nullptr);
  dm.uds_MEEGYSEG()->Open();
  // Only the unit dataset was opened by the test; the list of service codes must have been opened
  // along with it, because the name field checked below takes its text from there.
  EXPECT_TRUE(dm.uds_MEEGYSEGEK_NAV()->Active());
  EXPECT_EQ(dm.uds_MEEGYSEGEK_NAV()->RecordCount(), 16);
  ASSERT_TRUE(dm.uds_MEEGYSEG()->Locate(QStringLiteral("MEEGYSEG_ID"), Variant(2)));
  EXPECT_EQ(dm.uds_MEEGYSEG()->FieldByName(QStringLiteral("MEGNEVEZES_NAV")).Value().AsString(), QStringLiteral("kilogramm"));
}

TEST_F(ProductRegistersTest, ClassificationCodeIdsByKindAndValidity)
{
  const QDate today = QDate::currentDate();
  // Inserts one code of the given kind. Without AEndDays the end date is null, meaning open-ended;
  // otherwise it is counted from today, so -10 means it ended ten days ago.
  auto add = [&](int AKind, const char *ACode, std::optional<int> AEndDays) {
    const int id = Value("select gen_id(GEN_BESOROLASIREND_ID, 1) from RDB$DATABASE").AsInteger();
    Run(QStringLiteral("insert into BESOROLASIRENDEK (BESOROLASIREND_ID, TIPUS, AZONOSITO, MEGNEVEZES_HU, VEGE) "
                       "values (:P0, :P1, :P2, 'Próba', :P3)"),
        {Variant(id), Variant(int16_t(AKind)), Variant(QString::fromLatin1(ACode)),
         AEndDays ? Variant(zef::TDateTime::FromQDate(today.addDays(*AEndDays))) : Variant::Null()});
    return id;
  };
  // Both rows share one code under kinds 1 and 2. Declarators are initialized left to right, so
  // szj draws the lower id and teszor the higher one, which the first lookup below needs.
  const int szj = add(1, "99.99", {}), teszor = add(2, "99.99", {});
  const int vtsz = add(0, "9999", {}), expired = add(0, "9998", -10);
  auto getid = [&](const char *ACode, int AService) {
    return Named("Besrend\\besrend_getid", "BESOROLASIREND_ID",
                 {QStringLiteral("AZONOSITO"), QStringLiteral("SZOLGALTATAS"), QStringLiteral("DATUM")},
                 {Variant(QString::fromLatin1(ACode)), Variant(AService), Variant(zef::TDateTime::FromQDate(today))});
  };
  // The TESZOR row wins only while its id is the higher one.
  EXPECT_EQ(getid("99.99", 1).AsInteger(), teszor);
  // Lifts the kind 1 row above the kind 2 row without touching anything else. The service lookup
  // then switches to it, which proves that the id decides between the two kinds.
  Run(QStringLiteral("update BESOROLASIRENDEK set BESOROLASIREND_ID = :P0 where BESOROLASIREND_ID = :P1"),
      {Variant(szj + 1000), Variant(szj)});
  EXPECT_EQ(getid("99.99", 1).AsInteger(), szj + 1000);
  // The kind 1 row now has the highest id, yet the lookup with flag 0 passes over it and still
  // finds the kind 2 row.
  EXPECT_EQ(getid("99.99", 0).AsInteger(), teszor); // goods: not the service code
  EXPECT_EQ(getid("9999", 0).AsInteger(), vtsz);
  // The reverse case: a kind 0 code is not offered when a service is asked for, even though it is
  // valid on that day.
  EXPECT_TRUE(getid("9999", 1).IsNull());
  EXPECT_TRUE(getid("9998", 0).IsNull()); // ended before the day
  // The id exists but belongs to kind 2, so the lookup limited to kind 0 must come back empty.
  EXPECT_EQ(Named("Besrend\\besrend_ifexist_vtsz_id", "BESOROLASIREND_ID", {QStringLiteral("BESOROLASIREND_ID")},
                  {Variant(teszor)})
                .IsNull(),
            true);
  // Going from id to code does not look at validity, so a product that refers to an expired code
  // can still show it.
  EXPECT_EQ(Named("Besrend\\besrend_getazon", "AZONOSITO", {QStringLiteral("BESOROLASIREND_ID")}, {Variant(expired)})
                .AsString(),
            QStringLiteral("9998"));

  // Without a day every code is listed with the expired ones not valid; with a day only
  // those valid then; hand-entered rows never.
  add(-1, "KEZI", {});
  Tdm_BESOROLASIREND all(Controller.get(), nullptr);
  all.uds_BESOROLASIREND()->Open();
  const int listed = all.uds_BESOROLASIREND()->RecordCount();
  // The expected number is counted from the table, so codes that were there before the test do not
  // upset it. The kind -1 row just added must be left out.
  EXPECT_EQ(listed, Value("select count(*) from BESOROLASIRENDEK where TIPUS >= 0").AsInteger());
  ASSERT_TRUE(all.uds_BESOROLASIREND()->Locate(QStringLiteral("BESOROLASIREND_ID"), Variant(expired)));
  EXPECT_EQ(all.uds_BESOROLASIREND()->FieldByName(QStringLiteral("ERVENYES")).Value().AsInteger(), 0);
  EXPECT_EQ(all.uds_BESOROLASIREND()->FieldByName(QStringLiteral("TIPUSNEV")).Value().AsString(), QStringLiteral("VTSZ/NK"));
  // The day is a static that the next constructed module takes over and resets to 0. It must
  // therefore be set before the constructor runs; set later, it would apply to the following
  // instance.
  Tdm_BESOROLASIREND::ErvenyessegNapja = zef::TDateTime::FromQDate(today);
  Tdm_BESOROLASIREND onDay(Controller.get(), nullptr);
  EXPECT_EQ(Tdm_BESOROLASIREND::ErvenyessegNapja.Value(), 0.0); // consumed
  // The static is already back to 0 here, so the filter can only work from the day the instance
  // kept for itself.
  onDay.uds_BESOROLASIREND()->Open();
  // The same rule written in SQL: a missing start or end is open, and both boundary days count as
  // valid.
  EXPECT_EQ(onDay.uds_BESOROLASIREND()->RecordCount(),
            Value("select count(*) from BESOROLASIRENDEK where TIPUS >= 0 and (VEGE is null or VEGE >= current_date) "
                  "and (KEZDETE is null or KEZDETE <= current_date)")
                .AsInteger());
  EXPECT_LT(onDay.uds_BESOROLASIREND()->RecordCount(), listed);
  EXPECT_FALSE(onDay.uds_BESOROLASIREND()->Locate(QStringLiteral("BESOROLASIREND_ID"), Variant(expired)));
  // The expired code ended ten days ago, so twenty days ago it was still valid. Finding it shows
  // that the chosen day is compared, not the current one.
  Tdm_BESOROLASIREND::ErvenyessegNapja = zef::TDateTime::FromQDate(today.addDays(-20));
  Tdm_BESOROLASIREND back(Controller.get(), nullptr);
  back.uds_BESOROLASIREND()->Open();
  EXPECT_TRUE(back.uds_BESOROLASIREND()->Locate(QStringLiteral("BESOROLASIREND_ID"), Variant(expired)));
}

TEST_F(ProductRegistersTest, WarehousesOfASiteTheDefaultOneAndSoftDelete)
{
  const int head = Site(), other = AddSite("Szegedi telephely");
  // The order matters: second is created before third, both on the other site, while main stays on
  // the first site.
  const int main = AddStore("Főraktár", head), second = AddStore("Szegedi raktár", other),
            third = AddStore("Szegedi kis raktár", other);
  // The default warehouse is a reference on the firm's row, not a flag on the warehouse. The
  // refusal to delete main at the end depends on this update.
  Run(QStringLiteral("update CEGEK set RAKTAR_ID = :P0 where CEG_ID = :P1"), {Variant(main), Variant(FirmID)});
  auto first = [&](int ASite) {
    return Named("Raktar\\gettelephelyforaktarid_sel", "RAKTAR_ID", {QStringLiteral("TELEPHELY_ID")}, {Variant(ASite)});
  };
  // By name \"Szegedi kis raktár\" would come before \"Szegedi raktár\", so getting second shows
  // that the earlier created warehouse is chosen.
  EXPECT_EQ(first(other).AsInteger(), second);

  Tdm_RAKTAR::Filter_TELEPHELY_ID = Variant(QString::number(other)); // a text that is a number counts
  Tdm_RAKTAR site(Controller.get(), nullptr);
  // Like the day of the classification list, the site filter serves one instance. Because it is
  // cleared here, the module opened later lists the other site's warehouses too.
  EXPECT_TRUE(Tdm_RAKTAR::Filter_TELEPHELY_ID.IsNull());
  zef::TzefFiredacQuery &q = *site.uds_RAKTAR();
  q.Open();
  EXPECT_EQ(q.RecordCount(), 2);
  // A new row takes its site from the filter and its firm from the current one. Cancel then drops
  // it, so nothing is stored and the dataset is out of insert mode before the search.
  q.Append();
  EXPECT_EQ(q.FieldByName(QStringLiteral("TELEPHELY_ID")).Value().AsInteger(), other);
  EXPECT_EQ(q.FieldByName(QStringLiteral("CEG_ID")).Value().AsInteger(), FirmID);
  q.Cancel();
  // Deleting hides the warehouse from the list and from the site's first one, but the row stays.
  ASSERT_TRUE(q.Locate(QStringLiteral("RAKTAR_ID"), Variant(second)));
  q.Delete();
  site.Commit();
  EXPECT_EQ(Scalar(QStringLiteral("select TOROLT from RAKTARAK where RAKTAR_ID = :P0"), {Variant(second)}).AsInteger(), 1);
  // With second marked deleted, the next warehouse of the same site takes its place.
  EXPECT_EQ(first(other).AsInteger(), third);

  Tdm_RAKTAR all(Controller.get(), nullptr);
  all.uds_RAKTAR()->Open();
  ASSERT_TRUE(all.uds_RAKTAR()->Locate(QStringLiteral("RAKTAR_ID"), Variant(main)));
  EXPECT_EQ(all.uds_RAKTAR()->FieldByName(QStringLiteral("ALAPERTELMEZETT")).Value().AsInteger(), 1);
  // Caught by hand instead of with EXPECT_THROW because the message text is checked too. FAIL
  // covers the case where no exception comes.
  try {
    all.uds_RAKTAR()->Delete();
    FAIL() << "the default warehouse was deleted";
  } catch (const zef::Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Az alapértelmezett raktár nem törölhető!"));
  }
  EXPECT_EQ(Scalar(QStringLiteral("select TOROLT from RAKTARAK where RAKTAR_ID = :P0"), {Variant(main)}).AsInteger(), 0);
}

TEST_F(ProductRegistersTest, AddressesAreFormattedFromTheirParts)
{
  // One address per row, with a null pointer for a missing part. Country 1 adds a foreign country
  // at the end but leaves Hungary out, 0 leaves it out even for Austria, and 2 puts it in front
  // even for Hungary. A house number \"1\" gains a dot while \"12.\" keeps its single one, and
  // floor 2 with door 5 becomes \"2/5\".
  struct Case
  {
    int Format, Country;
    const char *Code, *Name, *Irsz, *Hely, *Utca, *Kozter, *Hazszam, *Lepcso, *Emelet, *Ajto, *Expected;
  } cases[] = {
      {1, 1, "HU", "Magyarország", "1051", "Budapest", "Minta", "utca", "1", nullptr, "2", "5",
       "1051 Budapest, Minta utca 1. 2/5"},
      {1, 1, "AT", "Ausztria", "1010", "Wien", "Ring", nullptr, "12.", "B", nullptr, "3",
       "1010 Wien, Ring 12. B lh. 3, Ausztria"},
      {2, 0, "AT", "Ausztria", "6720", "Szeged", "Kárász", "utca", "4", nullptr, nullptr, nullptr,
       "6720 Szeged\r\nKárász utca 4."},
      {3, 2, "HU", "Magyarország", "6720", "Szeged", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
       "Magyarország 6720 Szeged"},
      {1, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ""},
  };
  // Turns a null pointer into a database null, so the procedure sees a missing part and not an
  // empty text.
  auto v = [](const char *AText) { return AText ? Variant(QString::fromUtf8(AText)) : Variant::Null(); };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Expected);
    // The procedure's tenth argument is fixed as null in the text, so from there on the
    // placeholder numbers run one behind the argument positions: P9 is the staircase, in eleventh
    // place.
    const Variant cim = Scalar(QStringLiteral("select CIM from SP_FORMAT_CIM(:P0, :P1, :P2, :P3, :P4, :P5, :P6, :P7, :P8, "
                                              "null, :P9, :P10, :P11)"),
                               {Variant(c.Format), Variant(c.Country), v(c.Code), v(c.Name), v(c.Irsz), v(c.Hely),
                                v(c.Utca), v(c.Kozter), v(c.Hazszam), v(c.Lepcso), v(c.Emelet), v(c.Ajto)});
    EXPECT_EQ(cim.AsString(), QString::fromUtf8(c.Expected));
  }
}

TEST_F(ProductRegistersTest, AUsedDiscountIsOnlyMarkedDeletedAndKeepsItsRate)
{
  // The rate travels as text and is cast to four decimals by the database, so no binary fraction
  // is involved. Writing straight to the table also bypasses the rules of the data module.
  auto add = [&](const char *AName, const char *ARate) {
    const int id = Value("select gen_id(GEN_KEDVEZMENY_ID, 1) from RDB$DATABASE").AsInteger();
    Run(QStringLiteral("insert into KEDVEZMENYEK (KEDVEZMENY_ID, MEGNEVEZES, KEDVEZMENYSZAZ) values (:P0, :P1, "
                       "cast(:P2 as numeric(18,4)))"),
        {Variant(id), Variant(QString::fromUtf8(AName)), Variant(QString::fromLatin1(ARate))});
    return id;
  };
  const int used = add("Törzsvevő", "5"), unused = add("Nyitás", "-3");
  // An invoice's reference to the first one (this copy of the database does without the
  // invoice row itself).
  Exec("alter table SZAMLA_KEDV drop constraint FK_SZAMLA_KEDV_SZAMLA");
  Run(QStringLiteral("insert into SZAMLA_KEDV (SZAMLA_ID, KEDVEZMENY_ID) values (1, :P0)"), {Variant(used)});
  Tdm_KEDVEZMENYEK dm(Controller.get(), nullptr);
  zef::TzefFiredacQuery &q = *dm.uds_KEDVEZMENYEK();
  q.Open();
  ASSERT_TRUE(q.Locate(QStringLiteral("KEDVEZMENY_ID"), Variant(unused)));
  EXPECT_FALSE(dm.Used());
  // No invoice refers to this one, so the row is really removed and the count below is 0, unlike
  // the used one at the end.
  q.Delete();
  dm.Commit();
  EXPECT_EQ(Scalar(QStringLiteral("select count(*) from KEDVEZMENYEK where KEDVEZMENY_ID = :P0"), {Variant(unused)}).AsInteger(), 0);
  // A rate of 0 is refused; above 100 it is set back to 100 with a message.
  q.Append();
  // Only the name is filled in, so Post meets a missing rate and throws. The record stays in edit
  // mode, and the next step goes on with it.
  q.FieldByName(QStringLiteral("MEGNEVEZES")).SetValue(Variant(QStringLiteral("Nulla")));
  EXPECT_THROW(q.Post(), zef::Exception);
  QString told;
  // The handler is swapped so that the message lands in told. The lambda holds a reference to that
  // local variable, so the old handler has to be put back before the test ends.
  auto old = TRegisterUi::Message();
  TRegisterUi::Message() = [&told](const QString &AText) { told = AText; };
  // The limit acts while the field is being set, not at Post: 150 triggers the message at once and
  // the field then holds 100.
  q.FieldByName(QStringLiteral("KEDVEZMENYSZAZ")).SetValue(Variant(Currency(150)));
  TRegisterUi::Message() = old;
  EXPECT_EQ(told, QStringLiteral("100%-nál nem lehet nagyobb a kedvezmény mértéke!"));
  EXPECT_EQ(q.FieldByName(QStringLiteral("KEDVEZMENYSZAZ")).Value().AsCurrency(), Currency(100));
  q.Cancel();
  ASSERT_TRUE(q.Locate(QStringLiteral("KEDVEZMENY_ID"), Variant(used)));
  EXPECT_TRUE(dm.Used());
  // Changing the used discount from 5 to 7 is refused at Post. Cancel must follow, since the
  // failed Post leaves the record in edit mode and the delete needs it unchanged.
  q.Edit();
  q.FieldByName(QStringLiteral("KEDVEZMENYSZAZ")).SetValue(Variant(Currency(7)));
  EXPECT_THROW(q.Post(), zef::Exception);
  q.Cancel();
  q.Delete();
  dm.Commit();
  EXPECT_EQ(Scalar(QStringLiteral("select TOROLT from KEDVEZMENYEK where KEDVEZMENY_ID = :P0"), {Variant(used)}).AsInteger(), 1);
}

} // namespace
