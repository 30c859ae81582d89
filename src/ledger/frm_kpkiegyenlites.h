#pragma once
// "Készpénzes előírások kiegyenlítése": the final cash-paid charges of a period that no
// cash journal settled yet; the selected ones are settled in one run and the outcome of
// each is shown.
#include "kpkiegyenlites.h"

#include "common/frm_ebasebuttondialog.h"
#include "zef/database/zefdatabasecontroller.h"

#include <QDate>
#include <utility>

class QDateEdit;

namespace zef {
class TzefGrid;
}

// The grid export of the open-item windows: the save dialog ("Exportálás XLS-be") with the
// default name, the workbook, and the question whether to open it.
void ExportOpenItemsGrid(QWidget *AParent, zef::TzefGrid &AGrid, const QString &ADefaultName);
// The current business year (the common parameter CURRENT_UZLETIEV_ID; null when none)
// and its first and last day (today when there is none).
zef::Variant OpenItemsCurrentYear();
std::pair<QDate, QDate> OpenItemsYearBounds();
// The display text of an open-item nature (1 "Vevő", 2 "Szállító", 3 "Nem folyószámlás").
QString FszJellegText(const zef::Variant &AValue);

class Tfrm_KPKIEGYENLITES : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_KPKIEGYENLITES(QWidget *AOwner = nullptr);
  static void RegisterModule();

  QDateEdit *de_KEZDETE, *de_VEGE;
  QPushButton *btn_LEVALOGAT, *btn_EXPORT;
  zef::TzefGrid *gr_KPKIEGYENLITES;

  void Levalogat();
  void Export();
  void Konyvel();
  std::vector<TKPKiegynlitesRecord> SelectedRecords() const;
  // The result window (default: the data preview "A készpénzes kiegyenlítés végeredménye").
  std::function<void(const std::vector<TKPKiegynlitesRecord> &)> OnShowResult;

private:
  zef::TzefDataSetPtr FQuery;
};
