// The date-interval posting base: the interval, the cash texts, the cash journal and the
// account choice of partners, items, VAT and rounding, as tables.
#include "postingtestdb.h"

#include "posting/customdateintervalfeladas.h"

#include <QDate>
#include <QMap>
#include <QTime>

namespace {

using namespace postingtest;
using zef::Variant;

// Feeds small argument sets to the posting base and compares the account numbers it answers.
// AccountChoiceTest runs it with a null controller, so its configuration and its cash payment test
// come from lambdas over a local Config; a test edits Config and the next call has to see the
// edit. TFakeNode plays the XML document for the overloads that read their arguments from a node.
// CashJournalTest needs the database, because there the account comes from a journal row or,
// failing that, from the shared configuration cache.
class TFakeNode : public IXMLDOMNode
{
public:
  QMap<QString, QString> Texts;
  // A path not put into Texts gives nullopt, not an empty string, so a missing element and an
  // empty one stay distinct.
  std::optional<QString> SelectSingleNodeText(const QString &APath) const override
  {
    if (!Texts.contains(APath))
      return std::nullopt;
    return Texts.value(APath);
  }
};

// Config is declared before P and so outlives it, which the lambdas holding this rely on.
class AccountChoiceTest : public ::testing::Test
{
protected:
  TFeladasConfig Config;
  TCustomDateIntervalFeladas P{nullptr};
  void SetUp() override
  {
    // Returns Config by reference: accounts set in the middle of a test take effect without a new
    // P.
    P.ConfigSource = [this](int) -> TFeladasConfig & { return Config; };
    // Payment method 1 is the one cash method here; line-level cases pass Variant(1) to mean cash.
    P.IsKPFizmod = [](int AID) { return AID == 1; };
  }
};

TEST_F(AccountChoiceTest, RoundingAccounts)
{
  using T = TFokonyviFeladasType;
  // Null in Naplo or Penztar becomes a null Variant, meaning no such account is given. The
  // partner's side follows direction and sign: an outgoing positive rounding debits 311 against
  // the gain 969, a negative one credits 311 against the loss 869, and an incoming invoice mirrors
  // both with 454.
  struct Case
  {
    T Type;
    int Irany, Tipus, Penznem;
    bool Negativ;
    const char *Naplo, *Penztar;
    const char *Debit, *Credit;
  };
  const Case cases[] = {
      {T::ffSzamla, -1, 1, 1, true, nullptr, nullptr, "869", "311"},  // outgoing domestic HUF, negative
      {T::ffSzamla, 1, 2, 2, false, nullptr, nullptr, "869", "454"},  // incoming foreign currency, positive
      {T::ffSzamla, 1, 2, 2, true, nullptr, nullptr, "454", "969"},   // the same, negative
      {T::ffSzamla, -1, 1, 1, false, "3115", nullptr, "3115", "969"}, // the journal's own account
      {T::ffSzamla, -1, 1, 1, false, nullptr, "3811", "311", "969"},  // no cash: the cash account is dropped
      {T::ffHaziPenztar, 1, 1, 1, false, nullptr, nullptr, "381", "969"}, // a receipt counts as outgoing
      {T::ffHaziPenztar, -1, 1, 1, false, nullptr, nullptr, "869", "381"},
      {T::ffBank, -1, 1, 1, true, nullptr, nullptr, "869", "0"},
  };
  for (const Case &c : cases) {
    // Fresh strings for each row, so a call that left them unset could not pass on the previous
    // row's answer.
    QString d, k;
    // The literal false is the cash flag, which is why the row with 3811 still ends on 311.
    P.GetKerekitesiFkvSzamok(c.Type, c.Irany, c.Tipus, c.Penznem, false, c.Negativ,
                             c.Naplo ? Variant(QString::fromLatin1(c.Naplo)) : Variant::Null(),
                             c.Penztar ? Variant(QString::fromLatin1(c.Penztar)) : Variant::Null(), d, k);
    EXPECT_EQ(d.toStdString(), c.Debit) << int(c.Type) << " " << c.Irany << " " << c.Negativ;
    EXPECT_EQ(k.toStdString(), c.Credit) << int(c.Type) << " " << c.Irany << " " << c.Negativ;
  }
  // Configured accounts come before the defaults.
  Config.Partner->Vevo->Belfoldi->FkvszHUF = QStringLiteral("3111");
  // Foreign partner and foreign currency pick this field, so 454 becomes 4541 in the second call
  // below.
  Config.Partner->Szallito->Kulfoldi->FkvszDEV = QStringLiteral("4541");
  Config.Specialis->KerekitesiVeszteseg = QStringLiteral("8691");
  Config.Specialis->KerekitesiNyereseg = QStringLiteral("9691");
  QString d, k;
  P.GetKerekitesiFkvSzamok(T::ffSzamla, -1, 1, 1, false, true, Variant::Null(), Variant::Null(), d, k);
  EXPECT_EQ(d + u'/' + k, QStringLiteral("8691/3111"));
  P.GetKerekitesiFkvSzamok(T::ffSzamla, 1, 2, 2, false, true, Variant::Null(), Variant::Null(), d, k);
  EXPECT_EQ(d + u'/' + k, QStringLiteral("4541/9691"));
}

TEST_F(AccountChoiceTest, PartnerItemAndVatAccounts)
{
  Config.Partner->Vevo->Belfoldi->FkvszHUF = QStringLiteral("3111");
  Config.Partner->Vevo->Kulfoldi->FkvszDEV = QStringLiteral("3114");
  Config.Partner->Szallito->Belfoldi->FkvszDEV = QStringLiteral("4542");
  Config.Termek->BelfoldiErtekeites->FkvszTermek = QStringLiteral("911");
  Config.Termek->ExportErtekesites->FkvszSzolgaltatas = QStringLiteral("923");
  Config.Termek->Beszerzes->FkvszTermek = QStringLiteral("261");
  Config.Specialis->Eloleg->FkvszAdott = QStringLiteral("165");
  Config.Specialis->Eloleg->FFKvszKapott = QStringLiteral("453");
  Config.Afa->FkvszErtekesites = QStringLiteral("467");
  Config.Afa->FkvszBeszerzes = QStringLiteral("466");
  const Variant none = Variant::Null();
  EXPECT_EQ(P.GetPartnerFkvsz(1, -1, 1, none, none, none), QStringLiteral("3111"));
  EXPECT_EQ(P.GetPartnerFkvsz(2, -1, 2, none, none, none), QStringLiteral("3114"));
  // The direction is incoming, so the customer account 311 passed along is ignored and the
  // configured supplier account wins.
  EXPECT_EQ(P.GetPartnerFkvsz(1, 1, 2, none, Variant(QStringLiteral("311")), none), QStringLiteral("4542"));
  // The method is cash, but no cash journal is set on P, so the partner's own 3119 stays.
  // CashJournalTest has the case with a journal.
  EXPECT_EQ(P.GetPartnerFkvsz(1, -1, 1, Variant(1), Variant(QStringLiteral("3119")), none), QStringLiteral("3119"));
  EXPECT_EQ(P.GetPartnerFkvsz(false, true, false, true, QString(), QStringLiteral("4549")), QStringLiteral("4549"));
  EXPECT_EQ(P.GetPartnerFkvsz(true, false, true, true, QString(), QString()), QStringLiteral("3114"));

  EXPECT_EQ(P.GetTermekFkvsz(1, -1, true, false, false, Variant(QStringLiteral("9111")), none, none), QStringLiteral("9111"));
  // An incoming item takes the last of the accounts given, 52, and passes over 91.
  EXPECT_EQ(P.GetTermekFkvsz(1, 1, true, false, false, none, Variant(QStringLiteral("91")), Variant(QStringLiteral("52"))),
            QStringLiteral("52"));
  // An advance goes before the goods accounts: 453 for one received, 165 for one given.
  EXPECT_EQ(P.GetTermekFkvsz(1, -1, true, true, false, none, none, none), QStringLiteral("453"));
  EXPECT_EQ(P.GetTermekFkvsz(1, 1, true, false, true, none, none, none), QStringLiteral("165"));
  // Type 3 with the goods flag off leads to the export service account.
  EXPECT_EQ(P.GetTermekFkvsz(3, -1, false, false, false, none, none, none), QStringLiteral("923"));
  EXPECT_EQ(P.GetTermekFkvsz(1, -1, true, false, false, none, none, none), QStringLiteral("911"));
  EXPECT_EQ(P.GetTermekFkvsz(1, 1, true, false, false, none, none, none), QStringLiteral("261"));
  EXPECT_EQ(P.GetAFAFkvsz(-1), QStringLiteral("467"));
  EXPECT_EQ(P.GetAFAFkvsz(1), QStringLiteral("466"));

  // An empty node falls back to an outgoing domestic invoice in forints, hence 3111.
  TFakeNode node;
  EXPECT_EQ(P.GetPartnerFkvsz(node), QStringLiteral("3111"));
  // The currency text is trimmed and compared without regard to case, so this still means forint.
  node.Texts[QStringLiteral("nem_kotelezo/penznem")] = QStringLiteral(" ft ");
  EXPECT_EQ(P.GetPartnerFkvsz(node), QStringLiteral("3111"));
  node.Texts[QStringLiteral("nem_kotelezo/penznem")] = QStringLiteral("EUR");
  Config.Partner->Vevo->Belfoldi->FkvszDEV = QStringLiteral("3112");
  EXPECT_EQ(P.GetPartnerFkvsz(node), QStringLiteral("3112"));
  EXPECT_EQ(P.GetTermekFkvsz(node), QStringLiteral("911"));
  // The value 2 turns the item into an advance received, so 453 replaces 911.
  node.Texts[QStringLiteral("eloleg")] = QStringLiteral("2");
  EXPECT_EQ(P.GetTermekFkvsz(node), QStringLiteral("453"));
}

TEST_F(AccountChoiceTest, IntervalAndCashTexts)
{
  // The time of day is dropped on setting. Kept, 17:30 would put the start after the end, which is
  // midnight of the same day, and the one-day interval would be invalid.
  P.SetDatumTol(zef::TDateTime::FromQDateTime(QDateTime(QDate(2024, 3, 1), QTime(17, 30))));
  P.SetDatumIg(zef::TDateTime::FromQDate(QDate(2024, 3, 1)));
  EXPECT_EQ(P.DatumTol().Value(), zef::TDateTime::FromQDate(QDate(2024, 3, 1)).Value());
  EXPECT_TRUE(P.ValidIdoszak());
  // One day before the start, across the leap day.
  P.SetDatumIg(zef::TDateTime::FromQDate(QDate(2024, 2, 29)));
  EXPECT_FALSE(P.ValidIdoszak());
  // The whole text has to match, in any case and with one misspelling accepted; "KP átutalás"
  // fails although it begins with a cash word.
  for (const char *t : {"kp", "Készpénz", "KÉSZPÉNZ", "cash", "Bargeld", "kézpénz"})
    EXPECT_TRUE(P.GetKeszpenzesFizetesiMod(QString::fromUtf8(t))) << t;
  for (const char *t : {"KP átutalás", "", "átutalás"})
    EXPECT_FALSE(P.GetKeszpenzesFizetesiMod(QString::fromUtf8(t))) << t;
}

class CashJournalTest : public PostingDbTest
{
};

TEST_F(CashJournalTest, TheCashJournalsAccountOrTheConfiguredCashAccount)
{
  TCustomDateIntervalFeladas p(Controller.get());
  p.SetUzletievID(UzletievID);
  const int own = AddNaplo(QStringLiteral("Pénztár 2"), 6, QStringLiteral("3812"));
  const int bare = AddNaplo(QStringLiteral("Pénztár 3"), 6);
  // Before a cash journal is set the id is -1.
  EXPECT_EQ(p.KpNaploID(), -1);
  p.SetKpNaploID(own);
  EXPECT_EQ(p.KpNaploFOKONYVISZAM(), QStringLiteral("3812"));
  p.SetKpNaploID(bare);
  EXPECT_EQ(p.KpNaploFOKONYVISZAM(), QStringLiteral("381"));
  TFeladasConfigCache::Instance().Get(UzletievID).Penzeszkozok->Penztar = QStringLiteral("3813");
  // The id goes to the other journal and back after the edit, so the check does not depend on a
  // reread while the id stays the same.
  p.SetKpNaploID(own);
  p.SetKpNaploID(bare);
  EXPECT_EQ(p.KpNaploFOKONYVISZAM(), QStringLiteral("3813"));
  // A cash-paid invoice goes to the cash journal's account; the rounding too.
  const int kp = Value("select first 1 FIZETESIMOD_ID from FIZETESIMODOK where KP = 1").AsInteger();
  // Cash method and cash journal together override the partner's own 3119.
  EXPECT_EQ(p.GetPartnerFkvsz(1, -1, 1, Variant(kp), Variant(QStringLiteral("3119")), Variant::Null()),
            QStringLiteral("3813"));
  QString d, k;
  // With the cash flag on, 3813 is chosen over the journal account 3115; the loss side stays at
  // the default 869, as none is configured.
  p.GetKerekitesiFkvSzamok(TFokonyviFeladasType::ffSzamla, -1, 1, 1, true, true, Variant(QStringLiteral("3115")),
                           Variant::Null(), d, k);
  EXPECT_EQ(d + u'/' + k, QStringLiteral("869/3813"));
}

} // namespace
