#pragma once

// "Adatbázis táblák újra indexelése": recomputes the statistics of every index over
// TIndexStatistics, on the main connection in a transaction of its own. Registered as
// the command "Tfrm_REINDEX".

#include "maintenancewizard.h"

#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class TIndexStatistics;

namespace zef {
class TzefDatabaseController;
}

class Tfrm_REINDEX : public TMaintenanceWizard
{
  Q_OBJECT
public:
  static constexpr int wcp_REINDEX = 0, wcp_FINISH = 1;

  // AController: the main connection's controller (the main data module's by default).
  explicit Tfrm_REINDEX(zef::TzefDatabaseController *AController = nullptr, QWidget *AOwner = nullptr);
  ~Tfrm_REINDEX() override;
  static void Execute();

  const TIndexStatistics &Statistics() const { return *FStatistics; }
  const QString &ErrorMessage() const { return FErrorMessage; }

  QProgressBar *pb_UPDATE;
  QLabel *lb_PROGRESSINFO;
  QLabel *lb_FINSHINFO;
  QPlainTextEdit *mm_FINSHERRORMESSAGE;

protected:
  void NextClicked() override;
  void PageShown(int APage) override;

private:
  std::unique_ptr<TIndexStatistics> FStatistics;
  QString FErrorMessage;
};
