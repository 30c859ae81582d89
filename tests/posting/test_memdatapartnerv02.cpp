// The partner cache of spreadsheet and cash-register postings: one database search per
// key the document gives, the warnings of doubtful matches, the refusal to create from too
// little data, and the partner's bank accounts whatever form they were written in.
#include "postingtestdb.h"

#include "posting/bankaccount.h"
#include "posting/konyvelesitem.h"
#include "posting/memdatapartnerv02.h"
#include "zef/database/zefdatabasecontroller.h"

namespace {

using namespace postingtest;
using zef::Variant;

// A null pointer becomes SQL NULL, which keeps a missing code or tax number apart from an empty
// one.
Variant V(const char *AText) { return AText ? Variant(QString::fromUtf8(AText)) : Variant::Null(); }

// Store writes the database side of a match and Doc builds the document side. Both default to the
// same address, so a test spells out only the fields that matter to it.
class PartnerV02Test : public PostingDbTest
{
protected:
  std::unique_ptr<TTestFeladas> P;
  void SetUp() override
  {
    PostingDbTest::SetUp();
    P = Posting();
    // This has to be the firm that Store writes into CEG_ID, and it is set before a test builds
    // its cache from P.
    P->Context().CegID = FirmID;
  }
  // Writes one partner and one address under it. A null code or tax number is stored as NULL, and
  // ATorolt = 1 marks the partner as deleted.
  void Store(int AID, const char *ANev, const char *AKod, const char *AAdoszam, const char *AEU, int ATorolt = 0,
             const char *AIrsz = "1111", const char *AHely = "Budapest", const char *AUtca = "Fő")
  {
    Controller->ExecSQL(QStringLiteral("insert into PARTNEREK (PARTNER_ID, CEG_ID, NEV, PARTNERKOD, ADOSZAM, "
                                       "EUADOSZAM, TOROLT) values (:I, :C, :N, :K, :H, :E, :T)"),
                        {"I", "C", "N", "K", "H", "E", "T"},
                        {Variant(AID), Variant(FirmID), V(ANev), V(AKod), V(AAdoszam), V(AEU), Variant(ATorolt)});
    // Address type 4 and country 14 are also the values that the creation test looks for on a
    // partner made by the cache.
    Controller->ExecSQL(QStringLiteral("insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, ORSZAG_ID, IRSZAM, "
                                       "HELYSEG, UTCA) values (next value for GEN_PCIM_ID, 4, :I, 14, :Z, :H, :U)"),
                        {"I", "Z", "H", "U"}, {Variant(AID), V(AIrsz), V(AHely), V(AUtca)});
  }
  // Builds the partner as a document would give it. Unlike in Store, a null code or tax number
  // becomes an empty string here.
  static TMemItem_PartnerV02 Doc(const char *ANev, const char *AKod, const char *AAdoszam, const char *AEU,
                                 const char *AIrsz = "1111", const char *AHely = "Budapest", const char *AUtca = "Fő")
  {
    TMemItem_PartnerV02 d;
    d.NEV = QString::fromUtf8(ANev);
    d.KOD = QString::fromUtf8(AKod ? AKod : "");
    d.ADOSZAMHU = QString::fromUtf8(AAdoszam ? AAdoszam : "");
    d.ADOSZAMEU = QString::fromUtf8(AEU ? AEU : "");
    d.ORSZAG = QStringLiteral("HU");
    d.IRSZ = QString::fromUtf8(AIrsz);
    d.HELYSEG = QString::fromUtf8(AHely);
    d.KOZTER_NEV = QString::fromUtf8(AUtca);
    // Comes last so that whatever it derives sees the finished fields; a field changed afterwards
    // would need another call.
    d.Calc_SearchHash();
    return d;
  }
};

// The cases share one cache and look for partners that already exist: by code, by tax number, and
// by name with address. None of them may create a partner.
TEST_F(PartnerV02Test, OneKeyPerDocumentAndTheWarningsOfDoubtfulMatches)
{
  Store(701, "Kódos Kft.", "ABC-1", nullptr, nullptr);
  // 702 and 703 share the first eight digits, 11112222, and differ after them. The document asks
  // with 11112222-1-11, so those eight digits must decide. The live 703 wins, and the deleted 702
  // does not count as a second match, so no warning is expected.
  Store(702, "Régi Kft.", "702", "11112222-2-41", nullptr, 1);
  Store(703, "Élő Kft.", "703", "11112222-2-42", nullptr);
  // The same eight digits stand once in the domestic column and once behind HU in the EU column. A
  // document with hu33334444 therefore meets two live partners, and gets 705 together with a
  // warning.
  Store(704, "Egyik Kft.", "704", "33334444-2-41", nullptr);
  Store(705, "Másik Kft.", "705", nullptr, "HU33334444");
  Store(706, "Törölt Kft.", "706", "55556666-2-41", nullptr, 1);
  Store(707, "Cím Szerint Bt.", "707", nullptr, nullptr, 0, "6720", "Szeged", "Kárász");
  Store(708, "Másik Cím Bt.", "708", nullptr, nullptr, 0, "7621", "Pécs", "Király");
  Store(709, "EU Hazai Kft.", "709", nullptr, "HU77778888");

  // Warning is the exact text expected; left empty, it demands that the lookup gives no warning.
  struct TCase
  {
    const char *What;
    TMemItem_PartnerV02 Data;
    int Expected;
    QString Warning;
  };
  const std::vector<TCase> cases = {
      {"code in lower case", Doc("bárki", "abc-1", nullptr, nullptr), 701, {}},
      {"deleted and live partner: the live one", Doc("X", nullptr, "11112222-1-11", nullptr), 703, {}},
      {"two live partners: the newer one", Doc("X", nullptr, nullptr, "hu33334444"), 705,
       QStringLiteral("Adóhatósági azonosító alapján több partner létezik!")},
      {"only a deleted partner", Doc("X", nullptr, "55556666-2-41", nullptr), 706, QStringLiteral("A partner törölt!")},
      {"hu + eight digits against the EU column", Doc("X", nullptr, nullptr, "hu77778888"), 709, {}},
      {"name and address", Doc("cím szerint bt.", nullptr, nullptr, nullptr, "6720", "SZEGED", "Kárász"), 707, {}},
      {"the next document, another address", Doc("Másik Cím Bt.", nullptr, nullptr, nullptr, "7621", "Pécs", "Király"),
       708, {}},
  };
  // One cache serves the whole table, so later cases run with the results of earlier ones already
  // in it. That is what the two address cases in a row are for.
  TMemData_PartnerV02 cache(*P);
  TKonyvelesItem k(P->Context());
  // The case is copied because the table is const while GetID gets an item it may change.
  for (TCase c : cases) {
    // Without this a warning left by one case would be taken for the next one's.
    P->ClearWarnings();
    EXPECT_EQ(cache.GetID(k, c.Data), c.Expected) << c.What;
    EXPECT_EQ(P->TakeWarnings(), c.Warning) << c.What;
  }
  EXPECT_TRUE(k.NecessarySQLs.empty()) << "nothing was created";
  // The lower-case country prefix is recognised and dropped: hu77778888 gives the key 77778888 and
  // the domestic kind, although it came in the EU field.
  TMemItem_PartnerV02 hu = Doc("X", nullptr, nullptr, "hu77778888");
  EXPECT_EQ(hu.AdoHatAzonKey(), QStringLiteral("77778888"));
  EXPECT_EQ(hu.FAdoHatAzonCase, TMemItem_PartnerV02::TAdoHatAzon::ah_HU);

  // ReadID goes by the partner's ID alone and also makes that partner the last found item.
  EXPECT_EQ(cache.ReadID(704), 704);
  EXPECT_EQ(cache.LastFoundItem()->NEV, QStringLiteral("Egyik Kft."));
  try {
    cache.ReadID(99999);
    FAIL() << "no such partner";
  } catch (const EFeladasException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("\"99999\" ID értéken nincs rögzítve partner!"));
  }
}

// No partner is stored here, so the lookup must fail and the cache has to decide whether it may
// create one. A name and an address without a code or tax number are not enough.
TEST_F(PartnerV02Test, TooLittleDataStopsTheRun)
{
  TMemData_PartnerV02 cache(*P);
  TKonyvelesItem k(P->Context());
  // The apostrophe is deliberate: the message quotes its values in SQL manner, so O'Brien appears
  // as O''Brien.
  TMemItem_PartnerV02 d = Doc("O'Brien Kft.", nullptr, nullptr, nullptr, "1000", "Nincs", "Sehol");
  try {
    cache.GetID(k, d);
    FAIL() << "created from a name and an address alone";
  } catch (const EFeladasException &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Partner rögzítéséhez nincs elég adat! Név: 'O''Brien Kft.'; Irsz: '1000'; "
                                          "Hely: 'Nincs'; Utca: 'Sehol'; [aHu: ''; aEu: ''; a3o: ''; aJel: '']"));
  }
  // The refusal comes before any insert is queued on the entry.
  EXPECT_TRUE(k.NecessarySQLs.empty());
}

// Four documents run through a real posting: the first two concern a new partner, the last two a
// stored one. Each pair writes one bank account in two ways, and each partner must end with a
// single account row.
TEST_F(PartnerV02Test, CreatedPartnerWithItsCodeAndBankAccounts)
{
  Store(720, "Bankos Kft.", "720", "12121212-2-41", nullptr);
  // Stored with spaces around the dash and without the closing eight zeros, so comparing the raw
  // text with the later documents would not match.
  Exec("insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANKSZAMLASZAM_GIRO, BANKSZAMLASZAM_IBAN) values "
       "(next value for GEN_PBANKSZAMLA_ID, 720, '11773016 - 11111018', null)");
  const int stored = Int("select max(PBANKSZAMLA_ID) from PBANKSZAMLAK");

  std::vector<int> partners, accounts;
  TMemData_PartnerV02 cache(*P);
  struct TDoc
  {
    TMemItem_PartnerV02 Partner;
    QString Giro, Iban;
  };
  // The 16 digits are padded with eight zeros to 24; HU and two check digits make it 28
  // characters.
  const QString iban = TBankAccount::GiroToIBAN(QStringLiteral("1177301611111018"));
  ASSERT_EQ(iban.size(), 28);
  QString nbsp = TBankAccount::FormatIBAN(iban, true);
  // In groups of four the last separator stands just before the final four digits, five from the
  // end. Overwriting it must not stop the account from being recognised.
  nbsp[nbsp.size() - 5] = u' ';
  std::vector<TDoc> docs{
      {Doc("Új Kódos Kft.", "uj-77", "31313131-2-41", nullptr), {}, TBankAccount::FormatIBAN(iban, false)},
      // The same partner again (fast path), the same account written another way.
      {Doc("Új Kódos Kft.", "UJ-77", "31313131-2-41", nullptr), QStringLiteral("11773016-11111018"), {}},
      // A stored account in another form is not added again.
      {Doc("Bankos Kft.", nullptr, "12121212-2-41", nullptr), QStringLiteral("117730161111101800000000"), {}},
      {Doc("Bankos Kft.", nullptr, "12121212-2-41", nullptr), {}, nbsp},
  };
  // Document IDs start at 1, and the callback below subtracts 1 to get back to the entry in docs.
  for (size_t i = 0; i < docs.size(); ++i)
    P->Dokumentumok.emplace_back(int(i) + 1, QStringLiteral("B-%1").arg(i + 1));
  P->AfterDocument = [&](int AID) {
    TDoc &d = docs[size_t(AID - 1)];
    TKonyvelesItem &k = P->Konyvelesek().Last();
    // The partner must be resolved first, because the account lookup below works on the last found
    // item. Both get the same entry k.
    partners.push_back(cache.GetID(k, d.Partner));
    TMemItem_PartnerV02_Bank b;
    b.SetValues(d.Giro, d.Iban, QString());
    accounts.push_back(cache.LastFoundItem()->GetID_Bankszamla(k, *P, b));
  };
  P->Execute();
  // Stops the test here if a document was skipped, as the checks below index all four results.
  ASSERT_EQ(partners.size(), 4u);
  EXPECT_EQ(P->Log().CountOf(TLogStatus::lsProcessed), 4);
  ExpectPostingConsistent({1, 2, 3, 4});
  EXPECT_EQ(partners[0], partners[1]);
  EXPECT_EQ(partners[2], 720);
  EXPECT_EQ(accounts[0], accounts[1]);
  EXPECT_EQ(accounts[2], stored);
  EXPECT_EQ(accounts[3], stored);
  // The code keeps the case of the first document, uj-77, though the second one found it as UJ-77.
  EXPECT_EQ(Value(QStringLiteral("select PARTNERKOD from PARTNEREK where PARTNER_ID = %1").arg(partners[0]).toUtf8().constData())
                .AsString(),
            QStringLiteral("uj-77"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PBANKSZAMLAK where PARTNER_ID = %1").arg(partners[0])), 1);
  EXPECT_EQ(Int("select count(*) from PBANKSZAMLAK where PARTNER_ID = 720"), 1);
  // Written as given: no domestic number, the IBAN grouped by no-break spaces.
  EXPECT_EQ(Value(QStringLiteral("select trim(BANKSZAMLASZAM_GIRO) from PBANKSZAMLAK where PBANKSZAMLA_ID = %1")
                      .arg(accounts[0])
                      .toUtf8()
                      .constData())
                .AsString(),
            QStringLiteral("-"));
  EXPECT_EQ(Int(QStringLiteral("select count(*) from PCIMEK where PARTNER_ID = %1 and CIMTIPUS_ID = 4 and ORSZAG_ID = 14")
                    .arg(partners[0])),
            1);
}

// Needs no database: it checks how the account forms are cleaned, printed and converted into each
// other.
TEST(PartnerV02Bank, FormsOfAnAccount)
{
  TMemItem_PartnerV02_Bank b;
  // Spaces, dashes and the no-break space U+00A0 are removed, and the lower-case SWIFT is raised
  // to capitals.
  b.SetValues(QStringLiteral(" 11773016-11111018 "), QStringLiteral(" HU42 1177\u00A03016 "), QStringLiteral("otpvhuhb"));
  EXPECT_EQ(b.GIRO, QStringLiteral("1177301611111018"));
  EXPECT_EQ(b.IBAN, QStringLiteral("HU4211773016"));
  EXPECT_EQ(b.SWIFT, QStringLiteral("OTPVHUHB"));
  EXPECT_EQ(b.Formatted_GIRO(), QStringLiteral("11773016-11111018"));
  // 16 digits print as two groups of eight, 24 digits as three; an empty number prints as a single
  // dash.
  b.GIRO += QStringLiteral("00000000");
  EXPECT_EQ(b.Formatted_GIRO(), QStringLiteral("11773016-11111018-00000000"));
  b.GIRO.clear();
  EXPECT_EQ(b.Formatted_GIRO(), QStringLiteral("-"));
  b.IBAN = TBankAccount::GiroToIBAN(QStringLiteral("1177301611111018"));
  // The check digits are read from the computed IBAN, so the expected text tests the grouping and
  // not the checksum.
  const QString c = b.IBAN.mid(2, 2);
  EXPECT_EQ(b.Formatted_IBAN(), QStringLiteral("HU%1\u00A01177\u00A03016\u00A01111\u00A01018\u00A00000\u00A00000").arg(c));
  // GIRO was cleared above, so the 24 digits can come only from the IBAN. The item g below goes
  // the other way, from 16 domestic digits to the padded number and the same IBAN.
  b.Normalize();
  EXPECT_EQ(b.GIRO, QStringLiteral("117730161111101800000000"));
  TMemItem_PartnerV02_Bank g;
  g.SetValues(QStringLiteral("11773016-11111018"), {}, {});
  g.Normalize();
  EXPECT_EQ(g.GIRO, QStringLiteral("117730161111101800000000"));
  EXPECT_EQ(g.IBAN, b.IBAN);
  EXPECT_TRUE(g.IsValid());
  EXPECT_FALSE(g.IsOptionalData());
  // A SWIFT code alone does not make an account. It is reported as optional data, which the
  // complete account g is not.
  TMemItem_PartnerV02_Bank o;
  o.SetValues({}, {}, QStringLiteral("x"));
  EXPECT_FALSE(o.IsValid());
  EXPECT_TRUE(o.IsOptionalData());
}

} // namespace
