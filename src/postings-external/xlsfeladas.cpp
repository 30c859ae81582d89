/*
 * Turns the rows of a prepared table into a tree of entries, item groups, economic-event groups
 * and ledger lines. ReadHeader maps header names to column positions, and the Read functions use
 * that map for the current row. ProcessRows walks the rows and opens a new level of the tree when
 * an identifier differs from the row before, so rows that belong together must be adjacent.
 * NewItemGroup and NewLine fill the fields of their level, taking journal settings before cells.
 * Bad values raise EFeladasException, which ProcessRows turns into a log record and a dropped
 * document.
 */
#include "xlsfeladas.h"

#include "kulsofeladas.h"

#include "posting/memdata.h"
#include "posting/memdatapartnerv02.h"

#include "registers/money/dm_penznemcache.h"
#include "registers/money/kerekit.h"

#include <QDate>
#include <cmath>
#include <QLocale>
#include <optional>

using zef::Currency;
using zef::Variant;
using TCol = TCustomXLSFeladas::TCol;

namespace {

// Indexed by int(TCol), so the names must stay in the order of the enum and ColCount must match
// both. An array left one name short would end in a null pointer.
const char *const ColNames[TCustomXLSFeladas::ColCount] = {
    "AZON1", "NAPLO", "BIZONYLATSZAM", "MEGNEVEZES", "AZON2", "TELJESITES", "AFADATUM", "SZVT_DATUMTOL", "SZVT_DATUMIG",
    "FSZJELLEG", "FIZMOD", "PKOD", "PNEV", "PADOSZAMHU", "PADOSZAMEU", "PADOSZAM3O", "PADOAZONJEL", "PPENZFORGALMIS",
    "PJELLEG", "PMAIL", "PADOFORMA", "PCORSZAG", "PCIRSZ", "PCHELYSEG", "PCKOZTERNEV", "PCKOZTERTIP", "PCHSZAM",
    "PCEPULET", "PCLEPCSOHAZ", "PCEMELET", "PCAJTO", "PBBANK", "PBNEV", "PBGIRO", "PBIBAN", "PBSWIFT", "PBPENZNEM", "KATA",
    "PENZFORGALMI", "KOTESSZAM", "KIEGY_PENZNEM", "SZAMLASZAM", "SZLA_KELTE", "SZLA_FIZHAT", "TIPUS", "PENZNEM",
    "SZLA_SZLASZAM", "SZLA_65M", "SZLA_NETTO", "SZLA_AFAERTEK", "SZLA_BRUTTO", "AZON3", "CSNEV", "ARFOLYAM", "TFKSZ",
    "KFKSZ", "AFAORSZAG", "AFA", "AFABONTAS", "OSSZEG", "GYMUNKASZAM", "GYKOLTSEGHELY", "GYKOLTSEGVISELO"};

// Marks that no document number has been read yet; result() in ProcessRows writes no log record
// while the number still equals it.
const QString Unknown = QStringLiteral("Ismeretlen!");


// A cell as the readers take it: text, a number in "." form, a date in ISO form.
QString CellText(const Variant &AValue)
{
  // The type decides the form: a date becomes "2024-03-05" and a double gets at most 15
  // significant digits, so 3.0 gives "3" and 0.1 + 0.2 gives "0.3" without binary noise.
  if (AValue.IsNull() || AValue.IsEmpty())
    return QString();
  if (AValue.Type() == zef::varDate)
    return AValue.AsDateTime().ToQDate().toString(Qt::ISODate);
  if (AValue.Type() == zef::varDouble)
    return QString::number(AValue.AsDouble(), 'g', 15);
  return AValue.AsString().trimmed();
}

// Accepts a comma as decimal sign and spaces or no-break spaces between digits: "1 234,50" is
// parsed as "1234.50". Blank text gives no value rather than zero, so callers can tell the two
// apart.
std::optional<Currency> ParseNumber(const QString &AText)
{
  QString t = AText.trimmed();
  t.remove(u' ');
  t.remove(QChar(0x00A0));
  t.replace(u',', u'.');
  if (t.isEmpty())
    return std::nullopt;
  return Currency::Parse(t);
}

Variant Fkvsz(const QString &A) { return A.isEmpty() ? Variant::Null() : Variant(A); }

// Gives the default for a value that is not numeric, null included, which lets callers read
// optional ids without a check of their own.
int Num(const Variant &AValue, int ADefault) { return AValue.IsNumeric() ? AValue.AsInteger() : ADefault; }

} // namespace

QString TCustomXLSFeladas::ColName(TCol ACol) { return QString::fromLatin1(ColNames[int(ACol)]); }

// Concerns the header only: ReadHeader refuses a table without these columns. A cell below may
// still go unread, as FSZJELLEG does when the journal sets its own nature. TFKSZ and KFKSZ are not
// listed because a line needs just one of them, which NewLine checks.
bool TCustomXLSFeladas::IsRequired(TCol ACol)
{
  switch (ACol) {
  case TCol::AZON1: case TCol::NAPLO: case TCol::BIZONYLATSZAM: case TCol::AZON2: case TCol::TELJESITES:
  case TCol::FSZJELLEG: case TCol::FIZMOD: case TCol::KATA: case TCol::PENZFORGALMI: case TCol::SZLA_KELTE:
  case TCol::TIPUS: case TCol::PENZNEM: case TCol::SZLA_65M: case TCol::AZON3: case TCol::OSSZEG:
    return true;
  default:
    return false;
  }
}

TCustomXLSFeladas::TCustomXLSFeladas(zef::TzefDatabaseController *AController) : TCustomDateIntervalFeladas(AController)
{
  IsUseAfaBontasok = true;
  // Position 0 is a real column, so -1 has to mark a missing one; without the fill the array would
  // hold undefined values and HasCol could not be relied on before ReadHeader.
  FIndexCols.fill(-1);
  AfaBontasLookup = FeladasAfaBontasLookup();
}

// Defaulted here and not in the header, where TMemData_PartnerV02 is only declared: unique_ptr
// needs the complete type to delete it.
TCustomXLSFeladas::~TCustomXLSFeladas() = default;

// Created on first use and then kept, so the documents of a run share one partner store;
// ProcessRows hands the same store to each document's scope.
TMemData_PartnerV02 &TCustomXLSFeladas::PartnerV02()
{
  if (!FPartnerV02)
    FPartnerV02 = std::make_unique<TMemData_PartnerV02>(*this);
  return *FPartnerV02;
}

// ---- cells -----------------------------------------------------------------------------------

void TCustomXLSFeladas::RaiseCell(TCol ACol, const QString &AText)
{
  ZEF_RAISE(EFeladasException, QStringLiteral("\"%1\" mezőben nem megfelelő érték: \"%2\"").arg(ColName(ACol), AText));
}

// Every other reader goes through here. A column absent from the header reads as an empty cell.
// The FLastRead fields describe the latest read only, so a caller that reports FLastRead_Value
// must do so before it reads another cell.
QString TCustomXLSFeladas::ReadStr(TCol ACol)
{
  const int col = FIndexCols[size_t(ACol)];
  FLastRead_Col = ACol;
  FLastRead_Cell = col < 0 || !FData ? Variant::Null() : FData->GetData(FRow_Index, col);
  FLastRead_Value = CellText(FLastRead_Cell);
  return FLastRead_Value;
}

int TCustomXLSFeladas::ReadInt(TCol ACol)
{
  const QString t = ReadStr(ACol);
  bool ok = false;
  const int v = t.toInt(&ok);
  // An empty cell also lands here and raises, so optional columns must be tested with ReadStr
  // first. "3,0" passes as 3 because its raw value is a multiple of Scale, while "3,5" raises.
  if (!ok) {
    // A whole number a workbook keeps as a number ("3" read as 3.0).
    const std::optional<Currency> c = ParseNumber(t);
    if (!c || c->Raw() % Currency::Scale != 0)
      RaiseCell(ACol, t);
    return int(c->Trunc());
  }
  return v;
}

// Reads a whole number and raises unless it is one of the listed values, so codes outside the list
// never reach the entry.
int TCustomXLSFeladas::ReadIntIn(TCol ACol, std::initializer_list<int> AValues)
{
  const int v = ReadInt(ACol);
  if (std::find(AValues.begin(), AValues.end(), v) == AValues.end())
    RaiseCell(ACol, FLastRead_Value);
  return v;
}

bool TCustomXLSFeladas::ReadFlag(TCol ACol)
{
  bool ok = false;
  // The appended zero makes an empty cell parse as 0 and leaves the truth of a number unchanged:
  // "" becomes "0" (false), "1" becomes "10" (true). Text such as "x" fails to parse and gives
  // false instead of an error.
  const qlonglong v = (ReadStr(ACol) + u'0').toLongLong(&ok);
  return ok && v != 0;
}

Variant TCustomXLSFeladas::ReadDate(TCol ACol)
{
  const QString t = ReadStr(ACol);
  if (t.isEmpty())
    return Variant::Null();
  // A workbook may keep a date as its day number without a date format.
  if (FLastRead_Cell.Type() == zef::varDouble)
    return Variant(zef::TDateTime(std::floor(FLastRead_Cell.AsDouble())));
  // The system locale's short format is tried first, then the dotted forms, and last the ISO form
  // on the first ten characters, so that "2024-03-05 10:30" still reads as a date. Each later form
  // is used only if the earlier ones failed.
  QDate d = QLocale().toDate(t, QLocale::ShortFormat);
  for (const char *f : {"yyyy.MM.dd.", "yyyy.MM.dd", "yyyy. MM. dd."})
    if (!d.isValid())
      d = QDate::fromString(t, QString::fromLatin1(f));
  if (!d.isValid())
    d = QDate::fromString(t.left(10), Qt::ISODate);
  if (!d.isValid())
    RaiseCell(ACol, t);
  return Variant(zef::TDateTime::FromQDate(d));
}

Currency TCustomXLSFeladas::ReadCurrency(TCol ACol)
{
  const QString t = ReadStr(ACol);
  const std::optional<Currency> v = ParseNumber(t);
  // Unlike ReadDate, an empty cell is an error here; callers with an optional amount test the text
  // beforehand.
  if (!v)
    RaiseCell(ACol, t);
  return *v;
}

QString TCustomXLSFeladas::ReadFkvsz(TCol ACol)
{
  const QString t = ReadStr(ACol);
  // Account numbers may hold digits only, so "381-1" raises. An empty cell passes and comes back
  // empty, leaving it to NewLine to require at least one side.
  for (const QChar c : t)
    if (!c.isDigit())
      RaiseCell(ACol, t);
  return t;
}

QString TCustomXLSFeladas::AfaText(const QString &ACell)
{
  const QString t = ACell.trimmed();
  const std::optional<Currency> v = ParseNumber(t);
  // Text that already ends in a percent sign, or is not a number, is passed on unchanged apart
  // from trimming, so that named rates can still be looked up.
  if (t.endsWith(u'%') || !v)
    return t;
  long double n = v->ToLongDouble();
  // Values below 1 are taken as fractions: 0.27 becomes 27, while 1 stays 1 and gives "1%".
  if (n < 1)
    n *= 100;
  QString s = QString::number(double(n), 'f', 2);
  // Trailing zeros go only while a decimal point remains, so "5.50" becomes "5.5" and "20.00"
  // becomes "20", not "2".
  while (s.contains(u'.') && (s.endsWith(u'0') || s.endsWith(u'.')))
    s.chop(1);
  return s + u'%';
}

// ---- the run ----------------------------------------------------------------------------------

void TCustomXLSFeladas::ReadHeader()
{
  // Clears the map of an earlier run, so a column that this table lacks cannot keep an old
  // position.
  FIndexCols.fill(-1);
  FRow_Index = 0;
  int found = 0;
  // The first empty header cell ends the scan, so columns to the right of a gap are not seen.
  for (int col = 0; col < FData->ColCount() || col < 512; ++col) {
    const QString h = CellText(FData->GetData(0, col));
    if (h.isEmpty())
      break;
    int idx = -1;
    for (int i = 0; i < ColCount; ++i)
      if (h.compare(QString::fromLatin1(ColNames[i]), Qt::CaseInsensitive) == 0)
        idx = i;
    if (idx < 0)
      ZEF_RAISE(EFeladasException, QStringLiteral("Ismeretlen oszlop fejléc: \"%1\"").arg(h));
    // If a header name occurs twice, the later column replaces the earlier one.
    FIndexCols[size_t(idx)] = col;
    ++found;
  }
  if (found == 0)
    ZEF_RAISE(EFeladasException, QStringLiteral("Nem megfelelő az adatok fejléce!"));
  QStringList missing;
  for (int i = 0; i < ColCount; ++i)
    if (IsRequired(TCol(i)) && FIndexCols[size_t(i)] < 0)
      missing << u'"' + QString::fromLatin1(ColNames[i]) + u'"';
  if (!missing.isEmpty())
    ZEF_RAISE(EFeladasException, QStringLiteral("Hiányzó kötelező adatok: %1").arg(missing.join(QStringLiteral(", "))));
}

void TCustomXLSFeladas::ExecuteInnerProcedure(const TShowInfoEvent &AShowInfo)
{
  // The hash is taken before the base class runs, and the same value is recorded afterwards. A
  // cancelled run, or one that ends in an exception, is not recorded.
  FileHash = TFeladasFajl::Hash(FileName);
  TCustomDateIntervalFeladas::ExecuteInnerProcedure(AShowInfo);
  if (!WizardCancelled())
    TFeladasFajl::RogzitFutas(*this, FileName, FileHash);
}

void TCustomXLSFeladas::LoadToKonyvelesCollection(const TShowInfoEvent &AShowInfo)
{
  if (AShowInfo)
    AShowInfo(QStringLiteral("Fájl megnyitása feldolgozásra:\r\n\"%1\"").arg(InfoText_FileName.isEmpty() ? FileName
                                                                                                           : InfoText_FileName));
  // A reader given through SetData is used as it is. Otherwise the file is opened here, and an
  // exception from Create and a null result end in the same message.
  if (!FData) {
    try {
      FData = TDataImport::Create(FileName);
    } catch (const zef::Exception &) {
      FData.reset();
    }
    if (!FData)
      ZEF_RAISE(EFeladasException, QStringLiteral("\"%1\" fájl megnyitása nem sikerült!").arg(FileName));
  }
  // Releases the reader on every way out, exceptions included, so the next run opens its file
  // anew.
  struct TFree
  {
    std::unique_ptr<TDataImport> &Data;
    ~TFree() { Data.reset(); }
  } free{FData};
  ReadHeader();
  // Set before ProcessRows, which looks up the journals in this store.
  MemData_Naplo().SetUzletievID(UzletievID());
  ProcessRows(AShowInfo);
}

void TCustomXLSFeladas::ProcessRows(const TShowInfoEvent &AShowInfo)
{
  QString azon1, azon2, azon3, skipped, number = Unknown;
  bool haveDoc = false, givenUp = false, hasSkipped = false;
  int groupCounter = 0, docCounter = 0;
  TKonyvelesItem *entry = nullptr;
  TKonyvelesTetelCsoportItem *cs = nullptr;
  TKTetelGazdesemCsoportItem *g = nullptr;
  TMemItem_Naplo naplo;
  std::optional<TFeladasBizonylat> scope;
  // Closes the document that just ended, so it must run before number and docCounter move on to
  // the next. A document given up has already been logged as an error and is not logged again; its
  // warnings are cleared so that they don't pass to the next one.
  auto result = [&] {
    if (number != Unknown && !givenUp && haveDoc) {
      const QString w = TakeWarnings();
      LogRecord(docCounter, number, w, w.isEmpty() ? TLogStatus::lsProcessed : TLogStatus::lsProcessedWarning);
    } else
      ClearWarnings();
  };
  // Row 0 is the header. The first row with an empty AZON1 ends the reading, even if filled rows
  // follow.
  for (int row = 1; row < FData->RowCount(); ++row) {
    FRow_Index = row;
    const QString a1 = ReadStr(TCol::AZON1);
    if (a1.isEmpty())
      break;
    // The remaining rows of a failed document are passed over. The mark is lifted when a row with
    // another AZON1 opens a new document.
    if (hasSkipped && a1 == skipped)
      continue;
    try {
      // Only the previous row's identifier is compared, so an AZON1 that returns after another
      // document opens a second entry. The lower identifiers and pointers are reset too, as AZON2
      // and AZON3 values may repeat between documents.
      if (!haveDoc || a1 != azon1) {
        result();
        haveDoc = true;
        azon1 = a1;
        azon2.clear();
        azon3.clear();
        groupCounter = 0;
        hasSkipped = givenUp = false;
        entry = nullptr;
        cs = nullptr;
        g = nullptr;
        number = ReadStr(TCol::BIZONYLATSZAM);
        ++docCounter;
        if (AShowInfo)
          AShowInfo(QStringLiteral("%1. bizonylat beolvasása:\r\n\"%2\"").arg(docCounter).arg(number));
        // Replaces the scope of the previous document; the catch branch calls Drop on it if this
        // one fails.
        scope.emplace(*this, nullptr, &PartnerV02());
        naplo = MemData_Naplo().GetItem(ReadStr(TCol::NAPLO));
        entry = &TCustomFokonyviFeladas::ProcessKonyvelesItem();
        entry->Set(u"BIZONYLATSZAM", Variant(number));
        entry->Set(u"UZLETIEV_ID", Variant(UzletievID()));
        entry->Set(u"NAPLO_ID", Variant(naplo.FNaplo_ID));
        const QString m = ReadStr(TCol::MEGNEVEZES);
        entry->Set(u"MEGNEVEZES", m.isEmpty() ? Variant::Null() : Variant(m));
      }
      const QString a2 = ReadStr(TCol::AZON2);
      if (a2.isEmpty())
        ZEF_RAISE(EFeladasException, QStringLiteral("Azon2 oszlop nincs, vagy tartalma üres!"));
      if (!cs || a2 != azon2) {
        ++groupCounter;
        // Only a journal with type id 5 may have several item groups in one document. A journal
        // without a type counts as -1 and is held to one.
        if (groupCounter > 1 && Num(naplo.FNaploTipus_ID, -1) != 5)
          ZEF_RAISE(EFeladasException,
                    QStringLiteral("A(z) \"%1\" naplóban egy bizonylat csak egy tételcsoportból állhat!").arg(naplo.FMegnevezes));
        azon2 = a2;
        azon3.clear();
        cs = &TCustomFokonyviFeladas::ProcessKonyvelesTetelCsoportItem(*entry);
        g = nullptr;
        NewItemGroup(*entry, *cs, naplo);
      }
      const QString a3 = ReadStr(TCol::AZON3);
      if (a3.isEmpty())
        ZEF_RAISE(EFeladasException, QStringLiteral("Azon3 oszlop nincs, vagy tartalma üres!"));
      // The group's name and rates come from its first row; CSNEV and ARFOLYAM in later rows of
      // the same group are not read.
      if (!g || a3 != azon3) {
        azon3 = a3;
        g = &TCustomFokonyviFeladas::ProcessKTetelGazdesemCsoportItem(*cs);
        const QString n = ReadStr(TCol::CSNEV);
        g->Set(u"CSOP_MEGNEVEZES", n.isEmpty() ? Variant::Null() : Variant(n));
        const int konyvel = Num(cs->Get(u"KONYVELPENZNEM_ID"), 1), base = Num(cs->Get(u"BASEPENZNEM_ID"), 1);
        const zef::TDateTime eft = cs->Get(u"EFTDATUM").IsNull() ? zef::TDateTime() : cs->Get(u"EFTDATUM").AsDateTime();
        Currency rk(1);
        // Currency id 1 has the fixed rate 1, and its ARFOLYAM cell is ignored.
        if (konyvel != 1) {
          // A foreign-currency document without its rate takes the day's rate, or fails.
          rk = ReadStr(TCol::ARFOLYAM).isEmpty() ? FeladasKellArfolyam(*this, konyvel, eft) : ReadCurrency(TCol::ARFOLYAM);
          if (rk <= Currency())
            RaiseCell(TCol::ARFOLYAM, FLastRead_Value);
        }
        g->Set(u"ARFOLYAM_KONYVEL", Variant(rk));
        // The base rate is 1 for currency id 1 and equals the posting rate when both currencies
        // are the same, so that NewLine's conversion cancels out. Any other base currency takes
        // the rate of the fulfilment date.
        g->Set(u"ARFOLYAM_BASE", Variant(base == 1 ? Currency(1) : base == konyvel ? rk : FeladasKellArfolyam(*this, base, eft)));
      }
      NewLine(*g);
      if (WizardCancelled())
        break;
    } catch (const zef::Exception &e) {
      // Catches failures per document, so the loop goes on with the next AZON1. The pointers are
      // cleared because they refer to items of the document just dropped.
      LogRecord(docCounter, number, a1 + u'|' + FeladasEgySor(e.Message()), TLogStatus::lsError);
      ClearWarnings();
      if (scope)
        scope->Drop();
      givenUp = true;
      hasSkipped = true;
      skipped = a1;
      entry = nullptr;
      cs = nullptr;
      g = nullptr;
    }
  }
  result();
}

// Works from the first row of an item group only. NewLine and the rate choice in ProcessRows later
// read the currencies, dates and type set here.
void TCustomXLSFeladas::NewItemGroup(TKonyvelesItem &AEntry, TKonyvelesTetelCsoportItem &ACs, const TMemItem_Naplo &ANaplo)
{
  const Variant tol = ReadDate(TCol::SZVT_DATUMTOL);
  const Variant ig = ReadDate(TCol::SZVT_DATUMIG);
  // A period may have a start without an end, but an end without a start is refused.
  if (tol.IsNull()) {
    if (!ig.IsNull())
      ZEF_RAISE(EFeladasException, QStringLiteral("Nincs megadva SZVT_DATUMTOL, de létezik SZVT_DATUMIG!"));
  } else {
    ACs.Set(u"SZVT_TELJIDO1", tol);
    ACs.Set(u"SZVT_TELJIDO2", ig);
  }
  // The journal's own nature wins, and the cell is then neither read nor checked. The currency
  // below follows the same rule, but an unknown code there falls back to id 1 with a warning
  // instead of failing.
  const int jelleg = ANaplo.FFszJelleg.IsNumeric() ? ANaplo.FFszJelleg.AsInteger() : ReadIntIn(TCol::FSZJELLEG, {1, 2, 3});
  ACs.Set(u"FSZJELLEG", Variant(jelleg));
  if (ANaplo.FPenznem_ID.IsNumeric())
    ACs.Set(u"KONYVELPENZNEM_ID", ANaplo.FPenznem_ID);
  else {
    const QString code = ReadStr(TCol::PENZNEM);
    const int id = Tdm_PENZNEMCACHE::GetPenznemCache().GetPenznemID(code, false);
    ACs.Set(u"KONYVELPENZNEM_ID", Variant(id > 0 ? id : 1));
    if (id <= 0)
      AddWarning(QStringLiteral("\"%1\" deviza nem létezik! Rögzítve \"HUF\"-al!").arg(code));
  }
  const Variant eft = ReadDate(TCol::TELJESITES);
  if (eft.IsNull())
    RaiseCell(TCol::TELJESITES, FLastRead_Value);
  ACs.Set(u"EFTDATUM", eft);
  if (const Variant afa = ReadDate(TCol::AFADATUM); !afa.IsNull())
    ACs.Set(u"AFADATUM", afa);
  ACs.Set(u"BASEPENZNEM_ID", Variant(Uzletiev_PenznemID()));
  ACs.Set(u"FIZETESIMOD_ID", Variant(ReadIntIn(TCol::FIZMOD, {1, 2})));
  // The partner: the journal's own, else the one the columns describe.
  TMemItem_PartnerV02 *partner = nullptr;
  if (ANaplo.FPartner_ID.IsNumeric()) {
    const int i = PartnerV02().ReadID(ANaplo.FPartner_ID.AsInteger());
    ACs.Set(u"PARTNER_ID", ANaplo.FPartner_ID);
    partner = i >= 0 ? PartnerV02().LastFoundItem() : nullptr;
  } else {
    // Any one of these six columns is enough to look for a partner. An address or e-mail alone is
    // not, and the group is then left without a partner.
    bool any = false;
    for (TCol c : {TCol::PKOD, TCol::PNEV, TCol::PADOSZAMHU, TCol::PADOSZAMEU, TCol::PADOSZAM3O, TCol::PADOAZONJEL})
      any = any || !ReadStr(c).isEmpty();
    if (any) {
      TMemItem_PartnerV02 p;
      p.KOD = ReadStr(TCol::PKOD);
      p.NEV = ReadStr(TCol::PNEV);
      p.ADOSZAMHU = ReadStr(TCol::PADOSZAMHU);
      p.ADOSZAMEU = ReadStr(TCol::PADOSZAMEU);
      p.ADOSZAM3O = ReadStr(TCol::PADOSZAM3O);
      p.ADOAZONJEL = ReadStr(TCol::PADOAZONJEL);
      p.PENZFORGALMIS = ReadFlag(TCol::PPENZFORGALMIS);
      // -1 stands for "not given"; the empty cell has to be caught first because ReadIntIn would
      // raise on it. PADOFORMA works the same way.
      p.JELLEG = ReadStr(TCol::PJELLEG).isEmpty() ? -1 : ReadIntIn(TCol::PJELLEG, {0, 1, 2, 3, 4});
      p.MAIL = ReadStr(TCol::PMAIL);
      p.ADOFORMA = ReadStr(TCol::PADOFORMA).isEmpty() ? -1 : ReadIntIn(TCol::PADOFORMA, {1, 3, 4});
      p.ORSZAG = ReadStr(TCol::PCORSZAG);
      p.IRSZ = ReadStr(TCol::PCIRSZ);
      p.HELYSEG = ReadStr(TCol::PCHELYSEG);
      p.KOZTER_NEV = ReadStr(TCol::PCKOZTERNEV);
      p.KOZTER_TIP = ReadStr(TCol::PCKOZTERTIP);
      p.HAZSZAM = ReadStr(TCol::PCHSZAM);
      p.EPULET = ReadStr(TCol::PCEPULET);
      p.LEPCSOHAZ = ReadStr(TCol::PCLEPCSOHAZ);
      p.EMELET = ReadStr(TCol::PCEMELET);
      p.AJTO = ReadStr(TCol::PCAJTO);
      ACs.Set(u"PARTNER_ID", Variant(PartnerV02().GetID(AEntry, p)));
      partner = PartnerV02().LastFoundItem();
    }
  }
  // A bank account is stored under a partner, so the bank columns are not read without one.
  // Incomplete bank data gives a warning and leaves the document valid.
  if (partner) {
    TMemItem_PartnerV02_Bank bank;
    bank.SetValues(ReadStr(TCol::PBGIRO), ReadStr(TCol::PBIBAN), ReadStr(TCol::PBSWIFT), ReadStr(TCol::PBBANK),
                   ReadStr(TCol::PBNEV), ReadStr(TCol::PBPENZNEM));
    if (bank.IsValid())
      ACs.Set(u"PBANKSZAMLA_ID", Variant(partner->GetID_Bankszamla(AEntry, *this, bank)));
    else if (bank.IsOptionalData())
      AddWarning(QStringLiteral("Bankszámla nincs rögzítve, hiányos adatok!"));
  }
  ACs.Set(u"KATA_ADOZO", Variant(int16_t(ReadFlag(TCol::KATA) ? 1 : 0)));
  ACs.Set(u"PENZFORGALMI", Variant(int16_t(ReadFlag(TCol::PENZFORGALMI) ? 1 : 0)));
  const Variant kelte = ReadDate(TCol::SZLA_KELTE);
  if (kelte.IsNull())
    RaiseCell(TCol::SZLA_KELTE, FLastRead_Value);
  ACs.Set(u"SZ_KELTE", kelte);
  const int tipus = ReadIntIn(TCol::TIPUS, {1, 2, 3, 4, 5, 6, 20});
  ACs.Set(u"AFATIPUS", Variant(tipus));
  if (const QString s = ReadStr(TCol::SZLA_SZLASZAM); !s.isEmpty())
    ACs.Set(u"SZAMLASZAM", Variant(s));
  // Type 20 refers to another invoice through KOTESSZAM and its currency. Missing values only
  // warn, and a currency code that is not found leaves KIEGYPENZNEM_ID unset.
  if (tipus == 20) {
    const QString kotes = ReadStr(TCol::KOTESSZAM);
    if (kotes.isEmpty())
      AddWarning(QStringLiteral("Kiegyenlítendő számlaszám nincs megadva!"));
    else
      ACs.Set(u"KOTESSZAM", Variant(kotes));
    const QString kiegy = ReadStr(TCol::KIEGY_PENZNEM);
    if (kiegy.isEmpty())
      AddWarning(QStringLiteral("Kiegyenlítendő számla pénzneme nincs megadva!"));
    else if (const int id = Tdm_PENZNEMCACHE::GetPenznemCache().GetPenznemID(kiegy, false); id > 0)
      ACs.Set(u"KIEGYPENZNEM_ID", Variant(id));
  }
  // Written after SZLA_SZLASZAM to the same field, so SZAMLASZAM wins when both cells are filled.
  if (const QString s = ReadStr(TCol::SZAMLASZAM); !s.isEmpty())
    ACs.Set(u"SZAMLASZAM", Variant(s));
  if (const Variant f = ReadDate(TCol::SZLA_FIZHAT); !f.IsNull())
    ACs.Set(u"SZ_FIZHAT", f);
  const int ntipus = Num(ANaplo.FNaploTipus_ID, -1);
  // Decides the 65M mark when the cell is empty. A filled cell overrides it, and setting the mark
  // where it is not allowed gives a warning but keeps it.
  const bool allowed = jelleg != 3 && ntipus != 3 && ntipus != 4 && ntipus != 5;
  const bool m65 = ReadStr(TCol::SZLA_65M).isEmpty() ? allowed : ReadFlag(TCol::SZLA_65M);
  ACs.Set(u"SZAMLA_65M", Variant(int16_t(m65 ? 1 : 0)));
  if (m65) {
    if (!allowed)
      AddWarning(QStringLiteral("Nem megfelelő 65M jelőlés!"));
    const std::pair<TCol, const char16_t *> sums[] = {
        {TCol::SZLA_NETTO, u"SZAMLA_NETTO"}, {TCol::SZLA_AFAERTEK, u"SZAMLA_AFA"}, {TCol::SZLA_BRUTTO, u"SZAMLA_BRUTTO"}};
    // Empty sums stay unset rather than becoming zero; without the 65M mark none of the three is
    // stored.
    for (const auto &[col, field] : sums)
      if (!ReadStr(col).isEmpty())
        ACs.Set(field, Variant(ReadCurrency(col)));
  }
}

void TCustomXLSFeladas::NewLine(TKTetelGazdesemCsoportItem &AGroup)
{
  TKonyvelestetelItem &t = TCustomFokonyviFeladas::ProcessKonyvelestetelItem(AGroup);
  TKonyvelesTetelCsoportItem &cs = AGroup.TetelCsoport();
  const QString tf = ReadFkvsz(TCol::TFKSZ), kf = ReadFkvsz(TCol::KFKSZ);
  if (tf.isEmpty() && kf.isEmpty())
    ZEF_RAISE(EFeladasException, QStringLiteral("TFKSZ és a KFKSZ mezők együttesen nem lehetnek üresek!"));
  t.Set(u"T_FKVSZ", Fkvsz(tf));
  t.Set(u"K_FKVSZ", Fkvsz(kf));
  // The posting amount is rounded first and the base amount is derived from the rounded value, so
  // the two stay consistent.
  const Currency konyvel = KerekitCurrency(Num(cs.Get(u"KEREKITES_KONYVEL"), 2), kmHalfUp, ReadCurrency(TCol::OSSZEG));
  t.Set(u"OSSZEG_KONYVEL", Variant(konyvel));
  const long double rk = AGroup.Get(u"ARFOLYAM_KONYVEL").AsCurrency().ToLongDouble();
  const long double rb = AGroup.Get(u"ARFOLYAM_BASE").AsCurrency().ToLongDouble();
  // Converts through the two rates: 100 at a posting rate of 390 and a base rate of 1 gives 39000,
  // and with a base rate of 360 about 108.33. A zero base rate is replaced by 1 to avoid dividing
  // by zero.
  t.Set(u"OSSZEG_BASE", Variant(Currency::FromDouble(Kerekit(Num(cs.Get(u"KEREKITES_BASE"), 2), kmHalfUp,
                                                              konyvel.ToLongDouble() * rk / (rb == 0 ? 1 : rb)))));
  const QString afa = ReadStr(TCol::AFA);
  if (!afa.isEmpty()) {
    const zef::TDateTime kelte = cs.Get(u"SZ_KELTE").AsDateTime();
    // The rate is looked up as of the invoice date, which NewItemGroup has made sure is set.
    const Variant kulcs = GetAFAKulcsIDFromText(AfaText(afa), QString(), kelte, ReadStr(TCol::AFAORSZAG));
    t.Set(u"AFAKULCS_ID", kulcs);
    // If the column exists, its cell alone decides, and even an empty one does not fall back to
    // the lookup. AfaBontasLookup serves only tables without the column, and only when a rate was
    // found.
    if (HasCol(TCol::AFABONTAS)) {
      const QString b = ReadStr(TCol::AFABONTAS);
      int id = 0;
      if (TryStrToAfaBontasID(b, id))
        t.Set(u"AFABONTAS_ID", Variant(id));
      else
        AddWarning(QStringLiteral("\"%1\" ismeretlen áfabontás!").arg(b));
    } else if (!kulcs.IsNull() && AfaBontasLookup) {
      t.Set(u"AFABONTAS_ID", AfaBontasLookup(UzletievID(), kulcs.AsInteger(), Num(cs.Get(u"FSZJELLEG"), 3),
                                             Num(cs.Get(u"AFATIPUS"), 1), tf, kf));
    }
  }
  const std::pair<TCol, TGyujtokodType> kodok[] = {{TCol::GYKOLTSEGHELY, TGyujtokodType::gtKoltseghely},
                                                   {TCol::GYKOLTSEGVISELO, TGyujtokodType::gtKoltsegviselo},
                                                   {TCol::GYMUNKASZAM, TGyujtokodType::gtMunkaszam}};
  // Paired by index with kodok above, so both arrays must keep the same order; otherwise a code
  // would be stored under the wrong kind.
  const char16_t *fields[] = {u"GYKOD_KOLTSEGHELY_ID", u"GYKOD_KOLTSEGVISELO_ID", u"GYKOD_MUNKASZAM_ID"};
  for (int i = 0; i < 3; ++i)
    if (const QString k = ReadStr(kodok[i].first); !k.isEmpty())
      t.Set(fields[i], Variant(MemData_Gyujtokod().GetID(t.Konyveles(), kodok[i].second, k)));
}
