/*
 * Lets the user keep translations of one field of one master-data row, and gives other forms a
 * button and a list column for them. A click or F2 makes sure the caller's row is stored, then
 * ShowLanguageTexts runs the dialog on that row's key. All reading and writing goes through the
 * caller's transaction, which this code neither commits nor rolls back.
 */
#include "frm_languageoptionsmod.h"

#include "registerpickers.h"
#include "shell/shellsql.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/database/zefsqlgroupedstore.h"
#include "zef/ui/zefdbedit.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zeflookupcombobox.h"
#include "zef/ui/zefui_frm_basedbdialog.h"
#include "zef/common/exceptiontext.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zef;

namespace {
// Ends before the where clause, because the list query and the single-row fetch each add their
// own.
const char *const kSelect = "select t.NYELV_ID, t.TABLE_ID, t.PRKEY, t.FIELD_ID, t.SZOVEG, n.MEGNEVEZES as NYELV "
                            "from NYELV_SZOVEGEK t join NYELVEK n on n.NYELV_ID = t.NYELV_ID";
// The OLD_ parameters identify the row by its key values from before the edit. The columns have no
// alias, as update and delete need them.
const char *const kKey = "NYELV_ID = :OLD_NYELV_ID and TABLE_ID = :OLD_TABLE_ID and PRKEY = :OLD_PRKEY and "
                         "FIELD_ID = :OLD_FIELD_ID";
} // namespace

Tfrm_LANGUAGEOPTIONSMOD::Tfrm_LANGUAGEOPTIONSMOD(TzefTransaction *ATransaction, int ATable, int APrKey, int AMaxLength,
                                                 int AField, QWidget *AOwner)
    : Tfrm_EBASEDBPANELDIALOG(AOwner)
{
  setObjectName(QStringLiteral("frm_LANGUAGEOPTIONSMOD"));
  setWindowTitle(QStringLiteral("Nyelvi opciók megadása"));
  FQuery = std::make_unique<TzefFiredacQuery>(QStringLiteral("qry_NYELV_SZOVEGEK"));
  FQuery->SetCommonParams(ShellSQLStore().CommonParams());
  FQuery->SetSQL(QString::fromLatin1(kSelect) +
                 QStringLiteral(" where t.TABLE_ID = :TABLE_ID and t.PRKEY = :PRKEY and t.FIELD_ID = :FIELD_ID order by n.MEGNEVEZES"));
  FQuery->KeyFields = QStringLiteral("NYELV_ID;TABLE_ID;PRKEY;FIELD_ID");
  // The caller's transaction is also the update transaction.
  FQuery->Transaction = ATransaction;
  FQuery->UpdateTransaction = ATransaction;
  FQuery->SetSQLInsert(QStringLiteral("insert into NYELV_SZOVEGEK (NYELV_ID, TABLE_ID, PRKEY, FIELD_ID, SZOVEG) "
                                      "values (:NYELV_ID, :TABLE_ID, :PRKEY, :FIELD_ID, :SZOVEG)"));
  FQuery->SetSQLModify(QStringLiteral("update NYELV_SZOVEGEK set SZOVEG = :SZOVEG where ") + QString::fromLatin1(kKey));
  FQuery->SetSQLDelete(QStringLiteral("delete from NYELV_SZOVEGEK where ") + QString::fromLatin1(kKey));
  // Puts t. before every column of kKey, giving "t.NYELV_ID = :OLD_NYELV_ID and t.TABLE_ID = ...".
  // Without it NYELV_ID would be ambiguous, since both joined tables have it. The replacement
  // relies on " and " standing only between the conditions.
  FQuery->SetSQLFetchRow(QString::fromLatin1(kSelect) + QStringLiteral(" where t.") +
                         QString::fromLatin1(kKey).replace(QStringLiteral(" and "), QStringLiteral(" and t.")));
  // The where clause uses these three values, so they are set before Open().
  FQuery->SetParamValue(QStringLiteral("TABLE_ID"), Variant(ATable));
  FQuery->SetParamValue(QStringLiteral("PRKEY"), Variant(APrKey));
  FQuery->SetParamValue(QStringLiteral("FIELD_ID"), Variant(AField));
  // The form has no editors for these three key parts, so a new row gets them here; the user adds
  // only the language and the text.
  FQuery->OnNewRecord = [ATable, APrKey, AField](TzefDataSet &ADS) {
    ADS.FieldByName(QStringLiteral("TABLE_ID")).SetValue(Variant(ATable));
    ADS.FieldByName(QStringLiteral("PRKEY")).SetValue(Variant(APrKey));
    ADS.FieldByName(QStringLiteral("FIELD_ID")).SetValue(Variant(AField));
  };
  // NYELV comes from the join and is not among the inserted columns, so a new row must be allowed
  // to leave it empty. The handler has to be in place before Open().
  FQuery->AfterOpen = [](TzefDataSet &ADS) {
    if (TzefField *f = ADS.FindField(QStringLiteral("NYELV")))
      f->Required = false;
  };
  FQuery->Open();
  FSource = new TzefDataSource(FQuery.get(), this);

  FLanguages = std::make_unique<TzefFiredacQuery>(QStringLiteral("qry_NYELVEK"));
  // NYELV_ID is renamed to ID here, and the combo box below looks up by that name.
  FLanguages->SetSQL(QStringLiteral("select NYELV_ID as ID, MEGNEVEZES from NYELVEK order by MEGNEVEZES"));
  FLanguages->Transaction = ATransaction;
  FLanguages->Open();
  FLanguageSource = new TzefDataSource(FLanguages.get(), this);

  auto *layout = new QVBoxLayout(pnl_DBDIALOG);
  gr_SZOVEGEK = new TzefGrid;
  gr_SZOVEGEK->setObjectName(QStringLiteral("gr_SZOVEGEK"));
  gr_SZOVEGEK->AddColumn(QStringLiteral("NYELV"), QStringLiteral("Nyelv"));
  gr_SZOVEGEK->AddColumn(QStringLiteral("SZOVEG"), QStringLiteral("Szöveg"));
  gr_SZOVEGEK->ColumnsChanged();
  gr_SZOVEGEK->SetDataSet(FQuery.get());
  layout->addWidget(gr_SZOVEGEK, 1);
  auto *form = new QFormLayout;
  cb_NYELV = new TzefDBLookupCombobox;
  cb_NYELV->Properties()->SetKeyFieldNames(QStringLiteral("ID"));
  cb_NYELV->Properties()->SetListFieldNames(QStringLiteral("MEGNEVEZES"));
  cb_NYELV->Properties()->SetListSource(FLanguageSource);
  // The ID of the chosen language is written to NYELV_ID of the text row.
  cb_NYELV->Bind(FSource, QStringLiteral("NYELV_ID"));
  ed_SZOVEG = new TzefDBEdit;
  // A limit of zero or less falls back to 60 characters; 20 stays 20.
  ed_SZOVEG->setMaxLength(AMaxLength > 0 ? AMaxLength : 60);
  ed_SZOVEG->Bind(FSource, QStringLiteral("SZOVEG"));
  form->addRow(QStringLiteral("Nyelv:"), cb_NYELV);
  form->addRow(QStringLiteral("Szöveg:"), ed_SZOVEG);
  layout->addLayout(form);
  auto *buttons = new QHBoxLayout;
  // Qt does not support exceptions leaving a slot, so database errors of the buttons are shown as
  // a message here.
  const auto guarded = [](const std::function<void()> &AAction) {
    try {
      AAction();
    } catch (const zef::Exception &e) {
      ShowMessageOK(zef::UserTextOf(e), TzefDialogKind::dkError);
    }
  };
  // Saving does nothing unless a row is being edited, and deleting asks only when there is a row.
  const std::pair<QString, std::function<void()>> actions[] = {
      {QStringLiteral("Új"), [this] { FQuery->Append(); }},
      {QStringLiteral("Rögzít"), [this] { if (FQuery->IsEditing()) FQuery->Post(); }},
      {QStringLiteral("Töröl"), [this] { if (!FQuery->IsEmpty() && AskYesNo(QStringLiteral("Valóban törölni akarja?"))) FQuery->Delete(); }}};
  for (const auto &[text, action] : actions) {
    auto *b = new QPushButton(text);
    // The action is copied into the slot, because the array is gone by the time a button is
    // clicked.
    connect(b, &QPushButton::clicked, this, [guarded, action = action] { guarded(action); });
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  layout->addLayout(buttons);
  // The dialog's OK posts a pending text; the caller commits or rolls back.
  DBProperties()->AddDataSet(FQuery.get());
  resize(480, 360);
}

// Defined here, where TzefFiredacQuery is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
Tfrm_LANGUAGEOPTIONSMOD::~Tfrm_LANGUAGEOPTIONSMOD() = default;

void Tfrm_LANGUAGEOPTIONSMOD::ShowLanguageTexts(TzefTransaction *ATransaction, int ATable, int APrKey, int AMaxLength,
                                                int AField)
{
  // The mode is handed over through a shared variable, so it is set before the dialog is
  // constructed.
  ZefuiNextDialogMode = TzefuiDialogMode::dmEdit;
  Tfrm_LANGUAGEOPTIONSMOD d(ATransaction, ATable, APrKey, AMaxLength, AField);
  d.exec();
}

// With AWidth 100, both %1 places become 100, for the cut and for the type. AKey goes in as SQL
// text, so a column of the outer query can be used and the subquery is evaluated per row. A row
// without texts gives NULL.
QString LanguageTextsColumnSQL(int ATable, const QString &AKey, int AWidth)
{
  return QStringLiteral("(select cast(left(list(NY.MEGNEVEZES || ': ' || SZ.SZOVEG, '; '), %1) as varchar(%1)) from "
                        "NYELV_SZOVEGEK SZ join NYELVEK NY on NY.NYELV_ID = SZ.NYELV_ID where SZ.TABLE_ID = %2 and "
                        "SZ.PRKEY = %3 and SZ.FIELD_ID = 1)")
      .arg(AWidth)
      .arg(ATable)
      .arg(AKey);
}

namespace {
// F2 in the editor presses its button.
class TLanguageTextsKey : public QObject
{
public:
  // The editor is the parent, so it owns the filter, and parent() below serves as the editor whose
  // key is watched.
  TLanguageTextsKey(QObject *AEditor, QAbstractButton *AButton) : QObject(AEditor), FButton(AButton) {}

protected:
  bool eventFilter(QObject *AObject, QEvent *AEvent) override
  {
    return PressEditorButton(AObject, AEvent, Qt::Key_F2, {{parent(), FButton}});
  }

private:
  QAbstractButton *FButton;
};
} // namespace

// The click handler keeps the bare pointers, AKeyField included, so the dataset, the transaction
// and the key name must live as long as the button; a string literal does for the name.
QToolButton *AddLanguageTextsButton(QWidget *AEditor, TzefDataSet *ADataSet, TzefTransaction *ATransaction, int ATable,
                                    const char *AKeyField, int AMaxLength)
{
  auto *button = new QToolButton;
  button->setObjectName(QStringLiteral("btn_NYELV"));
  button->setText(QStringLiteral("…"));
  button->setToolTip(QStringLiteral("Nyelvi opciók megadása"));
  // A click leaves the focus in the editor, and Tab passes the button by.
  button->setFocusPolicy(Qt::NoFocus);
  QObject::connect(button, &QToolButton::clicked, button, [ADataSet, ATransaction, ATable, AKeyField, AMaxLength] {
    // Only a row being written (not one viewed) gets texts.
    if (!ADataSet || !ADataSet->Active() || !ADataSet->IsEditing())
      return;
    // EAbort ends the action without a message, other zef exceptions are shown. If Post() throws,
    // the dialog does not open.
    try {
      if (ADataSet->State() == TDataSetState::dsInsert) {
        ADataSet->Post();
        ADataSet->Edit();
      }
      Tfrm_LANGUAGEOPTIONSMOD::ShowLanguageTexts(ATransaction, ATable,
                                                  ADataSet->FieldByName(QString::fromLatin1(AKeyField)).AsInteger(),
                                                  AMaxLength, 1);
    } catch (const EAbort &) {
    } catch (const Exception &e) {
      ShowMessageOK(zef::UserTextOf(e), TzefDialogKind::dkError);
    }
  });
  AEditor->installEventFilter(new TLanguageTextsKey(AEditor, button));
  // The button goes into the editor's place in its form row.
  QWidget *parent = AEditor->parentWidget();
  auto *form = parent ? qobject_cast<QFormLayout *>(parent->layout()) : nullptr;
  // Stays -1 if the editor is not in a form layout, and the swap below is then skipped.
  int row = -1;
  QFormLayout::ItemRole role = QFormLayout::FieldRole;
  if (form)
    form->getWidgetPosition(AEditor, &row, &role);
  auto *line = new QWidget(parent);
  auto *h = new QHBoxLayout(line);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  if (form && row >= 0) {
    // The cell has to be emptied first, as QFormLayout does not replace a widget already there.
    // The row and its label remain.
    form->removeWidget(AEditor);
    form->setWidget(row, role, line);
  }
  // Adding the editor makes it a child of line, so its old parent and position had to be read
  // before this.
  h->addWidget(AEditor, 1);
  h->addWidget(button);
  // Focus given to the container goes on to the editor.
  line->setFocusProxy(AEditor);
  return button;
}
