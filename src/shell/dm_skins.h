#pragma once

// The program's shared looks: the grid row styles (deleted, not used, highlighted rows)
// and the coloured text styles of edit boxes, recoloured from every new skin so that
// coloured texts stay readable on dark and light skins; and applying a skin to the whole
// application (its Qt style and palette).

#include "skinpack.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QStyle;
class QWidget;

// A grid style or an edit style controller: what it sets (an invalid colour sets nothing).
struct TSkinStyle
{
  std::optional<QFont> Font;
  QColor Color;             // background
  QColor TextColor;
  QColor DisabledTextColor; // edit styles
  QColor DisabledColor;     // edit styles: disabled background
};

// Posted to every window after a skin change, so that each redraws what depends on it.
class TSkinChangedEvent : public QEvent
{
public:
  static constexpr QEvent::Type EventType = QEvent::Type(QEvent::User + 13);
  TSkinChangedEvent() : QEvent(EventType) {}
};

class Tdm_Skins : public QObject
{
  Q_OBJECT

public:
  static constexpr const char *NoSkinName = "Nincs";
  static constexpr const char *SkinPackFileName = "orvena.skn";

  // Sets dm_Skins when it is still empty.
  explicit Tdm_Skins(QObject *AParent = nullptr);
  ~Tdm_Skins() override;

  // blend(c1, c2, p): each channel c1 × p / 100 + c2 × (100 − p) / 100, each product
  // rounded (halves to even), the sum capped at 255.
  static QColor Blend(const QColor &AColor1, const QColor &AColor2, int APercent);

  // Recomputes the styles' colours for the skin (none: the system's own look).
  void ChangeSkin(const TSkinPainter *APainter);

  // The skins of the pack: the built-in ones and those of AFileName (empty: the program
  // folder's "orvena.skn"). A missing or unreadable file leaves the built-in skins.
  void LoadSkinPack(const QString &AFileName = QString());
  const TSkinPack &SkinPack() const { return FPack; }
  // "Nincs" and the pack's skins, sorted.
  QStringList SkinNames() const;

  // Applies the skin to the application: its style and palette, ChangeSkin, and the
  // change notice to every window. "Nincs" or an unknown skin gives the system look
  // without a message. Returns whether a skin is active afterwards.
  bool ApplySkin(const QString &AName);
  // The same, skipped when the name is the one in use; true when something changed.
  bool SetSkin(const QString &AName);
  const QString &CurrentSkinName() const { return FCurrentSkin; }
  const TSkinPainter *CurrentPainter() const { return FPainter ? &*FPainter : nullptr; }

  // The colour of the named element of the current skin, or ADefault when no skin is
  // active or the skin has no such element.
  QColor GetSkinElementColor(const QString &AName, const QColor &ADefault) const;

  QColor DefaultContentColor() const { return FDefaultContentColor; }
  QColor DefaultContentTextColor() const { return FDefaultContentTextColor; }
  // 0 the content colour, 1 the content text colour; the index is taken modulo 128.
  QColor Color(int AIndex) const;

  // Whether a window or control takes the skin: not when its name ends with "NOSKIN"
  // (letter case ignored).
  static bool IsSkinnable(const QObject *AObject);
  // The painter the skin rules give a control under the current skin: a skinned panel
  // fills its background with the skin's panel colour; without a skin it is plain again.
  void ApplySkinPainter(QWidget *AWidget);
  // The skin's panel colour ("PanelColor" element, else the skin's window colour);
  // invalid without a skin.
  QColor PanelColor() const;

  // The colour of required fields before the skin (the window setting "RequiredColor",
  // red when it is no colour).
  static QColor RequiredBaseColor();
  // Where that setting is read; default the application configuration's window settings.
  static std::function<QString()> &RequiredColorSetting();
  // A stored colour text ("clRed", "$000000FF", a number) as a colour; system colours
  // from APalette. Invalid when the text is no colour.
  static QColor StoredColorToQColor(const QString &AText, const QPalette &APalette);
  // The text colour of the message dialogs under the current skin.
  static QColor MessageDialogTextColor();

  // The system's look, as it was when the module was made.
  const QPalette &NativePalette() const { return FNativePalette; }
  QColor GrayTextColor() const;

  // ---- styles ----
  TSkinStyle des_MAIN;
  TSkinStyle st_Grid_Default;
  TSkinStyle st_Grid_Deleted;
  TSkinStyle st_Grid_NotUsed;
  TSkinStyle st_Grid_RedText;
  TSkinStyle st_Grid_CheckHeader;
  TSkinStyle st_Grid_LineRed;
  TSkinStyle st_Grid_LineGreen;
  TSkinStyle sc_RedText;
  TSkinStyle sc_MaroonText;
  TSkinStyle sc_GreenText;
  TSkinStyle sc_BlueText;

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
  void SetDesignStyles();
  void ApplyNativeLook(QWidget *AWidget);
  void KeepNoSkinWidgets();

  TSkinPack FPack;
  std::optional<TSkinPainter> FPainter;
  QString FCurrentSkin;
  QColor FDefaultContentColor;
  QColor FDefaultContentTextColor;
  QPalette FNativePalette;
  QString FNativeStyleName;
  // For the windows that keep the system look; owned by the application, since windows
  // may outlive this module.
  QPointer<QStyle> FNativeStyle;
};

extern Tdm_Skins *dm_Skins;
