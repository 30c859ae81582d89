#pragma once
// "Befektetett eszközök": the record dialog of one fixed asset — its main data, acquisition
// and investments, supplementary data, accounts and collection codes, accessories, and the
// depreciation definitions and plans under both laws. Everything lives in the asset module;
// the rules of what may change when are TBefeszkEszkozModRules'.
#include "assets/befeszkeszkozmodrules.h"

#include "common/common_selector.h"
#include "common/frm_ebasedialog.h"

#include <array>
#include <functional>
#include <map>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

class Tfrm_BefeszkEszkozMod : public Tfrm_EBASEDIALOG
{
  Q_OBJECT
public:
  explicit Tfrm_BefeszkEszkozMod(QWidget *AOwner = nullptr);
  static void RegisterModule();
  // The asset module holds the asset (new or opened); AView: read only.
  void Init(Tdm_BefeszkEszkoz *ADM, bool AView);
  Tdm_BefeszkEszkoz *DataModule() const { return FDM; }

  // "Rögzít": the asset saved with its details; false (the failure shown) keeps the dialog.
  bool PostData();
  void UpdateReadOnlyState();
  void UpdateBasePenznemReadOnly();
  void UpdateEcsControls();
  // The activation: the date asked, checked, set (saved with the asset).
  void btn_AktivalasClick();
  // The plan of the shown law (both while the laws are alike).
  void btn_TervezesClick();
  int GetTorveny() const;
  // Investments and accessories: AKind 0 investments, 1 accessories.
  void ErtekUj(int AKind);
  void ErtekModosit(int AKind);
  void ErtekTorol(int AKind);

  // How the dialog meets the user; tests answer.
  std::function<std::optional<QDate>(const QDate &AMin)> AskAktivalasDate;
  std::function<bool(const QString &)> Ask;
  std::function<void(const QString &)> ShowError;
  std::function<int(QDialog *)> RunDialog;
  // The record pickers of the combos' buttons (the program's by default; tests give
  // their own): the kind and the value to start on, which receives the choice.
  std::function<bool(TKnowSelectorForm AForm, zef::Variant &AValue)> PickRecord;
  std::function<bool(int ATipus, zef::Variant &AValue)> PickGyujtokod;
  // The chart-of-accounts picker of a business year, starting on AValue.
  std::function<bool(int AUzletiEvID, QString &AValue)> PickFokonyviszam;

  // Header.
  QLineEdit *edt_Megnevezes, *edt_MegnevezesIdegen, *edt_Mennyiseg, *edt_LeltariPrefix;
  QLabel *lb_LeltariPostfix, *lb_Aktivalas, *lb_AktivalvaDatum;
  QComboBox *lcb_Meegyseg, *lcb_Tipus, *lcb_Csoport;
  QRadioButton *rb_Egyedi, *rb_Csoportos;
  QCheckBox *cbx_Athozott;
  QPushButton *btn_Aktivalas;
  QTabWidget *pc_Main;
  // Acquisition and investments.
  QDateEdit *de_BeszerzesDatuma;
  QComboBox *lcb_BeszerzesPenznem, *lcb_BasePenznem, *lcb_Bekerules, *lcb_Szallito, *lcb_Kivitelezo;
  QLineEdit *edt_BeszerzesErtek, *edt_Arfolyam;
  QComboBox *cb_Bizonylatszam; // over the document numbers of the firm's final entries
  QLabel *lb_Deviza, *lb_KonyvErtek, *lb_BeruhazasErtek, *lb_BekerulesErtek, *lb_Egysegar;
  QTableWidget *tv_Beruhazas, *tv_Tartozek, *tv_Fksz;
  QPushButton *btn_BeruhazasUj, *btn_BeruhazasModosit, *btn_BeruhazasTorol;
  QPushButton *btn_TartozekUj, *btn_TartozekModosit, *btn_TartozekTorol;
  // Supplementary data.
  QComboBox *lcb_Besorolasirend = nullptr;
  QComboBox *lcb_Hely, *lcb_UzletiEv, *lcb_Munkaszam, *lcb_Koltseghely, *lcb_Koltsegviselo;
  QToolButton *btn_FkszFrissit;
  QToolButton *btn_FkszValaszt; // the chart picker of the focused account cell
  QPlainTextEdit *mem_Megjegyzes;
  QCheckBox *cbx_Kisvallalkozo;
  QLineEdit *edt_Gepora, *edt_Vonalkod, *edt_GyartasiEv, *edt_GyartasiSzam;
  QLabel *img_Kep;
  // Depreciation definitions, by law (0 corporate tax, 1 accounting).
  struct TEcsPage
  {
    QWidget *Page = nullptr;
    QComboBox *lcb_Modszer = nullptr, *lcb_Gyakorisag = nullptr, *lcb_FejlTart = nullptr;
    QDateEdit *de_Kezdet = nullptr, *de_Vege = nullptr, *de_Athozott = nullptr;
    QCheckBox *cbx_Igazitas = nullptr;
    QButtonGroup *rg_Tipus = nullptr;
    std::array<QRadioButton *, 5> rb_Tipus{};
    QLineEdit *edt_Evek = nullptr, *edt_Osszeg = nullptr, *edt_Szazalek = nullptr, *edt_Gepora = nullptr;
    QLineEdit *edt_AthozottErtek = nullptr, *edt_Maradvany = nullptr, *edt_FejlTartErtek = nullptr;
    QLabel *lb_Athozott = nullptr, *lb_AthozottErtek = nullptr;
    QPushButton *btn_Tervezes = nullptr;
    QTableWidget *tv_Terv = nullptr;
  };
  std::array<TEcsPage, 2> Ecs;
  QTabWidget *pc_Ecs;
  QCheckBox *cbx_AzonosTorvenyek;
  QLabel *lb_CsakAktivalasUtan;
  QPushButton *btn_OK, *btn_CANCEL;

private:
  void BuildHeader(QWidget *AParent, class QGridLayout *AGrid);
  QWidget *BuildBeszerzes();
  QWidget *BuildKiegeszito();
  QWidget *BuildFksz();
  QWidget *BuildTartozek();
  QWidget *BuildEcs();
  void BuildEcsPage(int ATorveny);
  void ShowEszkoz();
  void ShowErtekek();
  void ShowErtekList(int AKind);
  void ShowEcs(int ATorveny);
  void ShowTerv(int ATorveny);
  void ShowFksz();
  void ReadFksz();
  void CurrencyRule(bool AAcq, bool ABase);
  void EcsChanged(int ATorveny, int AWhat);
  void EcsValueChanged(int ATorveny, QWidget *AEditor);
  void TervCellChanged(int ATorveny, int ARow, int AColumn);
  void Guard(const std::function<void()> &AProc);
  void AddPickerButtons();
  void SelectFksz();
  void PickInto(QComboBox *ACombo, const std::function<bool(zef::Variant &)> &APick);
  std::map<QComboBox *, std::function<void()>> FFill;

  Tdm_BefeszkEszkoz *FDM = nullptr;
  bool FView = false;
  bool FEditExisting = false;
  bool FUpdating = false;
  bool FFieldChange = false; // a definition copy between the laws runs
  int FBeszTizedes = 2;
};
