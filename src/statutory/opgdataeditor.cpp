/*
 * Walks the record table of a TOPGDayTables and turns it into column visibility, adjusted day
 * totals or spreadsheet rows. Totals are never recalculated here: each edit moves the stored day
 * row by the change, and the export copies that row as the day's summary. For an export, Rows
 * gathers the print rows and the APN list, and SaveXlsx then takes both and no longer needs the
 * tables. Column positions come from the shared order of the amount fields, which links tables,
 * print rows, captions and visibility flags by index.
 */
#include "opgdataeditor.h"

#include "zef/common/zefexception.h"
#include "zef/database/zeffield.h"

#include <QDateTime>
#include <xlsxwriter.h>

using zef::Currency;
using zef::Variant;

namespace {

// A null amount counts as zero, so sums and comparisons need no null check of their own.
Currency amountOf(const zef::TzefField &F) { return F.IsNull() ? Currency() : F.AsCurrency(); }

// Keeps a data set's position (and edit links) while walking it.
struct TKeepPosition
{
  zef::TzefDataSet &D;
  zef::TBookmark Mark;
  // An empty data set has no row to mark, so a default bookmark is kept and the destructor checks
  // it before use.
  explicit TKeepPosition(zef::TzefDataSet &AD) : D(AD), Mark(AD.IsEmpty() ? zef::TBookmark() : AD.GetBookmark()) {}
  ~TKeepPosition()
  {
    // The destructor may run while another exception is unwinding, where a second one would end
    // the program; failing to return to the old row is therefore ignored.
    try {
      if (!D.IsEmpty() && D.BookmarkValid(Mark))
        D.GotoBookmark(Mark);
    } catch (...) {
    }
  }
};

QByteArray utf8(const QString &S) { return S.toUtf8(); }

// Every record, not only the current day's, while the editor's link is set.
struct TAllRecords
{
  zef::TzefDataSet &D;
  // Remembers whether the link was active at the start, so that a link already disabled by someone
  // else is not switched on at the end.
  const bool Linked;
  explicit TAllRecords(zef::TzefDataSet &AD) : D(AD), Linked(AD.MasterSource() && !AD.MasterSourceIsDisabled())
  {
    if (Linked)
      D.DisableMasterSource();
  }
  ~TAllRecords()
  {
    if (Linked)
      D.EnableMasterSource();
  }
};

} // namespace

void TOPGEditorRules::ApplyZeroColumns(TOPGDayTables &ATables, bool AHide)
{
  zef::TzefMemTable &inv = ATables.DayInvoice;
  const QStringList &fields = TOPGDayTables::AmountFields();
  // Without hiding, every flag starts true and the scan is skipped; with hiding, a column must
  // prove itself by a non-zero value.
  QList<bool> used(fields.size(), !AHide);
  if (AHide) {
    // Order matters: objects are destroyed in reverse, so the old position is restored while all
    // records are still reachable, and only then is the link to the day set again.
    TAllRecords all(inv);
    TKeepPosition keep(inv);
    // Records that are not selected count too, so deselecting one does not make a column
    // disappear.
    for (inv.First(); !inv.Eof(); inv.Next())
      for (int i = 0; i < fields.size(); ++i)
        if (!used[i] && amountOf(inv.FieldByName(fields[i])) != Currency())
          used[i] = true;
  }
  for (int i = 0; i < fields.size(); ++i) {
    inv.FieldByName(fields[i]).Visible = used[i];
    ATables.TaxDay.FieldByName(fields[i]).Visible = used[i];
  }
}

void TOPGEditorRules::RecordChanged(TOPGDayTables &ATables, const QString &AField, const Variant &APrev)
{
  zef::TzefMemTable &inv = ATables.DayInvoice;
  zef::TzefMemTable &day = ATables.TaxDay;
  // The totals belong to the current day row, so a record with another DAY_ID must not be booked
  // on it.
  if (inv.IsEmpty() || day.IsEmpty() ||
      inv.FieldByName(QStringLiteral("DAY_ID")).AsInteger() != day.FieldByName(QStringLiteral("ID")).AsInteger())
    return;
  const QStringList &fields = TOPGDayTables::AmountFields();
  if (fields.contains(AField, Qt::CaseInsensitive)) {
    // The record already holds the new value when this runs; the old one is known only from APrev,
    // with null or empty taken as zero.
    const Currency prev = APrev.IsNull() || APrev.IsEmpty() ? Currency() : APrev.AsCurrency();
    const Currency now = amountOf(inv.FieldByName(AField));
    day.Edit();
    zef::TzefField &f = day.FieldByName(AField);
    // Only the difference is booked: with a day total of 1000 and an amount changed from 200 to
    // 250, the total becomes 1000 - 200 + 250 = 1050. The other amount fields, SUM included, are
    // left as they are.
    f.SetAsCurrency(amountOf(f) - prev + now);
    day.Post();
    return;
  }
  if (AField.compare(QStringLiteral("SELECTED"), Qt::CaseInsensitive) != 0)
    return;
  const bool prev = !APrev.IsNull() && !APrev.IsEmpty() && APrev.AsBoolean();
  const bool now = inv.FieldByName(QStringLiteral("SELECTED")).AsBoolean();
  // Without this check a repeated notification with an unchanged flag would add or subtract the
  // record's amounts a second time.
  if (prev == now)
    return;
  day.Edit();
  for (const QString &name : fields) {
    zef::TzefField &f = day.FieldByName(name);
    const Currency v = amountOf(inv.FieldByName(name));
    f.SetAsCurrency(now ? amountOf(f) + v : amountOf(f) - v);
  }
  day.Post();
}

// ---- the export ------------------------------------------------------------------------------

const QStringList &TOPGExport::AmountCaptions()
{
  // The order must match TOPGDayTables::AmountFields, since SaveXlsx pairs captions, flags and
  // amounts by index alone.
  static const QStringList l = {
    QStringLiteral("Összeg"),      QStringLiteral("Ker.≈"),      QStringLiteral("5% (A××)"),    QStringLiteral("18% (B××)"),
    QStringLiteral("27% (C××)"),   QStringLiteral("AJT (D××)"),  QStringLiteral("AM (E××)"),    QStringLiteral("0% (E××)"),
    QStringLiteral("Készpénz"),    QStringLiteral("Bankkártya"), QStringLiteral("E.pénztár"),   QStringLiteral("Erzsébet"),
    QStringLiteral("Széchenyi"),   QStringLiteral("Ajándék"),    QStringLiteral("Hűségkártya"), QStringLiteral("Smartcard"),
    QStringLiteral("Göngyölegjegy"), QStringLiteral("Kupon"),    QStringLiteral("Egyéb")};
  return l;
}

QString TOPGExport::DefaultFileName(const QDateTime &ANow)
{
  return QStringLiteral("OPG adatok ") + ANow.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QList<TOPGPrintRow> TOPGExport::Rows(TOPGDayTables &ATables, QStringList &AAPNs)
{
  AAPNs.clear();
  QList<TOPGPrintRow> rows;
  zef::TzefMemTable &inv = ATables.DayInvoice;
  zef::TzefMemTable &day = ATables.TaxDay;
  // The day table moves as well, because LocateDay steps it to the day of each group of records.
  TKeepPosition keepDay(day);
  TAllRecords all(inv);
  TKeepPosition keepInv(inv);
  const QStringList &fields = TOPGDayTables::AmountFields();
  // Day IDs from Build start at 1, so -1 makes the first selected record open a new day.
  int currentDay = -1;
  QString currentName;
  bool firstRegister = true;
  TOPGPrintRow dayTemplate;
  for (inv.First(); !inv.Eof(); inv.Next()) {
    // Skipped before the day is looked at, so a day without selected records gets no summary row
    // either.
    if (!inv.FieldByName(QStringLiteral("SELECTED")).AsBoolean())
      continue;
    const int dayId = inv.FieldByName(QStringLiteral("DAY_ID")).AsInteger();
    // A change of DAY_ID starts a new group; this relies on the record index having DAY_ID as its
    // first field, otherwise a day could get several summary rows.
    if (dayId != currentDay) {
      if (!ATables.LocateDay(dayId))
        throw zef::Exception(QStringLiteral("Ismeretlen napi zárás azonosítója! %1 (%2)").arg(QStringLiteral("SAVE")).arg(dayId));
      currentDay = dayId;
      const TPenztargep *reg = ATables.CurrentPenztargep();
      const QString apn = reg ? reg->APN : QString();
      const QString name = day.FieldByName(QStringLiteral("MEGNEVEZES")).AsString();
      // The flag is needed for a first register with an empty name, which would compare equal to
      // the initial currentName and leave its APN off the list.
      if (firstRegister || name != currentName) {
        if (!AAPNs.contains(apn))
          AAPNs << apn;
        currentName = name;
        firstRegister = false;
      }
      // The template carries the values common to the day and has no amounts, so each row copied
      // from it fills its own list from the start.
      dayTemplate = TOPGPrintRow();
      dayTemplate.APN = apn;
      dayTemplate.MEGNEVEZES = name;
      dayTemplate.NUM = day.FieldByName(QStringLiteral("NUM")).AsInteger();
      const zef::TzefField &d = day.FieldByName(QStringLiteral("DATE"));
      dayTemplate.DATE = d.IsNull() ? QDate() : d.AsDateTime().ToQDate();
      // Closing 7 of 1 March 2026 gives the APN followed by "-0007-2026.03.01".
      dayTemplate.APNUM = apn + QLatin1Char('-') + OPGClosingText(dayTemplate.NUM) + QLatin1Char('-') +
                          dayTemplate.DATE.toString(QStringLiteral("yyyy.MM.dd"));
      TOPGPrintRow summary = dayTemplate;
      summary.Summary = true;
      summary.BIZTIPUS = QStringLiteral("Összesítés");
      for (const QString &f : fields)
        summary.Amounts << amountOf(day.FieldByName(f));
      rows << summary;
    }
    TOPGPrintRow r = dayTemplate;
    r.BIZTIPUS = OPGRecordKindText(inv.FieldByName(QStringLiteral("BIZTIPUS")).AsInteger());
    for (const QString &f : fields)
      r.Amounts << amountOf(inv.FieldByName(f));
    r.BIZSZAM = inv.FieldByName(QStringLiteral("BIZSZAM")).AsString();
    r.VEVO = inv.FieldByName(QStringLiteral("VED_INFO")).AsString();
    rows << r;
  }
  return rows;
}

void TOPGExport::SaveXlsx(const QString &AFileName, const QList<TOPGPrintRow> &ARows, const QStringList &AAPNs,
                          const QList<bool> &AVisible)
{
  const QByteArray name = AFileName.toLocal8Bit();
  lxw_workbook *book = workbook_new(name.constData());
  if (!book)
    throw zef::Exception(QStringLiteral("A fájl nem hozható létre: %1").arg(AFileName));
  lxw_format *bold = workbook_add_format(book);
  format_set_bold(bold);
  lxw_format *boldNumber = workbook_add_format(book);
  format_set_bold(boldNumber);
  format_set_num_format(boldNumber, "0");
  lxw_format *number = workbook_add_format(book);
  format_set_num_format(number, "0");
  lxw_format *closing = workbook_add_format(book);
  format_set_num_format(closing, "##0000");
  lxw_format *date = workbook_add_format(book);
  format_set_num_format(date, "yyyy.mm.dd.");

  // The columns shown: the day and register, the kind, the visible amounts, the texts.
  QStringList heads = {QStringLiteral("Adóügyi nap"), QStringLiteral("Pénztárgép"), QStringLiteral("Zárás"),
                       QStringLiteral("Dátum"), QStringLiteral("Típus")};
  QList<int> amountColumns;
  // A field without a flag is shown, so an empty AVisible exports every amount. The list keeps the
  // original indexes, by which the amounts are picked later.
  for (int i = 0; i < AmountCaptions().size(); ++i)
    if (i >= AVisible.size() || AVisible[i]) {
      amountColumns << i;
      heads << AmountCaptions()[i];
    }
  heads << QStringLiteral("Bizonylatszám") << QStringLiteral("Partner információ");
  constexpr int kMaxRows = 65535;

  for (const QString &apn : AAPNs) {
    lxw_worksheet *sheet = nullptr;
    int sheetNo = 0;
    lxw_row_t row = 0;
    // Starts the next sheet for the current APN and resets the row to 1, below the header. An
    // empty title is passed as null, which leaves the naming to the library.
    auto newSheet = [&] {
      ++sheetNo;
      const QByteArray title = utf8(sheetNo == 1 ? apn : QStringLiteral("%1 (%2)").arg(apn).arg(sheetNo));
      sheet = workbook_add_worksheet(book, title.isEmpty() ? nullptr : title.constData());
      if (!sheet)
        throw zef::Exception(QStringLiteral("A munkalap nem hozható létre: %1").arg(apn));
      for (int c = 0; c < heads.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), utf8(heads[c]).constData(), bold);
      worksheet_outline_settings(sheet, LXW_TRUE, LXW_FALSE, LXW_TRUE, LXW_FALSE); // summary above its records
      worksheet_set_column(sheet, 0, 1, 24, nullptr);
      worksheet_set_column(sheet, 2, 4, 11, nullptr);
      // With three visible amounts these are columns 5 to 7, and the two text columns after them
      // are 8 and 9.
      worksheet_set_column(sheet, 5, lxw_col_t(4 + amountColumns.size()), 12, nullptr);
      worksheet_set_column(sheet, lxw_col_t(5 + amountColumns.size()), lxw_col_t(6 + amountColumns.size()), 30, nullptr);
      row = 1;
    };
    newSheet();
    for (const TOPGPrintRow &r : ARows) {
      if (r.APN != apn)
        continue;
      // Rows count from 0 with the header in row 0, so rows 1 to 65535 hold data. A day cut here
      // continues on the next sheet without a second summary row.
      if (row > lxw_row_t(kMaxRows))
        newSheet();
      lxw_format *f = r.Summary ? bold : nullptr;
      worksheet_write_string(sheet, row, 0, utf8(r.APNUM).constData(), f);
      worksheet_write_string(sheet, row, 1, utf8(r.MEGNEVEZES).constData(), f);
      // Stored as a number and padded only by the format, so closing 7 shows as 0007.
      worksheet_write_number(sheet, row, 2, r.NUM, closing);
      // A day without a date leaves the cell blank.
      if (r.DATE.isValid()) {
        lxw_datetime dt = {r.DATE.year(), r.DATE.month(), r.DATE.day(), 0, 0, 0};
        worksheet_write_datetime(sheet, row, 3, &dt, date);
      }
      worksheet_write_string(sheet, row, 4, utf8(r.BIZTIPUS).constData(), f);
      lxw_col_t c = 5;
      for (int i : amountColumns) {
        const Currency v = i < r.Amounts.size() ? r.Amounts[i] : Currency();
        worksheet_write_number(sheet, row, c++, double(v.ToLongDouble()), r.Summary ? boldNumber : number);
      }
      worksheet_write_string(sheet, row, c++, utf8(r.BIZSZAM).constData(), nullptr);
      worksheet_write_string(sheet, row, c, utf8(r.VEVO).constData(), nullptr);
      if (!r.Summary) {
        // The records fold under their day's summary row.
        lxw_row_col_options opt = {0, 1, 0};
        // Level 1, neither hidden nor collapsed: the groups exist but are open when the workbook
        // is first shown.
        worksheet_set_row_opt(sheet, row, LXW_DEF_ROW_HEIGHT, nullptr, &opt);
      }
      ++row;
    }
  }
  // The library writes the file only at this point, so an unwritable path shows up here and not in
  // workbook_new.
  const lxw_error e = workbook_close(book);
  if (e != LXW_NO_ERROR)
    throw zef::Exception(QStringLiteral("A fájl nem menthető: %1 (%2)").arg(AFileName, QString::fromUtf8(lxw_strerror(e))));
}
