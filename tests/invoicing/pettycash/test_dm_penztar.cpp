// The cash-desk register: the number blocks the database makes with a desk, the
// opening-balance rules, the soft delete, default and archiving.
#include "invoicing/penztartestdb.h"

#include "invoicing/pettycash/dm_penztar.h"
#include "zef/database/zeffiredacquery.h"

using invoicingtest::PenztarDbTest;
using zef::Currency;
using zef::Variant;

namespace {

// Rounds to the nearest five with the half going up: 1002.49 gives 1000 and 1002.5 gives 1005. An
// amount under half a step becomes zero, as 2 does, and 1005 stays as it is. The function is
// static, so the test needs no database.
TEST(PenztarNyitoegyenleg, ForintOpeningBalanceIsAMultipleOfFive)
{
  struct Case { const char *in, *out; };
  const Case cases[] = {{"1002", "1000"}, {"1003", "1005"}, {"1002.49", "1000"}, {"1002.5", "1005"},
                        {"0", "0"},       {"2", "0"},       {"1005", "1005"},    {"1007.4", "1005"}};
  for (const Case &c : cases)
    EXPECT_EQ(Tdm_PENZTAR::NyitoegyenlegKerekites(*Currency::Parse(QString::fromLatin1(c.in))),
              *Currency::Parse(QString::fromLatin1(c.out)))
        << c.in;
}

// Runs the register's data module without a window. Its questions take their replies from Answers
// in order, and texts land in Questions and Messages, where the tests check the wording.
class Penztar : public PenztarDbTest
{
protected:
  // Works on the fixture's Controller, so TearDown destroys it before the base closes the
  // connection.
  std::unique_ptr<Tdm_PENZTAR> M;

  void SetUp() override
  {
    PenztarDbTest::SetUp();
    M = std::make_unique<Tdm_PENZTAR>(Controller.get());
    M->Dialogs.Confirm = [this](const QString &AText) {
      Questions << AText;
      // With no reply left the question counts as declined, so a test has to queue each Yes
      // beforehand.
      return Answers.isEmpty() ? false : Answers.takeFirst();
    };
    M->Dialogs.Message = [this](const QString &AText) { Messages << AText; };
    // The day that a new desk takes as its opening date and against which a future date is judged.
    M->Now = [this] { return zef::TDateTime::FromQDate(QDate(Year, 6, 15)); };
    M->Open();
  }
  void TearDown() override
  {
    M.reset();
    PenztarDbTest::TearDown();
  }
  zef::TzefField &F(const char *AName) { return M->uds_PENZTAR()->FieldByName(QString::fromLatin1(AName)); }
  // Enters a desk the way the register does and returns its key. The opening balance goes through
  // SetNyitoegyenleg and not straight into the field, so it is rounded: "1003" is stored as 1005.
  int NewDesk(const QString &AKod, const char *ANyito)
  {
    M->uds_PENZTAR()->Append();
    F("PENZTARKOD").SetAsString(AKod);
    F("MEGNEVEZES").SetAsString(QStringLiteral("Pénztár ") + AKod);
    M->SetNyitoegyenleg(C(ANyito));
    M->uds_PENZTAR()->Post();
    M->Commit();
    // Brings in what the database filled in during the insert, such as the keys of the number
    // blocks.
    M->uds_PENZTAR()->RefreshRecord();
    return F("PENZTAR_ID").AsInteger();
  }
};

TEST_F(Penztar, NewDeskGetsItsDefaultsAndTwoNumberBlocks)
{
  // The firm's rounding mode has to be set before the desk is appended, because the new record
  // copies it into KEREKITES.
  TFirmConfig::Instance().PettyCashConfig().KerekitesModja = TKerekitesiMod::kmVegosszesen;
  const int id = NewDesk(QStringLiteral("07"), "1003");
  EXPECT_EQ(F("KEREKITES").AsInteger(), 1);
  EXPECT_EQ(F("KEREKITESNEV").AsString(), QStringLiteral("Végösszesen"));
  EXPECT_EQ(F("NYITOEGYENLEG").AsCurrency(), C("1005"));
  EXPECT_EQ(F("ZAROEGYENLEG").AsCurrency(), C("1005"));
  EXPECT_EQ(F("PENZTAR_NYITASA").AsDateTime().ToQDate(), QDate(Year, 6, 15));
  // The receipt block has type 18 and prefix "B-07", the payment block type 19 and "K-07": a
  // letter, then the desk's code. Each block is reached through its own key column of the desk.
  for (const auto &[column, tipus, elotag] : {std::tuple{"BE_BIZONYLATSZAM_ID", 18, "B-07"},
                                              std::tuple{"KI_BIZONYLATSZAM_ID", 19, "K-07"}}) {
    const QString w = QStringLiteral(" from BIZONYLATSZAMOK B join PENZTARAK P on P.%1 = B.BIZONYLATSZAM_ID where "
                                     "P.PENZTAR_ID = %2")
                          .arg(QString::fromLatin1(column))
                          .arg(id);
    EXPECT_EQ(Int(QStringLiteral("select B.BIZONYLATTIPUS_ID") + w), tipus);
    EXPECT_EQ(Value(("select B.ELOTAG" + w).toUtf8().constData()).AsString(), QString::fromLatin1(elotag));
    EXPECT_EQ(Int(QStringLiteral("select B.EV") + w), Year);
  }
  // A write-back without the keys leaves them.
  Controller->ExecSQL(QStringLiteral("update PENZTARAK set BE_BIZONYLATSZAM_ID = null, KI_BIZONYLATSZAM_ID = null "
                                     "where PENZTAR_ID = %1").arg(id));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARAK where PENZTAR_ID = %1 and BE_BIZONYLATSZAM_ID is not "
                               "null and KI_BIZONYLATSZAM_ID is not null").arg(id)),
            1);
  EXPECT_EQ(M->MinNyitasDatum(), QDate(Year, 1, 1));
  // A date before the year's first day is moved up to that day and one message is given; May 1 of
  // the previous year becomes January 1.
  EXPECT_EQ(M->CheckNyitasDatum(QDate(Year - 1, 5, 1)), QDate(Year, 1, 1));
  EXPECT_EQ(Messages, QStringList{QStringLiteral("Pénztár nyitása nem lehet korábbi mint: %1.01.01").arg(Year)});
}

// Follows a desk from its first closed voucher on: from then it can be neither deleted nor have
// its balance rewritten by a new opening amount.
TEST_F(Penztar, ClosedVoucherKeepsTheBalanceAndBlocksDelete)
{
  const int id = NewDesk(QStringLiteral("01"), "1000");
  {
    // The voucher module lives in its own block, so it is gone before the register reads the desk
    // again.
    auto hp = HpModule();
    NewVoucher(*hp, id, true, "500");
    // The reply to the question Lezar asks. It is used up there, which leaves the list empty for
    // the question about the maximum further down.
    Answers << true;
    ASSERT_TRUE(hp->Lezar());
  }
  M->uds_PENZTAR()->Refresh();
  ASSERT_TRUE(M->uds_PENZTAR()->Locate(QStringLiteral("PENZTAR_ID"), Variant(id)));
  EXPECT_EQ(M->GetPBCount(), 1);
  EXPECT_FALSE(M->CanDelete());
  EXPECT_THROW(M->Torles(), EORVENAException);
  // The balance is the 1000 of the start plus the 500 received. A new opening balance of 2000 is
  // stored without moving it.
  M->SetNyitoegyenleg(C("2000"));
  M->uds_PENZTAR()->Post();
  M->Commit();
  EXPECT_EQ(Egyenleg(id), C("1500")); // kept by the closings, not by the opening balance

  // A maximum below the balance is asked about; No keeps the row as it was.
  M->uds_PENZTAR()->Edit();
  F("MAXIMUM_PENZKESZLET").SetAsCurrency(C("1000"));
  // 1000 is less than the balance of 1500, so Post asks. No reply is queued, which means No, and
  // the post ends in an abort.
  EXPECT_THROW(M->uds_PENZTAR()->Post(), zef::EAbort);
  EXPECT_EQ(Questions.last(), QStringLiteral("Az egyenleg nagyobb a maximum pénzkészletnél!\n\r\n\rBiztosan kilép?"));
}

// Takes two desks through default, deleted, restored and archived. ROW_STATE is 1 for a deleted
// desk and 2 for an archived one, and neither can become the default.
TEST_F(Penztar, DeleteTogglesDefaultAndArchiveFollowTheState)
{
  const int a = NewDesk(QStringLiteral("01"), "0");
  const int b = NewDesk(QStringLiteral("02"), "0");
  ASSERT_TRUE(M->uds_PENZTAR()->Locate(QStringLiteral("PENZTAR_ID"), Variant(b)));
  ASSERT_TRUE(M->CanSetDefault());
  M->SetDefault();
  // Choosing desk b takes the mark from the firm's other desks, so one row is left with it.
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PENZTARAK where D_EFAULT = 1 and CEG_ID = %1").arg(FirmID)), 1);
  EXPECT_EQ(Int(QStringLiteral("select D_EFAULT from PENZTARAK where PENZTAR_ID = %1").arg(b)), 1);
  EXPECT_FALSE(M->CanSetDefault()); // already the default

  ASSERT_TRUE(M->uds_PENZTAR()->Locate(QStringLiteral("PENZTAR_ID"), Variant(a)));
  M->Torles();
  EXPECT_EQ(Int(QStringLiteral("select TOROLT from PENZTARAK where PENZTAR_ID = %1").arg(a)), 1);
  EXPECT_FALSE(M->uds_PENZTAR()->Locate(QStringLiteral("PENZTAR_ID"), Variant(a))); // hidden by the list
  // With deleted desks shown the row can be found again, which the following checks and the
  // restoring call need.
  M->SetTorolt(true);
  ASSERT_TRUE(M->uds_PENZTAR()->Locate(QStringLiteral("PENZTAR_ID"), Variant(a)));
  EXPECT_FALSE(M->CanSetDefault());
  EXPECT_FALSE(M->CanEdit());
  EXPECT_EQ(F("ROW_STATE").AsInteger(), 1);
  M->Torles(); // a second delete restores
  EXPECT_EQ(Int(QStringLiteral("select TOROLT from PENZTARAK where PENZTAR_ID = %1").arg(a)), 0);

  // Located again because the action works on the current row.
  ASSERT_TRUE(M->uds_PENZTAR()->Locate(QStringLiteral("PENZTAR_ID"), Variant(a)));
  // Archiving needs a Yes. Without a reply in the list it returns false and the desk stays as it
  // was, so the second attempt can still succeed.
  EXPECT_FALSE(M->Archivalas()); // answered No
  Answers << true;
  EXPECT_TRUE(M->Archivalas());
  EXPECT_EQ(Questions.last(), QStringLiteral("Biztos, hogy archiválja a \"Pénztár 01\" pénztárt?\r\n\r\nA művelet "
                                             "végrehajtása után az archivált pénztárba nem tud több bizonylatot "
                                             "rögzíteni!"));
  // An archived desk leaves the normal list, so the option is switched on before the desk is
  // looked up.
  M->SetArchivalt(true);
  ASSERT_TRUE(M->uds_PENZTAR()->Locate(QStringLiteral("PENZTAR_ID"), Variant(a)));
  EXPECT_EQ(F("ROW_STATE").AsInteger(), 2);
  EXPECT_FALSE(M->CanSetDefault());
}

TEST_F(Penztar, OkChecksOfTheOpeningDate)
{
  M->uds_PENZTAR()->Append();
  // January 2 of next year breaks two rules at once: it lies after the fixed June 15 and in a year
  // beyond the firm's voucher year. Both texts come back, joined by a line break.
  F("PENZTAR_NYITASA").SetValue(Variant(zef::TDateTime::FromQDate(QDate(Year + 1, 1, 2))));
  EXPECT_EQ(M->OkHibak(), QStringLiteral("Pénztár nyítás dátuma nem lehet jövőbeli!\nPénztár nyítás dátumnak éve nem "
                                         "lehet jövőbeli a cég aktuális bizonylat évéhez képest! (%1)")
                              .arg(Year));
  // Two weeks before the fixed day and inside the voucher year, so neither rule applies.
  F("PENZTAR_NYITASA").SetValue(Variant(zef::TDateTime::FromQDate(QDate(Year, 6, 1))));
  EXPECT_TRUE(M->OkHibak().isEmpty());
  M->uds_PENZTAR()->Cancel();
}

} // namespace
