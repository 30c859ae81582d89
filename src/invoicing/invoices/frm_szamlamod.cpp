/*
 * Builds and runs the invoice dialog: it binds editors to the current row of a Tdm_SZAMLA and ends
 * in a closed invoice, a saved draft or a rollback. Create opens the invoice transaction,
 * constructs the dialog, appends a row for a new invoice, calls Activate and then puts the row
 * into edit. From there choices in the editors run the Update and Load methods, which enable
 * fields, refill lists and clear values that no longer apply. Work on the lines goes through
 * ItemAction, which shows errors and refreshes the footer. The ways out are Lezaras, oe_CANCEL and
 * CloseQuery, which share the flags FKept, FNoCheckClose and FStartedInsert and the dialog result.
 * A view instance can also be docked in a list, where DokkoltFrissites reloads it for the row
 * shown.
 */
#include "frm_szamlamod.h"

#include "common/dokkoltnezet.h"

#include "dm_szamla.h"
#include "frm_szamlatetelmod.h"
#include "szamladialoghelpers.h"
#include "szamlajogok.h"
#include "szamlafejlecszabalyok.h"
#include "szamlakakciok.h"

#include "common/common_selector.h"
#include "common/firmconfig.h"
#include "registers/firms/dm_footer.h"
#include "registers/firms/dm_megjegyzes.h"
#include "registers/partners/dm_partner.h"
#include "registers/registerwindowsetup.h"
#include "shell/arfolyamcache.h"
#include "shell/dblookuputils.h"
#include "shell/dm_datacommon.h"
#include "shell/dm_main.h"
#include "zef/common/valueconverters.h"
#include "zef/ui/zefbarcodereader.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefrequiredfields.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/common/exceptiontext.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace szamladialog;
using zef::Currency;
using zef::Variant;

namespace {

// A column the data set lacks and a null value both count as zero, so discounts and line amounts
// can be added up without tests. Callers cannot tell a missing value from a real 0.
Currency curOfDs(const zef::TzefDataSet &ADS, const char *AField)
{
  const zef::TzefField *f = ADS.FindField(QString::fromLatin1(AField));
  return f && !f->IsNull() ? f->AsCurrency() : Currency();
}

// Shows at most two decimals and drops trailing zeros, so 10.00 appears as 10. The percent sign is
// added by the callers.
QString pct(Currency AValue)
{
  return zef::FormatFloat(QStringLiteral("0.##"), AValue.ToLongDouble());
}

// The session variable that lets the database change a closed invoice's rows, set for the
// length of one action and reset afterwards, also on failure.
template <class F>
void WithClosedUpdate(Tdm_SZAMLA &ADm, F AAction)
{
  // The variable ends as Null, not as the value it had before, so these calls must not be nested:
  // an inner one would take the permission away from the outer one. TetelEdit therefore skips the
  // wrapper when ExecuteClosed has already set it around the whole dialog.
  ADm.SetSessionContext(QStringLiteral("ENABLEINVOICECLOSEDUPDATE"), Variant(QStringLiteral("1")));
  try {
    AAction();
  } catch (...) {
    ADm.SetSessionContext(QStringLiteral("ENABLEINVOICECLOSEDUPDATE"), Variant::Null());
    throw;
  }
  ADm.SetSessionContext(QStringLiteral("ENABLEINVOICECLOSEDUPDATE"), Variant::Null());
}

} // namespace

// Hands out a reference to a function-local static, so assigning to the result replaces the line
// dialog for every later call in the process. The bool tells the dialog whether to insert a line
// (true) or open the current one (false); OpenTetel is the caller.
std::function<bool(QWidget *, Tdm_SZAMLA &, bool)> &Tfrm_SZAMLAMOD::TetelDialog()
{
  static std::function<bool(QWidget *, Tdm_SZAMLA &, bool)> hook = &Tfrm_SZAMLATETELMOD::Execute;
  return hook;
}

// Picks the advance invoice to draw on and returns its key, or 0 when the picker is cancelled or
// gives nothing. The search is described through the global SzamlaCreateParams: the partner, type
// and direction are copied from the invoice being edited, so that row must be current when this is
// called.
std::function<int(QWidget *, Tdm_SZAMLA &)> &Tfrm_SZAMLAMOD::ElolegValasztas()
{
  static std::function<int(QWidget *, Tdm_SZAMLA &)> hook = [](QWidget *, Tdm_SZAMLA &ADm) {
    const zef::TzefDataSet &h = *ADm.uds_Szamla();
    SzamlaCreateParams.SzamlaClass = TSzamlaClass::scEloleg;
    SzamlaCreateParams.PartnerID = IntOf(h, "PARTNER_ID");
    SzamlaCreateParams.ElolegSzamlaTipusID = IntOf(h, "SZAMLATIPUS_ID");
    SzamlaCreateParams.Bejovo = ADm.Bejovo;
    SzamlaCreateParams.SzamlazasTiltva = true;
    Variant picked;
    bool modified = false;
    const bool ok = TCommon_Selector::SelectForm(TKnowSelectorForm::ksfSzamlak, false, picked, modified);
    // Puts the shared record back to its defaults, so the next list that reads it does not start
    // with this invoice's partner and type.
    SzamlaCreateParams = TSzamlaCreateParams();
    return ok && !picked.IsNull() && !picked.IsEmpty() ? picked.AsInteger() : 0;
  };
  return hook;
}

// The general picker hook. Cancelling and an empty choice both come back as Null, which lets the
// callers test IsNull alone. ADefault is the key handed to the picker as its starting value.
std::function<Variant(QWidget *, TKnowSelectorForm, const Variant &)> &Tfrm_SZAMLAMOD::Valasztas()
{
  static std::function<Variant(QWidget *, TKnowSelectorForm, const Variant &)> hook =
      [](QWidget *, TKnowSelectorForm AForm, const Variant &ADefault) {
        Variant picked;
        bool modified = false;
        if (!TCommon_Selector::SelectForm(AForm, false, picked, modified, ADefault) || picked.IsEmpty())
          return Variant::Null();
        return picked;
      };
  return hook;
}

// Looks up the rate of a currency for a day. When dm_DataCommon does not exist the answer is 1, so
// the dialog also works without the shared data module.
std::function<Variant(int, zef::TDateTime)> &Tfrm_SZAMLAMOD::ArfolyamLekeres()
{
  static std::function<Variant(int, zef::TDateTime)> hook = [](int APenznemID, zef::TDateTime ADatum) {
    return dm_DataCommon ? dm_DataCommon->GetArfolyam(APenznemID, ADatum) : Variant(Currency(1));
  };
  return hook;
}

// FDm has to be known before the Build methods run, because they take the data source, the list
// contents and the line grid's data set from it. It stays null when the dialog's module is not a
// Tdm_SZAMLA; the editors are then built unbound, with empty lists and the plain invoice title.
Tfrm_SZAMLAMOD::Tfrm_SZAMLAMOD(QWidget *AOwner) : Tfrm_EBASEDBPAGECONTROLDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_SZAMLAMOD"));
  FDm = dynamic_cast<Tdm_SZAMLA *>(DBProperties()->DataModule());
  switch (FDm ? FDm->SzamlaClass : TSzamlaClass::scSzamla) {
  case TSzamlaClass::scProforma:
    setWindowTitle(QStringLiteral("Proforma számla adatainak megadása"));
    break;
  case TSzamlaClass::scMinta:
    setWindowTitle(QStringLiteral("Minta számla adatainak megadása"));
    break;
  case TSzamlaClass::scEloleg:
    setWindowTitle(QStringLiteral("Előleg számla adatainak megadása"));
    break;
  default:
    setWindowTitle(QStringLiteral("Számla adatainak megadása"));
  }
  // Only an editing dialog holds the module's commits back until it closes: a view (the
  // one docked in the list's detail page lives as long as the list) leaves them alone.
  FSzerkeszto = DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmEdit;
  if (FDm) {
    // The module outlives the dialog, so its earlier setting is kept here and put back by the
    // destructor.
    FOldDeferCommit = FDm->DeferCommit;
    if (FSzerkeszto)
      FDm->DeferCommit = true;
    FKedvezmenyek = std::make_unique<TSzamlaKedvezmenyLista>(*FDm);
  }
  pc_DBDIALOG->setTabText(pc_DBDIALOG->indexOf(ts_DEFAULT), QStringLiteral("Általános"));
  auto *v = new QVBoxLayout(ts_DEFAULT);
  auto *header = new QWidget(ts_DEFAULT);
  v->addWidget(header);
  BuildHeader(header);
  auto *items = new QWidget(ts_DEFAULT);
  v->addWidget(items, 1);
  BuildItems(items);
  BuildPages();
  // A scanner's code ("!" before and after it) adds the product's line while the general
  // page is shown.
  bc_VONALKOD = zef::TzefWedgeBarCodeReader::CreateScanner(this, [this](const QString &ACode) { VonalkodBeolvasva(ACode); });
  // currentChanged reports later page changes only, so the state for the page shown at the start
  // is set by hand.
  bc_VONALKOD->SetActive(pc_DBDIALOG->currentWidget() == ts_DEFAULT);
  connect(pc_DBDIALOG, &QTabWidget::currentChanged, this,
          [this](int) { bc_VONALKOD->SetActive(pc_DBDIALOG->currentWidget() == ts_DEFAULT); });

  // The strip: "Félretesz", "Lezár", "Számla előnézet".
  btn_CANCEL->disconnect();
  // Both buttons lose the connections the base class made. Otherwise a click would run the base
  // dialog's own OK or Cancel beside oe_OK and oe_CANCEL, and here "Félretesz" saves a draft
  // instead of dropping the changes.
  btn_OK->disconnect();
  btn_CANCEL->setText(QStringLiteral("Félretesz"));
  btn_OK->setText(QStringLiteral("Lezár"));
  btn_PRINT = new QPushButton(QStringLiteral("Számla előnézet"), pnl_ButtonBase);
  btn_PRINT->setObjectName(QStringLiteral("btn_PRINT"));
  if (auto *l = pnl_ButtonBase->layout())
    l->addWidget(btn_PRINT);
  connect(btn_OK, &QPushButton::clicked, this, [this] { oe_OK(); });
  connect(btn_CANCEL, &QPushButton::clicked, this, [this] { oe_CANCEL(); });
  connect(btn_PRINT, &QPushButton::clicked, this, [this] { oe_PRINT(); });
  // "Nyilvántartási év ellenőrzése": the record year of an incoming invoice whose dates span years.
  btn_CHECKBEJOVOSZAMLAYEAR = new QPushButton(QStringLiteral("Nyilvántartási év ellenőrzése"), pnl_ButtonBase);
  btn_CHECKBEJOVOSZAMLAYEAR->setObjectName(QStringLiteral("btn_CHECKBEJOVOSZAMLAYEAR"));
  btn_CHECKBEJOVOSZAMLAYEAR->setVisible(FDm && FDm->Bejovo);
  if (auto *l = pnl_ButtonBase->layout())
    l->addWidget(btn_CHECKBEJOVOSZAMLAYEAR);
  connect(btn_CHECKBEJOVOSZAMLAYEAR, &QPushButton::clicked, this, [this] {
    if (FDm)
      FDm->CheckBejovoSzamlaYear();
  });
  resize(1100, 820);
}

// The docked view goes first, while the pages and the data set it was given still exist. An
// editing dialog then gives the module its former commit setting back and stops the line discount
// calculation that Activate switched on. A view changed neither of them, so it leaves both alone.
Tfrm_SZAMLAMOD::~Tfrm_SZAMLAMOD()
{
  FDokkolt.reset();
  if (FDm && FSzerkeszto) {
    FDm->DeferCommit = FOldDeferCommit;
    FDm->IsTetelMaxKedvezmenyCalc = false;
  }
}

// Creates the header editors, each bound to a column of ds_SZAMLA, and lays them out in two
// columns. Lists that do not depend on the row are filled at once. Those of the partner, its
// addresses and its accounts start empty and are loaded when a row is known, by UpdatePartnerLista
// and LoadPartnerListak.
void Tfrm_SZAMLAMOD::BuildHeader(QWidget *APage)
{
  zef::TzefDataSource *src = FDm ? FDm->ds_SZAMLA : nullptr;
  const Variant ceg(TFirmConfig::Instance().CurrentFirmID);
  const QStringList c{QStringLiteral("CEG_ID")};
  // Reads the content of a combo box. With AFirm the current firm is passed as CEG_ID, so the SQL
  // must then contain :CEG_ID, and must not without it. Without a data module the list is empty.
  auto items = [&](const QString &ASQL, bool AFirm) {
    return FDm ? Items(*FDm, ASQL, AFirm ? c : QStringList(), AFirm ? QList<Variant>{ceg} : QList<Variant>())
               : TRegisterDBComboBox::TItems();
  };
  auto *grid = new QGridLayout(APage);
  auto *left = new QFormLayout, *right = new QFormLayout;
  grid->addLayout(left, 0, 0);
  grid->addLayout(right, 0, 1);

  cb_SZAMLATIPUS = Combo(APage, src, "SZAMLATIPUS_ID", "cb_SZAMLATIPUS",
                         items(QStringLiteral("select SZAMLATIPUS_ID, MEGNEVEZES from SZAMLATIPUSOK order by 1"), false),
                         false);
  // A new type is checked before it counts. If TipusHiba returns a text, the text is shown and the
  // last accepted type goes back into the field. Otherwise the new type becomes the one to fall
  // back on, and the tax number marks, the reverse charge box and the IBAN box are worked out
  // again. Activate supplies the first fallback value.
  cb_SZAMLATIPUS->OnChosen = [this](int) {
    zef::TzefField &tipus = FDm->uds_Szamla()->FieldByName(QStringLiteral("SZAMLATIPUS_ID"));
    const int afakulcsok = TDBLookupUtils::SzamlatipusAfakulcsok ? int(TDBLookupUtils::SzamlatipusAfakulcsok(4).size()) : 0;
    const QString hiba = TSzamlaFejlecSzabalyok::TipusHiba(cb_SZAMLATIPUS->currentText(), afakulcsok);
    if (!hiba.isEmpty()) {
      FDm->Dialogs.Message(hiba);
      Guarded(*FDm, [&] { tipus.SetValue(FOldTipus); });
      return;
    }
    FOldTipus = tipus.Value();
    UpdateEUAdoszamRequired();
    UpdateForditottAfa();
    UpdateIbanVisible();
  };
  QFont bold = cb_SZAMLATIPUS->font();
  bold.setBold(true);
  cb_SZAMLATIPUS->setFont(bold);
  ed_SZAMLASZAM = Edit(APage, src, "SZAMLASZAM", "ed_SZAMLASZAM");
  ed_SZAMLASZAM->setEnabled(false);
  // The partners come with the invoice's direction (UpdatePartnerLista).
  lcb_PARTNER_ID = Combo(APage, src, "PARTNER_ID", "lcb_PARTNER_ID", {}, true);
  lcb_PARTNER_ID->OnChosen = [this](int) { PartnerValtozott(); };
  lcb_PARTNER_ID->installEventFilter(this);
  btn_PARTNER_VALASZT = Gomb(APage, "btn_PARTNER_VALASZT", QStringLiteral("…"), QStringLiteral("Partner választás a törzsből"));
  btn_PARTNER_FRISSIT =
      Gomb(APage, "btn_PARTNER_FRISSIT", QStringLiteral("↻"), QStringLiteral("Partner adatok frissítése a törzsből"));
  connect(btn_PARTNER_VALASZT, &QToolButton::clicked, this, [this] { PartnerValasztas(); });
  connect(btn_PARTNER_FRISSIT, &QToolButton::clicked, this, [this] { PartnerFrissites(); });
  ed_ADOSZAM = Edit(APage, src, "ADOSZAM", "ed_ADOSZAM");
  ed_ADOSZAM->setReadOnly(true);
  // The object name begins with be_, unlike the member, so a search by name has to use
  // be_EUADOSZAM.
  ed_EUADOSZAM = Edit(APage, src, "EUADOSZAM", "be_EUADOSZAM");
  ed_EUADOSZAM->setReadOnly(true);
  ed_EUADOSZAM->installEventFilter(this);
  btn_EUADOSZAM = Gomb(APage, "btn_EUADOSZAM", QStringLiteral("✓"), QStringLiteral("EU adószám ellenőrzése"));
  connect(btn_EUADOSZAM, &QToolButton::clicked, this, [this] { EUAdoszamEllenorzes(); });
  lcb_PCIM = Combo(APage, src, "PCIM_ID", "lcb_PCIM", {}, false);
  ed_ADOAZONOSITO = Edit(APage, src, "ADOAZONOSITO", "ed_ADOAZONOSITO");
  ed_ADOAZONOSITO->setReadOnly(true);
  cb_PBANKSZAMLA = Combo(APage, src, "P_BANKSZAMLA_ID", "cb_PBANKSZAMLA", {}, true);
  btn_PCIM_FRISSIT = Gomb(APage, "btn_PCIM_FRISSIT", QStringLiteral("↻"), QStringLiteral("Cím adatok frissítése"));
  btn_PCIM_FRISSIT->setShortcut(QKeySequence(Qt::Key_F3));
  // Runs through ItemAction, so a refusal of the database appears as a message and the line totals
  // are shown afresh afterwards. The read-only test is needed here because the F3 shortcut leads
  // to the same handler.
  connect(btn_PCIM_FRISSIT, &QToolButton::clicked, this, [this] {
    if (FDm && !FReadOnly)
      ItemAction([this] { FDm->RefreshPcimValtozat(); });
  });
  btn_BANKSZAMLA_FRISSIT =
      Gomb(APage, "btn_BANKSZAMLA_FRISSIT", QStringLiteral("↻"), QStringLiteral("Bankszámla adatok frissítése"));
  btn_BANKSZAMLA_FRISSIT->setShortcut(QKeySequence(Qt::Key_F5));
  connect(btn_BANKSZAMLA_FRISSIT, &QToolButton::clicked, this, [this] {
    if (FDm && !FReadOnly)
      ItemAction([this] { FDm->RefreshCegBankszamlaValtozat(); });
  });
  lcb_TELEPHELY = Combo(APage, src, "TELEPHELY_ID", "lcb_TELEPHELY",
                        items(QStringLiteral("select TELEPHELY_ID, MEGNEVEZES from TELEPHELYEK where CEG_ID = :CEG_ID "
                                             "order by MEGNEVEZES"),
                              true),
                        false);
  lcb_TELEPHELY->setFont(bold);
  // The firm accounts and cash desks follow the site.
  lcb_TELEPHELY->OnChosen = [this](int) {
    SetCegBankszamlaFilter();
    SetPenztarFilter();
  };
  lcb_BANKSZAMLASZAM = Combo(APage, src, "CEGBANKSZAMLA_ID", "lcb_BANKSZAMLASZAM",
                             items(QStringLiteral("select CEGBANKSZAMLA_ID, BANKSZAMLASZAM_GIRO from CEGBANKSZAMLAK "
                                                  "where CEG_ID = :CEG_ID order by BANKSZAMLASZAM_GIRO"),
                                   true),
                             true);
  // The currency may change with the account, so that comes first. The IBAN box follows in any
  // case, since another account may or may not have an IBAN.
  lcb_BANKSZAMLASZAM->OnChosen = [this](int) {
    ItemAction([this] { BankszamlaValtozott(); });
    UpdateIbanVisible();
  };
  chk_IBAN = Check(APage, src, "USEIBANWHENEXISTS", "chk_IBAN", QStringLiteral("IBAN"));
  chk_IBAN->setToolTip(QStringLiteral("IBAN számlaszám használata"));
  de_SZKELTE = new TRegisterDBDateEdit(APage);
  de_SZKELTE->setObjectName(QStringLiteral("de_SZKELTE"));
  de_SZKELTE->Bind(src, QStringLiteral("SZ_KELTE"));
  // The date is written when the editor is left: a new issue date may file the invoice
  // under a year not opened yet.
  de_SZKELTE->installEventFilter(this);
  de_SZ_FIZHAT = new TRegisterDBDateEdit(APage);
  de_SZ_FIZHAT->setObjectName(QStringLiteral("de_SZ_FIZHAT"));
  de_SZ_FIZHAT->Bind(src, QStringLiteral("SZ_FIZHAT"));
  de_TELJIDO = new TRegisterDBDateEdit(APage);
  de_TELJIDO->setObjectName(QStringLiteral("de_TELJIDO"));
  de_TELJIDO->Bind(src, QStringLiteral("SZ_TELJIDO"));
  cb_FIZMOD = Combo(APage, src, "FIZMOD_ID", "cb_FIZMOD",
                    items(QStringLiteral("select FIZETESIMOD_ID, MEGNEVEZES from FIZETESIMODOK order by MEGNEVEZES"),
                          false),
                    false);
  cb_FIZMOD->OnChosen = [this](int) {
    UpdateFizmodControls();
    const bool van = curOfDs(*FDm->uds_Szamla(), "KEDVEZMENY_FIZMOD") != Currency();
    cb_AKTIV_FIZMODKEDV->setEnabled(van);
  };
  lcb_PENZTAR = Combo(APage, src, "PENZTAR_ID", "lcb_PENZTAR",
                      items(QStringLiteral("select PENZTAR_ID, MEGNEVEZES from PENZTARAK where CEG_ID = :CEG_ID and "
                                           "coalesce(TOROLT, 0) = 0 order by MEGNEVEZES"),
                            true),
                      true);
  cb_PENZNEM = Combo(APage, src, "PENZNEM_ID", "cb_PENZNEM",
                     items(QStringLiteral("select PENZNEM_ID, DEVIZANEM from PENZNEMEK order by PENZNEM_ID"), false),
                     false);
  cb_PENZNEM->OnChosen = [this](int) { ItemAction([this] { PenznemValtozott(); }); };
  ce_ARFOLYAM = Edit(APage, src, "ARFOLYAM", "ce_ARFOLYAM");
  btn_ARFOLYAM = Gomb(APage, "btn_ARFOLYAM", QStringLiteral("↻"),
                      QStringLiteral("Árfolyam frissítése a számla kelte alapján"));
  connect(btn_ARFOLYAM, &QToolButton::clicked, this, [this] { ItemAction([this] { RefreshArfolyam(); }); });
  me_KEDVEZMENY = Edit(APage, src, "KEDVEZMENY", "me_KEDVEZMENY");
  me_KEDVEZMENY->setToolTip(QStringLiteral("Abban az  esetben ha az érték mínusz, felárként értendő."));
  // Checks the discount when the editor is left. An empty field becomes 0. A value that would take
  // all discounts above 100% is reported and replaced by FOldKedvezmeny, the last accepted one:
  // after an accepted 10, a refused 95 puts 10 back. The field's value after this becomes the new
  // fallback.
  connect(me_KEDVEZMENY, &QLineEdit::editingFinished, this, [this] {
    if (!FDm || !FDm->uds_Szamla()->IsEditing())
      return;
    zef::TzefField &f = FDm->uds_Szamla()->FieldByName(QStringLiteral("KEDVEZMENY"));
    if (f.IsNull())
      f.SetAsCurrency(Currency());
    const QString hiba = SzamlaKedvezmenyHiba(f.AsCurrency());
    if (!hiba.isEmpty()) {
      FDm->Dialogs.Message(hiba);
      f.SetAsCurrency(FOldKedvezmeny);
    }
    FOldKedvezmeny = f.AsCurrency();
  });
  me_KEDVEZMENY_FIZMOD = Edit(APage, src, "KEDVEZMENY_FIZMOD", "me_KEDVEZMENY_FIZMOD");
  me_KEDVEZMENY_FIZMOD->setEnabled(false);
  cb_AKTIV_FIZMODKEDV = new QCheckBox(QStringLiteral(" Aktív?"), APage);
  cb_AKTIV_FIZMODKEDV->setObjectName(QStringLiteral("cb_AKTIV_FIZMODKEDV"));
  // Tied to clicked, which setChecked does not emit, so taking the tick back after a refusal does
  // not start this handler again. Ticking loads the discount of the chosen payment method, and
  // unticking writes 0. Nothing is put into edit until the 100% check has passed.
  connect(cb_AKTIV_FIZMODKEDV, &QCheckBox::clicked, this, [this](bool AOn) {
    if (!FDm)
      return;
    zef::TzefDataSet &h = *FDm->uds_Szamla();
    if (AOn) {
      const QString hiba = FizmodKedvezmenyHiba();
      if (!hiba.isEmpty()) {
        FDm->Dialogs.Message(hiba);
        cb_AKTIV_FIZMODKEDV->setChecked(false);
        return;
      }
    }
    EditSzamla();
    if (AOn)
      FDm->LoadFizModKedvezmeny(IntOf(h, "FIZMOD_ID"));
    else
      h.FieldByName(QStringLiteral("KEDVEZMENY_FIZMOD")).SetAsCurrency(Currency());
  });
  chk_HATAROZOTT = Check(APage, src, "HATAROZOTT", "chk_HATAROZOTT", QStringLiteral("Határozott időre szóló elszámolás"));
  de_SZVT1 = new TRegisterDBDateEdit(APage);
  de_SZVT1->setObjectName(QStringLiteral("de_SZVT1"));
  de_SZVT1->Bind(src, QStringLiteral("SZVT_TELJIDO1"));
  de_SZVT2 = new TRegisterDBDateEdit(APage);
  de_SZVT2->setObjectName(QStringLiteral("de_SZVT2"));
  de_SZVT2->Bind(src, QStringLiteral("SZVT_TELJIDO2"));
  // After the box has written its field (clicked comes after the box's own toggled).
  connect(chk_HATAROZOTT, &QCheckBox::clicked, this, [this] { UpdateHatarozott(); });
  chk_UTOLAGOS = Check(APage, src, "UTOLAGOSROGZITES", "chk_UTOLAGOS", QStringLiteral("Utólagos rögzítés"));
  connect(chk_UTOLAGOS, &QCheckBox::clicked, this, [this] { CheckEvUzenet(); });
  chk_FORDITOTT = Check(APage, src, "FORDITOTTAFA", "chk_FORDITOTT", QStringLiteral("Fordított ÁFA"));
  chk_ONSZAMLA = Check(APage, src, "ONSZAMLA", "chk_ONSZAMLA", QStringLiteral("Önszámlázás"));
  connect(chk_ONSZAMLA, &QCheckBox::clicked, this, [this] { CheckEvUzenet(); });
  chk_MAGAN = Check(APage, src, "MAGAN", "chk_MAGAN", QStringLiteral("Magáncélú felhasználás"));
  connect(chk_MAGAN, &QCheckBox::clicked, this, [this] { UpdateForditottAfa(); });
  lcb_Ugylet = Combo(APage, src, "UGYLET_ID", "lcb_Ugylet",
                     items(QStringLiteral("select UGYLET_ID, UGYLETSZAM from UGYLETEK where CEG_ID = :CEG_ID order by "
                                          "UGYLETSZAM"),
                           true),
                     true);
  lcb_Ugylet->installEventFilter(this);
  btn_UGYLET = Gomb(APage, "btn_UGYLET", QStringLiteral("…"), QStringLiteral("Ügylet választás a törzsből"));
  connect(btn_UGYLET, &QToolButton::clicked, this, [this] { UgyletValasztas(); });
  // "Formátum:": a button showing the layout and the languages, whose popup chooses them;
  // the layout is applied when the popup closes (or after the partner, when none is chosen).
  pe_FORMATUM = new QToolButton(APage);
  pe_FORMATUM->setObjectName(QStringLiteral("pe_FORMATUM"));
  pe_FORMATUM->setToolButtonStyle(Qt::ToolButtonTextOnly);
  pe_FORMATUM->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // A popup window closes when the user clicks elsewhere, so the choice is applied from its Hide
  // event and not from the button. Its parent is the dialog and not a page; FormatumMegnyitas
  // keeps it shut when the invoice is read-only.
  pnl_FORMATUM = new QFrame(this, Qt::Popup);
  pnl_FORMATUM->setObjectName(QStringLiteral("pnl_FORMATUM"));
  pnl_FORMATUM->setFrameShape(QFrame::StyledPanel);
  auto *ff = new QFormLayout(pnl_FORMATUM);
  cb_FORMATUM = Combo(pnl_FORMATUM, src, "FORMATUM_ID", "cb_FORMATUM1",
                      items(QStringLiteral("select FORMATUM_ID, MEGNEVEZES from FORMATUMOK order by 1"), false), false);
  cb_NYELV1 = Combo(pnl_FORMATUM, src, "NYELV1_ID", "cb_NYELV1",
                    items(QStringLiteral("select NYELV_ID, MEGNEVEZES from NYELVEK order by 1"), false), false);
  cb_NYELV2 = Combo(pnl_FORMATUM, src, "NYELV2_ID", "cb_NYELV2",
                    items(QStringLiteral("select NYELV_ID, MEGNEVEZES from NYELVEK order by 1"), false), true);
  btn_CLOSEFORMATUM = new QPushButton(QStringLiteral("Bezár"), pnl_FORMATUM);
  btn_CLOSEFORMATUM->setObjectName(QStringLiteral("btn_CLOSEFORMATUM"));
  Row(ff, QStringLiteral("Formátum:"), cb_FORMATUM);
  Row(ff, QStringLiteral("Nyelv:"), cb_NYELV1);
  Row(ff, QStringLiteral("Második nyelv:"), cb_NYELV2);
  ff->addRow(QString(), btn_CLOSEFORMATUM);
  for (TRegisterDBComboBox *c : {cb_FORMATUM, cb_NYELV1, cb_NYELV2})
    c->OnChosen = [this](int) {
      // A choice just marks the change and updates the button's text. The layout itself is applied
      // once, when the popup closes, even if all three boxes were changed.
      FFormatumValtozott = true;
      UpdateFormatumText();
    };
  cb_NYELV2->installEventFilter(this); // Del clears the second language
  pnl_FORMATUM->installEventFilter(this);
  connect(pe_FORMATUM, &QToolButton::clicked, this, [this] { FormatumMegnyitas(); });
  connect(btn_CLOSEFORMATUM, &QPushButton::clicked, pnl_FORMATUM, &QWidget::hide);

  Rows(left, {
    {QStringLiteral("Számla típusa:"), cb_SZAMLATIPUS},
    {QStringLiteral("Számlaszám:"), ed_SZAMLASZAM},
    {QStringLiteral("&Partner neve:"), WithButtons(lcb_PARTNER_ID, {btn_PARTNER_VALASZT, btn_PARTNER_FRISSIT})},
    {QStringLiteral("Adószám:"), ed_ADOSZAM},
    {QStringLiteral("EU adószám:"), WithButtons(ed_EUADOSZAM, {btn_EUADOSZAM})},
    {QStringLiteral("Adóazonosító:"), ed_ADOAZONOSITO},
    {QStringLiteral("Számlázási cím:"), WithButtons(lcb_PCIM, {btn_PCIM_FRISSIT})},
    {QStringLiteral("Bankszámlaszám:"), cb_PBANKSZAMLA},
    {QStringLiteral("Telephely:"), lcb_TELEPHELY}
  });
  auto *bank = new QHBoxLayout;
  bank->addWidget(lcb_BANKSZAMLASZAM, 1);
  bank->addWidget(btn_BANKSZAMLA_FRISSIT);
  bank->addWidget(chk_IBAN);
  left->addRow(QStringLiteral("Cég banksz.:"), bank);
  Row(left, QStringLiteral("Ügylet:"), WithButtons(lcb_Ugylet, {btn_UGYLET}));
  Row(left, QStringLiteral("Formátum:"), pe_FORMATUM);
  Rows(right, {
    {QStringLiteral("Kelte:"), de_SZKELTE},
    {QStringLiteral("Fizetési határidő:"), de_SZ_FIZHAT},
    {QStringLiteral("Teljesítés ideje:"), de_TELJIDO},
    {QStringLiteral("&Fizetés módja:"), cb_FIZMOD},
    {QStringLiteral("Pénztár:"), lcb_PENZTAR},
    {QStringLiteral("Deviza:"), cb_PENZNEM},
    {QStringLiteral("Árfolyam:"), WithButtons(ce_ARFOLYAM, {btn_ARFOLYAM})},
    {QStringLiteral("Kedvezm. / Felár:"), me_KEDVEZMENY}
  });
  // This discount editor sits in a nested layout, while me_KEDVEZMENY is expected to be the field
  // widget of its own row. FajtaElrendezes recognises the two rows to hide by exactly that, so
  // moving either editor means changing the test there.
  auto *fizmod = new QHBoxLayout;
  fizmod->addWidget(me_KEDVEZMENY_FIZMOD, 1);
  fizmod->addWidget(cb_AKTIV_FIZMODKEDV);
  right->addRow(QStringLiteral("Fizetésimód kedvezmény:"), fizmod);
  auto *hat = new QHBoxLayout;
  hat->addWidget(chk_HATAROZOTT);
  hat->addWidget(new QLabel(QStringLiteral("Tól:"), APage));
  hat->addWidget(de_SZVT1);
  hat->addWidget(new QLabel(QStringLiteral("Ig:"), APage));
  hat->addWidget(de_SZVT2);
  grid->addLayout(hat, 1, 0, 1, 2);
  auto *flags = new QHBoxLayout;
  for (QWidget *w : std::initializer_list<QWidget *>{chk_UTOLAGOS, chk_FORDITOTT, chk_ONSZAMLA, chk_MAGAN})
    flags->addWidget(w);
  flags->addStretch();
  grid->addLayout(flags, 2, 0, 1, 2);
  cb_SZAMLATIPUS->setFocus();
}

// Builds the two inner tabs, the lines at index 0 and the discounts at index 1. The order matters:
// the tab change handler below and FajtaElrendezes both address the discounts by index 1.
void Tfrm_SZAMLAMOD::BuildItems(QWidget *APage)
{
  auto *v = new QVBoxLayout(APage);
  v->setContentsMargins(0, 0, 0, 0);
  pc_TETELEK = new QTabWidget(APage);
  pc_TETELEK->setObjectName(QStringLiteral("pc_TETELEK"));
  v->addWidget(pc_TETELEK);

  auto *tetelek = new QWidget(pc_TETELEK);
  auto *tv = new QVBoxLayout(tetelek);
  auto *nav = new QHBoxLayout;
  // Makes an item button that calls a method of the dialog through a member pointer. The keyboard
  // and the double click call the same methods directly, which is why those methods test the
  // button's enabled state themselves.
  auto button = [&](const char *AName, const QString &AHint, void (Tfrm_SZAMLAMOD::*AAction)()) {
    auto *b = new QToolButton(tetelek);
    b->setObjectName(QString::fromLatin1(AName));
    b->setText(AHint);
    b->setToolTip(AHint);
    connect(b, &QToolButton::clicked, this, [this, AAction] { (this->*AAction)(); });
    nav->addWidget(b);
    return b;
  };
  btn_TETEL_INSERT = button("btn_TETEL_INSERT", QStringLiteral("Új tétel"), &Tfrm_SZAMLAMOD::TetelInsert);
  btn_TETEL_APPEND = button("btn_TETEL_APPEND", QStringLiteral("Új tétel előleg felhasználásával"),
                            &Tfrm_SZAMLAMOD::TetelAppendEloleg);
  btn_TETEL_DELETE = button("btn_TETEL_DELETE", QStringLiteral("Tétel törlése"), &Tfrm_SZAMLAMOD::TetelDelete);
  btn_TETEL_EDIT = button("btn_TETEL_EDIT", QStringLiteral("Tétel módosítás"), &Tfrm_SZAMLAMOD::TetelEdit);
  nav->addStretch();
  tv->addLayout(nav);
  tv_TETELEK = new zef::TzefGrid(tetelek);
  tv_TETELEK->setObjectName(QStringLiteral("tv_TETELEK"));
  if (FDm) {
    tv_TETELEK->DatabaseController = FDm->Controller();
    tv_TETELEK->SetDataSet(FDm->uds_TETELEK());
  }
  struct TCol
  {
    const char *Field;
    QString Caption;
    bool Visible;
    QString Format = QString();
  };
  // The last five columns are hidden and carry keys and the own-line mark without appearing in the
  // grid or its customisation.
  for (const TCol &c : std::initializer_list<TCol>{{"CIKKSZAM", QStringLiteral("Cikkszám"), true},
                                                   {"MEGNEVEZES", QStringLiteral("Megnevezés"), true},
                                                   {"SZLA_AR", QStringLiteral("Egységár"), true},
                                                   {"MENNYISEG", QStringLiteral("Mennyiség"), true, QStringLiteral("0,.####")},
                                                   {"MEEGYS_ROVID", QStringLiteral("ME."), true},
                                                   {"BRUTTO", QStringLiteral("Bruttó"), true},
                                                   {"GYKOD_MUNKASZAM_GYUJTOKOD", QStringLiteral("Munkaszám"), true},
                                                   {"GYKOD_KOLTSEGHELY_GYUJTOKOD", QStringLiteral("Költséghely"), true},
                                                   {"GYKOD_KOLTSEGVISELO_GYUJTOKOD", QStringLiteral("Költségviselő"), true},
                                                   {"SZAMLATETEL_ID", QString(), false},
                                                   {"ELLENTETEL_ID", QString(), false},
                                                   {"ELOLEGSZAMLASZAM", QString(), false},
                                                   {"SZALLITOTETEL_ID", QString(), false},
                                                   {"SAJAT", QString(), false}}) {
    // A column is left out when the open data set does not have its field. While the data set is
    // closed that cannot be judged, so the column is added.
    if (FDm && !FDm->uds_TETELEK()->FindField(QString::fromLatin1(c.Field)) && FDm->uds_TETELEK()->Active())
      continue;
    zef::TzefGridColumn &col = tv_TETELEK->AddColumn(QString::fromLatin1(c.Field), c.Caption);
    col.Name = QStringLiteral("col_") + QString::fromLatin1(c.Field);
    col.Visible = c.Visible;
    col.VisibleForCustomization = c.Visible;
    col.DisplayFormat = c.Format;
  }
  tv_TETELEK->ColumnsChanged();
  // The name after the advance invoice's number on a line drawing on an advance; the lines
  // copied from a corrected invoice (not own) grey and italic.
  SetupRegisterColumnText(*tv_TETELEK, QStringLiteral("MEGNEVEZES"), [this](int ADataIndex, const QString &AShown) {
    return TetelMegnevezes(TetelErtek(ADataIndex, "ELOLEGSZAMLASZAM").AsString(), AShown);
  });
  // Returns a grey colour and an italic font for lines that are not the invoice's own. An empty
  // QVariant leaves the cell's normal look for the other roles and for own lines.
  tv_TETELEK->Model()->OnGetCellLook = [this](int ADataIndex, int, int ARole) -> QVariant {
    if (!TetelIdegen(ADataIndex))
      return {};
    if (ARole == Qt::ForegroundRole)
      return QColor(0x80, 0x80, 0x80);
    if (ARole == Qt::FontRole) {
      QFont f;
      f.setItalic(true);
      return f;
    }
    return {};
  };
  connect(tv_TETELEK->View(), &QAbstractItemView::doubleClicked, this, [this] { TetelEdit(); });
  tv_TETELEK->View()->installEventFilter(this);
  // The focused line in detail on the right.
  auto *split = new QSplitter(Qt::Horizontal, tetelek);
  split->setObjectName(QStringLiteral("spl_TETELEK"));
  split->addWidget(tv_TETELEK);
  pnl_RESZLETEK = new QFrame(split);
  pnl_RESZLETEK->setObjectName(QStringLiteral("pnl_RESZLETEK"));
  pnl_RESZLETEK->setFrameShape(QFrame::StyledPanel);
  auto *rv = new QVBoxLayout(pnl_RESZLETEK);
  auto *cim = new QLabel(QStringLiteral("  Részletes tétel adatok"), pnl_RESZLETEK);
  QFont cimFont = cim->font();
  cimFont.setBold(true);
  cim->setFont(cimFont);
  rv->addWidget(cim);
  auto *rf = new QFormLayout;
  // Called here for the captions alone; the values come later from RefreshReszletek, which matches
  // texts to these labels by position. TetelReszletek must therefore return the same rows in the
  // same order each time, with or without a current line.
  for (const auto &[caption, text] : TetelReszletek()) {
    auto *value = new QLabel(pnl_RESZLETEK);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setWordWrap(true);
    rf->addRow(caption + u':', value);
    FReszletLabels.push_back(value);
  }
  rv->addLayout(rf);
  rv->addStretch();
  split->addWidget(pnl_RESZLETEK);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  tv->addWidget(split, 1);
  // Connected after the grid has been given its data. Qt creates a new selection model whenever a
  // view gets a new model, and a connection made before that would stay on the old one.
  if (QItemSelectionModel *sel = tv_TETELEK->View()->selectionModel())
    connect(sel, &QItemSelectionModel::currentRowChanged, this, [this] { RefreshReszletek(); });
  lbl_TETELEK_FOOTER = new QLabel(tetelek);
  lbl_TETELEK_FOOTER->setObjectName(QStringLiteral("lbl_TETELEK_FOOTER"));
  lbl_TETELEK_FOOTER->setAlignment(Qt::AlignRight);
  tv->addWidget(lbl_TETELEK_FOOTER);
  pc_TETELEK->addTab(tetelek, QStringLiteral("Tételek"));

  auto *kedv = new QWidget(pc_TETELEK);
  auto *kv = new QVBoxLayout(kedv);
  chk_DISCOUNT = new QCheckBox(QStringLiteral("Diszkont kedvezmény számolás"), kedv);
  chk_DISCOUNT->setObjectName(QStringLiteral("chk_DISCOUNT"));
  // clicked and not toggled, because RefreshKedvezmenyek and DiscountValt set the box from the row
  // themselves and must not start another change by doing so.
  connect(chk_DISCOUNT, &QCheckBox::clicked, this, [this](bool AOn) { DiscountValt(AOn); });
  chk_DISCOUNT_VISIBLE = Check(kedv, FDm ? FDm->ds_SZAMLA : nullptr, "DISCOUNT_VISIBLE", "chk_DISCOUNT_VISIBLE",
                               QStringLiteral("Nyomtatáskor kérem a kedvezmények részletezését"));
  kv->addWidget(chk_DISCOUNT);
  kv->addWidget(chk_DISCOUNT_VISIBLE);
  tv_KEDVEZMENYEK = new QTableWidget(0, 2, kedv);
  tv_KEDVEZMENYEK->setObjectName(QStringLiteral("tv_KEDVEZMENYEK"));
  tv_KEDVEZMENYEK->setHorizontalHeaderLabels({QStringLiteral("Megnevezés"), QStringLiteral("Kedvezmény %")});
  tv_KEDVEZMENYEK->horizontalHeader()->setStretchLastSection(true);
  tv_KEDVEZMENYEK->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Turns a tick in the name column into a change of the invoice. Filling the table would also
  // report item changes, so RefreshKedvezmenyek blocks the table's signals while it builds the
  // rows.
  connect(tv_KEDVEZMENYEK, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *AItem) {
    if (AItem->column() != 0 || tv_KEDVEZMENYEK->signalsBlocked())
      return;
    KedvezmenyValaszt(AItem->row(), AItem->checkState() == Qt::Checked);
  });
  kv->addWidget(tv_KEDVEZMENYEK, 1);
  lbl_KEDVEZMENYEK_FOOTER = new QLabel(kedv);
  lbl_KEDVEZMENYEK_FOOTER->setObjectName(QStringLiteral("lbl_KEDVEZMENYEK_FOOTER"));
  kv->addWidget(lbl_KEDVEZMENYEK_FOOTER);
  pc_TETELEK->addTab(kedv, QStringLiteral("Diszkont kedvezmények"));
  // The discounts are read again whenever their tab is opened, so the list reflects what was
  // changed on the invoice in the meantime.
  connect(pc_TETELEK, &QTabWidget::currentChanged, this, [this](int AIndex) {
    if (AIndex == 1)
      RefreshKedvezmenyek();
  });
}

// Adds the pages for export, remarks and finance after the general one. They use the same data
// source, so edits on any page go into the one invoice row and are saved or dropped together.
void Tfrm_SZAMLAMOD::BuildPages()
{
  zef::TzefDataSource *src = FDm ? FDm->ds_SZAMLA : nullptr;
  ts_EXPORT = new QWidget(pc_DBDIALOG);
  auto *ef = new QFormLayout(ts_EXPORT);
  cb_PARITAS = Combo(ts_EXPORT, src, "PARITAS_ID", "cb_PARITAS",
                     FDm ? Items(*FDm, QStringLiteral("select PARITAS_ID, MEGNEVEZES from PARITASOK order by 2"))
                         : TRegisterDBComboBox::TItems(),
                     true);
  ed_PARITAS_HELYE = Edit(ts_EXPORT, src, "PARITAS_HELYE", "ed_PARITAS_HELYE");
  Row(ef, QStringLiteral("Paritás:"), cb_PARITAS);
  Row(ef, QStringLiteral("Paritás helye:"), ed_PARITAS_HELYE);
  pc_DBDIALOG->addTab(ts_EXPORT, QStringLiteral("Export"));

  ts_MEGJEGYZES = new QWidget(pc_DBDIALOG);
  auto *mf = new QFormLayout(ts_MEGJEGYZES);
  mm_MEGJEGYZES = new TRegisterDBMemo(ts_MEGJEGYZES);
  mm_MEGJEGYZES->setObjectName(QStringLiteral("mm_MEGJEGYZES"));
  mm_MEGJEGYZES->Bind(src, QStringLiteral("MEGJEGYZES"));
  mm_FOOTER = new TRegisterDBMemo(ts_MEGJEGYZES);
  mm_FOOTER->setObjectName(QStringLiteral("mm_FOOTER"));
  mm_FOOTER->Bind(src, QStringLiteral("FOOTER"));
  mm_MEGJEGYZES->installEventFilter(this);
  mm_FOOTER->installEventFilter(this);
  btn_MEGJEGYZES = Gomb(ts_MEGJEGYZES, "btn_MEGJEGYZES", QStringLiteral("…"), QStringLiteral("Megjegyzés választása"));
  btn_MEGJEGYZES_TOROL = Gomb(ts_MEGJEGYZES, "btn_MEGJEGYZES_TOROL", QStringLiteral("Töröl"), QStringLiteral("Töröl"));
  btn_FOOTER = Gomb(ts_MEGJEGYZES, "btn_FOOTER", QStringLiteral("…"), QStringLiteral("Lábléc választása"));
  btn_FOOTER_TOROL = Gomb(ts_MEGJEGYZES, "btn_FOOTER_TOROL", QStringLiteral("Töröl"), QStringLiteral("Töröl"));
  // The argument chooses the target of the shared handlers: false works on the remark, true on the
  // footer.
  connect(btn_MEGJEGYZES, &QToolButton::clicked, this, [this] { SablonValasztas(false); });
  connect(btn_MEGJEGYZES_TOROL, &QToolButton::clicked, this, [this] { SablonTorles(false); });
  connect(btn_FOOTER, &QToolButton::clicked, this, [this] { SablonValasztas(true); });
  connect(btn_FOOTER_TOROL, &QToolButton::clicked, this, [this] { SablonTorles(true); });
  auto *mgomb = new QHBoxLayout;
  mgomb->addWidget(btn_MEGJEGYZES);
  mgomb->addWidget(btn_MEGJEGYZES_TOROL);
  mgomb->addStretch();
  auto *fgomb = new QHBoxLayout;
  fgomb->addWidget(btn_FOOTER);
  fgomb->addWidget(btn_FOOTER_TOROL);
  fgomb->addStretch();
  mf->addRow(QStringLiteral("Megjegyzés választása:"), mgomb);
  Row(mf, QStringLiteral("Megjegyzés:"), mm_MEGJEGYZES);
  mf->addRow(QStringLiteral("Lábléc választása:"), fgomb);
  Row(mf, QStringLiteral("Lábléc:"), mm_FOOTER);
  pc_DBDIALOG->addTab(ts_MEGJEGYZES, QStringLiteral("Megjegyzés"));

  ts_PENZUGY = new QWidget(pc_DBDIALOG);
  auto *pf = new QFormLayout(ts_PENZUGY);
  cb_KAMATMOD = Combo(ts_PENZUGY, src, "KAMATMOD_ID", "cb_KAMATMOD",
                      FDm ? Items(*FDm, QStringLiteral("select KAMATMOD_ID, MEGNEVEZES from KAMATMODOK order by 1"))
                          : TRegisterDBComboBox::TItems(),
                      true);
  cb_KAMATMOD->OnChosen = [this](int) { UpdateKamat(); };
  me_KAMATSZAZ = Edit(ts_PENZUGY, src, "KAMATSZAZ", "me_KAMATSZAZ");
  chk_PENZFORGALMI = Check(ts_PENZUGY, src, "PENZFORGALMI", "chk_PENZFORGALMI",
                           QStringLiteral("Pénzforgalmi adózású számla"));
  de_ELTEROAFATELJIDO = new TRegisterDBDateEdit(ts_PENZUGY);
  de_ELTEROAFATELJIDO->setObjectName(QStringLiteral("de_ELTEROAFATELJIDO"));
  de_ELTEROAFATELJIDO->Bind(src, QStringLiteral("SZ_ELTEROAFATELJIDO"));
  de_ELTEROAFATELJIDO->setToolTip(QStringLiteral("Ha az ÁFA teljesítés ideje valamely oknál fogva eltér a törvényben "
                                                 "meghatározott időtől (pld: késett számla)"));
  Row(pf, QStringLiteral("Kamat számolás módja:"), cb_KAMATMOD);
  Row(pf, QStringLiteral("Egyéni kamat %:"), me_KAMATSZAZ);
  pf->addRow(QString(), chk_PENZFORGALMI);
  lcb_ADOMENTESSEGIOK = Combo(ts_PENZUGY, src, "ADOMENTESSEGIOK_ID", "lcb_ADOMENTESSEGIOK", {}, true);
  // The row may already be current at this point, in which case its own reason is included. The
  // docked view loads the list again for the row it shows.
  LoadAdomentessegiOkok();
  lcb_ADOMENTESSEGIOK->OnChosen = [this](int) { UpdateKamat(); };
  lcb_ADOMENTESSEGIOK->installEventFilter(this); // Del clears
  Row(pf, QStringLiteral("Eltérő ÁFA teljesítés ideje:"), de_ELTEROAFATELJIDO);
  Row(pf, QStringLiteral("Adómentesség oka:"), lcb_ADOMENTESSEGIOK);
  pc_DBDIALOG->addTab(ts_PENZUGY, QStringLiteral("Pénzügy"));
}

// Collects the keyboard and focus rules of several editors. A branch that returns true swallows
// the key, so neither the editor nor the dialog sees it; everything else ends in the base class.
bool Tfrm_SZAMLAMOD::eventFilter(QObject *AObject, QEvent *AEvent)
{
  // The check waits for the next turn of the event loop, because the editor may not have written
  // its date while the focus is still leaving it. With the dialog as context, the call is dropped
  // if the dialog is destroyed first.
  if (AObject == de_SZKELTE && AEvent->type() == QEvent::FocusOut)
    QTimer::singleShot(0, this, [this] {
      if (!FDm || !FDm->uds_Szamla()->Active())
        return;
      const Variant kelte = FDm->uds_Szamla()->FieldByName(QStringLiteral("SZ_KELTE")).Value();
      // The year message is considered only when the date differs from the last one seen, so
      // tabbing through the field without a change does not repeat it.
      if (!Variant::SameValue(kelte, FLastKelte)) {
        FLastKelte = kelte;
        CheckEvUzenet();
      }
    });
  // The format popup applies its choice when it closes, however it is closed.
  if (AObject == pnl_FORMATUM && AEvent->type() == QEvent::Hide)
    FormatumBezaras();
  if (AObject == cb_NYELV2 && AEvent->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Delete && cb_NYELV2->isEnabled() && FDm) {
    // Clearing the field in code is not a choice made in the box, so the change mark is set by
    // hand afterwards. Without it FormatumBezaras would take the popup as closed without a change
    // and leave the layout as it was.
    Guarded(*FDm, [this] {
      EditSzamla();
      FDm->uds_Szamla()->FieldByName(QStringLiteral("NYELV2_ID")).Clear();
    });
    FFormatumValtozott = true;
    UpdateFormatumText();
    return true;
  }
  if (AObject == lcb_ADOMENTESSEGIOK && AEvent->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Delete) {
    // The key is swallowed even when the list may not be changed. On a read-only invoice Delete
    // simply has no effect.
    if (FDm && !FReadOnly && lcb_ADOMENTESSEGIOK->isEnabled())
      Guarded(*FDm, [this] {
        EditSzamla();
        FDm->uds_Szamla()->FieldByName(QStringLiteral("ADOMENTESSEGIOK_ID")).Clear();
      });
    return true;
  }
  // Enter, Insert and Delete in the items grid are the item buttons' (the key is consumed).
  if (tv_TETELEK && AObject == tv_TETELEK->View() && AEvent->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent *>(AEvent)->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      TetelEdit();
      return true;
    case Qt::Key_Insert:
      TetelInsert();
      return true;
    case Qt::Key_Delete:
      TetelDelete();
      return true;
    default:
      break;
    }
  }
  // F2 opens the picker of the editor it is pressed in.
  if (F2Gomb(AObject, AEvent,
             {{lcb_PARTNER_ID, btn_PARTNER_VALASZT},
              {ed_EUADOSZAM, btn_EUADOSZAM},
              {lcb_Ugylet, btn_UGYLET},
              {mm_MEGJEGYZES, btn_MEGJEGYZES},
              {mm_FOOTER, btn_FOOTER}}))
    return true;
  return Tfrm_EBASEDBPAGECONTROLDIALOG::eventFilter(AObject, AEvent);
}

void Tfrm_SZAMLAMOD::FormatumMegnyitas()
{
  if (!pe_FORMATUM->isEnabled() || FReadOnly)
    return;
  // Starts each opening with no change noted, so a popup that is opened and closed again leaves
  // the invoice's layout and texts untouched.
  FFormatumValtozott = false;
  pnl_FORMATUM->adjustSize();
  pnl_FORMATUM->move(pe_FORMATUM->mapToGlobal(QPoint(0, pe_FORMATUM->height())));
  pnl_FORMATUM->show();
  cb_FORMATUM->setFocus();
}

// Applies the layout chosen in the popup, at once when the invoice has a partner, otherwise after
// the partner is chosen. Runs from the popup's Hide event.
void Tfrm_SZAMLAMOD::FormatumBezaras()
{
  if (!FDm || !FFormatumValtozott)
    return;
  // Taken back before the work starts, so a second Hide event does not apply the same choice
  // again.
  FFormatumValtozott = false;
  // Without a partner the layout waits for one: the partner's data decide the texts too.
  if (FDm->uds_Szamla()->FieldByName(QStringLiteral("PARTNER_ID")).IsNull()) {
    // Remembers that a layout is waiting; PartnerValtozott applies it as soon as the invoice has a
    // partner and takes the mark back.
    FFormatumVar = true;
    return;
  }
  ItemAction([this] { FDm->ForamtumChange(true); });
  UpdateFormatumText();
}

void Tfrm_SZAMLAMOD::UpdateFormatumText()
{
  const QString nyelv2 = cb_NYELV2->currentText();
  pe_FORMATUM->setText(TSzamlaFejlecSzabalyok::FormatumSzoveg(cb_FORMATUM->currentText(), cb_NYELV1->currentText(), nyelv2));
}

// Brings the dialog in line with a new partner. Reached from the partner box, the picker and the
// refresh button, and from Activate for an invoice that already has one. The private use mark is
// reset before UpdateForditottAfa, because that method reads it to decide on reverse charge.
void Tfrm_SZAMLAMOD::PartnerValtozott()
{
  if (!FDm)
    return;
  zef::TzefDataSet &h = *FDm->uds_Szamla();
  if (FFormatumVar && FSzerkeszto && !h.FieldByName(QStringLiteral("PARTNER_ID")).IsNull()) {
    FFormatumVar = false;
    ItemAction([this] { FDm->ForamtumChange(true); });
  }
  // The mark belongs to the former partner, so it is reset, but only on a row in edit. Create
  // calls Activate before it puts an existing invoice into edit, so opening such an invoice with
  // its partner keeps the stored mark.
  if (h.IsEditing())
    h.FieldByName(QStringLiteral("MAGAN")).SetAsInteger(0);
  UpdateMaganVisible();
  UpdateForditottAfa();
  LoadPartnerListak();
}

// Fills the billing addresses and the bank accounts of the invoice's partner. With no partner the
// comparison with null matches no row, so both lists become empty.
void Tfrm_SZAMLAMOD::LoadPartnerListak()
{
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  // The whole address, house number and the rest of the house part included.
  lcb_PCIM->SetItems(Items(*FDm, QStringLiteral("select C.PCIM_ID, (select F.CIM from SP_FORMAT_CIM(1, 0, null, null, "
                                                "C.IRSZAM, C.HELYSEG, C.UTCA, K.MEGNEVEZES, C.HAZSZAM, C.EPULET, "
                                                "C.LEPCSOHAZ, C.EMELET, C.AJTO) F) from PCIMEK C left join "
                                                "KOZTERJELLEGEK K on K.KOZTERJELLEG_ID = C.KOZTERJELLEG_ID "
                                                "where C.PARTNER_ID = :P"),
                           {QStringLiteral("P")}, {h.FieldByName(QStringLiteral("PARTNER_ID")).Value()}),
                     false);
  // The giro number is shown, or the IBAN when there is none, followed by the bank in brackets.
  // Joining with a null bank gives null in SQL, so the outer coalesce drops the brackets
  // altogether instead of losing the whole text.
  cb_PBANKSZAMLA->SetItems(Items(*FDm, QStringLiteral("select PBANKSZAMLA_ID, trim(coalesce(BANKSZAMLASZAM_GIRO, "
                                                      "BANKSZAMLASZAM_IBAN, '')) || coalesce(' (' || BANK || ')', '') "
                                                      "from PBANKSZAMLAK where PARTNER_ID = :P order by PBANKSZAMLA_ID"),
                                 {QStringLiteral("P")}, {h.FieldByName(QStringLiteral("PARTNER_ID")).Value()}),
                           true);
}

Variant Tfrm_SZAMLAMOD::SorErtek(const char *AField) const
{
  // A value of the invoice in the dialog; Null while there is none.
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  // A row being inserted counts as present as soon as it is in edit, even if the data set still
  // calls itself empty.
  return h.Active() && (h.IsEditing() || !h.IsEmpty()) ? h.FieldByName(QString::fromLatin1(AField)).Value()
                                                       : Variant::Null();
}

void Tfrm_SZAMLAMOD::LoadUgyletek()
{
  // Open deals, and the invoice's own even when it is closed.
  lcb_Ugylet->SetItems(Items(*FDm,
                             QStringLiteral("select UGYLET_ID, UGYLETSZAM from UGYLETEK where CEG_ID = :CEG_ID and "
                                            "(coalesce(CLOSED, 0) = 0 or UGYLET_ID = :UGYLET_ID) order by UGYLETSZAM"),
                             {QStringLiteral("CEG_ID"), QStringLiteral("UGYLET_ID")},
                             {Variant(TFirmConfig::Instance().CurrentFirmID), SorErtek("UGYLET_ID")}),
                       true);
}

void Tfrm_SZAMLAMOD::LoadAdomentessegiOkok()
{
  if (!FDm)
    return;
  // The reasons in use, and the invoice's own even when it is no longer offered.
  const Variant ok = FDm->uds_Szamla()->FindField(QStringLiteral("ADOMENTESSEGIOK_ID")) ? SorErtek("ADOMENTESSEGIOK_ID")
                                                                                    : Variant::Null();
  // With no reason on the invoice the parameter is -1 instead of null, so the second half of the
  // condition stays an ordinary integer comparison and the list holds just the reasons in use.
  lcb_ADOMENTESSEGIOK->SetItems(Items(*FDm,
                                      QStringLiteral("select ADOMENTESSEGIOK_ID, MEGNEVEZES from ADOMENTESSEGIOKOK where "
                                                     "TOROLT = 0 or ADOMENTESSEGIOK_ID = :SAJAT order by MEGNEVEZES"),
                                      {QStringLiteral("SAJAT")}, {ok.IsNull() || ok.IsEmpty() ? Variant(-1) : ok}),
                                true);
}

void Tfrm_SZAMLAMOD::UpdateSorSzabalyok()
{
  // The rules of the editors that follow the invoice's values.
  UpdateArfolyamRequired();
  // The methods from here on also clear values that no longer apply, such as the cash desk or the
  // period dates, but they do so only while the row is in edit. That is why the docked view can
  // call them too without changing an invoice.
  UpdateFizmodControls();
  UpdateKamat();
  UpdateHatarozott();
  UpdateMaganVisible();
  UpdateForditottAfa();
}

// Turns a view dialog into one that follows the rows of its list. Does nothing for an editing
// dialog or on a second call. The layout is set from the module's direction, since there may be no
// invoice in the list yet, and TDokkoltNezet gets DokkoltFrissites as its refresh callback.
void Tfrm_SZAMLAMOD::Dokkol()
{
  if (!FDm || FSzerkeszto || FDokkolt)
    return;
  FajtaElrendezes(FDm->Bejovo, false);
  FDokkolt = std::make_unique<TDokkoltNezet>(*FDm->uds_Szamla(), pc_DBDIALOG, [this] { DokkoltFrissites(); });
}

void Tfrm_SZAMLAMOD::DokkoltFrissites()
{
  if (!FDm)
    return;
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  // Without an invoice there is nothing to load, and a row in edit is left alone so that the
  // reload does not get in the way of values being entered.
  if (!h.Active() || h.IsEmpty() || h.IsEditing())
    return;
  // What one invoice brings along, read for the row now shown; nothing is written.
  FIsFromProforma = !h.FieldByName(QStringLiteral("PROFORMASZAMLA_ID")).IsNull();
  UpdatePartnerLista();
  LoadPartnerListak();
  LoadUgyletek();
  LoadAdomentessegiOkok();
  SetCegBankszamlaFilter();
  SetPenztarFilter();
  UpdateSorSzabalyok();
  UpdateIbanVisible();
  UpdateFormatumText();
  RefreshTetelek();
  RefreshKedvezmenyek();
  // Comes last because the rules above enable and disable editors again for the new row. The
  // read-only state has to win over them.
  ApplyReadOnly();
}

// Chooses the partner from the register. The box has its own list, but the picker also allows a
// partner to be recorded first, so the list is read again before the key is stored.
void Tfrm_SZAMLAMOD::PartnerValasztas()
{
  if (!FDm || FReadOnly)
    return;
  zef::TzefDataSet &h = *FDm->uds_Szamla();
  zef::TzefField &partner = h.FieldByName(QStringLiteral("PARTNER_ID"));
  // A partner name deleted from the box leaves the key in the field. It is cleared here, so the
  // picker does not start on the partner the user has just removed.
  if (lcb_PARTNER_ID->currentText().trimmed().isEmpty() && !partner.IsNull()) {
    EditSzamla();
    partner.Clear();
  }
  // Customers for an outgoing invoice, suppliers for an incoming one.
  Tdm_PARTNER::PartnerTipus = IntOf(h, "IRANY") < 0 ? 1 : 2;
  Variant valasztott;
  try {
    valasztott = Valasztas()(this, TKnowSelectorForm::ksfPartnerek, partner.Value());
  } catch (...) {
    Tdm_PARTNER::PartnerTipus = 0;
    throw;
  }
  // The partner type is a static member and not a parameter, so it is set back to 0 both here and
  // in the handler above. Left as it was, it would still be in force the next time the partner
  // list is opened.
  Tdm_PARTNER::PartnerTipus = 0;
  // Cancelling and picking the same partner again both leave the invoice as it is. A different one
  // is followed by PartnerValtozott only if the row accepted the key.
  if (!valasztott.IsNull() && !Variant::SameValue(valasztott, partner.Value())) {
    // A partner the user has just recorded in the picker is in the list too.
    UpdatePartnerLista();
    if (Guarded(*FDm, [&] {
          EditSzamla();
          partner.SetValue(valasztott);
        }))
      PartnerValtozott();
  }
  // Runs after a cancelled pick as well, because the partner may have been cleared before the
  // picker opened, and reverse charge needs one.
  UpdateForditottAfa();
}

// Loads the same partner again after its register data have changed. The key is copied first, and
// nothing happens without one. The closing PartnerValtozott also resets the private use mark, just
// as a newly chosen partner would.
void Tfrm_SZAMLAMOD::PartnerFrissites()
{
  if (!FDm || FReadOnly)
    return;
  zef::TzefDataSet &h = *FDm->uds_Szamla();
  const Variant partner = h.FieldByName(QStringLiteral("PARTNER_ID")).Value();
  if (partner.IsNull())
    return;
  // The partner's current data and defaults again, its latest address version included.
  Guarded(*FDm, [&] {
    EditSzamla();
    FDm->ReloadPartnerData(partner);
  });
  PartnerValtozott();
}

void Tfrm_SZAMLAMOD::EUAdoszamEllenorzes()
{
  ShowEUVatCheck(ed_EUADOSZAM->text());
}

// Chooses a template for the remark or the footer. The restriction to invoice templates travels in
// a static flag of the template's data module.
void Tfrm_SZAMLAMOD::SablonValasztas(bool AFooter)
{
  if (!FDm || FReadOnly)
    return;
  // Templates meant for invoices only.
  bool &preset = AFooter ? Tdm_FOOTER::NextBTSzamla : Tdm_MEGJEGYZES::NextBTSzamla;
  preset = true;
  Variant valasztott;
  try {
    valasztott = Valasztas()(this, AFooter ? TKnowSelectorForm::ksfFooter : TKnowSelectorForm::ksfMegjegyzes,
                             Variant::Null());
  } catch (...) {
    preset = false;
    throw;
  }
  // Lowered on the normal way out as in the handler above. The flag is shared, so leaving it
  // raised would carry this choice over to a later opening of the same list.
  preset = false;
  if (valasztott.IsNull())
    return;
  // Just the template's key is written here; the text fields MEGJEGYZES and FOOTER are not touched
  // by this method.
  Guarded(*FDm, [&] {
    EditSzamla();
    FDm->uds_Szamla()->FieldByName(AFooter ? QStringLiteral("FOOTER_ID") : QStringLiteral("MEGJEGYZES_ID"))
        .SetValue(valasztott);
  });
}

void Tfrm_SZAMLAMOD::SablonTorles(bool AFooter)
{
  if (!FDm || FReadOnly)
    return;
  zef::TzefDataSet &h = *FDm->uds_Szamla();
  EditSzamla();
  // EditSzamla does nothing when there is no row or it may not be edited, so the state is tested
  // again before fields are written.
  if (!h.IsEditing())
    return;
  // Empties the text on the invoice, not the template's key, and marks the texts as individual
  // through EGYEDI_CANDF.
  h.FieldByName(AFooter ? QStringLiteral("FOOTER") : QStringLiteral("MEGJEGYZES")).Clear();
  h.FieldByName(QStringLiteral("EGYEDI_CANDF")).SetAsInteger(1);
}

void Tfrm_SZAMLAMOD::UgyletValasztas()
{
  // Tests the box and not FReadOnly: the deal stays editable on a closed invoice and on one made
  // from a pro-forma, where FReadOnly is already true.
  if (!FDm || !lcb_Ugylet->isEnabled())
    return;
  zef::TzefDataSet &h = *FDm->uds_Szamla();
  zef::TzefField &ugylet = h.FieldByName(QStringLiteral("UGYLET_ID"));
  const Variant valasztott = Valasztas()(this, TKnowSelectorForm::ksfUgyletek, ugylet.Value());
  if (valasztott.IsNull())
    return;
  Guarded(*FDm, [&] {
    if (!h.IsEditing())
      h.Edit();
    ugylet.SetValue(valasztott);
  });
}

// Finds the exchange rate for the invoice. The firm's setting decides whether the fulfilment date
// or the issue date counts. Currency 1 and below, a missing date and a rate that is not found all
// give 1, so the caller gets a usable number, but cannot tell a missing rate from a rate of 1.
Variant Tfrm_SZAMLAMOD::GetSzamlaArfolyam() const
{
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  const bool teljesites = TFirmConfig::Instance().ChangeRateDate == TChangeRatedate::rdTeljeites;
  const zef::TzefField &datum = h.FieldByName(teljesites ? QStringLiteral("SZ_TELJIDO") : QStringLiteral("SZ_KELTE"));
  const int penznem = IntOf(h, "PENZNEM_ID");
  if (penznem <= 1 || datum.IsNull())
    return Variant(Currency(1));
  const Variant arfolyam = ArfolyamLekeres()(penznem, datum.AsDateTime());
  return arfolyam.IsNull() || arfolyam.IsEmpty() ? Variant(Currency(1)) : arfolyam;
}

void Tfrm_SZAMLAMOD::RefreshArfolyam()
{
  // The rate editor is disabled for currency 1 and on a correcting invoice, and the button follows
  // it: the rate then stays as it is.
  if (!FDm || !ce_ARFOLYAM->isEnabled())
    return;
  // A rate stored since the last look is found now.
  GetArfolyamCache().ClearMisses();
  const Variant arfolyam = GetSzamlaArfolyam();
  if (arfolyam.IsNull())
    return;
  EditSzamla();
  FDm->uds_Szamla()->FieldByName(QStringLiteral("ARFOLYAM")).SetValue(arfolyam);
}

// Adjusts the rate, and if the firm wants it the bank account, to a new currency.
// UpdateArfolyamRequired goes first because its Required mark decides below whether a rate is
// fetched. BankszamlaValtozott calls this as well, with the account search switched off.
void Tfrm_SZAMLAMOD::PenznemValtozott()
{
  UpdateArfolyamRequired();
  zef::TzefDataSet &h = *FDm->uds_Szamla();
  if (DBProperties()->DialogMode() != zef::TzefuiDialogMode::dmEdit || !h.IsEditing())
    return;
  zef::TzefField &arfolyam = h.FieldByName(QStringLiteral("ARFOLYAM"));
  // For example, currency 2 makes the rate required and takes it from GetSzamlaArfolyam, while
  // currency 1 writes a fixed 1.
  if (arfolyam.Required)
    arfolyam.SetValue(GetSzamlaArfolyam());
  else if (IntOf(h, "PENZNEM_ID") == 1)
    arfolyam.SetAsCurrency(Currency(1));
  else
    arfolyam.Clear();
  // The firm's account of the new currency, when the chosen one is of another.
  if (TFirmConfig::Instance().DetectBankSarvoFromCurrency &&
      !Variant::SameValue(BankszamlaPenznem(), h.FieldByName(QStringLiteral("PENZNEM_ID")).Value()))
    FDm->AdjustBankszamlaToDevizanem();
}

Variant Tfrm_SZAMLAMOD::BankszamlaPenznem() const
{
  const zef::TzefField &bank = FDm->uds_Szamla()->FieldByName(QStringLiteral("CEGBANKSZAMLA_ID"));
  if (bank.IsNull())
    return Variant::Null();
  // Runs in the invoice's transaction and leaves it open (deNone), so a lookup neither saves nor
  // drops the edits made so far.
  return FDm->Controller()->ExecSQLResult(
      QStringLiteral("select PENZNEM_ID from CEGBANKSZAMLAK where CEGBANKSZAMLA_ID = :B"), {QStringLiteral("PENZNEM_ID")},
      {QStringLiteral("B")}, {bank.Value()}, FDm->tr_SZAMLA(), zef::TzefTransactionEnd::deNone);
}

// The reverse of PenznemValtozott: here the account decides the currency. Does nothing when the
// row is not in edit, the currency is locked, or the account has no currency or already the same
// one.
void Tfrm_SZAMLAMOD::BankszamlaValtozott()
{
  if (!FDm)
    return;
  zef::TzefDataSet &h = *FDm->uds_Szamla();
  if (!h.IsEditing() || !cb_PENZNEM->isEnabled())
    return;
  const Variant penznem = BankszamlaPenznem();
  if (penznem.IsNull() || penznem.IsEmpty() ||
      Variant::SameValue(penznem, h.FieldByName(QStringLiteral("PENZNEM_ID")).Value()))
    return;
  // The invoice takes the account's currency; the account itself stays as chosen.
  bool &detect = TFirmConfig::Instance().DetectBankSarvoFromCurrency;
  // The setting belongs to the whole firm configuration. The rollback object restores it when the
  // method ends, also when an exception passes through.
  const QScopedValueRollback<bool> kikapcsolva(detect, false);
  const bool ok = Guarded(*FDm, [&] {
    h.FieldByName(QStringLiteral("PENZNEM_ID")).SetValue(penznem);
    PenznemValtozott();
  });
  // The user is told only after the row really holds the new currency. The message is optional, as
  // Alert may be unset.
  if (ok && Variant::SameValue(penznem, h.FieldByName(QStringLiteral("PENZNEM_ID")).Value()) && FDm->Dialogs.Alert)
    FDm->Dialogs.Alert(QStringLiteral("Deviza módosítás!"), QStringLiteral("Deviza a bankszámlaszámnál megadott devizára módosítva."));
}

bool Tfrm_SZAMLAMOD::Closed() const
{
  return FDm && IsTrue(*FDm->uds_Szamla(), "LEZARVA");
}

// Puts the row into edit if it may be changed, and otherwise does nothing without a word. Methods
// that post the invoice call it afterwards so the user can go on typing.
void Tfrm_SZAMLAMOD::EditSzamla()
{
  zef::TzefDataSet &h = *FDm->uds_Szamla();
  // An open invoice qualifies in any case. A closed one does so when IsSecreter is on or the
  // dialog has not been made read-only. For an ordinary user, a closed invoice that ApplyReadOnly
  // has locked stays out of edit.
  if (!h.IsEditing() && !h.IsEmpty() && (!Closed() || FDm->IsSecreter || !FReadOnly))
    h.Edit();
}

void Tfrm_SZAMLAMOD::FajtaElrendezes(bool ABejovo, bool AOnszamla)
{
  // What the invoice's direction and kind show: an incoming invoice its number and
  // self-billing but no discounts.
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  if (ABejovo) {
    ed_SZAMLASZAM->setEnabled(true);
    chk_ONSZAMLA->setVisible(true);
    chk_UTOLAGOS->setVisible(false);
    // No discounts on an incoming invoice: their rows go, captions and all.
    for (QFormLayout *form : findChildren<QFormLayout *>())
      for (int row = form->rowCount() - 1; row >= 0; --row) {
        // Rows without a field part give null here and are passed over. Hiding the whole row
        // removes the caption together with the editor, which hiding the editor alone would not
        // do.
        QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
        if (!field)
          continue;
        const bool discount = field->widget() == me_KEDVEZMENY ||
                              (field->layout() && field->layout()->indexOf(me_KEDVEZMENY_FIZMOD) >= 0);
        if (discount)
          form->setRowVisible(row, false);
      }
    // Index 1 is the discount tab added in BuildItems.
    pc_TETELEK->setTabVisible(1, false);
    btn_PRINT->setVisible(false);
  } else {
    chk_ONSZAMLA->setVisible(false);
    if (FDm->SzamlaClass == TSzamlaClass::scProforma)
      chk_UTOLAGOS->setVisible(false);
  }
  // Decides the number field for both directions and replaces the value set above. Incoming: typed
  // in unless the invoice is self-billed. Outgoing: typed in only when it is recorded afterwards,
  // since otherwise the number is given at closing.
  ed_SZAMLASZAM->setEnabled(ABejovo ? !AOnszamla : IsTrue(h, "UTOLAGOSROGZITES"));
}

// Sets the dialog up for the current row. Create calls it after a new row has been appended but
// before an existing one is put into edit. It first takes the values later changes are compared
// with, then loads the lists, applies the field rules and locks what must not be changed.
void Tfrm_SZAMLAMOD::Activate()
{
  if (!FDm)
    return;
  zef::TzefDataSet &h = *FDm->uds_Szamla();
  const bool edit = DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmEdit;
  // Either source is enough: the module may have been opened for incoming invoices, or the row
  // itself may say so.
  const bool bejovo = FDm->Bejovo || IntOf(h, "IRANY") == 1;
  const bool onszamla = IsTrue(h, "ONSZAMLA");
  FIsFromProforma = !h.FieldByName(QStringLiteral("PROFORMASZAMLA_ID")).IsNull();
  // Holds for an ordinary invoice of kind 3 in an editing dialog, if it is outgoing or
  // self-billed. EditOrDeleteTetel uses the same kind value to recognise lines taken over from the
  // corrected invoice.
  FIsCorrectingInvoice = edit && IntOf(h, "SZAMLAJELLEG_ID") == 3 && FDm->SzamlaClass == TSzamlaClass::scSzamla &&
                         (!bejovo || onszamla);
  FOldKedvezmeny = curOfDs(h, "KEDVEZMENY");
  FajtaElrendezes(bejovo, onszamla);
  btn_OK->setEnabled(!Closed());
  cb_AKTIV_FIZMODKEDV->setEnabled(curOfDs(h, "KEDVEZMENY_FIZMOD") > Currency());
  cb_AKTIV_FIZMODKEDV->setChecked(curOfDs(h, "KEDVEZMENY_FIZMOD") > Currency());
  // The values before the first change. The type box falls back on FOldTipus, and the date check
  // compares with FLastKelte.
  FOldTipus = h.FieldByName(QStringLiteral("SZAMLATIPUS_ID")).Value();
  FLastKelte = h.FieldByName(QStringLiteral("SZ_KELTE")).Value();
  FSave_UgyletID = h.FieldByName(QStringLiteral("UGYLET_ID")).Value();
  UpdatePartnerLista();
  LoadUgyletek();
  // Only an ordinary invoice can use up an advance, and not one that is itself an advance invoice.
  btn_TETEL_APPEND->setVisible(FDm->SzamlaClass == TSzamlaClass::scSzamla && !IsTrue(h, "ELOLEG"));
  // A correcting invoice keeps these header values. UpdateArfolyamRequired and UpdateForditottAfa
  // test the flag again themselves, because they run later and would otherwise enable the rate and
  // the reverse charge box.
  if (FIsCorrectingInvoice)
    for (QWidget *w : std::initializer_list<QWidget *>{chk_MAGAN, chk_IBAN, cb_SZAMLATIPUS, pe_FORMATUM, chk_UTOLAGOS,
                                                       chk_FORDITOTT, chk_ONSZAMLA, lcb_PENZTAR, lcb_PARTNER_ID,
                                                       me_KEDVEZMENY, chk_HATAROZOTT, cb_AKTIV_FIZMODKEDV, ce_ARFOLYAM,
                                                       cb_PENZNEM})
      w->setEnabled(false);
  // Treats the stored partner as if it had just been chosen, which loads its addresses and
  // accounts and sets the boxes that depend on it.
  if (!h.FieldByName(QStringLiteral("PARTNER_ID")).IsNull())
    lcb_PARTNER_ID->OnChosen(0);
  UpdateSorSzabalyok();
  if (edit && !Closed()) {
    // The highest line discount is worked out once now and kept up by the module while the flag is
    // on. Both 100% checks of the header discounts rely on it, and the destructor switches it off.
    FDm->IsTetelMaxKedvezmenyCalc = true;
    FDm->Calc_TetelMaxKedvezmeny();
  }
  SetCegBankszamlaFilter();
  SetPenztarFilter();
  UpdateIbanVisible();
  UpdateEUAdoszamRequired();
  UpdateFormatumText();
  // After the field rules, since they enable editors without knowing about the read-only state.
  ApplyReadOnly();
  RefreshTetelek();
  RefreshKedvezmenyek();
  if (edit)
    CheckEvUzenet();
}

void Tfrm_SZAMLAMOD::UpdatePartnerLista()
{
  if (!FDm)
    return;
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  // The row's direction counts first. If it has none yet, the module's is used: 1 for incoming, -1
  // for outgoing.
  const int tipus = TSzamlaFejlecSzabalyok::PartnerTipus(IntOf(h, "IRANY") != 0 ? IntOf(h, "IRANY") : (FDm->Bejovo ? 1 : -1));
  // Offers partners that are not deleted and have the wanted bit in PTYPE, and the invoice's own
  // partner in any case, so an old invoice still shows its name. PTYPE is a set of bits: a partner
  // with 3 matches both 1 and 2.
  lcb_PARTNER_ID->SetItems(
      Items(*FDm,
            QStringLiteral("select PARTNER_ID, NEV from PARTNEREK where CEG_ID = :CEG_ID and ((coalesce(TOROLT, 0) = 0 "
                           "and bin_and(coalesce(PTYPE, 0), :PTYPE) <> 0) or PARTNER_ID = :PARTNER_ID) order by NEV"),
            {QStringLiteral("CEG_ID"), QStringLiteral("PTYPE"), QStringLiteral("PARTNER_ID")},
            {Variant(TFirmConfig::Instance().CurrentFirmID), Variant(tipus),
             SorErtek("PARTNER_ID")}),
      true);
}

void Tfrm_SZAMLAMOD::SetCegBankszamlaFilter()
{
  if (!FDm)
    return;
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  // The site and the account come from the row, so without one the list built in BuildHeader
  // stays.
  if (!h.Active() || (h.IsEmpty() && !h.IsEditing()))
    return;
  // The accounts of no site or of the invoice's site (and the invoice's own account).
  lcb_BANKSZAMLASZAM->SetItems(
      Items(*FDm,
            QStringLiteral("select CEGBANKSZAMLA_ID, BANKSZAMLASZAM_GIRO from CEGBANKSZAMLAK where CEG_ID = :CEG_ID and "
                           "(TELEPHELY_ID is null or TELEPHELY_ID = :TELEPHELY_ID or CEGBANKSZAMLA_ID = :CEGBANKSZAMLA_ID) "
                           "order by BANKSZAMLASZAM_GIRO"),
            {QStringLiteral("CEG_ID"), QStringLiteral("TELEPHELY_ID"), QStringLiteral("CEGBANKSZAMLA_ID")},
            {Variant(TFirmConfig::Instance().CurrentFirmID), h.FieldByName(QStringLiteral("TELEPHELY_ID")).Value(),
             h.FieldByName(QStringLiteral("CEGBANKSZAMLA_ID")).Value()}),
      true);
}

int Tfrm_SZAMLAMOD::PenztarTelephely(bool AKozpont, int AAktualis, int AKozpontID, int ASzamlaTelephely)
{
  // At the head office: every desk for an invoice of the head office, else the invoice's
  // site's; elsewhere the current site's.
  if (!AKozpont)
    return AAktualis;
  // Example with head office 5: an invoice of site 5 gives -1, which SetPenztarFilter reads as no
  // restriction, and one of site 7 gives 7. When the program runs at another site, say 3, the
  // answer is 3 whatever the invoice says.
  return ASzamlaTelephely == AKozpontID ? -1 : ASzamlaTelephely;
}

void Tfrm_SZAMLAMOD::SetPenztarFilter()
{
  if (!FDm)
    return;
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  if (!h.Active() || (h.IsEmpty() && !h.IsEditing()))
    return;
  const TFirmConfig &ceg = TFirmConfig::Instance();
  const int telephely =
      PenztarTelephely(ceg.CurrentTHKozpont, ceg.CurrentTelephelyID, ceg.CurrentTHKozpontID, IntOf(h, "TELEPHELY_ID"));
  // A deleted desk, or one of another site, stays in the list if it is the invoice's own. Without
  // that the box could not show the stored value. The casts give the site parameter a type where
  // it is compared with a literal.
  lcb_PENZTAR->SetItems(
      Items(*FDm,
            QStringLiteral("select PENZTAR_ID, MEGNEVEZES from PENZTARAK where CEG_ID = :CEG_ID and ((coalesce(TOROLT, 0) "
                           "= 0 and (cast(:TELEPHELY_ID as integer) = -1 or TELEPHELY_ID = cast(:TELEPHELY_ID as integer))) "
                           "or PENZTAR_ID = :PENZTAR_ID) order by MEGNEVEZES"),
            {QStringLiteral("CEG_ID"), QStringLiteral("TELEPHELY_ID"), QStringLiteral("PENZTAR_ID")},
            {Variant(ceg.CurrentFirmID), Variant(telephely), h.FieldByName(QStringLiteral("PENZTAR_ID")).Value()}),
      true);
}

void Tfrm_SZAMLAMOD::UpdateEUAdoszamRequired()
{
  if (!FDm || DBProperties()->DialogMode() != zef::TzefuiDialogMode::dmEdit)
    return;
  // The partner's numbers are shown, not typed here: the marks tell what the type needs
  // (closing refuses the invoice without them).
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  const auto kell = TSzamlaFejlecSzabalyok::KotelezoAdoszamok(IntOf(h, "SZAMLATIPUS_ID"), IntOf(h, "IRANY") == 1);
  zef::TzefRequiredFields::SetControl(ed_EUADOSZAM, kell.Eu);
  zef::TzefRequiredFields::SetControl(ed_ADOSZAM, kell.Belfoldi);
}

void Tfrm_SZAMLAMOD::DoShow()
{
  // Activate already set the marks, but at that time the dialog was not yet on the screen. They
  // are set once more after the base class has shown it.
  Tfrm_EBASEDBPAGECONTROLDIALOG::DoShow();
  UpdateEUAdoszamRequired();
}

void Tfrm_SZAMLAMOD::UpdateIbanVisible()
{
  if (!FDm)
    return;
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  const zef::TzefField &bank = h.FieldByName(QStringLiteral("CEGBANKSZAMLA_ID"));
  // Gives 1 or 0 for an existing account and Null when none is chosen, which counts as having no
  // IBAN below.
  const Variant iban = bank.IsNull() ? Variant::Null()
                                     : FDm->Controller()->ExecSQLResult(
                                           QStringLiteral("select iif(BANKSZAMLASZAM_IBAN is not null, 1, 0) as IBANEXISTS "
                                                          "from CEGBANKSZAMLAK where CEGBANKSZAMLA_ID = :B"),
                                           {QStringLiteral("IBANEXISTS")}, {QStringLiteral("B")}, {bank.Value()},
                                           FDm->tr_SZAMLA(), zef::TzefTransactionEnd::deNone);
  chk_IBAN->setVisible(TSzamlaFejlecSzabalyok::IbanLathato(IntOf(h, "IRANY") == -1, IntOf(h, "SZAMLATIPUS_ID"),
                                                          !iban.IsNull() && !iban.IsEmpty() && iban.AsInteger() == 1));
}

// The year the issue date is compared with, 0 when dm_MAIN does not exist. Can be replaced like
// the other hooks.
std::function<int()> &Tfrm_SZAMLAMOD::LegutobbiEv()
{
  static std::function<int()> hook = [] { return dm_MAIN ? int(dm_MAIN->Max_Year()) : 0; };
  return hook;
}

// Tells the user when the issue date would put the invoice into another year. This is a message
// and not a barrier: the date stays and the work goes on. Called on opening for edit, after a
// changed date and after the two boxes that affect the numbering.
void Tfrm_SZAMLAMOD::CheckEvUzenet()
{
  if (!FDm)
    return;
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  const zef::TzefField &kelte = h.FieldByName(QStringLiteral("SZ_KELTE"));
  if (kelte.IsNull())
    return;
  const bool bejovo = IntOf(h, "IRANY") == 1;
  const int ev = kelte.AsDateTime().ToQDate().year();
  if (TSzamlaFejlecSzabalyok::EvUzenetKell(LegutobbiEv()(), FDm->IsSzamlaYearModify(), ev))
    FDm->Dialogs.Message(TSzamlaFejlecSzabalyok::EvUzenet(bejovo, ev));
}

// Adds a line for a scanned product. A code that belongs to no product is ignored without a
// message.
void Tfrm_SZAMLAMOD::VonalkodBeolvasva(const QString &AVonalkod)
{
  if (!FDm || FReadOnly || !dm_DataCommon || !btn_TETEL_INSERT->isEnabled())
    return;
  const Variant termek = dm_DataCommon->GetTermekIDFromVonalKod(AVonalkod.trimmed());
  if (termek.IsNull() || termek.IsEmpty())
    return;
  // Handed to the line dialog through the module. The button was tested above, before this is set,
  // because TetelInsert would otherwise return at once and the product would wait for some later
  // line.
  FDm->AutoTermekID = termek;
  TetelInsert();
}

// Decides how much of the invoice may still be changed and locks the rest. There are three cases:
// a view, an open invoice made from a pro-forma, and a closed invoice. FReadOnly is set here and
// not taken back, so a docked view stays locked for the rows that follow.
void Tfrm_SZAMLAMOD::ApplyReadOnly()
{
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  const bool edit = DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmEdit;
  const bool kimeno = IntOf(h, "IRANY") == -1;
  // Closed in the strict sense: outgoing or self-billed, an ordinary or an advance invoice, and
  // not recorded afterwards. An invoice recorded afterwards counts too once NOI_STATUS has a
  // value. Other closed invoices, for instance incoming ones issued by the partner, are not locked
  // by this.
  const bool zart = Closed() && (kimeno || IsTrue(h, "ONSZAMLA")) &&
                    (FDm->SzamlaClass == TSzamlaClass::scSzamla || FDm->SzamlaClass == TSzamlaClass::scEloleg) &&
                    (!IsTrue(h, "UTOLAGOSROGZITES") ||
                     (h.FindField(QStringLiteral("NOI_STATUS")) && !h.FindField(QStringLiteral("NOI_STATUS"))->IsNull()));
  const bool proforma = FIsFromProforma && !Closed();
  if (FDm->IsSecreter || (!zart && !proforma && edit))
    return;
  FReadOnly = true;
  zef::TzefuiDialogProperties *p = DialogProperties();
  // The editors that stay open: none in a view, the dates and a few others for an invoice made
  // from a pro-forma. The list for a closed invoice matches the values oe_CANCEL passes to
  // SP_SZAMLA_CLOSEDUPDATE, so the two have to be changed together, or typed values would not be
  // saved.
  const std::vector<QWidget *> megmarad =
      !edit ? std::vector<QWidget *>{}
      : proforma ? std::vector<QWidget *>{de_SZKELTE, de_SZ_FIZHAT, de_TELJIDO, mm_MEGJEGYZES, cb_FIZMOD, lcb_Ugylet}
                 : std::vector<QWidget *>{cb_KAMATMOD, me_KAMATSZAZ, lcb_Ugylet, de_ELTEROAFATELJIDO, mm_MEGJEGYZES,
                                          mm_FOOTER};
  p->OnReadOnlyControl = [this, megmarad](zef::TzefuiDialogProperties *, QWidget *AControl, bool &ADone) {
    // The items area is ruled by the item buttons below, not made read-only here.
    if (AControl == pc_TETELEK || pc_TETELEK->isAncestorOf(AControl) ||
        std::find(megmarad.begin(), megmarad.end(), AControl) != megmarad.end())
      ADone = false;
  };
  p->ReadOnlyControls(pc_DBDIALOG);
  btn_TETEL_INSERT->setEnabled(false);
  btn_TETEL_APPEND->setEnabled(false);
  btn_TETEL_DELETE->setEnabled(false);
  // Stays usable in an editing dialog even when the invoice is closed. TetelEdit then opens the
  // line with the session permission for closed invoices.
  btn_TETEL_EDIT->setEnabled(edit);
  tv_KEDVEZMENYEK->setEnabled(false);
  chk_DISCOUNT->setEnabled(false);
}

// Follows the payment method. KP = 1 opens the cash desk and shuts the payment deadline; any other
// method, or none, does the opposite.
void Tfrm_SZAMLAMOD::UpdateFizmodControls()
{
  if (!FDm)
    return;
  zef::TzefDataSet &h = *FDm->uds_Szamla();
  const Variant kp = h.FieldByName(QStringLiteral("FIZMOD_ID")).IsNull()
                         ? Variant::Null()
                         : FDm->Controller()->ExecSQLResult(
                               QStringLiteral("select KP from FIZETESIMODOK where FIZETESIMOD_ID = :F"),
                               {QStringLiteral("KP")}, {QStringLiteral("F")},
                               {h.FieldByName(QStringLiteral("FIZMOD_ID")).Value()}, FDm->tr_SZAMLA(),
                               zef::TzefTransactionEnd::deNone);
  const bool keszpenz = !kp.IsNull() && !kp.IsEmpty() && kp.AsInteger() == 1;
  de_SZ_FIZHAT->setEnabled(!keszpenz);
  lcb_PENZTAR->setEnabled(keszpenz);
  // The desk is removed from an invoice that is no longer paid in cash, but only on a row in edit,
  // so showing an invoice changes nothing.
  if (!keszpenz && h.IsEditing() && !h.FieldByName(QStringLiteral("PENZTAR_ID")).IsNull())
    h.FieldByName(QStringLiteral("PENZTAR_ID")).Clear();
}

void Tfrm_SZAMLAMOD::UpdateArfolyamRequired()
{
  if (!FDm)
    return;
  zef::TzefDataSet &h = *FDm->uds_Szamla();
  const bool kell = IntOf(h, "PENZNEM_ID") != 1;
  // Sets the rule on the field itself, not just on the editor, and PenznemValtozott reads it from
  // there. The editor is also kept shut on a correcting invoice, although the rate is still
  // required.
  h.FieldByName(QStringLiteral("ARFOLYAM")).Required = kell;
  ce_ARFOLYAM->setEnabled(kell && !FIsCorrectingInvoice);
}

void Tfrm_SZAMLAMOD::UpdateHatarozott()
{
  zef::TzefDataSet &h = *FDm->uds_Szamla();
  const bool on = IsTrue(h, "HATAROZOTT");
  // Both ends of the period go together: required while the box is ticked, emptied and disabled
  // when it is not. Emptying happens only while the row is in edit.
  for (const char *f : {"SZVT_TELJIDO1", "SZVT_TELJIDO2"}) {
    zef::TzefField &fld = h.FieldByName(QString::fromLatin1(f));
    fld.Required = on;
    if (!on && h.IsEditing() && !fld.IsNull())
      fld.Clear();
  }
  de_SZVT1->setEnabled(on);
  de_SZVT2->setEnabled(on);
  // The fulfilment date follows the payment deadline instead of being typed.
  if (h.IsEditing())
    de_TELJIDO->setEnabled(!FDm->TeljidoKovetiFizhatot());
}

void Tfrm_SZAMLAMOD::UpdateMaganVisible()
{
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  const zef::TzefField *j = h.FindField(QStringLiteral("PARTNER_JELLEG"));
  // A missing column or value becomes -1, which lies outside 1 to 4 and so hides the box. For an
  // incoming invoice it is hidden in any case.
  const int jelleg = j && !j->IsNull() ? j->AsInteger() : -1;
  chk_MAGAN->setVisible(IntOf(h, "IRANY") == -1 && jelleg >= 1 && jelleg <= 4);
}

void Tfrm_SZAMLAMOD::UpdateForditottAfa()
{
  zef::TzefDataSet &h = *FDm->uds_Szamla();
  const zef::TzefField *j = h.FindField(QStringLiteral("PARTNER_JELLEG"));
  // Reverse charge needs a partner that is not a private person, buying for business.
  const bool lehet = IntOf(h, "SZAMLATIPUS_ID") != 4 && !h.FieldByName(QStringLiteral("PARTNER_ID")).IsNull() &&
                     j && !j->IsNull() && j->AsInteger() != 0 && !IsTrue(h, "MAGAN");
  chk_FORDITOTT->setEnabled(lehet && !FIsCorrectingInvoice);
  // A mark that is no longer allowed is removed from a row in edit, so a change of partner, type
  // or purpose cannot leave reverse charge behind on the invoice.
  if (!lehet && h.IsEditing() && IsTrue(h, "FORDITOTTAFA"))
    h.FieldByName(QStringLiteral("FORDITOTTAFA")).SetAsInteger(0);
}

void Tfrm_SZAMLAMOD::UpdateKamat()
{
  const zef::TzefField &f = FDm->uds_Szamla()->FieldByName(QStringLiteral("KAMATMOD_ID"));
  // An individual rate can be typed only in interest mode 0. No mode at all is not the same as
  // mode 0 and keeps the field shut.
  me_KAMATSZAZ->setEnabled(!f.IsNull() && f.AsInteger() == 0);
}

// Adds up a column over the invoice's own lines. Lines taken over from a corrected invoice are
// left out. The result is 0 when there are no lines or the data set is closed.
Currency Tfrm_SZAMLAMOD::SumSajat(const char *AField) const
{
  Currency s;
  if (!FDm)
    return s;
  zef::TzefDataSet &t = *FDm->uds_TETELEK();
  // The sum moves the cursor through all lines, which must not happen while one of them is being
  // edited.
  if (!t.Active() || t.IsEmpty() || t.IsEditing())
    return s;
  // The user's place is kept and the bound controls are paused during the walk, so the grid
  // neither jumps nor redraws for each line.
  const zef::TBookmark b = t.GetBookmark();
  t.DisableControls();
  for (t.First(); !t.Eof(); t.Next())
    if (IsTrue(t, "SAJAT"))
      s = s + curOfDs(t, AField);
  if (t.BookmarkValid(b))
    t.GotoBookmark(b);
  t.EnableControls();
  return s;
}

QString Tfrm_SZAMLAMOD::TetelFooterText() const
{
  const int tizedes = FDm ? FDm->TetelTizedes() : 2;
  const QString penznem = FDm ? FDm->uds_Szamla()->FieldByName(QStringLiteral("DEVIZANEM")).AsString() : QString();
  auto f = [&](Currency c) {
    return c.ToString(tizedes, QLatin1Char(','), QChar(0x00A0)) + QLatin1Char(' ') + penznem;
  };
  return QStringLiteral("Egységár: %1   Bruttó: %2").arg(f(SumSajat("SZLA_AR")), f(SumSajat("BRUTTO")));
}

void Tfrm_SZAMLAMOD::RefreshTetelek()
{
  lbl_TETELEK_FOOTER->setText(TetelFooterText());
  // After the sums, which move through the lines and then return to the focused one, whose details
  // are shown here.
  RefreshReszletek();
}

QString Tfrm_SZAMLAMOD::TetelMegnevezes(const QString &AElolegSzamlaszam, const QString &AMegnevezes)
{
  return AElolegSzamlaszam.isEmpty() ? AMegnevezes : AElolegSzamlaszam + QStringLiteral(" - ") + AMegnevezes;
}

// Reads a value by its position in the grid without moving the cursor, so it can be used while
// cells are drawn. A closed data set, an unknown column and a position out of range give Null.
Variant Tfrm_SZAMLAMOD::TetelErtek(int ADataIndex, const char *AField) const
{
  const zef::TzefDataSet *t = FDm ? FDm->uds_TETELEK() : nullptr;
  const zef::TzefField *f = t && t->Active() ? t->FindField(QString::fromLatin1(AField)) : nullptr;
  if (!f || ADataIndex < 0 || ADataIndex >= t->RecordCount())
    return Variant::Null();
  return t->ViewValue(ADataIndex, f->Index());
}

bool Tfrm_SZAMLAMOD::TetelIdegen(int ADataIndex) const
{
  const Variant sajat = TetelErtek(ADataIndex, "SAJAT");
  // Just an explicit 0 makes a line foreign. A missing value counts as the invoice's own, so such
  // a line keeps the normal look.
  return !sajat.IsNull() && !sajat.IsEmpty() && sajat.AsInteger() == 0;
}

// Returns the captions and texts of the detail panel. The rows are the same thirteen even when
// there is no line, with empty texts, because BuildItems makes its labels from them.
std::vector<std::pair<QString, QString>> Tfrm_SZAMLAMOD::TetelReszletek() const
{
  const zef::TzefDataSet *t = FDm ? FDm->uds_TETELEK() : nullptr;
  const bool van = t && t->Active() && !t->IsEmpty();
  const int tizedes = FDm ? FDm->TetelTizedes() : 2;
  auto text = [&](const char *AField) -> QString {
    const zef::TzefField *f = van ? t->FindField(QString::fromLatin1(AField)) : nullptr;
    return f && !f->IsNull() ? f->AsString() : QString();
  };
  auto money = [&](const char *AField, int ADecimals) -> QString {
    const zef::TzefField *f = van ? t->FindField(QString::fromLatin1(AField)) : nullptr;
    if (!f || f->IsNull())
      return QString();
    QString s = f->AsCurrency().ToString(ADecimals, QLatin1Char(','), QChar(0x00A0));
    return s;
  };
  // Formats with four decimals and then cuts the zeros at the end: 12.5 becomes 12,5000 and then
  // 12,5, while 3 becomes 3,0000 and then 3. The test for the comma keeps the zeros of a whole
  // number such as 100 from being cut.
  auto quantity = [&](const char *AField) -> QString {
    QString s = money(AField, 4);
    if (s.contains(u',')) {
      while (s.endsWith(u'0'))
        s.chop(1);
      if (s.endsWith(u','))
        s.chop(1);
    }
    return s;
  };
  auto percent = [&](const char *AField) -> QString {
    // No value stays an empty text and does not turn into a lone percent sign.
    const QString s = quantity(AField);
    return s.isEmpty() ? s : s + u'%';
  };
  return {{QStringLiteral("Besorolási rend"), text("BESOROLASIREND")},
          {QStringLiteral("Előleg számla"), text("ELOLEGSZAMLASZAM")},
          {QStringLiteral("Nettó eladási ár"), money("FOGYAR", tizedes)},
          {QStringLiteral("Kedvezmény"), percent("KEDVEZMENY")},
          {QStringLiteral("Egységár"), money("SZLA_AR", tizedes)},
          {QStringLiteral("Mennyiség"), quantity("MENNYISEG")},
          {QStringLiteral("ME."), text("MEEGYS_ROVID")},
          {QStringLiteral("Nettó"), money("NETTO", tizedes)},
          {QStringLiteral("ÁFA kulcs"), text("SZAMLARA")},
          {QStringLiteral("ÁFA"), money("AFA", tizedes)},
          {QStringLiteral("Bruttó"), money("BRUTTO", tizedes)},
          {QStringLiteral("Raktár"), text("RAKTAR")},
          {QStringLiteral("Megjegyzés"), text("MEGJEGYZES")}};
}

void Tfrm_SZAMLAMOD::RefreshReszletek()
{
  const auto reszletek = TetelReszletek();
  // Stops at the shorter of the two lists, so a call made before all labels exist does no harm.
  for (size_t i = 0; i < reszletek.size() && i < FReszletLabels.size(); ++i)
    FReszletLabels[i]->setText(reszletek[i].second);
}

void Tfrm_SZAMLAMOD::RefreshKedvezmenyek()
{
  if (!FDm)
    return;
  FKedvezmenyek->Load();
  // Adding items and setting their ticks would otherwise fire itemChanged, and KedvezmenyValaszt
  // would write to the invoice while it is merely being shown.
  const QSignalBlocker block(tv_KEDVEZMENYEK);
  const auto &sorok = FKedvezmenyek->Sorok();
  tv_KEDVEZMENYEK->setRowCount(int(sorok.size()));
  for (int i = 0; i < int(sorok.size()); ++i) {
    auto *nev = new QTableWidgetItem(sorok[size_t(i)].Megnevezes);
    nev->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    nev->setCheckState(sorok[size_t(i)].Valasztott ? Qt::Checked : Qt::Unchecked);
    tv_KEDVEZMENYEK->setItem(i, 0, nev);
    auto *sz = new QTableWidgetItem(pct(sorok[size_t(i)].Szazalek));
    sz->setFlags(Qt::ItemIsEnabled);
    tv_KEDVEZMENYEK->setItem(i, 1, sz);
  }
  chk_DISCOUNT->setChecked(IsTrue(*FDm->uds_Szamla(), "DISCOUNT"));
  lbl_KEDVEZMENYEK_FOOTER->setText(KedvezmenyFooterText());
}

QString Tfrm_SZAMLAMOD::KedvezmenyFooterText() const
{
  return FKedvezmenyek ? FKedvezmenyek->FooterText() : QString();
}

// Passes a tick on to the discount list. If the change is refused the table is rebuilt, which
// takes the tick back; otherwise the totals on both tabs are shown anew.
void Tfrm_SZAMLAMOD::KedvezmenyValaszt(int ARow, bool AValue)
{
  const bool ok = Guarded(*FDm, [&] { FKedvezmenyek->Valaszt(ARow, AValue); });
  if (!ok) {
    // The box shows what the invoice holds.
    RefreshKedvezmenyek();
    return;
  }
  lbl_KEDVEZMENYEK_FOOTER->setText(KedvezmenyFooterText());
  RefreshTetelek();
}

void Tfrm_SZAMLAMOD::DiscountValt(bool AValue)
{
  Guarded(*FDm, [&] { FKedvezmenyek->SetDiscount(AValue); });
  // Read back from the row whether the change succeeded or not, so after a refusal the box returns
  // to what the invoice holds.
  chk_DISCOUNT->setChecked(IsTrue(*FDm->uds_Szamla(), "DISCOUNT"));
  lbl_KEDVEZMENYEK_FOOTER->setText(KedvezmenyFooterText());
  RefreshTetelek();
}

// Checks a header discount against the limit of 100% for all discounts together and returns the
// message, or an empty text when it fits. With 5% for the payment method, 10% discount and at most
// 15% on a line, 70 is accepted, 75 is not, and the message names 70 as the most. A negative value
// is a surcharge and lowers the sum.
QString Tfrm_SZAMLAMOD::SzamlaKedvezmenyHiba(Currency AValue) const
{
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  const Currency egyeb = curOfDs(h, "KEDVEZMENY_FIZMOD") + curOfDs(h, "KEDVEZMENY_DISCOUNT") + FDm->TetelMaxKedvezmeny;
  if (egyeb + AValue <= Currency(100))
    return QString();
  return QStringLiteral("A kedvezmény mértéke nem megfelelő!\r\n\r\n") + pct(AValue) +
         QStringLiteral("% kedvezménnyel meghaladjuk az összesen adható 100%-ot!\r\nMaximálisan már csak ") +
         pct(Currency(100) - egyeb) + QStringLiteral("% kedvezmény adható!");
}

// The same limit seen from the payment method, whose discount is read from its own table because
// the invoice does not carry it yet. With a header discount of 90% and nothing else, a method with
// 15% is refused and the message names 10%.
QString Tfrm_SZAMLAMOD::FizmodKedvezmenyHiba() const
{
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  const Variant k = h.FieldByName(QStringLiteral("FIZMOD_ID")).IsNull()
                        ? Variant::Null()
                        : FDm->Controller()->ExecSQLResult(
                              QStringLiteral("select KEDVEZMENY from FIZETESIMODOK where FIZETESIMOD_ID = :F"),
                              {QStringLiteral("KEDVEZMENY")}, {QStringLiteral("F")},
                              {h.FieldByName(QStringLiteral("FIZMOD_ID")).Value()}, FDm->tr_SZAMLA(),
                              zef::TzefTransactionEnd::deNone);
  const Currency fizmod = k.IsNull() || k.IsEmpty() ? Currency() : k.AsCurrency();
  const Currency egyeb = curOfDs(h, "KEDVEZMENY") + curOfDs(h, "KEDVEZMENY_DISCOUNT") + FDm->TetelMaxKedvezmeny;
  if (egyeb + fizmod <= Currency(100))
    return QString();
  return QStringLiteral("A fizetési mód kedvezménye nem adható meg!\r\n\r\n") + pct(fizmod) +
         QStringLiteral("% fizetési mód kedvezménnyel meghaladjuk az összesen adható 100%-ot!\r\nMaximálisan már csak ") +
         pct(Currency(100) - egyeb) + QStringLiteral("% kedvezmény adható!");
}

// Warns when the partner already has an incoming invoice with this number. It does not stop
// anything: Lezaras and oe_CANCEL go on after the message. The invoice's own key is passed along
// with the number.
void Tfrm_SZAMLAMOD::CheckBejovoSzamlaszam()
{
  const zef::TzefDataSet &h = *FDm->uds_Szamla();
  const QString szam = h.FieldByName(QStringLiteral("SZAMLASZAM")).AsString().trimmed();
  if (IntOf(h, "IRANY") != 1 || szam.isEmpty())
    return;
  if (FDm->SzamlaszamExists(IntOf(h, "PARTNER_ID"), h.FieldByName(QStringLiteral("SZAMLA_ID")).Value(), szam))
    FDm->Dialogs.Message(
        QStringLiteral("Ilyen számlaszámú \"%1\" bejövő számlát már rögzített ehhez a partnerhez!").arg(szam));
}

// The common frame for actions on the invoice and its lines. Aborts end silently and other errors
// are shown, so callers do not learn of a failure. The totals are refreshed after success and
// error alike, since part of the work may have been done.
void Tfrm_SZAMLAMOD::ItemAction(const std::function<void()> &AAction)
{
  try {
    AAction();
  } catch (const EOrvenaDeletedInvoiceException &e) {
    FDm->Dialogs.Message(zef::UserTextOf(e));
    // The invoice no longer exists, so the dialog closes without questions. Result 2 makes Execute
    // return false, and the refresh at the end is skipped because there is nothing left to show.
    FNoCheckClose = true;
    done(2);
    return;
  } catch (const zef::EAbort &) {
  } catch (const zef::Exception &e) {
    // A refusal of the database without its exception name and procedure trail.
    FDm->Dialogs.Message(TSzamlakAkciok::FormatExceptionMessage(zef::UserTextOf(e), false));
  }
  RefreshTetelek();
}

// Opens the line dialog and then puts the invoice back into edit, as work on a line may have
// posted the header.
void Tfrm_SZAMLAMOD::OpenTetel(bool AInsert)
{
  TetelDialog()(this, *FDm, AInsert);
  zef::TzefDataSet &h = *FDm->uds_Szamla();
  if (!h.IsEditing() && (!FReadOnly || FDm->IsSecreter))
    EditSzamla();
}

void Tfrm_SZAMLAMOD::TetelInsert()
{
  // Needed because the Insert key and the barcode reader come here without going through the
  // button.
  if (!btn_TETEL_INSERT->isEnabled())
    return;
  ItemAction([this] { OpenTetel(true); });
}

// Adds a line that draws on an advance invoice. The advance and the invoice must share one
// currency, which is checked before anything is handed to the line dialog.
void Tfrm_SZAMLAMOD::TetelAppendEloleg()
{
  if (!btn_TETEL_APPEND->isEnabled())
    return;
  ItemAction([this] {
    const int eloleg = ElolegValasztas()(this, *FDm);
    if (eloleg <= 0)
      return;
    zef::TzefDataSet &h = *FDm->uds_Szamla();
    const Variant penznem = FDm->Controller()->ExecSQLResult(
        QStringLiteral("select PENZNEM_ID from SZAMLAK where SZAMLA_ID = :SZAMLA_ID"), {QStringLiteral("PENZNEM_ID")},
        {QStringLiteral("SZAMLA_ID")}, {Variant(eloleg)}, FDm->tr_SZAMLA(), zef::TzefTransactionEnd::deNone);
    // Counts the invoice's own advance lines if its stored currency differs from that of the
    // chosen advance. This looks at the saved invoice, while the test below also compares the
    // currency now in the editor.
    const Variant db = FDm->Controller()->ExecSQLResult(
        QStringLiteral("select count(*) as DB from SZAMLATETELEK T join SZAMLAK S on S.SZAMLA_ID = T.SZAMLA_ID where "
                       "T.SZAMLA_ID = :SZAMLA_ID and T.SAJAT = 1 and T.ELOLEGSZAMLA_ID is not null and S.PENZNEM_ID "
                       "<> :PENZNEM_ID"),
        {QStringLiteral("DB")}, {QStringLiteral("SZAMLA_ID"), QStringLiteral("PENZNEM_ID")},
        {h.FieldByName(QStringLiteral("SZAMLA_ID")).Value(), penznem}, FDm->tr_SZAMLA(),
        zef::TzefTransactionEnd::deNone);
    // For instance, currency 1 on the invoice and 2 on the advance is refused, and so is an
    // advance whose currency cannot be found.
    if (penznem.IsNull() || IntOf(h, "PENZNEM_ID") != penznem.AsInteger() || (!db.IsNull() && db.AsInteger() != 0)) {
      FDm->Dialogs.Message(QStringLiteral("Előleg felhasználás esetén csak azonos pénznem használható!"));
      return;
    }
    // Travels to the line dialog through the module, like the scanned product. Set after the
    // checks, so a refused advance leaves no trace.
    FDm->ElolegSzamlaID = eloleg;
    OpenTetel(true);
  });
}

void Tfrm_SZAMLAMOD::TetelDelete()
{
  if (!btn_TETEL_DELETE->isEnabled() || FDm->uds_TETELEK()->IsEmpty())
    return;
  ItemAction([this] { EditOrDeleteTetel(true); });
}

void Tfrm_SZAMLAMOD::TetelEdit()
{
  if (!btn_TETEL_EDIT->isEnabled() || FDm->uds_TETELEK()->IsEmpty())
    return;
  ItemAction([this] {
    // An ordinary user gets the permission for the length of this one edit. With IsSecreter on, it
    // already covers the whole dialog through ExecuteClosed, and wrapping it again would end it
    // too early.
    if (Closed() && !FDm->IsSecreter)
      WithClosedUpdate(*FDm, [this] { EditOrDeleteTetel(false); });
    else
      EditOrDeleteTetel(false);
  });
}

// Edits or deletes the current line. On a correcting invoice (kind 3) a line taken over from the
// original is not touched directly: the stored procedure does the work and may return a new line,
// which is then opened for editing. Own lines are handled in the usual way.
void Tfrm_SZAMLAMOD::EditOrDeleteTetel(bool ADelete)
{
  zef::TzefDataSet &h = *FDm->uds_Szamla();
  zef::TzefDataSet &t = *FDm->uds_TETELEK();
  if (IntOf(h, "SZAMLAJELLEG_ID") == 3 && !IsTrue(t, "SAJAT")) {
    // Header changes still in edit are posted first, so the procedure finds them in the same
    // transaction and the refresh below does not lose them.
    if (h.IsEditing())
      FDm->PostSzamla(false, false);
    const Variant uj = FDm->Controller()->ExecSQLResult(
        QStringLiteral("select OUT_SZAMLATETEL_ID from SP_HELYESBITOTETEL_MOD(:IN_SZAMLATETEL_ID, :IN_DELETE)"),
        {QStringLiteral("OUT_SZAMLATETEL_ID")}, {QStringLiteral("IN_SZAMLATETEL_ID"), QStringLiteral("IN_DELETE")},
        {t.FieldByName(QStringLiteral("SZAMLATETEL_ID")).Value(), Variant(ADelete ? 1 : 0)}, FDm->tr_SZAMLA(),
        zef::TzefTransactionEnd::deNone);
    // The procedure changed the tables behind the data sets, so the lines and the invoice are read
    // again before the new line can be found.
    t.Refresh();
    h.RefreshRecord();
    // After a deletion, or when no new line is returned or found, there is nothing to open, and
    // the invoice just goes back into edit.
    if (ADelete || uj.IsNull() || uj.AsInteger() == 0 || !t.Locate(QStringLiteral("SZAMLATETEL_ID"), uj)) {
      EditSzamla();
      return;
    }
    OpenTetel(false);
    return;
  }
  if (ADelete) {
    if (!FDm->Dialogs.Confirm(QStringLiteral("Valóban törli a tételt?")))
      return;
    // The header is read again after the deletion, because it may hold values worked out from the
    // lines, and only then put back into edit.
    t.Delete();
    h.RefreshRecord();
    EditSzamla();
    return;
  }
  OpenTetel(false);
}

bool Tfrm_SZAMLAMOD::oe_OK()
{
  const bool closed = Lezaras();
  if (closed) {
    // Without this mark, CloseQuery would see result 1 and try to close the invoice a second time.
    FNoCheckClose = true;
    done(1);
  }
  return closed;
}

// Closes the invoice and returns whether it worked. The order is: require lines, post the draft,
// warn about a repeated incoming number, ask the user, commit, close. Errors are shown by
// ItemAction and leave the result false, so the dialog stays open. Used by the button through
// oe_OK and by F10 through CloseQuery.
bool Tfrm_SZAMLAMOD::Lezaras()
{
  if (!FDm || Closed() || DBProperties()->DialogMode() != zef::TzefuiDialogMode::dmEdit)
    return false;
  bool closed = false;
  ItemAction([&] {
    zef::TzefDataSet &t = *FDm->uds_TETELEK();
    if (!t.Active() || t.IsEmpty())
      ZEF_RAISE(EORVENAException, QStringLiteral("A bizonylat nem zárható le, mert nincsenek tételei!"));
    FDm->PostSzamla(false, true);
    CheckBejovoSzamlaszam();
    if (!FDm->Dialogs.Confirm(FDm->GetCloseQuestion())) {
      // The invoice was posted before the question, so a No has to bring it back into edit for the
      // user to go on.
      EditSzamla();
      return;
    }
    // Closing commits on purpose: the database numbers the invoice in its own transaction.
    FDm->DeferCommit = false;
    try {
      FDm->PostSzamla(true, true);
      // From here on the draft is stored, even if the closing below fails. CloseQuery reads this
      // to word its question and to keep a new invoice from being removed.
      FKept = true;
      closed = FDm->SzamlaLezar();
    } catch (const zef::Exception &e) {
      // Commits are held back again on failure as well as after success, so whatever the user does
      // next can still be rolled back.
      FDm->DeferCommit = true;
      // The error text names the rule that was broken. When it is the one on the issue date, the
      // cursor goes to that field before the message is shown.
      if (e.Message().contains(QStringLiteral("EXP_SZAMLAKELTE")) && de_SZKELTE->isVisible())
        de_SZKELTE->setFocus();
      throw;
    }
    FDm->DeferCommit = true;
    if (!closed)
      EditSzamla();
  });
  // The close announces the stock only; the invoice lists, here and on the other
  // workstations, learn of its number through this (the button and F10 both come here).
  if (closed && FDm->SendEvent)
    FDm->SendEvent(QStringLiteral("SZAMLAK"));
  return closed;
}

// Puts the invoice aside: in spite of the name this saves, and the dialog ends with result 3. An
// open invoice is posted and committed as a draft. A closed outgoing one has only its permitted
// fields saved, through a stored procedure. If saving fails the dialog stays open.
void Tfrm_SZAMLAMOD::oe_CANCEL()
{
  if (!FDm)
    return;
  zef::TzefDataSet &h = *FDm->uds_Szamla();
  const bool ok = Guarded(*FDm, [&] {
    if (FDm->SzamlaClass != TSzamlaClass::scProforma && Closed() && IntOf(h, "IRANY") == -1 &&
        !IsTrue(h, "UTOLAGOSROGZITES") && !FDm->IsSecreter) {
      // A closed invoice keeps everything but the fields it may still change.
      const QStringList names{QStringLiteral("IN_SZAMLA_ID"),  QStringLiteral("IN_MEGJEGYZES"),
                              QStringLiteral("IN_SZ_ELTEROAFATELJIDO"), QStringLiteral("IN_FOOTER"),
                              QStringLiteral("IN_KAMATMOD_ID"), QStringLiteral("IN_KAMATSZAZ"),
                              QStringLiteral("IN_UGYLET_ID")};
      QList<Variant> values;
      // Collected before Cancel, which throws away what was typed into the row. The order must
      // match the parameter names above, because names and values are paired by position.
      for (const char *f : {"SZAMLA_ID", "MEGJEGYZES", "SZ_ELTEROAFATELJIDO", "FOOTER", "KAMATMOD_ID", "KAMATSZAZ",
                            "UGYLET_ID"})
        values << h.FieldByName(QString::fromLatin1(f)).Value();
      if (h.IsEditing())
        h.Cancel();
      FDm->Controller()->ExecProc(QStringLiteral("SP_SZAMLA_CLOSEDUPDATE"), {}, names, values, FDm->tr_SZAMLA(),
                                  zef::TzefTransactionEnd::deNone);
      FDm->Commit(true);
      h.RefreshRecord();
    } else {
      // Keeps the window from taking a second click or key while the draft is being saved. It is
      // enabled again on both ways out.
      setEnabled(false);
      try {
        CheckBejovoSzamlaszam();
        FDm->PostSzamla(false, true);
        FDm->Commit(true);
      } catch (...) {
        setEnabled(true);
        throw;
      }
      setEnabled(true);
    }
  });
  if (!ok)
    return;
  // Sent after the commit, so lists that reload on the event find the saved state.
  if (FDm->SendEvent)
    FDm->SendEvent(QStringLiteral("SZAMLAK"));
  FNoCheckClose = true;
  done(3);
}

// Shows the invoice as a print preview. A closed one is printed as it stands. An open one is saved
// first and put back into edit afterwards, so it survives as a draft even if the user later leaves
// without saving.
void Tfrm_SZAMLAMOD::oe_PRINT()
{
  if (!FDm)
    return;
  Guarded(*FDm, [this] {
    const bool open = !Closed();
    if (open) {
      // The report reads the invoice as the database holds it: the draft is saved for it.
      FDm->PostSzamla(false, false);
      FDm->Commit(true);
      FKept = true;
    }
    FDm->PrintPreview(false, true);
    if (open)
      EditSzamla();
  });
}

bool Tfrm_SZAMLAMOD::CloseQuery()
{
  // The dialog asks its own questions and ends the invoice transaction itself.
  if (!zef::Tzefui_frm_BASEDIALOG::CloseQuery())
    return false;
  // The results in use are 1 for closing, 2 for an invoice deleted meanwhile and 3 for one put
  // aside. Any other way out, such as Esc or the window's close button, leads to the question
  // below.
  const int r = result();
  const bool noCheck = FNoCheckClose;
  // The mark is good for one closing attempt, so a later one is checked again.
  FNoCheckClose = false;
  if (!FDm || noCheck || r == 3 || DBProperties()->DialogMode() != zef::TzefuiDialogMode::dmEdit)
    return true;
  // OK from the keyboard (F10) is "Lezár": the dialog closes only with a closed invoice.
  if (r == 1)
    return Lezaras();
  QString question = QStringLiteral("Valóban kilép rögzítés nélkül?");
  if (FKept)
    question += QStringLiteral("\r\n\r\nA számla korábban mentett piszkozata megmarad, az azóta végzett "
                               "módosítások elvesznek.");
  if (!FDm->Dialogs.Confirm(question))
    return false;
  // A new invoice that was never saved is removed completely (true). With a saved draft, or an
  // invoice that existed before, the argument is false and only the changes since the last commit
  // are lost.
  FDm->RollbackSzamla(FStartedInsert && !FKept);
  return true;
}

// Prepares a dialog without showing it. Commits left over from before are settled first, so that a
// later rollback reaches back to the opening of the dialog and no further. ADm must outlive the
// dialog, which keeps a pointer to it.
std::unique_ptr<Tfrm_SZAMLAMOD> Tfrm_SZAMLAMOD::Create(QWidget *AParent, Tdm_SZAMLA &ADm, TSzamlaEditMode AMode)
{
  zef::TzefDataSet &h = *ADm.uds_Szamla();
  if (!h.Active())
    ADm.Open();
  zef::TzefDatabaseController *c = ADm.Controller();
  // Everything the dialog does from here on belongs to this transaction.
  if (!c->IsTransactionActive(ADm.tr_SZAMLA()))
    c->StartTransaction(ADm.tr_SZAMLA());
  else
    ADm.Commit(true);
  const bool insert = AMode == TSzamlaEditMode::Insert;
  // The module reaches the dialog through this global, which the base class takes up during
  // construction. Nothing that creates another data dialog may come between this line and
  // CreateDialog.
  zef::ZefuiNextDataModule = &ADm;
  std::unique_ptr<Tfrm_SZAMLAMOD> d = CreateDialog<Tfrm_SZAMLAMOD>(
      AParent, AMode == TSzamlaEditMode::View ? zef::TzefuiDialogMode::dmView : zef::TzefuiDialogMode::dmEdit);
  d->FStartedInsert = insert;
  if (insert)
    h.Append();
  // Before Edit, so that setting up an existing invoice finds the row at rest and the field rules
  // do not change stored values.
  d->Activate();
  // A closed invoice is edited too: its open fields are typed into the row, and only they
  // are saved.
  if (AMode != TSzamlaEditMode::View && !h.IsEditing() && !h.IsEmpty())
    h.Edit();
  return d;
}

// Runs the dialog to its end. True means the invoice was closed (1) or put aside (3); leaving
// without saving and an invoice deleted meanwhile give false, so the caller can tell whether there
// is something to reload.
bool Tfrm_SZAMLAMOD::Execute(QWidget *AParent, Tdm_SZAMLA &ADm, TSzamlaEditMode AMode)
{
  std::unique_ptr<Tfrm_SZAMLAMOD> d = Create(AParent, ADm, AMode);
  const int r = d->exec();
  return r == 1 || r == 3;
}

// Opens a closed invoice for wider changes. The right is checked before anything is switched on.
// IsSecreter then lifts the read-only state in the dialog, and the session variable lets the
// database accept the changes. The flag returns to its former value also when an exception passes.
bool Tfrm_SZAMLAMOD::ExecuteClosed(QWidget *AParent, Tdm_SZAMLA &ADm)
{
  TSzamlaJogok::Ellenoriz(ADm, TSzamlaJogok::ZartSzamlaModositas);
  const bool old = ADm.IsSecreter;
  ADm.IsSecreter = true;
  bool r = false;
  try {
    WithClosedUpdate(ADm, [&] { r = Execute(AParent, ADm, TSzamlaEditMode::Edit); });
  } catch (...) {
    ADm.IsSecreter = old;
    throw;
  }
  ADm.IsSecreter = old;
  return r;
}

// Prints an original copy of the current invoice after checking the right to do so. The title uses
// the invoice number, or the name when there is no number. No dialog is created, so the widget
// argument is not used.
void Tfrm_SZAMLAMOD::PrintOriginal(QWidget *, Tdm_SZAMLA &ADm)
{
  TSzamlaJogok::Ellenoriz(ADm, TSzamlaJogok::EredetiPeldanyNyomtatas);
  const zef::TzefDataSet &h = *ADm.uds_Szamla();
  QString szam = h.FieldByName(QStringLiteral("SZAMLASZAM")).AsString();
  if (szam.isEmpty())
    szam = h.FieldByName(QStringLiteral("NEV")).AsString();
  ADm.PrintSzamla(false, true, IntOf(h, "SZAMLA_ID"), true, true,
                  h.FieldByName(QStringLiteral("FORMATUMNEV")).AsString(), QStringLiteral("Számla: ") + szam, false,
                  nullptr);
}
