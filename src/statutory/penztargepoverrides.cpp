/*
 * Converts a register's settings between the XML of TFeladasPenztargep and a flat list of texts
 * whose positions follow Items(). Read and ToXml are the two directions, and Defaults takes the
 * same list from a settings object already loaded. All three reach the members through field(), so
 * a key added to Items() needs an entry in its map too, because the callers dereference the
 * pointer directly.
 */
#include "penztargepoverrides.h"

#include "common/feladasconfig.h"

namespace {

// Gives the member's address, so one lookup serves clearing, reading and writing. The pointer is
// valid only as long as S and its FizetesiModFksz object; an unknown key gives nullptr.
QString *field(TFeladasPenztargep &S, const char *AKey)
{
  const QString k = QString::fromLatin1(AKey);
  TFeladasPenztargepFizmodFksz &f = *S.FizetesiModFksz;
  const std::pair<const char *, QString *> map[] = {
    {"ArbevetelFksz", &S.ArbevetelFksz}, {"VevoFksz", &S.VevoFksz},     {"PenztarFksz", &S.PenztarFksz},
    {"AFAFksz", &S.AFAFksz},             {"KerekitesFksz", &S.KerekitesFksz}, {"Keszpenz", &f.Keszpenz},
    {"Bankkartya", &f.Bankkartya},       {"Erzsu", &f.Erzsu},           {"Szech", &f.Szech},
    {"Ajand", &f.Ajand},                 {"Huseg", &f.Huseg},           {"Smart", &f.Smart},
    {"Gongy", &f.Gongy},                 {"Kupon", &f.Kupon},           {"Egyeb", &f.Egyeb},
    {"DefaultName", &S.FDefaultName}};
  for (const auto &[name, p] : map)
    if (k == QLatin1String(name))
      return p;
  return nullptr;
}

} // namespace

const QList<TPenztargepOverrides::TItem> &TPenztargepOverrides::Items()
{
  static const QString accounts = QStringLiteral("  Főkönyvi számok  ");
  static const QString payments = QStringLiteral("  Fizetési mód főkönyvi számok");
  static const QString other = QStringLiteral("  Egyéb fizetési mód főkönyvi számok  ");
  static const QString misc = QStringLiteral("  Egyéb paraméterek  ");
  // A row's position here is its index in Values, so code that uses fixed indices depends on this
  // order.
  static const QList<TItem> items = {
    {"ArbevetelFksz", QStringLiteral("Árbevétel"), okAccount, accounts},
    {"VevoFksz", QStringLiteral("Vevő"), okAccount, accounts},
    {"PenztarFksz", QStringLiteral("Pénztár"), okAccount, accounts},
    {"AFAFksz", QStringLiteral("ÁFA"), okAccount, accounts},
    {"KerekitesFksz", QStringLiteral("Kerekítés"), okAccount, accounts},
    {"Keszpenz", QStringLiteral("Készpénz fizetési mód"), okAccount, payments},
    {"Bankkartya", QStringLiteral("Bankkártya fizetési mód"), okAccount, payments},
    {"Erzsu", QStringLiteral("Erzsébet utalvány (ERZSU)"), okAccount, other},
    {"Szech", QStringLiteral("Széchenyi-kártya (SZÉCHK)"), okAccount, other},
    {"Ajand", QStringLiteral("Ajándék utalvány (AJÁND)"), okAccount, other},
    {"Huseg", QStringLiteral("Hűségkártya (HŰSÉG)"), okAccount, other},
    {"Smart", QStringLiteral("Smartcard (SMART)"), okAccount, other},
    {"Gongy", QStringLiteral("Göngyölegjegy (GÖNGY)"), okAccount, other},
    {"Kupon", QStringLiteral("Kupon (KUPON)"), okAccount, other},
    {"Egyeb", QStringLiteral("Egyéb esetben (EGYÉB)"), okAccount, other},
    {"DefaultName", QStringLiteral("Gyűjtők megnevezése:"), okName, misc}};
  return items;
}

// One empty text per item, so a fresh object can be indexed like a loaded one.
TPenztargepOverrides::TPenztargepOverrides() : Values(Items().size()) {}

TPenztargepOverrides TPenztargepOverrides::Read(const QString &AXml)
{
  TFeladasPenztargep own;
  // Clears whatever the constructor may have set, so that it can't be taken for an override of the
  // register after Load.
  for (const TItem &i : Items())
    field(own, i.Key)->clear();
  own.FDefaultSimpleUser = 0;
  own.Load(AXml);
  TPenztargepOverrides r;
  // Trimming makes a value of spaces only count as empty, that is, as no override.
  for (int i = 0; i < Items().size(); ++i)
    r.Values[i] = field(own, Items()[i].Key)->trimmed();
  r.DefaultSimpleUser = own.FDefaultSimpleUser;
  return r;
}

TPenztargepOverrides TPenztargepOverrides::Defaults(const TFeladasPenztargep &AYear)
{
  // field() needs an object it may change, so a copy is used and AYear stays untouched.
  TFeladasPenztargep copy;
  copy.Assign(AYear);
  TPenztargepOverrides r;
  for (int i = 0; i < Items().size(); ++i)
    r.Values[i] = *field(copy, Items()[i].Key);
  r.DefaultSimpleUser = AYear.FDefaultSimpleUser;
  return r;
}

QString TPenztargepOverrides::ToXml() const
{
  // Starts from a new object, not from the stored text: only the listed items and
  // DefaultSimpleUser are carried over. Empty items are written too, replacing the constructor's
  // values.
  TFeladasPenztargep own;
  for (int i = 0; i < Items().size(); ++i)
    *field(own, Items()[i].Key) = Values[i].trimmed();
  own.FDefaultSimpleUser = DefaultSimpleUser;
  return own.SaveToXml();
}
