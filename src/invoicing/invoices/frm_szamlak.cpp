/*
 * Runs the invoice list windows: outgoing, incoming and pro-forma lists are one window built by
 * Build from a kind. Build creates the list, the detail page, the settlement popup and the
 * commands; the data module exists only later, so Loaded connects it to the window's message hooks
 * and opens the detail data sets. Commands take a snapshot of the current row from CurrentSor and
 * ask TSzamlakAkciok whether they apply, both when actions are validated and again in several
 * handlers. Cell looks and totals read the data set through Value. Edits go through hooks in
 * TSzamlaEditors, after which the list is refreshed in place.
 */
#include "frm_szamlak.h"

#include "dm_szamla.h"
#include "frm_kiegyenlitesmod.h"
#include "common/dokkoltnezet.h"
#include "frm_szamlamod.h"
#include "szamlalistaikonok.h"
#include "szamlatetelcalc.h"

#include "common/common_selector.h"
#include "common/firmconfig.h"
#include "common/partnerpdfcaption.h"
#include "registers/partners/numericsort.h"
#include "registers/registerui.h"
#include "registers/registerwindowsetup.h"
#include "shell/dm_main.h"
#include "shell/shellsql.h"
#include "zef/database/zefdbrefreshclient.h"
#include "zef/database/zefsqlgroupedstore.h"

#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefui_frm_basedbdialog.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"
#include "zef/common/exceptiontext.h"

#include <QAction>
#include <QFont>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

using zef::Currency;
using zef::Variant;

namespace {
// Held as UTF-8 bytes, so NotAvailable has to read it with fromUtf8; %1 takes the name of the
// function that cannot be reached.
const char *const kNemElerheto = "%1 ebben a telepítésben még nem érhető el!";

// Draws the settled percentage as a bar (red beyond 100 %) with the number over it.
class TKiegyenlitveDelegate : public QStyledItemDelegate
{
public:
  // APercent is called with the row's data index, not the row number on the screen, so sorting,
  // filtering and grouping do not mix up the bars.
  TKiegyenlitveDelegate(std::function<int(int)> APercent, QObject *AParent)
      : QStyledItemDelegate(AParent), FPercent(std::move(APercent))
  {
  }
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    // Group rows have no invoice behind them, so they keep the standard painting and FPercent is
    // not asked.
    const QVariant di = AIndex.data(zef::TzefGridModel::GroupRowRole);
    if (di.isValid() && di.toBool()) {
      QStyledItemDelegate::paint(APainter, AOption, AIndex);
      return;
    }
    const auto *model = qobject_cast<const zef::TzefGridModel *>(AIndex.model());
    const int pct = model ? FPercent(model->DataIndex(AIndex.row())) : 0;
    // Up to 100 the bar fills to the percentage; above it the red part is the excess.
    const int limit = pct <= 100 ? 100 : 200 - pct;
    // A small margin keeps the bars of neighbouring rows apart; the whole cell is still cleared
    // with the base colour below.
    const QRect r = AOption.rect.adjusted(1, 2, -1, -2);
    APainter->save();
    APainter->fillRect(AOption.rect, AOption.palette.base());
    // The product is formed before the integer division, so small percentages are not lost. With a
    // width of 200, 40 % gives full = green = 80 and no red. At 130 % limit is 70, so green is 140
    // and the red part takes the other 60. From 200 % on limit is zero or less and the whole bar
    // is red; a negative percentage draws no bar.
    const int full = pct <= 100 ? r.width() * qMax(pct, 0) / 100 : r.width();
    const int green = pct <= 100 ? full : r.width() * qMax(limit, 0) / 100;
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(170, 220, 170));
    g.setColorAt(1, QColor(90, 170, 90));
    APainter->fillRect(QRect(r.left(), r.top(), green, r.height()), g);
    if (full > green)
      APainter->fillRect(QRect(r.left() + green, r.top(), full - green, r.height()), QColor(220, 60, 60));
    APainter->setPen(AOption.palette.text().color());
    APainter->drawText(r, Qt::AlignCenter, QString::number(pct) + QStringLiteral(" %"));
    APainter->restore();
  }

private:
  std::function<int(int)> FPercent;
};

// Draws a cell's icons and then its text, both the row's (by its data index).
class TIkonDelegate : public QStyledItemDelegate
{
public:
  // Both callbacks get the row's data index. The icons and the text are fetched at each paint, so
  // a changed row needs no update of the delegate itself.
  TIkonDelegate(std::function<QList<QIcon>(int)> AIcons, std::function<QString(int)> AText, QObject *AParent)
      : QStyledItemDelegate(AParent), FIcons(std::move(AIcons)), FText(std::move(AText))
  {
  }
  void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
  {
    const auto *model = qobject_cast<const zef::TzefGridModel *>(AIndex.model());
    const QVariant group = AIndex.data(zef::TzefGridModel::GroupRowRole);
    // Without the grid's own model there is no data index to ask for, and a group row has no
    // icons; both are painted in the standard way.
    if (!model || (group.isValid() && group.toBool())) {
      QStyledItemDelegate::paint(APainter, AOption, AIndex);
      return;
    }
    const int di = model->DataIndex(AIndex.row());
    const QList<QIcon> icons = FIcons(di);
    QStyleOptionViewItem text = AOption;
    initStyleOption(&text, AIndex);
    // Replaces the text that initStyleOption took from the model, so the cell shows what the
    // callback says.
    text.text = FText(di);
    const int size = 16, gap = 2;
    // The text starts after the icons: with two icons the offset is 2 * (16 + 2) + 2 = 38 pixels,
    // and without icons 2 pixels. The loop below places the icons at offsets 2 and 20, so they end
    // before the text begins.
    text.rect.setLeft(AOption.rect.left() + int(icons.size()) * (size + gap) + gap);
    // The cell's background first, then the icons, then the text beside them.
    QStyleOptionViewItem back = AOption;
    initStyleOption(&back, AIndex);
    // The text is emptied so that the style draws only the cell's ground and selection; otherwise
    // the text would appear under the icons as well.
    back.text.clear();
    QStyle *style = back.widget ? back.widget->style() : nullptr;
    if (style)
      style->drawControl(QStyle::CE_ItemViewItem, &back, APainter, back.widget);
    int x = AOption.rect.left() + gap;
    const int y = AOption.rect.top() + (AOption.rect.height() - size) / 2;
    for (const QIcon &icon : icons) {
      icon.paint(APainter, QRect(x, y, size, size));
      x += size + gap;
    }
    // An empty text leaves the icons alone in the cell, which is how the e-mail column shows just
    // its envelope.
    if (!text.text.isEmpty() && style) {
      text.backgroundBrush = Qt::NoBrush;
      text.state &= ~QStyle::State_HasFocus;
      style->drawItemText(APainter, text.rect, int(Qt::AlignLeft | Qt::AlignVCenter), text.palette,
                          true, text.fontMetrics.elidedText(text.text, Qt::ElideRight, text.rect.width()),
                          (AOption.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
    }
  }

private:
  std::function<QList<QIcon>(int)> FIcons;
  std::function<QString(int)> FText;
};

// Shows a text the window derives from the row instead of the stored value.
int intOf(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() ? 0 : AValue.AsInteger(); }
// A null or empty value counts as false and any number other than zero as true.
bool boolOf(const Variant &AValue) { return intOf(AValue) != 0; }
// A null or empty amount becomes zero, so rows without an amount can take part in sums and
// percentages.
Currency curOf(const Variant &AValue)
{
  return AValue.IsNull() || AValue.IsEmpty() ? Currency() : AValue.AsCurrency();
}
} // namespace

// The public constructor makes the outgoing invoice list; the other kinds reach the constructor
// below from the derived classes.
Tfrm_SZAMLAK::Tfrm_SZAMLAK(QWidget *AOwner) : Tfrm_SZAMLAK(AOwner, TKind{false, TSzamlaClass::scSzamla}) {}

// Build runs while the base part is still being constructed, so a derived class can influence it
// only through AKind, not by overriding methods.
Tfrm_SZAMLAK::Tfrm_SZAMLAK(QWidget *AOwner, TKind AKind) : Tfrm_EBASEDBCLIENTMULTI(AOwner) { Build(AKind); }

Tfrm_SZAMLAK::~Tfrm_SZAMLAK()
{
  // No event reaches the list while its segments go.
  if (seg_SZAMLA)
    seg_SZAMLA->DBRefreshClient = nullptr;
  // The segment has only the raw pointer given to it in Build, so that pointer is cleared before
  // the client is freed. The client's refresh callback uses seg_SZAMLA, so the client goes first,
  // while the segment is still there.
  rc_SZAMLA.reset();
}

// Creates a command of the list and wraps its handler. A right code of zero or less adds no right
// of its own; otherwise the command needs the print or the execute right of that code. seg_SZAMLA
// must exist before the first call, which is why Build sets up the list ahead of the commands.
QAction *Tfrm_SZAMLAK::Action(const char *AName, const QString &ACaption, std::function<void()> AOnTrigger, int ARight,
                              bool APrintRight)
{
  QAction *a = AddRegisterAction(*this, seg_SZAMLA, AName, ACaption);
  if (ARight > 0)
    seg_SZAMLA->AddCustomRight(a, ARight, APrintRight ? zef::TzefuiRightMask::rmPrint : zef::TzefuiRightMask::rmExecute);
  // A zef::Exception from the handler ends as a message to the user and goes no further.
  // UpdateActions runs after success and failure alike, since a command that failed halfway may
  // have changed the row too.
  connect(a, &QAction::triggered, this, [this, h = std::move(AOnTrigger)] {
    try {
      h();
    } catch (const zef::Exception &e) {
      Message(TSzamlakAkciok::FormatExceptionMessage(zef::UserTextOf(e), false));
    }
    UpdateActions();
  });
  return a;
}

// Builds the window for one kind. The order matters: the kind and the rights come first, then the
// list segment, then the pages and segments beside it, then the commands, and last the cell looks,
// which look up columns of the finished grid. No data module is needed here; the callbacks fetch
// it when they run.
void Tfrm_SZAMLAK::Build(TKind AKind)
{
  FKind = AKind;
  // Both are replaceable members with the standard dialogs as default. The handlers and the data
  // module reach them through the window at call time, so a replacement set later takes effect
  // everywhere.
  Message = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkInformation); };
  Confirm = [](const QString &AText) { return zef::AskYesNo(AText); };
  const bool proforma = AKind.Class == TSzamlaClass::scProforma;
  // The kind of the data module this window makes when it is loaded; a picker's other
  // settings (unsettled only, a partner) stay as the caller set them.
  if (AKind.Bejovo || proforma) {
    SzamlaCreateParams.Bejovo = AKind.Bejovo;
    SzamlaCreateParams.SzamlaClass = AKind.Class;
  }
  setObjectName(AKind.Bejovo ? QStringLiteral("frm_BEJOVOSZAMLAK")
                : proforma   ? QStringLiteral("frm_PROFORMASZAMLAK")
                             : QStringLiteral("frm_SZAMLAK"));
  setWindowTitle(AKind.Bejovo ? QStringLiteral("Bejövő számlák")
                 : proforma   ? QStringLiteral("Proforma számlák")
                              : QStringLiteral("Számlák"));
  FSzamlaNev = proforma ? QStringLiteral("proforma számla") : QStringLiteral("számla");
  FSzamlakNev = proforma ? QStringLiteral("proforma számlák") : QStringLiteral("Számlák");
  FSelectorKind = int(proforma ? TKnowSelectorForm::ksfProformaszamla
                      : AKind.Bejovo ? TKnowSelectorForm::ksfSzamlaBe
                                     : TKnowSelectorForm::ksfSzamlak);
  // The right codes depend on the kind. Some of them may be zero, which Action and the settlement
  // segment take as no separate right.
  const TSzamlakJogok jogok = TSzamlakAkciok::Jogok(AKind.Bejovo, AKind.Class);

  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_SZAMLA");
  spec.SegmentName = QStringLiteral("SZAMLA");
  spec.DataSourceName = QStringLiteral("ds_SZAMLA");
  spec.KeyFields = QStringLiteral("SZAMLA_ID");
  // Columns added before the common block lead the list, so the kind's own column comes first.
  if (AKind.Bejovo)
    spec.Columns.push_back({"ONSZAMLA", QStringLiteral("Önszámlázás"), 70});
  if (proforma)
    spec.Columns.push_back({"SZAMLAZOTTSZAMLASZAM", QStringLiteral("Számla infó"), 110});
  // The flag after the width tells whether the column starts visible. The grey rows, the icons and
  // the action checks read their fields from the data set through Value, so hiding a column here
  // does not affect them.
  spec.Columns.insert(spec.Columns.end(),
                      {{"SZAMLA_ID", QStringLiteral("SZAMLA_ID"), 60, false},
                       {"ELLENSZAMLA_ID", QStringLiteral("ELLENSZAMLA_ID"), 60, false},
                       {"CEG_ID", QStringLiteral("CEG_ID"), 60, false},
                       {"CREATED", QStringLiteral("CREATED"), 60, false},
                       {"LEZARVA", QStringLiteral("Z"), 24, true, QStringLiteral("Lezárva")},
                       {"ELOLEG", QStringLiteral("E"), 24, true, QStringLiteral("Előleg számla")},
                       {"UTOLAGOSROGZITES", QStringLiteral("U"), 24, true, QStringLiteral("Utólagos rögzítésű számla")},
                       {"FORDITOTTAFA", QStringLiteral("F"), 24, true, QStringLiteral("Fordított ÁFA-s számla")},
                       {"SZAMLATIPUS_ID", QStringLiteral("S"), 30, true, TSzamlakAkciok::KodFejlecHint(false)},
                       {"SZAMLAJELLEG_ID", QStringLiteral("SJ"), 30, true, TSzamlakAkciok::KodFejlecHint(true)},
                       {"SZ_KELTE", QStringLiteral("Kelte"), 85},
                       {"SZ_FIZHAT", QStringLiteral("Fiz. hat."), 85},
                       {"SZ_TELJIDO", QStringLiteral("Teljesítés"), 85},
                       {"SZAMLASZAM", QStringLiteral("Számlaszám"), 110},
                       {"ELLENSZAMLASZAM", QStringLiteral("Alap számla"), 110},
                       {"UGYLET_MEGNEV", QStringLiteral("Ügylet"), 120},
                       {"PARTNERKOD", QStringLiteral("Partnerkód"), 70},
                       {"NEV", QStringLiteral("Partner"), 200},
                       {"ROVIDNEV", QStringLiteral("Rövid név"), 100, false},
                       {"SZAMLANEV", QStringLiteral("Számlán szereplő név"), 180},
                       {"ADOSZAM", QStringLiteral("Adószám"), 100, false},
                       {"EUADOSZAM", QStringLiteral("EU adószám"), 100, false},
                       {"ADOAZONOSITO", QStringLiteral("Adóazonosító"), 100, false},
                       {"ADOSZAM_IDEGEN", QStringLiteral("Külföldi adószám"), 100, false},
                       {"IRSZAM", QStringLiteral("Irsz."), 45},
                       {"HELYSEG", QStringLiteral("Helység"), 110},
                       {"CIM_UTCAHSZAM", QStringLiteral("Cím"), 160, false},
                       {"MEGJEGYZES", QStringLiteral("Megjegyzés"), 150},
                       {"NETTO", QStringLiteral("Nettó"), 95},
                       {"AFA", QStringLiteral("Áfa"), 85},
                       {"BRUTTO", QStringLiteral("Bruttó"), 95},
                       {"FIZETENDO", QStringLiteral("Fizetendő"), 95},
                       {"DEVIZANEM", QStringLiteral("Dev."), 40},
                       {"KIEGYENLITVE", QStringLiteral("Kiegyenlítve"), 90},
                       {"STORNOZOTT", QStringLiteral("SZ"), 24, false},
                       {"FIZMOD_MEGNEV", QStringLiteral("Fizetési mód"), 100},
                       {"PROFORMASZAMLA_ID", QStringLiteral("PROFORMASZAMLA_ID"), 60, false},
                       {"SZVT_TELJIDO1", QStringLiteral("Szvt. kezdede"), 85},
                       {"SZVT_TELJIDO2", QStringLiteral("Szvt. vége"), 85},
                       {"NOI_STATUS", QStringLiteral("NAV állapot"), 140},
                       {"ELLENSZAMLASTORNOZOTT", QStringLiteral("ELLENSZAMLASTORNOZOTT"), 24, false},
                       {"NOI_WARNINGEXISTS", QStringLiteral("NOI_WARNINGEXISTS"), 24, false},
                       {"EMAILSENDED", QStringLiteral("✉"), 26, true, QStringLiteral("E-mailben elküldve")}});
  spec.RightCode = jogok.Szegmens;
  spec.DialogClass = QStringLiteral("Tfrm_SZAMLAMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("SZAMLASZAM");
  spec.Events = {QStringLiteral("SZAMLAK")};
  spec.SortField = QStringLiteral("SZ_KELTE");
  // Only the outgoing kinds are searched by serial number, and there it is the first search field.
  if (!AKind.Bejovo)
    spec.SearchFields.push_back({"SORSZAM", QStringLiteral("Sorszám")});
  spec.SearchFields.insert(spec.SearchFields.end(), {{"SZAMLASZAM", QStringLiteral("Számlaszám")},
                                                     {"SZ_KELTE", QStringLiteral("Számla kelte")},
                                                     {"SZ_FIZHAT", QStringLiteral("Fizetési határidő")},
                                                     {"NEV", QStringLiteral("Partner")},
                                                     {"UGYLET_MEGNEV", QStringLiteral("Ügylet")},
                                                     {"SZAMLANEV", QStringLiteral("Számlán szereplő név")}});
  seg_SZAMLA = SetupRegisterList(*this, gr_DBCLIENT, spec);
  seg_SZAMLA->DocManagerInfo.Attach(QStringLiteral("SZAMLAK"), QStringLiteral("SZAMLA_ID"));
  // The list follows the invoices changed elsewhere, on this workstation and on the others,
  // as the segment follows its own events (its echo skipped, kept back while it edits).
  rc_SZAMLA = std::make_unique<zef::TZefDBRefreshClient>();
  zef::TzefRefreshCollectionItem &refresh = rc_SZAMLA->RefreshCollection().Add();
  refresh.EventName = QStringLiteral("SZAMLAK");
  // The client passes the event on to the segment instead of refreshing by itself, so the
  // segment's own rules decide when the list is read again.
  refresh.OnRefresh = [this](zef::TzefRefreshCollectionItem &AItem) { seg_SZAMLA->OnAlert(AItem.EventName); };
  // The segment gets a raw pointer; rc_SZAMLA stays the owner, and the destructor clears this
  // pointer before the client goes.
  seg_SZAMLA->DBRefreshClient = rc_SZAMLA.get();
  DBProperties()->NativeExportXLS = true;

  // The detail page: the invoice dialog docked read-only on the current invoice (a picker
  // only picks), the lines' grid while there is none.
  pnl_DETAIL = DokkoltPanel(ts_DETAIL);
  seg_SZAMLA->OnGetDialogDockSite = [this](zef::TzefuiDataSegment *, QWidget *&ASite) {
    // A program without the invoice dialog keeps the lines' grid alone.
    const bool dialog = zef::zefuiModules().GetItemByName(QStringLiteral("Tfrm_SZAMLAMOD")) != nullptr;
    // Null means no docking: in selection mode, or when no module is registered for the dialog.
    // DockedDialog then gives nothing and Loaded leaves the lines' grid in sight.
    ASite = DBProperties()->SelectionMode() || !dialog ? nullptr : pnl_DETAIL;
  };
  gr_TETELEK = new zef::TzefGrid(ts_DETAIL);
  gr_TETELEK->setObjectName(QStringLiteral("gr_TETELEK"));
  gr_TETELEK->KeyFieldNames = QStringLiteral("SZAMLATETEL_ID");
  // Field names are plain ASCII, while the captions hold accented letters in UTF-8, hence the two
  // different conversions below.
  for (const auto &[f, c] : std::initializer_list<std::pair<const char *, const char *>>{
           {"CIKKSZAM", "Cikkszám"}, {"MEGNEVEZES", "Megnevezés"}, {"MENNYISEG", "Mennyiség"},
           {"SZLA_AR", "Egységár"}, {"NETTO", "Nettó"}, {"AFA", "Áfa"}, {"BRUTTO", "Bruttó"}})
    gr_TETELEK->AddColumn(QString::fromLatin1(f), QString::fromUtf8(c));
  gr_TETELEK->ColumnsChanged();
  ts_DETAIL->layout()->addWidget(gr_TETELEK);
  seg_TETELEK = DBProperties()->DataSegments().Add();
  seg_TETELEK->Name = QStringLiteral("SZAMLATETELEK");
  seg_TETELEK->DataSourceName = QStringLiteral("ds_TETELEK");
  seg_TETELEK->SetGrid(gr_TETELEK);
  // The segment does not open the data set of the lines; Loaded does it once the data module is
  // there.
  seg_TETELEK->OpenMainDataSet = false;
  seg_TETELEK->DialogClassName = QStringLiteral("Tfrm_SZAMLATETELMOD");
  // The lines are only shown here; they are changed in the invoice editor.
  seg_TETELEK->SetReadOnly(true);

  // The settlements of the current invoice, in a popup under the list.
  pop_KIEGYENLITESEK = new QFrame(this, Qt::Popup);
  pop_KIEGYENLITESEK->setObjectName(QStringLiteral("pop_KIEGYENLITESEK"));
  pop_KIEGYENLITESEK->setFrameShape(QFrame::StyledPanel);
  auto *popLayout = new QVBoxLayout(pop_KIEGYENLITESEK);
  gr_KIEGYENLITESEK = new zef::TzefGrid(pop_KIEGYENLITESEK);
  gr_KIEGYENLITESEK->setObjectName(QStringLiteral("gr_KIEGYENLITESEK"));
  gr_KIEGYENLITESEK->KeyFieldNames = QStringLiteral("KIEGYENLITES_ID");
  for (const auto &[f, c] : std::initializer_list<std::pair<const char *, const char *>>{
           {"DATUM", "Dátum"}, {"BANKSZAMLASZAM_GIRO", "Bankszámla"}, {"ATUTALAS", "Átutalás"},
           {"OSSZEG", "Összeg"}, {"DEVIZANEM", "Deviza"}})
    gr_KIEGYENLITESEK->AddColumn(QString::fromLatin1(f), QString::fromUtf8(c));
  gr_KIEGYENLITESEK->ColumnsChanged();
  popLayout->addWidget(gr_KIEGYENLITESEK);
  pop_KIEGYENLITESEK->resize(520, 200);
  seg_KIEGYENLITESEK = DBProperties()->DataSegments().Add();
  seg_KIEGYENLITESEK->Name = QStringLiteral("KIEGYENLITESEK");
  seg_KIEGYENLITESEK->DataSourceName = QStringLiteral("ds_KIEGYENLITESEK");
  seg_KIEGYENLITESEK->SetGrid(gr_KIEGYENLITESEK);
  // As with the lines, Loaded opens this data set, so the popup follows the current invoice before
  // it is first shown.
  seg_KIEGYENLITESEK->OpenMainDataSet = false;
  seg_KIEGYENLITESEK->DialogClassName = QStringLiteral("Tfrm_KIEGYENLITESMOD");
  seg_KIEGYENLITESEK->DisplayFieldOnEdit = QStringLiteral("SZAMLASZAM");
  // The insert action belongs to the popup's segment, not to the list, so it is created directly
  // and not through Action. Its right is set for the whole segment below.
  auto *a_KIEGYENLITINSERT = new QAction(QStringLiteral("Új kiegyenlítés"), this);
  a_KIEGYENLITINSERT->setObjectName(QStringLiteral("a_KIEGYENLITINSERT"));
  seg_KIEGYENLITESEK->Action_Insert = a_KIEGYENLITINSERT;
  if (jogok.Kiegyenlites > 0)
    seg_KIEGYENLITESEK->SetActionsRightCode(QString::number(jogok.Kiegyenlites));
  // The settlements use the event name of the invoice list, because the settled amount shown in
  // the list depends on them.
  seg_KIEGYENLITESEK->SetCommonEventNames({QStringLiteral("SZAMLAK")});

  // The commands, in the order of their buttons.
  a_CLOSE = Action("a_CLOSE", QStringLiteral("Lezár"), [this] { oe_CLOSE(); }, jogok.Lezaras);
  a_CURRENTCLOSURE = Action("a_CURRENTCLOSURE", QStringLiteral("Számla lezárás"), [this] { oe_CLOSE(); }, jogok.Lezaras);
  a_CURRENTCLOSURE->setToolTip(QStringLiteral("Aktuális számla lezárása"));
  a_GROUPEDCLOSURE = Action("a_GROUPEDCLOSURE", QStringLiteral("Csoportos lezárás"),
                            [this] { oe_GROUPEDCLOSURE(); }, jogok.Lezaras);
  a_PRINT = Action("a_PRINT", QStringLiteral("Nyomtat"), [this] { oe_PRINT(); }, jogok.Nyomtatas, true);
  a_GROUPEDPRINT = Action("a_GROUPEDPRINT", QStringLiteral("Csoportos nyomtatás"),
                          [this] { oe_GROUPEDPRINT(); }, jogok.Nyomtatas, true);
  a_COPY = Action("a_COPY", QStringLiteral("Számla készítése előző számla alapján"),
                  [this] { oe_COPY(); }, jogok.Masolas);
  // HandleKey also answers Ctrl+M, so the key is consumed even while this action is disabled and
  // its shortcut does not fire.
  a_COPY->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  a_HELYESBIT = Action("a_HELYESBIT", QStringLiteral("Helyesbítő számla készítése"),
                       [this] { oe_HELYESBIT(); }, jogok.Helyesbites);
  a_INSERTELOLEG = Action("a_INSERTELOLEG", QStringLiteral("Új előleg számla"), [this] { oe_INSERTELOLEG(); }, jogok.Eloleg);
  a_SZAMLAFROMPROFORMA = Action("a_SZAMLAFROMPROFORMA", QStringLiteral("Számla készítése proforma számlából"),
                                [this] { oe_SZAMLAFROMPROFORMA(); }, jogok.Proformabol);
  // Makes the commands that turn another document into an invoice; they differ only in the
  // selector they open. AForm is copied into the handler, since the handler outlives this helper.
  const auto conversion = [this](const char *AName, const QString &ACaption, int ARight, TKnowSelectorForm AForm) {
    return Action(AName, ACaption, [this, AForm] { SzamlaFromBizonylat(AForm); }, ARight);
  };
  using K = TKnowSelectorForm;
  a_SZAMLAFROMVISZARU = conversion("a_SZAMLAFROMVISZARU", QStringLiteral("Számla készítése vevői visszáruból"),
                                   jogok.Visszarubol, K::ksfVevoiVisszaru);
  a_SZAMLAFROMSZALLITO = conversion("a_SZAMLAFROMSZALLITO", QStringLiteral("Számla készítése szállítólevélből"),
                                    jogok.Szallitobol, K::ksfSzallitoLevel);
  a_SZAMLAFROMRENDELES = conversion("a_SZAMLAFROMRENDELES", QStringLiteral("Számla készítése vevői rendelésből"),
                                    jogok.Rendelesbol, K::ksfVevoRendeles);
  a_SZAMLAFROMAJANLAT = conversion("a_SZAMLAFROMAJANLAT", QStringLiteral("Számla készítése árajánlatból"),
                                   jogok.Arajanlatbol, K::ksfArajanlat);
  a_SZAMLAFROMBEVETELEZES = conversion("a_SZAMLAFROMBEVETELEZES", QStringLiteral("Bejövő számla készítése bevételezésből"),
                                       jogok.Bevetelezesbol, K::ksfBevetelezes);
  // The right code 0 means that Action adds no right for this command.
  a_SZAMLAFROMSZALLRENDELES = conversion("a_SZAMLAFROMSZALLRENDELES",
                                         QStringLiteral("Bejövő számla készítése szállítói rendelésből"), 0,
                                         K::ksfSzallitoRendeles);
  a_KIEGYENLITES = Action("a_KIEGYENLITES", QStringLiteral("Kiegyenlítés"), [this] { oe_KIEGYENLITES(); }, jogok.Kiegyenlites);
  a_KIEGYENLITESEK = Action("a_KIEGYENLITESEK", QStringLiteral("Kiegyenlítések"), [this] {
    // The popup is a top-level window, so its place is converted to screen coordinates. In a
    // window of 900 by 600 it opens at the point 300, 200 of that window.
    pop_KIEGYENLITESEK->move(mapToGlobal(QPoint(width() / 3, height() / 3)));
    pop_KIEGYENLITESEK->show();
    gr_KIEGYENLITESEK->setFocus();
  });
  a_KIEGYENLITESEK->setToolTip(QStringLiteral("Számla kiegyenlítési információk"));
  a_ETIKETT = Action("a_ETIKETT", QStringLiteral("Több számla választása etikettre"), [this] { oe_ETIKETT_VALASZT(); });
  a_Szamla_SaveToPDF = Action("a_Szamla_SaveToPDF", QStringLiteral("Nyomtatási képek PDF fájlba"),
                              [this] { SelectDataAndSaveToPDF(0); });
  // The caption starts without a partner; OnValidateAction puts the current partner's name into
  // it. The handler reads the partner of the row that is current when the command is triggered.
  a_Szamla_SaveToPDF_ActualPartner =
      Action("a_Szamla_SaveToPDF_ActualPartner", PartnerPdfCaption(QString()), [this] {
        if (CurrentSor().Van)
          SelectDataAndSaveToPDF(intOf(Value(-1, "PARTNER_ID")));
      });
  a_Szamla_SaveToPDF_PartnerSelect =
      Action("a_Szamla_SaveToPDF_PartnerSelect", QStringLiteral("Nyomtatási képek PDF fájlba - Partner kiválasztás után"),
             [this] { a_Szamla_SaveToPDF_PartnerSelectExecute(); });
  a_SENDEMAIL = Action("a_SENDEMAIL", QStringLiteral("Számla küldése e-mailben"), [this] { oe_SENDEMAIL(); });
  a_SENDGROUPEDEMAIL = Action("a_SENDGROUPEDEMAIL", QStringLiteral("Csoportos számla küldése e-mailben"),
                              [this] { a_SENDGROUPEDEMAILExecute(); });
  a_GOTOORIGINAL = Action("a_GOTOORIGINAL", QStringLiteral("Ugrás az alap számlára"), [this] { oe_GOTOORIGINAL(); });
  // The handler is empty because the command does nothing by itself; it is still enabled and
  // disabled with the current row like the other group commands.
  a_BtnGroupExecute = Action("a_BtnGroupExecute", QStringLiteral("Csoportos"), [] {});

  // The invoice dialog is reached through its hook, not through the segment's dialog.
  seg_SZAMLA->OnActionInsert = [](QAction *, bool &AHandled) { AHandled = true; };
  seg_SZAMLA->OnActionEdit = [](QAction *, bool &AHandled) { AHandled = true; };
  connect(a_DB_INSERT, &QAction::triggered, this, [this] { OpenEditor(TSzamlaEditMode::Insert); });
  // The mode is chosen when the action is triggered: a closed invoice opens for viewing, an open
  // one for editing. On an empty list OpenEditor turns both modes away.
  connect(a_DB_EDIT, &QAction::triggered, this,
          [this] { OpenEditor(CurrentSor().Lezarva ? TSzamlaEditMode::View : TSzamlaEditMode::Edit); });
  // Delete has two meanings. An invoice that has to be cancelled goes to oe_STORNO; for the others
  // AHandled stays untouched and the segment deletes the row, with OnBeforeDelete and
  // OnAfterDelete around it.
  seg_SZAMLA->OnActionDelete = [this](QAction *, bool &AHandled) {
    const TSzamlaSor sor = CurrentSor();
    if (!TSzamlakAkciok::Sztornozando(sor))
      return; // the segment deletes an open or afterwards recorded invoice
    // Set before the cancellation starts, so that an exception in oe_STORNO cannot let the segment
    // go on and delete the row.
    AHandled = true;
    try {
      oe_STORNO();
    } catch (const zef::Exception &e) {
      Message(TSzamlakAkciok::FormatExceptionMessage(zef::UserTextOf(e), false));
    }
    UpdateActions();
  };
  // Prepares a real deletion; a row that is to be cancelled needs none of this.
  seg_SZAMLA->OnBeforeDelete = [this](zef::TzefuiDataSegment *) {
    const TSzamlaSor sor = CurrentSor();
    if (TSzamlakAkciok::Sztornozando(sor))
      return;
    if (sor.Utolagos)
      Message(QStringLiteral("FIGYELEM! Amennyiben a számla jelentve lett a NAV felé, abban az esetben kézzel a NAV "
                             "Online számla felületén technikailag érvénytelenítse!"));
    // For character 3 the deletion needs this session variable. It is set in the list's own
    // transaction, tr_SZAMLA, so that the deletion there sees it, and OnAfterDelete clears it
    // again.
    if (sor.Jelleg == 3 && dm_MAIN && DataModule())
      dm_MAIN->SetUserSessionContext(QStringLiteral("ENABLEINVOICECLOSEDUPDATE"), Variant(1), DataModule()->tr_SZAMLA());
  };
  // Clears the session variable without looking at the character of the deleted row, which is no
  // longer the current one by now. The stock event is sent along with the invoice event, so stock
  // lists are told about the deletion too.
  seg_SZAMLA->OnAfterDelete = [this](zef::TzefuiDataSegment *, bool) {
    if (dm_MAIN && DataModule())
      dm_MAIN->SetUserSessionContext(QStringLiteral("ENABLEINVOICECLOSEDUPDATE"), Variant::Null(),
                                     DataModule()->tr_SZAMLA());
    SendEvents(true);
  };
  // The caption of the delete action depends on the current row, so it is renewed as the data
  // changes and not only in UpdateActions.
  seg_SZAMLA->OnDataSegmentDataChange = [this](zef::TzefuiDataSegment *) {
    a_DB_DELETE->setText(TSzamlakAkciok::DeleteCaption(CurrentSor()));
  };
  // Decides visibility and availability for one action at a time. AEnabled arrives with an earlier
  // verdict and is only narrowed here, never switched on. Actions not named below keep that
  // verdict, provided that the mode and SzamlazasTiltva let them through.
  seg_SZAMLA->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    const int mode = WindowMode();
    const TSzamlaSor sor = CurrentSor();
    const Tdm_SZAMLA *dm = DataModule();
    // Selecting works only in mode 6 and is the one command left there, so it returns before the
    // rules that switch off the rest.
    if (AAction == a_DB_SELECT) {
      AEnabled = AEnabled && mode == 6;
      return;
    }
    // Visibility is set before the early return below, so that commands that do not belong to the
    // mode vanish even when everything is disabled. Insert, edit and delete are hidden in mode 6
    // in addition to what Visible says.
    AAction->setVisible(TSzamlakAkciok::Visible(AAction->objectName(), mode) &&
                        !(AAction == a_DB_INSERT && mode == 6) && !(AAction == a_DB_EDIT && mode == 6) &&
                        !(AAction == a_DB_DELETE && mode == 6));
    // SzamlazasTiltva disables the commands without hiding them. Before the data module exists
    // only the mode counts.
    if (mode == 6 || (dm && dm->SzamlazasTiltva)) {
      AEnabled = false;
      return;
    }
    if (AAction == a_CURRENTCLOSURE)
      AEnabled = AEnabled && TSzamlakAkciok::CurrentClosure(sor);
    else if (AAction == a_DB_EDIT)
      AEnabled = AEnabled && TSzamlakAkciok::Edit(sor);
    else if (AAction == a_KIEGYENLITES)
      AEnabled = AEnabled && TSzamlakAkciok::Kiegyenlites(sor);
    else if (AAction == a_DB_DELETE)
      AEnabled = AEnabled && TSzamlakAkciok::Delete(sor);
    else if (AAction == a_COPY)
      AEnabled = AEnabled && TSzamlakAkciok::Copy(sor);
    else if (AAction == a_HELYESBIT)
      AEnabled = AEnabled && TSzamlakAkciok::Helyesbit(sor);
    else if (AAction == a_ETIKETT)
      AEnabled = AEnabled && TSzamlakAkciok::Etikett(sor);
    else if (AAction == a_PRINT || AAction == a_GROUPEDPRINT || AAction == a_BtnGroupExecute ||
             AAction == a_GROUPEDCLOSURE || AAction == a_CLOSE || AAction == a_KIEGYENLITESEK ||
             AAction == a_GOTOORIGINAL)
      AEnabled = AEnabled && sor.Van;
    // The caption names the current partner, so it is renewed at validation; with no row it falls
    // back to the caption without a name.
    if (AAction == a_Szamla_SaveToPDF_ActualPartner)
      AAction->setText(PartnerPdfCaption(sor.Van ? Value(-1, "NEV").AsString() : QString()));
  };

  // Type, character and status columns as codes and texts; the settlement bar; grey rows.
  zef::TzefGridModel *model = gr_DBCLIENT->Model();
  QTableView *view = gr_DBCLIENT->View();
  for (const char *column : {"SZAMLATIPUS_ID", "SZAMLAJELLEG_ID"}) {
    const QString name = QString::fromLatin1(column);
    // The column name is captured by value, because the loop variable is gone by the time the grid
    // asks for a text.
    SetupRegisterColumnText(*gr_DBCLIENT, name, [this, name](int ADataIndex, const QString &) { return CellText(ADataIndex, name); });
  }
  // The view does not take ownership of a column delegate, so the view is also passed as its
  // parent. A column that is not found gives a negative index and is left alone.
  if (const int col = gr_DBCLIENT->ColumnByName(QStringLiteral("KIEGYENLITVE")); col >= 0)
    view->setItemDelegateForColumn(col, new TKiegyenlitveDelegate([this](int ADataIndex) { return KiegyenlitvePercent(ADataIndex); },
                                                                 view));
  // Called for each cell and role. An empty result means that the grid's own look stays; the
  // tooltip branch returns before the row's colour is worked out.
  model->OnGetCellLook = [this](int ADataIndex, int AColumn, int ARole) -> QVariant {
    const QString name = gr_DBCLIENT->Column(AColumn).FieldName;
    if (ARole == Qt::ToolTipRole) {
      if (name == QStringLiteral("SZAMLATIPUS_ID"))
        return TSzamlakAkciok::TipusNev(intOf(Value(ADataIndex, "SZAMLATIPUS_ID")));
      if (name == QStringLiteral("SZAMLAJELLEG_ID"))
        return TSzamlakAkciok::JellegNev(intOf(Value(ADataIndex, "SZAMLAJELLEG_ID")));
      if (name == QStringLiteral("EMAILSENDED")) {
        const Variant sent = Value(ADataIndex, "EMAILSENDED");
        // The envelope's hint is the time of sending; a cell without an envelope has no hint.
        return sent.IsNull() || sent.IsEmpty() ? QVariant() : QVariant(TSzamlakAkciok::EmailKuldesIdeje(sent.AsDateTime()));
      }
      return {};
    }
    const bool grey = RowGrey(ADataIndex);
    if (ARole == Qt::ForegroundRole && grey)
      return QColor(128, 128, 128);
    if (ARole == Qt::FontRole && (grey || name == QStringLiteral("SZAMLASZAM"))) {
      // The font is built anew from the application's default, so both properties are set each
      // time. The number of a grey row is thus bold and italic at once.
      QFont f;
      f.setItalic(grey);
      f.setBold(name == QStringLiteral("SZAMLASZAM")); // the number is always bold
      return f;
    }
    return {};
  };
  // The online-invoice status as its icon (and the warning mark) before its text; the
  // e-mail column as the envelope alone.
  if (const int col = gr_DBCLIENT->ColumnByName(QStringLiteral("NOI_STATUS")); col >= 0)
    view->setItemDelegateForColumn(col, new TIkonDelegate(
                                            [this](int ADataIndex) {
                                              QList<QIcon> icons;
                                              const Variant st = Value(ADataIndex, "NOI_STATUS");
                                              if (st.IsNull() || st.IsEmpty())
                                                return icons;
                                              // The status icon comes first and the warning
                                              // second. A row with no status returned above, so
                                              // the warning never stands alone.
                                              icons << TSzamlaListaIkonok::NavAllapot(intOf(st));
                                              if (boolOf(Value(ADataIndex, "NOI_WARNINGEXISTS")))
                                                icons << TSzamlaListaIkonok::Figyelmeztetes();
                                              return icons;
                                            },
                                            [this](int ADataIndex) {
                                              // No status: an empty cell (it still sorts and filters by its text).
                                              const Variant st = Value(ADataIndex, "NOI_STATUS");
                                              return st.IsNull() || st.IsEmpty() ? QString()
                                                                                 : CellText(ADataIndex, QStringLiteral("NOI_STATUS"));
                                            },
                                            view));
  if (const int col = gr_DBCLIENT->ColumnByName(QStringLiteral("EMAILSENDED")); col >= 0) {
    view->setItemDelegateForColumn(col, new TIkonDelegate(
                                            [this](int ADataIndex) {
                                              const Variant sent = Value(ADataIndex, "EMAILSENDED");
                                              return sent.IsNull() || sent.IsEmpty()
                                                         ? QList<QIcon>()
                                                         : QList<QIcon>{TSzamlaListaIkonok::Email()};
                                            },
                                            [this](int ADataIndex) { return CellText(ADataIndex, QStringLiteral("EMAILSENDED")); },
                                            view));
  }
  // A numeric partner code sorts as a number when the firm asks for it.
  TNumericSort::Install(*gr_DBCLIENT, QStringLiteral("PARTNERKOD"), QStringLiteral("PARTNERKOD_COMP"),
                        [] { return TFirmConfig::Instance().IsSortByNumber_CustomerCode(); });
  // What is to be paid, per currency: under the list, and in each currency's group.
  if (const int col = gr_DBCLIENT->ColumnByName(QStringLiteral("FIZETENDO")); col >= 0)
    gr_DBCLIENT->Column(col).GroupSummary = zef::TzefSummaryKind::skSum;
  lbl_PENZNEMOSSZESITO = new QLabel(ts_BROWSE);
  lbl_PENZNEMOSSZESITO->setObjectName(QStringLiteral("lbl_PENZNEMOSSZESITO"));
  lbl_PENZNEMOSSZESITO->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  ts_BROWSE->layout()->addWidget(lbl_PENZNEMOSSZESITO);
  const auto osszesito = [this] { UpdatePenznemOsszesito(); };
  // The total depends on the rows in the model, so the signals that report changed rows renew it.
  // AllRowsRead is needed as well: while rows are still to be fetched PenznemOsszesito gives an
  // empty text, and this signal brings the real figure.
  connect(model, &QAbstractItemModel::modelReset, this, osszesito);
  connect(model, &QAbstractItemModel::layoutChanged, this, osszesito);
  connect(model, &QAbstractItemModel::rowsInserted, this, osszesito);
  connect(model, &QAbstractItemModel::rowsRemoved, this, osszesito);
  connect(model, &QAbstractItemModel::dataChanged, this, osszesito);
  connect(gr_DBCLIENT, &zef::TzefGrid::AllRowsRead, this, osszesito);
  // Changing between the list and the detail page validates the commands again.
  connect(pc_DBCLIENT, &QTabWidget::currentChanged, this, [this](int) { UpdateActions(); });
}

// Null before the window is loaded, or when the module is of another class; callers have to check
// it.
Tdm_SZAMLA *Tfrm_SZAMLAK::DataModule() const { return qobject_cast<Tdm_SZAMLA *>(DBProperties()->DataModule()); }

// The module's own kind comes first, because Build leaves SzamlaCreateParams alone for the plain
// outgoing kind and a caller may have set another one there. FKind serves until the module exists.
int Tfrm_SZAMLAK::WindowMode() const
{
  const Tdm_SZAMLA *dm = DataModule();
  return TSzamlakAkciok::WindowMode(DBProperties()->SelectionMode(), dm ? dm->Bejovo : FKind.Bejovo,
                                    dm ? dm->SzamlaClass : FKind.Class);
}

// Reads one field: a negative index means the current record, any other the row with that data
// index. With no module, a closed or empty data set or an unknown field the result is null, which
// intOf, boolOf and curOf turn into zero or false.
Variant Tfrm_SZAMLAK::Value(int ADataIndex, const char *AField) const
{
  const Tdm_SZAMLA *dm = DataModule();
  const zef::TzefDataSet *ds = dm ? dm->uds_Szamla() : nullptr;
  if (!ds || !ds->Active() || ds->IsEmpty())
    return Variant::Null();
  const zef::TzefField *f = ds->FindField(QString::fromLatin1(AField));
  if (!f)
    return Variant::Null();
  return ADataIndex < 0 ? f->Value() : ds->ViewValue(ADataIndex, f->Index());
}

// Takes the current row's state in one piece, so that the rules in TSzamlakAkciok work on plain
// values and not on the data set. Callers must look at Van first: without a row the other members
// keep their defaults.
TSzamlaSor Tfrm_SZAMLAK::CurrentSor() const
{
  TSzamlaSor s;
  const Tdm_SZAMLA *dm = DataModule();
  const zef::TzefDataSet *ds = dm ? dm->uds_Szamla() : nullptr;
  s.Van = ds && ds->Active() && !ds->IsEmpty();
  if (!s.Van)
    return s;
  s.Csoport = intOf(Value(-1, "SZAMLACSOPORT_ID"));
  s.Jelleg = intOf(Value(-1, "SZAMLAJELLEG_ID"));
  s.Irany = intOf(Value(-1, "IRANY"));
  s.Lezarva = boolOf(Value(-1, "LEZARVA"));
  s.Stornozott = boolOf(Value(-1, "STORNOZOTT"));
  s.Utolagos = boolOf(Value(-1, "UTOLAGOSROGZITES"));
  s.Onszamla = boolOf(Value(-1, "ONSZAMLA"));
  // For these two the presence of a value decides, not its size: even a stored 0 counts as true,
  // and only null as false.
  s.ProformaSzamlazva = !Value(-1, "PROFORMASZAMLAZVA").IsNull();
  s.ProformaBol = !Value(-1, "PROFORMASZAMLA_ID").IsNull();
  s.Fizetendo = curOf(Value(-1, "FIZETENDO"));
  s.Kiegyenlitve = curOf(Value(-1, "KIEGYENLITVE"));
  return s;
}

// The closed flag goes into the calculation beside the two amounts; missing amounts count as zero.
// The settlement bar is drawn from this result.
int Tfrm_SZAMLAK::KiegyenlitvePercent(int ADataIndex) const
{
  return TSzamlaTetelCalc::KiegyenlitvePercent(curOf(Value(ADataIndex, "FIZETENDO")),
                                              curOf(Value(ADataIndex, "KIEGYENLITVE")),
                                              boolOf(Value(ADataIndex, "LEZARVA")));
}

QString Tfrm_SZAMLAK::CellText(int ADataIndex, const QString &AColumn) const
{
  // The converted name is kept in a variable, because Value gets a bare pointer into it.
  const QByteArray name = AColumn.toLatin1();
  const Variant v = Value(ADataIndex, name.constData());
  if (AColumn == QStringLiteral("SZAMLATIPUS_ID"))
    return TSzamlakAkciok::TipusKod(intOf(v));
  if (AColumn == QStringLiteral("SZAMLAJELLEG_ID"))
    return TSzamlakAkciok::JellegKod(intOf(v));
  // Emptiness is passed separately, since intOf turns a missing status into 0 and the two could
  // not be told apart afterwards.
  if (AColumn == QStringLiteral("NOI_STATUS"))
    return TSzamlakAkciok::NavAllapot(v.IsNull() || v.IsEmpty(), intOf(v));
  if (AColumn == QStringLiteral("EMAILSENDED"))
    return QString(); // the envelope alone; the time is the cell's hint
  return v.IsNull() ? QString() : v.AsString();
}

// Collects the currency and the amount payable of each row and leaves the summing per currency to
// TSzamlakAkciok. With the module missing or the data set closed the list of pairs is empty.
QString Tfrm_SZAMLAK::PenznemOsszesito() const
{
  std::vector<std::pair<QString, Currency>> sorok;
  const Tdm_SZAMLA *dm = DataModule();
  const zef::TzefDataSet *ds = dm ? dm->uds_Szamla() : nullptr;
  // No total of part of the rows, and no reading of the rest for it: the grid says when the
  // last row is in.
  if (ds && ds->Active() && ds->FetchPending())
    return QString();
  const int n = ds && ds->Active() ? ds->RecordCount() : 0;
  for (int i = 0; i < n; ++i)
    sorok.emplace_back(Value(i, "DEVIZANEM").AsString(), curOf(Value(i, "FIZETENDO")));
  return TSzamlakAkciok::PenznemOsszesites(sorok);
}

void Tfrm_SZAMLAK::UpdatePenznemOsszesito()
{
  if (lbl_PENZNEMOSSZESITO)
    lbl_PENZNEMOSSZESITO->setText(PenznemOsszesito());
}

// Three values decide: the row's character, whether it was cancelled, and whether the invoice it
// refers to was. The same answer gives both the grey colour and the italic font.
bool Tfrm_SZAMLAK::RowGrey(int ADataIndex) const
{
  return TSzamlakAkciok::Szurke(intOf(Value(ADataIndex, "SZAMLAJELLEG_ID")), boolOf(Value(ADataIndex, "STORNOZOTT")),
                                boolOf(Value(ADataIndex, "ELLENSZAMLASTORNOZOTT")));
}

// Null when OnGetDialogDockSite gave no place, or when the docked dialog is of another class.
Tfrm_SZAMLAMOD *Tfrm_SZAMLAK::DockedDialog() const { return qobject_cast<Tfrm_SZAMLAMOD *>(seg_SZAMLA->DockDialog()); }

// The base class goes first, since the data module and the docked dialog are looked up right after
// it. The module is then connected to the window before its detail data sets are opened.
void Tfrm_SZAMLAK::Loaded()
{
  Tfrm_EBASEDBCLIENTMULTI::Loaded();
  // The docked dialog fills the detail page (it scrolls when the page is short) and
  // follows the current invoice; its own grid shows the lines.
  if (Tfrm_SZAMLAMOD *docked = DockedDialog())
    if (auto *props = docked->ZEFPropertiesAs<zef::TzefuiDBDialogProperties>(); props && props->DockableControl) {
      // Only the dockable part of the dialog moves into the page. The separate lines' grid is
      // hidden, as the dialog brings its own.
      pnl_DETAIL->layout()->addWidget(props->DockableControl);
      gr_TETELEK->hide();
      docked->Dokkol();
    }
  // The refresh client starts only when Manager(false) yields a manager; without one the list
  // still has the segment's own events.
  if (rc_SZAMLA && rc_SZAMLA->Manager(false))
    rc_SZAMLA->Loaded();
  if (Tdm_SZAMLA *dm = DataModule()) {
    dm->SendEvent = [](const QString &AName) { TRegisterUi::SendEvent(AName); };
    // The module asks and reports through the window's hooks. They are looked up at each call, so
    // replacing Confirm or Message later works for the module too.
    dm->Dialogs.Confirm = [this](const QString &AText) { return Confirm(AText); };
    dm->Dialogs.Message = [this](const QString &AText) { Message(AText); };
    // The two segments were told not to open their data sets, so it happens here; the check spares
    // a set that is already open.
    if (!dm->uds_TETELEK()->Active())
      dm->uds_TETELEK()->Open();
    if (!dm->uds_KIEGYENLITESEK()->Active())
      dm->uds_KIEGYENLITESEK()->Open();
    // In the list of unsettled invoices the title also names the partner when one is set. With
    // PartnerID 0 the placeholder is filled with nothing and the title stays bare. The name is
    // read in the module's own transaction.
    if (dm->Kiegyenlitetlen) {
      QString partner;
      if (dm->PartnerID > 0) {
        const Variant nev = ShellSQLStore().ExecSQLResult(QStringLiteral("Partner\\partnerinfomini_sel"), false,
                                                          {QStringLiteral("NEV")}, {QStringLiteral("PARTNER_ID")},
                                                          {Variant(dm->PartnerID)}, dm->tr_SZAMLA(), false);
        partner = QStringLiteral(" (") + (nev.IsNull() ? QString() : nev.AsString()) + u')';
      }
      setWindowTitle(QStringLiteral("Kiegyenlítetlen számlák%1").arg(partner));
    }
  }
  UpdateActions();
}

void Tfrm_SZAMLAK::UpdateActions()
{
  seg_SZAMLA->ValidateActions();
  // Validation sets visibility and availability but not this caption, so it is renewed separately.
  a_DB_DELETE->setText(TSzamlakAkciok::DeleteCaption(CurrentSor()));
}

void Tfrm_SZAMLAK::NotAvailable(const QString &AWhat)
{
  Message(QString::fromUtf8(kNemElerheto).arg(AWhat));
}

// Announces changed invoices, and changed stock too when AKeszlet is set. This goes to the other
// windows that listen for these names.
void Tfrm_SZAMLAK::SendEvents(bool AKeszlet)
{
  TRegisterUi::SendEvent(QStringLiteral("SZAMLAK"));
  if (AKeszlet)
    TRegisterUi::SendEvent(QStringLiteral("KESZLETEK"));
}

// Opens the registered invoice editor. Insert works on an empty list too, while the other modes
// need a current row. A missing editor is reported before the module and the row are checked, so
// the user gets an answer in that case at least.
void Tfrm_SZAMLAK::OpenEditor(TSzamlaEditMode AMode)
{
  Tdm_SZAMLA *dm = DataModule();
  const auto &edit = TSzamlaEditors::Instance().Edit;
  if (!edit) {
    NotAvailable(QStringLiteral("A számla szerkesztő ablak"));
    return;
  }
  if (!dm || (AMode != TSzamlaEditMode::Insert && !CurrentSor().Van))
    return;
  // The editor works on the list's own rows: the events it sends meanwhile wait, the list
  // is refreshed once it is done.
  seg_SZAMLA->CommonEventActive = false;
  // If the editor throws, the guard turns listening on again; otherwise the list would stay deaf
  // to events.
  auto listen = qScopeGuard([this] { seg_SZAMLA->CommonEventActive = true; });
  const bool changed = edit(this, *dm, AMode);
  // The guard would act only at the end of the method, after the refresh. It is dismissed and the
  // flag set by hand, so that the list already listens while it is read again.
  listen.dismiss();
  seg_SZAMLA->CommonEventActive = true;
  if (changed)
    seg_SZAMLA->RefreshKeepingPosition();
  UpdateActions();
}

// Closes the current invoice after a question. The rule is checked again here, because a_CLOSE is
// enabled more widely than the rule allows.
void Tfrm_SZAMLAK::oe_CLOSE()
{
  Tdm_SZAMLA *dm = DataModule();
  if (!dm || !TSzamlakAkciok::CurrentClosure(CurrentSor()))
    return;
  if (!Confirm(dm->GetCloseQuestion()))
    return;
  const bool closed = dm->SzamlaLezar();
  // The list is read again even when the closing reported no success, so it shows the stored
  // state.
  seg_SZAMLA->RefreshKeepingPosition();
  // The other workstations' lists too (the close announces the stock only).
  if (closed)
    TRegisterUi::SendEvent(QStringLiteral("SZAMLAK"));
}

void Tfrm_SZAMLAK::oe_PRINT()
{
  if (Tdm_SZAMLA *dm = DataModule(); dm && CurrentSor().Van)
    dm->PrintPreview(false, false);
}

// Starts a new settlement through the popup's segment, so its dialog, right and events apply. The
// list is refreshed afterwards because the settled amount and its bar change with it.
void Tfrm_SZAMLAK::oe_KIEGYENLITES()
{
  if (!TSzamlakAkciok::Kiegyenlites(CurrentSor()))
    return;
  seg_KIEGYENLITESEK->Insert(true);
  seg_SZAMLA->RefreshKeepingPosition();
}

void Tfrm_SZAMLAK::oe_INSERTELOLEG()
{
  if (Tdm_SZAMLA *dm = DataModule()) {
    // Set before the editor opens, because the editor receives only the module and the mode, and
    // no mode stands for an advance invoice.
    dm->Eloleg = true;
    OpenEditor(TSzamlaEditMode::Insert);
  }
}

// Moves the list to the invoice that the current one refers to. A row without such a reference, or
// an empty list, gives null and nothing moves.
void Tfrm_SZAMLAK::oe_GOTOORIGINAL()
{
  Tdm_SZAMLA *dm = DataModule();
  const Variant eredeti = Value(-1, "ELLENSZAMLA_ID");
  if (dm && !eredeti.IsNull())
    dm->uds_Szamla()->Locate(QStringLiteral("SZAMLA_ID"), eredeti);
}

// Returns true when the key is used up, even if its command cannot run just now; false leaves it
// to the base class. While SzamlazasTiltva is set or no module exists, no key is taken.
bool Tfrm_SZAMLAK::HandleKey(QKeyEvent *AEvent)
{
  Tdm_SZAMLA *dm = DataModule();
  if (!dm || dm->SzamlazasTiltva)
    return false;
  // Only these three modifiers are kept. The numeric keypad adds a flag of its own, so without the
  // mask its Enter would fail the exact comparison below.
  const Qt::KeyboardModifiers mods = AEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  if (mods == Qt::ControlModifier && AEvent->key() == Qt::Key_M) {
    if (a_COPY->isVisible() && a_COPY->isEnabled())
      a_COPY->trigger();
    return true;
  }
  const bool all = mods == (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  const TSzamlaSor sor = CurrentSor();
  // The remaining keys need Ctrl+Alt+Shift together and a current invoice whose direction is -1.
  if (!all || !sor.Van || sor.Irany != -1)
    return false;
  if (AEvent->key() == Qt::Key_P) {
    if (const auto &print = TSzamlaEditors::Instance().PrintOriginal)
      print(this, *dm);
    else
      NotAvailable(QStringLiteral("Az eredeti példány nyomtatása"));
    return true;
  }
  if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
    // The hook reports whether something was changed, and only then is the list read again.
    // Without a hook the user gets a message, and the key still counts as handled.
    if (const auto &edit = TSzamlaEditors::Instance().EditClosed) {
      if (edit(this, *dm))
        seg_SZAMLA->RefreshKeepingPosition();
    } else
      NotAvailable(QStringLiteral("A lezárt számla módosítása"));
    return true;
  }
  return false;
}

// A key taken by HandleKey is accepted and does not reach the base class, so it cannot trigger a
// second action there.
void Tfrm_SZAMLAK::keyPressEvent(QKeyEvent *AEvent)
{
  if (HandleKey(AEvent)) {
    AEvent->accept();
    return;
  }
  Tfrm_EBASEDBCLIENTMULTI::keyPressEvent(AEvent);
}

// ---------------------------------------------------------------------------------------

Tfrm_PROFORMASZAMLAK::Tfrm_PROFORMASZAMLAK(QWidget *AOwner)
    : Tfrm_SZAMLAK(AOwner, TKind{false, TSzamlaClass::scProforma})
{
}

// Only the kind differs. With Bejovo set, Build chooses the incoming titles and rights, puts the
// self-billing column first, leaves out the search by serial number and tells the data module to
// work on incoming invoices.
Tfrm_BEJOVOSZAMLAK::Tfrm_BEJOVOSZAMLAK(QWidget *AOwner) : Tfrm_SZAMLAK(AOwner, TKind{true, TSzamlaClass::scSzamla}) {}
