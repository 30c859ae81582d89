#pragma once
// What the year-end list windows share: a read-only grid of whole rows, and the refresh
// client that reloads a window on the change events of its tables; the right of the
// windows that book final, numbered entries.
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

class QTableWidget;
class QWidget;

namespace zef {
class TZefDBRefreshClient;
}

// A grid with the headers, whole-row single selection and no row numbers.
QTableWidget *LedgerRowGrid(QWidget *AParent, const QStringList &AHeaders);
// A client on the main data module's refresh manager calling AOnRefresh on each event;
// null while there is no main data module.
std::unique_ptr<zef::TZefDBRefreshClient> LedgerRefreshClient(const QString &AName,
                                                              std::initializer_list<const char *> AEvents,
                                                              const std::function<void()> &AOnRefresh);

// The ledger right ("Könyvelés") that the windows booking final, numbered entries of open
// items (exchange differences, cash settlement, tick-off) ask on opening and on running.
constexpr int32_t LedgerKonyvelesRightCode = 711;
// Whether the user may run the function of ARightCode; when not, the rights check's
// message is shown and the answer is false.
bool LedgerRightGranted(int32_t ARightCode);
