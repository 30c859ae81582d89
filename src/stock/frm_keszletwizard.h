#pragma once
// "Készlet varázsló": chosen quantities of a closed delivery note's lines into one new
// document of another kind. The pages share the run's state; the moves stay in the item
// page's tables until Next writes them all in the wizard transaction.
#include "keszletwizardtetelek.h"

#include "common/ebase_wizard.h"
#include "zef/common/variant.h"

#include <QStringList>
#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QDoubleSpinBox;
class QTableWidget;
class Tdm_KESZLET;

// The state of one run, reset when the wizard starts.
struct TKeszletWizardAllapot
{
  zef::Variant Forras;   // SZALLITOLEVEL_ID of the source
  int CelTipus = 0;      // BIZONYLATTIPUS_ID of the new document
  QString Szam, Partner; // the source's number and partner
  Tdm_KESZLET *Dm = nullptr;
  TKeszletWizardTetelek Tetelek;
  zef::Variant UjBizonylat; // the document the last run made
  QString ForrasSzoveg() const;
  // The target types offered, in their order: caption and type.
  struct TCel
  {
    const char *Caption;
    int Tipus;
  };
  static const QList<TCel> &Celok();
  // The change events after a run into ACelTipus: the event the lists of that kind listen
  // to, then "SZALLITOLEVELEK" (once, when the target is a delivery note itself).
  static QStringList Esemenyek(int ACelTipus);
};
TKeszletWizardAllapot &KeszletWizardAllapot();

// Runs the wizard on ADm for the source document (0: the user picks it); true on OK.
bool ExecuteKeszletWizard(int ASzallitolevelID, Tdm_KESZLET *ADm);

class Tfrm_KESZLETWIZARD : public TEBase_WIZARD
{
  Q_OBJECT
public:
  explicit Tfrm_KESZLETWIZARD(QWidget *AOwner = nullptr);
  int FBizonylatID = 0;
  // Commits the wizard transaction when it is active (also releasing the source's row).
  void Lezaras();
  bool CloseQuery() override;
  // Messages of the pages; tests put in their own.
  static std::function<void(const QString &)> &Message();
};

class Tframe_WPKESZLETBASE : public Tframe_WIZARDBASE
{
  Q_OBJECT
public:
  explicit Tframe_WPKESZLETBASE(QWidget *AOwner = nullptr);
};

class Tframe_WPGETBIZONYLAT : public Tframe_WPKESZLETBASE
{
  Q_OBJECT
public:
  explicit Tframe_WPGETBIZONYLAT(QWidget *AOwner = nullptr);
  QString GetCaption() override { return QStringLiteral("Bizonylat választás"); }
  void LoadParams() override;
  void CanNext(bool &Accept) override;
  // The source picked (0: cancelled), its number and partner read.
  void Valaszt(int ASzallitolevelID);
  // The delivery-note picker; tests put in their own.
  static std::function<int()> &Valasztas();
  QLineEdit *be_BIZONYLAT;
};

class Tframe_WPGETBIZTYPE : public Tframe_WPKESZLETBASE
{
  Q_OBJECT
public:
  explicit Tframe_WPGETBIZTYPE(QWidget *AOwner = nullptr);
  QString GetCaption() override;
  void LoadParams() override;
  void SaveParams() override;
  QButtonGroup *rg_TIPUS;
};

class Tframe_WPGETTETELEK : public Tframe_WPKESZLETBASE
{
  Q_OBJECT
public:
  explicit Tframe_WPGETTETELEK(QWidget *AOwner = nullptr);
  QString GetCaption() override { return QStringLiteral("Tételek választása"); }
  void LoadParams() override;
  void CanNext(bool &Accept) override;
  void Mozgat();
  void MozgatMind();
  void Vissza();
  void VisszaMind();
  void Frissit();
  QTableWidget *gr_BAL, *gr_JOBB;
  QDoubleSpinBox *se_MENNYISEG;
  QPushButton *btn_JOBBRA, *btn_MINDJOBBRA, *btn_BALRA, *btn_MINDBALRA;

private:
  void BalValtozott();
};

class Tframe_WPFINISH : public Tframe_WPKESZLETBASE
{
  Q_OBJECT
public:
  explicit Tframe_WPFINISH(QWidget *AOwner = nullptr);
  QString GetCaption() override { return QStringLiteral("Művelet kész"); }
  QString GetFinishButtonCaption() override { return QStringLiteral("Befejez"); }
};
