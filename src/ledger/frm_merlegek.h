#pragma once
// "Beszámolók": the financial statements of the current firm and year, and the editor
// "Adatok megadás" of one statement (period, rounding, typed figures, recalculation,
// closing, printing).
#include "dm_merleg.h"

#include "common/frm_ebasebuttondialog.h"
#include "zef/common/zefdialoglayout.h"
#include "zef/ui/zefui_frm_base.h"

namespace zef {
class TZefDBRefreshClient;
}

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
  Tfrm_MERLEGMOD(Tdm_MERLEG &AModule, QWidget *AOwner = nullptr);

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

  void done(int AResult) override;

protected:
  void showEvent(QShowEvent *AEvent) override;

private:
  void ShowError(const std::function<void()> &AProc);
  Tdm_MERLEG &FDM;
  bool FPrepared = false, FUpdating = false;
  QDate FKezdete, FVege;
  int FKerekites = -3;
};

class Tfrm_MERLEGEK : public zef::Tzefui_frm_BASE
{
  Q_OBJECT
public:
  explicit Tfrm_MERLEGEK(QWidget *AOwner = nullptr);
  ~Tfrm_MERLEGEK() override;
  static constexpr int RightCode = 728;
  static constexpr int CloseRightCode = 729;

  QTableWidget *grd_MERLEGEK = nullptr, *grd_SOROK = nullptr;
  QPushButton *btn_Insert = nullptr, *btn_Edit = nullptr, *btn_Delete = nullptr, *btn_Print = nullptr;
  Tdm_MERLEG &DM() { return *FDM; }
  const std::vector<TMerleg> &Rows() const { return FRows; }
  // Picks a template (0: none chosen); replaced by the tests.
  std::function<int(const std::vector<std::pair<int, QString>> &)> PickSablon;
  std::function<bool(Tfrm_MERLEGMOD &)> RunDialog;
  std::function<bool(const QString &)> Question;
  // The year the list shows (by default the main window's).
  std::function<int()> CurrentYear;

  void ReopenList();
  void Insert();
  void Edit();
  void Delete();
  void Print();
  void CurrentChanged();
  void Loaded() override;

private:
  const TMerleg *Current() const;
  std::unique_ptr<Tdm_MERLEG> FDM;
  std::unique_ptr<zef::TZefDBRefreshClient> rc_MERLEG;
  std::vector<TMerleg> FRows;
};
