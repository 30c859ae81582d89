/*
 * Turns the slider's proposed positions into listed ones. Each user action reaches ActionTriggered
 * before the value changes; drags go through GetClosedValue, steps through GetNextValue, and both
 * rest on the pair search in Neighbours. Until AvailablePositions is filled, no pair is found and
 * the slider moves freely in its range.
 */
#include "zefzoomtrackbar.h"

namespace zef {

// Compares adjacent entries, so the list must ascend. On false, as with an empty list, ALower and
// AUpper stay untouched.
bool TzefZoomTrackBarProperties::Neighbours(int APosition, int &ALower, int &AUpper) const
{
  for (qsizetype i = 0; i < FAvailablePositions.size(); ++i) {
    const int v = FAvailablePositions[i].trimmed().toInt();
    if (v == APosition)
      return false; // exact hit
    if (i + 1 < FAvailablePositions.size()) {
      const int next = FAvailablePositions[i + 1].trimmed().toInt();
      if (v < APosition && APosition < next) {
        ALower = v;
        AUpper = next;
        return true;
      }
    }
  }
  return false;
}

int TzefZoomTrackBarProperties::GetClosedValue(int APosition) const
{
  int lower = 0, upper = 0;
  if (!Neighbours(APosition, lower, upper))
    return APosition;
  // Between 130 and 150 the midpoint is 140: 139 gives 130, while 140 itself gives 150.
  return APosition < (lower + upper) / 2 ? lower : upper;
}

int TzefZoomTrackBarProperties::GetNextValue(int APosition, bool AHigher) const
{
  int lower = 0, upper = 0;
  if (!Neighbours(APosition, lower, upper))
    return APosition;
  return AHigher ? upper : lower;
}

QStringList TzefZoomTrackBarProperties::MainZoomPositions()
{
  return {QStringLiteral("50"),  QStringLiteral("60"),  QStringLiteral("70"),  QStringLiteral("80"),
          QStringLiteral("90"),  QStringLiteral("100"), QStringLiteral("110"), QStringLiteral("120"),
          QStringLiteral("130"), QStringLiteral("150"), QStringLiteral("170"), QStringLiteral("200")};
}

TzefZoomTrackBar::TzefZoomTrackBar(QWidget *AParent)
    : QSlider(Qt::Horizontal, AParent), FProperties(new TzefZoomTrackBarProperties(this))
{
  setRange(50, 200);
  setSingleStep(10);
  setPageStep(10);
  setValue(100);
  connect(this, &QAbstractSlider::actionTriggered, this, [this](int AAction) { ActionTriggered(AAction); });
}

void TzefZoomTrackBar::ActionTriggered(int AAction)
{
  // actionTriggered comes before the slider applies the step: sliderPosition() is where
  // the step would end; the position is corrected before it is applied.
  const int proposed = sliderPosition();
  if (AAction == QAbstractSlider::SliderMove) {
    setSliderPosition(FProperties->GetClosedValue(proposed));
    return;
  }
  if (AAction == QAbstractSlider::SliderNoAction)
    return;
  // value() still holds the position before the step, which gives the direction: from 130 a step
  // up proposes 140 and lands on 150; from 150 a step down also proposes 140 but lands on 130.
  const bool higher = proposed > value();
  const int next = FProperties->GetNextValue(proposed, higher);
  FLastStepped = next;
  setSliderPosition(next);
}

} // namespace zef
