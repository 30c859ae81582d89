// The export dialog: the kind's effects on the form, the checks and questions before the
// export, and the file it writes and offers to open.

#include "onlineinvoice/queried/frm_feladasnoiexport.h"
#include "support/modaldialogs.h"
#include "zef/common/modalresults.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString ModalText(QDialog *ADialog)
{
  QStringList texts;
  for (QLabel *l : ADialog->findChildren<QLabel *>())
    texts << l->text();
  return texts.join(u'\n');
}

} // namespace

TEST(QueriedInvoiceExportDialog, KindSwitchesLabelGroupingAndClearsTheName)
{
  Tfrm_FELADASNOIEXPORT dlg;
  EXPECT_TRUE(dlg.rb_Kind[1]->isChecked());
  EXPECT_EQ(dlg.Kind(), TNOIExportKind::ekOnlyDetails);
  dlg.ed_FileName->setText(QStringLiteral("/tmp/a.xlsx"));
  dlg.SetKind(TNOIExportKind::ekOnlyHeader);
  EXPECT_FALSE(dlg.cb_Grouped->isEnabled());
  EXPECT_EQ(dlg.ed_FileName->text(), QStringLiteral("/tmp/a.xlsx")); // a file kind to a file kind
  dlg.rb_Kind[3]->click();
  EXPECT_EQ(dlg.Kind(), TNOIExportKind::ekAllSeparated);
  EXPECT_TRUE(dlg.cb_Grouped->isEnabled());
  EXPECT_EQ(dlg.lb_FileName->text(), QStringLiteral("Exportálási könyvtár"));
  EXPECT_TRUE(dlg.ed_FileName->text().isEmpty());
  dlg.ed_FileName->setText(QStringLiteral("/tmp/mappa"));
  dlg.SetKind(TNOIExportKind::ekAllOneFile);
  EXPECT_TRUE(dlg.ed_FileName->text().isEmpty());
  EXPECT_EQ(dlg.lb_FileName->text(), QStringLiteral("Export fájl neve"));
}

TEST(QueriedInvoiceExportDialog, ChecksAndQuestionsBeforeWriting)
{
  QTemporaryDir dir;
  TImportInvoice inv;
  inv.InvoiceNumber = QStringLiteral("S1");
  Tfrm_FELADASNOIEXPORT dlg;
  dlg.Invoices = {&inv};
  QString opened;
  auto savedOpen = Tfrm_FELADASNOIEXPORT::OpenFile();
  Tfrm_FELADASNOIEXPORT::OpenFile() = [&opened](const QString &AFile) { opened = AFile; };

  // A name of forbidden characters only is no name.
  dlg.ed_FileName->setText(QStringLiteral("  ?*  "));
  QString message;
  orvena::test::onModal([&message](QDialog *ADialog) {
    message = ModalText(ADialog);
    ADialog->done(zef::mrOk);
  });
  EXPECT_FALSE(dlg.btn_EXPORTClick());
  EXPECT_TRUE(message.contains(QStringLiteral("A fájl vagy könyvtár nevét meg kell adni!")));

  // Without extension: the .xlsx file is written and offered for opening.
  const QString typed = dir.filePath(QStringLiteral("export"));
  const QString written = typed + QStringLiteral(".xlsx");
  dlg.ed_FileName->setText(typed);
  orvena::test::onModal([&message](QDialog *ADialog) {
    message = ModalText(ADialog);
    ADialog->done(zef::mrYes);
  });
  EXPECT_TRUE(dlg.btn_EXPORTClick());
  EXPECT_TRUE(QFile::exists(written));
  EXPECT_EQ(opened, written);
  EXPECT_TRUE(message.contains(QStringLiteral("Megnyitja az exportált állományt?")));

  // The existing file: No keeps it as it was.
  QFile::remove(written);
  ASSERT_TRUE(QFile(written).open(QIODevice::WriteOnly));
  orvena::test::onModal([&message](QDialog *ADialog) {
    message = ModalText(ADialog);
    ADialog->done(zef::mrNo);
  });
  EXPECT_FALSE(dlg.btn_EXPORTClick());
  EXPECT_TRUE(message.contains(QStringLiteral("A fájls \"%1\" létezik! Felülírja?").arg(written)));
  EXPECT_EQ(QFileInfo(written).size(), 0);

  // A folder that holds entries asks first; No writes nothing.
  dlg.SetKind(TNOIExportKind::ekAllSeparated);
  dlg.ed_FileName->setText(dir.path());
  orvena::test::onModal([&message](QDialog *ADialog) {
    message = ModalText(ADialog);
    ADialog->done(zef::mrNo);
  });
  EXPECT_FALSE(dlg.btn_EXPORTClick());
  EXPECT_TRUE(message.contains(QStringLiteral("nem üres")));
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("S1.xlsx"))));
  Tfrm_FELADASNOIEXPORT::OpenFile() = savedOpen;
}
