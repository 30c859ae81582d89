#pragma once
// "Automatikus zárás": the closing runs of the current year with their entries, and the
// dialog "Zárás, nyitás" that starts a run.
#include "dm_zaras.h"

#include "common/frm_basedbclientsimple.h"
#include "common/frm_ebasebuttondialog.h"
#include "registers/registerquery.h"

namespace zef {
class TZefDBRefreshClient;
class TzefDataSource;
class TzefFiredacQuery;
class TzefuiDataSegment;
}

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;

class Tfrm_ZarasMod : public Tfrm_EBASEBUTTONDIALOG
{
  Q_OBJECT
public:
  Tfrm_ZarasMod(Tdm_Zaras &AModule, QWidget *AOwner = nullptr);

  QComboBox *lcb_UzletiEv = nullptr;
  QRadioButton *rb_TeljesEv = nullptr, *rb_Idoszak = nullptr;
  QDateEdit *de_Datumtol = nullptr, *de_Datumig = nullptr, *de_KonyvDatum = nullptr;
  QCheckBox *cb_Osszevezetes = nullptr, *cb_EredmenySzamlak = nullptr, *cb_AdozottEredmeny = nullptr,
            *cb_Zaras = nullptr, *cb_Nyitas = nullptr;
  std::function<void(const QString &)> ShowError;
  QDate Today = QDate::currentDate();

  void ChooseYear(int AIndex);
  void ChooseTeljesEv();
  void ChooseIdoszak();
  void SetControls();
  TZarasMuveletek Muveletek() const;
  // "Rögzít": the run; true (and the dialog closes with OK) only when it succeeded.
  bool Rogzit();

  void done(int AResult) override;

private:
  const TZarasUzletiEv *Year() const;
  Tdm_Zaras &FDM;
  std::vector<TZarasUzletiEv> FYears;
  bool FUpdating = false;
};

// The list's data module: the firm's closing runs of one business year (FK_ZARAS), with the
// five entries' document numbers.
class Tdm_ZarasLista : public QObject
{
  Q_OBJECT
public:
  explicit Tdm_ZarasLista(QObject *AOwner = nullptr);
  ~Tdm_ZarasLista() override;
  zef::TzefFiredacQuery *qry_FkZaras() const;
  zef::TzefDataSource *ds_FkZaras = nullptr;

private:
  std::unique_ptr<TRegisterQuery> FQuery;
};

extern QObject *dm_ZarasLista;

class Tfrm_Zaras : public Tfrm_EBASEDBCLIENTSIMPLE
{
  Q_OBJECT
public:
  explicit Tfrm_Zaras(QWidget *AOwner = nullptr);
  ~Tfrm_Zaras() override;
  static void RegisterModules();

  zef::TzefuiDataSegment *seg_ZARAS = nullptr;
  Tdm_Zaras &DM() { return *FDM; }
  void ReopenList();
  void Insert();
  void Delete();
  // The document-number columns ("Összevezetés" … "Mérleg nyitás") and the entry a cell of
  // a row holds (0: none, or not such a column).
  int KonyvelesAt(int ADataIndex, int AColumn) const;
  // A click on a document-number cell: the entry opens in the entries list.
  void CellClicked(int ADataIndex, int AColumn);
  // Opens the entries list on one entry in its editor (a click on a document number).
  static std::function<void(int AKonyvelesID)> OpenKonyveles;
  std::function<bool(const QString &)> Question;
  // The delete question, naming the focused run by its kind and dates.
  QString DeleteQuestion() const;
  int UzletievID = 0;
  // Test seam: answers the dialog in place of the user (false: cancelled).
  std::function<bool(Tfrm_ZarasMod &)> RunDialog;

  void Loaded() override;

private:
  zef::TzefFiredacQuery *List() const;
  int ZarasID() const;

  std::unique_ptr<Tdm_Zaras> FDM;
  std::unique_ptr<zef::TZefDBRefreshClient> rc_ZARAS; // reloads the list on "FK_ZARAS"
};
