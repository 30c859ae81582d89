/*
 * Helpers for the ledger's windows: one builds a grid, one subscribes a window to change events,
 * and one answers a rights question and tells the user when the answer is no. They keep no state
 * of their own; the grid belongs to its parent widget, the refresh client to the caller.
 */
#include "ledgerwindowutils.h"

#include "shell/dm_main.h"
#include "shell/userrights.h"

#include "zef/common/dialogs.h"

#include "zef/database/zefdbrefreshclient.h"
#include "zef/database/zefdbrefreshmanager.h"
#include "zef/common/exceptiontext.h"

#include <QHeaderView>
#include <QTableWidget>

QTableWidget *LedgerRowGrid(QWidget *AParent, const QStringList &AHeaders)
{
  auto *g = new QTableWidget(AParent);
  g->setColumnCount(int(AHeaders.size()));
  g->setHorizontalHeaderLabels(AHeaders);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->verticalHeader()->setVisible(false);
  return g;
}

std::unique_ptr<zef::TZefDBRefreshClient> LedgerRefreshClient(const QString &AName,
                                                              std::initializer_list<const char *> AEvents,
                                                              const std::function<void()> &AOnRefresh)
{
  // Callers must expect null here; the window then simply gets no automatic refresh.
  if (!dm_MAIN)
    return nullptr;
  auto client = std::make_unique<zef::TZefDBRefreshClient>(&dm_MAIN->rm_MAIN());
  client->Name = AName;
  for (const char *name : AEvents) {
    zef::TzefRefreshCollectionItem &item = client->RefreshCollection().Add();
    item.EventName = QString::fromLatin1(name);
    // The callback is copied into each item, so the caller's function object may go, but whatever
    // it captures must live as long as the client.
    item.OnRefresh = [AOnRefresh](zef::TzefRefreshCollectionItem &) { AOnRefresh(); };
  }
  // Called only once the name and the events are set.
  client->Loaded();
  return client;
}

bool LedgerRightGranted(int32_t ARightCode)
{
  if (UserRights().UserRightEnabled(ARightCode, TUserRights::rmExecute))
    return true;
  try {
    // The first test gives no reason for a refusal, so the check is repeated in its raising form
    // just to get the message to show. The answer stays false even if this call raises nothing.
    UserRights().CheckUserRight(ARightCode, TUserRights::rmExecute);
  } catch (const zef::Exception &e) {
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
  }
  return false;
}
