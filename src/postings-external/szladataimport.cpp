/*
 * Turns the header data of a received invoice file into the choices of the import and checks them
 * before the run. ApplyInfo resets the state and fills it from the file; DirectionCleared,
 * TipusCleared and OrderDates then repair it after a change by the user. Irany and SzamlaTipus
 * reduce the check boxes to numbers, while NextEnabled and CheckRequired decide whether the data
 * is complete. Throughout, a box counts as chosen when it is both Enabled and Checked.
 */
#include "szladataimport.h"

#include <QFileInfo>

namespace {

const QString kLf = QStringLiteral("\r\n");

// Joins with commas first, then turns the last separator into " és ": three items give "A, B és
// C", while one item or none passes through unchanged.
QString joined(const QStringList &AItems)
{
  QString s = AItems.join(QStringLiteral(", "));
  const qsizetype at = s.lastIndexOf(QStringLiteral(", "));
  if (at >= 0)
    s.replace(at, 2, QStringLiteral(" és "));
  return s;
}

QString day(const QDate &ADate)
{
  return ADate.toString(QStringLiteral("yyyy.MM.dd."));
}

QString orNone(const QString &AText)
{
  return AText.isEmpty() ? QStringLiteral("(nincs)") : AText;
}

} // namespace

void TSzlaDataImportParams::Clear()
{
  // The reset covers what a file determines. The ordering, journal, fiscal year and merged-item
  // settings keep their values when another file is read.
  Bejovo = Kimeno = TSzlaDataImportChoice();
  for (TSzlaDataImportChoice &t : Tipus)
    t = TSzlaDataImportChoice();
  TipusReadOnly = false;
  Enabled = false;
  DatumJelleg = -1;
  DatumTol = DatumIg = QDate();
}

// Both values must match in full apart from case; nothing is trimmed, and two empty tax numbers
// count as equal.
bool TSzlaDataImportParams::SameFirm(const TSzlaDataInfo &AInfo, const QString &AFirmName, const QString &AFirmVATNumber)
{
  return AInfo.Company.compare(AFirmName, Qt::CaseInsensitive) == 0 &&
         AInfo.VATNumber.compare(AFirmVATNumber, Qt::CaseInsensitive) == 0;
}

QString TSzlaDataImportParams::WrongFirmText(const TSzlaDataInfo &AInfo, const QString &AFirmName,
                                             const QString &AFirmVATNumber)
{
  return QStringLiteral("Nem megfelelő cég!\r\n\r\nProgramban kiválasztott cég: \r\n") + AFirmName +
         QStringLiteral("  Adószám: ") + orNone(AFirmVATNumber) + kLf + kLf +
         QStringLiteral("Fájlban olvasott adatküldő cég: ") + kLf + AInfo.Company + QStringLiteral("  Adószám: ") +
         orNone(AInfo.VATNumber);
}

bool TSzlaDataImportParams::ApplyInfo(const TSzlaDataInfo &AInfo, const QString &AFirmName, const QString &AFirmVATNumber)
{
  // Clearing comes before the firm check, so a refused file leaves nothing of the previous one
  // behind.
  Clear();
  if (!SameFirm(AInfo, AFirmName, AFirmVATNumber))
    return false;
  Enabled = true;
  DatumTol = AInfo.BeginOf;
  DatumIg = AInfo.EndOf;
  // A field name other than these two gives -1, so no date kind is preselected.
  DatumJelleg = AInfo.FieldName == QLatin1String("KELTE") ? 0 : AInfo.FieldName == QLatin1String("TELJIDO") ? 1 : -1;
  const bool both = AInfo.Incoming && AInfo.Outgoing;
  // The values are Enabled, Checked, ReadOnly. A file with only incoming invoices gives Bejovo
  // true, true, true and Kimeno false, false, true; with both directions neither box is read-only.
  Bejovo = {AInfo.Incoming, AInfo.Incoming, !both};
  Kimeno = {AInfo.Outgoing, AInfo.Outgoing, !both};
  const bool kinds[4] = {AInfo.Normal, AInfo.EUFree, AInfo.Export, AInfo.Tavoli};
  int count = 0;
  for (int i = 0; i < 4; ++i) {
    Tipus[i] = {kinds[i], kinds[i], false};
    count += kinds[i] ? 1 : 0;
  }
  // With a single type in the file there is nothing to choose between.
  TipusReadOnly = count == 1;
  return true;
}

QString TSzlaDataImportParams::InfoText(const QString &AFileName, const TSzlaDataInfo &AInfo)
{
  // An unknown field name is shown as it stands in the file.
  QString kind = AInfo.FieldName;
  if (kind == QLatin1String("KELTE"))
    kind = QStringLiteral("Kelte szerint");
  else if (kind == QLatin1String("TELJIDO"))
    kind = QStringLiteral("Teljesítés szerint");
  QStringList dirs, types;
  if (AInfo.Incoming)
    dirs << QStringLiteral("Bejövő");
  if (AInfo.Outgoing)
    dirs << QStringLiteral("Kimenő");
  const std::pair<bool, const char *> kinds[] = {
    {AInfo.Normal, "Normál"}, {AInfo.EUFree, "EU mentes"}, {AInfo.Export, "Export"}, {AInfo.Tavoli, "Távoli"}};
  for (const auto &[on, name] : kinds)
    if (on)
      types << QString::fromUtf8(name);
  return QFileInfo(AFileName).fileName() + QStringLiteral(" fájl információi:") + kLf + kLf +
         QStringLiteral("- Küldő program: ") + AInfo.PrgName + QStringLiteral("  (ver: ") + AInfo.PrgVersion +
         QStringLiteral(")") + kLf + QStringLiteral("- Időszak: ") + day(AInfo.BeginOf) + QStringLiteral("-") +
         day(AInfo.EndOf) + QStringLiteral(" (") + kind + QStringLiteral(")") + kLf + QStringLiteral("- Számla irány: ") +
         joined(dirs) + kLf + QStringLiteral("- Számla típus: ") + joined(types) + kLf +
         QStringLiteral("- Számla darabszám: ") + QString::number(AInfo.Count) + kLf + kLf +
         QStringLiteral("Adatszerkezet verziója: ") + QString::number(AInfo.XmlVersion);
}

// Touches the other box only. If the file does not allow that one, no direction stays chosen and
// NextEnabled is false.
void TSzlaDataImportParams::DirectionCleared(bool AIncoming)
{
  TSzlaDataImportChoice &other = AIncoming ? Kimeno : Bejovo;
  if (other.Enabled)
    other.Checked = true;
}

void TSzlaDataImportParams::TipusCleared(int AIndex)
{
  // What was checked before this change.
  bool before[4];
  // AIndex counts as checked before the change, whatever its box says by now. It must be 0 to 3,
  // as it indexes the array directly.
  for (int i = 0; i < 4; ++i)
    before[i] = i == AIndex || (Tipus[i].Enabled && Tipus[i].Checked);
  Tipus[AIndex].Checked = false;
  for (const TSzlaDataImportChoice &t : Tipus)
    if (t.Enabled && t.Checked)
      return;
  // Reached when nothing is left checked. With types 0 and 2 enabled and only 0 checked, clearing
  // 0 checks 2; with no other type enabled, all stay clear and SzamlaTipus gives 0.
  for (int i = 0; i < 4; ++i)
    if (i != AIndex && Tipus[i].Enabled && !before[i]) {
      Tipus[i].Checked = true;
      return;
    }
}

void TSzlaDataImportParams::OrderDates()
{
  if (DatumTol.isValid() && DatumIg.isValid() && DatumTol > DatumIg)
    std::swap(DatumTol, DatumIg);
}

int TSzlaDataImportParams::Irany() const
{
  const bool in = Bejovo.Enabled && Bejovo.Checked, out = Kimeno.Enabled && Kimeno.Checked;
  // 0 stands for both directions and also for none, so callers must test the boxes themselves to
  // tell the two apart.
  return in && out ? 0 : in ? 1 : out ? -1 : 0;
}

int TSzlaDataImportParams::SzamlaTipus() const
{
  int sum = 0;
  // Each type adds its own bit: EU mentes and Export together give 2 + 4 = 6, and 0 means no type.
  for (int i = 0; i < 4; ++i)
    if (Tipus[i].Enabled && Tipus[i].Checked)
      sum += TipusTag(i);
  return sum;
}

// Does not look at the fiscal year or the main journal; CheckRequired reports those.
bool TSzlaDataImportParams::NextEnabled() const
{
  return Enabled && DatumTol.isValid() && DatumIg.isValid() && ((Bejovo.Enabled && Bejovo.Checked) || (Kimeno.Enabled && Kimeno.Checked)) &&
         SzamlaTipus() != 0 && (!KpSzamlakKulon || KpNaploID > 0) && (!TetelAllInOne || !OsszesitesNeve.trimmed().isEmpty());
}

// Collects all failures instead of stopping at the first; an empty list means the run may start.
QStringList TSzlaDataImportParams::CheckRequired() const
{
  QStringList errors;
  auto add = [&](const QString &AText) { errors << QStringLiteral(" - ") + AText; };
  if (!DatumTol.isValid() || !DatumIg.isValid())
    add(QStringLiteral("Hibás időszak adat!"));
  if (!(Bejovo.Enabled && Bejovo.Checked) && !(Kimeno.Enabled && Kimeno.Checked))
    add(QStringLiteral("Nem megadva, a számla iránya (Bejövő, vagy Kimenő)!"));
  if (SzamlaTipus() == 0)
    add(QStringLiteral("Nem megadva, a számla típusa (Normál, EU mentes, vagy Export)!"));
  if (UzletievID <= 0)
    add(QStringLiteral("Üzleti év nincs megadva!"));
  if (NaploID <= 0)
    add(QStringLiteral("Napló nincs megadva!"));
  if (KpSzamlakKulon && KpNaploID <= 0)
    add(QStringLiteral("Nem választott pénztár típusú naplót!"));
  if (TetelAllInOne && OsszesitesNeve.trimmed().isEmpty())
    add(QStringLiteral("Összesített tétel megnevezés üres!"));
  return errors;
}

TSzlaDataImportParams::TNaploList TSzlaDataImportParams::NaploList(int ANaploTipus) const
{
  // Types 1 and 2 follow the chosen directions, outgoing and incoming. Type 6 moves from the main
  // list to the cash list when cash invoices are booked separately.
  switch (ANaploTipus) {
  case 0: return TNaploList::nlMain;
  case 1: return Kimeno.Enabled && Kimeno.Checked ? TNaploList::nlMain : TNaploList::nlNone;
  case 2: return Bejovo.Enabled && Bejovo.Checked ? TNaploList::nlMain : TNaploList::nlNone;
  case 6: return KpSzamlakKulon ? TNaploList::nlCash : TNaploList::nlMain;
  default: return TNaploList::nlNone;
  }
}

QStringList &TSzlaDataImportParams::RememberedNames()
{
  static QStringList names;
  return names;
}

void TSzlaDataImportParams::RememberName(const QString &AName)
{
  const QString name = AName.trimmed();
  if (name.isEmpty())
    return;
  QStringList &names = RememberedNames();
  // Runs backwards so that a removal does not shift the indexes still to be visited. A repeated
  // name thus moves to the end, in its newest spelling.
  for (qsizetype i = names.size() - 1; i >= 0; --i)
    if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
      names.removeAt(i);
  names << name;
}
