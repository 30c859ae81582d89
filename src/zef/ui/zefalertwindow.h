#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <initializer_list>

class QTimer;

namespace zef {

enum class TzefAlertDirection { adNone, adUp, adDown };
enum class TzefAlertOption : std::uint8_t { aoCloseButton, aoHtmlText, aoOptionsLink };
enum class TzefBackgroundStyle { btAuto, btSolid, btCustom };
enum class TzefGlyphPosition { gpLeft, gpTop };
enum class TzefPopupLocation { plTaskbarLeft, plTaskBarRight };
enum class TzefMessageBeepSound { msNone, msIconExclamation, msIconHand, msOk, msIconQuestion, msIconAsterisk };

class TzefAlertOptions
{
public:
  TzefAlertOptions() = default;
  TzefAlertOptions(std::initializer_list<TzefAlertOption> AOptions)
  {
    for (auto o : AOptions)
      FBits |= std::uint8_t(1u << unsigned(o));
  }
  bool Contains(TzefAlertOption o) const { return (FBits >> unsigned(o)) & 1u; }
  friend bool operator==(TzefAlertOptions a, TzefAlertOptions b) { return a.FBits == b.FBits; }

private:
  std::uint8_t FBits = 0;
};

// A glyph with its transparency: with Transparent on, pixels of TransparentColor are not drawn.
class TzefGlyphSettings
{
public:
  TzefGlyphSettings() = default;
  virtual ~TzefGlyphSettings() = default;

  const QImage &NormalGlyph() const { return FNormalGlyph; }
  void SetNormalGlyph(const QImage &AGlyph);
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool AValue);
  QColor TransparentColor() const { return FTransparentColor; }
  virtual void SetTransparentColor(const QColor &AValue);

  std::function<void()> OnChange;

  // AGlyph as it is drawn: with alpha, the transparent colour cut out when asked.
  QImage Prepared(const QImage &AGlyph) const;

protected:
  void Changed()
  {
    if (OnChange)
      OnChange();
  }

private:
  QImage FNormalGlyph;
  bool FTransparent = false;
  QColor FTransparentColor; // none
};

class TzefActiveGlyphSettings : public TzefGlyphSettings
{
public:
  const QImage &HoverGlyph() const { return FHoverGlyph; }
  void SetHoverGlyph(const QImage &AGlyph);

private:
  QImage FHoverGlyph;
};

class TzefIndent
{
public:
  virtual ~TzefIndent() = default;
  int Left() const { return FLeft; }
  void SetLeft(int AValue) { SetValue(FLeft, AValue); }
  int Top() const { return FTop; }
  void SetTop(int AValue) { SetValue(FTop, AValue); }
  std::function<void()> OnChange;

protected:
  void SetValue(int &AField, int AValue)
  {
    if (AField == AValue)
      return;
    AField = AValue;
    if (OnChange)
      OnChange();
  }
  int FLeft = 9;
  int FTop = 5;
};

class TzefMargins : public TzefIndent
{
public:
  int Right() const { return FRight; }
  void SetRight(int AValue) { SetValue(FRight, AValue); }
  int Bottom() const { return FBottom; }
  void SetBottom(int AValue) { SetValue(FBottom, AValue); }
  // (Left, Top) to (AWidth - Right, AHeight - Bottom), the far edges exclusive.
  QRect AsRect(int AWidth, int AHeight) const;
  // Sets all four and reports one change.
  void SetRect(int ALeft, int ATop, int ARight, int ABottom);

private:
  int FRight = 8;
  int FBottom = 4;
};

// A transient notice: a small frameless, always-on-top window that slides out of the
// taskbar edge near a screen corner, stays for CloseDelay milliseconds (longer while the
// mouse rests on it) and slides back. Open alert windows stack above one another.
class TzefAlertWindow : public QWidget
{
public:
  using TNotifyEvent = std::function<void(TzefAlertWindow *Sender)>;
  using TzefCustomDrawEvent = std::function<void(TzefAlertWindow *Sender, QPainter &APainter, const QRect &DrawRect)>;
  using TzefHtmlClickEvent = std::function<void(TzefAlertWindow *Sender, const QString &Href)>;

  explicit TzefAlertWindow(QWidget *AOwner = nullptr);
  ~TzefAlertWindow() override;

  QString Caption() const { return FCaption; }
  void SetCaption(const QString &AValue);
  QString Text() const { return FText; }
  void SetText(const QString &AValue);
  int CloseDelay() const { return FCloseDelay; } // -1: until closed by the user or by code
  void SetCloseDelay(int AValue);

  TzefAlertOptions Options{TzefAlertOption::aoCloseButton, TzefAlertOption::aoOptionsLink};
  QString OptionsText = QStringLiteral("Options");
  TzefPopupLocation PopupLocation = TzefPopupLocation::plTaskBarRight;
  TzefMessageBeepSound PopupSound = TzefMessageBeepSound::msNone;
  int HeaderSize = 22;
  QFont HeaderFont;
  QColor Color;                                  // the window colour of the palette
  QColor FontColor = QColor(Qt::black);          // colour of the message font
  QColor HeaderFontColor = QColor(Qt::black);
  QColor ForegroundColor = QColor(166, 202, 240); // sky blue
  bool AdaptiveColors = true;
  TzefBackgroundStyle BackgroundStyle = TzefBackgroundStyle::btAuto;
  TzefGlyphSettings SmallGlyph;
  TzefGlyphSettings LargeGlyph;
  TzefActiveGlyphSettings CloseGlyph;
  TzefGlyphPosition GlyphPosition = TzefGlyphPosition::gpLeft;
  TzefMargins TextMargins;
  Qt::Alignment Alignment = Qt::AlignLeft;
  Qt::Alignment VerticalAlignment = Qt::AlignVCenter;
  bool WordWrap = false;

  TNotifyEvent OnPopup, OnClose, OnCloseClick, OnOptionsClick;
  TzefHtmlClickEvent OnLinkClick;
  TzefCustomDrawEvent OnCustomDrawHeader, OnCustomDrawMessage;

  TzefAlertDirection AlerDirection() const { return FDirection; }
  int FixedHeight() const { return FFixedHeight; }
  int CurrentHeight() const { return FHeight; }
  bool CloseDelayRunning() const;
  bool FullOpen() const { return FFullOpen; }
  bool InProgress() const { return FInProgress; }
  // The accent colour in use (AdaptiveColors gives a fixed light blue).
  QColor AccentColor() const;

  void Popup();
  void Popup(const QString &AText, int ACloseDelay);
  // %1, %2, … of AFormat filled with AArgs in order.
  void Popup(const QString &AFormat, const QStringList &AArgs);
  void Close();     // slides back
  void CloseNow();  // hides at once, leaving its place in the stack

  // The bottom offsets (indent + height) of the open alert windows.
  static QList<int> OpenOffsets();

  virtual QRect GetCloseButtonRect() const;
  virtual QRect GetOptionsLinkRect() const;
  QRect TextRect() const;

protected:
  virtual void DrawCloseButton(QPainter &APainter);
  virtual void DrawHeaderBackground(QPainter &APainter, const QRect &ARect);
  virtual void DrawHeader(QPainter &APainter);
  virtual void DrawMessageBackground(QPainter &APainter, const QRect &ARect);
  virtual void DrawMessage(QPainter &APainter);
  virtual void DrawWindowFrame(QPainter &APainter);
  virtual void LoadDefaultGlyphs();
  // Whether the mouse rests on the window; the close delay waits while it does.
  virtual bool IsCursorInside() const;

  void paintEvent(QPaintEvent *AEvent) override;
  void mouseMoveEvent(QMouseEvent *AEvent) override;
  void mouseReleaseEvent(QMouseEvent *AEvent) override;

private:
  struct TTaskbar
  {
    enum class TEdge { Left, Top, Right, Bottom } Edge = TEdge::Bottom;
    QRect Rect;
    int Thickness = 0;
  };
  TTaskbar Taskbar() const;
  void Place(int AHeight, bool AFull);
  void AnimationStep();
  void DelayTick();
  QString HtmlLinkAt(const QPoint &APoint) const;

  QString FCaption, FText;
  int FCloseDelay = 5000;
  int FRealHeight = 116;
  int FFixedHeight = 116;
  int FIndent = 0;
  int FHeight = 0; // the height while sliding
  bool FCloseHover = false;
  bool FFullOpen = false;
  bool FInProgress = false;
  TzefAlertDirection FDirection = TzefAlertDirection::adNone;
  QTimer *FDelayTimer;     // child
  QTimer *FAnimationTimer; // child
};

} // namespace zef
