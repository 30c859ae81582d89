#pragma once

// Colour and painter questions against the current look. Skins are optional: a skin
// module registers the active skin (IzefSkin); without one every skin question answers
// as "no skin active".

#include "zef/common/zefexception.h"

#include <QColor>
#include <QString>
#include <QStringList>

class QStyle;

namespace zef {

enum class TzefCommonSkinColor {
  cscControl, cscControlText, cscCritical, cscDisabledControl, cscDisabledText, cscHideSelection, cscHighLight,
  cscHighLightAlternate, cscHighLightText, cscInfo, cscInfoText, cscMenu, cscMenuText, cscQuestion, cscReadOnly,
  cscWarning, cscWindow, cscWindowText, cscInformation
};

// The colour name of a value: its name without the three-letter prefix ("Warning").
QString CommonSkinColorName(TzefCommonSkinColor AColor);

// A colour of a skin: its name and value.
struct TzefSkinColor
{
  QString Name;
  QColor Value;
};

// A control group of a skin ("Common", "Grid", …) with its colour properties in order.
struct TzefSkinGroup
{
  QString Name;
  QList<TzefSkinColor> Colors;
};

class IzefSkin
{
public:
  virtual ~IzefSkin() = default;
  virtual QString Name() const = 0;
  virtual QList<TzefSkinColor> Colors() const = 0; // the skin's own colour list
  virtual const TzefSkinGroup *Group(const QString &AName) const = 0;
  virtual QStyle *Style() const = 0;
};

// The platform's "default colour" marker: an invalid colour.
inline QColor clDefault() { return QColor(); }

class TzefLookAndFeelUtils
{
public:
  // The active skin (not owned); null switches skins off.
  static void SetActiveSkin(IzefSkin *ASkin);
  static IzefSkin *ActiveSkin();

  static bool IsSkinActive();
  // The skin's style when a skin is active, else the application's style.
  static QStyle *Painter();
  static IzefSkin *PainterInfo() { return ActiveSkin(); }
  // "Skin not set" without an active skin; EZEFException also for an index or name the
  // skin lacks.
  static TzefSkinColor GetSkinColor(int AColorIndex);
  static TzefSkinColor GetSkinColor(const QString &AColorName);
  static QColor GetSkinColor(const QString &AColorName, const QColor &ADefault);
  static const TzefSkinGroup *GetSkinGroup(const QString &AName);
  static const TzefSkinColor *GetSkinGroupColor(const QString &AGroupName, const QString &AColorName);
  static void PopulateSkinGroupColors(const QString &AGroupName, QStringList &AStrings);
  // The colour of the group "Common"; clDefault() without a skin or colour.
  static QColor GetCommonColor(TzefCommonSkinColor ACommonSkinColor);
};

} // namespace zef
