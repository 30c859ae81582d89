/*
 * Wizard for posting payroll data from a CSV file: its first page takes the file and a delivery
 * date. The widgets and the TBerKulsoFeladas object hold the same two values; the change handlers
 * copy them at once, and SetFeladasParams copies them again from the widgets. A chosen file is
 * opened immediately, so a read error shows while the user is still on the page.
 */
#include "frm_feladasberkulso.h"

#include "zef/database/zefdataset.h"
#include "zef/database/zeffield.h"
#include "zef/common/exceptiontext.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_FeladasBerKulso::Tfrm_FeladasBerKulso(QWidget *AOwner, zef::TzefDatabaseController *AController)
    : Tfrm_Feladas(AOwner)
{
  if (AController)
    Database = [AController] { return AController; };
  setWindowTitle(QStringLiteral("Bér feladás a főkönyv modulba külső fájlból"));
  SetFeladasPageTitle(wcp_WELCOME, QStringLiteral("Bér CSV file megnyitás, beállítások"),
                      QStringLiteral("Kérem, adja meg a bér programból exportált CSV file-t, majd végezze el a főkönyvi "
                                     "beállításokat..."));
  auto *page = qobject_cast<QVBoxLayout *>(wcp_WELCOME->layout());
  AddFeladasSection(wcp_WELCOME, QStringLiteral("Bér programhoz kapcsolódó beállítások"));
  // The index count() - 1 puts the row before the layout's last item, so that item stays at the
  // bottom.
  be_CSVPATH.Build(wcp_WELCOME, page, page->count() - 1, QStringLiteral("CSV állomány kiválasztása:"),
                   QStringLiteral("be_CSVPATH"));
  auto *form = new QFormLayout;
  de_TELJIDO = new QDateEdit(wcp_WELCOME);
  de_TELJIDO->setObjectName(QStringLiteral("de_TELJIDO"));
  de_TELJIDO->setCalendarPopup(true);
  // The lowest date stands for an empty edit.
  de_TELJIDO->setMinimumDate(QDate(1899, 12, 30));
  // Qt shows this text in place of the minimum date. It has to be a blank, as an empty string
  // switches the feature off.
  de_TELJIDO->setSpecialValueText(QStringLiteral(" "));
  de_TELJIDO->setDate(de_TELJIDO->minimumDate());
  form->addRow(QStringLiteral("Teljesítés:"), de_TELJIDO);
  page->insertLayout(page->count() - 1, form);
  connect(be_CSVPATH.Button, &QPushButton::clicked, this, [this] {
    const QString f = OpenProcessedFile(be_CSVPATH.FileName(), QStringLiteral("CSV állományok (*.csv) | *.csv"));
    // An empty name means that no file was chosen, so the earlier one stays.
    if (f.isEmpty())
      return;
    try {
      SetCSVFile(f);
    } catch (const zef::Exception &e) {
      if (ShowError)
        ShowError(zef::UserTextOf(e));
    }
  });
  connect(de_TELJIDO, &QDateEdit::dateChanged, this, [this](const QDate &ADate) {
    if (ADate == de_TELJIDO->minimumDate())
      BerFeladas()->Teljido.reset();
    else
      BerFeladas()->Teljido = ADate;
  });
  // Called here rather than in the base constructor, so that virtual calls made from it reach this
  // class's overrides, GetFeladasClass among them. The posting object is used after this call.
  AfterConstruction();
  FokonyviFeladas()->FeladasType = TFokonyviFeladasType::ffBerKulso;
}

void Tfrm_FeladasBerKulso::SetCSVFile(const QString &AFileName)
{
  // The path is stored and shown before the file is opened, so it stays in place when OpenCSVFile
  // raises.
  BerFeladas()->CSVFile = AFileName;
  be_CSVPATH.SetFileName(AFileName);
  BerFeladas()->OpenCSVFile(AFileName, 1);
}

void Tfrm_FeladasBerKulso::AddNaploItem(zef::TzefDataSet &ADataSet)
{
  const zef::TzefField &t = ADataSet.FieldByName(QStringLiteral("NAPLOTIPUS_ID"));
  // A journal without a type becomes -1 and is therefore offered; types 3 and 4 are left out.
  const int tipus = t.IsNull() ? -1 : t.AsInteger();
  if (tipus != 3 && tipus != 4)
    AddNaploComboItem(cb_NAPLOK, ADataSet);
}

void Tfrm_FeladasBerKulso::CheckRequiredFeladasParams(QStringList &AErrors)
{
  // The chain reports at most one problem of this page: the date is checked once the file is known
  // to exist. The base class adds its own errors after it.
  if (be_CSVPATH.FileName().isEmpty())
    AErrors << QStringLiteral(" - Nincs megadva CSV fájl!");
  else if (!QFileInfo::exists(be_CSVPATH.FileName()))
    AErrors << QStringLiteral(" - A CSV fájl nem található!");
  else if (de_TELJIDO->date() == de_TELJIDO->minimumDate())
    AErrors << QStringLiteral(" - A teljesítés ideje nincs megadva!!");
  Tfrm_Feladas::CheckRequiredFeladasParams(AErrors);
}

void Tfrm_FeladasBerKulso::SetFeladasParams()
{
  Tfrm_Feladas::SetFeladasParams();
  BerFeladas()->CSVFile = be_CSVPATH.FileName();
  if (de_TELJIDO->date() == de_TELJIDO->minimumDate())
    BerFeladas()->Teljido.reset();
  else
    BerFeladas()->Teljido = de_TELJIDO->date();
}

std::unique_ptr<TCustomFokonyviFeladas> Tfrm_FeladasBerKulso::GetFeladasClass()
{
  // BerFeladas() casts the posting object to this type without a check, so the type created here
  // must remain TBerKulsoFeladas or a descendant.
  return std::make_unique<TBerKulsoFeladas>(Database());
}
