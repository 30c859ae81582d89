#pragma once
// "Pénztárgép bizonylatok feladása": the tax days prepared by the cash-register posting
// wizard and the records of the day chosen. Records are selected or left out and their
// amounts corrected here; the day's totals follow. It works on the wizard's tables.
#include "opgdataeditor.h"

#include "common/frm_ebasebuttondialog.h"

#include <functional>

class QCheckBox;
class QTableView;
class QTextEdit;
class QSplitter;

namespace zef {
class TzefDataSetModel;
class TzefGrid;
}
class TOPGRecordProxy;

class Tfrm_DataEditorOPG : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  using TButtonEvent = std::function<void()>;
  // False without opening when there is no day ("Nincs megjelenítendő adóügyi nap!");
  // true when closed with "Importálás folytatása". A button whose event is absent is hidden.
  static bool Execute(TOPGDayTables &ATables, const TButtonEvent &ASaveXmlFilesEvent,
                      const TButtonEvent &ASaveXlsxFilesEvent);

  Tfrm_DataEditorOPG(TOPGDayTables &ATables, QWidget *AOwner = nullptr);
  ~Tfrm_DataEditorOPG() override;

  zef::TzefGrid *gr_Day; // the days (tv_Day)
  QTableView *tv_Invoice;
  QTextEdit *ed_TaxDayInfo;
  QPushButton *btnExport;
  QPushButton *btn_NavXmlDataSave;
  QCheckBox *cb_ZeroValueColumnsHide;
  QCheckBox *cb_TaxDayInfoAutoWidth;
  QCheckBox *cb_TaxDayAutoClose;

  void SetButtons(const TButtonEvent &ASaveXmlFilesEvent, const TButtonEvent &ASaveXlsxFilesEvent);
  // Shows or hides the zero-value columns as the check box says.
  void ZeroValueColumns();
  // After the export: the grid gets the focus again.
  void RefocusGrid();
  // The hint of a day row or a register's group row: the register's formatted address.
  QString RegisterHint(int ADataIndex) const;

protected:
  void showEvent(QShowEvent *AEvent) override;

private:
  void DayChanged();
  // With "Automatikus összecsukás": the register group left behind is collapsed, the one
  // of the day focused is open.
  void AutoCollapse(const QModelIndex &ACurrent);
  int FPrevDayIndex = -1;
  bool FCollapsing = false;
  void FitColumns();
  TOPGDayTables &FTables;
  zef::TzefDataSetModel *FInvoiceModel;
  TOPGRecordProxy *FInvoiceProxy;
  QSplitter *FSplitter;
  TButtonEvent FSaveXml, FSaveXlsx;
};
