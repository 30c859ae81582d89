/*
 * Shows the invoice sending queue with the validation rows of the current invoice, its XML and the
 * state of the sending agent. The data module supplies both data sets and the agent; the window
 * opens the view once its grids are set up and closes it in the destructor. Moving in the queue
 * runs UpdateActions, a change in the agent runs UpdateAgentState, and these two decide which
 * buttons are enabled. In debug mode the queue is closed and BindValidations points the validation
 * grid at a memory table filled from a JSON file, the same format the save action writes.
 */
#include "frm_onlineszamla.h"

#include "custominvoicegenerator.h"
#include "dm_onlineszamla.h"
#include "noivalidation.h"
#include "noi.h"

#include "registers/registerwindowsetup.h"
#include "shell/userrights.h"
#include "shell/webtools.h"
#include "zef/common/dialogs.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefmemtable.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QSyntaxHighlighter>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using zef::Variant;

namespace {

// Tags, attributes and values of an XML text in three colours.
class TXmlHighlighter : public QSyntaxHighlighter
{
public:
  using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
  // Three passes, the later ones painting over the earlier: tags, attribute names, quoted values.
  // The order matters where the patterns overlap: a "/>" inside quotes is first coloured as a tag
  // and ends up as a value. Qt calls this for one line of text at a time and no state is carried
  // over, so quotes are paired within a line only.
  void highlightBlock(const QString &AText) override
  {
    static const QRegularExpression tag(QStringLiteral("</?[A-Za-z_][\\w:.-]*|/?>"));
    static const QRegularExpression attr(QStringLiteral("\\s([A-Za-z_][\\w:.-]*)="));
    static const QRegularExpression value(QStringLiteral("\"[^\"]*\""));
    QTextCharFormat t, a, v;
    t.setForeground(QColor(0, 0, 160));
    a.setForeground(QColor(160, 0, 0));
    v.setForeground(QColor(0, 120, 0));
    for (auto it = tag.globalMatch(AText); it.hasNext();) {
      const auto m = it.next();
      setFormat(int(m.capturedStart()), int(m.capturedLength()), t);
    }
    for (auto it = attr.globalMatch(AText); it.hasNext();) {
      const auto m = it.next();
      // Only group 1 is painted, so the white space before the name and the equals sign keep the
      // plain colour.
      setFormat(int(m.capturedStart(1)), int(m.capturedLength(1)), a);
    }
    for (auto it = value.globalMatch(AText); it.hasNext();) {
      const auto m = it.next();
      setFormat(int(m.capturedStart()), int(m.capturedLength()), v);
    }
  }
};

// The status icons: one coloured mark per status value (7 also marks warnings).
QIcon StatusIcon(const QList<int> &AIcons)
{
  static const QColor colors[8] = {QColor(90, 140, 220), QColor(240, 170, 40), QColor(120, 170, 220),
                                   QColor(40, 160, 60),  QColor(210, 40, 40),  QColor(150, 150, 150),
                                   QColor(110, 60, 160), QColor(250, 200, 0)};
  // A mark is 16 pixels wide with 2 pixels between marks, which fits the step of 18 below: two
  // marks need 16 * 2 + 2 = 34 pixels, the second running from 18 to 34. The list has to hold at
  // least one entry, as the one from StatusIcons does.
  QPixmap pm(16 * int(AIcons.size()) + 2 * (int(AIcons.size()) - 1), 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  int x = 0;
  for (int i : AIcons) {
    // The clamp keeps the index inside the eight colours. Index 7 is drawn as a triangle and the
    // others as circles, so a warning can be told apart by shape as well as by colour.
    p.setBrush(colors[std::clamp(i, 0, 7)]);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    if (i == 7)
      p.drawPolygon(QPolygon({QPoint(x + 8, 1), QPoint(x + 15, 14), QPoint(x + 1, 14)}));
    else
      p.drawEllipse(QRect(x + 2, 2, 12, 12));
    x += 18;
  }
  return QIcon(pm);
}

// A null grid gives a null data set, which ViewField in turn answers with Null.
zef::TzefDataSet *GridDataSet(zef::TzefGrid *AGrid)
{
  return AGrid ? AGrid->DataSet() : nullptr;
}

// Reads a value by data index, so painting a row does not depend on which record is current. A
// null data set or an absent field gives Null; this matters for the debug table, which has no
// fields until a file has been loaded.
Variant ViewField(zef::TzefDataSet *ADS, int ADataIndex, const char *AName)
{
  zef::TzefField *f = ADS ? ADS->FindField(QString::fromLatin1(AName)) : nullptr;
  return f ? ADS->ViewValue(ADataIndex, f->Index()) : Variant::Null();
}

// The status column: the status text after its icon(s), left aligned.
class TStatusDelegate : public TRegisterTextDelegate
{
public:
  TStatusDelegate(std::function<QString(int, const QString &)> AText, std::function<QIcon(int)> AIcon, QObject *AParent)
      : TRegisterTextDelegate(std::move(AText), AParent), FIcon(std::move(AIcon))
  {
  }

protected:
  // The base class fills in the option first and the icon is added afterwards, so it is not
  // overwritten. Group rows leave early: they have no data record whose status could be shown.
  void initStyleOption(QStyleOptionViewItem *AOption, const QModelIndex &AIndex) const override
  {
    TRegisterTextDelegate::initStyleOption(AOption, AIndex);
    const auto *model = qobject_cast<const zef::TzefGridModel *>(AIndex.model());
    const QVariant group = AIndex.data(zef::TzefGridModel::GroupRowRole);
    if (!model || (group.isValid() && group.toBool()))
      return;
    // The icon callback expects a data index, not the row of the view, hence the translation
    // through the model.
    AOption->icon = FIcon(model->DataIndex(AIndex.row()));
    AOption->features |= QStyleOptionViewItem::HasDecoration;
    // The size comes from the pixmap itself: a status with a warning is 34 by 16, which a fixed
    // square of 16 would shrink. The square is only the fallback for an icon that reports no size.
    AOption->decorationSize = AOption->icon.availableSizes().value(0, QSize(16, 16));
    AOption->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  }

private:
  std::function<QIcon(int)> FIcon;
};

} // namespace

// Builds the window in a set order: right and data module, dialogs, actions, queue grid, tabs,
// layout, and only then the opening of the data. A null ADM means the shared instance; if there is
// none either, an exception ends the construction, so the other methods can use FDM without
// testing it.
Tfrm_ONLINESZAMLA::Tfrm_ONLINESZAMLA(QWidget *AOwner, Tdm_ONLINESZAMLA *ADM)
    : Tfrm_BASEDBCLIENTSIMPLE(AOwner), FDM(ADM ? ADM : Tdm_ONLINESZAMLA::Instance())
{
  setObjectName(QStringLiteral("frm_ONLINESZAMLA"));
  setWindowTitle(QStringLiteral("NAV Online Számlázási napló"));
  UserRights().CheckUserRight(Tdm_ONLINESZAMLA::RightCode, TUserRights::rmVisible);
  if (!FDM)
    ZEF_RAISE(zef::EZEFException, QStringLiteral("Az online számla modul nem érhető el."));

  // The handlers of this window ask, report and choose files through these function members and do
  // not call the dialogs directly, so a replaced member changes the behaviour without touching the
  // handlers.
  Dialogs.Confirm = [](const QString &AText) { return zef::AskYesNo(AText, zef::TzefDialogKind::dkConfirmation); };
  Dialogs.Message = [](const QString &AText) { zef::ShowMessageOK(AText, zef::TzefDialogKind::dkInformation); };
  const QString filter = QStringLiteral("Debug fájlok (*.json);;Minden fájl (*.*)");
  Dialogs.SaveFileName = [this, filter](const QString &AProposed) {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Debug fájl készítés"), AProposed, filter);
  };
  Dialogs.OpenFileName = [this, filter] {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Debug fájl betöltés"), QString(), filter);
  };
  Dialogs.OpenNavLogin = [] { TWebTools::OpenNavOsaLogin(); };
  // The window is the context object of the timer, so work still waiting when the window is
  // destroyed is dropped by Qt.
  Later = [this](std::function<void()> AWork) { QTimer::singleShot(1000, this, std::move(AWork)); };

  // Actions on a toolbar of large buttons.
  auto action = [this](const char *AName, const QString &ACaption, const QString &AHint, bool ACheckable) {
    auto *a = new QAction(ACaption, this);
    a->setObjectName(QString::fromLatin1(AName));
    a->setToolTip(AHint.isEmpty() ? ACaption : AHint);
    a->setCheckable(ACheckable);
    return a;
  };
  a_OI_SENDNOW = action("a_OI_SENDNOW", QStringLiteral("Küldés"), QStringLiteral("Azonnali küldés"), false);
  a_OI_MANUALSEND =
      action("a_OI_MANUALSEND", QStringLiteral("Kézi"),
             QStringLiteral("A felhasználó a NAV rendszerén a program kihagyásával rögzíti a számlát"), false);
  a_OI_NOTSENDED = action("a_OI_NOTSENDED", QStringLiteral("Hibásak"),
                          QStringLiteral("Nem beküldött vagy hibás számlák megjelenítése"), true);
  a_OI_SAVEDEBUG = action("a_OI_SAVEDEBUG", QStringLiteral("Debug fájl készítés"),
                          QStringLiteral("Debug fájl kiszítése vizsgálathoz"), false);
  a_OI_DEBUGMODE = action("a_OI_DEBUGMODE", QStringLiteral("Debug mód"), QString(), true);
  a_OI_LOADDEBUG = action("a_OI_LOADDEBUG", QStringLiteral("Debug fájl betöltés"), QStringLiteral("Debug fájl betöltése"),
                          false);
  auto *tb = new QToolBar(this);
  tb->setObjectName(QStringLiteral("tb_ONLINESZAMLA"));
  tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
  tb->addAction(a_OI_SENDNOW);
  tb->addAction(a_OI_MANUALSEND);
  tb->addAction(a_OI_NOTSENDED);
  tb->addSeparator();
  tb->addAction(a_OI_SAVEDEBUG);
  tb->addAction(a_OI_DEBUGMODE);
  tb->addAction(a_OI_LOADDEBUG);
  connect(a_OI_SENDNOW, &QAction::triggered, this, [this] { oe_SENDNOW(); });
  connect(a_OI_MANUALSEND, &QAction::triggered, this, [this] { oe_MANUALSEND(); });
  // The triggered signal comes from the user's click and not from setChecked. Code can therefore
  // set the two checkable actions without running their handlers, and has to call the handler
  // itself where it wants the effect.
  connect(a_OI_NOTSENDED, &QAction::triggered, this, [this] { oe_OI_NOTSENDED(); });
  connect(a_OI_SAVEDEBUG, &QAction::triggered, this, [this] { oe_OI_SAVEDEBUG(); });
  // Qt has already flipped the check mark when this runs. SetDebugMode compares with FDebugMode
  // and not with the action, so the click still counts as a change.
  connect(a_OI_DEBUGMODE, &QAction::triggered, this, [this](bool AOn) { SetDebugMode(AOn); });
  connect(a_OI_LOADDEBUG, &QAction::triggered, this, [this] { oe_OI_LOADDEBUG(); });
  // Debug files hold the service's messages: the debug right, like manual sending.
  const bool debugRight = UserRights().UserRightEnabled(Tdm_ONLINESZAMLA::RightCode, Tdm_ONLINESZAMLA::RightDebug);
  // Settled once here; UpdateActions does not touch these two.
  a_OI_DEBUGMODE->setEnabled(debugRight);
  a_OI_LOADDEBUG->setEnabled(debugRight);

  lbl_AGENTSTATE = new QLabel(this);
  lbl_AGENTSTATE->setObjectName(QStringLiteral("lbl_AGENTSTATE"));
  lbl_AGENTSTATE->setWordWrap(true);

  // The queue grid.
  gr_DBCLIENT->SetDataSet(FDM->qry_ONLINESZAMLA());
  const struct
  {
    const char *Name, *Field, *Caption;
    int Width;
  } cols[] = {{"col_CEGNEV", "CEGNEV", "CÉG NEVE", 200},
              {"col_STATUS", "STATUS", "STÁTUSZ", 200},
              {"col_STATUS_TIME", "STATUS_TIME", "STÁTUSZ DÁTUM", 140},
              {"col_NEXTPROCESSTIME", "NEXTPROCESSTIME", "KÖVETKEZŐ KISÉRLET", 140},
              {"col_TRANSACTION_ID", "TRANSACTION_ID", "NAV ÉRKEZTETŐ SZÁM", 150},
              {"col_SZAMLASZAM", "SZAMLASZAM", "SZÁMLASZÁM", 130},
              {"col_P_NEV", "P_NEV", "PARTNER", 220},
              {"col_TRANSACTION_INDEX", "TRANSACTION_INDEX", "TRANZAKCIÓ INDEX", 90}};
  for (const auto &c : cols) {
    // A field with TIME in its name gets the date and time format: STATUS_TIME and NEXTPROCESSTIME
    // match, STATUS does not. Captions are decoded as UTF-8 because letters such as Ő do not exist
    // in Latin-1; the field names are plain ASCII.
    zef::TzefGridColumn &col = gr_DBCLIENT->AddColumn(QString::fromLatin1(c.Field), QString::fromUtf8(c.Caption),
                                                      QString::fromLatin1(strstr(c.Field, "TIME") ? "yyyy.mm.dd hh:nn:ss" : ""));
    col.Name = QString::fromLatin1(c.Name);
    col.Width = c.Width;
  }
  gr_DBCLIENT->ColumnsChanged();
  const int statusColumn = gr_DBCLIENT->ColumnByName(QStringLiteral("STATUS"));
  // The view does not take ownership of a column delegate, so it is passed as the delegate's
  // parent as well. The warning mark needs WARNINGEXISTS to be exactly 1; with null, empty or
  // another number the status mark stands alone.
  gr_DBCLIENT->View()->setItemDelegateForColumn(
      statusColumn, new TStatusDelegate(
                        [this](int ADataIndex, const QString &) {
                          return StatusText(ViewField(FDM->qry_ONLINESZAMLA(), ADataIndex, "STATUS"));
                        },
                        [this](int ADataIndex) {
                          const Variant w = ViewField(FDM->qry_ONLINESZAMLA(), ADataIndex, "WARNINGEXISTS");
                          return StatusIcon(StatusIcons(ViewField(FDM->qry_ONLINESZAMLA(), ADataIndex, "STATUS"),
                                                        !w.IsNull() && !w.IsEmpty() && w.AsInteger() == 1));
                        },
                        gr_DBCLIENT->View()));
  // Newest status first, as the query reads them; the list only shows, it edits nothing.
  gr_DBCLIENT->SetSort({});
  for (QAction *a : {a_DB_INSERT, a_DB_EDIT, a_DB_DELETE, a_DB_SELECT, a_DB_CANCEL})
    a->setVisible(false);
  for (QToolButton *b : {btn_INSERT, btn_EDIT, btn_DELETE, btn_SELECT, btn_CANCEL})
    b->hide();
  SetupListGrid(gr_DBCLIENT);

  // The validation grid with the message beside it, and the XML tab.
  pc_MAIN = new QTabWidget(this);
  pc_MAIN->setObjectName(QStringLiteral("pc_MAIN"));
  auto *validations = new QSplitter(Qt::Horizontal, pc_MAIN);
  tv_VALIDATIONS = new zef::TzefGrid(validations);
  tv_VALIDATIONS->setObjectName(QStringLiteral("tv_VALIDATIONS"));
  mm_MESSAGE = new QPlainTextEdit(validations);
  mm_MESSAGE->setObjectName(QStringLiteral("mm_MESSAGE"));
  mm_MESSAGE->setReadOnly(true);
  mm_MESSAGE->setFont(QFont(QStringLiteral("Courier New"), 9));
  // The document is the parent and owns the highlighter, so no pointer has to be kept.
  new TXmlHighlighter(mm_MESSAGE->document());
  validations->setStretchFactor(0, 3);
  validations->setStretchFactor(1, 2);
  pc_MAIN->addTab(validations, QStringLiteral("VALIDÁCIÓS ADATOK"));
  mm_XML = new QPlainTextEdit(pc_MAIN);
  mm_XML->setObjectName(QStringLiteral("mm_XML"));
  mm_XML->setReadOnly(true);
  mm_XML->setFont(QFont(QStringLiteral("Courier New"), 9));
  new TXmlHighlighter(mm_XML->document());
  pc_MAIN->addTab(mm_XML, QStringLiteral("SZÁMLA XML"));
  // Connected after both addTab calls, so that the signal for the first tab does not run it during
  // construction. Index 1 is the XML tab: its text is generated when the tab is opened.
  connect(pc_MAIN, &QTabWidget::currentChanged, this, [this](int AIndex) {
    if (AIndex == 1) {
      ShowInvoiceXML();
      mm_XML->setFocus();
    } else {
      tv_VALIDATIONS->setFocus();
    }
  });
  BindValidations(FDM->qry_VALIDATIONS());

  // In a box layout the toolbar and the state line go above the grid that is already there, at
  // positions 0 and 1; in another kind of layout they are appended. The tabs come last either way.
  if (QLayout *l = gr_DBCLIENT->parentWidget() ? gr_DBCLIENT->parentWidget()->layout() : nullptr) {
    auto *box = qobject_cast<QBoxLayout *>(l);
    if (box) {
      box->insertWidget(0, tb);
      box->insertWidget(1, lbl_AGENTSTATE);
    } else {
      l->addWidget(tb);
      l->addWidget(lbl_AGENTSTATE);
    }
    l->addWidget(pc_MAIN);
  }

  // 90 % of the screen the main window is on.
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QSize s = screen->availableSize();
    resize(int(s.width() * 0.9), int(s.height() * 0.9));
  }

  // Opened only now, when the columns, the delegate and the validation callbacks are in place for
  // the arriving rows.
  FDM->OpenViewDataSet();
  // The condition is kept in the data module, so the action takes its state from there instead of
  // assuming it is off.
  a_OI_NOTSENDED->setChecked(FDM->NotSendedActive());
  // Another current row can change which actions are allowed. The XML is built again only while
  // its tab is showing; otherwise the tab change takes care of it.
  connect(gr_DBCLIENT->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
    UpdateActions();
    if (pc_MAIN->currentIndex() == 1)
      ShowInvoiceXML();
  });
  // A handler already installed is captured and called first, so hooking in here does not silence
  // it.
  auto previous = FDM->OnAgentStateChanged;
  FDM->OnAgentStateChanged = [this, previous](const QString &AError) {
    if (previous)
      previous(AError);
    UpdateAgentState();
  };
  UpdateAgentState();
  UpdateActions();
}

// The agent handler captures this window, so it has to go: left in place, the next state change
// would call into a destroyed object.
Tfrm_ONLINESZAMLA::~Tfrm_ONLINESZAMLA()
{
  if (FDM) {
    FDM->OnAgentStateChanged = nullptr;
    FDM->CloseViewDataSet();
  }
}

// Points the validation grid at a data set and builds its columns, callbacks, grouping and
// connections anew. It runs at construction, at a change of the debug mode and after a debug file
// was read, so the two earlier connections are cut first; otherwise handlers would pile up and run
// several times for one event.
void Tfrm_ONLINESZAMLA::BindValidations(zef::TzefDataSet *ADataSet)
{
  disconnect(FExpandConnection);
  disconnect(FMessageConnection);
  tv_VALIDATIONS->ClearColumns();
  tv_VALIDATIONS->SetDataSet(ADataSet);
  const struct
  {
    const char *Field, *Caption;
    int Width;
  } cols[] = {{"VALIDATION_GROUP", "CSOPORT IDŐZÍTŐ", 140},
              {"VALIDATION_TIME", "VALIDÁCIÓS DÁTUM", 140},
              {"VALIDATION_TYPE", "VALIDÁCIÓ TÍPUSA", 150},
              {"RESULTCODE", "KÓD", 90},
              {"ERRORCODE", "HIBAKÓD", 220}};
  // The shortened names part the two date columns from the rest: "VALIDATION_TI" is found in
  // VALIDATION_TIME but not in VALIDATION_TYPE, and "VALIDATION_G" only in VALIDATION_GROUP.
  for (const auto &c : cols)
    tv_VALIDATIONS
        ->AddColumn(QString::fromLatin1(c.Field), QString::fromUtf8(c.Caption),
                    QString::fromLatin1(strstr(c.Field, "VALIDATION_G") || strstr(c.Field, "VALIDATION_TI")
                                            ? "yyyy.mm.dd hh:nn:ss"
                                            : ""))
        .Width = c.Width;
  tv_VALIDATIONS->ColumnsChanged();
  zef::TzefGridModel *model = tv_VALIDATIONS->Model();
  const int typeColumn = tv_VALIDATIONS->ColumnByName(QStringLiteral("VALIDATION_TYPE"));
  const int codeColumn = tv_VALIDATIONS->ColumnByName(QStringLiteral("RESULTCODE"));
  // Turns the stored numbers of two columns into words; a missing type counts as 0. The type is
  // held within 0 to 4 before the cast for its name, while ResultCodeText gets it as stored: type
  // 9 is named like type 4, but its result code 1 appears as the plain number.
  model->OnGetDisplayText = [this, typeColumn, codeColumn](int ADataIndex, int AColumn) -> QVariant {
    zef::TzefDataSet *ds = GridDataSet(tv_VALIDATIONS);
    const Variant type = ViewField(ds, ADataIndex, "VALIDATION_TYPE");
    const int t = type.IsNull() || type.IsEmpty() ? 0 : type.AsInteger();
    if (AColumn == typeColumn)
      return TNOIValidation::ValidationTypeToStr(static_cast<TValidationType>(std::clamp(t, 0, 4)));
    if (AColumn == codeColumn)
      return ResultCodeText(t, ViewField(ds, ADataIndex, "RESULTCODE"));
    return {};
  };
  // Types 1 to 3 are bold, 0 has a reddish and 4 a greenish background; a null type is treated as
  // 0. The hex notes beside the colours give the bytes as blue, green, red: 87 96 FC there is
  // QColor(0xFC, 0x96, 0x87) here.
  model->OnGetCellLook = [this](int ADataIndex, int, int ARole) -> QVariant {
    const Variant type = ViewField(GridDataSet(tv_VALIDATIONS), ADataIndex, "VALIDATION_TYPE");
    const int t = type.IsNull() || type.IsEmpty() ? 0 : type.AsInteger();
    if (ARole == Qt::FontRole && t >= 1 && t <= 3) {
      QFont bold;
      bold.setBold(true);
      return bold;
    }
    if (ARole == Qt::BackgroundRole && t == 0)
      return QColor(0xFC, 0x96, 0x87); // $008796FC
    if (ARole == Qt::BackgroundRole && t == 4)
      return QColor(0xA0, 0xD0, 0xA5); // $00A5D0A0
    return {};
  };
  FExpanding = true;
  tv_VALIDATIONS->GroupByFields({QStringLiteral("VALIDATION_GROUP")});
  model->ExpandAll(true);
  FExpanding = false;
  // Groups stay expanded whenever the rows are read again (once per reset: expanding
  // resets the model itself).
  FExpandConnection = connect(model, &QAbstractItemModel::modelReset, this, [this, model] {
    if (FExpanding)
      return;
    FExpanding = true;
    model->ExpandAll(true);
    FExpanding = false;
    // A model reset clears the view's current row without a currentRowChanged signal, so the
    // message has to be refreshed here; the connection below covers only moves within the grid.
    ShowValidationMessage();
  });
  FMessageConnection = connect(tv_VALIDATIONS->View()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                               [this] { ShowValidationMessage(); });
  ShowValidationMessage();
}

void Tfrm_ONLINESZAMLA::ShowValidationMessage()
{
  // The focused row of the grid (a group row shows nothing), read from the view itself:
  // the grid may move the data set's cursor only after this.
  zef::TzefDataSet *ds = GridDataSet(tv_VALIDATIONS);
  zef::TzefGridModel *model = tv_VALIDATIONS->Model();
  const QModelIndex current = tv_VALIDATIONS->View()->currentIndex();
  // Stays at -1 without a current row, which further down means an empty message box.
  int dataIndex = current.isValid() ? model->DataIndex(current.row()) : -1;
  // With no current row, as after a reset, the first data record stands in: data index 0 is turned
  // into its view row and back.
  if (!current.isValid() && ds && ds->Active() && !ds->IsEmpty())
    dataIndex = model->DataIndex(model->RowOfDataIndex(0));
  const Variant v = ds && ds->Active() && dataIndex >= 0 ? ViewField(ds, dataIndex, "MESSAGES") : Variant::Null();
  mm_MESSAGE->setPlainText(v.IsNull() || v.IsEmpty() ? QString() : v.AsString());
}

// An empty variant is turned into Null before the conversion, so both count as the same status.
// StatusIcons does the same, which keeps the text and the icon of a row in step.
QString Tfrm_ONLINESZAMLA::StatusText(const Variant &AStatus)
{
  return NOIInvoiceStatusName(VariantToInvoiceStatus(AStatus.IsEmpty() ? Variant::Null() : AStatus));
}

// The status mark comes first and 7 follows for a warning: status 3 with warnings gives 3 and 7,
// drawn side by side. The clamp fits the eight colours of StatusIcon, and the list is never empty.
QList<int> Tfrm_ONLINESZAMLA::StatusIcons(const Variant &AStatus, bool AWarnings)
{
  QList<int> icons{std::clamp(VariantToInvoiceStatus(AStatus.IsEmpty() ? Variant::Null() : AStatus), 0, 7)};
  if (AWarnings)
    icons << 7;
  return icons;
}

// The same code means different things under different validation types, so the type picks the
// enumeration. The range is tested before the cast because a number outside it has no name: for
// vaTechnical 1 is looked up and 2 is shown as "2", while vaBusiness still looks up 2. Null gives
// an empty text, and a type without a branch gives the bare number.
QString Tfrm_ONLINESZAMLA::ResultCodeText(int AValidationType, const Variant &AResultCode)
{
  if (AResultCode.IsNull() || AResultCode.IsEmpty())
    return QString();
  const int code = AResultCode.AsInteger();
  switch (static_cast<TValidationType>(AValidationType)) {
  case TValidationType::vaTechnical:
    return code >= 0 && code <= 1 ? TNOI::NOITechnicalResultCodeTypeToStr(TNOITechnicalResultCodeType(code)) : QString::number(code);
  case TValidationType::vaBusiness:
    return code >= 0 && code <= 2 ? TNOI::NOIBusinessResultCodeTypeToStr(TNOIBusinessResultCodeType(code)) : QString::number(code);
  case TValidationType::vaGeneralError:
    return code >= 0 && code <= 1 ? TNOI::NOIFunctionCodeTypeToStr(TNOIFunctionCodeType(code)) : QString::number(code);
  default:
    return QString::number(code);
  }
}

// Characters that Windows forbids in file names, and control characters, become underscores one
// for one, because an invoice number may contain a slash: "A/12:3" gives "A_12_3.json".
QString Tfrm_ONLINESZAMLA::DebugFileName(const QString &AInvoiceNumber)
{
  QString name = AInvoiceNumber;
  static const QRegularExpression bad(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
  name.replace(bad, QStringLiteral("_"));
  return name + QStringLiteral(".json");
}

bool Tfrm_ONLINESZAMLA::ShowOnlyNotSended() const
{
  return a_OI_NOTSENDED->isChecked();
}

// setChecked does not emit triggered, so the handler is called directly to apply the condition to
// the query.
void Tfrm_ONLINESZAMLA::SetShowOnlyNotSended(bool AValue)
{
  a_OI_NOTSENDED->setChecked(AValue);
  oe_OI_NOTSENDED();
}

// Chooses one text by precedence: agent off, agent stopped, agent running with an error. A running
// agent without an error leaves the text empty and hides the label. Agent() is used only after
// InvoiceAgentActive has said yes, so the order of the tests has to stay.
void Tfrm_ONLINESZAMLA::UpdateAgentState()
{
  QString text;
  if (!FDM->InvoiceAgentActive())
    text = QStringLiteral("Ezen a gépen az NAV OnlineSzámla küldés ki van kapcsolva!");
  else if (!FDM->Agent()->Running())
    text = QStringLiteral("A számlaküldő leállt: ") + FDM->AgentLastError();
  else if (!FDM->AgentLastError().isEmpty())
    text = FDM->AgentLastError();
  lbl_AGENTSTATE->setText(text);
  lbl_AGENTSTATE->setVisible(!text.isEmpty());
  // The colour follows the recorded error and not the chosen text: an agent that is merely
  // switched off, with no error, is shown in the normal colour.
  lbl_AGENTSTATE->setStyleSheet(FDM->AgentLastError().isEmpty() ? QString() : QStringLiteral("color: maroon;"));
  a_OI_SENDNOW->setEnabled(FDM->InvoiceAgentActive());
}

// Recomputes the two actions that work on the current queue row. Debug mode counts as having no
// row, because the queue is closed then and the validation grid shows rows from a file.
void Tfrm_ONLINESZAMLA::UpdateActions()
{
  zef::TzefDataSet *q = FDM->qry_ONLINESZAMLA();
  const bool row = q->Active() && !q->IsEmpty() && !FDebugMode;
  // Only a start value: without a row both actions are disabled by the row flag, whatever the
  // status.
  int status = 5;
  if (row)
    status = VariantToInvoiceStatus(q->FieldByName(QStringLiteral("STATUS")).Value());
  // Three conditions meet here: a row, a status of 4, 5 or 7, and the right for manual sending.
  // With status 3 the action stays off even for a user who has the right.
  a_OI_MANUALSEND->setEnabled(row && (status == 4 || status == 5 || status == 7) &&
                              UserRights().UserRightEnabled(Tdm_ONLINESZAMLA::RightCode, Tdm_ONLINESZAMLA::RightManualSend));
  a_OI_SAVEDEBUG->setEnabled(row && UserRights().UserRightEnabled(Tdm_ONLINESZAMLA::RightCode, Tdm_ONLINESZAMLA::RightDebug));
}

void Tfrm_ONLINESZAMLA::oe_SENDNOW()
{
  if (!FDM->InvoiceAgentActive()) {
    Dialogs.Message(QStringLiteral("Ezen a gépen az NAV OnlineSzámla küldés ki van kapcsolva!"));
    return;
  }
  // A false result means that no new send was started; the user is told and no refresh is
  // scheduled.
  if (!FDM->SendNow()) {
    Dialogs.Message(QStringLiteral("A számlák küldése folyamatban van, kérem próbálja meg később!"));
    return;
  }
  // Later can be given another function that is not tied to the window's life, so the work holds a
  // guarded pointer and does nothing once the window is gone.
  QPointer<Tfrm_ONLINESZAMLA> self(this);
  Later([self] {
    // The user may have switched to debug mode during the delay; the queue is closed then and must
    // not be read.
    if (!self || self->FDebugMode)
      return;
    self->FDM->RefreshData();
    self->FDM->qry_VALIDATIONS()->Refresh();
    self->FDM->qry_VALIDATIONS()->First();
    self->UpdateActions();
  });
}

// Hands the current invoice over to manual recording. The state is worked out again first, since
// the row's status may have changed after the button was last enabled, and the right is checked
// once more before anything is asked.
void Tfrm_ONLINESZAMLA::oe_MANUALSEND()
{
  UpdateActions();
  if (!a_OI_MANUALSEND->isEnabled())
    return;
  UserRights().CheckUserRight(Tdm_ONLINESZAMLA::RightCode, Tdm_ONLINESZAMLA::RightManualSend);
  zef::TzefDataSet *q = FDM->qry_ONLINESZAMLA();
  const QString number = q->FieldByName(QStringLiteral("SZAMLASZAM")).AsString();
  if (!Dialogs.Confirm(
          QStringLiteral("Biztos, hogy kézzel fogja rögzíteni a számlát \"%1\" a NAV oldalán?\r\n\r\nA művelet nem "
                         "visszavonható! Amennyiben átálítja a számlát kézi küldésre, akkor a program nem fogja többet "
                         "megkisérelni elküldeni automatikusan a számlát és önnek kell berögzítenie a NAV Online számla "
                         "felületen!")
              .arg(number)))
    return;
  // Done before the second question: answering no there only leaves the web page closed, the
  // invoice stays marked as manual.
  FDM->ManualSend(q->FieldByName(QStringLiteral("NAVONLINEINVOICE_ID")).Value());
  UpdateActions();
  if (Dialogs.Confirm(QStringLiteral("Megnyitja a NAV online számla oldalt kézi beküldésre?")))
    Dialogs.OpenNavLogin();
}

void Tfrm_ONLINESZAMLA::oe_OI_NOTSENDED()
{
  // Changing the condition reopens the query, so the current row may be another one or none; the
  // actions are worked out again for that reason.
  FDM->SetNotSendedActive(a_OI_NOTSENDED->isChecked());
  UpdateActions();
}

// Builds the XML from the invoice's present data through the generator class of the data module;
// it is not a stored copy of what was sent. It needs an open queue with a current row that has a
// SZAMLA_ID.
void Tfrm_ONLINESZAMLA::ShowInvoiceXML()
{
  zef::TzefDataSet *q = FDM->qry_ONLINESZAMLA();
  if (!q->Active() || q->IsEmpty())
    return;
  const Variant szamla = q->FieldByName(QStringLiteral("SZAMLA_ID")).Value();
  if (szamla.IsNull() || szamla.IsEmpty())
    return;
  try {
    std::unique_ptr<TNOIXMLDocument> doc =
        CreateInvoiceXMLDocument(FDM->GetInvoiceGeneratorClass(), FDM->Controller(), nullptr, szamla.AsInt64(),
                                 q->FieldByName(QStringLiteral("CEG_ID")).Value().AsInt64());
    // The generator's exception ends here and its message takes the place of the XML, so it does
    // not travel out through a Qt signal handler.
    mm_XML->setPlainText(doc ? QString::fromUtf8(NOIXMLText(doc->Doc())) : QString());
  } catch (const zef::Exception &e) {
    mm_XML->setPlainText(e.Message());
  }
}

// Writes the rows in view order as an object with a "kind" mark and a "rows" array.
// JsonToValidations reads the same eight names and refuses a text without the mark, so a change to
// a name, a date format or the mark has to be made in both.
QByteArray Tfrm_ONLINESZAMLA::ValidationsToJson(const zef::TzefDataSet &ARows)
{
  static const char *const fields[] = {"NAVONLINEINVOICEVALID_ID", "NAVONLINEINVOICE_ID", "VALIDATION_GROUP",
                                       "VALIDATION_TIME", "VALIDATION_TYPE", "RESULTCODE", "ERRORCODE", "MESSAGES"};
  QJsonArray rows;
  for (int i = 0; i < ARows.RecordCount(); ++i) {
    QJsonObject row;
    for (const char *name : fields) {
      zef::TzefField *f = ARows.FindField(QString::fromLatin1(name));
      const Variant v = f ? ARows.ViewValue(i, f->Index()) : Variant::Null();
      // Null and empty are both written as JSON null, so an empty text comes back as Null after
      // loading.
      if (v.IsNull() || v.IsEmpty())
        row.insert(QString::fromLatin1(name), QJsonValue::Null);
      else if (strstr(name, "VALIDATION_G") || strstr(name, "VALIDATION_TI"))
        row.insert(QString::fromLatin1(name), v.AsDateTime().ToQDateTime().toString(Qt::ISODateWithMs));
      else if (v.IsOrdinal())
        row.insert(QString::fromLatin1(name), qint64(v.AsInt64()));
      else
        row.insert(QString::fromLatin1(name), v.AsString());
    }
    rows.append(row);
  }
  QJsonObject root;
  root.insert(QStringLiteral("kind"), QStringLiteral("NAVONLINEINVOICEVALID"));
  root.insert(QStringLiteral("rows"), rows);
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// Fills the table from a saved text. The parse result and the "kind" mark are tested before the
// table is touched, so a false result leaves its earlier rows as they were. A marked file without
// a "rows" array is accepted and gives an empty table.
bool Tfrm_ONLINESZAMLA::JsonToValidations(const QByteArray &AJson, zef::TzefMemTable &ATable)
{
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(AJson, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject() ||
      doc.object().value(QStringLiteral("kind")).toString() != QLatin1String("NAVONLINEINVOICEVALID"))
    return false;
  ATable.Close();
  // The field list is emptied first, because the same table is used for repeated loads and would
  // otherwise collect the fields twice.
  ATable.ClearFields();
  ATable.AddField(QStringLiteral("NAVONLINEINVOICEVALID_ID"), zef::TzefFieldType::ftInteger);
  ATable.AddField(QStringLiteral("NAVONLINEINVOICE_ID"), zef::TzefFieldType::ftInteger);
  ATable.AddField(QStringLiteral("VALIDATION_GROUP"), zef::TzefFieldType::ftDateTime);
  ATable.AddField(QStringLiteral("VALIDATION_TIME"), zef::TzefFieldType::ftDateTime);
  ATable.AddField(QStringLiteral("VALIDATION_TYPE"), zef::TzefFieldType::ftSmallint);
  ATable.AddField(QStringLiteral("RESULTCODE"), zef::TzefFieldType::ftSmallint);
  ATable.AddField(QStringLiteral("ERRORCODE"), zef::TzefFieldType::ftString, 80);
  ATable.AddField(QStringLiteral("MESSAGES"), zef::TzefFieldType::ftMemo);
  std::vector<zef::TzefDataSet::Row> rows;
  for (const QJsonValue &value : doc.object().value(QStringLiteral("rows")).toArray()) {
    const QJsonObject o = value.toObject();
    // The three readers give Null for a missing value, so a row lacking some names is still loaded
    // with the rest of its fields. A date that does not parse becomes Null too.
    const auto num = [&](const char *AName) {
      const QJsonValue v = o.value(QString::fromLatin1(AName));
      return v.isNull() || v.isUndefined() ? Variant::Null() : Variant(int32_t(v.toInteger()));
    };
    const auto time = [&](const char *AName) {
      const QDateTime t = QDateTime::fromString(o.value(QString::fromLatin1(AName)).toString(), Qt::ISODateWithMs);
      return t.isValid() ? Variant(zef::TDateTime::FromQDateTime(t)) : Variant::Null();
    };
    const auto text = [&](const char *AName) {
      const QJsonValue v = o.value(QString::fromLatin1(AName));
      return v.isString() ? Variant(v.toString()) : Variant::Null();
    };
    // The values are matched to the fields by position, so this order has to follow the AddField
    // calls above.
    rows.push_back({num("NAVONLINEINVOICEVALID_ID"), num("NAVONLINEINVOICE_ID"), time("VALIDATION_GROUP"),
                    time("VALIDATION_TIME"), num("VALIDATION_TYPE"), num("RESULTCODE"), text("ERRORCODE"),
                    text("MESSAGES")});
  }
  ATable.LoadRows(std::move(rows));
  return true;
}

// Saves the validation rows of the current queue row under a name proposed from the invoice
// number. In debug mode the action is disabled, so rows loaded from a file are not saved again
// from here.
void Tfrm_ONLINESZAMLA::oe_OI_SAVEDEBUG()
{
  UpdateActions();
  if (!a_OI_SAVEDEBUG->isEnabled())
    return;
  UserRights().CheckUserRight(Tdm_ONLINESZAMLA::RightCode, Tdm_ONLINESZAMLA::RightDebug);
  const QString name =
      Dialogs.SaveFileName(DebugFileName(FDM->qry_ONLINESZAMLA()->FieldByName(QStringLiteral("SZAMLASZAM")).AsString()));
  if (name.isEmpty())
    return;
  QFile f(name);
  // The file is opened only after a name was chosen, and an existing file is emptied by Truncate.
  // Failure to open and failure to write end in the same message.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(ValidationsToJson(*FDM->qry_VALIDATIONS())) < 0) {
    Dialogs.Message(QStringLiteral("A debug fájl nem írható: %1").arg(name));
    return;
  }
}

// Switches the validation grid between the database and the debug table. A call without a change
// only puts the check mark right, so the data sets are not closed or opened again.
void Tfrm_ONLINESZAMLA::SetDebugMode(bool AValue)
{
  if (AValue == FDebugMode) {
    a_OI_DEBUGMODE->setChecked(AValue);
    return;
  }
  // Set before the data sets change, so that UpdateActions, if a row change calls it in the
  // meantime, already sees the new mode.
  FDebugMode = AValue;
  if (AValue) {
    FDM->CloseViewDataSet();
    // Created at first use and kept afterwards, so switching the mode off and on again reuses the
    // same table.
    if (!mm_DEBUG)
      mm_DEBUG = std::make_unique<zef::TzefMemTable>(QStringLiteral("mm_DEBUG"));
    BindValidations(mm_DEBUG.get());
  } else {
    // The grid is bound to the query before that is opened, and has let go of the debug table
    // before the table is closed.
    BindValidations(FDM->qry_VALIDATIONS());
    FDM->OpenViewDataSet();
    if (mm_DEBUG)
      mm_DEBUG->Close();
    a_OI_NOTSENDED->setChecked(false);
  }
  FDM->SetDebugMode(AValue);
  a_OI_DEBUGMODE->setChecked(AValue);
  UpdateActions();
}

// Reads a debug file into the validation grid. A cancelled choice or an unreadable file returns
// before the mode is switched, so the queue view stays as it was.
void Tfrm_ONLINESZAMLA::oe_OI_LOADDEBUG()
{
  const QString name = Dialogs.OpenFileName();
  if (name.isEmpty())
    return;
  QFile f(name);
  if (!f.open(QIODevice::ReadOnly)) {
    Dialogs.Message(QStringLiteral("A debug fájl nem olvasható: %1").arg(name));
    return;
  }
  const QByteArray json = f.readAll();
  // Besides closing the queue, this creates mm_DEBUG, which the next step dereferences.
  if (!FDebugMode)
    SetDebugMode(true);
  if (!JsonToValidations(json, *mm_DEBUG))
    Dialogs.Message(QStringLiteral("A fájl nem debug fájl: %1").arg(name));
  // Loading replaces the table's fields, so the columns, the grouping and the message are built
  // again. After a refused file the table still holds what it had, and debug mode stays on.
  BindValidations(mm_DEBUG.get());
}
