#pragma once
// "Készletmonitor": the free and reserved stock of every product in the warehouses of the
// current site (of every site on request at the head office), kept up to date by the
// stock change events; a row jumps to its product in the product list.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QMenu;
class QAction;
namespace zef {
class TzefDatabaseController;
class TzefFiredacQuery;
class TzefGrid;
class TzefTransaction;
class TZefDBRefreshClient;
} // namespace zef

class Tfrm_KESZLETMONITOR : public QWidget
{
  Q_OBJECT
public:
  // The right of the all-sites view.
  static constexpr int OsszesTelephelyRightCode = 404;
  explicit Tfrm_KESZLETMONITOR(QWidget *AOwner = nullptr, zef::TzefDatabaseController *AController = nullptr);
  ~Tfrm_KESZLETMONITOR() override;

  // The one the main window docks (null before it is made).
  static QPointer<Tfrm_KESZLETMONITOR> &Instance();
  Q_INVOKABLE void ReOpenMonitor();
  Q_INVOKABLE void UpdateTelephelyFilter();
  // The site line of the statement: every site, or the current one.
  static QString TelephelySor(bool AOsszes, int ATelephelyID);
  // The row's hint: warehouse (with its site when every site is listed), article number,
  // product, free and reserved stock, one a line.
  QString Hint(int ADataIndex) const;
  void Frissites();
  // The product of the row in the product list, when that is the active module.
  void StepToTermek();
  // The product list is the main window's active module ("Termékhez lépés" is offered).
  bool TermekListaAktiv() const;
  // The local sort with the numeric key before each article-number part
  // ("CIKKSZAM:D" → "CIKKSZAM_COMP:D;CIKKSZAM:D").
  static QString NumerikusCikkszamRendezes(const QString &AIndex);
  // The active module's class name and its first segment's data set (by default the main
  // window's); tests put in their own.
  std::function<QString()> ActiveModuleClass;
  std::function<bool(int ATermekID)> LocateTermek;

  zef::TzefFiredacQuery *qry_Monitor() const { return FQuery.get(); }
  zef::TzefGrid *tv_MONITOR = nullptr;
  QWidget *pnl_THFilter = nullptr;
  QCheckBox *cb_THFilter = nullptr;
  QMenu *pm_MONITOR = nullptr;
  QAction *a_FRISSIT = nullptr, *a_TERMEKHEZ = nullptr;

private:
  bool Kapcsolat();
  void SetOsszes(bool AOsszes);
  zef::TzefDatabaseController *FController;
  std::unique_ptr<zef::TzefTransaction> FTr;
  std::unique_ptr<zef::TzefFiredacQuery> FQuery;
  std::unique_ptr<zef::TZefDBRefreshClient> FRefresh;
};
