/*
 * Turns a server's unique-key violation text into a message for the user. One process-wide table
 * maps index and constraint names to a message template and a column. GetUniqueErrorMessage cuts
 * the index name out of the server text, looks it up, then cuts that column's value out of the
 * rest and puts it into the template. The table has no lock of its own, so entries have to be
 * registered before several threads start looking them up.
 */
#include "common_unique.h"

#include "zef/common/zefexception.h"

#include <QHash>

namespace {

struct Table
{
  // Keyed by the index name exactly as the server writes it: this lookup is case sensitive,
  // although the markers around the name match in any case.
  QHash<QString, TUniqueInfo> Items;
  Table();
};

// Built and filled on the first call, so registering works even from another file's static
// initialiser, whatever the order of initialisation.
Table &Unique()
{
  static Table table;
  return table;
}

// A repeated name here silently replaces the earlier entry, while RegisterUniqueInfo raises.
void Add(QHash<QString, TUniqueInfo> &items, const char *index, const char *field, const char16_t *message)
{
  items.insert(QString::fromLatin1(index), TUniqueInfo{QString::fromUtf16(message), QString::fromLatin1(field)});
}

Table::Table()
{
  Add(Items, "IDX_AFAFIZETESIMOD_MEGNEV", "MEGNEVEZES", u"Ez az áfa fizetési mód \"%s\", már létezik!");
  Add(Items, "IDX_AUTOK_RENDSZAM", "RENDSZAM", u"Ez az autó \"%s\", már létezik!");
  Add(Items, "IDX_CEGEK_ADOSZAM", "ADOSZAM", u"Ilyen adószámú \"%s\" cég, már létezik!");
  Add(Items, "IDX_GAZDASAGIESEMENY_MEGNEV", "MEGNEVEZES", u"Ilyen gazdasági esemény \"%s\", már létezik!");
  Add(Items, "IDX_JBANKIALAPKAMATOK_DATUM", "DATUM", u"Ilyen jegybanki alapkamat dátum \"%s\", már létezik!");
  Add(Items, "IDX_KONYVELESIFORMA_MEGNEV", "MEGNEVEZES", u"Ilyen könyvelési forma \"%s\", már létezik!");
  Add(Items, "IDX_NAPLO_MEGNEVEZES", "MEGNEVEZES", u"Ilyen napló \"%s\", már létezik!");
  Add(Items, "IDX_ORSZAGOK_KOD", "ORSZAG_KOD", u"Ilyen országkód \"%s\", már létezik!");
  Add(Items, "IDX_PARTNEREK_PARTNERKOD2", "PARTNERKOD", u"Ilyen partnerkód \"%s\", már létezik!");
  Add(Items, "IDX_PENZTAR_KOD", "PENZTARKOD", u"Ilyen pénztárkód \"%s\", már létezik!");
  Add(Items, "IDX_PNZNEMEK_DEVIZANEM", "DEVIZANEM", u"Ez a pénznem \"%s\", már létezik!");
  Add(Items, "IDX_SZAMLATUKR_EGYEDI", "FOKONYVISZAMLA", u"Ilyen főkönyvi számla \"%s\", már létezik!");
  Add(Items, "IDX_SZEMELYEK_SZEMELYKOD", "SZEMELYKOD", u"Ilyen személykód \"%s\", már létezik!");
  Add(Items, "IDX_TERMEKEK_CIKKSZAM", "CIKKSZAM", u"Ilyen cikkszámú \"%s\" termék, már létezik!");
  Add(Items, "IDX_UGYLETEK_SZAM", "UGYLETSZAM", u"Ilyen ügyletszám \"%s\", már létezik!");
  Add(Items, "IDX_UZLETIEVEK_MEGNEVEZES", "MEGNEVEZES", u"Ilyen üzleti év \"%s\", már létezik!");
  Add(Items, "PK_ARFOLYAMOK", "DATUM", u"A devizakereskedőnek erre a napra \"%s\", már van rögzítve árfolyam!");
  Add(Items, "PK_BESOROLASIRENDEK", "AZONOSITO", u"Ez az azonosító \"%s\", már létezik!");
  // An empty column goes with a message that has no "%s"; the search for a value is then skipped.
  Add(Items, "PK_EGYEDIARTETELEK", "", u"Ez a termék már szerepel az akcióban, azért nem lehet még egyszer rögzíteni!");
  Add(Items, "PK_IRANYITOSZAMOK", "", u"Ez az irányítószám - helység páros már létezik!");
  Add(Items, "PK_PARITASOK", "PARITAS_ID", u"Ez a paritás \"%s\", már létezik!");
  Add(Items, "PK_PENZNEMKEREKITESEK", "", u"Ennek a pénznemnek ebben a cégben már van adata!");
  Add(Items, "PK_NYELV_SZOVEGEK", "", u"A megadott nyelvre már létezik fordítás!");
  Add(Items, "IDX_GYUJTOKODOK_GYUJTOKOD", "GYUJTOKOD", u"\"%s\" gyűjtőkód már rögzítve van a típus csoportban!");
}

// Both markers end with the opening quote, so the text right after a match starts with the index
// name.
const QString kIndexMarker = QStringLiteral("IN UNIQUE INDEX \"");
const QString kConstraintMarker = QStringLiteral("UNIQUE KEY CONSTRAINT \"");

// Blanks, backspace, line breaks at both ends; then every quote character.
QString TrimAndUnquote(const QString &s)
{
  qsizetype b = 0, e = s.size();
  auto blank = [](QChar c) { return c == u' ' || c == u'\b' || c == u'\n' || c == u'\r'; };
  while (b < e && blank(s[b]))
    ++b;
  while (e > b && blank(s[e - 1]))
    --e;
  QString out = s.mid(b, e - b);
  // Also drops an opening quote whose closing pair the caller has already cut off. Blanks inside
  // the quotes stay, since trimming ran first.
  out.remove(u'"').remove(u'\'');
  return out;
}

} // namespace

void RegisterUniqueInfo(const QString &indexName, const QString &errorMessage, const QString &infoField)
{
  // The first access fills in the built-in entries, so their names count as duplicates too.
  auto &items = Unique().Items;
  if (items.contains(indexName))
    ZEF_RAISE(zef::EArgumentException, QStringLiteral("Duplicates not allowed"));
  items.insert(indexName, TUniqueInfo{errorMessage, infoField});
}

bool IsUniqueKeyErrorText(const QString &serverText)
{
  // Only a marker is looked for, not the index name in the table, so GetUniqueErrorMessage may
  // still hand such a text back unchanged.
  return serverText.contains(kIndexMarker, Qt::CaseInsensitive) ||
         serverText.contains(kConstraintMarker, Qt::CaseInsensitive);
}

// Example: a text with unique index "IDX_AUTOK_RENDSZAM" and later "RENDSZAM" = 'ABC-123' gives
// the car message with ABC-123 in place of "%s".
QString GetUniqueErrorMessage(const QString &serverText)
{
  // The server writes "unique index" in lower case: the markers match in any case.
  QString w = serverText;
  qsizetype at = w.indexOf(kIndexMarker, 0, Qt::CaseInsensitive);
  if (at >= 0)
    w = w.mid(at + kIndexMarker.size());
  else if ((at = w.indexOf(kConstraintMarker, 0, Qt::CaseInsensitive)) >= 0)
    w = w.mid(at + kConstraintMarker.size());
  else
    return serverText;
  const qsizetype q = w.indexOf(u'"');
  const QString index = q >= 0 ? w.left(q) : w;
  const auto it = Unique().Items.constFind(index);
  if (it == Unique().Items.constEnd())
    return serverText;
  const TUniqueInfo &info = it.value();
  const QString marker = u'"' + info.InfoField + QStringLiteral("\" = ");
  const qsizetype fm = info.InfoField.isEmpty() ? -1 : w.indexOf(marker);
  if (fm < 0)
    return info.ErrorMessage;
  w = w.mid(fm + marker.size());
  if (w.startsWith(u'\'')) {
    // Searching from 1 skips the opening quote. A quoted value may hold commas and parentheses, so
    // only the next quote ends it.
    const qsizetype close = w.indexOf(u'\'', 1);
    w = close >= 0 ? w.left(close) : w;
  } else {
    // An unquoted value ends at the nearer of comma and parenthesis: 12, "X" = 3) gives 12. With
    // only one of them present that one decides, with neither the whole rest is taken.
    const qsizetype comma = w.indexOf(u','), paren = w.indexOf(u')');
    qsizetype end = -1;
    if (comma >= 0 && paren >= 0)
      end = std::min(comma, paren);
    else
      end = comma >= 0 ? comma : paren;
    if (end >= 0)
      w = w.left(end);
  }
  QString message = info.ErrorMessage;
  message.replace(QStringLiteral("%s"), TrimAndUnquote(w));
  return message;
}
