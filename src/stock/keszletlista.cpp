/*
 * Holds the fixed facts and small rules by which the stock document lists differ or look alike.
 * One table describes each document class with its window, action, captions and the ways to create
 * a document from another one, and Lista finds a class's row in it. The remaining functions work
 * on values passed in: they order the rows of a PDF export, build its file name and subject, and
 * turn status fields into icons. StatuszKep picks an icon index and StatuszKepe draws it, so the
 * two must agree on the numbers.
 */
#include "keszletlista.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

#include "invoicing/invoices/szamlamuveletek.h"

#include <algorithm>

using K = TKnowSelectorForm;
using C = TSzallevClass;

// The table is built on the first call and lives until the program ends, so references to its rows
// stay valid. The values are matched to the struct's members by position: a member inserted in the
// middle shifts every row. Flags left out at the end of an inner entry take the struct's defaults.
const std::vector<TKeszletLista> &TKeszletListaSzabalyok::Listak()
{
  static const std::vector<TKeszletLista> listak = {
      {C::scArajanlat, "Tfrm_ARAJANLATOK", "a_KESZ_ARAJANLATOK", 320, 321, 322, 0, "Árajánlatok",
       "Tfrm_KESZLETMOD_SZAMLA", "Tfrm_KESZLETTETELMOD_KEDVEZ", "Árajánlat másolat készítése", true, false, {}},
      {C::scSzallitoiRendeles, "Tfrm_SZALLITOIRENDELESEK", "a_KESZ_SZALLITOIMEGRENDELESEK", 340, 341, 342, 0,
       "Szállítói rendelések", "Tfrm_KESZLETMOD_SZAMLA", "Tfrm_KESZLETTETELMOD_AR", "Megrendelés másolat készítése",
       true, true,
       {{"a_MEGRENDELESFROMARAJANLAT", "Megrendelés készítése árajánlatból", 343, K::ksfArajanlat, false, false, true}}},
      {C::scVevoiRendeles, "Tfrm_VEVOIRENDELESEK", "a_KESZ_VEVOIMEGRENDELESEK", 330, 331, 332, 0, "Vevői rendelések",
       "Tfrm_KESZLETMOD_SZAMLA", "Tfrm_KESZLETTETELMOD_KEDVEZ", "Megrendelés másolat készítése", true, true,
       {{"a_MEGRENDELESFROMARAJANLAT", "Megrendelés készítése árajánlatból", 333, K::ksfArajanlat}}},
      {C::scSzallitolevel, "Tfrm_SZALLITOLEVELEK", "a_KESZ_SZALLITOLEVEL", 310, 311, 312, 315, "Szállítólevelek",
       "Tfrm_KESZLETMOD_SZAMLA", "Tfrm_KESZLETTETELMOD_SZALLEV", "Szállítólevél másolat készítése", true, true,
       {{"a_SZALLITOFROMMEGRENDELES", "Szállítólevél készítése vevői megrendelésből", 313, K::ksfVevoRendeles},
        {"a_SZALLITOFROMARAJANLAT", "Szállítólevél készítése árajánlatból", 314, K::ksfArajanlat}}},
      {C::scBevetelezes, "Tfrm_BEVETELEZESEK", "a_KESZ_BEVETELEZESEK", 301, 302, 303, 0, "Bevételezések",
       "Tfrm_KeszletMod_Bevetelezes", "Tfrm_KESZLETTETELMOD_AR", "Bevételezés másolat készítése", true, false,
       {{"a_BEVETELEZESFROMSZALLMEGREND", "Bevételezés szállítói megrendelésből", 305, K::ksfSzallitoRendeles},
        {"a_BEVETELEZESFROMBESZAMLA", "Bevételezés bejövő számlából", 0, K::ksfSzamlaBe, true, false, true}}},
      {C::scRaktariAtadas, "Tfrm_RAKTARIATADASOK", "a_KESZ_RAKTARTIATADAS", 390, 391, 392, 0, "Raktári átadások",
       "Tfrm_KESZLETMOD", "Tfrm_KESZLETTETELMOD_RAKTAR", "Raktári átadás másolat készítése", false, false, {}},
      {C::scSelejtezes, "Tfrm_SELEJTEZESEK", "a_KESZ_SELEJTEZESEK", 350, 351, 352, 0, "Selejtezések",
       "Tfrm_KESZLETMOD", "Tfrm_KESZLETTETELMOD_RAKTAR", "Selejtezési bizonylat másolat készítése", false, false, {}},
      {C::scVisszaru, "Tfrm_VVISSZARU", "a_KESZ_VVISZARU", 380, 381, 0, 0, "Vevői visszáru", "Tfrm_KESZLETMOD_SZAMLA",
       "Tfrm_KESZLETTETELMOD_AR", "Készletbizonylat másolat készítése", false, false,
       {{"a_VVISZARUFROMSZALLITO", "Vevői visszáru készítése szállítólevélből", 410, K::ksfSzallitoLevel, false, true}}},
      {C::scEgyebTermekmozgasBe, "Tfrm_EGYEBTERMEKMOZGASOKBE", "a_KESZ_EGYEBBE", 370, 371, 372, 0,
       "Egyéb termékmozgások (bejövő)", "Tfrm_KESZLETMOD", "Tfrm_KESZLETTETELMOD_AR",
       "Készletbizonylat másolat készítése", false, false, {}},
      {C::scEgyebTermekmozgasKi, "Tfrm_EGYEBTERMEKMOZGASOKKI", "a_KESZ_EGYEBKI", 360, 361, 362, 0,
       "Egyéb termékmozgások (kimenő)", "Tfrm_KESZLETMOD", "Tfrm_KESZLETTETELMOD_AR",
       "Készletbizonylat másolat készítése", false, false, {}},
      {C::scSVisszaru, "Tfrm_SVISSZARU", "a_KESZ_SVISSZARU", 384, 385, 386, 0, "Szállítói visszáru",
       "Tfrm_KESZLETMOD_SZAMLA", "Tfrm_KESZLETTETELMOD_AR", "Készletbizonylat másolat készítése", false, false,
       {{"a_VVISZARUFROMSZALLITO", "Vevői visszáru készítése szállítólevélből", 0, K::ksfSzallitoLevel, false, true,
         true}}},
  };
  return listak;
}

// A class without a row gets the first one, Árajánlatok, instead of an error, so a new class needs
// its own row in Listak.
const TKeszletLista &TKeszletListaSzabalyok::Lista(TSzallevClass AClass)
{
  for (const TKeszletLista &l : Listak())
    if (l.Class == AClass)
      return l;
  return Listak().front();
}

// Written as a list of exceptions: a class added later gives true unless it is named here.
bool TKeszletListaSzabalyok::PartnerSzukites(TSzallevClass AClass)
{
  return AClass != C::scRaktariAtadas && AClass != C::scSelejtezes && AClass != C::scEgyebTermekmozgasBe &&
         AClass != C::scEgyebTermekmozgasKi;
}

namespace {
// Only the four values set here are filled; the other members of TSzamlaData keep their defaults,
// so the shared naming rule must not come to depend on them.
QList<TSzamlaData> szamlaSorok(const QList<TKeszletListaSzabalyok::TPdfSor> &ASorok)
{
  QList<TSzamlaData> r;
  for (const auto &s : ASorok) {
    TSzamlaData d;
    d.SZAMLA_ID = s.SZALLITOLEVEL_ID;
    d.EV = s.EV;
    d.SZAMLASZAM = s.SZALLITOSZAM;
    d.NEV = s.NEV;
    r << d;
  }
  return r;
}
} // namespace

// The year decides first and the document number second: 2023 "B2" comes before 2024 "A1". Numbers
// that differ only in letter case count as equal, and the stable sort leaves such rows in the
// order they came in.
void TKeszletListaSzabalyok::PdfRendez(QList<TPdfSor> &ASorok)
{
  std::stable_sort(ASorok.begin(), ASorok.end(), [](const TPdfSor &A, const TPdfSor &B) {
    if (A.EV != B.EV)
      return A.EV < B.EV;
    return A.SZALLITOSZAM.compare(B.SZALLITOSZAM, Qt::CaseInsensitive) < 0;
  });
}

QString TKeszletListaSzabalyok::PdfNev(const QList<TPdfSor> &ASorok, const QString &ANev, const QString &ANevek,
                                      bool APartner, const QDate &AMa)
{
  // The invoices' PDF export names its file by the same rule.
  return TSzamlaCsoportos::PdfNev(szamlaSorok(ASorok), ANev, ANevek, APartner, AMa);
}

// One row "A1" gives "A1 " followed by ANev; rows "A1" and "A2" give "A1, A2 " followed by ANevek.
// The numbers appear in the order of the list, so sort it beforehand if the order matters.
QString TKeszletListaSzabalyok::PdfTargy(const QList<TPdfSor> &ASorok, const QString &ANev, const QString &ANevek)
{
  QStringList szamok;
  for (const auto &s : ASorok)
    szamok << s.SZALLITOSZAM;
  return szamok.join(QStringLiteral(", ")) + u' ' + (ASorok.size() == 1 ? ANev : ANevek);
}

// Returns the index StatuszKepe draws, or -1, for which that function gives an empty icon. In the
// two status fields no value means 0, the value 1 means 1 and other values mean 2.
int TKeszletListaSzabalyok::StatuszKep(const QString &AField, const zef::Variant &AValue)
{
  const bool ures = AValue.IsNull() || AValue.IsEmpty();
  if (AField == QLatin1String("SZALLITVA_STATUS") || AField == QLatin1String("SZAMLA_STATUS"))
    return ures ? 0 : AValue.AsInteger() == 1 ? 1 : 2;
  // The flag and the icon run crosswise: flag 1 is the red down arrow, index 4, and flag 2 the
  // green up arrow, index 3. An empty flag falls through to -1.
  if (AField == QLatin1String("MINRENDFLAG") && !ures)
    return AValue.AsInteger() == 1 ? 4 : AValue.AsInteger() == 2 ? 3 : -1;
  return -1;
}

// Draws the icon anew on each call and keeps no copy. An index outside 0 to 4 has to be turned
// away first, because the default branch below would draw it as a down arrow.
QIcon TKeszletListaSzabalyok::StatuszKepe(int AIndex)
{
  if (AIndex < 0 || AIndex > 4)
    return QIcon();
  QPixmap kep(16, 16);
  // A new pixmap's content is undefined until filled, and the area around the shape must stay
  // see-through on the grid's row colours.
  kep.fill(Qt::transparent);
  QPainter p(&kep);
  p.setRenderHint(QPainter::Antialiasing);
  // The inset leaves room for the outline: a pen 1.5 wide reaches 0.75 beyond the circle, from
  // 1.75 to 14.25, inside the 16 pixels.
  const QRectF kor(2.5, 2.5, 11, 11);
  switch (AIndex) {
  case 0: // not processed: an empty ring
    p.setPen(QPen(QColor(128, 128, 128), 1.5));
    p.drawEllipse(kor);
    break;
  case 1: // partly: half filled
    p.setPen(QPen(QColor(220, 140, 0), 1.5));
    p.drawEllipse(kor);
    p.setBrush(QColor(220, 140, 0));
    // Qt counts pie angles in sixteenths of a degree, anticlockwise from three o'clock: starting
    // at 90 and spanning 180 degrees fills the left half.
    p.drawPie(kor, 90 * 16, 180 * 16);
    break;
  case 2: // done: filled
    p.setPen(QPen(QColor(0, 140, 0), 1.5));
    p.setBrush(QColor(0, 160, 0));
    p.drawEllipse(kor);
    break;
  default: { // above (3, green, up) or below (4, red, down) the minimum order value
    const bool fel = AIndex == 3;
    p.setPen(Qt::NoPen);
    p.setBrush(fel ? QColor(0, 160, 0) : QColor(200, 0, 0));
    // The y axis points down, so the tip at y = 2 is on top for the up arrow and the tip at y = 14
    // at the bottom for the other.
    const QPolygonF h = fel ? QPolygonF({QPointF(8, 2), QPointF(14, 13), QPointF(2, 13)})
                            : QPolygonF({QPointF(2, 3), QPointF(14, 3), QPointF(8, 14)});
    p.drawPolygon(h);
    break;
  }
  }
  // Painting has to be finished before the pixmap is handed to the icon, as a pixmap should not be
  // copied while a painter is active on it.
  p.end();
  return QIcon(kep);
}
