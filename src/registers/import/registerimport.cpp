/*
 * Loads a chart of accounts, partners or products into a Firebird staging table and then moves the
 * new rows into the live tables with an "execute block" script. One static column layout per kind
 * drives the captions, the header check, the staging columns and the numbering used when cells are
 * converted. Run hands the import engine callbacks: the engine asks for cells, the reader supplies
 * them and Convert brings them to the stored form. The engine's result code then goes through
 * Interpret, whose Commit flag decides how the transaction is finalized. CheckLayout stands apart
 * from Run, which does not call it, so a caller has to check the header itself beforehand.
 */
#include "registerimport.h"

#include "dataimport.h"

#include "registers/money/afakulcsok.h"

#include "zef/common/zefexception.h"
#include "zef/database/zefdatabasecontroller.h"
#include "zef/database/zeffirebirddataimport.h"

#include <QSet>

#include <algorithm>

#include <vector>

using zef::Variant;

namespace {

// One column of an import file. It holds bare pointers, so the texts behind them must live as long
// as the static layouts. Caption is read as UTF-8 because of its accents, the other texts as
// Latin-1.
struct TColumnSpec
{
  const char *Caption;
  const char *Field;
  const char *Type;
  // Passed on to the staging column by DefineColumns; CheckLayout does not look at it.
  bool Required = false;
  // Becomes the staging column's DefaultData; an empty text where the layout names none.
  const char *Default = "";
};

// The position in the list is the file's column number, counted from 1 by Convert, NameColumn and
// Run. Inserting or moving a column therefore also means changing the case numbers in Convert, the
// name columns in InfoOf and, for the chart, the 8 in CheckLayout and Run. The Field names must
// match what Script reads from the staging table.
const std::vector<TColumnSpec> &Layout(TRegisterImportKind AKind)
{
  // The first 8 columns are the ones CheckLayout insists on; the last three, the foreign names,
  // may be absent from the file.
  static const std::vector<TColumnSpec> chart = {
      {"főkönyvi számla", "FOKONYVISZAMLA", "varchar(15)", true},
      {"jelleg", "JELLEG", "char(1)", true},
      {"TIPUS", "TIPUS", "integer"},
      {"AFATIPUS", "AFATIPUS", "integer"},
      {"Termék?", "TERMEKFKVSZ", "smallint", true, "0"},
      {"Adott előleg?", "ELOLEG_ADOTT", "smallint", true, "0"},
      {"Kapott előleg?", "ELOLEG_KAPOTT", "smallint", true, "0"},
      {"magyar megnevezés", "MEGNEVEZES_HU", "varchar(150)", true},
      {"angol megnevezés", "MEGNEVEZES_EN", "varchar(150)"},
      {"német megnevezés", "MEGNEVEZES_DE", "varchar(150)"},
      {"francia megnevezés", "MEGNEVEZES_FR", "varchar(150)"}};
  // Built by code because three address groups share the same ten parts: 4 leading columns, 10
  // billing, 14 contact and account columns, 10 shipping, 10 mailing and the note make 49.
  static const std::vector<TColumnSpec> partners = [] {
    std::vector<TColumnSpec> c = {{"partnerkód", "PARTNER_KOD", "varchar(20)", true},
                                  {"adószám", "ADOSZAM", "varchar(13)"},
                                  {"eu adószám", "EUADOSZAM", "varchar(15)"},
                                  {"név", "NEV", "varchar(100)", true}};
    // Appends ten address columns to the layout. With "SZLA_" and "számlázási cím" the first one
    // becomes field SZLA_ORSZAG with caption "számlázási cím ország kód". The prefixes have to
    // agree with those given to the address helper in Script.
    auto address = [&c](const char *APrefix, const char *ACaption, bool ATypo) {
      // Static, so one list serves all three calls and outlasts the lambda. The list may
      // reallocate as it grows, but a QByteArray keeps its characters on the heap, so pointers
      // taken earlier stay valid.
      static std::vector<QByteArray> keep; // the texts live as long as the layout
      const std::pair<const char *, const char *> parts[] = {
          {"ORSZAG", "ország kód"}, {"IRSZAM", "irsz."}, {"HELYSEG", "helység"}, {"UTCA", "utca"},
          {"KOZTERJELLEG", "közterület jellege"}, {"HAZSZAM", "házszám"}, {"EPULET", "épület"},
          {"LEPCSOHAZ", "lépcsőház"}, {"EMELET", "emelet"}, {"AJTO", "ajtó"}};
      // Parallel to parts: entry i is the type of part i, so both lists must keep the same length
      // and order.
      const char *widths[] = {"varchar(2)", "varchar(10)", "varchar(50)", "varchar(50)", "varchar(20)",
                              "varchar(10)", "varchar(10)", "varchar(10)", "varchar(10)", "varchar(10)"};
      int i = 0;
      for (const auto &[f, cap] : parts) {
        // The billing address's public-space caption is written "számlázis" in the layout.
        const QByteArray caption = (ATypo && qstrcmp(f, "KOZTERJELLEG") == 0 ? QByteArray("számlázis cím")
                                                                               : QByteArray(ACaption)) +
                                   ' ' + cap;
        keep.push_back(caption);
        keep.push_back(QByteArray(APrefix) + f);
        // The two texts just stored are the caption (last but one) and the field name (last).
        // Pointers to the local caption or to a temporary would dangle once the loop step ends.
        c.push_back({keep[keep.size() - 2].constData(), keep.back().constData(), widths[i++]});
      }
    };
    // The order of these calls is the file's column order, so the billing address comes before the
    // contact data and the other two addresses after it.
    address("SZLA_", "számlázási cím", true);
    c.push_back({"ügyintéző", "UGYINTEZO", "varchar(70)"});
    c.push_back({"Telefon (1)", "TELEFON1", "varchar(50)"});
    c.push_back({"Telefon (2)", "TELEFON2", "varchar(50)"});
    c.push_back({"Telefon (3)", "TELEFON3", "varchar(50)"});
    c.push_back({"fax (1)", "TELEFAX1", "varchar(50)"});
    c.push_back({"fax (2)", "TELEFAX2", "varchar(50)"});
    c.push_back({"fax (3)", "TELEFAX3", "varchar(50)"});
    c.push_back({"email", "EMAIL", "varchar(60)"});
    c.push_back({"web cím", "WEB", "varchar(80)"});
    c.push_back({"bankszámla", "BANKSZAMLA_GIRO", "varchar(26)"});
    c.push_back({"nemzetközi bankszámla", "BANKSZAMLA_IBAN", "varchar(28)"});
    c.push_back({"vevő főkönyvi szám", "FKVSZ_VEVO", "varchar(15)"});
    c.push_back({"szállító főkönyvi szám", "FKVSZ_SZALLITO", "varchar(15)"});
    c.push_back({"EDI azonosító", "EDIKOD", "varchar(20)"});
    address("SZALL_", "szállítási cím", false);
    address("LEV_", "levelezési cím", false);
    c.push_back({"megjegyzés", "MEGJEGYZES", "blob sub_type text"});
    return c;
  }();
  // The defaults fit the script's tests: "S" is not "T", so SZOLGALTATAS is stored as 1, and "N"
  // is not "I", so KOZV_SZOLGALTATAS is stored as 0.
  static const std::vector<TColumnSpec> products = {
      {"cikkszám", "CIKKSZAM", "varchar(20)", true},
      {"termék megnevezése", "MEGNEVEZES", "varchar(60)", true},
      {"vonalkód", "VONALKOD", "varchar(13)"},
      {"besorolási rend", "BESREND", "varchar(20)"},
      {"mennyiségi egység", "MEEGYSEG", "varchar(4)"},
      {"nettó ár", "NETTOAR", "double precision"},
      {"ÁFA", "AFA", "varchar(20)"},
      {"szolgáltatás", "SZOLGALTATAS", "char(1)", true, "S"},
      {"beszerzési ár", "BESZAR", "double precision"},
      {"nettó súly", "N_SULY", "numeric(18, 6)"},
      {"bruttó súly", "B_SULY", "numeric(18, 6)"},
      {"nettó térfogat", "N_TERFOGAT", "numeric(18, 6)"},
      {"bruttó térfogat", "B_TERFOGAT", "numeric(18, 6)"},
      {"raklap mennyiség", "RAKLAPMENNY", "numeric(18, 6)"},
      {"EU raklap mennyiség", "EURAKLAPMENNY", "numeric(18, 6)"},
      {"belföldi értékesítés fökönyvi száma", "FKVSZ_BELERT", "varchar(15)"},
      {"külföldi értékesítés fökönyvi száma", "FKVSZ_KULERT", "varchar(15)"},
      {"termék beszerzés fökönyvi száma", "FKVSZ_KOLTSEG", "varchar(15)"},
      {"minimum készlet", "MINKESZLET", "numeric(18, 6)"},
      {"maximum készlet", "MAXKESZLET", "numeric(18, 6)"},
      {"munkaszám", "MUNKASZAM", "varchar(20)"},
      {"költséghely", "KOLTSEGHELY", "varchar(20)"},
      {"megjegyzés", "MEGJEGYZES", "blob sub_type text"},
      {"megjegyzés (nyomtatásra kerülő)", "MEGJEGYZES_PRINT", "blob sub_type text"},
      {"termék megnevezése (angol)", "MEGNEVEZES_ANGOL", "varchar(60)"},
      {"termék megnevezése (német)", "MEGNEVEZES_NEMET", "varchar(60)"},
      {"közvetített szolgáltatás", "KOZV_SZOLGALTATAS", "char(1)", true, "N"}};
  switch (AKind) {
  case TRegisterImportKind::Szamlatukor: return chart;
  case TRegisterImportKind::Partnerek: return partners;
  case TRegisterImportKind::Termekek: return products;
  }
  // Reached for a value outside the three cases, so the function returns a valid reference even
  // then.
  return chart;
}

// Keeps ASCII digits only, so "38-4 1" gives "3841"; a text without digits gives an empty one.
// Digits of other scripts are dropped too.
QString DigitsOnly(const QString &AValue)
{
  QString d;
  for (QChar ch : AValue)
    if (ch >= u'0' && ch <= u'9')
      d += ch;
  return d;
}

// "0" for an empty text or one starting with 0, F, H, N or O (nem, hamis, false, off);
// else "1".
QString YesNo(const QString &AValue)
{
  // Trimming and upper-casing come first, so " nem" is judged by its "N" and gives "0", while
  // "igen" gives "1". The empty test must precede front(), which needs at least one character.
  const QString v = AValue.trimmed().toUpper();
  if (v.isEmpty() || QStringLiteral("0FHNO").contains(v.front()))
    return QStringLiteral("0");
  return QStringLiteral("1");
}

// Used to compare header cells: outer blanks and letter case do not matter, blanks inside the text
// do.
QString Normalized(const QString &AText)
{
  return AText.trimmed().toLower();
}

// Session variables the blocks set: the inserted count and, on failure, the failing row.
const char *const kSetCount = "  X = rdb$set_context('USER_SESSION', 'IMPORTED_COUNT', :CNT);\n";
// USER_SESSION variables live as long as the connection, so values left by an earlier run must be
// cleared before the loop. The function returns a number, which is why each script declares X to
// receive it.
const char *const kResetCounts = "  X = rdb$set_context('USER_SESSION', 'IMPORTED_COUNT', 0);\n"
                                 "  X = rdb$set_context('USER_SESSION', 'IMPORTERROR_ROW', 0);\n";
// The end of a row's block: a failing row is recorded and the block fails with it.
QString RowFailed(const char *ARowNumber)
{
  // Closes the loop body that the script opened, since PSQL wants "when any" at the end of its
  // block. The bare "exception;" raises the same error again, so the whole block fails and its
  // inserts are undone, while the context variables keep the row number for the report. ARowNumber
  // is the SQL expression for that row, ":SOR" or "R.SOR".
  return QStringLiteral("    when any do\n"
                        "    begin\n"
                        "      X = rdb$set_context('USER_SESSION', 'IMPORTERROR_ROW', %1);\n"
                        "      X = rdb$set_context('USER_SESSION', 'IMPORTED_COUNT', 0);\n"
                        "      exception;\n"
                        "    end\n"
                        "  end\n")
      .arg(QString::fromLatin1(ARowNumber));
}

} // namespace

// Counts the file's columns only. The staging table has one more, SOR, which DefineColumns
// appends.
int TRegisterImport::ColumnCount(TRegisterImportKind AKind)
{
  return int(Layout(AKind).size());
}

QStringList TRegisterImport::Captions(TRegisterImportKind AKind)
{
  QStringList c;
  for (const TColumnSpec &s : Layout(AKind))
    c << QString::fromUtf8(s.Caption);
  return c;
}

namespace {
// The per-kind names that do not belong to a single column.
struct TKindInfo
{
  const char *StagingTable, *Event, *Caption;
  int NameColumn; // the column whose value names a row in the progress line
};
// The table is indexed by the enum's integer value, so its rows must stand in the enum's order.
// The clamp keeps a stray value inside the array: -1 reads the first row, 7 the last.
const TKindInfo &InfoOf(TRegisterImportKind AKind)
{
  // The last number counts from 1 as the reader does: column 1 is the account number, 4 the
  // partner's name, 2 the product's name.
  static const TKindInfo infos[] = {{"SZAMLATUKROK_IMP", "SZAMLATUKROK", "Számlatükör", 1},
                                    {"PARTNEREK_IMP", "PARTNEREK", "Partnerek", 4},
                                    {"TERMEKEK_IMP", "TERMEKEK", "Termékek", 2}};
  return infos[std::clamp(int(AKind), 0, 2)];
}
} // namespace

QString TRegisterImport::StagingTable(TRegisterImportKind AKind) { return QString::fromLatin1(InfoOf(AKind).StagingTable); }
QString TRegisterImport::EventName(TRegisterImportKind AKind) { return QString::fromLatin1(InfoOf(AKind).Event); }
// Read as UTF-8, unlike its neighbours, because captions such as "Számlatükör" have accented
// letters.
QString TRegisterImport::KindCaption(TRegisterImportKind AKind) { return QString::fromUtf8(InfoOf(AKind).Caption); }
int TRegisterImport::NameColumn(TRegisterImportKind AKind) { return InfoOf(AKind).NameColumn; }

// Clears the list first, so a repeated call does not pile up columns. Adding them in layout order
// makes the staging column numbers equal the file's, with SOR one past the last: 12 for the chart,
// 50 for partners, 28 for products.
void TRegisterImport::DefineColumns(TRegisterImportKind AKind, zef::TzefImportColumns &AColumns)
{
  AColumns.Clear();
  for (const TColumnSpec &s : Layout(AKind)) {
    zef::TzefImportColumn &c = AColumns.Add(QString::fromLatin1(s.Field), QString::fromLatin1(s.Type), s.Required);
    c.SetCaption(QString::fromUtf8(s.Caption));
    c.DefaultData = QString::fromLatin1(s.Default);
  }
  // The file's row number, for the block's error report.
  AColumns.Add(QStringLiteral("SOR"), QStringLiteral("integer"), true).SetCaption(QStringLiteral("sor"));
}

// Turns one cell's text into the form the staging column takes. ACol counts from 1, and Run
// answers the SOR column before it gets here. Values that fit no rule become empty instead of
// raising an error.
QString TRegisterImport::Convert(TRegisterImportKind AKind, int ACol, const QString &AValue)
{
  const QString v = AValue.trimmed();
  if (AKind == TRegisterImportKind::Szamlatukor) {
    switch (ACol) {
    // The account number is reduced to digits, so "381-1" and "3811" are the same account from
    // here on, also for Run's duplicate check.
    case 1: return DigitsOnly(v);
    // Only the first letter counts: an empty cell or "könyvelhető" gives "1", "főszámla" gives
    // "0". A cell holding the digit 1 does not start with K and so gives "0".
    case 2: return v.isEmpty() || v.front().toUpper() == u'K' ? QStringLiteral("1") : QStringLiteral("0");
    // Takes just the first character, so "3 bank" gives "3"; "0", "9" or a word gives an empty
    // value.
    case 3: return !v.isEmpty() && v.front() >= u'1' && v.front() <= u'8' ? QString(v.front()) : QString();
    // The same rule with the range 1 to 4, so "5" gives an empty value.
    case 4: return !v.isEmpty() && v.front() >= u'1' && v.front() <= u'4' ? QString(v.front()) : QString();
    case 5:
    case 6:
    case 7: return YesNo(v);
    // The names, columns 8 to 11, are cut to the 150 characters their staging columns hold.
    default: return v.left(150);
    }
  }
  // Column 2 of the partner layout is the tax number; the other partner columns are only trimmed.
  if (AKind == TRegisterImportKind::Partnerek && ACol == 2) {
    // "12345678901" and "12345678-9-01" both become "12345678-9-01".
    QString d = DigitsOnly(QString(v).remove(u'-'));
    // The later hyphen goes in first, so that the earlier one does not shift its place:
    // 12345678901 becomes 123456789-01 and then 12345678-9-01. Nine digits get only the second
    // step, giving 12345678-9, and eight or fewer stay bare.
    if (d.size() > 9)
      d.insert(9, u'-');
    if (d.size() > 8)
      d.insert(8, u'-');
    return d;
  }
  return v;
}

// Returns an empty text when the header is acceptable, otherwise the message for the user. It
// checks the number of columns and the first caption; the other captions are not compared.
QString TRegisterImport::CheckLayout(TRegisterImportKind AKind, const QStringList &AHeader)
{
  const QStringList captions = Captions(AKind);
  // The chart's file may end before its optional name columns.
  const int needed = AKind == TRegisterImportKind::Szamlatukor ? 8 : int(captions.size());
  // Drops blank cells from the end only, so a blank caption in the middle still counts. A chart
  // header of 11 cells with the last three blank counts as 8 and passes.
  int filled = int(AHeader.size());
  while (filled > 0 && AHeader[filled - 1].trimmed().isEmpty())
    --filled;
  // The empty test guards front(), since a file may yield no header at all.
  const bool firstMatches = !AHeader.isEmpty() && Normalized(AHeader.front()) == Normalized(captions.front());
  // More columns than needed are accepted.
  if (filled >= needed && firstMatches)
    return QString();
  return QStringLiteral("A fájl oszlopai nem a(z) \"%1\" importálás oszloprendjét követik: %2 oszlop kell, az első \"%3\", "
                        "a fájl fejlécében %4 oszlop van, az első \"%5\". Nem történt importálás.")
      .arg(KindCaption(AKind))
      .arg(captions.size())
      .arg(captions.front())
      .arg(filled)
      .arg(AHeader.isEmpty() ? QString() : AHeader.front().trimmed());
}

// Maps the engine's code to the message, to whether the log is offered and to Commit, which Run
// passes to Finalize. Only code 0, and code 6 with an empty log, commit.
TRegisterImportResult TRegisterImport::Interpret(int ACode, int ARowCount, int AImportedCount, const QStringList &ALog)
{
  TRegisterImportResult r;
  r.Code = ACode;
  r.RowCount = ARowCount;
  r.ImportedCount = AImportedCount;
  r.Log = ALog;
  const QString dataErrors = QStringLiteral(
      "Az adatok ellenőrzése során hibák merültek fel. Az importálás csak ezen hibák kijavítása után folytatódhat!");
  switch (ACode) {
  case 0:
    r.Message = QStringLiteral("Az importálás sikeresen befejeződött!\r\nImportált adatsorok összesen: %1 sor").arg(AImportedCount);
    r.Commit = true;
    break;
  case 1: r.Message = QStringLiteral("Az importáló alrendszer foglalt, kérem próbálja meg később újra!"); break;
  case 2: r.Message = QStringLiteral("Ismeretlen hiba az importáló alrendszerben, kérem próbálja meg később újra!"); break;
  case 3: r.Message = QStringLiteral("Nem került sor importálásra! Nincs mit importálni!"); break;
  case 4:
    r.Message = dataErrors;
    r.ShowLog = true;
    break;
  case 5:
    r.Message = QStringLiteral("Nem került adat importálásra, mert a rendszer már tartalmazza ezeket az adatokat!");
    r.ShowLog = true;
    break;
  // Code 6 has two readings, told apart by the log. With entries in it, it is a data error and
  // nothing is kept. With an empty log it is a partial success: of 10 rows with 7 imported, the
  // message reports 3 as already present.
  case 6:
    if (!ALog.isEmpty()) {
      r.Message = dataErrors;
      r.ShowLog = true;
    } else {
      r.Message = QStringLiteral("Minden rendben %1 sorból %2 sor került importálásra!\r\n%3 sor nem került importálásra, mert már "
                                 "benne van az adatbázisban!")
                      .arg(ARowCount)
                      .arg(AImportedCount)
                      .arg(ARowCount - AImportedCount);
      r.Commit = true;
    }
    break;
  case zef::TzefFirebirdDataImport::CancelledCode:
    r.Message = QStringLiteral("Az importálás megszakadt, nem került adat importálásra!");
    break;
  // Also takes the 7 that Run sets when the script's block failed, so the user is offered the log
  // with the block's error.
  default:
    r.Message = QStringLiteral("Az importálás során ismeretlen hiba lépett fel!");
    r.ShowLog = true;
    break;
  }
  // Whatever the code, rows are imported only by a run that commits.
  if (!r.Commit)
    r.ImportedCount = 0;
  return r;
}

// Rich text describing the chart's columns; the other kinds get an empty text. It repeats the
// rules of Convert in words, so a change there has to be made here too.
QString TRegisterImport::ColumnGuide(TRegisterImportKind AKind)
{
  if (AKind != TRegisterImportKind::Szamlatukor)
    return QString();
  return QStringLiteral(
      "<b>A</b> – főkönyvi számla (kötelező; csak a számjegyek maradnak meg)<br>"
      "<b>B</b> – jelleg: üres vagy K… = könyvelhető (1), más = főszámla (0)<br>"
      "<b>C</b> – TIPUS (1-8): 1 vevő, 2 szállító, 3 bank, 4 pénztár, 5 kerekítési nyereség, 6 kerekítési veszteség, "
      "7 árfolyamnyereség, 8 árfolyamveszteség<br>"
      "<b>D</b> – AFATIPUS (1-4): 1 fizetendő ÁFA alap, 2 levonható ÁFA alap, 3 fizetendő ÁFA, 4 levonható ÁFA<br>"
      "A TIPUS és az AFATIPUS egyszerre nem tölthető ki.<br>"
      "<b>E</b> – Termék? <b>F</b> – Adott előleg? <b>G</b> – Kapott előleg?: üres, 0, F, H, N, O kezdetű = nem (0), más = igen (1)<br>"
      "<b>H</b> – magyar megnevezés (kötelező, legfeljebb 150 karakter)<br>"
      "<b>I</b> – angol, <b>J</b> – német, <b>K</b> – francia megnevezés (legfeljebb 150 karakter)");
}

// Builds the block that copies staging rows into the live tables and hands it over line by line. A
// row whose key the firm already has is skipped, not updated, and not counted in CNT. The %V_...%
// marks are filled through SetImportScriptParam in Run, so a new mark needs a matching call there.
QStringList TRegisterImport::Script(TRegisterImportKind AKind)
{
  QString s;
  switch (AKind) {
  case TRegisterImportKind::Szamlatukor:
    // The key test covers firm and business year, so the same account number may exist in another
    // year. JELLEG arrives as the text "1" or "0" from Convert, hence the cast. SOR is read along
    // only so that the error handler can name the row.
    s = QStringLiteral(
        "execute block as\n"
        "declare variable X integer;\ndeclare variable CNT integer = 0;\ndeclare variable SOR integer;\n"
        "declare variable FKSZ varchar(15);\ndeclare variable JELLEG char(1);\ndeclare variable TIPUS integer;\n"
        "declare variable AFATIPUS integer;\ndeclare variable TERMEK smallint;\ndeclare variable EA smallint;\n"
        "declare variable EK smallint;\ndeclare variable HU varchar(150);\ndeclare variable EN varchar(150);\n"
        "declare variable DE varchar(150);\ndeclare variable FR varchar(150);\n"
        "begin\n") + QString::fromLatin1(kResetCounts) + QStringLiteral(
        "  for select SOR, FOKONYVISZAMLA, JELLEG, TIPUS, AFATIPUS, TERMEKFKVSZ, ELOLEG_ADOTT, ELOLEG_KAPOTT,\n"
        "        MEGNEVEZES_HU, MEGNEVEZES_EN, MEGNEVEZES_DE, MEGNEVEZES_FR from SZAMLATUKROK_IMP order by FOKONYVISZAMLA\n"
        "      into :SOR, :FKSZ, :JELLEG, :TIPUS, :AFATIPUS, :TERMEK, :EA, :EK, :HU, :EN, :DE, :FR do\n"
        "  begin\n"
        "    if (not exists (select 1 from SZAMLATUKROK where CEG_ID = %V_CEG_ID% and UZLETIEV_ID = %V_UZLETIEV_ID%\n"
        "                    and FOKONYVISZAMLA = :FKSZ)) then\n"
        "    begin\n"
        "      insert into SZAMLATUKROK (SZAMLATUKOR_ID, CEG_ID, UZLETIEV_ID, FOKONYVISZAMLA, JELLEG, TIPUS, AFATIPUS,\n"
        "          MEGNEVEZES_HU, MEGNEVEZES_EN, MEGNEVEZES_DE, MEGNEVEZES_FR, TERMEKFKVSZ, ELOLEG_ADOTT, ELOLEG_KAPOTT, UMODDATE)\n"
        "        values (next value for GEN_SZAMLATUKOR_ID, %V_CEG_ID%, %V_UZLETIEV_ID%, :FKSZ, cast(:JELLEG as integer), :TIPUS,\n"
        "          :AFATIPUS, :HU, :EN, :DE, :FR, :TERMEK, :EA, :EK, current_timestamp);\n"
        "      CNT = CNT + 1;\n"
        "    end\n"
        ) + RowFailed(":SOR") +
        QString::fromLatin1(kSetCount) + QStringLiteral("end");
    break;
  // The braces give the lambda its own scope; without them the next case label would jump past its
  // initialization, which C++ rejects.
  case TRegisterImportKind::Partnerek: {
    // Yields the SQL that writes one address of the new partner. AType is the CIMTIPUS_ID to
    // store; ACentral marks the address that is written without a condition and carries the EDI
    // code.
    auto address = [](const char *APrefix, const char *AType, bool ACentral) {
      const QString p = QString::fromLatin1(APrefix);
      // The central address is written for each new partner, even with no address data. The others
      // need a country, postcode, town or street; a house number alone does not create one.
      QString cond = ACentral ? QStringLiteral("1 = 1")
                              : QStringLiteral("(R.%1ORSZAG is not null or R.%1IRSZAM is not null or R.%1HELYSEG is not null or "
                                               "R.%1UTCA is not null)")
                                    .arg(p);
      // Missing parts get stand-by values: '0000' for the postcode, 'Nincs' for town and street,
      // and ORSZAG_ID 14 when the country code is empty or not found.
      return QStringLiteral(
                 "      if (%3) then\n"
                 "        insert into PCIMEK (PCIM_ID, CIMTIPUS_ID, PARTNER_ID, ORSZAG_ID, IRSZAM, HELYSEG, UTCA, HAZSZAM, EPULET,\n"
                 "            LEPCSOHAZ, EMELET, AJTO, EDIKOD)\n"
                 "          values (next value for GEN_PCIM_ID, %2, :PID,\n"
                 "            coalesce((select first 1 O.ORSZAG_ID from ORSZAGOK O where O.ORSZAG_KOD = upper(R.%1ORSZAG)), 14),\n"
                 "            coalesce(R.%1IRSZAM, '0000'), coalesce(R.%1HELYSEG, 'Nincs'), coalesce(R.%1UTCA, 'Nincs'), R.%1HAZSZAM,\n"
                 "            R.%1EPULET, R.%1LEPCSOHAZ, R.%1EMELET, R.%1AJTO, %4);\n")
          .arg(p, QString::fromLatin1(AType), cond, ACentral ? QStringLiteral("R.EDIKOD") : QStringLiteral("null"));
    };
    // PID is drawn before the insert because the address, contact and bank rows refer to it. GIRO
    // notes whether a domestic account was written: if so, the IBAN row gets D_EFAULT 0, else 1,
    // so a partner with both has one default. It is reset for each partner, or the previous one's
    // value would carry over. The contact's name is cut from up to 70 characters to 50. The
    // closing procedure runs once after the loop, outside the row handler, so its failure leaves
    // the error row at 0.
    s = QStringLiteral(
            "execute block as\n"
            "declare variable X integer;\ndeclare variable CNT integer = 0;\ndeclare variable PID integer;\n"
            "declare variable GIRO smallint;\n"
            "begin\n") + QString::fromLatin1(kResetCounts) + QStringLiteral(
            "  for select * from PARTNEREK_IMP R order by R.SOR as cursor R do\n"
            "  begin\n"
            "    if (not exists (select 1 from PARTNEREK where CEG_ID = %V_CEG_ID% and PARTNERKOD = R.PARTNER_KOD)) then\n"
            "    begin\n"
            "      PID = next value for GEN_PARTNER_ID;\n"
            "      insert into PARTNEREK (PARTNER_ID, CEG_ID, TOROLT, PARTNERKOD, PTYPE, NEV, EMAIL, WEB, TELEFON1, TELEFON2,\n"
            "          TELEFON3, TELEFAX1, TELEFAX2, TELEFAX3, ADOSZAM, EUADOSZAM, PENZFORGALMI, MEGJEGYZES, AKCIO_VISIBLE,\n"
            "          HIRLEVEL, FKVSZ_VEVO, FKVSZ_SZALLITO)\n"
            "        values (:PID, %V_CEG_ID%, 0, R.PARTNER_KOD, 1, R.NEV, R.EMAIL, R.WEB, R.TELEFON1, R.TELEFON2, R.TELEFON3,\n"
            "          R.TELEFAX1, R.TELEFAX2, R.TELEFAX3, R.ADOSZAM, R.EUADOSZAM, 0, R.MEGJEGYZES, 1, 1, R.FKVSZ_VEVO,\n"
            "          R.FKVSZ_SZALLITO);\n") +
        address("SZLA_", "4", true) + address("SZALL_", "6", false) + address("LEV_", "3", false) +
        QStringLiteral(
            "      if (R.UGYINTEZO is not null) then\n"
            "        insert into PKAPCSOLATTARTOK (PKAPCSOLATTARTO_ID, PARTNER_ID, NEV)\n"
            "          values (next value for GEN_PKAPCSOLATTARTO_ID, :PID, substring(R.UGYINTEZO from 1 for 50));\n"
            "      GIRO = 0;\n"
            "      if (R.BANKSZAMLA_GIRO is not null) then\n"
            "      begin\n"
            "        insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANKSZAMLASZAM_GIRO, D_EFAULT)\n"
            "          values (next value for GEN_PBANKSZAMLA_ID, :PID, R.BANKSZAMLA_GIRO, 1);\n"
            "        GIRO = 1;\n"
            "      end\n"
            "      if (R.BANKSZAMLA_IBAN is not null) then\n"
            "        insert into PBANKSZAMLAK (PBANKSZAMLA_ID, PARTNER_ID, BANKSZAMLASZAM_GIRO, BANKSZAMLASZAM_IBAN, D_EFAULT)\n"
            "          values (next value for GEN_PBANKSZAMLA_ID, :PID, '        -        ', R.BANKSZAMLA_IBAN, iif(:GIRO = 1, 0, 1));\n"
            "      CNT = CNT + 1;\n"
            "    end\n"
            ) + RowFailed("R.SOR") + QStringLiteral("  execute procedure SP_CREATEUZLETLANC(%V_CEG_ID%);\n") +
        QString::fromLatin1(kSetCount) + QStringLiteral("end");
    break;
  }
  case TRegisterImportKind::Termekek:
    // A "select into" that finds no row leaves its variable unchanged, so ME and AFA are set to
    // null before their lookups; otherwise an unknown unit would stay 1 and an unknown rate would
    // be the previous row's. An unknown unit is added, and later rows then find it. For the tax
    // rate "27" matches "27" or "27%", "0" matches "NINCS" or "0%", and no match falls back to
    // DEFAFA. If the firm has no RAKTAR_ID, no stock limits are written.
    s = QStringLiteral(
            "execute block as\n"
            "declare variable X integer;\ndeclare variable CNT integer = 0;\ndeclare variable TID integer;\n"
            "declare variable CSOPORT integer;\ndeclare variable RAKTAR integer;\ndeclare variable ME integer;\n"
            "declare variable AFA integer;\ndeclare variable DEFAFA integer;\n"
            "begin\n") + QString::fromLatin1(kResetCounts) + QStringLiteral(
            "  select first 1 TERMEKCSOPORT_ID from TERMEKCSOPORTOK where CEG_ID = %V_CEG_ID% and NEMBESOROLT = 1 into :CSOPORT;\n"
            "  select RAKTAR_ID from CEGEK where CEG_ID = %V_CEG_ID% into :RAKTAR;\n"
            /* The 27 % key where the database has it, else the default rate. */
            "  DEFAFA = coalesce((select AFAKULCS_ID from AFAKULCSOK where AFAKULCS_ID = ") +
         QString::number(AfaKulcs::Afa27) + QStringLiteral("),\n"
            "                    (select first 1 AFAKULCS_ID from AFAKULCSOK where D_EFAULT = 1));\n"
            "  for select * from TERMEKEK_IMP R order by R.SOR as cursor R do\n"
            "  begin\n"
            "    if (not exists (select 1 from TERMEKEK where CEG_ID = %V_CEG_ID% and CIKKSZAM = R.CIKKSZAM)) then\n"
            "    begin\n"
            "      ME = 1;\n"
            "      if (R.MEEGYSEG is not null) then\n"
            "      begin\n"
            "        ME = null;\n"
            "        select first 1 MEEGYSEG_ID from MEEGYSEGEK where upper(MEEGYS_ROVID) = upper(R.MEEGYSEG) into :ME;\n"
            "        if (ME is null) then\n"
            "        begin\n"
            "          ME = next value for GEN_MEEGYSEG_ID;\n"
            /* The online invoice service's "own unit" code. */
            "          insert into MEEGYSEGEK (MEEGYSEG_ID, MEGNEVEZES, MEEGYS_ROVID, MEEGYSEG_NAV_ID)\n"
            "            values (:ME, R.MEEGYSEG, R.MEEGYSEG,\n"
            "              coalesce((select first 1 MEEGYSEG_NAV_ID from MEEGYSEGEK_NAV where KOD = 'OWN'), 1));\n"
            "        end\n"
            "      end\n"
            "      AFA = null;\n"
            "      if (R.AFA is not null) then\n"
            "        select first 1 AFAKULCS_ID from AFAKULCSOK\n"
            "          where upper(SZAMLARA) = iif(trim(R.AFA) = '0', 'NINCS', upper(trim(R.AFA)))\n"
            "             or upper(SZAMLARA) = upper(trim(R.AFA)) || '%'\n"
            "          into :AFA;\n"
            "      TID = next value for GEN_TERMEK_ID;\n"
            "      insert into TERMEKEK (TERMEK_ID, CEG_ID, TOROLT, SZOLGALTATAS, MEGNEVEZES, SZAMLANEV, CIKKSZAM, MEEGYS1_ID,\n"
            "          BESOROLASIREND, MEGJEGYZES, MEGJEGYZES2, AFAKULCS_ID, FOGYAR, BESZAR, N_SULY, B_SULY, NETTO_TERFOGAT,\n"
            "          BRUTTO_TERFOGAT, RAKLAPMENNYISEG, RAKLAPMENNYISEG_EURO, ARLISTARA, VONALKOD, MODOSITVA, MODOSITOTTA_ID,\n"
            "          FKVSZ, FKVSZ_KOLTSEG, KEDVEZMENY_ADHATO, TERMEKCSOPORT_ID, KOZV_SZOLGALTATAS)\n"
            "        values (:TID, %V_CEG_ID%, 0, iif(upper(R.SZOLGALTATAS) = 'T', 0, 1), R.MEGNEVEZES, R.MEGNEVEZES, R.CIKKSZAM,\n"
            "          :ME, R.BESREND, R.MEGJEGYZES, R.MEGJEGYZES_PRINT, coalesce(:AFA, :DEFAFA), R.NETTOAR, R.BESZAR, R.N_SULY,\n"
            "          R.B_SULY, R.N_TERFOGAT, R.B_TERFOGAT, R.RAKLAPMENNY, R.EURAKLAPMENNY, 1, R.VONALKOD, current_timestamp,\n"
            "          %V_USER_ID%, R.FKVSZ_BELERT, R.FKVSZ_KOLTSEG, 1, :CSOPORT, iif(upper(R.KOZV_SZOLGALTATAS) = 'I', 1, 0));\n"
            "      if (RAKTAR is not null) then\n"
            "        update or insert into KESZLETEK (CEG_ID, TERMEK_ID, RAKTAR_ID, MINIMUM, MAXIMUM)\n"
            "          values (%V_CEG_ID%, :TID, :RAKTAR, coalesce(R.MINKESZLET, 0), coalesce(R.MAXKESZLET, 0))\n"
            "          matching (TERMEK_ID, RAKTAR_ID);\n"
            "      if (R.MEGNEVEZES_ANGOL is not null and exists (select 1 from NYELVEK where NYELV_ID = 2)) then\n"
            "        insert into NYELV_SZOVEGEK (NYELV_ID, TABLE_ID, PRKEY, FIELD_ID, SZOVEG) values (2, 3, :TID, 1, R.MEGNEVEZES_ANGOL);\n"
            "      if (R.MEGNEVEZES_NEMET is not null and exists (select 1 from NYELVEK where NYELV_ID = 3)) then\n"
            "        insert into NYELV_SZOVEGEK (NYELV_ID, TABLE_ID, PRKEY, FIELD_ID, SZOVEG) values (3, 3, :TID, 1, R.MEGNEVEZES_NEMET);\n"
            "      CNT = CNT + 1;\n"
            "    end\n"
            ) + RowFailed("R.SOR") +
        QString::fromLatin1(kSetCount) + QStringLiteral("end");
    break;
  }
  // The pieces above are joined as plain text, so a piece lacking its closing line break would run
  // into the next one.
  return s.split(u'\n');
}

// Everything the engine needs is set before Import, and Finalize comes last. The callbacks capture
// locals by reference, which holds because the engine is itself local and does not outlive this
// call.
TRegisterImportResult TRegisterImport::Run(const TDataImport &AReader, TRegisterImportKind AKind,
                                           const TRegisterImportParams &AParams, zef::TzefDatabaseController *AController,
                                           zef::TzefTransaction *ATransaction,
                                           std::function<void(int, const QString &, bool)> AProgress,
                                           std::function<bool()> ACancelled)
{
  zef::TzefFirebirdDataImport engine;
  engine.DatabaseController = AController;
  engine.Transaction = ATransaction;
  // Must be the table that the script reads; both follow from AKind.
  engine.TableName = StagingTable(AKind);
  engine.SetMaxInsertBlockCount(5);
  engine.TrimData = true;
  DefineColumns(AKind, engine.ImportColumns());
  engine.ImportScript = Script(AKind);
  engine.RowCount = AReader.RowCount();
  // The engine also asks for the SOR column, whose number is one above this.
  const int fileColumns = ColumnCount(AKind);
  // A key twice in one file is named by its row instead of the staging table's error.
  QSet<QString> keys;
  // Supplies one staging cell. The duplicate check relies on each key cell being requested once: a
  // second request for the same cell would find its own key and be reported as repeated.
  engine.OnGetImportData = [&](int ARow, int ACol, QString &AData) {
    // SOR has no counterpart in the file, so it is answered with the row number and the reader is
    // not asked.
    if (ACol == fileColumns + 1) {
      AData = QString::number(ARow);
      return;
    }
    // A column the text file's row does not reach is empty; so are the chart's optional
    // name columns a workbook ends before.
    Variant v;
    // Only the chart's columns 9 to 11 may be absent, so a reader error there counts as an empty
    // cell. In any other column the error goes on to the engine.
    if (AKind == TRegisterImportKind::Szamlatukor && ACol > 8) {
      try {
        v = AReader.GetData(ARow, ACol);
      } catch (const zef::Exception &) {
        v = Variant(QString());
      }
    } else {
      v = AReader.GetData(ARow, ACol);
    }
    // Empty cells go through Convert as well, because it gives some of them a value: an empty
    // chart column 2 becomes "1", columns 5 to 7 become "0".
    AData = Convert(AKind, ACol, v.IsNull() || v.IsEmpty() ? QString() : v.AsString());
    // Compares the converted key, so chart accounts "38-1" and "381" clash. Letter case counts,
    // and empty keys are not compared with each other.
    if (ACol == 1 && !AData.isEmpty()) {
      if (keys.contains(AData))
        throw zef::EzefImportGetDataException(QStringLiteral("Ismétlődő adat a(z) %1. sor %2. oszlopában (%3): \"%4\"!")
                                                  .arg(ARow)
                                                  .arg(ACol)
                                                  .arg(Captions(AKind).front(), AData),
                                              ARow, ACol);
      keys.insert(AData);
    }
  };
  const int nameColumn = NameColumn(AKind);
  // Passes progress on to the caller. The name is read straight from the file, not converted, and
  // is left empty in the finishing call.
  engine.OnImport = [&](int ARow, bool AFinishing) {
    if (!AProgress)
      return;
    QString name;
    if (!AFinishing) {
      // The name is only for display, so a cell that cannot be read leaves it empty and the import
      // goes on.
      try {
        name = AReader.GetData(ARow, nameColumn).AsString().trimmed();
      } catch (const std::exception &) {
      }
    }
    AProgress(ARow, name, AFinishing);
  };
  if (ACancelled)
    engine.OnCancelled = ACancelled;
  // The ids are put into the script as bare numbers, which is why the SQL has no quotes around the
  // marks.
  engine.SetImportScriptParam(QStringLiteral("V_CEG_ID"), QString::number(AParams.CegID));
  // Business year and user are set only for the kind whose script contains the mark.
  if (AKind == TRegisterImportKind::Szamlatukor)
    engine.SetImportScriptParam(QStringLiteral("V_UZLETIEV_ID"), QString::number(AParams.UzletievID));
  if (AKind == TRegisterImportKind::Termekek)
    engine.SetImportScriptParam(QStringLiteral("V_USER_ID"), QString::number(AParams.UserID));
  int code = engine.Import();
  // The engine says "nothing new" also when the block failed (it counted nothing): that
  // is a failure, with the block's error in the log.
  if (code == 5 && !engine.Log().isEmpty())
    code = 7;
  // Copies the code, counts and log out of the engine before it is finalized, so the result does
  // not depend on what Finalize does to them.
  TRegisterImportResult r = Interpret(code, engine.RowCount, engine.ImportedCount(), engine.Log());
  // Must follow Interpret, since its verdict decides between keeping and dropping the imported
  // rows.
  engine.Finalize(r.Commit);
  return r;
}
