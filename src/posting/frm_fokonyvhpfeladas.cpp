/*
 * Runs the wizard that transfers ledger items to the petty cash. The constructor builds the pages
 * and loads the desks, then the years; choosing a year sets the period and reloads the journals.
 * The chosen IDs are kept in the FLast... fields, which Choose updates only when the journal's and
 * the desk's currencies agree. CheckParams guards both the step off the first page and the start
 * of the job. DoAsyncFunction copies the settings into FFeladas, executes it and shows the report,
 * while errors go through FErrorMessage to the last page.
 */
#include "frm_fokonyvhpfeladas.h"

#include "common/firmconfig.h"
#include "reports/frm_reportmanager.h"
#include "shell/shellsql.h"
#include "zef/common/dialogs.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/database/zefsqlgroupedstore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

using zef::Variant;

namespace {

QString Sql(const char *AName) { return ShellSQLStore().GetSQL(QStringLiteral("Feladas\\") + QString::fromLatin1(AName)); }

// Creates the page's vertical layout when it has none, which later code relies on when it fetches
// that layout. AAt is the insert position: -1 appends, 0 puts the header above what the page
// already holds.
void AddHeader(QWidget *APage, const QString &ATitle, const QString &ADescription, int AAt = -1)
{
  auto *ly = qobject_cast<QVBoxLayout *>(APage->layout());
  if (!ly)
    ly = new QVBoxLayout(APage);
  // The texts are escaped because the label is rich text, and titles such as "Főkönyv ->
  // Házipénztár" contain a character that is special in HTML.
  auto *l = new QLabel(QStringLiteral("<b>%1</b><br>%2").arg(ATitle.toHtmlEscaped(), ADescription.toHtmlEscaped()), APage);
  ly->insertWidget(AAt, l);
}

QDateEdit *DateEdit(QWidget *AParent, const char *AName)
{
  auto *e = new QDateEdit(QDate::currentDate(), AParent);
  e->setObjectName(QString::fromLatin1(AName));
  e->setCalendarPopup(true);
  e->setDisplayFormat(QStringLiteral("yyyy.MM.dd."));
  return e;
}

// A journal without a currency of its own takes any desk's.
bool CurrenciesDiffer(const Variant &ANaplo, const Variant &APenztar)
{
  // A null on either side counts as a match, so a desk without a currency is accepted as well.
  // Currencies 1 and 1 agree, 1 and null agree, 1 and 2 differ.
  return !ANaplo.IsNull() && !APenztar.IsNull() && ANaplo.AsInteger() != APenztar.AsInteger();
}

} // namespace

// Builds the pages first and loads the lists last, because the loading functions write into the
// combo boxes and date fields and may already show a message.
Tfrm_FOKONYVHPFELADAS::Tfrm_FOKONYVHPFELADAS(QWidget *AOwner, zef::TzefDatabaseController *AController)
    : Tfrm_BASEASYNCWIZARD(AOwner),
      FController(AController ? AController : zef::TZefDBControllers::Instance().MainController())
{
  setObjectName(QStringLiteral("frm_FOKONYVHPFELADAS"));
  setWindowTitle(QStringLiteral("Feladás (Főkönyv - Házipénztár)"));
  tr_FKHPFELADAS = FController->CreateTransaction(QStringLiteral("tr_FKHPFELADAS"), zef::TzefTransactionKind::tkWait);
  FFeladas = std::make_unique<TFokonyHpFeladas>(FController);
  // Has to be set before the lists are loaded: a single desk and a single journal are selected
  // automatically, and if their currencies differ, Choose calls ShowMessage while the constructor
  // is still running.
  ShowMessage = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkWarning); };
  ShowReport = [](const QString &ACaption, const QStringList &AVariables, const QList<Variant> &AValues) {
    zef::report::Tfrm_REPORTMANAGER::ShowReportDirect({QStringLiteral("FELADASFOKONYVHP")}, {1}, AVariables, AValues,
                                                      ACaption, zef::report::TReportMode::rmFloat,
                                                      QStringLiteral("Default"), false);
  };

  // The first page.
  AddHeader(wcp_WELCOME, QStringLiteral("Feladási beállítások (Főkönyv -> Házipénztár)"),
            QStringLiteral("Kérem adja meg a feladni kívánt tételek paramétereit..."));
  // AddHeader has just made sure that this page has a vertical layout, so the pointer is used
  // without a test.
  auto *w = qobject_cast<QVBoxLayout *>(wcp_WELCOME->layout());
  auto *heading = new QLabel(QStringLiteral("FELADÁS BEÁLLÍTÁSA"), wcp_WELCOME);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  w->addWidget(heading);
  auto *g = new QGridLayout;
  cb_UZLETIEVEK = new QComboBox(wcp_WELCOME);
  cb_UZLETIEVEK->setObjectName(QStringLiteral("cb_UZLETIEVEK"));
  g->addWidget(new QLabel(QStringLiteral("Üzletiév:"), wcp_WELCOME), 0, 0);
  g->addWidget(cb_UZLETIEVEK, 0, 1, 1, 4);
  g->addWidget(new QLabel(QStringLiteral("Főkönyvi napló kiválasztása"), wcp_WELCOME), 1, 0, 1, 5);
  cb_PENZTARNAPLOK = new QComboBox(wcp_WELCOME);
  cb_PENZTARNAPLOK->setObjectName(QStringLiteral("cb_PENZTARNAPLOK"));
  g->addWidget(cb_PENZTARNAPLOK, 2, 0, 1, 5);
  g->addWidget(new QLabel(QStringLiteral("Csak pénztár típusú naplókból engedélyezett a feladást!"), wcp_WELCOME), 3, 0, 1, 5);
  g->addWidget(new QLabel(QStringLiteral("Pénztár kiválasztása"), wcp_WELCOME), 4, 0, 1, 5);
  cb_PENZTARAK = new QComboBox(wcp_WELCOME);
  cb_PENZTARAK->setObjectName(QStringLiteral("cb_PENZTARAK"));
  g->addWidget(cb_PENZTARAK, 5, 0, 1, 5);
  g->addWidget(new QLabel(QStringLiteral("Csak azon pénztárakba engedélyezett a feladás amely nem szigorú számadású!"),
                          wcp_WELCOME),
               6, 0, 1, 5);
  de_TOL = DateEdit(wcp_WELCOME, "de_TOL");
  de_IG = DateEdit(wcp_WELCOME, "de_IG");
  btn_COPYTOIG = new QPushButton(QStringLiteral("»"), wcp_WELCOME);
  btn_COPYTOIG->setObjectName(QStringLiteral("btn_COPYTOIG"));
  btn_COPYTOIG->setToolTip(QStringLiteral("Dátum másolása (időszak vége)"));
  btn_COPYTOTOL = new QPushButton(QStringLiteral("«"), wcp_WELCOME);
  btn_COPYTOTOL->setObjectName(QStringLiteral("btn_COPYTOTOL"));
  btn_COPYTOTOL->setToolTip(QStringLiteral("Dátum másolása (időszak kezdete)"));
  for (QPushButton *b : {btn_COPYTOIG, btn_COPYTOTOL})
    b->setFixedWidth(28);
  g->addWidget(new QLabel(QStringLiteral("Időszak:"), wcp_WELCOME), 7, 0);
  g->addWidget(de_TOL, 7, 1);
  g->addWidget(btn_COPYTOIG, 7, 2);
  g->addWidget(btn_COPYTOTOL, 7, 3);
  auto *ig = new QHBoxLayout;
  ig->addWidget(de_IG);
  ig->addWidget(new QLabel(QStringLiteral("(Biz. kelte)"), wcp_WELCOME));
  ig->addStretch(1);
  g->addLayout(ig, 7, 4);
  g->setColumnStretch(4, 1);
  w->addLayout(g);
  chb_UJRAFELAD = new QCheckBox(QStringLiteral("Feladott tételek újrafeladása"), wcp_WELCOME);
  chb_UJRAFELAD->setObjectName(QStringLiteral("chb_UJRAFELAD"));
  chb_REPORT = new QCheckBox(QStringLiteral("Jelentés készítése a feladott tételekről"), wcp_WELCOME);
  chb_REPORT->setObjectName(QStringLiteral("chb_REPORT"));
  chb_REPORT->setChecked(true);
  w->addWidget(chb_UJRAFELAD);
  w->addWidget(chb_REPORT);
  w->addStretch(1);

  AddHeader(wcp_DOSTARTASYNC, QStringLiteral("Feladás"),
            QStringLiteral("A főkönyv tételek feladása folyamatban a házipénztárba..."), 0);

  AddHeader(wcp_FINISH, QStringLiteral("A feladás elkészült!"),
            QStringLiteral("A feladott tételeket megtekintheti a házipénztárpénztár modulban..."));
  ed_InfoFinish = new QTextEdit(wcp_FINISH);
  ed_InfoFinish->setObjectName(QStringLiteral("ed_InfoFinish"));
  ed_InfoFinish->setReadOnly(true);
  wcp_FINISH->layout()->addWidget(ed_InfoFinish);

  // The lists.
  zef::TzefDataSetPtr ev = FController->ExecSQLResult(Sql("uzletievek_sel"), {QStringLiteral("CEG_ID")},
                                                      {Variant(FFeladas->CegID)});
  const QLocale hu(QLocale::Hungarian, QLocale::Hungary);
  for (ev->First(); !ev->Eof(); ev->Next()) {
    TUzletiEv y;
    y.UZLETIEV_ID = ev->FieldByName(QStringLiteral("UZLETIEV_ID")).AsInteger();
    y.MEGNEVEZES = ev->FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
    y.KEZDETE = ev->FieldByName(QStringLiteral("KEZDETE")).AsDateTime().ToQDate();
    y.VEGE = ev->FieldByName(QStringLiteral("VEGE")).AsDateTime().ToQDate();
    // The vector and the combo box grow in step, since UzletievChanged uses the combo's index to
    // look up the year here.
    FUzletiEvArry.push_back(y);
    cb_UZLETIEVEK->addItem(QStringLiteral("%1 (%2 - %3)")
                               .arg(y.MEGNEVEZES, hu.toString(y.KEZDETE, QLocale::ShortFormat),
                                    hu.toString(y.VEGE, QLocale::ShortFormat)),
                           y.UZLETIEV_ID);
  }
  // The desks are loaded before the years. An automatically chosen desk is therefore known when
  // the journals arrive, and the currency check takes place on the journal's side.
  LoadPenztarak();
  connect(cb_UZLETIEVEK, &QComboBox::currentIndexChanged, this, [this] { UzletievChanged(); });
  cb_UZLETIEVEK->setCurrentIndex(cb_UZLETIEVEK->count() > 0 ? 0 : -1);
  // Called directly because the combo box may already stand on index 0 from the moment its first
  // item was added, in which case setCurrentIndex changes nothing and sends no signal. With no
  // years at all, it records 0 as the missing choice.
  UzletievChanged();
  // The activated signal comes only from a choice by the user. Code that sets the index itself has
  // to call NaploChanged or PenztarChanged afterwards, as the loading functions do.
  connect(cb_PENZTARNAPLOK, &QComboBox::activated, this, [this] { NaploChanged(); });
  connect(cb_PENZTARAK, &QComboBox::activated, this, [this] { PenztarChanged(); });
  connect(btn_COPYTOIG, &QPushButton::clicked, this, [this] { de_IG->setDate(de_TOL->date()); });
  connect(btn_COPYTOTOL, &QPushButton::clicked, this, [this] { de_TOL->setDate(de_IG->date()); });
  resize(560, 460);
}

// Rolls back a transaction that is still open, while both the controller and the transaction
// object can be used.
Tfrm_FOKONYVHPFELADAS::~Tfrm_FOKONYVHPFELADAS()
{
  if (tr_FKHPFELADAS && FController->IsTransactionActive(tr_FKHPFELADAS.get()))
    FController->RollbackTransaction(tr_FKHPFELADAS.get(), true);
}

// Runs a stored query with one integer parameter and returns a field of its first row. No row and
// a null field both give Null, which CurrenciesDiffer reads as no currency set.
Variant Tfrm_FOKONYVHPFELADAS::Scalar(const char *AName, const QString &AField, const QString &AParam, int AValue) const
{
  zef::TzefDataSetPtr ds = FController->ExecSQLResult(Sql(AName), {AParam}, {Variant(AValue)});
  if (ds->IsEmpty())
    return Variant::Null();
  ds->First();
  const zef::TzefField &f = ds->FieldByName(AField);
  return f.IsNull() ? Variant::Null() : f.Value();
}

// Takes over the year's ID and its first and last day as the period, overwriting dates the user
// may have entered, then loads the journals of that year.
void Tfrm_FOKONYVHPFELADAS::UzletievChanged()
{
  const int i = cb_UZLETIEVEK->currentIndex();
  if (i < 0 || i >= int(FUzletiEvArry.size())) {
    FLastUzletievItemIndex = 0;
    return;
  }
  const TUzletiEv &y = FUzletiEvArry[size_t(i)];
  // Despite its name this field holds the year's database ID, not a list position; 0 means no
  // year. The journal and desk fields hold IDs too, but use -1 for no choice.
  FLastUzletievItemIndex = y.UZLETIEV_ID;
  de_TOL->setDate(y.KEZDETE);
  de_IG->setDate(y.VEGE);
  LoadNaplok();
}

void Tfrm_FOKONYVHPFELADAS::LoadNaplok()
{
  const QSignalBlocker block(cb_PENZTARNAPLOK);
  cb_PENZTARNAPLOK->clear();
  // The earlier choice belonged to the previous year's list, so it is dropped before the new one
  // is read; CheckParams would otherwise accept a journal that is no longer shown.
  FLastNaploItemIndex = -1;
  zef::TzefDataSetPtr ds =
      FController->ExecSQLResult(Sql("hp_naplok_sel"), {QStringLiteral("CEG_ID"), QStringLiteral("UZLETIEV_ID")},
                                 {Variant(FFeladas->CegID), Variant(FLastUzletievItemIndex)});
  for (ds->First(); !ds->Eof(); ds->Next())
    cb_PENZTARNAPLOK->addItem(ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(),
                              ds->FieldByName(QStringLiteral("NAPLO_ID")).AsInteger());
  cb_PENZTARNAPLOK->setCurrentIndex(-1);
  // A single journal is chosen for the user but still goes through NaploChanged, so its ID is
  // recorded only if its currency suits the desk.
  if (cb_PENZTARNAPLOK->count() == 1) {
    cb_PENZTARNAPLOK->setCurrentIndex(0);
    NaploChanged();
  }
}

void Tfrm_FOKONYVHPFELADAS::LoadPenztarak()
{
  const QSignalBlocker block(cb_PENZTARAK);
  cb_PENZTARAK->clear();
  // Forgets the old desk before the list is refilled, so the recorded ID cannot outlive the entry
  // it came from.
  FLastPenztarItemIndex = -1;
  zef::TzefDataSetPtr ds =
      FController->ExecSQLResult(Sql("hp_penztarak_sel"), {QStringLiteral("CEG_ID")}, {Variant(FFeladas->CegID)});
  for (ds->First(); !ds->Eof(); ds->Next())
    cb_PENZTARAK->addItem(ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(),
                          ds->FieldByName(QStringLiteral("PENZTAR_ID")).AsInteger());
  cb_PENZTARAK->setCurrentIndex(-1);
  if (cb_PENZTARAK->count() == 1) {
    cb_PENZTARAK->setCurrentIndex(0);
    PenztarChanged();
  }
}

bool Tfrm_FOKONYVHPFELADAS::NaploChanged() { return Choose(cb_PENZTARNAPLOK, FLastNaploItemIndex, true); }

bool Tfrm_FOKONYVHPFELADAS::PenztarChanged() { return Choose(cb_PENZTARAK, FLastPenztarItemIndex, false); }

// Compares the new choice in one list with the recorded choice in the other. AChosen is the
// caller's FLast... field and is changed only on success, so on refusal it still holds the
// previous ID for restoring the combo box.
bool Tfrm_FOKONYVHPFELADAS::Choose(QComboBox *ACombo, int &AChosen, bool ANaplo)
{
  const int id = ACombo->currentIndex() < 0 ? -1 : ACombo->currentData().toInt();
  const int naplo = ANaplo ? id : FLastNaploItemIndex, penztar = ANaplo ? FLastPenztarItemIndex : id;
  // The currencies are queried only when both sides are chosen; the first of the two choices is
  // accepted unchecked.
  if (naplo >= 0 && penztar >= 0 &&
      CurrenciesDiffer(Scalar("hp_naplodev", QStringLiteral("PENZNEM_ID"), QStringLiteral("NAPLO_ID"), naplo),
                       Scalar("hp_penztardev", QStringLiteral("PENZNEM_ID"), QStringLiteral("PENZTAR_ID"), penztar))) {
    ShowMessage(QStringLiteral("A napló és a pénztár pénzneme különböző!"));
    const QSignalBlocker block(ACombo);
    // Returns to the last accepted entry by its ID. If desk 3 was accepted and desk 8 is refused,
    // the box goes back to 3; if nothing was accepted before, findData(-1) finds no entry and the
    // box becomes empty.
    ACombo->setCurrentIndex(ACombo->findData(AChosen));
    return false;
  }
  AChosen = id;
  return true;
}

// Judges the recorded IDs rather than the combo boxes, so a choice refused by Choose does not
// count. Equal dates pass as a one-day period.
QString Tfrm_FOKONYVHPFELADAS::CheckParams() const
{
  QString lines;
  if (FLastUzletievItemIndex <= 0)
    lines += QStringLiteral(" - Nem választott üzletiévet!\r\n");
  if (FLastNaploItemIndex < 0)
    lines += QStringLiteral(" - Nem választott naplót!\r\n");
  if (FLastPenztarItemIndex < 0)
    lines += QStringLiteral(" - Nem válaszott pénztárat!\r\n");
  if (de_TOL->date() > de_IG->date())
    lines += QStringLiteral(" - Hibás időszak adat!\r\n");
  return lines.isEmpty() ? QString()
                         : QStringLiteral("Az alábbi hibák miatt nem indítható a Főkönyv -> Házipénztár feladás: \r\n") + lines;
}

// Stops the Next button on the first page while there are errors. Setting AHandled and returning
// keeps the base from handling the click; other clicks go on to it unchanged.
void Tfrm_FOKONYVHPFELADAS::wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled)
{
  if (AKind == TzefWizardButtonKind::wcbkNext && ActivePage() == wcp_WELCOME) {
    const QString e = CheckParams();
    if (!e.isEmpty()) {
      ShowMessage(e);
      AHandled = true;
      return;
    }
  }
  Tfrm_BASEASYNCWIZARD::wc_ASYNCFUNCTIONButtonClick(AKind, AHandled);
}

void Tfrm_FOKONYVHPFELADAS::wc_ASYNCFUNCTIONPageChanged()
{
  if (ActivePage() == wcp_FINISH)
    ed_InfoFinish->setPlainText(FErrorMessage.isEmpty()
                                    ? QStringLiteral("AZ IMPORTÁLÁS SIKERESEN BEFEJEZŐDÖTT!")
                                    : QStringLiteral("HIBA TÖRTÉNT AZ IMPORTÁLÁS SORÁN!\r\n\r\n") + FErrorMessage);
  Tfrm_BASEASYNCWIZARD::wc_ASYNCFUNCTIONPageChanged();
  // The caption is set after the base has handled the page change, so this wizard's text is the
  // one that remains. On the last page the base's caption is left as it is.
  if (ActivePage() == wcp_DOSTARTASYNC)
    btn_NEXT->setText(QStringLiteral("&Importálás"));
  else if (ActivePage() != wcp_FINISH)
    btn_NEXT->setText(QStringLiteral("&Következő"));
}

// Does the transfer in a fixed order: reset the previous run's state, take over the settings,
// check them, execute, report. The reset matters because the wizard can be restarted with the same
// FFeladas object.
bool Tfrm_FOKONYVHPFELADAS::DoAsyncFunction()
{
  FErrorMessage.clear();
  FFeladottCount = 0;
  ShowInfo(QStringLiteral("Várjon türelemmel az importálás befejeztéig..."));
  QString check;
  bool report = false;
  // Clears a cancel left over from an earlier run, which could otherwise affect this one.
  FFeladas->ClearCancel();
  // The widgets are read inside Synchronize and copied into FFeladas and two locals, so the rest
  // of the job needs no widget for its settings. The code below relies on this block having
  // finished.
  Synchronize([&] {
    FFeladas->SetTransaction(tr_FKHPFELADAS.get());
    FFeladas->UzletievID = FLastUzletievItemIndex;
    FFeladas->NaploID = FLastNaploItemIndex;
    FFeladas->PenztarID = FLastPenztarItemIndex;
    FFeladas->IdoszakTol = de_TOL->date();
    FFeladas->IdoszakIg = de_IG->date();
    FFeladas->Ujrafeladas = chb_UJRAFELAD->isChecked();
    report = chb_REPORT->isChecked();
    check = CheckParams();
  });
  if (!check.isEmpty())
    ZEF_RAISE(EFeladasException, check);
  // A cancel that arrived before ClearCancel was wiped from FFeladas, yet the wizard still
  // remembers it, so it is passed on again before the work starts.
  if (Canceled())
    FFeladas->Cancel();
  FFeladas->Execute([this](const QString &AInfo) { ShowInfo(AInfo); }, FFeladottCount);
  // Without a transferred item there is nothing to list, so the report is skipped even if it was
  // asked for.
  if (report && FFeladottCount > 0) {
    const TFirmConfig &firm = TFirmConfig::Instance();
    const QStringList names{QStringLiteral("IN_CEGNEV"),     QStringLiteral("IN_CEGADOSZAM"), QStringLiteral("IN_CEG_ID"),
                            QStringLiteral("IN_FELADOTTCOUNT"), QStringLiteral("IN_UZLETIEV_ID"), QStringLiteral("IN_NAPLO_ID"),
                            QStringLiteral("IN_DATUMTOL"),   QStringLiteral("IN_DATUMIG"),    QStringLiteral("IN_PENZTAR_ID")};
    // Values are paired with the names above by position: the fourth name, IN_FELADOTTCOUNT, gets
    // the fourth value, FFeladottCount. A new variable must go to the same place in both lists.
    const QList<Variant> values{Variant(firm.CurrentFirmName),
                                Variant(firm.CurrentFirmVATNumber),
                                Variant(FFeladas->CegID),
                                Variant(FFeladottCount),
                                Variant(FFeladas->UzletievID),
                                Variant(FFeladas->NaploID),
                                Variant(zef::TDateTime::FromQDate(FFeladas->IdoszakTol)),
                                Variant(zef::TDateTime::FromQDate(FFeladas->IdoszakIg)),
                                Variant(FFeladas->PenztarID)};
    Synchronize([&] { ShowReport(QStringLiteral("Feladott tételek (Főkönyv-Házipénztár)"), names, values); });
  }
  Synchronize([this] { AddEvent(QStringLiteral("PENZTARBIZONYLATOK")); });
  return true;
}

// Rethrows the stored exception to reach its text, then shows it on the last page. The handler is
// called explicitly after the page is set, so ed_InfoFinish is filled from the new FErrorMessage.
void Tfrm_FOKONYVHPFELADAS::DoAsyncException(std::exception_ptr E)
{
  try {
    std::rethrow_exception(E);
  } catch (const zef::Exception &e) {
    FErrorMessage = e.Message();
  } catch (const std::exception &e) {
    FErrorMessage = QString::fromUtf8(e.what());
  }
  SetActivePage(wcp_FINISH);
  wc_ASYNCFUNCTIONPageChanged();
}

void Tfrm_FOKONYVHPFELADAS::DoCancel()
{
  Tfrm_BASEASYNCWIZARD::DoCancel();
  // The base decides whether the cancel is accepted; only then is the running transfer told to
  // stop.
  if (Canceled())
    FFeladas->Cancel();
}
