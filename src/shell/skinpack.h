#pragma once

// The skins the user can choose: each one a Qt style with a palette and the named colours
// windows ask for ("ContentTextColor", "GridLikeControlContentTextColor", ...). A few skins
// are built in; the skin pack file "orvena.skn" in the program folder (INI text, one group
// per skin) adds skins or replaces built-in ones of the same name.

#include <QColor>
#include <QMap>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <vector>

struct TSkinPainter
{
  QString Name;
  QString StyleName = QStringLiteral("Fusion");
  QPalette Palette;
  // Colours the shell recolours its styles from.
  QColor ContentColor;
  QColor ContentTextColor;
  QColor GridEvenColor;
  QColor GridOddColor;
  QColor GridTextColor;
  // Named skin elements; the palette-derived ones are filled by Complete().
  QMap<QString, QColor> Elements;

  // Fills what a pack entry left out from the palette.
  void Complete();
  // The element's colour; AFound false when the skin has no such element.
  QColor Element(const QString &AName, bool *AFound = nullptr) const;
};

class TSkinPack
{
public:
  // The built-in skins only.
  TSkinPack();

  // Adds the skins of a pack file; false (and nothing added) when it is missing or
  // unreadable.
  bool LoadFromFile(const QString &AFileName);

  QStringList Names() const;
  // Null when the pack has no skin of that name (letter case ignored).
  const TSkinPainter *Find(const QString &AName) const;
  void Add(TSkinPainter APainter);

  static std::vector<TSkinPainter> BuiltIn();

private:
  std::vector<TSkinPainter> FSkins;
};
