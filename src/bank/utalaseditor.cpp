/*
 * Builds the posting rows from the bank items read and applies the user's changes to them by the
 * same rules. FillUtalasFromBankItems finds type, partner, accounts and invoice number for each
 * line; the Set and Assign methods then change single rows or all matching ones. Setting a partner
 * or an invoice number ends in CalcKiegyenlites, which works out the settlement currency and
 * amount. Lookups go through callback members, and an unset one just skips its step, so they,
 * BankFkvsz and Kivonatok have to be set before filling. PostableMessage is the last check before
 * posting.
 */
#include "utalaseditor.h"

#include "bankfeladasenv.h"

#include "posting/bankaccount.h"
#include "zef/common/datetime.h"

#include <QLocale>

using zef::Currency;
using zef::Variant;

namespace {
Currency Abs(Currency AValue) { return AValue < Currency() ? -AValue : AValue; }
// A null, an empty and an invalid date all become "no date", so the rows do not hold an invalid
// QDate from here.
std::optional<QDate> DateOf(const Variant &AValue)
{
  if (AValue.IsNull() || AValue.IsEmpty())
    return std::nullopt;
  const QDate d = AValue.AsDateTime().ToQDate();
  return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}
QString TextOf(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() ? QString() : AValue.AsString(); }
} // namespace

TUtalasEditor::TUtalasEditor()
{
  // The learned rules are the default source of counter accounts. KnownBankItems() is asked at
  // each call and not captured once.
  KnownFkvsz = [](TKnownTerhelesType AType, const QString &AInfo, const QString &AKozlemeny, const QString &ABankszamla,
                  Variant &AFkvsz) { return KnownBankItems().GetFkvsz(AType, AInfo, AKozlemeny, ABankszamla, AFkvsz); };
}

// Currency 1 is the base in which rates are expressed, so it needs neither a date nor a lookup. A
// rate of zero or less counts as missing, which also keeps CalcKiegyenlites from dividing by zero.
std::optional<long double> NapiArfolyam(IBankFeladasEnv &AEnv, int APenznemID, const std::optional<QDate> &ADatum)
{
  if (APenznemID == 1)
    return 1.0L;
  if (!ADatum)
    return std::nullopt;
  const std::optional<long double> r = AEnv.Arfolyam(APenznemID, *ADatum);
  return r && *r > 0 ? r : std::nullopt;
}

// The order matters: the base currency or an empty code gives 1, then the statement's own rate
// wins over the day's recorded one. A negative currency id means an unknown code and gives no
// rate.
std::optional<long double> BankArfolyam(IBankFeladasEnv &AEnv, const TUtalasRow &ARow)
{
  if (ARow.BANK_DEVIZANEM.isEmpty() || AEnv.PenznemID(ARow.BANK_DEVIZANEM) == 1)
    return 1.0L;
  if (ARow.BANK_ARFOLYAM && *ARow.BANK_ARFOLYAM > Currency())
    return ARow.BANK_ARFOLYAM->ToLongDouble();
  const int id = AEnv.PenznemID(ARow.BANK_DEVIZANEM);
  return id < 0 ? std::nullopt : NapiArfolyam(AEnv, id, ARow.ERTEKNAP);
}

// Brings the spellings of one account to a common key for comparison. A Hungarian IBAN becomes its
// domestic number, and a 16-digit number gets eight zeros: 16 + 8 = 24 digits. A 24-digit number
// is padded to 32 and cut back to itself. An IBAN that cannot be converted, or a foreign one,
// stays in its compact form.
QString TUtalasEditor::SzamlaKulcs(const QString &AText)
{
  const QString c = TBankAccount::Compact(AText);
  if (c.startsWith(QLatin1String("HU")))
    if (const QString giro = TBankAccount::IBANToGiro(c); !giro.isEmpty())
      return TBankAccount::Compact(giro);
  if (!c.isEmpty() && c[0].isDigit() && (c.size() == 16 || c.size() == 24))
    return (c + QStringLiteral("00000000")).left(24);
  return c;
}

// Compares by key but shows the accounts as they were written. A statement without account numbers
// cannot be checked and passes; if the journal has no account at all, each statement account
// counts as foreign.
QString TUtalasEditor::SzamlaHiba() const
{
  const QStringList sajat = StatementAccounts(Kivonatok);
  if (sajat.isEmpty())
    return QString();
  QStringList naplo;
  for (const QString &n : NaploSzamlak)
    naplo << SzamlaKulcs(n);
  QStringList idegen;
  for (const QString &k : sajat)
    if (!naplo.contains(SzamlaKulcs(k)))
      idegen << k;
  if (idegen.isEmpty())
    return QString();
  return QStringLiteral("A kivonat bankszámlája (%1) nem a bank napló bankszámlája (%2)! A kivonat nem könyvelhető "
                        "ebbe a naplóba.")
      .arg(idegen.join(QStringLiteral(", ")),
           NaploSzamlak.isEmpty() ? QStringLiteral("a cégnél nincs ilyen pénznemű bankszámla rögzítve")
                                  : NaploSzamlak.join(QStringLiteral(", ")));
}

QString TUtalasEditor::EgyenlegFigyelmeztetes() const
{
  // Compared only when there is exactly one statement, as several have no single opening balance.
  // This is a warning: PostableMessage does not ask for it, so a difference does not stop the
  // posting.
  if (!FokonyviEgyenleg || Kivonatok.size() != 1 || !Kivonatok.front().Nyito ||
      *Kivonatok.front().Nyito == *FokonyviEgyenleg)
    return QString();
  return QStringLiteral("FIGYELEM! A kivonat nyitó egyenlege (%1) eltér a bankszámla főkönyvi egyenlegétől (%2)!")
      .arg(BankMoneyText(*Kivonatok.front().Nyito), BankMoneyText(*FokonyviEgyenleg));
}

// Returns partner and number of the invoice the narrative names, or nothing when there is no hit
// or the hits point to different partners. The callback proposes the candidates; here each must
// also stand alone in the text.
std::optional<std::pair<int, QString>> TUtalasEditor::KozlemenySzamla(const QString &AKozlemeny,
                                                                      std::optional<int> APartnerID,
                                                                      int AFszJelleg) const
{
  if (!KozlemenySzamlak || AKozlemeny.trimmed().isEmpty())
    return std::nullopt;
  const QString text = Upper(AKozlemeny);
  const auto standsAlone = [&](const QString &ANumber) {
    const QString n = Upper(ANumber.trimmed());
    if (n.isEmpty())
      return false;
    // A number inside a longer one is no hit: "A12" is refused in "A123". The search goes on one
    // character further, so in "A123 A12" the second place is still found.
    for (qsizetype at = text.indexOf(n); at >= 0; at = text.indexOf(n, at + 1)) {
      const qsizetype end = at + n.size();
      const bool before = at == 0 || !text[at - 1].isLetterOrNumber();
      const bool after = end >= text.size() || !text[end].isLetterOrNumber();
      if (before && after)
        return true;
    }
    return false;
  };
  std::optional<std::pair<int, QString>> found;
  for (const auto &[partner, number] : KozlemenySzamlak(AKozlemeny, APartnerID, AFszJelleg)) {
    if (!standsAlone(number))
      continue;
    if (!found) {
      found = std::make_pair(partner, number.trimmed());
      continue;
    }
    // The first hit wins over shorter ones. Stopping here relies on the callback listing longer
    // numbers first. Among hits of equal length the partner must agree: partners 5 and 5 keep the
    // first hit, 5 and 8 give none.
    if (number.trimmed().size() < found->second.size())
      break;
    if (partner != found->first)
      return std::nullopt; // one number, two partners: the user decides
  }
  return found;
}

bool TUtalasEditor::SajatSzamla(const QString &ABankszamla) const
{
  const QString key = SzamlaKulcs(ABankszamla);
  // An empty key must not match, or a line without account would equal a statement without account
  // number.
  if (key.isEmpty())
    return false;
  return std::any_of(Kivonatok.begin(), Kivonatok.end(),
                     [&](const TBankStatementInfo &k) { return SzamlaKulcs(k.Szamlaszam) == key; });
}

QString TUtalasEditor::Upper(const QString &AText) { return QLocale().toUpper(AText); }

// Cuts characters with codes 0 to 32 from both ends. A non-breaking space stays, unlike with
// QString::trimmed().
QString TUtalasEditor::Trim33(const QString &AText)
{
  int a = 0, b = int(AText.size());
  while (a < b && AText[a].unicode() < 33)
    ++a;
  while (b > a && AText[b - 1].unicode() < 33)
    --b;
  return AText.mid(a, b - a);
}

QString TUtalasEditor::GetBizonylatszam(int ASorszam) const
{
  return ::GetBizonylatszam(Bizonylatszam, Alsorszamozas, ASorszam);
}

// A zero amount is treated as a charge.
TKnownTerhelesType TUtalasEditor::Terheles(const TUtalasRow &ARow)
{
  return ARow.BANK_OSSZEG > Currency() ? thJovairas : thTerheles;
}

// The order within a row matters. Amount, currency, rate, date and type have to be in place before
// SetPartner, which takes the account side from the sign and the account from the type, and then
// calculates the settlement.
void TUtalasEditor::FillUtalasFromBankItems(const TBankItemList &AItems)
{
  Rows.clear();
  Rows.reserve(size_t(AItems.Count()));
  for (int i = 0; i < AItems.Count(); ++i) {
    const TBankItem &item = AItems[i];
    TUtalasRow r;
    r.SORSZAM = i + 1;
    r.BIZONYLATSZAM = GetBizonylatszam(r.SORSZAM);
    r.INFO = item.Info().left(UtalasLimits::Info);
    r.NEV = item.PartnerNev().left(UtalasLimits::Nev);
    r.ERTEKNAP = DateOf(item.Erteknap());
    // An IBAN grouped by four is longer than the column: it is kept without its blanks
    // rather than cut, so that it still identifies its partner.
    r.BANKSZAMLA = item.PartnerBankszamla().size() > UtalasLimits::Bankszamla
                       ? TBankAccount::Compact(item.PartnerBankszamla()).left(UtalasLimits::Bankszamla)
                       : item.PartnerBankszamla();
    r.EMAIL = TextOf(item.PartnerEmail()).left(UtalasLimits::Email);
    r.KOZLEMENY = NormalizeKozlemeny(item.Kozlemeny());
    r.TIPUS = item.TetelTipus();
    r.BANK_OSSZEG = item.Osszeg();
    r.BANK_DEVIZANEM = item.Devizanem().left(UtalasLimits::Devizanem);
    // The starting point is settlement in the line's own currency at its full amount; SetPartner
    // and SetKotesszam recalculate it.
    r.KIEGY_DEVIZANEM = r.BANK_DEVIZANEM;
    if (item.Arfolyam().IsNumeric())
      r.BANK_ARFOLYAM = item.Arfolyam().AsCurrency();
    r.KIEGY_OSSZEG = Abs(item.Osszeg());
    r.KOTESSZAM = TextOf(item.KoteszSzam()).left(UtalasLimits::Kotesszam);
    r.NEM_KONYVELT = !item.Konyvelt();
    // A fee or interest line names the statement's owner or nobody: it has no partner and
    // takes the account the learned rules give.
    const bool nincsPartner = r.NEV.trimmed().isEmpty() && r.BANKSZAMLA.trimmed().isEmpty() && r.EMAIL.trimmed().isEmpty();
    // Decided before the partner search, so that such a line is neither looked up nor given the
    // default partner.
    if ((r.TIPUS == 1 || r.TIPUS == 2) && (item.SajatTetel() || nincsPartner || SajatSzamla(r.BANKSZAMLA)))
      r.TIPUS = 3;
    if (r.TIPUS == 1 || r.TIPUS == 2) {
      TPartnerID p;
      if (FindPartner && FindPartner(r.NEV, r.EMAIL, r.BANKSZAMLA, r.KOZLEMENY, p) && p.PARTNER_ID.IsNumeric()) {
        // The LOOK fields keep what the search found, apart from PARTNER_ID, which the user may
        // change later. A default partner leaves them empty, so CALC_TIPUS() gives 0 for it as for
        // one set by hand.
        r.LOOK_ID = p.PARTNER_ID.AsInteger();
        r.LOOK_TIPUS = p.TIPUS;
        if (p.TO_ID.IsNumeric())
          r.LOOK_TOID = p.TO_ID.AsInteger();
        SetPartner(r, p.PARTNER_ID.AsInteger());
      } else if (DefaultPartner) {
        SetPartner(r, DefaultPartner);
      }
      // An invoice number in the narrative names the open item the line settles (and,
      // for a line without partner, its partner).
      if (r.KOTESSZAM.isEmpty() && !r.KOZLEMENY.isEmpty()) {
        // The default partner does not count as known: the number is then searched without a
        // partner, and a hit replaces the default.
        const std::optional<int> known = r.PARTNER_ID && r.PARTNER_ID != DefaultPartner ? r.PARTNER_ID : std::nullopt;
        if (const auto hit = KozlemenySzamla(r.KOZLEMENY, known, r.TIPUS)) {
          if (!known)
            SetPartner(r, hit->first);
          // Comes after SetPartner, because the invoice's currency is looked up by partner and
          // number.
          SetKotesszam(r, hit->second);
        }
      }
    }
    r.Fkvsz(GetFkvszSide(true, r.BANK_OSSZEG)) = BankFkvsz;
    // An account the item brings itself is written last and so overrides the one from the partner.
    if (item.Fkvsz().IsStr() && !item.Fkvsz().AsString().isEmpty())
      r.Fkvsz(GetFkvszSide(false, r.BANK_OSSZEG)) = item.Fkvsz().AsString().left(UtalasLimits::Fkvsz);
    Rows.push_back(std::move(r));
  }
}

bool TUtalasEditor::HasEmail() const
{
  return std::any_of(Rows.begin(), Rows.end(), [](const TUtalasRow &r) { return !r.EMAIL.isEmpty(); });
}

bool TUtalasEditor::HasArfolyam() const
{
  return std::any_of(Rows.begin(), Rows.end(), [](const TUtalasRow &r) { return r.BANK_ARFOLYAM.has_value(); });
}

// Carries changed parameters into existing rows. Partners, counter accounts and settlements stay,
// so the user's edits survive.
void TUtalasEditor::RefreshFromParameters()
{
  for (TUtalasRow &r : Rows) {
    r.BIZONYLATSZAM = GetBizonylatszam(r.SORSZAM);
    r.Fkvsz(GetFkvszSide(true, r.BANK_OSSZEG)) = BankFkvsz;
  }
}

// Each account is completed separately: a partner with just a customer account keeps it and gets
// the default supplier account. The defaults are asked for only when one of the two is empty.
TPartnerFkvsz TUtalasEditor::GetPartnerFkvszDefaults(std::optional<int> APartnerID) const
{
  TPartnerFkvsz f;
  if (APartnerID && PartnerFkvsz)
    f = PartnerFkvsz(*APartnerID);
  const auto empty = [](const Variant &AValue) { return TextOf(AValue).trimmed().isEmpty(); };
  if (empty(f.FKVSZ_VEVO) || empty(f.FKVSZ_SZALLITO)) {
    const TPartnerFkvsz d = DefaultFkvsz ? DefaultFkvsz(PenznemHUF) : TPartnerFkvsz{};
    if (empty(f.FKVSZ_VEVO))
      f.FKVSZ_VEVO = d.FKVSZ_VEVO;
    if (empty(f.FKVSZ_SZALLITO))
      f.FKVSZ_SZALLITO = d.FKVSZ_SZALLITO;
  }
  return f;
}

// Overwrites the counter account, also one typed by hand, and with an empty text when the type is
// neither 1 nor 2. With no partner given, just PARTNER_ID is cleared. The LOOK fields are left to
// the caller.
void TUtalasEditor::SetPartner(TUtalasRow &ARow, std::optional<int> APartnerID)
{
  ARow.PARTNER_ID = APartnerID;
  if (!APartnerID)
    return;
  const TPartnerFkvsz f = GetPartnerFkvszDefaults(APartnerID);
  QString &counter = ARow.Fkvsz(GetFkvszSide(false, ARow.BANK_OSSZEG));
  counter = ARow.TIPUS == 1 ? TextOf(f.FKVSZ_VEVO) : ARow.TIPUS == 2 ? TextOf(f.FKVSZ_SZALLITO) : QString();
  counter = counter.trimmed().left(UtalasLimits::Fkvsz);
  CalcKiegyenlites(ARow, ARow.KOTESSZAM, std::nullopt);
}

void TUtalasEditor::SetTipus(TUtalasRow &ARow, int ATipus)
{
  ARow.TIPUS = ATipus;
  // A non-partner line loses its partner and binding number. Its counter account comes from the
  // learned rules; when none fits, the previous account stays. The last call then empties the
  // settlement.
  if (ATipus == 3) {
    ARow.PARTNER_ID.reset();
    ARow.KOTESSZAM.clear();
    Variant fkvsz;
    if (KnownFkvsz && KnownFkvsz(Terheles(ARow), ARow.INFO, ARow.KOZLEMENY, ARow.BANKSZAMLA, fkvsz) && fkvsz.IsStr())
      ARow.Fkvsz(GetFkvszSide(false, ARow.BANK_OSSZEG)) = fkvsz.AsString().left(UtalasLimits::Fkvsz);
    CalcKiegyenlites(ARow, QString(), std::nullopt);
    return;
  }
  // The search runs only for a row without partner, so one already chosen survives a change of
  // type.
  if ((ATipus == 1 || ATipus == 2) && !ARow.PARTNER_ID) {
    TPartnerID p;
    if (FindPartner && FindPartner(ARow.NEV, ARow.EMAIL, ARow.BANKSZAMLA, ARow.KOZLEMENY, p) &&
        p.PARTNER_ID.IsNumeric()) {
      ARow.LOOK_ID = p.PARTNER_ID.AsInteger();
      ARow.LOOK_TIPUS = p.TIPUS;
      // The row may carry the result of an earlier search, so a missing detail id has to clear the
      // old one.
      ARow.LOOK_TOID = p.TO_ID.IsNumeric() ? std::optional<int>(p.TO_ID.AsInteger()) : std::nullopt;
      SetPartner(ARow, p.PARTNER_ID.AsInteger());
    }
  }
}

void TUtalasEditor::SetKotesszam(TUtalasRow &ARow, const QString &AKotesszam)
{
  ARow.KOTESSZAM = AKotesszam.left(UtalasLimits::Kotesszam);
  CalcKiegyenlites(ARow, ARow.KOTESSZAM, std::nullopt);
}

void TUtalasEditor::CopyKozlemeny(TUtalasRow &ARow) { SetKotesszam(ARow, ARow.KOZLEMENY); }

// The number is stored first, so that the calculation inside SetPartner already sees it. For the
// same partner SetPartner is skipped, which keeps a counter account edited by hand. A given
// currency needs its own calculation in either case, since SetPartner looks the currency up by the
// number.
void TUtalasEditor::PickKotesszam(TUtalasRow &ARow, const QString &AKotesszam, int APartnerID,
                                  std::optional<int> APenznemID)
{
  ARow.KOTESSZAM = AKotesszam.left(UtalasLimits::Kotesszam);
  const bool same = ARow.PARTNER_ID && *ARow.PARTNER_ID == APartnerID;
  if (!same)
    SetPartner(ARow, APartnerID);
  if (same || APenznemID)
    CalcKiegyenlites(ARow, ARow.KOTESSZAM, APenznemID);
}

// Converts through the base currency: amount times the line's rate, divided by the invoice
// currency's rate. A 40000 HUF line on a EUR invoice at 400 gives 40000 * 1 / 400 = 100 EUR; a 100
// EUR line at 400 on a HUF invoice gives 100 * 400 / 1 = 40000 HUF. With no invoice currency
// known, the line's own amount and currency stand.
void TUtalasEditor::CalcKiegyenlites(TUtalasRow &ARow, const QString &AKotesszam, std::optional<int> APenznemID)
{
  std::optional<Currency> x = ARow.BANK_OSSZEG;
  QString y = ARow.BANK_DEVIZANEM;
  bool nincsArfolyam = false;
  if (ARow.TIPUS == 3) {
    x.reset();
    y.clear();
  } else {
    // A currency passed in wins. Otherwise it is looked up by the first 30 characters of the
    // number, together with partner and type.
    if (!APenznemID && !AKotesszam.isEmpty() && ARow.PARTNER_ID && KotesszamPenznem)
      APenznemID = KotesszamPenznem(AKotesszam.left(30), *ARow.PARTNER_ID, ARow.TIPUS);
    if (APenznemID && Env) {
      y = Env->Devizanem(*APenznemID);
      // A line in the invoice's own currency settles in it without a rate; another
      // currency takes the statement's rate or the day's, and without one there is no
      // settlement amount.
      if (y != ARow.BANK_DEVIZANEM) {
        const std::optional<long double> rb = BankArfolyam(*Env, ARow);
        const std::optional<long double> ri = NapiArfolyam(*Env, *APenznemID, ARow.ERTEKNAP);
        if (rb && ri) {
          x = Currency::FromDouble(ARow.BANK_OSSZEG.ToLongDouble() * *rb / *ri);
        } else {
          x.reset();
          nincsArfolyam = true;
        }
      }
    }
  }
  // The results are written on every path, so a missing-rate flag from an earlier calculation
  // disappears once the rate is found.
  ARow.NINCS_ARFOLYAM = nincsArfolyam;
  ARow.KIEGY_DEVIZANEM = y;
  ARow.KIEGY_OSSZEG = x ? std::optional<Currency>(Abs(*x)) : std::nullopt;
}

void TUtalasEditor::SetKiegyOsszeg(TUtalasRow &ARow, std::optional<Currency> AValue)
{
  // Settlement amounts carry no sign, and an emptied cell becomes zero, not "no amount".
  ARow.KIEGY_OSSZEG = AValue ? Abs(*AValue) : Currency();
}

// The bank account's own column is closed unless BankFkvszEnabled is set; the counter account's is
// open. For +500 the bank is on T, so K can be edited and T cannot. The settlement amount opens
// only when its currency differs from the line's, as otherwise it equals the bank amount.
bool TUtalasEditor::CanEdit(const TUtalasRow &ARow, TColumn AColumn) const
{
  switch (AColumn) {
  case TColumn::PartnerID:
  case TColumn::Kotesszam: return ARow.TIPUS == 1 || ARow.TIPUS == 2;
  case TColumn::TFkvsz: return ARow.TIPUS == 0 || BankFkvszEnabled || GetFkvszSide(true, ARow.BANK_OSSZEG) == u'K';
  case TColumn::KFkvsz: return ARow.TIPUS == 0 || BankFkvszEnabled || GetFkvszSide(true, ARow.BANK_OSSZEG) == u'T';
  case TColumn::Erteknap: return !ARow.ERTEKNAP;
  case TColumn::KiegyOsszeg: return ARow.KIEGY_DEVIZANEM != ARow.BANK_DEVIZANEM;
  }
  return false;
}

bool TUtalasEditor::ActionEnabled(TUtalasAction AAction, const TUtalasRow &ARow) const
{
  // Kinds rank by number, the lower the stronger. Teaching is offered only when it would improve
  // on what was found: a row found by name (8) can still be taught by account (5), but one found
  // by account cannot be taught by name.
  const auto assign = [&](bool AKeys, int AKind) {
    return AKeys && ARow.PARTNER_ID && (!ARow.LOOK_ID || (ARow.LOOK_TIPUS && *ARow.LOOK_TIPUS > AKind));
  };
  switch (AAction) {
  case TUtalasAction::AssignPartnerNevKozlemeny: return assign(!ARow.NEV.isEmpty() && !ARow.KOZLEMENY.isEmpty(), 1);
  case TUtalasAction::AssignPartnerKozlemeny: return assign(!ARow.KOZLEMENY.isEmpty(), 2);
  // BankszamlaKey gives kinds 3 to 5 for recognised accounts; 5, the weakest of them, is the limit
  // here.
  case TUtalasAction::AssignPartnerBankszamla: return assign(!ARow.BANKSZAMLA.isEmpty(), 5);
  case TUtalasAction::AssignPartnerEmail: return assign(!ARow.EMAIL.isEmpty(), 6);
  case TUtalasAction::AssignPartnerNev: return assign(!ARow.NEV.isEmpty(), 8);
  case TUtalasAction::CopyKozlemeny: return !ARow.KOZLEMENY.isEmpty() && ARow.TIPUS != 3;
  case TUtalasAction::SchCreateInfo: return !ARow.INFO.isEmpty();
  case TUtalasAction::SchCreateKozlemeny: return !ARow.KOZLEMENY.isEmpty();
  case TUtalasAction::SchCreateBankszamlaszam: return !ARow.BANKSZAMLA.isEmpty();
  case TUtalasAction::AssignPartnerManual:
  case TUtalasAction::LoadData: return true;
  }
  return false;
}

// Gives the current row's partner to the rows the test accepts, unless they already have one by an
// equally strong or stronger kind. With AKind 5, a row identified by 8 is taken over, while those
// with 3, 5 or 0 (set by hand) stay. An index outside Rows throws.
void TUtalasEditor::AssignPartnerToMatchingRows(int ACurrent, int AKind, std::optional<int> ADetailID,
                                                const std::function<bool(const TUtalasRow &)> &ATest)
{
  TUtalasRow &cur = Rows.at(size_t(ACurrent));
  const std::optional<int> p = cur.PARTNER_ID;
  if (!p)
    return;
  // Marking the current row first makes its CALC_TIPUS() equal AKind, so the loop passes over it
  // and its edited counter account is kept.
  cur.LOOK_ID = p;
  cur.LOOK_TIPUS = AKind;
  cur.LOOK_TOID = ADetailID;
  for (TUtalasRow &r : Rows) {
    if (r.PARTNER_ID) {
      const std::optional<int> c = r.CALC_TIPUS();
      if (c && *c <= AKind)
        continue;
    }
    // Only partner lines take a partner; a line the user made "Nem fsz." stays one.
    if ((r.TIPUS != 1 && r.TIPUS != 2) || !ATest(r))
      continue;
    // SetPartner replaces the counter account and the settlement as well, and leaves the LOOK
    // fields to the lines below.
    SetPartner(r, p);
    r.LOOK_ID = p;
    r.LOOK_TIPUS = AKind;
    r.LOOK_TOID = ADetailID;
  }
}

// The name has to match as a whole, the narrative just has to contain the fragment; case does not
// matter in either.
void TUtalasEditor::AssignNevKozlemeny(int ACurrent, const QString &ANev, const QString &AKozlemeny, int ANewID)
{
  const QString name = Upper(ANev), fragment = Upper(AKozlemeny);
  AssignPartnerToMatchingRows(ACurrent, 1, ANewID, [&](const TUtalasRow &r) {
    return Upper(r.NEV) == name && Upper(r.KOZLEMENY).contains(fragment);
  });
}

void TUtalasEditor::AssignKozlemeny(int ACurrent, const QString &AKozlemeny, int ANewID)
{
  const QString fragment = Upper(AKozlemeny);
  AssignPartnerToMatchingRows(ACurrent, 2, ANewID, [&](const TUtalasRow &r) {
    // The narrative alone decides only for rows without a name; with a name, the stronger kind 1
    // applies.
    return r.NEV.isEmpty() && Upper(r.KOZLEMENY).contains(fragment);
  });
}

// Gives the comparison key and the kind of identification. Type 1 loses its hyphens and is filled
// to 24 characters, so 16 digits get eight zeros; types 2 and 3 lose their blanks; type 4 stays as
// it is. An unrecognised text gives an empty key and kind 0. Unlike SzamlaKulcs, it does not
// convert an IBAN to the domestic number, so the two keys must not be mixed.
QString TUtalasEditor::BankszamlaKey(const QString &AText, int *AKind)
{
  const QString t = Trim33(AText);
  int kind = 0;
  QString key;
  switch (TBankAccount::GetBankszamlaTipus(t)) {
  case 1:
    key = (QString(t).remove(u'-') + QStringLiteral("00000000")).left(24);
    kind = 3;
    break;
  case 2:
  case 3:
    key = QString(t).remove(u' ');
    kind = 4;
    break;
  case 4:
    key = t;
    kind = 5;
    break;
  default: break;
  }
  if (AKind)
    *AKind = kind;
  return key;
}

// The account is learned first; if that fails, no row changes. An empty key matches no other row.
bool TUtalasEditor::AssignBankszamla(int ACurrent, const TBankPartnerIdentifier &AIdentifier)
{
  TUtalasRow &cur = Rows.at(size_t(ACurrent));
  Variant id;
  if (!cur.PARTNER_ID || !AIdentifier.LearnBankszamla(*cur.PARTNER_ID, cur.BANKSZAMLA, id))
    return false;
  int kind = 0;
  const QString key = BankszamlaKey(cur.BANKSZAMLA, &kind);
  AssignPartnerToMatchingRows(ACurrent, kind, id.IsNumeric() ? std::optional<int>(id.AsInteger()) : std::nullopt,
                              [&](const TUtalasRow &r) { return !key.isEmpty() && BankszamlaKey(r.BANKSZAMLA) == key; });
  return true;
}

bool TUtalasEditor::AssignEmail(int ACurrent, const TBankPartnerIdentifier &AIdentifier)
{
  TUtalasRow &cur = Rows.at(size_t(ACurrent));
  Variant partner;
  if (!cur.PARTNER_ID || !AIdentifier.LearnEmail(*cur.PARTNER_ID, cur.EMAIL, partner))
    return false;
  const QString key = Upper(Trim33(cur.EMAIL));
  // LOOK_TOID gets the partner's own id here, whereas the account and name variants store the id
  // that the learning returned.
  AssignPartnerToMatchingRows(ACurrent, 6, *cur.PARTNER_ID,
                              [&](const TUtalasRow &r) { return Upper(Trim33(r.EMAIL)) == key; });
  return true;
}

bool TUtalasEditor::AssignNev(int ACurrent, const TBankPartnerIdentifier &AIdentifier)
{
  TUtalasRow &cur = Rows.at(size_t(ACurrent));
  Variant id;
  if (!cur.PARTNER_ID || !AIdentifier.LearnBankImpAzon(*cur.PARTNER_ID, cur.NEV, id))
    return false;
  const QString name = Upper(cur.NEV);
  // Kind 8 is the weakest used here, so it does not displace a partner found by account or e-mail.
  AssignPartnerToMatchingRows(ACurrent, 8, id.IsNumeric() ? std::optional<int>(id.AsInteger()) : std::nullopt,
                              [&](const TUtalasRow &r) { return Upper(r.NEV) == name; });
  return true;
}

// Applies a newly learned rule to the rows already loaded. Kind 0 looks in INFO and 1 in the
// narrative, where containing the text is enough; for 2 the whole account text has to be equal. A
// matching row becomes a non-partner line even if it had a partner.
void TUtalasEditor::ApplyKnownItemScheme(int AKind, const QString &AText, const QString &AFkvsz)
{
  const QString text = Upper(AText);
  // An empty text is contained in every string and would turn each row with a value into a
  // non-partner line.
  if (text.isEmpty())
    return;
  for (TUtalasRow &r : Rows) {
    const QString &value = AKind == 0 ? r.INFO : AKind == 1 ? r.KOZLEMENY : r.BANKSZAMLA;
    if (value.isEmpty())
      continue;
    const QString v = Upper(value);
    if (AKind == 2 ? v != text : !v.contains(text))
      continue;
    r.TIPUS = 3;
    r.Fkvsz(GetFkvszSide(true, r.BANK_OSSZEG)) = BankFkvsz;
    r.Fkvsz(GetFkvszSide(false, r.BANK_OSSZEG)) = AFkvsz.left(UtalasLimits::Fkvsz);
    r.KOTESSZAM.clear();
    r.PARTNER_ID.reset();
  }
}

void TUtalasEditor::ApplyBankFkvsz()
{
  for (TUtalasRow &r : Rows)
    r.Fkvsz(GetFkvszSide(true, r.BANK_OSSZEG)) = BankFkvsz;
}

// Pending rows and those outside the year are left out and so do not block the posting; a row
// without value date is counted and does. Of 10 rows with 2 outside the year, 1 pending and 1
// without partner, AInYear is 7 and APostable 6, so the result is false.
bool TUtalasEditor::CountPostableRows(int &AInYear, int &APostable) const
{
  AInYear = APostable = 0;
  for (const TUtalasRow &r : Rows) {
    const int s = Status(r);
    if (s & (usIdoszakonKivul | usNemKonyvelt))
      continue;
    ++AInYear;
    if (s & usKonyvelheto)
      ++APostable;
  }
  return AInYear > 0 && AInYear == APostable;
}

// An empty text means that the posting can start. The account mismatch comes first, as it concerns
// the whole statement. Having no row in the year needs its own test, since CountPostableRows
// returns false for that as well; in the example above the message would say 7 and 1.
QString TUtalasEditor::PostableMessage() const
{
  if (const QString szamla = SzamlaHiba(); !szamla.isEmpty())
    return szamla;
  int inYear = 0, postable = 0;
  if (CountPostableRows(inYear, postable))
    return QString();
  if (inYear == 0)
    return QStringLiteral("Nincs könyvelhető tétel az üzleti év időszakán belül");
  return QStringLiteral("A könyvelést nem lehet elkezdeni, mert %1 darab könyvelésből %2 darab könyvelés hiányos vagy "
                        "rossz kitöltésű!")
      .arg(inYear)
      .arg(inYear - postable);
}
