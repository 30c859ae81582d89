// The two asset reports printed with the variables their windows hand over, read back from
// the PDF.
#include "assets/dm_befeszkeszkoz.h"

#include "registers/registerstestdb.h"
#include "reports/reporthelper.h"
#include "reports/zefreport.h"
#include "support/testsupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using zef::Variant;

// Prints the asset card and the reserve list from the report files of the source tree and searches
// the text of the resulting PDF. Printed does the whole way from loading to text; the test stores
// the data first, since the reports read it through the same database connection.
class BefeszkReportsTest : public registerstest::RegistersDbTest
{
protected:
  // Returns the report's text, or an empty string when pdftotext is not installed; the caller has
  // to tell that case apart and skip.
  QString Printed(const QString &AReport, const QList<QPair<QString, Variant>> &AVariables)
  {
    zef::report::TzefReport report;
    EXPECT_TRUE(report.LoadFromFile(orvena::test::sourceDir() + QStringLiteral("/reports/") + AReport + QStringLiteral(".xml")));
    report.DatabaseController = Controller.get();
    report.SetVariable(QStringLiteral("IN_CEG_ID"), QString::number(FirmID));
    for (const auto &[name, value] : AVariables)
      report.SetVariable(name, zef::report::TReportHelper::ValueExpression(value));
    EXPECT_TRUE(report.PrepareReport());
    // Checked only after PrepareReport, so loading and preparing the report are tested even where
    // its text cannot be read.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
      return QString();
    // The directory is deleted when the function returns, so a copy to keep must be taken before
    // that.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(AReport + QStringLiteral(".pdf"));
    report.ExportToPdf(pdf);
    if (const QString keep = qEnvironmentVariable("ORVENA_SCREENS"); !keep.isEmpty()) {
      // QFile::copy does not overwrite, so the picture of an earlier run has to be removed first.
      QFile::remove(keep + u'/' + AReport + QStringLiteral(".pdf"));
      QFile::copy(pdf, keep + u'/' + AReport + QStringLiteral(".pdf"));
    }
    QProcess p;
    // The layout option keeps the columns of a line together, and the dash sends the text to
    // standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(30000));
    return QString::fromUtf8(p.readAllStandardOutput());
  }
};

TEST_F(BefeszkReportsTest, TheAssetCardAndTheReserveList)
{
  Controller->ExecSQL(
      QStringLiteral("insert into BEFESZK_CSOPORT (ID, CEG_ID, AZONOSITO, MEGNEVEZES) values (1, %1, 1, 'Gépek')").arg(FirmID));
  Controller->ExecSQL(QStringLiteral("insert into BEFESZK_FEJL_TART (ID, CEG_ID, MEGNEVEZES, BASE_PENZNEM_ID, KEPZES_DATUM, "
                                     "LEJARAT_DATUM, KERET_OSSZEG) values (1, %1, 'Tartalék 2025', 1, '2025-01-01', "
                                     "'2029-01-01', 5000000)")
                          .arg(FirmID));
  Tdm_BefeszkEszkoz m(Controller.get(), FirmID);
  m.Dialogs.Confirm = [](const QString &) { return true; };
  m.Dialogs.Warning = [](const QString &) {};
  // A fixed day keeps the asset's dates independent of when the test runs.
  m.Today = [] { return QDate(2025, 1, 1); };
  m.NewEszkoz();
  m.Eszkoz.CsoportID = 1;
  m.Eszkoz.Megnevezes = QStringLiteral("CNC eszterga");
  m.Eszkoz.MeegysegID = 1;
  m.Eszkoz.BeszerzesDatuma = QDate(2025, 1, 1);
  m.Eszkoz.Ertek.BeszerzesErtek = 1234567;
  TBefeszkErtekSor b;
  m.NewBeruhazas(b);
  b.Megnevezes = QStringLiteral("Alapozás");
  b.Ertek = 250000;
  b.Arfolyam = 1;
  m.Beruhazasok.push_back(b);
  // The investment must be in the list by now to be counted: 1 234 567 + 250 000 = 1 484 567, the
  // sum looked for on the card.
  m.RecalcEszkozErtek();
  ASSERT_TRUE(m.PostEszkoz());
  // Takes 1 000 000 of the reserve's 5 000 000, which leaves the 4 000 000 expected in the list.
  Controller->ExecSQL(QStringLiteral("insert into BEFESZK_ECS_TERV_PARAM (ID, BEFESZK_ESZKOZ_ID, TORVENY, FEJL_TART_ID, "
                                     "FEJL_TART_ERTEK) values (gen_id(GEN_BEFESZK_ECS_TERV_PARAM, 1), %1, 0, 1, 1000000)")
                          .arg(m.Eszkoz.ID));
  // The same number is given as both ends of the range, so the card is printed for this asset
  // alone.
  const Variant postfix(m.Eszkoz.LeltariPostfix);
  const QString card = Printed(QStringLiteral("BEFESZK_KARTON_2"),
                               {{QStringLiteral("IN_LELTARTOL"), postfix}, {QStringLiteral("IN_LELTARIG"), postfix},
                                {QStringLiteral("IN_TIPUS"), Variant(255)}, {QStringLiteral("IN_ALLAPOT"), Variant(255)}});
  // The card comes back empty without the tool, and the text checks of both reports are skipped.
  if (card.isEmpty())
    GTEST_SKIP() << "no pdftotext";
  EXPECT_TRUE(card.contains(QStringLiteral("CNC eszterga")));
  EXPECT_TRUE(card.contains(QStringLiteral("EG000001")));
  EXPECT_TRUE(card.contains(QStringLiteral("Alapozás")));
  EXPECT_TRUE(card.contains(QStringLiteral("1 484 567,00"))) << card.toStdString(); // acquisition + investment

  const QString reserve = Printed(QStringLiteral("BEFESZK_FEJLESZTESITARTALEK"), {{QStringLiteral("IN_ID"), Variant(1)}});
  EXPECT_TRUE(reserve.contains(QStringLiteral("Tartalék 2025")));
  EXPECT_TRUE(reserve.contains(QStringLiteral("4 000 000,00"))) << reserve.toStdString(); // the remainder
  EXPECT_TRUE(reserve.contains(QStringLiteral("CNC eszterga")));
}

} // namespace
