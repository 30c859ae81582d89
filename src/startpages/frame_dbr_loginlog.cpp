#include "frame_dbr_loginlog.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include "zef/common/dialogs.h"

#include <QAction>
#include <QHeaderView>
#include <QSaveFile>
#include <QTreeWidget>
#include <QVBoxLayout>

Tframe_DBR_LOGINLOG::Tframe_DBR_LOGINLOG(QWidget *AOwner) : Tframe_TILEDOCKBASE(AOwner)
{
  setObjectName(QStringLiteral("frame_DBR_LOGINLOG"));
  auto *root = new QVBoxLayout(this);
  gr_LOGINLOG = new QTreeWidget(this);
  gr_LOGINLOG->setObjectName(QStringLiteral("gr_LOGINLOG"));
  gr_LOGINLOG->setHeaderLabels({QStringLiteral("Felhasználó"), QStringLiteral("Cégnév"), QStringLiteral("Bejelentkezés"),
                                QStringLiteral("Kijelentkezés"), QStringLiteral("Számítógép"), QStringLiteral("Dátum"),
                                QStringLiteral("Hó"), QStringLiteral("Hét"), QStringLiteral("Idő")});
  gr_LOGINLOG->setAlternatingRowColors(true);
  root->addWidget(gr_LOGINLOG);
  gr_LOGINLOG->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto *save = new QAction(QStringLiteral("Használati starisztika mentése fájlba."), gr_LOGINLOG);
  connect(save, &QAction::triggered, this, [this] { ExportToFile(); });
  gr_LOGINLOG->addAction(save);
  ListenTo(QStringLiteral("LOGINLOGS"));
}

QString Tframe_DBR_LOGINLOG::ExportTitle() const
{
  const QString format = QStringLiteral("yyyy.MM.dd");
  return QStringLiteral("Használati statisztika ") + FFirst.date().toString(format) + QStringLiteral(" - ") +
         FLast.date().toString(format);
}

QString Tframe_DBR_LOGINLOG::ExportText() const
{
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
  for (int g = 0; g < gr_LOGINLOG->topLevelItemCount(); ++g) {
    QTreeWidgetItem *group = gr_LOGINLOG->topLevelItem(g);
    for (int r = 0; r < group->childCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < gr_LOGINLOG->columnCount(); ++c)
        cells << quoted(group->child(r)->text(c));
      lines << cells.join(u';');
    }
  }
  return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void Tframe_DBR_LOGINLOG::ExportToFile()
{
  QString fileName = ExportTitle() + QStringLiteral(".csv");
  if (!zef::SaveFileDialog(false, fileName, QStringLiteral("csv"), QStringLiteral("CSV fájl (*.csv)")))
    return;
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(ExportText().toUtf8()) < 0 || !file.commit())
    zef::ShowMessageOK(QStringLiteral("A fájl nem írható: %1").arg(fileName), zef::TzefDialogKind::dkError);
}

void Tframe_DBR_LOGINLOG::Reload()
{
  zef::TzefDataSetPtr ds =
    Data().Open(TDashBoardQueries::LoginLog(ConditionActive("CURRENT_YEAR"), ConditionActive("CURRENTANDPREV_YEAR")));
  gr_LOGINLOG->clear();
  QHash<int, QTreeWidgetItem *> groups;
  QHash<int, qint64> minutes;
  const QString stamp = QStringLiteral("yyyy.MM.dd. HH:mm");
  FFirst = FLast = QDateTime();
  for (ds->First(); !ds->Eof(); ds->Next()) {
    const auto f = [&](const char *AName) -> zef::TzefField & { return ds->FieldByName(QString::fromLatin1(AName)); };
    const int user = f("USER_ID").IsNull() ? 0 : f("USER_ID").AsInteger();
    QTreeWidgetItem *&group = groups[user];
    if (!group) {
      group = new QTreeWidgetItem(gr_LOGINLOG, {f("NEV").AsString()});
      QFont bold = group->font(0);
      bold.setBold(true);
      group->setFont(0, bold);
    }
    if (!f("LOGIN_TIME").IsNull()) {
      // Newest first: the first row read is the last login.
      const QDateTime login = f("LOGIN_TIME").AsDateTime().ToQDateTime();
      if (!FLast.isValid())
        FLast = login;
      FFirst = login;
    }
    const bool hasMinutes = !f("PERC").IsNull();
    if (hasMinutes)
      minutes[user] += f("PERC").AsInteger();
    new QTreeWidgetItem(
      group, {f("NEV").AsString(), f("CEGNEV").AsString(),
              f("LOGIN_TIME").IsNull() ? QString() : f("LOGIN_TIME").AsDateTime().ToQDateTime().toString(stamp),
              f("LOGOUT_TIME").IsNull() ? QString() : f("LOGOUT_TIME").AsDateTime().ToQDateTime().toString(stamp),
              f("COMPUTER").AsString(),
              f("DATUM").IsNull() ? QString() : f("DATUM").AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd.")),
              f("HONAP").AsString(), f("HET").AsString(),
              dashboard::LoginTimeText(hasMinutes, f("PERC_TXT").AsString())});
  }
  // Columns as wide as the rows need (measured unfolded); a group row spans them all.
  gr_LOGINLOG->expandAll();
  for (int c = 0; c < gr_LOGINLOG->columnCount(); ++c)
    gr_LOGINLOG->resizeColumnToContents(c);
  for (auto it = groups.begin(); it != groups.end(); ++it) {
    it.value()->setText(0, it.value()->text(0) + QStringLiteral("   ") + dashboard::LoginGroupSummary(minutes.value(it.key())));
    it.value()->setFirstColumnSpanned(true);
  }
  gr_LOGINLOG->collapseAll();
}
