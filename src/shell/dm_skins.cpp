/*
 * Holds the application's current skin and recolours the shared grid and edit styles to match it.
 * ApplySkin sets the Qt style and palette first, then lets ChangeSkin derive every style colour,
 * and only then walks the existing widgets and posts the change event. Widgets created later are
 * caught by the event filter on their Polish event. The look found at construction is kept as the
 * native look, which serves both as the fallback and as the look of widgets whose names end with
 * NOSKIN. The message text colour and the required field colour live outside the object, so
 * dialogs and required fields can use them without it.
 */
#include "dm_skins.h"

#include "common/appconfig.h"
#include "common/frm_basedbclient.h"
#include "zef/common/rtti.h"
#include "zef/common/valueconverters.h"
#include "zef/common/zefdialogform.h"
#include "zef/ui/zefrequiredfields.h"
#include "zef/ui/zefskinrules.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>
#include <cmath>

Tdm_Skins *dm_Skins = nullptr;

namespace {

// Shared by ChangeSkin, which writes it, and the message dialogs, which read it. It stays invalid
// until the first ChangeSkin.
QColor &MessageTextColor()
{
  static QColor color;
  return color;
}

const QColor clRed(255, 0, 0);
const QColor clGreen(0, 128, 0);
const QColor clBlue(0, 0, 255);
const QColor clMaroon(128, 0, 0);
const QColor clGray(128, 128, 128);

// The message dialogs under a skin: their text in the skin's content text colour.
class TSkinDialogForm : public zef::TzefDialogForm
{
public:
  explicit TSkinDialogForm(QWidget *AOwner) : zef::TzefDialogForm(AOwner)
  {
    // Read once while the dialog is built, so a dialog already open keeps its colour through a
    // skin change. An invalid colour leaves the inherited palette alone.
    const QColor text = Tdm_Skins::MessageDialogTextColor();
    if (text.isValid()) {
      QPalette p = palette();
      p.setColor(QPalette::WindowText, text);
      p.setColor(QPalette::Text, text);
      setPalette(p);
    }
  }
};

// Maps the low byte of a stored system colour to a role of the given palette; an index not listed
// here gets the window colour.
QColor SystemColor(int AIndex, const QPalette &APalette)
{
  switch (AIndex) {
  case 0x05: return APalette.color(QPalette::Active, QPalette::Base);         // window
  case 0x08: return APalette.color(QPalette::Active, QPalette::Text);         // window text
  case 0x0D: return APalette.color(QPalette::Active, QPalette::Highlight);
  case 0x0E: return APalette.color(QPalette::Active, QPalette::HighlightedText);
  case 0x0F: return APalette.color(QPalette::Active, QPalette::Button);       // button face
  case 0x10: return APalette.color(QPalette::Active, QPalette::Dark);
  case 0x11: return APalette.color(QPalette::Disabled, QPalette::Text);      // grey text
  case 0x12: return APalette.color(QPalette::Active, QPalette::ButtonText);
  case 0x14: return APalette.color(QPalette::Active, QPalette::Light);
  case 0x17: return APalette.color(QPalette::Active, QPalette::ToolTipText);
  case 0x18: return APalette.color(QPalette::Active, QPalette::ToolTipBase);
  case 0x04: return APalette.color(QPalette::Active, QPalette::Window);       // menu
  case 0x07: return APalette.color(QPalette::Active, QPalette::WindowText);   // menu text
  default: return APalette.color(QPalette::Active, QPalette::Window);
  }
}

} // namespace

// The first instance becomes dm_Skins and supplies the filter dialogs' colours; a further instance
// leaves both alone.
Tdm_Skins::Tdm_Skins(QObject *AParent) : QObject(AParent)
{
  setObjectName(QStringLiteral("dm_Skins"));
  if (!dm_Skins)
    dm_Skins = this;
  // Has to be read before any skin is applied, because ApplySkin returns to this palette and style
  // name when no skin is active.
  FNativePalette = QApplication::palette();
  if (QApplication::style())
    FNativeStyleName = QApplication::style()->name();
  // Reads FNativePalette, so it must come after the palette is stored.
  SetDesignStyles();
  if (qApp)
    qApp->installEventFilter(this);
  // The colours are read when a dialog asks for them, so they follow later skin changes. The
  // function holds this object's address, which is why the destructor replaces it.
  if (dm_Skins == this) // the list windows' filter dialogs take the coloured texts
    Tfrm_BASEDBCLIENT::FilterDialogTextColors() = [this] {
      return QList<QColor>{sc_RedText.TextColor, sc_GreenText.TextColor, sc_MaroonText.TextColor,
                           sc_BlueText.TextColor};
    };
}

Tdm_Skins::~Tdm_Skins()
{
  if (qApp)
    qApp->removeEventFilter(this);
  // Puts back a function with fixed colours, since the installed one would otherwise reach into a
  // destroyed object.
  if (dm_Skins == this) {
    dm_Skins = nullptr;
    Tfrm_BASEDBCLIENT::FilterDialogTextColors() = [] {
      return QList<QColor>{clRed, clGreen, clMaroon, clBlue};
    };
  }
}

// Each style lists font, background, text, disabled text and disabled background in that order; an
// empty entry sets nothing. ChangeSkin later replaces only some of the colours, so the fonts given
// here stay.
void Tdm_Skins::SetDesignStyles()
{
  const QFont tahoma(QStringLiteral("Tahoma"));
  QFont bold = tahoma;
  bold.setBold(true);
  QFont italic = tahoma;
  italic.setItalic(true);
  des_MAIN = TSkinStyle{};
  des_MAIN.DisabledTextColor = FNativePalette.color(QPalette::Active, QPalette::Text);
  st_Grid_Default = TSkinStyle{bold, {}, {}, {}, {}};
  st_Grid_Deleted = TSkinStyle{italic, {}, clGray, {}, {}};
  st_Grid_NotUsed = TSkinStyle{std::nullopt, {}, clGray, {}, {}};
  st_Grid_RedText = TSkinStyle{std::nullopt, {}, clRed, {}, {}};
  st_Grid_CheckHeader = TSkinStyle{QFont(QStringLiteral("Webdings")), {}, {}, {}, {}};
  // The two line styles bring their own background together with a dark text, and ChangeSkin does
  // not touch them, so the pair stays readable under every skin.
  st_Grid_LineRed = TSkinStyle{std::nullopt, QColor(255, 234, 234), clMaroon, {}, {}};
  st_Grid_LineGreen = TSkinStyle{std::nullopt, QColor(234, 255, 234), QColor(0, 94, 0), {}, {}};
  sc_RedText = TSkinStyle{tahoma, {}, clRed, {}, {}};
  sc_MaroonText = TSkinStyle{tahoma, {}, clMaroon, clMaroon, {}};
  sc_GreenText = TSkinStyle{tahoma, {}, clGreen, clGreen, {}};
  sc_BlueText = TSkinStyle{tahoma, {}, clBlue, clBlue, {}};
}

// APercent is the share of the first colour. White with red at 45 gives 115 + 140 = 255 for red
// and 115 + 0 for green and blue, so (255, 115, 115).
QColor Tdm_Skins::Blend(const QColor &AColor1, const QColor &AColor2, int APercent)
{
  const QColor a = AColor1.toRgb();
  const QColor b = AColor2.toRgb();
  auto channel = [APercent](int x, int y) {
    const long v = std::lrint(x * APercent / 100.0) + std::lrint(y * (100 - APercent) / 100.0);
    // The two halves are rounded separately and can exceed the range: 255 with 255 at 50 gives 128
    // + 128 = 256, which is cut to 255.
    return int(std::min<long>(std::max<long>(v, 0), 255));
  };
  return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

// Returns a reference, so a caller can replace the source of the setting. The default looks the
// configuration up on each call and gives an empty text while there is no WindowConfig.
std::function<QString()> &Tdm_Skins::RequiredColorSetting()
{
  static std::function<QString()> setting = [] {
    const TAppconfig &config = TAppconfig::Instance();
    return config.WindowConfig ? config.WindowConfig->RequiredColor : QString();
  };
  return setting;
}

QColor Tdm_Skins::StoredColorToQColor(const QString &AText, const QPalette &APalette)
{
  zef::TColor color;
  if (!zef::TryStringToColor(AText, color))
    return QColor();
  // Unsigned, so that values with the top bit set compare as large numbers in the tests below.
  const uint32_t v = uint32_t(color.Value);
  // A high byte of FF marks a system colour and the low byte is its index: FF000005 takes the Base
  // colour of APalette.
  if ((v & 0xFF000000u) == 0xFF000000u)
    return SystemColor(int(v & 0xFFu), APalette);
  if (v > 0x00FFFFFFu) // none, default
    return QColor();
  // Stored as blue, green, red from the high byte down.
  return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

QColor Tdm_Skins::RequiredBaseColor()
{
  // The function itself is tested first, because calling an empty std::function throws.
  const QString text = RequiredColorSetting() ? RequiredColorSetting()() : QString();
  // Uses the application's current palette. ApplySkin sets the new palette before ChangeSkin, so a
  // system colour is resolved against the new skin.
  const QColor c = StoredColorToQColor(text, QApplication::palette());
  return c.isValid() ? c : clRed;
}

QColor Tdm_Skins::MessageDialogTextColor()
{
  return MessageTextColor();
}

// Taken from the native palette even while a skin is active.
QColor Tdm_Skins::GrayTextColor() const
{
  return FNativePalette.color(QPalette::Disabled, QPalette::Text);
}

// Every colour is computed from the painter or the native palette and the fixed base colours,
// never from the previous result, so repeated skin changes do not drift.
void Tdm_Skins::ChangeSkin(const TSkinPainter *APainter)
{
  const QColor required = RequiredBaseColor();
  // The default edit style starts from its designed state.
  des_MAIN = TSkinStyle{};
  const QColor windowText = FNativePalette.color(QPalette::Active, QPalette::Text);
  if (APainter) {
    FDefaultContentColor = APainter->ContentColor;
    FDefaultContentTextColor = APainter->ContentTextColor;
    const QColor text = FDefaultContentTextColor;
    // With white content and a red base colour this gives 153 + 102 = 255 for red and 153 for
    // green and blue, a pale red background.
    zef::TzefRequiredFields::RequiredColor = Blend(FDefaultContentColor, required, 60);
    MessageTextColor() = text;
    sc_RedText.TextColor = Blend(text, clRed, 45);
    sc_GreenText.TextColor = Blend(text, clGreen, 45);
    sc_BlueText.TextColor = Blend(text, clBlue, 60);
    sc_MaroonText.TextColor = Blend(text, clMaroon, 60);
    // Grid texts appear on even and odd rows alike, so they are mixed from the midpoint of the two
    // row colours.
    const QColor middle = Blend(APainter->GridEvenColor, APainter->GridOddColor, 50);
    st_Grid_RedText.TextColor = Blend(middle, clRed, 40);
    st_Grid_Deleted.TextColor = Blend(middle, APainter->GridTextColor, 50);
    st_Grid_NotUsed.TextColor = st_Grid_Deleted.TextColor;
    des_MAIN.DisabledTextColor = Blend(text, GrayTextColor(), 40);
  } else {
    FDefaultContentColor = FNativePalette.color(QPalette::Active, QPalette::Base);
    FDefaultContentTextColor = windowText;
    zef::TzefRequiredFields::RequiredColor = required;
    MessageTextColor() = windowText;
    sc_RedText.TextColor = clRed;
    sc_GreenText.TextColor = clGreen;
    sc_BlueText.TextColor = clBlue;
    sc_MaroonText.TextColor = clMaroon;
    st_Grid_RedText.TextColor = clRed;
    st_Grid_Deleted.TextColor = clGray;
    st_Grid_NotUsed.TextColor = clGray;
    des_MAIN.DisabledTextColor = Blend(windowText, GrayTextColor(), 40);
    // Only the native look sets a disabled background; under a skin it stays invalid from the
    // reset above and so sets nothing.
    des_MAIN.DisabledColor = FNativePalette.color(QPalette::Active, QPalette::Button);
  }
  // The text colours keep their disabled twins.
  sc_GreenText.DisabledTextColor = sc_GreenText.TextColor;
  sc_BlueText.DisabledTextColor = sc_BlueText.TextColor;
  sc_MaroonText.DisabledTextColor = sc_MaroonText.TextColor;
  // Captures nothing, so it remains usable after this module is gone.
  zef::DialogFormClass() = [](QWidget *AOwner) -> std::unique_ptr<zef::Tfrm_ZEFMESSAGEFORM> {
    return std::make_unique<TSkinDialogForm>(AOwner);
  };
}

QColor Tdm_Skins::Color(int AIndex) const
{
  // The remainder of a negative number is negative in C++, hence the added 128: -1 becomes 127 and
  // gives an invalid colour, while 128 becomes 0.
  switch (((AIndex % 128) + 128) % 128) {
  case 0: return FDefaultContentColor;
  case 1: return FDefaultContentTextColor;
  default: return QColor();
  }
}

void Tdm_Skins::LoadSkinPack(const QString &AFileName)
{
  // Starts from a fresh pack, so skins of an earlier file do not linger. The active skin is
  // unaffected, because FPainter is a copy.
  FPack = TSkinPack();
  QString file = AFileName;
  if (file.isEmpty()) {
    QString dir = TAppconfig::Instance().AppDir;
    if (!dir.isEmpty() && !dir.endsWith(u'/'))
      dir += u'/';
    file = dir + QLatin1String(SkinPackFileName);
  }
  FPack.LoadFromFile(file);
}

QStringList Tdm_Skins::SkinNames() const
{
  QStringList names = FPack.Names();
  names << QLatin1String(NoSkinName);
  names.sort(Qt::CaseInsensitive);
  // Compares with letter case, so names differing only in case both remain, while a second exact
  // "Nincs" is dropped.
  names.removeDuplicates();
  return names;
}

// Only the object's own name counts, not its parent's; a null object passes as skinnable.
bool Tdm_Skins::IsSkinnable(const QObject *AObject)
{
  return !AObject || !AObject->objectName().endsWith(QLatin1String("NOSKIN"), Qt::CaseInsensitive);
}

void Tdm_Skins::ApplyNativeLook(QWidget *AWidget)
{
  // One style instance is shared by all such widgets and made on first need. A separate instance
  // is required because QApplication owns its style and deletes it when another is set.
  if (!FNativeStyle) {
    FNativeStyle = QStyleFactory::create(FNativeStyleName.isEmpty() ? QStringLiteral("Fusion") : FNativeStyleName);
    if (FNativeStyle)
      FNativeStyle->setParent(qApp);
  }
  // Skips widgets that already have the style, as this can run repeatedly for the same widget.
  if (FNativeStyle && AWidget->style() != FNativeStyle.data())
    AWidget->setStyle(FNativeStyle.data());
  // Every role marked as set, so that the application's palette does not pass through.
  QPalette native = FNativePalette;
  // Sets every bit of the mask.
  native.setResolveMask(~QPalette::ResolveMask(0));
  AWidget->setPalette(native);
}

void Tdm_Skins::KeepNoSkinWidgets()
{
  for (QWidget *widget : QApplication::allWidgets())
    if (!IsSkinnable(widget))
      ApplyNativeLook(widget);
}

bool Tdm_Skins::eventFilter(QObject *AWatched, QEvent *AEvent)
{
  // A window or control made after the skin change keeps the system look too, or gets
  // the painter its skin rule gives.
  if (AEvent->type() == QEvent::Polish && AWatched->isWidgetType()) {
    if (!IsSkinnable(AWatched))
      ApplyNativeLook(static_cast<QWidget *>(AWatched));
    else
      ApplySkinPainter(static_cast<QWidget *>(AWatched));
  }
  // The event is only observed here and still reaches the widget.
  return QObject::eventFilter(AWatched, AEvent);
}

bool Tdm_Skins::ApplySkin(const QString &AName)
{
  // Stored even when the skin turns out to be unknown, so SetSkin with the same name does not try
  // again.
  FCurrentSkin = AName;
  const TSkinPainter *painter =
      AName.compare(QLatin1String(NoSkinName), Qt::CaseInsensitive) == 0 ? nullptr : FPack.Find(AName);
  // A skin whose Qt style is not available here is treated like an unknown one.
  if (painter && QStyleFactory::keys().contains(painter->StyleName, Qt::CaseInsensitive)) {
    // Copied, so that reloading the pack cannot invalidate the active painter.
    FPainter = *painter;
    QApplication::setStyle(painter->StyleName);
    // Set after the style, since switching the style can reset the application palette.
    QApplication::setPalette(painter->Palette);
    ChangeSkin(&*FPainter);
  } else {
    FPainter.reset();
    if (!FNativeStyleName.isEmpty())
      QApplication::setStyle(FNativeStyleName);
    QApplication::setPalette(FNativePalette);
    ChangeSkin(nullptr);
  }
  KeepNoSkinWidgets();
  // Needs FPainter in its final state: panels get the new colour, or lose the old one when no skin
  // is active.
  for (QWidget *widget : QApplication::allWidgets())
    if (IsSkinnable(widget))
      ApplySkinPainter(widget);
  // Posted rather than sent, so windows react from the event loop once all colours are in place.
  // Qt deletes each posted event, so every window needs its own.
  for (QWidget *window : QApplication::topLevelWidgets())
    QApplication::postEvent(window, new TSkinChangedEvent);
  return FPainter.has_value();
}

// The comparison is exact, and true means that ApplySkin ran, even if it ended in the system look.
bool Tdm_Skins::SetSkin(const QString &AName)
{
  if (AName == FCurrentSkin)
    return false;
  ApplySkin(AName);
  return true;
}

QColor Tdm_Skins::GetSkinElementColor(const QString &AName, const QColor &ADefault) const
{
  if (!FPainter)
    return ADefault;
  bool found = false;
  const QColor c = FPainter->Element(AName, &found);
  return found && c.isValid() ? c : ADefault;
}

QColor Tdm_Skins::PanelColor() const
{
  if (!FPainter)
    return QColor();
  bool found = false;
  const QColor c = FPainter->Element(QStringLiteral("PanelColor"), &found);
  return found && c.isValid() ? c : FPainter->Palette.color(QPalette::Active, QPalette::Window);
}

void Tdm_Skins::ApplySkinPainter(QWidget *AWidget)
{
  // A dynamic property marking the widgets painted here, so that only those are reset and other
  // widgets keep palettes of their own.
  static const char *const SkinPanelMark = "zefSkinPanel";
  if (!AWidget)
    return;
  const bool panel = FPainter && zef::TzefSkinRules::PainterFor(AWidget) == zef::TzefSkinPainterKind::spkPanel;
  if (panel) {
    QPalette p = AWidget->palette();
    p.setColor(QPalette::Window, PanelColor());
    AWidget->setPalette(p);
    AWidget->setAutoFillBackground(true);
    AWidget->setProperty(SkinPanelMark, true);
  } else if (AWidget->property(SkinPanelMark).toBool()) {
    // Back to the plain look: the palette of its parent again.
    AWidget->setAutoFillBackground(false);
    // A default palette has no role set, so the widget inherits all of them again.
    AWidget->setPalette(QPalette());
    // An invalid QVariant removes the dynamic property.
    AWidget->setProperty(SkinPanelMark, QVariant());
  }
}
