#include "ledger/ktcsoportszabalyok.h"
#include "registers/money/afakulcsok.h"

#include <gtest/gtest.h>

namespace {

using zef::Variant;

const zef::TDateTime kNap = zef::EncodeDate(2026, 3, 10);
const zef::TDateTime kKelte = zef::EncodeDate(2026, 3, 2);

// An item group with the callbacks of a small world: payment method 2 gives 8 days,
// method 1 none; partner 900 is a cash-basis small taxpayer paying by method 3 (15
// days); the invoice "E-1" of partner 900 is in EUR (2).
struct TVilag
{
  TKTCsoportSzabalyok S;
  QStringList Calls;
  TVilag(int ANaploTipus, const Variant &ANaploPenznem = Variant::Null())
  {
    S.NaploID = ANaploTipus < 0 ? Variant::Null() : Variant(100 + ANaploTipus);
    S.NaploTipus = ANaploTipus;
    S.NaploPenznemID = ANaploPenznem;
    S.BaseCurrencyID = 1;
    S.TelephelyID = Variant(5);
    S.DefaultDatum = [] { return kNap; };
    S.FizhatNapok = [](int AID) -> std::optional<int> {
      if (AID == 2)
        return 8;
      if (AID == 3)
        return 15;
      if (AID == 1)
        return 0;
      return std::nullopt;
    };
    S.PartnerInfo = [](int AID) -> std::optional<TPartnerInfo> {
      if (AID != 900)
        return std::nullopt;
      return TPartnerInfo{Variant(int16_t(1)), Variant(3), Variant(3)};
    };
    S.KiegyPenznem = [](const QString &AKot, int APartner, int) {
      return AKot == QStringLiteral("E-1") && APartner == 900 ? Variant(2) : Variant::Null();
    };
    S.CurrencyChange = [this](TKonyvelDevType AKind) { Calls << QStringLiteral("CurrencyChange %1").arg(int(AKind)); };
    S.CheckSzamlaszamExists = [this] { Calls << QStringLiteral("Check"); };
    S.ClearAfakulcsAndBontas = [this] { Calls << QStringLiteral("Clear"); };
  }
  QString T(const char *AName) const
  {
    const Variant v = S.Get(QString::fromLatin1(AName));
    return v.IsNull() ? QStringLiteral("-") : v.AsString();
  }
};

// A journal chosen on a group with no nature yet: nature, VAT type, payment method and
// its requiredness, partner, entry currency and dates follow the journal's type.
TEST(KTCsoportSzabalyok, JournalTypeDecidesWhatFollows)
{
  struct
  {
    int Tipus;
    const char *Fsz, *Afa, *Fizmod;
    bool PartnerKept;
    const char *Penznem;
  } cases[] = {
      {0, "3", "20", "-", false, "1"}, {1, "1", "1", "2", true, "1"},   {2, "2", "1", "2", true, "1"},
      {3, "3", "-", "-", false, "1"},  {4, "3", "-", "-", false, "1"},  {5, "3", "20", "-", false, "2"},
      {6, "3", "20", "-", false, "1"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "journal type " << c.Tipus);
    TVilag w(c.Tipus, c.Tipus == 5 ? Variant(2) : Variant::Null());
    w.S.Set(QStringLiteral("PARTNER_ID"), Variant(900));
    w.S.Set(QStringLiteral("KONYVELPENZNEM_ID"), Variant(1));
    w.S.Required = {QStringLiteral("FIZETESIMOD_ID"), QStringLiteral("SZ_FIZHAT")};
    w.S.NaploChange();
    EXPECT_EQ(w.T("FSZJELLEG"), QString::fromLatin1(c.Fsz));
    EXPECT_EQ(w.T("AFATIPUS"), QString::fromLatin1(c.Afa));
    EXPECT_EQ(w.T("FIZETESIMOD_ID"), QString::fromLatin1(c.Fizmod));
    EXPECT_EQ(w.S.IsNull(QStringLiteral("PARTNER_ID")), !c.PartnerKept);
    EXPECT_EQ(w.T("KONYVELPENZNEM_ID"), QString::fromLatin1(c.Penznem));
    EXPECT_EQ(w.S.LastNaploID.AsInteger(), 100 + c.Tipus);
    // A charge keeps its payment method required; anything else requires none.
    EXPECT_EQ(w.S.Required.contains(QStringLiteral("FIZETESIMOD_ID")), w.S.IsEloiras());
    EXPECT_EQ(w.S.Get(QStringLiteral("EFTDATUM")).AsDateTime(), kNap);
    // The deadline is the invoice date plus the method's days (8 for method 2).
    if (QString::fromLatin1(c.Fizmod) == QStringLiteral("2"))
      EXPECT_EQ(w.S.Get(QStringLiteral("SZ_FIZHAT")).AsDateTime().Value(), kNap.Value() + 8);
    else
      EXPECT_TRUE(w.S.IsNull(QStringLiteral("SZ_FIZHAT")));
    // Only a journal with a currency of its own forces the entry currency (and tells it).
    EXPECT_EQ(w.Calls.contains(QStringLiteral("CurrencyChange 3")), c.Tipus == 5);
  }
  // No journal (or an unknown one): nothing follows.
  TVilag none(-1);
  none.S.NaploChange();
  EXPECT_TRUE(none.S.Csoport.isEmpty());
}

// A journal chosen on a group that already has its nature and VAT type: a customer or
// supplier journal that changes the nature makes the group a charge of that journal; a
// nature the journal keeps keeps its VAT type.
TEST(KTCsoportSzabalyok, AnotherJournalOnAGroupWithItsNature)
{
  struct
  {
    int Tipus;
    const char *FszBefore, *AfaBefore, *Fsz, *Afa;
  } cases[] = {
      {2, "3", "20", "2", "1"}, // a new entry of the general journal, switched to the suppliers
      {1, "3", "20", "1", "1"},  {1, "2", "1", "1", "1"},   {2, "2", "20", "2", "20"}, // a supplier settlement stays
      {1, "1", "4", "1", "4"},   {0, "2", "1", "2", "1"},   {5, "1", "20", "1", "20"}, {6, "2", "1", "2", "1"},
      {3, "1", "1", "3", "-"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << "journal type " << c.Tipus << " on " << c.FszBefore << "/" << c.AfaBefore);
    TVilag w(c.Tipus);
    w.S.Set(QStringLiteral("FSZJELLEG"), Variant(int16_t(QByteArray(c.FszBefore).toInt())));
    w.S.Set(QStringLiteral("AFATIPUS"), Variant(int16_t(QByteArray(c.AfaBefore).toInt())));
    w.S.NaploChange();
    EXPECT_EQ(w.T("FSZJELLEG"), QString::fromLatin1(c.Fsz));
    EXPECT_EQ(w.T("AFATIPUS"), QString::fromLatin1(c.Afa));
  }
}

// Each changed field and the fields that follow it, per journal type.
TEST(KTCsoportSzabalyok, ChangedFieldsAndWhatFollows)
{
  // A new group after a fresh start in a supplier journal.
  {
    TVilag w(2);
    w.S.DefaultDataKTCSoport();
    EXPECT_EQ(w.T("FSZJELLEG"), QStringLiteral("2"));
    EXPECT_EQ(w.T("AFATIPUS"), QStringLiteral("1"));
    EXPECT_EQ(w.T("FIZETESIMOD_ID"), QStringLiteral("2"));
    for (const char *f : {"EFTDATUM", "SZVT_TELJIDO1", "SZVT_TELJIDO2", "SZ_KELTE", "AFADATUM"})
      EXPECT_EQ(w.S.Get(QString::fromLatin1(f)).AsDateTime(), kNap) << f;
    EXPECT_EQ(w.T("TELEPHELY_ID"), QStringLiteral("5"));
    EXPECT_TRUE(w.S.Required.contains(QStringLiteral("SZ_FIZHAT")));
  }
  // The document date in an opening or closing journal carries the other dates; in any
  // other journal only the deadline follows.
  for (const int tipus : {3, 4, 1}) {
    SCOPED_TRACE(tipus);
    TVilag w(tipus);
    w.S.Set(QStringLiteral("FSZJELLEG"), Variant(int16_t(1)));
    w.S.Set(QStringLiteral("FIZETESIMOD_ID"), Variant(2));
    w.S.Set(QStringLiteral("SZVT_TELJIDO1"), Variant(kNap));
    w.S.Set(QStringLiteral("SZ_KELTE"), Variant(kKelte));
    w.S.SZKelteDatumChange();
    const bool zaro = tipus != 1;
    EXPECT_EQ(w.S.IsNull(QStringLiteral("EFTDATUM")), !zaro);
    EXPECT_EQ(w.S.IsNull(QStringLiteral("SZVT_TELJIDO1")), zaro);
    EXPECT_EQ(w.S.Get(QStringLiteral("SZ_FIZHAT")).AsDateTime().Value(), kKelte.Value() + 8);
  }
  // The performance date carries the document, VAT and delivery dates.
  {
    TVilag w(1);
    w.S.Set(QStringLiteral("EFTDATUM"), Variant(kKelte));
    w.S.EFTDatumChange();
    for (const char *f : {"SZ_KELTE", "AFADATUM", "SZVT_TELJIDO1", "SZVT_TELJIDO2"})
      EXPECT_EQ(w.S.Get(QString::fromLatin1(f)).AsDateTime(), kKelte) << f;
  }
  // The partner brings its tax form, payment method and deadline.
  {
    TVilag w(2);
    w.S.DisabledPenzForgalmi = QSet<int>();
    w.S.Set(QStringLiteral("FSZJELLEG"), Variant(int16_t(2)));
    w.S.Set(QStringLiteral("AFATIPUS"), Variant(int16_t(1)));
    w.S.Set(QStringLiteral("EVA_ADOZO"), Variant(int16_t(1)));
    w.S.Set(QStringLiteral("SZ_KELTE"), Variant(kKelte));
    w.S.Set(QStringLiteral("PARTNER_ID"), Variant(900));
    w.S.PartnerChange();
    EXPECT_EQ(w.T("KATA_ADOZO"), QStringLiteral("1"));
    EXPECT_EQ(w.T("EVA_ADOZO"), QStringLiteral("0"));
    EXPECT_EQ(w.T("FIZETESIMOD_ID"), QStringLiteral("3"));
    EXPECT_EQ(w.T("PARTNER_FIZETESIMOD_ID"), QStringLiteral("3"));
    EXPECT_EQ(w.S.SelectedPartner_FizmodID.AsInteger(), 3);
    EXPECT_EQ(w.S.Get(QStringLiteral("SZ_FIZHAT")).AsDateTime().Value(), kKelte.Value() + 15);
    EXPECT_EQ(w.T("PENZFORGALMI"), QStringLiteral("1")) << "the supplier is cash-basis";
    EXPECT_TRUE(w.Calls.contains(QStringLiteral("Check")));
  }
  // The VAT type settlement clears the stored lines' rates; a group being inserted has none.
  for (const bool inserting : {false, true}) {
    TVilag w(0);
    w.S.Inserting = inserting;
    w.S.Set(QStringLiteral("FSZJELLEG"), Variant(int16_t(1)));
    w.S.Set(QStringLiteral("AFATIPUS"), Variant(int16_t(20)));
    w.S.AFATipusChange();
    EXPECT_EQ(w.Calls.contains(QStringLiteral("Clear")), !inserting);
    EXPECT_EQ(w.T("FIZETESIMOD_ID"), QStringLiteral("2"));
  }
  // A cash journal's customer group pays by method 1.
  {
    TVilag w(6);
    w.S.Set(QStringLiteral("FSZJELLEG"), Variant(int16_t(1)));
    w.S.FSZJellegChange();
    EXPECT_EQ(w.T("FIZETESIMOD_ID"), QStringLiteral("1"));
    w.S.Set(QStringLiteral("PARTNER_ID"), Variant(900));
    w.S.Set(QStringLiteral("FSZJELLEG"), Variant(int16_t(3)));
    w.S.FSZJellegChange();
    EXPECT_EQ(w.T("FIZETESIMOD_ID"), QStringLiteral("-"));
    EXPECT_EQ(w.T("PARTNER_ID"), QStringLiteral("-"));
  }
}

TEST(KTCsoportSzabalyok, InvoiceNumberFollowsTheDocumentNumberUntilTyped)
{
  TVilag w(1);
  w.S.Set(QStringLiteral("FSZJELLEG"), Variant(int16_t(1)));
  w.S.Set(QStringLiteral("AFATIPUS"), Variant(int16_t(1)));
  w.S.Bizonylatszam = Variant(QStringLiteral("A1"));
  w.S.BizonylatszamChange();
  EXPECT_EQ(w.T("SZAMLASZAM"), QStringLiteral("A1"));
  w.S.Bizonylatszam = Variant(QStringLiteral("A2"));
  w.S.BizonylatszamChange();
  EXPECT_EQ(w.T("SZAMLASZAM"), QStringLiteral("A2"));
  w.S.Set(QStringLiteral("SZAMLASZAM"), Variant(QStringLiteral("X")));
  w.S.Bizonylatszam = Variant(QStringLiteral("A3"));
  w.S.BizonylatszamChange();
  EXPECT_EQ(w.T("SZAMLASZAM"), QStringLiteral("X"));
  // A group without an open item has no invoice number.
  w.S.Set(QStringLiteral("FSZJELLEG"), Variant(int16_t(3)));
  w.S.BizonylatszamChange();
  EXPECT_EQ(w.T("SZAMLASZAM"), QStringLiteral("-"));
  EXPECT_TRUE(w.S.PrewValue_Bizonylatszam.IsNull());
  EXPECT_EQ(w.Calls.count(QStringLiteral("Check")), 4);
}

TEST(KTCsoportSzabalyok, SettlementCurrencyFlagsAndCashBasis)
{
  // A settlement takes the settled invoice's currency; without a partner it has none;
  // a group that is no settlement loses both.
  TVilag w(0);
  w.S.Set(QStringLiteral("FSZJELLEG"), Variant(int16_t(1)));
  w.S.Set(QStringLiteral("AFATIPUS"), Variant(int16_t(20)));
  w.S.Set(QStringLiteral("PARTNER_ID"), Variant(900));
  w.S.Set(QStringLiteral("KOTESSZAM"), Variant(QStringLiteral("E-1")));
  w.S.KotesszamChange();
  EXPECT_EQ(w.T("KIEGYPENZNEM_ID"), QStringLiteral("2"));
  EXPECT_EQ(w.Calls.count(QStringLiteral("CurrencyChange 4")), 1);
  w.S.KotesszamChange();
  EXPECT_EQ(w.Calls.count(QStringLiteral("CurrencyChange 4")), 1) << "nothing changed";
  w.S.Set(QStringLiteral("PARTNER_ID"), Variant::Null());
  w.S.KotesszamChange();
  EXPECT_EQ(w.T("KIEGYPENZNEM_ID"), QStringLiteral("-"));
  w.S.Set(QStringLiteral("KIEGYPENZNEM_ID"), Variant(2));
  w.S.Set(QStringLiteral("AFATIPUS"), Variant(int16_t(1)));
  w.S.UpdateKiegyPenznem();
  EXPECT_EQ(w.T("KIEGYPENZNEM_ID"), QStringLiteral("-"));
  EXPECT_EQ(w.T("KOTESSZAM"), QStringLiteral("-"));

  // The two tax-scheme flags are never both set.
  w.S.Set(QStringLiteral("EVA_ADOZO"), Variant(int16_t(1)));
  w.S.Set(QStringLiteral("KATA_ADOZO"), Variant(int16_t(1)));
  w.S.KATAAdozoChange();
  EXPECT_EQ(w.T("EVA_ADOZO"), QStringLiteral("0"));
  w.S.Set(QStringLiteral("EVA_ADOZO"), Variant(int16_t(1)));
  w.S.EVAAdozoChange();
  EXPECT_EQ(w.T("KATA_ADOZO"), QStringLiteral("0"));

  // Cash basis: computed only for a new entry and until the user set it by hand.
  TVilag p(2);
  p.S.Set(QStringLiteral("KONYVELESTETELCSOPORT_ID"), Variant(77));
  p.S.Set(QStringLiteral("FSZJELLEG"), Variant(int16_t(2)));
  p.S.Set(QStringLiteral("AFATIPUS"), Variant(int16_t(1)));
  p.S.Set(QStringLiteral("PENZFORGALMI"), Variant(int16_t(0)));
  p.S.CegPenzforgalmi = true;
  p.S.CalculatePenzForgalmi();
  EXPECT_EQ(p.T("PENZFORGALMI"), QStringLiteral("0")) << "not a new entry";
  p.S.DisabledPenzForgalmi = QSet<int>();
  p.S.CalculatePenzForgalmi();
  EXPECT_EQ(p.T("PENZFORGALMI"), QStringLiteral("1"));
  p.S.Set(QStringLiteral("AFATIPUS"), Variant(int16_t(3)));
  p.S.CalculatePenzForgalmi();
  EXPECT_EQ(p.T("PENZFORGALMI"), QStringLiteral("0")) << "an EU purchase is never cash-basis";
  p.S.Set(QStringLiteral("PENZFORGALMI"), Variant(int16_t(1)));
  p.S.DisableCalculatePenzForgalmi();
  p.S.CalculatePenzForgalmi();
  EXPECT_EQ(p.T("PENZFORGALMI"), QStringLiteral("1")) << "the user's choice stays";
}

TEST(KTCsoportSzabalyok, VatBreakdownOfALine)
{
  QList<int> asked;
  const auto lookup = [&](int AKey) -> std::optional<Variant> {
    asked << AKey;
    return AKey == 99 ? std::nullopt : std::optional<Variant>(Variant(40));
  };
  const Variant old(12);
  EXPECT_TRUE(TKTCsoportSzabalyok::AfakulcsBontas(Variant(AfaKulcs::NI), Variant(1), Variant(1), old, lookup).IsNull());
  EXPECT_TRUE(TKTCsoportSzabalyok::AfakulcsBontas(Variant::Null(), Variant(1), Variant(1), old, lookup).IsNull());
  EXPECT_TRUE(asked.isEmpty()) << "key 5 never gets a breakdown";
  EXPECT_EQ(TKTCsoportSzabalyok::AfakulcsBontas(Variant(AfaKulcs::Afa27), Variant(2), Variant(3), old, lookup).AsInteger(), 40);
  EXPECT_EQ(asked.last(), AfaKulcs::Afa27) << "a supplier's EU rate is asked unsigned: the lookup signs it";
  EXPECT_EQ(TKTCsoportSzabalyok::AfakulcsBontas(Variant(AfaKulcs::Afa27), Variant(1), Variant(3), old, lookup).AsInteger(), 40);
  EXPECT_EQ(asked.last(), AfaKulcs::Afa27);
  EXPECT_EQ(TKTCsoportSzabalyok::AfakulcsBontas(Variant(99), Variant(1), Variant(1), old, lookup).AsInteger(), 12);
  EXPECT_EQ(TKTCsoportSzabalyok::AfakulcsBontas(Variant(AfaKulcs::Afa27), Variant::Null(), Variant(1), old, lookup).AsInteger(), 12);
}

} // namespace
