#pragma once

// A zoom track bar that stops only at listed positions: dragging snaps to the closest
// one, a step (keyboard, wheel, page) goes to the next one in its direction.

#include <QObject>
#include <QSlider>
#include <QStringList>

namespace zef {

class TzefZoomTrackBarProperties : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QStringList AvailablePositions READ AvailablePositions WRITE SetAvailablePositions)
public:
  explicit TzefZoomTrackBarProperties(QObject *AParent = nullptr) : QObject(AParent) { setObjectName(QStringLiteral("Properties")); }
  // Allowed positions as decimal texts in ascending order.
  QStringList AvailablePositions() const { return FAvailablePositions; }
  void SetAvailablePositions(const QStringList &AValue) { FAvailablePositions = AValue; }

  // The position itself for an exact hit or outside the list; else the lower neighbour
  // below the midpoint (lower + upper) / 2, the upper one from it.
  int GetClosedValue(int APosition) const;
  // The position itself for an exact hit or outside the list; else the upper neighbour
  // when moving up, the lower one when moving down.
  int GetNextValue(int APosition, bool AHigher) const;

  // The main window's zoom positions.
  static QStringList MainZoomPositions();

private:
  // True with the neighbours when the position lies strictly between two entries.
  bool Neighbours(int APosition, int &ALower, int &AUpper) const;
  QStringList FAvailablePositions;
};

class TzefZoomTrackBar : public QSlider
{
  Q_OBJECT
public:
  explicit TzefZoomTrackBar(QWidget *AParent = nullptr);
  TzefZoomTrackBarProperties *Properties() const { return FProperties; }
  // The position the last step ended at (100 at first).
  int LastSteppedPosition() const { return FLastStepped; }

private:
  void ActionTriggered(int AAction);
  TzefZoomTrackBarProperties *FProperties; // child
  int FLastStepped = 100;
};

} // namespace zef
