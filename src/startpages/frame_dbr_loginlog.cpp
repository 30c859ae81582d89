/*
 * Lists logins in a tree that can be grouped by a column, and exports them as CSV. Reload reads
 * the log once into FRows, with the display texts and a grouping key per column; Rebuild draws the
 * tree from those rows. Changing the grouping therefore needs no query, and the export also works
 * from FRows rather than from the tree. Reload also records the first and last login, which make
 * up the export's title and suggested file name.
 */
#include "frame_dbr_loginlog.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include "zef/common/dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSaveFile>
#include <QTreeWidget>
#include <QVBoxLayout>

Tframe_DBR_LOGINLOG::Tframe_DBR_LOGINLOG(QWidget *AOwner) : Tframe_TILEDOCKBASE(AOwner)
{
  setObjectName(QStringLiteral("frame_DBR_LOGINLOG"));
  auto *root = new QVBoxLayout(this);
  gr_LOGINLOG = new QTreeWidget(this);
  gr_LOGINLOG->setObjectName(QStringLiteral("gr_LOGINLOG"));
  // The order must match the cells filled in Reload; these labels also become the header line of
  // the export and the captions of the grouping choices.
  gr_LOGINLOG->setHeaderLabels({QStringLiteral("Felhasználó"), QStringLiteral("Cégnév"), QStringLiteral("Bejelentkezés"),
                                QStringLiteral("Kijelentkezés"), QStringLiteral("Számítógép"), QStringLiteral("Dátum"),
                                QStringLiteral("Hó"), QStringLiteral("Hét"), QStringLiteral("Idő")});
  gr_LOGINLOG->setAlternatingRowColors(true);
  cb_GROUP = new QComboBox(this);
  cb_GROUP->setObjectName(QStringLiteral("cb_GROUP"));
  // The item data holds the column number, with -1 for no grouping, since list positions differ
  // from column numbers once some columns are left out.
  cb_GROUP->addItem(QStringLiteral("Nincs"), -1);
  for (int c = 0; c < gr_LOGINLOG->columnCount(); ++c)
    if (Groupable(c))
      cb_GROUP->addItem(gr_LOGINLOG->headerItem()->text(c), c);
  cb_GROUP->setCurrentIndex(cb_GROUP->findData(FGroupColumn));
  // The activated signal comes only from a user's choice, so setting the index in SetGroupColumn
  // does not call back into it.
  connect(cb_GROUP, &QComboBox::activated, this, [this](int AIndex) { SetGroupColumn(cb_GROUP->itemData(AIndex).toInt()); });
  auto *bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("Csoportosítás:"), this));
  bar->addWidget(cb_GROUP);
  bar->addStretch(1);
  root->addLayout(bar);
  root->addWidget(gr_LOGINLOG);
  gr_LOGINLOG->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto *save = new QAction(QStringLiteral("Használati starisztika mentése fájlba."), gr_LOGINLOG);
  connect(save, &QAction::triggered, this, [this] { ExportToFile(); });
  gr_LOGINLOG->addAction(save);
  ListenTo(QStringLiteral("LOGINLOGS"));
}

// Depends on the span set by the last Reload; with no login read, both dates come out empty.
QString Tframe_DBR_LOGINLOG::ExportTitle() const
{
  const QString format = QStringLiteral("yyyy.MM.dd");
  return QStringLiteral("Használati statisztika ") + FFirst.date().toString(format) + QStringLiteral(" - ") +
         FLast.date().toString(format);
}

QString Tframe_DBR_LOGINLOG::ExportText() const
{
  // A field holding a semicolon or a quote is wrapped in quotes and its inner quotes are doubled:
  // a;"b" becomes "a;""b""".
  const auto quoted = [](QString AText) {
    if (AText.contains(u';') || AText.contains(u'"'))
      AText = u'"' + AText.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return AText;
  };
  QStringList lines{ExportTitle()};
  QStringList header;
  for (int c = 0; c < gr_LOGINLOG->columnCount(); ++c)
    header << quoted(gr_LOGINLOG->headerItem()->text(c));
  lines << header.join(u';');
  // Every login in the list's order, grouped or not.
  for (const TRow &row : FRows) {
    QStringList cells;
    for (const QString &c : row.Cells)
      cells << quoted(c);
    lines << cells.join(u';');
  }
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void Tframe_DBR_LOGINLOG::ExportToFile()
{
  QString fileName = ExportTitle() + QStringLiteral(".csv");
  // The suggested name goes in and the chosen one comes back in the same variable; cancelling
  // writes nothing.
  if (!zef::SaveFileDialog(false, fileName, QStringLiteral("csv"), QStringLiteral("CSV fájl (*.csv)")))
    return;
  // QSaveFile replaces the target only at commit, so a failed write leaves an existing file as it
  // was.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(ExportText().toUtf8()) < 0 || !file.commit())
    zef::ShowMessageOK(QStringLiteral("A fájl nem írható: %1").arg(fileName), zef::TzefDialogKind::dkError);
}

// Any negative column means no grouping. A refused column returns false and leaves the grouping
// and the tree unchanged.
bool Tframe_DBR_LOGINLOG::SetGroupColumn(int AColumn)
{
  if (AColumn >= gr_LOGINLOG->columnCount() || (AColumn >= 0 && !Groupable(AColumn)))
    return false;
  FGroupColumn = AColumn < 0 ? -1 : AColumn;
  // Keeps the box in step when the grouping is set from code.
  cb_GROUP->setCurrentIndex(cb_GROUP->findData(FGroupColumn));
  Rebuild();
  return true;
}

void Tframe_DBR_LOGINLOG::Reload()
{
  zef::TzefDataSetPtr ds =
    Data().Open(TDashBoardQueries::LoginLog(ConditionActive("CURRENT_YEAR"), ConditionActive("CURRENTANDPREV_YEAR")));
  FRows.clear();
  const QString stamp = QStringLiteral("yyyy.MM.dd. HH:mm");
  // Reset so that an empty result does not keep the span of the previous period.
  FFirst = FLast = QDateTime();
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const auto f = [&](const char *AName) -> zef::TzefField & { return ds->FieldByName(QString::fromLatin1(AName)); };
    // A row without a login time is still listed but does not affect the span. As rows come newest
    // first, the last assignment to FFirst leaves the earliest login.
    if (!f("LOGIN_TIME").IsNull()) {
      // Newest first: the first row read is the last login.
      const QDateTime login = f("LOGIN_TIME").AsDateTime().ToQDateTime();
      if (!FLast.isValid())
        FLast = login;
      FFirst = login;
    }
    // A missing duration adds 0 to the group total, while the flag lets the cell text tell it from
    // a real zero.
    const bool hasMinutes = !f("PERC").IsNull();
    TRow row;
    row.Minutes = hasMinutes ? f("PERC").AsInteger() : 0;
    row.Cells = {f("NEV").AsString(), f("CEGNEV").AsString(),
                 f("LOGIN_TIME").IsNull() ? QString() : f("LOGIN_TIME").AsDateTime().ToQDateTime().toString(stamp),
                 f("LOGOUT_TIME").IsNull() ? QString() : f("LOGOUT_TIME").AsDateTime().ToQDateTime().toString(stamp),
                 f("COMPUTER").AsString(),
                 f("DATUM").IsNull() ? QString() : f("DATUM").AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd.")),
                 f("HONAP").AsString(), f("HET").AsString(),
                 dashboard::LoginTimeText(hasMinutes, f("PERC_TXT").AsString())};
    // The display text is the key by default; the user column is then replaced by the ID and the
    // name, such as 7|Name.
    for (int c = 0; c <= colIdo; ++c)
      row.Key[c] = row.Cells[c];
    // Users of the same name are two groups.
    row.Key[colUser] = QString::number(f("USER_ID").IsNull() ? 0 : f("USER_ID").AsInteger()) + u'|' + row.Cells[colUser];
    FRows.push_back(std::move(row));
  }
  Rebuild();
}

// Groups appear in the order their first row is met, so with newest-first rows the group of the
// latest login leads. Without grouping, every row becomes a top-level item.
void Tframe_DBR_LOGINLOG::Rebuild()
{
  gr_LOGINLOG->clear();
  QHash<QString, QTreeWidgetItem *> groups;
  QHash<QString, qint64> minutes;
  QList<QTreeWidgetItem *> order;
  for (const TRow &row : FRows) {
    QTreeWidgetItem *parent = nullptr;
    if (FGroupColumn >= 0) {
      const QString key = row.Key[FGroupColumn];
      // A reference into the hash: a new key starts as null, and the assignment below stores the
      // item for later rows of the same group.
      QTreeWidgetItem *&group = groups[key];
      if (!group) {
        group = new QTreeWidgetItem(gr_LOGINLOG, {row.Cells[FGroupColumn]});
        QFont bold = group->font(0);
        bold.setBold(true);
        group->setFont(0, bold);
        order << group;
      }
      // Summed by key and not by caption, so that users sharing a name keep separate totals.
      minutes[key] += row.Minutes;
      parent = group;
    }
    if (parent)
      new QTreeWidgetItem(parent, row.Cells);
    else
      new QTreeWidgetItem(gr_LOGINLOG, row.Cells);
  }
  // Columns as wide as the rows need (measured unfolded); a group row spans them all.
  gr_LOGINLOG->expandAll();
  for (int c = 0; c < gr_LOGINLOG->columnCount(); ++c)
    gr_LOGINLOG->resizeColumnToContents(c);
  // The totals are added only after the columns were measured, so the longer group captions do not
  // widen the first column.
  for (auto it = groups.begin(); it != groups.end(); ++it) {
    it.value()->setText(0, it.value()->text(0) + QStringLiteral("   ") + dashboard::LoginGroupSummary(minutes.value(it.key())));
    it.value()->setFirstColumnSpanned(true);
  }
  gr_LOGINLOG->collapseAll();
  if (gr_LOGINLOG->topLevelItemCount() > 0)
    gr_LOGINLOG->setCurrentItem(gr_LOGINLOG->topLevelItem(0));
}
