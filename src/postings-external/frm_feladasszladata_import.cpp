/*
 * Runs a wizard that loads an invoice transfer file, lets the user narrow what to book and where,
 * then posts it. OpenFile keeps the file's text in FStream and its info in FXMLData_Param, merges
 * that info into FState and displays it with showParams; Params() goes the other way, reading the
 * widgets over a copy of FState. Next on the first page runs the checks, and DoAsyncFunction then
 * reads FStream with the chosen filter, matches master data and posts. The outcome travels to the
 * last page in FFinishMessage.
 */
#include "frm_feladasszladata_import.h"

#include "kulsofeladas.h"
#include "posting/feladaslogwindow.h"

#include "common/firmconfig.h"
#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/common/exceptiontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

using zef::Variant;

namespace {

// QFileDialog splits its entries at ";;". rememberedFilter() takes the first entry as the default,
// so the entry that covers both file types has to stay first.
const QString kFilter = QStringLiteral("Összes adatfájl típus (*.xml *.zxml);;XML fájl (*.xml);;Tömörített XML fájl (*.zxml);;Minden fájl (*)");

// The open dialog's folder and filter entry, kept until the program ends.
QString &rememberedFolder()
{
  static QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return folder;
}

// Starts as the text before the first ";;", here "Összes adatfájl típus (*.xml *.zxml)".
// QFileDialog preselects an entry by its full text, so the stored value must match one entry of
// kFilter exactly.
QString &rememberedFilter()
{
  static QString filter = kFilter.section(QStringLiteral(";;"), 0, 0);
  return filter;
}

QCheckBox *check(const QString &ACaption, const char *AName, QWidget *AParent)
{
  auto *c = new QCheckBox(ACaption, AParent);
  c->setObjectName(QString::fromLatin1(AName));
  return c;
}

// A check box the user cannot change but that is not greyed.
void setReadOnly(QWidget *AWidget, bool AReadOnly)
{
  // The attribute stops mouse events for the widget and its children, so setting it on a group box
  // blocks the boxes inside too. The focus policy acts on this widget alone and keeps the keyboard
  // from toggling a single box.
  AWidget->setAttribute(Qt::WA_TransparentForMouseEvents, AReadOnly);
  AWidget->setFocusPolicy(AReadOnly ? Qt::NoFocus : Qt::StrongFocus);
}

// Sets the checked state from code, so toggled() fires if the state changes. Callers that run
// after the signals are connected must hold FChange_Disabled while they call this.
void showChoice(QCheckBox *ABox, const TSzlaDataImportChoice &AChoice)
{
  ABox->setEnabled(AChoice.Enabled);
  ABox->setChecked(AChoice.Checked);
  setReadOnly(ABox, AChoice.ReadOnly);
}

// The minimum date stands for "no date": an edit showing 1900.01.01 gives an invalid QDate, while
// 1900.01.02 is returned as it is. showParams makes the reverse step by putting the minimum in for
// an invalid date.
QDate dateOf(const QDateEdit *AEdit)
{
  return AEdit->date() == AEdit->minimumDate() ? QDate() : AEdit->date();
}

} // namespace

Tfrm_FeladasSzlaData_Import::Tfrm_FeladasSzlaData_Import(QWidget *AOwner) : Tfrm_BASEASYNCWIZARD(AOwner)
{
  setObjectName(QStringLiteral("frm_FeladasSzlaData_Import"));
  setWindowTitle(QStringLiteral("Számla feladás a főkönyv modulba"));

  auto *w = new QVBoxLayout(wcp_WELCOME);
  auto *src = new QGroupBox(QStringLiteral("Forrásfájl"), wcp_WELCOME);
  auto *sl = new QHBoxLayout(src);
  ed_FileName = new QLineEdit(src);
  ed_FileName->setObjectName(QStringLiteral("ed_FileName"));
  ed_FileName->setReadOnly(true);
  btn_Info = new QPushButton(QStringLiteral("Infó"), src);
  btn_Info->setObjectName(QStringLiteral("btn_Info"));
  btn_Info->setEnabled(false);
  btn_Browse = new QPushButton(QStringLiteral("…"), src);
  btn_Browse->setObjectName(QStringLiteral("btn_Browse"));
  btn_Browse->setFixedWidth(30);
  sl->addWidget(ed_FileName, 1);
  sl->addWidget(btn_Info);
  sl->addWidget(btn_Browse);
  w->addWidget(src);

  auto *form = new QFormLayout;
  cb_UZLETIEVEK = new QComboBox(wcp_WELCOME);
  cb_UZLETIEVEK->setObjectName(QStringLiteral("cb_UZLETIEVEK"));
  cb_NAPLOK = new QComboBox(wcp_WELCOME);
  cb_NAPLOK->setObjectName(QStringLiteral("cb_NAPLOK"));
  form->addRow(QStringLiteral("Üzleti év:"), cb_UZLETIEVEK);
  form->addRow(QStringLiteral("Napló:"), cb_NAPLOK);
  w->addLayout(form);

  auto *dirs = new QHBoxLayout;
  cb_SzamlaBejovo = check(QStringLiteral("Bejövő számlák "), "cb_SzamlaBejovo", wcp_WELCOME);
  cb_SzamlaKimeno = check(QStringLiteral("Kimenő számlák "), "cb_SzamlaKimeno", wcp_WELCOME);
  dirs->addWidget(cb_SzamlaBejovo);
  dirs->addWidget(cb_SzamlaKimeno);
  dirs->addStretch();
  w->addLayout(dirs);

  auto *row = new QHBoxLayout;
  grpSzamlaTipus = new QGroupBox(QStringLiteral("  Számla típusok  "), wcp_WELCOME);
  grpSzamlaTipus->setObjectName(QStringLiteral("grpSzamlaTipus"));
  auto *tg = new QVBoxLayout(grpSzamlaTipus);
  const char *const tipusNames[] = {"cb_Normal", "cb_EUMentes", "cb_Export", "cb_Tavoli"};
  const QString tipusCaptions[] = {QStringLiteral("Normál"), QStringLiteral("EU mentes"), QStringLiteral("Export"),
                                   QStringLiteral("Távolról nyújtható szolg.")};
  // The index is the shared key: showParams, Params() and tipusToggled pair cb_Tipus[i] with
  // Tipus[i] of the parameters, so index 1 must remain the "EU mentes" box. Reordering these
  // arrays would silently change what is booked.
  for (int i = 0; i < 4; ++i) {
    cb_Tipus[i] = check(tipusCaptions[i], tipusNames[i], grpSzamlaTipus);
    tg->addWidget(cb_Tipus[i]);
  }
  row->addWidget(grpSzamlaTipus);
  grpIdoszakJelleg = new QGroupBox(QStringLiteral("  Dátum lekérdezése  "), wcp_WELCOME);
  grpIdoszakJelleg->setObjectName(QStringLiteral("grpIdoszakJelleg"));
  auto *ig = new QVBoxLayout(grpIdoszakJelleg);
  rb_Kelte = new QRadioButton(QStringLiteral("Kelte szerint"), grpIdoszakJelleg);
  rb_Teljesites = new QRadioButton(QStringLiteral("Teljesítés szerint"), grpIdoszakJelleg);
  ig->addWidget(rb_Kelte);
  ig->addWidget(rb_Teljesites);
  ig->addStretch();
  row->addWidget(grpIdoszakJelleg);
  rg_ORDER = new QGroupBox(QStringLiteral("  Rendezési sorrend  "), wcp_WELCOME);
  rg_ORDER->setObjectName(QStringLiteral("rg_ORDER"));
  auto *og = new QVBoxLayout(rg_ORDER);
  const QString orders[] = {QStringLiteral("Számlaszám"), QStringLiteral("Teljesítés"), QStringLiteral("Számla kelte")};
  for (int i = 0; i < 3; ++i) {
    rb_Order[i] = new QRadioButton(orders[i], rg_ORDER);
    og->addWidget(rb_Order[i]);
  }
  // Matches Params(), which reports order 0 unless the second or third button is checked.
  rb_Order[0]->setChecked(true);
  row->addWidget(rg_ORDER);
  w->addLayout(row);

  auto *form2 = new QFormLayout;
  auto *dates = new QHBoxLayout;
  ed_Tol = new QDateEdit(wcp_WELCOME);
  ed_Tol->setObjectName(QStringLiteral("ed_Tol"));
  ed_Ig = new QDateEdit(wcp_WELCOME);
  ed_Ig->setObjectName(QStringLiteral("ed_Ig"));
  for (QDateEdit *e : {ed_Tol, ed_Ig}) {
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
    e->setMinimumDate(QDate(1900, 1, 1));
    e->setSpecialValueText(QStringLiteral(" ")); // the minimum shows empty: no date
    e->setDate(e->minimumDate());
  }
  dates->addWidget(ed_Tol);
  dates->addWidget(new QLabel(QStringLiteral("-tól"), wcp_WELCOME));
  dates->addWidget(ed_Ig);
  dates->addWidget(new QLabel(QStringLiteral("-ig"), wcp_WELCOME));
  dates->addStretch();
  form2->addRow(QStringLiteral("Időszak:"), dates);
  w->addLayout(form2);

  cb_KPSZAMLAK_KULON = check(QStringLiteral("Készpénzes számlák feladása pénztár típusú naplóba"), "cb_KPSZAMLAK_KULON", wcp_WELCOME);
  w->addWidget(cb_KPSZAMLAK_KULON);
  auto *form3 = new QFormLayout;
  cb_KPNAPLOK = new QComboBox(wcp_WELCOME);
  cb_KPNAPLOK->setObjectName(QStringLiteral("cb_KPNAPLOK"));
  cb_KPNAPLOK->setEnabled(false);
  form3->addRow(QStringLiteral("Kp napló:"), cb_KPNAPLOK);
  cb_TetelAllInOne = check(QStringLiteral("Számlán belül a tételek összesítése, ha lehetséges"), "cb_TetelAllInOne", wcp_WELCOME);
  cb_OsszNeve = new QComboBox(wcp_WELCOME);
  cb_OsszNeve->setObjectName(QStringLiteral("cb_OsszNeve"));
  cb_OsszNeve->setEditable(true);
  cb_OsszNeve->setToolTip(QStringLiteral("Összesített tétel megnevezése"));
  cb_OsszNeve->setEnabled(false);
  w->addLayout(form3);
  w->addWidget(cb_TetelAllInOne);
  auto *form4 = new QFormLayout;
  form4->addRow(QStringLiteral("Össz.neve:"), cb_OsszNeve);
  w->addLayout(form4);
  cb_Gyujtokodok = check(QStringLiteral("Számlatétel, gyűjtőkódok átemelése"), "cb_Gyujtokodok", wcp_WELCOME);
  cb_TetelKulsoFKSZ = check(QStringLiteral("Számlatétel, külső főkőnyvi szám használata"), "cb_TetelKulsoFKSZ", wcp_WELCOME);
  cb_TetelKulsoFKSZ->setChecked(true);
  cb_UJRAFELAD = check(QStringLiteral("Tételek újrafeladása"), "cb_UJRAFELAD", wcp_WELCOME);
  cb_REPORT = check(QStringLiteral("Információs ablak megjelenítése"), "cb_REPORT", wcp_WELCOME);
  auto *grid = new QGridLayout;
  grid->addWidget(cb_Gyujtokodok, 0, 0);
  grid->addWidget(cb_TetelKulsoFKSZ, 0, 1);
  grid->addWidget(cb_UJRAFELAD, 1, 0);
  grid->addWidget(cb_REPORT, 1, 1);
  w->addLayout(grid);
  w->addStretch();

  // The run page names what is to be booked above the progress line.
  if (auto *ly = qobject_cast<QVBoxLayout *>(wcp_DOSTARTASYNC->layout())) {
    // lbl_Run is created only if the base page really has a QVBoxLayout, hence the null test
    // before it is used. Four text lines are reserved: the heading, the file name and the period
    // leave one over for a name that wraps.
    lbl_Run = new QLabel(wcp_DOSTARTASYNC);
    lbl_Run->setObjectName(QStringLiteral("lbl_Run"));
    lbl_Run->setWordWrap(true);
    lbl_Run->setMinimumHeight(lbl_Run->fontMetrics().height() * 4);
    lbl_Run->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    ly->insertWidget(0, lbl_Run);
  }
  auto *f = new QVBoxLayout(wcp_FINISH);
  lbl_Finish = new QLabel(wcp_FINISH);
  lbl_Finish->setObjectName(QStringLiteral("lbl_Finish"));
  lbl_Finish->setWordWrap(true);
  lbl_Finish->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  f->addWidget(lbl_Finish, 1);

  // The initial state is displayed before the connect calls below, so filling the widgets starts
  // no handler. At this point showParams finds no business year and leaves the journal lists
  // empty; a later reload fills them, for example when a file is opened.
  FState.Clear();
  showParams(FState);
  loadBusinessYears();

  connect(btn_Browse, &QPushButton::clicked, this, [this] {
    // The dialog writes the chosen entry into this local copy. Filter and folder are stored only
    // after a file was picked, so cancelling leaves both, and the file already open, as they were.
    QString filter = rememberedFilter();
    const QString name = QFileDialog::getOpenFileName(this, QString(), rememberedFolder(), kFilter, &filter);
    if (name.isEmpty())
      return;
    rememberedFilter() = filter;
    rememberedFolder() = QFileInfo(name).absolutePath();
    OpenFile(name);
  });
  connect(btn_Info, &QPushButton::clicked, this, [this] {
    zef::ShowMessageOK(TSzlaDataImportParams::InfoText(ed_FileName->text(), FXMLData_Param), zef::TzefDialogKind::dkInformation);
  });
  connect(cb_SzamlaBejovo, &QCheckBox::toggled, this, [this](bool on) { directionToggled(true, on); });
  connect(cb_SzamlaKimeno, &QCheckBox::toggled, this, [this](bool on) { directionToggled(false, on); });
  for (int i = 0; i < 4; ++i)
    connect(cb_Tipus[i], &QCheckBox::toggled, this, [this, i](bool on) { tipusToggled(i, on); });
  connect(cb_UZLETIEVEK, &QComboBox::currentIndexChanged, this, [this] { reloadNaplok(); });
  connect(cb_NAPLOK, &QComboBox::currentIndexChanged, this, [this] { updateNext(); });
  connect(cb_KPNAPLOK, &QComboBox::currentIndexChanged, this, [this] { updateNext(); });
  // The cash option affects how journals are shared out between the two combos, so both lists are
  // rebuilt and not just the cash one enabled.
  connect(cb_KPSZAMLAK_KULON, &QCheckBox::toggled, this, [this](bool on) {
    cb_KPNAPLOK->setEnabled(on);
    reloadNaplok();
  });
  // Switching on loads the remembered names but starts with an empty text, since addItems would
  // otherwise select the first name. Switching off must store the typed name before clear() wipes
  // it.
  connect(cb_TetelAllInOne, &QCheckBox::toggled, this, [this](bool on) {
    cb_OsszNeve->setEnabled(on);
    if (on) {
      cb_OsszNeve->clear();
      cb_OsszNeve->addItems(TSzlaDataImportParams::RememberedNames());
      cb_OsszNeve->setCurrentIndex(-1);
      cb_OsszNeve->setEditText(QString());
    } else {
      TSzlaDataImportParams::RememberName(cb_OsszNeve->currentText());
      cb_OsszNeve->clear();
      cb_OsszNeve->setEditText(QString());
    }
    updateNext();
  });
  connect(cb_OsszNeve, &QComboBox::editTextChanged, this, [this] { updateNext(); });
  for (QDateEdit *e : {ed_Tol, ed_Ig})
    connect(e, &QDateEdit::editingFinished, this, [this] {
      // The dates are put in order after editing ends, not while typing. Both edits are rewritten
      // only if OrderDates() changed the start date; setDate() does not emit editingFinished, so
      // this cannot call itself.
      TSzlaDataImportParams p = Params();
      p.OrderDates();
      if (p.DatumTol != dateOf(ed_Tol)) {
        ed_Tol->setDate(p.DatumTol);
        ed_Ig->setDate(p.DatumIg);
      }
      updateNext();
    });
  resize(640, 640);
}

Tfrm_FeladasSzlaData_Import::~Tfrm_FeladasSzlaData_Import() = default;

// Writes the file-dependent part of the parameters into the widgets with FChange_Disabled set, so
// that the toggle handlers do not apply their own rules to a half-filled page. The chosen sort
// order, business year, cash option and summary name are not written here and so survive opening
// another file. The flag must be off again at the end, or later clicks would be ignored.
void Tfrm_FeladasSzlaData_Import::showParams(const TSzlaDataImportParams &AParams)
{
  FChange_Disabled = true;
  showChoice(cb_SzamlaBejovo, AParams.Bejovo);
  showChoice(cb_SzamlaKimeno, AParams.Kimeno);
  for (int i = 0; i < 4; ++i) {
    showChoice(cb_Tipus[i], AParams.Tipus[i]);
    // A type the file does not hold is shown greyed.
    if (!AParams.Tipus[i].Enabled)
      cb_Tipus[i]->setCheckState(AParams.Enabled ? Qt::Unchecked : Qt::PartiallyChecked);
  }
  setReadOnly(grpSzamlaTipus, AParams.TipusReadOnly);
  grpIdoszakJelleg->setEnabled(AParams.Enabled);
  // An auto-exclusive group does not let its checked button be cleared, so exclusivity is lifted
  // while both are set. With DatumJelleg -1 neither button ends up checked, and Params() reads
  // that back as -1.
  rb_Kelte->setAutoExclusive(false);
  rb_Teljesites->setAutoExclusive(false);
  rb_Kelte->setChecked(AParams.DatumJelleg == 0);
  rb_Teljesites->setChecked(AParams.DatumJelleg == 1);
  rb_Kelte->setAutoExclusive(true);
  rb_Teljesites->setAutoExclusive(true);
  rg_ORDER->setEnabled(AParams.Enabled);
  ed_Tol->setEnabled(AParams.Enabled);
  ed_Ig->setEnabled(AParams.Enabled);
  ed_Tol->setDate(AParams.DatumTol.isValid() ? AParams.DatumTol : ed_Tol->minimumDate());
  ed_Ig->setDate(AParams.DatumIg.isValid() ? AParams.DatumIg : ed_Ig->minimumDate());
  FChange_Disabled = false;
  reloadNaplok();
}

// Builds the current choices from the widgets. It has no side effects, so the handlers call it
// freely to get a working copy and try a rule on it.
TSzlaDataImportParams Tfrm_FeladasSzlaData_Import::Params() const
{
  // Starting from FState carries over what no widget reports back, such as the ReadOnly flags set
  // when the file was opened.
  TSzlaDataImportParams p = FState;
  auto read = [](const QCheckBox *ABox, TSzlaDataImportChoice &AChoice) {
    AChoice.Enabled = ABox->isEnabled();
    // A greyed type can be PartiallyChecked, for which isChecked() is also true. Comparing with
    // Qt::Checked makes it count as not chosen.
    AChoice.Checked = ABox->checkState() == Qt::Checked;
  };
  read(cb_SzamlaBejovo, p.Bejovo);
  read(cb_SzamlaKimeno, p.Kimeno);
  for (int i = 0; i < 4; ++i)
    read(cb_Tipus[i], p.Tipus[i]);
  p.DatumTol = dateOf(ed_Tol);
  p.DatumIg = dateOf(ed_Ig);
  p.DatumJelleg = rb_Kelte->isChecked() ? 0 : rb_Teljesites->isChecked() ? 1 : -1;
  p.OrderIndex = rb_Order[1]->isChecked() ? 1 : rb_Order[2]->isChecked() ? 2 : 0;
  p.KpSzamlakKulon = cb_KPSZAMLAK_KULON->isChecked();
  // "None" differs by field: -1 for the cash journal, but 0 for the business year and the main
  // journal below. With the cash option off the result is -1 even if a cash journal is still
  // selected.
  p.KpNaploID = p.KpSzamlakKulon && cb_KPNAPLOK->currentIndex() >= 0 ? cb_KPNAPLOK->currentData().toInt() : -1;
  p.TetelAllInOne = cb_TetelAllInOne->isChecked();
  p.OsszesitesNeve = p.TetelAllInOne ? cb_OsszNeve->currentText().trimmed() : QString();
  p.Gyujtokodok = cb_Gyujtokodok->isChecked();
  p.TetelKulsoFKSZ = cb_TetelKulsoFKSZ->isChecked();
  p.UzletievID = cb_UZLETIEVEK->currentIndex() >= 0 ? cb_UZLETIEVEK->currentData().toInt() : 0;
  p.NaploID = cb_NAPLOK->currentIndex() >= 0 ? cb_NAPLOK->currentData().toInt() : 0;
  return p;
}

// Loads and examines a file, then adapts the page to it. Errors are shown here and do not leave
// the method. A file that ApplyInfo refuses is still displayed and can be looked at with the info
// button, followed by a warning.
void Tfrm_FeladasSzlaData_Import::OpenFile(const QString &AFileName)
{
  btn_Info->setEnabled(false);
  ed_FileName->setText(AFileName);
  try {
    // The text is kept for the whole run: DoAsyncFunction reads the invoices from FStream, not
    // from the disk. The TSzlaDataFile made from it is local and serves only to get the info.
    FStream = SzlaDataLoad(AFileName);
    std::unique_ptr<TSzlaDataFile> file;
    try {
      file = std::make_unique<TSzlaDataFile>(FStream);
    } catch (const zef::Exception &) {
      // The text did not parse (or "adat" is missing): said first, then the element.
      if (!SzlaDataWellFormed(FStream))
        zef::ShowMessageOK(QStringLiteral("XML.loadXML - False"), zef::TzefDialogKind::dkError);
      // Passed on to the outer handler, which shows the exception's own text and disables the info
      // button. A text that is not well-formed therefore gives two messages.
      throw;
    }
    FXMLData_Param = file->Info();
    const TFirmConfig &firm = TFirmConfig::Instance();
    // ApplyInfo works on a copy that already holds the user's present choices; FState takes over
    // the result whether the file is accepted or not.
    TSzlaDataImportParams p = Params();
    if (!p.ApplyInfo(FXMLData_Param, firm.CurrentFirmName, firm.CurrentFirmVATNumber)) {
      FState = p;
      showParams(FState);
      updateNext();
      btn_Info->setEnabled(true);
      zef::ShowMessageOK(TSzlaDataImportParams::WrongFirmText(FXMLData_Param, firm.CurrentFirmName, firm.CurrentFirmVATNumber),
                         zef::TzefDialogKind::dkWarning);
      return;
    }
    FState = p;
    showParams(FState);
    btn_Info->setEnabled(true);
  } catch (const zef::Exception &e) {
    btn_Info->setEnabled(false);
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
  }
  updateNext();
}

// Reacts to a user's click on a direction box. Switching one on only reloads the journals;
// switching one off lets DirectionCleared decide the state of the other box, so clearing incoming
// updates the outgoing box.
void Tfrm_FeladasSzlaData_Import::directionToggled(bool AIncoming, bool AOn)
{
  if (FChange_Disabled)
    return;
  if (!AOn) {
    TSzlaDataImportParams p = Params();
    p.DirectionCleared(AIncoming);
    // Setting the other box fires its toggled() signal. The flag makes that nested call return at
    // once, so one click is handled once.
    FChange_Disabled = true;
    showChoice(AIncoming ? cb_SzamlaKimeno : cb_SzamlaBejovo, AIncoming ? p.Kimeno : p.Bejovo);
    // Whether the box may be changed comes from the opened file, so it is taken again from FState
    // and not from the adjusted copy.
    setReadOnly(AIncoming ? cb_SzamlaKimeno : cb_SzamlaBejovo, (AIncoming ? FState.Kimeno : FState.Bejovo).ReadOnly);
    FChange_Disabled = false;
  }
  reloadNaplok();
}

void Tfrm_FeladasSzlaData_Import::tipusToggled(int AIndex, bool AOn)
{
  if (FChange_Disabled)
    return;
  if (!AOn) {
    TSzlaDataImportParams p = Params();
    // When toggled() arrives the box is already clear, so Params() reads it as unchecked. Example:
    // with only type 0 checked and then cleared, all four would read as off; this line gives
    // TipusCleared the set as it was before the click.
    p.Tipus[AIndex].Checked = true; // the state before the change
    p.TipusCleared(AIndex);
    FChange_Disabled = true;
    // Only enabled boxes get the result. Disabled ones keep the greyed display that showParams
    // gave them.
    for (int i = 0; i < 4; ++i)
      if (p.Tipus[i].Enabled)
        cb_Tipus[i]->setChecked(p.Tipus[i].Checked);
    FChange_Disabled = false;
  }
  updateNext();
}

// Lists the current firm's years that are not closed, latest start first, with the year's ID as
// item data. Adding to an empty combo selects its first item, so the newest open year becomes the
// default. Without a database the list stays empty and Params() reports year 0.
void Tfrm_FeladasSzlaData_Import::loadBusinessYears()
{
  cb_UZLETIEVEK->clear();
  zef::TzefDatabaseController *c = zef::TZefDBControllers::Instance().MainController();
  if (!c)
    return;
  zef::TzefDataSetPtr ds = c->ExecSQLResult(
    QStringLiteral("select UZLETIEV_ID, MEGNEVEZES, KEZDETE, VEGE from UZLETIEVEK where CEG_ID = :CEG_ID and LEZARVA = 0 "
                   "order by KEZDETE desc"),
    {QStringLiteral("CEG_ID")}, {Variant(int32_t(TFirmConfig::Instance().CurrentFirmID))});
  for (ds->First(); !ds->Eof(); ds->Next())
    cb_UZLETIEVEK->addItem(QStringLiteral("%1 (%2 - %3)")
                             .arg(ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(),
                                  ds->FieldByName(QStringLiteral("KEZDETE")).AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd")),
                                  ds->FieldByName(QStringLiteral("VEGE")).AsDateTime().ToQDate().toString(QStringLiteral("yyyy.MM.dd"))),
                           ds->FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger());
}

// Rebuilds both journal lists for the chosen year while trying to keep the selected journals. It
// has to run whenever the year, a direction or the cash option changes, because NaploList() sorts
// the journals by the parameters read here.
void Tfrm_FeladasSzlaData_Import::reloadNaplok()
{
  const TSzlaDataImportParams p = Params();
  const int shown = cb_NAPLOK->currentIndex() >= 0 ? cb_NAPLOK->currentData().toInt() : 0;
  const int shownCash = cb_KPNAPLOK->currentIndex() >= 0 ? cb_KPNAPLOK->currentData().toInt() : 0;
  // clear(), addItem() and setCurrentIndex() would each signal an index change and recalculate the
  // Next button on half-built lists. With the signals blocked, the single updateNext() at the end
  // does it once.
  const QSignalBlocker b1(cb_NAPLOK), b2(cb_KPNAPLOK);
  cb_NAPLOK->clear();
  cb_KPNAPLOK->clear();
  zef::TzefDatabaseController *c = zef::TZefDBControllers::Instance().MainController();
  if (c && p.UzletievID > 0) {
    zef::TzefDataSetPtr ds = c->ExecSQLResult(
      QStringLiteral("select NAPLO_ID, MEGNEVEZES, NAPLOTIPUS_ID from NAPLOK where UZLETIEV_ID = :UZLETIEV_ID order by MEGNEVEZES"),
      {QStringLiteral("UZLETIEV_ID")}, {Variant(int32_t(p.UzletievID))});
    for (ds->First(); !ds->Eof(); ds->Next()) {
      const int id = ds->FieldByName(QStringLiteral("NAPLO_ID")).AsInteger();
      const QString name = ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
      // Each journal goes by its type into the main list, the cash list or neither, so a journal
      // is offered in at most one combo.
      switch (p.NaploList(ds->FieldByName(QStringLiteral("NAPLOTIPUS_ID")).AsInteger())) {
      case TSzlaDataImportParams::TNaploList::nlMain: cb_NAPLOK->addItem(name, id); break;
      case TSzlaDataImportParams::TNaploList::nlCash: cb_KPNAPLOK->addItem(name, id); break;
      case TSzlaDataImportParams::TNaploList::nlNone: break;
      }
    }
  }
  // The first addItem() selected an item by itself, so the selection is always set afresh. If the
  // former journal is no longer listed, findData() gives -1 and the combo shows nothing, which
  // leaves the choice to the user.
  cb_NAPLOK->setCurrentIndex(cb_NAPLOK->findData(shown));
  cb_KPNAPLOK->setCurrentIndex(cb_KPNAPLOK->findData(shownCash));
  updateNext();
}

// Touches the button on the first page only; on the other pages its state belongs to the base
// wizard.
void Tfrm_FeladasSzlaData_Import::updateNext()
{
  if (ActivePage() == wcp_WELCOME)
    btn_NEXT->setEnabled(Params().NextEnabled());
}

void Tfrm_FeladasSzlaData_Import::wc_ASYNCFUNCTIONPageChanged()
{
  if (ActivePage() == wcp_DOSTARTASYNC) {
    btn_NEXT->setText(QStringLiteral("&Feladás"));
    if (lbl_Run) {
      const TSzlaDataImportParams p = Params();
      // The label shows rich text, so a file name with "&" or "<" must be escaped. All three
      // values go into one arg() call, which keeps a "%2" inside the file name from being taken
      // for a placeholder.
      lbl_Run->setText(QStringLiteral("<b>Feladás indítása</b><br>%1<br>%2 - %3")
                         .arg(QFileInfo(ed_FileName->text()).fileName().toHtmlEscaped(),
                              p.DatumTol.toString(QStringLiteral("yyyy.MM.dd.")), p.DatumIg.toString(QStringLiteral("yyyy.MM.dd."))));
    }
  }
  else if (ActivePage() == wcp_FINISH)
    lbl_Finish->setText(FFinishMessage);
  Tfrm_BASEASYNCWIZARD::wc_ASYNCFUNCTIONPageChanged();
  updateNext();
}

// Guards the step from the first page to the run page. Setting AHandled and returning without the
// base call keeps the wizard where it is; every other click goes straight to the base.
void Tfrm_FeladasSzlaData_Import::wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled)
{
  // The parameters are checked before the run page.
  if (AKind == TzefWizardButtonKind::wcbkNext && ActivePage() == wcp_WELCOME) {
    const QStringList errors = Params().CheckRequired();
    if (!errors.isEmpty()) {
      zef::ShowMessageOK(QStringLiteral("Az alábbi hibák miatt nem indítható a számla feladása: \r\n") +
                           errors.join(QStringLiteral("\r\n")),
                         zef::TzefDialogKind::dkError);
      AHandled = true;
      return;
    }
    zef::TzefDatabaseController *db = zef::TZefDBControllers::Instance().MainController();
    // Asked only after the required fields are in order. A refusal stays on the page; with no
    // database connection the question is skipped.
    if (db && !FajlKerdes.Confirm(*db, TFirmConfig::Instance().CurrentFirmID, TFokonyviFeladasType::ffSzamlaKulso,
                                  ed_FileName->text())) {
      AHandled = true;
      return;
    }
    // The name is stored once the checks have passed, so one typed for a refused start is not
    // remembered by this step.
    TSzlaDataImportParams::RememberName(Params().OsszesitesNeve);
  }
  Tfrm_BASEASYNCWIZARD::wc_ASYNCFUNCTIONButtonClick(AKind, AHandled);
}

// Does the whole import: read, match master data, post, report. Widgets are reached only inside
// Synchronize, which runs the given code on the thread that owns them. Each way out first sets
// FFinishMessage, because the last page shows nothing else about the result.
bool Tfrm_FeladasSzlaData_Import::DoAsyncFunction()
{
  TSzlaDataImportParams p;
  Synchronize([&] { p = Params(); });
  TSzlaDataImportFilter filter;
  filter.Irany = p.Irany();
  filter.DatumTol = p.DatumTol;
  filter.DatumIg = p.DatumIg;
  // If neither date button is checked, Params() gives -1; reading and posting both get 0 then, as
  // f.DatumJelleg is copied from this filter.
  filter.DatumJelleg = p.DatumJelleg < 0 ? 0 : p.DatumJelleg;
  filter.SzamlaTipus = p.SzamlaTipus();
  filter.Gyujtokodok = p.Gyujtokodok;
  try {
    FDM = std::make_unique<Tdm_FeladasSzlaData_Import>(*zef::TZefDBControllers::Instance().MainController());
    FDM->ReadDocument(FStream, filter, [this](const QString &AText) { ShowInfo(AText); });
    const QString missing = FDM->MatchMasterData();
    if (!missing.isEmpty() &&
        AskUser(missing, zef::TzefDialogKind::dkConfirmation, zef::TzefDialogButtons::FromBits(3)) == 6)
      ZEF_RAISE(EORVENAException, QStringLiteral("Felhasználói megszakítás!"));
    // With nothing left after filtering, the run ends before a posting object is made, so neither
    // a log nor a run record comes into being.
    const int count = FDM->uds_Szamla.RecordCount();
    if (count == 0) {
      FFinishMessage = QStringLiteral("A megadott paraméterekkel nem található feladható tétel.");
      return false;
    }
    bool ujra = false, report = false;
    QString fileName;
    // These three values are not part of what Params() fills in, so they need their own trip to
    // the widgets.
    Synchronize([&] {
      ujra = cb_UJRAFELAD->isChecked();
      report = cb_REPORT->isChecked();
      fileName = ed_FileName->text();
    });
    FFeladas = std::make_unique<TFokonyviFeladas_SzamlaImport>(zef::TZefDBControllers::Instance().MainController());
    TFokonyviFeladas_SzamlaImport &f = *FFeladas;
    f.SetUzletievID(p.UzletievID);
    f.SetNaploID(p.NaploID);
    f.SetKpNaploID(p.KpSzamlakKulon ? p.KpNaploID : -1);
    f.UjraFelad = ujra;
    f.Irany = p.Irany();
    f.SzamlaTipus = p.SzamlaTipus();
    f.DatumJelleg = filter.DatumJelleg;
    f.OrderIndex = p.OrderIndex;
    f.OsszesitesNeve = p.TetelAllInOne ? p.OsszesitesNeve.trimmed() : QString();
    f.Gyujtokodok = p.Gyujtokodok;
    f.TetelKulsoFKSZ = p.TetelKulsoFKSZ;
    f.SetKuldoProgram(FXMLData_Param.PrgName);
    // The posting gets a plain pointer while FDM keeps ownership, so FDM must not be reset as long
    // as FFeladas works with it.
    f.DM = FDM.get();
    f.Execute([this](const QString &AText) { ShowInfo(AText); });
    // Comes before the cancel test, so a run the user stopped is recorded as well. If Execute()
    // throws, this line is not reached.
    TFeladasFajl::RogzitFutas(f, fileName, TFeladasFajl::Hash(fileName));
    if (f.WizardCancelled()) {
      FFinishMessage = QStringLiteral("Feladást a felhasználó megszakította.");
      return false;
    }
    TFeladasLog &log = f.Log();
    // The success line is always there, the other two only for counts above zero. With 8
    // processed, 1 with a warning and 0 errors the text has lines for 8 and 1 and none for errors.
    FFinishMessage = QStringLiteral("A feladás befejeződött!\r\n\r\n- Sikeresen rögzítve: %1").arg(log.CountOf(TLogStatus::lsProcessed));
    if (const int w = log.CountOf(TLogStatus::lsProcessedWarning); w > 0)
      FFinishMessage += QStringLiteral("\r\n- Figyelmeztetéssel: %1").arg(w);
    if (const int e = log.CountOf(TLogStatus::lsError); e > 0)
      FFinishMessage += QStringLiteral("\r\n- Hibás, sikertelen: %1").arg(e);
    // Unprocessed entries open the log window even when the user did not ask for it. The window is
    // given the data set inside FFeladas, which is why the posting object is a member and outlives
    // this method.
    if (report || !log.AllProcessed())
      Synchronize([this] { ShowFeladasLogWindow(windowTitle(), &FFeladas->Log().DataSet()); });
    // Reached only by runs that went through to the end. The posting's own event names are sent if
    // there are any; the fixed list below is sent in either case.
    const QString events = f.GetSendEventNames();
    Synchronize([&events, this] {
      if (!events.isEmpty())
        AddEvent(events);
      AddEvent(QStringLiteral("ELOROGZITES;KONYVELESTETELCSOPORTOK;KTETELGAZDESEMCSOPORTOK;KONYVELESTETELEK"));
    });
    return false;
  } catch (const EFeladasUserInterrupt &) {
    // A stop by the user gives the same short text as WizardCancelled() above, without the error
    // heading used for other exceptions.
    FFinishMessage = QStringLiteral("Feladást a felhasználó megszakította.");
    return false;
  } catch (const zef::Exception &e) {
    FFinishMessage = QStringLiteral("Hiba történt a feladás során:\r\n\r\n") + e.Message();
    return false;
  }
}

// The base is called first because it settles whether the wizard is cancelled at all; only then is
// the request passed on. During the reading and matching of a first run FFeladas is still null, so
// there is no posting to stop yet.
void Tfrm_FeladasSzlaData_Import::DoCancel()
{
  Tfrm_BASEASYNCWIZARD::DoCancel();
  if (Canceled() && FFeladas)
    FFeladas->Cancel();
}
