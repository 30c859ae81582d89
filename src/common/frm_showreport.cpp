/*
 * Presents a processing log in a grid and copies its rows to the clipboard as tab-separated text.
 * SetLogData must run before the window is useful: it binds the data set to both FSource and the
 * grid, builds the columns and adds the copy actions. LogText later walks the same data set
 * through FSource, so the log has to stay open for as long as copying is wanted. Both passes over
 * the rows move the data set's cursor and put it back afterwards.
 */
#include "frm_showreport.h"

#include "commonlog.h"

#include "zef/common/modalresults.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>

using namespace zef;

namespace {
// A row without a status counts as unsuccessful, as does one whose status value is below
// lsProcessed.
bool Unsuccessful(const TzefDataSet &ADataSet)
{
  const Variant status = ADataSet.FieldByName(QStringLiteral("STATUS")).Value();
  return status.IsNull() || status.IsEmpty() || status.AsInteger() < int(TLogStatus::lsProcessed);
}
} // namespace

TFrm_ShowReport::TFrm_ShowReport(QWidget *AOwner) : Tfrm_BASEDBCLIENTSIMPLE(AOwner), a_COPYFAILED(nullptr)
{
  setMinimumSize(400, 300);
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  a_CLOSE = new QAction(QStringLiteral("Bezár"), this);
  a_CLOSE->setObjectName(QStringLiteral("a_CLOSE"));
  a_CLOSE->setShortcut(QKeySequence(Qt::Key_Escape));
  connect(a_CLOSE, &QAction::triggered, this, [this] { done(mrClose); });
  btn_CANCEL->setDefaultAction(a_CLOSE); // freed from the Cancel action
  addAction(a_CLOSE);
  a_COPYALL = new QAction(QStringLiteral("Vágólapra mind"), this);
  a_COPYALL->setObjectName(QStringLiteral("a_COPYALL"));
  // The number matches the tag LogText expects: 1 takes all rows, 2 only the unsuccessful ones.
  a_COPYALL->setData(1);
  connect(a_COPYALL, &QAction::triggered, this, [this] { CopyToClipboard(1); });
  pm_Copy = new QMenu(this);
  pm_Copy->setObjectName(QStringLiteral("pm_Copy"));
  gr_DBCLIENT->PopupMenu = pm_Copy;
  gr_DBCLIENT->LocalSortOnly = true;
}

// Call it once per window: each call adds another data segment and another set of copy buttons.
// Labels and visibility are set on the fields before AddFieldColumns, because the columns are made
// from the fields.
void TFrm_ShowReport::SetLogData(const QString &ACaption, TzefDataSet *ALogData)
{
  ALogData->SetIndexFieldNames(QStringLiteral("STATUS"));
  ALogData->First();
  FSource.SetDataSet(ALogData);
  gr_DBCLIENT->SetDataSet(ALogData);
  gr_DBCLIENT->ClearColumns();
  // The log's captions; its keys and status code are the program's, not the reader's.
  const std::pair<const char *, const char *> captions[] = {
      {"ROW_ID", "#."}, {"UNIQUE_ID", "Azonosító"}, {"STATUS_TEXT", "Státusz"}, {"INFO", "Információ"}};
  for (const auto &[name, caption] : captions)
    if (TzefField *f = ALogData->FindField(QString::fromLatin1(name)))
      f->SetDisplayLabel(QString::fromUtf8(caption));
  for (const char *hidden : {"ID", "STATUS"})
    if (TzefField *f = ALogData->FindField(QString::fromLatin1(hidden)))
      f->Visible = false;
  gr_DBCLIENT->AddFieldColumns();
  QHeaderView *header = gr_DBCLIENT->View()->horizontalHeader();
  header->resizeSections(QHeaderView::ResizeToContents);
  header->setStretchLastSection(true);

  TzefuiDBClientProperties *p = DBProperties();
  TzefuiDataSegment *segment = p->DataSegments().Add();
  segment->Name = QStringLiteral("ds_LOG");
  segment->SetDataSource(&FSource);
  segment->SetGrid(gr_DBCLIENT);
  p->DataSegments().SetActiveDataSegment(segment);
  dbs_DBCLIENTItem->setVisible(false);

  setWindowTitle(ACaption + QStringLiteral(" - feldolgozott tételek"));

  // One unsuccessful row is enough to offer the second copy action, so the scan stops at the first
  // one found.
  bool anyFailed = false;
  const int current = ALogData->RecNo();
  for (ALogData->First(); !ALogData->Eof() && !anyFailed; ALogData->Next())
    anyFailed = Unsuccessful(*ALogData);
  ALogData->SetRecNo(current);
  pm_Copy->addAction(a_COPYALL);
  AddLeftButton(a_COPYALL)->setFixedWidth(125);
  if (anyFailed) {
    a_COPYFAILED = new QAction(QStringLiteral("Vágólapra, csak ami nem sikeres"), this);
    a_COPYFAILED->setObjectName(QStringLiteral("a_COPYFAILED"));
    a_COPYFAILED->setData(2);
    connect(a_COPYFAILED, &QAction::triggered, this, [this] { CopyToClipboard(2); });
    pm_Copy->addAction(a_COPYFAILED);
    AddLeftButton(a_COPYFAILED)->setFixedWidth(195);
  }
  UpdateButtons();
}

// The base class decides on button visibility first; the close button and the panels holding it
// are then shown regardless, so the order of these calls matters.
void TFrm_ShowReport::UpdateButtons()
{
  Tfrm_BASEDBCLIENTSIMPLE::UpdateButtons();
  btn_CANCEL->setVisible(true);
  fp_ButtonRight->setVisible(true);
  pnl_ButtonBase->setVisible(true);
}

// Example: a row with A12, Done and an empty INFO gives "A12", tab, "Done", tab and a line break.
// With no data set, or a closed one, the result is empty.
QString TFrm_ShowReport::LogText(int ATag) const
{
  TzefDataSet *ds = FSource.DataSet();
  if (!ds || !ds->Active())
    return QString();
  QString text;
  // Keeps the grid from following the cursor through the rows. Each exit below must restore the
  // record and enable the controls again, which is why the exception path repeats both steps.
  ds->DisableControls();
  const int current = ds->RecNo();
  try {
    for (ds->First(); !ds->Eof(); ds->Next()) {
      if (ATag == 2 && !Unsuccessful(*ds))
        continue;
      text += ds->FieldByName(QStringLiteral("UNIQUE_ID")).AsString() + u'\t' +
              ds->FieldByName(QStringLiteral("STATUS_TEXT")).AsString() + u'\t' +
              ds->FieldByName(QStringLiteral("INFO")).AsString() + QStringLiteral("\r\n");
    }
  } catch (...) {
    ds->SetRecNo(current);
    ds->EnableControls();
    throw;
  }
  ds->SetRecNo(current);
  ds->EnableControls();
  return text;
}

void TFrm_ShowReport::CopyToClipboard(int ATag)
{
  try {
    // LogText finishes before setText is called, so an exception while reading rows comes before
    // the clipboard is touched.
    QApplication::clipboard()->setText(LogText(ATag));
  } catch (...) {
    // A copy that fails leaves the clipboard as it was.
  }
}
