/*
 * Checks the partner data held in the public fields and gathers all messages instead of stopping
 * at the first. The caller fills the fields, then calls Validate with the kind; a table says which
 * identifiers that kind must have, may have or must not have. Address and invoice kind rules
 * follow, and these run even for an unknown kind.
 */
#include "partnervalidator.h"

#include "partnerjelleg.h"

// Must come before the include: it selects the 16-bit functions, which fit QString's UTF-16 units,
// so the casts below need no conversion.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <QStringList>

namespace {

// A match anywhere in the text, case-sensitive, as the postal-code rule asks.
bool containsMatch(const QString &APattern, const QString &AText)
{
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(APattern.utf16()), PCRE2_SIZE(APattern.size()),
                                   PCRE2_UTF, &error, &offset, nullptr);
  // A pattern that does not compile counts as no match.
  if (!code)
    return false;
  pcre2_match_data *md = pcre2_match_data_create_from_pattern(code, nullptr);
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(AText.utf16()), PCRE2_SIZE(AText.size()), 0, 0, md,
                             nullptr);
  pcre2_match_data_free(md);
  pcre2_code_free(code);
  // Negative results mean no match or an error; zero or more is a match.
  return rc >= 0;
}

// Any leaves the field unchecked.
enum class Rule { Any, Filled, Empty };

struct FieldRules
{
  // The rows of kRules are filled by position, so this order must match their columns.
  Rule Adoszam, EUAdoszam, CsoportAdoszam, IdegenAdoszam, EVallRegSzam;
};

// Kind 2's registration number is only required when the caller asks (see Validate);
// kind 3's group number has rules of its own.
const FieldRules kRules[PartnerJelleg::Count] = {
    {Rule::Empty, Rule::Empty, Rule::Empty, Rule::Empty, Rule::Empty},
    {Rule::Filled, Rule::Empty, Rule::Empty, Rule::Empty, Rule::Empty},
    {Rule::Filled, Rule::Any, Rule::Empty, Rule::Empty, Rule::Filled},
    {Rule::Filled, Rule::Any, Rule::Any, Rule::Empty, Rule::Empty},
    {Rule::Any, Rule::Any, Rule::Empty, Rule::Any, Rule::Empty},
};

} // namespace

bool TPartnerValidator::Validate(int AJelleg, bool ACheckKepviselo, QString &AErrorMessage,
                                 bool ACheckEvallRegSzamIfEVall)
{
  AErrorMessage.clear();
  FJelleg = AJelleg;
  FCheckEvallRegSzamIfEVall = ACheckEvallRegSzamIfEVall;
  QStringList errors;
  const QString nev = PartnerJelleg::Nev(FJelleg);

  if (ACheckKepviselo && FJelleg >= 1 && FJelleg <= 3 && Kepviselo.isEmpty())
    errors << nev + QStringLiteral(" esetén, ha magáncélú számlázás történik a képviselő nevét meg kell adni a "
                                   "partner törzsben!");

  // The range test protects the table index; a kind such as -1 skips the identifier rules.
  if (FJelleg >= 0 && FJelleg < PartnerJelleg::Count) {
    const FieldRules &r = kRules[FJelleg];
    // Pairs each value with its rule and the middle of its message, which the loop puts between
    // the kind's name and the ending. For kind 2 the registration number drops from Filled to Any
    // unless the caller asked for the check.
    const struct
    {
      const QString &Value;
      Rule Check;
      const char *Phrase;
    } fields[] = {
        {Adoszam, r.Adoszam, " esetén az adószám"},
        {EUAdoszam, r.EUAdoszam, " esetén a közösségi adószám"},
        {CsoportAdoszam, r.CsoportAdoszam, " esetén a csoportos adószám"},
        {IdegenAdoszam, r.IdegenAdoszam, " esetén az idegen adószám"},
        {EVallRegSzam, (FJelleg == 2 && !FCheckEvallRegSzamIfEVall) ? Rule::Any : r.EVallRegSzam,
         " esetén az egyéni vállalkozó regisztrációs száma"},
    };
    for (const auto &f : fields) {
      if (f.Check == Rule::Filled && f.Value.isEmpty())
        errors << nev + QString::fromUtf8(f.Phrase) + QStringLiteral(" nem lehet üres!");
      else if (f.Check == Rule::Empty && !f.Value.isEmpty())
        errors << nev + QString::fromUtf8(f.Phrase) + QStringLiteral(" nem lehet kitöltött!");
    }
    if (FJelleg == 3) {
      // The VAT code is the single digit between the hyphens of "12345678-1-23".
      const QChar afaKod = Adoszam.size() >= 10 ? Adoszam.at(9) : QChar();
      // With "12345678-4-23" the group number is required; with "12345678-1-23" a given group
      // number is an error. An empty tax number is skipped here because the Filled rule has
      // already reported it.
      if (!Adoszam.isEmpty() && afaKod == u'4' && CsoportAdoszam.isEmpty())
        errors << QStringLiteral("Ha az adószám áfakódja \"4\", akkor a csoportos adószámot meg kell adni!");
      else if (!CsoportAdoszam.isEmpty() && !Adoszam.isEmpty() && afaKod != u'4')
        errors << QStringLiteral("Csoportos áfaalanyiság esetén a belföldi adószám 9. számjegye nem \"4\"!");
    }
  }

  const QString irsz = Irsz.trimmed();
  // The three tests exclude one another, so a postal code yields one message at most. The pattern
  // itself takes 3 to 10 characters, beginning and ending with a capital letter or digit: "1234"
  // passes, "12" fails on length.
  if (irsz.size() < 3)
    errors << QStringLiteral("Az irányítószám minimális hossza 3!");
  else if (irsz.size() > 10)
    errors << QStringLiteral("Az irányítószám maximális hossza 10!");
  else if (!containsMatch(QStringLiteral("[A-Z0-9][A-Z0-9\\s\\-]{1,8}[A-Z0-9]"), irsz))
    errors << QStringLiteral("Az irányítószám nem felel meg a formai követelményeknek!");
  // The five parts are joined before trimming, so parts holding nothing but blanks count as
  // missing.
  if (!FKozterJelleg.isEmpty() && (Hazszam + Epulet + Lepcsohaz + Emelet + Ajto).trimmed().isEmpty())
    errors << QStringLiteral("Ha a közterület jellege kitöltött, akkor a következő adatok közül legalább az "
                             "egyiket meg kell adni [házszám, épület, lépcsőház, emelet, ajtó]!");

  // No invoice kind means that the rules below do not apply.
  if (!Szamlatipus.IsNull() && !Szamlatipus.IsEmpty()) {
    const int tipus = Szamlatipus.AsInteger();
    if (tipus == 2 && FJelleg != 4)
      errors << QStringLiteral("EU mentes számlát csak \"Egyéb szervezet\" jellegű partnerre lehet kiállítani!");
    // The two tests are independent, so both messages can appear. Kind 4 may otherwise leave the
    // foreign tax number empty; an export invoice makes it required.
    if (tipus == 3) {
      if (FJelleg != 4)
        errors << QStringLiteral("Export számlát csak \"Egyéb szervezet\" jellegű partnerre lehet kiállítani!");
      if (IdegenAdoszam.isEmpty())
        errors << QStringLiteral("Export számla esetén a partner idegen adószámát meg kell adni!");
    }
  }

  AErrorMessage = errors.join(QStringLiteral("\r\n"));
  return errors.isEmpty();
}
