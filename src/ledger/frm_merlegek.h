#pragma once
// "Beszámolók": the financial statements of the current firm and year, and the editor
// "Adatok megadás" of one statement (period, rounding, typed figures, recalculation,
// closing, printing).
#include "dm_merleg.h"
#include "merleglistakurzor.h"

#include "common/frm_basedbclientmulti.h"
#include "common/frm_ebasebuttondialog.h"
#include "registers/registerquery.h"
#include "zef/common/zefdialoglayout.h"

namespace zef {
class TZefDBRefreshClient;
class TzefDataSource;
class TzefFiredacQuery;
class TzefuiDataSegment;
} // namespace zef

class QButtonGroup;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// Fills a grid with a statement's rows: identifier, "#", the indented name (with its
// formula), the four figures; rows of level 2 and above bold.
void FillMerlegSorokGrid(QTableWidget &AGrid, const Tdm_MERLEG &ADM);

class Tfrm_MERLEGMOD : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  // ADocked: the read-only view of the list's current statement, a child of AOwner (no
  // buttons, nothing editable; the rounding selector follows the statement's KEREKITES).
  Tfrm_MERLEGMOD(Tdm_MERLEG &AModule, QWidget *AOwner = nullptr, bool ADocked = false);
  bool Docked() const { return FDocked; }

  QDateEdit *de_KEZDETE = nullptr, *de_VEGE = nullptr;
  QLineEdit *ed_MEGJEGYZES = nullptr;
  QButtonGroup *rg_KEREKITES = nullptr;
  QTableWidget *grd_SOROK = nullptr;
  QPushButton *btn_UJRASZAMOL = nullptr, *btn_LEZARAS = nullptr, *btn_NYOMTAT = nullptr;
  // Questions and messages (replaced by the tests).
  std::function<int(const QString &, zef::TzefDialogButtons)> Ask;
  std::function<void(const QString &)> Tell;

  // The version check and the first calculation (on show).
  void Prepare();
  // "Újraszámolás" and the changes of the period and rounding ask this first.
  bool AskRecalculate();
  void Recalculate();
  void DateChanged(bool AKezdete);
  void RoundingChanged(int AKerekites);
  // A typed figure (row index, text; empty: the computed one).
  void TargyevModEdited(int ARow, const QString &AText);
  void Lezaras();
  void Nyomtatas();
  void RefreshGrid();
  // The docked view shows the data module's statement as it is now (none: empty).
  void ShowCurrent();

  void done(int AResult) override;

protected:
  void showEvent(QShowEvent *AEvent) override;

private:
  void ShowError(const std::function<void()> &AProc);
  // The save and cancel questions of the window settings; false when the answer keeps
  // the editor open.
  bool ConfirmClose(int AResult);
  Tdm_MERLEG &FDM;
  bool FDocked = false;
  bool FPrepared = false, FUpdating = false;
  QDate FKezdete, FVege;
  int FKerekites = -3;
};

// The list's data module: the statements of the firm's business year (ds_MERLEGEK) and the
// rows of the current one (ds_MERLEGSOROK).
class Tdm_MERLEGLISTA : public QObject
{
  Q_OBJECT
public:
  explicit Tdm_MERLEGLISTA(QObject *AOwner = nullptr);
  ~Tdm_MERLEGLISTA() override;
  zef::TzefFiredacQuery *qry_MERLEGEK() const;
  zef::TzefFiredacQuery *qry_MERLEGSOROK() const;
  zef::TzefDataSource *ds_MERLEGEK = nullptr, *ds_MERLEGSOROK = nullptr;

private:
  std::unique_ptr<TRegisterQuery> FMerlegek, FSorok;
};

extern QObject *dm_MERLEGLISTA;

// "Beszámolók": the browse page lists the statements (search on the template's name, the
// remark as preview line), the detail page "Részletek" holds the editor docked read-only on
// the current statement.
class Tfrm_MERLEGEK : public Tfrm_EBASEDBCLIENTMULTI
{
  Q_OBJECT
public:
  explicit Tfrm_MERLEGEK(QWidget *AOwner = nullptr);
  ~Tfrm_MERLEGEK() override;
  static constexpr int RightCode = 728;
  static constexpr int CloseRightCode = 729;
  static void RegisterModules();

  zef::TzefuiDataSegment *seg_MERLEGEK = nullptr, *seg_MERLEGSOROK = nullptr;
  QAction *a_PRINT = nullptr;
  QWidget *pnl_DETAIL = nullptr; // on the detail page, holds the docked editor
  Tdm_MERLEG &DM() { return *FDM; }
  // The editor docked as the detail view of the current statement.
  Tfrm_MERLEGMOD *DockedDialog() const { return FDockDialog; }
  std::function<bool(Tfrm_MERLEGMOD &)> RunDialog;
  std::function<bool(const QString &)> Question;
  // The year the list shows (by default the main window's).
  std::function<int()> CurrentYear;

  // The focused statement (ID 0: none), the number listed, and moving the focus onto one
  // (false: not listed).
  TMerleg Current() const;
  int RowCount() const;
  bool LocateMerleg(int AID);
  void ReopenList(int AKeepID = 0);
  void Insert();
  void Edit();
  void Delete();
  void Print();
  void CurrentChanged();
  void Loaded() override;

private:
  zef::TzefFiredacQuery *SorList() const;
  // Runs the modal editor on the data module; a change event meanwhile reloads the list
  // only when the editor is gone, so the editor's statement is not read over.
  void RunEditor(bool AAutoInsert);
  std::unique_ptr<Tdm_MERLEG> FDM;
  Tfrm_MERLEGMOD *FDockDialog = nullptr; // child of pnl_DETAIL
  bool FInDialog = false;
  TMerlegListaKurzor FLista; // ShownID: the statement the rows and the docked view show
  std::unique_ptr<zef::TZefDBRefreshClient> rc_MERLEG;
};
