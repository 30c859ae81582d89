/*
 * Collects one value-changing transaction for an asset and passes it to TBefeszkNewMuveletLogic.
 * Init must run before the dialog is used, because it sets the data module that the queries, Adat
 * and Ok dereference. From then on the chosen kind and the accounting-law box drive KindRule,
 * while the posting box and the business year drive the journal controls. Ok reads the controls
 * through Adat into a plain record and closes the dialog only when the logic's Execute returns
 * true.
 */
#include "frm_befeszknewmuvelet.h"

#include "befeszkwidgets.h"
#include "shell/shellsql.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefuimodules.h"
#include "zef/common/exceptiontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

Tfrm_BefeszkNewMuvelet::Tfrm_BefeszkNewMuvelet(QWidget *AOwner) : Tfrm_EBASEDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_BefeszkNewMuvelet"));
  setWindowTitle(QStringLiteral("Új értékváltozási művelet"));
  // Ok hands these three callbacks to the logic, so replacing them redirects the logic's messages
  // and questions as well.
  ShowError = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkError); };
  ShowWarning = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkWarning); };
  Ask = [](const QString &AText) { return zef::AskYesNo(AText); };

  auto *form = new QFormLayout;
  auto *laws = new QHBoxLayout;
  cbx_Tarsasagi = new QCheckBox(QStringLiteral("Társasági adó (TAO)"), this);
  cbx_Tarsasagi->setObjectName(QStringLiteral("cbx_Tarsasagi"));
  cbx_Szamviteli = new QCheckBox(QStringLiteral("Számviteli (SZT)"), this);
  cbx_Szamviteli->setObjectName(QStringLiteral("cbx_Szamviteli"));
  laws->addWidget(cbx_Tarsasagi);
  laws->addWidget(cbx_Szamviteli);
  form->addRow(QStringLiteral("Típus:"), laws);
  lcb_Tranzakcio = new QComboBox(this);
  lcb_Tranzakcio->setObjectName(QStringLiteral("lcb_Tranzakcio"));
  lcb_Tranzakcio->setMaxVisibleItems(16);
  form->addRow(QStringLiteral("Művelet:"), lcb_Tranzakcio);
  de_Datum = new QDateEdit(this);
  de_Datum->setObjectName(QStringLiteral("de_Datum"));
  de_Datum->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  de_Datum->setCalendarPopup(true);
  form->addRow(QStringLiteral("Dátum:"), de_Datum);

  pnlErtek = new QWidget(this);
  pnlErtek->setObjectName(QStringLiteral("pnlErtek"));
  auto *ertek = new QHBoxLayout(pnlErtek);
  ertek->setContentsMargins(0, 0, 0, 0);
  lb_Ertek = new QLabel(QStringLiteral("Összeg:"), pnlErtek);
  edt_Ertek = new QLineEdit(pnlErtek);
  edt_Ertek->setObjectName(QStringLiteral("edt_Ertek"));
  edt_Ertek->setAlignment(Qt::AlignRight);
  // A change of the depreciation rate is a percentage of two decimals; the rest book amounts.
  BefeszkAmountEditor(edt_Ertek, [this] {
    // Decided inside the lambda because the kind can change at any time and the data module is
    // still null until Init; two decimals apply in that gap.
    return lcb_Tranzakcio->currentData().toInt() == ecrEcsKulcsValt || !FDMBefeszkoz
               ? 2
               : FDMBefeszkoz->Eszkoz.Ertek.BaseTizedes;
  });
  ertek->addWidget(lb_Ertek);
  ertek->addWidget(edt_Ertek);
  form->addRow(pnlErtek);

  pnlFutamIdo = new QWidget(this);
  pnlFutamIdo->setObjectName(QStringLiteral("pnlFutamIdo"));
  auto *futam = new QHBoxLayout(pnlFutamIdo);
  futam->setContentsMargins(0, 0, 0, 0);
  futam->addWidget(new QLabel(QStringLiteral("Kifutási idő:"), pnlFutamIdo));
  rg_FutamIdoMarad = new QRadioButton(QStringLiteral("Ne változzon"), pnlFutamIdo);
  rg_FutamIdoMarad->setObjectName(QStringLiteral("rg_FutamIdoMarad"));
  rg_FutamIdoValtoz = new QRadioButton(QStringLiteral("Változhat"), pnlFutamIdo);
  rg_FutamIdoValtoz->setObjectName(QStringLiteral("rg_FutamIdoValtoz"));
  futam->addWidget(rg_FutamIdoMarad);
  futam->addWidget(rg_FutamIdoValtoz);
  form->addRow(pnlFutamIdo);

  mem_Megjegyzes = new QPlainTextEdit(this);
  mem_Megjegyzes->setObjectName(QStringLiteral("mem_Megjegyzes"));
  mem_Megjegyzes->setTabChangesFocus(true);
  form->addRow(QStringLiteral("Megjegyzés:"), mem_Megjegyzes);

  cbx_Feladas = new QCheckBox(QStringLiteral("Feladás főkönyvbe"), this);
  cbx_Feladas->setObjectName(QStringLiteral("cbx_Feladas"));
  form->addRow(cbx_Feladas);
  lcb_UzletiEv = new QComboBox(this);
  lcb_UzletiEv->setObjectName(QStringLiteral("lcb_UzletiEv"));
  form->addRow(QStringLiteral("Üzleti év:"), lcb_UzletiEv);
  lcb_Naplo = new QComboBox(this);
  lcb_Naplo->setObjectName(QStringLiteral("lcb_Naplo"));
  form->addRow(QStringLiteral("Napló:"), lcb_Naplo);
  edt_Bizonylatszam = new QLineEdit(this);
  edt_Bizonylatszam->setObjectName(QStringLiteral("edt_Bizonylatszam"));
  edt_Bizonylatszam->setMaxLength(30);
  form->addRow(QStringLiteral("Bizonylatszám:"), edt_Bizonylatszam);
  cbx_Elonezet = new QCheckBox(QStringLiteral("Előnézet mutatása"), this);
  cbx_Elonezet->setObjectName(QStringLiteral("cbx_Elonezet"));
  // Ticked but hidden, so Adat reports Elonezet as true unless code unticks it.
  cbx_Elonezet->setChecked(true);
  cbx_Elonezet->hide();

  btn_OK = new QPushButton(QStringLiteral("Rendben"), this);
  btn_OK->setObjectName(QStringLiteral("btn_OK"));
  btn_CANCEL = new QPushButton(QStringLiteral("Mégsem"), this);
  btn_CANCEL->setObjectName(QStringLiteral("btn_CANCEL"));
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btn_OK);
  buttons->addWidget(btn_CANCEL);
  auto *root = new QVBoxLayout(this);
  root->addLayout(form);
  root->addLayout(buttons);

  // The kind rule runs after the editor has settled.
  connect(lcb_Tranzakcio, &QComboBox::currentIndexChanged, this,
          [this] { QTimer::singleShot(0, this, [this] { KindRule(); }); });
  // The accounting-law box is the second input of the kind rule, so toggling it has to run the
  // rule again. The tax box is only an output of the rule and needs no such connection.
  connect(cbx_Szamviteli, &QCheckBox::toggled, this, [this] { QTimer::singleShot(0, this, [this] { KindRule(); }); });
  connect(cbx_Feladas, &QCheckBox::toggled, this, [this] { FeladasChanged(); });
  connect(lcb_UzletiEv, &QComboBox::currentIndexChanged, this, [this] { LoadNaplok(); });
  connect(btn_OK, &QPushButton::clicked, this, [this] { Ok(); });
  connect(btn_CANCEL, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrm_BefeszkNewMuvelet::RegisterModule()
{
  zef::zefuiModules().RegisterModule<Tfrm_BefeszkNewMuvelet>(QString(), -7000, QString(), true);
}

// Fills the dialog for one asset; ADataModule must not be null. The three calls at the end bring
// the dependent controls into line, since most changes before them are made with signals blocked.
// KindRule precedes FeladasChanged because it may untick posting, and that tick decides whether
// the year, journal and document number are enabled.
void Tfrm_BefeszkNewMuvelet::Init(int ATorveny, const QDate &ADate, const QList<int> &AKinds,
                                  Tdm_BefeszkEszkoz *ADataModule)
{
  FDMBefeszkoz = ADataModule;
  FInitialTorveny = ATorveny;
  de_Datum->setDate(ADate.isValid() ? ADate : QDate::currentDate());
  // Only the kinds the user may choose, of the given ones (all 1-16 when none is given).
  QStringList ids;
  for (int k : AKinds)
    ids << QString::number(k);
  if (ids.isEmpty())
    for (int k = 1; k <= 16; ++k)
      ids << QString::number(k);
  lcb_Tranzakcio->blockSignals(true);
  lcb_Tranzakcio->clear();
  // The empty first item carries 0, so "nothing chosen" reads as kind 0 in KindRule and Adat.
  lcb_Tranzakcio->addItem(QString(), 0);
  // The kinds are joined into the SQL text, not bound: 3 and 5 give "in (3,5)". The list is never
  // empty here, which keeps the clause valid. Kinds whose INTERNAL_USE is not 0 drop out even when
  // the caller asked for them.
  zef::TzefDataSetPtr ds = FDMBefeszkoz->Controller()->ExecSQLResult(
      QStringLiteral("select ID, MEGNEVEZES from BEFESZK_TRANZAKCIO where INTERNAL_USE = 0 and ID in (%1) order by ID")
          .arg(ids.join(u',')),
      FDMBefeszkoz->tr_Local());
  for (ds->First(); !ds->Eof(); ds->Next())
    lcb_Tranzakcio->addItem(ds->Fields(1).AsString(), ds->Fields(0).AsInteger());
  // Index 0 is the empty item, so index 1 is the first real kind. It is preselected only if the
  // caller named kinds and at least one came back from the query; otherwise the user starts on the
  // empty item.
  lcb_Tranzakcio->setCurrentIndex(!AKinds.isEmpty() && lcb_Tranzakcio->count() > 1 ? 1 : 0);
  lcb_Tranzakcio->blockSignals(false);
  cbx_Tarsasagi->setChecked(true);
  cbx_Szamviteli->setChecked(true);
  const bool azonos = FDMBefeszkoz->Eszkoz.AzonosTorvenyek;
  // When the laws are alike, the user can change neither box. Otherwise the box of the law the
  // dialog was opened from is locked and the other stays free: with ecsTorvenyTAO only the
  // accounting box can be changed. KindRule can still set the tax box from code.
  cbx_Tarsasagi->setEnabled(!azonos && ATorveny != ecsTorvenyTAO);
  cbx_Szamviteli->setEnabled(!azonos && ATorveny != ecsTorvenySZT);
  // The open business years of the firm, with their currency.
  {
    // Without the blocker the first year added would become current and run LoadNaplok in the
    // middle of the fill; the call after this block loads the journals once.
    const QSignalBlocker block(lcb_UzletiEv);
    lcb_UzletiEv->clear();
    zef::TzefDataSetPtr ev = FDMBefeszkoz->Controller()->ExecSQLResult(
        ShellSQLStore().GetSQL(QStringLiteral("Feladas\\befeszkfeladas_uzletievek")), {QStringLiteral("CEG_ID")},
        {zef::Variant(FDMBefeszkoz->Eszkoz.CegID)}, FDMBefeszkoz->tr_Local());
    for (ev->First(); !ev->Eof(); ev->Next())
      lcb_UzletiEv->addItem(QStringLiteral("%1 (%2)").arg(ev->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(),
                                                          ev->FieldByName(QStringLiteral("DEVIZANEM")).AsString()),
                            ev->FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger());
  }
  LoadNaplok();
  KindRule();
  FeladasChanged();
}

// Applies the state the logic derives from the kind and the accounting-law box. The earlier state
// of the tax box is not an input, so a manual change to it lasts only until the rule runs again.
void Tfrm_BefeszkNewMuvelet::KindRule()
{
  const int kind = lcb_Tranzakcio->currentData().toInt();
  const TBefeszkKindState s = TBefeszkNewMuveletLogic::KindRule(kind, cbx_Szamviteli->isChecked());
  cbx_Tarsasagi->setChecked(s.TarsasagiChecked);
  // Unticking a ticked box also fires FeladasChanged, which clears the journal and the document
  // number, so no posting data is left over from the previous kind.
  if (!s.FeladasEnabled)
    cbx_Feladas->setChecked(false);
  cbx_Feladas->setEnabled(s.FeladasEnabled);
  lb_Ertek->setText(s.ErtekLabel);
  pnlErtek->setVisible(s.ErtekVisible);
  pnlFutamIdo->setVisible(s.FutamidoVisible);
  // The choice goes back to "unchanged" each time the rule shows this panel, even if the user had
  // picked the other option before.
  if (s.FutamidoVisible)
    rg_FutamIdoMarad->setChecked(true);
}

// The general journals of the chosen year in its currency (or without one).
void Tfrm_BefeszkNewMuvelet::LoadNaplok()
{
  // Cleared before the check, so that without a year the list ends up empty instead of keeping the
  // journals of the previous one.
  lcb_Naplo->clear();
  if (!FDMBefeszkoz || lcb_UzletiEv->currentIndex() < 0)
    return;
  zef::TzefDataSetPtr ds = FDMBefeszkoz->Controller()->ExecSQLResult(
      ShellSQLStore().GetSQL(QStringLiteral("Feladas\\befeszkfeladas_naplok")),
      {QStringLiteral("CEG_ID"), QStringLiteral("P_UZLETIEV_ID")},
      {zef::Variant(FDMBefeszkoz->Eszkoz.CegID), zef::Variant(lcb_UzletiEv->currentData().toInt())},
      FDMBefeszkoz->tr_Local());
  for (ds->First(); !ds->Eof(); ds->Next())
    lcb_Naplo->addItem(ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(),
                       ds->FieldByName(QStringLiteral("NAPLO_ID")).AsInteger());
  // A journal is selected automatically only if it is the single one and posting is on. With
  // posting off a single journal stays unselected until FeladasChanged picks it; with two or more
  // the user has to choose.
  lcb_Naplo->setCurrentIndex(lcb_Naplo->count() == 1 && cbx_Feladas->isChecked() ? 0 : -1);
}

void Tfrm_BefeszkNewMuvelet::FeladasChanged()
{
  const bool on = cbx_Feladas->isChecked();
  lcb_UzletiEv->setEnabled(on);
  lcb_Naplo->setEnabled(on);
  edt_Bizonylatszam->setEnabled(on);
  cbx_Elonezet->setEnabled(on);
  // Switching posting off drops the journal and the document number, but the business year keeps
  // its selection, because the journal list depends on it.
  if (!on) {
    lcb_Naplo->setCurrentIndex(-1);
    edt_Bizonylatszam->clear();
  } else if (lcb_Naplo->currentIndex() < 0 && lcb_Naplo->count() == 1) {
    lcb_Naplo->setCurrentIndex(0);
  }
}

TBefeszkNewMuveletAdat Tfrm_BefeszkNewMuvelet::Adat() const
{
  TBefeszkNewMuveletAdat a;
  a.Tranzakcio = lcb_Tranzakcio->currentData().toInt();
  a.Datum = de_Datum->date();
  // Ordinary and no-break spaces are removed before parsing, with a comma as the decimal sign: "1
  // 234,50" is parsed as "1234,50". An empty field leaves Ertek unset.
  QString ertek = edt_Ertek->text();
  ertek.remove(u' ').remove(QChar(0x00A0));
  if (!ertek.isEmpty())
    a.Ertek = zef::Currency::Parse(ertek, u',');
  // Stored as the editor shows it: the book currency's decimals (a percentage keeps two).
  if (a.Ertek)
    a.Ertek = BefeszkRound(*a.Ertek, a.Tranzakcio == ecrEcsKulcsValt ? 2 : FDMBefeszkoz->Eszkoz.Ertek.BaseTizedes);
  // isHidden() looks at the panel's own flag; isVisible() would also be false while the dialog
  // itself is not on screen, and the choice would be lost. 1 means the run-out time may change, 0
  // that it stays, -1 that neither button is set. A hidden panel leaves the field at its default.
  if (!pnlFutamIdo->isHidden())
    a.FutamIdo = rg_FutamIdoValtoz->isChecked() ? 1 : rg_FutamIdoMarad->isChecked() ? 0 : -1;
  a.Tarsasagi = cbx_Tarsasagi->isChecked();
  a.Szamviteli = cbx_Szamviteli->isChecked();
  a.Megjegyzes = mem_Megjegyzes->toPlainText();
  a.Feladas = cbx_Feladas->isChecked();
  a.UzletiEvID = lcb_UzletiEv->currentData().toInt();
  // With no journal selected, currentData() is invalid and toInt() gives 0.
  a.NaploID = lcb_Naplo->currentData().toInt();
  a.Bizonylatszam = edt_Bizonylatszam->text();
  a.Elonezet = cbx_Elonezet->isChecked();
  return a;
}

void Tfrm_BefeszkNewMuvelet::Ok()
{
  TBefeszkNewMuveletLogic logic(*FDMBefeszkoz, FInitialTorveny);
  logic.Error = ShowError;
  logic.Warning = ShowWarning;
  logic.Confirm = Ask;
  TBefeszkNewMuveletAdat a = Adat();
  // Ertek is unset both for an empty field and for text that cannot be parsed, so the raw text is
  // needed to tell them apart. Only the second case stops here; an empty value goes on to the
  // logic.
  if (!edt_Ertek->text().trimmed().isEmpty() && !a.Ertek) {
    ShowError(QStringLiteral("Az érték formátuma hibás."));
    return;
  }
  try {
    // A false result leaves the dialog open with its input intact. A zef::Exception does the same
    // after its text is shown; other exception types are not caught here.
    if (logic.Execute(a))
      accept();
  } catch (const zef::Exception &e) {
    ShowError(zef::UserTextOf(e));
  }
}
