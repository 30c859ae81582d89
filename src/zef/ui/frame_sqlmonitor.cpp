/*
 * Gathers trace events into an in-memory table and shows them in a grid, with a checkable list of
 * event kinds, a switch, clearing and saving to a file. The monitor link calls TraceOutput, which
 * hands the event to the widget's own thread where needed, and AppendRow then stores it. The grid
 * reads the same table through the model, so the constructor starts tracing last and the
 * destructor stops it first. SaveData relies on the column order set in the constructor.
 */
#include "frame_sqlmonitor.h"

#include "zef/common/datetime.h"
#include "zef/common/dialogs.h"
#include "zef/common/sysutils.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QMenu>
#include <QThread>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace zef {

const QStringList &Tframe_SQLMONITOR::OptionCaptions()
{
  // Matched to the event kinds by position: caption i labels TzefMonitorEventKind(i), so "Error"
  // at index 1 switches kind 1. The constructor indexes this list up to MonitorEventKindCount - 1
  // without a check, so a new kind needs its caption at the same place.
  static const QStringList captions{
    QStringLiteral("Live Cycle"),       QStringLiteral("Error"),           QStringLiteral("Connection Connect"),
    QStringLiteral("Connection Transact"), QStringLiteral("Connection Service"), QStringLiteral("Command Prepare"),
    QStringLiteral("Command Execute"),  QStringLiteral("Command Data In"), QStringLiteral("Command Data Out"),
    QStringLiteral("Adapt Update"),     QStringLiteral("Vendor"),          QStringLiteral("Component")};
  return captions;
}

QString &Tframe_SQLMONITOR::LastFileName()
{
  // Handed out by reference so that SaveData can store into it; starts out empty and is shared by
  // every instance of the frame.
  static QString name;
  return name;
}

Tframe_SQLMONITOR::Tframe_SQLMONITOR(QWidget *parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("frame_SQLMONITOR"));
  // The order counts: SaveData treats column 0 as the integer ID and column 1 as the time.
  Fmem.AddField(QStringLiteral("ID"), TzefFieldType::ftInteger);
  Fmem.AddField(QStringLiteral("TIME"), TzefFieldType::ftDateTime);
  Fmem.AddField(QStringLiteral("CLASSNAME"), TzefFieldType::ftString, 100);
  Fmem.AddField(QStringLiteral("OBJNAME"), TzefFieldType::ftString, 100);
  Fmem.AddField(QStringLiteral("MESSAGE"), TzefFieldType::ftMemo);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Ftoolbar = new QToolBar(QStringLiteral("SQL Monitor"), this);
  Ftoolbar->setObjectName(QStringLiteral("tb_SQLMONITOR"));
  layout->addWidget(Ftoolbar);

  // "Trace Options": a button that drops the option list down.
  auto *options = new QToolButton(Ftoolbar);
  options->setObjectName(QStringLiteral("pe_SQLMONITOROPTIONS"));
  options->setText(QStringLiteral("Trace Options"));
  options->setPopupMode(QToolButton::InstantPopup);
  auto *menu = new QMenu(options);
  Fchkl = new QListWidget(menu);
  Fchkl->setObjectName(QStringLiteral("chkl_SQLMONITOROPTIONS"));
  for (int i = 0; i < MonitorEventKindCount; ++i) {
    auto *item = new QListWidgetItem(OptionCaptions()[i], Fchkl);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Set before itemChanged is connected, so filling the list does not call OptionChanged.
    item->setCheckState(Fmcc.HasKind(TzefMonitorEventKind(i)) ? Qt::Checked : Qt::Unchecked);
  }
  auto *listAction = new QWidgetAction(menu);
  listAction->setDefaultWidget(Fchkl);
  menu->addAction(listAction);
  options->setMenu(menu);
  Ftoolbar->addWidget(options);
  connect(Fchkl, &QListWidget::itemChanged, this, &Tframe_SQLMONITOR::OptionChanged);

  Factive = new QCheckBox(QStringLiteral("Active"), Ftoolbar);
  Factive->setObjectName(QStringLiteral("chk_ACTIVE"));
  Factive->setChecked(true);
  Ftoolbar->addWidget(Factive);
  connect(Factive, &QCheckBox::toggled, this, [this](bool on) { Fmcc.SetTracing(on); });

  QAction *clear = Ftoolbar->addAction(QStringLiteral("Clear"), this, &Tframe_SQLMONITOR::ClearData);
  clear->setObjectName(QStringLiteral("a_CLEAR"));
  QAction *save = Ftoolbar->addAction(QStringLiteral("Save"), this, &Tframe_SQLMONITOR::SaveData);
  save->setObjectName(QStringLiteral("a_SAVE"));

  Ftv = new QTableView(this);
  Ftv->setObjectName(QStringLiteral("tv_SQLMONITOR"));
  Ftv->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Ftv->setWordWrap(false);
  Ftv->setSelectionBehavior(QAbstractItemView::SelectRows);
  layout->addWidget(Ftv);

  Fmem.CreateDataSet();
  // Keeps the rows in order of arrival, since AppendRow numbers them upwards.
  Fmem.SetIndexFieldNames(QStringLiteral("ID"));
  FModel = std::make_unique<TzefDataSetModel>(&Fmem);
  Ftv->setModel(FModel.get());

  // Comes last because an event may arrive as soon as tracing is on, and AppendRow needs the table
  // and the grid.
  Fmcc.OnOutput = [this](const QString &c, const QString &o, const QString &m) { TraceOutput(c, o, m); };
  Fmcc.SetTracing(true);
}

Tframe_SQLMONITOR::~Tframe_SQLMONITOR()
{
  Fmcc.SetTracing(false);
  Fmcc.OnOutput = nullptr;
  // The grid is a child widget, deleted by the QWidget base after the members are gone, so it must
  // let go of the model and table here.
  Ftv->setModel(nullptr);
  FModel.reset();
}

void Tframe_SQLMONITOR::OptionChanged(QListWidgetItem *AItem)
{
  // itemChanged reports other changes to an item as well, such as its text; the kind is then just
  // set again to its present check state.
  const int index = Fchkl->row(AItem);
  if (index >= 0 && index < MonitorEventKindCount)
    Fmcc.IncludeKind(TzefMonitorEventKind(index), AItem->checkState() == Qt::Checked);
}

void Tframe_SQLMONITOR::TraceOutput(const QString &AClassName, const QString &AObjName, const QString &AMessage)
{
  // A background connection traces in its own thread: the row is added in ours.
  if (QThread::currentThread() != thread()) {
    // The strings are captured by value because the call returns before the row is added. Queued
    // calls are dropped if the frame is destroyed first. As rows are added in one thread, FNextID
    // and the table need no lock.
    QMetaObject::invokeMethod(this, [this, AClassName, AObjName, AMessage] { AppendRow(AClassName, AObjName, AMessage); },
                              Qt::QueuedConnection);
    return;
  }
  AppendRow(AClassName, AObjName, AMessage);
}

void Tframe_SQLMONITOR::AppendRow(const QString &AClassName, const QString &AObjName, const QString &AMessage)
{
  // One repaint per row, not one per field.
  Ftv->setUpdatesEnabled(false);
  try {
    Fmem.Append();
    Fmem.FieldByName(QStringLiteral("ID")).SetValue(Variant(int32_t(FNextID++)));
    // The time the row is added; for a queued event that is later than the event itself.
    Fmem.FieldByName(QStringLiteral("TIME")).SetValue(Variant(Now()));
    // Cut to the declared field size: a 130-character name keeps its first 100 characters.
    Fmem.FieldByName(QStringLiteral("CLASSNAME")).SetValue(Variant(AClassName.left(100)));
    Fmem.FieldByName(QStringLiteral("OBJNAME")).SetValue(Variant(AObjName.left(100)));
    Fmem.FieldByName(QStringLiteral("MESSAGE")).SetValue(Variant(AMessage));
    Fmem.Post();
  } catch (...) {
    // Drops the half-filled row, so the next Append starts clean. Its ID stays used up: if row 7
    // fails, the next one is 8. Painting must be switched on again before the rethrow, or the grid
    // would stay frozen.
    if (Fmem.IsEditing())
      Fmem.Cancel();
    Ftv->setUpdatesEnabled(true);
    throw;
  }
  Ftv->setUpdatesEnabled(true);
}

void Tframe_SQLMONITOR::ClearData()
{
  if (!AskYesNo(QStringLiteral("Clear data?")))
    return;
  // FNextID is not reset, so numbering goes on: after a last row 57 the next one is 58.
  Fmem.CreateDataSet();
}

void Tframe_SQLMONITOR::SaveData()
{
  // Works on a copy, so cancelling the dialog leaves the remembered name as it was.
  QString fileName = LastFileName();
  if (!SaveFileDialog(false, fileName, QStringLiteral("*.csv"), QStringLiteral("CSV files (*.csv)|*.csv|All files (*.*)|*.*"),
                      [](QFileDialog &d) { d.setOption(QFileDialog::DontConfirmOverwrite, false); }))
    return;
  LastFileName() = fileName;
  // The table is stored as JSON whatever the extension: fields, then the rows in order.
  QJsonArray fields;
  for (int f = 0; f < Fmem.FieldCount(); ++f)
    fields.append(QJsonObject{{QStringLiteral("name"), Fmem.Fields(f).FieldName()}});
  QJsonArray rows;
  for (int r = 0; r < Fmem.RecordCount(); ++r) {
    QJsonArray row;
    for (int f = 0; f < Fmem.FieldCount(); ++f) {
      const Variant &v = Fmem.ViewValue(r, f);
      // Tested before the typed conversions, so a missing value is written as JSON null and not as
      // zero or empty text.
      if (v.IsNull() || v.IsEmpty())
        row.append(QJsonValue::Null);
      else if (f == 1)
        row.append(FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss.zzz"), v.AsDateTime()));
      else if (f == 0)
        row.append(v.AsInteger());
      else
        row.append(v.AsString());
    }
    rows.append(row);
  }
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    ZEF_RAISE(EZEFException, QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()));
  // Value i of a row belongs to entry i of "fields". QJsonObject sorts its keys, so the file holds
  // fields, rows, table in that order.
  file.write(QJsonDocument(QJsonObject{{QStringLiteral("table"), Fmem.Name},
                                       {QStringLiteral("fields"), fields},
                                       {QStringLiteral("rows"), rows}})
               .toJson());
  file.close();
  ShowMessageOK(QStringLiteral("Data saved!"));
}

} // namespace zef
