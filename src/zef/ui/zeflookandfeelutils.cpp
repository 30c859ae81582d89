/*
 * Answers colour and style questions from one process-wide skin pointer, which SetActiveSkin
 * replaces and the other methods read on each call. Lookups by index or by name alone raise an
 * exception when there is no skin or no match; the lookup with a default, the group lookups and
 * GetCommonColor return a fallback instead. GetCommonColor turns the enum value into a name and
 * searches the group "Common" for it.
 */
#include "zeflookandfeelutils.h"

#include <QApplication>
#include <QStyle>

namespace zef {

namespace {
// Returns a reference to the pointer itself, so SetActiveSkin can assign through it; it starts as
// null.
IzefSkin *&activeSkin()
{
  static IzefSkin *skin = nullptr;
  return skin;
}

// The order must follow TzefCommonSkinColor, because the enum value is the index: cscWarning is 15
// and picks "Warning".
const char *const kCommonColorNames[] = {
  "Control", "ControlText", "Critical", "DisabledControl", "DisabledText", "HideSelection", "HighLight",
  "HighLightAlternate", "HighLightText", "Info", "InfoText", "Menu", "MenuText", "Question", "ReadOnly",
  "Warning", "Window", "WindowText", "Information"};
// Catches a changed number of names, but not two names that were swapped.
static_assert(std::size(kCommonColorNames) == 19);

IzefSkin &RequireSkin()
{
  if (!activeSkin())
    ZEF_RAISE(EZEFException, QStringLiteral("Skin not set"));
  return *activeSkin();
}
} // namespace

QString CommonSkinColorName(TzefCommonSkinColor AColor)
{
  return QString::fromLatin1(kCommonColorNames[static_cast<int>(AColor)]);
}

void TzefLookAndFeelUtils::SetActiveSkin(IzefSkin *ASkin) { activeSkin() = ASkin; }
IzefSkin *TzefLookAndFeelUtils::ActiveSkin() { return activeSkin(); }
bool TzefLookAndFeelUtils::IsSkinActive() { return activeSkin() != nullptr; }

QStyle *TzefLookAndFeelUtils::Painter()
{
  if (activeSkin() && activeSkin()->Style())
    return activeSkin()->Style();
  return QApplication::style();
}

TzefSkinColor TzefLookAndFeelUtils::GetSkinColor(int AColorIndex)
{
  // The list comes back by value, so it is kept in a local while its size is checked and the entry
  // is read.
  const QList<TzefSkinColor> colors = RequireSkin().Colors();
  if (AColorIndex < 0 || AColorIndex >= colors.size())
    ZEF_RAISE(EZEFException, QStringLiteral("Skin color index %1 out of range").arg(AColorIndex));
  return colors[AColorIndex];
}

TzefSkinColor TzefLookAndFeelUtils::GetSkinColor(const QString &AColorName)
{
  for (const TzefSkinColor &c : RequireSkin().Colors())
    if (c.Name.compare(AColorName, Qt::CaseInsensitive) == 0)
      return c;
  ZEF_RAISE(EZEFException, QStringLiteral("Skin color \"%1\" not found").arg(AColorName));
}

QColor TzefLookAndFeelUtils::GetSkinColor(const QString &AColorName, const QColor &ADefault)
{
  if (!activeSkin())
    return ADefault;
  for (const TzefSkinColor &c : activeSkin()->Colors())
    if (c.Name.compare(AColorName, Qt::CaseInsensitive) == 0)
      return c.Value;
  return ADefault;
}

const TzefSkinGroup *TzefLookAndFeelUtils::GetSkinGroup(const QString &AName)
{
  return activeSkin() ? activeSkin()->Group(AName) : nullptr;
}

// The result points into the skin's own group, so it is usable only as long as that group's colour
// list stays unchanged.
const TzefSkinColor *TzefLookAndFeelUtils::GetSkinGroupColor(const QString &AGroupName, const QString &AColorName)
{
  const TzefSkinGroup *g = GetSkinGroup(AGroupName);
  if (!g)
    return nullptr;
  for (const TzefSkinColor &c : g->Colors)
    if (c.Name.compare(AColorName, Qt::CaseInsensitive) == 0)
      return &c;
  return nullptr;
}

void TzefLookAndFeelUtils::PopulateSkinGroupColors(const QString &AGroupName, QStringList &AStrings)
{
  // Cleared first, so an unknown group or no skin leaves an empty list and not the caller's old
  // entries.
  AStrings.clear();
  if (const TzefSkinGroup *g = GetSkinGroup(AGroupName))
    for (const TzefSkinColor &c : g->Colors)
      AStrings.append(c.Name);
}

QColor TzefLookAndFeelUtils::GetCommonColor(TzefCommonSkinColor ACommonSkinColor)
{
  const TzefSkinColor *c = GetSkinGroupColor(QStringLiteral("Common"), CommonSkinColorName(ACommonSkinColor));
  return c ? c->Value : clDefault();
}

} // namespace zef
