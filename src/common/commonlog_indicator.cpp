// The busy indicator of TCommonLog: one process-wide slot.
#include "commonlog.h"

#include "commonformhelpers.h"

#include "zef/ui/zefactivityindicator.h"

#include <QApplication>
#include <QWidget>
#include <memory>
#include <vector>

namespace {

constexpr int kDelayMs = 500;

struct TIndicatorSlot
{
  // Owned here, or by the form it belongs to when that goes first (QPointer forgets it).
  QPointer<zef::TzefActivitiyIndicator> Indicator;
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
  // The framework's activity indicator, over the form (it goes with the form), circular
  // black dots, short waits showing nothing.
  auto *indicator = new zef::TzefActivitiyIndicator(ADisabledForm);
  indicator->IndicatorProperties().SetPropertiesClassName(zef::TzefCircularDotsIndicatorProperties::StaticClassName());
  indicator->IndicatorProperties().Properties()->Color = Qt::black;
  indicator->TransparentColor = QColor(0, 0xFF, 0xFF); // 0xFFFF00 read as BGR
  indicator->DelayedStart = kDelayMs;
  indicator->Info().SetCaption(CaptionOrDefault(ACaption));
  slot.Indicator = indicator;
  if (ADisabledForm) {
    for (QWidget *w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || !w->isEnabled())
        continue;
      w->setEnabled(false);
      slot.Disabled.emplace_back(w);
    }
  }
  indicator->Show();
}

void TCommonLog::Indicator_Info(const QString &ACaption)
{
  TIndicatorSlot &slot = Slot();
  if (!slot.Indicator) {
    Indicator_Create(ACaption, nullptr);
    return;
  }
  slot.Indicator->Info().SetCaption(CaptionOrDefault(ACaption));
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

QWidget *TCommonLog::Indicator() { return Slot().Indicator ? Slot().Indicator->Indicator() : nullptr; }

QString TCommonLog::IndicatorText()
{
  return Slot().Indicator ? Slot().Indicator->Info().Caption() : QString();
}

int TCommonLog::IndicatorDelayMs() { return kDelayMs; }
