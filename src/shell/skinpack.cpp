/*
 * Builds, loads and looks up colour skins. Every skin starts from a palette made by MakePalette,
 * and Complete then derives the colours and named elements that were not given. Built-in skins
 * take that path through Skin; file skins are read into a separate list first and completed in
 * Add. Names are compared without regard to letter case, so a skin added under an existing name
 * takes that one's place.
 */
#include "skinpack.h"

#include <QFileInfo>
#include <QSettings>

namespace {

struct TRoleKey
{
  const char *Key;
  QPalette::ColorRole Role;
};

// The keys a pack file may use in a skin's group, each with the palette role it sets; LoadFromFile
// reads no palette key that is missing here.
const TRoleKey RoleKeys[] = {
    {"Window", QPalette::Window},         {"WindowText", QPalette::WindowText},
    {"Base", QPalette::Base},             {"AlternateBase", QPalette::AlternateBase},
    {"Text", QPalette::Text},             {"Button", QPalette::Button},
    {"ButtonText", QPalette::ButtonText}, {"Highlight", QPalette::Highlight},
    {"HighlightedText", QPalette::HighlightedText}, {"ToolTipBase", QPalette::ToolTipBase},
    {"ToolTipText", QPalette::ToolTipText}, {"BrightText", QPalette::BrightText},
    {"Light", QPalette::Light},           {"Mid", QPalette::Mid},
    {"Dark", QPalette::Dark},             {"Shadow", QPalette::Shadow},
    {"Link", QPalette::Link},             {"PlaceholderText", QPalette::PlaceholderText},
};

// Spreads seven colours over the palette: the text colour also serves window, button and tooltip
// text, and the base colour also serves as tooltip background.
QPalette MakePalette(QColor AWindow, QColor AText, QColor ABase, QColor AAlternate, QColor AButton,
                     QColor AHighlight, QColor AHighlightedText)
{
  // This constructor derives the remaining roles, such as the bevel shades, from the button and
  // window colours; the calls below override the ones that matter.
  QPalette p(AButton, AWindow);
  p.setColor(QPalette::WindowText, AText);
  p.setColor(QPalette::Text, AText);
  p.setColor(QPalette::ButtonText, AText);
  p.setColor(QPalette::Base, ABase);
  p.setColor(QPalette::AlternateBase, AAlternate);
  p.setColor(QPalette::Highlight, AHighlight);
  p.setColor(QPalette::HighlightedText, AHighlightedText);
  p.setColor(QPalette::ToolTipBase, ABase);
  p.setColor(QPalette::ToolTipText, AText);
  // Light text is darkened and dark text lightened for disabled controls: the dark skin's 230 grey
  // has lightness above 128 and becomes about 135.
  const QColor disabled = AText.lightness() > 128 ? AText.darker(170) : AText.lighter(250);
  // Must follow the setColor calls without a group above, since those write all groups and would
  // overwrite the disabled shade.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, disabled);
  return p;
}

TSkinPainter Skin(const QString &AName, const QPalette &APalette)
{
  TSkinPainter s;
  s.Name = AName;
  s.Palette = APalette;
  s.Complete();
  return s;
}

} // namespace

// Fills only colours that are still invalid and elements that are still absent, so a second call,
// as when a finished skin goes through Add, changes nothing. The palette must be final beforehand,
// because later changes to it are not carried over.
void TSkinPainter::Complete()
{
  if (!ContentColor.isValid())
    ContentColor = Palette.color(QPalette::Active, QPalette::Base);
  if (!ContentTextColor.isValid())
    ContentTextColor = Palette.color(QPalette::Active, QPalette::Text);
  if (!GridEvenColor.isValid())
    GridEvenColor = Palette.color(QPalette::Active, QPalette::Base);
  if (!GridOddColor.isValid())
    GridOddColor = Palette.color(QPalette::Active, QPalette::AlternateBase);
  if (!GridTextColor.isValid())
    GridTextColor = Palette.color(QPalette::Active, QPalette::Text);
  auto setDefault = [this](const QString &AName, const QColor &AColor) {
    if (!Elements.contains(AName))
      Elements.insert(AName, AColor);
  };
  // These elements come from the fields rather than the palette, so a ContentColor given by a pack
  // also reaches the element of that name. The fields must therefore be settled first.
  setDefault(QStringLiteral("ContentColor"), ContentColor);
  setDefault(QStringLiteral("ContentTextColor"), ContentTextColor);
  setDefault(QStringLiteral("GridLikeControlContentColor"), GridEvenColor);
  setDefault(QStringLiteral("GridLikeControlContentTextColor"), GridTextColor);
  setDefault(QStringLiteral("GridLikeControlContentOddColor"), GridOddColor);
  setDefault(QStringLiteral("HeaderBackgroundColor"), Palette.color(QPalette::Active, QPalette::Button));
  setDefault(QStringLiteral("HeaderBackgroundTextColor"), Palette.color(QPalette::Active, QPalette::ButtonText));
  setDefault(QStringLiteral("SelectionColor"), Palette.color(QPalette::Active, QPalette::Highlight));
  setDefault(QStringLiteral("SelectionTextColor"), Palette.color(QPalette::Active, QPalette::HighlightedText));
}

// Walks the whole map because its own lookup is case-sensitive. An unknown name gives an invalid
// colour, and AFound may be null when the caller does not need to know.
QColor TSkinPainter::Element(const QString &AName, bool *AFound) const
{
  for (auto it = Elements.cbegin(); it != Elements.cend(); ++it)
    if (it.key().compare(AName, Qt::CaseInsensitive) == 0) {
      if (AFound)
        *AFound = true;
      return it.value();
    }
  if (AFound)
    *AFound = false;
  return QColor();
}

std::vector<TSkinPainter> TSkinPack::BuiltIn()
{
  std::vector<TSkinPainter> skins;
  // The colours run in MakePalette's order: window, text, base, alternate row, button, highlight,
  // highlighted text.
  skins.push_back(Skin(QStringLiteral("Világos"),
                       MakePalette(QColor(240, 240, 240), QColor(0, 0, 0), QColor(255, 255, 255),
                                   QColor(245, 245, 245), QColor(225, 225, 225), QColor(51, 153, 255),
                                   QColor(255, 255, 255))));
  skins.push_back(Skin(QStringLiteral("Kék"),
                       MakePalette(QColor(214, 228, 245), QColor(21, 38, 66), QColor(255, 255, 255),
                                   QColor(236, 243, 252), QColor(196, 214, 238), QColor(59, 115, 185),
                                   QColor(255, 255, 255))));
  skins.push_back(Skin(QStringLiteral("Sötét"),
                       MakePalette(QColor(45, 45, 48), QColor(230, 230, 230), QColor(30, 30, 30),
                                   QColor(40, 40, 42), QColor(62, 62, 66), QColor(0, 122, 204),
                                   QColor(255, 255, 255))));
  return skins;
}

TSkinPack::TSkinPack() : FSkins(BuiltIn())
{
}

void TSkinPack::Add(TSkinPainter APainter)
{
  APainter.Complete();
  for (TSkinPainter &skin : FSkins)
    if (skin.Name.compare(APainter.Name, Qt::CaseInsensitive) == 0) {
      // Replaced in place, so the skin keeps its position in Names.
      skin = std::move(APainter);
      return;
    }
  FSkins.push_back(std::move(APainter));
}

bool TSkinPack::LoadFromFile(const QString &AFileName)
{
  // Checked first because QSettings treats a missing file as an empty one and reports no error.
  if (!QFileInfo(AFileName).isReadable())
    return false;
  QSettings ini(AFileName, QSettings::IniFormat);
  if (ini.status() != QSettings::NoError)
    return false;
  // Collected here first, so FSkins stays untouched until the whole file has been read.
  std::vector<TSkinPainter> read;
  for (const QString &group : ini.childGroups()) {
    ini.beginGroup(group);
    TSkinPainter skin;
    // The group's own name serves when the entry has no Name.
    skin.Name = ini.value(QStringLiteral("Name"), group).toString();
    skin.StyleName = ini.value(QStringLiteral("Style"), skin.StyleName).toString();
    // Starts from the same light colours as the first built-in skin, so a pack needs to list only
    // the roles it changes.
    QPalette palette = MakePalette(QColor(240, 240, 240), Qt::black, Qt::white, QColor(245, 245, 245),
                                   QColor(225, 225, 225), QColor(51, 153, 255), Qt::white);
    bool any = false;
    for (const TRoleKey &key : RoleKeys) {
      const QColor c(ini.value(QLatin1String(key.Key)).toString());
      // A missing or unparsable entry gives an invalid colour and leaves the starting colour in
      // place.
      if (c.isValid()) {
        // Written to all groups, so a Text entry also replaces the disabled shade made by
        // MakePalette.
        palette.setColor(QPalette::All, key.Role, c);
        any = true;
      }
    }
    skin.Palette = palette;
    // Left invalid when absent, which is the mark Complete uses to fill them from the palette.
    skin.ContentColor = QColor(ini.value(QStringLiteral("ContentColor")).toString());
    skin.ContentTextColor = QColor(ini.value(QStringLiteral("ContentTextColor")).toString());
    skin.GridEvenColor = QColor(ini.value(QStringLiteral("GridEvenColor")).toString());
    skin.GridOddColor = QColor(ini.value(QStringLiteral("GridOddColor")).toString());
    skin.GridTextColor = QColor(ini.value(QStringLiteral("GridTextColor")).toString());
    // A group nested in the skin's own; both must be ended before the next skin, or its keys would
    // be looked up under this one.
    ini.beginGroup(QStringLiteral("Elements"));
    for (const QString &key : ini.childKeys()) {
      const QColor c(ini.value(key).toString());
      if (c.isValid())
        skin.Elements.insert(key, c);
    }
    ini.endGroup();
    ini.endGroup();
    // A group counts as a skin only when it sets at least one palette role or ContentColor; others
    // are dropped.
    if (any || skin.ContentColor.isValid())
      read.push_back(std::move(skin));
  }
  if (read.empty())
    return false;
  // Two groups with the same skin name leave one skin, the one added last.
  for (TSkinPainter &skin : read)
    Add(std::move(skin));
  return true;
}

QStringList TSkinPack::Names() const
{
  QStringList names;
  for (const TSkinPainter &skin : FSkins)
    names << skin.Name;
  return names;
}

// The pointer leads into FSkins: an Add that appends may move the skins and leave it dangling, and
// one that replaces this skin changes what it shows.
const TSkinPainter *TSkinPack::Find(const QString &AName) const
{
  for (const TSkinPainter &skin : FSkins)
    if (skin.Name.compare(AName, Qt::CaseInsensitive) == 0)
      return &skin;
  return nullptr;
}
