// The busy indicator of TCommonLog: one process-wide slot.
#include "commonlog.h"

#include "commonformhelpers.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

namespace {

constexpr int kDelayMs = 500;

class TBusyIndicator : public QWidget
{
public:
  TBusyIndicator(const QString &AText, QWidget *AForm)
      : QWidget(AForm, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
  {
    setObjectName(QStringLiteral("TCommonLogIndicator"));
    auto *layout = new QVBoxLayout(this);
    Bar = new QProgressBar(this);
    Bar->setRange(0, 0); // circular dots in spirit: a running indicator without a value
    Bar->setTextVisible(false);
    Label = new QLabel(AText, this);
    Label->setAlignment(Qt::AlignCenter);
    layout->addWidget(Bar);
    layout->addWidget(Label);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Short waits show nothing.
    Delay.setSingleShot(true);
    QObject::connect(&Delay, &QTimer::timeout, this, [this] {
      adjustSize();
      show();
      CenterOnMainForm(this);
    });
    Delay.start(kDelayMs);
  }
  QProgressBar *Bar;
  QLabel *Label;
  QTimer Delay;
};

struct TIndicatorSlot
{
  // Owned here, or by the form it belongs to when that goes first (QPointer forgets it).
  QPointer<TBusyIndicator> Indicator;
  std::vector<QPointer<QWidget>> Disabled;
};

TIndicatorSlot &Slot()
{
  static TIndicatorSlot slot;
  return slot;
}

QString CaptionOrDefault(const QString &ACaption)
{
  return ACaption.isEmpty() ? QStringLiteral("Kérem várjon türelemmel ...") : ACaption;
}

// At program end the indicator goes with the application's windows.
void FreeAtExit()
{
  TCommonLog::Indicator_Free();
}

} // namespace

void TCommonLog::Indicator_Create(const QString &ACaption, QWidget *ADisabledForm)
{
  TIndicatorSlot &slot = Slot();
  static const bool hooked = [] {
    qAddPostRoutine(FreeAtExit);
    return true;
  }();
  (void)hooked;
  if (slot.Indicator)
    Indicator_Free(); // one slot: a new indicator replaces the old one
  slot.Indicator = new TBusyIndicator(CaptionOrDefault(ACaption), ADisabledForm);
  if (ADisabledForm) {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      if (w == slot.Indicator.data() || !w->isVisible() || !w->isEnabled())
        continue;
      w->setEnabled(false);
      slot.Disabled.emplace_back(w);
    }
  }
}

void TCommonLog::Indicator_Info(const QString &ACaption)
{
  TIndicatorSlot &slot = Slot();
  if (!slot.Indicator) {
    Indicator_Create(ACaption, nullptr);
    return;
  }
  slot.Indicator->Label->setText(CaptionOrDefault(ACaption));
}

void TCommonLog::Indicator_Free()
{
  TIndicatorSlot &slot = Slot();
  // The indicator may belong to a window that is already gone (it took it along).
  delete slot.Indicator.data();
  slot.Indicator.clear();
  for (const QPointer<QWidget> &w : slot.Disabled)
    if (w)
      w->setEnabled(true);
  slot.Disabled.clear();
}

QWidget *TCommonLog::Indicator() { return Slot().Indicator.data(); }

QString TCommonLog::IndicatorText()
{
  return Slot().Indicator ? Slot().Indicator->Label->text() : QString();
}

int TCommonLog::IndicatorDelayMs() { return kDelayMs; }
