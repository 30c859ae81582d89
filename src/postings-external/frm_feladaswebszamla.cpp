/*
 * Builds the wizard page for posting invoices from an online invoicing service's CSV file and
 * copies the user's choices into a TWebSzamlaFeladas object. The direction radio buttons and the
 * cash checkbox decide which journals AddNaploItem() puts in which combo, so changing either one
 * reloads the lists. CheckRequiredFeladasParams() both collects the error lines and fills the
 * posting object. ValidateFeladasParams() then asks about the file and stops the run if the user
 * refuses.
 */
#include "frm_feladaswebszamla.h"

#include "kulsofeladas.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tfrm_FELADASWEBSZAMLA::Tfrm_FELADASWEBSZAMLA(QWidget *AOwner, zef::TzefDatabaseController *AController)
    : Tfrm_Feladas(AOwner)
{
  // The pointer is captured, not owned, so the controller must outlive the wizard. It is set
  // before AfterConstruction() because GetFeladasClass() and the later checks get their connection
  // from Database().
  if (AController)
    Database = [AController] { return AController; };
  setWindowTitle(QStringLiteral("Feladás a főkönyv modulba külső fájlból (%1 CSV)").arg(TWebSzamlaFeladas::ServiceName()));
  // Rows are inserted at count() - 1, before the layout's last item, so that item stays at the
  // bottom and the rows appear in the order they are added here.
  auto *page = qobject_cast<QVBoxLayout *>(wcp_WELCOME->layout());
  AddFeladasSection(wcp_WELCOME, QStringLiteral("Import beállítások (%1)").arg(TWebSzamlaFeladas::ServiceName()));
  be_CSVPATH.Build(wcp_WELCOME, page, page->count() - 1, QStringLiteral("CSV állomány kiválasztása:"),
                   QStringLiteral("be_CSVPATH"));
  auto *dirs = new QHBoxLayout;
  rb_VEVO = new QRadioButton(QStringLiteral("Vevő számlák feladása"), wcp_WELCOME);
  rb_VEVO->setObjectName(QStringLiteral("rb_VEVO"));
  rb_VEVO->setChecked(true);
  rb_SZALLITO = new QRadioButton(QStringLiteral("Szállító számlák feladása"), wcp_WELCOME);
  rb_SZALLITO->setObjectName(QStringLiteral("rb_SZALLITO"));
  dirs->addWidget(rb_VEVO);
  dirs->addWidget(rb_SZALLITO);
  dirs->addStretch(1);
  page->insertLayout(page->count() - 1, dirs);
  auto *grid = new QGridLayout;
  cb_KPSZAMLAK_KULON = new QCheckBox(QStringLiteral("Készpénzes számlák feladása pénztár típusú naplóba"), wcp_WELCOME);
  cb_KPSZAMLAK_KULON->setObjectName(QStringLiteral("cb_KPSZAMLAK_KULON"));
  lb_NAPLOK_KP = new QLabel(QStringLiteral("Kp napló:"), wcp_WELCOME);
  cb_NAPLOK_KP = new QComboBox(wcp_WELCOME);
  cb_NAPLOK_KP->setObjectName(QStringLiteral("cb_NAPLOK_KP"));
  cb_AFAOSSZESEN = new QCheckBox(QStringLiteral("Tételek Áfa alapján összesítve"), wcp_WELCOME);
  cb_AFAOSSZESEN->setObjectName(QStringLiteral("cb_AFAOSSZESEN"));
  cb_AFAOSSZESEN->setToolTip(QStringLiteral("Tételek helyett csak az áfa alapján összesített adatokat rögzíti."));
  ed_MEGNEVEZES = new QLineEdit(TWebSzamlaFeladas::DefaultMegnevezes(), wcp_WELCOME);
  ed_MEGNEVEZES->setObjectName(QStringLiteral("ed_MEGNEVEZES"));
  grid->addWidget(cb_KPSZAMLAK_KULON, 0, 0, 1, 2);
  grid->addWidget(lb_NAPLOK_KP, 1, 0);
  grid->addWidget(cb_NAPLOK_KP, 1, 1);
  grid->addWidget(cb_AFAOSSZESEN, 2, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Megnevezés"), wcp_WELCOME), 3, 0);
  grid->addWidget(ed_MEGNEVEZES, 3, 1);
  grid->setColumnStretch(1, 1);
  page->insertLayout(page->count() - 1, grid);
  auto *warn = new QLabel(QStringLiteral("Az importálás megkezdése előtt ellenőrizze a céget amelyben dolgozik! Mivel a CSV "
                                         "fájl nem tartalmaz a kiállító azonosítására vonatkozó adatot, így az importálás "
                                         "bármely cégbe megtörténhet!"),
                          wcp_WELCOME);
  warn->setWordWrap(true);
  page->insertWidget(page->count() - 1, warn);
  // No toggled signal has fired yet, so the cash journal row gets its initial disabled state by
  // hand.
  KpChanged();
  connect(be_CSVPATH.Button, &QPushButton::clicked, this, [this] {
    const QString f = OpenProcessedFile(be_CSVPATH.FileName(), QStringLiteral("CSV állományok (*.csv) | *.csv"));
    if (!f.isEmpty())
      be_CSVPATH.SetFileName(f);
  });
  // The two radio buttons exclude each other, so rb_VEVO toggles on a change in either direction
  // and one connection is enough.
  connect(rb_VEVO, &QRadioButton::toggled, this, [this] { ReloadNaplok(); });
  connect(cb_KPSZAMLAK_KULON, &QCheckBox::toggled, this, [this] {
    KpChanged();
    ReloadNaplok();
  });
  AfterConstruction();
  // The type is stored in the posting object, which is touched only after AfterConstruction().
  // FajlKerdes later receives the same value.
  FokonyviFeladas()->FeladasType = TFokonyviFeladasType::ffWebSzamla;
}

void Tfrm_FELADASWEBSZAMLA::KpChanged()
{
  const bool on = cb_KPSZAMLAK_KULON->isChecked();
  lb_NAPLOK_KP->setEnabled(on);
  cb_NAPLOK_KP->setEnabled(on);
  cb_NAPLOK_KP->setProperty("required", on);
}

// Sorts one journal by its type: 0 is offered for both directions, 1 only for customer and 2 only
// for supplier invoices. Type 6 goes to the cash combo when cash invoices are posted separately,
// otherwise among the ordinary journals. With rb_SZALLITO chosen, a type 1 journal is dropped; a
// NULL type becomes -1 and matches no branch.
void Tfrm_FELADASWEBSZAMLA::AddNaploItem(zef::TzefDataSet &ADataSet)
{
  const zef::TzefField &t = ADataSet.FieldByName(QStringLiteral("NAPLOTIPUS_ID"));
  const int tipus = t.IsNull() ? -1 : t.AsInteger();
  if (tipus == 0 || (tipus == 1 && rb_VEVO->isChecked()) || (tipus == 2 && rb_SZALLITO->isChecked()))
    AddNaploComboItem(cb_NAPLOK, ADataSet);
  else if (tipus == 6)
    AddNaploComboItem(cb_KPSZAMLAK_KULON->isChecked() ? cb_NAPLOK_KP : cb_NAPLOK, ADataSet);
}

void Tfrm_FELADASWEBSZAMLA::LoadNaplok()
{
  // AddNaploItem() appends to this combo, so without clearing it a second load would list the cash
  // journals twice.
  cb_NAPLOK_KP->clear();
  Tfrm_Feladas::LoadNaplok();
  // A single cash journal is selected at once; with none or several the index is -1 and the user
  // has to choose.
  cb_NAPLOK_KP->setCurrentIndex(cb_NAPLOK_KP->count() == 1 ? 0 : -1);
}

void Tfrm_FELADASWEBSZAMLA::ReloadNaplok()
{
  // The selection is remembered by its text because reloading rebuilds the items and their
  // indexes. If the journal is no longer listed, findText() gives -1 and nothing stays selected.
  const QString kp = cb_NAPLOK_KP->currentText();
  Tfrm_Feladas::ReloadNaplok();
  if (!kp.isEmpty())
    cb_NAPLOK_KP->setCurrentIndex(cb_NAPLOK_KP->findText(kp));
}

void Tfrm_FELADASWEBSZAMLA::CheckRequiredFeladasParams(QStringList &AErrors)
{
  // The three tests form one chain, so a missing cash journal is reported only once an existing
  // file has been given.
  const QString f = be_CSVPATH.FileName();
  if (f.isEmpty())
    AErrors << QStringLiteral(" - Nincs megadva CSV fájl!");
  else if (!QFileInfo::exists(f))
    AErrors << QStringLiteral(" - A CSV fájl nem található!");
  else if (cb_KPSZAMLAK_KULON->isChecked() && cb_NAPLOK_KP->currentIndex() < 0)
    AErrors << QStringLiteral(" - A KP napló nincs kiválasztva!");
  Tfrm_Feladas::CheckRequiredFeladasParams(AErrors);
  TWebSzamlaFeladas *p = WebFeladas();
  p->CSVFile = f;
  p->VevoSzamlak = rb_VEVO->isChecked();
  p->OsszevontTetel = cb_AFAOSSZESEN->isChecked();
  p->SetMegnevezes(ed_MEGNEVEZES->text());
  // The ID and its Fkvsz are set or cleared together, so a journal from an earlier attempt does
  // not remain after the box is unticked. The ID comes first because the next line dereferences
  // it.
  if (cb_KPSZAMLAK_KULON->isChecked() && cb_NAPLOK_KP->currentIndex() >= 0) {
    p->KPNaploID = cb_NAPLOK_KP->currentData().toInt();
    p->KPNaploFkvsz = FeladasNaploFkvsz(*p, *p->KPNaploID);
  } else {
    p->KPNaploID.reset();
    p->KPNaploFkvsz.clear();
  }
  p->NaploFkvsz = cb_NAPLOK->currentIndex() >= 0 ? FeladasNaploFkvsz(*p, cb_NAPLOK->currentData().toInt()) : QString();
}

void Tfrm_FELADASWEBSZAMLA::ValidateFeladasParams()
{
  Tfrm_Feladas::ValidateFeladasParams();
  zef::TzefDatabaseController *db = Database();
  // Runs after the base validation. Refusal is raised as EFeladasUserInterrupt, and without a
  // database the question is skipped.
  if (db && !FajlKerdes.Confirm(*db, FokonyviFeladas()->Context().CegID, FokonyviFeladas()->FeladasType, be_CSVPATH.FileName()))
    ZEF_RAISE(EFeladasUserInterrupt, QStringLiteral("Feladást a felhasználó megszakította."));
}

std::unique_ptr<TCustomFokonyviFeladas> Tfrm_FELADASWEBSZAMLA::GetFeladasClass()
{
  return std::make_unique<TWebSzamlaFeladas>(Database());
}
