/*
 * Posts operations on fixed assets to the ledger, or just lists them, using the base wizard's
 * frame with a form of its own. The constructor hides the base's choices, builds groups for
 * posting data, filters and mode, and fills the lists; choosing a business year then loads its
 * journals and fits the dates to it. Next on the first page validates and goes straight to the
 * run, where the form is copied into a parameter block in the window's thread and handed to the
 * posting object. The mode decides whether that object writes, whether the log window opens and
 * which closing text appears.
 */
#include "frm_feladasbefeszk.h"

#include "befeszkfeladas.h"

#include "common/common_selector.h"
#include "shell/shellsql.h"
#include "shell/userrights.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/common/exceptiontext.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using zef::Variant;

namespace {

// Stands for "no date", since a QDateEdit cannot be empty. DateOf and SetDate translate between it
// and an invalid QDate, so the other methods should read the edits through DateOf.
const QDate kUres(1900, 1, 1);

// AGrid is redirected to the new box's grid. The constructor reuses one pointer for its three
// groups, so a group's widgets must be added before the next call.
QGroupBox *Section(QWidget *AParent, const QString &ACaption, QGridLayout *&AGrid)
{
  auto *box = new QGroupBox(ACaption, AParent);
  AGrid = new QGridLayout(box);
  return box;
}

QDateEdit *DateEdit(QWidget *AParent, const char *AName)
{
  auto *d = new QDateEdit(AParent);
  d->setObjectName(QString::fromLatin1(AName));
  d->setCalendarPopup(true);
  d->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  // QDateEdit shows the special text only while the date equals the minimum, so the minimum has to
  // be kUres for an unset date to look blank.
  d->setMinimumDate(kUres);
  d->setSpecialValueText(QStringLiteral(" "));
  d->setDate(kUres);
  return d;
}

// Digits only; Delete clears; F2 or the ellipsis picks an asset by its inventory number.
QLineEdit *LeltarEdit(QWidget *AParent, const char *AName)
{
  auto *e = new QLineEdit(AParent);
  e->setObjectName(QString::fromLatin1(AName));
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d+")), e));
  QAction *pick = e->addAction(QIcon::fromTheme(QStringLiteral("document-open")), QLineEdit::TrailingPosition);
  pick->setText(QStringLiteral("…"));
  pick->setToolTip(QStringLiteral("Eszköz kiválasztása (F2)"));
  QObject::connect(pick, &QAction::triggered, e, [e] {
    Variant picked;
    bool modified = false;
    // The selector is opened only if it is available, and a dismissed or empty choice leaves the
    // typed number as it was.
    if (TCommon_Selector::CanSelectFrom(TKnowSelectorForm::ksfBefeszkozByLeltariszam) &&
        TCommon_Selector::SelectForm<Variant>(TKnowSelectorForm::ksfBefeszkozByLeltariszam, false, picked, modified) &&
        !picked.IsNull() && !picked.IsEmpty())
      e->setText(picked.AsString());
  });
  auto *f2 = new QAction(e);
  f2->setShortcut(Qt::Key_F2);
  // Two of these edits sit on the same page with the same keys. The widget context lets F2 and
  // Delete act on the focused one; a window-wide shortcut would be ambiguous between them.
  f2->setShortcutContext(Qt::WidgetShortcut);
  QObject::connect(f2, &QAction::triggered, pick, &QAction::trigger);
  e->addAction(f2);
  auto *del = new QAction(e);
  del->setShortcut(Qt::Key_Delete);
  del->setShortcutContext(Qt::WidgetShortcut);
  QObject::connect(del, &QAction::triggered, e, &QLineEdit::clear);
  e->addAction(del);
  return e;
}

// No selection becomes Null, which is how an unused filter reaches the posting object; a chosen
// row gives its integer key.
Variant ComboValue(const QComboBox *ACombo)
{
  return ACombo->currentIndex() < 0 ? Variant::Null() : Variant(ACombo->currentData().toInt());
}

// Text that is not an integer, the empty field included, becomes Null; "0012" becomes 12.
Variant NumberValue(const QLineEdit *AEdit)
{
  bool ok = false;
  const int v = AEdit->text().trimmed().toInt(&ok);
  return ok ? Variant(v) : Variant::Null();
}

} // namespace

// The inverse of SetDate: an unset edit gives an invalid QDate, so callers test isValid and need
// not know the placeholder date.
QDate Tfrm_FeladasBefeszk::DateOf(const QDateEdit *AEdit)
{
  return AEdit->date() == kUres ? QDate() : AEdit->date();
}

void Tfrm_FeladasBefeszk::SetDate(QDateEdit *AEdit, const QDate &ADate)
{
  AEdit->setDate(ADate.isValid() ? ADate : kUres);
}

Tfrm_FeladasBefeszk::Tfrm_FeladasBefeszk(QWidget *AOwner, zef::TzefDatabaseController *AController) : Tfrm_Feladas(AOwner)
{
  // Must come before AfterConstruction, which loads the lists and creates the posting object
  // through Database.
  if (AController)
    Database = [AController] { return AController; };
  setWindowTitle(QStringLiteral("Eszköz műveletek feladása a főkönyvbe"));
  auto *page = qobject_cast<QVBoxLayout *>(wcp_WELCOME->layout());
  // The base's year, journal and check boxes are not this wizard's.
  for (int i = 0; i < page->count(); ++i) {
    if (auto *form = qobject_cast<QFormLayout *>(page->itemAt(i)->layout()))
      for (int r = 0; r < form->rowCount(); ++r)
        form->setRowVisible(r, false);
    if (auto *title = qobject_cast<QLabel *>(page->itemAt(i)->widget()))
      title->hide();
  }
  for (QWidget *w : {static_cast<QWidget *>(cb_UZLETIEVEK), static_cast<QWidget *>(cb_NAPLOK),
                     static_cast<QWidget *>(cb_UJRAFELAD), static_cast<QWidget *>(cb_REPORT)}) {
    // Being hidden also has an effect in the base: its CheckRequiredFeladasParams and
    // SetFeladasParams pass over hidden controls.
    w->hide();
    w->setEnabled(false);
  }
  page->insertWidget(0, new QLabel(QStringLiteral("<b>Befektetett eszközök feladása</b><br>Kérem adja meg a "
                                                  "feladáshoz szükséges adatokat."),
                                   wcp_WELCOME));

  QGridLayout *g = nullptr;
  QGroupBox *adatok = Section(wcp_WELCOME, QStringLiteral("Feladás adatok"), g);
  lcb_UzletiEv = new QComboBox(adatok);
  lcb_UzletiEv->setObjectName(QStringLiteral("lcb_UzletiEv"));
  lcb_Naplo = new QComboBox(adatok);
  lcb_Naplo->setObjectName(QStringLiteral("lcb_Naplo"));
  edt_Bizonylatszam = new QLineEdit(adatok);
  edt_Bizonylatszam->setObjectName(QStringLiteral("edt_Bizonylatszam"));
  g->addWidget(new QLabel(QStringLiteral("Üzleti év:"), adatok), 0, 0);
  g->addWidget(lcb_UzletiEv, 0, 1, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Napló:"), adatok), 1, 0);
  g->addWidget(lcb_Naplo, 1, 1, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Bizonylatszám:"), adatok), 2, 0);
  g->addWidget(edt_Bizonylatszam, 2, 1, 1, 3);
  // The last item of the page is the stretch added by the base. Inserting at count() - 1 puts each
  // group above it, so the groups appear in the order they are built.
  page->insertWidget(page->count() - 1, adatok);

  QGroupBox *szures = Section(wcp_WELCOME, QStringLiteral("Szűrés adatok"), g);
  de_Datumtol = DateEdit(szures, "de_Datumtol");
  de_Datumig = DateEdit(szures, "de_Datumig");
  btn_CopyDatum = new QPushButton(QStringLiteral(">"), szures);
  btn_CopyDatum->setObjectName(QStringLiteral("btn_CopyDatum"));
  btn_CopyDatum->setToolTip(QStringLiteral("A kezdő dátum másolása a záró dátumba"));
  btn_CopyDatum->setFixedWidth(28);
  edt_Leltartol = LeltarEdit(szures, "edt_Leltartol");
  edt_Leltarig = LeltarEdit(szures, "edt_Leltarig");
  btn_CopyLeltariszam = new QPushButton(QStringLiteral(">"), szures);
  btn_CopyLeltariszam->setObjectName(QStringLiteral("btn_CopyLeltariszam"));
  btn_CopyLeltariszam->setToolTip(QStringLiteral("A kezdő leltári szám másolása a záró leltári számba"));
  btn_CopyLeltariszam->setFixedWidth(28);
  lcb_MuveletTipus = new QComboBox(szures);
  lcb_MuveletTipus->setObjectName(QStringLiteral("lcb_MuveletTipus"));
  lcb_EszkozTipus = new QComboBox(szures);
  lcb_EszkozTipus->setObjectName(QStringLiteral("lcb_EszkozTipus"));
  lcb_EszkozCsoport = new QComboBox(szures);
  lcb_EszkozCsoport->setObjectName(QStringLiteral("lcb_EszkozCsoport"));
  g->addWidget(new QLabel(QStringLiteral("Művelet dátum:"), szures), 0, 0);
  g->addWidget(de_Datumtol, 0, 1);
  g->addWidget(btn_CopyDatum, 0, 2);
  g->addWidget(de_Datumig, 0, 3);
  g->addWidget(new QLabel(QStringLiteral("Leltári szám:"), szures), 1, 0);
  g->addWidget(edt_Leltartol, 1, 1);
  g->addWidget(btn_CopyLeltariszam, 1, 2);
  g->addWidget(edt_Leltarig, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Művelet típus:"), szures), 2, 0);
  g->addWidget(lcb_MuveletTipus, 2, 1, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Eszköz típus:"), szures), 3, 0);
  g->addWidget(lcb_EszkozTipus, 3, 1, 1, 3);
  g->addWidget(new QLabel(QStringLiteral("Eszköz csoport:"), szures), 4, 0);
  g->addWidget(lcb_EszkozCsoport, 4, 1, 1, 3);
  g->setColumnStretch(1, 1);
  g->setColumnStretch(3, 1);
  page->insertWidget(page->count() - 1, szures);

  QGroupBox *beall = Section(wcp_WELCOME, QStringLiteral("Beállítások"), g);
  rg_FeladasType = new QButtonGroup(beall);
  const QStringList modes = {QStringLiteral("Feladás"), QStringLiteral("Listázás"), QStringLiteral("Mindkettő")};
  // The index becomes the button's id and is later read back with checkedId as the mode, so the
  // order of the captions has to match the values of the fm constants.
  for (int i = 0; i < modes.size(); ++i) {
    auto *r = new QRadioButton(modes[i], beall);
    r->setObjectName(QStringLiteral("rb_FeladasType%1").arg(i));
    rg_FeladasType->addButton(r, i);
    g->addWidget(r, 0, i);
  }
  rg_FeladasType->button(fmMindketto)->setChecked(true);
  page->insertWidget(page->count() - 1, beall);

  // Filters may stay empty: an empty first row means "no filter".
  for (QComboBox *c : {lcb_MuveletTipus, lcb_EszkozTipus, lcb_EszkozCsoport})
    c->setPlaceholderText(QStringLiteral("(mind)"));

  connect(btn_CopyDatum, &QPushButton::clicked, this, [this] { de_Datumig->setDate(de_Datumtol->date()); });
  connect(btn_CopyLeltariszam, &QPushButton::clicked, this, [this] { edt_Leltarig->setText(edt_Leltartol->text()); });
  // Called here and not in the base, because GetFeladasClass and the list methods now resolve to
  // this class. The type is set afterwards since AfterConstruction resets it, and the year's
  // signal is connected last so that filling the lists does not trigger UzletiEvChanged.
  AfterConstruction();
  FokonyviFeladas()->FeladasType = TFokonyviFeladasType::ffBefEszk;
  LoadLists();
  connect(lcb_UzletiEv, &QComboBox::currentIndexChanged, this, [this] { UzletiEvChanged(); });
}

// Fills a list with text and integer key from any query that returns both columns. It ends with no
// row selected, undoing the combo box's own choice of the first item; for a filter that means no
// restriction, for the journal that the user must choose.
void Tfrm_FeladasBefeszk::LoadCombo(QComboBox *ACombo, const QString &ASql, const QStringList &ANames,
                                    const QList<Variant> &AValues, const QString &AKey, const QString &AText)
{
  const QSignalBlocker block(ACombo);
  ACombo->clear();
  zef::TzefDataSetPtr ds = Database()->ExecSQLResult(ASql, ANames, AValues);
  for (ds->First(); !ds->Eof(); ds->Next())
    ACombo->addItem(ds->FieldByName(AText).AsString(), ds->FieldByName(AKey).AsInteger());
  ACombo->setCurrentIndex(-1);
}

void Tfrm_FeladasBefeszk::LoadLists()
{
  const int ceg = FokonyviFeladas()->Context().CegID;
  {
    const QSignalBlocker block(lcb_UzletiEv);
    lcb_UzletiEv->clear();
    zef::TzefDataSetPtr ds = Database()->ExecSQLResult(
        ShellSQLStore().GetSQL(QStringLiteral("Feladas\\befeszkfeladas_uzletievek")), {QStringLiteral("CEG_ID")},
        {Variant(ceg)});
    for (ds->First(); !ds->Eof(); ds->Next()) {
      lcb_UzletiEv->addItem(QStringLiteral("%1 (%2)").arg(ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(),
                                                          ds->FieldByName(QStringLiteral("DEVIZANEM")).AsString()),
                            ds->FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger());
      const int i = lcb_UzletiEv->count() - 1;
      // The year's first and last day travel with the item beside its key, so UzletiEvChanged and
      // ValidateFeladasParams can use them without another query. All of them must agree on the
      // roles: +1 is the start, +2 the end.
      lcb_UzletiEv->setItemData(i, ds->FieldByName(QStringLiteral("KEZDETE")).AsDateTime().ToQDate(), Qt::UserRole + 1);
      lcb_UzletiEv->setItemData(i, ds->FieldByName(QStringLiteral("VEGE")).AsDateTime().ToQDate(), Qt::UserRole + 2);
    }
    // No year is preselected; the user's choice then raises the signal that loads the journals.
    lcb_UzletiEv->setCurrentIndex(-1);
  }
  LoadCombo(lcb_EszkozTipus,
            QStringLiteral("select ERTEK, MEGNEVEZES from KOD_ERTEK where KOD_TIPUS_ID = 4 order by ERTEK"), {}, {},
            QStringLiteral("ERTEK"), QStringLiteral("MEGNEVEZES"));
  LoadCombo(lcb_EszkozCsoport,
            QStringLiteral("select ID, MEGNEVEZES from BEFESZK_CSOPORT where CEG_ID = :CEG_ID order by MEGNEVEZES"),
            {QStringLiteral("CEG_ID")}, {Variant(ceg)}, QStringLiteral("ID"), QStringLiteral("MEGNEVEZES"));
  LoadCombo(lcb_MuveletTipus, ShellSQLStore().GetSQL(QStringLiteral("Feladas\\befeszkfeladas_tranzakciok")), {}, {},
            QStringLiteral("ID"), QStringLiteral("MEGNEVEZES"));
  lcb_Naplo->clear();
}

void Tfrm_FeladasBefeszk::LoadNaplok()
{
  // The base's hidden journal list is filled by its own rule (AddNaploItem); this
  // wizard's own list follows the chosen year.
  Tfrm_Feladas::LoadNaplok();
}

// Journals of types 3 and 4 are kept out of the base's list; one without a type is let in.
void Tfrm_FeladasBefeszk::AddNaploItem(zef::TzefDataSet &ADataSet)
{
  const zef::TzefField &tipus = ADataSet.FieldByName(QStringLiteral("NAPLOTIPUS_ID"));
  if (!tipus.IsNull() && (tipus.AsInteger() == 3 || tipus.AsInteger() == 4))
    return;
  Tfrm_Feladas::AddNaploItem(ADataSet);
}

// Journals belong to a year, so the old ones go first, even when no year is selected. The dates
// are changed only where needed: the start if it is empty or before the year, the end if it is
// empty or after it. For a year of 2024.01.01 to 2024.12.31 and a today of 2024.05.10, empty
// fields become 2024.01.01 and 2024.05.10.
void Tfrm_FeladasBefeszk::UzletiEvChanged()
{
  lcb_Naplo->clear();
  if (lcb_UzletiEv->currentIndex() < 0)
    return;
  LoadCombo(lcb_Naplo, ShellSQLStore().GetSQL(QStringLiteral("Feladas\\befeszkfeladas_naplok")),
            {QStringLiteral("CEG_ID"), QStringLiteral("P_UZLETIEV_ID")},
            {Variant(FokonyviFeladas()->Context().CegID), Variant(lcb_UzletiEv->currentData().toInt())},
            QStringLiteral("NAPLO_ID"), QStringLiteral("MEGNEVEZES"));
  const QDate kezdete = lcb_UzletiEv->currentData(Qt::UserRole + 1).toDate();
  const QDate vege = lcb_UzletiEv->currentData(Qt::UserRole + 2).toDate();
  const QDate tol = DateOf(de_Datumtol), ig = DateOf(de_Datumig);
  if (!tol.isValid() || tol < kezdete)
    SetDate(de_Datumtol, kezdete);
  if (!ig.isValid() || ig > vege)
    SetDate(de_Datumig, std::min(vege, Today()));
}

// Replaces the base's check entirely, since the controls that one looks at are hidden here. It
// runs on Next and again at the start of the run. Missing fields are collected and reported
// together in one exception.
void Tfrm_FeladasBefeszk::ValidateFeladasParams()
{
  UserRights().CheckUserRight(RightCode, TUserRights::rmExecute);
  if (edt_Leltartol->text().trimmed().isEmpty())
    edt_Leltartol->clear();
  if (edt_Leltarig->text().trimmed().isEmpty())
    edt_Leltarig->clear();
  const QDate tol = DateOf(de_Datumtol), ig = DateOf(de_Datumig);
  QString lines;
  const auto add = [&lines](const char *AText) { lines += QString::fromUtf8(AText) + QStringLiteral("\r\n"); };
  if (!tol.isValid())
    add(" - Művelet dátumtól mező nincs kitöltve.");
  if (!ig.isValid())
    add(" - Művelet dátumig mező nincs kitöltve.");
  else if (ig > Today())
    add(" - Művelet dátumig nem mutathat a jövőbe.");
  const bool ev = lcb_UzletiEv->currentIndex() >= 0;
  if (!ev)
    add(" - Üzleti év nincs kiválasztva.");
  if (lcb_Naplo->currentIndex() < 0)
    add(" - Napló nincs kiválasztva.");
  if (edt_Bizonylatszam->text().trimmed().isEmpty())
    add(" - Bizonylatszám mező nincs kitöltve.");
  // The limits of the year can be compared only when both dates and a year are given; otherwise
  // the lines above have already named what is missing.
  if (tol.isValid() && ig.isValid() && ev) {
    if (tol < lcb_UzletiEv->currentData(Qt::UserRole + 1).toDate())
      add(" - Művelet dátumtól nem lehet korábbi mint a kiválasztott üzleti év kezdete.");
    if (ig > lcb_UzletiEv->currentData(Qt::UserRole + 2).toDate())
      add(" - Művelet dátumig nem lehet későbbi mint a kiválasztott üzleti év vége.");
  }
  if (!lines.isEmpty())
    ZEF_RAISE(EFeladasException,
              QStringLiteral("Az alábbi hibák miatt nem indítható a %1 feladása: \r\n").arg(QStringLiteral("befektetett "
                                                                                                           "eszközök")) +
                  lines);
}

// DoAsyncFunction casts the base's pointer to TBefeszkFeladas without a check, so an override has
// to return that class or one derived from it.
std::unique_ptr<TCustomFokonyviFeladas> Tfrm_FeladasBefeszk::GetFeladasClass()
{
  return std::make_unique<TBefeszkFeladas>(Database());
}

void Tfrm_FeladasBefeszk::wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled)
{
  // Next on the first page validates and starts the run at once: no confirmation page.
  if (AKind == TzefWizardButtonKind::wcbkNext && ActivePage() == wcp_WELCOME) {
    // Set before validating, so in both outcomes the default page change is suppressed: after a
    // fault the page stays, otherwise the lines below switch it themselves.
    AHandled = true;
    try {
      ValidateFeladasParams();
    } catch (const zef::Exception &e) {
      if (ShowError)
        ShowError(zef::UserTextOf(e));
      return;
    }
    // The page is switched and its handler called before DoProgress, so the captions already
    // belong to the run page when the run starts.
    SetActivePage(wcp_DOSTARTASYNC);
    wc_ASYNCFUNCTIONPageChanged();
    DoProgress();
    return;
  }
  Tfrm_Feladas::wc_ASYNCFUNCTIONButtonClick(AKind, AHandled);
}

void Tfrm_FeladasBefeszk::wc_ASYNCFUNCTIONPageChanged()
{
  // The base has already written its closing text; it is replaced only after a list-only run that
  // ended without error or cancellation and logged something. In the other cases the base's
  // wording stands.
  Tfrm_Feladas::wc_ASYNCFUNCTIONPageChanged();
  // A list-only run wrote nothing, so it never reports anything as recorded.
  if (ActivePage() == wcp_FINISH && FListazas && ErrorMessage().isEmpty() && !Canceled() &&
      FokonyviFeladas()->Log().Count() > 0) {
    TFeladasLog &log = FokonyviFeladas()->Log();
    QString text = QStringLiteral("A listázás befejeződött, az adatbázisba nem került rögzítésre adat.\r\n\r\n"
                                  "- Feladható: ") +
                   QString::number(log.CountOf(TLogStatus::lsProcessed) + log.CountOf(TLogStatus::lsProcessedWarning));
    if (const int e = log.CountOf(TLogStatus::lsError); e >= 1)
      text += QStringLiteral("\r\n- Hibás: ") + QString::number(e);
    lb_FINISH->setText(text);
  }
}

// Takes the place of the base's run and does not call it, so the hidden cb_REPORT and
// DataRefreshEventName have no part here. The mode alone decides about the log window.
bool Tfrm_FeladasBefeszk::DoAsyncFunction()
{
  struct TParams
  {
    Variant Tipus, Csoport, Tol, Ig, Muvelet;
    QDate DatumTol, DatumIg;
    int Ev = 0, Naplo = 0, Mode = fmMindketto;
    QString Bizszam;
  } p;
  // Validation and copying happen in one call in the window's thread, so the values are those that
  // were checked, and the posting below works from the copy without touching a control.
  Synchronize([this, &p] {
    ValidateFeladasParams();
    p.Tipus = ComboValue(lcb_EszkozTipus);
    p.Csoport = ComboValue(lcb_EszkozCsoport);
    p.Tol = NumberValue(edt_Leltartol);
    p.Ig = NumberValue(edt_Leltarig);
    p.Muvelet = ComboValue(lcb_MuveletTipus);
    p.DatumTol = DateOf(de_Datumtol);
    p.DatumIg = DateOf(de_Datumig);
    p.Ev = lcb_UzletiEv->currentData().toInt();
    p.Naplo = lcb_Naplo->currentData().toInt();
    p.Bizszam = edt_Bizonylatszam->text().trimmed();
    p.Mode = rg_FeladasType->checkedId();
  });
  // Kept in a member because the finish page needs the mode after this method's locals are gone.
  FListazas = p.Mode == fmListazas;
  auto *f = static_cast<TBefeszkFeladas *>(FokonyviFeladas());
  // The posting object gets the same source of today's date as the form, so the two cannot
  // disagree about which day it is.
  f->Today = Today;
  // The last argument is the permission to write: false for fmListazas, true for fmFeladas and
  // fmMindketto.
  f->FeladasCsoportos([this](const QString &AInfo) { ExternalShowInfo(AInfo); }, p.Tipus, p.Csoport, p.Tol, p.Ig,
                      p.Muvelet, p.DatumTol, p.DatumIg, p.Ev, p.Naplo, p.Bizszam, p.Mode != fmListazas);
  // The log window is part of listing, so it opens for fmListazas and fmMindketto and stays closed
  // for fmFeladas.
  if (p.Mode != fmFeladas)
    Synchronize([this] { ShowReport(); });
  Synchronize([this] { AddEvent(QStringLiteral("BEFESZK_ECS_TETEL")); });
  return true;
}
