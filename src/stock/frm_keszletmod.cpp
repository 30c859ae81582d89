/*
 * Runs the dialog of one stock document: a header form, the grid of its lines with a detail panel
 * beside it, and a page for remark and footer, bound to the datasets of the Tdm_KESZLET that
 * DBProperties supplies. The constructor builds the controls for the module's document kind, and
 * the first showEvent opens the lines, locks what may not change and sets the number formats.
 * Inserting, editing and deleting a line each end in ApplyRules, which derives button states,
 * total and details again from the datasets. Felretesz and Lezaras set FNoCheckClose before done,
 * so CloseQuery asks and rolls back only when the user leaves without saving. Docked in a list,
 * the dialog is refreshed through DokkoltFrissites instead.
 */
#include "frm_keszletmod.h"

#include "dm_keszlet.h"
#include "keszletdialoghelpers.h"

#include "common/dokkoltnezet.h"

#include "common/firmconfig.h"
#include "invoicing/invoices/szamladialoghelpers.h"
#include "shell/dm_datacommon.h"
#include "shell/dm_main.h"

#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefbarcodereader.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefuidatasegment.h"

#include <QFormLayout>
#include <QFrame>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using keszletdialog::Guarded;
using keszletdialog::IntOf;
using keszletdialog::Items;
using szamladialog::Combo;
using szamladialog::Edit;
using szamladialog::Gomb;
using szamladialog::WithButtons;
using zef::Currency;
using zef::Variant;

QString Tfrm_KESZLETMOD::Caption(TSzallevClass AClass)
{
  switch (AClass) {
  case TSzallevClass::scArajanlat: return QStringLiteral("Árajánlat adatainak megadása");
  case TSzallevClass::scSzallitoiRendeles: return QStringLiteral("Szállítói rendelés adatainak megadása");
  case TSzallevClass::scVevoiRendeles: return QStringLiteral("Vevői rendelés adatinak megadása");
  case TSzallevClass::scSzallitolevel: return QStringLiteral("Szállítólevél adatainak megadása");
  case TSzallevClass::scBevetelezes: return QStringLiteral("Bevételezés adatainak megadása");
  case TSzallevClass::scRaktariAtadas: return QStringLiteral("Raktári átadás adatainak megadása");
  case TSzallevClass::scSelejtezes: return QStringLiteral("Selejtezés adatainak megadása");
  case TSzallevClass::scVisszaru: return QStringLiteral("Vevői visszáru adatainak megadása");
  case TSzallevClass::scEgyebTermekmozgasBe: return QStringLiteral("Egyéb termékmozgás (bejövő) adatainak megadása");
  case TSzallevClass::scEgyebTermekmozgasKi: return QStringLiteral("Egyéb termékmozgás (kimenő) adatainak megadása");
  case TSzallevClass::scSVisszaru: return QStringLiteral("Szállítói visszáru adatainak megadása");
  }
  // The switch has no default, so a kind without a case of its own ends here with an empty title.
  return QString();
}

Tfrm_KESZLETMOD::Tfrm_KESZLETMOD(QWidget *AOwner) : Tfrm_EBASEDBPAGECONTROLDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_KESZLETMOD"));
  // The cast gives null when the data module is of another class. The window is still built then,
  // with empty lists and the texts of a warehouse transfer, which is why the methods below test
  // FDm before using it.
  FDm = qobject_cast<Tdm_KESZLET *>(DBProperties()->DataModule());
  const TSzallevClass kind = FDm ? FDm->Filter_SzallevClass() : TSzallevClass::scRaktariAtadas;
  setWindowTitle(Caption(kind));
  zef::TzefDataSource *src = FDm ? FDm->ds_SZALLITOLEVEL : nullptr;
  const TFirmConfig &ceg = TFirmConfig::Instance();
  const QStringList c{QStringLiteral("CEG_ID")};
  const QList<Variant> cv{Variant(ceg.CurrentFirmID)};

  pc_DBDIALOG->setTabText(0, QStringLiteral("Tételek"));
  auto *page = new QVBoxLayout(ts_DEFAULT);
  fl_FEJ = new QFormLayout;
  page->addLayout(fl_FEJ);
  de_SZ_KELTE = Edit(ts_DEFAULT, src, "SZ_KELTE", "de_SZ_KELTE");
  ed_SZALLITOSZAM = Edit(ts_DEFAULT, src, "SZALLITOSZAM", "ed_SZALLITOSZAM");
  ed_SZALLITOSZAM->setReadOnly(true);
  ed_SZALLITOSZAM->setFocusPolicy(Qt::NoFocus);
  QFont bold = ed_SZALLITOSZAM->font();
  bold.setBold(true);
  ed_SZALLITOSZAM->setFont(bold);
  TRegisterDBComboBox::TItems telephelyek, raktarak, megjegyzesek, footerek;
  if (FDm) {
    // A row with KOZPONT = 1 reads "Központi cím"; any other, a null KOZPONT included, shows its
    // name in brackets after "Telephely". This list is read once here and not again when another
    // document is shown.
    telephelyek = Items(*FDm,
                        QStringLiteral("select TELEPHELY_ID, iif(coalesce(KOZPONT, 0) = 1, 'Központi cím', 'Telephely (' "
                                       "|| MEGNEVEZES || ')') from TELEPHELYEK where CEG_ID = :CEG_ID order by "
                                       "KOZPONT desc, MEGNEVEZES"),
                        c, cv);
    raktarak = RaktarLista();
    // BIZTIPUS is a bit mask and only the bit of value 2 counts: 3 passes because 3 and 2 share
    // it, while 1 and null (taken as 0) are left out. The footers below use the same test.
    megjegyzesek = Items(*FDm, QStringLiteral("select MEGJEGYZES_ID, MEGNEVEZES from MEGJEGYZESEK where CEG_ID = :CEG_ID "
                                              "and bin_and(coalesce(BIZTIPUS, 0), 2) <> 0 order by MEGNEVEZES"),
                         c, cv);
    footerek = Items(*FDm, QStringLiteral("select FOOTER_ID, MEGNEVEZES from FOOTEREK where CEG_ID = :CEG_ID and "
                                          "bin_and(coalesce(BIZTIPUS, 0), 2) <> 0 order by MEGNEVEZES"),
                     c, cv);
  }
  lcb_TELEPHELY = Combo(ts_DEFAULT, src, "TELEPHELY_ID", "lcb_TELEPHELY", telephelyek, false);
  lcb_TELEPHELY->setFont(bold);
  // The site changes only at the head office of a firm with several sites.
  lcb_TELEPHELY->setReadOnly(!(ceg.CurrentTHKozpont && telephelyek.size() > 1));
  lcb_RAKTAR = Combo(ts_DEFAULT, src, "RAKTAR_ID", "lcb_RAKTAR", raktarak, true);
  lbl_RAKTAR = new QLabel(QStringLiteral("Kiadó raktár:"), ts_DEFAULT);
  fl_FEJ->addRow(QStringLiteral("Kelte:"), de_SZ_KELTE);
  fl_FEJ->addRow(QStringLiteral("Bizonylatszám:"), ed_SZALLITOSZAM);
  fl_FEJ->addRow(QStringLiteral("Telephely:"), lcb_TELEPHELY);
  fl_FEJ->addRow(lbl_RAKTAR, lcb_RAKTAR);
  // The warehouse row is built for each kind and only hidden outside transfers, so later code can
  // use lcb_RAKTAR without asking for the kind.
  const bool atadas = kind == TSzallevClass::scRaktariAtadas;
  lbl_RAKTAR->setVisible(atadas);
  lcb_RAKTAR->setVisible(atadas);

  // The lines.
  tv_TETELEK = new zef::TzefGrid(ts_DEFAULT);
  tv_TETELEK->setObjectName(QStringLiteral("tv_TETELEK"));
  tv_TETELEK->KeyFieldNames = QStringLiteral("SZALLITOTETEL_ID");
  if (FDm) {
    tv_TETELEK->DatabaseController = FDm->Controller();
    tv_TETELEK->SetDataSet(FDm->uds_TETELEK());
  }
  // Decides which price the grid shows: kinds that need a partner show SZLA_AR, the others ELSZAR
  // and the warehouse as well. The unused columns are still added, only invisible, so
  // UpdateSummaryFormat can set their format in either case.
  const bool partneres = FDm && FDm->Kind().PartnerRequired;
  for (const auto &[f, cap, lathato] : std::initializer_list<std::tuple<const char *, const char *, bool>>{
           {"CIKKSZAM", "Cikkszám", true},
           {"MEGNEVEZES", "Megnevezés", true},
           {"SZLA_AR", "Kedv. ár", partneres},
           {"ELSZAR", "Elsz. ár", !partneres},
           {"MENNYISEG", partneres ? "Menny." : "Mennyiség", true},
           {"MEEGYS_ROVID", "Me.", true},
           {"BRUTTO", "Bruttó", true},
           {"RAKTARNEV", "Raktár", !partneres},
           {"GYKOD_MUNKASZAM_GYUJTOKOD", "Munkaszám", true},
           {"GYKOD_KOLTSEGHELY_GYUJTOKOD", "Költséghely", true},
           {"GYKOD_KOLTSEGVISELO_GYUJTOKOD", "Költségviselő", true}}) {
    zef::TzefGridColumn &col = tv_TETELEK->AddColumn(QString::fromLatin1(f), QString::fromUtf8(cap));
    col.Visible = lathato;
  }
  tv_TETELEK->ColumnsChanged();
  // The current line in detail beside the grid, hidden until the user drags it open.
  auto *split = new QSplitter(Qt::Horizontal, ts_DEFAULT);
  split->setObjectName(QStringLiteral("spl_TETELEK"));
  split->addWidget(tv_TETELEK);
  pnl_RESZLETEK = new QFrame(split);
  pnl_RESZLETEK->setObjectName(QStringLiteral("pnl_RESZLETEK"));
  pnl_RESZLETEK->setFrameShape(QFrame::StyledPanel);
  auto *rv = new QVBoxLayout(pnl_RESZLETEK);
  auto *cim = new QLabel(QStringLiteral("  Részletes tétel adatok"), pnl_RESZLETEK);
  cim->setFont(bold);
  rv->addWidget(cim);
  auto *rf = new QFormLayout;
  // Only the field names and captions matter here; the texts are filled in later by
  // RefreshReszletek. That method pairs labels and values by position, so FReszletek must keep the
  // order in which Reszletek returns its rows.
  for (const TReszlet &r : Reszletek()) {
    auto *felirat = new QLabel(r.Felirat + u':', pnl_RESZLETEK);
    auto *ertek = new QLabel(pnl_RESZLETEK);
    ertek->setObjectName(QStringLiteral("lbl_RESZLET_") + r.Mezo);
    ertek->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (r.Mezo == QStringLiteral("BRUTTO"))
      ertek->setFont(bold);
    rf->addRow(felirat, ertek);
    FReszletek.push_back({felirat, ertek});
  }
  rv->addLayout(rf);
  rv->addStretch();
  split->addWidget(pnl_RESZLETEK);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  pnl_RESZLETEK->hide();
  SetEdiReszlet(false);
  page->addWidget(split, 1);
  // Keeps the detail panel on the line the user stands on; changes that leave the current row
  // alone reach the panel through ApplyRules or UpdateSummaryFormat.
  if (QItemSelectionModel *sel = tv_TETELEK->View()->selectionModel())
    connect(sel, &QItemSelectionModel::currentRowChanged, this, [this] { RefreshReszletek(); });
  auto *gombok = new QHBoxLayout;
  btn_TETELUJ = new QPushButton(QStringLiteral("Új tétel"), ts_DEFAULT);
  btn_TETELUJ->setObjectName(QStringLiteral("btn_TETELUJ"));
  btn_TETELMOD = new QPushButton(QStringLiteral("Tétel módosítás"), ts_DEFAULT);
  btn_TETELMOD->setObjectName(QStringLiteral("btn_TETELMOD"));
  btn_TETELTOROL = new QPushButton(QStringLiteral("Tétel törlése"), ts_DEFAULT);
  btn_TETELTOROL->setObjectName(QStringLiteral("btn_TETELTOROL"));
  lbl_OSSZESEN = new QLabel(ts_DEFAULT);
  lbl_OSSZESEN->setObjectName(QStringLiteral("lbl_OSSZESEN"));
  gombok->addWidget(btn_TETELUJ);
  gombok->addWidget(btn_TETELMOD);
  gombok->addWidget(btn_TETELTOROL);
  gombok->addStretch(1);
  gombok->addWidget(lbl_OSSZESEN);
  page->addLayout(gombok);
  connect(btn_TETELUJ, &QPushButton::clicked, this, [this] { TetelInsert(); });
  connect(btn_TETELMOD, &QPushButton::clicked, this, [this] { TetelEdit(); });
  connect(btn_TETELTOROL, &QPushButton::clicked, this, [this] { TetelDelete(); });
  connect(tv_TETELEK->View(), &QAbstractItemView::doubleClicked, this, [this] { TetelEdit(); });
  tv_TETELEK->View()->installEventFilter(this);

  // Remark and footer.
  ts_MEGJEGYZES = new QWidget(pc_DBDIALOG);
  ts_MEGJEGYZES->setObjectName(QStringLiteral("ts_MEGJEGYZES"));
  pc_DBDIALOG->addTab(ts_MEGJEGYZES, QStringLiteral("Megjegyzés"));
  auto *mf = new QFormLayout(ts_MEGJEGYZES);
  lcb_MEGJEGYZES = Combo(ts_MEGJEGYZES, src, "MEGJEGYZES_ID", "lcb_MEGJEGYZES", megjegyzesek, true);
  lcb_FOOTER = Combo(ts_MEGJEGYZES, src, "FOOTER_ID", "lcb_FOOTER", footerek, true);
  m_MEGJEGYZES = new TRegisterDBMemo(ts_MEGJEGYZES);
  m_MEGJEGYZES->setObjectName(QStringLiteral("m_MEGJEGYZES"));
  m_MEGJEGYZES->Bind(src, QStringLiteral("MEGJEGYZES"));
  m_FOOTER = new TRegisterDBMemo(ts_MEGJEGYZES);
  m_FOOTER->setObjectName(QStringLiteral("m_FOOTER"));
  m_FOOTER->Bind(src, QStringLiteral("FOOTER"));
  btn_MEGJEGYZESTOROL = Gomb(ts_MEGJEGYZES, "btn_MEGJEGYZESTOROL", QStringLiteral("Töröl"), QStringLiteral("Töröl"));
  btn_FOOTERTOROL = Gomb(ts_MEGJEGYZES, "btn_FOOTERTOROL", QStringLiteral("Töröl"), QStringLiteral("Töröl"));
  // "Töröl" clears the text and keeps the document's own texts from then on.
  for (const auto &[gomb, mezo] : {std::pair{btn_MEGJEGYZESTOROL, "MEGJEGYZES"}, std::pair{btn_FOOTERTOROL, "FOOTER"}})
    connect(gomb, &QToolButton::clicked, this, [this, f = QString::fromLatin1(mezo)] {
      // The buttons stay clickable on a read-only document, so the refusal has to happen here,
      // before the header is touched.
      if (!FDm || !Editing())
        return;
      zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
      h.FieldByName(f).SetAsString(QString());
      h.FieldByName(QStringLiteral("EGYEDI_CANDF")).SetAsInteger(1);
    });
  mf->addRow(QStringLiteral("Megjegyzés választása:"), WithButtons(lcb_MEGJEGYZES, {btn_MEGJEGYZESTOROL}));
  mf->addRow(m_MEGJEGYZES);
  mf->addRow(QStringLiteral("Lábléc választása:"), WithButtons(lcb_FOOTER, {btn_FOOTERTOROL}));
  mf->addRow(m_FOOTER);

  // "Félretesz", "Lezár", "Bizonylat előnézet".
  btn_OK->disconnect();
  // Like OK above, the button loses its earlier connections, so a click runs only the handler
  // connected below and not a previous one besides.
  btn_CANCEL->disconnect();
  btn_OK->setText(QStringLiteral("Félretesz"));
  btn_CANCEL->setText(QStringLiteral("Mégsem"));
  btn_LEZAR = new QPushButton(QStringLiteral("Lezár"), pnl_ButtonBase);
  btn_LEZAR->setObjectName(QStringLiteral("btn_LEZAR"));
  btn_PRINT = new QPushButton(QStringLiteral("Bizonylat előnézet"), pnl_ButtonBase);
  btn_PRINT->setObjectName(QStringLiteral("btn_PRINT"));
  if (auto *l = pnl_ButtonBase->layout()) {
    l->addWidget(btn_LEZAR);
    l->addWidget(btn_PRINT);
  }
  connect(btn_OK, &QPushButton::clicked, this, [this] { Felretesz(); });
  connect(btn_LEZAR, &QPushButton::clicked, this, [this] { Lezaras(); });
  connect(btn_PRINT, &QPushButton::clicked, this, [this] { Elonezet(); });
  connect(btn_CANCEL, &QPushButton::clicked, this, [this] { reject(); });
  // On a closed document Felretesz stores no header, it only commits changed lines and leaves, so
  // its button reads as a plain close.
  if (Closed()) {
    btn_LEZAR->setEnabled(false);
    btn_OK->setText(QStringLiteral("Bezár"));
  }
  // A scanner's code ("!" before and after it) adds the product's line.
  bc_VONALKOD = zef::TzefWedgeBarCodeReader::CreateScanner(this, [this](const QString &ACode) { Vonalkod(ACode); });
  bc_VONALKOD->SetActive(true);
  resize(920, 720);
  FActiveControl_Insert = de_SZ_KELTE;
}

// The docked view was given the header dataset, the tab control and a callback into this dialog,
// so it goes first, while all of them still exist.
Tfrm_KESZLETMOD::~Tfrm_KESZLETMOD() { FDokkolt.reset(); }

// Fills the warehouse combo, both at construction and each time a docked dialog moves to another
// document, because the result depends on the header row.
std::vector<std::pair<Variant, QString>> Tfrm_KESZLETMOD::RaktarLista() const
{
  if (!FDm)
    return {};
  // The warehouses of one site: the current one, or the document's at the head office.
  const TFirmConfig &ceg = TFirmConfig::Instance();
  const zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
  // A header being inserted counts as a row even if the dataset is otherwise empty; without a row
  // there is no site or warehouse to read from it.
  const bool sor = h.Active() && (h.IsEditing() || !h.IsEmpty());
  // Example: with current site 1 and a document of site 5, the head office gets the warehouses of
  // site 5, any other office those of site 1. A document without a site falls back to the current
  // one.
  const Variant site = ceg.CurrentTHKozpont && sor && !h.FieldByName(QStringLiteral("TELEPHELY_ID")).IsNull()
                           ? h.FieldByName(QStringLiteral("TELEPHELY_ID")).Value()
                           : Variant(ceg.CurrentTelephelyID);
  // The document's own warehouse is listed even if it is marked deleted or belongs to another
  // site, so that the combo can still show the stored value. With a null RAKTAR_ID those
  // comparisons match nothing and only the site's live warehouses remain.
  return Items(*FDm,
               QStringLiteral("select RAKTAR_ID, MEGNEVEZES from RAKTARAK where CEG_ID = :CEG_ID and "
                              "(TELEPHELY_ID = :TELEPHELY_ID or RAKTAR_ID = :RAKTAR_ID) and (TOROLT = 0 or "
                              "RAKTAR_ID = :RAKTAR_ID) order by MEGNEVEZES"),
               {QStringLiteral("CEG_ID"), QStringLiteral("TELEPHELY_ID"), QStringLiteral("RAKTAR_ID")},
               {Variant(ceg.CurrentFirmID), site,
                sor ? h.FieldByName(QStringLiteral("RAKTAR_ID")).Value() : Variant::Null()});
}

// Does nothing in edit mode or when already docked, so repeated calls create one view only.
void Tfrm_KESZLETMOD::Dokkol()
{
  if (!FDm || FDokkolt || DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmEdit)
    return;
  // The constructor switched the scanner on; a docked dialog cannot take new lines, so it should
  // not listen for codes either.
  bc_VONALKOD->SetActive(false);
  FDokkolt = std::make_unique<TDokkoltNezet>(*FDm->uds_SzallitoLevel(), pc_DBDIALOG, [this] { DokkoltFrissites(); });
}

void Tfrm_KESZLETMOD::DokkoltFrissites()
{
  if (!FDm)
    return;
  // What one document brings along, read for the row now shown; nothing is written.
  if (!FDm->uds_TETELEK()->Active())
    FDm->uds_TETELEK()->Open();
  DokumentumListak();
  ApplyRules();
  // Comes last because the row now shown may be in another currency: ApplyRules has just written
  // the total and the details in the previous formats, and this call writes them again in the
  // right ones.
  UpdateSummaryFormat();
}

// Of the combo lists only the warehouses depend on the document; the sites, remarks and footers
// belong to the firm and stay as the constructor loaded them.
void Tfrm_KESZLETMOD::DokumentumListak() { lcb_RAKTAR->SetItems(RaktarLista(), true); }

// Returns the same rows in the same order whether or not there is a line to read: without an open,
// non-empty line set, or for a missing or null field, the text is simply empty. The constructor
// builds its labels from this list, and SetEdiReszlet relies on the EDI price being the last
// entry, so new rows belong before it.
std::vector<Tfrm_KESZLETMOD::TReszlet> Tfrm_KESZLETMOD::Reszletek(const zef::TzefDataSet *ATetelek,
                                                                  const QString &AOsszegFormatum)
{
  const bool van = ATetelek && ATetelek->Active() && !ATetelek->IsEmpty();
  enum class TFajta { Szoveg, Osszeg, Szazalek, Mennyiseg };
  auto szoveg = [&](const char *AMezo, TFajta AFajta) -> QString {
    const zef::TzefField *f = van ? ATetelek->FindField(QString::fromLatin1(AMezo)) : nullptr;
    if (!f || f->IsNull())
      return QString();
    // Amounts use the pattern handed in by the caller because it depends on the document's
    // currency, while quantities use one pattern for every document.
    switch (AFajta) {
    case TFajta::Szoveg: return f->AsString();
    case TFajta::Osszeg: return zef::FormatFloatPattern(AOsszegFormatum, f->AsCurrency());
    case TFajta::Mennyiseg: return zef::FormatFloatPattern(keszletdialog::MennyisegFormatum, f->AsCurrency());
    case TFajta::Szazalek: return f->AsCurrency().ToString(2, QChar(u','), QChar(0x00A0)) + u'%';
    }
    return QString();
  };
  std::vector<TReszlet> r;
  for (const auto &[mezo, felirat, fajta] : std::initializer_list<std::tuple<const char *, const char *, TFajta>>{
           {"FOGYAR", "Egységár", TFajta::Osszeg},
           {"KEDVEZMENY_FULL", "Kedvezmény", TFajta::Szazalek},
           {"SZLA_AR", "Kedv. ár", TFajta::Osszeg},
           {"MENNYISEG", "Mennyiség", TFajta::Mennyiseg},
           {"MEEGYS_ROVID", "Me.", TFajta::Szoveg},
           {"NETTO", "Nettó", TFajta::Osszeg},
           {"AFAKULCSOK", "ÁFA kulcs", TFajta::Szoveg},
           {"AFA", "ÁFA", TFajta::Osszeg},
           {"BRUTTO", "Bruttó", TFajta::Osszeg},
           {"RAKTARNEV", "Raktár", TFajta::Szoveg},
           {"EDI_SZLA_AR", "EDI ár", TFajta::Osszeg}})
    r.push_back({QString::fromLatin1(mezo), QString::fromUtf8(felirat), szoveg(mezo, fajta)});
  return r;
}

std::vector<Tfrm_KESZLETMOD::TReszlet> Tfrm_KESZLETMOD::Reszletek() const
{
  return Reszletek(FDm ? FDm->uds_TETELEK() : nullptr, FOsszegFormatum);
}

void Tfrm_KESZLETMOD::RefreshReszletek()
{
  const std::vector<TReszlet> r = Reszletek();
  for (size_t i = 0; i < r.size() && i < FReszletek.size(); ++i)
    FReszletek[i].second->setText(r[i].Szoveg);
}

// Shows or hides the caption and value of the last detail row, which is the EDI price; it starts
// hidden.
void Tfrm_KESZLETMOD::SetEdiReszlet(bool AVisible)
{
  if (FReszletek.empty())
    return;
  FReszletek.back().first->setVisible(AVisible);
  FReszletek.back().second->setVisible(AVisible);
}

bool Tfrm_KESZLETMOD::EdiReszletLathato() const
{
  // Asks isHidden and not isVisible, because isVisible is also false while the surrounding panel
  // is hidden, and the panel starts out that way.
  return !FReszletek.empty() && !FReszletek.back().second->isHidden();
}

bool Tfrm_KESZLETMOD::Closed() const
{
  // Only a LEZARVA of 1 means closed. With no data module or an inactive header the answer is
  // false, so callers that need a document must check for one themselves.
  return FDm && FDm->uds_SzallitoLevel()->Active() && IntOf(*FDm->uds_SzallitoLevel(), "LEZARVA") == 1;
}

bool Tfrm_KESZLETMOD::Editing() const
{
  // The gate for changing the document: the dialog must be in edit mode and the document still
  // open. TetelEdit tests only the mode, since lines of a closed document may be opened too.
  return FDm && DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmEdit && !Closed();
}

QString Tfrm_KESZLETMOD::UpdateSummaryFormat()
{
  // Every amount of the window in the document currency's format, every quantity in the
  // quantity format; the total with the currency's code.
  QString dev;
  int penznem = 0;
  if (FDm && FDm->uds_SzallitoLevel()->Active()) {
    dev = FDm->uds_SzallitoLevel()->FieldByName(QStringLiteral("DEVIZANEM")).AsString();
    penznem = IntOf(*FDm->uds_SzallitoLevel(), "PENZNEM_ID");
  }
  // Both formats must be set before the calls at the end, as the total and the detail rows are
  // written with them. Without an active header the currency is 0 and the code empty.
  FOsszegFormatum = keszletdialog::OsszegFormatum(penznem);
  FOsszesenFormatum = keszletdialog::OsszegFormatum(penznem, true, dev);
  for (zef::TzefGridColumn &c : tv_TETELEK->Model()->Columns()) {
    if (c.FieldName == QLatin1String("MENNYISEG"))
      c.DisplayFormat = keszletdialog::MennyisegFormatum;
    else if (c.FieldName == QLatin1String("SZLA_AR") || c.FieldName == QLatin1String("ELSZAR") ||
             c.FieldName == QLatin1String("BRUTTO"))
      c.DisplayFormat = FOsszegFormatum;
  }
  // The formats were written straight into the columns, so the cells already on screen need a
  // repaint to take them on.
  tv_TETELEK->View()->viewport()->update();
  UpdateOsszesen();
  RefreshReszletek();
  return FOsszesenFormatum;
}

void Tfrm_KESZLETMOD::UpdateOsszesen()
{
  if (!FDm || !FDm->uds_TETELEK()->Active())
    return;
  // The gross total of the lines in the document's currency.
  Currency brutto;
  zef::TzefDataSet &t = *FDm->uds_TETELEK();
  // Rows are read by index without stepping the dataset, so the loop does not ask it to leave the
  // current line. Null and empty amounts are skipped: lines of 100, null and 250 add up to 350.
  for (int i = 0; i < t.RecordCount(); ++i) {
    const Variant v = t.ViewValue(i, t.FieldByName(QStringLiteral("BRUTTO")).Index());
    if (!v.IsNull() && !v.IsEmpty())
      brutto = brutto + v.AsCurrency();
  }
  lbl_OSSZESEN->setText(QStringLiteral("Bruttó összesen: ") + zef::FormatFloatPattern(FOsszesenFormatum, brutto));
}

void Tfrm_KESZLETMOD::showEvent(QShowEvent *AEvent)
{
  Tfrm_EBASEDBPAGECONTROLDIALOG::showEvent(AEvent);
  // The set-up below runs once per dialog; a window hidden and shown again must not store the
  // header or move the focus a second time.
  if (FShown)
    return;
  FShown = true;
  pc_DBDIALOG->setCurrentWidget(ts_DEFAULT);
  if (FDm && !FDm->uds_TETELEK()->Active())
    FDm->uds_TETELEK()->Open();
  else if (FDm && FDm->uds_SzallitoLevel()->State() == zef::TDataSetState::dsInsert) {
    // The line set follows a new header only once it is stored: until then it still
    // holds the lines of the document the list stood on, which a new one has none of.
    FDm->uds_TETELEK()->DisableMasterSource();
    FDm->uds_TETELEK()->EnableMasterSource();
  }
  if (Closed() || DBProperties()->DialogMode() != zef::TzefuiDialogMode::dmEdit) {
    // A closed document is read-only; its lines can still be opened.
    for (QWidget *w : {static_cast<QWidget *>(de_SZ_KELTE), static_cast<QWidget *>(lcb_TELEPHELY),
                       static_cast<QWidget *>(lcb_RAKTAR), static_cast<QWidget *>(m_MEGJEGYZES),
                       static_cast<QWidget *>(m_FOOTER), static_cast<QWidget *>(lcb_MEGJEGYZES),
                       static_cast<QWidget *>(lcb_FOOTER)})
      w->setEnabled(false);
  } else if (FDm && FDm->Keszletkezeles() && FDm->uds_SzallitoLevel()->Active() &&
             FDm->uds_SzallitoLevel()->State() != zef::TDataSetState::dsInsert) {
    // A new document has no lines to flag yet and may not have its partner: it is stored
    // by the user's first save, not by opening the dialog.
    Guarded(*FDm, [this] { FDm->PostSzallitolevel(false); });
  }
  // The lines have to be open by now: ApplyRules takes an inactive line set for an empty one and
  // would leave the warehouse and the site changeable in a document that has lines.
  ApplyRules();
  UpdateSummaryFormat();
  const bool uj = FDm && FDm->uds_SzallitoLevel()->State() == zef::TDataSetState::dsInsert;
  // A new document starts at its date; an existing one at FActiveControl_Edit if that is set,
  // otherwise in the grid.
  QWidget *focus = uj ? FActiveControl_Insert : (FActiveControl_Edit ? FActiveControl_Edit : tv_TETELEK->View());
  if (focus)
    focus->setFocus();
}

// Derives every state from the datasets and the dialog mode and remembers nothing, so it can be
// called at any time and has to be called after a change to the lines.
void Tfrm_KESZLETMOD::ApplyRules()
{
  const bool vanTetel = FDm && FDm->uds_TETELEK()->Active() && !FDm->uds_TETELEK()->IsEmpty();
  const bool szerk = Editing();
  // While there are lines the issuing warehouse and the site stay as they are.
  lcb_RAKTAR->setReadOnly(vanTetel || !szerk);
  const TFirmConfig &ceg = TFirmConfig::Instance();
  lcb_TELEPHELY->setReadOnly(vanTetel || !szerk || !ceg.CurrentTHKozpont);
  btn_TETELUJ->setEnabled(szerk && TetelFelveheto());
  btn_TETELTOROL->setEnabled(szerk && vanTetel);
  // Wider than the other buttons on purpose of TetelEdit: a closed document's lines can be opened
  // in edit mode, while adding, deleting and closing need an open document.
  btn_TETELMOD->setEnabled(vanTetel && DBProperties()->DialogMode() == zef::TzefuiDialogMode::dmEdit);
  btn_LEZAR->setEnabled(szerk);
  UpdateOsszesen();
  RefreshReszletek();
}

// The rule comes from whoever set the function in the data module; with no module or no function
// there is no restriction.
bool Tfrm_KESZLETMOD::TetelFelveheto() const { return !FDm || !FDm->TetelFelveheto || FDm->TetelFelveheto(); }

// Finds the segment of the lines by its name and gives null if it is absent. It also covers a
// missing data module, so callers that test the result need not test FDm.
zef::TzefuiDataSegment *Tfrm_KESZLETMOD::TetelSegment() const
{
  if (!FDm || !FDm->DataSegments)
    return nullptr;
  for (int i = 0; i < FDm->DataSegments->Count(); ++i)
    if (FDm->DataSegments->GetItem(i)->Name == QStringLiteral("SZALLITOTETELEK"))
      return FDm->DataSegments->GetItem(i);
  return nullptr;
}

bool Tfrm_KESZLETMOD::TetelInsert()
{
  zef::TzefuiDataSegment *seg = TetelSegment();
  // Checked here as well as through the button state, because Vonalkod calls this method without
  // going through the button.
  if (!seg || !Editing() || !TetelFelveheto())
    return false;
  bool ok = false;
  Guarded(*FDm, [&] { ok = seg->Insert(true); });
  // The document stays in edit for the rest of the dialog.
  if (!FDm->uds_SzallitoLevel()->IsEditing())
    FDm->uds_SzallitoLevel()->Edit();
  ApplyRules();
  return ok;
}

bool Tfrm_KESZLETMOD::TetelEdit()
{
  zef::TzefuiDataSegment *seg = TetelSegment();
  if (!seg || FDm->uds_TETELEK()->IsEmpty() || DBProperties()->DialogMode() != zef::TzefuiDialogMode::dmEdit)
    return false;
  bool ok = false;
  // The result is set inside the guarded call, so it stays false if that call is cut short.
  Guarded(*FDm, [&] { ok = seg->Edit(true); });
  // Puts the header back into edit for the rest of the dialog, but not for a closed document,
  // which must stay as it is.
  if (!Closed() && !FDm->uds_SzallitoLevel()->IsEditing())
    FDm->uds_SzallitoLevel()->Edit();
  ApplyRules();
  return ok;
}

bool Tfrm_KESZLETMOD::TetelDelete()
{
  if (!FDm || !Editing() || FDm->uds_TETELEK()->IsEmpty())
    return false;
  zef::TzefDataSet &t = *FDm->uds_TETELEK();
  // Without a Confirm function nothing is deleted; a line never goes unasked.
  if (!FDm->Dialogs.Confirm || !FDm->Dialogs.Confirm(QStringLiteral("Valóban törli a tételt?")))
    return false;
  // The header is stored after the line is gone and within the same guarded step, so an exception
  // in the deletion also skips the storing.
  const bool ok = Guarded(*FDm, [&] {
    t.Delete();
    FDm->PostSzallitolevel(true);
  });
  ApplyRules();
  return ok;
}

void Tfrm_KESZLETMOD::Vonalkod(const QString &ACode)
{
  if (!FDm || !Editing() || !dm_DataCommon)
    return;
  const Variant termek = dm_DataCommon->GetTermekIDFromVonalKod(ACode.trimmed());
  // A code that belongs to no product is ignored without a message.
  if (termek.IsNull() || termek.IsEmpty())
    return;
  // TetelInsert has no parameter for a product, so it is handed over in the data module and must
  // be set before the call.
  FDm->AutoTermekID = termek;
  TetelInsert();
}

// Saves and closes the dialog while the document remains in its present state, open or closed. If
// the guarded step fails the dialog stays on screen.
bool Tfrm_KESZLETMOD::Felretesz()
{
  if (!FDm)
    return false;
  zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
  const bool ok = Guarded(*FDm, [&] {
    if (Closed()) {
      // A closed document's changed lines (their collection codes) are counted as an update.
      if (FDm->Modified) {
        // The context value is set in the document's own transaction, which deNone leaves running,
        // so it has to come before the commit below.
        FDm->Modified = false;
        FDm->Controller()->ExecProc(QStringLiteral("SP_SET_USERSESSIONCONTEXT"), {},
                                    {QStringLiteral("IN_CONTEXTNAME"), QStringLiteral("IN_VALUE")},
                                    {Variant(QStringLiteral("MODIFYUPDATECOUNT")), Variant(QStringLiteral("1"))},
                                    FDm->tr_SZALLITOLEVEL(), zef::TzefTransactionEnd::deNone);
      }
      // Nothing in the header of a closed document may change, so a pending edit is dropped, not
      // stored; only what the lines already wrote is committed.
      if (h.IsEditing())
        h.Cancel();
      if (FDm->Controller()->IsTransactionActive(FDm->tr_SZALLITOLEVEL()))
        FDm->Controller()->CommitTransaction(FDm->tr_SZALLITOLEVEL(), false);
      // Leaves only the lambda: the method goes on and closes the dialog as it does for an open
      // document.
      return;
    }
    FDm->PostSzallitolevel(true);
    // A header still in edit after it was stored is taken out of edit, so that the dialog does not
    // leave the row in that state.
    if (h.IsEditing())
      h.Cancel();
  });
  if (!ok)
    return false;
  FNoCheckClose = true;
  done(1);
  return true;
}

// Closes the document for good after storing it: it needs at least one line and the user's
// consent, and the dialog ends only if SzallitoLezar reports success.
bool Tfrm_KESZLETMOD::Lezaras()
{
  if (!FDm || !Editing())
    return false;
  zef::TzefDataSet &t = *FDm->uds_TETELEK();
  if (!t.Active() || t.IsEmpty()) {
    FDm->Dialogs.Message(QStringLiteral("A bizonylat nem zárható le, mert nincsenek tételei!"));
    return false;
  }
  if (!FDm->Dialogs.Confirm(QStringLiteral("Valóban lezárja?")))
    return false;
  bool closed = false;
  Guarded(*FDm, [&] {
    FDm->PostSzallitolevel(true);
    // SzallitoLezar sets this when it has already told the user why it refused; the general "busy"
    // message is for a refusal without one, so the user does not get two.
    bool shown = false;
    closed = FDm->SzallitoLezar(shown);
    if (!closed && !shown)
      FDm->Dialogs.Message(
          QStringLiteral("A bizonylatot nem lehet lezárni, mert a rendszer foglalt! Kérem próbálja meg újra!"));
  });
  if (!closed) {
    // The dialog goes on after a failed closing, and the storing before it may have ended the
    // header's edit, so it is reopened unless the document now reads as closed.
    if (!FDm->uds_SzallitoLevel()->IsEditing() && !Closed())
      FDm->uds_SzallitoLevel()->Edit();
    return false;
  }
  FNoCheckClose = true;
  done(1);
  return true;
}

void Tfrm_KESZLETMOD::Elonezet()
{
  if (!FDm)
    return;
  Guarded(*FDm, [this] {
    // An open document is stored first, so that the print can include what was just typed; a
    // closed or docked one is printed without being written.
    if (Editing())
      FDm->PostSzallitolevel(true);
    FDm->Print(true);
  });
}

void Tfrm_KESZLETMOD::ChildKeyDown(int AKey, Qt::KeyboardModifiers AShift, bool &AHandled)
{
  // Taken before the base class sees the key, and marked as handled even if Lezaras then refuses,
  // as it does for a read-only document. An F10 that was already handled goes on to the base
  // class.
  if (AKey == Qt::Key_F10 && !AHandled) {
    // F10 closes the document anywhere in the dialog.
    AHandled = true;
    Lezaras();
    return;
  }
  Tfrm_EBASEDBPAGECONTROLDIALOG::ChildKeyDown(AKey, AShift, AHandled);
}

bool Tfrm_KESZLETMOD::CloseQuery()
{
  // The dialog asks its own questions and ends the document transaction itself.
  if (!zef::Tzefui_frm_BASEDIALOG::CloseQuery())
    return false;
  // Read and cleared at once, so the permission to leave without a question holds for a single
  // closing.
  const bool noCheck = FNoCheckClose;
  FNoCheckClose = false;
  if (!FDm || noCheck || DBProperties()->DialogMode() != zef::TzefuiDialogMode::dmEdit)
    return true;
  zef::TzefDataSet &h = *FDm->uds_SzallitoLevel();
  // A closed document with unchanged lines has nothing to lose, so the user is not asked; if its
  // lines were changed, the question below applies to it too.
  if (Closed() && !FDm->Modified) {
    if (h.IsEditing())
      h.Cancel();
    return true;
  }
  if (!FDm->Dialogs.Confirm(QStringLiteral("Valóban kilép rögzítés nélkül?")))
    return false;
  // Pending edits are dropped from the line up to the header before the transaction is rolled
  // back, so no dataset is left in edit on rows that the rollback undoes.
  zef::TzefDataSet &t = *FDm->uds_TETELEK();
  if (t.IsEditing())
    t.Cancel();
  if (h.IsEditing())
    h.Cancel();
  if (FDm->Controller()->IsTransactionActive(FDm->tr_SZALLITOLEVEL()))
    FDm->Controller()->RollbackTransaction(FDm->tr_SZALLITOLEVEL(), false);
  // The rollback changes the database, not the rows already loaded, so the header is read again to
  // show the stored values.
  if (h.Active())
    h.Refresh();
  return true;
}
