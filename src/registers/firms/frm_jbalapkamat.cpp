/*
 * Sets up the base rate list from a spec and adds a spreadsheet import with a right of its own.
 * The action asks for a file and hands its name to ImportFile, which lets the data module do the
 * reading and storing under the wait cursor. ImportFile turns a zef::Exception into an error
 * message and a false result, so its caller need not handle that failure.
 */
#include "frm_jbalapkamat.h"

#include "dm_jbalapkamat.h"
#include "registers/registerwindowsetup.h"

#include "zef/common/dialogs.h"
#include "zef/common/zefexception.h"
#include "zef/ui/zefuidatasegment.h"
#include "zef/common/exceptiontext.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QToolButton>

// The filter as the list offers it ("fálok" as the program has always written it).
const QString Tfrm_JBALAPKAMAT::ImportFilter =
    QStringLiteral("Excel fájlok (*.xls);;Excel 2010 fálok (*.xlsx);;Minden fájl (*)");

Tfrm_JBALAPKAMAT::Tfrm_JBALAPKAMAT(QWidget *AOwner) : Tfrm_EBASEDBCLIENTSIMPLE(AOwner)
{
  setObjectName(QStringLiteral("frm_JBALAPKAMAT"));
  setWindowTitle(QStringLiteral("Jegybanki alapkamatok alakulása"));
  TRegisterListSpec spec;
  spec.DataModuleClass = QStringLiteral("Tdm_JBALAPKAMAT");
  spec.SegmentName = QStringLiteral("JBALAPKAMAT");
  spec.DataSourceName = QStringLiteral("ds_JBALAPKAMAT");
  spec.KeyFields = QStringLiteral("JBANKIALAPKAMAT_ID");
  // The key column is hidden; the user sees the date and the rate.
  spec.Columns = {{"JBANKIALAPKAMAT_ID", QStringLiteral("ID"), 60, false},
                  {"DATUM", QStringLiteral("Dátum"), 110},
                  {"KAMAT", QStringLiteral("Kamat"), 100}};
  spec.RightCode = Tdm_JBALAPKAMAT::RightCode;
  spec.DialogClass = QStringLiteral("Tfrm_JBALAPKAMATMOD");
  spec.DisplayFieldOnEdit = QStringLiteral("DATUM");
  spec.SearchFields = {{"DATUM", QStringLiteral("Dátum")}};
  seg_MAIN = SetupRegisterList(*this, spec);

  // The import is tied to ImportRightCode with the execute mask, so it can be granted apart from
  // the RightCode of the list.
  a_IMPORT = AddRegisterAction(*this, seg_MAIN, "a_IMPORT", QStringLiteral("Importálás"), Tdm_JBALAPKAMAT::ImportRightCode,
                               zef::TzefuiRightMask::rmExecute);
  connect(a_IMPORT, &QAction::triggered, this, [this] {
    if (!a_IMPORT->isEnabled())
      return;
    // A cancelled dialog returns an empty name, and then nothing is imported.
    const QString name = QFileDialog::getOpenFileName(this, a_IMPORT->text(), QString(), ImportFilter);
    if (!name.isEmpty())
      ImportFile(name);
  });
}

void Tfrm_JBALAPKAMAT::Loaded()
{
  Tfrm_EBASEDBCLIENTSIMPLE::Loaded();
  seg_MAIN->UpdateSearchFieldsFromGrid(true);
  seg_MAIN->ValidateActions();
}

bool Tfrm_JBALAPKAMAT::ImportFile(const QString &AFileName)
{
  auto *dm = qobject_cast<Tdm_JBALAPKAMAT *>(DBProperties()->DataModule());
  // Without a Tdm_JBALAPKAMAT the result is false and no message is shown.
  if (!dm)
    return false;
  try {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dm->ImportExcel(AFileName);
    // The wait cursor is taken off before the message box opens, here as well as in the handler
    // below, so the user does not answer it under a busy cursor.
    QApplication::restoreOverrideCursor();
  } catch (const zef::Exception &e) {
    QApplication::restoreOverrideCursor();
    // The user gets the text that UserTextOf draws from the exception, and the false result tells
    // the caller that the import failed.
    zef::ShowMessageOK(zef::UserTextOf(e), zef::TzefDialogKind::dkError);
    return false;
  }
  zef::ShowMessageOK(QStringLiteral("Az importálás befejeződött!"));
  return true;
}
