#pragma once

// The dashboard's tile kinds, its default arrangement and the arrangement itself as plain
// data: groups with captions and order, tiles with their group, position, size, checked
// state and stored properties. The window draws it; the layout stream stores it.

#include "zef/common/variant.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

// One kind of special tile (code 1..17); codes 0 are module and report tiles.
struct TDashBoardTileKind
{
  int Code;
  const char *Text;       // menu entry and default caption
  const char *ModuleItem; // action run by the click (codes 12..17)
  int ImageIndex;
  QColor Color;           // gradient start colour
  // New-document tiles: the list module, its data segment and the right checked (mask 8).
  const char *NewDocumentClass = nullptr;
  const char *NewDocumentSegment = nullptr;
  int NewDocumentRight = 0;
  int InfoRight = 0; // information tiles: the right checked before unfolding
};

namespace dashboard {
constexpr int kModuleImage = 11;
constexpr int kReportImage = 12;
QColor ModuleColor();
QColor ReportColor();
// The tile kind of a code; null for 0 and unknown codes.
const TDashBoardTileKind *TileKind(int ACode);
const std::vector<TDashBoardTileKind> &TileKinds();
// The order of the "Új speciális" menu; 0 marks a separator.
const std::vector<int> &SpecialMenuOrder();
// Information tiles (codes 1 to 4) unfold a detail view.
inline bool IsInfoCode(int ACode) { return ACode >= 1 && ACode <= 4; }
// The detail caption of an information tile.
QString DetailCaption(int ACode);
} // namespace dashboard

// What the dashboard remembers of a tile besides its place.
struct TControlItemProperties
{
  QString Caption;
  QString ModuleItem;
  QString ReportItem;
  uint8_t SpecialItem = 0;

  static TControlItemProperties Create(const QString &ACaption, const QString &AModuleItem, int ACode,
                                       const QString &AReportItem);
  // Changes only the parts given: a null variant leaves its part as it is.
  void SetValue(const zef::Variant &ACaption, const zef::Variant &AModuleItem, const zef::Variant &ACode,
                const zef::Variant &AReportItem);
  friend bool operator==(const TControlItemProperties &, const TControlItemProperties &) = default;
};

enum class TDashBoardTileSize { Small = 0, Regular = 1, Large = 2, ExtraLarge = 3 };

struct TDashBoardTile
{
  TControlItemProperties Properties;
  int Group = 0; // index into the layout's groups
  TDashBoardTileSize Size = TDashBoardTileSize::Regular;
  bool Checked = false;
  int ImageIndex = 0;
  QColor Color;
  int Align = 0x84; // Qt::AlignHCenter | Qt::AlignBottom
  friend bool operator==(const TDashBoardTile &, const TDashBoardTile &) = default;
};

struct TDashBoardGroup
{
  QString Caption;
  bool Visible = true;
  friend bool operator==(const TDashBoardGroup &, const TDashBoardGroup &) = default;
};

class TDashBoardLayout
{
public:
  QList<TDashBoardGroup> Groups;
  QList<TDashBoardTile> Tiles; // in order of their place within each group

  // The arrangement a user without a stored one gets.
  static TDashBoardLayout Defaults();

  // A tile of a kind (picture and colour by its code, else by module or report).
  static TDashBoardTile MakeTile(int ACode, const QString &ACaption, const QString &AReportItem,
                                 const QString &AModuleItem);
  // Adds a tile at the end of a group; a group index out of range adds it to the first
  // group, and with no group a new group without caption is made. Returns the tile's index.
  int AddTile(int AGroup, const TDashBoardTile &ATile);
  QList<int> TilesOfGroup(int AGroup) const;
  int CheckedCount() const;
  // Removes the checked tiles; returns how many went.
  int DeleteChecked();
  void SetCheckedSize(TDashBoardTileSize ASize);
  // A group without a tile is hidden.
  void HideEmptyGroups();
  // Moves a group before another (group order as the user drags it).
  void MoveGroup(int AFrom, int ATo);

  // The layout stream: our own JSON document, the stored properties of every tile under
  // the names "Item.Text1.Value", "Item.DashBoard.SpecialItem", … "Item.DashBoard.End".
  QByteArray SaveToStream() const;
  // False (and the layout unchanged) when the stream is not one of ours.
  bool LoadFromStream(const QByteArray &AStream);
  QString SaveToBase64() const { return QString::fromLatin1(SaveToStream().toBase64()); }
  bool LoadFromBase64(const QString &AText);

  friend bool operator==(const TDashBoardLayout &, const TDashBoardLayout &) = default;
};
