/*
 * Holds the catalogue of special tiles and the dashboard layout, a list of groups plus one flat
 * list of tiles that name their group by index. MakeTile takes a tile's look from the catalogue,
 * AddTile places it behind its group's last tile, and the layout travels as JSON or as the Base64
 * text of that JSON. Code that changes either list has to keep each tile's group index valid and
 * the tiles of a group side by side. Group visibility is a stored flag, brought in line with the
 * tiles by HideEmptyGroups.
 */
#include "dashboardtiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Catalogue entries may have a null ModuleItem, which becomes an empty string here.
QString Utf(const char *AText) { return AText ? QString::fromUtf8(AText) : QString(); }

// Written into each saved layout; LoadFromStream refuses a stream that carries another name.
const char *const kStreamFormat = "Orvena.DashBoard";
constexpr int kStreamVersion = 1;
} // namespace

namespace dashboard {

QColor ModuleColor() { return QColor(192, 20, 0); }
QColor ReportColor() { return QColor(34, 34, 58); }

const std::vector<TDashBoardTileKind> &TileKinds()
{
  // Built once and never changed, so the pointers TileKind hands out stay valid while the program
  // runs. The codes are stored in saved layouts: giving a code to another tile would change the
  // meaning of layouts already saved.
  static const std::vector<TDashBoardTileKind> kinds{
    {1, "Aktuális pénzügyi információk", nullptr, 19, QColor(219, 106, 1), nullptr, nullptr, 0, -101},
    {2, "Értékesítési információk", nullptr, 14, QColor(254, 165, 0), nullptr, nullptr, 0, -102},
    {3, "Készlet statisztika", nullptr, 20, QColor(140, 42, 0), nullptr, nullptr, 0, -103},
    {4, "Program használati statisztika", nullptr, 15, QColor(88, 166, 188), nullptr, nullptr, 0, -104},
    {5, "Új proforma számla készítése", nullptr, 22, QColor(192, 59, 2), "Tfrm_PROFORMASZAMLAK", "SZAMLA", 130},
    {6, "Új számla készítése", nullptr, 22, QColor(192, 59, 2), "Tfrm_SZAMLAK", "SZAMLA", 110},
    {7, "Számla kiegyenlítése", nullptr, 17, QColor(48, 106, 122), "Tfrm_KIEGYENLITES", "KIEGYEBKITES", 211},
    {8, "Új vevői rendelés készítése", nullptr, 18, QColor(88, 166, 188), "Tfrm_VEVOIRENDELESEK", "SZALLITOLEVEL", 330},
    {9, "Új szállítólevél készítése", nullptr, 21, QColor(254, 165, 0), "Tfrm_SZALLITOLEVELEK", "SZALLITOLEVELEK", 310},
    {10, "Új bejövő számla készítése", nullptr, 22, QColor(192, 59, 2), "Tfrm_BEJOVOSZAMLAK", "SZAMLA", 201},
    {11, "Új szállítói rendelés készítése", nullptr, 22, QColor(88, 166, 188), "Tfrm_SZALLITOIRENDELESEK", "SZALLITOLEVEL",
     340},
    {12, "Saját naptáram megtekintése", "a_SYS_USERCALENDAR", 26, QColor(254, 165, 0)},
    {13, "Számlatükör", "A_SRVO_SZAMLATUKROK", 23, QColor(192, 59, 2)},
    {14, "Könyvelés", "a_SRVO_ROGZITES", 14, QColor(192, 59, 2)},
    {15, "Főkönyvi napló", "a_SRVO_NAPLOK", 18, QColor(88, 166, 188)},
    {16, "Főkönyvi karton", "a_SRVO_ANA_KARTON", 16, QColor(254, 165, 0)},
    {17, "Főkönyvi kivonat", "a_SRVO_ANA_KIVONAT", 24, QColor(219, 106, 1)},
  };
  return kinds;
}

const TDashBoardTileKind *TileKind(int ACode)
{
  for (const TDashBoardTileKind &k : TileKinds())
    if (k.Code == ACode)
      return &k;
  return nullptr;
}

const std::vector<int> &SpecialMenuOrder()
{
  // No tile kind has code 0; the zeros part the list into five runs: 13 to 17, 1 to 4, 5 to 9, 10
  // and 11, and 12.
  static const std::vector<int> order{13, 14, 15, 16, 17, 0, 1, 2, 3, 4, 0, 5, 6, 7, 8, 9, 0, 10, 11, 0, 12};
  return order;
}

QString DetailCaption(int ACode)
{
  // Captions exist for codes 1 to 4; those of 2, 3 and 4 are shorter than the tile texts. Other
  // codes give an empty string.
  switch (ACode) {
  case 1: return QStringLiteral("Aktuális pénzügyi információk");
  case 2: return QStringLiteral("Értékesítés");
  case 3: return QStringLiteral("Készlet");
  case 4: return QStringLiteral("Program használat");
  default: return QString();
  }
}

} // namespace dashboard

TControlItemProperties TControlItemProperties::Create(const QString &ACaption, const QString &AModuleItem, int ACode,
                                                      const QString &AReportItem)
{
  TControlItemProperties p;
  p.Caption = ACaption;
  p.ModuleItem = AModuleItem;
  // SpecialItem has eight bits, so a code has to lie in 0..255; 256 would be stored as 0.
  p.SpecialItem = uint8_t(ACode);
  p.ReportItem = AReportItem;
  return p;
}

void TControlItemProperties::SetValue(const zef::Variant &ACaption, const zef::Variant &AModuleItem,
                                      const zef::Variant &ACode, const zef::Variant &AReportItem)
{
  // A null argument leaves its field as it was, so a caller can change one property and keep the
  // others.
  if (!ACaption.IsNull())
    Caption = ACaption.AsString();
  if (!AModuleItem.IsNull())
    ModuleItem = AModuleItem.AsString();
  if (!ACode.IsNull())
    SpecialItem = uint8_t(ACode.AsInteger());
  if (!AReportItem.IsNull())
    ReportItem = AReportItem.AsString();
}

TDashBoardTile TDashBoardLayout::MakeTile(int ACode, const QString &ACaption, const QString &AReportItem,
                                          const QString &AModuleItem)
{
  TDashBoardTile t;
  t.Properties = TControlItemProperties::Create(ACaption, AModuleItem, ACode, AReportItem);
  // The code is tested before the module item because a tile can have both: code 13 also names a
  // module, yet it gets its own image and colour. A tile with neither a known code nor a module
  // item looks like a report.
  if (const TDashBoardTileKind *kind = dashboard::TileKind(ACode)) {
    t.ImageIndex = kind->ImageIndex;
    t.Color = kind->Color;
  } else if (!AModuleItem.isEmpty()) {
    t.ImageIndex = dashboard::kModuleImage;
    t.Color = dashboard::ModuleColor();
  } else {
    t.ImageIndex = dashboard::kReportImage;
    t.Color = dashboard::ReportColor();
  }
  return t;
}

TDashBoardLayout TDashBoardLayout::Defaults()
{
  struct DefaultTile { int Code; TDashBoardTileSize Size; const char *Caption = nullptr; };
  struct DefaultGroup { const char *Caption; std::vector<DefaultTile> Tiles; };
  using S = TDashBoardTileSize;
  // The sales group's second tile keeps its historical caption.
  const std::vector<DefaultGroup> groups{
    {"Főkönyv", {{13, S::Regular}, {14, S::Regular}, {15, S::Regular}, {17, S::Regular}, {16, S::Regular}}},
    {"Kimutatások, Statisztikák", {{1, S::Large}, {2, S::Regular}, {3, S::Regular}, {4, S::Large}}},
    {"Értékesítés",
     {{5, S::Regular}, {6, S::Regular, "Új számla késztése"}, {7, S::Large}, {8, S::Regular}, {9, S::Regular}}},
    {"Beszerzés", {{10, S::Regular}, {11, S::Regular}}},
    {"Extrák", {{12, S::Regular}}},
  };
  TDashBoardLayout layout;
  for (const DefaultGroup &g : groups) {
    layout.Groups.append({Utf(g.Caption), true});
    for (const DefaultTile &d : g.Tiles) {
      // The result is used without a null test, so every code in the groups above must be in
      // TileKinds.
      const TDashBoardTileKind *kind = dashboard::TileKind(d.Code);
      TDashBoardTile t = MakeTile(d.Code, d.Caption ? Utf(d.Caption) : Utf(kind->Text), QString(), Utf(kind->ModuleItem));
      t.Size = d.Size;
      // The last index is the group appended just before, so the tiles follow the order of the
      // lists above.
      layout.AddTile(int(layout.Groups.size()) - 1, t);
    }
  }
  layout.HideEmptyGroups();
  return layout;
}

int TDashBoardLayout::AddTile(int AGroup, const TDashBoardTile &ATile)
{
  // With at least one group present, the fallback to group 0 below has a target.
  if (Groups.isEmpty())
    Groups.append({QString(), true});
  if (AGroup < 0 || AGroup >= Groups.size())
    AGroup = 0;
  TDashBoardTile t = ATile;
  t.Group = AGroup;
  // A group hidden while it was empty shows again as soon as it gets a tile.
  Groups[AGroup].Visible = true;
  // After the group's last tile, so each group's tiles stay together in order.
  int at = int(Tiles.size());
  // Searches from the end for the group's last tile. With tiles of groups 0, 0, 1, a new one for
  // group 0 goes to index 2, before the tile of group 1. A group without tiles gets its first one
  // at the end of the list.
  for (int i = int(Tiles.size()) - 1; i >= 0; --i)
    if (Tiles[i].Group == AGroup) {
      at = i + 1;
      break;
    }
  Tiles.insert(at, t);
  // Tiles that stood at this index or after it have moved up by one, so indexes kept from before
  // the call may be stale.
  return at;
}

// Gives positions in Tiles, not tiles; they hold until the next insertion, deletion or group move.
QList<int> TDashBoardLayout::TilesOfGroup(int AGroup) const
{
  QList<int> result;
  for (int i = 0; i < Tiles.size(); ++i)
    if (Tiles[i].Group == AGroup)
      result << i;
  return result;
}

int TDashBoardLayout::CheckedCount() const
{
  int n = 0;
  for (const TDashBoardTile &t : Tiles)
    n += t.Checked ? 1 : 0;
  return n;
}

int TDashBoardLayout::DeleteChecked()
{
  const qsizetype before = Tiles.size();
  // The groups' Visible flags are not touched, so a group emptied here stays shown until
  // HideEmptyGroups runs.
  Tiles.removeIf([](const TDashBoardTile &t) { return t.Checked; });
  return int(before - Tiles.size());
}

void TDashBoardLayout::SetCheckedSize(TDashBoardTileSize ASize)
{
  for (TDashBoardTile &t : Tiles)
    if (t.Checked)
      t.Size = ASize;
}

void TDashBoardLayout::HideEmptyGroups()
{
  // Works both ways: a group that has tiles is made visible even if it was hidden.
  for (int g = 0; g < Groups.size(); ++g)
    Groups[g].Visible = !TilesOfGroup(g).isEmpty();
}

void TDashBoardLayout::MoveGroup(int AFrom, int ATo)
{
  // An index out of range or a move onto itself changes nothing.
  if (AFrom < 0 || AFrom >= Groups.size() || ATo < 0 || ATo >= Groups.size() || AFrom == ATo)
    return;
  QList<int> order;
  for (int i = 0; i < Groups.size(); ++i)
    order << i;
  // Holds old indexes in their new order: for three groups, moving 0 to 2 turns 0, 1, 2 into 1, 2,
  // 0.
  order.move(AFrom, ATo);
  QList<TDashBoardGroup> groups;
  QList<int> newIndex(Groups.size());
  for (int i = 0; i < order.size(); ++i) {
    groups << Groups[order[i]];
    // The inverse of order, from old index to new. In the example, group 1 becomes 0, group 2
    // becomes 1 and group 0 becomes 2.
    newIndex[order[i]] = i;
  }
  Groups = groups;
  // Looks the group up without a range test and so relies on the valid indexes that AddTile and
  // LoadFromStream ensure. It must run before the sort, which compares the new indexes.
  for (TDashBoardTile &t : Tiles)
    t.Group = newIndex[t.Group];
  // Tiles stay grouped in group order.
  std::stable_sort(Tiles.begin(), Tiles.end(), [](const TDashBoardTile &a, const TDashBoardTile &b) {
    // Compares the group alone; the sort being stable, tiles of one group keep their order among
    // themselves.
    return a.Group < b.Group;
  });
}

QByteArray TDashBoardLayout::SaveToStream() const
{
  QJsonArray groups;
  for (const TDashBoardGroup &g : Groups)
    groups.append(QJsonObject{{"Caption", g.Caption}, {"Visible", g.Visible}});
  QJsonArray tiles;
  for (const TDashBoardTile &t : Tiles) {
    // LoadFromStream looks these keys up by the same text, so a key renamed on one side alone
    // would silently load as its default. The size is saved as the enum's number, which ties the
    // order of the enum's values to saved layouts, and the colour as #rrggbb, without its alpha.
    QJsonObject o{{"Group", t.Group},
                  {"Size", int(t.Size)},
                  {"Checked", t.Checked},
                  {"Item.Text1.Value", t.Properties.Caption},
                  {"Item.Text1.Align", t.Align},
                  {"Item.DashBoard.SpecialItem", int(t.Properties.SpecialItem)},
                  {"Item.DashBoard.ReportItem", t.Properties.ReportItem},
                  {"Item.DashBoard.ModuleItem", t.Properties.ModuleItem},
                  {"Item.Glyph.ImageIndex", t.ImageIndex},
                  {"Item.Style.GradientBeginColor", t.Color.name()},
                  {"Item.DashBoard.End", 1}};
    tiles.append(o);
  }
  const QJsonObject root{{"Format", QString::fromLatin1(kStreamFormat)},
                         {"Version", kStreamVersion},
                         {"Groups", groups},
                         {"Tiles", tiles}};
  return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

bool TDashBoardLayout::LoadFromStream(const QByteArray &AStream)
{
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(AStream, &error);
  // An empty stream fails here too, as it is no JSON document.
  if (error.error != QJsonParseError::NoError || !doc.isObject())
    return false;
  const QJsonObject root = doc.object();
  if (root.value("Format").toString() != QLatin1String(kStreamFormat))
    return false;
  // Everything is read into a separate layout that replaces this one at the very end, so a refused
  // stream leaves the current layout as it was.
  TDashBoardLayout read;
  for (const QJsonValue &v : root.value("Groups").toArray()) {
    const QJsonObject o = v.toObject();
    read.Groups.append({o.value("Caption").toString(), o.value("Visible").toBool(true)});
  }
  for (const QJsonValue &v : root.value("Tiles").toArray()) {
    const QJsonObject o = v.toObject();
    TDashBoardTile t;
    // A tile without a group entry counts as one of group 0. The test against read.Groups works
    // because the groups are read first.
    t.Group = o.value("Group").toInt();
    if (t.Group < 0 || t.Group >= read.Groups.size())
      continue; // a tile of a group that is not there is dropped, not moved elsewhere
    t.Checked = o.value("Checked").toBool();
    t.Properties.Caption = o.value("Item.Text1.Value").toString();
    t.Align = o.value("Item.Text1.Align").toInt(t.Align);
    // Tested before the cast to eight bits: 300 would otherwise turn into 44, the code of another
    // or no tile, and becomes 0 instead.
    const int code = o.value("Item.DashBoard.SpecialItem").toInt();
    t.Properties.SpecialItem = uint8_t(code >= 0 && code <= 255 ? code : 0);
    t.Properties.ReportItem = o.value("Item.DashBoard.ReportItem").toString();
    t.Properties.ModuleItem = o.value("Item.DashBoard.ModuleItem").toString();
    t.ImageIndex = o.value("Item.Glyph.ImageIndex").toInt();
    // A missing or unreadable colour name gives an invalid QColor, and the tile is kept.
    t.Color = QColor(o.value("Item.Style.GradientBeginColor").toString());
    // Size 1 stands in both for a missing entry and for a number outside 0..3.
    const int size = o.value("Size").toInt(1);
    t.Size = TDashBoardTileSize(size >= 0 && size <= 3 ? size : 1);
    read.Tiles.append(t);
  }
  *this = read;
  return true;
}

bool TDashBoardLayout::LoadFromBase64(const QString &AText)
{
  // Decoding stops at the first character outside the Base64 alphabet instead of skipping it, so
  // damaged text is refused as a whole. Empty text decodes to an empty stream, which
  // LoadFromStream then refuses.
  const auto decoded = QByteArray::fromBase64Encoding(AText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  // The decoded bytes are read only after the result has tested true.
  return decoded && LoadFromStream(*decoded);
}
