// The invoice lists' storno, copy, correction and pro-forma commands and the group actions
// (closing, printing, e-mail and the PDF of print images) over invoices picked in another
// instance of the list, with their rules in TSzamlaCsoportos.
#include "szamlamuveletek.h"

#include "frm_szamlak.h"

#include "common/common_selector.h"
#include "common/firmconfig.h"
#include "common/globalconfig.h"
#include "reports/defaultreportfunctions.h"
#include "reports/etikettreport.h"
#include "reports/zefreport.h"
#include "registers/registerui.h"
#include "shell/shellsql.h"
#include "zef/database/zefsqlgroupedstore.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/common/exceptiontext.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>

using zef::Variant;

namespace {
const char *const kNemVart = "Nem várt probléma! Próbálja megismételni a műveletet.\r\nA felmerült problémáról "
                             "értesítse a fejlesztőket.";

// Puts a text on one line for the log. The pair is replaced before the single characters, so a
// Windows line break gives one blank and not two.
QString egySorba(QString AText)
{
  AText.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  AText.replace(QLatin1Char('\r'), QLatin1Char(' '));
  AText.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return AText;
}

// "Számla sztornózása": the question with the reason memo.
bool stornoDialog(const QString &AInstruction, bool AOkMezo, QString &AOka)
{
  QDialog d(QApplication::activeWindow());
  d.setWindowTitle(QStringLiteral("Számla sztornózása"));
  auto *lay = new QVBoxLayout(&d);
  auto *fej = new QLabel(QStringLiteral("Megerősítés"), &d);
  QFont f = fej->font();
  f.setBold(true);
  fej->setFont(f);
  lay->addWidget(fej);
  lay->addWidget(new QLabel(AInstruction, &d));
  // Stays null when no reason is asked for; the result below depends on that.
  QPlainTextEdit *memo = nullptr;
  if (AOkMezo) {
    lay->addWidget(new QLabel(QStringLiteral("Kérem adja meg a sztornózás okát, amennyiben azt fel szeretné tüntetni a "
                                             "számlán."),
                              &d));
    memo = new QPlainTextEdit(&d);
    memo->setObjectName(QStringLiteral("STORNOZASOKA"));
    lay->addWidget(memo);
  }
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &d);
  buttons->button(QDialogButtonBox::Yes)->setText(QStringLiteral("Igen"));
  buttons->button(QDialogButtonBox::No)->setText(QStringLiteral("Nem"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
  lay->addWidget(buttons);
  // Closing the window counts as No, and AOka is then left as the caller passed it.
  if (d.exec() != QDialog::Accepted)
    return false;
  // Without the reason field a Yes returns an empty reason.
  AOka = memo ? memo->toPlainText() : QString();
  return true;
}

// The busy window of a group action: stay-on-top, the other windows disabled meanwhile.
class TIndicatorForm
{
public:
  // AMain only gives the position: the window is centred over its top-level window, with 125 and
  // 75 being half of the 250 by 150 size.
  explicit TIndicatorForm(QWidget *AMain)
  {
    // Without a widget application, or on the offscreen platform, no window is made. FForm and
    // FLabel stay null and FDisabled stays empty, so Text() and the destructor then have nothing
    // to do.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || QApplication::platformName() == u"offscreen")
      return;
    FForm = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    FForm->resize(250, 150);
    auto *lay = new QVBoxLayout(FForm.get());
    auto *panel = new QLabel(QStringLiteral("Kérem várjon..."), FForm.get());
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    lay->addWidget(panel, 1);
    FLabel = new QLabel(FForm.get());
    FLabel->setObjectName(QStringLiteral("MessageLabel"));
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setFixedHeight(20);
    lay->addWidget(FLabel);
    if (QWidget *main = AMain ? AMain->window() : nullptr)
      FForm->move(main->geometry().center() - QPoint(125, 75));
    // Only windows that are enabled now are switched off and remembered. One that was disabled
    // before stays disabled when the group action ends.
    for (QWidget *w : QApplication::topLevelWidgets())
      if (w != FForm.get() && w->isEnabled()) {
        w->setEnabled(false);
        FDisabled << w;
      }
    FForm->show();
  }
  // The body runs before the members are destroyed, so the other windows are enabled again while
  // the busy window still exists. A window deleted in the meantime has a null QPointer and is
  // skipped.
  ~TIndicatorForm()
  {
    for (const QPointer<QWidget> &w : FDisabled)
      if (w)
        w->setEnabled(true);
  }
  void Text(const QString &AText)
  {
    if (FLabel) {
      FLabel->setText(AText);
      // The loop of the group action does not return to the event loop, so the new text is painted
      // from here. User input is left out, so that no click or key can start another command in
      // the middle of the loop.
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
  }

private:
  std::unique_ptr<QWidget> FForm;
  // Owned by FForm as its child widget; null when there is no busy window.
  QLabel *FLabel = nullptr;
  QList<QPointer<QWidget>> FDisabled;
};

// Runs the multi-select picker. Its parameters and filter travel in the globals SzamlaCreateParams
// and TCommon_Selector::Filter, so both are set before SelectForm and put back to empty after it;
// otherwise the next picker would start with them. Cancel gives an empty list, which the callers
// treat like a choice of nothing.
QList<TSzamlaData> pickSzamlak(const TSzamlaCreateParams &AParams, int ASelectorKind, const QString &AFilter)
{
  SzamlaCreateParams = AParams;
  TCommon_Selector::Filter = AFilter;
  std::vector<TSzamlaData> picked;
  bool modified = false;
  const bool ok = TCommon_Selector::SelectForm(TKnowSelectorForm(ASelectorKind), true, picked, modified);
  TCommon_Selector::Filter.clear();
  SzamlaCreateParams = TSzamlaCreateParams();
  return ok ? QList<TSzamlaData>(picked.begin(), picked.end()) : QList<TSzamlaData>();
}
} // namespace

// ---- rules --------------------------------------------------------------------------------

void TSzamlaCsoportos::RendezKeltere(QList<TSzamlaData> &ASzamlak)
{
  std::stable_sort(ASzamlak.begin(), ASzamlak.end(), [](const TSzamlaData &A, const TSzamlaData &B) {
    // The whole part of the date is the day and the fraction the time. 45000.75 with key 3 and
    // 45000.25 with key 8 both count as 45000, so key 3 comes first although its time is later.
    const double a = std::floor(double(A.SZ_KELTE)), b = std::floor(double(B.SZ_KELTE));
    return a != b ? a < b : A.SZAMLA_ID < B.SZAMLA_ID;
  });
}

void TSzamlaCsoportos::RendezSzamra(QList<TSzamlaData> &ASzamlak)
{
  std::stable_sort(ASzamlak.begin(), ASzamlak.end(), [](const TSzamlaData &A, const TSzamlaData &B) {
    if (A.EV != B.EV)
      return A.EV < B.EV;
    // The number is compared as text, character by character, so within a year "SZ-10" comes
    // before "SZ-9".
    return A.SZAMLASZAM.compare(B.SZAMLASZAM, Qt::CaseInsensitive) < 0;
  });
}

// The answer decides whether csoportNyomtato reads the invoice printer's settings. One matching
// invoice is enough, and an empty list gives false.
bool TSzamlaCsoportos::KellSzamlaNyomtato(const QList<TSzamlaData> &ASzamlak)
{
  return std::any_of(ASzamlak.begin(), ASzamlak.end(), [](const TSzamlaData &S) { return S.IRANY == -1 || S.ONSZAMLA; });
}

bool TSzamlaCsoportos::KellHPNyomtato(const QList<TSzamlaData> &ASzamlak)
{
  // Both conditions must hold for the same invoice: a cash invoice with desk 0 does not count.
  return std::any_of(ASzamlak.begin(), ASzamlak.end(), [](const TSzamlaData &S) { return S.KP && S.PENZTAR_ID != 0; });
}

// The group closing logs each result except scrSuccess, so the two "success, but" texts also
// appear in the log. A value outside the enumeration gives an empty text.
QString TSzamlaCsoportos::EredmenySzoveg(TSzamlaCloseResult AResult)
{
  switch (AResult) {
  case TSzamlaCloseResult::scrSuccess:
    return QStringLiteral("Sikeres lezárás.");
  case TSzamlaCloseResult::scrUserBreak:
    return QStringLiteral("Felhasználói megszakítás!");
  case TSzamlaCloseResult::scrProblem:
    return QStringLiteral("Lezárás nem lehetséges!");
  case TSzamlaCloseResult::scrError:
    return QStringLiteral("Észlelt probléma!");
  case TSzamlaCloseResult::scrSuccessWarning:
    return QStringLiteral("Sikeres lezárás, de figyelmeztetés!");
  case TSzamlaCloseResult::scrSuccessError:
    return QStringLiteral("Sikeres lezárás, de észlelt probléma!");
  }
  return {};
}

// Joins the parts as they are. A message with line breaks has to be flattened before the call, as
// the group closing does with egySorba; otherwise one entry would take several lines of the
// summary.
QString TSzamlaCsoportos::NaploSor(const QString &AInfo, const QString &AText, const QString &AMessage)
{
  return QStringLiteral(" - [") + AInfo + QStringLiteral("] ... ") + AText + QStringLiteral(" ... ") + AMessage;
}

// Builds the closing message of a group action from the number of invoices and the log. It relies
// on an invoice adding at most one log line, because the number of lines is taken as the number of
// invoices with something to report.
QString TSzamlaCsoportos::Osszegzes(bool ANyomtatas, int ADarab, const QStringList &ANaplo, bool &AWarning)
{
  const QString siker = ANyomtatas ? QStringLiteral("%1 darab számla nyomtatása sikeresen végrehajtva.")
                                   : QStringLiteral("%1 darab számla lezárása sikeresen végrehajtva.");
  AWarning = !ANaplo.isEmpty();
  if (ANaplo.isEmpty())
    return siker.arg(ADarab);
  QString text = (ANyomtatas ? QStringLiteral("Csoportos számlanyomtatás során létrejött üzenetek:")
                             : QStringLiteral("Csoportos számlalezárás során létrejött üzenetek:")) +
                 QStringLiteral("\r\n") + ANaplo.join(QStringLiteral("\r\n"));
  // With 5 invoices and 2 log lines the text ends with the success sentence for 5 - 2 = 3. When
  // all 5 have a line, 5 < 5 is false and the sentence is left out.
  if (ANaplo.size() < ADarab)
    text += QStringLiteral("\r\n") + siker.arg(ADarab - ANaplo.size());
  return text;
}

QString TSzamlaCsoportos::PdfNev(const QList<TSzamlaData> &ASzamlak, const QString &ASzamlaNev,
                                 const QString &ASzamlakNev, bool APartner, const QDate &AMa)
{
  const QString nap = AMa.toString(QStringLiteral("yyyyMMdd"));
  // A single invoice has its partner's name in front whether or not a partner was chosen; APartner
  // matters only for several invoices or none.
  if (ASzamlak.size() == 1)
    return ASzamlak[0].NEV + u' ' + QLocale().toLower(ASzamlaNev) + QStringLiteral(" (") + ASzamlak[0].SZAMLASZAM +
           QStringLiteral(") ") + nap;
  const QString tobb = ASzamlakNev + QStringLiteral(" (%1 db) ").arg(ASzamlak.size()) + nap;
  // The first element is read only when the list has one. The name in front is that of the first
  // invoice in the order given, so the caller sorts before this call.
  return APartner && !ASzamlak.isEmpty() ? ASzamlak[0].NEV + u' ' + QLocale().toLower(tobb) : tobb;
}

// Keys 12, 7 and 30 give "12,7,30". An empty list gives an empty text, which would make "in ()"
// and an invalid statement, so the caller has to stop on an empty choice first, as
// SelectDataAndSaveToPDF does.
QString TSzamlaCsoportos::KulcsLista(const QList<TSzamlaData> &ASzamlak)
{
  QStringList ids;
  for (const TSzamlaData &s : ASzamlak)
    ids << QString::number(s.SZAMLA_ID);
  return ids.join(u',');
}

// The code tells which command failed: SZLA01 group closing, SZLA02 group printing, SZLA03 invoice
// from other documents, SZLA04 invoice from a pro-forma, SZLA05 PDF. A new command needs a code of
// its own to stay recognisable.
QString TSzamlaCsoportos::NemVartProblema(const QString &AKod)
{
  return QString::fromUtf8(kNemVart) + QStringLiteral(" Kód: ") + AKod;
}

void TSzamlaCsoportos::EtikettLista(const QList<TSzamlaData> &ASzamlak, zef::report::TzefFRXMemTable &AOut)
{
  // Closed first, so that the rows and fields of an earlier label run are gone before the new
  // field list is set.
  AOut.Close();
  zef::report::TzefFieldDefs defs;
  // These names have to match the ones filled in below; the number is the length of the text
  // field.
  for (const auto &[name, size] : {std::pair{"NEV", 100}, {"IRSZAM", 10}, {"HELYSEG", 50}, {"FULL_CIM", 82}}) {
    zef::report::TzefFieldDef &d = defs.Add();
    d.Name = QString::fromLatin1(name);
    d.DataType = zef::TzefFieldType::ftString;
    d.Size = size;
  }
  AOut.SetZEFFieldDefs(defs);
  for (const TSzamlaData &s : ASzamlak) {
    AOut.Append();
    AOut.FieldByName(QStringLiteral("NEV")).SetValue(Variant(s.NEV));
    AOut.FieldByName(QStringLiteral("IRSZAM")).SetValue(Variant(s.IRSZAM));
    AOut.FieldByName(QStringLiteral("HELYSEG")).SetValue(Variant(s.HELYSEG));
    // The postcode and the town have fields of their own, so FULL_CIM takes the street part alone.
    AOut.FieldByName(QStringLiteral("FULL_CIM")).SetValue(Variant(s.CIM_UTCAHSZAM));
    AOut.Post();
  }
}

// ---- the window's commands ------------------------------------------------------------------

bool Tfrm_SZAMLAK::Konvertal(int ABizConvert, const QString &AKerdes)
{
  // Turns a three-way setting into yes or no. The user is asked only for bcQuestion; a value that
  // is neither bcYes nor bcQuestion counts as no.
  switch (TBizConvert(ABizConvert)) {
  case TBizConvert::bcYes:
    return true;
  case TBizConvert::bcQuestion:
    return Confirm(AKerdes);
  default:
    return false;
  }
}

// Cancels the current invoice after a question. The row is checked first, then the question is
// put, and the data module does the work only after a Yes.
void Tfrm_SZAMLAK::oe_STORNO()
{
  Tdm_SZAMLA *dm = DataModule();
  const TSzamlaSor sor = CurrentSor();
  if (!dm || !TSzamlakAkciok::Sztornozando(sor))
    return;
  // Refused before the question, so the user is not asked for a reason that could not be used.
  if (sor.ProformaSzamlazva) {
    Message(QStringLiteral("A proforma számla nem sztornózható, mert ki van számlazva!"));
    return;
  }
  const QString szam = Value(-1, "SZAMLASZAM").AsString();
  // An amount settled above zero, even a part of the total, brings the stronger question, which
  // says that the invoice is already paid in part or in full.
  const QString kerdes =
      sor.Kiegyenlitve <= zef::Currency()
          ? QStringLiteral("Valóban sztornózni akarja a \"%1\" számú bizonylatot?").arg(szam)
          : QStringLiteral("Az számla \"%1\" pénzügyileg részben vagy egészben rendezve van!\r\nValóban sztornózni "
                           "akarja a bizonylatot?")
                .arg(szam);
  // The main window stays disabled through both the question and the cancelling. The guard enables
  // it again on each way out, also when Sztorno throws. A list that is itself the top-level window
  // is left alone.
  QWidget *main = window();
  if (main && main != this)
    main->setEnabled(false);
  const auto enable = qScopeGuard([main, this] {
    if (main && main != this)
      main->setEnabled(true);
  });
  QString oka;
  // StornoKerdes replaces the dialog when it is set. Pro-forma invoices get no reason field.
  const auto &ask = StornoKerdes ? StornoKerdes : stornoDialog;
  if (!ask(kerdes, dm->SzamlaClass != TSzamlaClass::scProforma, oka))
    return;
  try {
    dm->Sztorno(oka);
  } catch (...) {
    // The event goes out after a failure as well, and the exception is then passed on to the
    // caller.
    SendEvents(false);
    throw;
  }
  SendEvents(false);
}

void Tfrm_SZAMLAK::oe_COPY()
{
  Tdm_SZAMLA *dm = DataModule();
  // The conditions are tested from left to right, so the question appears only for a row that may
  // be copied.
  if (!dm || !TSzamlakAkciok::Copy(CurrentSor()) || !Confirm(QStringLiteral("Lemásolja a bizonylatot?")))
    return;
  const TFinancialDocConfig *fin = TFirmConfig::Instance().FinancialDocConfig.get();
  // Without a firm configuration the user is asked about the dates.
  const bool datum = Konvertal(fin ? int(fin->ConvertCopyDate) : int(TBizConvert::bcQuestion),
                               QStringLiteral("Konvertálja az új bizonylat dátumait a mai dátumnak megfelelően?"));
  if (dm->CopySzamla(datum))
    OpenEditor(TSzamlaEditMode::Edit);
  SendEvents(false);
}

void Tfrm_SZAMLAK::oe_HELYESBIT()
{
  Tdm_SZAMLA *dm = DataModule();
  if (!dm || !TSzamlakAkciok::Helyesbit(CurrentSor()))
    return;
  if (!Confirm(QStringLiteral("Valóban helyesbíti a \"%1\" számú bizonylatot?").arg(Value(-1, "SZAMLASZAM").AsString())))
    return;
  // Helyesbitoszamla returns the key of the new invoice here.
  int uj = 0;
  dm->Helyesbitoszamla(uj);
  SendEvents(false);
  // OpenEditor is given no key, so the editor opens only if the list now stands on the new
  // invoice. When the year or the filter hides it, the current row is another invoice, and the
  // message explains where the new one is.
  if (uj > 0 && Value(-1, "SZAMLA_ID").AsInteger() == uj)
    OpenEditor(TSzamlaEditMode::Edit);
  else
    Message(QStringLiteral("A helyesbítő számla elkészült, de egy másik évhez tartozik vagy olyan szűkítést használ, "
                           "hogy nem látszik! Váltson át az aktuális évre vagy szüntesse meg a szűkítést!"));
}

// Makes an invoice from a chosen pro-forma in three steps: choice, creation in one transaction,
// then opening the result. The user's questions come before the transaction starts, so it is not
// held open while a dialog waits.
void Tfrm_SZAMLAK::oe_SZAMLAFROMPROFORMA()
{
  Tdm_SZAMLA *dm = DataModule();
  if (!dm)
    return;
  TSzamlaCreateParams p;
  p.SzamlaClass = TSzamlaClass::scProforma;
  p.ProformaToSzamla = true;
  int proforma = 0;
  if (ProformaValasztas)
    proforma = ProformaValasztas(p);
  else {
    // The picker reads its parameters from this global, so it is reset right after the choice.
    SzamlaCreateParams = p;
    Variant picked;
    bool modified = false;
    const bool ok = TCommon_Selector::SelectForm(TKnowSelectorForm::ksfProformaszamla, false, picked, modified);
    SzamlaCreateParams = TSzamlaCreateParams();
    // Cancel and an empty choice both become 0, which ends the command below without a message.
    proforma = ok && !picked.IsNull() && !picked.IsEmpty() ? picked.AsInteger() : 0;
  }
  if (proforma <= 0)
    return;
  zef::TzefDatabaseController *c = dm->Controller();
  const TFinancialDocConfig *fin = TFirmConfig::Instance().FinancialDocConfig.get();
  const bool datum = Konvertal(fin ? int(fin->ConvertProformaDate) : int(TBizConvert::bcQuestion),
                               QStringLiteral("Konvertálja az új bizonylat dátumait a mai dátumnak megfelelően?"));
  int uj = 0;
  try {
    // A transaction that is already active is joined and not started again; the commit below ends
    // it in both cases.
    if (!c->IsTransactionActive(dm->tr_WAIT()))
      c->StartTransaction(dm->tr_WAIT());
    uj = dm->SzamlaFromProforma(proforma, datum);
    c->CommitTransaction(dm->tr_WAIT(), true);
  } catch (const zef::Exception &e) {
    // Asked again because the failure may have come from the start or the commit, when there may
    // be nothing left to roll back. The rollback comes before the message, so no changes stay
    // pending while the user reads it.
    if (c->IsTransactionActive(dm->tr_WAIT()))
      c->RollbackTransaction(dm->tr_WAIT(), true);
    SendEvents(false);
    Message(TSzamlaCsoportos::NemVartProblema(QStringLiteral("SZLA04")) + QStringLiteral("\r\n") +
            TSzamlakAkciok::FormatExceptionMessage(zef::UserTextOf(e), false));
    return;
  }
  SendEvents(false);
  zef::TzefFiredacQuery &h = *dm->uds_Szamla();
  // The list has to be read again before the new invoice can be found in it. If the filter hides
  // it, Locate fails and no editor opens.
  h.Refresh();
  if (uj > 0 && h.Locate(QStringLiteral("SZAMLA_ID"), Variant(uj)))
    OpenEditor(TSzamlaEditMode::Edit);
}

// Puts the chosen delivery notes, quotes or similar documents on one new invoice. The selection,
// the transaction and the opening of the editor follow each other, and a failure at one document
// undoes the whole invoice.
void Tfrm_SZAMLAK::SzamlaFromBizonylat(TKnowSelectorForm ASzallitoClass)
{
  Tdm_SZAMLA *dm = DataModule();
  if (!dm)
    return;
  QList<int> kulcsok;
  {
    // The picker lists closed documents with something left to invoice (accepted quotes).
    const auto &szuro = TSzamlaEditors::Instance().KeszletValasztoSzuro;
    // The last argument is true only for quotes.
    if (szuro)
      szuro(true, true, ASzallitoClass == TKnowSelectorForm::ksfArajanlat);
    // The picker's filter is switched off at the end of this block, on Cancel as well, so that it
    // is gone before the invoice is made and does not affect later pickers.
    const auto reset = qScopeGuard([&szuro] {
      if (szuro)
        szuro(false, false, false);
    });
    bool ok = false;
    if (BizonylatValasztas)
      ok = BizonylatValasztas(ASzallitoClass, kulcsok);
    else {
      std::vector<int> picked;
      bool modified = false;
      ok = TCommon_Selector::SelectForm(ASzallitoClass, true, picked, modified);
      kulcsok = QList<int>(picked.begin(), picked.end());
    }
    // Cancel ends silently, while OK without a selected document gets the message below.
    if (!ok)
      return;
  }
  if (kulcsok.isEmpty()) {
    Message(QStringLiteral("Nem választott bizonylatot!"));
    return;
  }
  zef::TzefDatabaseController *c = dm->Controller();
  // Starts at 0, meaning no invoice yet. With documents 5, 8 and 9 the calls are (0, 5), then (41,
  // 8) and (41, 9) if the first one returned 41.
  int uj = 0;
  try {
    if (!c->IsTransactionActive(dm->tr_WAIT()))
      c->StartTransaction(dm->tr_WAIT());
    // All the documents onto one invoice: the first call makes it, the others fill it.
    for (int k : kulcsok)
      uj = dm->SzamlaFromSzallito(uj, k, dm->SzamlaClass == TSzamlaClass::scProforma);
    c->CommitTransaction(dm->tr_WAIT(), true);
  } catch (const zef::Exception &e) {
    if (c->IsTransactionActive(dm->tr_WAIT()))
      c->RollbackTransaction(dm->tr_WAIT(), true);
    Message(TSzamlaCsoportos::NemVartProblema(QStringLiteral("SZLA03")) + QStringLiteral("\r\n") +
            TSzamlakAkciok::FormatExceptionMessage(zef::UserTextOf(e), false));
    return;
  }
  SendEvents(true); // the documents' invoiced status and the reservations changed
  if (!dm->SzallitoSzamlaMutat(uj))
    return;
  OpenEditor(TSzamlaEditMode::Edit);
}

// The invoices of a group action picked in another instance of this list.
static QList<TSzamlaData> csoportValasztas(Tfrm_SZAMLAK &AW, TSzamlaCreateParams AParams, int AKind)
{
  const Tdm_SZAMLA *dm = AW.DataModule();
  // AParams is a copy, so the caller's parameters do not change. The class and direction come from
  // this list, so the picker offers the same kind of invoices, and it starts with this list's
  // filter.
  AParams.SzamlazasTiltva = true;
  if (dm) {
    AParams.SzamlaClass = dm->SzamlaClass;
    AParams.Bejovo = dm->Bejovo;
  }
  const QString filter = dm ? dm->uds_Szamla()->FilterSQL() : QString();
  return AW.SzamlaValasztas ? AW.SzamlaValasztas(AParams, AKind, filter) : pickSzamlak(AParams, AKind, filter);
}

// The printer of a group action: none when the settings need no dialog; false on Cancel.
static bool csoportNyomtato(Tfrm_SZAMLAK &AW, bool ASzamla, bool AHP, TPrinterParams &AParams, bool &AVan)
{
  // Three outcomes: true with AVan false means no dialog was needed and AParams is untouched, true
  // with AVan true means AParams holds the chosen printer, and false means the user cancelled and
  // the whole action has to stop.
  AVan = false;
  const Tdm_SZAMLA *dm = AW.DataModule();
  if (!dm)
    return true;
  QString printer;
  int pld = 1;
  bool show = false, dialog = false;
  if (ASzamla) {
    dm->GetPrinterData(printer, pld, show);
    // A dialog is needed when no printer is set or when the settings ask for one.
    dialog = printer.isEmpty() || show;
  }
  // The petty-cash settings are read only if the invoice printer does not already need the dialog.
  // The name is cleared first: otherwise an invoice printer "A" would hide a missing petty-cash
  // printer and no dialog would appear.
  if (!dialog && AHP) {
    printer.clear();
    show = false;
    dm->GetPrinterData_HP(printer, pld, show);
    dialog = printer.isEmpty() || show;
  }
  if (!dialog)
    return true;
  // NyomtatoValasztas replaces the system dialog when it is set. The dialog starts from the
  // printer name found in the settings.
  const auto valaszt = AW.NyomtatoValasztas ? AW.NyomtatoValasztas : [](QString &APrinter) {
    QPrinter p;
    if (!APrinter.isEmpty())
      p.setPrinterName(APrinter);
    QPrintDialog d(&p, QApplication::activeWindow());
    if (d.exec() != QDialog::Accepted)
      return false;
    APrinter = p.printerName();
    return true;
  };
  if (!valaszt(printer))
    return false;
  AParams.Printer = printer;
  AParams.Pld = pld;
  AVan = true;
  return true;
}

// The loop of a group closing or printing: the busy window with "i/n", each invoice
// located in the list (a missing one stops with the coded message, false), then AMunka
// adds its log lines; an exception of one invoice is logged by ANaploHiba and the loop goes on.
static bool csoportosFuttatas(Tfrm_SZAMLAK &AW, const QList<TSzamlaData> &ASzamlak, const QString &AKod,
                              const std::function<void(QStringList &)> &AMunka,
                              const std::function<QString(const zef::Exception &)> &AHibaSzoveg, QStringList &ANaplo)
{
  // The callers check the data module before the call, so it is not tested here.
  Tdm_SZAMLA &dm = *AW.DataModule();
  // Lives until the return, so the other windows are enabled again before the caller shows its
  // summary.
  TIndicatorForm indicator(&AW);
  zef::TzefFiredacQuery &h = *dm.uds_Szamla();
  for (int i = 0; i < ASzamlak.size(); ++i) {
    indicator.Text(QStringLiteral("%1/%2").arg(i + 1).arg(ASzamlak.size()));
    // AMunka receives no key: the data module works on the list's current row, so the list has to
    // stand on the right invoice before each call.
    if (!h.Locate(QStringLiteral("SZAMLA_ID"), Variant(ASzamlak[i].SZAMLA_ID))) {
      AW.Message(TSzamlaCsoportos::NemVartProblema(AKod));
      return false;
    }
    try {
      AMunka(ANaplo);
    } catch (const zef::Exception &e) {
      // Only this invoice is skipped. Its one line in the log also keeps it out of the success
      // count in Osszegzes.
      ANaplo << TSzamlaCsoportos::NaploSor(dm.GetSzamlaAzonosito(),
                                           QStringLiteral("Nem várt probléma! A felmerült problémáról értesítse a "
                                                          "fejlesztőket."),
                                           AHibaSzoveg(e));
    }
  }
  return true;
}

// Closes several open invoices, oldest day first. The choice, the order and the printer are
// settled before the loop, so that it can run without asking the user about them for each invoice.
void Tfrm_SZAMLAK::oe_GROUPEDCLOSURE()
{
  Tdm_SZAMLA *dm = DataModule();
  if (!dm)
    return;
  TSzamlaCreateParams p;
  p.Szamla_Lezarva = TTreeBool::tbFalse;
  QList<TSzamlaData> szamlak = csoportValasztas(*this, p, SelectorKind());
  if (szamlak.isEmpty())
    return;
  TSzamlaCsoportos::RendezKeltere(szamlak);
  TPrinterParams printer;
  bool vanNyomtato = false;
  if (!csoportNyomtato(*this, TSzamlaCsoportos::KellSzamlaNyomtato(szamlak), TSzamlaCsoportos::KellHPNyomtato(szamlak),
                       printer, vanNyomtato))
    return;
  QStringList naplo;
  const bool vegig = csoportosFuttatas(
      *this, szamlak, QStringLiteral("SZLA01"),
      [&](QStringList &ANaplo) {
        QString info, msg;
        // A null printer means that no dialog was needed.
        const TSzamlaCloseResult r = dm->SzamlaLezar(info, msg, vanNyomtato ? &printer : nullptr);
        if (r != TSzamlaCloseResult::scrSuccess)
          ANaplo << TSzamlaCsoportos::NaploSor(info, TSzamlaCsoportos::EredmenySzoveg(r), egySorba(msg));
      },
      [](const zef::Exception &e) { return TSzamlakAkciok::FormatExceptionMessage(zef::UserTextOf(e), true); }, naplo);
  if (!vegig) {
    // The coded message was already shown, but the invoices before the missing one may be closed
    // by now, so the list is refreshed here too.
    seg_SZAMLA->RefreshKeepingPosition();
    return;
  }
  bool warning = false;
  const QString text = TSzamlaCsoportos::Osszegzes(false, szamlak.size(), naplo, warning);
  // Refreshed before the message, so the list behind it already shows the new state.
  seg_SZAMLA->RefreshKeepingPosition();
  Message(text);
}

void Tfrm_SZAMLAK::oe_GROUPEDPRINT()
{
  Tdm_SZAMLA *dm = DataModule();
  if (!dm)
    return;
  QList<TSzamlaData> szamlak = csoportValasztas(*this, TSzamlaCreateParams(), SelectorKind());
  if (szamlak.isEmpty())
    return;
  TSzamlaCsoportos::RendezKeltere(szamlak);
  TPrinterParams printer;
  bool vanNyomtato = false;
  // Here the invoice printer is read for each choice and the petty-cash one is not, unlike in the
  // group closing.
  if (!csoportNyomtato(*this, true, false, printer, vanNyomtato))
    return;
  QStringList naplo;
  // The work itself logs nothing: a line appears only when PrintDirect throws.
  const bool vegig = csoportosFuttatas(
      *this, szamlak, QStringLiteral("SZLA02"), [&](QStringList &) { dm->PrintDirect(vanNyomtato ? &printer : nullptr); },
      [](const zef::Exception &e) {
        QString m = e.Message();
        // The pair has to go first; removing the single characters earlier would join the words on
        // both sides of it.
        m.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        m.remove(QLatin1Char('\r'));
        m.remove(QLatin1Char('\n'));
        return m;
      },
      naplo);
  if (!vegig)
    return;
  bool warning = false;
  Message(TSzamlaCsoportos::Osszegzes(true, szamlak.size(), naplo, warning));
}

void Tfrm_SZAMLAK::oe_SENDEMAIL()
{
  // The sender is a hook in TSzamlaEditors. While it is not set, the command only reports that it
  // is not available.
  const auto &send = TSzamlaEditors::Instance().SendSzamlakEmail;
  if (!send) {
    NotAvailable(QStringLiteral("A számla küldése e-mailben"));
    return;
  }
  if (CurrentSor().Van)
    send(this, {Value(-1, "SZAMLA_ID").AsInteger()});
}

void Tfrm_SZAMLAK::a_SENDGROUPEDEMAILExecute()
{
  const auto &send = TSzamlaEditors::Instance().SendSzamlakEmail;
  if (!send) {
    NotAvailable(QStringLiteral("A csoportos számla küldése e-mailben"));
    return;
  }
  TSzamlaCreateParams p;
  // Closed and open invoices can both be picked here, unlike in the group closing.
  p.Szamla_Lezarva = TTreeBool::tbNotUsed;
  const QList<TSzamlaData> szamlak = csoportValasztas(*this, p, SelectorKind());
  if (szamlak.isEmpty())
    return;
  QList<int> ids;
  for (const TSzamlaData &s : szamlak)
    ids << s.SZAMLA_ID;
  send(this, ids);
}

void Tfrm_SZAMLAK::oe_ETIKETT_VALASZT()
{
  const Tdm_SZAMLA *dm = DataModule();
  if (!dm)
    return;
  // Group 2 opens the pro-forma picker and the other groups the invoice picker.
  const int kind = int(CurrentSor().Csoport == 2 ? TKnowSelectorForm::ksfProformaszamla : TKnowSelectorForm::ksfSzamlak);
  const QString filter = dm->uds_Szamla()->FilterSQL();
  const QList<TSzamlaData> szamlak = SzamlaValasztas ? SzamlaValasztas(TSzamlaCreateParams(), kind, filter)
                                                     : pickSzamlak(TSzamlaCreateParams(), kind, filter);
  if (szamlak.isEmpty())
    return;
  // The member table is filled again for each run, so labels of an earlier choice do not return.
  TSzamlaCsoportos::EtikettLista(szamlak, mt_EtikettLista);
  const QString format = zef::report::PartnerEtikettFormat();
  const QString caption = QStringLiteral("Számla etikett");
  if (EtikettNyomtatas)
    EtikettNyomtatas(mt_EtikettLista, format, caption);
  else
    zef::report::PrintEtikett(&mt_EtikettLista, format, caption, zef::report::TReportMode::rmBrowse);
}

void Tfrm_SZAMLAK::a_Szamla_SaveToPDF_PartnerSelectExecute()
{
  int partner = 0;
  if (PartnerValasztas)
    partner = PartnerValasztas();
  else {
    Variant picked;
    bool modified = false;
    if (TCommon_Selector::SelectForm(TKnowSelectorForm::ksfPartnerek, false, picked, modified) && !picked.IsNull() &&
        !picked.IsEmpty())
      partner = picked.AsInteger();
  }
  // Cancel leaves partner at 0. It must not go on, because 0 means "no partner" in
  // SelectDataAndSaveToPDF and would open the picker for this list's filter instead.
  if (partner > 0)
    SelectDataAndSaveToPDF(partner);
}

// Saves the print images of several closed invoices as one PDF. The invoices are picked and
// sorted, the file name is asked for, and the reports are then collected one by one until the last
// one writes the file.
void Tfrm_SZAMLAK::SelectDataAndSaveToPDF(int APartnerID)
{
  Tdm_SZAMLA *dm = DataModule();
  if (!dm)
    return;
  zef::report::TDefaultReportFunctions &rf = zef::report::DefaultReportFunctions();
  TSzamlaCreateParams p;
  p.PartnerID = APartnerID;
  p.Szamla_Lezarva = TTreeBool::tbTrue;
  QList<TSzamlaData> szamlak;
  {
    // With a partner the picker starts unfiltered: the partner is its condition.
    const Tdm_SZAMLA *m = dm;
    TSzamlaCreateParams q = p;
    q.SzamlazasTiltva = true;
    q.SzamlaClass = m->SzamlaClass;
    q.Bejovo = m->Bejovo;
    const QString filter = APartnerID == 0 ? m->uds_Szamla()->FilterSQL() : QString();
    szamlak = SzamlaValasztas ? SzamlaValasztas(q, SelectorKind(), filter) : pickSzamlak(q, SelectorKind(), filter);
  }
  if (szamlak.isEmpty())
    return;
  // Sorted before the name is made, because PdfNev takes the partner from the first element; the
  // pages follow the same order.
  TSzamlaCsoportos::RendezSzamra(szamlak);
  QString fajl = TSzamlaCsoportos::PdfNev(szamlak, SzamlaNev(), SzamlakNev(), APartnerID > 0, QDate::currentDate());
  const bool ok = PdfFajlnev ? PdfFajlnev(fajl)
                             : rf.Execute_FileNameFormTheUser(zef::report::TReportMode::rmToSavePDF, fajl);
  if (!ok)
    return;
  // The customs-tariff summary of export invoices among them.
  bool vtsz = false;
  const QString sql = ShellSQLStore().GetSQL(QStringLiteral("Szamla\\tobb_szamla_vtszcount"));
  if (!sql.isEmpty()) {
    // The condition is added with "and", so the stored statement has to end inside a where clause
    // and use the alias szla. Keys 7 and 12 add "and szla.SZAMLA_ID in (7,12)".
    const Variant db = dm->Controller()->ExecSQLResult(
        sql + QStringLiteral(" and szla.SZAMLA_ID in (") + TSzamlaCsoportos::KulcsLista(szamlak) + u')',
        {QStringLiteral("VTSZCOUNT")}, {}, {}, dm->tr_SZAMLA(), zef::TzefTransactionEnd::deNone);
    if (!db.IsNull() && db.AsInteger() > 0) {
      const TGlobalInvoiceConfig *inv = TGlobalConfig::Instance().InvoiceConfig.get();
      // The question can come up only when the count is above zero. Without a configuration the
      // summary is included.
      vtsz = Konvertal(inv ? int(inv->DutyTariff) : int(TBizConvert::bcYes),
                       QStringLiteral("Számlák után szerepeljen a vámtarifa összesítőt is, ha szükséges?"));
    }
  }
  zef::TzefFiredacQuery &h = *dm->uds_Szamla();
  // The loop moves the list from row to row, so the current key is kept and the guard returns to
  // it on each way out. An empty list has no row to return to.
  const Variant hely = h.IsEmpty() ? Variant::Null() : h.FieldByName(QStringLiteral("SZAMLA_ID")).Value();
  const auto vissza = qScopeGuard([&h, hely] {
    if (!hely.IsNull())
      h.Locate(QStringLiteral("SZAMLA_ID"), hely);
  });
  QString targy;
  for (int i = 0; i < szamlak.size(); ++i) {
    if (!h.Locate(QStringLiteral("SZAMLA_ID"), Variant(szamlak[i].SZAMLA_ID))) {
      Message(TSzamlaCsoportos::NemVartProblema(QStringLiteral("SZLA05")));
      // Drops the reports collected so far, so that they do not get into the next PDF.
      rf.CompositeReportData.Report.reset();
      return;
    }
    targy += QStringLiteral(", ") + szamlak[i].SZAMLASZAM;
    // With 3 invoices, 0 and 1 go out as rmComposite and 2 as rmToSavePDF; a single invoice is its
    // own last one.
    const bool utolso = i == szamlak.size() - 1;
    if (utolso) {
      // Set before the last PrintReport, which does the saving. The collected text starts with ",
      // ", and mid(2) cuts that off: ", SZ-1, SZ-2" becomes "SZ-1, SZ-2".
      rf.CompositeReportData.Remark =
          targy.mid(2) + u' ' + (szamlak.size() == 1 ? SzamlaNev() : SzamlakNev());
      rf.CompositeReportData.SaveFileName = fajl;
    }
    dm->PrintReport(false, true,
                    utolso ? zef::report::TReportMode::rmToSavePDF : zef::report::TReportMode::rmComposite, vtsz,
                    fajl);
  }
}
