#pragma once

#include "zef/database/zefdatasetmodel.h"
#include "zef/database/zefmemtable.h"
#include "zef/database/zefmonitor.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QTableView;
class QToolBar;
class QToolButton;

namespace zef {

// The trace of the connections whose tracing is on, one row per event, with its options,
// an on/off switch, clearing and saving.
class Tframe_SQLMONITOR : public QWidget
{
  Q_OBJECT
public:
  explicit Tframe_SQLMONITOR(QWidget *parent = nullptr);
  ~Tframe_SQLMONITOR() override;

  TzefMemTable &mem_SQLMONITOR() { return Fmem; }
  TzefMonitorClientLink &mcc_SQLMONITOR() { return Fmcc; }
  QTableView *tv_SQLMONITOR() const { return Ftv; }
  QListWidget *chkl_SQLMONITOROPTIONS() const { return Fchkl; }
  QCheckBox *chk_ACTIVE() const { return Factive; }

  // The file name chosen last time in this process (the next "Save" starts from it).
  static QString &LastFileName();

  static const QStringList &OptionCaptions();

public slots:
  void ClearData();
  void SaveData();

private:
  void TraceOutput(const QString &AClassName, const QString &AObjName, const QString &AMessage);
  void AppendRow(const QString &AClassName, const QString &AObjName, const QString &AMessage);
  void OptionChanged(QListWidgetItem *AItem);

  TzefMemTable Fmem{QStringLiteral("mem_SQLMONITOR")};
  TzefMonitorClientLink Fmcc;
  std::unique_ptr<TzefDataSetModel> FModel;
  QTableView *Ftv = nullptr;
  QListWidget *Fchkl = nullptr;
  QCheckBox *Factive = nullptr;
  QToolBar *Ftoolbar = nullptr;
  int FNextID = 1;
};

} // namespace zef
