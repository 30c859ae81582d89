#pragma once

// The wait display for long work on the user-interface thread: a tinted overlay over a
// form (which is disabled meanwhile) with a running indicator and an info line across its
// middle. The work keeps it alive by changing the caption (Info().SetCaption) or calling
// Process, which pumps the event queue. With a start delay, short work shows nothing.
//
// Controls of the covered form whose dynamic property "Tag" is -100 stay untinted.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QTimer;

namespace zef {

class TzefActivitiyIndicator;

// The running indicator itself: a ring of dots, one highlighted, turning while animated.
class TzefActivityIndicatorControl : public QWidget
{
  Q_OBJECT
public:
  explicit TzefActivityIndicatorControl(QWidget *AParent = nullptr);
  void SetStyleClassName(const QString &AName) { FStyleClass = AName; }
  QString StyleClassName() const { return FStyleClass; }
  void SetActive(bool AActive);
  bool Active() const;
  void SetColor(const QColor &AColor) { FColor = AColor; }
  QSize sizeHint() const override { return {64, 64}; }

protected:
  void paintEvent(QPaintEvent *AEvent) override;

private:
  QTimer *FTimer;
  int FStep = 0;
  QString FStyleClass;
  QColor FColor = QColor(27, 73, 175);
};

// The settings of one animation style (the dot count and colour of the ring).
class TzefIndicatorStyleProperties
{
public:
  virtual ~TzefIndicatorStyleProperties() = default;
  virtual QString ClassName() const = 0;
  virtual std::unique_ptr<TzefIndicatorStyleProperties> Clone() const = 0;
  QColor Color = QColor(27, 73, 175);
  int DotCount = 8;
};

class TzefCircularDotsIndicatorProperties : public TzefIndicatorStyleProperties
{
public:
  static QString StaticClassName() { return QStringLiteral("TzefCircularDotsIndicatorProperties"); }
  QString ClassName() const override { return StaticClassName(); }
  std::unique_ptr<TzefIndicatorStyleProperties> Clone() const override
  {
    return std::make_unique<TzefCircularDotsIndicatorProperties>(*this);
  }
};

// The style registry: the class names the indicator accepts, and a maker for each.
std::unique_ptr<TzefIndicatorStyleProperties> MakeIndicatorStyleProperties(const QString &AClassName);

class TzefIndicatorInfo
{
public:
  explicit TzefIndicatorInfo(TzefActivitiyIndicator &AOwner) : FOwner(AOwner) {}
  QString Caption() const { return FCaption; }
  // A different text is stored, shown when the display is open, and Process runs; an
  // equal text does nothing at all.
  void SetCaption(const QString &AValue);
  bool Transparent = true;
  int Height = 40;
  QString StyleSheet; // the info line's look

private:
  TzefActivitiyIndicator &FOwner;
  QString FCaption = QStringLiteral("Kérem várjon türelemmel ...");
};

class TzefIndicatorProperties
{
public:
  QString PropertiesClassName() const { return FProperties ? FProperties->ClassName() : QString(); }
  // An empty name clears the style; a registered name selects it (a new settings object
  // when it differs from the current one); any other name is ignored.
  void SetPropertiesClassName(const QString &AName);
  TzefIndicatorStyleProperties *Properties() const { return FProperties.get(); }
  // Selects the given object's class and copies its settings; null does nothing.
  void SetProperties(const TzefIndicatorStyleProperties *AValue);
  int Height = 100;

private:
  std::unique_ptr<TzefIndicatorStyleProperties> FProperties;
};

class TzefActivitiyIndicator : public QObject
{
  Q_OBJECT
public:
  explicit TzefActivitiyIndicator(QObject *AOwner = nullptr);
  ~TzefActivitiyIndicator() override;

  void Show();
  void Process();
  void Close();
  void UpdateOverlay();
  void SetParentForm(QWidget *AForm) { FParentForm = AForm; }
  QWidget *ParentForm() const { return FParentForm; }

  bool IsVisibled() const { return !FOverlay.isNull(); }
  TzefActivityIndicatorControl *Indicator() const { return FIndicator; }
  TzefIndicatorInfo &Info() { return FInfo; }
  TzefIndicatorProperties &IndicatorProperties() { return FIndicatorProperties; }
  // The overlay and the info line while the display is open (null otherwise).
  QWidget *OverlayForm() const { return FOverlay; }
  QLabel *InfoLabel() const { return FInfoLabel; }

  int BlendValue = 200;
  QColor TransparentColor = QColor(255, 0, 255);
  int DelayedStart = 0; // milliseconds between Show and the opening; 0: at once
  QColor BlendColorValue = QColor(166, 202, 240);

  // The monotonic clock of the start delay, in milliseconds (tests put in their own).
  std::function<qint64()> Clock;

  // The tint of one form: BlendColorValue everywhere but on the controls tagged -100.
  QImage ShadowImage(QWidget *ACovered) const;

private:
  friend class TzefIndicatorInfo;
  QWidget *CoveredForm();
  void OpenDisplay();
  void CloseDisplay();
  void DrawShadow();
  void CheckDelay();

  // Owned; on the indicator form while open (a form deleted under it takes it along).
  QPointer<TzefActivityIndicatorControl> FIndicator;
  TzefIndicatorInfo FInfo{*this};
  TzefIndicatorProperties FIndicatorProperties;
  qint64 FDelayStartedAt = -1; // the stopwatch: -1 while it does not run
  QTimer *FDelayTimer;
  QPointer<QWidget> FParentForm;
  QPointer<QWidget> FOverlay;
  QPointer<QWidget> FIndicatorForm;
  QPointer<QLabel> FInfoLabel;
  QPointer<QWidget> FDisabledForm;
};

} // namespace zef
