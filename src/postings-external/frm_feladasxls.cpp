/*
 * Builds the wizard page for posting ledger entries from a spreadsheet or CSV file. The journal
 * and repost controls of the base page are hidden, leaving the file and the business year to
 * choose. SetFeladasParams() passes the path to a TCustomXLSFeladas object; the required-field
 * check calls it first, then tests the file.
 */
#include "frm_feladasxls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_FeladasXLS::Tfrm_FeladasXLS(QWidget *AOwner, zef::TzefDatabaseController *AController) : Tfrm_Feladas(AOwner)
{
  if (AController)
    Database = [AController] { return AController; };
  setWindowTitle(QStringLiteral("Külső általános import, excel adatfájlból feladás a főkönyv modulba"));
  auto *page = qobject_cast<QVBoxLayout *>(wcp_WELCOME->layout());
  be_PATH.Build(wcp_WELCOME, page, page->count() - 1, QStringLiteral("Excel adatfájl kiválasztása:"),
                QStringLiteral("be_PATH"));
  // The journal of each document is named in the file.
  cb_NAPLOK->setVisible(false);
  // labelForField() returns null when the combo is not in this form, hence the second test.
  if (auto *form = wcp_WELCOME->findChild<QFormLayout *>())
    if (QWidget *l = form->labelForField(cb_NAPLOK))
      l->setVisible(false);
  cb_UJRAFELAD->setVisible(false);
  connect(be_PATH.Button, &QPushButton::clicked, this, [this] {
    const QString f = OpenProcessedFile(be_PATH.FileName(), QStringLiteral("Excel-fájlok|*.xls;*.xlsx|CSV (pontosvesszővel "
                                                                           "tagolt)|*.csv|Minden fájl|*.*"));
    if (!f.isEmpty())
      be_PATH.SetFileName(f);
  });
  AfterConstruction();
}

void Tfrm_FeladasXLS::LoadBusinessYears()
{
  Tfrm_Feladas::LoadBusinessYears();
  // Preselects the last year in the order the base class loaded them; an empty list is left alone.
  if (cb_UZLETIEVEK->count() > 0)
    cb_UZLETIEVEK->setCurrentIndex(cb_UZLETIEVEK->count() - 1);
}

void Tfrm_FeladasXLS::CheckRequiredFeladasParams(QStringList &AErrors)
{
  // The posting object gets the page's values before any check, so it is up to date even when
  // errors are found.
  SetFeladasParams();
  const QString f = be_PATH.FileName();
  // Only the part after the last dot counts, in lower case: "Lista.XLSX" gives "xlsx" and passes.
  // The dialog's all-files filter also lets "lista.txt" be picked, which is refused here.
  const QString ext = QFileInfo(f).suffix().toLower();
  if (f.isEmpty())
    AErrors << QStringLiteral(" - Nincs megadva fájl!");
  else if (!QFileInfo::exists(f))
    AErrors << QStringLiteral(" - A megadott fájl nem található!");
  else if (ext != QLatin1String("xls") && ext != QLatin1String("xlsx") && ext != QLatin1String("csv"))
    AErrors << QStringLiteral(" - Kiterjesztés alapján nem megfelelő fájltípus!");
  Tfrm_Feladas::CheckRequiredFeladasParams(AErrors);
}

void Tfrm_FeladasXLS::ValidateFeladasParams()
{
  Tfrm_Feladas::ValidateFeladasParams();
  zef::TzefDatabaseController *db = Database();
  if (db && !FajlKerdes.Confirm(*db, FokonyviFeladas()->Context().CegID, FokonyviFeladas()->FeladasType, be_PATH.FileName()))
    ZEF_RAISE(EFeladasUserInterrupt, QStringLiteral("Feladást a felhasználó megszakította."));
}

void Tfrm_FeladasXLS::SetFeladasParams()
{
  Tfrm_Feladas::SetFeladasParams();
  // The cast relies on GetFeladasClass() below creating a TCustomXLSFeladas.
  auto *p = static_cast<TCustomXLSFeladas *>(FokonyviFeladas());
  p->FileName = be_PATH.FileName();
  p->InfoText_FileName = FitAsyncInfoText(p->FileName);
}

std::unique_ptr<TCustomFokonyviFeladas> Tfrm_FeladasXLS::GetFeladasClass()
{
  return std::make_unique<TCustomXLSFeladas>(Database());
}
