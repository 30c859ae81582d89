#pragma once
// "Mérleg és eredmény-kimutatás sablonok": the templates of the financial statements
// with their rows, and the editor "Sablon szerkesztése" of one template's rows.
#include "dm_merlegsablonok.h"
#include "merleglistakurzor.h"

#include "common/frm_basedbclientsimple.h"
#include "common/frm_ebasebuttondialog.h"
#include "registers/registerquery.h"

namespace zef {
class TZefDBRefreshClient;
class TzefDataSource;
class TzefFiredacQuery;
class TzefTaskDialog;
class TzefuiDataSegment;
} // namespace zef

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The rows of a template in a grid: the name indented by the distance from the highest
// level, with the formula in brackets; rows of level 2 and above bold.
QString MerlegSablonSorText(const TMerlegSablonSor &ASor, int AMaxLevel, const QString &AKepletFormat);

class Tfrm_MERLEGSABLONMOD : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  Tfrm_MERLEGSABLONMOD(Tdm_MERLEGSABLONOK &AModule, const TMerlegSablon &ASablon, QWidget *AOwner = nullptr);

  QLineEdit *ed_MEGNEV = nullptr, *ed_MEGJEGYZES = nullptr;
  QTableWidget *grd_SOROK = nullptr;
  QPushButton *btn_UJSOR = nullptr, *btn_SORTORLES = nullptr;
  // The error list of a failed formula check: by default td_HIBAK, the task dialog
  // "Hiba a képletek ellenőrzése során" with the list and "Hibalista mentése".
  std::function<void(const std::vector<TErrorInfo> &)> ShowErrors;
  zef::TzefTaskDialog *td_HIBAK = nullptr;
  // Where "Hibalista mentése" writes (false: no file chosen) and whether the written file
  // is opened; the file dialog and the question by default.
  std::function<bool(QString &AFileName)> ChooseErrorFile;
  std::function<bool(const QString &)> AskOpenFile;
  const std::vector<TErrorInfo> &Errors() const { return FErrors; }
  // "Hibalista mentése": the errors shown last into a CSV file of the user's choice.
  void SaveErrorList();
  std::function<int(const QString &)> AskDelete; // Yes, No or Yes-to-all
  std::function<void(const QString &)> ShowError;

  void NewRow();
  void DeleteRow();
  void MoveRow(bool AUp);
  void CellEdited(int ARow, int AColumn);
  void RefreshGrid(int ACurrent = -1);
  // OK: the required fields, the formula check, then the rows are stored.
  bool Store();
  void done(int AResult) override;

protected:
  void keyPressEvent(QKeyEvent *AEvent) override;

private:
  Tdm_MERLEGSABLONOK &FDM;
  TMerlegSablon FSablon;
  std::vector<TErrorInfo> FErrors;
  bool FUpdating = false;
  bool FYesToAll = false;
};

// The list's data module: the firm's and the system's templates, not deleted, by name,
// with the closed statements using each, the system mark and the highest level.
class Tdm_MERLEGSABLONLISTA : public QObject
{
  Q_OBJECT
public:
  explicit Tdm_MERLEGSABLONLISTA(QObject *AOwner = nullptr);
  ~Tdm_MERLEGSABLONLISTA() override;
  zef::TzefFiredacQuery *qry_SABLONOK() const;
  zef::TzefDataSource *ds_SABLONOK = nullptr;

private:
  std::unique_ptr<TRegisterQuery> FQuery;
};

extern QObject *dm_MERLEGSABLONLISTA;

// The list is the template picker too (TCommon_Selector, ksfMerlegSablon): the key column
// MERLEGSABLON_ID is the choice.
class Tfrm_MERLEGSABLONOK : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_MERLEGSABLONOK(QWidget *AOwner = nullptr);
  ~Tfrm_MERLEGSABLONOK() override;
  static constexpr int RightCode = 727;
  static void RegisterModules();

  zef::TzefuiDataSegment *seg_SABLONOK = nullptr;
  QTableWidget *grd_SOROK = nullptr;
  QLabel *lbl_SOROK = nullptr;
  Tdm_MERLEGSABLONOK &DM() { return *FDM; }
  std::function<bool(const QString &)> Question;
  std::function<bool(Tfrm_MERLEGSABLONMOD &)> RunDialog;

  // The focused template (ID 0: none), the number of templates listed, and moving the
  // focus onto one (false: not listed).
  TMerlegSablon Current() const;
  int RowCount() const;
  bool LocateSablon(int AID);
  void ReopenList(int AKeepID = 0);
  void CurrentChanged();
  void Copy();
  void Edit();
  void Delete();
  void Loaded() override;

private:
  std::unique_ptr<Tdm_MERLEGSABLONOK> FDM;
  std::unique_ptr<zef::TZefDBRefreshClient> rc_SABLONOK;
  TMerlegListaKurzor FLista; // ShownID: the template whose rows the pane shows
};
