#pragma once

#include "frame_sqlmonitor.h"

#include <QWidget>

namespace zef {

class TzefFirebirdController;

// The SQL monitor window: while it exists the main connection (or the one given) traces
// into it.
class Tfrm_SQLMONITOR : public QWidget
{
  Q_OBJECT
public:
  // Null: the main controller of the registry, when it is a Firebird one.
  explicit Tfrm_SQLMONITOR(QWidget *parent = nullptr, TzefFirebirdController *AController = nullptr);
  ~Tfrm_SQLMONITOR() override;

  Tframe_SQLMONITOR *frame_SQLMONITOR() const { return FFrame; }

private:
  Tframe_SQLMONITOR *FFrame = nullptr;
  TzefFirebirdController *FController = nullptr;
};

} // namespace zef
