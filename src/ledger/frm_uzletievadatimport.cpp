/*
 * Runs a wizard that copies chosen kinds of data into a target business year, either from default
 * data or from a year of a chosen firm. The widgets write the source into the importer FImport as
 * soon as it changes, and the later list pages load their rows from that source when they are
 * entered. The ticks reach FImport only on entering the start page, so the import itself works
 * from stored values rather than from widgets. Setup has to store the target year and the offered
 * kinds before InitWizard reads them. FUpdating mutes the combo and radio handlers while code
 * refills the combos.
 */
#include "frm_uzletievadatimport.h"

#include "common/firmconfig.h"
#include "shell/dm_main.h"

#include "zef/common/dialogs.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using zef::Variant;

namespace {

// Both texts are escaped because the label is rich text: an ampersand or angle bracket in a
// caption shows as typed instead of being parsed. The two-argument arg fills both places in one
// pass, so a percent mark followed by a digit inside the title is not replaced again.
QLabel *PageTitle(QWidget *APage, const QString &ATitle, const QString &AText)
{
  auto *l = new QLabel(QStringLiteral("<b>%1</b><br>%2").arg(ATitle.toHtmlEscaped(), AText.toHtmlEscaped()), APage);
  l->setWordWrap(true);
  return l;
}

// Qt builds the context menu from the widget's own actions under this policy, so adding the two
// actions to the list is all the menu needs. The list owns the actions and is also the context of
// the connections, so they end together with it.
QListWidget *TickList(QWidget *AParent)
{
  auto *l = new QListWidget(AParent);
  l->setContextMenuPolicy(Qt::ActionsContextMenu);
  auto *all = new QAction(QStringLiteral("Kiválaszt mind"), l);
  auto *none = new QAction(QStringLiteral("Minden kiválasztást töröl"), l);
  QObject::connect(all, &QAction::triggered, l, [l] {
    for (int i = 0; i < l->count(); ++i)
      l->item(i)->setCheckState(Qt::Checked);
  });
  QObject::connect(none, &QAction::triggered, l, [l] {
    for (int i = 0; i < l->count(); ++i)
      l->item(i)->setCheckState(Qt::Unchecked);
  });
  l->addAction(all);
  l->addAction(none);
  return l;
}

// Reads back the integer that InitWizard or FillList put under Qt::UserRole, in list order. A row
// added without that value would come out as 0, so new filling code has to set it. With no ticks
// the result is empty.
std::vector<int> Ticked(const QListWidget *AList)
{
  std::vector<int> r;
  for (int i = 0; i < AList->count(); ++i)
    if (AList->item(i)->checkState() == Qt::Checked)
      r.push_back(AList->item(i)->data(Qt::UserRole).toInt());
  return r;
}

} // namespace

Tfrm_UZLETIEVADATIMPORT::Tfrm_UZLETIEVADATIMPORT(QWidget *AOwner)
    : Tfrm_BASEASYNCWIZARD(AOwner),
      FImport(std::make_unique<TUzletievAdatImport>(zef::TZefDBControllers::Instance().MainController()))
{
  setObjectName(QStringLiteral("frm_UZLETIEVADATIMPORT"));
  setWindowTitle(QStringLiteral("ADATOK ÁTEMELÉSE"));
  Tell = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkWarning); };
  FImport->CegID = TFirmConfig::Instance().CurrentFirmID;
  // Without a main data module the importer keeps whatever ConfigStore it was built with.
  if (dm_MAIN)
    FImport->ConfigStore = dm_MAIN;
  FImport->ShowInfo = [this](const QString &AText) { ShowInfo(AText); };
  FImport->AddEvent = [this](const QString &AName) { AddEvent(AName); };

  // The first page: kinds and source.
  auto *w = new QVBoxLayout(wcp_WELCOME);
  w->addWidget(PageTitle(wcp_WELCOME, QStringLiteral("Opciók"),
                         QStringLiteral("Kérem válassza ki, hogy milyen adatokat és honnan szeretne importálni!")));
  cg_ADATOK = new QGroupBox(QStringLiteral(" Adatok "), wcp_WELCOME);
  auto *gl = new QVBoxLayout(cg_ADATOK);
  lst_ADATOK = TickList(cg_ADATOK);
  lst_ADATOK->setObjectName(QStringLiteral("lst_ADATOK"));
  gl->addWidget(lst_ADATOK);
  w->addWidget(cg_ADATOK, 1);
  auto *source = new QGroupBox(QStringLiteral(" Forrás "), wcp_WELCOME);
  auto *sl = new QFormLayout(source);
  rb_ALAPERTELMEZETT = new QRadioButton(QStringLiteral("Alapértelmezett adatok"), source);
  rb_CEG = new QRadioButton(QStringLiteral("Választott cég üzleti évéből"), source);
  lcb_CEG = new QComboBox(source);
  lcb_UZLETIEV = new QComboBox(source);
  sl->addRow(rb_ALAPERTELMEZETT);
  sl->addRow(rb_CEG);
  sl->addRow(QStringLiteral("Cég:"), lcb_CEG);
  sl->addRow(QStringLiteral("Üzleti év:"), lcb_UZLETIEV);
  w->addWidget(source);

  // The journals and the business events.
  auto listPage = [this](QWidget *&APage, const char *AName, const QString &ATitle, const QString &AText,
                         QRadioButton *&AAll, const QString &AAllText, QRadioButton *&ASel, const QString &ASelText,
                         QListWidget *&AList) {
    // The page, radio and list parameters are references to the form's member pointers, so these
    // assignments are what set the members. The page must exist before it is inserted into
    // wc_ASYNCFUNCTION below.
    APage = new QWidget(wc_ASYNCFUNCTION);
    APage->setObjectName(QString::fromLatin1(AName));
    auto *l = new QVBoxLayout(APage);
    l->addWidget(PageTitle(APage, ATitle, AText));
    AAll = new QRadioButton(AAllText, APage);
    ASel = new QRadioButton(ASelText, APage);
    AList = TickList(APage);
    l->addWidget(AAll);
    l->addWidget(ASel);
    l->addWidget(AList, 1);
    // The initial state is set by hand because the handlers are connected only afterwards and do
    // not see this first check.
    AAll->setChecked(true);
    AList->setEnabled(false);
    QListWidget *list = AList;
    connect(AAll, &QRadioButton::toggled, this, [this, list](bool AOn) {
      if (!AOn)
        return;
      list->setEnabled(false);
      for (int i = 0; i < list->count(); ++i) // the all-option clears the ticks
        list->item(i)->setCheckState(Qt::Unchecked);
    });
    // This one connection covers both directions: choosing the selection option enables the list,
    // and leaving it disables the list.
    connect(ASel, &QRadioButton::toggled, list, &QWidget::setEnabled);
  };
  listPage(wcp_NAPLOK, "wcp_NAPLOK", QStringLiteral("Naplók"),
           QStringLiteral("Kérem válassza ki, hogy mely naplókat szeretné importálni"), rb_OSSZESNAPLO,
           QStringLiteral("Összes napló átemelése"), rb_VALASZTOTTNAPLO, QStringLiteral("Választott naplók átemelése"),
           lst_NAPLOK);
  listPage(wcp_GAZDESEM, "wcp_GAZDESEM", QStringLiteral("Gazdasági esemény"),
           QStringLiteral("Kérem válassza ki, hogy mely gazdasági eseményeket szeretné importálni"), rb_OSSZESGAZDESEM,
           QStringLiteral("Összes gazdasági esemény átemelése"), rb_VALASZTOTTGAZDESEM,
           QStringLiteral("Választott gazdasági események átemelése"), lst_GAZDESEM);
  wc_ASYNCFUNCTION->insertWidget(1, wcp_NAPLOK);
  wc_ASYNCFUNCTION->insertWidget(2, wcp_GAZDESEM);

  // The start and the outcome.
  if (auto *sl2 = qobject_cast<QVBoxLayout *>(wcp_DOSTARTASYNC->layout()))
    sl2->insertWidget(0, PageTitle(wcp_DOSTARTASYNC, QStringLiteral("Importálás"),
                                   QStringLiteral("Kérem kattintson az importálás gombra a folyamat megkezdéséhez")));
  auto *f = new QVBoxLayout(wcp_FINISH);
  f->addWidget(PageTitle(wcp_FINISH, QStringLiteral("Befejezés"),
                         QStringLiteral("Kérem válassza a \"Kész\" gombot az importálás befejezéséhez")));
  lb_FINISH = new QLabel(wcp_FINISH);
  lb_FINISH->setObjectName(QStringLiteral("lb_FINISH"));
  lb_FINISH->setWordWrap(true);
  lb_FINISH->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lb_FINISH->setTextInteractionFlags(Qt::TextSelectableByMouse);
  f->addWidget(lb_FINISH, 1);

  // Switching between the two source options emits toggled twice, once for the button going off
  // and once for the one going on. Testing AOn lets only the newly chosen option act.
  connect(rb_ALAPERTELMEZETT, &QRadioButton::toggled, this, [this](bool AOn) {
    if (AOn && !FUpdating)
      ChooseDefault();
  });
  connect(rb_CEG, &QRadioButton::toggled, this, [this](bool AOn) {
    if (AOn && !FUpdating)
      ChooseFirm();
  });
  connect(lcb_CEG, &QComboBox::currentIndexChanged, this, [this] {
    if (!FUpdating)
      FirmChanged();
  });
  connect(lcb_UZLETIEV, &QComboBox::currentIndexChanged, this, [this] {
    if (!FUpdating)
      YearChanged();
  });
  resize(640, 520);
}

Tfrm_UZLETIEVADATIMPORT::~Tfrm_UZLETIEVADATIMPORT() = default;

// The cast holds because the template argument makes the base create exactly this form type.
bool Tfrm_UZLETIEVADATIMPORT::Execute(int AToBusinessYearID, TImportDataTypes AImportDataTypes)
{
  return Tfrm_BASEASYNCWIZARD::Execute<Tfrm_UZLETIEVADATIMPORT>([&](Tfrm_BASEASYNCWIZARD *AForm) {
    static_cast<Tfrm_UZLETIEVADATIMPORT *>(AForm)->Setup(AToBusinessYearID, AImportDataTypes);
  });
}

void Tfrm_UZLETIEVADATIMPORT::Setup(int AToBusinessYearID, TImportDataTypes AImportDataTypes)
{
  FImport->ToBusinessYearID = AToBusinessYearID;
  ImportDataTypes = AImportDataTypes;
}

void Tfrm_UZLETIEVADATIMPORT::InitWizard()
{
  setWindowTitle(QStringLiteral("%1 - %2 (%3)")
                   .arg(QStringLiteral("ADATOK ÁTEMELÉSE"), TFirmConfig::Instance().CurrentFirmName,
                        FImport->ToBusinessYearDesc()));
  lst_ADATOK->clear();
  // The enum's ordinal is both the loop counter and the stored item data, so SelectedDataTypes can
  // turn it back into a kind. The bound is inclusive: idtKnownNoiItems itself is offered if the
  // caller's set contains it.
  for (int i = 0; i <= int(TImportDataType::idtKnownNoiItems); ++i) {
    const auto kind = TImportDataType(i);
    if (!ImportDataTypes.Contains(kind))
      continue;
    auto *item = new QListWidgetItem(ImportDataTypeCaption(kind), lst_ADATOK);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    item->setData(Qt::UserRole, i);
  }
  // A firm with earlier years takes them as the source.
  int earlier = 0;
  // Counts the years of the target year's own firm that begin strictly before it, so the target is
  // not counted. For a firm's third year the result is 2 and the firm option is preselected; for
  // its first year it is 0 and the default data is.
  zef::TzefDataSetPtr ds = zef::TZefDBControllers::Instance().MainController()->ExecSQLResult(
    QStringLiteral("select count(*) from UZLETIEVEK U join UZLETIEVEK T on T.UZLETIEV_ID = :ID where U.CEG_ID = T.CEG_ID "
                   "and U.KEZDETE < T.KEZDETE"),
    {QStringLiteral("ID")}, {Variant(FImport->ToBusinessYearID)});
  if (!ds->IsEmpty())
    earlier = ds->Fields(0).AsInteger();
  FImport->ImportDefaultData = true;
  if (earlier > 0) {
    // Checking the button fires its toggled handler, which calls ChooseFirm; that fills the combos
    // and turns ImportDefaultData off again.
    rb_CEG->setChecked(true);
  } else {
    rb_ALAPERTELMEZETT->setChecked(true);
    // Called directly as well, because setChecked emits nothing if the button is already checked.
    // A second run only repeats the same assignments.
    ChooseDefault();
  }
}

TImportDataTypes Tfrm_UZLETIEVADATIMPORT::SelectedDataTypes() const
{
  TImportDataTypes t;
  for (int i = 0; i < lst_ADATOK->count(); ++i)
    if (lst_ADATOK->item(i)->checkState() == Qt::Checked)
      t.Include(TImportDataType(lst_ADATOK->item(i)->data(Qt::UserRole).toInt()));
  return t;
}

// Drops the firm and year so that no earlier choice stays in FImport. Clearing the combos would
// emit index changes, hence the FUpdating bracket.
void Tfrm_UZLETIEVADATIMPORT::ChooseDefault()
{
  FUpdating = true;
  FImport->ImportDefaultData = true;
  FImport->FromFirmID = FImport->FromBusinessYearID = Variant::Null();
  lcb_CEG->clear();
  lcb_UZLETIEV->clear();
  lcb_CEG->setEnabled(false);
  lcb_UZLETIEV->setEnabled(false);
  FUpdating = false;
}

// Preselects the current firm, or the first one if it is not among the sources. With source IDs 4,
// 7, 9 and CegID 7 the index is 1; with CegID 5 it stays 0; with no firms it is -1. Adding the
// first item to an empty combo already changes its index, so the handlers are muted and
// FirmChanged is called once at the end.
void Tfrm_UZLETIEVADATIMPORT::ChooseFirm()
{
  FUpdating = true;
  FImport->ImportDefaultData = false;
  lcb_CEG->setEnabled(true);
  lcb_UZLETIEV->setEnabled(true);
  FFirms = FImport->SourceFirms();
  lcb_CEG->clear();
  int current = FFirms.empty() ? -1 : 0;
  for (int i = 0; i < int(FFirms.size()); ++i) {
    lcb_CEG->addItem(FFirms[size_t(i)].Megnevezes);
    if (FFirms[size_t(i)].ID == FImport->CegID)
      current = i;
  }
  lcb_CEG->setCurrentIndex(current);
  FUpdating = false;
  FirmChanged();
}

// The combo index is used directly as an index into FFirms, so both must keep the same order.
// Without a valid index the firm becomes null, the year list is emptied, and YearChanged then sets
// the year to null too.
void Tfrm_UZLETIEVADATIMPORT::FirmChanged()
{
  const int i = lcb_CEG->currentIndex();
  FImport->FromFirmID = i >= 0 && i < int(FFirms.size()) ? Variant(FFirms[size_t(i)].ID) : Variant::Null();
  FUpdating = true;
  FYears = FImport->FromFirmID.IsNull() ? std::vector<TAdatImportForras>() : FImport->SourceYears(FImport->FromFirmID.AsInteger());
  lcb_UZLETIEV->clear();
  for (const TAdatImportForras &y : FYears)
    lcb_UZLETIEV->addItem(y.Megnevezes);
  lcb_UZLETIEV->setCurrentIndex(FYears.empty() ? -1 : 0);
  FUpdating = false;
  YearChanged();
}

void Tfrm_UZLETIEVADATIMPORT::YearChanged()
{
  const int i = lcb_UZLETIEV->currentIndex();
  FImport->FromBusinessYearID = i >= 0 && i < int(FYears.size()) ? Variant(FYears[size_t(i)].ID) : Variant::Null();
}

bool Tfrm_UZLETIEVADATIMPORT::CheckFirstPage()
{
  if (SelectedDataTypes().Empty()) {
    Tell(QStringLiteral("Válassza ki, hogy mit szeretne importálni!"));
    return false;
  }
  // The firm is tested before the year because a null firm always leaves a null year as well; this
  // way the user is told about the cause first. Default data needs neither.
  if (!FImport->ImportDefaultData && FImport->FromFirmID.IsNull()) {
    Tell(QStringLiteral("Válassza ki, hogy melyik cégtől szeretné átvenni az adatokat!"));
    return false;
  }
  if (!FImport->ImportDefaultData && FImport->FromBusinessYearID.IsNull()) {
    Tell(QStringLiteral("Válassza ki, hogy melyik üzleti évből szeretné az adatokat átvenni!"));
    return false;
  }
  return true;
}

// Pages whose kind is not ticked are skipped. With only idtGazdEsem ticked, the path goes from
// wcp_WELCOME to wcp_GAZDESEM and then to wcp_DOSTARTASYNC. PrevPage walks the same path
// backwards, so a new page must be added to both.
QWidget *Tfrm_UZLETIEVADATIMPORT::NextPage(QWidget *APage) const
{
  const TImportDataTypes t = SelectedDataTypes();
  if (APage == wcp_WELCOME && t.Contains(TImportDataType::idtNaplo))
    return wcp_NAPLOK;
  if ((APage == wcp_WELCOME || APage == wcp_NAPLOK) && t.Contains(TImportDataType::idtGazdEsem))
    return wcp_GAZDESEM;
  return wcp_DOSTARTASYNC;
}

QWidget *Tfrm_UZLETIEVADATIMPORT::PrevPage(QWidget *APage) const
{
  const TImportDataTypes t = SelectedDataTypes();
  if (APage == wcp_DOSTARTASYNC && t.Contains(TImportDataType::idtGazdEsem))
    return wcp_GAZDESEM;
  if ((APage == wcp_DOSTARTASYNC || APage == wcp_GAZDESEM) && t.Contains(TImportDataType::idtNaplo))
    return wcp_NAPLOK;
  return wcp_WELCOME;
}

void Tfrm_UZLETIEVADATIMPORT::FillList(QListWidget *AList, const std::vector<TAdatImportForras> &AItems)
{
  AList->clear();
  for (const TAdatImportForras &f : AItems) {
    auto *item = new QListWidgetItem(f.Megnevezes, AList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(Qt::UserRole, f.ID);
  }
}

void Tfrm_UZLETIEVADATIMPORT::wc_ASYNCFUNCTIONButtonClick(TzefWizardButtonKind AKind, bool &AHandled)
{
  QWidget *page = ActivePage();
  if (AKind == TzefWizardButtonKind::wcbkNext && page != wcp_DOSTARTASYNC && page != wcp_FINISH) {
    // Set before the check, so a refused first page stays where it is and the base class does not
    // step on by itself. Next on the start and finish pages falls through to the base.
    AHandled = true;
    if (page == wcp_WELCOME && !CheckFirstPage())
      return;
    SetActivePage(NextPage(page));
    return;
  }
  if (AKind == TzefWizardButtonKind::wcbkBack && page != wcp_WELCOME && page != wcp_FINISH) {
    AHandled = true;
    SetActivePage(PrevPage(page));
    return;
  }
  Tfrm_BASEASYNCWIZARD::wc_ASYNCFUNCTIONButtonClick(AKind, AHandled);
}

void Tfrm_UZLETIEVADATIMPORT::wc_ASYNCFUNCTIONPageChanged()
{
  Tfrm_BASEASYNCWIZARD::wc_ASYNCFUNCTIONPageChanged();
  QWidget *page = ActivePage();
  // A key for the source the lists were filled from: a dash for default data, otherwise the year's
  // ID as text. A list is reloaded only when its key differs, so ticks survive going back and
  // forth, while a changed source replaces rows whose IDs belonged to the old one.
  const QString source = FImport->ImportDefaultData ? QStringLiteral("-") : FImport->FromBusinessYearID.AsString();
  if (page == wcp_NAPLOK && FNaploSource != source) {
    FillList(lst_NAPLOK, FImport->SourceNaplok());
    FNaploSource = source;
  } else if (page == wcp_GAZDESEM && FGazdEsemSource != source) {
    FillList(lst_GAZDESEM, FImport->SourceGazdasagiEsemenyek());
    FGazdEsemSource = source;
  } else if (page == wcp_FINISH) {
    lb_FINISH->setText(FErrorMessage.isEmpty() ? QStringLiteral("AZ IMPORTÁLÁS SIKERESEN BEFEJEZŐDÖTT!")
                                               : QStringLiteral("HIBA TÖRTÉNT AZ IMPORTÁLÁS SORÁN!") +
                                                   QStringLiteral("\r\n\r\n") + FErrorMessage);
  }
  btn_NEXT->setText(page == wcp_DOSTARTASYNC ? QStringLiteral("&Importálás")
                    : page == wcp_FINISH     ? QStringLiteral("&Kész")
                                             : QStringLiteral("&Következő"));
  if (page == wcp_DOSTARTASYNC)
    CollectTicks();
}

// Runs at each entry to the start page, so going back, changing ticks and returning overwrites the
// earlier selection.
void Tfrm_UZLETIEVADATIMPORT::CollectTicks()
{
  FImport->SelectedDataTypes = SelectedDataTypes();
  FImport->AllNaplo = rb_OSSZESNAPLO->isChecked();
  FImport->AllGazdEsem = rb_OSSZESGAZDESEM->isChecked();
  FImport->SelectedNaplok = Ticked(lst_NAPLOK);
  FImport->SelectedGazdasagiEsemenyek = Ticked(lst_GAZDESEM);
}

bool Tfrm_UZLETIEVADATIMPORT::DoAsyncFunction()
{
  FErrorMessage.clear();
  const bool ok = FImport->Execute();
  const QString message = FImport->ErrorMessage();
  // The text is copied into a local and captured by value, then stored through Synchronize. The
  // finish page chooses between its success and failure texts by whether FErrorMessage is empty,
  // so it has to be set before that page opens.
  Synchronize([this, message] { FErrorMessage = message; });
  return ok;
}
