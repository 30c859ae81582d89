/*
 * Builds and runs the list window shared by the stock document kinds, with the kind deciding
 * columns, rights, commands and conversions. The constructor calls Build, which sets up grid,
 * segments and actions; Loaded then links the data module to the window's questions, messages and
 * rules. Commands run inside handlers that turn errors into warnings and revalidate the actions,
 * whose state comes from CurrentSor and TKeszletListaSzabalyok. Conversions and the PDF export
 * first let the user pick documents through a selector steered by shared NextFilter values, which
 * have to be reset afterwards. Questions, pickers and the wizard are replaceable callbacks.
 */
#include "frm_keszlet.h"

#include "zef/common/exceptiontext.h"

#include "dm_keszlet.h"
#include "frm_keszletmod.h"
#include "keszletdialoghelpers.h"
#include "common/dokkoltnezet.h"
#include "frm_keszletwizard.h"

#include "common/firmconfig.h"
#include "common/globalconfig.h"
#include "common/partnerpdfcaption.h"
#include "common/printerconfig.h"
#include "registers/registerui.h"
#include "registers/registerwindowsetup.h"
#include "reports/defaultreportfunctions.h"
#include "reports/zefreport.h"
#include "shell/shellsql.h"
#include "shell/userrights.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zefdberror.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefgridmodel.h"
#include "zef/ui/zefui_frm_basedbdialog.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/ui/zefuimodules.h"
#include "zef/ui/zefuirightscontroller.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QFont>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

using zef::Variant;

namespace {
// Null and empty both read as 0, which the flag tests below take as "not set".
int intOf(const Variant &AValue) { return AValue.IsNull() || AValue.IsEmpty() ? 0 : AValue.AsInteger(); }

// The kinds whose lists search (and by default search) the partner's name.
const char *const kNemVart = "Nem várt probléma! Próbálja megismételni a műveletet.\r\nA felmerült problémáról "
                             "értesítse a fejlesztőket.";
} // namespace

// A named type and not a lambda, because the Warning handler recognises the standard box by asking
// Message for this target type.
void Tfrm_KESZLET::TInformationBox::operator()(const QString &AText) const
{
  zef::ShowMessageOK(AText, zef::TzefDialogKind::dkInformation);
}

// Build runs here, inside the base constructor, so a derived list is not yet constructed at that
// point and must pass everything Build needs through AClass.
Tfrm_KESZLET::Tfrm_KESZLET(QWidget *AOwner, TSzallevClass AClass) : Tfrm_EBASEDBCLIENTMULTI(AOwner), FClass(AClass)
{
  // The kind of the data module this window makes when it is loaded; a picker's other
  // pending filters stay as its caller set them.
  NextFilter_SzallevClass = AClass;
  Build();
}

// Creates a command of the document segment with a shared error frame. A right of 0 registers no
// right for the command; APrint chooses the print mask instead of the execute mask.
QAction *Tfrm_KESZLET::Action(const char *AName, const QString &ACaption, std::function<void()> AOnTrigger, int ARight,
                              bool APrint)
{
  QAction *a = AddRegisterAction(*this, seg_SZALLITOLEVEL, AName, ACaption);
  if (ARight > 0)
    seg_SZALLITOLEVEL->AddCustomRight(a, ARight, APrint ? zef::TzefuiRightMask::rmPrint : zef::TzefuiRightMask::rmExecute);
  // EAbort ends a command silently, while other zef exceptions become a warning box. The actions
  // are revalidated in either case, since even a failed command may have moved or changed the
  // current row.
  connect(a, &QAction::triggered, this, [this, h = std::move(AOnTrigger)] {
    try {
      h();
    } catch (const zef::EAbort &) {
    } catch (const zef::Exception &e) {
      Warning(zef::UserTextOf(e));
    }
    UpdateActions();
  });
  return a;
}

// Order matters here: the column list must be complete before SetupRegisterList, and the grid must
// exist before its columns and model handlers are adjusted. Commands are created before the
// validation handler compares against them.
void Tfrm_KESZLET::Build()
{
  Message = TInformationBox{};
  // A refusal is a warning box while messages go to the standard box; where another
  // receiver takes the messages (a test), it takes the refusals too.
  Warning = [this](const QString &AText) {
    if (Message.target<TInformationBox>())
      zef::ShowMessageOK(AText, zef::TzefDialogKind::dkWarning);
    else if (Message)
      Message(AText);
  };
  Confirm = [](const QString &AText) { return zef::AskYesNo(AText); };
  const TKeszletLista &l = Lista();
  // Drops the leading T, lowercases the rest and rewrites the first three letters, so
  // Tfrm_SELEJTEZESEK becomes frm_selejtezesek.
  setObjectName(QString::fromLatin1(l.ClassName).mid(1).toLower().replace(0, 3, QStringLiteral("frm")));
  setWindowTitle(QString::fromUtf8(l.Caption));
  const bool partneres = SzallevKind(FClass).PartnerRequired;
  // Customer and supplier orders share most of their extra columns; those that differ are chosen
  // by FClass inside the branches.
  const bool rendeles = FClass == TSzallevClass::scVevoiRendeles || FClass == TSzallevClass::scSzallitoiRendeles;

  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_KESZLET");
  spec.SegmentName = QStringLiteral("SZALLITOLEVEL");
  spec.DataSourceName = QStringLiteral("ds_SZALLITOLEVEL");
  spec.KeyFields = QStringLiteral("SZALLITOLEVEL_ID");
  // The order of the pushes is the order of the columns, so each conditional block has to stay in
  // its place.
  spec.Columns = {{"LEZARVA", QStringLiteral("Z"), 24, true, QStringLiteral("Lezárva")}};
  if (FClass == TSzallevClass::scArajanlat)
    spec.Columns.push_back({"ARAJANLAT_ELFOGADVA", QStringLiteral("E"), 24, true, QStringLiteral("Elfogadva")});
  if (rendeles) {
    if (FClass == TSzallevClass::scVevoiRendeles)
      spec.Columns.insert(spec.Columns.end(), {{"SZALLITVA_STATUS", QStringLiteral("SL"), 30},
                                               {"SZAMLA_STATUS", QStringLiteral("SZ"), 30},
                                               {"MINRENDFLAG", QStringLiteral("Min"), 34},
                                               {"EDI", QStringLiteral("EDI"), 34}});
    else
      spec.Columns.push_back({"KOMISSIOZOTT", QStringLiteral("K"), 24, true, QStringLiteral("Komissió")});
  }
  // The year column is present in every kind but starts hidden for orders.
  spec.Columns.insert(spec.Columns.end(), {{"EV", QStringLiteral("Év"), 45, !rendeles},
                                           {"SZALLITOSZAM", QStringLiteral("Bizonylatszám"), 120},
                                           {"SZ_KELTE", QStringLiteral("Kelte"), 85}});
  if (partneres)
    spec.Columns.push_back({"NEV", QStringLiteral("Partner"), 200});
  if (FClass == TSzallevClass::scArajanlat || rendeles)
    spec.Columns.push_back({"SZALLITASINEV", QStringLiteral("Szállítási név"), 160});
  if (FClass == TSzallevClass::scBevetelezes)
    spec.Columns.push_back({"MEGRENDSZAM", QStringLiteral("Bejövő bizonylatszám"), 130});
  if (FClass == TSzallevClass::scVevoiRendeles)
    spec.Columns.push_back({"MEGRENDSZAM", QStringLiteral("Megrend. szám"), 110});
  if (rendeles)
    spec.Columns.insert(spec.Columns.end(), {{"SZ_SZALLHATARIDO", QStringLiteral("Száll. határidő"), 95},
                                             {"IRSZAM", QStringLiteral("Irsz."), 45},
                                             {"HELYSEG", QStringLiteral("Helység"), 110},
                                             {"SZ_IRSZAM", QStringLiteral("Száll. irsz."), 60},
                                             {"SZ_HELYSEG", QStringLiteral("Száll. helység"), 110}});
  if (FClass == TSzallevClass::scSzallitolevel)
    spec.Columns.push_back({"SZAMLATIPUS", QStringLiteral("Típus"), 90});
  spec.Columns.insert(spec.Columns.end(), {{"MEGJEGYZES", QStringLiteral("Megjegyzés"), 180},
                                           {"FIZETENDO", QStringLiteral("Fizetendő"), 95},
                                           {"DEVIZANEM", QStringLiteral("Dev."), 40},
                                           {"ARFOLYAM", QStringLiteral("Árfolyam"), 70},
                                           {"NETTO", QStringLiteral("Nettó"), 95, false},
                                           {"AFA", QStringLiteral("Áfa"), 85, false},
                                           {"BRUTTO", QStringLiteral("Bruttó"), 95, false}});
  // Carried as invisible columns. The loop after SetupRegisterList also withholds them from column
  // customization, so the user cannot bring the raw keys into view.
  static const char *const kRejtett[] = {"SZALLITOLEVEL_ID", "CEG_ID", "PENZNEM_ID", "PARTNER_ID", "PCIM_ID",
                                         "FIZETESIMOD_ID", "RAKTAR_ID", "SZAMLA_ID", "TOROLT", "IRANY"};
  for (const char *f : kRejtett)
    spec.Columns.push_back({f, QString::fromLatin1(f), 60, false});
  spec.RightCode = l.Right;
  spec.DialogClass = QString::fromLatin1(l.Dialog);
  spec.DisplayFieldOnEdit = QStringLiteral("SZALLITOSZAM");
  // The list is tied to its own kind's event and to KESZLETEK, the event that is also sent after a
  // delete here.
  spec.Events = {QString::fromLatin1(SzallevKind(FClass).EventName), QStringLiteral("KESZLETEK")};
  // No sort of its own: the list shows the statement's order, the newest first.
  if (l.PartnerKereses)
    spec.SearchFields.push_back({"NEV", QStringLiteral("Partner megnevezése")});
  // Appended after the partner entry, so where the kind searches by partner, that field comes
  // first.
  spec.SearchFields.insert(spec.SearchFields.end(),
                           {{"SZALLITOSZAM", QStringLiteral("Bizonylatszám")}, {"SZ_KELTE", QStringLiteral("Kelte")}});
  if (l.SzallitasiNevKereses)
    spec.SearchFields.push_back({"SZALLITASINEV", QStringLiteral("Szállitási név")});
  spec.Preview.Visible = true;
  spec.Preview.Column = QStringLiteral("MEGJEGYZES");
  seg_SZALLITOLEVEL = SetupRegisterList(*this, gr_DBCLIENT, spec);
  for (const char *f : kRejtett) {
    const int c = gr_DBCLIENT->ColumnByName(QString::fromLatin1(f));
    if (c >= 0)
      gr_DBCLIENT->Model()->Columns()[size_t(c)].VisibleForCustomization = false;
  }
  // The column entries were changed directly in the model's vector, so the grid has to be told.
  gr_DBCLIENT->ColumnsChanged();
  // Document attachments are offered for customer orders, receipts and customer returns, keyed by
  // the document's id.
  if (FClass == TSzallevClass::scVevoiRendeles || FClass == TSzallevClass::scBevetelezes ||
      FClass == TSzallevClass::scVisszaru)
    seg_SZALLITOLEVEL->DocManagerInfo.Attach(QStringLiteral("SZALLITOLEVELEK"), QStringLiteral("SZALLITOLEVEL_ID"));

  // The lines: no grid here, they are edited from the document dialog.
  seg_TETELEK = DBProperties()->DataSegments().Add();
  seg_TETELEK->Name = QStringLiteral("SZALLITOTETELEK");
  seg_TETELEK->DataSourceName = QStringLiteral("ds_TETELEK");
  // The segment does not open the lines itself; Loaded opens the data module when they are not
  // active yet.
  seg_TETELEK->OpenMainDataSet = false;
  seg_TETELEK->DialogClassName = QString::fromLatin1(l.TetelDialog);
  // The lines have an event of their own, the kind's event name with _TETELEK added, apart from
  // the one for the documents.
  seg_TETELEK->SetCommonEventNames({QString::fromLatin1(SzallevKind(FClass).EventName) + QStringLiteral("_TETELEK")});
  // The lines take the list's own commands (their rights are the list's): in the quote
  // list a line is added while deleting is allowed, elsewhere while inserting is.
  seg_TETELEK->Action_Insert = FClass == TSzallevClass::scArajanlat ? a_DB_DELETE : a_DB_INSERT;
  seg_TETELEK->Action_Edit = a_DB_EDIT;
  seg_TETELEK->Action_Delete = a_DB_DELETE;
  // The list's buttons act on the documents only: the dialog adds and edits the lines.
  seg_TETELEK->OnActionInsert = [](QAction *, bool &AHandled) { AHandled = true; };
  seg_TETELEK->OnActionEdit = [](QAction *, bool &AHandled) { AHandled = true; };

  // The detail page: the document dialog docked read-only on the current document (a
  // picker only picks).
  pnl_DETAIL = DokkoltPanel(ts_DETAIL);
  seg_SZALLITOLEVEL->OnGetDialogDockSite = [this](zef::TzefuiDataSegment *, QWidget *&ASite) {
    // A dialog class that is not registered gives a null site too, so the list also works where
    // the dialog is not available.
    const bool dialog = zef::zefuiModules().GetItemByName(QString::fromLatin1(Lista().Dialog)) != nullptr;
    ASite = DBProperties()->SelectionMode() || !dialog ? nullptr : pnl_DETAIL;
  };

  // The commands.
  a_CLOSE = Action("a_CLOSE", QStringLiteral("Lezár"), [this] { oe_CLOSE(); }, l.Lezaras);
  a_PRINT = Action("a_PRINT", QStringLiteral("Nyomtat"), [this] { oe_PRINT(); }, l.Right, true);
  a_COPY = Action("a_COPY", QString::fromUtf8(l.MasolasCaption), [this] { oe_COPY(); }, l.Masolas);
  // The copy shortcut works while the focus is in this window or its children; keyPressEvent
  // handles the same keys when they arrive there as a plain key press.
  a_COPY->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
  a_COPY->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // Returns cannot be copied in this list; the hidden state also stops the Ctrl+M branch of
  // keyPressEvent.
  if (FClass == TSzallevClass::scVisszaru)
    a_COPY->setVisible(false);
  if (FClass == TSzallevClass::scArajanlat)
    a_ELFOGADVA = Action("a_ELFOGADVA", QStringLiteral("Elfogadva"), [this] { oe_ELFOGADVA(); }, l.Right);
  for (const TKeszletKonverzio &k : l.Konverziok) {
    // The handler runs long after this loop has ended, so it keeps its own copy of the conversion
    // entry.
    const TKeszletKonverzio kk = k;
    QAction *a = Action(k.Action, QString::fromUtf8(k.Caption), [this, kk] {
      if (kk.Szamlabol)
        FromSzamla(kk.Forras);
      else
        FromSzallito(kk.Forras, kk.Visszaru);
    }, k.Right);
    // A hidden conversion from a delivery document stays enabled and can still be triggered from
    // code; one from an invoice is switched off as well.
    if (k.Rejtett) {
      a->setVisible(false);
      if (k.Szamlabol)
        a->setEnabled(false);
    }
    // Kept in the order of the kind's table, since the return list's insert command triggers the
    // first one.
    Konverziok << a;
  }
  if (FClass == TSzallevClass::scSzallitolevel) {
    a_WIZARD = Action("a_WIZARD", QStringLiteral("Varázsló"), [this] { oe_WIZARD(); }, l.Varazslo);
    a_WIZARD->setVisible(false); // created hidden: nothing here shows it
    a_Items_SaveToPDF_PartnerSelect =
        Action("a_Items_SaveToPDF_PartnerSelect", QStringLiteral("Nyomtatási képek PDF fájlba - Partner kiválasztás után"),
               [this] {
                 // The picker is looked up when the command runs, so it may be assigned later or
                 // replaced. Only a positive key goes on, because 0 would mean an export without
                 // any partner restriction.
                 const int p = PartnerValasztas ? PartnerValasztas() : 0;
                 if (p > 0)
                   SelectDataAndSaveToPDF(p);
               }, 0);
    a_Items_SaveToPDF_ActualPartner =
        Action("a_Items_SaveToPDF_ActualPartner", PartnerPdfCaption(QString()), [this] {
          if (CurrentSor().Van)
            SelectDataAndSaveToPDF(intOf(Value(-1, "PARTNER_ID")));
        }, 0);
    // Passing 0 exports across partners, narrowed by the list's own filter instead.
    a_Items_SaveToPDF = Action("a_Items_SaveToPDF", QStringLiteral("Nyomtatási képek PDF fájlba"),
                               [this] { SelectDataAndSaveToPDF(0); }, 0);
    Nev = QStringLiteral("szállítólevél");
    Nevek = QStringLiteral("Szállítólevelek");
    // Cancelling and choosing nothing both give 0, which the calling command takes as "do
    // nothing".
    PartnerValasztas = [] {
      Variant picked;
      bool modified = false;
      if (!TCommon_Selector::SelectForm(TKnowSelectorForm::ksfPartnerek, false, picked, modified) || picked.IsEmpty())
        return 0;
      return intOf(picked);
    };
  }
  Varazslo = [this](int AID) {
    // The wizard works on this list's data module while it runs.
    DBProperties()->WakeUp_DataModule(false);
    // The guard puts the data module back to sleep even when the wizard throws, so each wake-up
    // has its counterpart.
    const auto sleep = qScopeGuard([this] { DBProperties()->Sleep_DataModule(false); });
    ExecuteKeszletWizard(AID, DataModule());
  };

  // Deleted documents too, on request.
  chk_TOROLT = new QCheckBox(QStringLiteral("Törölt bizonylatok megjelenítését is kérem"), this);
  chk_TOROLT->setObjectName(QStringLiteral("chk_TOROLT"));
  // With an empty toolbar value(0) is null, and insertWidget then appends the box instead of
  // placing it before the first action.
  tb_GRID->insertWidget(tb_GRID->actions().value(0), chk_TOROLT);
  connect(chk_TOROLT, &QCheckBox::toggled, this, [this](bool AOn) {
    if (Tdm_KESZLET *dm = DataModule()) {
      // The query is closed between setting the filter and opening, so that Open runs it anew
      // under the changed condition.
      dm->SetDeleted(AOn);
      dm->uds_SzallitoLevel()->Close();
      dm->Open();
    }
    UpdateActions();
  });

  // The framework's insert, edit and delete go through the window's own rules.
  if (FClass == TSzallevClass::scVisszaru) {
    // The insert keeps its own handler: a blank customer return cannot be made.
    seg_SZALLITOLEVEL->OnActionInsert = [](QAction *, bool &AHandled) { AHandled = true; };
    // The return list's insert button starts the first conversion, so a new return comes from
    // existing documents. With no conversion, or a disabled one, the click does nothing.
    connect(a_DB_INSERT, &QAction::triggered, this, [this] {
      if (!Konverziok.isEmpty() && Konverziok.front()->isEnabled())
        Konverziok.front()->trigger();
    });
  }
  seg_SZALLITOLEVEL->OnActionDelete = [this](QAction *, bool &AHandled) {
    // Set before anything can return or throw, so the framework's own delete does not run after a
    // refusal or an error.
    AHandled = true;
    try {
      oe_DELETE();
    } catch (const zef::Exception &e) {
      Warning(zef::UserTextOf(e));
    }
    UpdateActions();
  };
  // Each rule is joined to the incoming value with "and", so it can withdraw a command but not
  // enable one that the framework or a right has disabled.
  seg_SZALLITOLEVEL->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    // In a picker every command except the selecting one is disabled and hidden, and the document
    // rules below are skipped.
    if (DBProperties()->SelectionMode()) {
      const bool select = AAction == a_DB_SELECT;
      AEnabled = AEnabled && select;
      AAction->setVisible(select);
      return;
    }
    const TKeszletListaSor sor = CurrentSor();
    if (AAction == a_DB_EDIT || AAction == a_PRINT)
      AEnabled = AEnabled && sor.Van;
    else if (AAction == a_COPY)
      AEnabled = AEnabled && TKeszletListaSzabalyok::Masol(FClass, sor);
    else if (AAction == a_CLOSE)
      AEnabled = AEnabled && TKeszletListaSzabalyok::Lezar(sor);
    else if (AAction == a_DB_DELETE)
      AEnabled = AEnabled && TKeszletListaSzabalyok::Torol(sor);
    else if (AAction == a_ELFOGADVA && a_ELFOGADVA)
      AEnabled = AEnabled && TKeszletListaSzabalyok::Elfogad(sor);
    else if (AAction == a_WIZARD && a_WIZARD)
      AEnabled = AEnabled && TKeszletListaSzabalyok::Varazslo(sor);
    // The caption carries the current partner's name, so it is renewed with each validation;
    // without a current row it falls back to the text for an empty name.
    if (AAction == a_Items_SaveToPDF_ActualPartner && a_Items_SaveToPDF_ActualPartner)
      AAction->setText(PartnerPdfCaption(sor.Van ? Value(-1, "NEV").AsString() : QString()));
  };

  // Deleted documents in grey italics; the order statuses as images with hints.
  zef::TzefGridModel *model = gr_DBCLIENT->Model();
  // Gives the image number of an order status cell, or -1 for another column, an index outside the
  // grid or a status without an image.
  const auto statusz = [this](int ADataIndex, int AColumn) {
    if (AColumn < 0 || AColumn >= gr_DBCLIENT->ColumnCount())
      return -1;
    const QString name = gr_DBCLIENT->Column(AColumn).FieldName;
    if (name != QLatin1String("SZALLITVA_STATUS") && name != QLatin1String("SZAMLA_STATUS") &&
        name != QLatin1String("MINRENDFLAG"))
      return -1;
    return TKeszletListaSzabalyok::StatuszKep(name, Value(ADataIndex, name.toLatin1().constData()));
  };
  model->OnGetCellImage = [statusz](int ADataIndex, int AColumn) -> QVariant {
    const int kep = statusz(ADataIndex, AColumn);
    return kep < 0 ? QVariant() : QVariant(TKeszletListaSzabalyok::StatuszKepe(kep));
  };
  // The handler set up earlier is captured before the assignment replaces it, and still serves the
  // columns not treated here.
  model->OnGetDisplayText = [this, elozo = model->OnGetDisplayText](int ADataIndex, int AColumn) -> QVariant {
    if (AColumn < 0 || AColumn >= gr_DBCLIENT->ColumnCount())
      return elozo ? elozo(ADataIndex, AColumn) : QVariant();
    const QString name = gr_DBCLIENT->Column(AColumn).FieldName;
    if (name == QLatin1String("SZALLITVA_STATUS") || name == QLatin1String("SZAMLA_STATUS") ||
        name == QLatin1String("MINRENDFLAG"))
      return QString(); // the image says it
    // Amounts are formatted by the document's own currency, which the general handler does not
    // take from the row.
    if (name == QLatin1String("FIZETENDO") || name == QLatin1String("NETTO") || name == QLatin1String("AFA") ||
        name == QLatin1String("BRUTTO"))
      return OsszegSzoveg(ADataIndex, name.toLatin1().constData());
    return elozo ? elozo(ADataIndex, AColumn) : QVariant();
  };
  // Supplies tooltips and the look of deleted rows; an empty QVariant leaves the grid's default in
  // place.
  model->OnGetCellLook = [this](int ADataIndex, int AColumn, int ARole) -> QVariant {
    const QString name = gr_DBCLIENT->Column(AColumn).FieldName;
    if (ARole == Qt::ToolTipRole) {
      const Variant v = Value(ADataIndex, name.toLatin1().constData());
      // An empty delivery or invoice status means not processed, 1 partly done, and other values
      // fully done. For MINRENDFLAG an empty value gives no hint at all.
      const bool ures = v.IsNull() || v.IsEmpty();
      if (name == QStringLiteral("SZALLITVA_STATUS"))
        return ures ? QStringLiteral("Nem feldolgozott") : v.AsInteger() == 1 ? QStringLiteral("Részben szállítva")
                                                                              : QStringLiteral("Kiszállítva");
      if (name == QStringLiteral("SZAMLA_STATUS"))
        return ures ? QStringLiteral("Nem feldolgozott") : v.AsInteger() == 1 ? QStringLiteral("Részben számlázva")
                                                                              : QStringLiteral("Számlázva");
      if (name == QStringLiteral("MINRENDFLAG") && !ures)
        return v.AsInteger() == 1 ? QVariant(QStringLiteral("Minimum rendelési érték alatt"))
               : v.AsInteger() == 2 ? QVariant(QStringLiteral("Minimum rendelési érték felett"))
                                    : QVariant();
      return {};
    }
    // Tested per cell, so the whole row of a deleted document turns grey and italic.
    if (intOf(Value(ADataIndex, "TOROLT")) == 1) {
      if (ARole == Qt::ForegroundRole)
        return QColor(128, 128, 128);
      if (ARole == Qt::FontRole) {
        QFont f;
        f.setItalic(true);
        return f;
      }
    }
    return {};
  };
}

// Null when the window has no data module or one of another type, so callers test it before use.
Tdm_KESZLET *Tfrm_KESZLET::DataModule() const { return qobject_cast<Tdm_KESZLET *>(DBProperties()->DataModule()); }

// A negative index reads the current record, otherwise the given row of the view without moving
// the cursor. An absent module, closed or empty query or unknown field gives null, so painting can
// call this at any time.
Variant Tfrm_KESZLET::Value(int ADataIndex, const char *AField) const
{
  Tdm_KESZLET *dm = DataModule();
  zef::TzefDataSet *ds = dm ? dm->uds_SzallitoLevel() : nullptr;
  if (!ds || !ds->Active() || ds->IsEmpty())
    return Variant::Null();
  const zef::TzefField *f = ds->FindField(QString::fromLatin1(AField));
  if (!f)
    return Variant::Null();
  return ADataIndex < 0 ? f->Value() : ds->ViewValue(ADataIndex, f->Index());
}

// Formats an amount by its row's currency, and gives an empty text for a null amount so that it
// does not show as zero.
QString Tfrm_KESZLET::OsszegSzoveg(int ADataIndex, const char *AField) const
{
  const Variant v = Value(ADataIndex, AField);
  if (v.IsNull() || v.IsEmpty())
    return QString();
  const Variant p = Value(ADataIndex, "PENZNEM_ID");
  const int penznem = p.IsNull() || p.IsEmpty() ? 0 : p.AsInteger();
  // The pattern is looked up once per currency and kept, since this runs for each painted amount
  // cell. Rows without a currency share the entry for 0.
  auto hol = FOsszegFormatumok.find(penznem);
  if (hol == FOsszegFormatumok.end())
    hol = FOsszegFormatumok.emplace(penznem, keszletdialog::OsszegFormatum(penznem)).first;
  return zef::FormatFloatPattern(hol->second, v.AsCurrency());
}

// Collects the flags the command rules work on. Van stays false without a current row and also
// while a new document is being inserted, so commands for saved documents stay off until then.
TKeszletListaSor Tfrm_KESZLET::CurrentSor() const
{
  TKeszletListaSor s;
  Tdm_KESZLET *dm = DataModule();
  zef::TzefDataSet *ds = dm ? dm->uds_SzallitoLevel() : nullptr;
  if (!ds || !ds->Active() || ds->IsEmpty() || ds->State() == zef::TDataSetState::dsInsert)
    return s;
  s.Van = true;
  s.Lezarva = intOf(Value(-1, "LEZARVA")) == 1;
  s.Torolt = intOf(Value(-1, "TOROLT")) == 1;
  s.Elfogadva = intOf(Value(-1, "ARAJANLAT_ELFOGADVA")) == 1;
  return s;
}

Tfrm_KESZLETMOD *Tfrm_KESZLET::DockedDialog() const
{
  return qobject_cast<Tfrm_KESZLETMOD *>(seg_SZALLITOLEVEL->DockDialog());
}

// Used by the data module through the callback set in Loaded. It checks the disabled lists and not
// the action's momentary state, which follows the list row and not the dialog's document.
bool Tfrm_KESZLET::TetelFelveheto() const
{
  // The rule of the action the lines insert with, for the document in the dialog: its
  // right, and for the quotes' delete action a document not marked deleted.
  QAction *a = seg_TETELEK->Action_Insert;
  if (!a || seg_SZALLITOLEVEL->DisabledActions.contains(a) || seg_TETELEK->DisabledActions.contains(a))
    return false;
  if (a == a_DB_DELETE) {
    const Tdm_KESZLET *dm = DataModule();
    const zef::TzefDataSet *h = dm ? dm->uds_SzallitoLevel() : nullptr;
    // A document being entered counts even when the list is still empty, hence the editing test
    // beside IsEmpty.
    return h && h->Active() && (h->IsEditing() || !h->IsEmpty()) &&
           intOf(h->FieldByName(QStringLiteral("TOROLT")).Value()) == 0;
  }
  return true;
}

// The base class runs first; the docked dialog and the data module are looked up afterwards, and
// each part is skipped when its object is not there.
void Tfrm_KESZLET::Loaded()
{
  Tfrm_EBASEDBCLIENTMULTI::Loaded();
  // The docked dialog fills the detail page (it scrolls when the page is short) and
  // follows the current document.
  if (Tfrm_KESZLETMOD *docked = DockedDialog())
    if (auto *props = docked->ZEFPropertiesAs<zef::TzefuiDBDialogProperties>(); props && props->DockableControl) {
      // The dialog's control is placed in the detail page first and then switched to its docked
      // form.
      pnl_DETAIL->layout()->addWidget(props->DockableControl);
      docked->Dokkol();
    }
  if (Tdm_KESZLET *dm = DataModule()) {
    dm->TetelFelveheto = [this] { return TetelFelveheto(); };
    dm->DataSegments = &DBProperties()->DataSegments();
    // The lambdas call the window's members at the time of the question instead of copying them,
    // so a Confirm or Message replaced later takes effect in the module too.
    dm->Dialogs.Confirm = [this](const QString &AText) { return Confirm(AText); };
    dm->Dialogs.Message = [this](const QString &AText) { Message(AText); };
    // The kind's change event goes out inside the closing transaction.
    dm->SendOuterEvent = [this](const QString &AEvent, zef::TzefTransaction *ATr) {
      seg_SZALLITOLEVEL->SendOuterEvent(AEvent, ATr, false);
    };
    if (!dm->uds_TETELEK()->Active())
      dm->Open();
  }
  // The flag lets this run once: a second connection would narrow the list twice for each
  // selection change.
  if (DBProperties()->SelectionMode() && TKeszletListaSzabalyok::PartnerSzukites(FClass) && !FPartnerValasztas) {
    // A multiple choice for one partner: the deleted documents stay out, and the first
    // row chosen narrows the list to its partner's documents.
    FPartnerValasztas = true;
    chk_TOROLT->setEnabled(false);
    chk_TOROLT->setVisible(false);
    connect(gr_DBCLIENT->Model(), &zef::TzefGridModel::SelectionChanged, this, [this] { PartnerValasztasSzukit(); });
  }
  UpdateActions();
}

void Tfrm_KESZLET::UpdateActions() { seg_SZALLITOLEVEL->ValidateActions(); }

// Follows the multiple choice in a picker: no row chosen lifts the partner filter, one row sets it
// to that row's partner, and further rows change nothing because the list is narrowed by then.
void Tfrm_KESZLET::PartnerValasztasSzukit()
{
  Tdm_KESZLET *dm = DataModule();
  if (!dm || FSzukites)
    return;
  zef::TzefGridModel *m = gr_DBCLIENT->Model();
  zef::TzefDataSet &h = *dm->uds_SzallitoLevel();
  const int db = m->SelectedCount();
  if (db > 1)
    return;
  // Changing the filter and restoring the selection can raise the selection signal again; the flag
  // makes those nested calls return at once.
  FSzukites = true;
  if (db == 0) {
    if (dm->Filter_PartnerID() != 0)
      dm->SetFilter_PartnerID(0);
  } else {
    // The one chosen row: its partner's documents, the row still chosen.
    int index = -1;
    for (int i = 0; i < h.RecordCount() && index < 0; ++i)
      if (m->IsSelectedIndex(i))
        index = i;
    // The key and partner are read before the filter is set, since the row indexes no longer hold
    // once the list has been reloaded.
    if (index >= 0) {
      const int id = h.ViewValue(index, h.FieldByName(QStringLiteral("SZALLITOLEVEL_ID")).Index()).AsInteger();
      const Variant partner = h.ViewValue(index, h.FieldByName(QStringLiteral("PARTNER_ID")).Index());
      const int p = partner.IsNull() || partner.IsEmpty() ? 0 : partner.AsInteger();
      // A document without a partner sets no filter, and an unchanged partner causes no reload.
      if (p != 0 && p != dm->Filter_PartnerID()) {
        dm->SetFilter_PartnerID(p);
        // The chosen row is found again by its key and reselected through its bookmark: a document
        // at index 7 may stand at index 2 in the narrowed list.
        QSet<zef::TBookmark> marad;
        for (int i = 0; i < h.RecordCount(); ++i)
          if (h.ViewValue(i, h.FieldByName(QStringLiteral("SZALLITOLEVEL_ID")).Index()).AsInteger() == id)
            marad.insert(h.ViewBookmark(i));
        m->SetSelectedBookmarks(marad);
      }
    }
  }
  FSzukites = false;
  UpdateActions();
}

void Tfrm_KESZLET::keyPressEvent(QKeyEvent *AEvent)
{
  if (AEvent->key() == Qt::Key_M && AEvent->modifiers() == Qt::ControlModifier) {
    if (a_COPY && a_COPY->isVisible() && a_COPY->isEnabled())
      a_COPY->trigger();
    // Accepted even when copying is unavailable, so the key press does not travel on to a parent
    // widget.
    AEvent->accept();
    return;
  }
  Tfrm_EBASEDBCLIENTMULTI::keyPressEvent(AEvent);
}

// Tells whether a copied or converted document takes today's dates. The firm's setting answers if
// it says yes or no; without a setting, or with bcQuestion, the user is asked.
bool Tfrm_KESZLET::Konvertal()
{
  const TFinancialDocConfig *fin = TFirmConfig::Instance().FinancialDocConfig.get();
  const TBizConvert mod = fin ? fin->ConvertCopyDate : TBizConvert::bcQuestion;
  if (mod == TBizConvert::bcQuestion)
    return Confirm(QStringLiteral("Konvertálja az új bizonylat dátumait a mai dátumnak megfelelően?"));
  return mod == TBizConvert::bcYes;
}

// The checks run from cheap to final: a current document, at least one line, then the question.
// Nothing is written before the user agrees.
void Tfrm_KESZLET::oe_CLOSE()
{
  Tdm_KESZLET *dm = DataModule();
  if (!dm || !CurrentSor().Van)
    return;
  zef::TzefDataSet &t = *dm->uds_TETELEK();
  if (!t.Active())
    t.Open();
  // A row with a null line key is not a stored line, so it counts as having none.
  if (t.IsEmpty() || t.FieldByName(QStringLiteral("SZALLITOTETEL_ID")).IsNull()) {
    Message(QStringLiteral("A bizonylat nem zárható le, mert nincsenek tételei!"));
    return;
  }
  if (!Confirm(QStringLiteral("Valóban lezárja?")))
    return;
  // Set by the module when it has already told the user why closing failed; the message about a
  // busy system is for a failure without such an explanation.
  bool shown = false;
  if (!dm->SzallitoLezar(shown) && !shown)
    Message(QStringLiteral("A bizonylatot nem lehet lezárni, mert a rendszer foglalt! Kérem próbálja meg újra!"));
}

// The date question is part of the call's argument, so it is asked after the copy is agreed to and
// before anything is copied. The editor opens only when the copying succeeds.
void Tfrm_KESZLET::oe_COPY()
{
  Tdm_KESZLET *dm = DataModule();
  if (!dm || !CurrentSor().Van || !Confirm(QStringLiteral("Lemásolja a bizonylatot?")))
    return;
  if (dm->CopyKeszletbizonylat(Konvertal()))
    seg_SZALLITOLEVEL->Edit(true);
}

void Tfrm_KESZLET::oe_DELETE()
{
  Tdm_KESZLET *dm = DataModule();
  const TKeszletListaSor sor = CurrentSor();
  // The rule and the action's state are tested again here, so the deletion does not depend on how
  // this method was reached.
  if (!dm || !TKeszletListaSzabalyok::Torol(sor) || !(a_DB_DELETE && a_DB_DELETE->isEnabled()))
    return;
  if (!Confirm(seg_SZALLITOLEVEL->DeleteQuestion()))
    return;
  // A closed document is marked deleted (its movements are reversed by the database), an
  // open one is removed; both in a transaction of their own.
  zef::TzefDataSet &h = *dm->uds_SzallitoLevel();
  // Taken before the statement runs, because the current row may be another one after the refresh.
  const Variant id = h.FieldByName(QStringLiteral("SZALLITOLEVEL_ID")).Value();
  zef::TzefDatabaseController &c = *dm->Controller();
  auto tr = c.CreateTransaction(QStringLiteral("tr_SZALLITOLEVEL_DELETE"), zef::TzefTransactionKind::tkWrite);
  c.StartTransaction(tr.get());
  try {
    c.ExecSQL(QString::fromLatin1(sor.Lezarva ? Tdm_KESZLET::DeleteClosedSQL() : Tdm_KESZLET::DeleteOpenSQL()),
              {QStringLiteral("SZALLITOLEVEL_ID")}, {id}, tr.get(), zef::TzefTransactionEnd::deNone);
    c.CommitTransaction(tr.get(), true);
  } catch (...) {
    if (c.IsTransactionActive(tr.get()))
      c.RollbackTransaction(tr.get(), true);
    throw;
  }
  // A document marked deleted may still be listed and is then found by its key. If it is gone, the
  // cursor stays at the same position, limited to the new length: deleting row 5 of 5 leads to row
  // 4.
  const int row = h.RecNo();
  h.Refresh();
  if (!h.Locate(QStringLiteral("SZALLITOLEVEL_ID"), id) && !h.IsEmpty())
    h.SetRecNo(std::min(row, h.RecordCount()));
  if (dm->SendEvent)
    dm->SendEvent(QStringLiteral("KESZLETEK"));
}

void Tfrm_KESZLET::oe_PRINT()
{
  if (Tdm_KESZLET *dm = DataModule(); dm && CurrentSor().Van)
    dm->Print(false);
}

// The acceptance rule is checked before the question, so a document that cannot be accepted brings
// up no dialog.
void Tfrm_KESZLET::oe_ELFOGADVA()
{
  Tdm_KESZLET *dm = DataModule();
  if (!dm || !TKeszletListaSzabalyok::Elfogad(CurrentSor()) ||
      !Confirm(QStringLiteral("Biztosan bejegyezzem az árajánlatának elfogadását? (vissza nem vonható)")))
    return;
  zef::TzefDataSet &h = *dm->uds_SzallitoLevel();
  zef::TzefDatabaseController &c = *dm->Controller();
  zef::TzefTransaction *tr = dm->tr_SZALLITOLEVEL();
  if (!c.IsTransactionActive(tr))
    c.StartTransaction(tr);
  c.ExecSQL(ShellSQLStore().GetSQL(QStringLiteral("Arajanlat\\elfogadva_upd")), {QStringLiteral("SZALLITOLEVEL_ID")},
            {h.FieldByName(QStringLiteral("SZALLITOLEVEL_ID")).Value()}, tr, zef::TzefTransactionEnd::deNone);
  c.CommitTransaction(tr, false);
  // Rereads the one row, so the acceptance column and the commands depending on it follow the
  // stored state without reloading the list.
  h.RefreshRecord();
}

void Tfrm_KESZLET::oe_WIZARD()
{
  if (DataModule() && CurrentSor().Van && Varazslo)
    Varazslo(intOf(Value(-1, "SZALLITOLEVEL_ID")));
  // The module is asked for again instead of being kept from before, since the wizard call wakes
  // it and puts it to sleep. The list is reread whatever the wizard did.
  if (Tdm_KESZLET *dm = DataModule())
    dm->uds_SzallitoLevel()->Refresh();
}

namespace {
// False means the picker was cancelled. True with an empty list means it was accepted without a
// choice, which the callers answer with a message.
bool pickKeys(TKnowSelectorForm AForm, QList<int> &AKeys)
{
  std::vector<int> picked;
  bool modified = false;
  if (!TCommon_Selector::SelectForm(AForm, true, picked, modified))
    return false;
  AKeys = QList<int>(picked.begin(), picked.end());
  return true;
}
} // namespace

// Builds one new document of this list's kind from the picked documents and opens it for editing.
// All sources are taken over in a single transaction, so an error at any of them leaves no partly
// filled document.
void Tfrm_KESZLET::FromSzallito(TKnowSelectorForm ASzallitoClass, bool bVisszaru)
{
  Tdm_KESZLET *dm = DataModule();
  if (!dm)
    return;
  // The picker lists closed documents only, and unless for a return only those with
  // something left to take over.
  NextFilter_LezartBizonylatok = true;
  NextFilter_Felhasznalhato = !bVisszaru;
  QList<int> kulcsok;
  {
    // The pending filters are shared with other windows, so they are reset as soon as the picker
    // is done, on cancel and on an exception too.
    const auto reset = qScopeGuard([] { ResetNextFilters(); });
    if (!(Valasztas ? Valasztas(ASzallitoClass, kulcsok) : pickKeys(ASzallitoClass, kulcsok)))
      return;
  }
  if (kulcsok.isEmpty()) {
    Message(QStringLiteral("Nem választott bizonylatot!"));
    return;
  }
  // Asked before the transaction starts, so it is not held open while the user thinks, and one
  // answer applies to all sources.
  const bool convert = Konvertal();
  zef::TzefDatabaseController &c = *dm->Controller();
  zef::TzefTransaction *wait = dm->tr_WAIT();
  if (!c.IsTransactionActive(wait))
    c.StartTransaction(wait);
  int uj = 0;
  try {
    // The first call gets 0 and returns the new document's key, which each later call extends.
    // With sources 12 and 15 and a new key 90, the calls take (0, 12) and then (90, 15).
    for (int k : kulcsok)
      uj = dm->SzallitoFromSzallito(uj, k, convert);
    c.CommitTransaction(wait, true);
  } catch (...) {
    if (c.IsTransactionActive(wait))
      c.RollbackTransaction(wait, true);
    throw;
  }
  zef::TzefDataSet &h = *dm->uds_SzallitoLevel();
  h.Refresh();
  // The list must stand on the new document, because the language setting and the editor below
  // work on the current row.
  if (!h.Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(uj)))
    return;
  if (FClass == TSzallevClass::scSzallitolevel) {
    // The installation's print languages of delivery notes.
    if (const TDeliveryPrinterConfig *g = TGlobalConfig::Instance().DeliveryPrinterConfig.get()) {
      h.Edit();
      // A language number outside 1 to 3 leaves the document's own language as it is; the two
      // languages are judged separately.
      if (g->Language1 >= 1 && g->Language1 <= 3) {
        h.FieldByName(QStringLiteral("NYELV1_ID")).Clear();
        h.FieldByName(QStringLiteral("NYELV1_ID")).SetAsInteger(g->Language1);
      }
      if (g->Language2 >= 1 && g->Language2 <= 3) {
        h.FieldByName(QStringLiteral("NYELV2_ID")).Clear();
        h.FieldByName(QStringLiteral("NYELV2_ID")).SetAsInteger(g->Language2);
      }
      dm->PostSzallitolevel(true);
      h.Cancel();
    }
  }
  dm->ForamtumChange(false);
  seg_SZALLITOLEVEL->Edit(true);
}

// Works like FromSzallito with invoices as the source, but sets no pending filters and leaves the
// print languages alone.
void Tfrm_KESZLET::FromSzamla(TKnowSelectorForm ASzamlaClass)
{
  Tdm_KESZLET *dm = DataModule();
  if (!dm)
    return;
  QList<int> kulcsok;
  if (!(Valasztas ? Valasztas(ASzamlaClass, kulcsok) : pickKeys(ASzamlaClass, kulcsok)))
    return;
  if (kulcsok.isEmpty()) {
    Message(QStringLiteral("Nem választott bizonylatot!"));
    return;
  }
  const bool convert = Konvertal();
  zef::TzefDatabaseController &c = *dm->Controller();
  zef::TzefTransaction *wait = dm->tr_WAIT();
  if (!c.IsTransactionActive(wait))
    c.StartTransaction(wait);
  int uj = 0;
  try {
    for (int k : kulcsok)
      uj = dm->SzallitoFromSzamla(uj, k, convert);
    c.CommitTransaction(wait, true);
  } catch (...) {
    if (c.IsTransactionActive(wait))
      c.RollbackTransaction(wait, true);
    throw;
  }
  zef::TzefDataSet &h = *dm->uds_SzallitoLevel();
  h.Refresh();
  // When the invoices gave nothing to take over, there is no document to find; the user is told
  // they contain only services. FromSzallito returns without a word at this point.
  if (!h.Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(uj))) {
    Message(QStringLiteral("A kijelölt bizonylat(ok) csak szolgáltatásokat tartalmaznak!"));
    return;
  }
  dm->ForamtumChange(false);
  seg_SZALLITOLEVEL->Edit(true);
}

namespace {
// One picked row of the delivery note selector. ZefFields pairs each member with its column name,
// so a new member has to be listed there to be filled.
struct TPdfPick
{
  int SZALLITOLEVEL_ID = 0;
  int EV = 0;
  QString SZALLITOSZAM, NEV;
  template <class V>
  void ZefFields(V &v)
  {
    v("SZALLITOLEVEL_ID", SZALLITOLEVEL_ID);
    v("EV", EV);
    v("SZALLITOSZAM", SZALLITOSZAM);
    v("NEV", NEV);
  }
};
} // namespace

// Saves the picked closed documents as one PDF, gathering their pages through the composite
// report. A partner key narrows the picker to that partner; 0 hands it the list's own filter
// instead.
void Tfrm_KESZLET::SelectDataAndSaveToPDF(int APartnerID)
{
  Tdm_KESZLET *dm = DataModule();
  if (!dm)
    return;
  zef::report::TDefaultReportFunctions &rf = zef::report::DefaultReportFunctions();
  QList<TKeszletListaSzabalyok::TPdfSor> sorok;
  {
    NextFilter_SzallevClass = FClass;
    NextFilter_LezartBizonylatok = true;
    NextFilter_PartnerID = APartnerID;
    // With a partner given the list's filter is left out, so documents the list does not show at
    // the moment can be picked as well.
    TCommon_Selector::Filter = APartnerID == 0 ? dm->uds_SzallitoLevel()->FilterSQL() : QString();
    // Both the pending filters and the selector's filter text outlive this call, so they are
    // cleared however the block is left.
    const auto reset = qScopeGuard([] {
      ResetNextFilters();
      TCommon_Selector::Filter.clear();
    });
    if (PdfValasztas)
      sorok = PdfValasztas();
    else {
      std::vector<TPdfPick> picked;
      bool modified = false;
      if (TCommon_Selector::SelectForm(TKnowSelectorForm::ksfSzallitoLevel, true, picked, modified))
        for (const TPdfPick &p : picked)
          sorok << TKeszletListaSzabalyok::TPdfSor{p.SZALLITOLEVEL_ID, p.EV, p.SZALLITOSZAM, p.NEV};
    }
  }
  if (sorok.isEmpty())
    return;
  // Sorted before anything is derived from the list: this is the order of printing, and the file
  // name and remark are made from the same sequence.
  TKeszletListaSzabalyok::PdfRendez(sorok);
  QString fajl = TKeszletListaSzabalyok::PdfNev(sorok, Nev, Nevek, APartnerID != 0, QDate::currentDate());
  const bool ok = PdfFajlnev ? PdfFajlnev(fajl)
                             : rf.Execute_FileNameFormTheUser(zef::report::TReportMode::rmToSavePDF, fajl);
  // Declining the file name ends the export before the list's cursor has moved or a page is
  // gathered.
  if (!ok)
    return;
  zef::TzefFiredacQuery &h = *dm->uds_SzallitoLevel();
  // The loop below moves the list from document to document, so the user's place is remembered by
  // key; an empty list has none.
  const Variant hely = h.IsEmpty() ? Variant::Null() : h.FieldByName(QStringLiteral("SZALLITOLEVEL_ID")).Value();
  bool kesz = false;
  // Whatever stops the export part-way, the pages gathered so far are not left behind for
  // the next print.
  const auto vissza = qScopeGuard([&] {
    if (!kesz)
      rf.CompositeReportData.Report.reset();
    if (!hely.IsNull())
      h.Locate(QStringLiteral("SZALLITOLEVEL_ID"), hely);
  });
  for (int i = 0; i < sorok.size(); ++i) {
    // Printing works on the current row, so each document has to be found in the list. One the
    // list does not contain stops the export, and the guard discards the gathered pages.
    if (!h.Locate(QStringLiteral("SZALLITOLEVEL_ID"), Variant(sorok[i].SZALLITOLEVEL_ID))) {
      Message(QString::fromUtf8(kNemVart) + QStringLiteral(" Kód: SZALL01"));
      return;
    }
    // All but the last document are gathered as composite pages, and the last one writes the file.
    // Three documents run as composite, composite, save; a single one is saved at once.
    const bool utolso = i == sorok.size() - 1;
    if (utolso) {
      // Remark and file name are set just before the saving print, which completes the composite.
      rf.CompositeReportData.Remark = TKeszletListaSzabalyok::PdfTargy(sorok, Nev, Nevek);
      rf.CompositeReportData.SaveFileName = fajl;
    }
    dm->Print(utolso ? zef::report::TReportMode::rmToSavePDF : zef::report::TReportMode::rmComposite, fajl);
  }
  // Reached only when every document has been printed; from here the guard restores the cursor and
  // leaves the report in place.
  kesz = true;
}

// ---- the lists ---------------------------------------------------------------------------

Tfrm_ARAJANLATOK::Tfrm_ARAJANLATOK(QWidget *AOwner) : Tfrm_KESZLET(AOwner, TSzallevClass::scArajanlat) {}
// The constructor contributes nothing but the document kind; Build derives the caption, columns,
// rights and conversions from it.
Tfrm_BEVETELEZESEK::Tfrm_BEVETELEZESEK(QWidget *AOwner) : Tfrm_KESZLET(AOwner, TSzallevClass::scBevetelezes) {}
Tfrm_RAKTARIATADASOK::Tfrm_RAKTARIATADASOK(QWidget *AOwner) : Tfrm_KESZLET(AOwner, TSzallevClass::scRaktariAtadas) {}
Tfrm_SELEJTEZESEK::Tfrm_SELEJTEZESEK(QWidget *AOwner) : Tfrm_KESZLET(AOwner, TSzallevClass::scSelejtezes) {}
Tfrm_SZALLITOLEVELEK::Tfrm_SZALLITOLEVELEK(QWidget *AOwner) : Tfrm_KESZLET(AOwner, TSzallevClass::scSzallitolevel) {}
// Orders of both directions go through a common order class and differ in the kind they pass on.
Tfrm_VEVOIRENDELESEK::Tfrm_VEVOIRENDELESEK(QWidget *AOwner) : Tfrm_RENDELESEK(AOwner, TSzallevClass::scVevoiRendeles) {}
Tfrm_SZALLITOIRENDELESEK::Tfrm_SZALLITOIRENDELESEK(QWidget *AOwner)
    : Tfrm_RENDELESEK(AOwner, TSzallevClass::scSzallitoiRendeles)
{
}
// The customer return is the kind whose insert starts a conversion and whose copy command is
// hidden; the supplier return below has the usual insert and copy.
Tfrm_VVISSZARU::Tfrm_VVISSZARU(QWidget *AOwner) : Tfrm_VISSZARU(AOwner, TSzallevClass::scVisszaru) {}
Tfrm_SVISSZARU::Tfrm_SVISSZARU(QWidget *AOwner) : Tfrm_VISSZARU(AOwner, TSzallevClass::scSVisszaru) {}
// Other goods movements are split by direction into two kinds, so incoming and outgoing ones each
// have a list of their own.
Tfrm_EGYEBTERMEKMOZGASOKBE::Tfrm_EGYEBTERMEKMOZGASOKBE(QWidget *AOwner)
    : Tfrm_EGYEBTERMEKMOZGASOK(AOwner, TSzallevClass::scEgyebTermekmozgasBe)
{
}
Tfrm_EGYEBTERMEKMOZGASOKKI::Tfrm_EGYEBTERMEKMOZGASOKKI(QWidget *AOwner)
    : Tfrm_EGYEBTERMEKMOZGASOK(AOwner, TSzallevClass::scEgyebTermekmozgasKi)
{
}
