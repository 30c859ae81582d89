/*
 * Runs a wizard that copies chosen quantities of one stock document's lines into a new document of
 * another type. ExecuteKeszletWizard resets a single shared state, registers the pages and runs
 * the dialog; the pages pass data to each other only through that state. The item page locks the
 * source, reads its lines and lets the user move quantities between two in-memory lists. Its
 * CanNext then writes the moved lines through the data module and sends the change events. Lezaras
 * ends the wizard transaction, whichever way the dialog closes.
 */
#include "frm_keszletwizard.h"

#include "dm_keszlet.h"

#include "common/common_selector.h"
#include "registers/registerui.h"
#include "shell/shellsql.h"
#include "zef/database/zefsqlgroupedstore.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefui_frm_base_create.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using zef::Currency;
using zef::Variant;

namespace {
// Goes through text with four decimals rather than straight from the double, so binary rounding
// noise does not reach the Currency. A spin box value of 2.3, held as roughly 2.2999999999999998,
// becomes "2.3000" and is parsed from that. Text that cannot be parsed gives a default Currency.
Currency curOfSpin(const QDoubleSpinBox *ASpin)
{
  return Currency::Parse(QString::number(ASpin->value(), 'f', 4)).value_or(Currency());
}

// Runs a stored statement whose one parameter is the document's ID. It uses the wizard
// transaction, so what the pages read belongs to the same transaction as the lock on the source.
zef::TzefDataSetPtr named(Tdm_KESZLET &ADm, const char *AName, const Variant &AID)
{
  return ADm.Controller()->ExecSQLResult(ShellSQLStore().GetSQL(QString::fromLatin1(AName)),
                                         {QStringLiteral("SZALLITOLEVEL_ID")}, {AID}, ADm.tr_WIZARD());
}
} // namespace

// One static instance serves all pages, so two wizards must not run at the same time: the second
// would reset the state of the first.
TKeszletWizardAllapot &KeszletWizardAllapot()
{
  static TKeszletWizardAllapot allapot;
  return allapot;
}

// With number "12" and partner "ABC" the text is "12 (ABC)"; without a partner it is the number
// alone, with no empty brackets.
QString TKeszletWizardAllapot::ForrasSzoveg() const
{
  return Partner.isEmpty() ? Szam : Szam + QStringLiteral(" (") + Partner + u')';
}

// The position in this list is also the radio button's ID on the type page, which SaveParams uses
// to index back into it. Reordering is harmless as long as both keep reading the same list; the
// first entry is the preselected one.
const QList<TKeszletWizardAllapot::TCel> &TKeszletWizardAllapot::Celok()
{
  static const QList<TCel> celok = {{"Szállítólevél", 4},
                                    {"Selejtezés", 15},
                                    {"Vevői megrendelés", 6},
                                    {"Raktári átadás", 11},
                                    {"Egyéb készletmozgás -", 14}};
  return celok;
}

QStringList TKeszletWizardAllapot::Esemenyek(int ACelTipus)
{
  // The kind's own event, so an outgoing other movement reaches its list too (its lists
  // listen to "EGYEBTERMEKMOZGASKI", not to a common name of both directions).
  const QString szallitolevelek = QStringLiteral("SZALLITOLEVELEK");
  QStringList esemenyek;
  TSzallevClass c;
  // A type without a known class adds no event of its own, so the result is then just
  // "SZALLITOLEVELEK".
  if (SzallevClassOfTipus(ACelTipus, c)) {
    const QString sajat = QString::fromLatin1(SzallevKind(c).EventName);
    if (sajat != szallitolevelek)
      esemenyek << sajat;
  }
  esemenyek << szallitolevelek;
  return esemenyek;
}

bool ExecuteKeszletWizard(int ASzallitolevelID, Tdm_KESZLET *ADm)
{
  TKeszletWizardAllapot &a = KeszletWizardAllapot();
  // The reset and the data module must come before any page is registered, because the pages read
  // this state as soon as they load.
  a = TKeszletWizardAllapot();
  a.Dm = ADm;
  std::unique_ptr<Tfrm_KESZLETWIZARD> w = zef::ZefuiCreateForm<Tfrm_KESZLETWIZARD>();
  {
    // The first page shows once the pages are registered.
    w->FBizonylatID = ASzallitolevelID;
    // A source given by the caller makes the picking page unnecessary, so the wizard then starts
    // with the target type. With 0 that page comes first and fills Forras itself.
    if (ASzallitolevelID != 0)
      a.Forras = Variant(ASzallitolevelID);
    else
      w->RegisterWizardPage<Tframe_WPGETBIZONYLAT>();
    w->RegisterWizardPage<Tframe_WPGETBIZTYPE>();
    w->RegisterWizardPage<Tframe_WPGETTETELEK>();
    w->RegisterWizardPage<Tframe_WPFINISH>();
    w->SetPageIndex(0);
  }
  const int r = w->exec();
  // Called again after exec for endings that do not pass through CloseQuery.
  w->Lezaras();
  return r == QDialog::Accepted;
}

// ---- the host ---------------------------------------------------------------------------

std::function<void(const QString &)> &Tfrm_KESZLETWIZARD::Message()
{
  static std::function<void(const QString &)> f = [](const QString &AText) {
    zef::ShowMessageOK(AText, zef::TzefDialogKind::dkInformation);
  };
  return f;
}

Tfrm_KESZLETWIZARD::Tfrm_KESZLETWIZARD(QWidget *AOwner) : TEBase_WIZARD(AOwner)
{
  setObjectName(QStringLiteral("frm_KESZLETWIZARD"));
  setWindowTitle(QStringLiteral("Készlet varázsló"));
  resize(640, 420);
}

// The check for an active transaction lets CloseQuery and ExecuteKeszletWizard both call this, and
// covers a run that never started one or has no data module.
void Tfrm_KESZLETWIZARD::Lezaras()
{
  Tdm_KESZLET *dm = KeszletWizardAllapot().Dm;
  if (dm && dm->Controller()->IsTransactionActive(dm->tr_WIZARD()))
    dm->Controller()->CommitTransaction(dm->tr_WIZARD(), false);
}

bool Tfrm_KESZLETWIZARD::CloseQuery()
{
  Lezaras();
  return TEBase_WIZARD::CloseQuery();
}

Tframe_WPKESZLETBASE::Tframe_WPKESZLETBASE(QWidget *AOwner) : Tframe_WIZARDBASE(AOwner) {}

// ---- the source ---------------------------------------------------------------------------

std::function<int()> &Tframe_WPGETBIZONYLAT::Valasztas()
{
  // A cancelled or empty selection comes back as 0, which Valaszt treats as clearing the source.
  static std::function<int()> f = [] {
    Variant picked;
    bool modified = false;
    if (!TCommon_Selector::SelectForm(TKnowSelectorForm::ksfSzallitoLevel, false, picked, modified) ||
        picked.IsEmpty() || picked.IsNull())
      return 0;
    return picked.AsInteger();
  };
  return f;
}

Tframe_WPGETBIZONYLAT::Tframe_WPGETBIZONYLAT(QWidget *AOwner) : Tframe_WPKESZLETBASE(AOwner)
{
  setObjectName(QStringLiteral("frame_WPGETBIZONYLAT"));
  auto *l = new QHBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Bizonylatot:"), this));
  be_BIZONYLAT = new QLineEdit(this);
  be_BIZONYLAT->setObjectName(QStringLiteral("be_BIZONYLAT"));
  be_BIZONYLAT->setReadOnly(true);
  l->addWidget(be_BIZONYLAT, 1);
  auto *gomb = new QToolButton(this);
  gomb->setObjectName(QStringLiteral("btn_BIZONYLAT"));
  gomb->setText(QStringLiteral("…"));
  gomb->setShortcut(QKeySequence(Qt::Key_F2));
  l->addWidget(gomb);
  connect(gomb, &QToolButton::clicked, this, [this] { Valaszt(Valasztas()()); });
  // The Delete key clears the chosen source by the same path as a cancelled picker.
  auto *torol = new QAction(this);
  torol->setShortcut(QKeySequence(Qt::Key_Delete));
  addAction(torol);
  connect(torol, &QAction::triggered, this, [this] { Valaszt(0); });
}

void Tframe_WPGETBIZONYLAT::LoadParams() { be_BIZONYLAT->setText(KeszletWizardAllapot().ForrasSzoveg()); }

// Number and partner are cleared before the lookup, so a source that is cleared or not found never
// shows the text of the previous one. Forras is set from the ID alone and does not depend on the
// lookup finding a row.
void Tframe_WPGETBIZONYLAT::Valaszt(int ASzallitolevelID)
{
  TKeszletWizardAllapot &a = KeszletWizardAllapot();
  a.Szam.clear();
  a.Partner.clear();
  a.Forras = ASzallitolevelID > 0 ? Variant(ASzallitolevelID) : Variant::Null();
  if (ASzallitolevelID > 0 && a.Dm) {
    const zef::TzefDataSetPtr ds = named(*a.Dm, "Szallitolevel\\szallevinfo_sel", a.Forras);
    if (!ds->IsEmpty()) {
      a.Szam = ds->FieldByName(QStringLiteral("SZALLITOSZAM")).AsString();
      a.Partner = ds->FieldByName(QStringLiteral("NEV")).AsString();
    }
  }
  be_BIZONYLAT->setText(a.ForrasSzoveg());
}

void Tframe_WPGETBIZONYLAT::CanNext(bool &Accept)
{
  // Both tests are needed: Valaszt stores Null when the source is cleared, while a fresh run
  // leaves Forras default-constructed.
  const Variant &f = KeszletWizardAllapot().Forras;
  Accept = !(f.IsNull() || f.IsEmpty());
  if (!Accept)
    Tfrm_KESZLETWIZARD::Message()(QStringLiteral("Nem választott bizonylatot!"));
}

// ---- the target type ------------------------------------------------------------------------

Tframe_WPGETBIZTYPE::Tframe_WPGETBIZTYPE(QWidget *AOwner) : Tframe_WPKESZLETBASE(AOwner)
{
  setObjectName(QStringLiteral("frame_WPGETBIZTYPE"));
  auto *l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Válasszon kimeneti bizonylat tipust:"), this));
  rg_TIPUS = new QButtonGroup(this);
  int i = 0;
  for (const auto &c : TKeszletWizardAllapot::Celok()) {
    auto *r = new QRadioButton(QString::fromUtf8(c.Caption), this);
    r->setObjectName(QStringLiteral("rb_TIPUS%1").arg(i));
    // The button ID is the index in Celok, not the document type; for example ID 3 stands for type
    // 11.
    rg_TIPUS->addButton(r, i++);
    l->addWidget(r);
  }
  l->addStretch(1);
}

QString Tframe_WPGETBIZTYPE::GetCaption()
{
  return QStringLiteral("Típusbeállítás") + KeszletWizardAllapot().ForrasSzoveg();
}

// A stored type is turned back into its button: type 11 checks button 3. The 0 of a fresh run
// matches no entry, so button 0 (type 4) is checked.
void Tframe_WPGETBIZTYPE::LoadParams()
{
  const int t = KeszletWizardAllapot().CelTipus;
  int index = 0;
  const auto &celok = TKeszletWizardAllapot::Celok();
  for (int i = 0; i < celok.size(); ++i)
    if (celok[i].Tipus == t)
      index = i;
  rg_TIPUS->button(index)->setChecked(true);
}

// checkedId is -1 when no button is checked; the stored type is then left as it was instead of
// indexing the list with -1.
void Tframe_WPGETBIZTYPE::SaveParams()
{
  const int i = rg_TIPUS->checkedId();
  if (i >= 0)
    KeszletWizardAllapot().CelTipus = TKeszletWizardAllapot::Celok()[i].Tipus;
}

// ---- the items ------------------------------------------------------------------------------

Tframe_WPGETTETELEK::Tframe_WPGETTETELEK(QWidget *AOwner) : Tframe_WPKESZLETBASE(AOwner)
{
  setObjectName(QStringLiteral("frame_WPGETTETELEK"));
  auto *l = new QHBoxLayout(this);
  // Builds both tables alike. Their row numbers are used directly as indexes into the Bal and Jobb
  // lists, so sorting must not be switched on here. Cells are not editable; quantities change only
  // through the spin box and the buttons.
  const auto tabla = [this](const char *AName) {
    auto *t = new QTableWidget(0, 3, this);
    t->setObjectName(QString::fromLatin1(AName));
    t->setHorizontalHeaderLabels({QStringLiteral("Cikkszám"), QStringLiteral("Mennyiség"), QStringLiteral("Megnevezés")});
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->horizontalHeader()->setStretchLastSection(true);
    t->verticalHeader()->hide();
    return t;
  };
  auto *bal = new QVBoxLayout;
  bal->addWidget(new QLabel(QStringLiteral("Meglévő bizonylat tételei:"), this));
  gr_BAL = tabla("gr_BAL");
  bal->addWidget(gr_BAL);
  auto *kozep = new QVBoxLayout;
  se_MENNYISEG = new QDoubleSpinBox(this);
  se_MENNYISEG->setObjectName(QStringLiteral("se_MENNYISEG"));
  se_MENNYISEG->setDecimals(4);
  se_MENNYISEG->setMinimum(1);
  se_MENNYISEG->setValue(1);
  const auto gomb = [this](const char *AName, const char *AText) {
    auto *b = new QPushButton(QString::fromUtf8(AText), this);
    b->setObjectName(QString::fromLatin1(AName));
    b->setFixedWidth(48);
    return b;
  };
  btn_JOBBRA = gomb("btn_JOBBRA", ">");
  btn_MINDJOBBRA = gomb("btn_MINDJOBBRA", ">>");
  btn_BALRA = gomb("btn_BALRA", "<");
  btn_MINDBALRA = gomb("btn_MINDBALRA", "<<");
  kozep->addStretch(1);
  kozep->addWidget(se_MENNYISEG);
  for (QPushButton *b : {btn_JOBBRA, btn_MINDJOBBRA, btn_BALRA, btn_MINDBALRA})
    kozep->addWidget(b);
  kozep->addStretch(1);
  auto *jobb = new QVBoxLayout;
  jobb->addWidget(new QLabel(QStringLiteral("Új bizonylat tételei:"), this));
  gr_JOBB = tabla("gr_JOBB");
  jobb->addWidget(gr_JOBB);
  l->addLayout(bal, 3);
  l->addLayout(kozep);
  l->addLayout(jobb, 3);
  connect(btn_JOBBRA, &QPushButton::clicked, this, [this] { Mozgat(); });
  connect(btn_MINDJOBBRA, &QPushButton::clicked, this, [this] { MozgatMind(); });
  connect(btn_BALRA, &QPushButton::clicked, this, [this] { Vissza(); });
  connect(btn_MINDBALRA, &QPushButton::clicked, this, [this] { VisszaMind(); });
  connect(gr_BAL, &QTableWidget::currentCellChanged, this, [this] { BalValtozott(); });
}

// Rebuilds the left list from the database and empties the right one, so moves made before the
// page is loaded again are dropped.
void Tframe_WPGETTETELEK::LoadParams()
{
  TKeszletWizardAllapot &a = KeszletWizardAllapot();
  a.Tetelek.Clear();
  if (a.Dm && !(a.Forras.IsNull() || a.Forras.IsEmpty())) {
    zef::TzefDatabaseController &c = *a.Dm->Controller();
    // The wizard transaction may already be running when the page loads, so it is started only
    // when it is not active.
    if (!c.IsTransactionActive(a.Dm->tr_WIZARD()))
      c.StartTransaction(a.Dm->tr_WIZARD());
    // The source's row is held for the wizard until its transaction ends.
    c.ExecSQL(ShellSQLStore().GetSQL(QStringLiteral("Szallitolevel\\szallev_lck")), {QStringLiteral("SZALLITOLEVEL_ID")},
              {a.Forras}, a.Dm->tr_WIZARD(), zef::TzefTransactionEnd::deNone);
    // Read after the lock and in the same transaction, so the lines belong to a source that is
    // already held. A null quantity is taken as zero.
    const zef::TzefDataSetPtr ds = named(*a.Dm, "Szallitolevel\\szallevtetel_sel", a.Forras);
    for (ds->First(); !ds->Eof(); ds->Next()) {
      const zef::TzefField &m = ds->FieldByName(QStringLiteral("MENNYISEG"));
      a.Tetelek.Bal.push_back({ds->FieldByName(QStringLiteral("CIKKSZAM")).AsString(),
                               m.IsNull() ? Currency() : m.AsCurrency(),
                               ds->FieldByName(QStringLiteral("MEGNEVEZES")).AsString(),
                               ds->FieldByName(QStringLiteral("SZALLITOTETEL_ID")).AsInteger()});
    }
  }
  Frissit();
  if (gr_BAL->rowCount() > 0)
    gr_BAL->setCurrentCell(0, 0);
}

// Redraws both tables from the lists, which hold the real data, and sets the buttons from what the
// lists allow. It must run after every change to them, or the row numbers no longer match the list
// indexes.
void Tframe_WPGETTETELEK::Frissit()
{
  const TKeszletWizardTetelek &t = KeszletWizardAllapot().Tetelek;
  const auto tolt = [](QTableWidget *ATabla, const QList<TKeszletWizardTetelek::TSor> &ASorok) {
    // Remembered before the row count changes, because shrinking the table can move the current
    // row. The clamp below keeps the position: with row 4 current and four rows left, row 3
    // becomes current, and -1 becomes 0.
    const int cur = ATabla->currentRow();
    ATabla->setRowCount(int(ASorok.size()));
    for (int i = 0; i < ASorok.size(); ++i) {
      ATabla->setItem(i, 0, new QTableWidgetItem(ASorok[i].CIKKSZAM));
      auto *m = new QTableWidgetItem(ASorok[i].MENNYISEG.ToString(QChar(u',')));
      m->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      ATabla->setItem(i, 1, m);
      ATabla->setItem(i, 2, new QTableWidgetItem(ASorok[i].MEGNEVEZES));
    }
    if (!ASorok.isEmpty())
      ATabla->setCurrentCell(std::clamp(cur, 0, int(ASorok.size()) - 1), 0);
  };
  tolt(gr_BAL, t.Bal);
  tolt(gr_JOBB, t.Jobb);
  btn_JOBBRA->setEnabled(t.JobbraEngedve());
  btn_MINDJOBBRA->setEnabled(t.JobbraEngedve());
  btn_BALRA->setEnabled(t.BalraEngedve());
  btn_MINDBALRA->setEnabled(t.BalraEngedve());
}

void Tframe_WPGETTETELEK::BalValtozott()
{
  const TKeszletWizardTetelek &t = KeszletWizardAllapot().Tetelek;
  // The row is -1 when the table is empty, and the signal can also arrive while Frissit is
  // resizing the table, hence the range check.
  const int r = gr_BAL->currentRow();
  if (r < 0 || r >= t.Bal.size())
    return;
  // The editor offers at most what the row still has.
  const double q = t.Bal[r].MENNYISEG.ToDouble();
  // The maximum goes first because setValue clamps to the current range: with an old maximum of 3,
  // a row of 10 would show 3. The floor of 1.0 matters because Qt lowers the minimum along with a
  // smaller maximum, and it would stay lowered for later rows.
  se_MENNYISEG->setMaximum(std::max(q, 1.0));
  se_MENNYISEG->setValue(q);
}

void Tframe_WPGETTETELEK::Mozgat()
{
  if (KeszletWizardAllapot().Tetelek.Mozgat(gr_BAL->currentRow(), curOfSpin(se_MENNYISEG))) {
    Frissit();
    // Called directly because the same row often stays current after a move; currentCellChanged is
    // then not sent and the editor would keep the old quantity.
    BalValtozott();
  }
}

void Tframe_WPGETTETELEK::MozgatMind()
{
  KeszletWizardAllapot().Tetelek.MozgatMind();
  Frissit();
  BalValtozott();
}

void Tframe_WPGETTETELEK::Vissza()
{
  if (KeszletWizardAllapot().Tetelek.Vissza(gr_JOBB->currentRow())) {
    Frissit();
    // A returned quantity can change the current left row without changing its position, so the
    // editor is updated here too.
    BalValtozott();
  }
}

void Tframe_WPGETTETELEK::VisszaMind()
{
  KeszletWizardAllapot().Tetelek.VisszaMind();
  Frissit();
  BalValtozott();
}

void Tframe_WPGETTETELEK::CanNext(bool &Accept)
{
  TKeszletWizardAllapot &a = KeszletWizardAllapot();
  // Refused until the end, so each early return keeps the user on this page.
  Accept = false;
  if (a.Tetelek.Jobb.isEmpty()) {
    Tfrm_KESZLETWIZARD::Message()(QStringLiteral("Nincs az új bizonylatnak tétele!"));
    return;
  }
  if (!a.Dm)
    return;
  // Only the source line's ID and the moved quantity are handed on; the texts in the list are for
  // display.
  QList<std::pair<int, Currency>> tetelek;
  for (const auto &j : a.Tetelek.Jobb)
    tetelek.push_back({j.SZALLITOTETEL_ID, j.MENNYISEG});
  try {
    // One call per line into one document; a failing line rolls the whole run back.
    a.UjBizonylat = Variant(a.Dm->SzallitoWizardRun(a.CelTipus, tetelek));
  } catch (const zef::Exception &e) {
    // The message is shown and Accept stays false; the lists are not touched, so the user's moves
    // are still there.
    Tfrm_KESZLETWIZARD::Message()(e.Message());
    return;
  }
  // The open lists are brought up to date only after a successful run, and the events follow so
  // that other lists listening to them can do the same.
  a.Dm->uds_SzallitoLevel()->Refresh();
  a.Dm->uds_TETELEK()->Close();
  a.Dm->uds_TETELEK()->Open();
  for (const QString &e : TKeszletWizardAllapot::Esemenyek(a.CelTipus))
    a.Dm->SendEvent(e);
  Accept = true;
}

Tframe_WPFINISH::Tframe_WPFINISH(QWidget *AOwner) : Tframe_WPKESZLETBASE(AOwner)
{
  setObjectName(QStringLiteral("frame_WPFINISH"));
  auto *l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Az új bizonylat elkészült."), this));
  l->addStretch(1);
}
