#pragma once
// The ledger list windows: "Könyvelések" (final entries) and "Előrögzítések" (pre-recorded
// entries), one row per item group, with their day filters, deletes, postings, reversals,
// group journal change and the pre-recording status. Opened in selection mode they are
// the pickers of entries and pre-recordings. The rules are TKonyvelesListaMuveletek's.
#include "konyveleslista.h"

#include "common/frm_basedbclientsimple.h"

#include <QObject>
#include <cstdint>
#include <memory>

namespace zef {
class TzefDBRefreshManager;
}
class QCheckBox;
class QMenu;
class QToolBar;
class QToolButton;

// The data module the list framework makes for a list window: one Tdm_KONYVELES of the
// class set in Tdm_KONYVELES::NextKonyvelesClass, with its data sources.
class Tdm_KONYVELESLISTA : public QObject
{
  Q_OBJECT
public:
  explicit Tdm_KONYVELESLISTA(QObject *AOwner = nullptr);
  ~Tdm_KONYVELESLISTA() override;
  Tdm_KONYVELES &Module() const { return *FModule; }
  zef::TzefDataSource *ds_Konyvelesek = nullptr;
  zef::TzefDataSource *ds_ElorogzitesStatus = nullptr;

private:
  std::unique_ptr<Tdm_KONYVELES> FModule;
};

extern QObject *dm_KONYVELESLISTA;

class Tfrm_CUSTOMKONYVELESEK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  ~Tfrm_CUSTOMKONYVELESEK() override;
  Tdm_KONYVELES *DataModule() const;
  TKonyvelesListaMuveletek *Lista() const { return FLista.get(); }
  bool IsElorogzites() const { return FClass == TKonyvelesClass::kcElorogzites; }

  zef::TzefuiDataSegment *seg_KONYVELESEK = nullptr;
  QAction *a_GROUPDELETE = nullptr, *a_STORNO = nullptr, *a_GROUPSTORNO = nullptr, *a_KONYVELES = nullptr,
          *a_GROUPKONYVELES = nullptr, *a_GROUPCHANGENAPLO = nullptr, *a_Pontozas = nullptr, *a_DataCopy = nullptr;
  QToolBar *tb_Szures = nullptr;
  QCheckBox *chk_Torolt = nullptr; // entries list: "Törölt könyvelések"
  QToolButton *btn_Statusz = nullptr;
  QMenu *pm_Statusz = nullptr, *mi_Statusz = nullptr;

  void Loaded() override;
  // Presses a day-filter button by its name ("lb_FLT_…").
  void PressDayFilter(const QString &AButtonName);
  // Rebuilds a status menu from the status register.
  void BuildStatusMenu(QMenu *AMenu);
  void UpdateActions();

  // What the list asks through (tests put in their own before Loaded).
  std::function<bool(const QString &)> Confirm;
  std::function<bool(const QString &, QString &)> AskTorlesOka;
  std::function<bool(TKnowSelectorForm, bool, QList<int> &)> Pick;
  std::function<void(const QString &)> Message;
  std::function<bool()> YearClosed;

  // The entries list's delete dialog with its reason memo; true on Yes.
  static bool TorlesOkaDialog(const QString &AInstruction, QString &ATorlesOka);
  // The current entry in the editor in view mode (a double click on the button bar).
  void ViewCurrent();
  // Before an export the currency column stands right after the amount and is shown;
  // afterwards it is hidden again.
  void ShowCurrencyForExport(bool AOn);

protected:
  bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

  Tfrm_CUSTOMKONYVELESEK(QWidget *AOwner, TKonyvelesClass AClass);

private:
  QAction *ListAction(const char *AName, const QString &ACaption, bool AButton, std::function<void()> AOnTrigger);
  void Run(const std::function<void()> &AAction);
  void ShowDeleted(bool AOn);
  TKonyvelesClass FClass;
  std::unique_ptr<TKonyvelesListaMuveletek> FLista;
  std::uintptr_t FYearEvent = 0;
  zef::TzefDBRefreshManager *FYearEventManager = nullptr;
};

class Tfrm_KONYVELESEK : public Tfrm_CUSTOMKONYVELESEK
{
  Q_OBJECT
public:
  static constexpr int RightCode = 711;
  explicit Tfrm_KONYVELESEK(QWidget *AOwner = nullptr);
  // Opens the entries list directly on one entry in its editor; problems are shown.
  static void OpenKonyveles(int AKonyvelesID);
};

class Tfrm_ELOROGZITESEK : public Tfrm_CUSTOMKONYVELESEK
{
  Q_OBJECT
public:
  static constexpr int RightCode = 708;
  explicit Tfrm_ELOROGZITESEK(QWidget *AOwner = nullptr);
};
