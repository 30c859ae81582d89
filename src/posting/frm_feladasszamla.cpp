/*
 * Extends the base posting wizard's first page with the invoice settings and turns the widgets
 * into the fields of a TSzamlaFeladas. The constructor adds the widgets, connects the toggles and
 * then completes the base's setup. From then on, a change of direction or of the separate cash
 * journal reloads both journal lists, which AddNaploItem fills by journal type.
 * CheckRequiredFeladasParams collects the error lines, while SetFeladasParams copies the values
 * without repeating that check. Names typed for merged items outlive the window in a static list.
 */
#include "frm_feladasszamla.h"

#include "szamlafeladas.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// A button's position in AItems becomes its group ID, which checkedId returns and SetFeladasParams
// passes on as a plain number, so reordering the texts changes the posting's parameters. AItems
// must hold at least one text, because button 0 is ticked without a test.
QButtonGroup *RadioGroup(QWidget *AParent, QGridLayout *AGrid, int ACol, const QString &ATitle, const QStringList &AItems)
{
  auto *box = new QGroupBox(ATitle, AParent);
  auto *ly = new QVBoxLayout(box);
  auto *g = new QButtonGroup(box);
  for (int i = 0; i < AItems.size(); ++i) {
    auto *r = new QRadioButton(AItems[i], box);
    g->addButton(r, i);
    ly->addWidget(r);
  }
  g->button(0)->setChecked(true);
  AGrid->addWidget(box, 0, ACol);
  return g;
}
} // namespace

QStringList &Tfrm_FeladasSzamla::RememberedNames()
{
  static QStringList names;
  return names;
}

Tfrm_FeladasSzamla::Tfrm_FeladasSzamla(QWidget *AOwner, zef::TzefDatabaseController *AController) : Tfrm_Feladas(AOwner)
{
  // Without a controller the base's own Database stays in place. It is replaced this early because
  // GetFeladasClass calls it to make the posting object.
  if (AController)
    Database = [AController] { return AController; };
  setWindowTitle(QStringLiteral("Számla feladás a főkönyv modulba"));
  // The blocks below are inserted at count() - 1, ahead of the last item the base put on the page.
  // With 4 items the first block goes to index 3 and the next to 4, so they keep their order here
  // and the base's last item stays last.
  auto *page = qobject_cast<QVBoxLayout *>(wcp_WELCOME->layout());
  auto *header = new QLabel(QStringLiteral("Számla beállítások"), wcp_WELCOME);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  page->insertWidget(page->count() - 1, header);

  auto *dirs = new QHBoxLayout;
  cb_SZAMLA_BEJOVO = new QCheckBox(QStringLiteral("Bejövő számlák "), wcp_WELCOME);
  cb_SZAMLA_BEJOVO->setObjectName(QStringLiteral("cb_SZAMLA_BEJOVO"));
  cb_SZAMLA_KIMENO = new QCheckBox(QStringLiteral("Kimenő számlák "), wcp_WELCOME);
  cb_SZAMLA_KIMENO->setObjectName(QStringLiteral("cb_SZAMLA_KIMENO"));
  // Ticked before the toggled signals are connected, so it starts no journal reload while the page
  // is half built.
  cb_SZAMLA_KIMENO->setChecked(true);
  dirs->addWidget(cb_SZAMLA_BEJOVO);
  dirs->addWidget(cb_SZAMLA_KIMENO);
  dirs->addStretch(1);
  page->insertLayout(page->count() - 1, dirs);

  auto *grid = new QGridLayout;
  cg_SZAMLA_TIPUS = new QGroupBox(QStringLiteral("  Számla típusok  "), wcp_WELCOME);
  cg_SZAMLA_TIPUS->setObjectName(QStringLiteral("cg_SZAMLA_TIPUS"));
  auto *tl = new QVBoxLayout(cg_SZAMLA_TIPUS);
  // The tags are separate bits, so their sum in SetFeladasParams identifies the exact combination
  // of ticked types. A further type would need the next free bit, 16.
  const std::pair<const char *, int> types[] = {{"Normál", 1}, {"EU mentes", 2}, {"Export", 4}, {"Távolról nyújtható szolg.", 8}};
  for (const auto &[text, tag] : types) {
    auto *c = new QCheckBox(QString::fromUtf8(text), cg_SZAMLA_TIPUS);
    c->setProperty("tag", tag);
    c->setChecked(true);
    tl->addWidget(c);
    SzamlaTipusItems << c;
  }
  grid->addWidget(cg_SZAMLA_TIPUS, 0, 0);
  rg_DATUM_JELLEG = RadioGroup(wcp_WELCOME, grid, 1, QStringLiteral("  Dátum lekérdezése  "),
                               {QStringLiteral("Kelte szerint"), QStringLiteral("Teljesítés szerint")});
  rg_ORDER = RadioGroup(wcp_WELCOME, grid, 2, QStringLiteral("  Rendezési sorrend  "),
                        {QStringLiteral("Számlaszám"), QStringLiteral("Teljesítés"), QStringLiteral("Számla kelte")});
  page->insertLayout(page->count() - 1, grid);

  auto *form = new QGridLayout;
  de_IDOSZAK_TOL = new QDateEdit(QDate::currentDate(), wcp_WELCOME);
  de_IDOSZAK_TOL->setObjectName(QStringLiteral("de_IDOSZAK_TOL"));
  de_IDOSZAK_TOL->setCalendarPopup(true);
  de_IDOSZAK_IG = new QDateEdit(QDate::currentDate(), wcp_WELCOME);
  de_IDOSZAK_IG->setObjectName(QStringLiteral("de_IDOSZAK_IG"));
  de_IDOSZAK_IG->setCalendarPopup(true);
  form->addWidget(new QLabel(QStringLiteral("Időszak:"), wcp_WELCOME), 0, 0);
  form->addWidget(de_IDOSZAK_TOL, 0, 1);
  form->addWidget(new QLabel(QStringLiteral("-"), wcp_WELCOME), 0, 2);
  form->addWidget(de_IDOSZAK_IG, 0, 3);
  cb_KPSZAMLAK_KULON = new QCheckBox(QStringLiteral("Készpénzes számlák feladása pénztár típusú naplóba"), wcp_WELCOME);
  cb_KPSZAMLAK_KULON->setObjectName(QStringLiteral("cb_KPSZAMLAK_KULON"));
  form->addWidget(cb_KPSZAMLAK_KULON, 1, 0, 1, 4);
  lb_NAPLOK_KP = new QLabel(QStringLiteral("Kp napló:"), wcp_WELCOME);
  cb_NAPLOK_KP = new QComboBox(wcp_WELCOME);
  cb_NAPLOK_KP->setObjectName(QStringLiteral("cb_NAPLOK_KP"));
  form->addWidget(lb_NAPLOK_KP, 2, 0);
  form->addWidget(cb_NAPLOK_KP, 2, 1, 1, 3);
  cb_TetelAllInOne = new QCheckBox(QStringLiteral("Számlán belül a tételek összesítése, ha lehetséges"), wcp_WELCOME);
  cb_TetelAllInOne->setObjectName(QStringLiteral("cb_TetelAllInOne"));
  form->addWidget(cb_TetelAllInOne, 3, 0, 1, 4);
  lb_TetelAllInOne_Name = new QLabel(QStringLiteral("Össz.neve:"), wcp_WELCOME);
  cb_TetelAllInOne_Name = new QComboBox(wcp_WELCOME);
  cb_TetelAllInOne_Name->setObjectName(QStringLiteral("cb_TetelAllInOne_Name"));
  cb_TetelAllInOne_Name->setEditable(true);
  cb_TetelAllInOne_Name->setToolTip(QStringLiteral("Összesített tétel megnevezése"));
  form->addWidget(lb_TetelAllInOne_Name, 4, 0);
  form->addWidget(cb_TetelAllInOne_Name, 4, 1, 1, 3);
  form->setColumnStretch(3, 1);
  page->insertLayout(page->count() - 1, form);

  // No toggled signal has arrived yet, so the dependent fields are brought in line with the
  // unticked boxes by hand.
  KpChanged();
  AllInOneChanged();
  connect(cb_SZAMLA_BEJOVO, &QCheckBox::toggled, this, [this] { ReloadNaplok(); });
  connect(cb_SZAMLA_KIMENO, &QCheckBox::toggled, this, [this] { ReloadNaplok(); });
  connect(cb_KPSZAMLAK_KULON, &QCheckBox::toggled, this, [this] {
    KpChanged();
    ReloadNaplok();
  });
  connect(cb_TetelAllInOne, &QCheckBox::toggled, this, [this] { AllInOneChanged(); });
  // The overrides in this class read the widgets made above, so this call has to come after them.
  AfterConstruction();
  FokonyviFeladas()->FeladasType = TFokonyviFeladasType::ffSzamla;
}

void Tfrm_FeladasSzamla::KpChanged()
{
  const bool on = cb_KPSZAMLAK_KULON->isChecked();
  lb_NAPLOK_KP->setEnabled(on);
  cb_NAPLOK_KP->setEnabled(on);
}

// Ticking refills the drop-down from the remembered names; unticking stores the typed name and
// empties the field.
void Tfrm_FeladasSzamla::AllInOneChanged()
{
  const bool on = cb_TetelAllInOne->isChecked();
  lb_TetelAllInOne_Name->setEnabled(on);
  cb_TetelAllInOne_Name->setEnabled(on);
  QStringList &names = RememberedNames();
  if (on) {
    // Filling an empty combo box selects its first entry and would overwrite the edit field, so
    // the text is saved and put back. An empty field thus stays empty instead of showing the first
    // remembered name.
    const QString text = cb_TetelAllInOne_Name->currentText();
    cb_TetelAllInOne_Name->clear();
    cb_TetelAllInOne_Name->addItems(names);
    cb_TetelAllInOne_Name->setEditText(text);
  } else {
    const QString name = cb_TetelAllInOne_Name->currentText().trimmed();
    if (!name.isEmpty()) {
      // Names that differ only in case count as one, and the latest spelling wins: typing "Anyag"
      // replaces a stored "anyag" at its old position.
      const auto it = std::find_if(names.begin(), names.end(),
                                   [&](const QString &n) { return n.compare(name, Qt::CaseInsensitive) == 0; });
      if (it != names.end())
        *it = name;
      else
        names << name;
    }
    cb_TetelAllInOne_Name->clear();
    cb_TetelAllInOne_Name->setEditText(QString());
  }
  // The drop-down button shows only when there is something to offer.
  cb_TetelAllInOne_Name->setStyleSheet(names.isEmpty() ? QStringLiteral("QComboBox::drop-down { width: 0px; border: none; }")
                                                       : QString());
}

// Sorts one journal row into a list by its type. Type 0 is offered for both directions, 1 needs
// the outgoing box and 2 the incoming one. Type 6 moves to the cash list when that box is ticked
// and otherwise joins the main list. A null type becomes -1, matches no branch and is left out.
void Tfrm_FeladasSzamla::AddNaploItem(zef::TzefDataSet &ADataSet)
{
  const zef::TzefField &t = ADataSet.FieldByName(QStringLiteral("NAPLOTIPUS_ID"));
  const int tipus = t.IsNull() ? -1 : t.AsInteger();
  if (tipus == 0 || (tipus == 1 && cb_SZAMLA_KIMENO->isChecked()) || (tipus == 2 && cb_SZAMLA_BEJOVO->isChecked()))
    AddNaploComboItem(cb_NAPLOK, ADataSet);
  else if (tipus == 6)
    AddNaploComboItem(cb_KPSZAMLAK_KULON->isChecked() ? cb_NAPLOK_KP : cb_NAPLOK, ADataSet);
}

void Tfrm_FeladasSzamla::LoadNaplok()
{
  // AddNaploItem can add to this list too, so it is emptied before the base loads the rows;
  // otherwise a reload would double the entries.
  cb_NAPLOK_KP->clear();
  Tfrm_Feladas::LoadNaplok();
  // A lone cash journal is selected at once. With none or several the selection is cleared, so
  // that the user has to choose and CheckRequiredFeladasParams can notice a missing choice.
  cb_NAPLOK_KP->setCurrentIndex(cb_NAPLOK_KP->count() == 1 ? 0 : -1);
}

void Tfrm_FeladasSzamla::ReloadNaplok()
{
  const QString kp = cb_NAPLOK_KP->currentText();
  Tfrm_Feladas::ReloadNaplok();
  // The choice is restored by its text because the reload has rebuilt the list. If the journal is
  // no longer offered, findText gives -1 and the selection is cleared; if nothing was chosen
  // before, the result of LoadNaplok stands.
  if (!kp.isEmpty())
    cb_NAPLOK_KP->setCurrentIndex(cb_NAPLOK_KP->findText(kp));
}

// Adds one line per problem instead of stopping at the first, so the user sees them together. A
// period of a single day is valid, since only an end before the start is refused.
void Tfrm_FeladasSzamla::CheckRequiredFeladasParams(QStringList &AErrors)
{
  const QDate tol = de_IDOSZAK_TOL->date(), ig = de_IDOSZAK_IG->date();
  if (!tol.isValid() || !ig.isValid() || ig < tol)
    AErrors << QStringLiteral(" - Hibás időszak adat!");
  if (!cb_SZAMLA_BEJOVO->isChecked() && !cb_SZAMLA_KIMENO->isChecked())
    AErrors << QStringLiteral(" - Nem megadva, a számla iránya (Bejövő, vagy Kimenő)!");
  if (std::none_of(SzamlaTipusItems.begin(), SzamlaTipusItems.end(),
                   [](QCheckBox *c) { return c->isChecked() && c->isEnabled(); }))
    AErrors << QStringLiteral(" - Nem megadva, a számla típusa (Normál, EU mentes, vagy Export)!");
  Tfrm_Feladas::CheckRequiredFeladasParams(AErrors);
  if (cb_KPSZAMLAK_KULON->isChecked() && cb_NAPLOK_KP->currentIndex() < 0)
    AErrors << QStringLiteral(" - Nem választott pénztár típusú naplót!");
  if (cb_TetelAllInOne->isChecked() && cb_TetelAllInOne_Name->currentText().trimmed().isEmpty())
    AErrors << QStringLiteral(" - Összesített tétel megnevezés üres!");
}

void Tfrm_FeladasSzamla::SetFeladasParams()
{
  Tfrm_Feladas::SetFeladasParams();
  // The unchecked cast holds because GetFeladasClass makes a TSzamlaFeladas; the two must change
  // together.
  auto *p = static_cast<TSzamlaFeladas *>(FokonyviFeladas());
  p->SetKpNaploID(cb_KPSZAMLAK_KULON->isChecked() && cb_NAPLOK_KP->currentIndex() >= 0
                      ? cb_NAPLOK_KP->currentData().toInt()
                      : -1);
  p->SetDatumTol(zef::TDateTime::FromQDate(de_IDOSZAK_TOL->date()));
  p->SetDatumIg(zef::TDateTime::FromQDate(de_IDOSZAK_IG->date()));
  const bool be = cb_SZAMLA_BEJOVO->isChecked(), ki = cb_SZAMLA_KIMENO->isChecked();
  // Both directions give 0, incoming alone 1, outgoing alone -1. The 999 stands for neither, a
  // state CheckRequiredFeladasParams reports as an error.
  p->Irany = be && ki ? 0 : be ? 1 : ki ? -1 : 999;
  int tipus = 0;
  // Ticking Normál and Export gives 1 + 4 = 5, and all four types give 15.
  for (QCheckBox *c : SzamlaTipusItems)
    if (c->isChecked() && c->isEnabled())
      tipus += c->property("tag").toInt();
  p->SzamlaTipus = tipus;
  p->DatumJelleg = rg_DATUM_JELLEG->checkedId();
  p->OrderIndex = rg_ORDER->checkedId();
  p->OsszesitesNeve = cb_TetelAllInOne->isChecked() ? cb_TetelAllInOne_Name->currentText() : QString();
  if (cb_TetelAllInOne->isChecked()) {
    QStringList items;
    for (int i = 0; i < cb_TetelAllInOne_Name->count(); ++i)
      items << cb_TetelAllInOne_Name->itemText(i);
    RememberedNames() = items;
  }
}

std::unique_ptr<TCustomFokonyviFeladas> Tfrm_FeladasSzamla::GetFeladasClass()
{
  return std::make_unique<TSzamlaFeladas>(Database());
}
