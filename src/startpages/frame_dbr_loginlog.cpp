#include "frame_dbr_loginlog.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QHeaderView>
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
  ListenTo(QStringLiteral("LOGINLOGS"));
}

void Tframe_DBR_LOGINLOG::Reload()
{
  const auto flag = [this](const char *AName) {
    for (zef::TzefSQLCommonParams *p = Params().MasterParams(); p; p = p->MasterParams())
      if (const zef::TzefSQLParam *param = p->Parameters().GetitemByname(QString::fromLatin1(AName)))
        return param->ConditionActive();
    return false;
  };
  zef::TzefDataSetPtr ds = Data().Open(TDashBoardQueries::LoginLog(flag("CURRENT_YEAR"), flag("CURRENTANDPREV_YEAR")));
  gr_LOGINLOG->clear();
  QHash<int, QTreeWidgetItem *> groups;
  QHash<int, qint64> minutes;
  const QString stamp = QStringLiteral("yyyy.MM.dd. HH:mm");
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
