/*
 * Holds the settings of an invoice-data export and carries the export out. One settings object
 * lives as long as the program; from it come the suggested file name, the summary texts and the
 * selection handed to TSzlaDataWriter. The job builds the whole document in memory first and
 * stores it only afterwards, so an empty selection, a cancel or a refused overwrite ends before
 * the target file is touched. The outcome is reported through the return value, Written and
 * FinishMessage together.
 */
#include "szladataexport.h"

#include "zef/common/zefexception.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

TSzlaDataExportParams &TSzlaDataExportParams::Remembered()
{
  // Initialised once, on the first call, and returned by reference, so changes last until the
  // program ends. The dates are not renewed when the day changes, and FileName starts as the
  // documents folder alone.
  static TSzlaDataExportParams p = [] {
    TSzlaDataExportParams r;
    r.Selection.From = r.Selection.To = QDate::currentDate();
    r.FileName = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QString());
    return r;
  }();
  return p;
}

// Dropping spaces as well as characters barred from file names keeps the firm a single part of the
// space-separated default name: "Kis_Bolt Kft." becomes "KisBoltKft". The result may be empty.
QString TSzlaDataExportParams::FirmFileName(const QString &AFirmName)
{
  QString s;
  for (QChar c : AFirmName) {
    if (QStringLiteral("<>:\"/\\|?*. _").contains(c) || c == QChar(0x00A0) || c.unicode() < 32)
      continue;
    s += c;
  }
  return s;
}

// Empty parts are left out. "Minta Kft.", January 2024 by issue date, everything selected and
// compressed gives "MintaKft 20240101k20240131 ALL.zxml"; by delivery date the "k" is a "t".
QString TSzlaDataExportParams::DefaultFileName(const QString &AFirmName, const QString &AFolder) const
{
  QStringList parts;
  if (const QString firm = FirmFileName(AFirmName); !firm.isEmpty())
    parts << firm;
  if (Selection.From.isValid() && Selection.To.isValid())
    parts << Selection.From.toString(QStringLiteral("yyyyMMdd")) +
               (Selection.ByDelivery ? QStringLiteral("t") : QStringLiteral("k")) + Selection.To.toString(QStringLiteral("yyyyMMdd"));
  QString letters;
  const std::pair<char, bool> kinds[] = {{'B', Selection.Incoming}, {'K', Selection.Outgoing}, {'N', Selection.Normal},
                                         {'M', Selection.EUFree},   {'E', Selection.Export},   {'T', Selection.Tavoli}};
  for (const auto &[l, on] : kinds)
    if (on)
      letters += QLatin1Char(l);
  // Six letters mean that both directions and all four types are on; without EUFree the letters
  // stay "BKNET".
  if (letters.size() == 6)
    letters = QStringLiteral("ALL");
  if (!letters.isEmpty())
    parts << letters;
  const QString name = parts.join(QLatin1Char(' ')) + (Compressed ? QStringLiteral(".zxml") : QStringLiteral(".xml"));
  return AFolder.isEmpty() ? name : QDir(AFolder).filePath(name);
}

QString TSzlaDataExportParams::SummaryCaptions()
{
  return QStringLiteral("Időszak:\r\n\r\nSzámlairány:\r\n\r\nSzámlatípus:\r\n\r\nFájl felülírás:\r\n\r\nAdattömörítés:\r\n\r\n"
                        "Mentés hely:\r\n\r\nFájl neve:\r\n\r\n");
}

namespace {
QString joinAnd(const QStringList &AItems)
{
  // One item comes back unchanged and an empty list gives an empty string; three give "A, B és C".
  if (AItems.size() < 3)
    return AItems.join(QStringLiteral(" és "));
  return QStringList(AItems.mid(0, AItems.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" és ") + AItems.last();
}
} // namespace

// The seven values must keep the order and blank-line spacing of SummaryCaptions, or the two texts
// no longer line up.
QString TSzlaDataExportParams::SummaryValues() const
{
  const QString br = QStringLiteral("\r\n\r\n");
  QStringList dirs, types;
  if (Selection.Incoming)
    dirs << QStringLiteral("Bejövő számlák");
  if (Selection.Outgoing)
    dirs << QStringLiteral("Kimenő számlák");
  const std::pair<const char *, bool> t[] = {{"Normál", Selection.Normal}, {"EU mentes", Selection.EUFree},
                                             {"Export", Selection.Export}, {"Távolról nyújtható szolg.", Selection.Tavoli}};
  for (const auto &[caption, on] : t)
    if (on)
      types << QString::fromUtf8(caption);
  const QFileInfo fi(FileName);
  return Selection.From.toString(QStringLiteral("yyyy.MM.dd.")) + QLatin1Char('-') +
         Selection.To.toString(QStringLiteral("yyyy.MM.dd.")) + QStringLiteral("  (") +
         (Selection.ByDelivery ? QStringLiteral("Teljesítés szerint") : QStringLiteral("Kelte szerint")) + QLatin1Char(')') + br +
         dirs.join(QStringLiteral(" és ")) + br + joinAnd(types) + br + (Overwrite ? QStringLiteral("Igen") : QStringLiteral("Nem")) +
         br + (Compressed ? QStringLiteral("Igen") : QStringLiteral("Nem")) + br + QDir::toNativeSeparators(fi.absolutePath()) +
         br + fi.fileName() + br;
}

// Call after a direction was switched off: if none is left, the other one is switched on, since a
// selection without a direction is not valid.
void TSzlaDataExportParams::KeepOneDirection(bool AIncomingCleared)
{
  if (!Selection.Incoming && !Selection.Outgoing) {
    if (AIncomingCleared)
      Selection.Outgoing = true;
    else
      Selection.Incoming = true;
  }
}

void TSzlaDataExportParams::KeepOneType()
{
  // Normal comes back even if it was the one just cleared.
  if (!Selection.Normal && !Selection.EUFree && !Selection.Export && !Selection.Tavoli)
    Selection.Normal = true;
}

// True also covers "no data" and a refused overwrite; only Written tells that a file was stored.
bool TSzlaDataExportJob::Run()
{
  FinishMessage = QStringLiteral("Adatlekérdezés:\r\n\r\n");
  Written = false;
  try {
    if (!Controller)
      ZEF_RAISE(zef::EZEFException, QStringLiteral("Nincs adatbázis kapcsolat."));
    TSzlaDataWriter w(*Controller, Params.Selection);
    w.Company = Company;
    w.VATNumber = VATNumber;
    w.PrgName = PrgName;
    w.PrgVersion = PrgVersion;
    QByteArray doc;
    QStringList counts;
    if (!w.Build(doc, counts, Progress)) {
      FinishMessage += QStringLiteral("A szűrési paraméterek alapján nincs adat!\r\n");
      return true;
    }
    FinishMessage += counts.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    // The last point where the user can cancel through Progress; it ends in the same handler as a
    // cancel inside Build.
    if (Progress && !Progress(QStringLiteral("Adat rögzítés: Számla")))
      ZEF_RAISE(zef::EAbort, QString());
    const QFileInfo fi(Params.FileName);
    // Without an AskOverwrite callback an existing file counts as refused.
    if (fi.exists() && !Params.Overwrite &&
        !(AskOverwrite && AskOverwrite(QStringLiteral("A mentés helyén már létezik %1 nevű fájl!\r\n\r\nFelülírja?").arg(fi.fileName())))) {
      FinishMessage += QStringLiteral("\r\nFájlba mentés megszakítva!\r\n");
      return true;
    }
    SzlaDataStore(Params.FileName, doc, Params.Compressed);
    FinishMessage += QStringLiteral("\r\n") + fi.fileName() + QStringLiteral(" fájl létrehozása sikeres.\r\n");
    Written = true;
    return true;
  } catch (const zef::EAbort &) {
    // Replaces the text gathered so far, whereas the error handlers below append to it.
    FinishMessage = QStringLiteral("Végrehajtást a felhasználó megszakította!");
    return false;
  } catch (const zef::Exception &e) {
    FinishMessage += QStringLiteral("Probléma a végrehajtás alatt:\r\n\r\n") + e.Message();
    return false;
  } catch (const std::exception &e) {
    FinishMessage += QStringLiteral("Probléma a végrehajtás alatt:\r\n\r\n") + QString::fromUtf8(e.what());
    return false;
  }
}
