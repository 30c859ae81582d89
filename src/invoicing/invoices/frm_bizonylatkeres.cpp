/*
 * Shows a read-only list of documents and opens the one the user picks. A search first fills
 * BizonylatKeresParams, then creates the window and runs it modally; choosing a row stores its
 * keys in BizonylatKeresEredmeny and closes the window with accept. SearchAndOpen then has
 * OpenChosen turn those keys into a window class and pass them to the Opener callback. One Build
 * serves both the document list and the item-level list, which differ in data module, key and
 * extra columns. In selection mode the jump to a document is switched off.
 */
#include "frm_bizonylatkeres.h"

#include "dm_bizonylatkeres.h"

#include "common/common_selector.h"
#include "registers/registerwindowsetup.h"
#include "shell/frm_main.h"

#include "zef/common/dialogs.h"

#include "zef/database/zeffield.h"
#include "zef/database/zeffiredacquery.h"
#include "zef/ui/zefgrid.h"
#include "zef/ui/zefui_frm_base_create.h"
#include "zef/ui/zefuidatasegment.h"

#include <QAction>
#include <QTableView>

namespace {
// These columns are shown and hidden together; the first one stands for all of them in
// Gyujtokod_Visible.
const char *const kGyujtokodColumns[] = {"GYKOD_MUNKASZAM", "GYKOD_KOLTSEGHELY", "GYKOD_KOLTSEGVISELO"};
}

Tfrm_BIZONYLATKERES::Tfrm_BIZONYLATKERES(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner) { Build(false); }

// The TTetel argument is just a tag that selects the item-level build for the derived class.
Tfrm_BIZONYLATKERES::Tfrm_BIZONYLATKERES(QWidget *AOwner, TTetel) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner) { Build(true); }

void Tfrm_BIZONYLATKERES::Build(bool ATetel)
{
  setObjectName(ATetel ? QStringLiteral("frm_BIZONYLATKERESTETEL") : QStringLiteral("frm_BIZONYLATKERES"));
  setWindowTitle(QStringLiteral("Bizonylat kereső"));
  TRegisterListSpec spec;
  spec.DataModuleClass = ATetel ? QStringLiteral("Tdm_BIZONYLATKERESTETEL") : QStringLiteral("Tdm_BIZONYLATKERES");
  spec.SegmentName = ATetel ? QStringLiteral("BIZONYLATOK") : QStringLiteral("BIZONYLATKERES");
  spec.DataSourceName = QStringLiteral("ds_BIZONYLATOK");
  // At item level one document can fill several rows, so the item's ID has to be part of the key
  // to keep rows apart.
  spec.KeyFields = ATetel ? QStringLiteral("HEADERID;BIZONYLATTIPUS_ID;TETEL_ID") : QStringLiteral("HEADERID;BIZONYLATTIPUS_ID");
  spec.Columns = {{"PARTNERNEV", QStringLiteral("Partnernév"), 200},
                  {"BIZTIPUS_MEGNEV", QStringLiteral("Bizonylat típusa"), 130},
                  {"IRANYNEV", QStringLiteral("Irány"), 40},
                  {"BIZONYLATSZAM", QStringLiteral("Bizonylatszám"), 120},
                  {"UGYLETSZAM", QStringLiteral("Ügyletszám"), 90},
                  {"UGYLET_MEGNEV", QStringLiteral("Ügylet"), 150},
                  {"SZ_KELTE", QStringLiteral("Kelte"), 85},
                  {"DEVIZANEM", QStringLiteral("Dev."), 40, true, QStringLiteral("Deviza")},
                  {"NETTO", QStringLiteral("Nettó"), 100},
                  {"AFA", QStringLiteral("Áfa"), 90},
                  {"BRUTTO", QStringLiteral("Bruttó"), 100}};
  if (ATetel) {
    spec.Columns.push_back({"TERMEKMEGNEV", QStringLiteral("Termék megnevezése"), 180});
    spec.Columns.push_back({"GYKOD_MUNKASZAM", QStringLiteral("Munkaszám"), 80});
    spec.Columns.push_back({"GYKOD_KOLTSEGHELY", QStringLiteral("Költséghely"), 80});
    spec.Columns.push_back({"GYKOD_KOLTSEGVISELO", QStringLiteral("Költségviselő"), 80});
  }
  // Not displayed, but these are the fields oe_GO takes from the chosen row.
  for (const char *hidden : {"HEADERID", "BIZONYLATTIPUS_ID", "IRANY"})
    spec.Columns.push_back({hidden, QString::fromLatin1(hidden), 60, false});
  spec.RightCode = zef::ZefuiNoRightCheck;
  spec.SortField = QStringLiteral("SZ_KELTE");
  spec.SearchFields = {{"PARTNERNEV", QStringLiteral("Partnernév")},   {"BIZONYLATSZAM", QStringLiteral("Bizonylatszám")},
                       {"BIZTIPUS_MEGNEV", QStringLiteral("Bizonylat típusa")}, {"IRANYNEV", QStringLiteral("Irány")},
                       {"UGYLETSZAM", QStringLiteral("Ügyletszám")},   {"SZ_KELTE", QStringLiteral("Kelte")},
                       {"NETTO", QStringLiteral("Nettó")},             {"AFA", QStringLiteral("Áfa")},
                       {"BRUTTO", QStringLiteral("Bruttó")}};
  if (ATetel) {
    spec.SearchFields.push_back({"TERMEKMEGNEV", QStringLiteral("Termék megnevezése")});
    spec.SearchFields.push_back({"GYKOD_MUNKASZAM", QStringLiteral("Munkaszám")});
  }
  seg_MAIN = SetupRegisterList(*this, spec);
  // Read only: the documents are opened in their own windows.
  seg_MAIN->Action_Insert = nullptr;
  seg_MAIN->Action_Edit = nullptr;
  seg_MAIN->Action_Delete = nullptr;
  seg_MAIN->SetReadOnly(true);
  // Taking the actions from the segment does not hide them, so they are also made invisible and
  // disabled on the form.
  for (QAction *a : {a_DB_INSERT, a_DB_EDIT, a_DB_DELETE}) {
    a->setVisible(false);
    a->setEnabled(false);
  }
  a_GO = AddRegisterAction(*this, seg_MAIN, "a_GO", QStringLiteral("Ugrás a bizonylatra"), [this] { oe_GO(); });
  // Only a_GO is decided here; for other actions AEnabled stays as it came in.
  seg_MAIN->OnValidateAction = [this](zef::TzefuiDataSegment *, QAction *AAction, bool &AEnabled) {
    if (AAction == a_GO) {
      const zef::TzefDataSet *ds = seg_MAIN->DataSet();
      AEnabled = FGo && ds && ds->Active() && !ds->IsEmpty();
    }
  };
  // Goes through the same oe_GO as the action, and does nothing while the jump is switched off.
  connect(gr_DBCLIENT->View(), &QTableView::doubleClicked, this, [this] {
    if (FGo)
      oe_GO();
  });
  ZEFProperties()->Options.Exclude(zef::TzefuiOption::doQuestionOnClose);
  // Must come after a_GO and seg_MAIN exist, as SetGo uses both. The jump stays off until Search
  // sets it for the mode asked.
  SetGo(false);
}

Tdm_BIZONYLATKERES *Tfrm_BIZONYLATKERES::DataModule() const
{
  return qobject_cast<Tdm_BIZONYLATKERES *>(DBProperties()->DataModule());
}

void Tfrm_BIZONYLATKERES::SetGo(bool AValue)
{
  FGo = AValue;
  a_GO->setVisible(AValue);
  // The enabled state depends on FGo, so it is worked out again at once instead of at the next
  // change in the list.
  seg_MAIN->ValidateActions();
}

void Tfrm_BIZONYLATKERES::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}

void Tfrm_BIZONYLATKERES::oe_GO()
{
  const zef::TzefDataSet *ds = seg_MAIN->DataSet();
  // Checked again here because a double click does not pass through the action's enabled state,
  // and an empty list has no row to read.
  if (!FGo || !ds || !ds->Active() || ds->IsEmpty())
    return;
  // The keys are copied out before accept(), since the caller needs them after the window and its
  // data set are gone.
  BizonylatKeresEredmeny.HEADERID = ds->FieldByName(QStringLiteral("HEADERID")).Value();
  BizonylatKeresEredmeny.BIZONYLATTIPUS_ID = ds->FieldByName(QStringLiteral("BIZONYLATTIPUS_ID")).Value();
  BizonylatKeresEredmeny.IRANY = ds->FieldByName(QStringLiteral("IRANY")).Value();
  accept();
}

template <class T>
bool Tfrm_BIZONYLATKERES::Search(const QString &ACaption, const QString &AType, int AID, const QString &ADescription,
                                 bool ASelectionMode)
{
  // Filled before the form is created, so the parameters are in place while the window and its
  // data module are being set up.
  BizonylatKeresParams.ID = AID;
  BizonylatKeresParams.Tipus = AType;
  BizonylatKeresParams.Description = ADescription;
  std::unique_ptr<T> w = zef::ZefuiCreateForm<T>();
  w->setWindowTitle(ACaption + QStringLiteral(" szállítólevelei és számlái, ") + ADescription);
  // Selection mode turns the jump off, so true here becomes SetGo(false).
  w->SetGo(!ASelectionMode);
  return w->exec() == QDialog::Accepted;
}

bool Tfrm_BIZONYLATKERES::DoSearch(const QString &ACaption, const QString &AType, int AID, const QString &ADescription,
                                   bool ASelectionMode)
{
  return Search<Tfrm_BIZONYLATKERES>(ACaption, AType, AID, ADescription, ASelectionMode);
}

// ---------------------------------------------------------------------------------------

Tfrm_BIZONYLATKERESTETEL::Tfrm_BIZONYLATKERESTETEL(QWidget *AOwner) : Tfrm_BIZONYLATKERES(AOwner, TTetel{}) {}

// Hides the base class's DoSearch; just the window type given to Search differs.
bool Tfrm_BIZONYLATKERESTETEL::DoSearch(const QString &ACaption, const QString &AType, int AID,
                                        const QString &ADescription, bool ASelectionMode)
{
  return Search<Tfrm_BIZONYLATKERESTETEL>(ACaption, AType, AID, ADescription, ASelectionMode);
}

bool Tfrm_BIZONYLATKERESTETEL::Gyujtokod_Visible() const
{
  const int col = gr_DBCLIENT->ColumnByName(QString::fromLatin1(kGyujtokodColumns[0]));
  // A missing column gives a negative index and counts as not visible.
  return col >= 0 && gr_DBCLIENT->Column(col).Visible;
}

void Tfrm_BIZONYLATKERESTETEL::SetGyujtokod_Visible(bool AValue)
{
  for (const char *name : kGyujtokodColumns) {
    const int col = gr_DBCLIENT->ColumnByName(QString::fromLatin1(name));
    if (col >= 0) {
      gr_DBCLIENT->Column(col).Visible = AValue;
      // Switched along with Visible, so a hidden column is not offered in the column customization
      // either.
      gr_DBCLIENT->Column(col).VisibleForCustomization = AValue;
    }
  }
  // Called once after the loop, so the grid takes up the new settings together.
  gr_DBCLIENT->ColumnsChanged();
}

// Returns a reference to one function-local static, so assigning to Opener() replaces the way
// documents are opened for the whole program. The default goes through the main window and does
// nothing while there is none.
std::function<void(const QString &, const QString &, const zef::Variant &)> &Tfrm_BIZONYLATKERES::Opener()
{
  static std::function<void(const QString &, const QString &, const zef::Variant &)> f =
      [](const QString &AClass, const QString &AKeyField, const zef::Variant &AKey) {
        if (frm_MAIN)
          frm_MAIN->Host().ExecuteModuleByName(AClass, AKeyField, AKey);
      };
  return f;
}

void Tfrm_BIZONYLATKERES::OpenChosen()
{
  const TBizonylatKeresEredmeny e = BizonylatKeresEredmeny;
  // Cleared as soon as it is copied, so a choice is used once and cannot be taken for the result
  // of a later search.
  BizonylatKeresEredmeny = TBizonylatKeresEredmeny();
  const int tipus = e.BIZONYLATTIPUS_ID.IsNull() ? 0 : e.BIZONYLATTIPUS_ID.AsInteger();
  const int irany = e.IRANY.IsNull() ? 0 : e.IRANY.AsInteger();
  QString key, cls;
  // Type and direction together select the window class and its key field. A NULL in either counts
  // as 0; when no class is found, the user gets a message and nothing opens.
  if (!TCommon_Selector::GetFormInfo(tipus, irany, key, cls) || cls.isEmpty()) {
    zef::ShowMessageOK(QStringLiteral("Nem található a %1 bizonylat típushoz való osztály!").arg(tipus));
    return;
  }
  // Opener() may have been set to an empty function; calling that would throw
  // std::bad_function_call.
  if (Opener())
    Opener()(cls, key, e.HEADERID);
}

bool Tfrm_BIZONYLATKERES::SearchAndOpen(bool ATetel, const QString &ACaption, const QString &AType, int AID,
                                        const QString &ADescription, bool ASelectionMode)
{
  const bool chosen = ATetel ? Tfrm_BIZONYLATKERESTETEL::DoSearch(ACaption, AType, AID, ADescription, ASelectionMode)
                             : Tfrm_BIZONYLATKERES::DoSearch(ACaption, AType, AID, ADescription, ASelectionMode);
  // The search window has already closed here, so the document does not open beneath a modal
  // dialog. The result says that a row was chosen, even if OpenChosen found no class for it.
  if (chosen)
    OpenChosen();
  return chosen;
}
