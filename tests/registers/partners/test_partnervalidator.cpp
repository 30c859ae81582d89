/*
 * Runs the partner validator, the partner text helpers and the paste normaliser on plain values,
 * with no window or database. The validator tests start from one partner that passes, change a few
 * fields and compare the whole list of messages, so an extra, missing or reordered message fails
 * the test. The text and paste tests are tables of input and expected output, which fix formats
 * that users see, down to blanks and hyphens.
 */
#include "registers/partners/partnerjelleg.h"
#include "registers/partners/partnervalidator.h"
#include "registers/pastenormalizer.h"
#include "registers/partners/dm_partner.h"

#include <gtest/gtest.h>

using zef::Variant;

namespace {

// A partner that passes every rule of kind 3 (domestic firm) with a sound address.
TPartnerValidator validCompany()
{
  TPartnerValidator v;
  // The digit after the first hyphen is the VAT code. It is 2 here because a 4 would demand a
  // group tax number, which this partner does not have.
  v.Adoszam = QStringLiteral("12345678-2-13");
  v.Irsz = QStringLiteral("1055");
  v.Helyseg = QStringLiteral("Budapest");
  v.Utca = QStringLiteral("Kossuth");
  v.SetKozterJelleg(QStringLiteral("tér"));
  // Needed once the public-space kind is filled: without a house number, building, staircase,
  // floor or door the kind alone is an error.
  v.Hazszam = QStringLiteral("1.");
  return v;
}

// Turns the validator's joined text into a list, so a case can name its messages one by one. An
// empty text becomes an empty list, because split would otherwise return one empty entry.
QStringList run(TPartnerValidator &AV, int AJelleg, bool AKepviselo = false, bool AEvall = false)
{
  QString msg;
  const bool ok = AV.Validate(AJelleg, AKepviselo, msg, AEvall);
  // The return value and the text must agree: true goes with no message, false with at least one.
  // ASSERT cannot be used here, as it needs a function returning void.
  EXPECT_EQ(ok, msg.isEmpty()) << msg.toStdString();
  return msg.isEmpty() ? QStringList() : msg.split(QStringLiteral("\r\n"));
}

} // namespace

// Checks which of the five identifiers each kind demands, allows or forbids. Kind 4, for instance,
// accepts a missing tax number together with a foreign one, while kind 3 rejects both.
TEST(PartnerValidator, TaxIdentifierRulesPerKind)
{
  struct Case
  {
    const char *Name;
    int Jelleg;
    const char *Adoszam, *EU, *Csop, *Idegen, *Evall;
    // Passed on as AEvall. Only with true does kind 2 complain about a missing registration
    // number, as the two sole trader rows show.
    bool CheckEvall;
    std::vector<const char *> Messages;
  };
  // VAT code 4 and the group number belong together for kind 3: 12345678-4-13 alone fails, a group
  // number beside 12345678-2-13 fails, and the two combined pass.
  const Case cases[] = {
      {"private person with every identifier", 0, "12345678-1-23", "HU12345678", "12345678-5-23", "X1", "E1", false,
       {"Magánszemély esetén az adószám nem lehet kitöltött!", "Magánszemély esetén a közösségi adószám nem lehet kitöltött!",
        "Magánszemély esetén a csoportos adószám nem lehet kitöltött!", "Magánszemély esetén az idegen adószám nem lehet kitöltött!",
        "Magánszemély esetén az egyéni vállalkozó regisztrációs száma nem lehet kitöltött!"}},
      {"private person with nothing", 0, "", "", "", "", "", false, {}},
      {"taxable private person without tax number", 1, "", "", "", "", "", false,
       {"Adószámos magánszemély esetén az adószám nem lehet üres!"}},
      {"taxable private person with an EU number", 1, "12345678-1-23", "HU12345678", "", "", "", false,
       {"Adószámos magánszemély esetén a közösségi adószám nem lehet kitöltött!"}},
      {"sole trader without registration number, not asked", 2, "12345678-1-23", "HU1", "", "", "", false, {}},
      {"sole trader without registration number, asked", 2, "12345678-1-23", "", "", "", "", true,
       {"Egyéni vállalkozó esetén az egyéni vállalkozó regisztrációs száma nem lehet üres!"}},
      {"firm with VAT code 4 and no group number", 3, "12345678-4-13", "", "", "", "", false,
       {"Ha az adószám áfakódja \"4\", akkor a csoportos adószámot meg kell adni!"}},
      {"firm with a group number and VAT code 2", 3, "12345678-2-13", "", "12345678-5-13", "", "", false,
       {"Csoportos áfaalanyiság esetén a belföldi adószám 9. számjegye nem \"4\"!"}},
      {"group member", 3, "12345678-4-13", "", "12345678-5-13", "", "", false, {}},
      {"firm without a tax number but with a foreign one", 3, "", "", "", "DE123", "", false,
       {"Belföldi cég esetén az adószám nem lehet üres!", "Belföldi cég esetén az idegen adószám nem lehet kitöltött!"}},
      {"other organisation with a group number", 4, "", "", "12345678-5-13", "FR1", "", false,
       {"Egyéb szervezet esetén a csoportos adószám nem lehet kitöltött!"}},
      {"blank counts as filled", 0, " ", "", "", "", "", false,
       {"Magánszemély esetén az adószám nem lehet kitöltött!"}},
      {"unknown kind checks no identifier", 7, "x", "x", "x", "x", "x", false, {}},
  };
  for (const Case &c : cases) {
    // Built anew for each case, so the address stays sound and the identifier rules are the only
    // source of messages.
    TPartnerValidator v = validCompany();
    v.Adoszam = QString::fromUtf8(c.Adoszam);
    v.EUAdoszam = QString::fromUtf8(c.EU);
    v.CsoportAdoszam = QString::fromUtf8(c.Csop);
    v.IdegenAdoszam = QString::fromUtf8(c.Idegen);
    v.EVallRegSzam = QString::fromUtf8(c.Evall);
    QStringList expected;
    for (const char *m : c.Messages)
      expected << QString::fromUtf8(m);
    EXPECT_EQ(run(v, c.Jelleg, false, c.CheckEvall), expected) << c.Name;
  }
}

// The postal code rules are length first, then form. Blanks at the ends do not count towards the
// length, so "  12  " has two characters and is too short, while "1 2" has three and passes.
TEST(PartnerValidator, PostalCodeAndPublicSpace)
{
  struct Case
  {
    const char *Irsz, *Kozter, *Hazszam, *Ajto;
    const char *Message; // nullptr: passes
  };
  const Case cases[] = {
      {"12", "", "", "", "Az irányítószám minimális hossza 3!"},
      {"  12  ", "", "", "", "Az irányítószám minimális hossza 3!"},
      {"12345678901", "", "", "", "Az irányítószám maximális hossza 10!"},
      {"1 2", "", "", "", nullptr},
      {"abc", "", "", "", "Az irányítószám nem felel meg a formai követelményeknek!"},
      {"x1055", "", "", "", nullptr}, // a match anywhere is enough
      {"SW1A 1AA", "", "", "", nullptr},
      {"1055", "utca", "", "", "Ha a közterület jellege kitöltött, akkor a következő adatok közül legalább az egyiket "
                               "meg kell adni [házszám, épület, lépcsőház, emelet, ajtó]!"},
      {"1055", "utca", "  ", "", "Ha a közterület jellege kitöltött, akkor a következő adatok közül legalább az "
                                 "egyiket meg kell adni [házszám, épület, lépcsőház, emelet, ajtó]!"},
      {"1055", "utca", "", "3", nullptr},
      {"1055", "   ", "", "", nullptr}, // the kind is stored trimmed
  };
  for (const Case &c : cases) {
    TPartnerValidator v = validCompany();
    v.Irsz = QString::fromUtf8(c.Irsz);
    // Replaces the kind set by validCompany. An empty one switches the house number rule off,
    // which lets the postal code rows leave Hazszam and Ajto empty.
    v.SetKozterJelleg(QString::fromUtf8(c.Kozter));
    // A house number made of blanks counts as missing here, unlike the tax number, where a single
    // blank counts as filled.
    v.Hazszam = QString::fromUtf8(c.Hazszam);
    v.Ajto = QString::fromUtf8(c.Ajto);
    // One expected entry also means that a code which is too short or too long gets no second
    // message about its form.
    const QStringList expected = c.Message ? QStringList{QString::fromUtf8(c.Message)} : QStringList();
    EXPECT_EQ(run(v, 3), expected) << c.Irsz << " / " << c.Kozter;
  }
}

TEST(PartnerValidator, RepresentativeAndInvoiceKinds)
{
  TPartnerValidator v = validCompany();
  // The representative's name is demanded only when the second argument of Validate is true; the
  // same partner passes with the default false.
  EXPECT_EQ(run(v, 3, true), QStringList{QString::fromUtf8("Belföldi cég esetén, ha magáncélú számlázás történik a "
                                                           "képviselő nevét meg kell adni a partner törzsben!")});
  v.Kepviselo = QStringLiteral("Kiss Anna");
  EXPECT_TRUE(run(v, 3, true).isEmpty());

  // Invoice types 2 and 3 are reserved for kind 4. The representative set above stays in place and
  // has no effect on these rules.
  v.Szamlatipus = Variant(2);
  EXPECT_EQ(run(v, 3), QStringList{QString::fromUtf8(
                           "EU mentes számlát csak \"Egyéb szervezet\" jellegű partnerre lehet kiállítani!")});
  // Two rules fail at once for type 3: the kind is not 4, and the foreign tax number is empty.
  v.Szamlatipus = Variant(3);
  EXPECT_EQ(run(v, 3),
            (QStringList{QString::fromUtf8("Export számlát csak \"Egyéb szervezet\" jellegű partnerre lehet kiállítani!"),
                         QString::fromUtf8("Export számla esetén a partner idegen adószámát meg kell adni!")}));
  // The passing counterpart: kind 4 with a foreign tax number, no domestic one and no address
  // beyond the postal code.
  TPartnerValidator foreign;
  foreign.Irsz = QStringLiteral("75001");
  foreign.IdegenAdoszam = QStringLiteral("FR123");
  foreign.Szamlatipus = Variant(3);
  EXPECT_TRUE(run(foreign, 4).isEmpty());
  // Several failures of different rules come one a line, in rule order.
  TPartnerValidator bad;
  bad.Irsz = QStringLiteral("1");
  bad.Szamlatipus = Variant(2);
  // Kind 1 has no tax number, the code has one character, invoice type 2 does not fit the kind,
  // and the representative is asked for but missing. Validation therefore goes on after the first
  // failure.
  EXPECT_EQ(run(bad, 1, true).size(), 4);
}

TEST(PartnerTexts, KindsAndFullAddress)
{
  EXPECT_EQ(PartnerJelleg::Nev(2), QString::fromUtf8("Egyéni vállalkozó"));
  EXPECT_EQ(PartnerJelleg::NevCimke(3), QString::fromUtf8("Cég neve:"));
  EXPECT_EQ(PartnerJelleg::NevCimke(4), QString::fromUtf8("Szervezet név:"));
  // An unknown kind still gets a general label, whereas Nev returns an empty text for one.
  EXPECT_EQ(PartnerJelleg::NevCimke(-1), QString::fromUtf8("Megnevezés:"));
  EXPECT_TRUE(PartnerJelleg::Nev(5).isEmpty());
  // Both arguments are bit masks and one shared bit is enough: 3 and 2 share bit 2, while 9 and 6
  // share none.
  EXPECT_TRUE(PartnerPType::Matches(1 | 2, 2));
  EXPECT_FALSE(PartnerPType::Matches(1 | 8, 2 | 4));

  struct Case
  {
    // In the order of FullCim's arguments: street, kind, house number, building, staircase, floor,
    // door.
    const char *Parts[7];
    const char *Expected;
  };
  // The slash appears only between a floor and a door that are both given; either one alone is
  // written plainly. Empty parts leave no double blank behind.
  const Case cases[] = {
      {{"Fő", "utca", "12", "", "", "", ""}, "Fő utca 12"},
      {{"Fő", "utca", "12", "B", "2", "3", "5"}, "Fő utca 12 B 2 lh. 3/5"},
      {{"Fő", "", "12", "", "", "", "5"}, "Fő 12 5"},
      {{"Fő", "út", "", "", "", "1", ""}, "Fő út 1"},
      {{"", "", "", "", "", "", ""}, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Tdm_PARTNER::FullCim(QString::fromUtf8(c.Parts[0]), QString::fromUtf8(c.Parts[1]),
                                   QString::fromUtf8(c.Parts[2]), QString::fromUtf8(c.Parts[3]),
                                   QString::fromUtf8(c.Parts[4]), QString::fromUtf8(c.Parts[5]),
                                   QString::fromUtf8(c.Parts[6])),
              QString::fromUtf8(c.Expected));
}

TEST(PasteNormalizer, IdentifiersAndBankAccounts)
{
  // Eleven digits are cut 8-1-2 after trimming. Ten digits, or eleven characters that include a
  // hyphen in another place, come back unchanged.
  const std::pair<const char *, const char *> tax[] = {
      {"12345678123", "12345678-1-23"}, {" 12345678123 ", "12345678-1-23"}, {"12345678-1-23", "12345678-1-23"},
      {"1234567812", "1234567812"},     {"1234567-123", "1234567-123"}};
  for (const auto &[in, out] : tax)
    EXPECT_EQ(TPasteNormalizer::TaxNumber(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
  // Ten digits are cut 2-2-6; nine are left as they were.
  const std::pair<const char *, const char *> reg[] = {
      {"0109123456", "01-09-123456"}, {"01-09-123456", "01-09-123456"}, {"010912345", "010912345"}};
  for (const auto &[in, out] : reg)
    EXPECT_EQ(TPasteNormalizer::RegNumber(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
  // A text starting with letters is treated as an IBAN: upper case, groups of four, blanks between
  // them. Digits alone are grouped by eight with hyphens. Input too short to be either gives an
  // empty text.
  const std::pair<const char *, const char *> bank[] = {
      {"HU12 1234 5678-1234 5678", "HU12 1234 5678 1234 5678"},
      {"123456781234567800000000", "12345678-12345678-00000000"},
      {"12345678 - 12345678", "12345678-12345678"},
      {"hu12123", "HU12 123"},
      {"HU", ""},
      {" 12 ", ""},
      {"--- ", ""}};
  for (const auto &[in, out] : bank)
    EXPECT_EQ(TPasteNormalizer::BankAccount(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

TEST(PasteNormalizer, IbanTyping)
{
  struct Case
  {
    // The text already in the editor when Key arrives; Blank tells whether a blank has to go in
    // before that key.
    const char *Text;
    char Key;
    bool Blank;
  };
  // With its blanks, a text of complete groups has 19 or 24 characters, which leaves 4 when
  // divided by 5. Lengths 18 and 28 leave 3, so their last group still has room.
  const Case cases[] = {
      {"HU12 1234 5678 1234 567", '8', false}, // 23 characters: below the HU threshold
      {"HU12 1234 5678 1234 5678", '9', true}, // 24: the next group starts
      {"HU12 1234 5678 1234 5678 123", '4', false},
      {"DE12 1234 5678 1234", '5', true},      // 19: other countries start earlier
      {"DE12 1234 5678 123", '4', false},
      {"HU12 1234 5678 1234 5678", '-', false}, // only digits and letters
  };
  for (const Case &c : cases)
    EXPECT_EQ(TPasteNormalizer::IbanBlankBeforeKey(QString::fromLatin1(c.Text), QChar(c.Key)), c.Blank) << c.Text;
  // A blank typed by hand is kept only after a complete group: four characters qualify, three do
  // not.
  EXPECT_TRUE(TPasteNormalizer::IbanKeepTypedBlank(QStringLiteral("HU12")));
  EXPECT_FALSE(TPasteNormalizer::IbanKeepTypedBlank(QStringLiteral("HU1")));
}
